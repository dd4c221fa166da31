#pragma once
// The glyph problem report: a tree of findings per glyph (headers for the
// glyph and its layers, one group per kind of problem, one line per place)
// built from the outline checks each layer carries (TOutlineIssues), the
// masters' compatibility and the interpolation kink test, and the repairs
// that have an automatic form.
//
// The validation panel builds the report of the active glyph; the font
// validation worker builds and repairs every glyph of a font and keeps each
// glyph's part of the report in the glyph (the per-glyph cache: CanSkipGlyph,
// MergeCachedReportInto, CaptureGlyphReport), valid as long as the options'
// signature and the glyph (and the glyphs it places) are unchanged.
//
// The report tree is owned by its caller; the builder only appends to it.
// Damaged outlines are reported as far as they can be read: point and
// element findings are checked against the outline before they are used.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_options.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TBaseGlyphLayer;
class TBaseLayer;
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerNew;
class TValidationDetails;

// The kind of a report node; the order is fixed (icons and the display rule
// index it).
enum class TValidationReportType : uint8_t {
  vrtNone, vrtGlyph, vrtLayer, vrtDuplicateContour, vrtContourFewPoints, vrtScaled, vrtMissingExtremes,
  vrtRedundantPoints, vrtDuplicateKnots, vrtIntersecting, vrtIncorrectContourDirection, vrtIncompatibleLayer,
  vrtKinks, vrtNoProblems,
};

// One node of a report tree; the root of a report is a node whose own
// fields carry nothing. Freeing a node frees its subtree.
class TRecurReportList : public TObjectEx {
public:
  TRecurReportList() = default;
  TRecurReportList(int32_t aGlyphIndex, std::string aCaption, TValidationReportType aType);
  TRecurReportList(const TRecurReportList&) = delete;
  TRecurReportList& operator=(const TRecurReportList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(TheList.size()); }
  // Raises EListError outside 0 .. Count - 1.
  TRecurReportList* Items(int32_t aIndex) const;
  // Frees every child.
  void Clear() { TheList.clear(); }

  // Appends a child with these values; it takes over this node's
  // interpolation layers. The coordinate, point and element forms also
  // store that navigation data and its kind; the layer form sets both
  // layers (either may be null).
  TRecurReportList* Add(int32_t aGlyphIndex, const std::string& aCaption, TValidationReportType aType);
  TRecurReportList* Add(int32_t aGlyphIndex, const std::string& aCaption, TValidationReportType aType,
                        const TCoordinatePoint& aCoordinate);
  TRecurReportList* Add(int32_t aGlyphIndex, const std::string& aCaption, TValidationReportType aType,
                        int32_t aElementIndex, int32_t aPointIndex);
  TRecurReportList* Add(int32_t aGlyphIndex, const std::string& aCaption, TValidationReportType aType,
                        int32_t aElementIndex);
  TRecurReportList* Add(int32_t aGlyphIndex, const std::string& aCaption, TValidationReportType aType,
                        TBaseLayer* aInterpolationLayer1, TBaseLayer* aInterpolationLayer2);
  // One vrtNone child per line, glyph index -1.
  void AddStringList(const std::vector<std::string>& aStrings);
  // One vrtNone child per detail (glyph index -1): a point detail first,
  // else a coordinate, else an element; a detail of no kind adds nothing.
  void AddValidationDetails(const TValidationDetails& aValidationDetails);
  // Appends a deep copy of this node under aParent and returns it.
  TRecurReportList* CloneAsChildOf(TRecurReportList& aParent) const;
  // Clones every child of aSource, in order, under this node; nothing for null.
  void AppendCloneOfChildren(const TRecurReportList* aSource);

  // The caption alone for plain, glyph, layer and compatibility nodes;
  // "caption (children)" for the groups.
  std::string DisplayString() const;
  // The index in the program's icon lists; -1 for types without icon.
  int32_t ImageIndex() const;
  TValidationReportType ValidationReportType() const { return fValidationReportType; }
  const std::string& Caption() const { return fCaption; }

  std::string fCaption;
  TValidationReportType fValidationReportType = TValidationReportType::vrtNone;
  int32_t GlyphIndex = -1;
  TCoordinatePoint Coordinate;
  int32_t ElementIndex = 0;
  int32_t PointIndex = 0;
  TValidationDetailType HasValidData = TValidationDetailType::dtUnknown;
  TBaseLayer* InterpolationLayer1 = nullptr;  // not owned
  TBaseLayer* InterpolationLayer2 = nullptr;  // not owned

private:
  std::vector<std::unique_ptr<TRecurReportList>> TheList;
};

// The icon of a report type.
int32_t ValidationReportImageIndex(TValidationReportType aType);

// The report's text form: one line per node below the root, depth first,
// two spaces per level of depth before its DisplayString.
std::vector<std::string> ReportTextLines(const TRecurReportList& aRoot);
// The text form as a file: UTF-16 little-endian with byte-order mark, every
// line ended by CR LF, written atomically. Raises EWriteException (naming
// the file) when it cannot be written; the previous file stays then.
void SaveReportAsText(const TRecurReportList& aRoot, const std::string& aFileName);

// The number of glyphs a report names at its top level (distinct glyph
// indexes of 0 or more), whatever number of nodes each has there.
int32_t ReportGlyphCount(const TRecurReportList& aRoot);

