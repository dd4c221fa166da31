#pragma once
// The tokens, tokenizer and walker of VOLT projects (.vtp): a flat sequence
// of keywords, quoted names and bare words. Blanks are tab and space; a
// double quote starts quoted text that runs to the next double quote (no
// escape; an unterminated one takes the rest of the text, line breaks
// included); every other word is one of the 86 keywords (ignoring case;
// the token keeps the word as written) or data. There are no comments.
//
//   TTokenList<TVOLTToken> tokens;
//   TVOLTTokenizer().Tokenize("DEF_GLYPH \"a\" ID 3", tokens);
//   // keyword DEF_GLYPH, quoted text a, keyword ID, data 3, end of data

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "featurelang/framework/tokenizer.h"
#include "featurelang/framework/tokenizer_settings.h"
#include "featurelang/framework/tokenizer_walker.h"

namespace vc {

enum class TVoltTokenType : uint8_t { ttKeyword, ttQuotedText, ttData, ttEndOfData };

// The keywords in the order of their texts (kVOLTKeywordTexts); a keyword
// token's Keyword() is its position there.
enum class TVOLTKeyword : uint8_t {
  kwDefGlyph, kwEndGlyph, kwDefScript, kwEndScript, kwDefLangSys, kwEndLangSys, kwDefLookup, kwDefFeature,
  kwEndFeature, kwDefGroup, kwEndGroup, kwDefAnchor, kwEndAnchor, kwAsSubstitution, kwEndSubstitution,
  kwAsPosition, kwEndPosition, kwSub, kwEndSub, kwInContext, kwExceptContext, kwEndContext, kwPos, kwEndPos,
  kwEnum, kwEndEnum, kwAdjustSingle, kwAdjustPair, kwEndAdjust, kwAttachCursive, kwAttachCaretOn, kwEndAttach,
  kwLeft, kwRight, kwFirst, kwSecond, kwGroup, kwGlyph, kwRange, kwWith, kwID, kwUnicode, kwUnicodeValues,
  kwType, kwBase, kwMark, kwLigature, kwName, kwTag, kwLookup, kwProcessBase, kwSkipBase, kwProcessMarks,
  kwSkipMarks, kwMarkGlyphSet, kwAll, kwNone, kwEnter, kwExit, kwDirection, kwRTL, kwLTR, kwReversal, kwAttach,
  kwAt, kwAnchor, kwTo, kwOn, kwEmpty, kwComponent, kwComponents, kwLocked, kwBy, kwAdv, kwDX, kwDY, kwAdjustBy,
  kwGridPPEM, kwPresentationPPWM, kwPositioningPPWM, kwCMAPFormat, kwCompilerUseExtensionLookups,
  kwCompilerUsePairPosFormat2, kwDoNotTouchCMAP, kwEnd, kwComments,
};

inline constexpr int kVOLTKeywordCount = 86;

// The keyword texts. "PPOSITIONING_PPEM" is spelled as VOLT writes it.
inline constexpr std::array<std::string_view, kVOLTKeywordCount> kVOLTKeywordTexts{
    "DEF_GLYPH", "END_GLYPH", "DEF_SCRIPT", "END_SCRIPT", "DEF_LANGSYS", "END_LANGSYS", "DEF_LOOKUP",
    "DEF_FEATURE", "END_FEATURE", "DEF_GROUP", "END_GROUP", "DEF_ANCHOR", "END_ANCHOR", "AS_SUBSTITUTION",
    "END_SUBSTITUTION", "AS_POSITION", "END_POSITION", "SUB", "END_SUB", "IN_CONTEXT", "EXCEPT_CONTEXT",
    "END_CONTEXT", "POS", "END_POS", "ENUM", "END_ENUM", "ADJUST_SINGLE", "ADJUST_PAIR", "END_ADJUST",
    "ATTACH_CURSIVE", "ATTACH_CARET_ON", "END_ATTACH", "LEFT", "RIGHT", "FIRST", "SECOND", "GROUP", "GLYPH",
    "RANGE", "WITH", "ID", "UNICODE", "UNICODEVALUES", "TYPE", "BASE", "MARK", "LIGATURE", "NAME", "TAG",
    "LOOKUP", "PROCESS_BASE", "SKIP_BASE", "PROCESS_MARKS", "SKIP_MARKS", "MARK_GLYPH_SET", "ALL", "NONE",
    "ENTER", "EXIT", "DIRECTION", "RTL", "LTR", "REVERSAL", "ATTACH", "AT", "ANCHOR", "TO", "ON", "EMPTY",
    "COMPONENT", "COMPONENTS", "LOCKED", "BY", "ADV", "DX", "DY", "ADJUST_BY", "GRID_PPEM", "PRESENTATION_PPEM",
    "PPOSITIONING_PPEM", "CMAP_FORMAT", "COMPILER_USEEXTENSIONLOOKUPS", "COMPILER_USEPAIRPOSFORMAT2",
    "DO_NOT_TOUCH_CMAP", "END", "COMMENTS"};
// The name of each token kind in messages and in the token dump.
inline constexpr std::array<std::string_view, 4> kVOLTTokenTypeDescriptions{"<keyword>", "<quotedtext>", "<data>",
                                                                            "<end-of-data>"};
inline constexpr std::array<std::string_view, 4> kVOLTTokenTypeDumpNames{"Keyword", "QuotedText", "Data",
                                                                         "End-Of-Data"};

inline std::string_view VOLTKeywordText(TVOLTKeyword aKeyword) {
  return kVOLTKeywordTexts[static_cast<size_t>(aKeyword)];
}
inline std::string_view VOLTTokenTypeDescription(TVoltTokenType aType) {
  return kVOLTTokenTypeDescriptions[static_cast<size_t>(aType)];
}

class TVOLTToken : public TAbstractToken {
public:
  TVOLTToken(int aLine, int aCol) : TAbstractToken(aLine, aCol) {}

