/*
 * Searches UTF-8 text with a PCRE2 pattern compiled once in the constructor, for plain text and
 * regular expressions alike. Find and ReplaceAll both step through the text with Next, which
 * applies the whole-word rule and returns Rc 1 for a match, 0 for none and a negative PCRE2 error.
 * Next writes into the shared fMatchData, so one object can run one search at a time, and
 * ReplaceAll must use a match before asking for another. A pattern that fails to compile leaves
 * its message in fError, and both searches then return a default result.
 */
#include "designer/code_editor_search.h"

// Has to stand before the include: it selects the 8-bit functions behind the unsuffixed names.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <vector>

namespace vc {

namespace {

// These bound the backtracking of a costly pattern; exceeding one makes pcre2_match return a
// negative code, reported as ssTooComplex.
constexpr uint32_t kMatchLimit = 1000000;
constexpr uint32_t kDepthLimit = 10000;

pcre2_code* Code(void* p) { return static_cast<pcre2_code*>(p); }
pcre2_match_data* Data(void* p) { return static_cast<pcre2_match_data*>(p); }
pcre2_match_context* Context(void* p) { return static_cast<pcre2_match_context*>(p); }

bool IsWordByte(unsigned char c) {
  // Bytes from 0x80 up count as word characters, so a match touching a non-ASCII character is not
  // a whole word.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// The offset one character after aPos.
size_t NextChar(std::string_view aText, size_t aPos) {
  // Steps over continuation bytes: from a two-byte "é" at 4 to 6. At the text's end the result
  // lies past it, which ends the loop in Next.
  ++aPos;
  while (aPos < aText.size() && (static_cast<unsigned char>(aText[aPos]) & 0xC0) == 0x80) ++aPos;
  return aPos;
}

}  // namespace

TTextSearch::TTextSearch(const std::string& aPattern, const TTextSearchOptions& aOptions) : fOptions(aOptions) {
  uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (!aOptions.MatchCase) flags |= PCRE2_CASELESS;
  // PCRE2_MULTILINE lets ^ and $ match at each line; PCRE2_LITERAL takes "a.b" as those three
  // characters, so "axb" is no match.
  if (aOptions.RegularExpression) flags |= PCRE2_UCP | PCRE2_MULTILINE;
  else flags |= PCRE2_LITERAL;
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(aPattern.data()), aPattern.size(), flags, &error,
                                   &errorOffset, nullptr);
  if (!code) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(error, buffer, sizeof buffer);
    fError = reinterpret_cast<const char*>(buffer);
    return;
  }
  fCode = code;
  fMatchData = pcre2_match_data_create_from_pattern(code, nullptr);
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(context, kMatchLimit);
  pcre2_set_depth_limit(context, kDepthLimit);
  fMatchContext = context;
}

TTextSearch::~TTextSearch() {
  pcre2_match_context_free(Context(fMatchContext));
  pcre2_match_data_free(Data(fMatchData));
  pcre2_code_free(Code(fCode));
}

bool TTextSearch::IsWholeWord(std::string_view aText, size_t aStart, size_t aEnd) const {
  if (aStart > 0 && IsWordByte(static_cast<unsigned char>(aText[aStart - 1]))) return false;
  return aEnd >= aText.size() || !IsWordByte(static_cast<unsigned char>(aText[aEnd]));
}

TTextSearch::TRaw TTextSearch::Next(std::string_view aText, size_t aOffset, size_t aEnd) const {
  while (aOffset <= aEnd) {
    // The subject starts at the beginning of the text, so lookbehind and ^ see what precedes
    // aOffset, while nothing from aEnd on is visible.
    const int rc = pcre2_match(Code(fCode), reinterpret_cast<PCRE2_SPTR>(aText.data()), aEnd, aOffset, 0,
                               Data(fMatchData), Context(fMatchContext));
    if (rc == PCRE2_ERROR_NOMATCH) return {0, 0, 0};
    if (rc < 0) return {rc, 0, 0};
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(Data(fMatchData));
    const size_t start = ovector[0];
    // \K may report an end before the start.
    const size_t end = ovector[1] < start ? start : ovector[1];
    if (!fOptions.WholeWord || IsWholeWord(aText, start, end)) return {1, start, end};
    // Resumes after the rejected match's first character: in "concat cat", "cat" at 3 is refused
    // and the one at 7 found.
    aOffset = NextChar(aText, start);
  }
  return {0, 0, 0};
}

