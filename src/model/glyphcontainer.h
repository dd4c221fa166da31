#pragma once
// One glyph of a font: its name, stable identity, the code points mapped to
// it, its properties (OpenType class, ligature component count, export
// options, tag, note, metric expressions), usage flags and change states.
//
// The font container (TFontContainer) owns its glyphs in glyph order. A
// glyph's change states may change only inside an update bracket of its font
// (the font clears them at the end of every outermost bracket and dispatches
// change events from them); its usage flags are recomputed by the font's flag
// passes and survive brackets. The code-point list mirrors the font's
// character map: only the font's character operations change it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/character_selection.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_options.h"
#include "fontdata/glyph_tags.h"
#include "layout/otlf_block_pool.h"
#include "model/character_container.h"
#include "model/font_palettes.h"
#include "model/layerspanel_persistence.h"
#include "outline/glyph_layers.h"
#include "runtime/streams_stream.h"
#include "runtime/sparse_texts.h"
#include "runtime/types_mapping.h"
#include "runtime/utils_exceptions.h"
#include "variation/ds_location.h"

namespace vc {

class TFontContainer;


// A glyph is the host of its layer stack (IGlyphLayersHost) and what the
// outline classes see of it when one of its outlines places it as a
// component (IComponentGlyph).
class TGlyphContainer : public TObjectEx, public IComponentGlyph, public IGlyphLayersHost {
public:
  // Made by the thousand when a font opens: from a block pool, one after
  // the other in memory, as the passes over the font visit them.
  VC_POOLED_OBJECT(TGlyphContainer)

  // A glyph of aFontContainer with the next stable id of that font. Unless
  // aTemp it is marked new (gsNew), so a listed glyph is made inside an
  // update bracket; a temporary glyph belongs to the font without being
  // listed, and its creator frees it.
  TGlyphContainer(TFontContainer* aFontContainer, bool aTemp);
  TGlyphContainer(const TGlyphContainer&) = delete;
  TGlyphContainer& operator=(const TGlyphContainer&) = delete;
  // Reports "At this point fCodepoints should be empty!" through the check
  // hook when code points remain (the font removes its characters first).
  ~TGlyphContainer() override;

  TFontContainer* FontContainer() const { return fFontContainer; }
  // The layer stack: one master layer per font master, helper and smart
  // layers.
  TGlyphLayers* Layers() const override { return fLayers.get(); }
  // The selected anchors and colour layers live in the extras, made on the
  // first Edit form: a glyph never selected reads empty selections, and
  // emptying them makes nothing.
  const TAnchorSelection& AnchorSelection() const { return Extras().AnchorSelection; }
  TAnchorSelection& EditAnchorSelection() { return MakeExtras().AnchorSelection; }
  void ClearAnchorSelection() {
    if (fExtras) fExtras->AnchorSelection.Clear();
  }
  const TElementSelection& ColorSelection() const { return Extras().ColorSelection; }
  TElementSelection& EditColorSelection() { return MakeExtras().ColorSelection; }
  void ClearColorSelection() {
    if (fExtras) fExtras->ColorSelection.Clear();
  }
  // The extras (colour layers, SVG document, reference images, the two
  // selections) were made.
  bool ExtrasMade() const { return fExtras != nullptr; }
  TCharacterSelection& CodePoints() { return fCodepoints; }
  const TCharacterSelection& CodePoints() const { return fCodepoints; }
  // The glyph's tag, made on the first EditTagObject() (most glyphs never
  // carry one): an untagged glyph reads a shared untagged tag.
  const TTagObject& TagObject() const;
  TTagObject& EditTagObject() { return fTagObject ? *fTagObject : MakeTagObject(); }
  // EditTagObject().Assign(aSource), without making the tag for an
  // untagged source.
  void AssignTag(const TTagObject& aSource);
  // TTagObject::LoadFromStream into the glyph's tag, made only for a
  // record that is not untagged.
  void LoadTagFromStream(TStream& aStream);
  // The SVG colour document, the reference images and the colour layers
  // are made on the first use that may change them (the Edit forms); a
  // glyph that never had them reads empty ones.
  const TMemoryStream& ColorSVGDocument() const { return Extras().ColorSVGDocument; }
  TMemoryStream& EditColorSVGDocument() { return MakeExtras().ColorSVGDocument; }
  // The reference images shown behind the glyph's outline.
  const TReferenceArtworkItems& ReferenceArtwork() const { return Extras().ReferenceArtwork; }
  TReferenceArtworkItems& EditReferenceArtwork() { return MakeExtras().ReferenceArtwork; }
  // The glyph's own axes: a glyph with at least one is a smart component.
  TSmartAxes& SmartAxes() { return fSmartAxes; }
  const TSmartAxes& SmartAxes() const { return fSmartAxes; }
  bool IsSmartComponent() const override { return fSmartAxes.Count() > 0; }

  // ---- identity and name -------------------------------------------------

