#pragma once
// The token scanner behind the three highlighters of the feature code
// editor (own layout-feature language, VOLT project text, feature files).
// It only colours: it never checks the text. Every line is scanned from the
// same state, because no construct of the three languages spans lines.
//
//   TFeatureLanguageScanner scanner(FeatureLanguageTable(TFeatureLanguage::flFEA));
//   for (scanner.SetLine(line); !scanner.GetEol(); scanner.Next())
//     paint(scanner.TokenPos(), scanner.TokenLength(), scanner.GetTokenKind());
//
// The buffer handed to SetLine may hold the line break (CR, LF or CR LF are
// one unknown token) and may be any bytes: a UTF-8 sequence is one unknown
// token, a stray byte one too, so every byte belongs to exactly one token.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vc {

enum class TtkTokenKind : uint8_t {
  tkClassRef,
  tkComment,
  tkDeclarationKeyword,
  tkIdentifier,
  tkLookupFlags,
  tkNull,
  tkSection,
  tkSymbol,
  tkUnknown,
};

// The single range state: every line starts from it.
enum class TRangeState : uint8_t { rsUnKnown };

enum class TFeatureLanguage : uint8_t { flOTLFD, flVOLT, flFEA };

// What one language has of its own: symbol characters, identifier
// characters and its keyword table (keys in lower case).
struct TFeatureLanguageTable {
  std::string Symbols;
  bool IdentifierTakesHyphenAndDot = false;
  std::unordered_map<std::string, TtkTokenKind> KeyWords;
  // Every keyword in its own spelling, sorted by the lower-case form by
  // character code, joined by commas.
  std::string KeyWordList;
};

// The table of a language, built once.
const TFeatureLanguageTable& FeatureLanguageTable(TFeatureLanguage aLanguage);

class TFeatureLanguageScanner {
public:
  explicit TFeatureLanguageScanner(const TFeatureLanguageTable& aTable) : fTable(&aTable) {}

  // Starts a new line (the buffer must outlive the scan) and scans its
  // first token.
  void SetLine(std::string_view aLine);
  // Scans the token after the current one.
  void Next();
  // True once the position has passed the end of the buffer by one (after
  // the closing tkNull token).
  bool GetEol() const { return fRun > fLine.size(); }

  TtkTokenKind GetTokenKind() const { return fTokenKind; }
  TtkTokenKind GetTokenID() const { return fTokenKind; }
  size_t TokenPos() const { return fTokenPos; }
  size_t TokenLength() const { return fRun - fTokenPos; }
  std::string_view Token() const;

  TRangeState GetRange() const { return TRangeState::rsUnKnown; }
  void SetRange(TRangeState) {}
  void ResetRange() {}

  bool IsIdentChar(char aChar) const;
  // The same list for every token kind.
  const std::string& GetKeyWords(int aTokenKind = 0) const;

private:
  void Scan();

  const TFeatureLanguageTable* fTable;
  std::string_view fLine;
  size_t fRun = 0;
  size_t fTokenPos = 0;
  TtkTokenKind fTokenKind = TtkTokenKind::tkNull;
};

// One token of a scanned text: its kind and its bytes [Pos, Pos + Length).
struct TFeatureToken {
  TtkTokenKind Kind;
  size_t Pos;
  size_t Length;
};

// Scans a whole text line by line (each line with its line break) and
// returns every token but the closing tkNull of each line; offsets are into
// aText. Consecutive tokens cover the text without gaps.
std::vector<TFeatureToken> ScanFeatureText(TFeatureLanguage aLanguage, std::string_view aText);

}  // namespace vc
