/*
 * Tests the TSIV table, which decodes its bytes into a list of UTF-8 lines on load and writes
 * nothing on save. A byte-order mark selects the encoding, and without one the bytes are read as
 * Windows-1252.
 */
#include "tables/table_tsiv.h"

#include <gtest/gtest.h>

#include "table_test_support.h"

namespace vc {
namespace {

TEST(TableTSIV, ReadsLinesInTheirEncoding) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    TStringList Lines;
  };
  // A line end at the close of the text adds no empty line. The literals are split after a mark
  // because a hex escape would swallow following letters such as "caf" as further digits.
  const TCase cases[] = {
      {"CR LF", "DEF_GLYPH\r\nEND_GLYPH\r\n", {"DEF_GLYPH", "END_GLYPH"}},
      {"LF and CR", "a\nb\rc", {"a", "b", "c"}},
      {"empty lines", "a\n\n\r\nb", {"a", "", "", "b"}},
      {"no text", "", {}},
      {"Windows-1252", "caf\xE9 \x80", {"caf\xC3\xA9 \xE2\x82\xAC"}},
      {"UTF-8 mark", "\xEF\xBB\xBF" "caf\xC3\xA9\r\nx", {"caf\xC3\xA9", "x"}},
      {"UTF-16LE mark", std::string("\xFF\xFE" "a\0\xE9\0\n\0b\0", 10), {"a\xC3\xA9", "b"}},
      {"UTF-16BE mark", std::string("\xFE\xFF\0a\0\r\0\n\0b", 10), {"a", "b"}},
  };
  for (const TCase& c : cases) {
    TTableTSIV table;
    testing::Load(table, c.Bytes);
    EXPECT_EQ(table.Data(), c.Lines) << c.Name;
  }

  // Reading starts at the stream's position.
  TTableTSIV table;
  TBytesStream stream(std::string("skipkept\nline"));
  stream.SetPosition(4);
  table.LoadFromStream(stream);
  EXPECT_EQ(table.Data(), (TStringList{"kept", "line"}));
}

TEST(TableTSIV, WritesNothing) {
  TTableTSIV table;
  testing::Load(table, "line\n");
  TBytesStream target(std::string("abc"));
  target.SetPosition(1);
  // Size and position both stay put, so nothing is overwritten either.
  table.SaveToStream(target);
  EXPECT_EQ(target.Size(), 3);
  EXPECT_EQ(target.Position(), 1);
}

}  // namespace
}  // namespace vc