  int64_t StableId() const { return fStableId; }
  // The index the font stored last (stale while the font's indexes are
  // dirty, see TFontContainer::UpdateIndexes).
  int32_t GlyphIndex() const override { return fGlyphIndex; }
  int32_t GlyphReorderIndex() const { return fGlyphReorderIndex; }
  void SetGlyphReorderIndex(int32_t aValue) { fGlyphReorderIndex = aValue; }
  const std::string& Name() const { return fName; }
  // Keeps the text before the first NUL, LF or CR; a different name marks
  // gsPropertyChanged and is stored. Any call sets NameChanged.
  void SetName(const std::string& aValue);
  bool NameChanged() const { return fNameChanged; }
  void SetNameChanged(bool aValue) { fNameChanged = aValue; }
  // "#", the index (nothing for a negative one), then a blank and the name
  // when there is one.
  std::string DisplayName() const;
  const std::string& SortName() const { return fTexts[kTextSortName]; }
  void SetSortName(const std::string& aValue) { fTexts.Set(kTextSortName, aValue); }

  // ---- states and flags --------------------------------------------------

  TGlyphContainerStates States() const override { return fStates; }
  // States := (States + aEnter) - aLeave. Reports "Do not change the state
  // outside begin-end-updates!" through the check hook outside an update
  // bracket of the font, and changes the states in any case.
  void DoStateChange(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave);
  // Empties the states and the layer stack's (the font calls it at the end
  // of an outermost bracket).
  void ResetStates();
  TGlyphContainerFlags Flags() const override { return fFlags; }
  void DoFlagChange(TGlyphContainerFlags aEnter, TGlyphContainerFlags aLeave) { fFlags = (fFlags + aEnter) - aLeave; }
  void ClearFlags() { fFlags.Clear(); }

  // Change markers: each one state change (see DoStateChange).
  void PropertyChanged() { DoStateChange({TGlyphContainerState::gsPropertyChanged}, {}); }
  void TypePropertyChanged() { PropertyChanged(); }
  void TagPropertyChanged() { DoStateChange({TGlyphContainerState::gsTagChanged}, {}); }
  void AnchorSelectionChanged() { DoStateChange({TGlyphContainerState::gsAnchorSelectionChanged}, {}); }
  void AnchorsChanged() { DoStateChange({TGlyphContainerState::gsAnchorChanged}, {}); }
  void MarkAnchors() { DoStateChange({TGlyphContainerState::gsProcessedAnchors}, {}); }
  void MarkChanging() { DoStateChange({TGlyphContainerState::gsChanging}, {}); }
  void MarkChanged() { DoStateChange({TGlyphContainerState::gsChanged}, {TGlyphContainerState::gsChanging}); }
  void MarkForDeletion() {
    DoStateChange({TGlyphContainerState::gsDeletePending, TGlyphContainerState::gsStoreDataForUndo}, {});
  }

  // ---- properties --------------------------------------------------------

  TGlyphOpenTypeType OTType() const { return fOTType; }
  // A different value is stored, marks gsPropertyChanged and drops the
  // layer stack's compatibility verdicts.
  void SetOTType(TGlyphOpenTypeType aValue);
  TGlyphOpenTypeType OTTypeCalc() const { return fOTTypeCalc; }
  void SetOTTypeCalc(TGlyphOpenTypeType aValue) { fOTTypeCalc = aValue; }
  // OTTypeCalc while OTType is gotAuto, else OTType.
  TGlyphOpenTypeType OTTypeUsed() const {
    return fOTType == TGlyphOpenTypeType::gotAuto ? fOTTypeCalc : fOTType;
  }
  int32_t LigaCompCount() const { return fLigaCompCount; }
  // A different value is stored, marks gsPropertyChanged and drops the
  // layer stack's compatibility verdicts.
  void SetLigaCompCount(int32_t aValue);
  int32_t LigaCompCountCalc() const { return fLigaCompCountCalc; }
  void SetLigaCompCountCalc(int32_t aValue) { fLigaCompCountCalc = aValue; }
  // The component count in effect: the stored count of a ligature (1 when
  // none is stored), the calculated count of an automatic glyph calculated
  // as a ligature when there is one, else 1.
  int32_t LigaCompCountUsed() const {
    if (fOTType == TGlyphOpenTypeType::gotLigature) return fLigaCompCount > 0 ? fLigaCompCount : 1;
    if (fOTType == TGlyphOpenTypeType::gotAuto && fOTTypeCalc == TGlyphOpenTypeType::gotLigature &&
        fLigaCompCountCalc > 0)
      return fLigaCompCountCalc;
    return 1;
  }
  TGlyphExportOptions ExportOptions() const { return fExportOptions; }
  void SetExportOptions(TGlyphExportOptions aValue);
  bool AutoAttach() const { return fAutoAttach; }
  void SetAutoAttach(bool aValue);

