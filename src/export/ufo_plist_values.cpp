/*
 * Builds the body lines of property lists: a list object collects one item per key, sorts them and
 * has each append its key line and value lines to a vector the caller owns. The Add methods decide
 * whether an item is made, so an omitted value leaves no key behind. Each item tracks nesting with
 * its own indent counter, raised by the Begin helpers and lowered by the matching End helpers.
 * Strings and keys pass through one escaping step that throws on text XML cannot hold. Framing and
 * joining the finished lines are separate last steps.
 */
#include "export/ufo_plist_values.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "fontdata/font_data_types.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/fontglobalmetrics.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"
#include "variation/variation_metrics.h"

namespace vc {

// Decodes the UTF-8 by hand and stops at the first bad sequence or refused code point. An empty
// text passes.
bool IsXmlText(const std::string& aText) {
  const auto* s = reinterpret_cast<const unsigned char*>(aText.data());
  const size_t n = aText.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return false;
      ++i;
      continue;
    }
    // The lead byte gives the sequence length and the top bits of the code point. A continuation
    // byte in this position, 0x80 to 0xBF, matches no pattern and is refused.
    uint32_t cp;
    size_t len;
    if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      return false;
    }
    // Must come before the loop below, which would otherwise read past the end of a text cut off
    // inside a sequence.
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82, then 0x20AC.
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Smallest code point that needs each length, indexed by the length. It refuses overlong
    // forms: C0 80 decodes to 0, which is below 0x80.
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
      return false;
    i += len;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TUFOFontInfoBase

void TUFOFontInfoBase::SetKeyFontInfo(TKeyFontInfo aValue) {
  fKeyFontInfo = aValue;
  fKey = GetFontInfoKeyName(aValue);
}

// The line helpers write through fStrings, so they work only once it is set here, and aLines must
// outlive their use. If a text is refused, the lines appended before the exception stay in aLines.
void TUFOFontInfoBase::ExportKeyValue(std::vector<std::string>& aLines) {
  fStrings = &aLines;
  KeyLine(fKey);
  ExportValue();
}

// The message names the item's own top-level key, even when the refused text is a nested key or a
// string deep inside the value.
std::string TUFOFontInfoBase::Escaped(const std::string& aText) const {
  if (!IsXmlText(aText))
    throw FontException("The value of \"" + XmlEscape(fKey) + "\" holds characters XML cannot carry");
  return XmlEscape(aText);
}

void TUFOFontInfoBase::Line(const std::string& aText) {
  // The clamp keeps a negative indent from turning into a huge unsigned count.
  fStrings->push_back(std::string(static_cast<size_t>(std::max(fIndent, 0)), ' ') + aText);
}

void TUFOFontInfoBase::KeyLine(const std::string& aKey) { Line("<key>" + Escaped(aKey) + "</key>"); }

void TUFOFontInfoBase::StringLine(const std::string& aText) { Line("<string>" + Escaped(aText) + "</string>"); }

void TUFOFontInfoBase::IntegerLine(int64_t aValue) {
  Line("<integer>" + std::to_string(static_cast<int32_t>(aValue)) + "</integer>");
}

void TUFOFontInfoBase::KeyInteger(const std::string& aKey, int64_t aValue) {
  KeyLine(aKey);
  IntegerLine(aValue);
}

void TUFOFontInfoBase::KeyString(const std::string& aKey, const std::string& aText, bool aSkipEmpty) {
  // Returns before the key line, since a key without a value would break the dict. Trimming serves
  // only this test; the text itself is written untrimmed.
  if (aSkipEmpty && Trim(aText).empty()) return;
  KeyLine(aKey);
  StringLine(aText);
}

void TUFOFontInfoBase::KeyArrayString(const std::string& aKey, const std::string& aText) {
  if (Trim(aText).empty()) return;
  KeyLine(aKey);
  BeginArray();
  StringLine(aText);
  EndArray();
}

// Lowest bit first: value 5 with offset 32 writes 32 and 34. Zero writes nothing, so the caller's
// array stays empty.
void TUFOFontInfoBase::BitNumbers(uint32_t aValue, int32_t aOffset) {
  for (int32_t i = 0; i < 32; ++i)
    if ((aValue >> i) & 1u) IntegerLine(i + aOffset);
}

void TUFOFontInfoBase::KeyBitNumbers(const std::string& aKey, uint32_t aValue) {
  KeyLine(aKey);
  BeginArray();
  BitNumbers(aValue, 0);
  EndArray();
}

void TUFOFontInfoBase::BeginArray() {
  Line("<array>");
  Indent();
}

