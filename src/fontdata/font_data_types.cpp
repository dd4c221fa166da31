/*
 * Converts between Unicode and the byte encodings fonts use, and between language numbers and
 * their codes, by scanning small constant tables. The single-value look-ups share a few failure
 * results: -1 for numbers, an empty string for names, 0 for a table number. Whole texts are
 * converted one character at a time through the Mac Roman look-ups, with the ANSI code page as
 * fallback. Where a key can occur in more than one row, the direction of the scan matters: loops
 * that assign without leaving keep the last match, while those that return keep the first.
 */
#include "fontdata/font_data_types.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "runtime/utils_textconv.h"

namespace vc {

// LanguageIdToLocaleName and LocaleNameToLanguageId consult these rows before kLocaleLanguages, so
// 1033 becomes plain "en" without a region, and "en" gives 1033 back.
const std::array<TDefaultLangRecord, 8> kDefaultLanguages = {{
    {1043, "nl"}, {1033, "en"}, {1035, "fi"}, {1036, "fr"},
    {1031, "de"}, {1032, "el"}, {1037, "he"}, {1038, "hu"},
}};

const std::array<TGlyphsLangRecord, 8> kGlyphsLanguages = {{
    {1043, "nld"}, {1033, "eng"}, {1035, "fin"}, {1036, "fra"},
    {1031, "deu"}, {1037, "heb"}, {1038, "hun"}, {3073, "ara"},
}};

namespace {

// The position in this list is the index that AdobeWestern2CharacterAt and
// AdobeWestern2CharacterIndex exchange, so inserting a value shifts all later ones. The ranges
// leave out 127-160 and 173: index 94 is 126, index 95 is 161.
constexpr std::array<int32_t, 245> MakeAdobeWestern2() {
  std::array<int32_t, 245> a{};
  size_t n = 0;
  for (int c = 32; c <= 126; ++c) a[n++] = c;
  for (int c = 161; c <= 172; ++c) a[n++] = c;
  for (int c = 174; c <= 255; ++c) a[n++] = c;
  for (int c : {305, 321, 322, 338, 339, 352, 353, 376, 381, 382, 402, 710, 711}) a[n++] = c;
  for (int c = 728; c <= 733; ++c) a[n++] = c;
  for (int c : {960,  8211, 8212, 8216, 8217, 8218, 8220, 8221, 8222, 8224, 8225, 8226, 8230,
                8240, 8249, 8250, 8260, 8364, 8467, 8482, 8486, 8494, 8706, 8710, 8719, 8721,
                8722, 8730, 8734, 8747, 8776, 8800, 8804, 8805, 9674, 64257, 64258})
    a[n++] = c;
  // Ranges and single values must add up to 245: 95 + 12 + 82 + 13 + 6 + 37. A shorter list
  // reaches the throw instead of leaving zeros at the end.
  return n == a.size() ? a : throw "Adobe Western 2 list has the wrong length";
}

// Adobe StandardEncoding: the Unicode value of each code, 0 where the
// encoding has no glyph (code 0 has none either).
constexpr std::array<uint16_t, 256> MakeStandardEncoding() {
  std::array<uint16_t, 256> a{};
  for (int c = 32; c <= 126; ++c) a[c] = static_cast<uint16_t>(c);
  // These two codes differ from ASCII and overwrite what the loop stored: 39 is the right and 96
  // the left single quote. The straight forms sit at 169 and 193 below.
  a[39] = 0x2019;
  a[96] = 0x2018;
  constexpr std::pair<int, uint16_t> high[] = {
      {161, 0x00A1}, {162, 0x00A2}, {163, 0x00A3}, {164, 0x2044}, {165, 0x00A5}, {166, 0x0192},
      {167, 0x00A7}, {168, 0x00A4}, {169, 0x0027}, {170, 0x201C}, {171, 0x00AB}, {172, 0x2039},
      {173, 0x203A}, {174, 0xFB01}, {175, 0xFB02}, {177, 0x2013}, {178, 0x2020}, {179, 0x2021},
      {180, 0x2219}, {182, 0x00B6}, {183, 0x2022}, {184, 0x201A}, {185, 0x201E}, {186, 0x201D},
      {187, 0x00BB}, {188, 0x2026}, {189, 0x2030}, {191, 0x00BF}, {193, 0x0060}, {194, 0x00B4},
      {195, 0x02C6}, {196, 0x02DC}, {197, 0x00AF}, {198, 0x02D8}, {199, 0x02D9}, {200, 0x00A8},
      {202, 0x02DA}, {203, 0x00B8}, {205, 0x02DD}, {206, 0x02DB}, {207, 0x02C7}, {208, 0x2014},
      {225, 0x00C6}, {227, 0x00AA}, {232, 0x0141}, {233, 0x00D8}, {234, 0x0152}, {235, 0x00BA},
      {241, 0x00E6}, {245, 0x0131}, {248, 0x0142}, {249, 0x00F8}, {250, 0x0153}, {251, 0x00DF},
  };
  for (auto [c, u] : high) a[c] = u;
  return a;
}

constexpr auto kStandardEncoding = MakeStandardEncoding();

const TKnownTableRecord* FindKnownTable(const TTag& aTag) {
  const std::string tag = TagToString(aTag);
  const TKnownTableRecord* found = nullptr;
  for (const auto& row : kKnownTables)
    if (row.Tag == tag) found = &row;  // the last match wins
  return found;
}

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Strips blanks and control characters at both ends. The unsigned casts keep UTF-8 bytes from 128
// up from counting as negative and being cut off.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

const std::array<int32_t, 245> kAdobeWestern2Characters = MakeAdobeWestern2();

int CodePageToRangeBit(int aCodePage) {
  for (const auto& row : kCodepageTable)
    if (row.CodePage == aCodePage) return row.Bit;
  return -1;
}

std::vector<TAxisRecord> RegisteredAxes() {
  std::vector<TAxisRecord> axes;
  for (const auto& row : kAxisTable)
    axes.push_back({row.Official, TTag(row.Tag), std::string(row.Name), std::string(row.Description)});
  return axes;
}

// On failure aName is cleared, so the caller's previous text does not survive a false result.
bool RegisteredAxisName(const TTag& aTag, std::string& aName) {
  const std::string tag = aTag.Raw();
  for (const auto& row : kAxisTable)
    if (row.Tag == tag) {
      aName = std::string(row.Name);
      return true;
    }
  aName.clear();
  return false;
}

int KnownTableIndex(const TTag& aTag) {
  const TKnownTableRecord* row = FindKnownTable(aTag);
  return row ? row->Number : 0;
}

std::string KnownTableDescription(const TTag& aTag) {
  const TKnownTableRecord* row = FindKnownTable(aTag);
  return row ? std::string(row->Description) : std::string();
}

namespace {

// Returns -1 both when no row has the code and when the last matching row has no Unicode value.
int MacRomanRowToUnicode(int aCode) {
  int result = -1;
  for (const auto& row : kMacintoshCharacterSets)
    if (row.MacChar == aCode) result = row.Unicode;  // the last such row
  return result;
}

}  // namespace

int MacRomanToUnicode(int aCode) {
  // Names and cmap subtables ask byte by byte: the byte values are looked
  // up once in the table.
  static const std::array<int, 256> kByByte = [] {
    std::array<int, 256> table{};
    for (int code = 0; code < 256; ++code) table[static_cast<size_t>(code)] = MacRomanRowToUnicode(code);
    return table;
  }();
  if (aCode >= 0 && aCode < 256) return kByByte[static_cast<size_t>(aCode)];
  return MacRomanRowToUnicode(aCode);
}

int UnicodeToMacRoman(int aUnicode) {
  // The guard keeps -1 from matching rows that use -1 for "no Unicode value". A matching row ends
  // the search even if its MacChar is -1, so the switch sees just the values without a row.
  if (aUnicode >= 0)
    for (const auto& row : kMacintoshCharacterSets)
      if (row.Unicode == aUnicode) return row.MacChar;
  switch (aUnicode) {
    // Characters Apple's Mac Roman gives the codes of the older ones the
    // table holds (currency sign, ohm sign, division slash, bullet
    // operator).
    case 0x20AC: return 219;
    case 0x03A9: return 189;
    case 0x2044: return 218;
    case 0x00B7: return 225;
    case 13: return 13;
    case 0: return 0;
    default: return -1;
  }
}

std::string TextToMacRomanBytes(const std::string& aText) {
  const std::u16string units = Utf8ToUtf16(aText);
  const std::string ansi = Utf8ToAnsi(aText);  // one byte per character
  std::string bytes;
  size_t position = 0;  // the character's index, as in the ANSI text
  // A surrogate pair takes two units but counts as one character, so i advances twice and position
  // once. Otherwise the ANSI fallback would read the wrong byte for the text after the pair.
  for (size_t i = 0; i < units.size(); ++i, ++position) {
    char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    int code = static_cast<int>(u);
    if (code != 10 && code != 13) {
      code = UnicodeToMacRoman(code);
      if (code < 0 && position < ansi.size())
        code = UnicodeToMacRoman(static_cast<unsigned char>(ansi[position]));
    }
    // Drops characters still at -1 after the fallback, and also the null character, whose code is
    // 0.
    if (code > 0) bytes += static_cast<char>(code);
  }
  return bytes;
}

std::string MacRomanBytesToText(std::string_view aBytes) {
  std::u32string chars;
  for (unsigned char b : aBytes) {
    if (b == 10 || b == 13) {
      chars += static_cast<char32_t>(b);
      continue;
    }
    // A byte without a Unicode value becomes a blank below 32, and otherwise the character the
    // ANSI code page has for it.
    const int u = MacRomanToUnicode(b);
    if (u != -1)
      chars += static_cast<char32_t>(u);
    else if (b < 32)
      chars += U' ';
    else
      chars += AnsiCharToUnicode(b);
  }
  std::u16string units;
  for (char32_t c : chars) {
    if (c >= 0x10000) {
      // The reverse of the pairing in TextToMacRomanBytes: 0x1F600 splits into D83D and DE00.
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  return Utf16ToUtf8(units);
}

int SymbolCodeToUnicode(int aCode) {
  if (aCode < 0) return -1;
  // Accepts both forms of a code: 0xF041 and 0x41 each end as 0x41. Values from 0x100 to 0xEFFF,
  // and from 0xF100 up, fail the next test.
  int code = aCode > 0xEFFF ? aCode - 0xF000 : aCode;
  if (code >= 256) return -1;
  return static_cast<int>(AnsiCharToUnicode(static_cast<unsigned char>(code)));
}

int UnicodeToSymbolCode(int aUnicode) {
  if (aUnicode < 0 || aUnicode > 0x10FFFF) return -1;
  const unsigned char b = UnicodeToAnsiChar(static_cast<char32_t>(aUnicode));
  // The byte counts only if it converts back to the same character, which rejects a substitute
  // given for a character outside the code page.
  if (static_cast<int>(AnsiCharToUnicode(b)) != aUnicode) return -1;
  return b + 0xF000;
}

// 0 marks an unused code in the table and is reported as -1: code 39 gives 0x2019, code 176 gives
// -1.
int StandardEncodingToUnicode(int aCode) {
  if (aCode < 0 || aCode > 255 || kStandardEncoding[static_cast<size_t>(aCode)] == 0) return -1;
  return kStandardEncoding[static_cast<size_t>(aCode)];
}

int AdobeWestern2CharacterAt(int aIndex) {
  if (aIndex < 0 || aIndex >= static_cast<int>(kAdobeWestern2Characters.size())) return -1;
  return kAdobeWestern2Characters[static_cast<size_t>(aIndex)];
}

int AdobeWestern2CharacterIndex(int aUnicode) {
  auto it = std::find(kAdobeWestern2Characters.begin(), kAdobeWestern2Characters.end(), aUnicode);
  return it == kAdobeWestern2Characters.end() ? -1
                                               : static_cast<int>(it - kAdobeWestern2Characters.begin());
}

// Never returns an empty string: an identifier without a name gives text such as "Unknown [5]".
std::string LanguageIdToName(int aLanguageId) {
  std::string result;
  for (const auto& row : kLocaleLanguages)
    if (row.LCID == aLanguageId) result = std::string(row.LCStr);
  if (result.empty()) result = "Unknown [" + std::to_string(aLanguageId) + "]";
  return result;
}

std::string DefaultLanguageName(int aLanguageId) {
  std::string result;
  for (const auto& row : kDefaultLanguages)
    if (row.LCID == aLanguageId) result = std::string(row.ISO639_1or2);
  return result;
}

// The comparison is case-sensitive: "nl" gives 1043, "NL" gives -1. GlyphsLanguageOfName ignores
// ASCII case instead.
int DefaultLanguageIdOfName(const std::string& aCode) {
  if (aCode.empty()) return -1;
  int result = -1;
  for (const auto& row : kDefaultLanguages)
    if (row.ISO639_1or2 == aCode) result = row.LCID;
  return result;
}

std::string GlyphsLanguageName(int aLanguageId) {
  std::string result;
  for (const auto& row : kGlyphsLanguages)
    if (row.LCID == aLanguageId) result = std::string(row.ISO639_3);
  return result;
}

int GlyphsLanguageOfName(const std::string& aCode) {
  if (aCode.empty()) return -1;
  const std::string code = LowerAscii(aCode);
  int result = -1;
  for (const auto& row : kGlyphsLanguages)
    if (LowerAscii(row.ISO639_3) == code) result = row.LCID;
  return result;
}

std::string LanguageIdToLocaleName(int aLanguageId) {
  std::string result = DefaultLanguageName(aLanguageId);
  if (result.empty()) {
    for (const auto& row : kLocaleLanguages) {
      if (row.LCID != aLanguageId) continue;
      result = std::string(row.ISO639_1or2);
      if (!row.ISO639_1or2.empty() && !row.ISO3166.empty())
        result = std::string(row.ISO639_1or2) + "-" + std::string(row.ISO3166);
    }
  }
  return result.empty() ? "??" : result;
}

// Splits at each hyphen but uses just the first two parts, so anything after a second hyphen is
// ignored. Blanks around those parts are trimmed, and an empty language part gives -1.
int LocaleNameToLanguageId(const std::string& aText) {
  if (aText.empty()) return -1;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = aText.find('-', start);
    parts.push_back(aText.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  const std::string first = Trim(parts[0]);
  if (first.empty()) return -1;
  // Also the fallback for a text with a region: when no row has both language and region, "de-XX"
  // still gives 1031, while a language outside kDefaultLanguages gives -1.
  int result = DefaultLanguageIdOfName(first);
  if (parts.size() == 1) {
    if (result < 0)
      for (const auto& row : kLocaleLanguages)
        if (row.ISO639_1or2 == first) result = row.LCID;
    return result;
  }
  const std::string second = Trim(parts[1]);
  if (!second.empty())
    for (const auto& row : kLocaleLanguages)
      if (row.ISO639_1or2 == first && row.ISO3166 == second) result = row.LCID;
  return result;
}

}  // namespace vc
