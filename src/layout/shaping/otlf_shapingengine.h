#pragma once
// The glyph run: the shaping container every text preview builds.
//
// A caller fills a run from text (with escapes for glyph names, line breaks
// and feature settings), from a smart text, from characters or glyphs; the
// run splits the input into script segments by script, direction and layer.
// The caller then prepares the run (time limit, default script), lets the
// feature set shape each segment, lays the run out and draws it. The run
// owns the root of the shaping trace.
//
// A positioned glyph (TGlyphPositioning) is one glyph of a segment. It is
// the destination of the smart-text items it was shaped from, and names its
// source item; freeing either side unlinks it from the other.
//
// One thread at a time; no locks.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/smart_text.h"
#include "layout/shaping/otlf_shapingengine_debug.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "outline/glyph_layers.h"
#include "runtime/types_mapping.h"

namespace vc {

class TBaseLayer;
class TFontContainer;
class TGlyphContainer;
class TLayerInstance;
class TOTGPOSValue;
class TVariationMetrics;

class TGlyphPositioning : public TObjectEx, public TSmartTextDestination {
  // Made and freed only by its segment, in a slot of the run's entry store
  // (TEntryStore): the slots of one run's entries serve the next, and an
  // entry never moves while it lives.
  friend class TScriptSegment;

  // An entry of aScriptSegment for aGlyph in aLayer; aSmartChar (or none)
  // becomes its source item and the item's destination becomes this entry.
  TGlyphPositioning(TScriptSegment* aScriptSegment, TGlyphContainer* aGlyph, TBaseLayer* aLayer,
                    TSmartChar* aSmartChar, int32_t aOriginalCodepoint);
  // An entry replacing aOrgGlyphPositioning (or none): the glyph's preferred
  // code point and the replaced entry's smart item; the replaced entry's
  // category, joining type and bidi class.
  TGlyphPositioning(TScriptSegment* aScriptSegment, TGlyphContainer* aGlyph, TBaseLayer* aLayer,
                    TGlyphPositioning* aOrgGlyphPositioning);
  ~TGlyphPositioning() override;

public:
  TScriptSegment* ScriptSegment() const { return fScriptSegment; }
  // Only when the entry moves to another segment of the same layer.
  void SetScriptSegment(TScriptSegment* aSegment) { fScriptSegment = aSegment; }
  TGlyphContainer* Glyph() const { return fGlyph; }
  TSmartChar* SmartChar() const { return SourceItem(); }
  TLayerInstance* InstanceObject() const { return fInstanceObject ? &*fInstanceObject : nullptr; }
  int32_t OriginalCodepoint() const { return fOriginalCodepoint; }
  TGeneralCategory OriginalGeneralCategory() const { return fOriginalGeneralCategory; }
  TBidiClass BidiClass() const { return fBidiClass; }
  void SetBidiClass(TBidiClass aValue) { fBidiClass = aValue; }
  TOpenTypeJoiningTypes JoiningType() const { return fJoiningType; }
  TGlyphOpenTypeType OrgOTTypeUsed() const { return fOrgOTTypeUsed; }
  bool IsCurrent() const { return fIsCurrent; }
  void SetIsCurrent(bool aValue) { fIsCurrent = aValue; }
  bool IsSelected() const { return SourceItem() && SourceItem()->InSelection(); }
  bool IsPlaceholder() const { return SourceItem() && SourceItem()->CharType() == TCharType::ctPlaceholder; }
  // 0 while the glyph acts as a mark.
  int32_t LeftSideBearing() const { return ActsAsMark() ? 0 : fLeftSideBearing; }
  // 0 for a line break, a hidden entry, and a mark: a glyph of the GDEF
  // mark class when the entry was made, or, in a font without glyph
  // classes, a glyph made from a nonspacing mark.
  int32_t AdvanceWidth() const;
  // "newline" for a line break, else the glyph's name.
  std::string GlyphName() const;

