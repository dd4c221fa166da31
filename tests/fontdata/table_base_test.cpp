#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/table_base.h"
#include "runtime/streams_stream.h"
#include "runtime/streams_substream.h"

namespace vc {
namespace {

// A parsed table: one 16-bit count, then that many bytes. Writes the same
// bytes it read, so it can stand beside a TStreamTable in comparisons.
class TCountedTable : public TFontTable {
public:
  using TFontTable::TFontTable;
  void LoadFromStream(TStream& aStream) override {
    const uint16_t n = ReadUInt16BE(aStream);
    fBytes.assign(n, '\0');
    aStream.ReadBuffer(fBytes.data(), n);
  }
  void SaveToStream(TStream& aStream) const override {
    WriteUInt16BE(aStream, static_cast<int64_t>(fBytes.size()));
    aStream.WriteBuffer(fBytes.data(), static_cast<int64_t>(fBytes.size()));
  }
  std::string fBytes;
};

TBytesStream StreamOf(const std::string& aBytes) { return TBytesStream(aBytes); }

std::string BytesOf(const TMemoryStream& aStream) {
  return std::string(aStream.Bytes().begin(), aStream.Bytes().end());
}

TEST(FontTable, TagIsCutToFourCharacters) {
  struct Case {
    std::string given, kept;
  } cases[] = {{"glyfx", "glyf"}, {"OS/2", "OS/2"}, {"cvt", "cvt"}, {"", ""}};
  for (const Case& c : cases) {
    TStreamTable table{TTag(c.given)};
    EXPECT_EQ(table.TableTag().Raw(), c.kept) << c.given;
  }
}

TEST(FontTable, EqualsComparesWrittenBytesOnly) {
  TStreamTable raw{TTag("abcd")};
  TBytesStream source = StreamOf(std::string("\0\3xyz", 5));
  raw.LoadFromStream(source);
  TCountedTable parsed{TTag("wxyz")};
  parsed.fBytes = "xyz";
  // Another class, another tag, the same bytes.
  EXPECT_TRUE(raw.Equals(&parsed));
  EXPECT_TRUE(parsed.Equals(&raw));
  parsed.fBytes = "xy";
  EXPECT_FALSE(raw.Equals(&parsed));

  // Any other object: only itself.
  struct TOther : TObjectEx {} other;
  EXPECT_FALSE(raw.Equals(&other));
  EXPECT_TRUE(raw.Equals(&raw));
}

TEST(StreamTable, LoadTakesTheWholeSourceWhateverItsPosition) {
  TBytesStream source = StreamOf("0123456789");
  source.SetPosition(4);
  TStreamTable table{TTag("glyf")};
  table.LoadFromStream(source);
  EXPECT_EQ(BytesOf(table.MemoryStream()), "0123456789");
  EXPECT_EQ(source.Position(), 10);

  // A sub-stream (how the importer hands a table over) gives its window only.
  TBytesStream file = StreamOf("headGLYFtail");
  TSubStream window(file, 4, 4);
  window.SetPosition(2);
  table.LoadFromStream(window);
  EXPECT_EQ(BytesOf(table.MemoryStream()), "GLYF");

  // Saving writes at the destination's position.
  TBytesStream destination = StreamOf("........");
  destination.SetPosition(2);
  table.SaveToStream(destination);
  EXPECT_EQ(BytesOf(destination), "..GLYF..");
  EXPECT_EQ(destination.Position(), 6);
}

TEST(StreamTable, AssignCopiesByValue) {
  TStreamTable source{TTag("gvar")};
  TBytesStream bytes = StreamOf("abc");
  source.LoadFromStream(bytes);
  TStreamTable copy{TTag("avar")};
  copy.Assign(source);
  EXPECT_EQ(BytesOf(copy.MemoryStream()), "abc");
  EXPECT_EQ(BytesOf(source.MemoryStream()), "abc");
  EXPECT_EQ(copy.TableTag().Raw(), "avar");
  copy.MemoryStream().SetPosition(3);
  copy.MemoryStream().WriteBuffer("d", 1);
  EXPECT_EQ(BytesOf(source.MemoryStream()), "abc");

  // Between classes the copy is what one writes and the other reads.
  TStreamTable counted{TTag("test")};
  TBytesStream countedBytes = StreamOf(std::string("\0\2ab", 4));
  counted.LoadFromStream(countedBytes);
  TCountedTable parsed{TTag("test")};
  parsed.Assign(counted);
  EXPECT_EQ(parsed.fBytes, "ab");
  EXPECT_TRUE(parsed.Equals(&counted));
}

TEST(StreamTable, AssignPropagatesReadErrors) {
  TStreamTable source{TTag("test")};
  TBytesStream bytes = StreamOf(std::string("\0\5ab", 4));
  source.LoadFromStream(bytes);
  TCountedTable parsed{TTag("test")};
  EXPECT_THROW(parsed.Assign(source), EReadException);
  EXPECT_FALSE(parsed.Equals(&source));  // saving only: no read error
}

TEST(StreamTable, CopyFromAndClear) {
  TStreamTable table{TTag("fvar")};
  EXPECT_FALSE(table.IsEmpty());  // even without bytes
  TBytesStream source = StreamOf("0123456789");
  source.SetPosition(3);
  table.CopyFrom(source, 4);
  EXPECT_EQ(BytesOf(table.MemoryStream()), "3456");
  EXPECT_EQ(source.Position(), 7);
  EXPECT_FALSE(table.IsEmpty());

  EXPECT_THROW(table.CopyFrom(source, 4), EReadException);  // 3 bytes left
  table.Clear();
  EXPECT_EQ(table.MemoryStream().Size(), 0);

  // More than one piece of 1 MiB.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  TBytesStream bigSource = StreamOf(big);
  bigSource.SetPosition(5);
  table.CopyFrom(bigSource, static_cast<int64_t>(big.size()) - 5);
  EXPECT_EQ(BytesOf(table.MemoryStream()), big.substr(5));
}

}  // namespace
}  // namespace vc
