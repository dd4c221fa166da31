/*
 * Turns a tree of keyed text items into typed values, and writes the tree out as text. Items live
 * in one deque owned by the root, while each item's child list holds plain pointers into it, so an
 * item stays valid until the root is cleared or destroyed. Lookups go by key through the child
 * list, and the item found then converts its own text when asked, so a malformed value shows up at
 * the read and not while the tree is built. Lookups and value reads also set a found mark on the
 * item, even through const access, and Info shows that mark.
 */
#include "sources/glyphs/glyphs_items.h"

#include <cerrno>
#include <charconv>
#include <cmath>

#include "featurelang/framework/parser_errors.h"
#include "featurelang/framework/tokenizer.h"
#include "fontdata/font_stream_helpers.h"
#include "runtime/utils_clock.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "variation/variation_axes.h"

namespace vc {

namespace {

[[noreturn]] void RaiseConvert(const std::string& aFormat, std::string_view aText) {
  throw EConvertError(SafeFormat(aFormat, {std::string(aText)}));
}

// Reads at most aMax digits at aPos and succeeds if there were at least aMin. aPos stays after the
// digits taken even on failure, so a caller must stop at the first false. The callers here allow
// four digits at most, which keeps aValue far from overflow.
bool ReadDigits(std::string_view aText, size_t& aPos, size_t aMin, size_t aMax, int& aValue) {
  size_t n = 0;
  aValue = 0;
  while (aPos < aText.size() && n < aMax && aText[aPos] >= '0' && aText[aPos] <= '9') {
    aValue = aValue * 10 + (aText[aPos] - '0');
    ++aPos;
    ++n;
  }
  return n >= aMin;
}

}  // namespace

// ---------------------------------------------------------------------------
// TGlyphsItems

TGlyphsItem* TGlyphsItems::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) {
    const std::string info = fParent ? fParent->Info() : std::string();
    throw EParserException(SafeFormat("List index out of bounds (%d) in %s", {aIndex, info}));
  }
  return fItems[static_cast<size_t>(aIndex)];
}

// A linear scan in text order, so with duplicate keys the first one wins and later ones stay
// unmarked. On a miss aItem is set to null, replacing whatever the caller had in it.
bool TGlyphsItems::Find(std::string_view aKey, TGlyphsItem*& aItem) const {
  for (TGlyphsItem* item : fItems)
    if (item->Key() == aKey) {
      item->MarkFound();
      aItem = item;
      return true;
    }
  aItem = nullptr;
  return false;
}

TGlyphsItem* TGlyphsItems::Needed(std::string_view aKey) const {
  TGlyphsItem* item = nullptr;
  if (Find(aKey, item)) return item;
  // Path is empty when this list belongs to the root, which has no key to name; the shorter
  // message is used then.
  const std::string path = fParent ? fParent->Path() : std::string();
  if (path.empty()) throw EInternalParserError(SafeFormat("Key %s not found.", {std::string(aKey)}));
  throw EInternalParserError(SafeFormat("Key %s not found in %s. (%s)", {std::string(aKey), path, fParent->Info()}));
}

std::string TGlyphsItems::ValueAsText(std::string_view aKey) const { return Needed(aKey)->ValueString(); }

// The default stands in only for a missing key. A key that is present with an empty value gives
// the empty text.
std::string TGlyphsItems::ValueAsTextDef(std::string_view aKey, const std::string& aDefault) const {
  TGlyphsItem* item = nullptr;
  return Find(aKey, item) ? item->ValueString() : aDefault;
}

std::string TGlyphsItems::ValueAsTag(std::string_view aKey) const { return Needed(aKey)->ValueAsTag(); }

int32_t TGlyphsItems::ValueAsInteger(std::string_view aKey) const { return Needed(aKey)->ValueAsInteger(); }

// Three outcomes: a missing key gives aDefault, a present but empty value gives 0, and text that
// is not a number still raises EConvertError.
int32_t TGlyphsItems::ValueAsIntegerDef(std::string_view aKey, int32_t aDefault) const {
  TGlyphsItem* item = nullptr;
  return Find(aKey, item) ? item->ValueAsIntegerDef() : aDefault;
}

