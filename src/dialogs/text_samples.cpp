/*
 * Edits a list of titled samples and turns it into bytes and back. Loading runs from the file's
 * bytes through TSampleReader and SplitSampleLines into Add. Saving goes the other way through
 * StoredText and TSampleWriter, after a first pass over the strings has chosen one length width
 * for the whole file. The current title and text are copies beside the list, so they can hold a
 * text that belongs to no sample.
 */
#include "dialogs/text_samples.h"

#include "platform/file_io.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// Twice this is 65534 bytes, the largest even length that fits a 16-bit prefix. One unit more
// would need 65536, whose low 16 bits are 0.
constexpr size_t kVersion1Units = 32767;

// Both ends are included: 0xC0 to 0xDF gives 32 characters.
std::string CodePoints(char32_t aFirst, char32_t aLast) {
  std::string text;
  for (char32_t c = aFirst; c <= aLast; ++c) text += Utf8OfCodePoint(c);
  return text;
}

// The stored form of a text: every line followed by CR LF.
std::string StoredText(const std::vector<std::string>& aLines) {
  std::string text;
  // No lines give an empty string, while one empty line gives a single CR LF, so SplitSampleLines
  // can tell the two apart when the file is read back.
  for (const std::string& line : aLines) text += line + "\r\n";
  return text;
}

class TSampleWriter {
public:
  explicit TSampleWriter(bool aWide) : fWide(aWide) {}
  void U16(uint32_t aValue) {
    fBytes += char((aValue >> 8) & 0xFF);
    fBytes += char(aValue & 0xFF);
  }
  void Text(const std::string& aText) {
    const std::u16string units = Utf8ToUtf16(aText);
    // The length counts bytes, not units: "AB" is written as 4, then 00 41 00 42.
    const uint32_t length = static_cast<uint32_t>(units.size() * 2);
    // The high half goes first, so the two U16 calls together form one big-endian 32-bit number.
    if (fWide) U16(length >> 16);
    U16(length & 0xFFFF);
    for (char16_t unit : units) U16(unit);
  }
  std::string fBytes;

private:
  const bool fWide;
};

// Reads from the caller's string by reference, so that string must outlive the reader.
class TSampleReader {
public:
  explicit TSampleReader(const std::string& aBytes) : fBytes(aBytes) {}
  bool AtEnd() const { return fPos >= fBytes.size(); }
  bool U16(uint32_t& aValue) {
    // fPos moves only after a check like this one and so never passes the size, which keeps the
    // unsigned subtraction from wrapping.
    if (fBytes.size() - fPos < 2) return false;
    // Without the casts through uint8_t, a byte such as 0xE9 would be negative where char is
    // signed and would spoil the upper bits.
    aValue = uint32_t(uint8_t(fBytes[fPos])) << 8 | uint8_t(fBytes[fPos + 1]);
    fPos += 2;
    return true;
  }
  bool Text(bool aWide, std::string& aText) {
    uint32_t length = 0;
    if (aWide) {
      uint32_t high = 0;
      if (!U16(high)) return false;
      length = high << 16;
    }
    uint32_t low = 0;
    if (!U16(low)) return false;
    length |= low;
    // Checked before the units are allocated, so a damaged 32-bit length fails here instead of
    // asking for gigabytes.
    if (fBytes.size() - fPos < length) return false;
    std::u16string units(length / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
      units[i] = char16_t(uint8_t(fBytes[fPos + 2 * i]) << 8 | uint8_t(fBytes[fPos + 2 * i + 1]));
    // Moves by the stored length, not by the units read: a length of 5 gives two units and still
    // skips all five bytes.
    fPos += length;
    aText = Utf16ToUtf8(units);
    return true;
  }

private:
  const std::string& fBytes;
  size_t fPos = 0;
};

}  // namespace

std::vector<std::string> SplitSampleLines(const std::string& aText) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] != '\r' && aText[i] != '\n') continue;
    lines.push_back(aText.substr(start, i - start));
    // CR LF counts as one break. "a\r\n\r\nb" gives "a", an empty line and "b"; without this step
    // each pair would add another empty line.
    if (aText[i] == '\r' && i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Only text after the last break adds a line, so "a\r\n" gives one line and an empty text gives
  // none.
  if (start < aText.size()) lines.push_back(aText.substr(start));
  return lines;
}

