/*
 * Lists the faces of a TrueType collection and extracts chosen ones as separate font files.
 * ReadFaceOffsets turns the collection header into one file offset per member, and both tasks seek
 * there and let a TTrueTypeCollectionFont read the table directory. Listing parses just the name
 * and OS/2 tables and adds one item per member to TheGeneralFontInfoList. Extraction loads all
 * tables of the members marked Selected in that list, then lays out a new file with fresh offsets
 * and checksums. Items and members are matched by index, so the same collection must be listed
 * before it is extracted.
 */
#include "tables/true_type_collection.h"

#include <filesystem>

#include "fontdata/table_name.h"
#include "platform/file_io.h"
#include "runtime/streams_memoryview.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"
#include "tables/table_head.h"
#include "tables/table_os2.h"
#include "model/table_stream.h"

namespace vc {

namespace {

constexpr uint32_t kCollectionTag = 0x74746366;  // 'ttcf'
constexpr const char* kNotValid = "This is not a valid font file.";
// The 32-bit checksum a whole font file must add up to once the adjustment in its head table is
// filled in.
constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;

// Version 2.0 only adds signature fields after the member offsets, so both versions are read the
// same way.
bool IsCollectionVersion(uint32_t aVersion) { return aVersion == 0x00010000 || aVersion == 0x00020000; }

// The data order of a written face; tables of other tags follow in
// directory order.
const std::vector<std::string>& FaceTableOrder() {
  // Built on the first call and shared afterwards. Tags have four characters, hence the space in
  // "cvt ".
  static const std::vector<std::string> order{"head", "hhea", "maxp", "OS/2", "hmtx", "LTSH", "VDMX",
                                              "hdmx", "cmap", "fpgm", "prep", "cvt ", "loca", "glyf",
                                              "kern", "name", "post", "gasp", "PCLT", "DSIG"};
  return order;
}

}  // namespace

// ---- the header -----------------------------------------------------------

bool ReadCollectionHeader(TStream& aStream, TCollectionHeader& aHeader) {
  aHeader = TCollectionHeader{};
  aHeader.Start = aStream.Position();
  const uint32_t tag = ReadUInt32BE(aStream);
  const uint32_t version = ReadUInt32BE(aStream);
  const uint32_t count = ReadUInt32BE(aStream);
  // On this return Version and Count are still zero from the reset above.
  if (tag != kCollectionTag || !IsCollectionVersion(version)) return false;
  aHeader.Version = version;
  // Stored before the size check, so a caller that catches the exception can still report the
  // count.
  aHeader.Count = count;
  // Multiplied in 64 bits: a count of 0x40000000 would wrap to 0 in 32 bits and pass.
  if (4 * int64_t{aHeader.Count} > aStream.Remaining())
    throw EReadException(
        SafeFormat("The collection claims %u members, more than its file can hold.", {aHeader.Count}));
  return true;
}

uint32_t ReadCollectionMemberOffset(TStream& aStream, const TCollectionHeader& aHeader, uint32_t aIndex,
                                    bool aWithRecords) {
  // Tag, version and count take 12 bytes, then each offset takes 4, so the offset of member 2 is
  // at byte 20 of the header.
  aStream.SetPosition(aHeader.Start + 12 + 4 * int64_t{aIndex});
  const uint32_t offset = ReadUInt32BE(aStream);
  // The member's offset table (12 bytes), then its table records.
  const int64_t size = aStream.Size();
  // A member may not start inside the header or the offset list, and its own 12-byte header must
  // fit in the file. The offset counts from the start of the stream, not from aHeader.Start.
  bool inside = offset >= aHeader.OffsetsEnd() && int64_t{offset} + 12 <= size;
  if (inside && aWithRecords) {
    // Skips the member's version to reach its table count. A member at 100 with 10 tables needs
    // the file to reach 100 + 12 + 160 = 272 bytes.
    aStream.SetPosition(int64_t{offset} + 4);
    inside = int64_t{offset} + 12 + 16 * int64_t{ReadUInt16BE(aStream)} <= size;
  }
  if (!inside) throw EReadException(SafeFormat("Collection member %u lies outside the file.", {aIndex}));
  return offset;
}

// ---- one face ------------------------------------------------------------

TTrueTypeCollectionFont::TTrueTypeCollectionFont() : PreferredTableOffsetOrderStringList(FaceTableOrder()) {}

TTrueTypeCollectionFont::~TTrueTypeCollectionFont() = default;

TTableHead* TTrueTypeCollectionFont::FontTableHead() const {
  return dynamic_cast<TTableHead*>(FontTables.TableByName("head"));
}

// LoadFromStream keeps OS/2 as raw bytes in a TTableUnknown, so on a face loaded that way the cast
// gives null.
TTableOS_2* TTrueTypeCollectionFont::FontTableOS_2() const {
  return dynamic_cast<TTableOS_2*>(FontTables.TableByName("OS/2"));
}

TTableName* TTrueTypeCollectionFont::FontTableName() const {
  return dynamic_cast<TTableName*>(FontTables.TableByName("name"));
}

// Reads the face's header and table records from the current position and proves that each table
// lies within the stream. The loaders rely on that and do not check the ranges again.
std::vector<TTrueTypeCollectionFont::TRecord> TTrueTypeCollectionFont::ReadDirectory(TStream& aFont) {
  const int64_t size = aFont.Size();
  if (aFont.Remaining() < 12) RaiseFontException(kNotValid);
  FVersion = TFixedRec::FromInt32(ReadInt32BE(aFont));
  const uint16_t numTables = ReadUInt16BE(aFont);
  // Skips the three binary search fields, which SaveToStream calculates anew.
  aFont.Seek(6, TSeekOrigin::soCurrent);
  if (int64_t(numTables) * 16 > aFont.Remaining()) RaiseFontException(kNotValid);
  std::vector<TRecord> records(numTables);
  for (TRecord& r : records) {
    r.Tag = ReadTag(aFont);
    ReadUInt32BE(aFont);  // checksum: written anew
    r.Offset = ReadUInt32BE(aFont);
    r.Length = ReadUInt32BE(aFont);
    // Table offsets in a collection count from the start of the file, not of the face, which lets
    // members share tables. The sum is 64-bit so that it cannot wrap.
    if (int64_t(r.Offset) + int64_t(r.Length) > size) RaiseFontException(kNotValid);
  }
  return records;
}

void TTrueTypeCollectionFont::ExtractFontNameFromStream(TStream& aFont, TGeneralFontInfoList& aList) {
  const std::vector<TRecord> records = ReadDirectory(aFont);
  std::unique_ptr<TTableName> name;
  std::unique_ptr<TTableOS_2> os2;
  for (const TRecord& r : records) {
    // The presence of a glyf table decides between the TrueType and CFF kinds. The flag is only
    // ever set here, so each member needs a fresh face object.
    if (r.Tag == TTag("glyf")) fTrueTypeBasedOutlines = true;
    // If a tag occurs twice, the first record wins.
    if (r.Tag == TTag("name") && !name) {
      name = std::make_unique<TTableName>();
      TReadWindow window(aFont, r.Offset, r.Length);
      name->LoadFromStream(window);
    } else if (r.Tag == TTag("OS/2") && !os2) {
      os2 = std::make_unique<TTableOS_2>();
      TReadWindow window(aFont, r.Offset, r.Length);
      os2->LoadFromStream(window);
    }
  }
  // Added after the tables have parsed, so a damaged one leaves no item behind. A face without a
  // name table still gets its item, which keeps list and member indexes in step.
  TGeneralFontInfoItem* item = aList.Add();
  item->SetFontType(fTrueTypeBasedOutlines ? TFontDataType::fdtTrueTypeCollectionTT
                                           : TFontDataType::fdtTrueTypeCollectionCFF);
  if (name) name->AddFontNameInfo(*item, -1, -1);
  if (os2) os2->AddGeneralFontInfo(*item);
}

void TTrueTypeCollectionFont::LoadFromStream(TStream& aFont) {
  const std::vector<TRecord> records = ReadDirectory(aFont);
  // When the stream's bytes are directly in memory the tables are copied from there; otherwise
  // each is reached by seeking.
  const uint8_t* memory = StreamMemory(aFont);
  for (const TRecord& r : records) {
    std::unique_ptr<TFontTable> table;
    // The head table is parsed because saving must rewrite its checksum adjustment. All tables
    // except head and name stay raw and are carried over as bytes.
    if (r.Tag == TTag("head"))
      table = std::make_unique<TTableHead>();
    else if (r.Tag == TTag("name"))
      table = std::make_unique<TTableName>();
    else
      table = std::make_unique<TTableUnknown>(r.Tag);
    if (r.Tag == TTag("glyf")) fTrueTypeBasedOutlines = true;
    // Taken before the move, as ownership passes to FontTables on the next line.
    TFontTable* held = table.get();
    FontTables.Add(std::move(table));
    if (auto* raw = dynamic_cast<TTableUnknown*>(held)) {
      TMemoryStream& s = raw->MemoryStream();
      if (memory) {
        // Within bounds because ReadDirectory has checked offset plus length against the stream
        // size.
        if (r.Length) s.WriteBuffer(memory + r.Offset, r.Length);
      } else {
        aFont.SetPosition(r.Offset);
        raw->CopyFrom(aFont, r.Length);
      }
      s.SetPosition(0);
    } else {
      TReadWindow window(aFont, r.Offset, r.Length);
      held->LoadFromStream(window);
    }
  }
}

// Writes the face as a font file of its own. Table data are written first, each directory record
// is filled in once its table's offset, length and checksum are known, and the checksum adjustment
// comes last because it depends on all the rest.
void TTrueTypeCollectionFont::SaveToStream(TStream& aStream) {
  const int64_t start = aStream.Position();
  const int count = FontTables.Count();
  // Built in memory and handed over whole.
  TMemoryStream out;
  WriteInt32BE(out, FVersion.AsInt32());
  WriteUInt16BE(out, count);
  // For 10 tables the values are 128, 3 and 32: the largest power of two not above 10 is 8, times
  // 16 bytes, then its logarithm, then the remaining 160 - 128.
  const TBinarySearchHeader search = CalcBinarySearchHeader(count, 16);
  WriteUInt16BE(out, search.searchRange);
  WriteUInt16BE(out, search.entrySelector);
  WriteUInt16BE(out, search.rangeShift);
  // A face without tables is written as the 12-byte header alone.
  if (count > 0) {
    TTableHead* head = FontTableHead();
    // Both the checksum of head and the file total are defined with this field at zero, so it is
    // cleared before head is written.
    if (head) head->CheckSumAdjustment = 0;
    const int64_t dataStart = 12 + 16 * int64_t(count);
    // Reserves the directory, so data start at 172 for 10 tables.
    out.SetSize(dataStart);
    out.SetPosition(dataStart);
    FontTables.InitialisePreferredTableOffsetOrder(PreferredTableOffsetOrderStringList);
    const TPreferredTableOffsetOrder& order = FontTables.PreferredTableOffsetOrder();
    int64_t adjustmentAt = -1;
    uint32_t total = 0;
    for (int i = 0; i < order.Count(); ++i) {
      const TPreferredTableOffsetOrderItem& item = order.Get(i);
      const int64_t tableStart = out.Position();
      // The adjustment lies 8 bytes into head, after two 4-byte version fields.
      if (item.FontTable == head) adjustmentAt = tableStart + 8;
      item.FontTable->SaveToStream(out);
      // Measured before padding: the record states the true length, while the checksum covers the
      // padding zeros too. A 54-byte head is recorded as 54 and takes up 56.
      const int64_t length = out.Position() - tableStart;
      PadStreamToBoundary(out, 4);
      const int64_t tableEnd = out.Position();
      const uint32_t checksum = CalcTableChecksum(out, tableStart, tableEnd - tableStart);
      total += checksum;
      if (start + tableStart > int64_t(0xFFFFFFFF) || length > int64_t(0xFFFFFFFF))
        throw EWriteException("The font is too large for 32-bit table offsets");
      // Data follow the preferred order but records keep directory order, so OffsetTableIndex
      // picks the slot.
      out.SetPosition(12 + 16 * int64_t(item.OffsetTableIndex));
      WriteTag(out, item.FontTable->TableTag());
      WriteUInt32BE(out, checksum);
      WriteUInt32BE(out, tableStart);
      WriteUInt32BE(out, length);
      out.SetPosition(tableEnd);
    }
    if (adjustmentAt >= 0) {
      const int64_t end = out.Position();
      // Adding the header and directory gives the sum for the whole file, as every part is a
      // multiple of 4 bytes long. It must wait until all records are written.
      total += CalcTableChecksum(out, 0, dataStart);
      // Unsigned subtraction wraps as intended. The directory keeps the checksum of head taken
      // with the field at zero, as the format requires.
      head->CheckSumAdjustment = kChecksumMagic - total;
      out.SetPosition(adjustmentAt);
      WriteUInt32BE(out, head->CheckSumAdjustment);
      out.SetPosition(end);
    }
  }
  aStream.WriteBuffer(out.Memory(), out.Size());
}

void TTrueTypeCollectionFont::SaveToFile(const std::string& aFileName) {
  TMemoryStream s;
  SaveToStream(s);
  s.SaveToFile(aFileName);
}

// ---- the collection ----------------------------------------------------

bool TTrueTypeCollection::IsValidTrueTypeCollection(const std::string& aFilename, uint32_t& aNumFonts) {
  // Set first, so a missing or unreadable file reports no fonts.
  aNumFonts = 0;
  try {
    if (!platform::FileExists(aFilename)) return false;
    TFileStream file(aFilename, TFileMode::fmOpenRead);
    if (file.Size() < 200) return false;
    TCollectionHeader header;
    bool collection = false;
    try {
      collection = ReadCollectionHeader(file, header) && header.Count > 0;
    } catch (const EReadException&) {
      // The count read is told even when its offsets do not fit.
    }
    aNumFonts = header.Count;
    if (!collection) return false;
    // Where each member starts; a member's table records are checked when
    // the member is read, which tells that damage in its own message.
    for (uint32_t i = 0; i < header.Count; ++i) ReadCollectionMemberOffset(file, header, i, false);
    return true;
  } catch (...) {
    return false;
  }
}

// An empty result means that the stream is not a collection or has no members; a damaged
// collection raises instead.
std::vector<uint32_t> TTrueTypeCollection::ReadFaceOffsets(TStream& aFont) {
  std::vector<uint32_t> offsets;
  aFont.SetPosition(0);
  if (aFont.Size() < 12) return offsets;
  TCollectionHeader header;
  try {
    if (!ReadCollectionHeader(aFont, header)) return offsets;
    // The header check has already limited Count to what the file can hold, which bounds this
    // allocation.
    offsets.resize(header.Count);
    for (uint32_t i = 0; i < header.Count; ++i) offsets[i] = ReadCollectionMemberOffset(aFont, header, i);
  } catch (const EReadException&) {
    RaiseFontException(kNotValid);
  }
  return offsets;
}

void TTrueTypeCollection::ExtractFontInfoFromFile(const std::string& aFilename) {
  TMemoryStream file;
  file.LoadFromFile(aFilename);
  ExtractFontInfoFromStream(file);
}

void TTrueTypeCollection::ExtractFontInfoFromStream(TStream& aFont) {
  // Sizes past the 32-bit signed range are recorded as the largest value that fits.
  FFontDataSize = static_cast<int32_t>(std::min<int64_t>(aFont.Size(), INT32_MAX));
  TheGeneralFontInfoList.Clear();
  const std::vector<uint32_t> offsets = ReadFaceOffsets(aFont);
  for (const uint32_t offset : offsets) {
    if (int64_t(offset) > aFont.Size()) RaiseFontException(kNotValid);
    aFont.SetPosition(offset);
    TTrueTypeCollectionFont face;
    face.ExtractFontNameFromStream(aFont, TheGeneralFontInfoList);
  }
  // Every item receives the same joined name: faces "Foo" and "Foo Bold" give "Foo & Foo Bold
  // (TrueType)".
  std::string names;
  for (int i = 0; i < TheGeneralFontInfoList.Count(); ++i) {
    if (i > 0) names += " & ";
    names += TheGeneralFontInfoList.GetGeneralFontInfo(i)->FullFontName();
  }
  if (!names.empty()) {
    names += " (TrueType)";
    for (int i = 0; i < TheGeneralFontInfoList.Count(); ++i)
      TheGeneralFontInfoList.GetGeneralFontInfo(i)->SetFontNameForRegistry(names);
  }
}

void TTrueTypeCollection::DoProgress(const std::string& aText, int32_t aPercentage) {
  if (OnProgress) OnProgress(this, aText, aPercentage);
}

void TTrueTypeCollection::SaveExtractedTrueTypeFontsToFileFromFile(const std::string& aFilename,
                                                                   const std::string& aDestFolder,
                                                                   const std::string& aDestPrefixFilename) {
  TMemoryStream file;
  file.LoadFromFile(aFilename);
  SaveExtractedTrueTypeFontsToFileFromStream(file, aDestFolder, aDestPrefixFilename);
}

void TTrueTypeCollection::SaveExtractedTrueTypeFontsToFileFromStream(TStream& aFont, const std::string& aDestFolder,
                                                                     const std::string& aDestPrefixFilename) {
  std::string folder = aDestFolder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  const std::vector<uint32_t> offsets = ReadFaceOffsets(aFont);
  if (offsets.empty()) return;
  // A member with no list item counts as not selected, so nothing is extracted if the list was
  // never filled.
  const auto selected = [&](size_t j) {
    return j < size_t(TheGeneralFontInfoList.Count()) &&
           TheGeneralFontInfoList.GetGeneralFontInfo(static_cast<int>(j))->Selected;
  };
  int32_t selectedCount = 0;
  for (size_t j = 0; j < offsets.size(); ++j)
    if (selected(j)) ++selectedCount;
  // This return also keeps the division below from dividing by zero.
  if (selectedCount == 0) return;
  // Each face gets an equal share of 100 percent, reported at one third and two thirds. With three
  // faces the step is 33, so the second starts at 33 and reports 44, then 55.
  const int32_t step = 100 / selectedCount;
  int32_t written = 0;
  const auto stopped = [&] { return CallingThread && CallingThread->Terminated(); };
  for (size_t j = 0; j < offsets.size(); ++j) {
    if (!selected(j)) continue;
    const TGeneralFontInfoItem* item = TheGeneralFontInfoList.GetGeneralFontInfo(static_cast<int>(j));
    // The number is the member's index, not a running count: choosing members 0 and 2 with prefix
    // "f" gives f0.ttf and f2.ttf.
    const std::string fileName = aDestPrefixFilename + std::to_string(j) + ".ttf";
    const int32_t base = written * 100 / selectedCount;
    DoProgress("Extract font " + item->FullFontName(), base + step / 3);
    TTrueTypeCollectionFont face;
    // Kept for the save step below, since a face skipped here was never loaded and must not be
    // written. After a stop the loop still runs on and reports progress, but touches no more
    // files.
    const bool stop = stopped();
    if (!stop) {
      if (int64_t(offsets[j]) > aFont.Size()) RaiseFontException(kNotValid);
      aFont.SetPosition(offsets[j]);
      face.LoadFromStream(aFont);
    }
    DoProgress("Saving font file " + fileName, base + (2 * step) / 3);
    // Asked again because the thread may have been told to stop while the face was loading.
    if (!stop && !stopped()) face.SaveToFile(folder + fileName);
    ++written;
  }
}

}  // namespace vc