void TGlyphsItems::ValueAsCoordinates(std::string_view aKey, const TVariationAxes& aVariationAxes,
                                      TVarCoordinates& aCoordinates) const {
  aCoordinates.Clear();
  TGlyphsItem* item = nullptr;
  if (Find(aKey, item)) {
    // The result can be ignored because a count that does not match the axes leaves one zero per
    // axis, so aCoordinates has an entry for each axis either way.
    item->TryValueAsCoordinates(aVariationAxes, aCoordinates);
    return;
  }
  // With three axes in use this gives 100, 100, 0.
  for (int i = 0; i < aVariationAxes.Used(); ++i) aCoordinates.Add(i < 2 ? 100.0f : 0.0f);
}

// ---------------------------------------------------------------------------
// TGlyphsItem

TGlyphsItem::TGlyphsItem()
    : fChildren(this), fKind(TGlyphsItemKind::ikDictionary), fOwnArena(std::make_unique<std::deque<TGlyphsItem>>()) {
  // Set in the body because fArena is declared before fOwnArena: members are initialised in
  // declaration order, so an initialiser would read the owning pointer before it exists.
  fArena = fOwnArena.get();
}

// A child borrows the root's arena and leaves fOwnArena null, which is how Clear tells a child
// from the root.
TGlyphsItem::TGlyphsItem(TArenaTag, TGlyphsItems* aParent, std::deque<TGlyphsItem>* aArena)
    : fParent(aParent), fChildren(this), fArena(aArena) {}

void TGlyphsItem::Clear() {
  fChildren.Clear();
  // On a child only the list is emptied; the detached items stay in the arena until the root goes.
  // On the root this destroys the items themselves, so pointers to them must not be used
  // afterwards.
  if (fOwnArena) fOwnArena->clear();
}

TGlyphsItem* TGlyphsItem::AddChild(std::string_view aKey, const TAbstractToken* aToken) {
  // A deque keeps references to its elements valid when it grows at the end. The child lists and
  // the parent pointers store raw addresses and depend on that, so a vector would not do here.
  TGlyphsItem& child = fArena->emplace_back(TArenaTag{}, &fChildren, fArena);
  child.fKey = aKey;
  if (aToken) {
    child.fLine = aToken->Line();
    child.fCol = aToken->Col();
  }
  fChildren.Add(&child);
  return &child;
}

std::string TGlyphsItem::Debug() const {
  // Tokenless items keep line and column at 0, which is taken to mean that no position is known.
  if (fLine == 0 && fCol == 0) return {};
  return SafeFormat("(%d, %d) ", {fLine, fCol});
}

std::string TGlyphsItem::Info() const {
  std::string text = fFound ? "[#] " : "";
  text += Debug();
  text += ' ';
  text += fKey;
  text += "-> ";
  // Uses the field and not Value(), so building a message does not mark the item found.
  text += fValue;
  return text;
}

// Climbs through the owning lists up to the root, whose empty path ends the recursion. Keys a, b
// and c nested in that order give "a -> b -> c".
std::string TGlyphsItem::Path() const {
  if (!fParent) return {};
  const TGlyphsItem* owner = fParent->Parent();
  const std::string ownerPath = owner ? owner->Path() : std::string();
  if (ownerPath.empty()) return std::string(fKey);
  return ownerPath + " -> " + std::string(fKey);
}

void TGlyphsItem::RaiseAt(const std::string& aMessage) const { throw EParserException(aMessage + " (" + Info() + ")"); }

TGlyphsItem* TGlyphsItem::Element(int aIndex) const {
  if (aIndex < 0 || aIndex >= fChildren.Count())
    RaiseAt(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return fChildren.Items(aIndex);
}

// Plain decimal numbers are read in place; other forms ("$" or "0x"
// hexadecimal, a leading "+") through the run time's conversions.
bool TGlyphsItem::TryValueAsInteger(int32_t& aValue) const {
  const std::string_view text = Value();
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), aValue);
  // The whole text must be consumed: "12" is accepted here, while "12x" stops early and goes on to
  // the slower conversion.
  if (!text.empty() && error == std::errc() && end == text.data() + text.size()) return true;
  return TryStrToInt(std::string(text), aValue);
}

int32_t TGlyphsItem::ValueAsInteger() const {
  int32_t value = 0;
  if (!TryValueAsInteger(value)) RaiseConvert("'%s' is not a valid integer value", fValue);
  return value;
}

int32_t TGlyphsItem::ValueAsIntegerDef() const { return Value().empty() ? 0 : ValueAsInteger(); }

// Takes bare hexadecimal digits, so "0041" gives 65. A "0x" prefix raises, because parsing stops
// at the x with text left over.
int64_t TGlyphsItem::ValueAsHex() const {
  const std::string_view text = Value();
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    RaiseConvert("'%s' is not a valid integer value", text);
  return value;
}

