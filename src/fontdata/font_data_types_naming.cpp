// Weight/width/style words, italic angle and caret slope, font and file
// names, and small text utilities of the font-data vocabulary.

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "fontdata/font_data_types.h"
#include "runtime/kbl_system.h"

namespace vc {

namespace {

// Case-sensitive. The size test comes first because the subtraction is unsigned and would wrap for
// a text shorter than the suffix.
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A blank is any byte up to 0x20, so tabs and line ends go too. The unsigned casts keep UTF-8
// bytes from 0x80 up out of that range where char is signed.
std::string TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  // An empty pattern is found at every position, so the loop below would never end.
  if (from.empty()) return s;
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Resuming behind the inserted text keeps a replacement from being searched again;
    // EscapeAmpersands relies on this when it turns & into &&.
    pos += to.size();
  }
  return s;
}

// Strict decimal integer with an optional sign, within 32 bits.
bool ParseInt32(std::string_view s, int& aValue) {
  if (s.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i >= s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // Stopping once v passes 2^32 keeps the accumulation clear of 64-bit overflow however many
    // digits follow. The exact limits are tested after the sign is applied, so -2147483648 is
    // accepted and 2147483648 is not.
    if (v > int64_t{1} << 32) return false;
  }
  if (neg) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  aValue = static_cast<int>(v);
  return true;
}

// The extension of the last path component, with its dot ("" when none).
std::string ExtractExt(std::string_view aPath) {
  const size_t slash = aPath.find_last_of('/');
  const size_t dot = aPath.find_last_of('.');
  // A dot before the last slash belongs to a directory: "Foo.ufo/glyphs" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return std::string(aPath.substr(dot));
}

// Length in bytes of the UTF-8 sequence starting with the byte c (1 for a
// stray continuation or invalid lead byte, so that it counts as one character).
size_t Utf8SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

// ---- weight, width and style words

std::string WeightClassToName(int aWeightClass) {
  // 400 and every unlisted class give "Regular", so 350 goes through WeightNameToClass and comes
  // back as 400.
  switch (aWeightClass) {
    case 100: return "Thin";
    case 200: return "ExtraLight";
    case 300: return "Light";
    case 500: return "Medium";
    case 600: return "Semibold";
    case 700: return "Bold";
    case 800: return "ExtraBold";
    case 900: return "Black";
    case 950: return "ExtraBlack";
    case 1000: return "Heavy";
    default: return "Regular";
  }
}

// Exact, case-sensitive match. Three spellings read as 600, while WeightClassToName writes only
// "Semibold"; an unknown word counts as 400.
int WeightNameToClass(const std::string& aWord) {
  static const std::pair<std::string_view, int> kWords[] = {
      {"Thin", 100},     {"ExtraLight", 200}, {"Light", 300},     {"Regular", 400},
      {"Medium", 500},   {"Semibold", 600},   {"SemiBold", 600},  {"DemiBold", 600},
      {"Bold", 700},     {"ExtraBold", 800},  {"Black", 900},     {"ExtraBlack", 950},
      {"Heavy", 1000},
  };
  for (const auto& [word, value] : kWords)
    if (word == aWord) return value;
  return 400;
}

// Blanks and hyphens are dropped before the lookup, so "Semi-Condensed" and "Semi Condensed" both
// give 87.5. Letter case still matters, and an unknown word gives 100.
double WidthNameToPercent(const std::string& aWord) {
  std::string w;
  for (char c : aWord)
    if (c != ' ' && c != '-') w += c;
  static const std::pair<std::string_view, double> kWords[] = {
      {"UltraCondensed", 50},  {"ExtraCondensed", 62.5}, {"Condensed", 75},
      {"SemiCondensed", 87.5}, {"SemiExpanded", 112.5},  {"Expanded", 125},
      {"ExtraExpanded", 150},  {"UltraExpanded", 200},
  };
  for (const auto& [word, value] : kWords)
    if (word == w) return value;
  return 100;
}

double WidthClassToPercent(int aWidthClass) {
  switch (aWidthClass) {
    case 1: return 50;
    case 2: return 62.5;
    case 3: return 75;
    case 4: return 87.5;
    case 6: return 112.5;
    case 7: return 125;
    case 8: return 150;
    case 9: return 200;
    default: return 100;
  }
}

