// The script pre-shaping of a segment: character-level mirroring, the Thai
// and Lao sara am decomposition, the dotted circles for misplaced marks
// (otlf_shapingengine_marks.cpp) and the normalisation of clusters.
#include <algorithm>

#include "fontdata/character_mappings.h"
#include "fontdata/font_data_types.h"
#include "fontdata/unicode_names.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Null for a negative code point or while UnicodeNames is not set; NormalizeClusters takes null as
// the end of a cluster.
const TUnicodeMapping* MappingOf(int32_t aCodePoint) {
  return UnicodeNames && aCodePoint >= 0 ? UnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
}

// Accepts a null font, so DecomposeSaraAm needs no font test of its own: its glyph tests fail
// instead.
TGlyphContainer* GlyphOf(TFontContainer* aFont, int32_t aCodePoint) {
  TGlyphContainer* glyph = nullptr;
  if (!aFont || !aFont->GlyphByCodepoint(aCodePoint, glyph)) return nullptr;
  return glyph;
}

// The items linked to aFrom (its source item and the items whose
// destination it is) are linked to aTo instead.
void HandOver(TGlyphPositioning* aFrom, TGlyphPositioning* aTo) {
  // aTo keeps a source item it already has, so when several entries are handed to one, the first
  // that has a source provides it. The loop below relies on SetDestination taking the item off
  // aFrom's list.
  if (TSmartChar* source = aFrom->SmartChar()) {
    aFrom->SetSourceItem(nullptr);
    if (!aTo->SmartChar()) aTo->SetSourceItem(source);
  }
  while (!aFrom->DestinationItems().empty()) aFrom->DestinationItems().back()->SetDestination(aTo);
}

// Only the first half of a mapping is decomposed further; the second is appended as it is. U+1EA5
// gives U+00E2 U+0301, and U+00E2 gives U+0061 U+0302, so the output is 0061 0302 0301. A negative
// second half means a mapping to a single character. The depth limit ends a mapping that loops.
// UnicodeNames must be set.
void Decompose(int32_t aCodePoint, std::vector<int32_t>& aOut, int aDepth) {
  const TCanonical* canonical = aDepth < 32 ? UnicodeNames->Canonicals().ByCodePoint(aCodePoint) : nullptr;
  if (!canonical) {
    aOut.push_back(aCodePoint);
    return;
  }
  Decompose(canonical->fDecompositionMapping1, aOut, aDepth + 1);
  if (canonical->fDecompositionMapping2 >= 0) aOut.push_back(canonical->fDecompositionMapping2);
}

}  // namespace

// The order matters: marks are checked after sara am has been split, and clusters are composed
// last, with the dotted circles already in place.
void TScriptSegment::ScriptShapeOpenType() {
  if (!IsLTR()) MirrorCharacters();
  if (!fRoot || !fRoot->AllInstances()) {
    DecomposeSaraAm();
    CheckInvalidCombiningMarks();
  }
  if (fScript != ShapingTag("hebr")) NormalizeClusters();
}

void TScriptSegment::MirrorCharacters() {
  if (!UnicodeMirrorPairs || !fRoot || !fRoot->FontContainer()) return;
  TFontContainer* font = fRoot->FontContainer();
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphPositioning* entry = Items(i);
    int32_t mirror = 0;
    if (!entry->IncludeGSUB || !UnicodeMirrorPairs->Exists(entry->OriginalCodepoint(), mirror)) continue;
    TGlyphContainer* glyph = GlyphOf(font, mirror);
    // A font without the mirrored character shows its first glyph instead of the unmirrored shape.
    if (!glyph && font->Count() > 0) glyph = font->Items(0);
    if (!glyph) continue;
    const std::string before = entry->Glyph()->Name();
    entry->SetGlyph(glyph, fLayerInstance->Layer());
    if (fDebugData) fDebugData->StoreCharacterLevelMirroring(SafeFormat("Index: %d - %s -> %s", {i, before, glyph->Name()}));
  }
}

