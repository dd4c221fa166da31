#pragma once
// The vocabulary of the feature-definition language (.otlfd): its token
// kinds, its 35 keywords and its one operator, with the texts the parser's
// messages and the token dump use, and the two word tests the
// feature-definition writer also uses to decide whether a name must be
// quoted:
//
//   IsOTLFDKeyword("Script");          // true: keywords ignore case
//   IsOTLFDIdentifier("a.sc");         // true
//   IsOTLFDIdentifier(".notdef");      // false: write it quoted
//   IsOTLFDIdentifierEx("small caps", true);   // true

#include <array>
#include <cstdint>
#include <string_view>

namespace vc {

enum class TOTLFTokenType : uint8_t {
  ttUnknown,
  ttLineComment,
  ttCurlyBracketOpen,
  ttCurlyBracketClose,
  ttParenthesisOpen,
  ttParenthesisClose,
  ttBracketOpen,
  ttBracketClose,
  ttAt,
  ttSemicolon,
  ttDash,
  ttSlash,
  ttGreaterThan,
  ttLesserThan,
  ttOperand,
  ttKeyword,
  ttIdentifier,
  ttQuotedText,
  ttEndOfData,
};

enum class TOTLFKeyword : uint8_t {
  kwScript,
  kwFeature,
  kwFParams,
  kwLookup,
  kwClass,
  kwGroup,
  kwContext,
  kwIgnore,
  kwInclude,
  kwReverse,
  kwLookupFlags,
  kwLanguage,
  kwSubTable,
  kwBackTrack,
  kwInput,
  kwLookAhead,
  kwSub,
  kwPos,
  kwMark,
  kwAnchor,
  kwNULL,
  kwCursive,
  kwEntry,
  kwExit,
  kwIndex,
  kwdesignsize,
  kwsubfamily,
  kwrange,
  kwname,
  kwlabel,
  kwtooltip,
  kwsampletext,
  kwvariant,
  kwcharacters,
  kwoption,
};

enum class TOTLFOperand : uint8_t { opAssign };

inline constexpr int kOTLFDKeywordCount = 35;

// The description of each token kind in "... expected" errors.
inline constexpr std::array<std::string_view, 19> kOTLFTokenTypeDescriptions{
    "<unknown>", "#", "{", "}", "(", ")", "[", "]", "@", ";", "-", "/", ">", "<",
    "<operator>", "<keyword>", "<identifier>", "<quotedtext>", "<end-of-data>"};
// The name of each token kind in the token dump.
inline constexpr std::array<std::string_view, 19> kOTLFTokenTypeDumpNames{
    "<UNKNOWN>",    "LineComment",  "CurlyBracketOpen", "CurlyBracketClose", "ParenthesisOpen",
    "ParenthesisClose", "BracketOpen", "BracketClose",   "At",                "Semicolon",
    "Dash",         "Slash",        "Greater-Than",     "Lesser-Than",       "Operator",
    "Keyword",      "Identifier",   "QuotedText",       "<END-OF-DATA>"};
// The keyword texts, in the order of TOTLFKeyword.
inline constexpr std::array<std::string_view, kOTLFDKeywordCount> kOTLFKeywordTexts{
    "script",     "feature",   "params",  "lookup",    "class",      "group",      "context",
    "ignore",     "include",   "reverse", "lookupflags", "language", "subtable",   "backtrack",
    "input",      "lookahead", "sub",     "pos",       "mark",       "anchor",     "NULL",
    "cursive",    "entry",     "exit",    "index",     "designsize", "subfamily",  "range",
    "name",       "label",     "tooltip", "sampletext", "variant",   "characters", "option"};
// The operator texts, in the order of TOTLFOperand.
inline constexpr std::array<std::string_view, 1> kOTLFOperandTexts{"->"};

inline std::string_view OTLFTokenTypeDescription(TOTLFTokenType aType) {
  return kOTLFTokenTypeDescriptions[static_cast<size_t>(aType)];
}
inline std::string_view OTLFKeywordText(TOTLFKeyword aKeyword) {
  return kOTLFKeywordTexts[static_cast<size_t>(aKeyword)];
}
inline std::string_view OTLFOperandText(TOTLFOperand aOperand) {
  return kOTLFOperandTexts[static_cast<size_t>(aOperand)];
}

// True when aWord is one of the 35 keywords, ignoring case (the operator
// "->" is no keyword).
bool IsOTLFDKeyword(std::string_view aWord);
// True when aWord can be written unquoted as a name: not empty, first
// character a digit, an ASCII letter or "_", every further one also "+",
// ".", "\" or (with aAllowSpace) a space.
bool IsOTLFDIdentifierEx(std::string_view aWord, bool aAllowSpace);
inline bool IsOTLFDIdentifier(std::string_view aWord) { return IsOTLFDIdentifierEx(aWord, false); }

}  // namespace vc
