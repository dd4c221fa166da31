/*
 * Renders a tree of keyed values as .glyphs text, and supplies the helpers that fill that tree.
 * The Add methods append entries without writing any text, except AddRendered, which renders its
 * dictionary at once. Export on a dictionary sorts its entries and lets them append themselves to
 * one shared string; nested dictionaries and lists recurse through the same calls. Bad numbers are
 * therefore found at rendering, not when they are added. Pointers returned by the Add methods
 * belong to the tree and stay good while it grows, because the vectors hold unique_ptrs and not
 * the objects themselves.
 */
#include "sources/glyphs_storage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/glyph_tags.h"
#include "fontdata/name_data_types.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

constexpr const char* kCrLf = "\r\n";

// Explicit ranges keep the answer independent of the locale. Bytes of non-ASCII characters fail
// the test, as do "-" and the space, so such texts end up quoted.
bool IsBareChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '/';
}

// UTF-8 bytes compared so that the order is that of UTF-16 code units: the
// lead bytes of U+E000 to U+FFFF sort after those of supplementary
// characters (which UTF-16 writes as surrogates, D800-DFFF).
int Utf16OrderByte(unsigned char c) { return c == 0xEE || c == 0xEF ? c + 0x10 : c; }

// Strict ordering for the key sort. The first differing byte decides; if one key is the start of
// the other, the shorter one comes first. Upper case sorts before lower case, and "." before both.
bool KeyLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    // The casts matter where char is signed: without them bytes from 0x80 up would be negative and
    // sort before ASCII.
    return Utf16OrderByte(static_cast<unsigned char>(a[i])) < Utf16OrderByte(static_cast<unsigned char>(b[i]));
  }
  return a.size() < b.size();
}

// "(" CR LF, the items separated by "," CR LF, CR LF after the last (also
// after none when aBreakWhenEmpty), ")".
template <class T, class F>
void ExportLines(std::string& aBuilder, const std::vector<T>& aItems, F&& aItem, bool aBreakWhenEmpty = false) {
  aBuilder += "(";
  aBuilder += kCrLf;
  for (size_t i = 0; i < aItems.size(); ++i) {
    if (i > 0) {
      aBuilder += ",";
      aBuilder += kCrLf;
    }
    aItem(aItems[i]);
  }
  // An empty list gives "(" CR LF ")" by default, and a second CR LF before the ")" with
  // aBreakWhenEmpty.
  if (!aItems.empty() || aBreakWhenEmpty) aBuilder += kCrLf;
  aBuilder += ")";
}

// The one-line form: items 1 and 2 give "(1,2)", no items give "()".
template <class T, class F>
void ExportTuple(std::string& aBuilder, const std::vector<T>& aItems, F&& aItem) {
  aBuilder += "(";
  for (size_t i = 0; i < aItems.size(); ++i) {
    if (i > 0) aBuilder += ",";
    aItem(aItems[i]);
  }
  aBuilder += ")";
}

// Days since 0000-03-01 to the civil date (proleptic Gregorian).
void CivilFromDays(int64_t aDays, int64_t& aYear, int& aMonth, int& aDay) {
  // An era is 400 years or 146097 days. Division truncates toward zero, so negative days are
  // shifted first to get the floor; doe then stays within 0 to 146096.
  const int64_t era = (aDays >= 0 ? aDays : aDays - 146096) / 146097;
  const int64_t doe = aDays - era * 146097;
  // Takes out the leap days before dividing by 365. Day 693899 gives era 4, doe 109511, yoe 299
  // and doy 304.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, which puts the leap day at the end of the year. Day of year 304 gives
  // mp 9 and so December, day 304 - 275 + 1 = 30.
  const int64_t mp = (5 * doy + 2) / 153;
  aDay = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  aMonth = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the year that began the March before, hence the extra 1. For
  // day 693899 the result is 299 + 1600 = 1899, so 1899-12-30.
  aYear = yoe + era * 400 + (aMonth <= 2 ? 1 : 0);
}

}  // namespace

// ---- numbers and ids ---------------------------------------------------------

