/*
 * Measures how much of each legacy code page a font covers and packs the answers into two 32-bit
 * masks. List text is cut into lines, each line yields at most one code point, and the result is
 * sorted and kept in a process-wide map behind a mutex. For each page the font's mapped code
 * points are counted, and the ratio to the list's size decides the bit. The lists leave out the
 * Windows 1252 characters, so the ratio measures what sets a page apart from plain Latin text.
 */
#include "model/code_pages_unit.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/reference_resources.h"
#include "model/fontcontainer.h"
#include "model/hex_digits.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// The hexadecimal text between blanks as a number; -1 when it is no number
// of at most 32 bits.
int64_t ParseHex(std::string_view aText) {
  while (!aText.empty() && (aText.front() == ' ' || aText.front() == '\t')) aText.remove_prefix(1);
  // Lines are split at "\n" only, so a file with CR LF endings leaves a "\r" after the last field.
  while (!aText.empty() && (aText.back() == ' ' || aText.back() == '\t' || aText.back() == '\r'))
    aText.remove_suffix(1);
  return HexDigitsValue(aText);
}

// The gaps leave out the control characters around U+007F to U+009F and everything from U+D800 to
// U+F8FF, the surrogates and the private use area. Both -1 and 0 fall outside too, so a line
// without a value needs no test of its own.
bool Accepted(int64_t aCodePoint) {
  return (aCodePoint >= 0x20 && aCodePoint <= 0x7E) || (aCodePoint >= 0xA0 && aCodePoint <= 0xD7FF) ||
         (aCodePoint >= 0xF900 && aCodePoint <= 0x10FFFF);
}

// The code point of one data line; -1 when the line adds nothing.
int64_t LineValue(std::string_view aLine) {
  const size_t first = aLine.find(';');
  if (first == std::string_view::npos) return -1;
  const std::string_view key = aLine.substr(0, first);
  if (key.empty() || key.front() == '#') return -1;
  std::string_view rest = aLine.substr(first + 1);
  const size_t second = rest.find(';');
  // Further fields are cut off: "80;20AC;euro" leaves "20AC". With no second ";" the whole rest of
  // the line is the number.
  if (second != std::string_view::npos) rest = rest.substr(0, second);
  return ParseHex(rest);  // not a number: nothing (it would read as 0, which is never accepted)
}

// Entries are added under Lock and not removed, so the references that Repertoire hands out stay
// valid after the lock is released.
struct TRepertoires {
  std::mutex Lock;
  std::map<std::string, std::unique_ptr<const std::vector<int32_t>>, std::less<>> Lists;
};

TRepertoires& Repertoires() {
  static TRepertoires repertoires;
  return repertoires;
}

}  // namespace

// ---------------------------------------------------------------- TCodePageList

bool TCodePageList::IsLatin1CodePoint(int32_t aCodePoint) {
  if ((aCodePoint >= 0 && aCodePoint <= 0x7F) || (aCodePoint >= 0xA0 && aCodePoint <= 0xFF)) return true;
  // The values must stay in ascending order, because the binary search below depends on it.
  static constexpr int32_t kOthers[] = {0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x0192,
                                        0x02C6, 0x02DC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C,
                                        0x201D, 0x201E, 0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039,
                                        0x203A, 0x20AC, 0x2122};
  return std::binary_search(std::begin(kOthers), std::end(kOthers), aCodePoint);
}

void TCodePageList::LoadFromText(std::string_view aText) {
  fItems.clear();
  while (!aText.empty()) {
    const size_t end = aText.find('\n');
    const std::string_view line = aText.substr(0, end);
    // The last line may lack a "\n". Without this case end + 1 would wrap to 0 and the loop would
    // read the same text for ever.
    aText = end == std::string_view::npos ? std::string_view() : aText.substr(end + 1);
    const int64_t value = LineValue(line);
    // This test comes before the casts: an accepted value is at most 0x10FFFF and so fits 32 bits.
    if (!Accepted(value)) continue;
    if (fIgnoreLatin1 && IsLatin1CodePoint(static_cast<int32_t>(value))) continue;
    fItems.push_back(static_cast<int32_t>(value));
  }
}