void TUFOFontInfoBase::EndArray() {
  // Outdent comes before the tag so that it lines up with its opening tag, which was written
  // before the indent was raised.
  Outdent();
  Line("</array>");
}

void TUFOFontInfoBase::BeginDict() {
  Line("<dict>");
  Indent();
}

void TUFOFontInfoBase::EndDict() {
  Outdent();
  Line("</dict>");
}

// ---------------------------------------------------------------------------
// Value classes

void TUFOFontInfoString::ExportValue() { StringLine(fValue); }

void TUFOFontInfoInteger::ExportValue() { IntegerLine(fValue); }

void TUFOFontInfoDouble::ExportValue() { Line(SafeFormat("<real>%g</real>", {fValue})); }

void TUFOFontInfoBitNumbers::ExportValue() {
  BeginArray();
  // Word w covers the bits from 32 * w, so bit 1 of the second word is written as 33. Zero padding
  // words add no lines.
  for (size_t w = 0; w < fWords.size(); ++w) BitNumbers(fWords[w], static_cast<int32_t>(32 * w));
  EndArray();
}

// The order of this initializer is the order of the ten integers in the exported array.
TUFOFontInfoPanose::TUFOFontInfoPanose(const TPanose& aPanose)
    : fBytes{aPanose.FamilyType, aPanose.SerifStyle,      aPanose.Weight,  aPanose.Proportion,
             aPanose.Contrast,   aPanose.StrokeVariation, aPanose.ArmStyle, aPanose.Letterform,
             aPanose.Midline,    aPanose.XHeight} {}

void TUFOFontInfoPanose::ExportValue() {
  BeginArray();
  for (uint8_t b : fBytes) IntegerLine(b);
  EndArray();
}

void TUFOFontInfoFamilyClass::ExportValue() {
  BeginArray();
  // For example, 2053 (0x0805) gives class 8 and subclass 5.
  IntegerLine(fValue / 256);
  IntegerLine(fValue % 256);
  EndArray();
}

void TUFOFontInfoGaspRangeRecords::ExportValue() {
  BeginArray();
  for (int i = 0; i < fRanges.Count(); ++i) {
    const TGaspRange& r = fRanges[i];
    BeginDict();
    KeyBitNumbers("rangeGaspBehavior", static_cast<uint32_t>(r.RangeGaspBehavior));
    KeyInteger("rangeMaxPPEM", r.RangeMaxPPEM);
    EndDict();
  }
  EndArray();
}

void TUFOFontInfoNameRecords::ExportValue() {
  BeginArray();
  for (int i = 0; i < fRecords.Count(); ++i) {
    const TNameInfo& r = fRecords.Items(i);
    BeginDict();
    KeyInteger("nameID", r.NameID);
    // Platform 3 with encoding 1 is Windows Unicode BMP in the OpenType name table; it is the same
    // for each record, and only name ID, language and text vary.
    KeyInteger("platformID", 3);
    KeyInteger("encodingID", 1);
    KeyInteger("languageID", r.LanguageID);
    KeyString("string", r.NameString, false);
    EndDict();
  }
  EndArray();
}

// The names are read from the font during export, not when the item is added, so the font must
// stay alive until then and later renames show up.
void TUFOLibGlyphOrder::ExportValue() {
  BeginArray();
  for (TGlyphContainer* g : fFont.List()) StringLine(g->GlyphName());
  EndArray();
}

void TUFOLibMeta::ExportValue() {
  BeginDict();
  // The whole text becomes the single element of its array. A blank text leaves its key out.
  KeyArrayString("dlng", fFont.GlobalMetrics().fDataDlng);
  KeyArrayString("slng", fFont.GlobalMetrics().fDataSlng);
  EndDict();
}

void TUFOLibUnicodeVariationSequences::ExportValue() {
  const TUniVarSequences& list = fFont.UniVarSequences();
  // The set yields each selector once in ascending order. The list is then scanned again per
  // selector, which gathers its entries into one dict even when they are scattered in the list.
  std::set<int32_t> selectors;
  for (int32_t i = 0; i < list.Count(); ++i) selectors.insert(list.Items(i).Selector);
  BeginDict();
  for (int32_t selector : selectors) {
    KeyLine(SafeFormat("%.4x", {selector}));
    BeginDict();
    for (int32_t i = 0; i < list.Count(); ++i) {
      const TUniVarSequence& s = list.Items(i);
      if (s.Selector != selector) continue;
      KeyLine(SafeFormat("%.4x", {s.Base}));
      // An entry without a glyph keeps its base key and gets an empty string, so key and value
      // stay paired.
      StringLine(s.Glyph ? s.Glyph->GlyphName() : std::string());
    }
    EndDict();
  }
  EndDict();
}