// An empty last line does not survive a round trip through SplitSampleLines: "a" and "" join to
// "a\r\n", which splits to "a" alone. The file form therefore uses StoredText.
std::string JoinSampleLines(const std::vector<std::string>& aLines) {
  std::string text;
  for (size_t i = 0; i < aLines.size(); ++i) text += (i ? "\r\n" : "") + aLines[i];
  return text;
}

std::string TTextSample::TextString() const { return JoinSampleLines(Text); }

void TTextSample::SetTextString(const std::string& aText) { Text = SplitSampleLines(aText); }

void TTextSamples::Assign(const TTextSamples& aSource) {
  // Without this test, assigning a list to itself would clear the samples before they are copied.
  if (&aSource == this) return;
  Clear();
  fItemIndex = aSource.fItemIndex;
  CurrentTitle = aSource.CurrentTitle;
  CurrentText = aSource.CurrentText;
  // Each sample is copied into a new object, so the two lists can be changed independently.
  for (const auto& sample : aSource.fSamples) fSamples.push_back(std::make_unique<TTextSample>(*sample));
}

void TTextSamples::Clear() {
  fSamples.clear();
  fItemIndex = -1;
  CurrentTitle.clear();
  CurrentText.clear();
}

TTextSample& TTextSamples::Add(const std::string& aTitle, const std::vector<std::string>& aText) {
  auto sample = std::make_unique<TTextSample>();
  sample->Title = aTitle;
  sample->Text = aText;
  fSamples.push_back(std::move(sample));
  // The sample lives on the heap, so this reference stays valid while other samples are added or
  // moved, until its own sample is deleted or the list is cleared.
  return *fSamples.back();
}

void TTextSamples::Delete(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) return;
  fSamples.erase(fSamples.begin() + aIndex);
}

void TTextSamples::Move(int aCurrent, int aNew) {
  if (aCurrent < 0 || aCurrent >= Count() || aNew < 0 || aNew >= Count() || aCurrent == aNew) return;
  std::unique_ptr<TTextSample> sample = std::move(fSamples[size_t(aCurrent)]);
  // Erasing before inserting makes aNew the final position. With A, B, C, D, moving 0 to 2 leaves
  // B, C, D and then gives B, C, A, D.
  fSamples.erase(fSamples.begin() + aCurrent);
  fSamples.insert(fSamples.begin() + aNew, std::move(sample));
}

void TTextSamples::SetItemIndex(int aValue) {
  if (aValue < 0 || aValue >= Count()) {
    fItemIndex = -1;
    return;
  }
  fItemIndex = aValue;
  // Copies, so later changes to the current text do not reach the sample.
  CurrentTitle = TextSample(aValue).Title;
  CurrentText = TextSample(aValue).Text;
}

void TTextSamples::RebuildTextSamples() {
  Clear();
  Add("Default", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                  "0123456789!\"#$%&<=>?@\u00A9\u00AE", "*+-~:;[],.'^_`(){}/|\\", CodePoints(0xC0, 0xDF),
                  CodePoints(0xE0, 0xFF),
                  CodePoints(0xA1, 0xA8) + CodePoints(0xAA, 0xAC) + CodePoints(0xAF, 0xBF),
                  "\u02C6\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2020\u2021\u2022\u2026\u2039\u203A"
                  "\u20AC\u2122"});
  Add("Lorem Ipsum",
      {"Lorem ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod tempor incididunt ut labore et "
       "dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex "
       "ea commodo consequat. Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu "
       "fugiat nulla pariatur. Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia deserunt "
       "mollit anim id est laborum."});
  Add("Pangrams", {"The quick brown fox jumps over the lazy dog.", "Jackdaws love my big sphinx of quartz.",
                   "Cozy lummox gives smart squid who asks for job pen.",
                   "How razorback-jumping frogs can level six piqued gymnasts!",
                   "Pack my box with five dozen liquor jugs."});
  Add("From Any to Zanily",
      {"Any Bloke Can Define Eternity Formally Given a Humongous Identity Juxtaposed with Klutzy  Libations "
       "Meritoriously Notarized Openly in Portentous yet Quizzically Rambunctious Stupefying Tantrums Undulating "
       "Visually While Xylophones Yammer Zanily."});
  std::vector<std::string> greek{Utf8OfCodePoint(0x37E)};
  for (char32_t c = 0x384; c <= 0x3CE; ++c) {
    // These three code points are unassigned in Unicode.
    if (c == 0x38B || c == 0x38D || c == 0x3A2) continue;
    greek.back() += Utf8OfCodePoint(c);
    // Starts a new line after 0x393, 0x3A3, 0x3B3 and 0x3C3 (0x393 is 915, and 915 - 899 = 16),
    // which makes five lines. No skipped code point falls on one of these ends; if one did, the
    // continue above would lose that break.
    if ((c - 899) % 16 == 0) greek.emplace_back();
  }
  Add("Greek", greek);
  Add("Geometric Shapes", {CodePoints(0x25A0, 0x25E6)});
  // Must follow the Add calls, because the index is checked against Count.
  SetItemIndex(0);
}