  // The six metric expressions. Setting stores the text with blanks and
  // control characters trimmed at both ends and always marks
  // gsPropertyChanged.
  const std::string& ExpressionLSB() const { return fTexts[kTextLSB]; }
  const std::string& ExpressionRSB() const { return fTexts[kTextRSB]; }
  const std::string& ExpressionAW() const { return fTexts[kTextAW]; }
  const std::string& ExpressionTSB() const { return fTexts[kTextTSB]; }
  const std::string& ExpressionBSB() const { return fTexts[kTextBSB]; }
  const std::string& ExpressionAH() const { return fTexts[kTextAH]; }
  void SetExpressionLSB(const std::string& aValue) { SetExpression(kTextLSB, aValue); }
  void SetExpressionRSB(const std::string& aValue) { SetExpression(kTextRSB, aValue); }
  void SetExpressionAW(const std::string& aValue) { SetExpression(kTextAW, aValue); }
  void SetExpressionTSB(const std::string& aValue) { SetExpression(kTextTSB, aValue); }
  void SetExpressionBSB(const std::string& aValue) { SetExpression(kTextBSB, aValue); }
  void SetExpressionAH(const std::string& aValue) { SetExpression(kTextAH, aValue); }
  void ClearExpressions();

  const std::string& GlyphNote() const { return fTexts[kTextNote]; }
  void SetGlyphNote(const std::string& aValue) { fTexts.Set(kTextNote, aValue); }
  double LastChange() const { return fLastChange; }
  void SetLastChange(double aValue) { fLastChange = aValue; }
  bool HasValidationIssues() const { return fHasValidationIssues; }
  void SetHasValidationIssues(bool aValue) { fHasValidationIssues = aValue; }
  int32_t FallbackCodePoint() const { return fFallbackCodePoint; }

  // ---- code points -------------------------------------------------------

  int32_t MapCount() const { return fCodepoints.Count(); }
  bool IsMapped() const { return MapCount() > 0; }
  bool MappedToUnicodeCodepoint() const { return IsMapped(); }
  // The smallest code point; -1 when unmapped.
  int32_t FirstCodePoint() const;
  // Sorts the code-point list, then prefers the first code point of 32 or
  // more outside the Private Use Area; else the last Private Use Area one;
  // else a control code (0, 9, 10 or 13 win over later ones); -1 unmapped.
  int32_t PreferredCodePoint() override;
  // Whether the glyph needs an outline: a character of one of its code points
  // is visual; an unmapped glyph asks the code point its name's base stands
  // for (stored as FallbackCodePoint, -1 when none), which must be above 0
  // and visible.
  bool MissingOutlines();
  // Used by a layout, composite, colour or variation-sequence flag; a mapped
  // glyph when a code point is above 0; an unmapped one only as glyph 0
  // named ".notdef" or unnamed.
  bool IsUsed() const;
  // Mapped, or reached by a variation sequence or a substitution.
  bool IsAccessible() const;
  // Removes every character of the font that maps to this glyph.
  void ClearCodePoints();
  // Appends, in code-point-list order, the font's character of each of the
  // glyph's code points that has one.
  void AddCharactersToRange(TCharacterRange& aList) const;

  // ---- classification and production names (glyphcontainer_classification.cpp)
  // Unicode facts come from the program-wide Unicode database and script
  // table, names from the program-wide glyph-name lists; glyphs named by a
  // name part are looked up in the glyph's font.

