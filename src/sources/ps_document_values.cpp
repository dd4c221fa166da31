/*
 * Turns the bytes of a PDF or PostScript document into a tree of values, with the token, number,
 * search and lookup helpers this needs. ReadValue picks a reader by the byte at the index; nested
 * arrays and dictionaries come back to the same code through Entries and Array, all passing one
 * byte index along, so a reader starts where the previous one stopped. The tree owns its parts
 * through unique_ptr. A stream value holds only the index of its data, so the document's bytes
 * must still be there when CopyStreamData fetches them.
 */
#include "sources/ps_document_values.h"

#include <algorithm>
#include <cstring>

#include "runtime/utils_exceptions.h"

namespace vc::pdf {

namespace {

// The size is signed so that differences such as size - n in FindInStream and MatchAt go negative
// for a pattern longer than the data; an unsigned size would wrap to a huge number.
int64_t SizeOf(const TMemoryStream& aStream) { return static_cast<int64_t>(aStream.Bytes().size()); }

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Control bytes outside the whitespace set and bytes above 127 count as regular too, so they join
// a token instead of ending it.
bool IsRegular(uint8_t c) { return !IsPdfWhitespace(c) && !IsPdfDelimiter(c); }

// Appends one decimal digit to a 32-bit magnitude (negative when aNegative,
// so that -2147483648 fits); false on overflow.
bool AccumulateDigit(int64_t& aValue, uint8_t aDigit, bool aNegative) {
  // The digit is added before the test, so after false the value is already out of range and
  // callers must stop adding. That keeps the arithmetic within 64 bits. From 214748364 the digit 8
  // gives 2147483648, accepted only for a negative number.
  aValue = aValue * 10 + (aDigit - '0');
  return aNegative ? aValue <= 2147483648LL : aValue <= 2147483647LL;
}

}  // namespace

void RaiseReadErrorAt(const std::string& aMessage, int64_t aOffset) {
  throw EReadException(aMessage + " at offset " + std::to_string(aOffset));
}

bool IsPdfWhitespace(uint8_t aByte) {
  return aByte == 0 || aByte == 9 || aByte == 10 || aByte == 12 || aByte == 13 || aByte == 32;
}

// A delimiter ends a token without being consumed, so "/Type/Page" reads as two names with nothing
// between them.
bool IsPdfDelimiter(uint8_t aByte) {
  switch (aByte) {
    case '%': case '(': case ')': case '/': case '<': case '>': case '[': case ']': case '{': case '}':
      return true;
    default:
      return false;
  }
}

// ---- values -----------------------------------------------------------------

enum class TRead { rOk, rFailed, rTooDeep };

// The recursive readers of values; aDepth counts the arrays and
// dictionaries around the value being read.
struct TValueReader {
  // These sit in a named struct outside the unnamed namespace because TArrayObject and TDictionary
  // declare vc::pdf::TValueReader a friend; only that type may fill fValues and fEntries. rFailed
  // ends just the enclosing array or dictionary, while rTooDeep travels up to the outermost call.
  static TRead Value(const TMemoryStream& aStream, int64_t& aOffset, TObjectValue& aValue, int32_t aDepth);
  static TRead Entries(const TMemoryStream& aStream, int64_t& aOffset, TDictionary& aDictionary, int32_t aDepth);
  static TRead Array(const TMemoryStream& aStream, int64_t& aOffset, TArrayObject& aArray, int32_t aDepth);
};

TRead TValueReader::Entries(const TMemoryStream& aStream, int64_t& aOffset, TDictionary& aDictionary, int32_t aDepth) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  SkipWhitespace(aStream, aOffset);
  // Without "<<" the dictionary stays empty and the result is still rOk, because the only failure
  // reported from here is nesting that is too deep.
  if (aOffset >= size || d[aOffset] != '<') return TRead::rOk;
  ++aOffset;
  if (aOffset >= size || d[aOffset] != '<') return TRead::rOk;
  ++aOffset;
  for (;;) {
    SkipWhitespace(aStream, aOffset);
    std::string key;
    if (ReadName(aStream, aOffset, key)) {
      SkipWhitespace(aStream, aOffset);
      // The entry is stored before its value is read, so a key with an unreadable value stays in
      // the list. A repeated key adds another entry; the lookups decide which one counts.
      aDictionary.fEntries.push_back(std::make_unique<TDictionaryEntry>(std::move(key)));
      TObjectValue& value = aDictionary.fEntries.back()->Value();
      const int64_t valueStart = aOffset;
      const TRead read = Value(aStream, aOffset, value, aDepth);
      if (read != TRead::rOk) {
        // Value may have set a type or moved the index before it gave up: a lone "-" is stepped
        // over before the missing digits are noticed. Both are put back, so the caller finds the
        // index at the start of the unread value.
        value.ObjectType = TObjectType::otNotProcessed;
        aOffset = valueStart;
        return read == TRead::rTooDeep ? read : TRead::rOk;
      }
      continue;
    }
    // The comment stops at its NUL, LF or CR, which SkipWhitespace consumes in the next round.
    if (SkipComment(aStream, aOffset)) continue;
    if (aOffset < size && d[aOffset] == '>') {
      ++aOffset;
      // One ">" is enough to close. At the end of the data or at some other byte the index stays
      // put, and the entries read so far are kept.
      if (aOffset < size && d[aOffset] == '>') ++aOffset;
    }
    return TRead::rOk;
  }
}