std::string GlyphsFloatToStr(double aValue) {
  // This check has to come first: the text of an infinity or NaN has no digits, and the code below
  // reads digits[0].
  if (!std::isfinite(aValue)) throw FontException("The number " + std::to_string(aValue) + " cannot be written");
  // The decimal form with 15 significant digits, rounded at the third
  // decimal half away from zero, as "0.###" formatting does.
  char buf[64];
  // The sign is dropped here and put back at the end, so that rounding works on the magnitude and
  // halves go away from zero.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(aValue));
  std::string digits;
  const char* p = buf;
  // Collects digits only, which also skips the decimal separator whatever character the locale
  // uses for it.
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  // digits d0 d1 ... stand for d0.d1d2... x 10^exponent; keep the digits up
  // to the third decimal.
  const int keep = exponent + 1 + 3;
  // For 0.0005 the exponent is -4 and keep is 0; the first digit 5 rounds up to "1", which ends as
  // 0.001. 0.0004 gives "0".
  if (keep <= 0) {
    // Below 0.0005 (a zero or the digit rounding up alone).
    if (keep == 0 && digits[0] >= '5') digits = "1";
    else return "0";
  } else if (keep < static_cast<int>(digits.size())) {
    // The rounding digit must be read before resize cuts it off. For 2.0005 keep is 4 and the
    // fifth digit is 5, so "2000" becomes "2001" and the result is 2.001.
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
      int i = keep - 1;
      // Carries through trailing nines. 999.9996 keeps "999999", which turns into "000000" and
      // gets a leading 1: "1000000" stands for 1000.
      for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) digits[static_cast<size_t>(i)] = '0';
      if (i >= 0) digits[static_cast<size_t>(i)]++;
      else digits.insert(digits.begin(), '1');
    }
  } else {
    // Large values have fewer digits than needed: 1e20 has keep 24 and 15 digits, so nine zeros
    // are added.
    digits.append(static_cast<size_t>(keep) - digits.size(), '0');
  }
  // digits now holds the value times 1000 as an integer.
  while (digits.size() < 4) digits.insert(digits.begin(), '0');
  // The last three digits are the decimals. The padding to four digits before this guarantees at
  // least one integer digit.
  std::string integer = digits.substr(0, digits.size() - 3);
  std::string decimals = digits.substr(digits.size() - 3);
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  const size_t nonZero = integer.find_first_not_of('0');
  integer = nonZero == std::string::npos ? "0" : integer.substr(nonZero);
  // Returns before the sign is added, so a small negative number such as -0.0001 gives "0".
  if (integer == "0" && decimals.empty()) return "0";
  std::string result = aValue < 0 ? "-" : "";
  result += integer;
  if (!decimals.empty()) result += "." + decimals;
  return result;
}

// AddMasterID uses this same function, so ids and references agree for the same item index. The
// precision sets a minimum of three digits and does not cut longer numbers.
std::string GlyphsMasterId(int32_t aItemIndex) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "m%.3d", aItemIndex);
  return buf;
}

// A value that is not finite counts as 0 and gives "1899-12-30 00:00:00".
std::string GlyphsDateTimeText(double aDateTime) {
  // Days since 1899-12-30; that day is 693899 days after 0000-03-01.
  double value = std::isfinite(aDateTime) ? aDateTime : 0;
  // The limits are 0001-01-01 and 9999-12-31 23:59:58. The upper fraction stays far enough below 1
  // that rounding the seconds cannot carry into year 10000.
  value = std::clamp(value, -693593.0, 2958465.99998);
  // floor, not truncation, keeps the time of day positive: -1.25 is day -2 plus 0.75, so
  // 1899-12-28 18:00:00.
  int64_t days = static_cast<int64_t>(std::floor(value));
  int64_t seconds = static_cast<int64_t>(std::llround((value - static_cast<double>(days)) * 86400.0));
  // Rounding can reach a full 86400 seconds in the last half second of a day; without the carry
  // the text would show hour 24.
  if (seconds >= 86400) {
    ++days;
    seconds -= 86400;
  }
  int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(days + 693899, year, month, day);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(year), month, day,
                static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return buf;
}

// ---- entries -----------------------------------------------------------------