// Each threshold is the midpoint between two neighbouring percentages of WidthClassToPercent, so
// the nearest class wins: 106.25 lies between 100 and 112.5. A value exactly on a midpoint falls
// to the narrower class.
int WidthPercentToWidthClass(double aPercent) {
  if (aPercent > 175) return 9;
  if (aPercent > 137.5) return 8;
  if (aPercent > 118.75) return 7;
  if (aPercent > 106.25) return 6;
  if (aPercent > 93.75) return 5;
  if (aPercent > 81.25) return 4;
  if (aPercent > 68.75) return 3;
  if (aPercent > 56.25) return 2;
  return 1;
}

int WeightClassToPanoseWeight(int aWeightClass) {
  if (aWeightClass < 150) return 2;
  if (aWeightClass >= 950) return 11;
  // Steps of 100 centred on the round classes: 400 gives 3 + 250/100 = 5 and 700 gives 3 + 550/100
  // = 8. The two tests above keep the result within 2 to 11.
  return 3 + (aWeightClass - 150) / 100;
}

// The first matching ending wins, so "Bold Italic" has to be tried before "Italic". The blank
// before the style word stays on aFamily: "Foo Bold Italic" gives "Foo " and "Bold Italic" with
// aBold, but "Foo Bold " and "Italic" without it.
void SplitStyleFromName(const std::string& aName, bool aBold, std::string& aFamily, std::string& aStyle) {
  aFamily = aName;
  std::vector<std::string_view> words;
  if (aBold) {
    words.push_back("Bold Italic");
    words.push_back("Bold");
  }
  words.push_back("Italic");
  words.push_back("Regular");
  for (std::string_view word : words)
    if (EndsWith(aFamily, word)) {
      aFamily.resize(aFamily.size() - word.size());
      aStyle = std::string(word);
      return;
    }
  aStyle = "Regular";
}

// "Light" becomes "Light Italic", and "Regular" becomes plain "Italic" because its family part is
// empty. A name already ending in "Italic" is returned trimmed but otherwise unchanged.
std::string MakeItalicStyleName(const std::string& aName) {
  const std::string name = TrimBlanks(aName);
  std::string family, style;
  SplitStyleFromName(name, false, family, style);
  if (style == "Italic") return name;
  return TrimBlanks(family + " " + "Italic");
}

// ---- italic angle and caret slope

double CaretSlopeToItalicAngle(double aRise, double aRun) {
  // The run is tested first, so 0/0 counts as upright. A slant to the right (both values positive)
  // gives a negative angle: rise 1000 and run 213 give about -12.02 degrees.
  if (aRun == 0) return 0;
  if (aRise == 0) return 90;
  return -std::atan(aRun / aRise) * 180.0 / M_PI;
}

// Searches by mediants: the value is bracketed by two fractions, and their mediant (sum of
// numerators over sum of denominators) replaces one of the bounds until a limit is passed. The
// denominator grows on each pass, so the loop ends. A value that is not finite or exceeds 32 bits
// leaves 0/1.
void BestRationalApproximation(double x, int aMaxDenominator, int aMaxNumerator, int& aNumerator,
                               int& aDenominator) {
  aNumerator = 0;
  aDenominator = 1;
  const double v = std::fabs(x);
  // Beyond 32 bits there is nothing to approximate within int limits.
  if (!std::isfinite(v) || v > std::numeric_limits<int32_t>::max()) return;
  int64_t num = static_cast<int64_t>(std::nearbyint(v));
  int64_t den = 1;
  double best = std::fabs(v - static_cast<double>(num));
  const int64_t fl = static_cast<int64_t>(std::floor(v));
  int64_t ln = fl, ld = 1, un = fl + 1, ud = 1;
  for (;;) {
    const int64_t d = ld + ud;
    const int64_t n = ln + un;
    if (d > aMaxDenominator || n > aMaxNumerator) break;
    const double m = static_cast<double>(n) / static_cast<double>(d);
    const double err = std::fabs(v - m);
    // Only a strict improvement is taken, so the earlier fraction with smaller terms wins a tie.
    // For 0.2126 the start is 0/1; 1/2 is further off and is passed over, and 1/3 is the first one
    // accepted.
    if (err < best) {
      num = n;
      den = d;
      best = err;
    }
    if (v > m) {
      ln = n;
      ld = d;
    } else {
      un = n;
      ud = d;
    }
  }
  aNumerator = static_cast<int>(x < 0 ? -num : num);
  aDenominator = static_cast<int>(den);
}

