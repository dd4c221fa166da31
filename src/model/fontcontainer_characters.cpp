// The character map of the font container: mapping code points to glyphs,
// removing them, range queries and the symbol encoding.

#include <algorithm>
#include <cstdio>

#include "fontdata/glyph_names.h"
#include "fontdata/unicode_names.h"
#include "model/fontcontainer.h"
#include "variation/var_instances.h"
#include "runtime/utils_format.h"

namespace vc {

// Code points are tied to glyphs through one character list, and lookups and range queries rely on
// its code point order. Removed characters pass to a list of deleted ones that exists only during
// an update, so removal and re-encoding belong between BeginUpdate and EndUpdate. Switching to or
// from the symbol encoding rewrites the code points in place, drops those without a counterpart
// and then clears up duplicates.
void TFontContainer::AddCharacter(int64_t aCodepoint, int32_t aGlyphIndex) { fCharacters->Add(aCodepoint, aGlyphIndex); }

TGlyphContainer* TFontContainer::AddCharacterEx(int64_t aCodepoint) {
  // Checked before AddGlyph, so a rejected code point leaves no glyph behind. The upper limit is
  // that of the int32_t cast, not the end of Unicode.
  if (aCodepoint < 0 || aCodepoint > INT32_MAX) throw ECharacterException(Format("Invalid code point %d", {aCodepoint}));
  const auto codepoint = static_cast<int32_t>(aCodepoint);
  TGlyphContainer* glyph = AddGlyph();
  if (fIsSymbol) {
    char name[16];
    // Lower-case hex with at least four digits: 0xF041 becomes "uf041".
    std::snprintf(name, sizeof name, "u%04x", static_cast<unsigned>(codepoint));
    glyph->SetName(name);
  } else {
    glyph->SetName(DefaultGlyphNameEx(codepoint, std::string()));
    // Without the name table or a record for the code point, the glyph keeps the type and advance
    // it was created with. Nonspacing marks get a type but no default width.
    if (const TUnicodeMapping* info = UnicodeNames ? UnicodeNames->GetUnicodeCodePointInfo(codepoint) : nullptr) {
      if (info->GeneralCategory == TGeneralCategory::gcNonspacingMark) {
        glyph->SetOTType(TGlyphOpenTypeType::gotMark);
      } else {
        glyph->SetOTType(TGlyphOpenTypeType::gotBase);
        SetDefaultAdvanceWidth(*glyph, 0.6);
      }
    }
  }
  AddCharacter(aCodepoint, glyph->GlyphIndex());
  return glyph;
}

void TFontContainer::AddCharacters(const std::vector<int32_t>& aCodepoints, int32_t aGlyphIndex) {
  for (int32_t cp : aCodepoints) AddCharacter(cp, aGlyphIndex);
}

void TFontContainer::RemoveCharacter(TCharacterContainer* aCharacterContainer) {
  // Extract hands over ownership; a character that is not in the list gives null and nothing
  // happens.
  std::unique_ptr<TCharacterContainer> character = fCharacters->Extract(aCharacterContainer);
  if (!character) return;
  // Out of the list: the list's order stands.
  character->SetCodepoint(-1, false);
  // Without an open update the character is already out of the map here and is freed on return.
  if (!CheckCondition(fDeletedCharacters != nullptr, "RemoveCharacter outside begin-end-updates!")) return;
  fDeletedCharacters->Add(std::move(character));
}

void TFontContainer::DeleteByGlyph(TGlyphContainer* aGlyph) {
  // Only the characters of this glyph: look each of its code points up.
  for (int32_t cp : aGlyph->CodePoints().Items()) {
    int32_t index;
    if (!fCharacters->Find(cp, index)) continue;
    // Several glyphs may share a code point, so the walk covers the whole run of equal ones.
    // Entries are only marked here, because deleting them would shift the indexes being walked.
    for (; index < fCharacters->Count(); ++index) {
      TCharacterContainer* character = fCharacters->GetItem(index);
      if (character->Codepoint() != cp) break;
      if (character->Glyph() == aGlyph) character->MarkForDeletion();
    }
  }
  // Its mapping changes: the views that count by code points hear of it.
  if (fUpdateCount > 0 && !aGlyph->CodePoints().Items().empty()) aGlyph->PropertyChanged();
  fCharacters->DeleteMarkedForDeletion();
  // Cleared last: the lookup loop and the notification test above still read these code points.
  aGlyph->CodePoints().Clear();
}

// Takes out one character per listed code point through RemoveCharacter, so an update must be
// open.
void TFontContainer::DeleteCharactersByCodepoint(const std::vector<int32_t>& aCodepoints) {
  for (int32_t cp : aCodepoints)
    if (TCharacterContainer* character = CharacterByCodepoint(cp)) RemoveCharacter(character);
}

TCharacterContainer* TFontContainer::CharacterByCodepoint(int64_t aCodepoint) {
  return fCharacters->FirstCharacterOf(aCodepoint);
}

// On a miss Find leaves the insertion position. With 0x41, 0x43 and 0x50 in the list, 0x45 gives
// index 2 upwards and 1 downwards; the result can also be Count() or -1, so check it before use.
int32_t TFontContainer::CharacterIndexByCodepoint(int64_t aCodepoint, bool aUp) {
  int32_t index;
  if (fCharacters->Find(aCodepoint, index)) return index;
  return aUp ? index : index - 1;
}

TCharRangeInfo TFontContainer::GetCharacterRangeEx(int64_t aCodepointStart, int64_t aCodepointEnd,
                                                   TCharacterRange* aRange) {
  TCharRangeInfo result;
  if (fIsSymbol) return result;
  // Code points below 32 are left out. If nothing lies in the range, first ends up above last and
  // the loop does not run: 0x45 to 0x49 in a list of 0x41 and 0x50 gives 1 and 0.
  const int32_t first = CharacterIndexByCodepoint(std::max<int64_t>(aCodepointStart, 32), true);
  const int32_t last = CharacterIndexByCodepoint(aCodepointEnd, false);
  for (int32_t i = first; i <= last; ++i) {
    TCharacterContainer* character = fCharacters->GetItem(i);
    if (character->IsUndefined()) ++result.CountUndefined;
    else ++result.CountDefined;
    // Characters are appended to what aRange already holds, and the list keeps owning them.
    if (aRange) aRange->push_back(character);
  }
  return result;
}

bool TFontContainer::SupportsCharacterRange(int64_t aCodepointStart, int64_t aCodepointEnd) {
  const double size = static_cast<double>(aCodepointEnd - aCodepointStart + 1);
  // One percent is enough: a range of 256 code points needs 3 characters, since 2 is below 2.56.
  return static_cast<double>(CharacterRangeCount(aCodepointStart, aCodepointEnd)) >= size * 0.01;
}

void TFontContainer::GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex, int32_t& aFirstCharIndexIndex,
                                          int32_t& aLastCharIndexIndex) {
  aFirstIndex = aLastIndex = 0;
  aFirstCharIndexIndex = aLastCharIndexIndex = -1;
  // The glyph indexes must be current before the filter below reads them, and the list must be
  // sorted for its two ends to be the lowest and highest code points.
  UpdateIndexes();
  fCharacters->EnsureSorted();
  // Characters without a code point and those mapped to glyph 0 do not count. If none counts, the
  // outputs stay 0 and -1.
  auto counts = [](const TCharacterContainer* c) { return c->Codepoint() >= 0 && c->Glyph()->GlyphIndex() > 0; };
  const int32_t count = fCharacters->Count();
  for (int32_t i = 0; i < count; ++i) {
    const TCharacterContainer* c = fCharacters->GetItem(i);
    if (!counts(c)) continue;
    aFirstIndex = static_cast<int32_t>(c->Codepoint());
    aFirstCharIndexIndex = c->Glyph()->GlyphIndex();
    break;
  }
  for (int32_t i = count - 1; i >= 0; --i) {
    const TCharacterContainer* c = fCharacters->GetItem(i);
    if (!counts(c)) continue;
    aLastIndex = static_cast<int32_t>(c->Codepoint());
    aLastCharIndexIndex = c->Glyph()->GlyphIndex();
    break;
  }
}

