/*
 * Reads, edits and writes the PostScript header and glyph names. Loading resolves format 2.0
 * indices into one name per glyph, so the rest of the code never sees indices; saving turns the
 * names back into standard indices or strings of their own. Whether names exist decides the
 * written format, not the stored format type. Text passes through StoredName on its way in and is
 * converted back to UTF-8 on its way out. ExportData fills only the header values, so the names
 * have to be added separately before saving.
 */
#include "tables/table_post.h"

#include <string_view>
#include <unordered_map>

#include "fontdata/font_data_types.h"
#include "fontdata/unit_warning_collector.h"
#include "runtime/utils_format.h"
#include "runtime/utils_textconv.h"
#include "variation/var_instances.h"

namespace vc {

namespace {

// Also the first index that refers to a table's own strings: 257 is the last standard name, 258
// the first string.
constexpr int kStandardNames = 258;
constexpr int64_t kHeaderSize = 32;

// The cut comes after the conversion because the limit applies to stored bytes, and the length has
// to fit one byte on saving. Windows-1252 uses one byte per character, so the cut cannot split
// one.
std::string StoredName(const std::string& aText) {
  std::string bytes = Utf8ToAnsi(aText);
  if (bytes.size() > 255) bytes.resize(255);
  return bytes;
}

// Reverse lookup for saving, built on first use and kept until the program ends. The keys are
// views of the names in kMacintoshCharacterSets, not copies. For a repeated name, emplace would
// keep the lowest index.
const std::unordered_map<std::string_view, uint16_t>& StandardNameIndices() {
  static const auto* indices = [] {
    auto* map = new std::unordered_map<std::string_view, uint16_t>;
    for (int i = 0; i < kStandardNames; ++i)
      map->emplace(kMacintoshCharacterSets[static_cast<size_t>(i)].PostScriptName, static_cast<uint16_t>(i));
    return map;
  }();
  return *indices;
}

std::vector<TPostScriptNameEntry> StandardEntries() {
  std::vector<TPostScriptNameEntry> entries;
  entries.reserve(kStandardNames);
  for (const auto& set : kMacintoshCharacterSets) entries.push_back({std::string(set.PostScriptName)});
  return entries;
}

// The names of format 2.0 from the numGlyphs field to the end of aStream.
std::vector<TPostScriptNameEntry> ReadFormat2Names(TStream& aStream) {
  const uint16_t numGlyphs = ReadUInt16BE(aStream);
  // Checked before the buffers are allocated, so a count larger than the stream can hold raises
  // first.
  aStream.CheckRemaining(int64_t(numGlyphs) * 2);
  // The index array in one read (a read per index costs more than the
  // decoding).
  std::vector<uint8_t> words(size_t(numGlyphs) * 2);
  if (numGlyphs > 0) aStream.ReadBuffer(words.data(), int64_t(words.size()));
  std::vector<uint16_t> indices(numGlyphs);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint16_t((words[2 * i] << 8) | words[2 * i + 1]);
  // The string data runs to the end of the table; a string cut short by the
  // end is not held.
  const int64_t remaining = aStream.Remaining();
  std::string data(static_cast<size_t>(remaining), '\0');
  if (remaining > 0) aStream.ReadBuffer(data.data(), remaining);
  std::vector<std::string_view> strings;
  // Each string is a length byte followed by that many characters. The bytes 03 61 62 claim three
  // characters but hold two, so the loop stops there. Later indices then find no string, and their
  // names stay empty.
  for (size_t at = 0; at < data.size();) {
    const size_t length = static_cast<unsigned char>(data[at]);
    if (at + 1 + length > data.size()) break;
    strings.push_back(std::string_view(data).substr(at + 1, length));
    at += 1 + length;
  }
  std::vector<TPostScriptNameEntry> entries(numGlyphs);
  for (size_t i = 0; i < indices.size(); ++i) {
    const uint16_t index = indices[i];
    // Index 260 means the string at position 2, as 260 - 258 = 2. The assignment copies the
    // characters, which is needed because the views point into data, gone when the function
    // returns.
    if (index < kStandardNames)
      entries[i].PostScriptGlyphName = kMacintoshCharacterSets[index].PostScriptName;
    else if (size_t(index - kStandardNames) < strings.size())
      entries[i].PostScriptGlyphName = strings[index - kStandardNames];
  }
  return entries;
}

}  // namespace

TTablePost::TTablePost(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("post"), "TTablePost"); }