TRead TValueReader::Array(const TMemoryStream& aStream, int64_t& aOffset, TArrayObject& aArray, int32_t aDepth) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  if (aOffset < size && d[aOffset] == '[') ++aOffset;
  for (;;) {
    SkipWhitespace(aStream, aOffset);
    if (aOffset >= size || d[aOffset] == ']') break;
    aArray.fValues.push_back(std::make_unique<TObjectValue>());
    const TRead read = Value(aStream, aOffset, *aArray.fValues.back(), aDepth);
    if (read != TRead::rOk) {
      aArray.fValues.back()->ObjectType = TObjectType::otNotProcessed;
      return read == TRead::rTooDeep ? read : TRead::rOk;
    }
  }
  // Steps over the "]". At the end of the data there is nothing to step over, and the elements
  // read so far make up the array.
  if (aOffset < size) ++aOffset;
  return TRead::rOk;
}


TObjectValue::TObjectValue() : fValueArray(std::make_unique<TArrayObject>()) {}

// Defined here because the header declares this class while TDictionary is still incomplete, and
// unique_ptr needs the complete type to delete it.
TObjectValue::~TObjectValue() = default;

void TObjectValue::SetValueDictionary(std::unique_ptr<TDictionary> aDictionary) {
  fValueDictionary = std::move(aDictionary);
}

// The type is part of the match: with "/K /A /K 5" the integer entry is passed over and the result
// is "A". The loop runs to the end, so a later name replaces an earlier one.
bool TDictionary::ValueAsName(const std::string& aKey, std::string& aValue) const {
  aValue.clear();
  bool found = false;
  for (const auto& e : fEntries)
    if (e->Key() == aKey && e->Value().ObjectType == TObjectType::otName) {
      aValue = e->Value().ValueName;
      found = true;
    }
  return found;
}

bool TDictionary::ValueAsIndirectReference(const std::string& aKey, TObjectInfo& aValue) const {
  aValue = TObjectInfo{};
  bool found = false;
  for (const auto& e : fEntries)
    if (e->Key() == aKey && e->Value().ObjectType == TObjectType::otIndirectReference) {
      aValue = e->Value().IndirectObject;
      found = true;
    }
  return found;
}

bool TDictionary::ValueAsInteger(const std::string& aKey, int32_t& aValue, IPdfObjectResolver& aResolver) const {
  bool found = false;
  for (const auto& e : fEntries) {
    if (e->Key() != aKey) continue;
    const TObjectValue& v = e->Value();
    if (v.IsInteger()) {
      aValue = v.ValueNumeric.ValueAsInteger;
      found = true;
    } else if (v.ObjectType == TObjectType::otIndirectReference) {
      // One step only: an object whose own value is again a reference does not count as an
      // integer. The resolver is asked for each matching reference, even if a later entry then
      // replaces the result.
      const TObjectValue* target = aResolver.ResolveObject(v.IndirectObject);
      if (target != nullptr && target->IsInteger()) {
        aValue = target->ValueNumeric.ValueAsInteger;
        found = true;
      }
    }
  }
  return found;
}