void ItalicAngleToCaretSlope(double aAngle, int aLimit, int& aRise, int& aRun) {
  // Nearly upright angles and those steeper than 60 degrees either way are stored as the upright
  // slope 1/0.
  if (std::fabs(aAngle) <= 1e-4 || std::fabs(aAngle) > 60) {
    aRise = 1;
    aRun = 0;
    return;
  }
  // The upper bound keeps rise and run within a signed 16-bit value, and the lower one guarantees
  // a usable precision.
  const int limit = aLimit < 1000 ? 1000 : (aLimit > 32767 ? 32767 : aLimit);
  BestRationalApproximation(std::tan(-aAngle * M_PI / 180.0), limit, limit, aRun, aRise);
}

bool TryStrToItalicAngle(const std::string& aText, double& aAngle) {
  aAngle = 0;
  const size_t slash = aText.find('/');
  if (slash == std::string::npos || aText.find('/', slash + 1) != std::string::npos) return false;
  int p = 0, q = 0;
  if (!ParseInt32(TrimBlanks(aText.substr(0, slash)), p) || !ParseInt32(TrimBlanks(aText.substr(slash + 1)), q))
    return false;
  // The text reads run/rise, hence the swapped arguments: "1/1" gives -45 degrees.
  aAngle = CaretSlopeToItalicAngle(q, p);
  return true;
}

// ---- font names and file kinds

std::string RemoveHyphens(const std::string& aText) {
  std::string r;
  for (char c : aText)
    if (c != '-') r += c;
  return r;
}

// Hyphens are removed from both parts so that the only one left separates family from style:
// "Noto-Sans" and "Semi-Bold" give "NotoSans-SemiBold". An empty style adds no hyphen.
std::string MakePostScriptName(const std::string& aFamily, const std::string& aStyle) {
  const std::string style = RemoveHyphens(aStyle);
  std::string name = RemoveHyphens(aFamily);
  if (!style.empty()) name += "-" + style;
  return ValidPostScriptName(name);
}

std::string MakeFontFileName(const std::string& aFamily, const std::string& aStyle) {
  const std::string style = RemoveHyphens(aStyle);
  std::string name = RemoveHyphens(aFamily);
  if (!style.empty()) name += "-" + style;
  return MakeValidFileName(name);
}

// Each non-ASCII character becomes a single '?', whatever its byte count. A truncated sequence
// uses up only the continuation bytes really present, so the ASCII text after it survives.
std::string ForceAscii(const std::string& aText) {
  std::string r;
  r.reserve(aText.size());
  for (size_t i = 0; i < aText.size();) {
    const unsigned char c = static_cast<unsigned char>(aText[i]);
    if (c < 0x80) {
      r += static_cast<char>(c);
      ++i;
    } else {
      r += '?';
      size_t len = Utf8SequenceLength(c);
      size_t k = 1;
      while (k < len && i + k < aText.size() && (static_cast<unsigned char>(aText[i + k]) & 0xC0) == 0x80) ++k;
      i += k;
    }
  }
  return r;
}

// ForceAscii runs first, so a non-ASCII character leaves a '?' while blanks vanish: "Café Pro"
// gives "Caf?Pro".
std::string ValidPostScriptName(const std::string& aText) {
  static constexpr std::string_view kExcluded = "%()/<>[]{}";
  std::string r;
  for (char c : ForceAscii(aText))
    if (c >= 33 && c <= 126 && kExcluded.find(c) == std::string_view::npos) r += c;
  return r;
}

std::string LettersOnly(const std::string& aText) {
  std::string r;
  for (char c : aText)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) r += c;
  return r;
}

std::string CleanAsciiText(const std::string& aText) {
  std::string r;
  for (char ch : aText) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 33 && c <= 126)
      r += ch;
    else if (c <= 32)
      r = TrimBlanks(r) + " ";
    // bytes above 126 (every byte of a non-ASCII character) are dropped
  }
  return TrimBlanks(r);
}

bool IsSupportedFontFile(const std::string& aPath) {
  std::string path = aPath;
  // Some of these formats are directories, such as .ufo, and a path ending in a slash would
  // otherwise show no extension.
  if (!path.empty() && path.back() == '/') path.pop_back();
  static constexpr std::string_view kExtensions[] = {
      ".vlp", ".bck", ".ttf",  ".otf",   ".otc",         ".opf",    ".ttc",
      ".woff", ".woff2", ".ufo", ".plist", ".designspace", ".glyphs", ".glyphspackage"};
  const std::string ext = LowerAscii(ExtractExt(path));
  for (std::string_view e : kExtensions)
    if (ext == e) return true;
  return false;
}

