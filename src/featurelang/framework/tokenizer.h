#pragma once
// Tokens, token lists and the one tokenizer loop that every feature language
// shares.
//
// A language supplies three things: a token class derived from
// TAbstractToken (constructible from a line and a column), a settings class
// (tokenizer_settings.h) and a tokenizer derived from TTokenizer<T> that
// overrides the Make... hooks to give each token its kind and value, and
// ParseCommandChar to read the tokens that start with a command character
// (strings, comments, punctuation):
//
//   class TMyTokenizer : public TTokenizer<TMyToken> {
//   public:
//     TMyTokenizer() : TTokenizer(&CreateTokenizerSettings<TMySettings>) {}
//   protected:
//     void ParseCommandChar(char aChar, TMyToken& aToken) override {
//       Advance();                                  // consume the character
//       if (aChar == '"') { aToken.Set(kString, ReadUntil('"')); if (HasData()) Advance(); }
//       else aToken.Set(kSymbol, std::string(1, aChar));
//     }
//     void MakeIdentifier(std::string_view aWord, TMyToken& aToken) override { ... }
//   };
//   TTokenList<TMyToken> tokens;
//   TMyTokenizer().Tokenize(text, tokens);         // ends with one end-of-data token
//
// The text is untrusted (feature files, font tables): tokenizing never fails
// and never reads past the end. Every byte ends up in some token; a string or
// comment left open simply ends with the text. Lines and columns count from
// 1; columns count UTF-16 code units: one per character below U+10000, two
// above, one per byte of an invalid or cut UTF-8 sequence, one for a tab.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "featurelang/framework/lists_linkedlist.h"
#include "featurelang/framework/tokenizer_settings.h"
#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(ETokenizerException, Exception)

// The file a token was read from, shared by all tokens of that file. Tokens
// of the text being compiled carry none.
struct TTokenSource {
  // The file's name as the include statement resolved it.
  std::string FileName;
  // The line of the compiled text's include statement that brought the file
  // in (the outermost one, for nested includes).
  int IncludeLine = 0;
};

// A token: a list item with the place of its first character. Each language
// overrides the four virtual members.
class TAbstractToken : public TLinkedListItem {
public:
  TAbstractToken(int aLine, int aCol) : fCol(aCol), fLine(aLine) {}

  int Line() const { return fLine; }
  int Col() const { return fCol; }

  // The text naming the token in messages (`keyword "feature"`); the expect
  // errors of the parser error handler quote it.
  std::string Description() const { return GetDescription(); }
  virtual std::string GetDescription() const = 0;
  // The token's text.
  const std::string& Value() const { return GetValue(); }
  virtual const std::string& GetValue() const = 0;
  virtual void SetValue(const std::string& aValue) = 0;
  // One line of the token dump (TTokenList::DumpToString), with its own
  // line break; empty in the base class.
  virtual std::string GetDumpLine() const { return {}; }

  // The included file the token came from; null for the compiled text.
  const std::shared_ptr<const TTokenSource>& Source() const { return fSource; }
  void SetSource(std::shared_ptr<const TTokenSource> aSource) { fSource = std::move(aSource); }
  // The source's file name, or empty.
  const std::string& SourceFileName() const;

private:
  int fCol;
  int fLine;
  std::shared_ptr<const TTokenSource> fSource;
};

// A list of tokens of class T.
template <class T>
class TTokenList : public TLinkedList<T> {
  static_assert(std::is_base_of_v<TAbstractToken, T>, "TTokenList needs a TAbstractToken descendant");

public:
  // The dump lines of all tokens, first to last, joined as they are.
  std::string DumpToString() const {
    std::string out;
    for (const T* t : *this) out += t->GetDumpLine();
    return out;
  }
};

namespace featurelang_detail {
// The UTF-16 code units the byte at aPos of aText adds to a column: 1 for
// ASCII; for a byte of a valid UTF-8 sequence 1 (2 for a four-byte one) at
// its first byte and 0 at the others; 1 for each byte of an invalid or cut
// sequence. aPos < aText.size().
int ColumnsOfByte(std::string_view aText, size_t aPos);
// The sum of ColumnsOfByte over aText[aBegin, aEnd).
int ColumnsOfSpan(std::string_view aText, size_t aBegin, size_t aEnd);
}  // namespace featurelang_detail

// The generic tokenizer over the token class T. T must be constructible as
// T(line, column).
template <class T>
class TTokenizer : public TObjectEx {
  VC_EXCEPTION_CLASS(ETokenizerException)

public:
  // Creates the language's settings through aSettingsClass.
  explicit TTokenizer(TTokenizerSettingsClass aSettingsClass)
      : fSettings(aSettingsClass ? aSettingsClass() : nullptr) {
    if (!fSettings) RaiseError("Tokenizer settings missing");
    fBuilder.reserve(1024);
  }
  TTokenizer(const TTokenizer&) = delete;
  TTokenizer& operator=(const TTokenizer&) = delete;

