/*
 * Turns typed text into a list of code points and writes such lists back as text. ParseCharacters
 * does the parsing; AssignCharactersEx and TryAssignCharactersEx wrap it and turn its message into
 * an exception or a boolean, an empty message meaning success. It clears the list and then adds
 * values as it reads them, so a fault leaves a partial list behind. ToStringEx goes the other way
 * over fItems, and ConvertCharacterTextEx chains the two to move a text from one notation to
 * another.
 */
#include "fontdata/character_selection.h"

#include <algorithm>
#include <unordered_set>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// The gap between the two ranges is the surrogates D800 to DFFF. The -1 that ReadCodePoint gives
// for an empty token fails here too.
bool IsValidCodePoint(int32_t v) { return (v >= 0 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0x10FFFF); }

void TrimLeftInPlace(std::string& s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  s.erase(0, i);
}

// Byte length of the UTF-8 character at the start of s (at least 1).
size_t FirstCharLength(std::string_view s) {
  if (s.empty()) return 0;
  const unsigned char c = static_cast<unsigned char>(s[0]);
  size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
  // Counts only continuation bytes that are present, so E2 82 at the end of a text gives 2, not 3.
  // The result is at least 1 for non-empty text, which keeps the loop in FirstChars moving.
  size_t k = 1;
  while (k < len && k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) ++k;
  return k;
}

// The first aCount characters of s.
std::string FirstChars(std::string_view s, size_t aCount) {
  size_t pos = 0;
  for (size_t n = 0; n < aCount && pos < s.size(); ++n) pos += FirstCharLength(s.substr(pos));
  return std::string(s.substr(0, pos));
}

bool IsCodePointChar(char c) {
  return c == '$' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Reads one code point from the front of aText and removes what it read.
int32_t ReadCodePoint(uint8_t aNotation, std::string& aText) {
  TrimLeftInPlace(aText);
  size_t n = 0;
  while (n < aText.size()) {
    const char c = aText[n];
    // An x counts only as the second character after a 0, so "0x41" is one token while "x41" gives
    // an empty one.
    if (IsCodePointChar(c) || (c == 'x' && n == 1 && aText[0] == '0'))
      ++n;
    else
      break;
  }
  const std::string token = aText.substr(0, n);
  aText.erase(0, n);
  // Nothing but leading blanks was removed in this case, so aText still starts with the character
  // that InvalidCodePointMessage quotes.
  if (token.empty()) return -1;
  return CodePointFromStrEx(aNotation, token);
}

// The message for a code point that is not valid (step 2 of the grammar).
std::string InvalidCodePointMessage(int32_t aValue, const std::string& aText, const std::string& aExcerpt) {
  // aText is what remains after the failed read. "D800" in hexadecimal reports the code point, "Z"
  // reports an unexpected character, and "41-" has nothing left after the dash and reports the
  // content.
  if (aValue >= 0) return SafeFormat("Invalid code-point [%s].", {aExcerpt});
  if (!aText.empty())
    return SafeFormat("Unexpected character [%s] near [%s].", {FirstChars(aText, 1), aExcerpt});
  return SafeFormat("Unexpected content [%s].", {aExcerpt});
}

// The code points of a UTF-8 text (invalid sequences give U+FFFD).
std::vector<int32_t> CodePointsOf(const std::string& aText) {
  const std::u16string units = Utf8ToUtf16(aText);
  std::vector<int32_t> out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600, all in
      // hexadecimal.
      out.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(u);
    }
  }
  return out;
}

}  // namespace

