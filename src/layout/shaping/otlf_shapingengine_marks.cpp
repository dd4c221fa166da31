/*
 * Finds marks that cannot stand together on one base and puts a dotted circle before them. Tables
 * pair a counter member of a checker with the code points it counts, and the templates clear,
 * count and test by walking such a table, so a script's checker holds little beyond its counters.
 * CheckInvalidCombiningMarks picks the checker by script, resets it at each base, feeds it the
 * marks that follow and asks for a verdict after each one. A script without a checker is left
 * alone.
 */
#include "layout/shaping/otlf_shapingengine_marks.h"

#include <initializer_list>

#include "fontdata/font_data_types.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// One class of marks: its counter in the checker and its code points.
template <class TChecker>
struct TMarkClass {
  // A pointer to member lets one table loop reach the differently named counters of each checker
  // type.
  int32_t TChecker::*Counter;
  std::initializer_list<int32_t> CodePoints;
};

// The counter of the first class (in table order) listing aCodepoint.
template <class TChecker, size_t N>
void Count(TChecker& aChecker, const TMarkClass<TChecker> (&aClasses)[N], int32_t aCodepoint) {
  for (const TMarkClass<TChecker>& cls : aClasses)
    for (int32_t codePoint : cls.CodePoints)
      if (codePoint == aCodepoint) {
        // The parentheses are needed: prefix ++ binds tighter than .* and would otherwise apply to
        // the checker itself.
        ++(aChecker.*cls.Counter);
        return;
      }
}

// Reaches the counters through the table, as AtMostOneEach does, so a new counter must have a row
// here to be reset, counted and tested.
template <class TChecker, size_t N>
void Clear(TChecker& aChecker, const TMarkClass<TChecker> (&aClasses)[N]) {
  for (const TMarkClass<TChecker>& cls : aClasses) aChecker.*cls.Counter = 0;
}

template <class TChecker, size_t N>
bool AtMostOneEach(const TChecker& aChecker, const TMarkClass<TChecker> (&aClasses)[N]) {
  for (const TMarkClass<TChecker>& cls : aClasses)
    if (aChecker.*cls.Counter > 1) return false;
  return true;
}

using A = TInvalidCombiningMarksArabic;
// 0x064E with 0x0651 sets DIAC1 and DIAC3 to 1 and passes; 0x064E with 0x064F sets DIAC1 to 2 and
// fails. 0x064E with 0x0650 leaves DIAC1 and DIAC2 at 1 each, which needs the extra test in
// IsValid.
const TMarkClass<A> kArabic[] = {
    {&A::CounterDIAC1, {0x064B, 0x064C, 0x064E, 0x064F, 0x0652, 0x0657, 0x0658, 0x06E1}},
    {&A::CounterDIAC2, {0x064D, 0x0650, 0x0656}},
    {&A::CounterDIAC3, {0x0651}},
    {&A::CounterDIAC4, {0x0659, 0x06DF, 0x06E0, 0x06E2, 0x06E4, 0x06E7, 0x06E8, 0x06EB, 0x06EC}},
    {&A::CounterDIAC5, {0x06E3, 0x06EA, 0x06ED}},
    {&A::CounterDIAC6, {0x0670}},
    {&A::CounterDIAC7, {0x0653}},
    {&A::CounterDIAC8, {0x0654, 0x0655}},
};

using H = TInvalidCombiningMarksHebrew;
// Marks with separate counters may meet, such as 0x05B7 and 0x05B8; 0x05C1 and 0x05C2 share one
// and may not. An unlisted mark, such as 0x05B0, raises no counter.
const TMarkClass<H> kHebrew[] = {
    {&H::CounterDIAC, {0x05BB}},
    {&H::CounterCANT1, {0x0599, 0x05A1, 0x05A9, 0x05AE}},
    {&H::CounterCANT2, {0x0597, 0x05A8, 0x05AC}},
    {&H::CounterCANT3, {0x05A7, 0x05AB}},
    {&H::CounterCANT4, {0x0598, 0x059C, 0x059E, 0x059F}},
    {&H::CounterCANT5, {0x059D, 0x05A0}},
    {&H::CounterCANT6, {0x059B, 0x05A5}},
    {&H::CounterCANT7, {0x0591, 0x05A3, 0x05A6}},
    {&H::CounterCANT8, {0x0596, 0x05A4, 0x05AA}},
    {&H::CounterCANT9, {0x059A, 0x05AD}},
    {&H::CounterCANT10, {0x05AF}},
    {&H::CounterDAGESH, {0x05BC}},
    {&H::CounterDOTABV, {0x05C4}},
    {&H::CounterHOLAM, {0x05B9}},
    {&H::CounterMETEG, {0x05BD}},
    {&H::CounterPATAH, {0x05B7}},
    {&H::CounterQAMATS, {0x05B8}},
    {&H::CounterRAFE, {0x05BF}},
    {&H::CounterSHINSIN, {0x05C1, 0x05C2}},
};

using T = TInvalidCombiningMarksThai;
// 0x0E34 followed by 0x0E48 gives ABOVE1 and ABOVE3 one mark each and passes; 0x0E48 followed by
// 0x0E49 brings ABOVE3 to 2 and fails.
const TMarkClass<T> kThai[] = {
    {&T::CounterABOVE1, {0x0E31, 0x0E34, 0x0E35, 0x0E36, 0x0E37}},
    {&T::CounterABOVE2, {0x0E47, 0x0E4D}},
    {&T::CounterABOVE3, {0x0E48, 0x0E49, 0x0E4A, 0x0E4B}},
    {&T::CounterABOVE4, {0x0E4C, 0x0E4E}},
    {&T::CounterBELOW1, {0x0E38, 0x0E39}},
    {&T::CounterBELOW2, {0x0E3A}},
    {&T::CounterAM, {0x0E33}},
};