bool TDictionary::ValueAsArray(const std::string& aKey, const TArrayObject*& aValue) const {
  for (const auto& e : fEntries)
    if (e->Key() == aKey && e->Value().ObjectType == TObjectType::otArray) {
      // Points into the entry's own value, so it is valid only as long as this dictionary and its
      // entry exist.
      aValue = &e->Value().ValueArray();
      return true;
    }
  return false;
}

// A stream also carries a dictionary, but its type is otStream, so it is not found here.
bool TDictionary::ValueAsDictionary(const std::string& aKey, const TDictionary*& aValue) const {
  aValue = nullptr;
  for (const auto& e : fEntries)
    if (e->Key() == aKey && e->Value().ObjectType == TObjectType::otDictionary) aValue = e->Value().ValueDictionary();
  return aValue != nullptr;
}

// ---- readers ------------------------------------------------------------------

bool SkipWhitespace(const TMemoryStream& aStream, int64_t& aOffset) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  const int64_t start = aOffset;
  while (aOffset >= 0 && aOffset < size && IsPdfWhitespace(d[aOffset])) ++aOffset;
  return aOffset > start;
}

bool SkipSpace(const TMemoryStream& aStream, int64_t& aOffset) {
  if (aOffset < 0 || aOffset >= SizeOf(aStream) || aStream.Memory()[aOffset] != ' ') return false;
  ++aOffset;
  return true;
}

bool SkipComment(const TMemoryStream& aStream, int64_t& aOffset) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  if (aOffset < 0 || aOffset >= size || d[aOffset] != '%') return false;
  while (aOffset < size && d[aOffset] != 0 && d[aOffset] != 10 && d[aOffset] != 13) ++aOffset;
  return true;
}

bool ReadDigits(const TMemoryStream& aStream, int64_t& aOffset, int32_t& aValue) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  if (aOffset < 0) return false;
  const int64_t start = aOffset;
  int64_t value = 0;
  while (aOffset < size && IsDigit(d[aOffset])) {
    // The error names the first digit of the run, not the digit that went over the limit.
    if (!AccumulateDigit(value, d[aOffset], false)) RaiseReadErrorAt("Number too large", start);
    ++aOffset;
  }
  if (aOffset == start) return false;
  aValue = static_cast<int32_t>(value);
  return true;
}

// With no regular byte at the index, aToken is emptied and the index does not move.
bool ReadToken(const TMemoryStream& aStream, int64_t& aOffset, std::string& aToken) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  if (aOffset < 0) return false;
  const int64_t start = aOffset;
  while (aOffset < size && IsRegular(d[aOffset])) ++aOffset;
  aToken.assign(reinterpret_cast<const char*>(d + start), static_cast<size_t>(aOffset - start));
  return aOffset > start;
}

bool ReadName(const TMemoryStream& aStream, int64_t& aOffset, std::string& aName) {
  if (aOffset < 0 || aOffset >= SizeOf(aStream) || aStream.Memory()[aOffset] != '/') return false;
  // Works on a copy of the index, so a slash with no token after it leaves aOffset at the slash.
  int64_t i = aOffset + 1;
  if (!ReadToken(aStream, i, aName)) return false;
  aOffset = i;
  return true;
}

// Unlike ReadToken this goes by the printable range, so brackets, slashes and percent signs are
// taken as text.
bool ReadPrintableText(const TMemoryStream& aStream, int64_t& aOffset, std::string& aText, int64_t aMaxCount) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  if (aOffset < 0) return false;
  const int64_t start = aOffset;
  while (aOffset < size && d[aOffset] >= 33 && d[aOffset] <= 126 && (aMaxCount < 0 || aOffset - start < aMaxCount))
    ++aOffset;
  aText.assign(reinterpret_cast<const char*>(d + start), static_cast<size_t>(aOffset - start));
  return aOffset > start;
}

