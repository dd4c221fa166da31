/*
 * Unpacks a WOFF 1 or WOFF 2 file into plain font tables and saves them as a TrueType font.
 * LoadWOFFFromStream reads the header, picks the directory reader by signature, and fills a new
 * font that replaces fFontLight only when all has succeeded. The WOFF 2 reader decompresses one
 * block, cuts it into tables and, where the outlines were transformed, hands over to
 * RebuildGlyfAndLoca, which composes both tables from parallel streams. Declared table sizes are
 * checked against the data present or a fixed limit before tables are allocated.
 */
#include "export/woff_importer.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "outline/outline_base.h"
#include "runtime/streams_memoryview.h"
#include "tables/brotli_stream.h"

namespace vc {

namespace {

using namespace woff_component_flags;

constexpr const char* kSizeMismatch = "Compressed size does not match decompressed size";
constexpr uint32_t kCollectionFlavor = 0x74746366;  // 'ttcf'
constexpr uint32_t kCollectionFlavorSwapped = 0x66637474;

[[noreturn]] void OutOfBounds(const char* aWhat) {
  throw EReadException(std::string("Web font: ") + aWhat + " lies outside its bounds");
}

// A bounds-checked big-endian cursor over bytes in memory; aWhat names the
// data in the error.
class TCursor {
public:
  TCursor() = default;
  TCursor(const uint8_t* aData, size_t aSize, const char* aWhat) : fData(aData), fSize(aSize), fWhat(aWhat) {}

