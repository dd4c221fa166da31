/*
 * Splits text, smart-text items and glyphs into script segments and keeps the per-glyph state that
 * shaping and layout work on. Glyphs enter through the long AddGlyph, which decides whether one
 * joins the last segment or starts a new one; a feature-settings escape adds a segment without
 * glyphs. Prepare has to follow the filling, because it gives segments of still undecided script
 * the default one. Positioning lookups then add to an entry's adjustments or link it to another
 * entry by plain pointer. ClearAndInit frees the entries, so no pointer to one may be kept across
 * runs.
 */
#include "layout/shaping/otlf_shapingengine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "fontdata/character_mappings.h"
#include "fontdata/default_glyph_names.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "runtime/lists_inlinevector.h"
#include "runtime/utils_format.h"
#include "runtime/utils_textconv.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

int32_t RoundEven(double aValue) { return static_cast<int32_t>(std::nearbyint(aValue)); }

const TUnicodeMapping* MappingOf(int32_t aCodePoint) {
  return UnicodeNames && aCodePoint >= 0 ? UnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
}

// Unicode's Default_Ignorable_Code_Point ranges.
bool IsDefaultIgnorable(int32_t aCodePoint) {
  static constexpr std::pair<int32_t, int32_t> kRanges[] = {
      {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
      {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
      {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3},
      {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}};
  if (aCodePoint < 0xAD) return false;
  for (const auto& [first, last] : kRanges)
    if (aCodePoint >= first && aCodePoint <= last) return true;
  return false;
}

bool IsMarkOrFormat(TGeneralCategory aCategory) {
  return aCategory == TGeneralCategory::gcNonspacingMark || aCategory == TGeneralCategory::gcEnclosingMark ||
         aCategory == TGeneralCategory::gcFormat;
}

std::string LowerAscii(std::string aText) {
  for (char& c : aText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return aText;
}

std::string TrimBlanks(const std::string& aText) {
  // The casts keep UTF-8 bytes from 0x80 up from comparing as negative and being trimmed.
  size_t b = 0, e = aText.size();
  while (b < e && static_cast<unsigned char>(aText[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(aText[e - 1]) <= ' ') --e;
  return aText.substr(b, e - b);
}

}  // namespace

// ---- TGlyphPositioning ----

TGlyphPositioning::TGlyphPositioning(TScriptSegment* aScriptSegment, TGlyphContainer* aGlyph, TBaseLayer* aLayer,
                                     TSmartChar* aSmartChar, int32_t aOriginalCodepoint)
    : fScriptSegment(aScriptSegment), fGlyph(aGlyph), fOriginalCodepoint(aOriginalCodepoint) {
  if (aSmartChar) {
    SetSourceItem(aSmartChar);
    aSmartChar->SetDestination(this);
  }
  Init(aLayer);
}

// Delegates first, so Init fills the text properties from the new glyph's own code point; the body
// then puts back those of the replaced entry. A substitute without a code point would otherwise
// lose its category, joining type and bidi class.
TGlyphPositioning::TGlyphPositioning(TScriptSegment* aScriptSegment, TGlyphContainer* aGlyph, TBaseLayer* aLayer,
                                     TGlyphPositioning* aOrgGlyphPositioning)
    : TGlyphPositioning(aScriptSegment, aGlyph, aLayer,
                        aOrgGlyphPositioning ? aOrgGlyphPositioning->SmartChar() : nullptr,
                        aGlyph->PreferredCodePoint()) {
  if (aOrgGlyphPositioning) {
    fOriginalGeneralCategory = aOrgGlyphPositioning->fOriginalGeneralCategory;
    fJoiningType = aOrgGlyphPositioning->fJoiningType;
    fBidiClass = aOrgGlyphPositioning->fBidiClass;
    fDefaultIgnorable = aOrgGlyphPositioning->fDefaultIgnorable;
    fSkippedIgnorable = aOrgGlyphPositioning->fSkippedIgnorable;
  }
}

TGlyphPositioning::~TGlyphPositioning() = default;

void TGlyphPositioning::MakeInstance(TBaseLayer* aLayer) {
  fInstanceObject.reset();
  fInstanceObject.emplace(*fGlyph->Layers(), aLayer);
}

// Caches what shaping needs from the code point and the layer. The instance has to be made first,
// since the metrics are read from its layer.
void TGlyphPositioning::Init(TBaseLayer* aLayer) {
  MakeInstance(aLayer);
  fUnicodeMapping = MappingOf(fOriginalCodepoint);
  if (fUnicodeMapping) {
    fBidiClass = fUnicodeMapping->BidiClass;
    fOriginalGeneralCategory = fUnicodeMapping->GeneralCategory;
  }
  fOrgOTTypeUsed = fGlyph->OTTypeUsed();
  fDefaultIgnorable = IsDefaultIgnorable(fOriginalCodepoint);
  if (ArabicJoiningTypes) {
    fJoiningType = ArabicJoiningTypes->GetArabicShapingEntry(fOriginalCodepoint);
    // For a character without a joining type in the table, nonspacing and enclosing marks and
    // format characters count as transparent, so letters on both sides can still join across them.
    if (fJoiningType == TOpenTypeJoiningTypes::OTJTUndefined)
      fJoiningType = IsMarkOrFormat(fOriginalGeneralCategory) ? TOpenTypeJoiningTypes::OTJTTransparent
                                                              : TOpenTypeJoiningTypes::OTJTNonJoining;
  }
  if (TGlyphLayerNew* layer = fInstanceObject ? fInstanceObject->Layer() : nullptr) {
    TOutlineMetrics& metrics = layer->Metrics();
    fXPlacementVal = static_cast<int16_t>(-RoundEven(metrics.HorizontalOffset()));
    fLeftSideBearing = metrics.IntValueLSB();
    fAdvanceWidth = metrics.IntValueAW();
  }
  IncludeGSUB = true;
}

int32_t TGlyphPositioning::AdvanceWidth() const {
  // Tests the class from when the entry was made, not that of the glyph shown now, which is what
  // ActsAsMark asks.
  if (IsNewLine() || fHidden || fOrgOTTypeUsed == TGlyphOpenTypeType::gotMark) return 0;
  if (fOrgOTTypeUsed == TGlyphOpenTypeType::gotUnassigned &&
      fOriginalGeneralCategory == TGeneralCategory::gcNonspacingMark && fScriptSegment &&
      fScriptSegment->Root() && !fScriptSegment->Root()->FontHasGlyphClasses())
    return 0;
  return fAdvanceWidth;
}

std::string TGlyphPositioning::GlyphName() const { return IsNewLine() ? std::string("newline") : fGlyph->Name(); }

void TGlyphPositioning::SetGlyph(TGlyphContainer* aGlyph, TBaseLayer* aLayer) {
  fGlyph = aGlyph;
  MakeInstance(aLayer);
}

bool TGlyphPositioning::ActsAsMark() const { return fGlyph->OTTypeUsed() == TGlyphOpenTypeType::gotMark; }

// The glyph's own class is used when it has one, and an unassigned glyph stays unassigned if other
// glyphs of the font are classified. Otherwise the text decides. The ligature test comes before
// the mark test, so a ligature formed from marks counts as a ligature.
TGlyphOpenTypeType TGlyphPositioning::LookupClass() const {
  using T = TGlyphOpenTypeType;
  const T type = fGlyph->OTTypeUsed();
  if (type != T::gotUnassigned || !fScriptSegment || !fScriptSegment->Root() ||
      fScriptSegment->Root()->FontHasGlyphClasses())
    return type;
  if (fComponentCount > 0) return T::gotLigature;
  return fOriginalGeneralCategory == TGeneralCategory::gcNonspacingMark && !fDefaultIgnorable ? T::gotMark : T::gotBase;
}

// Adds rather than assigns, so several lookups can adjust one glyph: advances of -50 and then +10
// leave -40.
void TGlyphPositioning::SetLayoutPosValue(const TOTGPOSValue& aValue) {
  fXAdvance = static_cast<int16_t>(fXAdvance + aValue.XAdvance());
  fYAdvance = static_cast<int16_t>(fYAdvance + aValue.YAdvance());
  fXPlacementVal = static_cast<int16_t>(fXPlacementVal + aValue.XPlacement());
  fYPlacement = static_cast<int16_t>(fYPlacement + aValue.YPlacement());
}

// Earlier links to other glyphs are dropped and the vertical placement is overwritten. The
// horizontal difference has its own field, and fXPlacementVal is cleared so that an earlier shift
// does not add to it. The advance adjustment is kept.
void TGlyphPositioning::SetLayoutPosMark(TGlyphPositioning* aBase, int32_t aDiffX, int32_t aDiffY) {
  fPlacementGlyphAdjkPos = nullptr;
  fCursiveParent = nullptr;
  fPlacementGlyphMarkPos = aBase;
  fXPlacementMrk = static_cast<int16_t>(aDiffX);
  fYPlacement = static_cast<int16_t>(aDiffY);
  fXPlacementVal = 0;
}

namespace {

int16_t Clamp16(int32_t aValue) { return static_cast<int16_t>(std::clamp(aValue, -32768, 32767)); }

}  // namespace

void TGlyphPositioning::SetLayoutPosCursive(TGlyphPositioning* aExit, const TPoint& aExitAnchor,
                                            const TPoint& aEntryAnchor, bool aLeftToRight, bool aRightToLeftFlag) {
  if (!aExit || aExit == this) return;
  // Along the line: the advances carry the join, so that whatever moves a
  // glyph of the chain later (a pair adjustment, say) moves the rest too.
  if (aLeftToRight) {
    // With a width of 600, an exit anchor at 500 and no placement, the adjustment is -100 and the
    // advance ends at 500. It is assigned, so an earlier advance adjustment of aExit is replaced.
    aExit->fXAdvance = Clamp16(aExitAnchor.X + aExit->fXPlacementVal - aExit->AdvanceWidth());
    const int32_t d = aEntryAnchor.X + fXPlacementVal;
    // An entry anchor at 20 gives d = 20: the glyph moves back by 20, which puts the anchor on the
    // pen, and its advance shrinks by 20 so that the next glyph moves along.
    fXAdvance = Clamp16(fXAdvance - d);
    fXPlacementVal = Clamp16(fXPlacementVal - d);
  } else {
    // Here aExit gives up the space before its exit anchor, and this glyph's advance ends at its
    // entry anchor. Without earlier placements, an exit anchor at 30 takes 30 from aExit's advance
    // and placement; an entry anchor at 480 on a width of 500 gives -20.
    const int32_t d = aExitAnchor.X + aExit->fXPlacementVal;
    aExit->fXAdvance = Clamp16(aExit->fXAdvance - d);
    aExit->fXPlacementVal = Clamp16(aExit->fXPlacementVal - d);
    fXAdvance = Clamp16(aEntryAnchor.X + fXPlacementVal - AdvanceWidth());
  }
  // Across the line: the child hangs from its parent.
  TGlyphPositioning* child = aRightToLeftFlag ? aExit : this;
  TGlyphPositioning* parent = aRightToLeftFlag ? this : aExit;
  // The offset is the child's height above its parent. Exit Y 100 and entry Y 40 put this glyph 60
  // above aExit or, under the flag, aExit 60 below this glyph.
  const int32_t offsetY = aRightToLeftFlag ? aEntryAnchor.Y - aExitAnchor.Y : aExitAnchor.Y - aEntryAnchor.Y;
  // The child's old chain (up to the new parent, should that lie on it)
  // turns round and hangs from the child. The walk is bounded by the
  // segment's size, so a damaged chain cannot loop. Chains are short: the
  // list stays in place.
  TInlineVector<TGlyphPositioning*, 16> chain{child};
  size_t steps = fScriptSegment ? static_cast<size_t>(fScriptSegment->Count()) : 0;
  for (TGlyphPositioning* up = child->fCursiveParent; up && up != parent && chain.size() <= steps;
       up = up->fCursiveParent)
    chain.push_back(up);
  // Runs from the far end down, because each step reads the offset of chain[k - 1] before the next
  // step overwrites it. If the child hung 60 above its old parent, that parent now hangs 60 below
  // the child.
  for (size_t k = chain.size() - 1; k > 0; --k) {
    chain[k]->fYPlacement = Clamp16(-chain[k - 1]->fYPlacement);
    chain[k]->fCursiveParent = chain[k - 1];
  }
  child->fCursiveParent = parent;
  child->fPlacementGlyphMarkPos = nullptr;
  child->fPlacementGlyphAdjkPos = nullptr;
  child->fXPlacementMrk = 0;
  child->fYPlacement = Clamp16(offsetY);
  // A parent that hung from the child comes loose.
  if (parent->fCursiveParent == child) {
    // Otherwise the two would name each other as parent and the chain would have no top.
    parent->fCursiveParent = nullptr;
    parent->fYPlacement = 0;
  }
}

void TGlyphPositioning::ResetPosition() {
  fLeft = 0;
  fBase = 0;
  fXAdvance = fYAdvance = fXPlacementVal = fXPlacementMrk = fYPlacement = 0;
  fBoundingBoxRetrieved = false;
}

std::string TGlyphPositioning::ToText() const {
  if (fOriginalCodepoint <= 0) return "/" + fGlyph->Name();
  return Utf8OfCodePoint(static_cast<char32_t>(fOriginalCodepoint));
}

std::vector<TSmartShapedGlyph> TGlyphPositioning::GetGlyphsOfSource() const {
  std::vector<TSmartShapedGlyph> out;
  if (!fScriptSegment || !SourceItem()) return out;
  for (int32_t i = 0; i < fScriptSegment->Count(); ++i) {
    TGlyphPositioning* glyph = fScriptSegment->Items(i);
    if (glyph->SourceItem() == SourceItem())
      out.push_back({glyph->fGlyph->PreferredCodePoint(), glyph->fGlyph->StableId(), glyph == this});
  }
  return out;
}

// ---- TGlyphRun ----

TGlyphRun::TGlyphRun(TFontContainer* aFontContainer)
    : fDefaultScript(ShapingTag("latn")), fFontContainer(aFontContainer),
      fDebugRoot(std::make_unique<TOTLFDebugRoot>(this)) {}

TGlyphRun::~TGlyphRun() {
  // Glyphs hold the trace actions by reference: segments go first.
  fItems.clear();
  fSpareSegments.clear();
  fDebugRoot.reset();
}

void TGlyphRun::ClearAndInit(bool aEnableBreakPoint) {
  fEnableBreakPoint = aEnableBreakPoint;
  fMissingChars.clear();
  // The segments stay for the next run, their glyphs go.
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it) {
    (*it)->Clear();
    // Going backwards puts the first segment last in the spare list, where NewSegment takes it
    // first, so a repeated run gets its segments back in the same order.
    fSpareSegments.push_back(std::move(*it));
  }
  fItems.clear();
  fDebugRoot->Clear();
  // Reseeding makes the same text draw the same random numbers each time it is shaped.
  fRandom.seed(123);
  fDefaultScript = ShapingTag("latn");
  fLastInternalIndex = 0;
  fLineCount = 0;
  fHasGlyphClasses = -1;
}

// The scan stops at the first glyph with a class and keeps the answer until ClearAndInit. A class
// of gotAuto does not count, and a run without a font answers no.
bool TGlyphRun::FontHasGlyphClasses() const {
  if (fHasGlyphClasses < 0) {
    fHasGlyphClasses = 0;
    if (fFontContainer)
      for (const TGlyphContainer* glyph : fFontContainer->List())
        if (glyph->OTTypeUsed() != TGlyphOpenTypeType::gotUnassigned &&
            glyph->OTTypeUsed() != TGlyphOpenTypeType::gotAuto) {
          fHasGlyphClasses = 1;
          break;
        }
  }
  return fHasGlyphClasses == 1;
}

int32_t TGlyphRun::NextInternalIndex() {
  // Tested before counting, so numbers 1 to 1000000 are handed out and the next request throws.
  if (fLastInternalIndex >= cMaxTraceNodes) throw Exception("Shaping stopped: trace too large");
  return ++fLastInternalIndex;
}

bool TGlyphRun::GetOutOfTime() const {
  if (fTimeout < 1) return false;
  return std::chrono::steady_clock::now() - fStart > std::chrono::milliseconds(fTimeout);
}

TScriptSegment* TGlyphRun::NewSegment(uint32_t aScript, TBidiClass aBidiClass, TBaseLayer* aLayer) {
  std::unique_ptr<TScriptSegment> segment;
  if (fSpareSegments.empty()) {
    segment = std::make_unique<TScriptSegment>(this, aScript, aBidiClass, aLayer);
  } else {
    segment = std::move(fSpareSegments.back());
    fSpareSegments.pop_back();
    segment->Reset(aScript, aBidiClass, aLayer);
  }
  fItems.push_back(std::move(segment));
  return fItems.back().get();
}

TGlyphPositioning* TGlyphRun::AddFallbackGlyph(TSmartChar* aSmartChar, int32_t aCodePoint, TBaseLayer* aLayer) {
  if (!fFontContainer || fFontContainer->Count() == 0) return nullptr;
  // The entry keeps the requested code point although it shows glyph 0, and it is marked as not
  // allowed for substitution.
  return AddGlyph(fFontContainer->Items(0), aSmartChar, aCodePoint, false, aLayer);
}

TGlyphPositioning* TGlyphRun::AddGlyph(TGlyphContainer* aGlyph, TBaseLayer* aLayer) {
  return AddGlyph(aGlyph, nullptr, aGlyph->FirstCodePoint(), true, aLayer);
}

TGlyphPositioning* TGlyphRun::AddGlyph(TGlyphContainer* aGlyph, TSmartChar* aSmartChar, int32_t aOriginalCodepoint,
                                       bool aAllowGSUB, TBaseLayer* aLayer) {
  const TUnicodeMapping* mapping = MappingOf(aOriginalCodepoint);
  TBidiClass bidi = mapping ? mapping->BidiClass : TBidiClass::bcUnknown;
  // Unicode classes these digits as European numbers; counting them as left to right makes a
  // number after right-to-left text start its own segment.
  if (aOriginalCodepoint >= '0' && aOriginalCodepoint <= '9') bidi = TBidiClass::bcLeftToRight;
  const uint32_t script = UnicodeScripts && aOriginalCodepoint >= 0 ? UnicodeScripts->GetScript(aOriginalCodepoint) : 0;

  TScriptSegment* segment = fItems.empty() ? nullptr : fItems.back().get();
  // A glyph joins only if the layer matches and the last segment neither carries feature settings
  // alone nor ends with a line break. A left-to-right character does not join a segment of
  // right-to-left script, nor a right-to-left script a left-to-right segment.
  bool join = segment && segment->LayerInstance().Matches(aLayer) && !segment->FeatureTagsOnly() &&
              !(IsRightToLeftScript(segment->Script()) && bidi == TBidiClass::bcLeftToRight) &&
              !(IsRightToLeftScript(script) && segment->BidiClass() == TBidiClass::bcLeftToRight) &&
              !segment->EndsWithNewLine();
  if (join) {
    // A segment that so far held only characters without a script of their own, such as
    // punctuation, takes the script and direction of the first real one. This has to happen before
    // the next line compares the scripts.
    if (IsPseudoScript(segment->Script()) && !IsPseudoScript(script)) segment->UpdateScriptAndDirection(script, bidi);
    join = IsPseudoScript(script) || script == segment->Script();
  }
  if (!join) {
    TScriptSegment* previous = segment;
    segment = NewSegment(script, bidi, aLayer);
    if (bidi == TBidiClass::bcLeftToRight && previous && previous->LayerInstance().Matches(aLayer)) {
      // Spaces that had joined the previous segment move over to the left-to-right one. Taking
      // from the end and inserting at 0 keeps their order. After Hebrew text, a space and "12",
      // the space ends up in front of the 1 in the new segment.
      while (previous->Count() > 0 && previous->Items(previous->Count() - 1)->OriginalCodepoint() == 32) {
        segment->Insert(0, previous->Extract(previous->Count() - 1));
      }
    }
  }
  TGlyphPositioning* entry = segment->AddGlyphPositioning(aGlyph, aLayer, aSmartChar, aOriginalCodepoint);
  entry->IncludeGSUB = aAllowGSUB;
  entry->SetBidiClass(bidi);
  return entry;
}

TGlyphPositioning* TGlyphRun::AddChar(int32_t aUCS4Char, TSmartChar* aSmartChar, TBaseLayer* aLayer) {
  int32_t codePoint = aUCS4Char;
  if (fFontContainer && fFontContainer->IsSymbol() && codePoint >= 0 && codePoint < 0xF000)
    codePoint = UnicodeToSymbolCode(codePoint);
  if (codePoint == 9) codePoint = 32;
  TGlyphContainer* glyph = nullptr;
  // Code points 10 and 0 are not looked up in the font. Both get its first glyph with the code
  // point kept, and 10 is what makes the entry a line break. A line break is not noted as missing.
  if (codePoint != 10 && codePoint != 0 && fFontContainer && fFontContainer->GlyphByCodepoint(codePoint, glyph) && glyph)
    return AddGlyph(glyph, aSmartChar, codePoint, true, aLayer);
  if (codePoint != 10 && std::find(fMissingChars.begin(), fMissingChars.end(), codePoint) == fMissingChars.end())
    fMissingChars.push_back(codePoint);
  return AddFallbackGlyph(aSmartChar, codePoint, aLayer);
}

namespace {

bool IsDigitCode(int32_t aCodePoint) { return aCodePoint >= '0' && aCodePoint <= '9'; }

int32_t RoundedInkWidth(TOutlineBase* aOutline) {
  return aOutline ? RoundEven(aOutline->BoundingBoxInk().GetWidth()) : 0;
}

}  // namespace

void TGlyphRun::TabularFigures(int32_t aSetting, double aUpemPerc) {
  if (aSetting == 2) {
    for (const auto& segment : fItems)
      for (int32_t i = 0; i < segment->Count(); ++i)
        if (IsDigitCode(segment->Items(i)->OriginalCodepoint())) segment->Items(i)->fXAdvance = 0;
    return;
  }
  if (aSetting != 0) return;
  double sum = 0;
  int32_t count = 0;
  for (int32_t digit = '0'; digit <= '9'; ++digit) {
    TGlyphContainer* glyph = nullptr;
    if (!fFontContainer->GlyphByCodepoint(digit, glyph) || !glyph) continue;
    sum += RoundedInkWidth(glyph->MainOutline());
    ++count;
  }
  if (count == 0) return;
  // With aUpemPerc 0 and digits averaging 500 units of ink, the common advance is 525. A digit 560
  // wide then gets an adjustment of -35.
  const int32_t common = RoundEven((aUpemPerc + 1.0) * 1.05 * sum / count);
  for (const auto& segment : fItems) {
    TBaseLayer* layer = segment->LayerInstance().Layer();
    for (int32_t i = 0; i < segment->Count(); ++i) {
      TGlyphPositioning* entry = segment->Items(i);
      if (!IsDigitCode(entry->OriginalCodepoint())) continue;
      // The digit's own glyph, whatever the entry shows now.
      TGlyphContainer* glyph = nullptr;
      if (!fFontContainer->GlyphByCodepoint(entry->OriginalCodepoint(), glyph) || !glyph) continue;
      TGlyphLayerMaster* master = glyph->Layers() ? glyph->Layers()->FindByLayer(layer) : nullptr;
      if (!master) continue;
      entry->fXAdvance = static_cast<int16_t>(entry->fXAdvance + common - entry->AdvanceWidth());
      // For 400 units of ink and a left side bearing of 60, (525 - 400) / 2 is 62 by integer
      // division, and less 60 leaves a shift of 2.
      entry->fXPlacementVal = static_cast<int16_t>((common - RoundedInkWidth(&master->Outline())) / 2 -
                                                   master->Metrics().IntValueLSB());
    }
  }
}

void TGlyphRun::AddString(const std::string& aText, TBaseLayer* aLayer) {
  std::vector<char32_t> points;
  points.reserve(aText.size());
  for (size_t pos = 0; pos < aText.size();) points.push_back(Utf8NextCodePoint(aText, pos));
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i] == '\r' && i + 1 < points.size() && points[i + 1] == '\n') continue;
    AddChar(static_cast<int32_t>(points[i]), nullptr, aLayer);
  }
}