class TProblemReportBuilder : public TObjectEx {
public:
  TProblemReportBuilder() = default;

  // Options (see the settings signature); the defaults are the panel's.
  bool FixValidations = false;
  bool TestDuplicateComponents = true;
  bool TestEmptyComponents = true;
  bool TestScaledComponents = true;
  bool TestIntersectingComponents = true;
  bool TestDuplicateContours = true;
  bool TestContoursWithOneOrTwoPoints = true;
  bool TestOffCurveExtremeCoordinates = true;
  bool TestRedundantPoints = true;
  bool TestSuspiciousPoints = true;
  bool TestDuplicateKnots = true;
  bool TestIntersectingContours = true;
  bool TestContoursWithIncorrectDirection = true;
  bool TestIncompatibleLayers = true;
  bool TestUnbalancedComponents = false;
  bool TestInterpolationKinks = false;
  bool AllowOnCurveDiagonals = false;
  bool AllowOffCurveDiagonals = false;
  double TheMaximumRedundantOnCurvePointDistance = 0;
  double TheMaximumRedundantOffCurvePointDistance = 0;
  bool LocalExtremeCoordinatesDetection = false;
  TOpenContours OpenContours = TOpenContours::ocClose;

  // Not owned; set before any report is built.
  TFontContainer* FontContainer = nullptr;

  // The whole report of one glyph (all layers but smart ones) appended to
  // aReportList; a glyph without findings adds nothing.
  void AddGlyphReport(TGlyphContainer* aGlyphContainer, TRecurReportList& aReportList);
  // The report of one layer under a glyph header (no layer header).
  void AddLayerReport(TBaseGlyphLayer* aLayer, TRecurReportList& aReportList);
  // The glyph-level parts: master compatibility and kinks (several masters
  // only), and the smart-component checks.
  void AddGlyphInterpolationReport(TGlyphContainer* aGlyphContainer, TRecurReportList& aReportList);
  void AddSmartComponentReport(TGlyphContainer* aGlyphContainer, TRecurReportList& aReportList);

  // Runs every enabled repair on the layer (nothing unless FixValidations);
  // true when the outline changed, its hinting then removed.
  bool FixLayer(TBaseGlyphLayer* aLayer);
  // The layer stack's kink repair; false for null or fewer than two layers.
  bool FixKinks(TGlyphContainer* aGlyphContainer);
  // An enabled repair has something to do on the layer (FixValidations
  // not consulted).
  bool HasFixableIssuesOnLayer(TBaseGlyphLayer* aLayer);

  // The lookup3 hash of the options' text form.
  uint32_t ComputeSettingsHash() const;
  // The glyph holds a report made with this signature for this glyph
  // (index and name), no glyph it was made from changed since, and every
  // layer the report names is still in the font's design space.
  bool CanSkipGlyph(TGlyphContainer* aGlyph, uint32_t aSettingsHash) const;
  // Appends clones of the glyph's cached nodes to aDestList.
  void MergeCachedReportInto(TGlyphContainer* aGlyph, TRecurReportList& aDestList) const;
  // Stores clones of aSourceList's children from aFirstChildIndex on as the
  // glyph's cached report, with the glyph's index and name in its root.
  void CaptureGlyphReport(TGlyphContainer* aGlyph, uint32_t aSettingsHash, int64_t aHighWaterToken,
                          const TRecurReportList& aSourceList, int32_t aFirstChildIndex) const;

  // Test hooks: AddGlyphReport calls made, and a call run at the end of
  // each FixLayer that changed something (it may raise).
  int32_t AddGlyphReportCalls() const { return fAddGlyphReportCalls; }
  std::function<void(TBaseGlyphLayer& aLayer)> OnAfterFixLayer;

private:
  bool IsMultiMaster() const;
  bool HasCompatibilityIssues(TGlyphLayerNew& aLayer);
  std::string LayerName(TBaseLayer* aLayer) const;
  void EnsureGlyphHeader(TBaseGlyphLayer& aLayer, TRecurReportList& aList);
  void EnsureGlyphHeader(TGlyphContainer& aGlyph, TRecurReportList& aList);
  void EnsureLayerHeader(TBaseGlyphLayer& aLayer, TRecurReportList& aList);
  TRecurReportList* EnsureInterpolationNode(TGlyphContainer& aGlyph, TRecurReportList& aList);
  void AddKinkReport(TGlyphContainer& aGlyph, TRecurReportList& aReportList);
  void AddLayerChecks(TBaseGlyphLayer& aLayer, TRecurReportList& aList);
  TRecurReportList& GroupNode(TBaseGlyphLayer& aLayer, TRecurReportList& aList, const std::string& aCaption,
                              TValidationReportType aType);

  bool fNeedsHeaderGlyph = false;
  bool fNeedsHeaderLayer = false;
  bool fNeedsInterpolation = false;
  TRecurReportList* fReportItemGlyph = nullptr;          // in the caller's tree
  TRecurReportList* fReportItemActive = nullptr;         // in the caller's tree
  TRecurReportList* fReportItemInterpolation = nullptr;  // in the caller's tree
  int32_t fAddGlyphReportCalls = 0;
};

}  // namespace vc