void TUFOLibSkipExportGlyphs::ExportValue() {
  BeginArray();
  for (TGlyphContainer* g : fGlyphs) StringLine(g->GlyphName());
  EndArray();
}

std::vector<TGlyphContainer*> GlyphsNotExported(TFontContainer& aFont) {
  std::vector<TGlyphContainer*> result;
  for (TGlyphContainer* g : aFont.List()) {
    const TGlyphExportOptions o = g->ExportOptions();
    // A glyph with no export options at all is also collected.
    if (!o.Contains(TGlyphExportOption::eoAll) && !o.Contains(TGlyphExportOption::eoDesktop)) result.push_back(g);
  }
  return result;
}

// ---------------------------------------------------------------------------
// TUFOFontInfoList

void TUFOFontInfoList::AddKeyed(TKeyFontInfo aKey, std::unique_ptr<TUFOFontInfoBase> aItem) {
  aItem->SetKeyFontInfo(aKey);
  fItems.push_back(std::move(aItem));
}

void TUFOFontInfoList::AddPair(TKeyFontInfo aKey, const std::string& aText) {
  if (aText.empty()) return;
  AddKeyed(aKey, std::make_unique<TUFOFontInfoString>(aText));
}

void TUFOFontInfoList::AddPair(TKeyFontInfo aKey, int64_t aValue) {
  AddKeyed(aKey, std::make_unique<TUFOFontInfoInteger>(aValue));
}

void TUFOFontInfoList::AddPair(TKeyFontInfo aKey, double aValue) {
  AddKeyed(aKey, std::make_unique<TUFOFontInfoDouble>(aValue));
}

// Keys given as text bypass AddKeyed, so KeyFontInfo() of such an item stays kfi_unknown.
void TUFOFontInfoList::AddPair(const std::string& aKey, const std::string& aText) {
  auto item = std::make_unique<TUFOFontInfoString>(aText);
  item->SetKey(aKey);
  fItems.push_back(std::move(item));
}

void TUFOFontInfoList::AddPair(const std::string& aKey, int64_t aValue) {
  auto item = std::make_unique<TUFOFontInfoInteger>(aValue);
  item->SetKey(aKey);
  fItems.push_back(std::move(item));
}

void TUFOFontInfoList::AddBitNumbers(TKeyFontInfo aKey, uint32_t aValue) {
  AddKeyed(aKey, std::make_unique<TUFOFontInfoBitNumbers>(std::array<uint32_t, 4>{aValue, 0, 0, 0}));
}

void TUFOFontInfoList::AddUnicodeRanges(TKeyFontInfo aKey, const TGlobalMetrics& aMetrics) {
  AddKeyed(aKey, std::make_unique<TUFOFontInfoBitNumbers>(std::array<uint32_t, 4>{
                     aMetrics.fUnicodeRange1, aMetrics.fUnicodeRange2, aMetrics.fUnicodeRange3,
                     aMetrics.fUnicodeRange4}));
}

void TUFOFontInfoList::AddCodePageRanges(TKeyFontInfo aKey, const TGlobalMetrics& aMetrics) {
  AddKeyed(aKey, std::make_unique<TUFOFontInfoBitNumbers>(
                     std::array<uint32_t, 4>{aMetrics.fCodePageRange1, aMetrics.fCodePageRange2, 0, 0}));
}

void TUFOFontInfoList::AddPanose(TKeyFontInfo aKey, const TPanose& aPanose) {
  AddKeyed(aKey, std::make_unique<TUFOFontInfoPanose>(aPanose));
}

void TUFOFontInfoList::AddFamilyClass(TKeyFontInfo aKey, int16_t aValue) {
  AddKeyed(aKey, std::make_unique<TUFOFontInfoFamilyClass>(aValue));
}

void TUFOFontInfoList::AddDateTime(TKeyFontInfo aKey, int64_t aLongDateTime) {
  // Seconds between 1904-01-01 and 1970-01-01.
  constexpr int64_t kEpochDelta = 2082844800;
  // An input of 0 becomes 1904/01/01 00:00:00, and 2082844800 becomes 1970/01/01 00:00:00.
  const std::time_t t = static_cast<std::time_t>(aLongDateTime - kEpochDelta);
  std::tm tm{};
  char text[64] = {0};
  // A date that cannot be converted, or whose year lies outside 0 to 9999, leaves the key out.
  if (gmtime_r(&t, &tm) == nullptr || tm.tm_year + 1900 < 0 || tm.tm_year + 1900 > 9999) return;
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &tm);
  AddPair(aKey, std::string(text));
}