std::string TGlyphsStorageBase::QuoteString(const std::string& aText) {
  // The digit rule keeps texts apart from numbers: the string 400 is written "400" in quotes, the
  // integer 400 bare. Empty text is quoted too, as nothing would be left to read otherwise.
  bool bare = !aText.empty() && !(aText[0] >= '0' && aText[0] <= '9');
  for (size_t i = 0; bare && i < aText.size(); ++i) bare = IsBareChar(aText[i]);
  return bare ? aText : QuoteAlways(aText);
}

std::string TGlyphsStorageBase::QuoteAlways(const std::string& aText) {
  std::string result;
  result.reserve(aText.size() + 2);
  result += '"';
  for (const char c : aText) {
    // Escaping happens in a single pass, so an added backslash is not escaped again.
    if (c == '\\' || c == '"') result += '\\';
    result += c;
  }
  result += '"';
  return result;
}

// Keys follow the same quoting rule as strings, so a key such as 400 appears in quotes.
void TGlyphsStorageBase::ExportKeyValue(std::string& aBuilder) const {
  aBuilder += QuoteString(Key);
  aBuilder += " = ";
  ExportValue(aBuilder);
  aBuilder += ";";
  aBuilder += kCrLf;
}

void TGlyphsStorageString::ExportValue(std::string& aBuilder) const { aBuilder += QuoteString(Value); }

void TGlyphsStorageStringBackslash::ExportValue(std::string& aBuilder) const { aBuilder += QuoteAlways(Value); }

void TGlyphsStorageInteger::ExportValue(std::string& aBuilder) const { aBuilder += std::to_string(Value); }

void TGlyphsStorageDouble::ExportValue(std::string& aBuilder) const { aBuilder += GlyphsFloatToStr(Value); }

void TGlyphsStorageDoubles::ExportValue(std::string& aBuilder) const {
  // Widening a float exposes its binary error, but three decimals hide it: 0.1f is
  // 0.100000001490116 and is written 0.1.
  const auto item = [&](float aValue) { aBuilder += GlyphsFloatToStr(static_cast<double>(aValue)); };
  if (fAsTuple) ExportTuple(aBuilder, fValues, item);
  else ExportLines(aBuilder, fValues, item);
}

void TGlyphsStorageIntegers::ExportValue(std::string& aBuilder) const {
  const auto item = [&](int32_t aValue) { aBuilder += std::to_string(aValue); };
  if (fAsTuple) ExportTuple(aBuilder, fValues, item);
  else ExportLines(aBuilder, fValues, item);
}

void TGlyphsStorageStrings::ExportValue(std::string& aBuilder) const {
  ExportLines(aBuilder, fValues, [&](const std::string& aValue) { aBuilder += QuoteString(aValue); });
}

// A null argument is replaced here because Dict() and ExportValue dereference fDict without a
// check.
TGlyphsStorageDict::TGlyphsStorageDict(std::string aKey, std::unique_ptr<TGlyphsDictionaryBase> aDict)
    : TGlyphsStorageBase(std::move(aKey)), fDict(aDict ? std::move(aDict) : std::make_unique<TGlyphsDictionaryBase>()) {}

// Defined here because the header declares this class before TGlyphsDictionaryBase is complete,
// and deleting through the unique_ptr needs the full type.
TGlyphsStorageDict::~TGlyphsStorageDict() = default;

// Although this method is const, Export sorts the nested dictionary in place, so indexes into it
// may refer to other entries afterwards.
void TGlyphsStorageDict::ExportValue(std::string& aBuilder) const { fDict->Export(aBuilder); }

// Nodes go out as they are: quoting would wrap them, since they contain parentheses and commas.
void TGlyphsStorageNodes::ExportValue(std::string& aBuilder) const {
  ExportLines(aBuilder, fNodes.Items(), [&](const std::string& aNode) { aBuilder += aNode; }, true);
}

// ---- list of dictionaries ----------------------------------------------------

TGlyphsStorageList::TGlyphsStorageList(std::string aKey) : TGlyphsStorageBase(std::move(aKey)) {}

TGlyphsStorageList::~TGlyphsStorageList() = default;

