/*
 * Checks how resources are wrapped as payloads and unwrapped again, for a single blob and for a
 * group of named files. Both kinds start with a 64-byte banner; after it a blob follows unchanged,
 * while a group's image follows compressed. A payload without the right banner loads as a fixed
 * "corrupt" record, whereas damage behind a good banner raises. Files are taken out of a group by
 * name, from the plain image held in the resource's own stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/qmc_resource_group_inline.h"
#include "runtime/qmc_resource_inline.h"
#include "runtime/qmc_stream_compression.h"

namespace vc {
namespace {

// Takes the whole stream whatever its position, and does not move it.
std::string Text(const TMemoryStream& s) { return std::string(s.Bytes().begin(), s.Bytes().end()); }

std::string Blob(size_t aSize) {
  std::string b(aSize, '\0');
  // The product alone repeats every 256 bytes; the shifted term alters it every 512, so a
  // misplaced block is noticed. Byte 1 is 131, byte 0 is 0, but byte 512 is 1.
  for (size_t i = 0; i < aSize; ++i) b[i] = static_cast<char>((i * 131 + (i >> 9)) & 0xFF);
  return b;
}

TEST(ResourceInline, BlobsRoundTripBehindTheBanner) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{70000}}) {
    TqmcResourceInline r;
    const std::string blob = Blob(size);
    r.Resource().MemoryStream.WriteBuffer(blob.data(), static_cast<int64_t>(blob.size()));
    TMemoryStream payload;
    r.WriteData(payload);
    const std::string p = Text(payload);
    // The banner is a length byte of 63 and 63 characters padded with spaces, so even an empty
    // blob makes 64 bytes.
    ASSERT_EQ(p.size(), 64 + size);
    EXPECT_EQ(p[0], 63);
    EXPECT_EQ(p.substr(1, 63), "qmcResourceInline v1.0 Quillmark" + std::string(31, ' '));
    TqmcResourceInline back;
    back.LoadFromPayload(p.data(), p.size());
    EXPECT_EQ(Text(back.Resource().MemoryStream), blob) << size;
    EXPECT_EQ(back.Resource().MemoryStream.Position(), 0);
  }
}

TEST(ResourceInline, ForeignOrEmptyPayloadBecomesTheCorruptRecord) {
  // The length 2 is given because the zero byte would otherwise end the string. 0x16 is 22, the
  // length of the text, stored low byte first.
  const std::string corrupt = std::string("\x16\x00", 2) + "Corrupt resource data.";
  // Long enough and with the right length byte, so just the banner's text can give it away.
  std::string foreign = std::string(1, 63) + std::string(63, 'x') + "data";
  // The literal is split so that "ab" is not read as part of the hexadecimal escape.
  for (const std::string& payload : {std::string(), foreign, std::string("\x05" "ab", 3)}) {
    TqmcResourceInline r;
    r.LoadFromPayload(payload.data(), payload.size());
    EXPECT_EQ(Text(r.Resource().MemoryStream), corrupt);
    TqmcResourceGroupInline g;
    g.LoadFromPayload(payload.data(), payload.size());
    EXPECT_EQ(Text(g.Resource().MemoryStream), corrupt);
  }
  // Assigning appends the other resource's data at the position.
  TqmcResourceInline a, b;
  a.Resource().MemoryStream.WriteBuffer("xy", 2);
  b.Resource().MemoryStream.WriteBuffer("12345", 5);
  // Writing at position 2 replaces bytes and does not insert: "12345" with "xy" becomes "12xy5".
  b.Resource().MemoryStream.SetPosition(2);
  b.SetResource(a.Resource());
  EXPECT_EQ(Text(b.Resource().MemoryStream), "12xy5");
}

TEST(ResourceGroupInline, FilesRoundTripAndAreFoundByNameIgnoringCase) {
  const std::vector<TResourceGroupEntry> entries = {
      {"MCROMAN.dat", "/src/MCROMAN.dat", Blob(300)},
      {"MSWC437.dat", "/src/MSWC437.dat", Blob(5000)},
      {"empty.dat", "", ""},
  };
  TqmcResourceGroupInline g;
  TqmcResourceGroupInline::BuildGroupImage(entries, g.Resource().MemoryStream);
  const auto& image = g.Resource().MemoryStream.Bytes();
  // The image opens with the number of entries, low byte first.
  EXPECT_EQ(image[0] | (image[1] << 8), 3);
  TMemoryStream payload;
  g.WriteData(payload);
  EXPECT_EQ(Text(g.Resource().MemoryStream), std::string(image.begin(), image.end()));  // own stream stays plain
  const std::string p = Text(payload);
  EXPECT_EQ(p.substr(1, 63), "QmcResourceGroupInline v1.0 Quillmark" + std::string(26, ' '));
  // The content is CompressMemoryStream's form of the image.
  TMemoryStream content;
  // The 64 banner bytes are not part of the compressed data.
  content.WriteBuffer(p.data() + 64, static_cast<int64_t>(p.size() - 64));
  DecompressMemoryStream(content);
  EXPECT_EQ(content.Bytes(), image);

  TqmcResourceGroupInline back;
  back.LoadFromPayload(p.data(), p.size());
  EXPECT_EQ(back.Resource().MemoryStream.Bytes(), image);
  // One stream serves all lookups, so each result has to replace the one before, also when it is
  // shorter (300 bytes after 5000).
  TMemoryStream out;
  for (const char* name : {"MSWC437.dat", "mswc437.DAT", "MsWc437.Dat"}) {
    back.SaveResourceToStream(name, out);
    EXPECT_EQ(Text(out), entries[1].Data) << name;
  }
  back.SaveResourceToStream("MCROMAN.dat", out);
  EXPECT_EQ(Text(out), entries[0].Data);
  back.SaveResourceToStream("empty.dat", out);
  EXPECT_EQ(out.Size(), 0);
  // A failed lookup must not leave old data behind that could pass for the resource, so the stream
  // starts out filled.
  out.WriteBuffer("junk", 4);
  try {
    back.SaveResourceToStream("MSWC850.dat", out);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Resource MSWC850.dat not found.");
  }
  EXPECT_EQ(out.Size(), 0);
}

TEST(ResourceGroupInline, EmptyGroupIsTheBannerAlone) {
  TqmcResourceGroupInline g;
  TMemoryStream payload;
  g.WriteData(payload);
  // With no image there is no compressed part either, not even a size field.
  EXPECT_EQ(payload.Size(), 64);
  TqmcResourceGroupInline back;
  back.LoadFromPayload(payload.Memory(), static_cast<size_t>(payload.Size()));
  EXPECT_EQ(back.Resource().MemoryStream.Size(), 0);
  TMemoryStream out;
  EXPECT_THROW(back.SaveResourceToStream("OEM.dat", out), Exception);
}

TEST(ResourceGroupInline, DamagedGroupsRaise) {
  TqmcResourceGroupInline g;
  TqmcResourceGroupInline::BuildGroupImage({{"a.dat", "", Blob(400)}}, g.Resource().MemoryStream);
  TMemoryStream payload;
  g.WriteData(payload);
  std::string p = Text(payload);
  std::string damaged = p;
  // Index 80 is 16 bytes behind the banner, inside the compressed data, so the banner still
  // matches and the fault appears in unpacking.
  damaged[80] = static_cast<char>(damaged[80] ^ 0x55);
  TqmcResourceGroupInline d;
  EXPECT_THROW(d.LoadFromPayload(damaged.data(), damaged.size()), EZDecompressionError);
  // A directory entry pointing past the image.
  TqmcResourceGroupInline e;
  TqmcResourceGroupInline::BuildGroupImage({{"a.dat", "", "abc"}}, e.Resource().MemoryStream);
  // The sum skips the count (2), the length of the name (2), "a.dat" (5) and the length of the
  // empty second string (2), reaching the offset's low byte at index 11.
  e.Resource().MemoryStream.Memory()[2 + 2 + 5 + 2] = 200;  // offset
  TMemoryStream out;
  EXPECT_THROW(e.SaveResourceToStream("a.dat", out), EReadException);
}

}  // namespace
}  // namespace vc
