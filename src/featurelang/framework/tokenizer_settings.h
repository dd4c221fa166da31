#pragma once
// What a feature language tells the generic tokenizer: which bytes are
// blanks, which bytes start a token the language reads itself (command
// characters), and two word lists whose hits become keywords and operands.
// A language derives a settings class that fills these in its constructor and
// hands the tokenizer a factory for it:
//
//   class TMySettings : public TTokenizerSettings {
//   public:
//     TMySettings() {
//       fWhiteSpaceChars = TAnsiCharSet(" \t");
//       fCommandChars = TAnsiCharSet("{};");
//       fKeywords1.Add("feature");   // MakeKeyword gets index 0
//     }
//   };
//   TMyTokenizer tokenizer(&CreateTokenizerSettings<TMySettings>);
//
// Text is UTF-8. Carriage return and line feed are line breaks in every
// language whatever the sets hold, and bytes from 0x80 up (the parts of
// non-ASCII characters) always belong to words: the tokenizer never treats
// them as blanks or command characters.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vc {

// A set of the 256 byte values.
class TAnsiCharSet {
public:
  constexpr TAnsiCharSet() = default;
  // The set of the bytes of aChars.
  constexpr explicit TAnsiCharSet(std::string_view aChars) {
    for (char c : aChars) Include(c);
  }
  constexpr bool Contains(char aChar) const {
    const auto b = static_cast<unsigned char>(aChar);
    return (fBits[b >> 6] >> (b & 63)) & 1u;
  }
  constexpr TAnsiCharSet& Include(char aChar) {
    const auto b = static_cast<unsigned char>(aChar);
    fBits[b >> 6] |= uint64_t{1} << (b & 63);
    return *this;
  }
  constexpr TAnsiCharSet& Exclude(char aChar) {
    const auto b = static_cast<unsigned char>(aChar);
    fBits[b >> 6] &= ~(uint64_t{1} << (b & 63));
    return *this;
  }
  constexpr bool Empty() const { return (fBits[0] | fBits[1] | fBits[2] | fBits[3]) == 0; }
  constexpr bool operator==(const TAnsiCharSet&) const = default;

private:
  uint64_t fBits[4] = {0, 0, 0, 0};
};

// An ordered word list looked up without regard to the case of ASCII
// letters (other bytes compare as they are: the keywords of every language
// are ASCII). A word's index is its position in the list; a word added
// twice is found at its first position.
class TKeywordList {
public:
  // Appends the word; returns its position.
  int Add(std::string aWord);
  void Clear();
  int Count() const { return static_cast<int>(fWords.size()); }
  // The word at aIndex as it was added; aIndex must be in 0..Count-1.
  const std::string& operator[](int aIndex) const { return fWords[static_cast<size_t>(aIndex)]; }
  const std::vector<std::string>& Words() const { return fWords; }
  // The position of the word, or -1. Allocates nothing.
  int IndexOf(std::string_view aWord) const;

private:
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view aText) const { return std::hash<std::string_view>{}(aText); }
  };
  std::vector<std::string> fWords;
  // Lower-cased spelling -> first position.
  std::unordered_map<std::string, int, THash, std::equal_to<>> fIndex;
  size_t fMinLength = SIZE_MAX;
  size_t fMaxLength = 0;
};

// The character sets and word lists of one language. The base constructor
// leaves everything empty.
class TTokenizerSettings {
public:
  TTokenizerSettings() = default;
  virtual ~TTokenizerSettings() = default;

  // The first list (keywords) and the second (operands).
  const TKeywordList& Keywords1() const { return fKeywords1; }
  const TKeywordList& Keywords2() const { return fKeywords2; }
  // Bytes skipped between tokens; they also end a word.
  const TAnsiCharSet& WhiteSpaceChars() const { return fWhiteSpaceChars; }
  void SetWhiteSpaceChars(const TAnsiCharSet& aChars) { fWhiteSpaceChars = aChars; }
  // Bytes that start a token the language reads itself; they end a word.
  const TAnsiCharSet& CommandChars() const { return fCommandChars; }
  void SetCommandChars(const TAnsiCharSet& aChars) { fCommandChars = aChars; }

protected:
  TKeywordList fKeywords1;
  TKeywordList fKeywords2;
  TAnsiCharSet fWhiteSpaceChars;
  TAnsiCharSet fCommandChars;
};

// Makes a language's settings: the tokenizer's way to create the right
// subclass (CreateTokenizerSettings<TMySettings>).
using TTokenizerSettingsClass = std::unique_ptr<TTokenizerSettings> (*)();

template <class S>
std::unique_ptr<TTokenizerSettings> CreateTokenizerSettings() {
  return std::make_unique<S>();
}

}  // namespace vc