void TFontContainer::SetIsSymbol(bool aValue) {
  // An unchanged value must stop here, or code points already converted would be mapped a second
  // time.
  if (aValue == fIsSymbol) return;
  fIsSymbol = aValue;
  fHaveGlyphIndexesChanged = true;
  RemapCodepoints(aValue);
}

namespace {

void ConvertEncoding(TFontContainer& aFont, bool aToSymbol) {
  aFont.BeginUpdate();
  try {
    // A font already in the target encoding keeps its code points, yet its instances still get the
    // class and PANOSE values below.
    aFont.SetIsSymbol(aToSymbol);
    TPanose panose;
    panose.FamilyType = aToSymbol ? 5 : 2;
    panose.Weight = aToSymbol ? 1 : 0;
    panose.Contrast = aToSymbol ? 1 : 0;
    for (int i = 0; i < aFont.VarInstances().Count(); ++i) {
      TVarInstance& instance = aFont.VarInstances().Items(i);
      instance.Panose = panose;
      instance.FamilyClass = aToSymbol ? 0x0C00 : 0;
    }
    // Runs after the remapping, so it works on the new code points.
    aFont.AutoCalcCharRanges();
  } catch (...) {
    aFont.EndUpdate(false);
    throw;
  }
  aFont.EndUpdate();
}

}  // namespace

void TFontContainer::ConvertToSymbolEx() { ConvertEncoding(*this, true); }

void TFontContainer::ConvertToUnicodeEx() { ConvertEncoding(*this, false); }

void TFontContainer::RemapCodepoints(bool aToSymbol) {
  // Code points change under the walk: the list counts as unsorted from here.
  fCharacters->MarkUnsorted();
  // Backwards, because RemoveCharacter takes entries out of the list during the walk.
  for (int32_t i = fCharacters->Count() - 1; i >= 0; --i) {
    TCharacterContainer* character = fCharacters->GetItem(i);
    const int64_t cp = character->Codepoint();
    int64_t mapped = -1;
    if (cp >= 0 && cp <= 0x10FFFF)
      mapped = aToSymbol ? UnicodeToSymbolCode(static_cast<int>(cp)) : SymbolCodeToUnicode(static_cast<int>(cp));
    // Covers code points outside Unicode, which keep the -1, as well as those the mapping has no
    // counterpart for.
    if (mapped <= 0) RemoveCharacter(character);
    else character->SetCodepoint(mapped);
  }
  fHaveEncodingChanged = true;
  // Mapped code points need not keep their old order, and two may have become equal, so the order
  // is void again before duplicates are removed.
  fCharacters->MarkUnsorted();
  fCharacters->RemoveDuplicates();
}

}  // namespace vc