std::string TCharacterSelection::ParseCharacters(uint8_t aNotation, const std::string& aInput) {
  Clear();
  std::string text = Trim(aInput);
  while (!text.empty()) {
    // Taken before ReadCodePoint removes the value from text, so that a message can show where the
    // faulty item began.
    const std::string excerpt = FirstChars(text, 16);
    const int32_t first = ReadCodePoint(aNotation, text);
    if (!IsValidCodePoint(first)) return InvalidCodePointMessage(first, text, excerpt);
    if (text.empty()) {
      Add(first);
      break;
    }
    const char next = text[0];
    // A blank ends the item, so a dash has to follow the first value directly: "41-43" is a range,
    // but "41 -43" adds 41 and then fails at the dash.
    if (next == ' ') {
      Add(first);
      TrimLeftInPlace(text);
    } else if (next == ',') {
      Add(first);
      text.erase(0, 1);
      TrimLeftInPlace(text);
      // A comma requires another item, so "41," is a fault although 41 is already in the list.
      if (text.empty()) return SafeFormat("Unexpected end of content [%s].", {excerpt});
    } else if (next == '-') {
      text.erase(0, 1);
      const int32_t last = ReadCodePoint(aNotation, text);
      if (!IsValidCodePoint(last)) return InvalidCodePointMessage(last, text, excerpt);
      if (last < first) return SafeFormat("Invalid end of range [%s].", {excerpt});
      // Both ends passed IsValidCodePoint and last is not below first, so the size cannot be
      // negative or overflow; the widest range holds 1,114,112 values.
      fItems.reserve(fItems.size() + static_cast<size_t>(last - first) + 1);
      for (int32_t v = first; v <= last; ++v) Add(v);
      // The comma after a range is optional. Without one, text stays as it is and the next
      // ReadCodePoint skips the leading blanks.
      std::string rest = text;
      TrimLeftInPlace(rest);
      if (!rest.empty() && rest[0] == ',') {
        text = rest.substr(1);
        TrimLeftInPlace(text);
        if (text.empty()) return SafeFormat("Unexpected end of content [%s].", {excerpt});
      }
    } else {
      return SafeFormat("Unexpected character [%s] near [%s].", {FirstChars(text, 1), excerpt});
    }
  }
  return {};
}

void TCharacterSelection::AssignCharactersEx(const std::string& aInput) {
  AssignCharactersEx(GetCodePointNotation(), aInput);
}

void TCharacterSelection::AssignCharactersEx(uint8_t aNotation, const std::string& aInput) {
  const std::string message = ParseCharacters(aNotation, aInput);
  if (!message.empty()) throw ECharacterSelectionException(message);
}

bool TCharacterSelection::TryAssignCharactersEx(const std::string& aInput) {
  return TryAssignCharactersEx(GetCodePointNotation(), aInput);
}

bool TCharacterSelection::TryAssignCharactersEx(uint8_t aNotation, const std::string& aInput) {
  return ParseCharacters(aNotation, aInput).empty();
}

void TCharacterSelection::AssignStringEx(const std::string& aInput, bool /*aIsSymbol*/) {
  Clear();
  for (int32_t cp : CodePointsOf(aInput))
    if (cp > 0x20) Add(cp);
}

std::string TCharacterSelection::ToStringEx(uint8_t aNotation, bool aSort) {
  // Sorting changes the list itself, not just the text. Without it, only neighbours that already
  // ascend by one are folded.
  if (aSort) Sort();
  std::string result;
  const size_t n = fItems.size();
  size_t i = 0;
  while (i < n) {
    // Extends j to the last item of the run that starts at i. The 64-bit sum avoids overflow at
    // the largest 32-bit value. The values 41, 42, 43, 50, 51 give one range for the first three
    // and two single items for the rest, since a run of two is not written as a range.
    size_t j = i;
    while (j + 1 < n && static_cast<int64_t>(fItems[j + 1]) == static_cast<int64_t>(fItems[j]) + 1) ++j;
    if (!result.empty()) result += ", ";
    if (j == i)
      result += CodePointToStrEx(aNotation, fItems[i]);
    else if (j == i + 1)
      result += CodePointToStrEx(aNotation, fItems[i]) + ", " + CodePointToStrEx(aNotation, fItems[j]);
    else
      result += CodePointRangeToStr(aNotation, fItems[i], fItems[j]);
    i = j + 1;
  }
  return result;
}

