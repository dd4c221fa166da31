/*
 * Checks the COLR and CPAL readers and writers on small tables built byte by byte, where BE turns
 * {size, value} pairs into big-endian bytes. Version 0 is written back in full; version 1 is read
 * but saves as an empty string. Two kinds of failure are kept apart: truncated or out-of-range
 * data leaves the earlier contents in place, while an unknown version raises and leaves the table
 * empty.
 */
#include "tables/table_colr.h"

#include <gtest/gtest.h>

#include "tables/table_cpal.h"
#include "table_test_support.h"

namespace vc {
namespace {

using testing::BE;
using testing::Load;
using testing::Saved;

TEST(TableCOLR, WritesVersionZeroRecordsInListOrder) {
  TTableCOLR table;
  EXPECT_TRUE(table.IsEmpty());
  table.BaseGlyphs = {{9, 0, 3}, {4, 3, 2}};
  table.GlyphLayers = {{10, 0}, {11, 1}, {12, 2}, {13, 0}, {14, 0xFFFF}};
  EXPECT_FALSE(table.IsEmpty());
  const std::string written = Saved(table);
  // The layer offset follows from the sizes: a 14-byte header plus two 6-byte base records gives
  // 26, and five 4-byte layers end the table at 46 bytes.
  EXPECT_EQ(written, BE({{2, 0}, {2, 2}, {4, 14}, {4, 26}, {2, 5}, {2, 9}, {2, 0}, {2, 3}, {2, 4}, {2, 3}, {2, 2},
                         {2, 10}, {2, 0}, {2, 11}, {2, 1}, {2, 12}, {2, 2}, {2, 13}, {2, 0}, {2, 14}, {2, 0xFFFF}}));
  EXPECT_EQ(written.size(), 14u + 12 + 20);

  TTableCOLR back;
  Load(back, written);
  EXPECT_EQ(Saved(back), written);

  // 0xFFFF above is still a valid palette index; 0x10000 is the first value too wide for the
  // field. The stream must stay empty, so the check has to come before the header is written.
  table.GlyphLayers[0].PaletteIndex = 0x10000;
  TMemoryStream out;
  EXPECT_THROW(table.SaveToStream(out), EWriteException);
  EXPECT_EQ(out.Size(), 0);
}

TEST(TableCOLR, VersionOneLoadsItsVersionZeroRecordsAndWritesNothing) {
  // Records placed after the version 1 header fields, at their own offsets.
  const std::string bytes = BE({{2, 1}, {2, 1}, {4, 34}, {4, 40}, {2, 1}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0},
                                {2, 7}, {2, 0}, {2, 1}, {2, 8}, {2, 2}});
  // The five zero fields stretch the header from 14 to 34 bytes, and one 6-byte base record puts
  // the layer at 40. A reader that assumed the records start at 14 would read zeros.
  TTableCOLR table;
  Load(table, bytes);
  EXPECT_EQ(table.Version(), 1);
  ASSERT_EQ(table.BaseGlyphs.size(), 1u);
  EXPECT_EQ(table.BaseGlyphs[0].GlyphIndex, 7);
  ASSERT_EQ(table.GlyphLayers.size(), 1u);
  EXPECT_EQ(table.GlyphLayers[0].PaletteIndex, 2);
  EXPECT_EQ(Saved(table), "");
}

TEST(TableCOLR, DamagedOrUnknownTables) {
  TTableCOLR table;
  Load(table, BE({{2, 0}, {2, 1}, {4, 14}, {4, 20}, {2, 1}, {2, 1}, {2, 0}, {2, 1}, {2, 5}, {2, 0}}));
  const std::string kept = Saved(table);
  // In order: a header cut after four bytes, a base record with four of its six bytes, a base
  // offset far past the end, and a layer at 15 that would need 19 bytes where only 16 exist.
  for (const std::string& bytes : {BE({{2, 0}, {2, 1}}), BE({{2, 0}, {2, 1}, {4, 14}, {4, 20}, {2, 1}, {2, 1}}),
                                   BE({{2, 0}, {2, 1}, {4, 0xFFFFFFF0}, {4, 14}, {2, 0}}),
                                   BE({{2, 0}, {2, 0}, {4, 14}, {4, 15}, {2, 1}, {2, 0}})}) {
    EXPECT_THROW(Load(table, bytes), EReadException);
    EXPECT_EQ(Saved(table), kept);
  }
  try {
    Load(table, BE({{2, 2}, {2, 0}, {4, 14}, {4, 14}, {2, 0}}));
    ADD_FAILURE();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Unknown COLR table version (2)");
  }
  // The records loaded at the start are gone here, unlike after the read errors above.
  EXPECT_TRUE(table.IsEmpty());
}

TEST(TableCPAL, ColourRecordsAreCopiedByteForByte) {
  // Colours start at 16, after the 12-byte header and two 2-byte palette starts. The explicit
  // length 16 is needed because the colour bytes contain zeros, which would otherwise end the
  // literal.
  const std::string bytes = BE({{2, 0}, {2, 2}, {2, 2}, {2, 4}, {4, 16}, {2, 0}, {2, 2}}) +
                            std::string("\x10\x20\x30\xFF" "\x00\x00\xFF\x80" "\x01\x02\x03\x04" "\xFF\xFF\xFF\xFF", 16);
  TTableCPAL table;
  Load(table, bytes);
  EXPECT_EQ(table.NumPaletteEntries, 2);
  ASSERT_EQ(table.Palettes.size(), 2u);
  EXPECT_EQ(table.Palettes[1].FirstColorIndex, 2);
  ASSERT_EQ(table.Colors.size(), 4u);
  // Bytes 10 20 30 FF become 0xFF302010: the first byte is the lowest.
  EXPECT_EQ(table.Colors[0].Color, 0xFF302010u);
  EXPECT_EQ(table.Colors[1].Color, 0x80FF0000u);
  EXPECT_EQ(Saved(table), bytes);
}

TEST(TableCPAL, VersionsAndEmptyCounts) {
  TTableCPAL table;
  // A zero count leaves the table without palettes or colours.
  Load(table, BE({{2, 0}, {2, 2}, {2, 0}, {2, 4}, {4, 12}}));
  EXPECT_TRUE(table.Palettes.empty());
  EXPECT_TRUE(table.Colors.empty());
  // The header announced four colours, but the saved count is 0, matching what is held.
  EXPECT_EQ(Saved(table), BE({{2, 0}, {2, 2}, {2, 0}, {2, 0}, {4, 12}}));

  // Version 1 reads its colours (not its labels) and writes nothing.
  Load(table, BE({{2, 1}, {2, 1}, {2, 1}, {2, 1}, {4, 26}, {2, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0x11223344}}));
  EXPECT_EQ(table.Version(), 1);
  ASSERT_EQ(table.Colors.size(), 1u);
  EXPECT_EQ(table.Colors[0].Color, 0x44332211u);
  EXPECT_EQ(Saved(table), "");

  try {
    Load(table, BE({{2, 2}, {2, 0}, {2, 0}, {2, 0}, {4, 12}}));
    ADD_FAILURE();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Unknown CPAL table version (2)");
  }
  EXPECT_TRUE(table.Colors.empty());

  Load(table, BE({{2, 0}, {2, 1}, {2, 1}, {2, 1}, {4, 14}, {2, 0}, {4, 7}}));
  // The three inputs end inside the colour, point to offset 999, and announce nine palettes with
  // only one start index present.
  for (const std::string& bytes : {BE({{2, 0}, {2, 1}, {2, 1}, {2, 1}, {4, 14}, {2, 0}, {2, 7}}),
                                   BE({{2, 0}, {2, 1}, {2, 1}, {2, 1}, {4, 999}, {2, 0}, {4, 7}}),
                                   BE({{2, 0}, {2, 1}, {2, 9}, {2, 1}, {4, 14}, {2, 0}})}) {
    EXPECT_THROW(Load(table, bytes), EReadException);
    EXPECT_EQ(table.Colors.size(), 1u);
  }
}

}  // namespace
}  // namespace vc
