/*
 * Cuts the bytes of a bound stream into tokens and stops at each operator word, leaving the
 * numbers before it on a fixed stack. A caller binds the data with SetStream, then loops on
 * GoToNextOperator and pops the operands before the next call, which empties the stack. Whitespace
 * or a delimiter closes a token, FinishToken sorts it into operator, number or neither, and the
 * delimiter then decides which bytes to skip. The methods share one read position, fOffset, which
 * only moves forward until SetStream resets it.
 */
#include "sources/content_stack.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "runtime/utils_numbers.h"

namespace vc::pdf {

namespace {

bool IsWhitespace(uint8_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

bool IsDelimiter(uint8_t c) {
  switch (c) {
    case '%': case '(': case ')': case '/': case '<': case '>': case '[': case ']': case '{': case '}':
      return true;
    default:
      return false;
  }
}

// Only the first byte decides, so "f*" is an operator word while "-5" and ".5" go on to the number
// parser.
bool StartsOperator(uint8_t c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
  return c == '"' || c == '\'' || c == '*' || c == '@' || c == '_' || (c >= 'a' && c <= 'z');
}

// Built once, on the first call. The keys are views of string literals, which live as long as the
// program; a key made from a temporary string would dangle. Case matters: "m" is a move, "M" a
// graphics state setting.
const std::unordered_map<std::string_view, TOperatorType>& OperatorTable() {
  using enum TOperatorType;
  static const std::unordered_map<std::string_view, TOperatorType> table = [] {
    std::unordered_map<std::string_view, TOperatorType> t;
    auto add = [&t](std::initializer_list<std::string_view> aWords, TOperatorType aType) {
      for (std::string_view w : aWords) t.emplace(w, aType);
    };
    add({"cm", "concat"}, otConcat);
    add({"translate"}, otTranslate);
    add({"scale"}, otScale);
    add({"rotate"}, otRotate);
    add({"re"}, otRectangle);
    add({"m", "mo", "moveto"}, otMove);
    add({"l", "L", "li", "lineto"}, otLine);
    add({"c", "cv", "curveto"}, otCurve);
    add({"rcurveto"}, otRCurve);
    add({"v", "V"}, otCurveV);
    add({"y", "Y"}, otCurveY);
    add({"clp", "W", "W*"}, otClip);
    add({"h", "cp", "closepath"}, otClosePath);
    // Stroking and filling share a class, and the path conversion treats it just like otClosePath.
    add({"s", "S", "stroke", "f", "F", "f*", "B", "B*", "b", "b*"}, otFillPath);
    add({"n"}, otPathPaintingOther);
    add({"q", "gsave"}, otGraphicsStateSave);
    add({"Q", "grestore"}, otGraphicsStateRestore);
    add({"w", "J", "j", "M", "d", "ri", "i", "gs"}, otGraphicsStateOther);
    add({"BT"}, otBeginTextObject);
    add({"ET"}, otEndTextObject);
    add({"CS", "cs", "SC", "SCN", "sc", "scn", "G", "g", "RG", "rg", "K", "k"}, otColorOther);
    add({"MP", "DP", "BMC", "BDC", "EMC"}, otMarkedContentOther);
    add({"Do"}, otDo);
    add({"sh"}, otsh);
    return t;
  }();
  return table;
}

}  // namespace

TOperatorType TContentStack::OperatorTypeOf(const std::string& aWord, bool aProcessRelativeCurve) {
  // Kept out of the table because its class depends on the flag.
  if (aWord == "C") return aProcessRelativeCurve ? TOperatorType::otRCurve : TOperatorType::otCurve;
  const auto& table = OperatorTable();
  const auto it = table.find(aWord);
  return it == table.end() ? TOperatorType::otNotSupported : it->second;
}

void TContentStack::SetStream(const TMemoryStream& aStream) {
  Clear();
  fData = aStream.Memory();
  fSize = static_cast<int64_t>(aStream.Bytes().size());
  fOffset = 0;
}

double TContentStack::Pop() {
  // Missing operands read as zero: "5 moveto" pops y = 5 and then x = 0.
  if (fNumberOfItems == 0) return 0.0;
  return fItems[--fNumberOfItems];
}

void TContentStack::Push(double aValue) {
  // The 49th operand empties the stack and is lost; a 50th would then be the only item.
  if (fNumberOfItems >= kMaxItems) {
    fNumberOfItems = 0;
    return;
  }
  fItems[fNumberOfItems++] = aValue;
}

uint8_t TContentStack::GetNextChar() {
  // A 0 may also be a real byte of the data; EndOfStream tells the two apart.
  if (fOffset >= fSize) return 0;
  return fData[fOffset++];
}

std::string TContentStack::GoToEOL() {
  const int64_t start = fOffset;
  while (fOffset < fSize && fData[fOffset] != 10 && fData[fOffset] != 13) ++fOffset;
  std::string line(reinterpret_cast<const char*>(fData + start), static_cast<size_t>(fOffset - start));
  // One byte of the line end is consumed, so after CR LF the LF remains and the next call returns
  // an empty line.
  if (fOffset < fSize) ++fOffset;
  return line;
}

bool TContentStack::SkipLineStartingWith(const char* aPrefix) {
  const int64_t start = fOffset;
  while (fOffset < fSize && fData[fOffset] != 10 && fData[fOffset] != 13) ++fOffset;
  const auto length = static_cast<int64_t>(std::strlen(aPrefix));
  // The length test keeps memcmp inside the line. The line is consumed whether it matches or not.
  const bool match = fOffset - start >= length && std::memcmp(fData + start, aPrefix, static_cast<size_t>(length)) == 0;
  if (fOffset < fSize) ++fOffset;
  return match;
}

void TContentStack::LeftTrim() {
  while (fOffset < fSize && (fData[fOffset] == 10 || fData[fOffset] == 13 || fData[fOffset] == 32)) ++fOffset;
}

void TContentStack::SkipBinarySection() {
  while (fOffset < fSize) {
    const uint8_t b = fData[fOffset++];
    if (IsWhitespace(b)) continue;
    // b is the first nonblank byte of a line and the call skips the rest, so the call must stand
    // first: with b tested first, a line not starting with "%" would not be skipped, and an end
    // mark in its middle would count.
    if (SkipLineStartingWith("%EndBinary") && b == '%') return;
  }
}

void TContentStack::FinishToken(int64_t aStart, int64_t aEnd, bool& aFound) {
  // Blanks and control characters around the token do not belong to it.
  while (aStart < aEnd && fData[aStart] <= 32) ++aStart;
  while (aEnd > aStart && fData[aEnd - 1] <= 32) --aEnd;
  if (aStart >= aEnd) return;
  std::string token(reinterpret_cast<const char*>(fData + aStart), static_cast<size_t>(aEnd - aStart));
  if (StartsOperator(fData[aStart])) {
    // Looked up before the move, which gives the token's text away.
    fOperatorType = OperatorTypeOf(token, ProcessRelativeCurve);
    fOperator = std::move(token);
    aFound = true;
    return;
  }
  double value = 0;
  // A token that is neither operator nor number is dropped and leaves the stack alone.
  if (TryStrToFloatInvariant(token, value)) Push(value);
}

bool TContentStack::GoToNextOperator() {
  Clear();
  LeftTrim();
  fOperator.clear();
  bool found = false;
  int64_t tokenStart = fOffset;
  while (fOffset < fSize && !found) {
    const uint8_t c = fData[fOffset];
    if (!IsWhitespace(c) && !IsDelimiter(c)) {
      ++fOffset;
      continue;
    }
    // fOffset stands on the byte that ended the token. For "10 20 m" and a line feed, the calls
    // push 10, push 20 and then report "m".
    FinishToken(tokenStart, fOffset, found);
    // A delimiter that ends an operator word is left for the next scan, so
    // that "l[" or "Tf(" neither loses the operands nor opens the string.
    if (found) break;
    ++fOffset;
    switch (c) {
      case '%':
        // The first "%" is already consumed, so this matches a "%%BeginBinary" line; any other
        // comment is skipped to its line end by the same call.
        if (SkipLineStartingWith("%BeginBinary")) SkipBinarySection();
        break;
      case '(':
        while (fOffset < fSize) {
          const uint8_t b = fData[fOffset++];
          // The byte after a backslash is skipped unread, so an escaped parenthesis does not end
          // the string.
          if (b == '\\') {
            if (fOffset < fSize) ++fOffset;
          } else if (b == ')') {
            break;
          }
        }
        break;
      case '/':
        // In "/F1 12 Tf" the name goes together with its blank, and 12 stays as an operand.
        while (fOffset < fSize && !IsWhitespace(fData[fOffset++])) {
        }
        break;
      case '<':
        if (fOffset < fSize && fData[fOffset] == '>') break;
        if (fOffset < fSize && fData[fOffset] == '~') {
          ++fOffset;
          bool tilde = false;
          while (fOffset < fSize) {
            const uint8_t b = fData[fOffset++];
            // ">" alone can be ASCII85 data, so only "~>" ends the string.
            if (tilde && b == '>') break;
            tilde = b == '~';
          }
          break;
        }
        // Hex strings and dictionaries end at the first ">"; the second one of ">>" is then passed
        // over as a plain delimiter.
        while (fOffset < fSize && fData[fOffset++] != '>') {
        }
        break;
      case '[':
        // Operands before an array are dropped, its numbers are kept: "1 [3 2] 0 d" leaves 3, 2,
        // 0.
        Clear();
        break;
      default:
        break;
    }
    tokenStart = fOffset;
  }
  // A word still open at the end of the data does not count.
  return found;
}

}  // namespace vc::pdf