  // The OpenType class a code point suggests: a non-spacing mark a mark; a
  // letter, or a code point of a strong or number bidirectional class, a
  // base; anything else (and a code point the database lacks) unassigned.
  static TGlyphOpenTypeType OTTypeOfCodePoint(int32_t aCodePoint);
  // The class and ligature component count a code point's decomposition
  // suggests: a mark (count 0); a letter a base (count 1), or a ligature of
  // the counts of the bases and ligatures its decomposition lists when they
  // add up to 2 or more; anything else unassigned (count 0). Decompositions
  // nested deeper than 16 levels (damaged data) count as unassigned.
  struct TDecompositionType {
    TGlyphOpenTypeType Type = TGlyphOpenTypeType::gotUnassigned;
    int32_t Count = 0;
  };
  static TDecompositionType OTTypeOfDecomposition(int32_t aCodePoint);
  // LigaCompCountCalc becomes 0; with aRecalcOTType OTTypeCalc becomes the
  // class of the first code point, else of the glyph named as the name
  // without suffixes, else of the glyph of the first ligature part (without
  // suffixes preferred); a glyph still unassigned is a mark when it is
  // unmapped and the font's anchors hold mark anchors for it. Glyphs found
  // by name answer with what they hold, so the font types in glyph order.
  void InitOTTypeCalc(bool aRecalcOTType);
  // The explicit class when it is a base, ligature or mark; else the class
  // of the first code point; for an unassigned glyph whose name has several
  // ligature parts, the class of the glyph named as the first part (without
  // suffixes preferred over with them).
  TGlyphOpenTypeType OTTypeComplex() const;
  // With a main outline holding components: the class and component count
  // from the components whose glyphs are bases (first one a base: base; a
  // further base: a ligature, counting each base's ligature components).
  // A composite whose first component is no base stays gotAuto.
  void SetOTType2BasedOnCompositeMembers();
  // The category of the preferred code point; gcUnassigned without one.
  TGeneralCategory GeneralCategory();
  // The first code point is above 0 and a non-spacing mark.
  bool IsMark() const;
  // The used class is a mark, else IsMark.
  bool IsMarkEx() const;
  // The used class is a mark, else the preferred code point is a
  // non-spacing mark or a modifier symbol.
  bool IsMarkOrModifer();
  // The script value of the glyph (an OpenType script tag as a number, or
  // 4 when none can be told): its preferred code point's script, else the
  // combined scripts of the glyphs its name's ligature parts name. Cached
  // until the code points or the name change.
  uint32_t GetScriptEnum();
  // The preferred code point's script is aScript, or the code point lies
  // in a block such scripts share (combining marks for Latin, Greek and
  // Cyrillic; the script's own main block for a few right-to-left ones).
  bool UsedWithScript(uint32_t aScript);
  // The production name of a code point: the glyph-name list's name, else
  // "uniXXXX" (up to U+FFFF) or "uXXXXX"; empty for a non-scalar value or a
  // Private Use Area code point of the BMP.
  static std::string ReleaseNameOfCodePoint(int32_t aCodePoint);
  // The production name spelled from the main outline's components (empty
  // without components); one component gets ".alt".
  std::string CompositeReleaseName();
  // The glyph's production name: from its code point, from its name's
  // ligature parts (suffixes kept), from its components, else its name made
  // a valid PostScript glyph name.
  std::string ReleaseName();
  // The main outline's component glyph names joined with "+"; empty without
  // a main outline.
  std::string ToFormula() const;
  // Of the default master's components, the first that places a glyph
  // with a default master unmoved and unscaled and as wide (rounded) as
  // this glyph lends its metrics (UseMetrics); the others do not.
  void UpdateUseMyMetrics();
  // When the first component of the default master lends its metrics (see
  // UpdateUseMyMetrics), the glyph's left side bearing and advance width
  // follow it: their formulas become "base()" and the default master's
  // targets for them etGlyph.
  void SetUseMetricsExpressions();
  // The used class is a mark, the font's anchors hold mark anchors for the
  // glyph, or the preferred code point is a non-spacing mark or a modifier
  // symbol.
  bool GlyphIsMark();
  // A colour layer or a non-empty SVG colour document.
  bool HasColor() const;
  // The COLR colour layers, bottom first.
  const TColorGlyphs& ColorGlyphs() const { return Extras().ColorGlyphs; }
  TColorGlyphs& EditColorGlyphs() { return MakeExtras().ColorGlyphs; }
  // A colour layer uses palette entry aIndex.
  bool UsesColor(int32_t aIndex) const { return Extras().ColorGlyphs.UsesColor(aIndex); }
  // Empties the colour layers; a change of the glyph's properties even
  // when it had none.
  void ClearColorGlyphs() {
    if (fExtras)
      fExtras->ColorGlyphs.Clear();
    else
      PropertyChanged();
  }
  // Removes the colour layers and empties the SVG document.
  void ClearColor();
  // Deletes, last to first, every colour layer whose glyph is pending
  // deletion.
  void RemoveDeletedGlyphsFromColor();
  // The glyph's tag is the indexed tag aTagIndex.
  bool HasTag(int aTagIndex) const;

  // ---- reference counter -------------------------------------------------

  int32_t ReferenceCount() const { return fReferenceCounter; }
  void Reference() { ++fReferenceCounter; }
  void Dereference() { --fReferenceCounter; }
  void ClearReferences() { fReferenceCounter = 0; }

  // ---- layers and outlines ----------------------------------------------

  // The outline of the default master's layer; null when there is none.
  TOutlineBase* MainOutline() const override { return fLayers->MainOutline(); }
  // The selection of the default master's layer; null when there is none.
  TGlyphLayerSelection* MainSelection() const;
  // The metrics of the default master's layer; null when there is none.
  TOutlineMetrics* DefaultMetrics() const;
  // A main outline with components and AutoAttach set.
  bool CanAutoAttach() const;
  // The ink box of the outline at aLayer (a master or any design-space
  // location; the default master for none): the stack's layer there, else
  // a temporary instance layer, freed afterwards. (0, 0, 0, 0) for a glyph
  // without layers. Raises where the instance cannot be made.
  TDoubleRect BoundingBoxInk(TBaseLayer* aLayer);
  // Only for a used glyph (IsUsed): a master layer reports outline-metrics
  // issues, or the glyph mapped from U+00A0 is not as wide (rounded, at the
  // default masters) as the font's glyph for U+0020.
  bool HasOutlineMetricsIssues();
  // A master layer's colour layers differ from it in offset or advance.
  bool HasColorMetricsIssues();
  // aGlyphIndex is this glyph's own index, or a layer places that glyph.
  bool UsesGlyph(int32_t aGlyphIndex) const override;
  // A master layer's outline places a glyph flagged gfUsedBy.
  bool ContainsMarkedComponent() const;
  // Each a character of the glyph's code points that reports it; the test
  // stops at the first.
  bool IsIncomplete();
  bool IsOvercomplete();
  // ---- colour conversions (glyphcontainer_colour.cpp)