// Writes the rendered text first, then the kept dictionaries. An empty list still gets both line
// breaks, unlike the default of ExportLines.
void TGlyphsStorageList::ExportValue(std::string& aBuilder) const {
  aBuilder += "(";
  aBuilder += kCrLf;
  aBuilder += fRendered;
  for (size_t i = 0; i < fDicts.size(); ++i) {
    if (i > 0 || fRenderedCount > 0) {
      aBuilder += ",";
      aBuilder += kCrLf;
    }
    fDicts[i]->Export(aBuilder);
  }
  aBuilder += kCrLf;
  aBuilder += ")";
}

TGlyphsDictionaryBase* TGlyphsStorageList::AddDict() { return AddDictOf<TGlyphsDictionaryBase>(); }

void TGlyphsStorageList::AddRendered(std::unique_ptr<TGlyphsDictionaryBase> aDict) {
  // Rendered text is written ahead of fDicts, so a dictionary rendered after kept ones would come
  // out before them.
  if (!fDicts.empty()) throw FontException("A list of dictionaries cannot mix rendered and kept entries");
  if (fRenderedCount > 0) {
    fRendered += ",";
    fRendered += kCrLf;
  }
  aDict->Export(fRendered);
  aDict.reset();
  ++fRenderedCount;
}

void TGlyphsStorageList::AddDictValue(const std::string& aKey, const std::string& aText) {
  if (aText.empty()) return;
  TGlyphsDictionaryBase* dict = AddDict();
  dict->AddPair("key", aKey);
  dict->AddPair("value", aText);
}

// Only the count of aValues decides whether the dictionary is added; names without a known
// language are then skipped one by one.
void TGlyphsStorageList::AddDictValues(const std::string& aKey, const TSingleNameList& aValues) {
  if (aValues.Count() == 0) return;
  TGlyphsDictionaryBase* dict = AddDict();
  dict->AddPair("key", aKey);
  TGlyphsStorageList* values = dict->AddList("values");
  for (int i = 0; i < aValues.Count(); ++i) {
    const TSingleName& name = aValues.Items(i);
    const std::string language = name.IsDefault() ? std::string("dflt") : GlyphsLanguageName(name.Language);
    if (language.empty()) continue;
    TGlyphsDictionaryBase* entry = values->AddDict();
    entry->AddPair("language", language);
    entry->AddPair("value", name.Value);
  }
}

void TGlyphsStorageList::AddAxisLocation(const TVariationAxes& aVariationAxes, const TVarCoordinates& aCoordinates,
                                         const std::string& aMasterName) {
  if (aCoordinates.Count() == 0) return;
  TGlyphsDictionaryBase* dict = AddDict();
  dict->AddPair("name", "Axis Location");
  TGlyphsStorageList* value = dict->AddList("value");
  for (int i = 0; i < aVariationAxes.Count(); ++i) {
    const TVariationAxis& axis = aVariationAxes[i];
    if (!axis.axisUsed) continue;
    // Coordinates are looked up by the axis's own location index, not by the loop index i. The
    // check must precede the access below.
    const int index = axis.LocationIndex();
    if (!aCoordinates.ValidIndex(index))
      throw FontException(Format("Master %s has no coordinate for axis %s", {aMasterName, axis.Names.DefaultName()}));
    TGlyphsDictionaryBase* location = value->AddDict();
    location->AddPair("Axis", axis.Names.DefaultName());
    // The stored coordinate is a design-space value and is converted to the user scale before it
    // is written.
    location->AddPair("Location", axis.DesignSpaceToUser(static_cast<double>(aCoordinates[index])));
  }
}

// ---- dictionaries --------------------------------------------------------------

TGlyphsDictionaryBase::~TGlyphsDictionaryBase() = default;

// Linear search. With duplicate keys the result is the same before and after sorting, because the
// sort is stable.
TGlyphsStorageBase* TGlyphsDictionaryBase::Find(const std::string& aKey) const {
  for (const auto& item : fItems)
    if (item->Key == aKey) return item.get();
  return nullptr;
}