  TVoltTokenType TokenType() const { return fTokenType; }
  // Meaningful for keyword tokens only.
  TVOLTKeyword Keyword() const { return fKeyword; }
  bool IsKeyword(TVOLTKeyword aKeyword) const { return fTokenType == TVoltTokenType::ttKeyword && fKeyword == aKeyword; }

  void Set(TVoltTokenType aType, std::string_view aValue) {
    fTokenType = aType;
    fValue.assign(aValue);
  }
  void SetKeyword(TVOLTKeyword aKeyword, std::string_view aWord) {
    Set(TVoltTokenType::ttKeyword, aWord);
    fKeyword = aKeyword;
  }
  void SetEndOfData() { fTokenType = TVoltTokenType::ttEndOfData; }

  // The word as written; the text between the quotes for quoted text.
  const std::string& GetValue() const override { return fValue; }
  // Stores the text and makes the token data, whatever it was.
  void SetValue(const std::string& aValue) override { Set(TVoltTokenType::ttData, aValue); }
  // 'keyword "DEF_GLYPH"' (the keyword's own text), else the value in
  // double quotes.
  std::string GetDescription() const override;
  // "[line:col] [kind] [keyword text or value]" and CR LF.
  std::string GetDumpLine() const override;

private:
  TVoltTokenType fTokenType = TVoltTokenType::ttData;
  TVOLTKeyword fKeyword = TVOLTKeyword::kwDefGlyph;
  std::string fValue;
};

class TVOLTTokenizerSettings : public TTokenizerSettings {
public:
  TVOLTTokenizerSettings();
};

class TVOLTTokenizer : public TTokenizer<TVOLTToken> {
public:
  TVOLTTokenizer();

protected:
  void ParseCommandChar(char aChar, TVOLTToken& aToken) override;
  void MakeIdentifier(std::string_view aWord, TVOLTToken& aToken) override;
  void MakeKeyword(int aIndex, std::string_view aWord, TVOLTToken& aToken) override;
  void MakeEndOfData(TVOLTToken& aToken) override;
};

struct TVOLTTokenTraits {
  using TType = TVoltTokenType;
  using TKeyword = TVOLTKeyword;
  static constexpr TType kKeywordType = TVoltTokenType::ttKeyword;
  static constexpr const char* kAnyKeyword = "<keyword>";
  static std::string KeywordText(TKeyword aKeyword) { return std::string(VOLTKeywordText(aKeyword)); }
  static std::string TypeDescription(TType aType) { return std::string(VOLTTokenTypeDescription(aType)); }
};

// The VOLT parser's walker: the language walker over the VOLT keywords and
// token kinds.
class TVOLTTokenWalker : public TLanguageTokenWalker<TVOLTToken, TVOLTTokenTraits> {
public:
  using TLanguageTokenWalker::TLanguageTokenWalker;
};

}  // namespace vc