  // gdmColorIfAvailable becomes gdmColorCOLR for a glyph with colour
  // layers, else gdmColorSVG when the SVG document holds a byte, else
  // gdmMonochrome; other modes stay.
  TGlyphDrawMode ModeNormalized(TGlyphDrawMode aMode) const;
  // Replaces the SVG document by one drawn from the colour layers (emptied
  // for a glyph without them), then PropertyChanged. The document is an
  // svg element (version 1.1) holding one g flipped by scale(1,-1) and one
  // path per layer whose glyph has a main outline, in layer order, painted
  // in the layer's entry of palette aColorPaletteIndex: "#RRGGBB", with
  // aIncludeCPAL "var(--colorN, #RRGGBB)", an opacity for a colour that is
  // not opaque, currentColor for the text-colour entry. With aSingleLine
  // the paths are stroked (aStrokeWidth, round caps and joins) instead of
  // filled. ASCII lines ending in CR LF. Raises EListError for a palette or
  // a palette entry the font does not hold, leaving the document as it was.
  void ConvertCOLRtoSVG(bool aIncludeCPAL, bool aSingleLine, int32_t aStrokeWidth, int32_t aColorPaletteIndex);
  // Every master layer's elements become one component per colour layer,
  // in layer order, placing the layer's glyph; a layer that is the glyph
  // itself keeps the layer's former elements at its place. The colour
  // layers stay; helper and smart layers and a glyph without colour layers
  // are left alone. Raises FontException, before any change, when a layer
  // glyph places this glyph.
  void ConvertCOLRtoMono();

  // Every layer links its components to the font's glyphs at their stored
  // indexes (a component that would make the glyph contain itself is
  // dropped).
  void InitCompositeConnections();
  // Every layer empties its outline when it places this glyph.
  void FixCompositeRecursion();
  void DecomposeHybrids() { fLayers->DecomposeHybrids(); }
  // The layer stack is decomposed when its layers place components with
  // different transformations (interpolation issue lciOutlineGlyphMatrix);
  // unchanged otherwise.
  void ConvertVariableComposites();
  // The main outline's paths apply their single stroke (nothing without a
  // main outline); every layer's paths apply their double stroke.
  void PerformSingleStroke();
  void PerformDoubleStroke();
  // ---- curve kinds and strokes of all layers
  // With aKeepCompatible the stack's ForceCompatibleCurves; otherwise every
  // layer's elements convert within aTolerance, then its contours are
  // simplified within 0.5.
  void SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance, bool aKeepCompatible);
  // SetAllBezierCurves(quadratic, 0.5, true): master layers compatible
  // before stay so, with equal point counts and on/off patterns.
  void ForceQuadraticBezierCurves() { SetAllBezierCurves(TBezierCurve::bcQuadraticTTF, 0.5, true); }
  // Decomposes every layer, SetAllBezierCurves(cubic, 0.5, true), puts an
  // on-curve point first in every contour and drops single-point contours.
  void ForceCubicBezierCurves();
  // The stack's KeepCompatibleCurves for the selected elements.
  void SetAllBezierCurvesSel(const TElementSelection& aElementSelection, TBezierCurve aBezierCurve) {
    fLayers->KeepCompatibleCurves(aElementSelection, aBezierCurve);
  }
  // The master layers expand all their stroked paths together, keeping
  // them compatible; nothing for a glyph without master layers.
  void ExpandStrokes();
  void ProcessElementsOutOfBounds() { fLayers->ProcessElementsOutOfBounds(); }
  // Every layer's outline is emptied.
  void RemoveAllOutlines();
  void ClearBackground();
  void SwapWithBackground();
  // Every layer copies its whole outline to its background (replacing it).
  void CopyToBackground();
  // For the master layers at the same positions in both stacks, each
  // component takes the smart coordinates of the source's component at its
  // element position.
  void CopySmartCoordinatesFrom(const TGlyphContainer& aSource);
  // Copies a glyph of another font with the same glyph order onto this
  // fresh glyph (fontcontainer_assign.cpp): name, note, tag, types,
  // component count, export options, auto-attach and formulas; the master,
  // helper and smart layers through their streams; smart axes and
  // coordinates; the SVG document. Code points come with the font's
  // character map. Raises what the layer streams raise.
  void AssignVL14(TGlyphContainer& aSource);
  // The same with aScratch (emptied before each use) carrying the layer
  // streams, so that a whole font's copy reuses one buffer.
  void AssignVL14(TGlyphContainer& aSource, TMemoryStream& aScratch);
  // aThroughStreams: the master layers through their stream too, never
  // copied object to object.
  void AssignVL14(TGlyphContainer& aSource, TMemoryStream& aScratch, bool aThroughStreams);

  // ---- stream forms (glyphcontainer_streams.cpp)
  // Numbers are little-endian unless named BE. Texts are a 32-bit count of
  // UTF-16LE code units ("Text") or a BE 16-bit byte length and UTF-16BE
  // ("Text BE"). Offsets count from a record's first byte. The readers run
  // inside an update bracket of the font. They read through a window that
  // ends at the record's end, check every count and offset against the
  // bytes there and raise EReadException on a short or damaged record;
  // the glyph may then hold part of the record (the callers discard it).
  // Writers raise EWriteException for a value that does not fit its field,
  // before the record is complete.