void TGlyphRun::AddText(const std::string& aText, TGlyphContainer* aActiveGlyph, TBaseLayer* aLayer) {
  std::vector<char32_t> points;
  for (size_t pos = 0; pos < aText.size();) points.push_back(Utf8NextCodePoint(aText, pos));
  const size_t n = points.size();
  auto isNameChar = [](char32_t c) {
    return (c >= 33 && c <= 46) || (c >= 48 && c <= 62) || (c >= 64 && c <= 91) || (c >= 93 && c <= 126);
  };
  size_t i = 0;
  while (i < n) {
    const char32_t c = points[i];
    if (c == 0) {
      ++i;
      continue;
    }
    if (c != '/') {
      AddChar(static_cast<int32_t>(c), nullptr, aLayer);
      ++i;
      continue;
    }
    std::string name;
    size_t j = i + 1;
    // Control characters 1 to 31 are passed over without ending the name. Any other character
    // outside the set ends it, and j stays on that terminator.
    for (; j < n; ++j) {
      const char32_t d = points[j];
      if (isNameChar(d)) name += static_cast<char>(d);
      else if (d < 1 || d > 31) break;
    }
    const char32_t terminator = j < n ? points[j] : 0;
    if (name.empty() && terminator == '?') {
      if (aActiveGlyph) AddGlyph(aActiveGlyph, aLayer);
      else AddFallbackGlyph(nullptr, -1, aLayer);
      i = j + 1;
      continue;
    }
    if (name.empty() && terminator == '/') {
      AddChar('/', nullptr, aLayer);
      i = j + 1;
      continue;
    }
    // "/otsettings+liga-kern " passes "+liga-kern" on, and the one space after it is swallowed.
    // Tested before the glyph lookup, so it wins over a glyph name starting the same way.
    if (name.rfind("otsettings", 0) == 0) {
      ParseFeatureSettings(name.substr(10));
      i = terminator == ' ' ? j + 1 : j;
      continue;
    }
    if (name == "newline") {
      AddChar(10, nullptr, aLayer);
      i = terminator == ' ' ? j + 1 : j;
      continue;
    }
    TGlyphContainer* glyph = nullptr;
    if (!name.empty() && fFontContainer && fFontContainer->GlyphFromDefinition(name, glyph) && glyph) {
      if (glyph->CodePoints().Count() == 0) AddGlyph(glyph, nullptr, -1, true, aLayer);
      else AddChar(glyph->FirstCodePoint(), nullptr, aLayer);
      // A backslash ends the name without being shown, so "/A\b" gives the glyph A and then the
      // character b. A space after a glyph name stays in the text.
      i = terminator == '\\' && j < n ? j + 1 : j;
      continue;
    }
    // Neither an escape nor a known glyph: the slash becomes text and reading resumes right after
    // it, so "/zzz" comes out as typed.
    AddChar('/', nullptr, aLayer);
    i = i + 1;
  }
}