  const TTokenizerSettings& Settings() const { return *fSettings; }

  // Forgets the text and the list; line, column and position start again,
  // and the character sets are read anew.
  void Reset() {
    PrepareClasses();
    fTokens = nullptr;
    fTokenData = {};
    fCurrentLine = 1;
    fCurrentCol = 1;
    fCurrentPos = 0;
    fPrevIsSA = false;
  }

  // Appends every token of aText to aTokens, then one end-of-data token at
  // the line and column where the text ended. The character sets are read
  // when it starts (Reset). aText must stay alive until it returns.
  void Tokenize(std::string_view aText, TTokenList<T>& aTokens) {
    Reset();
    fTokenData = aText;
    fTokens = &aTokens;
    bool skippedToEnd = false;
    while (HasData()) {
      std::unique_ptr<T> token = ReadToken();
      if (!token) {
        skippedToEnd = true;
        break;
      }
      aTokens.Add(std::move(token));
    }
    // The end token follows blanks only when the last read skipped some.
    if (!skippedToEnd) fPrevIsSA = false;
    std::unique_ptr<T> end = NewToken();
    MakeEndOfData(*end);
    aTokens.Add(std::move(end));
    Reset();
  }

protected:
  // Reads the next token, or null when only blanks and line breaks remain.
  virtual std::unique_ptr<T> ReadToken() {
    SkipWhitespace();
    if (!HasData()) return nullptr;
    std::unique_ptr<T> token = NewToken();
    const char c = fTokenData[fCurrentPos];
    if (fClass[static_cast<unsigned char>(c)] == kCommand) {
      const size_t start = fCurrentPos;
      ParseCommandChar(c, *token);
      // A language that read nothing would make the loop stand still.
      if (fCurrentPos == start) Advance();
      return token;
    }
    const std::string_view word = ReadWord();
    int index = fSettings->Keywords1().IndexOf(word);
    if (index >= 0) {
      MakeKeyword(index, word, *token);
    } else if ((index = fSettings->Keywords2().IndexOf(word)) >= 0) {
      MakeOperand(index, word, *token);
    } else {
      MakeIdentifier(word, *token);
    }
    return token;
  }

  // Collects the text up to (not including) the first byte of aChars, which
  // stays unread. A line break passed on the way is counted; a carriage
  // return stays in the text and a line feed right after it is dropped.
  // aFound is the stop byte, or 0 when the text ended first. The result is
  // the reused buffer: valid until the next read.
  virtual const std::string& ReadUntilAny(const TAnsiCharSet& aChars, char& aFound) {
    fBuilder.clear();
    aFound = '\0';
    while (HasData()) {
      const char c = fTokenData[fCurrentPos];
      if (aChars.Contains(c)) {
        aFound = c;
        break;
      }
      fBuilder += c;
      Advance();
      if (c == '\r' || c == '\n') NewLine(c);
    }
    return fBuilder;
  }
  // ReadUntilAny with the one stop byte aChar.
  virtual const std::string& ReadUntil(char aChar) {
    fBuilder.clear();
    while (HasData()) {
      const char c = fTokenData[fCurrentPos];
      if (c == aChar) break;
      fBuilder += c;
      Advance();
      if (c == '\r' || c == '\n') NewLine(c);
    }
    return fBuilder;
  }

  // The language's hooks; the base forms do nothing.
  // The current byte aChar is a command character; the token stands at its
  // place. Reads the token's text (at least aChar: when nothing is read, the
  // loop passes aChar itself).
  virtual void ParseCommandChar(char aChar, T& aToken) {
    (void)aChar;
    (void)aToken;
  }
  // aWord (as written; a view into the text, valid during this call) is in
  // neither list.
  virtual void MakeIdentifier(std::string_view aWord, T& aToken) {
    (void)aWord;
    (void)aToken;
  }
  // aToken is the final token, at the end of the text.
  virtual void MakeEndOfData(T& aToken) { (void)aToken; }
  // aWord stands at aIndex in Keywords1 (MakeKeyword) or Keywords2
  // (MakeOperand); it keeps its spelling as written.
  virtual void MakeKeyword(int aIndex, std::string_view aWord, T& aToken) {
    (void)aIndex;
    (void)aWord;
    (void)aToken;
  }
  virtual void MakeOperand(int aIndex, std::string_view aWord, T& aToken) {
    (void)aIndex;
    (void)aWord;
    (void)aToken;
  }