  // The glyph record of the project file: int32 size and the offsets of
  // the layer, colour and extension blocks; last change (int64 LONGDATETIME
  // seconds), name and note (Text BE), tag, uint16 class, component count
  // and export options, byte auto-attach, expressions; the master layers;
  // indexed colour layers and the SVG document; reference artwork, smart
  // axes, smart layers and smart coordinates. Written as the newest layout
  // (record version kGlyphRecordVersion); the stream is left at its end.
  static constexpr int32_t kGlyphRecordVersion = 21;
  void SaveGlyphToStreamVL14(TStream& aStream);
  // Reads a record of version aVersion (a three-field header up to 10, no
  // expressions up to 5, colour layers by name up to 7, helper layers
  // after the artwork below 15, no smart data up to 11) starting at the
  // position and leaves the stream at the record's end. The name is taken
  // as stored.
  void LoadGlyphFromStreamVL14(TStream& aStream, int32_t aVersion);
  // A record read aside (DecodeGlyphRecordVL14): its header and fixed
  // fields (the tag is only checked there and read again where it lies,
  // at TagPosition), valid when all of them read, and its master layers.
  struct TDecodedRecordVL14 {
    // Size and block offsets (the fourth 0 in a three-field header).
    std::array<int64_t, 4> Header{};
    int64_t LastChange = 0;
    std::string Name;
    std::string Note;
    int64_t TagPosition = 0;
    uint16_t OTType = 0;
    uint16_t LigaCompCount = 0;
    uint16_t ExportOptions = 0;
    bool AutoAttach = false;
    std::string Expressions[6];
    bool FieldsValid = false;
    TGlyphLayers::TDecodedMasterLayers Layers;
  };
  // The same with the record read aside beforehand (on any thread): the
  // fields are taken when valid, the master layers put in place when valid
  // and placeable; whatever is not is read again from the record.
  void LoadGlyphFromStreamVL14(TStream& aStream, int32_t aVersion, TDecodedRecordVL14* aDecoded);
  // Reads the header, fixed fields and master layers (see
  // TGlyphLayers::DecodeMasterLayersVL14) of the record at aStream's
  // position aside; touches only this glyph, so glyphs may be read so side
  // by side while the font is otherwise left alone. Never raises.
  void DecodeGlyphRecordVL14(TStream& aStream, int32_t aVersion, TDecodedRecordVL14& aDecoded) noexcept;
  // The clipboard's glyph-data record: int32 size and eight offsets (name,
  // note, class, auto-attach, expressions, code points, colour layers, SVG
  // document), then those blocks.
  void SaveGlyphDataToStream(TStream& aStream);
  // Reads the blocks the flags select (see the flags' names): the name is
  // made unique in the font; an index tag takes this font's entry of the
  // colour the source's index had in this font's tags (ForceColor); code
  // points by aCharacterPropertyFlag (cpfKeep adds those no glyph maps,
  // cpfOverrule makes them exactly this glyph's, cpfAdd moves them here);
  // code points that are negative are skipped. aMetricsPropertyFlags is not
  // consulted.
  void LoadGlyphDataFromStream(TStream& aStream, TGlyphPropertyFlags aGlyphPropertyFlags,
                               TMetricsPropertyFlags aMetricsPropertyFlags,
                               TCharacterPropertyFlag aCharacterPropertyFlag);
  // One layer (at a master or any location) in universal form and the
  // glyph's anchors there, behind two int32 offsets. The stream is left at
  // its end.
  void SaveInstanceToUniversalStream(TStream& aStream, TBaseLayer* aBaseLayer);
  // Reads the layer into this glyph's layer of aBaseLayer (made when
  // missing) and, with gpAnchors, the anchors there scaled by aScale.
  void LoadInstanceFromUniversalStream(TStream& aStream, TFontMaster* aBaseLayer, bool aSameFont, double aScale,
                                       TGlyphPropertyFlags aGlyphPropertyFlags,
                                       TMetricsPropertyFlags aMetricsPropertyFlags);
  // Six Text fields: LSB, RSB, AW, TSB, BSB, AH (stored into the fields).
  void SaveExpressionsToStream(TStream& aStream) const;
  void LoadExpressionsFromStream(TStream& aStream);
  // Indexed colour layers: int32 count, then int32 glyph index and int32
  // palette entry per layer. The reader replaces the layers and skips
  // pairs whose glyph or entry the font lacks.
  void SaveColorDataToStream(TStream& aStream) const;
  void LoadColorDataFromStream(TStream& aStream);
  // Colour layers by glyph name: BE uint16 count, then Text BE name and BE
  // uint32 entry per layer. The reader skips names the font lacks and
  // takes entry 0 for an entry the palettes lack.
  void SaveColorDataToStreamCB(TStream& aStream) const;
  void LoadColorDataFromStreamCB(TStream& aStream);
  // The SVG document: BE uint32 byte count, then the bytes.
  void ColorSVGDocumentToStreamEx(TStream& aStream) const;
  void ColorSVGDocumentFromStreamEx(TStream& aStream);
  // Replaces the document by aSize bytes of the stream.
  void ColorSVGDocumentFromStream(TStream& aStream, int64_t aSize);
  // int32 count; per component of a master layer that carries smart
  // coordinates: int32 layer index, int32 element index, the coordinates
  // (TVarCoordinates version-14 form). Entries that name no component are
  // read and dropped.
  void SaveSmartCoordinatesToStream(TStream& aStream) const;
  void LoadSmartCoordinatesFromStream(TStream& aStream);
  // int32 master-layer count; per master layer its background's anchor-set
  // list (project form) or int32 0 without a background. The reader makes
  // the background of a layer whose record is not empty; records beyond the
  // glyph's master layers are read and dropped.
  void SaveBackgroundAnchorsToUndoStream(TStream& aStream) const;
  void LoadBackgroundAnchorsFromUndoStream(TStream& aStream);
  // Readers of the version-13 project blocks, into the default master's
  // layer (made when missing); EReadException without a default master.
  void LoadPropertiesFromStreamVL13(TStream& aStream, int32_t aVersion);
  void LoadGlyphOutlineFromProjectStreamVL13(TStream& aStream, int32_t aVersion);

