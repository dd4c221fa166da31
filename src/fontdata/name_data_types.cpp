/*
 * Keeps font name texts in two lists, keyed by language or by language and name ID, and moves them
 * to and from streams. Each list owns its entries through unique pointers, so a pointer returned
 * by an add or find method survives growth and sorting, but dies when its entry is deleted or the
 * list is cleared, assigned to or loaded. Look-ups are linear and return the first match. The
 * streams carry no field markers, so saving and loading must keep the same field order.
 */
#include "fontdata/name_data_types.h"

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

[[noreturn]] void RaiseIndexError(int aIndex) {
  throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
}

// A count read from a stream: not negative, and each entry (at least
// aMinEntrySize bytes) must fit into what remains.
void CheckCount(TStream& aStream, int32_t aCount, int64_t aMinEntrySize) {
  const int64_t remaining = aStream.GetSize() - aStream.GetPosition();
  // Runs before any entry is read, so a damaged count fails at once. With 30 bytes left and 12 per
  // entry, 30 / 12 gives 2 and a count of 3 raises; a count of 0 passes even at the end of the
  // stream.
  if (aCount < 0 || aCount > remaining / aMinEntrySize)
    throw EReadException(SafeFormat("Invalid name count %d", {aCount}));
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Replaces every occurrence of aFrom (ASCII letters compared without case).
std::string ReplaceAllIgnoreCase(const std::string& aText, std::string_view aFrom, std::string_view aTo) {
  std::string result;
  size_t i = 0;
  while (i < aText.size()) {
    // The length test comes first so that the comparison cannot read past the end of aText.
    bool match = i + aFrom.size() <= aText.size();
    for (size_t k = 0; match && k < aFrom.size(); ++k) match = LowerAscii(aText[i + k]) == LowerAscii(aFrom[k]);
    if (match) {
      // The scan continues behind the match in aText and does not look at result, so a replacement
      // that itself contains aFrom is not replaced again.
      result += aTo;
      i += aFrom.size();
    } else {
      result += aText[i++];
    }
  }
  return result;
}

}  // namespace

// ---- TSingleNameList

TSingleName& TSingleNameList::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

// Appends without looking for an entry of the same language. With duplicates, FindName sees only
// the first; ForceName is the way to keep one entry per language.
TSingleName* TSingleNameList::AddName(int32_t aLanguage, const std::string& aText) {
  fItems.push_back(std::make_unique<TSingleName>(aLanguage, aText));
  return fItems.back().get();
}

TSingleName* TSingleNameList::ForceName(int32_t aLanguage, const std::string& aText) {
  if (TSingleName* name = FindName(aLanguage)) {
    name->Value = aText;
    return name;
  }
  return AddName(aLanguage, aText);
}

TSingleName* TSingleNameList::FindName(int32_t aLanguage) const {
  for (const auto& name : fItems)
    if (name->Language == aLanguage) return name.get();
  return nullptr;
}

// A missing language and an entry with an empty text both give an empty string; FindName tells
// them apart.
std::string TSingleNameList::NameByLanguage(int32_t aLanguage) const {
  const TSingleName* name = FindName(aLanguage);
  return name ? name->Value : std::string();
}

// Removes duplicates of the language too, not just the entry FindName would return.
void TSingleNameList::DeleteName(int32_t aLanguage) {
  std::erase_if(fItems, [&](const auto& n) { return n->Language == aLanguage; });
}

void TSingleNameList::ClearEmpty() {
  std::erase_if(fItems, [](const auto& n) { return n->Value.empty(); });
}

void TSingleNameList::ClearNonDefault() {
  std::erase_if(fItems, [](const auto& n) { return !n->IsDefault(); });
}

void TSingleNameList::CollectLanguages(TIntegerList& aList) const {
  for (const auto& name : fItems) aList.AddUnique(name->Language);
}

void TSingleNameList::Assign(const TSingleNameList& aSource) {
  // Without this test, assigning a list to itself would clear the source before it is copied.
  if (&aSource == this) return;
  fItems.clear();
  for (const auto& name : aSource.fItems) AddName(name->Language, name->Value);
}

void TSingleNameList::SortByLanguage() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a->Language < b->Language; });
}

// Reorders both lists as a side effect, so indexes taken before the call may no longer fit. The
// sort is stable: two entries of one language compare in the order they were added, and the same
// two texts added in reverse order make the lists differ.
bool TSingleNameList::Same(TSingleNameList& aOther) {
  SortByLanguage();
  aOther.SortByLanguage();
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->Language != aOther.fItems[i]->Language || fItems[i]->Value != aOther.fItems[i]->Value)
      return false;
  return true;
}

int TSingleNameList::NonDefaultCount() const {
  return static_cast<int>(std::count_if(fItems.begin(), fItems.end(), [](const auto& n) { return !n->IsDefault(); }));
}

void TSingleNameList::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& name : fItems) {
    WriteInteger(aStream, name->Language);
    WriteUnicodeString(aStream, name->Value);
  }
}

