/*
 * Writes a loaded TrueType font as WOFF 1 or WOFF 2, building the whole result in memory before
 * the output stream is touched. Loading fills fFontLight, and both writers read their tables from
 * it, so a load has to come first. The WOFF 1 writer packs each table alone and sorts the shared
 * table list while it works; the WOFF 2 writer joins all tables into one brotli block, after
 * asking BuildTransformedGlyf for a more compact form of the outlines. Both leave the header until
 * last, because it holds the total length.
 */
#include "export/woff_exporter.h"

#include <zlib.h>

#include <algorithm>

#include "export/woff_data_types.h"
#include "fontdata/font_stream_helpers.h"
#include "outline/outline_base.h"
#include "tables/brotli_stream.h"

namespace vc {

namespace {

using namespace woff_component_flags;

constexpr const char* kNoHead = "Input font does not contain a (valid) HEAD table";


uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t U32At(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A growing byte buffer with the big-endian writes of the transform.
struct TBytes {
  std::vector<uint8_t> b;
  void U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  }
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v & 0xFFFF);
  }
  void Bytes(const uint8_t* p, size_t n) { b.insert(b.end(), p, p + n); }
  void Write255(uint32_t v) {
    TMemoryStream s;
    Write255UInt16(s, v);
    Bytes(s.Memory(), static_cast<size_t>(s.Size()));
  }
};

// The byte size of the component records of a composite record starting at
// aAt (after its box), and whether the last one asks for instructions; 0
// when the records run past aEnd.
size_t CompositeSize(const uint8_t* aData, size_t aAt, size_t aEnd, bool& aInstructions) {
  // aAt must not exceed aEnd; from there on, `at` moves only after a size check, so the unsigned
  // aEnd - at cannot wrap.
  size_t at = aAt;
  uint16_t flags = 0;
  do {
    if (aEnd - at < 4) return 0;
    flags = U16At(aData + at);
    // Flags and glyph index take four bytes, the two arguments two or four, and at most one scale
    // form follows. Word arguments with a single scale give 4 + 4 + 2 = 10 bytes.
    size_t size = 4 + ((flags & kArgsAreWords) ? 4 : 2);
    if (flags & kHaveScale)
      size += 2;
    else if (flags & kHaveXYScale)
      size += 4;
    else if (flags & kHaveTwoByTwo)
      size += 8;
    if (aEnd - at < size) return 0;
    at += size;
  } while (flags & kMoreComponents);
  // `flags` now belongs to the last component, the one that decides whether instructions follow. A
  // record takes at least six bytes, so 0 can stand for failure.
  aInstructions = (flags & kHaveInstructions) != 0;
  return at - aAt;
}

}  // namespace

// No method of this class clears fAborted, so after Abort each later check raises too. The WOFF 1
// writer gets here only through WriteHeaderWoff, once its tables are packed.
void TWOFFExporter::CheckAborted() const {
  if (fAborted) throw EWOFFExportAborted("");
}

void TWOFFExporter::LoadTTFFromFile(const std::string& aFileName) {
  TMemoryStream s;
  s.LoadFromFile(aFileName);
  LoadTTFFromStream(s);
}

void TWOFFExporter::LoadTTFFromStream(TStream& aStream) {
  aStream.SetPosition(0);
  fFontLight.LoadFromStream(aStream);
}

// The returned stream belongs to fFontLight. The minimum of 54 bytes covers the fields read by the
// callers without another check: bytes 4 to 7 and bytes 50 and 51.
const TMemoryStream& TWOFFExporter::HeadTable() const {
  const TTrueTypeTableInfo* head = fFontLight.Tables().GetTableByTag("head");
  if (!head || head->Stream().Bytes().size() < 54) throw Exception(kNoHead);
  return head->Stream();
}

// Writes at the current position of aOut: 44 bytes for WOFF 1, and 48 for WOFF 2, whose compressed
// size adds one field. The writers reserve exactly these amounts in advance.
void TWOFFExporter::WriteHeaderWoff(TStream& aOut, uint32_t aSignature, uint32_t aLength,
                                    uint32_t aCompressedSize) const {
  CheckAborted();
  const uint8_t* head = HeadTable().Memory();
  TBytes h;
  h.U32(aSignature);
  h.U32(fFontLight.SFNTVersion());
  h.U32(aLength);
  h.U16(static_cast<uint32_t>(fFontLight.Tables().Count()));
  h.U16(0);
  if (fFontLight.Size() > int64_t(0xFFFFFFFF)) throw EWriteException("The font is too large for a web font");
  h.U32(static_cast<uint32_t>(fFontLight.Size()));
  if (aSignature == kWOFF2Signature) h.U32(aCompressedSize);
  // fontRevision: the integer part and the fraction.
  h.U16(U16At(head + 4));
  h.U16(U16At(head + 6));
  for (int i = 0; i < 5; ++i) h.U32(0);
  aOut.WriteBuffer(h.b.data(), static_cast<int64_t>(h.b.size()));
}