  // ---- change tests of the font's dispatch (kept in the states) ---------

  // gsOutlineChanged, else (once per bracket) whether the layer stack
  // reports member changes. Writes the states without the bracket check.
  bool HasMemberChanges() override;
  // gsChanged, else (once per bracket) whether a glyph the layers depend on
  // changed. Writes the states without the bracket check.
  bool HasChangedDependancy() override;
  // Enters gsGeneric on this glyph and on every glyph its outline at aLayer
  // places, directly or nested, each once (an explicit stack: deep chains
  // and cycles end). A location without a master layer is interpolated,
  // which raises FontException until interpolation is available.
  void MarkGeneric(TBaseLayer* aLayer);
  // Enters gfIsCompositeGlyphMember on every glyph the main outline places
  // and binds every layer's path decorations that name a glyph of the font
  // without being bound.
  void UpdateGlyphMemberFlags();

  // ---- IComponentGlyph -------------------------------------------------------
  std::string GlyphName() const override { return fName; }
  void InvalidateSmartInterpolator() override { fLayers->InvalidateSmartInterpolator(); }
  bool MainOutlineIsEmpty() const override;
  IComponentFont* ComponentFont() const override;
  // The elements of the glyph's layer for aBaseLayer (the default master's
  // for none; an interpolated one at a location without master layer); for
  // a smart component given aSmartCoordinates, the smart instance made from
  // that layer. A layer with path decorations answers a copy with the
  // decorations placed (decorations that cannot be placed are left out);
  // without the decomposer it raises FontException "Path decorations cannot
  // be applied".
  std::shared_ptr<TOutlineElements> PlacedElements(TBaseLayer* aBaseLayer,
                                                   const TVarCoordinates& aSmartCoordinates) override;
  TOutlineBase* LayerOutline(TBaseLayer* aBaseLayer) const override;

  // ---- IGlyphLayersHost ------------------------------------------------------
  IComponentGlyph* HostGlyph() const override { return const_cast<TGlyphContainer*>(this); }
  TTagSettings* HostTags() const override;
  // The italic angle of the font's metrics at aBaseLayer (the default
  // master's for none; 0 in a font without masters).
  double HostItalicAngle(TBaseLayer* aBaseLayer) const override;
  bool HostGlyphLoading() const override { return fStates.Contains(TGlyphContainerState::gsLoading); }
  void HostTagPropertyChanged() override { TagPropertyChanged(); }
  // A layer state was entered: the font visits the glyph at its bracket's end.
  void HostStateEntered() override { NoteTouched(); }
  // Moves the components placing this glyph in every glyph's main outline.
  void HostMoveCompositeMembers(double aDiffX) override;
  bool HostExportCalcOverlap() const override;
  TElementSelection& HostColorSelection() override { return EditColorSelection(); }
  TAnchorSelection& HostAnchorSelection() override { return EditAnchorSelection(); }
  void HostClearColorSelection() override { ClearColorSelection(); }
  void HostClearAnchorSelection() override { ClearAnchorSelection(); }
  int32_t HostColorLayerCount() const override { return Extras().ColorGlyphs.Count(); }
  TElementSelectionMode HostDrawSelectionMode() const override;
  // Colour layer aIndex's ink box at aBaseLayer; false for an index outside
  // the layers or a layer without glyph.
  bool HostColorLayerBoundingBox(TBaseLayer* aBaseLayer, int32_t aIndex, TDoubleRect& aBox) override;
  const TSmartAxes* HostSmartAxes() const override { return &fSmartAxes; }
  std::string HostExpression(int32_t aMetric) const override;
  void HostUpdateLinkedMetrics() override { UpdateLinkedMetrics(false); }
  TFontMasters* HostFontMasters() const override;
  const TGlyphAnchors* HostGlyphAnchors() const override;
  const TGlyphContainer* HostGlyphContainer() const override { return this; }
  void HostTransformAnchors(const TBaseLayer* aBaseLayer, const TCM& aMatrix) override;

  // ---- derived-data passes -----------------------------------------------

  // Once per bracket (guarded by gsProcessedLinkedMetrics): enters that
  // state, leaves gsChanging, then evaluates every layer's formulas in
  // stack order. Opens a font update bracket when none is open, so the
  // guard is cleared again afterwards.
  void UpdateLinkedMetrics(bool aInvalidateBoundingBoxes);
  // Enters gsProcessedLinkedMetrics first (a cycle never re-enters the
  // glyph), then every layer's ClearInvalidExpressions; in a font update
  // bracket, opened when none is open.
  void ClearInvalidExpressions();
  // Once per bracket (guarded by gsAutoAttachProcessed): enters
  // gsPropertyChanged and gsAutoAttachProcessed; the glyph's anchors are
  // locked while its components are placed and unlocked on every way out;
  // then UpdateLinkedMetrics.
  void DoPositionGlyphMembers();