  // Helpers for the languages. The position is 0-based into the text.
  // Moves past the current byte, counting its columns.
  void Advance() {
    if (!HasData()) return;
    const auto b = static_cast<unsigned char>(fTokenData[fCurrentPos]);
    fCurrentCol += b < 0x80 ? 1 : featurelang_detail::ColumnsOfByte(fTokenData, fCurrentPos);
    ++fCurrentPos;
  }
  // True while bytes remain.
  bool HasData() const { return fCurrentPos < fTokenData.size(); }
  // The current byte; raises ETokenizerException "Tokenizer out of data"
  // past the end (HasData first avoids that).
  char CurrentChar() const {
    if (!HasData()) RaiseError("Tokenizer out of data");
    return fTokenData[fCurrentPos];
  }
  // The byte after the current one, or 0 when there is none; never raises.
  char PeekChar() const {
    return fCurrentPos + 1 < fTokenData.size() ? fTokenData[fCurrentPos + 1] : '\0';
  }
  // Counts a line break whose byte aChar was just passed: next line, column
  // 1; after a carriage return a line feed right behind it is skipped too.
  void NewLine(char aChar) {
    ++fCurrentLine;
    fCurrentCol = 1;
    if (aChar == '\r' && HasData() && fTokenData[fCurrentPos] == '\n') ++fCurrentPos;
  }
  // A new token at the current line and column.
  std::unique_ptr<T> NewToken() const { return std::make_unique<T>(fCurrentLine, fCurrentCol); }
  // Skips blanks and line breaks (a carriage return and line feed pair is
  // one break). fPrevIsSA tells whether anything was skipped.
  void SkipWhitespace() {
    fPrevIsSA = false;
    const size_t n = fTokenData.size();
    while (fCurrentPos < n) {
      const char c = fTokenData[fCurrentPos];
      const uint8_t k = fClass[static_cast<unsigned char>(c)];
      if (k == kBlank) {
        ++fCurrentCol;  // blanks are ASCII: one column each
        ++fCurrentPos;
      } else if (k == kBreak) {
        ++fCurrentPos;
        NewLine(c);
      } else {
        break;
      }
      fPrevIsSA = true;
    }
  }
  // Reads a word: the bytes up to a blank or command character (which stays
  // unread) or a line break (which is consumed and counted, so it is no
  // blank before the next token). The result is a view into the text.
  std::string_view ReadWord() {
    const size_t n = fTokenData.size();
    const size_t start = fCurrentPos;
    unsigned high = 0;
    size_t pos = start;
    while (pos < n) {
      const auto b = static_cast<unsigned char>(fTokenData[pos]);
      if (fClass[b] != kWord) break;
      high |= b;
      ++pos;
    }
    fCurrentCol += high < 0x80 ? static_cast<int>(pos - start)
                               : featurelang_detail::ColumnsOfSpan(fTokenData, start, pos);
    fCurrentPos = pos;
    const std::string_view word = fTokenData.substr(start, pos - start);
    if (pos < n && fClass[static_cast<unsigned char>(fTokenData[pos])] == kBreak) {
      const char c = fTokenData[pos];
      ++fCurrentPos;
      NewLine(c);
    }
    return word;
  }
  // Reads to the end of the line: the line break is consumed and counted
  // but not collected. The result is the reused buffer, valid until the
  // next read.
  const std::string& ReadToEndOfLine() {
    fBuilder.clear();
    const size_t n = fTokenData.size();
    const size_t start = fCurrentPos;
    size_t pos = start;
    while (pos < n && fTokenData[pos] != '\r' && fTokenData[pos] != '\n') ++pos;
    fBuilder.append(fTokenData.data() + start, pos - start);
    fCurrentCol += featurelang_detail::ColumnsOfSpan(fTokenData, start, pos);
    fCurrentPos = pos;
    if (pos < n) {
      const char c = fTokenData[pos];
      ++fCurrentPos;
      NewLine(c);
    }
    return fBuilder;
  }

  std::string_view fTokenData;
  TTokenList<T>* fTokens = nullptr;
  int fCurrentCol = 1;
  int fCurrentLine = 1;
  size_t fCurrentPos = 0;
  std::unique_ptr<TTokenizerSettings> fSettings;
  // True when a blank or line break was skipped right before the current
  // token (the FEA dash kinds depend on it).
  bool fPrevIsSA = false;
  std::string fBuilder;

private:
  enum : uint8_t { kWord, kBlank, kCommand, kBreak };
  // The class of every byte, from the settings' sets.
  void PrepareClasses() {
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      uint8_t k = kWord;
      if (b == '\r' || b == '\n') k = kBreak;
      else if (b >= 0x80) k = kWord;
      else if (fSettings->WhiteSpaceChars().Contains(c)) k = kBlank;
      else if (fSettings->CommandChars().Contains(c)) k = kCommand;
      fClass[b] = k;
    }
  }
  uint8_t fClass[256] = {};
};

}  // namespace vc
