#pragma once
// What the glyph-name dialog computes for each row: the new name of a
// glyph from its current name, in edit mode (the text line of the row),
// plain find and replace, or regular-expression replace (PCRE2, UTF mode,
// every match replaced, group references as PCRE2 writes them); and the
// check of the new names before they may be applied.
//
// The expression is compiled once per change of the options; the match
// and depth limits keep a pathological pattern from stalling a
// recomputation, and a match that fails on them leaves that name as it is.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vc {

struct TGlyphRenameOptions {
  bool FreeText = false;           // edit mode: the lines are the new names
  bool RegularExpression = false;  // else plain text
  bool CaseSensitive = true;
  std::string Search;
  std::string Replace;
};

class TGlyphNameRenamer {
public:
  TGlyphNameRenamer();
  ~TGlyphNameRenamer();
  TGlyphNameRenamer(const TGlyphNameRenamer&) = delete;
  TGlyphNameRenamer& operator=(const TGlyphNameRenamer&) = delete;

  // Takes the options; the expression is compiled again only when the
  // pattern or its case changed.
  void SetOptions(const TGlyphRenameOptions& aOptions);
  // Expression mode with a non-empty pattern that compiled.
  bool PatternValid() const { return fPatternValid; }

  // The new name of a glyph named aCurrent. aLine: the row's text line in
  // edit mode, null when the text has fewer lines (the name stays).
  // aMatched (find and replace only) tells whether the search text or
  // pattern occurs in aCurrent, which stays so for any replacement; a match
  // error counts as a match (the name is tried again next time).
  std::string NewName(const std::string& aCurrent, const std::string* aLine, bool* aMatched = nullptr) const;

private:
  struct TCompiled;
  TGlyphRenameOptions fOptions;
  std::unique_ptr<TCompiled> fCompiled;
  bool fPatternValid = false;
};

// Every occurrence of aSearch in aText replaced by aReplace; without case
// sensitivity ASCII letters match either case. An empty search text
// changes nothing. aCount, when given, receives the number of occurrences.
std::string ReplaceAllText(const std::string& aText, const std::string& aSearch, const std::string& aReplace,
                           bool aCaseSensitive, size_t* aCount = nullptr);

// Why a row's new name cannot be applied, or empty when it can.
extern const char* const kGlyphNameEmpty;
extern const char* const kGlyphNameDuplicate;

// Checks the changed rows: aFinalNames are the names every glyph of the
// font will have afterwards (by glyph index), aChanged the indexes whose
// name changes. The answer holds one reason per entry of aChanged (empty
// when that name is fine): an empty name, or one that another glyph has
// afterwards.
std::vector<std::string> CheckNewGlyphNames(const std::vector<std::string>& aFinalNames,
                                            const std::vector<int32_t>& aChanged);

// A history of texts, newest first, one entry a line: aText (when not
// empty) moves to the front with its casing, replacing an entry that
// differs only in case, and at most aLimit entries stay.
std::vector<std::string> HistoryLines(const std::string& aStored);
std::string HistoryText(const std::vector<std::string>& aLines);
void PushHistory(std::vector<std::string>& aLines, const std::string& aText, size_t aLimit = 15);

}  // namespace vc