  // ---- mutation tokens and validation cache ------------------------------

  int64_t MutationToken() const { return fMutationToken; }
  // Takes the font's next mutation token.
  void BumpMutationToken() override;
  // The newest mutation token among the glyph and every glyph it places,
  // directly or nested, in any layer. aVisited holds the glyphs already
  // counted (they add nothing); the walk uses its own stack, so deep chains
  // and cycles end.
  int64_t CollectMaxMutationToken(std::vector<const TGlyphContainer*>& aVisited) const;
  int64_t CollectMaxMutationToken() const {
    std::vector<const TGlyphContainer*> visited;
    return CollectMaxMutationToken(visited);
  }
  // A report is cached for aSettingsHash and no glyph it was made from
  // changed since.
  bool IsValidationCacheFresh(uint32_t aSettingsHash) const;
  int64_t LastValidatedToken() const { return fLastValidatedToken; }
  uint32_t LastValidatedSettingsHash() const { return fLastValidatedSettingsHash; }
  TObjectEx* CachedValidationReport() const { return fCachedValidationReport.get(); }
  // Takes over aReport (keeping the cached object when it is the same one)
  // and stores hash and token.
  void StoreValidationCache(uint32_t aSettingsHash, int64_t aHighWaterToken, std::unique_ptr<TObjectEx> aReport);
  void ClearValidationCache();

private:
  friend class TFontContainer;

  // The glyph's texts that most glyphs leave empty: the six metric
  // formulas (in the order of TOutlineMetrics::TMetric), the sort name and
  // the note.
  enum TTextIndex : size_t { kTextLSB, kTextRSB, kTextAW, kTextTSB, kTextBSB, kTextAH, kTextSortName, kTextNote };
  static constexpr size_t kExpressionCount = 6;

  void SetExpression(size_t aIndex, const std::string& aValue);
  // Tells the font that a state of the glyph, its layers or its colour
  // layers was entered (see TFontContainer::NoteGlyphTouched).
  void NoteTouched();

  // What most glyphs never have, made on first use (MakeExtras) with its
  // change reports wired to the glyph.
  struct TGlyphExtras {
    TColorGlyphs ColorGlyphs;
    TMemoryStream ColorSVGDocument;
    TReferenceArtworkItems ReferenceArtwork;
    TAnchorSelection AnchorSelection;
    // The selection among the colour layers.
    TElementSelection ColorSelection;
  };
  // The glyph's extras, or a shared empty set when they were never made.
  const TGlyphExtras& Extras() const { return fExtras ? *fExtras : NoExtras(); }
  TGlyphExtras& MakeExtras() { return fExtras ? *fExtras : MakeExtrasNow(); }
  TGlyphExtras& MakeExtrasNow();
  // The SVG document becomes aSize bytes at aBytes, read from the start.
  void SetColorSVGBytes(const void* aBytes, int64_t aSize);
  // Reads colour layers with aRead, into the extras only when there are some.
  void LoadColorLayers(const std::function<void(TColorGlyphs&)>& aRead);
  static const TGlyphExtras& NoExtras();
  TTagObject& MakeTagObject();

  std::unique_ptr<TGlyphLayers> fLayers;
  TFontContainer* fFontContainer;  // not owned
  TCharacterSelection fCodepoints;
  TSmartAxes fSmartAxes;
  std::unique_ptr<TTagObject> fTagObject;
  std::unique_ptr<TGlyphExtras> fExtras;
  std::string fName;
  int64_t fStableId = 0;
  TGlyphContainerStates fStates;
  // Listed in the font's glyphs touched since its last reset of the states.
  bool fTouched = false;
  int32_t fGlyphIndex = -1;
  int32_t fGlyphReorderIndex = 0;
  TSparseTexts<8> fTexts;
  TGlyphContainerFlags fFlags;
  int32_t fReferenceCounter = 0;
  TGlyphOpenTypeType fOTType = TGlyphOpenTypeType::gotAuto;
  int32_t fLigaCompCount = 2;
  int32_t fLigaCompCountCalc = 0;
  TGlyphOpenTypeType fOTTypeCalc = TGlyphOpenTypeType::gotUnassigned;
  uint32_t fScriptEnum = 0;  // cached GetScriptEnum; 0 = not computed
  bool fHasValidationIssues = false;
  int64_t fMutationToken = 0;
  int64_t fLastValidatedToken = -1;
  uint32_t fLastValidatedSettingsHash = 0;
  std::unique_ptr<TObjectEx> fCachedValidationReport;
  TGlyphExportOptions fExportOptions{TGlyphExportOption::eoAll};
  bool fAutoAttach = false;
  double fLastChange = 0;
  int32_t fFallbackCodePoint = -1;
  bool fNameChanged = false;
};

}  // namespace vc
