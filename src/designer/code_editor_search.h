#pragma once
// Search and replace in the text of the feature code editor, over PCRE2 in
// UTF mode. A plain search text is matched literally (PCRE2_LITERAL); a
// regular expression runs under a match limit of one million and a depth
// limit of ten thousand, and a run that reaches either stops with
// ssTooComplex instead of hanging the window.
//
//   TTextSearch search("foo", options);
//   if (!search.Valid()) show(search.Error());
//   TSearchMatch m = search.Find(text, 0, text.size(), caret, false);
//   TReplaceResult r = search.ReplaceAll(text, 0, text.size(), "bar");
//
// Offsets are byte offsets into UTF-8 text. Whole words: the bytes around a
// match must not be word characters (letters, digits, "_" and every
// non-ASCII character).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vc {

struct TTextSearchOptions {
  bool MatchCase = false;
  bool WholeWord = false;
  bool RegularExpression = false;
};

enum class TSearchStatus { ssFound, ssNotFound, ssTooComplex };

struct TSearchMatch {
  TSearchStatus Status = TSearchStatus::ssNotFound;
  size_t Start = 0;
  size_t End = 0;
};

struct TReplaceResult {
  TSearchStatus Status = TSearchStatus::ssNotFound;  // ssFound when anything was replaced
  size_t Count = 0;
  // The bytes [SpanStart, SpanEnd) of the text become Replacement.
  size_t SpanStart = 0;
  size_t SpanEnd = 0;
  std::string Replacement;
};

// The text shown when a run reaches a limit.
inline constexpr const char* kSearchTooComplex = "Search stopped: the expression is too complex.";

class TTextSearch {
public:
  TTextSearch(const std::string& aPattern, const TTextSearchOptions& aOptions);
  ~TTextSearch();
  TTextSearch(const TTextSearch&) = delete;
  TTextSearch& operator=(const TTextSearch&) = delete;

  // False when the expression does not compile; Error() then says why.
  bool Valid() const { return fCode != nullptr; }
  const std::string& Error() const { return fError; }

  // Forward: the first match starting at or after aFrom; an empty match at
  // aFrom itself is passed over when aSkipEmptyAtFrom is set (a repeated
  // search moves on). Backward: the last match that ends at or before
  // aFrom. Only matches inside [aScopeStart, aScopeEnd) count.
  TSearchMatch Find(std::string_view aText, size_t aScopeStart, size_t aScopeEnd, size_t aFrom, bool aBackwards,
                    bool aSkipEmptyAtFrom = false) const;
  // Every match inside [aStart, aEnd), left to right (an empty match moves
  // on by one character), replaced by aReplacement: literally for a plain
  // search, with "$1", "${name}" and "$$" substituted for a regular
  // expression. Nothing is replaced when the run stops at a limit.
  TReplaceResult ReplaceAll(std::string_view aText, size_t aStart, size_t aEnd, const std::string& aReplacement) const;

private:
  struct TRaw {
    int Rc;
    size_t Start, End;
  };
  // The next match from aOffset whose start lies before aEnd, checked for
  // whole words (Rc 1), none (Rc 0), or a limit (Rc < 0).
  TRaw Next(std::string_view aText, size_t aOffset, size_t aEnd) const;
  bool IsWholeWord(std::string_view aText, size_t aStart, size_t aEnd) const;

  TTextSearchOptions fOptions;
  void* fCode = nullptr;        // pcre2_code_8
  void* fMatchData = nullptr;   // pcre2_match_data_8
  void* fMatchContext = nullptr;
  std::string fError;
};

}  // namespace vc
