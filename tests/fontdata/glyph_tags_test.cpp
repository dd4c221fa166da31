/*
 * Tests colour arithmetic and the glyph tags built on it. A TTagSettings holds an ordered list of
 * colours with descriptions. A TTagObject refers to such a list and is untagged, points to an
 * entry by index, or carries a colour of its own. Index tags resolve their colour when asked, so
 * the settings must outlive the tag objects. Both types report changes through OnChange and have a
 * little-endian stream format that is checked byte by byte.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fontdata/color_utils.h"
#include "fontdata/glyph_tags.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

// Copies the whole buffer from its start, whatever the current stream position is.
std::vector<uint8_t> BytesOf(TMemoryStream& s) {
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return std::vector<uint8_t>(p, p + s.GetSize());
}

TEST(ColorHelpers, ChannelArithmetic) {
  // Two layouts are in use: MakeRGB puts red in the lowest byte, while MakeARGB takes alpha last,
  // stores it on top and puts blue lowest. Mixing them swaps red and blue.
  EXPECT_EQ(MakeRGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(MakeRGB(0x101, 2, 3), 0x030201u);  // low bytes only
  EXPECT_EQ(MakeARGB(1, 2, 3, 4), 0x04010203u);
  // Here -5 becomes 0 and 300 becomes 255, unlike MakeRGB, which would cut the value to its low
  // byte.
  EXPECT_EQ(MakeRGBClamped(-5, 300, 7), 0x07FF00u);
  EXPECT_EQ(RedOf(0x00332211), 0x11);
  EXPECT_EQ(GreenOf(0x00332211), 0x22);
  EXPECT_EQ(BlueOf(0x00332211), 0x33);
  EXPECT_EQ(GetAlpha(0x80123456), 0x80);
  EXPECT_EQ(SetAlpha(0x00123456, 300), 0xFF123456u);
  EXPECT_EQ(SetAlpha(0x7F123456, -1), 0x00123456u);
  EXPECT_EQ(SetAlpha(0xFF123456, 0x10), 0x10123456u);
  // Converts between the two layouts in either direction; the top byte and green stay in place.
  EXPECT_EQ(SwapRedBlue(0x11223344), 0x11443322u);
  // Adding 20 turns 0x10 into 0x24, while 0xF0 and 0xFE stop at 0xFF. AdjustRGB also clears the
  // top byte, which AdjustColorChannels keeps.
  EXPECT_EQ(AdjustRGB(0xFF10F0FE, 20), 0x0024FFFFu);
  EXPECT_EQ(AdjustColorChannels(0xFF10F0FE, 20), 0xFF24FFFFu);
  EXPECT_EQ(AdjustRGB(0x00102030, -0x20), 0x00000010u);

  uint8_t r, g, b, a;
  ColorToRGBABytes(0x80112233, r, g, b, a);
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{0x11, 0x22, 0x33, 0x80}));

  // The percentage is the share of the first colour, and alpha is blended like the other channels.
  EXPECT_EQ(BlendColors(0x11223344, 0xAABBCCDD, 100), 0x11223344u);
  EXPECT_EQ(BlendColors(0x11223344, 0xAABBCCDD, 0), 0xAABBCCDDu);
  // 50 percent of 0x00 and 0x01 is 0.5, rounded up by the +50.
  EXPECT_EQ(BlendColors(0x00000000, 0x01010101, 50), 0x01010101u);
  EXPECT_EQ(BlendColors(0xFFFFFFFF, 0x00000000, 150), 0xFFFFFFFFu);  // clamped, no carry into the next byte

  EXPECT_DOUBLE_EQ(RGBDistance(0x00000000, 0xFF030400), 5.0);  // alpha is ignored
  EXPECT_DOUBLE_EQ(ColorDistance(0x00000003, 0x00040000), 5.0);
}

TEST(ColorHelpers, LuminanceAndContrast) {
  const TColor blue = MakeRGB(0, 0, 255);
  // The mode selects the formula. For pure blue, mode 0 gives the mean, 255 / 3 = 85, and mode 2
  // the midpoint of highest and lowest channel, 255 / 2 = 127. An unknown mode yields 0.
  EXPECT_EQ(Luminance(blue, 0), 85);
  EXPECT_EQ(Luminance(blue, 1), 54);  // 0.21 * 255 = 53.55
  EXPECT_EQ(Luminance(blue, 2), 127);
  EXPECT_EQ(Luminance(blue, 7), 0);

  EXPECT_EQ(ColorToGrayOnWhite(0x00000000), 255);  // transparent over white
  EXPECT_EQ(ColorToGrayOnWhite(0xFF000000), 1);  // 255 * 255 >> 8 is 254
  EXPECT_EQ(ColorToGrayOnWhite(0xFFFFFFFF), 255);
  EXPECT_EQ(ContrastColorARGB(0xFF000000), 0xFF000000u);
  EXPECT_EQ(ContrastColorARGB(0xFFFFFFFF), 0xFFFFFFFFu);

  EXPECT_EQ(ContrastTextColor(MakeRGB(0, 0, 0)), 0x00FFFFFFu);
  EXPECT_EQ(ContrastTextColor(MakeRGB(255, 255, 255)), 0x00000000u);
  EXPECT_EQ(ContrastOfColor(0xFF202020), 0xFFFFFFFFu);
  EXPECT_EQ(ContrastOfColor(0xFFF0F0F0), 0xFF000000u);
  // Both colours move 20 steps towards the middle: 10 becomes 30 and 250 becomes 230.
  EXPECT_EQ(ShiftColorForContrast(MakeRGB(10, 10, 10), -20), MakeRGB(30, 30, 30));
  EXPECT_EQ(ShiftColorForContrast(MakeRGB(250, 250, 250), 20), MakeRGB(230, 230, 230));
}

TEST(ColorHelpers, SystemColorsResolveThroughTheThemeTable) {
  EXPECT_TRUE(IsSystemColor(clWindow));
  EXPECT_FALSE(IsSystemColor(MakeRGB(1, 2, 3)));
  EXPECT_EQ(ColorToARGB(MakeRGB(0x12, 0x34, 0x56)), 0xFF123456u);
  EXPECT_EQ(ColorToARGB(clWindow), 0xFFFFFFFFu);
  EXPECT_EQ(ColorToARGB(clWindowText), 0xFF000000u);
  // A system colour is looked up first and then put into the ARGB layout with the given alpha.
  EXPECT_EQ(ColorToARGBAlpha(clHighlight, 0x80), 0x800078D7u);
  EXPECT_EQ(ContrastTextColor(clWindowText), 0x00FFFFFFu);
  EXPECT_EQ(ContrastTextColor(clWindow), 0x00000000u);

  // The table is shared by the whole program, so the change shows at once in the functions that
  // resolve clWindow.
  SetSystemColorValue(5, MakeRGB(0x20, 0x20, 0x20));  // a dark theme's window
  EXPECT_EQ(ColorToARGB(clWindow), 0xFF202020u);
  EXPECT_EQ(ContrastTextColor(clWindow), 0x00FFFFFFu);
  SetSystemColorValue(99, 0);  // outside the table: ignored
  // Needed before the test ends, or later tests in this process would see the dark window colour.
  ResetSystemColors();
  EXPECT_EQ(ColorToARGB(clWindow), 0xFFFFFFFFu);
}

TEST(ColorHelpers, ColorNames) {
  EXPECT_EQ(ColorNameOf(0xFFFF9999), "Red");
  // The match has a tolerance: green and blue are each one step away from the Red row above.
  EXPECT_EQ(ColorNameOf(0xFFFF9A9A), "Red");
  EXPECT_EQ(ColorNameOf(0xFF404040), "Dark Gray");
  EXPECT_EQ(ColorNameOf(0xFF99FFFF), "Cyan");  // the later of the two Cyan rows that fit
  EXPECT_EQ(ColorNameOf(0xFF123456), "");
}

TEST(GlyphTags, DefaultAndColourLists) {
  TTagSettings tags;
  ASSERT_EQ(tags.Count(), 5);
  const char* names[] = {"Important", "Incomplete", "Completed", "Review", "Workspace"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(tags.Items(i).TagDescription(), names[i]);
    EXPECT_EQ(tags.Items(i).DefaultIndex(), i);
  }
  EXPECT_EQ(tags.TagColor(0), 0xFFFF6666u);
  // TagColor answers 0 for an index outside the list, while Items throws for the same index.
  EXPECT_EQ(tags.TagColor(5), 0u);
  EXPECT_EQ(tags.TagColor(-1), 0u);
  EXPECT_THROW(tags.Items(5), EListError);

  tags.InitGlyphs();
  ASSERT_EQ(tags.Count(), 12);
  EXPECT_EQ(tags.Items(11).TagDescription(), "Dark Gray");
  // Entries of this second list carry no default index, unlike the five that a new object starts
  // with.
  EXPECT_EQ(tags.Items(0).DefaultIndex(), -1);
  int index = 0;
  EXPECT_TRUE(DefaultTagColorIndex(0xFF3FADFB, index));
  EXPECT_EQ(index, 6);
  // The search does not cover the five starting tags: this is the colour of "Important", and the
  // index is set to -1 as well.
  EXPECT_FALSE(DefaultTagColorIndex(0xFFFF6666, index));
  EXPECT_EQ(index, -1);

  // ItemIndex is -1 until this call numbers the entries by position. Reset brings back the
  // starting entries, again unnumbered.
  tags.RebuildIds();
  EXPECT_EQ(tags.Items(3).ItemIndex(), 3);
  tags.Reset();
  EXPECT_EQ(tags.Count(), 5);
  EXPECT_EQ(tags.Items(0).ItemIndex(), -1);
}

TEST(GlyphTags, ForceColor) {
  TTagSettings tags;
  // Returns the index of a known colour and appends an unknown one. The new entry takes the
  // colour's name if it has one, as with "Red", and otherwise a text made from its index, as with
  // "Tag 5".
  EXPECT_EQ(tags.ForceColor(0xFFFF6666), 0);
  EXPECT_EQ(tags.Count(), 5);
  EXPECT_EQ(tags.ForceColor(0xFF123456), 5);
  EXPECT_EQ(tags.Items(5).TagDescription(), "Tag 5");
  EXPECT_EQ(tags.ForceColor(0xFFFF9999), 6);
  EXPECT_EQ(tags.Items(6).TagDescription(), "Red");
  EXPECT_EQ(tags.ForceColor(0xFF123456), 5);
}

TEST(GlyphTags, AssignNotifiesOnce) {
  TTagSettings a, b;
  b.InitGlyphs();
  int notified = 0;
  a.OnChange = [&](TTagSettings* s) {
    EXPECT_EQ(s, &a);
    ++notified;
  };
  a.Assign(b);
  // Twelve entries are copied, but listeners hear of it once, not once per entry.
  EXPECT_EQ(notified, 1);
  ASSERT_EQ(a.Count(), 12);
  EXPECT_EQ(a.Items(4).TagColor(), 0xFFBCF581u);
}

TEST(GlyphTags, TagObjectStates) {
  TTagSettings tags;
  TTagObject tag(&tags);
  int notified = 0;
  tag.OnChange = [&](TTagObject*) { ++notified; };
  EXPECT_EQ(tag.TagType(), TTagType::ttNone);
  EXPECT_FALSE(tag.Available());
  EXPECT_EQ(tag.TagIndex(), -1);

  tag.SetTagIndex(2);  // type, then data: two notifications
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(tag.TagColor(), 0xFF99FF9Au);
  EXPECT_TRUE(tag.Available());
  tag.SetTagIndex(2);
  // Setting the same index again changes nothing and so sends nothing.
  EXPECT_EQ(notified, 2);

  tag.SetTagIndex(7);  // beyond the five entries
  // An index beyond the list is accepted and kept; only the colour lookup fails. The tag would
  // become available if the list grew far enough.
  EXPECT_EQ(tag.TagColor(), 0u);
  EXPECT_FALSE(tag.Available());

  tag.SetTagColor(0xFF010203);
  EXPECT_EQ(tag.TagType(), TTagType::ttCustom);
  EXPECT_EQ(tag.TagColor(), 0xFF010203u);
  EXPECT_EQ(tag.TagIndex(), -1);

  // A negative index removes the tag, whatever kind it was.
  tag.SetTagIndex(-1);
  EXPECT_EQ(tag.TagType(), TTagType::ttNone);
  EXPECT_EQ(tag.TagColor(), 0u);
}

TEST(GlyphTags, TagObjectEqualityAndAssign) {
  TTagSettings tags;
  TTagObject a(&tags), b(&tags);
  EXPECT_TRUE(a.EqualsEx(b));  // both untagged
  a.SetTagColor(0xFF112233);
  b.SetTagColor(0xFF112233);
  EXPECT_FALSE(a.EqualsEx(b));  // custom colours never count as equal
  a.SetTagIndex(1);
  b.SetTagIndex(1);
  EXPECT_TRUE(a.EqualsEx(b));
  b.SetTagIndex(2);
  EXPECT_FALSE(a.EqualsEx(b));

  int notified = 0;
  a.OnChange = [&](TTagObject*) { ++notified; };
  a.Assign(b);
  // Assign reports one change, where the setters can send two, and reports none when the objects
  // are already equal.
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(a.TagIndex(), 2);
  a.Assign(b);
  EXPECT_EQ(notified, 1);
}

TEST(GlyphTags, TagObjectStream) {
  TTagSettings tags;
  TTagObject tag(&tags);
  tag.SetTagIndex(7);
  TMemoryStream s;
  tag.SaveToStream(s);
  // Two bytes of type, then four bytes of data, low byte first. Type 2 holds an index, written as
  // it is even though the list has only five entries; type 1 below holds a colour.
  EXPECT_EQ(BytesOf(s), (std::vector<uint8_t>{2, 0, 7, 0, 0, 0}));

  TTagObject custom(&tags);
  custom.SetTagColor(0xFF112233);
  TMemoryStream c;
  custom.SaveToStream(c);
  EXPECT_EQ(BytesOf(c), (std::vector<uint8_t>{1, 0, 0x33, 0x22, 0x11, 0xFF}));

  // Saving left the position at the end, so it must be rewound before reading.
  c.SetPosition(0);
  TTagObject loaded(&tags);
  int notified = 0;
  loaded.OnChange = [&](TTagObject*) { ++notified; };
  loaded.LoadFromStream(c);
  EXPECT_EQ(loaded.TagType(), TTagType::ttCustom);
  EXPECT_EQ(loaded.TagColor(), 0xFF112233u);
  // The new object was untagged, so loading changes both type and data, with one notification for
  // each.
  EXPECT_EQ(notified, 2);

  TMemoryStream bad;
  const uint8_t badBytes[] = {3, 0, 0, 0, 0, 0};
  bad.WriteBuffer(badBytes, sizeof badBytes);
  bad.SetPosition(0);
  // Type 3 is not a known kind and is refused instead of being stored.
  EXPECT_THROW(loaded.LoadFromStream(bad), EReadException);

  TMemoryStream shortStream;
  // Three bytes hold the type and only the first quarter of the data.
  shortStream.WriteBuffer(badBytes, 3);
  shortStream.SetPosition(0);
  EXPECT_THROW(loaded.LoadFromStream(shortStream), EReadException);
}

TEST(GlyphTags, TagListStream) {
  TTagSettings tags;
  tags.Clear();
  TTagEntry& e = tags.AddTag();
  e.SetTagColor(0xFF102030);
  e.SetTagDescription("Ab");
  TMemoryStream s;
  tags.SaveToStream(s);
  // Version 1, a count of 1, the colour with its low byte first, the length 2 in characters and
  // not bytes, then the text in UTF-16.
  EXPECT_EQ(BytesOf(s), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 0x30, 0x20, 0x10, 0xFF, 2, 0, 0, 0,
                                              'A', 0, 'b', 0}));

  TTagSettings defaults;
  TMemoryStream all;
  defaults.SaveToStream(all);
  all.SetPosition(0);
  TTagSettings loaded;
  // Starting with twelve entries shows that loading replaces the list: a load that appended would
  // end with 17.
  loaded.InitGlyphs();
  loaded.LoadFromStream(all);
  ASSERT_EQ(loaded.Count(), 5);
  EXPECT_EQ(loaded.Items(3).TagDescription(), "Review");
  EXPECT_EQ(loaded.Items(3).TagColor(), 0xFFCD99FFu);

  // Another version leaves the list empty and reads nothing more.
  TMemoryStream v2;
  const uint8_t v2Bytes[] = {2, 0, 0, 0, 5, 0, 0, 0};
  v2.WriteBuffer(v2Bytes, sizeof v2Bytes);
  v2.SetPosition(0);
  loaded.LoadFromStream(v2);
  EXPECT_EQ(loaded.Count(), 0);
  EXPECT_EQ(v2.GetPosition(), 4);

  // A damaged count is refused before anything is allocated.
  TMemoryStream huge;
  // The count reads 0x7FFFFFFF, over two billion entries, with no data behind it.
  const uint8_t hugeBytes[] = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  huge.WriteBuffer(hugeBytes, sizeof hugeBytes);
  huge.SetPosition(0);
  EXPECT_THROW(loaded.LoadFromStream(huge), EReadException);
}

}  // namespace
}  // namespace vc