void TWOFFExporter::SaveWOFFToStreamWoff(TStream& aStream) {
  // Called for its exception alone: a missing or short `head` is reported before any table is
  // compressed.
  HeadTable();
  TTrueTypeTableInfoList& tables = fFontLight.Tables();
  const int count = tables.Count();
  const size_t headerSize = 44 + 20 * size_t(count);
  std::vector<uint8_t> out(headerSize, 0);
  std::vector<uint8_t> directory(20 * size_t(count), 0);
  // Table data go out in the order of the source file, while the directory keeps the list's index
  // order. With three tables the first data byte is at 44 + 3 * 20 = 104.
  tables.SortByOffset();
  std::vector<uint8_t> packed;
  for (int i = 0; i < count; ++i) {
    TTrueTypeTableInfo* info = tables[i];
    const TMemoryStream& data = info->Stream();
    const size_t length = data.Bytes().size();
    const size_t offset = out.size();
    uLongf packedSize = compressBound(static_cast<uLong>(length));
    packed.resize(packedSize);
    if (length > 0 && compress2(packed.data(), &packedSize, data.Memory(), static_cast<uLong>(length), 9) != Z_OK)
      throw EWriteException("zlib compression failed for table " + TagToString(info->Tag()));
    size_t stored = length;
    // The comparison must stay strict: the importer takes equal lengths to mean raw bytes, so a
    // packed table of the same size as the original would be copied without inflating.
    if (length > 0 && packedSize < length) {
      stored = packedSize;
      out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    } else {
      out.insert(out.end(), data.Memory(), data.Memory() + length);
    }
    // Pads to a multiple of four, 105 to 108 for instance, while `stored` keeps the unpadded
    // length.
    out.resize((out.size() + 3) & ~size_t(3), 0);
    if (out.size() > size_t(0xFFFFFFFF)) throw EWriteException("The font is too large for a web font");
    TBytes e;
    e.U32(info->Entry.Tag);
    e.U32(static_cast<uint32_t>(offset));
    e.U32(static_cast<uint32_t>(stored));
    e.U32(static_cast<uint32_t>(length));
    e.U32(info->Entry.CheckSum);
    // Id() counts from 1 and picks the directory slot, whatever the position in offset order.
    std::copy(e.b.begin(), e.b.end(), directory.begin() + 20 * std::ptrdiff_t(info->Id() - 1));
  }
  // Puts the shared list back into index order, undoing SortByOffset.
  tables.SortByIndex();
  TMemoryStream header;
  WriteHeaderWoff(header, kWOFF1Signature, static_cast<uint32_t>(out.size()), 0);
  std::copy(header.Memory(), header.Memory() + header.Size(), out.begin());
  std::copy(directory.begin(), directory.end(), out.begin() + 44);
  aStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

bool TWOFFExporter::BuildTransformedGlyf(std::vector<uint8_t>& aOut) const {
  aOut.clear();
  const TTrueTypeTableInfoList& tables = fFontLight.Tables();
  const TTrueTypeTableInfo* glyfInfo = tables.GetTableByTag("glyf");
  const TTrueTypeTableInfo* locaInfo = tables.GetTableByTag("loca");
  const TTrueTypeTableInfo* maxpInfo = tables.GetTableByTag("maxp");
  if (!glyfInfo || !locaInfo) return false;
  const uint8_t* head = HeadTable().Memory();
  const int16_t indexFormat = static_cast<int16_t>(U16At(head + 50));
  if (indexFormat != 0 && indexFormat != 1) return false;
  const size_t entry = indexFormat == 0 ? 2 : 4;
  const uint8_t* loca = locaInfo->Stream().Memory();
  const size_t locaSize = static_cast<size_t>(locaInfo->Stream().Bytes().size());
  size_t numGlyphs = locaSize / entry;
  if (numGlyphs == 0) return false;
  --numGlyphs;
  if (maxpInfo && maxpInfo->Stream().Bytes().size() >= 6) numGlyphs = U16At(maxpInfo->Stream().Memory() + 4);
  // The decoder rebuilds loca with numGlyphs + 1 entries; any other size
  // would not come back.
  if (locaSize != (numGlyphs + 1) * entry || numGlyphs > 0xFFFF) return false;
  const uint8_t* glyf = glyfInfo->Stream().Memory();
  const size_t glyfSize = static_cast<size_t>(glyfInfo->Stream().Bytes().size());
  const auto offsetOf = [&](size_t i) -> size_t {
    // Short entries hold half the offset: 0x0123 means byte 0x0246. Index numGlyphs is valid,
    // because the size test above assures the closing entry.
    return indexFormat == 0 ? size_t(U16At(loca + 2 * i)) * 2 : size_t(U32At(loca + 4 * i));
  };

  TBytes nContour, nPoints, flags, glyphs, composite, bboxValues, instructions;
  // One bit per glyph in whole 32-bit groups, so 40 glyphs take 8 bytes.
  std::vector<uint8_t> bitmap(4 * ((numGlyphs + 31) / 32), 0);
  TOutlineBase::TSimpleGlyfValues values;
  try {
    for (size_t i = 0; i < numGlyphs; ++i) {
      const size_t start = offsetOf(i);
      const size_t end = offsetOf(i + 1);
      if (start > end || end > glyfSize) return false;
      if (end == start) {
        nContour.U16(0);
        continue;
      }
      if (end - start < 10) return false;
      const uint8_t* record = glyf + start;
      const size_t size = end - start;
      const int16_t contours = static_cast<int16_t>(U16At(record));
      const int16_t box[4] = {static_cast<int16_t>(U16At(record + 2)), static_cast<int16_t>(U16At(record + 4)),
                              static_cast<int16_t>(U16At(record + 6)), static_cast<int16_t>(U16At(record + 8))};
      bool explicitBox = false;
      if (contours == 0) {
        nContour.U16(0);
        continue;
      }
      if (contours == -1) {
        bool hasInstructions = false;
        const size_t componentBytes = CompositeSize(record, 10, size, hasInstructions);
        if (componentBytes == 0) return false;
        nContour.U16(0xFFFF);
        composite.Bytes(record + 10, componentBytes);
        if (hasInstructions) {
          const size_t at = 10 + componentBytes;
          if (size - at < 2) return false;
          const size_t count = U16At(record + at);
          if (size - at - 2 < count) return false;
          // The instruction count goes into the glyph stream and the code into its own stream,
          // where the importer looks for them.
          glyphs.Write255(static_cast<uint32_t>(count));
          instructions.Bytes(record + at + 2, count);
        }
        explicitBox = true;
      } else if (contours < 0) {
        return false;
      } else {
        if (!TOutlineBase::DecodeSimpleGlyfRecord(record, size, static_cast<int32_t>(i), values)) return false;
        nContour.U16(static_cast<uint32_t>(contours));
        // Starting at -1 turns end points into counts: ends 3 and 7 give 4 and 4.
        int32_t last = -1;
        for (const uint16_t endPt : values.EndPts) {
          if (int32_t(endPt) < last) return false;
          nPoints.Write255(static_cast<uint32_t>(endPt - last));
          last = endPt;
        }
        const size_t count = values.Flags.size();
        int32_t px = 0, py = 0;
        int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (size_t p = 0; p < count; ++p) {
          const int32_t x = values.Xs[p];
          const int32_t y = values.Ys[p];
          // Steps run from the previous point, the first from (0, 0), and continue across
          // contours.
          const TWOFF2Triplet t = EncodeTriplet(x - px, y - py, (values.Flags[p] & 1) != 0);
          flags.U8(t.Flag);
          glyphs.Bytes(t.Data, t.Count);
          px = x;
          py = y;
          // The first point seeds the box; starting from zero would wrongly stretch it to the
          // origin.
          if (p == 0) {
            minX = maxX = x;
            minY = maxY = y;
          } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
          }
        }
        // The count must follow the glyph's triplets, since the importer reads both from one
        // stream in this order.
        glyphs.Write255(static_cast<uint32_t>(values.InstructionCount));
        instructions.Bytes(values.Instructions, values.InstructionCount);
        explicitBox = minX != box[0] || minY != box[1] || maxX != box[2] || maxY != box[3];
      }
      if (explicitBox) {
        // The highest bit comes first: glyph 10 sets 0x20 in byte 1.
        bitmap[i >> 3] |= static_cast<uint8_t>(0x80 >> (i & 7));
        for (const int16_t v : box) bboxValues.U16(static_cast<uint16_t>(v));
      }
    }
  } catch (const EReadException&) {
    return false;
  } catch (const FontException&) {
    return false;
  }

  TBytes out;
  out.U16(0);  // reserved
  out.U16(0);  // optionFlags: no overlap bitmap
  out.U16(static_cast<uint32_t>(numGlyphs));
  out.U16(static_cast<uint32_t>(indexFormat));
  // Seven sizes describe eight parts, as the box bitmap and the box values share one size. With
  // the four words before, the header is 36 bytes, the start the importer assumes.
  for (const size_t n : {nContour.b.size(), nPoints.b.size(), flags.b.size(), glyphs.b.size(), composite.b.size(),
                         bitmap.size() + bboxValues.b.size(), instructions.b.size()}) {
    if (n > size_t(0xFFFFFFFF)) return false;
    out.U32(static_cast<uint32_t>(n));
  }
  aOut = std::move(out.b);
  for (const std::vector<uint8_t>* part : {&nContour.b, &nPoints.b, &flags.b, &glyphs.b, &composite.b, &bitmap,
                                           &bboxValues.b, &instructions.b})
    aOut.insert(aOut.end(), part->begin(), part->end());
  return true;
}

