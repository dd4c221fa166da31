// The glyph list of the font container: inserting, moving and deleting
// glyphs, keeping their stored indexes in step, and finding glyphs by name,
// code point, stable id and definition text.

#include <algorithm>
#include <exception>

#include "fontdata/glyph_names.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model/hex_digits.h"
#include "model/utils_loop.h"
#include "outline/outline_base.h"
#include "runtime/utils_numbers.h"

namespace vc {

using GS = TGlyphContainerState;

namespace {

// The pending mark is the one sign by which the deletion code here tells leaving glyphs from
// staying ones. As a plain function it also serves as the predicate for erasing from the list and
// from the name searcher.
bool IsPending(const TGlyphContainer* aGlyph) { return aGlyph->States().Contains(GS::gsDeletePending); }

}  // namespace

// ---------------------------------------------------------------- entering and ordering

TGlyphContainer* TFontContainer::InsertGlyph(int32_t aGlyphIndex) {
  // An index equal to the count is allowed and appends: with 5 glyphs, 0 to 5 pass and 6 raises.
  if (aGlyphIndex < 0 || aGlyphIndex > Count()) RaiseError("List index out of bounds (%d)", {aGlyphIndex});
  // The unique pointer owns the glyph while its layer is made, so an exception there frees it. The
  // list gets the raw pointer afterwards.
  auto glyph = std::make_unique<TGlyphContainer>(this, false);
  TGlyphContainer* result = glyph.get();
  // The main outline: a master layer for the default master (a font
  // without masters gives its glyphs no layer).
  if (TFontMaster* master = fFontMasters->DefaultMaster()) result->Layers()->ForceMaster(master, false);
  Insert(aGlyphIndex, glyph.release());
  // The count has already grown here: appending at 5 to 5 glyphs gives a count of 6, and 5 equals
  // 6 - 1. An appended glyph shifts no other, so its own index is enough; an insertion further up
  // leaves the later indexes stale.
  if (aGlyphIndex == Count() - 1) result->fGlyphIndex = aGlyphIndex;
  else GlyphIndexesChanged();
  return result;
}

// The placeholder name comes from the insertion index, so index 12 gives "_12". The advance width
// starts at 0.6 em, which is 600 units in an em of 1000.
TGlyphContainer* TFontContainer::InsertGlyphEx(int32_t aGlyphIndex) {
  TGlyphContainer* glyph = InsertGlyph(aGlyphIndex);
  std::string name = "_";
  name += std::to_string(aGlyphIndex);
  glyph->SetName(name);
  SetDefaultAdvanceWidth(*glyph, 0.6);
  return glyph;
}

// The factor is a share of the em, and the product is rounded to whole units before it is stored.
// A glyph without default metrics is left alone.
void TFontContainer::SetDefaultAdvanceWidth(TGlyphContainer& aGlyph, double aFactor) {
  if (TOutlineMetrics* metrics = aGlyph.DefaultMetrics())
    metrics->InitAW(static_cast<double>(RoundToInt(fGlobalMetrics.fUnitsPerEm * aFactor)));
}

// The cast is needed because the look-up is not const: it may renumber the glyphs and fill the
// name index before it searches.
IComponentGlyph* TFontContainer::GlyphByName(const std::string& aName) const {
  TGlyphContainer* glyph = nullptr;
  // The look-up trims the name; the interface compares exactly.
  if (!const_cast<TFontContainer*>(this)->GlyphByNameEx(aName, nullptr, glyph) || glyph->Name() != aName)
    return nullptr;
  return glyph;
}

void TFontContainer::SetGlyphCount(int32_t aCount) {
  // The new glyphs are numbered from 0 and put at the end of the list, so index and position agree
  // only if the list starts empty.
  if (Count() != 0) RaiseError("SetGlyphCount needs an empty font (%d glyphs)", {Count()});
  if (aCount < 0) RaiseError("Invalid glyph count (%d)", {aCount});
  fItems.reserve(static_cast<size_t>(aCount));
  for (int32_t i = 0; i < aCount; ++i) {
    auto glyph = std::make_unique<TGlyphContainer>(this, true);
    glyph->fGlyphIndex = i;
    fItems.push_back(glyph.release());
  }
  fSorted = false;
  ListChanged();
  // The loop has already numbered the glyphs, so the flag is cleared after the change notice.
  // UpdateIndexes then returns early and would not raise the epoch, which is why it is raised here
  // by hand.
  fDirtyGlyphIndexes = false;
  ++fIndexEpoch;
}

// The new index is the position in the finished list, because the glyph is taken out before it
// goes back in. Moving 0 to 2 in A B C D leaves B C D and then gives B C A D.
void TFontContainer::MoveGlyph(int32_t aCurIndex, int32_t aNewIndex) {
  CheckIndex(aCurIndex);
  CheckIndex(aNewIndex);
  if (aCurIndex == aNewIndex) return;
  TGlyphContainer* glyph = fItems[static_cast<size_t>(aCurIndex)];
  // The list holds raw pointers, so erasing the entry does not destroy the glyph.
  fItems.erase(fItems.begin() + aCurIndex);
  fItems.insert(fItems.begin() + aNewIndex, glyph);
  ListChanged();
  fDirtyGlyphIndexes = true;
}

// Renumbering is put off until an index is needed; the look-ups by name and code point call this
// first. Code that reads stored indexes after a move must do the same.
void TFontContainer::UpdateIndexes() {
  if (!fDirtyGlyphIndexes) return;
  // Cleared before the work, so a nested call returns at once. The new epoch lets GlyphIndexByName
  // see that its name index was filled under an older numbering.
  fDirtyGlyphIndexes = false;
  ++fIndexEpoch;
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->fGlyphIndex = static_cast<int32_t>(i);
  // Comes last, when the glyphs already carry their new indexes.
  fCharacters->CodepointsChanged();
}

// ---------------------------------------------------------------- deleting

void TFontContainer::DeleteMarkedGlyphs() {
  // These passes clear what characters, features and variation sequences hold on marked glyphs,
  // while the glyphs themselves stay in the list. The marks must be set beforehand, and the
  // feature set has to be prepared before its own pass.
  fCharacters->DeleteMarkedGlyphs();
  fFeatureSet->PrepareForGlyphDeletion();
  fFeatureSet->DeleteMarkedGlyphs();
  fUniVarSequences->DeleteMarkedGlyphs();
}

void TFontContainer::MoveGlyphsMarkedForDeletion() {
  // As if each pending glyph, from the last to the first, moved to the end:
  // the others keep their order and the pending ones follow in reverse.
  std::vector<TGlyphContainer*> pending;
  // Walking backwards gives the reverse order: with b and d pending in A b C d, this collects d, b
  // and the list ends as A C d b.
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
    if (IsPending(*it)) pending.push_back(*it);
  if (pending.empty()) return;
  // This drops the pointers only, so the pending glyphs must have been collected before.
  std::erase_if(fItems, IsPending);
  fItems.insert(fItems.end(), pending.begin(), pending.end());
  ListChanged();
  fDirtyGlyphIndexes = true;
}

// The pending glyphs go to the end first, so that after the final renumbering they hold the
// highest indexes and the staying glyphs count from 0 without gaps.
void TFontContainer::DataForUndoStored() {
  MoveGlyphsMarkedForDeletion();
  for (TGlyphContainer* glyph : fItems)
    if (glyph->States().Contains(GS::gsStoreDataForUndo)) glyph->DoStateChange({}, {GS::gsStoreDataForUndo});
  DeleteMarkedGlyphs();
  UpdateIndexes();
}

// Removes the references to one glyph, or to the whole list when null is passed, before the glyphs
// leave. The list itself is not changed here.
void TFontContainer::ReleaseLeavingGlyphs(const TGlyphContainer* aGlyph) {
  if (fItems.empty()) return;
  // The deletion passes know the glyphs that go by their pending mark: while
  // they run, exactly the leaving glyphs carry it. Each glyph gets its own
  // mark back afterwards.
  const auto leaving = [aGlyph](const TGlyphContainer* g) { return !aGlyph || g == aGlyph; };
  // Saved by position, so the passes below must not reorder or resize the list.
  std::vector<bool> wasPending(fItems.size());
  for (size_t i = 0; i < fItems.size(); ++i) {
    TGlyphContainer* glyph = fItems[i];
    wasPending[i] = IsPending(glyph);
    if (leaving(glyph))
      glyph->fStates.Include(GS::gsDeletePending);
    else
      glyph->fStates.Exclude(GS::gsDeletePending);
  }
  // An error is held back until the marks are restored; otherwise staying glyphs could keep a
  // false mark, or pending ones lose theirs.
  std::exception_ptr error;
  try {
    DeleteMarkedGlyphs();
    // When everything leaves, no glyph remains whose members or colour data would need cleaning.
    if (aGlyph)
      for (TGlyphContainer* glyph : fItems)
        if (glyph != aGlyph) {
          ReleasePendingGlyphs(*glyph);
          glyph->RemoveDeletedGlyphsFromColor();
        }
    // Must run while the temporary marks are set, since they decide which entries go. An entry
    // left behind would still point to the glyph after it has left.
    fGlyphNameSearcher2.RemoveIf(IsPending);
  } catch (...) {
    error = std::current_exception();
  }
  for (size_t i = 0; i < fItems.size(); ++i)
    if (wasPending[i])
      fItems[i]->fStates.Include(GS::gsDeletePending);
    else
      fItems[i]->fStates.Exclude(GS::gsDeletePending);
  if (error) std::rethrow_exception(error);
}

void TFontContainer::Clear() {
  // The references go first, because the passes read the marks of glyphs that are still in the
  // list.
  ReleaseLeavingGlyphs(nullptr);
  TGlyphListEx::Clear();
  fDirtyGlyphIndexes = false;
}

TGlyphContainer* TFontContainer::Extract(int32_t aIndex) {
  CheckIndex(aIndex);
  // The glyph must still be in the list for this step, which finds it there by its pointer. Once
  // it is out, the later glyphs sit one position lower and wait for renumbering.
  ReleaseLeavingGlyphs(fItems[static_cast<size_t>(aIndex)]);
  TGlyphContainer* glyph = TGlyphListEx::Extract(aIndex);
  fDirtyGlyphIndexes = true;
  return glyph;
}

// ---------------------------------------------------------------- finding

bool TFontContainer::GlyphByNameEx(const std::string& aName, const TGlyphContainer* aCurrentGlyph,
                                   TGlyphContainer*& aGlyph) {
  aGlyph = nullptr;
  // Trimming narrows a view and copies nothing. It strips control characters as well as spaces;
  // the unsigned cast keeps UTF-8 bytes from 0x80 up from counting as negative and being cut off.
  std::string_view name = aName;
  while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ') name.remove_prefix(1);
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.remove_suffix(1);
  if (name.empty()) return false;
  UpdateIndexes();
  // The index is filled on demand. While the fast search count is not zero, the present index is
  // used even if it is no longer valid.
  if (fFastGlyphNameSearchCount == 0 && !fNameIndexValid) FillGlyphNameSearcher();
  aGlyph = fGlyphNameSearcher2.Find(name, aCurrentGlyph);
  return aGlyph != nullptr;
}

int32_t TFontContainer::GlyphIndexByName(const std::string& aName) {
  std::string_view name = aName;
  while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ') name.remove_prefix(1);
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.remove_suffix(1);
  if (name.empty()) return -1;
  UpdateIndexes();
  if (fFastGlyphNameSearchCount == 0 && !fNameIndexValid) FillGlyphNameSearcher();
  // The second argument tells the searcher whether the glyphs have kept their numbering since the
  // name index was stamped.
  return fGlyphNameSearcher2.FindGlyphIndex(name, fNameIndexEpoch == fIndexEpoch);
}

bool TFontContainer::GlyphByCodepoint(int64_t aCodePoint, TGlyphContainer*& aGlyph) {
  UpdateIndexes();
  TCharacterContainer* character = CharacterByCodepoint(aCodePoint);
  // A character without a glyph counts as not found, just like a missing character.
  aGlyph = character ? character->Glyph() : nullptr;
  return aGlyph != nullptr;
}

int32_t TFontContainer::GlyphIndexByCodepoint(int64_t aCodepoint) {
  UpdateIndexes();
  return fCharacters->GlyphIndexOf(aCodepoint);
}

// Walks the list and takes the first match, so the cost grows with the glyph count. It hands out a
// pointer, not an index, and thus needs no renumbering.
bool TFontContainer::GlyphFromStableId(int64_t aStableId, TGlyphContainer*& aGlyph) const {
  auto it = std::find_if(fItems.begin(), fItems.end(), [&](auto* g) { return g->StableId() == aStableId; });
  aGlyph = it == fItems.end() ? nullptr : *it;
  return aGlyph != nullptr;
}

bool TFontContainer::GetGlyphNameByStableId(int64_t aStableId, std::string& aName) const {
  // Needs no initial value, since the look-up assigns it on success and on failure.
  TGlyphContainer* glyph;
  aName = GlyphFromStableId(aStableId, glyph) ? glyph->Name() : std::string();
  return glyph != nullptr;
}

bool TFontContainer::GetStableIdByGlyphName(const std::string& aName, int64_t& aStableId) {
  TGlyphContainer* glyph;
  aStableId = GlyphByName(aName, glyph) ? glyph->StableId() : 0;
  return glyph != nullptr;
}

bool TFontContainer::GlyphFromDefinition(const std::string& aText, TGlyphContainer*& aGlyph) {
  aGlyph = nullptr;
  const std::string text = Trim(aText);
  if (text.empty()) return false;
  // A glyph of exactly this name wins over a reading as code point: "65" means the glyph named so
  // if there is one, and may otherwise be read as the number 65, the letter A.
  if (GlyphByName(text, aGlyph)) return true;
  int64_t cp = CodePointOfGlyphName(text);
  if (cp < 0) cp = UnicodeValueOfGlyphName(text);
  if (cp < 0) {
    int32_t number;
    // "uni0041" gives 0x41 and "u1F600" gives 0x1F600. The "uni" test must precede the "u" test,
    // which would also accept seven characters and read "ni0041" as digits.
    if (TryStrToInt(text, number)) cp = number;
    else if (text.rfind("uni", 0) == 0 && text.size() == 7) cp = HexDigitsValue(std::string_view(text).substr(3));
    else if (text.rfind("u", 0) == 0 && text.size() >= 5 && text.size() <= 7)
      cp = HexDigitsValue(std::string_view(text).substr(1));
  }
  // Lets through Unicode scalar values only: negative results, the surrogates D800 to DFFF and
  // values above 10FFFF find no glyph.
  const bool scalar = (cp >= 0 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0x10FFFF);
  return scalar && GlyphByCodepoint(cp, aGlyph);
}

// Counts the entries that fail the wish of the caller: missing glyphs when aKeepMissing is set,
// existing ones when it is not. An entry without a glyph name counts in both cases.
int32_t TFontContainer::CheckGlyphDefinitions(std::vector<std::string>& aStrings, bool aUpdateInput,
                                              bool aKeepMissing, bool aRanges) {
  std::vector<std::string> entries;
  if (aRanges) {
    const bool complete = ExpandGlyphNameRanges(aStrings, entries);
    // The input is rewritten only if the expansion was incomplete, and then becomes a single line.
    // Without ranges it is never changed.
    if (!complete && aUpdateInput) aStrings = {CompressGlyphNameRanges(entries)};
  } else {
    for (const std::string& line : aStrings)
      if (!Trim(line).empty()) entries.push_back(line);
  }
  int32_t result = 0;
  for (const std::string& entry : entries) {
    const TLigatureDefinition definition(entry);
    if (definition.GlyphName().empty()) {
      ++result;
      continue;
    }
    TGlyphContainer* glyph;
    const bool exists = GlyphByName(definition.GlyphName(), glyph);
    if (exists != aKeepMissing) ++result;
  }
  return result;
}

// With aNew a glyph is inserted at the index; otherwise the glyph already there is rebuilt and
// keeps its name and code points.
TGlyphContainer* TFontContainer::DoAddGlyphByDefinition(const std::string& aDefinition, int32_t aIndex, bool aNew) {
  const TLigatureDefinition definition(aDefinition);
  const std::vector<std::string>& parts = definition.Components();
  TGlyphContainer* glyph;
  if (aNew) {
    glyph = InsertGlyph(aIndex);
    glyph->SetName(definition.GlyphName());
    glyph->SetAutoAttach(!parts.empty());
    const int32_t codePoint = UnicodeValueOfGlyphName(definition.GlyphName());
    // The code point is mapped only if no glyph has it yet, so an existing mapping is not taken
    // over. The glyph then gets the default name for that code point in place of the one just set.
    if (codePoint >= 0 && GlyphIndexByCodepoint(codePoint) < 0) {
      glyph->SetName(DefaultGlyphNameEx(codePoint, definition.GlyphName()));
      AddCharacter(codePoint, aIndex);
    }
  } else {
    glyph = Items(aIndex);
  }
  if (TOutlineBase* main = glyph->MainOutline()) {
    // The old outline is dropped even if no component can be found; unknown components are skipped
    // one by one.
    main->Clear();
    for (const std::string& part : parts) {
      TGlyphContainer* member;
      if (GlyphFromDefinition(part, member)) main->AddGlyphMember(member);
    }
    glyph->SetOTType2BasedOnCompositeMembers();
    glyph->DoPositionGlyphMembers();
    glyph->UpdateLinkedMetrics(false);
  }
  const TOutlineBase* main = glyph->MainOutline();
  // A glyph that ended up without components has no members to take a width from. As a base or
  // ligature it gets 0.8 em, 800 units in an em of 1000.
  if (!main || main->NumberOfComponentsElements() == 0) {
    glyph->InitOTTypeCalc(true);
    const TGlyphOpenTypeType type = glyph->OTTypeUsed();
    if (type == TGlyphOpenTypeType::gotBase || type == TGlyphOpenTypeType::gotLigature)
      SetDefaultAdvanceWidth(*glyph, 0.8);
  }
  return glyph;
}

}  // namespace vc
