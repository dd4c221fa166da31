#pragma once
// A small writer of rich text (RTF) for putting characters on the
// clipboard: the text's lines become text blocks in one font, the fonts a
// font table, and the document is plain ASCII: every UTF-16 code unit
// above 255 is written as a Unicode escape (\uN with N the unit as a signed
// 16-bit number, so a surrogate pair gives two negative escapes) followed
// by "?" as the fallback, and "\", "{", "}" (in the text and in font names)
// are escaped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc {

// One entry of the font table; its id is its position.
struct TRtfFontInfoItem {
  int32_t fFontInfoId = 0;
  int32_t fCharset = 1;
  std::string fFontName;  // UTF-8
};

class TRtfFontInfoList {
public:
  // The id of the font of that name and character set, added when new.
  int32_t GetFontInfoId(const std::string& aFontName, int32_t aCharset);
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TRtfFontInfoItem& Items(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  // "{\f<id>\fnil\fcharset<charset> <name>;}" for every font.
  std::string FontTable() const;

private:
  std::vector<TRtfFontInfoItem> fItems;
};

// A run of text in one font (-1: none), or a paragraph break.
struct TRtfTextBlock {
  int32_t fFontInfoId = -1;
  std::u16string fText;
  bool fNewLine = false;
};

class TRtfTextBlocks {
public:
  void AddText(int32_t aFontInfoId, std::u16string aText) { fItems.push_back({aFontInfoId, std::move(aText), false}); }
  void AddNewLine() { fItems.push_back({-1, {}, true}); }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TRtfTextBlock& Items(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  // The blocks' text: "\par" CR LF for a break, nothing for an empty block,
  // else aStylePrefix, the font (when the block has one), the size in half
  // points and the encoded text.
  std::string ToRtf(const std::string& aStylePrefix, int32_t aFontSize) const;

private:
  std::vector<TRtfTextBlock> fItems;
};

// The text encoded for RTF, one UTF-16 code unit at a time.
std::string RtfEncodeText(std::u16string_view aText);

struct TRtfTextOptions {
  std::string FontName;  // UTF-8
  bool Bold = false;
  bool Italic = false;
  bool Symbol = false;   // the font uses the symbol character set
  int32_t FontSize = 12;  // in points
  bool NewLineAfterLast = false;
};

// The RTF document of a UTF-8 text (lines split at CR LF, LF or CR).
std::string TextToRtf(const std::string& aText, const TRtfTextOptions& aOptions);

}  // namespace vc
