/*
 * Builds an RTF document from plain text in two parts, a font table and a list of text blocks, and
 * joins them at the end. TextToRtf registers the font first, because each block refers to it by
 * the id the table returns. Font names and text both pass through RtfEncodeText, so neither can
 * break the group structure.
 */
#include "dialogs/utils_rtf.h"

#include <cstdio>

#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// The lines of a text; a final line break ends the last line.
std::vector<std::u16string> SplitLines(const std::u16string& aText) {
  std::vector<std::u16string> lines;
  std::u16string line;
  bool open = false;
  for (size_t i = 0; i < aText.size(); ++i) {
    const char16_t c = aText[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < aText.size() && aText[i + 1] == u'\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
      open = false;
    } else {
      line.push_back(c);
      open = true;
    }
  }
  // An empty text still gives one empty line, while "a\n" gives only "a".
  if (open || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

int32_t TRtfFontInfoList::GetFontInfoId(const std::string& aFontName, int32_t aCharset) {
  for (const TRtfFontInfoItem& item : fItems)
    if (item.fFontName == aFontName && item.fCharset == aCharset) return item.fFontInfoId;
  // Taken before the item is added, so it equals the item's position. Items are not removed, so an
  // id stays valid.
  const int32_t id = Count();
  fItems.push_back({id, aCharset, aFontName});
  return id;
}

std::string TRtfFontInfoList::FontTable() const {
  std::string table;
  for (const TRtfFontInfoItem& item : fItems)
    table += "{\\f" + std::to_string(item.fFontInfoId) + "\\fnil\\fcharset" + std::to_string(item.fCharset) + " " +
             RtfEncodeText(Utf8ToUtf16(item.fFontName)) + ";}";
  return table;
}

std::string TRtfTextBlocks::ToRtf(const std::string& aStylePrefix, int32_t aFontSize) const {
  std::string text;
  // The closing space ends the control word; without it, a text starting with a digit would be
  // read as part of the size. 12 points give "\fs24 ".
  const std::string size = "\\fs" + std::to_string(aFontSize * 2) + " ";
  for (const TRtfTextBlock& block : fItems) {
    if (block.fNewLine) {
      text += "\\par\r\n";
    } else if (!block.fText.empty()) {
      text += aStylePrefix;
      if (block.fFontInfoId >= 0) text += "\\f" + std::to_string(block.fFontInfoId);
      text += size + RtfEncodeText(block.fText);
    }
  }
  return text;
}

std::string RtfEncodeText(std::u16string_view aText) {
  std::string out;
  out.reserve(aText.size());
  char buffer[24];
  for (const char16_t unit : aText) {
    if (unit == u'\\' || unit == u'{' || unit == u'}') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit <= 0x1F || (unit >= 0x7F && unit <= 0xFF)) {
      // Always two hex digits, so U+00E9 becomes \'e9 and a tab becomes \'09.
      std::snprintf(buffer, sizeof buffer, "\\'%02x", static_cast<unsigned>(unit));
      out += buffer;
    } else if (unit < 0x100) {
      out += static_cast<char>(unit);
    } else {
      // The cast gives the signed value: U+20AC is written as 8364, U+F041 (61505) as -4031. The
      // 3f is the hex code of "?". The longest result has 12 characters and fits the buffer.
      std::snprintf(buffer, sizeof buffer, "\\u%d\\'3f", static_cast<int>(static_cast<int16_t>(unit)));
      out += buffer;
    }
  }
  return out;
}

std::string TextToRtf(const std::string& aText, const TRtfTextOptions& aOptions) {
  TRtfFontInfoList fonts;
  TRtfTextBlocks blocks;
  // Character set 2 is the symbol set and 0 the ANSI one. The first font gets id 0, which is what
  // \deff0 below names.
  const int32_t font = fonts.GetFontInfoId(aOptions.FontName, aOptions.Symbol ? 2 : 0);
  const std::vector<std::u16string> lines = SplitLines(Utf8ToUtf16(aText));
  for (size_t i = 0; i < lines.size(); ++i) {
    // Breaks go between lines, so three lines give two; NewLineAfterLast adds the third.
    if (i > 0) blocks.AddNewLine();
    blocks.AddText(font, lines[i]);
  }
  if (aOptions.NewLineAfterLast) blocks.AddNewLine();
  std::string style;
  if (aOptions.Bold) style += "\\b";
  if (aOptions.Italic) style += "\\i";
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl" + fonts.FontTable() + "}\r\n\\pard" +
         blocks.ToRtf(style, aOptions.FontSize) + "}";
}

}  // namespace vc
