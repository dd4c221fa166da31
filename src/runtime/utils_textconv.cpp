/*
 * Converts text between UTF-8, UTF-16 and Windows-1252 and compares UTF-8 texts. Two helpers carry
 * the work: DecodeUtf8 turns bytes into code points and moves the position on, and AppendUtf8
 * writes a code point as bytes. The decoder replaces bad input with U+FFFD, while AppendUtf8
 * checks nothing, so its callers must replace surrogates and too large values first. There is no
 * changeable shared state, only the constant Windows-1252 table, which serves both directions.
 */
#include "runtime/utils_textconv.h"

#include <algorithm>
#include <cstdint>

namespace vc {

namespace {

// Decodes one code point at aText[i]; advances i. Invalid input gives U+FFFD.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  // Read without a bounds check: the caller must ensure that i is inside the text.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  // The smallest code point that needs this length; it exposes overlong forms, such as C0 80,
  // which decodes to 0 and is below 0x80.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else {
    // A stray continuation byte or a lead of 0xF8 and above is skipped alone.
    ++i;
    return 0xFFFD;
  }
  size_t k = 1;
  for (; k < static_cast<size_t>(len); ++k) {
    if (i + k >= s.size()) break;
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) break;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (k < static_cast<size_t>(len)) {
    // Only the bytes that fitted are skipped, and the one that broke the sequence is decoded
    // afresh: E2 82 41 gives U+FFFD and then "A".
    i += k;
    return 0xFFFD;
  }
  i += len;
  // Here the sequence is complete but its value is not allowed, so all its bytes become a single
  // U+FFFD, as with ED A0 80 (0xD800).
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Windows-1252 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::u16string Utf8ToUtf16(std::string_view aText) {
  std::u16string out;
  // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
  out.reserve(aText.size());
  size_t i = 0;
  while (i < aText.size()) {
    const char32_t cp = DecodeUtf8(aText, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction; its upper bits give 0xD83D and its lower ten
      // bits 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view aText) {
  std::string out;
  out.reserve(aText.size());
  for (size_t i = 0; i < aText.size(); ++i) {
    char32_t c = aText[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // The length test comes before the look at the next unit, so a high surrogate at the very end
    // counts as a lone one.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < aText.size() && aText[i + 1] >= 0xDC00 && aText[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (aText[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

char32_t Utf8NextCodePoint(std::string_view aText, size_t& aPos) { return DecodeUtf8(aText, aPos); }

// Equals Utf8ToUtf16(aText).size() without building the string, as both use the same decoder and
// the same 0x10000 limit.
size_t Utf16Length(std::string_view aText) {
  size_t n = 0, i = 0;
  while (i < aText.size()) n += DecodeUtf8(aText, i) >= 0x10000 ? 2 : 1;
  return n;
}

std::string Utf8OfCodePoint(char32_t aCodePoint) {
  std::string out;
  AppendUtf8(out, (aCodePoint >= 0xD800 && aCodePoint <= 0xDFFF) || aCodePoint > 0x10FFFF ? 0xFFFD : aCodePoint);
  return out;
}

int CompareUtf16Order(std::string_view aA, std::string_view aB) {
  const size_t n = std::min(aA.size(), aB.size());
  size_t i = 0;
  while (i < n && aA[i] == aB[i]) ++i;
  if (i == n) return aA.size() < aB.size() ? -1 : (aA.size() > aB.size() ? 1 : 0);
  // The texts agree up to a character that starts with the same bytes, so
  // only where two lead bytes differ can UTF-8 and UTF-16 order part: the
  // leads 0xEE and 0xEF (U+E000 to U+FFFF) rank above those of four-byte
  // characters (surrogate pairs in UTF-16).
  auto rank = [](unsigned char c) -> unsigned { return c == 0xEE || c == 0xEF ? c + 0x100u : c; };
  // U+FFFD (EF BF BD) ranks 0x1EF against 0xF0 for U+1F600, so it sorts later, just as 0xFFFD
  // follows 0xD83D in UTF-16.
  return rank(static_cast<unsigned char>(aA[i])) < rank(static_cast<unsigned char>(aB[i])) ? -1 : 1;
}

char32_t AnsiCharToUnicode(unsigned char aByte) {
  if (aByte >= 0x80 && aByte <= 0x9F) return kCp1252High[aByte - 0x80];
  return aByte;
}

unsigned char UnicodeToAnsiChar(char32_t aChar) {
  if (aChar < 0x80 || (aChar >= 0xA0 && aChar <= 0xFF)) return static_cast<unsigned char>(aChar);
  // Searches the table backwards: U+2122 is found at index 25 and gives 0x99. U+0080 is not in the
  // table and becomes "?".
  for (int k = 0; k < 32; ++k)
    if (kCp1252High[k] == aChar) return static_cast<unsigned char>(0x80 + k);
  return '?';
}

std::string AnsiToUtf8(std::string_view aBytes) {
  // ASCII (most glyph names, all of many fonts' texts) is the same in UTF-8.
  if (std::all_of(aBytes.begin(), aBytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(aBytes);
  std::string out;
  out.reserve(aBytes.size());
  for (char c : aBytes) AppendUtf8(out, AnsiCharToUnicode(static_cast<unsigned char>(c)));
  return out;
}

// Writes one byte per decoded code point; an invalid sequence decodes to U+FFFD and so also ends
// as "?".
std::string Utf8ToAnsi(std::string_view aText) {
  std::string out;
  out.reserve(aText.size());
  size_t i = 0;
  while (i < aText.size()) out += static_cast<char>(UnicodeToAnsiChar(DecodeUtf8(aText, i)));
  return out;
}

bool SameTextAscii(std::string_view aA, std::string_view aB) {
  // Equal lengths are also what allows one index to serve both texts below.
  if (aA.size() != aB.size()) return false;
  for (size_t i = 0; i < aA.size(); ++i) {
    char x = aA[i], y = aB[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace vc