// Appends without looking for the key: adding one twice writes two lines.
void TGlyphsDictionaryBase::AddPair(const std::string& aKey, const std::string& aValue) {
  Add(std::make_unique<TGlyphsStorageString>(aKey, aValue));
}

void TGlyphsDictionaryBase::AddPair(const std::string& aKey, int32_t aValue) {
  Add(std::make_unique<TGlyphsStorageInteger>(aKey, aValue));
}

void TGlyphsDictionaryBase::AddPair(const std::string& aKey, double aValue) {
  Add(std::make_unique<TGlyphsStorageDouble>(aKey, aValue));
}

// The conditional yields an int and so selects the int32_t overload; passing aValue itself would
// call this method again without end.
void TGlyphsDictionaryBase::AddPair(const std::string& aKey, bool aValue) { AddPair(aKey, aValue ? 1 : 0); }

void TGlyphsDictionaryBase::AddPair(const std::string& aKey, const TTag& aValue) {
  std::string text = TagToString(aValue);
  // Pads a shorter tag text to four characters; the spaces then make QuoteString put it in quotes.
  if (text.size() < 4) text.append(4 - text.size(), ' ');
  AddPair(aKey, text);
}

void TGlyphsDictionaryBase::AddPair(const std::string& aKey, const TIntegerList& aValue, bool aAsTuple) {
  auto entry = std::make_unique<TGlyphsStorageIntegers>(aKey);
  entry->fAsTuple = aAsTuple;
  for (int32_t i = 0; i < aValue.Count(); ++i) entry->fValues.push_back(aValue[i]);
  Add(std::move(entry));
}

void TGlyphsDictionaryBase::AddPair(const std::string& aKey, const TTagObject& aValue) {
  if (aValue.TagType() == TTagType::ttNone) return;
  const TAlphaColor color = aValue.TagColor();
  int index = 0;
  // A default colour becomes a single integer under aKey, another colour a four-number tuple, so
  // the entry's type depends on the colour.
  if (DefaultTagColorIndex(color, index)) {
    AddPair(aKey, static_cast<int32_t>(index));
    return;
  }
  uint8_t r = 0, g = 0, b = 0, a = 0;
  ColorToRGBABytes(color, r, g, b, a);
  auto entry = std::make_unique<TGlyphsStorageIntegers>(aKey);
  entry->fAsTuple = true;
  entry->fValues = {r, g, b, a};
  Add(std::move(entry));
}

void TGlyphsDictionaryBase::AddPairBackslash(const std::string& aKey, const std::string& aValue) {
  Add(std::make_unique<TGlyphsStorageStringBackslash>(aKey, aValue));
}

// The text begins with a digit and is therefore written in quotes.
void TGlyphsDictionaryBase::AddDateTime(const std::string& aKey, double aDateTime) {
  AddPair(aKey, GlyphsDateTimeText(aDateTime));
}

void TGlyphsDictionaryBase::AddPairOptional(const std::string& aKey, bool aValue, bool aDefault) {
  if (aValue != aDefault) AddPair(aKey, aValue);
}

void TGlyphsDictionaryBase::AddPairOptional(const std::string& aKey, int32_t aValue, int32_t aDefault) {
  if (aValue != aDefault) AddPair(aKey, aValue);
}

void TGlyphsDictionaryBase::AddPairOptional(const std::string& aKey, double aValue, double aDefault) {
  // Compares exactly, before rounding: 0.0001 against a default of 0 is added and written as 0. A
  // NaN is added too, so that rendering raises FontException instead of the value silently
  // disappearing.
  if (aValue != aDefault || std::isnan(aValue) || std::isnan(aDefault)) AddPair(aKey, aValue);
}

void TGlyphsDictionaryBase::AddPairOptional(const std::string& aKey, const std::string& aValue,
                                            const std::string& aDefault) {
  if (aValue != aDefault) AddPair(aKey, aValue);
}

void TGlyphsDictionaryBase::AddPairOptional(const std::string& aKey, const TSingleList& aValues) {
  if (aValues.Count() == 0) return;
  auto entry = std::make_unique<TGlyphsStorageDoubles>(aKey);
  for (int i = 0; i < aValues.Count(); ++i) entry->fValues.push_back(aValues[i]);
  Add(std::move(entry));
}