using L = TInvalidCombiningMarksLao;
const TMarkClass<L> kLao[] = {
    {&L::CounterABOVE1, {0x0EB1, 0x0EB4, 0x0EB5, 0x0EB6, 0x0EB7, 0x0EBB, 0x0ECD}},
    {&L::CounterABOVE2, {0x0EC8, 0x0EC9, 0x0ECA, 0x0ECB, 0x0ECC}},
    {&L::CounterBELOW1, {0x0EBC}},
    {&L::CounterBELOW2, {0x0EB8, 0x0EB9}},
};

}  // namespace

void TInvalidCombiningMarksArabic::Reset() { Clear(*this, kArabic); }
void TInvalidCombiningMarksArabic::AddMark(int32_t aCodepoint) { Count(*this, kArabic, aCodepoint); }
bool TInvalidCombiningMarksArabic::IsValid() const {
  // An upper and a lower vowel on one letter.
  if (CounterDIAC1 > 0 && CounterDIAC2 > 0) return false;
  return AtMostOneEach(*this, kArabic);
}

void TInvalidCombiningMarksHebrew::Reset() { Clear(*this, kHebrew); }
void TInvalidCombiningMarksHebrew::AddMark(int32_t aCodepoint) { Count(*this, kHebrew, aCodepoint); }
bool TInvalidCombiningMarksHebrew::IsValid() const { return AtMostOneEach(*this, kHebrew); }

void TInvalidCombiningMarksThai::Reset() { Clear(*this, kThai); }
void TInvalidCombiningMarksThai::AddMark(int32_t aCodepoint) { Count(*this, kThai, aCodepoint); }
bool TInvalidCombiningMarksThai::IsValid() const { return AtMostOneEach(*this, kThai); }

void TInvalidCombiningMarksLao::Reset() { Clear(*this, kLao); }
void TInvalidCombiningMarksLao::AddMark(int32_t aCodepoint) { Count(*this, kLao, aCodepoint); }
bool TInvalidCombiningMarksLao::IsValid() const { return AtMostOneEach(*this, kLao); }

std::unique_ptr<TAbstractInvalidCombiningMarks> InvalidCombiningMarksFor(uint32_t aScript) {
  switch (aScript) {
    // The tag is four characters long, so the trailing space is part of it.
    case ShapingTag("lao "): return std::make_unique<TInvalidCombiningMarksLao>();
    case ShapingTag("arab"): return std::make_unique<TInvalidCombiningMarksArabic>();
    case ShapingTag("hebr"): return std::make_unique<TInvalidCombiningMarksHebrew>();
    case ShapingTag("thai"): return std::make_unique<TInvalidCombiningMarksThai>();
    default: return nullptr;
  }
}

// ---- the segment's pass ----

void TScriptSegment::CheckInvalidCombiningMarks() {
  std::unique_ptr<TAbstractInvalidCombiningMarks> checker = InvalidCombiningMarksFor(fScript);
  if (!checker || Count() == 0) return;
  checker->Reset();
  // Stays true once a base was met. Marks before that are invalid without being counted, since
  // they have nothing to stand on.
  bool baseSeen = false;
  // An inserted circle pushes the mark from i to i + 1. The extra step after an insertion lands on
  // that mark and the loop's own step passes it; otherwise the same mark would be counted again
  // and get another circle.
  for (int32_t i = 0; i < Count(); ++i) {
    TGlyphPositioning* entry = Items(i);
    // A skipped entry neither counts nor resets, so a mark after it still belongs to the base
    // before it.
    if (!entry->IncludeGSUB || !entry->UnicodeMapping()) continue;
    if (entry->OriginalGeneralCategory() != TGeneralCategory::gcNonspacingMark) {
      checker->Reset();
      baseSeen = true;
      continue;
    }
    bool invalid = !baseSeen;
    if (baseSeen) {
      checker->AddMark(entry->OriginalCodepoint());
      // Counters only grow between bases, so after one invalid mark the later marks on that base
      // are invalid too.
      invalid = !checker->IsValid();
    }
    if (!invalid) continue;
    if (fDebugData)
      fDebugData->StoreInvalidCombiningMarks(
          SafeFormat("Inserted dotted circle at index %d because of invalid combining marks", {i}));
    // The counters stay: later marks on this base keep counting.
    if (InsertDottedCircle(i)) ++i;
  }
}

// Returns null, with nothing inserted, when there is no font or the font has no glyph to show.
TGlyphPositioning* TScriptSegment::InsertDottedCircle(int32_t aIndex) {
  TFontContainer* font = fRoot ? fRoot->FontContainer() : nullptr;
  if (!font) return nullptr;
  TGlyphContainer* glyph = nullptr;
  if (!font->GlyphByCodepoint(0x25CC, glyph) || !glyph) glyph = font->Count() > 0 ? font->Items(0) : nullptr;
  if (!glyph) return nullptr;
  // The typed null picks the MakeEntry overload that takes a source entry, here none. InsertMade
  // owns the new entry from this point and frees it if it cannot be placed.
  return InsertMade(aIndex, MakeEntry(glyph, fLayerInstance->Layer(), static_cast<TGlyphPositioning*>(nullptr)));
}

}  // namespace vc