std::string TCharacterSelection::ToStringEx(bool aSort) { return ToStringEx(GetCodePointNotation(), aSort); }

int TCharacterSelection::RemoveDuplicates() {
  std::unordered_set<int32_t> seen;
  std::vector<int32_t> kept;
  kept.reserve(fItems.size());
  for (int32_t v : fItems)
    if (seen.insert(v).second) kept.push_back(v);
  const int removed = static_cast<int>(fItems.size() - kept.size());
  // The list is replaced and Notify called only when something was dropped.
  if (removed > 0) {
    fItems = std::move(kept);
    Notify();
  }
  return removed;
}

int TCharacterSelection::SortAndRemoveDuplicates() {
  // std::unique drops only equal neighbours, so the list has to be sorted first.
  Sort();
  const auto end = std::unique(fItems.begin(), fItems.end());
  const int removed = static_cast<int>(fItems.end() - end);
  if (removed > 0) {
    fItems.erase(end, fItems.end());
    Notify();
  }
  return removed;
}

bool TCharacterSelection::MatchesEx(TCharacterSelection& aList) {
  // Both lists stay sorted afterwards, so a caller that needs the original order must compare
  // copies.
  Sort();
  aList.Sort();
  return Matches(aList);
}

void TCharacterSelection::LoadFromStreamVL13(TStream& aStream) { ReadIntegerListBE(*this, aStream); }

std::string ConvertCharacterTextEx(uint8_t aFromNotation, uint8_t aToNotation, const std::string& aText) {
  // The text is returned without being parsed, so here a faulty text raises nothing and duplicates
  // stay.
  if (aFromNotation == aToNotation) return aText;
  TCharacterSelection selection;
  selection.AssignCharactersEx(aFromNotation, aText);
  selection.RemoveDuplicates();
  return selection.ToStringEx(aToNotation, false);
}

std::string ConvertCharacterText(const std::string& aText) {
  return ConvertCharacterTextEx(GetCodePointNotation(), 1, aText);
}

std::string ConvertCharacterTextBack(const std::string& aText) {
  return ConvertCharacterTextEx(1, GetCodePointNotation(), aText);
}

uint16_t HighSurrogateOf(int32_t aCodePoint) {
  // Valid only from 10000 hexadecimal up. For 1F600 the offset is F600, its upper bits are 3D, and
  // the result is D83D.
  return static_cast<uint16_t>(0xD800 + ((static_cast<uint32_t>(aCodePoint) - 0x10000) >> 10));
}

uint16_t LowSurrogateOf(int32_t aCodePoint) {
  // The offset 10000 has no bits among the lowest ten, so it need not be subtracted: 1F600 & 3FF
  // is 200, giving DE00.
  return static_cast<uint16_t>(0xDC00 + (static_cast<uint32_t>(aCodePoint) & 0x3FF));
}

std::string CodePointToDisplayString(int32_t aCodePoint, bool aSymbol) {
  std::string s;
  if (aSymbol) {
    // F041 becomes 41, the letter A. The range keeps the result within printable ASCII, so one
    // char is a complete UTF-8 text.
    if (aCodePoint >= 0xF020 && aCodePoint <= 0xF07E) s += static_cast<char>(aCodePoint - 0xF000);
    return s;
  }
  if (aCodePoint < 0) return " ";
  // Surrogates must be caught before the next line, which would otherwise put a lone one into the
  // UTF-16 text.
  if (!IsValidCodePoint(aCodePoint)) return Utf16ToUtf8(u"\uFFFD");
  if (aCodePoint < 0x10000) return Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(aCodePoint)));
  const char16_t pair[] = {HighSurrogateOf(aCodePoint), LowSurrogateOf(aCodePoint)};
  return Utf16ToUtf8(std::u16string_view(pair, 2));
}

}  // namespace vc