bool TGlyphsItem::TryValueAsFloat(double& aValue) const {
  const std::string_view text = Value();
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), aValue);
  // from_chars also accepts "inf" and "nan", hence the separate test for a finite result.
  if (!text.empty() && error == std::errc() && end == text.data() + text.size()) return std::isfinite(aValue);
  return TryStrToFloatInvariant(std::string(text), aValue) && std::isfinite(aValue);
}

double TGlyphsItem::ValueAsFloat() const {
  double value = 0;
  if (!TryValueAsFloat(value)) RaiseConvert("'%s' is not a valid floating point value", fValue);
  return value;
}

// Reads the key, so unlike the value conversions it leaves the found mark alone.
double TGlyphsItem::KeyAsFloat() const {
  double value = 0;
  if (!TryStrToFloatInvariant(std::string(fKey), value) || !std::isfinite(value))
    RaiseConvert("'%s' is not a valid floating point value", fKey);
  return value;
}

int64_t TGlyphsItem::ValueAsDate() const {
  const std::string_view text = Value();
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  const auto expect = [&](char aChar) {
    if (pos >= text.size() || text[pos] != aChar) return false;
    ++pos;
    return true;
  };
  // The && chain fixes the order: each step starts where the one before left pos, and the first
  // mismatch ends the parse.
  bool ok = ReadDigits(text, pos, 4, 4, year) && expect('-') && ReadDigits(text, pos, 1, 2, month) &&
            expect('-') && ReadDigits(text, pos, 1, 2, day);
  // The time is optional; without it hour, minute and second keep their 0, which means midnight.
  if (ok && pos < text.size()) {
    ok = expect(' ') && ReadDigits(text, pos, 1, 2, hour) && expect(':') && ReadDigits(text, pos, 1, 2, minute);
    if (ok && pos < text.size() && text[pos] == ':') ok = expect(':') && ReadDigits(text, pos, 1, 2, second);
    // A zone offset (or anything else after a blank) is not applied.
    if (ok && pos < text.size()) ok = text[pos] == ' ';
  }
  static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes the table. February is listed with 29 days, and the
  // next step rejects the 29th outside leap years: 1900 fails, 2000 passes.
  ok = ok && month >= 1 && month <= 12 && day >= 1 && day <= kDaysInMonth[month - 1] && hour < 24 &&
       minute < 60 && second < 60;
  if (ok && month == 2 && day == 29) ok = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (!ok) RaiseConvert("'%s' is not a valid date and time", text);
  return DateTimeToLongDateTime(TClock::EncodeDateTime(year, month, day, hour, minute, second, 0));
}

// Cuts to the first four bytes; shorter text is returned as it is, without padding.
std::string TGlyphsItem::ValueAsTag() const { return std::string(Value().substr(0, 4)); }

std::string TGlyphsItem::KeyAsTag() const { return std::string(fKey.substr(0, 4)); }

std::string TGlyphsItem::ValueUncurled() const {
  const std::string_view text = Value();
  // The size test comes first since front and back need a non-empty view. Both "{}" and text
  // without braces give an empty result.
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
    return std::string(text.substr(1, text.size() - 2));
  return {};
}

std::string TGlyphsItem::ValueAsMetric(const std::string& aGlyphName, TMetricsPropertyFlag aFlag) const {
  using F = TMetricsPropertyFlag;
  const std::string_view text = Value();
  // A reference to the glyph itself is written with no name, giving "lsb()" instead of "lsb(A)"
  // when aGlyphName is A.
  const auto nameOf = [&](std::string_view aName) {
    return aName == aGlyphName ? std::string() : std::string(aName);
  };
  const auto format = [](const char* aFormat, const std::string& aName) { return SafeFormat(aFormat, {aName}); };
  // Tested before the plain "=" form, which it also begins with. The bar swaps to the opposite
  // side: "=|A" read for mpLSB gives "rsb(A)". Width has no opposite side, so mpAW gives empty
  // text here.
  if (text.substr(0, 2) == "=|") {
    const std::string name = nameOf(text.substr(2));
    switch (aFlag) {
      case F::mpLSB: return format("rsb(%s)", name);
      case F::mpRSB: return format("lsb(%s)", name);
      case F::mpTSB: return format("bsb(%s)", name);
      case F::mpBSB: return format("tsb(%s)", name);
      default: return {};
    }
  }
  const std::string name = nameOf(!text.empty() && text[0] == '=' ? text.substr(1) : text);
  switch (aFlag) {
    case F::mpLSB: return format("lsb(%s)", name);
    case F::mpRSB: return format("rsb(%s)", name);
    case F::mpAW: return format("aw(%s)", name);
    case F::mpTSB: return format("tsb(%s)", name);
    case F::mpBSB: return format("bsb(%s)", name);
    default: return {};
  }
}

