#include "model/utils_loop.h"

#include <array>
#include <cstdio>
#include <unordered_set>

#include "fontdata/glyph_names.h"
#include "model/glyph_container_list.h"
#include "model/glyph_name_algebra.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

constexpr std::array<const char*, 10> cDigitNames = {"zero", "one", "two",   "three", "four",
                                                     "five", "six", "seven", "eight", "nine"};

// The byte length of the first aCount characters of a UTF-8 text (all of
// it when it is shorter).
size_t ByteLengthOfChars(const std::string& aText, int32_t aCount) {
  size_t i = 0;
  for (int32_t k = 0; k < aCount && i < aText.size(); ++k) {
    ++i;
    while (i < aText.size() && (static_cast<unsigned char>(aText[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

int32_t CharCount(const std::string& aText) {
  int32_t n = 0;
  for (unsigned char c : aText)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The code point of a one-character text; -1 for any other text.
int32_t SingleCodePoint(const std::string& aText) {
  if (CharCount(aText) != 1) return -1;
  const std::u16string units = Utf8ToUtf16(aText);
  if (units.size() == 1) return units[0];
  if (units.size() == 2) return 0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00);
  return -1;
}

std::string CodePointToUtf8(int32_t aCodePoint) {
  if (!IsUnicodeScalar(aCodePoint)) aCodePoint = 0xFFFD;
  std::u16string units;
  if (aCodePoint < 0x10000) {
    units.push_back(static_cast<char16_t>(aCodePoint));
  } else {
    units.push_back(static_cast<char16_t>(0xD800 + ((aCodePoint - 0x10000) >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + ((aCodePoint - 0x10000) & 0x3FF)));
  }
  return Utf16ToUtf8(units);
}

// A text of hexadecimal digits (any number of them) as a number; -1 when it
// is empty, holds another character or exceeds the 32-bit range.
int32_t ReadHexNumber(const std::string& aText) {
  if (aText.empty()) return -1;
  int64_t v = 0;
  for (char c : aText) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return -1;
    v = v * 16 + d;
    if (v > INT32_MAX) return -1;
  }
  return static_cast<int32_t>(v);
}

// A text of decimal digits as a number; -1 otherwise or on overflow.
int32_t ReadDecimalNumber(const std::string& aText) {
  if (aText.empty()) return -1;
  int64_t v = 0;
  for (char c : aText) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
    if (v > INT32_MAX) return -1;
  }
  return static_cast<int32_t>(v);
}

std::string ZeroPadded(const char* aFormat, int32_t aValue, int32_t aLength) {
  char buf[32];
  std::snprintf(buf, sizeof buf, aFormat, static_cast<unsigned>(aValue));
  std::string text = buf;
  if (static_cast<int32_t>(text.size()) < aLength) text.insert(0, static_cast<size_t>(aLength) - text.size(), '0');
  return text;
}

// One of the hexadecimal forms: aFirst's prefix of aCount characters is
// aPrefix (with aBothPrefixes also aLast's), equal suffixes, hexadecimal
// rests that form a valid range.
bool TryHexForm(const std::string& aFirst, const std::string& aLast, int32_t aCount, const std::string& aPrefix,
                bool aBothPrefixes, bool aSupplementary, TLoopInfo& aInfo) {
  std::string pf, rf, sf, pl, rl, sl;
  SplitRangeName(aFirst, aCount, pf, rf, sf);
  SplitRangeName(aLast, aCount, pl, rl, sl);
  if (pf != aPrefix || (aBothPrefixes && pl != aPrefix) || sf != sl) return false;
  const int32_t b = ReadHexNumber(rf);
  const int32_t c = ReadHexNumber(rl);
  if (b < 0 || c < 0 || !IsValidCodePointRange(b, c, aSupplementary)) return false;
  aInfo.vLoopType = TLoopType::ltHex;
  aInfo.vFirst = b;
  aInfo.vLast = c;
  aInfo.vBefore = aPrefix;
  aInfo.vAfter = sf;
  if (aBothPrefixes) {
    aInfo.vLength = 4;
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(c));
    aInfo.vLength = std::max<int32_t>(4, static_cast<int32_t>(std::string(buf).size()));
  }
  return true;
}

// Reads the next token of a range text from aPos: a quoted name (aQuoted
// set), "-", or a plain name with "|" read as "-". Returns an empty token
// for a blank rest and for an unclosed quote (whose quote it drops).
std::string NextRangeToken(const std::string& aText, size_t& aPos, bool& aQuoted) {
  aQuoted = false;
  const size_t n = aText.size();
  while (aPos < n && static_cast<unsigned char>(aText[aPos]) <= ' ') ++aPos;
  if (aPos >= n) return {};
  if (aText[aPos] == '"') {
    std::string token;
    size_t p = aPos + 1;
    while (p < n) {
      if (aText[p] == '"') {
        if (p + 1 < n && aText[p + 1] == '"') {
          token += '"';
          p += 2;
          continue;
        }
        aPos = p + 1;
        aQuoted = true;
        return Trim(token);
      }
      token += aText[p++];
    }
    ++aPos;  // no closing quote: drop the opening one
    return {};
  }
  if (aText[aPos] == '-') {
    ++aPos;
    return "-";
  }
  std::string token;
  while (aPos < n) {
    const char c = aText[aPos];
    if (c == '-') break;
    ++aPos;
    if (static_cast<unsigned char>(c) <= ' ' || c == ',') break;
    token += c == '|' ? '-' : c;
  }
  return token;
}

// Collects the names of one expansion, dropping names that stand for a
// glyph met before.
class TExpandedNames {
public:
  explicit TExpandedNames(std::vector<std::string>& aOutput) : fOutput(aOutput) {}

  void Add(const std::string& aText) {
    const std::string text = Trim(aText);
    const size_t eq = text.find('=');
    const std::string key = Trim(eq == std::string::npos ? text : text.substr(0, eq));
    if (key.empty()) return;
    if (fKeys.insert(Normalised(key)).second) fOutput.push_back(text);
  }
  bool Full() const { return static_cast<int32_t>(fOutput.size()) >= cMaxExpandedGlyphNames; }

private:
  // The name with its part before the suffix in the glyph-name list's
  // preferred form, when the list knows a code point for it.
  static std::string Normalised(const std::string& aKey) {
    if (!DefaultGlyphNames) return aKey;
    TGlyphNameBaseSuffix parts;
    parts.FromGlyphName(aKey);
    const int32_t codePoint = DefaultGlyphNames->GetUnicodeValue(parts.GlyphNameWithoutSuffix());
    if (codePoint < 0) return aKey;
    const std::string preferred = DefaultGlyphNames->GetGlyphNameEx(codePoint);
    if (preferred.empty()) return aKey;
    parts.Base = preferred;
    parts.Script.clear();
    return parts.ToGlyphName();
  }

  std::vector<std::string>& fOutput;
  std::unordered_set<std::string> fKeys;
};

}  // namespace

std::string TLoopInfo::NameOf(int32_t aValue) const {
  std::string value;
  switch (vLoopType) {
    case TLoopType::ltChar: value = CodePointToUtf8(aValue); break;
    case TLoopType::ltDigit: value = aValue >= '0' && aValue <= '9' ? DigitToName(static_cast<char>(aValue)) : ""; break;
    case TLoopType::ltNumber: value = ZeroPadded("%u", aValue, vLength); break;
    case TLoopType::ltHex: value = ZeroPadded("%X", aValue, vLength); break;
    case TLoopType::ltNone: break;
  }
  return vBefore + value + vAfter;
}

std::string DigitToName(char aChar) {
  if (aChar < '0' || aChar > '9') return {};
  return cDigitNames[static_cast<size_t>(aChar - '0')];
}

int32_t NameToDigit(const std::string& aName) {
  for (size_t i = 0; i < cDigitNames.size(); ++i)
    if (aName == cDigitNames[i]) return static_cast<int32_t>('0' + i);
  return -1;
}

void SplitRangeName(const std::string& aName, int32_t aCount, std::string& aPrefix, std::string& aRest,
                    std::string& aSuffix) {
  const size_t dot = aName.find('.');
  aSuffix = dot == std::string::npos ? std::string() : aName.substr(dot);
  const std::string front = aName.substr(0, dot);
  const size_t cut = ByteLengthOfChars(front, aCount);
  aPrefix = front.substr(0, cut);
  aRest = front.substr(cut);
}

bool IsValidCodePointRange(int32_t aFirst, int32_t aLast, bool aSupplementary) {
  const int32_t limit = aSupplementary ? 0x10FFFF : 0xFFFF;
  if (aFirst < 0 || aFirst > aLast || aLast > limit) return false;
  return aLast < 0xD800 || aFirst > 0xDFFF;
}

TLoopInfo GetLoopInfo(const std::string& aFirst, const std::string& aLast) {
  TLoopInfo info;
  if (CharCount(aFirst) > 4 && CharCount(aLast) > 4) {
    if (TryHexForm(aFirst, aLast, 3, "uni", true, false, info)) return info;
    if (TryHexForm(aFirst, aLast, 1, "u", false, true, info)) return info;
  }
  if (TryHexForm(aFirst, aLast, 1, "$", false, true, info)) return info;
  if (TryHexForm(aFirst, aLast, 2, "0x", false, true, info)) return info;

  std::string first, firstSuffix, last, lastSuffix;
  SplitGlyphNameSuffix(aFirst, first, firstSuffix);
  SplitGlyphNameSuffix(aLast, last, lastSuffix);
  if (firstSuffix != lastSuffix || first.empty() || last.empty()) return info;
  info.vAfter = firstSuffix;
  const int32_t firstLength = CharCount(first);
  if (firstLength == 1 && CharCount(last) == 1) {
    info.vLength = 1;
    info.vFirst = SingleCodePoint(first);
    info.vLast = SingleCodePoint(last);
    if (info.vLast >= info.vFirst) info.vLoopType = TLoopType::ltChar;
    return info;
  }
  if (firstLength == CharCount(last)) {
    info.vLength = firstLength;
    info.vFirst = ReadDecimalNumber(first);
    info.vLast = ReadDecimalNumber(last);
    if (info.vFirst >= 0 && info.vLast >= info.vFirst) {
      info.vLoopType = TLoopType::ltNumber;
      return info;
    }
  }
  info.vFirst = NameToDigit(first);
  info.vLast = NameToDigit(last);
  if (info.vFirst >= 0 && info.vLast >= info.vFirst) info.vLoopType = TLoopType::ltDigit;
  return info;
}

bool ExpandGlyphNameRanges(const std::vector<std::string>& aLines, std::vector<std::string>& aOutput) {
  aOutput.clear();
  std::string text;
  for (size_t i = 0; i < aLines.size(); ++i) {
    if (i > 0) text += ' ';
    text += aLines[i];
  }
  for (char& c : text)
    if (c == '\b' || c == '\n' || c == '\r' || c == ',') c = ' ';

  TExpandedNames names(aOutput);
  std::string pending;
  size_t pos = 0;
  bool quoted = false;
  while (pos < text.size()) {
    const std::string token = NextRangeToken(text, pos, quoted);
    if (token.empty()) continue;
    if (token != "-" || quoted) {
      if (!pending.empty()) {
        names.Add(pending);
        if (names.Full()) return false;
      }
      pending = token;
      continue;
    }
    const std::string last = NextRangeToken(text, pos, quoted);
    const TLoopInfo info = GetLoopInfo(pending, last);
    if (info.vLoopType != TLoopType::ltNone && info.vLast >= info.vFirst) {
      for (int64_t v = info.vFirst; v <= info.vLast; ++v) {
        names.Add(info.NameOf(static_cast<int32_t>(v)));
        if (names.Full()) return false;
      }
    } else {
      names.Add(pending + "-" + last);
      if (names.Full()) return false;
    }
    pending.clear();
  }
  if (!pending.empty()) names.Add(pending);
  return true;
}

TGlyphNameRange FindGlyphNameRangeBy(int32_t aCount, const std::function<const std::string&(int32_t)>& aNameOf,
                                     int32_t aStart, bool aWithHex) {
  TGlyphNameRange result;
  if (aStart < 0) return result;
  TLoopInfo checked;  // the range verified for the previous j
  for (int64_t j = int64_t(aStart) + 2; j < aCount; ++j) {
    const TLoopInfo info = GetLoopInfo(aNameOf(aStart), aNameOf(static_cast<int32_t>(j)));
    if (info.vLoopType == TLoopType::ltNone || int64_t(info.vLast) - info.vFirst != j - aStart) break;
    if (info.vLoopType == TLoopType::ltHex && !aWithHex) return result;
    // A range that only grew by its last value needs only that name checked.
    const bool grown = checked.vLoopType == info.vLoopType && checked.vFirst == info.vFirst &&
                       checked.vLength == info.vLength && checked.vBefore == info.vBefore &&
                       checked.vAfter == info.vAfter && checked.vLast + 1 == info.vLast;
    for (int64_t v = grown ? info.vLast : info.vFirst; v <= info.vLast; ++v)
      if (aNameOf(static_cast<int32_t>(aStart + v - info.vFirst)) != info.NameOf(static_cast<int32_t>(v)))
        return result;
    checked = info;
    result.LoopType = info.vLoopType;
    result.LastIndex = static_cast<int32_t>(j);
  }
  return result;
}

TGlyphNameRange FindGlyphNameRangeInList(const std::vector<std::string>& aNames, int32_t aStart) {
  return FindGlyphNameRangeBy(
      static_cast<int32_t>(aNames.size()),
      [&aNames](int32_t aIndex) -> const std::string& { return aNames[static_cast<size_t>(aIndex)]; }, aStart, true);
}

TGlyphNameRange FindGlyphNameRange(const TGlyphContainerList& aGlyphs, int32_t aStart) {
  return FindGlyphNameRangeBy(
      aGlyphs.Count(), [&aGlyphs](int32_t aIndex) -> const std::string& { return aGlyphs[aIndex]->Name(); }, aStart,
      false);
}

std::string QuoteGlyphName(const std::string& aName) {
  bool plain = true;
  for (char c : aName) {
    const bool ok = c == '+' || c == '.' || c == '=' || c == '_' || (c >= '0' && c <= '9') ||
                    (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) {
      plain = false;
      break;
    }
  }
  if (plain) return aName;
  std::string quoted = "\"";
  for (char c : aName) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CompressGlyphNameRanges(const std::vector<std::string>& aNames) {
  std::string text;
  const int32_t count = static_cast<int32_t>(aNames.size());
  for (int32_t i = 0; i < count;) {
    if (i > 0) text += ' ';
    const TGlyphNameRange range = FindGlyphNameRangeInList(aNames, i);
    text += QuoteGlyphName(aNames[static_cast<size_t>(i)]);
    if (range.LoopType != TLoopType::ltNone) {
      text += "-" + QuoteGlyphName(aNames[static_cast<size_t>(range.LastIndex)]);
      i = range.LastIndex + 1;
    } else {
      ++i;
    }
  }
  return text;
}

}  // namespace vc
