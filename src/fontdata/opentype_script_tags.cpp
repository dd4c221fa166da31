#include "fontdata/opentype_script_tags.h"

namespace vc {

namespace {

#include "fontdata/opentype_script_tags_table.inc"

// Windows-1252 code points of the bytes 0x80 to 0x9F (0 where the code page
// leaves the byte undefined; those bytes map to the C1 control of that value).
constexpr char16_t cCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void AppendUtf8(std::string& aText, char32_t aCode) {
  if (aCode < 0x80) {
    aText += char(aCode);
  } else if (aCode < 0x800) {
    aText += char(0xC0 | (aCode >> 6));
    aText += char(0x80 | (aCode & 0x3F));
  } else {
    aText += char(0xE0 | (aCode >> 12));
    aText += char(0x80 | ((aCode >> 6) & 0x3F));
    aText += char(0x80 | (aCode & 0x3F));
  }
}

}  // namespace

std::string OTTagBytes(uint32_t aTag) {
  const auto c = OTTagChars(aTag);
  return std::string(c.data(), c.size());
}

std::string OTTagToUnicodeText(uint32_t aTag) {
  std::string text;
  for (char ch : OTTagChars(aTag)) {
    const uint8_t b = uint8_t(ch);
    char32_t code = b;
    if (b >= 0x80 && b <= 0x9F && cCp1252High[b - 0x80] != 0) code = cCp1252High[b - 0x80];
    AppendUtf8(text, code);
  }
  return text;
}

bool IsValidTagText(std::string_view aText) {
  if (aText.size() > 4) return false;
  bool blank = true;
  for (char ch : aText) {
    const uint8_t b = uint8_t(ch);
    if (b < 0x20 || b > 0x7E) return false;
    if (b != 0x20) blank = false;
  }
  return !blank;
}

bool TryStrToTag(std::string_view aText, uint32_t& aTag) {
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

std::string ScriptTagToText(uint32_t aTag) {
  std::string text = OTTagToUnicodeText(aTag);
  while (!text.empty() && uint8_t(text.back()) <= 0x20) text.pop_back();
  return text;
}

bool IsKnownScriptTag(uint32_t aTag) { return FindOpenTypeScript(aTag) != nullptr; }

bool IsValidScriptTag(uint32_t aTag) { return IsKnownScriptTag(aTag); }

}  // namespace vc