int GetVectorFileKind(const std::string& aFileName) {
  const std::string ext = LowerAscii(ExtractExt(aFileName));
  if (ext == ".glif") return 1;
  if (ext == ".svg") return 2;
  if (ext == ".ai" || ext == ".pdf") return 3;
  if (ext == ".eps" || ext == ".ps") return 4;
  if (ext == ".iges" || ext == ".igs") return 5;
  return 0;
}

// ---- text utilities

std::string TitleCase(const std::string& aText) {
  std::string r = aText;
  for (size_t i = 0; i < r.size(); ++i) {
    const bool afterBreak = i == 0 || r[i - 1] == ' ' || r[i - 1] == '-' || r[i - 1] == '.';
    if (afterBreak && r[i] >= 'a' && r[i] <= 'z') r[i] = static_cast<char>(r[i] - 'a' + 'A');
  }
  // The surrounding blanks in the patterns spare the first and last word: "a day in may" becomes
  // "A Day in May".
  for (std::string_view w : {" With ", " And ", " An ", " A ", " In "}) r = ReplaceAll(r, w, LowerAscii(w));
  return r;
}

std::string ExtractFirstPart(std::string& aText, std::string_view aSeparator) {
  // An empty separator counts as not found; find would report it at 0 and nothing would ever be
  // consumed. Without a match the whole text is returned and aText ends up empty, so repeated
  // calls come to an end.
  const size_t p = aSeparator.empty() ? std::string::npos : aText.find(aSeparator);
  if (p == std::string::npos) {
    std::string all = std::move(aText);
    aText.clear();
    return all;
  }
  std::string first = aText.substr(0, p);
  aText.erase(0, p + aSeparator.size());
  return first;
}

bool SplitAtFirst(const std::string& aText, std::string_view aSeparator, std::string& aLeft,
                  std::string& aRight) {
  const size_t p = aSeparator.empty() ? std::string::npos : aText.find(aSeparator);
  if (p == std::string::npos) {
    aLeft.clear();
    aRight.clear();
    return false;
  }
  // aLeft is written before aText is read again, so the two must be different strings.
  aLeft = aText.substr(0, p);
  aRight = aText.substr(p + aSeparator.size());
  return true;
}

// Without a separator the whole text comes back, whereas SplitAtFirst clears its outputs.
std::string TextBefore(const std::string& aText, std::string_view aSeparator) {
  const size_t p = aSeparator.empty() ? std::string::npos : aText.find(aSeparator);
  return p == std::string::npos ? aText : aText.substr(0, p);
}

// Ignores ASCII letter case, unlike RemoveSuffix, and returns a copy instead of changing its
// argument.
std::string RemovePrefix(const std::string& aText, std::string_view aPrefix) {
  if (aText.size() >= aPrefix.size() && LowerAscii(std::string_view(aText).substr(0, aPrefix.size())) == LowerAscii(aPrefix))
    return aText.substr(aPrefix.size());
  return aText;
}

bool RemoveSuffix(std::string& aText, std::string_view aSuffix) {
  if (!EndsWith(aText, aSuffix)) return false;
  aText.resize(aText.size() - aSuffix.size());
  return true;
}

std::string UnquoteString(const std::string& aText, char aQuote) {
  // A text consisting of one quote character passes this test as both front and back, hence the
  // size check. Only one pair is removed.
  if (!aText.empty() && aText.front() == aQuote && aText.back() == aQuote)
    return aText.size() >= 2 ? aText.substr(1, aText.size() - 2) : std::string();
  return aText;
}

bool TryStrToIntFirstWord(const std::string& aText, int& aValue) {
  const std::string t = TrimBlanks(aText);
  // Only a space ends the word: "12 px" gives 12, while "12px" fails and leaves aValue untouched.
  return ParseInt32(t.substr(0, t.find(' ')), aValue);
}

std::string EscapeAmpersands(const std::string& aText) { return ReplaceAll(aText, "&", "&&"); }

std::string XmlEscape(const std::string& aText) {
  std::string r;
  r.reserve(aText.size());
  // One pass over the input, so the & of an inserted entity is not escaped again. UTF-8 bytes pass
  // through unchanged.
  for (char c : aText) switch (c) {
      case '"': r += "&quot;"; break;
      case '&': r += "&amp;"; break;
      case '\'': r += "&apos;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      default: r += c;
    }
  return r;
}

}  // namespace vc