void TTablePost::LoadFromStream(TStream& aStream) {
  aStream.CheckRemaining(kHeaderSize);
  const TFixedRec format = TFixedRec::FromInt32(ReadInt32BE(aStream));
  const TFixedRec italicAngle = TFixedRec::FromInt32(ReadInt32BE(aStream));
  const int16_t underlinePosition = ReadInt16BE(aStream);
  const int16_t underlineThickness = ReadInt16BE(aStream);
  const uint32_t isFixedPitch = ReadUInt32BE(aStream);
  // Reading them is still necessary: it moves the stream to byte 32, where the glyph count of
  // format 2.0 starts.
  for (int i = 0; i < 4; ++i) ReadUInt32BE(aStream);  // memory use: never kept

  const TVarRecs version{int(format.Major), int(format.Minor)};
  TFixedRec newFormat{0, 2};
  std::vector<TPostScriptNameEntry> entries;
  // Must come before the test of Minor, which would otherwise report 2.5 as an unknown format.
  if (format.AsInt32() == 0x00025000) {
    TWarningCollector::AddFmt("Unsupported Post Space Saving Table FormatType %d.%d", version);
  } else if (format.Minor != 0) {
    TWarningCollector::AddFmt("Unknown Post FormatType %d.%d", version);
  } else if (format.Major == 1) {
    entries = StandardEntries();
  } else if (format.Major == 2) {
    entries = ReadFormat2Names(aStream);
  } else if (format.Major == 3) {
    newFormat = format;
  } else if (format.Major == 4) {
    TWarningCollector::AddFmt("[Apple for use with QuickDraw GX] Unsupported Post FormatType %d.%d", version);
  } else {
    TWarningCollector::AddFmt("Unknown Post FormatType %d.%d", version);
  }

  // Members change only from here on, after the names have been read, so an exception above leaves
  // the table untouched.
  fFormatType = newFormat;
  ItalicAngle = italicAngle;
  UnderlinePosition = underlinePosition;
  UnderlineThickness = underlineThickness;
  IsFixedPitch = isFixedPitch;
  PostScriptNameEntries = std::move(entries);
}

void TTablePost::ConvertFormat1ToFormat2() {
  // LoadFromStream already turns format 1.0 into 2.0, so within this class only SetFormatType can
  // produce the format accepted here.
  if (fFormatType.Major != 1 || fFormatType.Minor != 0)
    RaiseFontExceptionFmt("Can't change Post FormatType %d.%d to Format 2",
                          {int(fFormatType.Major), int(fFormatType.Minor)});
  PostScriptNameEntries = StandardEntries();
  fFormatType = TFixedRec{0, 2};
}

TFixedRec TTablePost::FormatTypeToWrite() const {
  return PostScriptNameEntries.empty() ? TFixedRec{0, 3} : TFixedRec{0, 2};
}