void TWOFFExporter::SaveWOFFToStreamWoff2(TStream& aStream) {
  HeadTable();
  TTrueTypeTableInfoList& tables = fFontLight.Tables();
  const int count = tables.Count();
  std::vector<TTrueTypeTableInfo*> order;
  order.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) order.push_back(tables[i]);
  // Sorting by tag number puts `glyf` ahead of `loca`. The data must be appended in this same
  // order, because the directory stores lengths but no offsets.
  std::sort(order.begin(), order.end(),
            [](const TTrueTypeTableInfo* a, const TTrueTypeTableInfo* b) { return a->Entry.Tag < b->Entry.Tag; });

  std::vector<uint8_t> transformed;
  bool useTransform = false;
  if (tables.GetTableByTag("glyf") && tables.GetTableByTag("loca") && BuildTransformedGlyf(transformed)) {
    const uint64_t plain = uint64_t(tables.GetTableByTag("glyf")->Stream().Bytes().size()) +
                           uint64_t(tables.GetTableByTag("loca")->Stream().Bytes().size());
    // Compared with both tables together, since the transform replaces `loca` as well.
    useTransform = transformed.size() <= plain;
  }

  TMemoryStream file;
  file.SetSize(48);
  file.SetPosition(48);
  std::vector<uint8_t> data;
  uint64_t total = 0;
  for (const TTrueTypeTableInfo* info : order) total += uint64_t(info->Stream().Bytes().size());
  data.reserve(static_cast<size_t>(std::min<uint64_t>(total, uint64_t(1) << 31)));
  for (const TTrueTypeTableInfo* info : order) {
    CheckAborted();
    const TTag tag = info->Tag();
    const bool glyfOrLoca = tag == TTag("glyf") || tag == TTag("loca");
    const int index = WOFF2IndexOfTag(tag);
    // For `glyf` and `loca` version 3 means untransformed and 0 transformed; for the other tables
    // written here 0 means as stored. An untransformed `glyf` gets 10 + 64 * 3 = 202.
    const int version = glyfOrLoca && !useTransform ? 3 : 0;
    WriteUInt8(file, index + 64 * version);
    if (index == kWOFF2UnknownTagIndex) WriteTag(file, tag);
    WriteUIntBase128(file, static_cast<int64_t>(info->Stream().Bytes().size()));
    if (glyfOrLoca && useTransform) {
      if (tag == TTag("glyf")) {
        WriteUIntBase128(file, static_cast<int64_t>(transformed.size()));
        data.insert(data.end(), transformed.begin(), transformed.end());
      } else {
        // A transformed `loca` adds no data; the reader rebuilds it from the glyph sizes.
        WriteUIntBase128(file, 0);
      }
    } else {
      const std::vector<uint8_t>& bytes = info->Stream().Bytes();
      data.insert(data.end(), bytes.begin(), bytes.end());
    }
  }
  const int64_t compressedStart = file.Position();
  {
    TBrotliCompressionStream brotli(file, TBrotliCompressionLevel::bcMax, 30);
    brotli.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
    brotli.Finish();
  }
  // Measured before the padding, which the compressed size must not include.
  const int64_t compressedSize = file.Size() - compressedStart;
  file.SetPosition(file.Size());
  PadStreamToBoundary(file, 4);
  if (file.Size() > int64_t(0xFFFFFFFF)) throw EWriteException("The font is too large for a web font");
  file.SetPosition(0);
  WriteHeaderWoff(file, kWOFF2Signature, static_cast<uint32_t>(file.Size()), static_cast<uint32_t>(compressedSize));
  aStream.WriteBuffer(file.Memory(), file.Size());
}

void TWOFFExporter::SaveWOFFToFileWoff(const std::string& aFileName) {
  TMemoryStream s;
  SaveWOFFToStreamWoff(s);
  s.SaveToFile(aFileName);
}

void TWOFFExporter::SaveWOFFToFileWoff2(const std::string& aFileName) {
  TMemoryStream s;
  SaveWOFFToStreamWoff2(s);
  s.SaveToFile(aFileName);
}

}  // namespace vc