void TUFOFontInfoList::AddGaspRangeRecords(TKeyFontInfo aKey, const TGaspRanges& aRanges,
                                           const TVariationMetrics& aMetrics) {
  if (aRanges.Count() == 0) return;
  auto item = std::make_unique<TUFOFontInfoGaspRangeRecords>();
  // Works on the item's own ranges, leaving aRanges untouched. Sorting must follow ProcessMetrics,
  // because that step sets limits the sort compares.
  item->Ranges().Assign(aRanges);
  item->Ranges().ProcessMetrics(aMetrics);
  item->Ranges().SortRangesByLimit();
  for (int i = 0; i < item->Ranges().Count(); ++i) item->Ranges()[i].RangeGaspBehavior &= 0x0F;
  AddKeyed(aKey, std::move(item));
}

void TUFOFontInfoList::AddNameRecords(TKeyFontInfo aKey, TFontContainer& aFont) {
  auto item = std::make_unique<TUFOFontInfoNameRecords>();
  for (int32_t id = 0; id <= 25; ++id)
    if (const TSingleNameList* list = aFont.GetSingleNameListByNameID(id)) item->Records().AddNonDefault(*list, id);
  // Whether a record exists is known only after all name IDs were tried; an empty item is simply
  // destroyed here.
  if (item->Records().Count() == 0) return;
  AddKeyed(aKey, std::move(item));
}

void TUFOFontInfoList::AddGlyphOrder(TFontContainer& aFont) { Add(std::make_unique<TUFOLibGlyphOrder>(aFont)); }

void TUFOFontInfoList::AddMeta(TFontContainer& aFont) {
  // Both texts are required: if either is empty, the whole entry is left out.
  if (aFont.GlobalMetrics().fDataDlng.empty() || aFont.GlobalMetrics().fDataSlng.empty()) return;
  Add(std::make_unique<TUFOLibMeta>(aFont));
}

void TUFOFontInfoList::AddUnicodeVariationSequences(TFontContainer& aFont) {
  if (aFont.UniVarSequences().Count() == 0) return;
  Add(std::make_unique<TUFOLibUnicodeVariationSequences>(aFont));
}

// Unlike the glyph order, the selection is made now. The item holds plain pointers, so these
// glyphs must live until export, and later option changes have no effect.
void TUFOFontInfoList::AddSkipExportGlyphs(TFontContainer& aFont) {
  std::vector<TGlyphContainer*> glyphs = GlyphsNotExported(aFont);
  if (glyphs.empty()) return;
  Add(std::make_unique<TUFOLibSkipExportGlyphs>(std::move(glyphs)));
}

// Keys are converted once up front and sorted with their indexes. UTF-16 order differs from UTF-8
// byte order: U+1F600 starts with the unit D83D and so sorts before U+FF21. Items with equal keys
// are all kept, in the order they were added.
void TUFOFontInfoList::SortForExport() {
  std::vector<std::pair<std::u16string, size_t>> keys;
  keys.reserve(fItems.size());
  for (size_t i = 0; i < fItems.size(); ++i) keys.emplace_back(Utf8ToUtf16(fItems[i]->Key()), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::unique_ptr<TUFOFontInfoBase>> sorted;
  sorted.reserve(fItems.size());
  // Each index occurs once, so each item is moved exactly once; the emptied pointers left in
  // fItems are replaced right after.
  for (const auto& k : keys) sorted.push_back(std::move(fItems[k.second]));
  fItems = std::move(sorted);
}

// Sorting reorders the list itself, so an index passed to Items() may mean another item
// afterwards.
void TUFOFontInfoList::Export(std::vector<std::string>& aLines) {
  SortForExport();
  for (const auto& item : fItems) item->ExportKeyValue(aLines);
}

// ---------------------------------------------------------------------------

std::vector<std::string> PlistFrame(const std::vector<std::string>& aBody) {
  std::vector<std::string> lines;
  lines.reserve(aBody.size() + 4);
  lines.emplace_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  lines.emplace_back(
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">");
  lines.emplace_back("<plist version=\"1.0\">");
  // The body must bring its own outer dict tags: neither this frame nor TUFOFontInfoList::Export
  // writes them, though items already start at indent 2 to sit inside them.
  lines.insert(lines.end(), aBody.begin(), aBody.end());
  lines.emplace_back("</plist>");
  return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& aLines) {
  size_t size = 0;
  for (const std::string& l : aLines) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  // The break goes before each line but the first, so "a" and "b" give "a\r\nb", and an empty list
  // gives an empty text.
  for (size_t i = 0; i < aLines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += aLines[i];
  }
  return out;
}

}  // namespace vc
