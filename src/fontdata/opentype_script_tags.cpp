/*
 * Converts OpenType tags between numbers, text and their stored stream form, and looks up script
 * names in a built-in table. The name and validity functions all rest on FindOpenTypeScript, a
 * linear search by the numeric tag.
 */
#include "fontdata/opentype_script_tags.h"

#include "fontdata/font_stream_helpers.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

#include "fontdata/opentype_script_tags_table.inc"

}  // namespace

std::string OTTagBytes(uint32_t aTag) {
  const auto c = OTTagChars(aTag);
  // The explicit length keeps zero bytes, so the result has four bytes even for the value 0.
  return std::string(c.data(), c.size());
}

std::string OTTagToUnicodeText(uint32_t aTag) { return AnsiToUtf8(OTTagBytes(aTag)); }

uint32_t ReadOTTagValue(TStream& aStream) { return OTTagFromStoredValue(ReadCardinal(aStream)); }

void WriteOTTagValue(TStream& aStream, uint32_t aTag) { WriteCardinal(aStream, OTTagToStoredValue(aTag)); }

bool IsValidTagText(std::string_view aText) {
  if (aText.size() > 4) return false;
  // Stays true for an empty text, which is therefore refused like one of blanks only.
  bool blank = true;
  for (char ch : aText) {
    const uint8_t b = uint8_t(ch);
    if (b < 0x20 || b > 0x7E) return false;
    if (b != 0x20) blank = false;
  }
  return !blank;
}

bool TryStrToTag(std::string_view aText, uint32_t& aTag) {
  // Has to precede MakeOTTag, which would silently cut a longer text to four bytes.
  if (!IsValidTagText(aText)) return false;
  aTag = MakeOTTag(aText);
  return true;
}

std::span<const TOpenTypeScriptDesc> OpenTypeScriptTable() { return cScriptTable; }

const TOpenTypeScriptDesc* FindOpenTypeScript(uint32_t aTag) {
  for (const auto& row : cScriptTable)
    if (row.Script.Signature == aTag) return &row;
  return nullptr;
}

std::string ScriptTagToName(uint32_t aTag) {
  if (const auto* row = FindOpenTypeScript(aTag)) return std::string(row->Description);
  return "Unknown";
}

std::string ScriptTagToNameEx(uint32_t aTag) {
  if (const auto* row = FindOpenTypeScript(aTag)) return std::string(row->Description);
  return "Unknown_" + ScriptTagToText(aTag);
}

// Trims trailing control characters and zero bytes as well as blanks: "nko " gives "nko", and the
// special value 0 gives an empty text.
std::string ScriptTagToText(uint32_t aTag) {
  std::string text = OTTagToUnicodeText(aTag);
  while (!text.empty() && uint8_t(text.back()) <= 0x20) text.pop_back();
  return text;
}

bool IsKnownScriptTag(uint32_t aTag) { return FindOpenTypeScript(aTag) != nullptr; }

// Valid means listed in the table; a well-formed tag without a row is refused.
bool IsValidScriptTag(uint32_t aTag) { return IsKnownScriptTag(aTag); }

}  // namespace vc