  // The entry shows aGlyph instead; its layer instance is made anew.
  void SetGlyph(TGlyphContainer* aGlyph, TBaseLayer* aLayer);
  bool ActsAsMark() const;
  // The class lookup flags and attachment see: the glyph's own, or for an
  // unassigned glyph in a font without glyph classes one taken from the
  // text: a ligature the run formed, a mark for a nonspacing mark that is
  // no default ignorable, else a base.
  TGlyphOpenTypeType LookupClass() const;
  bool IsNewLine() const { return fOriginalCodepoint == 10; }
  bool IsSpaceChar() const { return fOriginalGeneralCategory == TGeneralCategory::gcSpaceSeparator; }
  // Adds the value's four fields to the adjustments.
  void SetLayoutPosValue(const TOTGPOSValue& aValue);
  // Attaches as a mark to aBase with the anchor difference; leaves a
  // cursive chain.
  void SetLayoutPosMark(TGlyphPositioning* aBase, int32_t aDiffX, int32_t aDiffY);
  // Joins this glyph's entry anchor to the exit anchor of aExit, the glyph
  // before it in the run. Along the line the join goes through the advances
  // and offsets: left to right, aExit's advance ends at its exit anchor and
  // this glyph moves back by its entry anchor; right to left the mirror.
  // Across the line one of the two hangs at an offset from the other (its
  // cursive parent): this glyph from aExit, or aExit from this glyph under
  // the RightToLeft lookup flag (aRightToLeftFlag). A glyph that already
  // had a parent turns its old chain round so that the chain follows.
  void SetLayoutPosCursive(TGlyphPositioning* aExit, const TPoint& aExitAnchor, const TPoint& aEntryAnchor,
                           bool aLeftToRight, bool aRightToLeftFlag);
  // Left edge and baseline 0, the adjustments 0, the outline box invalid.
  void ResetPosition();
  TOTLFDebugActionBase* LastAction() const { return fActions.Last(); }
  TOTLFDebugActionList& Actions() { return fActions; }
  // "/" and the glyph name without a code point, else the character.
  std::string ToText() const;

  const TUnicodeMapping* UnicodeMapping() const { return fUnicodeMapping; }

  // ---- the cell of the last layout
  // Left and right edge += aX; baseline, top and bottom += aY.
  void Scroll(double aX, double aY);
  TPointF GetGlyphDrawPos() const { return {static_cast<float>(fLeft), static_cast<float>(fBase)}; }
  // aPos is a device position divided by the layout's scale. The cell
  // holds it (edges included).
  bool InCell(const TPointF& aPos) const;
  // The device box of the drawn glyph holds it (edges included).
  bool InBoundingBox(const TPointF& aPos);
  // Inside the box; when aPrecise, also on what the glyph draws in its
  // draw mode (outline, colour layers; SVG and bitmaps: the whole box).
  bool GlyphAtPos(const TPointF& aPos, bool aPrecise);
  // The rounded device box of the drawn glyph overlaps aRect.
  bool GlyphInRect(const TRect& aRect);
  // The rounded cell.
  TRect SelectedRect() const;
  // The device box of the drawn glyph (the layer's box for the draw mode,
  // scaled, at the left edge, flipped at the baseline), made once per
  // layout.
  const TDoubleRect& OutlineBoundingBox();
  void InvalidateBoundingBox() { fBoundingBoxRetrieved = false; }

  // TSmartTextDestination: the glyphs of this segment shaped from this
  // entry's source item.
  std::vector<TSmartShapedGlyph> GetGlyphsOfSource() const override;

  // Adjustments (font units) and links of the positioning lookups.
  int16_t fXAdvance = 0;
  int16_t fYAdvance = 0;
  int16_t fXPlacementVal = 0;
  int16_t fXPlacementMrk = 0;
  int16_t fYPlacement = 0;
  TGlyphPositioning* fPlacementGlyphMarkPos = nullptr;
  // The glyph of a cursive chain this one hangs from: fYPlacement is then
  // the offset from it, and the layout adds the offsets along the chain.
  TGlyphPositioning* fCursiveParent = nullptr;
  TGlyphPositioning* fPlacementGlyphAdjkPos = nullptr;
  // Ligature numbering: a ligature formed here has a number (above 0) and
  // its count of components; a mark inside it (or after it) the same
  // number and the component it stands on, counted from 1 (0: none).
  int32_t fComponentIndex = 0;
  int32_t fLigatureIndex = 0;
  int32_t fComponentCount = 0;
  bool IncludeGSUB = true;
  // Made from a Default_Ignorable_Code_Point character: skipped when a mark
  // or a cursive glyph looks for its base (unless it keeps marks apart, as
  // a grapheme joiner between marks that would reorder does) and hidden
  // after shaping in layout mode.
  bool fDefaultIgnorable = false;
  bool fSkippedIgnorable = false;
  bool fHidden = false;
  // Cell of the last layout (device units).
  double fLeft = 0, fRight = 0, fBase = 0, fTop = 0, fBottom = 0;
  int32_t fLineHeight = 0;
  double fScale = 0;
  TGlyphDrawMode fGlyphDrawMode{};

private:
  bool fBoundingBoxRetrieved = false;
  TDoubleRect fOutlineBoundingBox{};
  void Init(TBaseLayer* aLayer);

