/*
 * Computes new glyph names by line-for-line replacement, plain text replacement or PCRE2
 * substitution, checks the results for empty and duplicate names, and keeps a history list of
 * texts. SetOptions has to run before NewName, which reads the stored options and the compiled
 * expression without changing them itself. NewName handles one glyph at a time, while
 * CheckNewGlyphNames needs the names of the whole font because a duplicate may sit on a glyph that
 * was not renamed. The history functions work on a plain list and its newline-separated stored
 * form.
 */
#include "dialogs/glyph_name_rename.h"

// Has to be defined before pcre2.h is included: it makes the unsuffixed pcre2 names stand for the
// 8-bit library, which suits std::string.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string_view>
#include <unordered_map>

namespace vc {

const char* const kGlyphNameEmpty = "The new name is empty.";
const char* const kGlyphNameDuplicate = "Another glyph has this name.";

namespace {

// Enough for any sensible glyph-name pattern, and a bound on the work of a
// pathological one (a few milliseconds per name at most).
constexpr uint32_t kMatchLimit = 1000;
// Bounds the nesting of backtracking, while kMatchLimit bounds the amount of matching. Exceeding
// either makes pcre2_substitute return an error, which NewName answers with the old name.
constexpr uint32_t kDepthLimit = 250;

// Works on A to Z alone and ignores the locale, so the bytes of multi-byte UTF-8 characters pass
// through unchanged.
char AsciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Owns the three PCRE2 objects one expression needs. The pointers start as null and are tested
// before being freed, so an instance that was only partly filled can be destroyed as well.
struct TGlyphNameRenamer::TCompiled {
  pcre2_code* Code = nullptr;
  pcre2_match_context* Context = nullptr;
  pcre2_match_data* Data = nullptr;
  ~TCompiled() {
    if (Data) pcre2_match_data_free(Data);
    if (Context) pcre2_match_context_free(Context);
    if (Code) pcre2_code_free(Code);
  }
};

TGlyphNameRenamer::TGlyphNameRenamer() = default;
// Defined here rather than in the header because unique_ptr needs the complete TCompiled to delete
// it.
TGlyphNameRenamer::~TGlyphNameRenamer() = default;

void TGlyphNameRenamer::SetOptions(const TGlyphRenameOptions& aOptions) {
  const bool recompile =
      !fCompiled || aOptions.Search != fOptions.Search || aOptions.CaseSensitive != fOptions.CaseSensitive;
  fOptions = aOptions;
  const bool wanted = !aOptions.FreeText && aOptions.RegularExpression && !aOptions.Search.empty();
  if (!wanted) {
    fPatternValid = false;
    return;
  }
  if (!recompile) {
    fPatternValid = true;
    return;
  }
  // Drops the old expression first, so a pattern that fails to compile leaves none behind and
  // NewName returns the names unchanged.
  fCompiled.reset();
  fPatternValid = false;
  int error = 0;
  PCRE2_SIZE offset = 0;
  // With PCRE2_UTF both pattern and names are taken as UTF-8, so "." matches a whole character
  // rather than a byte, and a name that is not valid UTF-8 ends in a match error.
  const uint32_t flags = PCRE2_UTF | (aOptions.CaseSensitive ? 0 : PCRE2_CASELESS);
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(aOptions.Search.data()), aOptions.Search.size(), flags,
                                   &error, &offset, nullptr);
  if (!code) return;
  // From here the code object belongs to compiled, so the early return below frees it along with
  // whatever else was created.
  auto compiled = std::make_unique<TCompiled>();
  compiled->Code = code;
  compiled->Context = pcre2_match_context_create(nullptr);
  compiled->Data = pcre2_match_data_create_from_pattern(code, nullptr);
  if (!compiled->Context || !compiled->Data) return;
  pcre2_set_match_limit(compiled->Context, kMatchLimit);
  pcre2_set_depth_limit(compiled->Context, kDepthLimit);
  fCompiled = std::move(compiled);
  fPatternValid = true;
}

std::string TGlyphNameRenamer::NewName(const std::string& aCurrent, const std::string* aLine, bool* aMatched) const {
  if (aMatched) *aMatched = false;
  // A row without a line keeps its name. aMatched stays false in this mode, even when the line
  // differs from the name.
  if (fOptions.FreeText) return aLine ? *aLine : aCurrent;
  if (!fOptions.RegularExpression) {
    size_t count = 0;
    std::string out = ReplaceAllText(aCurrent, fOptions.Search, fOptions.Replace, fOptions.CaseSensitive, &count);
    if (aMatched) *aMatched = count > 0;
    return out;
  }
  if (!fPatternValid || !fCompiled) return aCurrent;
  // With the overflow flag a buffer that is too small does not just fail: PCRE2 goes on counting
  // and puts the needed size into length.
  const uint32_t flags = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  // A first guess that fits most names in one go: a name of 5 bytes and a replacement of 1 byte
  // get 5 * 2 + 1 + 16 = 27 bytes.
  std::string out(aCurrent.size() * 2 + fOptions.Replace.size() + 16, '\0');
  // Two rounds are enough, as the second one uses the size reported by the first.
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE length = out.size();
    const int rc = pcre2_substitute(fCompiled->Code, reinterpret_cast<PCRE2_SPTR>(aCurrent.data()), aCurrent.size(), 0,
                                    flags, fCompiled->Data, fCompiled->Context,
                                    reinterpret_cast<PCRE2_SPTR>(fOptions.Replace.data()), fOptions.Replace.size(),
                                    reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    // A result of 0 or more is the number of replacements made; at 0 the buffer holds an unchanged
    // copy of the name. length then excludes the closing zero, so the resize leaves just the text.
    if (rc >= 0) {
      if (aMatched) *aMatched = rc > 0;
      out.resize(length);
      return out;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) break;
    out.assign(length + 1, '\0');
  }
  // A match error (a limit, a bad group reference): the name stays.
  if (aMatched) *aMatched = true;
  return aCurrent;
}

std::string ReplaceAllText(const std::string& aText, const std::string& aSearch, const std::string& aReplace,
                           bool aCaseSensitive, size_t* aCount) {
  if (aCount) *aCount = 0;
  // The empty search text has to be refused here: it would match everywhere without moving i
  // forward, and the loop would not end.
  if (aSearch.empty() || aSearch.size() > aText.size()) return aText;
  std::string out;
  size_t i = 0;
  while (i < aText.size()) {
    bool match = i + aSearch.size() <= aText.size();
    for (size_t k = 0; match && k < aSearch.size(); ++k) {
      const char a = aText[i + k], b = aSearch[k];
      match = aCaseSensitive ? a == b : AsciiLowerChar(a) == AsciiLowerChar(b);
    }
    if (match) {
      out += aReplace;
      // Continues behind the match in the source text, so matches do not overlap and inserted text
      // is not searched again. "aaa" with "aa" replaced by "b" gives "ba" and a count of 1.
      i += aSearch.size();
      if (aCount) ++*aCount;
    } else {
      out += aText[i++];
    }
  }
  return out;
}

std::vector<std::string> CheckNewGlyphNames(const std::vector<std::string>& aFinalNames,
                                            const std::vector<int32_t>& aChanged) {
  // Only the changed names are counted: a few changed rows cost a look-up
  // per glyph, not a table of every name.
  std::unordered_map<std::string_view, int32_t> counts;
  counts.reserve(aChanged.size());
  // Entries start at 0 and are counted in the next loop over all final names, so an index listed
  // twice in aChanged does not make its name look like a duplicate. The keys are views into
  // aFinalNames, which must not change while counts is in use.
  for (const int32_t index : aChanged)
    if (index >= 0 && static_cast<size_t>(index) < aFinalNames.size()) counts.emplace(aFinalNames[static_cast<size_t>(index)], 0);
  for (const std::string& name : aFinalNames)
    if (const auto it = counts.find(name); it != counts.end()) ++it->second;
  std::vector<std::string> reasons(aChanged.size());
  for (size_t i = 0; i < aChanged.size(); ++i) {
    const int32_t index = aChanged[i];
    if (index < 0 || static_cast<size_t>(index) >= aFinalNames.size()) continue;
    const std::string& name = aFinalNames[static_cast<size_t>(index)];
    // Tested before the count, so that several empty names are reported as empty and not as
    // duplicates.
    if (name.empty()) reasons[i] = kGlyphNameEmpty;
    else if (counts[name] > 1) reasons[i] = kGlyphNameDuplicate;
  }
  return reasons;
}

std::vector<std::string> HistoryLines(const std::string& aStored) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < aStored.size()) {
    size_t end = aStored.find('\n', start);
    if (end == std::string::npos) end = aStored.size();
    std::string line = aStored.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    // After a last line without a newline, end is the size of the text, so start passes it and the
    // loop stops.
    start = end + 1;
  }
  return lines;
}

std::string HistoryText(const std::vector<std::string>& aLines) {
  std::string text;
  // Each entry, the last one included, ends with the newline at which HistoryLines cuts. An empty
  // entry would not survive the round trip, since empty lines are skipped there.
  for (const std::string& line : aLines) text += line + "\n";
  return text;
}

// aText must not refer to an entry of aLines, because matching entries are erased before it is
// inserted. Pushing "B" onto "a", "b" gives "B", "a".
void PushHistory(std::vector<std::string>& aLines, const std::string& aText, size_t aLimit) {
  if (!aText.empty()) {
    const auto same = [&](const std::string& aEntry) {
      if (aEntry.size() != aText.size()) return false;
      for (size_t i = 0; i < aText.size(); ++i)
        if (AsciiLowerChar(aEntry[i]) != AsciiLowerChar(aText[i])) return false;
      return true;
    };
    std::erase_if(aLines, same);
    aLines.insert(aLines.begin(), aText);
  }
  // Runs for an empty text too, so a stored list that is too long is cut even when nothing is
  // added. The oldest entries stand at the end and go first.
  if (aLines.size() > aLimit) aLines.resize(aLimit);
}

}  // namespace vc