// Collects an integer and a fraction side by side, since the kind is known only once a full stop
// turns up. On false the index may already be past a minus sign; Entries restores it.
bool ReadNumberObject(const TMemoryStream& aStream, int64_t& aOffset, TNumberObject& aNumber) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  if (aOffset < 0 || aOffset >= size) return false;
  const int64_t start = aOffset;
  const bool negative = d[aOffset] == '-';
  if (negative) ++aOffset;
  // Each full stop closes the integer part: the digits since the previous
  // one become it, the digits after the last one the fraction.
  int64_t run = 0;           // the digits since the last full stop (or the start)
  bool runOverflow = false;  // they did not fit 32 bits
  int64_t runStart = aOffset;
  int64_t integerPart = 0;
  bool sawStop = false;
  bool anyDigit = false;
  double fraction = 0, scale = 1;
  int32_t fractionDigits = 0;
  while (aOffset < size && (IsDigit(d[aOffset]) || d[aOffset] == '.')) {
    const uint8_t c = d[aOffset];
    if (c == '.') {
      // Digits after a full stop may overflow without harm as long as they remain the fraction. A
      // further full stop makes them the integer part, and only then does the overflow matter:
      // "1.2.3" gives 2.3.
      if (runOverflow) RaiseReadErrorAt("Number too large", runStart);
      integerPart = run;
      sawStop = true;
      run = 0;
      runStart = aOffset + 1;
      fraction = 0;
      scale = 1;
      fractionDigits = 0;
    } else {
      anyDigit = true;
      // The extra negative value is allowed only before the first full stop, where the digits can
      // still become the 32-bit integer -2147483648.
      if (!runOverflow && !AccumulateDigit(run, c, negative && !sawStop)) runOverflow = true;
      // Digits of the fraction past double precision change nothing.
      if (sawStop && fractionDigits < 20) {
        fraction = fraction * 10 + (c - '0');
        scale *= 10;
        ++fractionDigits;
      }
    }
    ++aOffset;
  }
  if (!anyDigit) return false;
  if (!sawStop) {
    if (runOverflow) RaiseReadErrorAt("Number too large", start);
    aNumber.IsInteger = true;
    // run is 64 bits wide, so negating 2147483648 is exact before the cast.
    aNumber.ValueAsInteger = static_cast<int32_t>(negative ? -run : run);
    return true;
  }
  // For "-12.75" integerPart is 12, fraction 75 and scale 100, so the magnitude is 12.75. The sign
  // is applied last, which also makes "-.5" come out as -0.5.
  const double magnitude = static_cast<double>(integerPart) + fraction / scale;
  aNumber.IsInteger = false;
  aNumber.ValueAsReal = negative ? -magnitude : magnitude;
  return true;
}

bool ReadStringText(const TMemoryStream& aStream, int64_t& aOffset, std::string& aText) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  if (aOffset < 0 || aOffset >= size || (d[aOffset] != '(' && d[aOffset] != '<')) return false;
  const uint8_t open = d[aOffset];
  const uint8_t close = open == '(' ? ')' : '>';
  ++aOffset;
  const int64_t start = aOffset;
  int64_t depth = 1;
  while (aOffset < size) {
    const uint8_t c = d[aOffset];
    // The depth drops only on a closing bracket, and the one that brings it to 0 is left out of
    // the text. "(a(b)c)" goes through depths 1, 2, 1, 0 and yields "a(b)c".
    if (c == close && --depth == 0) break;
    if (c == open) ++depth;
    ++aOffset;
  }
  aText.assign(reinterpret_cast<const char*>(d + start), static_cast<size_t>(aOffset - start));
  if (aOffset < size) ++aOffset;
  return true;
}

// On false aObject is untouched, but aOffset stays where the match broke off, so a caller that
// wants to try another form must keep its own copy. ReadObjectHeader behaves the same way.
bool ReadIndirectReference(const TMemoryStream& aStream, int64_t& aOffset, TObjectInfo& aObject) {
  TObjectInfo info;
  std::string token;
  if (!SkipWhitespace(aStream, aOffset) || !ReadDigits(aStream, aOffset, info.ObjectID) ||
      !SkipWhitespace(aStream, aOffset) || !ReadDigits(aStream, aOffset, info.GenerationID) ||
      !SkipWhitespace(aStream, aOffset) || !ReadToken(aStream, aOffset, token) || token != "R")
    return false;
  aObject = info;
  return true;
}

bool ReadObjectHeader(const TMemoryStream& aStream, int64_t& aOffset, TObjectInfo& aObject) {
  TObjectInfo info;
  std::string token;
  // The keyword is compared as a whole token: "7 0 obj<<" matches because "<" ends it, "7 0 objx"
  // does not.
  if (!ReadDigits(aStream, aOffset, info.ObjectID) || !SkipWhitespace(aStream, aOffset) ||
      !ReadDigits(aStream, aOffset, info.GenerationID) || !SkipWhitespace(aStream, aOffset) ||
      !ReadToken(aStream, aOffset, token) || token != "obj")
    return false;
  aObject = info;
  return true;
}