TSearchMatch TTextSearch::Find(std::string_view aText, size_t aScopeStart, size_t aScopeEnd, size_t aFrom,
                               bool aBackwards, bool aSkipEmptyAtFrom) const {
  TSearchMatch result;
  if (!fCode) return result;
  aScopeEnd = std::min(aScopeEnd, aText.size());
  // std::clamp needs aScopeStart to be no greater than the trimmed aScopeEnd.
  aFrom = std::clamp(aFrom, aScopeStart, aScopeEnd);
  if (!aBackwards) {
    size_t offset = aFrom;
    for (;;) {
      const TRaw raw = Next(aText, offset, aScopeEnd);
      if (raw.Rc < 0) result.Status = TSearchStatus::ssTooComplex;
      if (raw.Rc <= 0) return result;
      // Lets a repeated search leave an empty match at the cursor by trying again one character
      // on.
      if (aSkipEmptyAtFrom && raw.Start == aFrom && raw.End == aFrom) {
        if (offset >= aScopeEnd) return result;
        offset = NextChar(aText, offset);
        continue;
      }
      return {TSearchStatus::ssFound, raw.Start, raw.End};
    }
  }
  // Backward: the last of the matches left to right that ends by aFrom.
  size_t offset = aScopeStart;
  // For "aa" in "aa aa aa" with aFrom 5, the matches end at 2, 5 and 8; the one from 3 to 5 is
  // kept, and the last stops the scan.
  while (offset <= aFrom) {
    const TRaw raw = Next(aText, offset, aScopeEnd);
    if (raw.Rc < 0) return {TSearchStatus::ssTooComplex, 0, 0};
    if (raw.Rc == 0 || raw.End > aFrom) break;
    if (!(aSkipEmptyAtFrom && raw.Start == aFrom && raw.End == aFrom)) result = {TSearchStatus::ssFound, raw.Start, raw.End};
    if (raw.End == raw.Start) {
      if (raw.End >= aScopeEnd) break;
      offset = NextChar(aText, raw.End);
    } else {
      offset = raw.End;
    }
  }
  return result;
}

TReplaceResult TTextSearch::ReplaceAll(std::string_view aText, size_t aStart, size_t aEnd,
                                       const std::string& aReplacement) const {
  TReplaceResult result;
  if (!fCode) return result;
  aEnd = std::min(aEnd, aText.size());
  std::string out;
  size_t copied = aStart;
  size_t offset = aStart;
  std::vector<char> buffer;
  while (offset <= aEnd) {
    const TRaw raw = Next(aText, offset, aEnd);
    if (raw.Rc < 0) return {TSearchStatus::ssTooComplex, 0, 0, 0, {}};
    if (raw.Rc == 0) break;
    // Text before the first match stays out: replacing a by b in "xaxax" gives the span 1 to 4 and
    // the replacement "bxb".
    if (result.Count == 0) result.SpanStart = copied = raw.Start;
    out.append(aText.substr(copied, raw.Start - copied));
    if (fOptions.RegularExpression) {
      // The match data holds this match: substitute its groups alone.
      PCRE2_SIZE length = std::max<size_t>(aReplacement.size() * 2 + 64, buffer.size());
      // On overflow PCRE2 stores the needed size in outLength, so the second pass fits.
      for (;;) {
        buffer.resize(length);
        PCRE2_SIZE outLength = buffer.size();
        const int rc = pcre2_substitute(
            Code(fCode), reinterpret_cast<PCRE2_SPTR>(aText.data()), aEnd, raw.Start,
            PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH,
            Data(fMatchData), Context(fMatchContext), reinterpret_cast<PCRE2_SPTR>(aReplacement.data()),
            aReplacement.size(), reinterpret_cast<PCRE2_UCHAR*>(buffer.data()), &outLength);
        if (rc == PCRE2_ERROR_NOMEMORY) {
          length = outLength;
          continue;
        }
        if (rc < 0) out.append(aReplacement);  // an unknown group: the text as typed
        else out.append(buffer.data(), outLength);
        break;
      }
    } else {
      out.append(aReplacement);
    }
    ++result.Count;
    copied = raw.End;
    result.SpanEnd = raw.End;
    // Without a step forward an empty match would repeat for ever. Replacing x* by - in "ab" gives
    // "-a-b-".
    if (raw.End == raw.Start) {
      if (raw.End >= aEnd) break;
      // The character after an empty match stays as it is.
      const size_t next = NextChar(aText, raw.End);
      out.append(aText.substr(raw.End, next - raw.End));
      copied = result.SpanEnd = offset = next;
    } else {
      offset = raw.End;
    }
  }
  if (result.Count > 0) {
    result.Status = TSearchStatus::ssFound;
    result.Replacement = std::move(out);
  }
  return result;
}

}  // namespace vc