void TTablePost::SaveToStream(TStream& aStream) const {
  // The glyph count is a 16-bit field; the check precedes any output.
  if (PostScriptNameEntries.size() > 0xFFFF)
    throw EWriteException(
        SafeFormat("Too many glyph names for the post table (%d)", {int64_t(PostScriptNameEntries.size())}));
  TMemoryStream scratch;
  WriteInt32BE(scratch, FormatTypeToWrite().AsInt32());
  WriteInt32BE(scratch, ItalicAngle.AsInt32());
  WriteInt16BE(scratch, UnderlinePosition);
  WriteInt16BE(scratch, UnderlineThickness);
  WriteUInt32BE(scratch, IsFixedPitch);
  for (int i = 0; i < 4; ++i) WriteUInt32BE(scratch, 0);
  if (!PostScriptNameEntries.empty()) {
    WriteUInt16BE(scratch, static_cast<int64_t>(PostScriptNameEntries.size()));
    const auto& standard = StandardNameIndices();
    // Strings are collected apart because the complete index array has to come first. If "foo" is
    // the first name outside the standard set, it gets index 258 and adds the bytes 03 66 6F 6F
    // here. A name that occurs twice is stored twice.
    std::string strings;
    int64_t nextIndex = kStandardNames;
    for (const TPostScriptNameEntry& entry : PostScriptNameEntries) {
      const std::string& name = entry.PostScriptGlyphName;
      if (auto it = standard.find(name); it != standard.end()) {
        // A standard name uses up no string index, so it is still written correctly after the
        // 16-bit range is exhausted.
        WriteUInt16BE(scratch, it->second);
      } else if (nextIndex > 0xFFFF) {
        WriteUInt16BE(scratch, 0);
      } else {
        WriteUInt16BE(scratch, nextIndex++);
        strings += static_cast<char>(name.size());
        strings += name;
      }
    }
    scratch.WriteBuffer(strings.data(), static_cast<int64_t>(strings.size()));
  }
  scratch.SaveToStream(aStream);
}

void TTablePost::GlobalMetricsImport(TMetricsExtended& aMetricsExtended) const {
  // Converts from 16.16 fixed point: 0xFFF40000 becomes -12.0.
  aMetricsExtended.fItalicAngle = FixedToDouble(ItalicAngle.AsInt32());
}

void TTablePost::VariationMetricsImport(TVariationMetrics& aVariationMetrics) const {
  aVariationMetrics.f_unds = UnderlineThickness;
  aVariationMetrics.f_undo = UnderlinePosition;
}

void TTablePost::ExportData(const TVariationMetrics& aVariationMetrics, const TMetricsExtended& aMetricsExtended,
                            const TVarInstance& aVarInstance) {
  const auto signedField = [](const char* aField, int64_t aValue) {
    if (!IsInt16Range(aValue))
      throw EWriteException(SafeFormat("post %s %d does not fit 16 bits", {aField, aValue}));
    return static_cast<int16_t>(aValue);
  };
  // The conversion and both range checks run before the first member is assigned, so an exception
  // from them leaves the table unchanged.
  const TFixedRec italicAngle = TFixedRec::FromInt32(DoubleToFixed(aMetricsExtended.fItalicAngle));
  const int16_t thickness = signedField("underlineThickness", aVariationMetrics.f_unds);
  const int16_t position = signedField("underlinePosition", aVariationMetrics.f_undo);

  ItalicAngle = italicAngle;
  UnderlineThickness = thickness;
  UnderlinePosition = position;
  IsFixedPitch = aVarInstance.Panose.FamilyType == 2 && aVarInstance.Panose.Proportion == 9 ? 1 : 0;
}

std::string TTablePost::GetPostScriptName(int aIndex) const {
  // The sign is tested first, since a negative index would turn into a huge number when cast to
  // size_t. An index out of range is no error here, unlike in SetPostScriptName.
  if (aIndex < 0 || size_t(aIndex) >= PostScriptNameEntries.size()) return std::string();
  return AnsiToUtf8(PostScriptNameEntries[static_cast<size_t>(aIndex)].PostScriptGlyphName);
}

void TTablePost::SetPostScriptName(int aIndex, const std::string& aValue) {
  if (aIndex < 0 || size_t(aIndex) >= PostScriptNameEntries.size())
    RaiseFontExceptionFmt("SetPostScriptName Index %d, Value %s, while count is %d",
                          {aIndex, aValue, int64_t(PostScriptNameEntries.size())});
  PostScriptNameEntries[static_cast<size_t>(aIndex)].PostScriptGlyphName = StoredName(aValue);
}

void TTablePost::AddPostScriptName(const std::string& aValue) {
  PostScriptNameEntries.push_back({StoredName(aValue)});
}

}  // namespace vc