  TScriptSegment* fScriptSegment;
  TGlyphContainer* fGlyph;
  int32_t fOriginalCodepoint;
  // Held in place: a glyph's instance is made for every entry and every
  // substitution.
  mutable std::optional<TLayerInstance> fInstanceObject;
  void MakeInstance(TBaseLayer* aLayer);
  bool fIsCurrent = false;
  const TUnicodeMapping* fUnicodeMapping = nullptr;
  TBidiClass fBidiClass = TBidiClass::bcUnknown;
  TOpenTypeJoiningTypes fJoiningType = TOpenTypeJoiningTypes::OTJTUndefined;
  TGlyphOpenTypeType fOrgOTTypeUsed{};
  int32_t fLeftSideBearing = 0;
  int32_t fAdvanceWidth = 0;
  TGeneralCategory fOriginalGeneralCategory = TGeneralCategory::gcUnassigned;
  TOTLFDebugActionList fActions;
};

class TGlyphRun : public TObjectEx {
public:
  // Shaping of a segment stops with an Exception of this text when it
  // grows beyond bounds, or the trace does.
  static constexpr int32_t cMaxTraceNodes = 1000000;

  explicit TGlyphRun(TFontContainer* aFontContainer);
  ~TGlyphRun() override;
  TGlyphRun(const TGlyphRun&) = delete;
  TGlyphRun& operator=(const TGlyphRun&) = delete;