int64_t FindInStream(const TMemoryStream& aStream, int64_t aStart, const std::string& aPattern, bool aForward) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  const auto n = static_cast<int64_t>(aPattern.size());
  if (n == 0 || n > size) return -1;
  const auto* p = reinterpret_cast<const uint8_t*>(aPattern.data());
  if (aForward) {
    const int64_t from = std::max<int64_t>(aStart, 0);
    // Checked before a pointer is formed, so d + from cannot lie beyond the data.
    if (from > size - n) return -1;
    const uint8_t* hit = std::search(d + from, d + size, p, p + n);
    return hit == d + size ? -1 : hit - d;
  }
  // Starting no later than size - n keeps memcmp inside the data: with 10 bytes and a pattern of 3
  // the last start is 7. A hit may reach past aStart, since only its first byte is bounded by it.
  for (int64_t i = std::min(aStart, size - n); i >= 0; --i)
    if (d[i] == p[0] && std::memcmp(d + i, p, static_cast<size_t>(n)) == 0) return i;
  return -1;
}

bool MatchAt(const TMemoryStream& aStream, int64_t aOffset, const std::string& aPattern) {
  const int64_t size = SizeOf(aStream);
  const auto n = static_cast<int64_t>(aPattern.size());
  return aOffset >= 0 && aOffset <= size - n &&
         std::memcmp(aStream.Memory() + aOffset, aPattern.data(), static_cast<size_t>(n)) == 0;
}

// Searches raw bytes without building values. In "<< /A << /B 1 >> /B 2 >>" the inner /B lies at
// depth 2 and is passed over, so the outer one is found. When nothing is found aOffset keeps its
// value.
bool FindDictionaryKey(const TMemoryStream& aStream, int64_t& aOffset, const std::string& aKey) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  if (aKey.empty() || aOffset < 0) return false;
  const auto keyLength = static_cast<int64_t>(aKey.size());
  int64_t depth = 0;
  int64_t i = aOffset;
  while (i < size) {
    const uint8_t c = d[i];
    if (c == '<' && i + 1 < size && d[i + 1] == '<') {
      ++depth;
      i += 2;
      continue;
    }
    if (c == '>' && i + 1 < size && d[i + 1] == '>') {
      i += 2;
      // The outermost dictionary has closed, so keys of whatever follows are not taken for its
      // own.
      if (--depth <= 0) return false;
      continue;
    }
    // The byte after the key must not be regular, or "/Length" would match the start of
    // "/Length1".
    if (c == static_cast<uint8_t>(aKey[0]) && depth < 2 && MatchAt(aStream, i, aKey) &&
        (i + keyLength == size || !IsRegular(d[i + keyLength]))) {
      aOffset = i;
      return true;
    }
    ++i;
  }
  return false;
}

