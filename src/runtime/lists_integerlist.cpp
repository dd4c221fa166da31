#include "runtime/lists_integerlist.h"

#include <algorithm>

#include "runtime/streams_stream.h"
#include "runtime/utils_numbers.h"

namespace vc {

void TIntegerList::CheckIndex(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
}

int32_t TIntegerList::Get(int32_t aIndex) const {
  CheckIndex(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

void TIntegerList::Put(int32_t aIndex, int32_t aValue) {
  CheckIndex(aIndex);
  fItems[static_cast<size_t>(aIndex)] = aValue;
  Notify();
}

int32_t TIntegerList::Add(int32_t aValue) {
  fItems.push_back(aValue);
  Notify();
  return Count() - 1;
}

void TIntegerList::Insert(int32_t aIndex, int32_t aValue) {
  if (aIndex < 0 || aIndex > Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  fItems.insert(fItems.begin() + aIndex, aValue);
  Notify();
}

void TIntegerList::Delete(int32_t aIndex) {
  CheckIndex(aIndex);
  fItems.erase(fItems.begin() + aIndex);
  Notify();
}

int32_t TIntegerList::Remove(int32_t aValue) {
  const int32_t i = IndexOf(aValue);
  if (i >= 0) Delete(i);
  return i;
}

void TIntegerList::Clear() {
  if (!fItems.empty()) Notify();
  fItems.clear();
}

int32_t TIntegerList::IndexOf(int32_t aValue) const {
  const auto it = std::find(fItems.begin(), fItems.end(), aValue);
  return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
}

void TIntegerList::Sort() {
  if (!std::is_sorted(fItems.begin(), fItems.end())) {
    std::sort(fItems.begin(), fItems.end());
    Notify();
  }
}

void TIntegerList::LoadFromStream(TStream& aStream) {
  Clear();
  int32_t count = 0;
  aStream.ReadBuffer(&count, 4);
  if (count < 0) throw EReadException("Invalid integer list count");
  aStream.CheckRemaining(int64_t(count) * 4);
  fItems.resize(static_cast<size_t>(count));
  if (count > 0) aStream.ReadBuffer(fItems.data(), int64_t(count) * 4);
  Notify();
}

void TIntegerList::SaveToStream(TStream& aStream) const {
  const int32_t count = Count();
  aStream.WriteBuffer(&count, 4);
  if (count > 0) aStream.WriteBuffer(fItems.data(), int64_t(count) * 4);
}

void TIntegerList::Assign(const TIntegerList& aList) {
  Clear();
  fItems = aList.fItems;
  if (!fItems.empty()) Notify();
}

void TIntegerList::AddUnique(int32_t aValue) {
  if (!Contains(aValue)) Add(aValue);
}

void TIntegerList::Swap(int32_t aIndex1, int32_t aIndex2) {
  CheckIndex(aIndex1);
  CheckIndex(aIndex2);
  std::swap(fItems[size_t(aIndex1)], fItems[size_t(aIndex2)]);
  Notify();
}

bool TIntegerList::AllZero() const {
  return std::all_of(fItems.begin(), fItems.end(), [](int32_t v) { return v == 0; });
}

std::string TIntegerList::ToCommaSeparated() const {
  std::string s;
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(fItems[i]);
  }
  return s;
}

std::vector<std::string> SplitCommaText(const std::string& aString) {
  std::vector<std::string> pieces;
  auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  const size_t n = aString.size();
  auto at = [&](size_t i) { return i < n ? aString[i] : '\0'; };
  size_t p = 0;
  while (blank(at(p))) ++p;
  while (p < n) {
    std::string piece;
    if (at(p) == '"') {
      ++p;
      while (p < n) {
        if (aString[p] == '"') {
          if (at(p + 1) == '"') {
            piece += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        piece += aString[p++];
      }
    } else {
      const size_t start = p;
      while (p < n && static_cast<unsigned char>(aString[p]) > ' ' && aString[p] != ',') ++p;
      piece = aString.substr(start, p - start);
    }
    pieces.push_back(std::move(piece));
    while (blank(at(p))) ++p;
    if (at(p) == ',') {
      if (p + 1 >= n) pieces.emplace_back();  // a trailing delimiter adds an empty piece
      do {
        ++p;
      } while (blank(at(p)));
    }
  }
  return pieces;
}

void TIntegerList::FromCommaSeparated(const std::string& aString) {
  Clear();
  for (const std::string& piece : SplitCommaText(aString)) Add(StrToIntDef(Trim(piece), 0));
}

std::string TIntegerList::ToLogString() const {
  std::string s;
  for (int32_t v : fItems) s += std::to_string(v) + " | ";
  return s;
}

}  // namespace vc