void TGlyphsDictionaryBase::AddTuple2(const std::string& aKey, double aValue1, double aValue2) {
  auto entry = std::make_unique<TGlyphsStorageDoubles>(aKey);
  entry->fAsTuple = true;
  // Narrowing to float keeps about seven digits: 16777217 becomes 16777216. The int32_t overload
  // below stays exact.
  entry->fValues = {static_cast<float>(aValue1), static_cast<float>(aValue2)};
  Add(std::move(entry));
}

void TGlyphsDictionaryBase::AddTuple2(const std::string& aKey, int32_t aValue1, int32_t aValue2) {
  auto entry = std::make_unique<TGlyphsStorageIntegers>(aKey);
  entry->fAsTuple = true;
  entry->fValues = {aValue1, aValue2};
  Add(std::move(entry));
}

void TGlyphsDictionaryBase::AddMasterID(const std::string& aKey, int32_t aItemIndex) {
  AddPair(aKey, GlyphsMasterId(aItemIndex));
}

TGlyphsDictionaryBase* TGlyphsDictionaryBase::AddPairDict(const std::string& aKey) {
  return &Add(std::make_unique<TGlyphsStorageDict>(aKey))->Dict();
}

TGlyphsStorageList* TGlyphsDictionaryBase::AddList(const std::string& aKey) {
  return Add(std::make_unique<TGlyphsStorageList>(aKey));
}

// Appends both entries unconditionally, so it suits a dictionary that has no "name" or "value"
// yet.
void TGlyphsDictionaryBase::AddNameValue(const std::string& aName, int32_t aValue) {
  AddPair("name", aName);
  AddPair("value", aValue);
}

void TGlyphsDictionaryBase::AddNameValue(const std::string& aName, const std::string& aValue) {
  AddPair("name", aName);
  AddPair("value", aValue);
}

void TGlyphsDictionaryBase::AddNameValueBits(const std::string& aName, uint32_t aValue) {
  AddPair("name", aName);
  auto entry = std::make_unique<TGlyphsStorageIntegers>("value");
  // The value 5 gives the list 0, 2; the value 0 gives an empty list. The unsigned 1u keeps the
  // shift to bit 31 well defined.
  for (int32_t bit = 0; bit < 32; ++bit)
    if (aValue & (1u << bit)) entry->fValues.push_back(bit);
  Add(std::move(entry));
}

void TGlyphsDictionaryBase::AddNameValueStrings(const std::string& aName, const std::vector<std::string>& aValues) {
  AddPair("name", aName);
  Add(std::make_unique<TGlyphsStorageStrings>("value"))->fValues = aValues;
}

void TGlyphsDictionaryBase::AddNameValueAxisMappings(const TVariationAxes& aVariationAxes) {
  AddPair("name", "Axis Mappings");
  TGlyphsDictionaryBase* value = AddPairDict("value");
  for (int i = 0; i < aVariationAxes.Count(); ++i) {
    const TVariationAxis& axis = aVariationAxes[i];
    // Axes without maps get no entry, but the "value" dictionary is written even when no axis has
    // one.
    if (axis.AxisValueMaps.Count() == 0) continue;
    // The mapping keys are number texts, so they are quoted and sorted as text at export: "1000"
    // comes before "400".
    TGlyphsDictionaryBase* maps = value->AddPairDict(TagToString(axis.AxisTag));
    for (const TAxisValueMap& map : axis.AxisValueMaps.All())
      maps->AddPair(GlyphsFloatToStr(map.fromCoordinate), map.toCoordinate);
  }
}

void TGlyphsDictionaryBase::SortForExport() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return KeyLess(a->Key, b->Key); });
}

// Sorting here, at rendering, means callers may add entries in whatever order suits them. No line
// break follows the closing brace, because the enclosing entry or list adds its own ";" or ",".
void TGlyphsDictionaryBase::Export(std::string& aBuilder) {
  SortForExport();
  aBuilder += "{";
  aBuilder += kCrLf;
  for (const auto& item : fItems) item->ExportKeyValue(aBuilder);
  aBuilder += "}";
}

}  // namespace vc