void TGlyphRun::ParseFeatureSettings(const std::string& aToken) {
  TScriptSegment* last = fItems.empty() ? nullptr : fItems.back().get();
  TBaseLayer* layer = fFontContainer ? fFontContainer->LayerInstance().Layer() : nullptr;
  // This segment carries settings and no glyphs. AddGlyph refuses to join it, so the text that
  // follows starts a new segment.
  TScriptSegment* segment = NewSegment(last ? last->Script() : ShapingTag("latn"),
                                       last ? last->BidiClass() : TBidiClass::bcLeftToRight, layer);
  segment->SetFeatureTagsOnly(true);
  const std::string token = TrimBlanks(aToken);
  size_t pos = 0;
  bool first = true;
  // Each turn reads one operator and the name up to the next '+' or '-'. "=liga+kern-calt" sets
  // the clear flag, includes liga and kern and excludes calt. With any other leading character,
  // the text before the next operator is ignored.
  while (pos < token.size()) {
    const char op = token[pos++];
    size_t end = pos;
    while (end < token.size() && token[end] != '+' && token[end] != '-') ++end;
    const std::string name = token.substr(pos, end - pos);
    pos = end;
    const bool clear = op == '=' && first;
    first = false;
    const bool include = op == '+' || clear;
    const bool exclude = op == '-';
    if (clear) segment->SetClearCurrentFeatureTags(true);
    if (!include && !exclude) continue;
    TOpenTypeFeatureTagRec tag;
    if (LowerAscii(name) == "normalize") tag = TOpenTypeFeatureTagRec(cNormalizeFeatureTag);
    else if (!StringToFeatureTag(name, tag)) continue;
    (include ? segment->FeatureTagsInclude() : segment->FeatureTagsExclude()).Add(tag);
  }
}