void TCodePageList::LoadFromStream(TStream& aStream) {
  std::string text;
  try {
    aStream.SetPosition(0);
    char buffer[16384];
    for (int64_t n; (n = aStream.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  } catch (const std::exception&) {
    // A read error keeps what was read; a partial last line is dropped.
    const size_t end = text.rfind('\n');
    // A number cut short could pass for another character: "80;20AC" broken off after "20A" would
    // load as U+020A.
    text.resize(end == std::string::npos ? 0 : end + 1);
  }
  LoadFromText(text);
}

void TCodePageList::LoadFromFile(const std::string& aFileName) {
  // Cleared before the file is opened, so a failed read leaves an empty list and not the previous
  // one.
  fItems.clear();
  TMemoryStream stream;
  try {
    stream.LoadFromFile(aFileName);
  } catch (const std::exception&) {
    return;
  }
  LoadFromStream(stream);
}

int32_t TCodePageList::GetUnicodeValue(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  return fItems[static_cast<size_t>(aIndex)];
}

bool TCodePageList::HasUnicodeValue(int32_t aCodePoint) const {
  // A linear search, since the items stand in file order and may repeat.
  return std::find(fItems.begin(), fItems.end(), aCodePoint) != fItems.end();
}

// ---------------------------------------------------------------- TCodePages

const std::vector<int32_t>& TCodePages::Repertoire(const std::string& aName) {
  TRepertoires& repertoires = Repertoires();
  // Held while the list is parsed as well, so two threads asking for the same name do not both
  // build it. Raising for an unknown name releases it too.
  std::lock_guard<std::mutex> lock(repertoires.Lock);
  auto it = repertoires.Lists.find(aName);
  if (it != repertoires.Lists.end()) return *it->second;
  const std::string fileName = aName + ".dat";
  for (const TBuiltinFile& file : BuiltinCodePageFiles()) {
    if (file.Name != fileName) continue;
    // A new list ignores the Windows 1252 characters by default, and the stored repertoire relies
    // on that.
    TCodePageList list;
    list.LoadFromText(file.Data);
    std::vector<int32_t> items = list.Items();
    std::sort(items.begin(), items.end());
    // std::unique removes only neighbouring duplicates, hence the sort first. A repeated code
    // point would otherwise count twice in both the size and the mapped total.
    items.erase(std::unique(items.begin(), items.end()), items.end());
    auto stored = std::make_unique<const std::vector<int32_t>>(std::move(items));
    return *repertoires.Lists.emplace(aName, std::move(stored)).first->second;
  }
  RaiseFontException("Resource " + fileName + " not found.");
}

bool TCodePages::Supported(int64_t aListed, int64_t aMapped) {
  if (aListed <= 0 || aMapped <= 0) return false;
  const double n = static_cast<double>(aListed);
  const double c = static_cast<double>(aMapped);
  // A share equal to the limit passes: 100 entries need 82 mapped, 999 need 820 (819.18 is the
  // limit), while 1000 need only 140.
  if (aListed < 1000) return !(n * 82 / 100 > c);
  return !(n * 14 / 100 > c);
}

bool TCodePages::IsCodePageSupported(const std::string& aName, TFontContainer& aFont) {
  const std::vector<int32_t>& list = Repertoire(aName);
  int64_t mapped = 0;
  // Glyph 0 is the missing glyph, so only indexes above it count as mapped.
  for (int32_t cp : list)
    if (aFont.GlyphIndexByCodepoint(cp) > 0) ++mapped;
  return Supported(static_cast<int64_t>(list.size()), mapped);
}

uint32_t TCodePages::CalculatedCodePageRange1(TFontContainer& aFont, uint32_t aCurrentRange1) {
  if (aFont.IsSymbol()) return 0x80000000u;
  auto bit = [](int aBit) { return uint32_t(1) << aBit; };
  auto supported = [&](const char* aName) { return IsCodePageSupported(aName, aFont); };
  uint32_t result = bit(0);
  static constexpr std::pair<int, const char*> kPlain[] = {
      {1, "MSWC1250"}, {2, "MSWC1251"}, {3, "MSWC1253"}, {4, "MSWC1254"}, {7, "MSWC1257"},
      {8, "MSWC1258"}, {16, "MSWC874"}, {29, "MCROMAN"}, {30, "OEM"}};
  for (const auto& [b, name] : kPlain)
    if (supported(name)) result |= bit(b);
  // For this page and the next, coverage of the script's Unicode block is enough by itself; the
  // list is consulted only when that test fails.
  if (aFont.SupportsCharacterRange(0x0590, 0x05FF) || supported("MSWC1255")) result |= bit(5);
  if (aFont.SupportsCharacterRange(0x0600, 0x06FF) || supported("MSWC1256")) result |= bit(6);
  // With only bit 18 set in aCurrentRange1, page 932 is not even tested and bit 17 stays clear.
  // With no bit from 17 to 20 set, the font's coverage decides.
  if ((aCurrentRange1 & bit(17)) ||
      ((aCurrentRange1 & (bit(18) | bit(19) | bit(20))) == 0 && supported("MSWC932")))
    result |= bit(17);
  // Coverage can clear these bits but not set them: with aCurrentRange1 at 0 none of the three
  // appears, however many of their characters the font maps.
  static constexpr std::pair<int, const char*> kKept[] = {{18, "MSWC936"}, {19, "MSWC949"}, {20, "MSWC950"}};
  for (const auto& [b, name] : kKept)
    if ((aCurrentRange1 & bit(b)) && supported(name)) result |= bit(b);
  result |= aCurrentRange1 & bit(21);
  return result;
}

uint32_t TCodePages::CalculatedCodePageRange2(TFontContainer& aFont) {
  if (aFont.IsSymbol()) return 0;
  static constexpr std::pair<int, const char*> kRows[] = {
      {16, "MSWC869"}, {17, "MSWC866"}, {18, "MSWC865"}, {19, "MSWC864"}, {20, "MSWC863"}, {21, "MSWC862"},
      {22, "MSWC861"}, {23, "MSWC860"}, {24, "MSWC857"}, {25, "MSWC855"}, {26, "MSWC852"}, {27, "MSWC775"},
      {28, "MSWC737"}, {29, "MSWC708"}, {30, "MSWC850"}, {31, "MSWC437"}};
  uint32_t result = 0;
  // The shifted 1 is unsigned because b goes up to 31, the top bit.
  for (const auto& [b, name] : kRows)
    if (IsCodePageSupported(name, aFont)) result |= uint32_t(1) << b;
  return result;
}

uint64_t TCodePages::CalculatedCodePageRanges(TFontContainer& aFont) {
  const uint32_t range1 = CalculatedCodePageRange1(aFont, aFont.GlobalMetrics().fCodePageRange1);
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return (uint64_t(CalculatedCodePageRange2(aFont)) << 32) | range1;
}

}  // namespace vc