TRead TValueReader::Value(const TMemoryStream& aStream, int64_t& aOffset, TObjectValue& aValue, int32_t aDepth) {
  const uint8_t* d = aStream.Memory();
  const int64_t size = SizeOf(aStream);
  if (aOffset < 0 || aOffset >= size) return TRead::rFailed;
  const uint8_t c = d[aOffset];
  if (c == '<' && aOffset + 1 < size && d[aOffset + 1] == '<') {
    // aDepth counts the containers around this one. ReadValue starts at 0, so 64 nested levels are
    // read and the 65th is refused.
    if (aDepth >= kMaxValueDepth) return TRead::rTooDeep;
    aValue.ObjectType = TObjectType::otDictionary;
    aValue.SetValueDictionary(std::make_unique<TDictionary>(aStream));
    if (Entries(aStream, aOffset, *aValue.ValueDictionary(), aDepth + 1) == TRead::rTooDeep) return TRead::rTooDeep;
    // Looks ahead on a copy. Even when the stream keyword follows, aOffset stays just behind the
    // dictionary, and the data is reached through StreamOffset.
    int64_t i = aOffset;
    SkipWhitespace(aStream, i);
    std::string token;
    if (ReadToken(aStream, i, token) && token == "stream") {
      if (i < size && d[i] == 13) ++i;
      // The keyword must be followed by LF or CR LF; otherwise the value remains a plain
      // dictionary.
      if (i < size && d[i] == 10) {
        aValue.ObjectType = TObjectType::otStream;
        aValue.StreamOffset = i + 1;
      }
    }
    return TRead::rOk;
  }
  if (c == '(' || c == '<') {
    if (!ReadStringText(aStream, aOffset, aValue.ValueString)) return TRead::rFailed;
    aValue.ObjectType = TObjectType::otString;
    return TRead::rOk;
  }
  if (c == '-' || c == '.' || IsDigit(c)) {
    if (!ReadNumberObject(aStream, aOffset, aValue.ValueNumeric)) return TRead::rFailed;
    aValue.ObjectType = TObjectType::otNumeric;
    if (aValue.ValueNumeric.IsInteger) {
      // The reference form, with single spaces only: "12 0 R".
      int64_t i = aOffset;
      // Also on a copy of the index: in "[1 2 3]" the token after 2 is "3", not "R", so 1 remains
      // a number and reading resumes right after it.
      int32_t generation = 0;
      std::string token;
      if (SkipSpace(aStream, i) && ReadDigits(aStream, i, generation) && SkipSpace(aStream, i) &&
          ReadToken(aStream, i, token) && token == "R") {
        aValue.ObjectType = TObjectType::otIndirectReference;
        aValue.IndirectObject = {aValue.ValueNumeric.ValueAsInteger, generation};
        aOffset = i;
      }
    }
    return TRead::rOk;
  }
  if (c == '/') {
    if (!ReadName(aStream, aOffset, aValue.ValueName)) return TRead::rFailed;
    aValue.ObjectType = TObjectType::otName;
    return TRead::rOk;
  }
  if (c == '[') {
    if (aDepth >= kMaxValueDepth) return TRead::rTooDeep;
    aValue.ObjectType = TObjectType::otArray;
    if (Array(aStream, aOffset, aValue.ValueArray(), aDepth + 1) == TRead::rTooDeep) return TRead::rTooDeep;
    return TRead::rOk;
  }
  if (c == 't' || c == 'f' || c == 'n') {
    int64_t i = aOffset;
    std::string token;
    // The whole token is compared, so "nullx" is refused rather than read as null with a rest.
    ReadToken(aStream, i, token);
    if (token == "true" || token == "false") {
      aValue.ObjectType = TObjectType::otBoolean;
      aValue.ValueBoolean = token == "true";
    } else if (token == "null") {
      aValue.ObjectType = TObjectType::otNull;
    } else {
      return TRead::rFailed;
    }
    aOffset = i;
    return TRead::rOk;
  }
  return TRead::rFailed;
}

// Starts at depth 1 because this dictionary itself counts as a level, just as if ReadValue had
// opened it. TArrayObject::Fill does the same.
bool TDictionary::ReadEntries(const TMemoryStream& aStream, int64_t& aOffset) {
  return TValueReader::Entries(aStream, aOffset, *this, 1) == TRead::rOk;
}

bool TArrayObject::Fill(const TMemoryStream& aStream, int64_t& aOffset) {
  return TValueReader::Array(aStream, aOffset, *this, 1) == TRead::rOk;
}

bool ReadValue(const TMemoryStream& aStream, int64_t& aOffset, TObjectValue& aValue) {
  return TValueReader::Value(aStream, aOffset, aValue, 0) == TRead::rOk;
}

void CopyStreamData(const TMemoryStream& aStream, const TObjectValue& aValue, int64_t aLength, TMemoryStream& aDest) {
  const int64_t size = SizeOf(aStream);
  // Comparing with size - StreamOffset avoids a sum that could overflow. With 100 bytes and an
  // offset of 90, a length of 10 passes and 11 raises, before a byte is written.
  if (aValue.StreamOffset < 0 || aLength < 0 || aValue.StreamOffset > size || aLength > size - aValue.StreamOffset)
    RaiseReadErrorAt("Stream extends past the end of the file", aValue.StreamOffset);
  aDest.WriteBuffer(aStream.Memory() + aValue.StreamOffset, aLength);
}

}  // namespace vc::pdf