TGlyphPositioning* TGlyphRun::AddSmartText(TSmartText& aSmartText, TBaseLayer* aLayer) {
  TSmartChar* current = aSmartText.CurrentChar();
  TGlyphPositioning* result = nullptr;
  // The glyph an item stands for, with its code point; false when none.
  auto glyphOf = [&](const TSmartChar* aItem, TGlyphContainer*& aGlyph, int32_t& aCodePoint) {
    aGlyph = nullptr;
    if (aItem->CharType() == TCharType::ctChar) {
      aCodePoint = aItem->CodePoint();
      if (fFontContainer && fFontContainer->IsSymbol() && aCodePoint >= 0 && aCodePoint < 0xF000)
        aCodePoint = UnicodeToSymbolCode(aCodePoint);
      if (aCodePoint > 0 && fFontContainer && fFontContainer->GlyphByCodepoint(aCodePoint, aGlyph) && aGlyph) return true;
      if (aCodePoint > 0 && std::find(fMissingChars.begin(), fMissingChars.end(), aCodePoint) == fMissingChars.end())
        fMissingChars.push_back(aCodePoint);
      return false;
    }
    if (aItem->CharType() == TCharType::ctStableId && fFontContainer &&
        fFontContainer->GlyphFromStableId(aItem->StableId(), aGlyph) && aGlyph) {
      aCodePoint = aGlyph->PreferredCodePoint();
      return true;
    }
    return false;
  };
  for (int32_t i = 0; i < aSmartText.Count(); ++i) {
    TSmartChar* item = aSmartText.Items(i);
    const bool isCurrent = item == current;
    TGlyphPositioning* added = nullptr;
    TGlyphContainer* glyph = nullptr;
    int32_t codePoint = -1;
    switch (item->CharType()) {
      case TCharType::ctChar:
      case TCharType::ctStableId:
        if (glyphOf(item, glyph, codePoint)) added = AddGlyph(glyph, item, codePoint, !isCurrent, aLayer);
        break;
      case TCharType::ctNewline: added = AddChar(10, item, aLayer); break;
      case TCharType::ctPlaceholder:
        // A placeholder repeats the character or glyph of the current item, with the placeholder
        // itself as source item. If the current item is a placeholder too, there is nothing to
        // repeat.
        if (!isCurrent && current && current->CharType() != TCharType::ctPlaceholder) {
          if (current->CharType() == TCharType::ctNewline) added = AddChar(10, item, aLayer);
          else if (glyphOf(current, glyph, codePoint)) added = AddGlyph(glyph, item, codePoint, true, aLayer);
        }
        break;
      case TCharType::ctEmpty: break;
    }
    // An item that gave no glyph still gets an entry, with code point -1, so it can be the current
    // one. In a font without glyphs this stays null.
    if (!added) added = AddFallbackGlyph(item, -1, aLayer);
    if (isCurrent && added) {
      added->SetIsCurrent(true);
      result = added;
    }
  }
  return result;
}

