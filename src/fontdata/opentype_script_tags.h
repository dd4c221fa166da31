#pragma once
// OpenType layout tags as 32-bit numbers, the parser of tag text, and the
// built-in table of registered OpenType script tags with its look-ups.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/utils_format.h"

namespace vc {

class TStream;

// A layout tag (script, language system or feature) as a number: four
// single-byte characters, the first one in the high byte, shorter tags filled
// with blanks. MakeOTTag('k','e','r','n') == 0x6B65726E.
constexpr uint32_t MakeOTTag(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) |
         (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}

// The tag of the first (at most) four bytes of aText, filled with blanks:
// MakeOTTag("nko") is the tag "nko ".
constexpr uint32_t MakeOTTag(std::string_view aText) {
  char c[4] = {' ', ' ', ' ', ' '};
  for (size_t i = 0; i < 4 && i < aText.size(); ++i) c[i] = aText[i];
  return MakeOTTag(c[0], c[1], c[2], c[3]);
}

// The four bytes of a tag, first character first.
constexpr std::array<char, 4> OTTagChars(uint32_t aTag) {
  return {char(aTag >> 24), char(aTag >> 16), char(aTag >> 8), char(aTag)};
}

// The four bytes of a tag as a 4-byte string (no conversion, no trimming).
std::string OTTagBytes(uint32_t aTag);

// The four characters of a tag as UTF-8 text; bytes outside ASCII are read in
// the ANSI code page (Windows-1252).
std::string OTTagToUnicodeText(uint32_t aTag);

// Script values that are not tags: no script, the Unicode scripts Common and
// Inherited, a Unicode script without an OpenType tag of its own, and the
// result of combining two different scripts.
constexpr uint32_t cScriptValueNone = 0;
constexpr uint32_t cScriptValueCommon = 1;
constexpr uint32_t cScriptValueInherited = 2;
constexpr uint32_t cScriptValueNoTag = 4;
constexpr uint32_t cScriptValueMixed = 8;

// Project and undo streams store a tag as a 32-bit number with its first
// character in the low byte (the four bytes in text order when written
// little-endian). The special values 0, 1, 2, 4 and 8 are stored unchanged.
constexpr bool IsSpecialTagValue(uint32_t aValue) {
  return aValue == 0 || aValue == 1 || aValue == 2 || aValue == 4 || aValue == 8;
}
constexpr uint32_t OTTagToStoredValue(uint32_t aTag) {
  return IsSpecialTagValue(aTag) ? aTag : SwapBytes32(aTag);
}
constexpr uint32_t OTTagFromStoredValue(uint32_t aStored) {
  return IsSpecialTagValue(aStored) ? aStored : SwapBytes32(aStored);
}
// Reads or writes a tag in that stored form (four bytes, little-endian);
// reading past the end raises EReadException.
uint32_t ReadOTTagValue(TStream& aStream);
void WriteOTTagValue(TStream& aStream, uint32_t aTag);

// True when aText can be a tag: at most 4 characters, not blank, and every
// character printable ASCII (blank to tilde).
bool IsValidTagText(std::string_view aText);
// The tag of a valid tag text (blank-filled to four characters); false, with
// aTag unchanged, for any other text.
bool TryStrToTag(std::string_view aText, uint32_t& aTag);

// A script tag record: the 4-byte tag, also readable as one 32-bit value.
struct TOpenTypeScriptTag {
  uint32_t Signature = 0;

  constexpr TOpenTypeScriptTag() = default;
  constexpr TOpenTypeScriptTag(uint32_t aSignature) : Signature(aSignature) {}

  constexpr std::array<char, 4> Tag() const { return OTTagChars(Signature); }
  constexpr uint32_t Script() const { return Signature; }
  // The four bytes as a 4-character byte string.
  std::string ToAnsiString2() const { return OTTagBytes(Signature); }
  // The four characters as text.
  std::string ToString() const { return OTTagToUnicodeText(Signature); }
  constexpr bool IsSame(TOpenTypeScriptTag aScriptTag) const { return Signature == aScriptTag.Signature; }

  friend constexpr bool operator==(TOpenTypeScriptTag, TOpenTypeScriptTag) = default;
};

// One row of the script table.
struct TOpenTypeScriptDesc {
  std::string_view Description;  // the registered script name
  std::string_view ShortName;    // the name as one identifier ("DevanagariV2")
  TOpenTypeScriptTag Script;
};

// The registered OpenType script tags (187 rows) in table order. Hiragana and
// Katakana share the tag kana; the first row of a tag is the one look-ups find.
std::span<const TOpenTypeScriptDesc> OpenTypeScriptTable();

// The first row of the table with the tag, or nullptr.
const TOpenTypeScriptDesc* FindOpenTypeScript(uint32_t aTag);

// The registered name of a script tag, "Unknown" when it is not in the table.
std::string ScriptTagToName(uint32_t aTag);
// As ScriptTagToName, but "Unknown_" followed by the tag text when unknown.
std::string ScriptTagToNameEx(uint32_t aTag);
// The four characters of the tag without trailing blanks.
std::string ScriptTagToText(uint32_t aTag);
bool IsKnownScriptTag(uint32_t aTag);
bool IsValidScriptTag(uint32_t aTag);

}  // namespace vc