bool TTextSamples::LoadFromBytes(const std::string& aBytes) {
  Clear();
  TSampleReader in(aBytes);
  uint32_t version = 0, index = 0, count = 0;
  if (!in.U16(version) || !in.U16(index)) return false;
  const bool wide = version >= 2;
  // The step through int16_t restores the sign: a stored 0xFFFF becomes -1.
  fItemIndex = int16_t(uint16_t(index));
  std::string title, text;
  if (!in.Text(wide, title) || !in.Text(wide, text)) return false;
  // Set only after both strings were read, so a failure in either leaves the current title and
  // text empty.
  CurrentTitle = title;
  CurrentText = SplitSampleLines(text);
  if (!in.U16(count)) return false;
  // A count larger than the samples present is accepted: a count of 5 with bytes ending after the
  // third sample returns true with three. Only a sample cut off inside returns false.
  for (uint32_t i = 0; i < count && !in.AtEnd(); ++i) {
    if (!in.Text(wide, title) || !in.Text(wide, text)) return false;
    Add(title, SplitSampleLines(text));
  }
  return true;
}

std::string TTextSamples::SaveToBytes() const {
  const auto tooLong = [](const std::string& aText) { return Utf16Length(aText) > kVersion1Units; };
  // Measures the stored form, because the CR LF after each line counts towards the length. A
  // single string over the limit widens every length in the file, since the version applies to all
  // of them.
  bool wide = tooLong(CurrentTitle) || tooLong(StoredText(CurrentText));
  for (const auto& sample : fSamples) wide = wide || tooLong(sample->Title) || tooLong(StoredText(sample->Text));
  TSampleWriter out(wide);
  out.U16(wide ? 2 : 1);
  out.U16(uint16_t(int16_t(fItemIndex)));
  out.Text(CurrentTitle);
  out.Text(StoredText(CurrentText));
  out.U16(uint32_t(fSamples.size()));
  for (const auto& sample : fSamples) {
    out.Text(sample->Title);
    out.Text(StoredText(sample->Text));
  }
  return out.fBytes;
}

void TTextSamples::LoadFromFile(const std::string& aFileName) {
  // Returning here or after a failed read leaves the samples in memory as they were, because only
  // LoadFromBytes clears them.
  if (!platform::FileExists(aFileName)) return;
  std::string bytes;
  if (!platform::ReadFileBytes(aFileName, bytes)) return;
  if (!LoadFromBytes(bytes)) ShowErrorMessage(Format("The text samples file %s is damaged.", {aFileName}));
}

void TTextSamples::SaveToFile(const std::string& aFileName) const {
  std::string error;
  if (!platform::WriteFileAtomic(aFileName, SaveToBytes(), 0600, &error))
    throw Exception(Format("The text samples could not be saved to %s: %s", {aFileName, error}));
}

std::string TTextSamples::DefaultFileName() {
  std::string path;
  TSystemUtils::GetDataPath({}, "TextSamples.dat", path);
  return path;
}

}  // namespace vc