void TGlyphRun::AddMissingCharsToDebug() {
  if (fMissingChars.empty()) return;
  std::vector<int32_t> sorted = fMissingChars;
  std::sort(sorted.begin(), sorted.end());
  std::string text = "Missing characters: ";
  for (int32_t codePoint : sorted) {
    const TUnicodeMapping* mapping = MappingOf(codePoint);
    std::string name = mapping ? DefaultGlyphNameOf(*mapping) : std::string();
    // Without a default name, 0x0416 becomes uni0416 and 0x1F600 becomes u01F600.
    if (name.empty()) name = SafeFormat(codePoint > 0xFFFF ? "u%.6X" : "uni%.4X", {codePoint});
    text += "/" + name;
  }
  fDebugRoot->StoreInformation(text, TOTLFDebugMessageType::dmtPlain, true);
}

void TGlyphRun::Prepare(int32_t aTimeout) {
  fTimeout = aTimeout;
  fStart = std::chrono::steady_clock::now();
  // Has to come before the loop, which would otherwise replace one undecided script with another.
  if (IsPseudoScript(fDefaultScript)) fDefaultScript = ShapingTag("latn");
  for (const auto& segment : fItems) {
    // A segment that never met a character with a real script takes the default one and keeps its
    // direction until FixBidi.
    if (IsPseudoScript(segment->Script())) segment->UpdateScriptAndDirection(fDefaultScript, segment->BidiClass());
    segment->FixBidi();
  }
}

// The run keeps no pointer to the current entry but asks the segments in order; the first one
// found is returned.
TGlyphPositioning* TGlyphRun::GetCurrent() const {
  for (const auto& segment : fItems)
    if (TGlyphPositioning* glyph = segment->GetCurrent()) return glyph;
  return nullptr;
}

std::string TGlyphRun::ToText() const {
  std::string text;
  for (const auto& segment : fItems) text += segment->ToText();
  return text;
}

}  // namespace vc