void TSingleNameList::LoadFromStream(TStream& aStream, bool aOldForm) {
  fItems.clear();
  const int32_t count = ReadInteger(aStream);
  // The smallest entry is 8 bytes, or 12 in the old form with its extra 32-bit value.
  CheckCount(aStream, count, aOldForm ? 12 : 8);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t language = ReadInteger(aStream);
    if (aOldForm) ReadInteger(aStream);  // the name ID of the record form, unused here
    AddName(language, ReadUnicodeString(aStream));
  }
}

// ---- TNameInfoList

TNameInfo& TNameInfoList::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

// Overwrites the text of an existing record with the same language and name ID: adding (1033, 1,
// "A") and then (1033, 1, "B") leaves one record, "B".
TNameInfo* TNameInfoList::AddName(int32_t aLanguage, int32_t aNameId, const std::string& aText) {
  TNameInfo* info = FindByLangName(aLanguage, aNameId);
  if (!info) {
    fItems.push_back(std::make_unique<TNameInfo>());
    info = fItems.back().get();
  }
  info->LanguageID = aLanguage;
  info->NameID = aNameId;
  info->NameString = aText;
  return info;
}

TNameInfo* TNameInfoList::ForceName(int32_t aLanguage, int32_t aNameId, const std::string& aText) {
  if (TNameInfo* info = FindByLangName(aLanguage, aNameId)) {
    info->NameString = aText;
    return info;
  }
  return AddName(aLanguage, aNameId, aText);
}

TNameInfo* TNameInfoList::FindByLangName(int32_t aLanguage, int32_t aNameId) const {
  for (const auto& info : fItems)
    if (info->LanguageID == aLanguage && info->NameID == aNameId) return info.get();
  return nullptr;
}

std::string TNameInfoList::DefaultName(int32_t aNameId) const {
  const TNameInfo* info = FindByLangName(kDefaultLanguageId, aNameId);
  return info ? info->NameString : std::string();
}

void TNameInfoList::AddNonDefault(const TSingleNameList& aList, int32_t aNameId) {
  for (int i = 0; i < aList.Count(); ++i) {
    const TSingleName& name = aList.Items(i);
    if (!name.IsDefault()) ForceName(name.Language, aNameId, name.Value);
  }
}

void TNameInfoList::DeleteByLanguageName(int32_t aLanguage, int32_t aNameId) {
  std::erase_if(fItems, [&](const auto& n) { return n->LanguageID == aLanguage && n->NameID == aNameId; });
}

// Compares addresses, not contents, so an equal record of another list is not removed and null
// gives false. After true, aInfo points to freed memory.
bool TNameInfoList::Delete(const TNameInfo* aInfo) {
  return std::erase_if(fItems, [aInfo](const auto& n) { return n.get() == aInfo; }) > 0;
}

void TNameInfoList::Assign(const TNameInfoList& aSource) {
  if (&aSource == this) return;
  fItems.clear();
  // Going through AddName merges records that share both IDs: the copy keeps the first one's place
  // and the last one's text.
  for (const auto& info : aSource.fItems) AddName(info->LanguageID, info->NameID, info->NameString);
}

void TNameInfoList::SortByNameId() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    // The language breaks ties: (name 2, 1031), (name 1, 1033), (name 1, 1031) becomes (1, 1031),
    // (1, 1033), (2, 1031).
    return a->NameID != b->NameID ? a->NameID < b->NameID : a->LanguageID < b->LanguageID;
  });
}

void TNameInfoList::UpdateTagsToV5() {
  for (auto& info : fItems) {
    std::string s = info->NameString;
    // Must come before the next replacement, whose result is again "<Font Family>"; in reverse
    // order both old tags would end as the localized one. The subfamily pair depends on its order
    // in the same way. For this reason the method must run only once on a list: a second run would
    // turn an already converted "<Font Family>" into "<Font Family Localized>".
    s = ReplaceAllIgnoreCase(s, "<Font Family>", "<Font Family Localized>");
    s = ReplaceAllIgnoreCase(s, "<Font Family Not Localized>", "<Font Family>");
    s = ReplaceAllIgnoreCase(s, "<Font Subfamily>", "<Localized>");
    s = ReplaceAllIgnoreCase(s, "<Font Subfamily Not Localized>", "<Font Subfamily>");
    info->NameString = s;
  }
}

void TNameInfoList::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& info : fItems) {
    WriteInteger(aStream, info->LanguageID);
    WriteInteger(aStream, info->NameID);
    WriteUnicodeString(aStream, info->NameString);
  }
}

void TNameInfoList::LoadFromStream(TStream& aStream) {
  fItems.clear();
  const int32_t count = ReadInteger(aStream);
  CheckCount(aStream, count, 12);
  for (int32_t i = 0; i < count; ++i) {
    // Appended directly rather than through AddName, so duplicate records in the stream stay
    // separate and the order is kept.
    auto info = std::make_unique<TNameInfo>();
    info->LanguageID = ReadInteger(aStream);
    info->NameID = ReadInteger(aStream);
    info->NameString = ReadUnicodeString(aStream);
    fItems.push_back(std::move(info));
  }
}

}  // namespace vc
