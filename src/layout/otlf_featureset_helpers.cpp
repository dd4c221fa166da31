/*
 * Implements number lists, naming counters, a source-to-copy map and a natural-order text
 * comparison. TCardinalList moves its numbers through two outside forms: comma text, where an
 * unreadable piece still takes up a position as 0, and a token stream, where damage rejects the
 * whole input. The naming counter and the copy map search linearly in insertion order.
 * NaturalCompareText works on lower-cased code points first and falls back to the original bytes
 * only for a tie.
 */
#include "layout/otlf_featureset_helpers.h"

#include <algorithm>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_serialization.h"

#include "layout/otlf_featureset_lookups.h"

namespace vc {

// Reduces the lookup to its kind and counts that through the inherited overload, so two lookups of
// one kind share a running number.
int32_t TLookupNamingCounter::IncGetCount(const TAbstractFeatureSetLookup* aLookup) {
  return IncGetCount(aLookup->GetLookupKind());
}

// ---- TCardinalList ---------------------------------------------------------

uint32_t TCardinalList::Get(int32_t aIndex) const {
  // The negative test has to come before the cast, because -1 as size_t would become a huge index.
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)];
}

int32_t TCardinalList::Add(uint32_t aValue) {
  fItems.push_back(aValue);
  return Count() - 1;
}

void TCardinalList::AddUnique(uint32_t aValue) {
  if (IndexOf(aValue) < 0) Add(aValue);
}

int32_t TCardinalList::IndexOf(uint32_t aValue) const {
  const auto it = std::find(fItems.begin(), fItems.end(), aValue);
  return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
}

void TCardinalList::FromCommaSeparated(const std::string& aText) {
  fItems.clear();
  for (const std::string& piece : SplitCommaText(aText)) {
    int64_t value = 0;
    // Range and syntax failures both end as 0 instead of dropping the piece, so positions stay
    // aligned with the text: "5,-1,x" gives 5, 4294967295, 0.
    if (!TryStrToInt64(Trim(piece), value) || value < INT32_MIN || value > int64_t(UINT32_MAX)) value = 0;
    fItems.push_back(static_cast<uint32_t>(value));
  }
}

std::string TCardinalList::ToCommaSeparated() const {
  std::string text;
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(fItems[i]);
  }
  return text;
}

std::string TCardinalList::Serialize() const {
  TBinarySerializer writer;
  writer.Write(int16_t{1});
  writer.Write(static_cast<int32_t>(fItems.size()));
  writer.WriteRawByteString(std::string());
  for (uint32_t value : fItems) writer.Write(value);
  return writer.AsRawByteString();
}

bool TCardinalList::DeSerialize(const std::string& aBytes) { return DeSerialize(aBytes.data(), int64_t(aBytes.size())); }

bool TCardinalList::DeSerialize(const void* aBuffer, int64_t aSize) {
  if (!aBuffer || aSize < 0) return false;
  // The smallest integer token: kind, one byte, end marker.
  constexpr int64_t cMinNumberToken = 3;
  try {
    TBinaryDeSerializer reader(aBuffer, aSize, false);
    if (reader.ReadInteger() != 1) reader.RaiseError("TCardinalList can have only 1 column");
    const int32_t count = reader.ReadInteger();
    // The third value is read only to move past it; its content is not used.
    if (reader.NextTokenType() == 'r')
      reader.ReadRawByteString();
    else
      reader.ReadString();
    // Checked before the vector is allocated, so a damaged count cannot ask for a huge block. A
    // count of 10 needs at least 30 remaining bytes; the product is 64-bit and cannot overflow.
    if (count < 0 || int64_t(count) * cMinNumberToken > reader.Remaining()) return false;
    std::vector<uint32_t> items(static_cast<size_t>(count));
    for (uint32_t& value : items) value = reader.ReadCardinal();
    // Reached only after every number was read. An exception in the loop above leaves fItems as it
    // was.
    fItems = std::move(items);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- TJoinSplitHelper ------------------------------------------------------

void TJoinSplitHelper::Add(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetObject* aSource,
                           TAbstractFeatureSetObject* aDest) {
  // Pairs are not checked for duplicates; a second entry for the same set and source is stored,
  // but Find returns the earlier one.
  fEntries.push_back(TEntry{aFeatureSet, aSource, aDest});
}

bool TJoinSplitHelper::Find(const TOpenTypeFeatureSet* aFeatureSet, const TAbstractFeatureSetObject* aSource,
                            TAbstractFeatureSetObject*& aDest) const {
  for (const TEntry& entry : fEntries) {
    if (entry.FeatureSet == aFeatureSet && entry.Source == aSource) {
      aDest = entry.Dest;
      return true;
    }
  }
  return false;
}

// ---- NaturalCompareText ----------------------------------------------------

namespace {

bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Compares the digit runs [a, aEnd) and [b, bEnd) by value: leading zeros
// skipped, then the longer run is the larger, then digit by digit.
int CompareDigitRuns(const char32_t* a, const char32_t* aEnd, const char32_t* b, const char32_t* bEnd) {
  while (a < aEnd && *a == U'0') ++a;
  while (b < bEnd && *b == U'0') ++b;
  // Comparing lengths instead of converting to a number keeps runs of any length free of overflow:
  // "007" has one significant digit and sorts before "12".
  if (aEnd - a != bEnd - b) return aEnd - a < bEnd - b ? -1 : 1;
  for (; a < aEnd; ++a, ++b)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
}

}  // namespace

int NaturalCompareText(const std::string& a, const std::string& b) {
  const std::u32string x = LowerCaseCodePoints(a);
  const std::u32string y = LowerCaseCodePoints(b);
  const char32_t* p = x.data();
  const char32_t* pEnd = p + x.size();
  const char32_t* q = y.data();
  const char32_t* qEnd = q + y.size();
  while (p < pEnd && q < qEnd) {
    const bool pDigit = IsAsciiDigit(*p);
    const bool qDigit = IsAsciiDigit(*q);
    if (pDigit && qDigit) {
      const char32_t* pRun = p;
      const char32_t* qRun = q;
      while (p < pEnd && IsAsciiDigit(*p)) ++p;
      while (q < qEnd && IsAsciiDigit(*q)) ++q;
      // Both pointers are already past their runs here. Equal values such as "01" and "1" continue
      // with the text that follows, even though the runs differ in length.
      if (const int c = CompareDigitRuns(pRun, p, qRun, q)) return c;
      continue;
    }
    // A digit run sorts before any other character.
    if (pDigit != qDigit) return pDigit ? -1 : 1;
    if (*p != *q) return *p < *q ? -1 : 1;
    ++p;
    ++q;
  }
  // One text is a prefix of the other in this order, and the shorter sorts first: "liga" before
  // "liga1".
  if (p < pEnd || q < qEnd) return p < pEnd ? 1 : -1;
  // The byte comparison makes 0 mean identical strings, so texts differing only in case or leading
  // zeros still get a fixed order.
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace vc