  size_t Remaining() const { return fSize - fAt; }
  // fAt never exceeds fSize, so the subtraction cannot wrap; fAt + aCount could, with a large
  // declared count.
  void Need(size_t aCount) const {
    if (aCount > fSize - fAt) OutOfBounds(fWhat);
  }
  uint8_t U8() {
    Need(1);
    return fData[fAt++];
  }
  uint16_t U16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>((fData[fAt] << 8) | fData[fAt + 1]);
    fAt += 2;
    return v;
  }
  uint32_t U32() {
    const uint32_t hi = U16();
    return (hi << 16) | U16();
  }
  // The pointer leads into the caller's bytes and holds only while these are neither freed nor
  // changed in size.
  const uint8_t* Take(size_t aCount) {
    Need(aCount);
    const uint8_t* p = fData + fAt;
    fAt += aCount;
    return p;
  }
  // Codes below 253 are the value itself; 253 announces a full word, 255 adds one byte to 253, 254
  // adds one byte to 506. The bytes 255, 10 give 263.
  uint16_t Read255() {
    const uint8_t code = U8();
    if (code == 253) return U16();
    if (code == 255) return static_cast<uint16_t>(U8() + 253);
    if (code == 254) return static_cast<uint16_t>(U8() + 506);
    return code;
  }
  uint32_t ReadBase128() {
    uint32_t acc = 0;
    for (int i = 0; i < 5; ++i) {
      const uint8_t b = U8();
      // A leading 0x80 would be a padded zero, and the mask refuses values whose top seven bits
      // the next shift would push out. The bytes 0x81, 0x00 give (1 << 7) + 0 = 128.
      if ((i == 0 && b == 0x80) || (acc & 0xFE000000u) != 0) throw Exception("Invalid UintBase128-encoded");
      acc = (acc << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return acc;
    }
    throw Exception("Invalid UintBase128-encoded");
  }

private:
  const uint8_t* fData = nullptr;
  size_t fSize = 0;
  const char* fWhat = "";
  size_t fAt = 0;
};

// The bytes of a stream from position 0: in place when they lie in memory,
// else copied.
const uint8_t* BytesOf(TStream& aStream, std::vector<uint8_t>& aCopy) {
  // The pointer comes either from the stream or from aCopy, so both must outlive its use. The
  // stream's own position plays no part.
  if (const uint8_t* memory = StreamMemory(aStream)) return memory;
  aCopy.resize(static_cast<size_t>(aStream.Size()));
  aStream.SetPosition(0);
  if (!aCopy.empty()) aStream.ReadBuffer(aCopy.data(), static_cast<int64_t>(aCopy.size()));
  return aCopy.data();
}

void PutU16(std::vector<uint8_t>& aOut, uint32_t aValue) {
  aOut.push_back(static_cast<uint8_t>(aValue >> 8));
  aOut.push_back(static_cast<uint8_t>(aValue));
}

}  // namespace

TWOFFImporter::TWOFFImporter() : fFontLight(std::make_unique<TSimpleTrueTypeFont>()) {}

TWOFFImporter::~TWOFFImporter() = default;

void TWOFFImporter::LoadWOFFFromFile(const std::string& aFileName) {
  TMemoryStream s;
  s.LoadFromFile(aFileName);
  LoadWOFFFromStream(s);
}

void TWOFFImporter::LoadWOFFFromStream(TStream& aStream) {
  std::vector<uint8_t> copy;
  const uint8_t* bytes = BytesOf(aStream, copy);
  const size_t size = static_cast<size_t>(aStream.Size());
  // The table readers fetch their bytes with StreamMemory, so they get a view in memory even when
  // aStream had to be copied.
  TMemoryViewStream view(bytes, static_cast<int64_t>(size));
  TCursor c(bytes, size, "the header");
  if (size < 4) RaiseError("Not a valid WOFF file");
  const uint32_t signature = c.U32();
  // A web font cut short: its header tells how long the file should be.
  if (signature == kWOFF1Signature || signature == kWOFF2Signature) {
    const int64_t header = signature == kWOFF1Signature ? 44 : 48;
    if (int64_t(size) < header)
      RaiseError(Format("The file ends at byte %d, but the web font's header runs to byte %d.",
                        {int64_t(size), header}));
    const int64_t length = int64_t((uint32_t(bytes[8]) << 24) | (uint32_t(bytes[9]) << 16) |
                                   (uint32_t(bytes[10]) << 8) | uint32_t(bytes[11]));
    if (length > int64_t(size))
      RaiseError(Format("The file ends at byte %d, but the web font runs to byte %d.", {int64_t(size), length}));
  }
  auto font = std::make_unique<TSimpleTrueTypeFont>();
  TWOFF1Header h1;
  TWOFF2Header h2;
  int version = 0;
  if (signature == kWOFF1Signature) {
    version = 1;
    h1.Flavor = c.U32();
    h1.Length = c.U32();
    h1.numTables = c.U16();
    h1.reserved = c.U16();
    h1.totalSfntSize = c.U32();
    h1.majorVersion = c.U16();
    h1.minorVersion = c.U16();
    h1.metaOffset = c.U32();
    h1.metaLength = c.U32();
    h1.metaOrigLength = c.U32();
    h1.privOffset = c.U32();
    h1.privLength = c.U32();
    // Must precede ReadTablesWoff, which takes the table count from this header.
    font->SetHeaderFields(h1.Flavor, h1.numTables);
    view.SetPosition(44);
    ReadTablesWoff(view, *font);
  } else if (signature == kWOFF2Signature) {
    version = 2;
    h2.Flavor = c.U32();
    h2.Length = c.U32();
    h2.numTables = c.U16();
    h2.reserved = c.U16();
    h2.totalSfntSize = c.U32();
    h2.totalCompressedSize = c.U32();
    h2.majorVersion = c.U16();
    h2.minorVersion = c.U16();
    h2.metaOffset = c.U32();
    h2.metaLength = c.U32();
    h2.metaOrigLength = c.U32();
    h2.privOffset = c.U32();
    h2.privLength = c.U32();
    if (h2.Flavor == kCollectionFlavor || h2.Flavor == kCollectionFlavorSwapped)
      RaiseError("WOFF2 collections not supported");
    font->SetHeaderFields(h2.Flavor, h2.numTables);
    view.SetPosition(48);
    ReadTablesWoff2(view, *font);
  } else {
    RaiseError("Not a valid WOFF file");
  }
  // Everything above works on locals: a load that raises leaves the earlier font, version and
  // headers in place.
  fFontLight = std::move(font);
  fWoffVersion = version;
  fHeaderWOFF1 = h1;
  fHeaderWOFF2 = h2;
}

void TWOFFImporter::ReadTablesWoff(TStream& aStream, TSimpleTrueTypeFont& aFont) {
  const uint8_t* bytes = StreamMemory(aStream);
  const size_t size = static_cast<size_t>(aStream.Size());
  const uint16_t numTables = aFont.Header().numTables;
  TCursor dir(bytes, size, "the table directory");
  dir.Take(44);
  dir.Need(20 * size_t(numTables));
  struct TEntry {
    uint32_t Tag, Offset, CompLength, OrigLength, Checksum;
  };
  std::vector<TEntry> entries(numTables);
  uint64_t total = 0;
  for (TEntry& e : entries) {
    e.Tag = dir.U32();
    e.Offset = dir.U32();
    e.CompLength = dir.U32();
    e.OrigLength = dir.U32();
    e.Checksum = dir.U32();
    // Added in 64 bits, as offset and length are both 32-bit and their sum may wrap.
    if (uint64_t(e.Offset) + e.CompLength > size) OutOfBounds("a table");
    if (e.CompLength > e.OrigLength) OutOfBounds("a compressed table's length");
    total += e.OrigLength;
  }
  // The first pass checks every entry and the sum; only then does the second allocate table
  // memory.
  if (total > uint64_t(kMaxTableData))
    throw EReadException("Web font: the tables declare more than 1 GiB of data");
  for (const TEntry& e : entries) {
    TTrueTypeTableInfo* info = aFont.Tables().Add();
    info->Entry.Tag = e.Tag;
    info->Entry.CheckSum = e.Checksum;
    info->Entry.Length = e.OrigLength;
    TMemoryStream& s = info->Stream();
    if (e.CompLength == e.OrigLength) {
      s.WriteBuffer(bytes + e.Offset, e.OrigLength);
    } else {
      s.SetSize(e.OrigLength);
      z_stream z{};
      if (inflateInit(&z) != Z_OK) RaiseError(kSizeMismatch);
      z.next_in = const_cast<Bytef*>(bytes + e.Offset);
      z.avail_in = e.CompLength;
      z.next_out = s.Memory();
      // avail_out caps the output at the declared size, so longer data end with an error instead
      // of running past the buffer.
      z.avail_out = e.OrigLength;
      const int rc = inflate(&z, Z_FINISH);
      // Taken before inflateEnd, which has to run before the check below, since raising would
      // leave zlib's state allocated.
      const uLong produced = z.total_out;
      inflateEnd(&z);
      // Z_STREAM_END with every byte filled is the only good end: Z_BUF_ERROR
      // means more output than declared, or data that end early.
      if (rc != Z_STREAM_END || produced != e.OrigLength) RaiseError(kSizeMismatch);
    }
    s.SetPosition(0);
  }
}

void TWOFFImporter::ReadTablesWoff2(TStream& aStream, TSimpleTrueTypeFont& aFont) {
  const uint8_t* bytes = StreamMemory(aStream);
  const size_t size = static_cast<size_t>(aStream.Size());
  const uint16_t numTables = aFont.Header().numTables;
  TCursor dir(bytes, size, "the table directory");
  dir.Take(48);
  // Every entry takes two bytes at least.
  dir.Need(2 * size_t(numTables));
  struct TEntry {
    uint32_t Tag = 0;
    uint32_t OrigLength = 0;
    // -1 means the table lies in the block as is; 0 is a real length, the one the exporter writes
    // for a transformed `loca`.
    int64_t TransformLength = -1;
  };
  std::vector<TEntry> entries(numTables);
  uint64_t total = 0;
  for (TEntry& e : entries) {
    const uint8_t flags = dir.U8();
    // The low six bits are the tag index, the high two the transform. For `glyf` and `loca` 3
    // means none, for `hmtx` 0 does: 202 is 10 + 3 * 64, an untransformed `glyf`.
    const int index = flags & 63;
    const int transform = (flags >> 6) & 3;
    e.Tag = index == kWOFF2UnknownTagIndex ? dir.U32() : TagToULong(WOFF2TagOfIndex(index));
    e.OrigLength = dir.ReadBase128();
    const bool glyfOrLoca = e.Tag == TagToULong("glyf") || e.Tag == TagToULong("loca");
    const bool hmtx = e.Tag == TagToULong("hmtx");
    if ((glyfOrLoca && transform != 3) || (hmtx && transform != 0)) e.TransformLength = dir.ReadBase128();
    // Sums what the block holds, so a transformed table counts with its transformed length and not
    // its final one.
    total += e.TransformLength >= 0 ? uint64_t(e.TransformLength) : uint64_t(e.OrigLength);
  }
  if (total > uint64_t(kMaxTableData))
    throw EReadException("Web font: the tables declare more than 1 GiB of data");
  // Entries vary in length, so the block's start is known only after the last one is read.
  const size_t blockStart = size - dir.Remaining();
  TCursor header(bytes, size, "the header");
  header.Take(20);
  const uint32_t totalCompressedSize = header.U32();
  if (uint64_t(blockStart) + totalCompressedSize > size) OutOfBounds("the compressed table data");

  TMemoryViewStream block(bytes + blockStart, totalCompressedSize);
  TMemoryStream data;
  data.SetSize(static_cast<int64_t>(total));
  data.SetPosition(0);
  const int64_t produced = BrotliDecompressStream(block, data, static_cast<int64_t>(total));
  // The loop below cuts the block by the declared lengths without further checks, which is right
  // only when every one of the total bytes is there.
  if (produced != static_cast<int64_t>(total)) RaiseError(kSizeMismatch);

  size_t at = 0;
  TTrueTypeTableInfo* glyf = nullptr;
  TTrueTypeTableInfo* loca = nullptr;
  int transformedGlyf = 0, transformedLoca = 0;
  for (const TEntry& e : entries) {
    TTrueTypeTableInfo* info = aFont.Tables().Add();
    info->Entry.Tag = e.Tag;
    info->Entry.Length = e.OrigLength;
    info->TransformLength = e.TransformLength;
    const size_t n = e.TransformLength >= 0 ? static_cast<size_t>(e.TransformLength) : e.OrigLength;
    if (n) info->Stream().WriteBuffer(data.Memory() + at, static_cast<int64_t>(n));
    info->Stream().SetPosition(0);
    at += n;
    if (e.TransformLength >= 0) {
      if (e.Tag == TagToULong("hmtx")) RaiseError("Transformed hmtx table not yet supported");
      if (e.Tag == TagToULong("glyf")) {
        // Kept across later Add calls, so adding a table must not move the earlier entries.
        glyf = info;
        ++transformedGlyf;
      } else {
        loca = info;
        ++transformedLoca;
      }
    }
  }
  if (transformedGlyf == 0 && transformedLoca == 0) return;
  // Each half is useless alone: `loca` is computed from the rebuilt `glyf`. A second transformed
  // copy is refused too.
  if (transformedGlyf != 1 || transformedLoca != 1) RaiseError("Invalid transformed table combination");
  RebuildGlyfAndLoca(aFont, *glyf, *loca);
}

void TWOFFImporter::RebuildGlyfAndLoca(TSimpleTrueTypeFont& aFont, TTrueTypeTableInfo& aGlyf,
                                       TTrueTypeTableInfo& aLoca) {
  const std::vector<uint8_t>& t = aGlyf.Stream().Bytes();
  TCursor header(t.data(), t.size(), "the transformed glyf header");
  header.U16();
  const uint16_t optionFlags = header.U16();
  const uint16_t numGlyphs = header.U16();
  const uint16_t indexFormat = header.U16();
  uint32_t sizes[7];
  // Four words and seven 32-bit sizes make the 36 header bytes. The sum is 64-bit so that large
  // sizes cannot wrap past the check below.
  uint64_t sum = 36;
  for (uint32_t& s : sizes) {
    s = header.U32();
    sum += s;
  }
  // One bit per glyph in whole bytes: 40 glyphs take 5, where the box bitmap, rounded to 32-bit
  // groups, takes 8.
  const size_t overlapSize = (optionFlags & 1) ? (size_t(numGlyphs) + 7) / 8 : 0;
  if (sum + overlapSize > t.size()) OutOfBounds("a stream of the transformed glyf");
  if (indexFormat > 1) RaiseError(Format("Invalid index format %d of the transformed glyf", {indexFormat}));
  if (const TTrueTypeTableInfo* head = aFont.Tables().GetTableByTag("head")) {
    const std::vector<uint8_t>& h = head->Stream().Bytes();
    // `loca` is rebuilt in indexFormat but read by `head`'s, so the two must agree. All tables are
    // loaded by now, wherever `head` stood in the directory.
    if (h.size() >= 54 && int16_t((h[50] << 8) | h[51]) != int16_t(indexFormat))
      RaiseError("The index format of the transformed glyf differs from the head table's");
  }
  const uint8_t* p = t.data() + 36;
  TCursor nContours(p, sizes[0], "the nContour stream");
  p += sizes[0];
  TCursor nPoints(p, sizes[1], "the nPoints stream");
  p += sizes[1];
  TCursor flags(p, sizes[2], "the flag stream");
  p += sizes[2];
  TCursor glyphs(p, sizes[3], "the glyph stream");
  p += sizes[3];
  TCursor composite(p, sizes[4], "the composite stream");
  p += sizes[4];
  const size_t bitmapSize = ((size_t(numGlyphs) + 31) >> 5) << 2;
  if (sizes[5] < bitmapSize) OutOfBounds("the bbox bitmap");
  const uint8_t* bitmap = p;
  TCursor boxes(p + bitmapSize, sizes[5] - bitmapSize, "the bbox stream");
  p += sizes[5];
  TCursor instructions(p, sizes[6], "the instruction stream");
  p += sizes[6];
  const uint8_t* overlap = overlapSize ? p : nullptr;
  nContours.Need(2 * size_t(numGlyphs));

  std::vector<uint8_t> out;
  out.reserve(std::min<size_t>(aGlyf.Entry.Length, size_t(kMaxTableData)));
  std::vector<uint32_t> offsets(size_t(numGlyphs) + 1);
  std::vector<uint16_t> endPts;
  std::vector<int32_t> xs, ys;
  std::vector<uint8_t> onCurve, record;
  // The streams carry no index per glyph. Each pass must consume exactly its own share of every
  // stream, or all later glyphs are read from wrong places.
  for (size_t i = 0; i < numGlyphs; ++i) {
    if (out.size() > 0xFFFFFFFFu) throw EWOFFException("The rebuilt glyf table is larger than 4 GiB");
    offsets[i] = static_cast<uint32_t>(out.size());
    const bool explicitBox = (bitmap[i >> 3] & (0x80 >> (i & 7))) != 0;
    const int16_t n = static_cast<int16_t>(nContours.U16());
    int16_t box[4] = {0, 0, 0, 0};
    const auto readBox = [&] {
      for (int16_t& v : box) v = static_cast<int16_t>(boxes.U16());
    };
    if (n < 0) {
      if (n != -1) RaiseError("Invalid nContour value");
      if (!explicitBox) RaiseError("Bounding Box required for composite glyphs");
      readBox();
      PutU16(out, 0xFFFF);
      for (const int16_t v : box) PutU16(out, static_cast<uint16_t>(v));
      uint16_t componentFlags = 0;
      do {
        componentFlags = composite.U16();
        // Counts what follows the flags: glyph index, arguments and scale. Word arguments with a
        // single scale give 2 + 4 + 2 = 8 bytes.
        size_t size = 2 + ((componentFlags & kArgsAreWords) ? 4 : 2);
        if (componentFlags & kHaveScale)
          size += 2;
        else if (componentFlags & kHaveXYScale)
          size += 4;
        else if (componentFlags & kHaveTwoByTwo)
          size += 8;
        PutU16(out, componentFlags);
        const uint8_t* rest = composite.Take(size);
        out.insert(out.end(), rest, rest + size);
      } while (componentFlags & kMoreComponents);
      if (componentFlags & kHaveInstructions) {
        const uint16_t count = glyphs.Read255();
        const uint8_t* code = instructions.Take(count);
        PutU16(out, count);
        out.insert(out.end(), code, code + count);
      }
    } else if (n > 0) {
      // Each contour takes one byte of nPoints at least, each point one flag.
      nPoints.Need(size_t(n));
      endPts.resize(size_t(n));
      size_t total = 0;
      for (uint16_t& end : endPts) {
        total += nPoints.Read255();
        // At most 65536 points, so that the last index, total - 1, fits 16 bits.
        if (total > 0x10000) OutOfBounds("a glyph's point count");
        // An empty first contour has no end point: total - 1 would turn into 65535. Later empty
        // contours repeat the previous end. Counts 4 and 4 give ends 3 and 7.
        if (total == 0) OutOfBounds("a glyph's point count");
        end = static_cast<uint16_t>(total - 1);
      }
      flags.Need(total);
      xs.resize(total);
      ys.resize(total);
      onCurve.resize(total);
      int32_t x = 0, y = 0;
      int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
      for (size_t k = 0; k < total; ++k) {
        const uint8_t flag = flags.U8();
        int32_t dx = 0, dy = 0;
        DecodeTriplet(flag, glyphs.Take(size_t(TripletDataSize(flag))), dx, dy);
        x += dx;
        y += dy;
        // Tested at every point, which keeps the box within 16 bits and the running sums far from
        // the int32_t limits.
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767) OutOfBounds("a point's coordinates");
        xs[k] = x;
        ys[k] = y;
        // A set high bit means off the curve, the reverse of bit 0 in a glyf record's flags.
        onCurve[k] = (flag & 0x80) ? 0 : 1;
        if (k == 0) {
          minX = maxX = x;
          minY = maxY = y;
        } else {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      }
      const uint16_t count = glyphs.Read255();
      const uint8_t* code = instructions.Take(count);
      if (explicitBox) {
        readBox();
      } else {
        box[0] = static_cast<int16_t>(minX);
        box[1] = static_cast<int16_t>(minY);
        box[2] = static_cast<int16_t>(maxX);
        box[3] = static_cast<int16_t>(maxY);
      }
      const bool overlapSimple = overlap && (overlap[i >> 3] & (0x80 >> (i & 7)));
      // Two coordinates can each fit while their step does not: from -30000 to 30000 is 60000,
      // more than a signed 16-bit step holds.
      if (!TOutlineBase::EncodeSimpleGlyfRecord(record, box, endPts.data(), endPts.size(), xs.data(), ys.data(),
                                                onCurve.data(), total, code, count, overlapSimple))
        RaiseError(Format("Glyph %d: a step between two points does not fit a glyf record", {int64_t(i)}));
      out.insert(out.end(), record.begin(), record.end());
    } else if (explicitBox) {
      // The values are dropped, but they must be consumed to keep the boxes of later glyphs in
      // step.
      readBox();
    }
    // Keeps every offset a multiple of four, so halving it for the short `loca` loses nothing. An
    // empty glyph adds no bytes and shares its offset with the next.
    out.resize((out.size() + 3) & ~size_t(3), 0);
  }
  if (out.size() > 0xFFFFFFFFu) throw EWOFFException("The rebuilt glyf table is larger than 4 GiB");
  offsets[numGlyphs] = static_cast<uint32_t>(out.size());
  // 0x1FFFE is 2 * 0xFFFF, the highest offset a halved 16-bit entry can express.
  if (indexFormat == 0 && out.size() > 0x1FFFE)
    RaiseError("The rebuilt glyf table is too large for the short loca format");

  std::vector<uint8_t> locaBytes;
  locaBytes.reserve(offsets.size() * (indexFormat == 0 ? 2 : 4));
  for (const uint32_t offset : offsets) {
    if (indexFormat == 0) {
      PutU16(locaBytes, offset / 2);
    } else {
      PutU16(locaBytes, offset >> 16);
      PutU16(locaBytes, offset & 0xFFFF);
    }
  }
  TMemoryStream& glyfStream = aGlyf.Stream();
  // Not earlier: `t`, the cursors and the bitmaps all refer to these bytes until the loop is done.
  glyfStream.Clear();
  if (!out.empty()) glyfStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
  glyfStream.SetPosition(0);
  // Replaces the length declared in the directory, which the rebuilt table need not match.
  aGlyf.Entry.Length = static_cast<uint32_t>(out.size());
  TMemoryStream& locaStream = aLoca.Stream();
  locaStream.Clear();
  locaStream.WriteBuffer(locaBytes.data(), static_cast<int64_t>(locaBytes.size()));
  locaStream.SetPosition(0);
  aLoca.Entry.Length = static_cast<uint32_t>(locaBytes.size());
}

void TWOFFImporter::SaveTTFToStream(TStream& aStream) { fFontLight->SaveToStream(aStream); }

void TWOFFImporter::SaveTTFToFile(const std::string& aFileName) {
  // Built in memory first, so an error while composing the font leaves the target file alone.
  TMemoryStream s;
  SaveTTFToStream(s);
  s.SaveToFile(aFileName);
}

}  // namespace vc