  TFontContainer* FontContainer() const { return fFontContainer; }
  // Where the entries of the run's segments live. Its slots and chunks
  // (for the tests: a run shaped again makes none anew) stay until the run
  // goes.
  TEntryStore& EntryStore() { return fEntryStore; }
  size_t EntrySlotCount() const { return fEntryStore.SlotCount(); }
  size_t EntryChunkCount() const { return fEntryStore.ChunkCount(); }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TScriptSegment* Items(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)).get(); }
  // The shaping trace: built only while the run is traced (the designer's
  // trace view and its shaping debugger ask for it); an untraced run, as
  // every preview and tool shapes, makes no trace node, text or number and
  // shapes the same glyphs, positions and links. Segments made from then
  // on follow the switch.
  TOTLFDebugRoot& DebugRoot() const { return *fDebugRoot; }
  bool Traced() const { return fTraced; }
  void SetTraced(bool aTraced) { fTraced = aTraced; }
  const std::vector<int32_t>& MissingChars() const { return fMissingChars; }
  uint32_t DefaultScript() const { return fDefaultScript; }
  void SetDefaultScript(uint32_t aScript) { fDefaultScript = aScript; }
  bool AllInstances() const { return fAllInstances; }
  void SetAllInstances(bool aValue) { fAllInstances = aValue; }
  // Some glyph of the font has a glyph class (what GDEF's class definition
  // holds); looked up once per run, when first asked.
  bool FontHasGlyphClasses() const;
  // The run's generator for 'rand' (seeded 123 at creation and ClearAndInit).
  std::mt19937& Random() { return fRandom; }

  // Frees the glyphs and the trace (the segments are kept for the next
  // run); the break-point switch is stored.
  void ClearAndInit(bool aEnableBreakPoint);
  // Text with the escapes "/name", "//", "/?" (aActiveGlyph), "/newline",
  // "/otsettings..." (feature settings).
  void AddText(const std::string& aText, TGlyphContainer* aActiveGlyph, TBaseLayer* aLayer);
  // Every character through AddChar; a CR before an LF is dropped.
  void AddString(const std::string& aText, TBaseLayer* aLayer);
  // Every item of the smart text; returns the entry of its current item.
  TGlyphPositioning* AddSmartText(TSmartText& aSmartText, TBaseLayer* aLayer);
  TGlyphPositioning* AddChar(int32_t aUCS4Char, TSmartChar* aSmartChar, TBaseLayer* aLayer);
  TGlyphPositioning* AddGlyph(TGlyphContainer* aGlyph, TSmartChar* aSmartChar, int32_t aOriginalCodepoint,
                              bool aAllowGSUB, TBaseLayer* aLayer);
  TGlyphPositioning* AddGlyph(TGlyphContainer* aGlyph, TBaseLayer* aLayer);
  // The font's first glyph; none when the font has no glyph.
  TGlyphPositioning* AddFallbackGlyph(TSmartChar* aSmartChar, int32_t aCodePoint, TBaseLayer* aLayer);
  TScriptSegment* NewSegment(uint32_t aScript, TBidiClass aBidiClass, TBaseLayer* aLayer);
  void AddMissingCharsToDebug();
  // Starts the time limit (below 1: none); settles scripts and directions.
  void Prepare(int32_t aTimeout);
  bool GetOutOfTime() const;
  void SetBreakPoint(int32_t aBreakPointIndex) { fBreakPointIndex = aBreakPointIndex; }
  int32_t BreakPointIndex() const { return fBreakPointIndex; }
  // Break points count trace nodes: never reached in an untraced run.
  bool BreakPointReached() const {
    return fTraced && fEnableBreakPoint && fBreakPointIndex >= 0 && fLastInternalIndex >= fBreakPointIndex;
  }
  // The next trace number; raises "Shaping stopped: trace too large" past
  // cMaxTraceNodes.
  int32_t NextInternalIndex();
  TGlyphPositioning* GetCurrent() const;
  std::string ToText() const;
  // Digit widths of the auto-metrics preview. aSetting 0 ("Tabular
  // figures"): every digit entry gets one common advance, (aUpemPerc + 1)
  // x 1.05 x the mean rounded ink width of the font's digits, its ink
  // centred in it (measured on the digit's own glyph at the segment's
  // layer); 1 ("Proportional figures"): nothing changes; 2 ("No change"):
  // the digits' advance adjustments become 0.
  void TabularFigures(int32_t aSetting, double aUpemPerc);

  // ---- layout and hit testing (device units, y down)
  // Gives every glyph its cell in aRect at aScale (device units per font
  // unit) from aOrigin (the first baseline; its top with aFixBaseLine). One
  // alignment serves all segments: the first segment's, or left with
  // aForceLeftJustify.
  void CalcPositions(const TRect& aRect, double aScale, const TPointF& aOrigin, bool aSingleLine, bool aAutoWrap,
                     TWritingMode aWritingMode, const TVariationMetrics& aActiveMetrics, bool aFixBaseLine,
                     bool aForceLeftJustify, TGlyphDrawMode aGlyphDrawMode);
  void ResetPositions();
  void Scroll(double aX, double aY);
  // The first glyph hit over the segments in order; aPos is the device
  // position divided by the scale.
  TGlyphPositioning* GlyphAtPos(const TPointF& aPos, bool aPrecise) const;
  // Device units; none on a run never laid out (scale 0).
  TGlyphPositioning* GlyphAtPos(double aX, double aY, bool aPrecise) const;
  // Appends every glyph whose rounded box overlaps aRect, in order.
  void AddGlyphsInRect(const TRect& aRect, TGlyphPositioningList& aList) const;
  int32_t Bottom() const { return fBottom; }
  int32_t LineCount() const { return fLineCount; }
  double Scale() const { return fScale; }
  TPointF Origin() const { return fOrigin; }

  // Drawing flags the preview sets: the run drawing underlines or strikes
  // through every glyph.
  bool fUnderline = false;
  bool fStrikeThrough = false;

private:
  void ParseFeatureSettings(const std::string& aToken);

  // Before the segments: their entries go first.
  TEntryStore fEntryStore;
  std::vector<std::unique_ptr<TScriptSegment>> fItems;
  // Segments of earlier runs, cleared, for NewSegment to reset.
  std::vector<std::unique_ptr<TScriptSegment>> fSpareSegments;
  bool fEnableBreakPoint = false;
  bool fTraced = false;
  int32_t fBreakPointIndex = -1;
  uint32_t fDefaultScript;
  TFontContainer* fFontContainer;
  int32_t fLastInternalIndex = 0;
  std::vector<int32_t> fMissingChars;
  std::unique_ptr<TOTLFDebugRoot> fDebugRoot;
  bool fAllInstances = false;
  std::chrono::steady_clock::time_point fStart;
  int32_t fTimeout = 0;
  std::mt19937 fRandom{123};
  mutable int8_t fHasGlyphClasses = -1;  // -1: not looked up yet
  int32_t fBottom = 0;
  int32_t fLineCount = 0;
  double fScale = 0;
  TPointF fOrigin{};
};

}  // namespace vc