void TScriptSegment::DecomposeSaraAm() {
  TFontContainer* font = fRoot ? fRoot->FontContainer() : nullptr;
  if (fScript == ShapingTag("lao ")) {
    TGlyphContainer* niggahita = GlyphOf(font, 0x0ECD);
    TGlyphContainer* aa = GlyphOf(font, 0x0EB2);
    // Both parts must be in the font, or the text stays as it is rather than half split.
    if (!niggahita || !aa) return;
    // Runs backwards so that insertions do not move the entries still to be visited. It ends at 2
    // because the pattern needs a mark at i - 1 and an entry that is not a nonspacing mark at i -
    // 2.
    for (int32_t i = Count() - 1; i >= 2; --i) {
      TGlyphPositioning* am = Items(i);
      TGlyphPositioning* mark = Items(i - 1);
      if (!am->IncludeGSUB || am->OriginalCodepoint() != 0x0EB3 || !mark->IncludeGSUB ||
          mark->OriginalGeneralCategory() != TGeneralCategory::gcNonspacingMark ||
          Items(i - 2)->OriginalGeneralCategory() == TGeneralCategory::gcNonspacingMark)
        continue;
      if (fDebugData)
        fDebugData->StorePlain(
            SafeFormat("Analyze characters; index %d : vowelsignam-lao -> niggahitacomb-lao and vowelsignaa-lao", {i}));
      // The removed entry stays alive until HandOver has moved its links. With consonant, tone, am
      // at 0 to 2, aa goes in at 2 and niggahita at 1, which gives consonant, niggahita, tone, aa.
      TGlyphPositioningPtr removed = Extract(i);
      InsertSubGlyph(i, aa, nullptr);
      TGlyphPositioning* first = InsertSubGlyph(i - 1, niggahita, nullptr);
      HandOver(removed.get(), first);
      i -= 1;  // the mark is not a sara am
    }
  } else if (fScript == ShapingTag("thai")) {
    TGlyphContainer* nikhahit = GlyphOf(font, 0x0E4D);
    TGlyphContainer* aa = GlyphOf(font, 0x0E32);
    if (!nikhahit || !aa) return;
    for (int32_t i = Count() - 1; i >= 0; --i) {
      TGlyphPositioning* am = Items(i);
      if (!am->IncludeGSUB || am->OriginalCodepoint() != 0x0E33) continue;
      if (fDebugData)
        fDebugData->StorePlain(
            SafeFormat("Analyze characters; index %d :saraam-thai -> nikhahitcomb-thai and saraaa-thai", {i}));
      // aa goes in first and nikhahit then pushes it one place on, so 0E01 0E33 becomes 0E01 0E4D
      // 0E32.
      TGlyphPositioningPtr removed = Extract(i);
      InsertSubGlyph(i, aa, nullptr);
      TGlyphPositioning* first = InsertSubGlyph(i, nikhahit, nullptr);
      HandOver(removed.get(), first);
    }
  }
}

void TScriptSegment::NormalizeClusters() {
  if (!UnicodeNames || !fRoot || !fRoot->FontContainer()) return;
  TFontContainer* font = fRoot->FontContainer();
  for (int32_t i = 0; i < Count() - 1; ++i) {
    const TUnicodeMapping* starter = MappingOf(Items(i)->OriginalCodepoint());
    if (!Items(i)->IncludeGSUB || !starter || starter->CanonicalCombiningClass != 0) continue;
    int32_t end = i + 1;
    while (end < Count()) {
      const TUnicodeMapping* mark = MappingOf(Items(end)->OriginalCodepoint());
      if (!Items(end)->IncludeGSUB || !mark || mark->CanonicalCombiningClass < 1) break;
      ++end;
    }
    // A starter without marks is left alone, even if it could be decomposed.
    if (end - i < 2) continue;

    std::vector<int32_t> points;
    Decompose(Items(i)->OriginalCodepoint(), points, 0);
    for (int32_t k = i + 1; k < end; ++k) points.push_back(Items(k)->OriginalCodepoint());
    TStableIntegerList stable;
    for (size_t k = 0; k < points.size(); ++k)
      stable.push_back(TStableInteger::Create(points[k], static_cast<int32_t>(k)));
    NFCReorder(stable);
    if (fScript == ShapingTag("arab")) ReorderCombiningMarks(stable);
    points.clear();
    for (const TStableInteger& value : stable) points.push_back(value.Value);

    bool composed = false;
    // Composes from the front and stops at the first pair without a composite: 0061 0302 0301
    // becomes 00E2 0301, then 1EA5.
    while (points.size() >= 2) {
      const TCanonical* composite = UnicodeNames->Canonicals().Find(points[0], points[1]);
      if (!composite) break;
      points.erase(points.begin());
      points[0] = composite->fUnicodeValue;
      composed = true;
    }
    // Without a composite nothing is written back, not even a new order of the marks.
    if (!composed) continue;
    std::vector<TGlyphContainer*> glyphs;
    for (int32_t codePoint : points) {
      TGlyphContainer* glyph = GlyphOf(font, codePoint);
      if (!glyph) break;
      glyphs.push_back(glyph);
    }
    // One character without a glyph leaves the whole cluster untouched.
    if (glyphs.size() != points.size()) continue;
    bool same = static_cast<int32_t>(glyphs.size()) == end - i;
    for (size_t k = 0; same && k < glyphs.size(); ++k) same = glyphs[k] == Items(i + static_cast<int32_t>(k))->Glyph();
    // Equal glyphs are not replaced, so the entries keep their links and data.
    if (same) continue;

    std::string before, after;
    std::vector<TGlyphPositioningPtr> removed;
    for (int32_t k = i; k < end; ++k) before += " " + Items(k)->Glyph()->Name();
    // Taken out last first, so the lower indexes stay valid.
    for (int32_t k = end - 1; k >= i; --k) removed.push_back(Extract(k));
    TGlyphPositioning* first = nullptr;
    // Each insertion at i pushes the earlier ones on, so going from last to first gives text order
    // and leaves first at the entry at i.
    for (size_t k = glyphs.size(); k-- > 0;) {
      first = InsertSubGlyph(i, glyphs[k], nullptr);
      after = " " + glyphs[k]->Name() + after;
    }
    // The removed entries were stored back to front; the reverse walk offers the starter's source
    // item first.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) HandOver(it->get(), first);
    if (fDebugData) fDebugData->StoreNormalization(SafeFormat("Index %d : %s -> %s", {i, before, after}));
  }
}

}  // namespace vc