uint32_t TGlyphsItem::ValueAsBits() const {
  uint32_t bits = 0;
  // Each element is a bit number, so 0 and 3 give 9. The mask keeps the shift below 32, where it
  // is defined; 33 therefore sets bit 1.
  for (const TGlyphsItem* child : fChildren) bits |= uint32_t{1} << (static_cast<uint32_t>(child->ValueAsInteger()) & 31);
  return bits;
}

TAlphaColor TGlyphsItem::ValueAsColor() const {
  const auto byte = [&](int aIndex) {
    return static_cast<uint32_t>(fChildren.Items(aIndex)->ValueAsInteger()) & 0xFF;
  };
  // Two elements are read as grey and alpha, four as red, green, blue and alpha. Other counts keep
  // these defaults, opaque black.
  uint32_t a = 255, r = 0, g = 0, b = 0;
  if (fChildren.Count() == 2) {
    r = g = b = byte(0);
    a = byte(1);
  } else if (fChildren.Count() == 4) {
    r = byte(0);
    g = byte(1);
    b = byte(2);
    a = byte(3);
  }
  // Alpha goes in the top byte: elements 255, 0, 0, 128 give 0x80FF0000.
  return (a << 24) | (r << 16) | (g << 8) | b;
}

std::array<uint8_t, 10> TGlyphsItem::AsPanose() const {
  std::array<uint8_t, 10> panose{};
  // Fewer than ten elements leave the array all zeros instead of partly filled; elements past the
  // tenth are ignored.
  if (fChildren.Count() >= 10)
    for (int i = 0; i < 10; ++i) panose[static_cast<size_t>(i)] = static_cast<uint8_t>(fChildren.Items(i)->ValueAsInteger());
  return panose;
}

// False reports only a count that differs from the axes in use. An element that is not a number
// raises EConvertError from ValueAsFloat.
bool TGlyphsItem::TryValueAsCoordinates(const TVariationAxes& aVariationAxes, TVarCoordinates& aCoordinates) const {
  aCoordinates.Clear();
  for (const TGlyphsItem* child : fChildren) aCoordinates.Add(static_cast<float>(child->ValueAsFloat()));
  if (aCoordinates.Count() == aVariationAxes.Used()) return true;
  aCoordinates.Clear();
  for (int i = 0; i < aVariationAxes.Used(); ++i) aCoordinates.Add(0.0f);
  return false;
}

namespace {

// Line breaks are escaped to keep each item on one line, and the backslash too, so that a literal
// backslash followed by n can be told from a newline.
void AppendEscaped(std::string& aOut, std::string_view aText) {
  for (const char c : aText) {
    if (c == '\\') aOut += "\\\\";
    else if (c == '\r') aOut += "\\r";
    else if (c == '\n') aOut += "\\n";
    else aOut += c;
  }
}

void DumpItem(const TGlyphsItem& aItem, const std::string& aPath, std::string& aOut) {
  aOut += aPath;
  switch (aItem.Kind()) {
    case TGlyphsItemKind::ikDictionary: aOut += " {}\n"; break;
    case TGlyphsItemKind::ikArray: aOut += " ()\n"; break;
    case TGlyphsItemKind::ikData: aOut += " <>\n"; break;
    case TGlyphsItemKind::ikScalar:
      aOut += " = ";
      // Value() marks the scalar found, so dumping a tree changes what Found and Info report
      // afterwards.
      AppendEscaped(aOut, aItem.Value());
      aOut += '\n';
      break;
  }
  const bool array = aItem.Kind() == TGlyphsItemKind::ikArray;
  int index = 0;
  for (const TGlyphsItem* child : aItem.Children()) {
    std::string path = aPath;
    path += '/';
    // Array elements are numbered from 0 by position.
    if (array) path += "#" + std::to_string(index++);
    else AppendEscaped(path, child->Key());
    DumpItem(*child, path, aOut);
  }
}

}  // namespace

std::string DumpGlyphsTree(const TGlyphsItem& aRoot) {
  std::string out;
  // The root's path is empty, so its own line starts with the blank before the kind, and its
  // children's paths start with "/".
  DumpItem(aRoot, "", out);
  return out;
}

}  // namespace vc
