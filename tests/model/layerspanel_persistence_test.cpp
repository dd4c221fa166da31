// Reference artwork: the item and list project forms (byte layout, masters
// bound by position), ordering, lookups by master, and damaged records.

#include "model/layerspanel_persistence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "fontdata/font_stream_helpers.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace vc {
namespace {

// Checks that reference artwork survives its project form: items and lists are saved into memory,
// compared with hand-written bytes, read back, and then read again from damaged copies. The
// fixture supplies two masters on one wght axis, and Sample fills an item with values unlike the
// defaults, so that a field skipped on loading shows. Bytes runs a writer against a fresh stream
// and returns the result by value, so it outlives the stream.
std::vector<uint8_t> Bytes(const std::function<void(TStream&)>& aWrite) {
  TMemoryStream stream;
  aWrite(stream);
  return stream.Bytes();
}

class ReferenceArtworkTest : public ::testing::Test {
protected:
  ReferenceArtworkTest() : masters(&axes) {
    axes.AddVariationAxis(-1)->InitByTag("wght");
    axes.RebuildIds();
    // The order of adding fixes the positions: the default master is index 0 and the one at 1.0 is
    // index 1, which the list test expects to find in the stream.
    masters.AddDefault();
    masters.AddMasterAt(TVarTuple{1.0}, false);
    masters.RebuildIds();
  }

  // An item with a distinct value in every field.
  static std::unique_ptr<TReferenceArtworkItem> Sample(TFontMaster* aMaster, const std::string& aName) {
    auto item = std::make_unique<TReferenceArtworkItem>(aMaster);
    item->Name = aName;
    item->Format = TReferenceArtworkFormat::rafSVG;
    // The three 9s fill the last row, which is not stored. After loading they must have become 0,
    // 0, 1, so a reader that kept or copied them would be noticed.
    item->Matrix = {2, 0.5, -1, 0.25, 3, 7, 9, 9, 9};
    item->Opacity = 0.75;
    item->Visible = false;
    item->Locked = true;
    item->UseSingleColor = true;
    item->SingleColor = 0x80FF0102;
    const std::string image = "<svg/>";
    item->ImageData.WriteBuffer(image.data(), static_cast<int64_t>(image.size()));
    return item;
  }

  // Must stay declared before masters, which takes its address in the constructor: members are
  // built in this order and destroyed in reverse.
  TVariationAxes axes;
  TFontMasters masters;
};

TEST_F(ReferenceArtworkTest, ItemLayoutAndRoundTrip) {
  const TReferenceArtworkItem defaults(nullptr);
  EXPECT_EQ(defaults.Matrix, (TCM{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(defaults.Opacity, 1.0);
  EXPECT_TRUE(defaults.Visible);
  EXPECT_FALSE(defaults.HasImage());

  const auto item = Sample(nullptr, "Ré");
  const std::vector<uint8_t> expected = Bytes([](TStream& s) {
    // The name is a byte length and then 16-bit units, both high byte first: "Ré" has two units,
    // so 00 04, 00 52, 00 E9. The closing 3 is the format rafSVG.
    for (int b : {0x00, 0x04, 0x00, 0x52, 0x00, 0xE9, 3}) WriteByte(s, b);
    for (double v : {2.0, 0.5, -1.0, 0.25, 3.0, 7.0, 0.75}) WriteDouble(s, v);
    // Visible, Locked and UseSingleColor come first, one byte each. The colour 0x80FF0102 and the
    // image size 6 follow as four bytes each, low byte first, unlike the name.
    for (int b : {0, 1, 1, 0x02, 0x01, 0xFF, 0x80, 6, 0, 0, 0}) WriteByte(s, b);
    s.WriteBuffer("<svg/>", 6);
  });
  const std::vector<uint8_t> saved = Bytes([&](TStream& s) { item->SaveToProjectStream(s); });
  EXPECT_EQ(saved, expected);

  TReferenceArtworkItem back(nullptr);
  TBytesStream in(saved);
  back.LoadFromProjectStream(in, 1);
  // The reader must stop exactly at the item's end, because in a list the next item begins there.
  EXPECT_EQ(in.Position(), in.Size());
  EXPECT_EQ(back.Name, "Ré");
  EXPECT_EQ(back.Format, TReferenceArtworkFormat::rafSVG);
  EXPECT_EQ(back.Matrix, (TCM{2, 0.5, -1, 0.25, 3, 7, 0, 0, 1}));  // the last row is not stored
  EXPECT_EQ(back.Opacity, 0.75);
  EXPECT_FALSE(back.Visible);
  EXPECT_TRUE(back.Locked);
  EXPECT_TRUE(back.UseSingleColor);
  EXPECT_EQ(back.SingleColor, 0x80FF0102u);
  EXPECT_EQ(back.ImageData.Bytes(), item->ImageData.Bytes());
  // The image data is replaced, not appended to.
  TBytesStream again(saved);
  back.LoadFromProjectStream(again, 1);
  EXPECT_EQ(back.ImageData.GetSize(), 6);
  back.Clear();
  EXPECT_FALSE(back.HasImage());
}

TEST_F(ReferenceArtworkTest, ListBindsMastersByPosition) {
  TReferenceArtworkItems list;
  // Masters 1, none and 0 are in neither list order nor master order, so binding an item by its
  // own position would fail.
  list.Add(Sample(&masters[1], "A"));
  list.Add(Sample(nullptr, "B"));
  list.Add(Sample(&masters[0], "C"));
  TMemoryStream stream;
  list.SaveToProjectStream(stream);
  // Count 3, then master index 1 before the first item.
  EXPECT_EQ(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().begin() + 8),
            (std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 0, 0}));

  TReferenceArtworkItems back;
  stream.Seek(0, TSeekOrigin::soBeginning);
  back.LoadFromProjectStream(stream, 1, masters);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back[0].MasterRef, &masters[1]);
  EXPECT_EQ(back[1].MasterRef, nullptr);
  EXPECT_EQ(back[2].MasterRef, &masters[0]);
  EXPECT_EQ(back[2].Name, "C");

  // With one master only, the index beyond the list binds none.
  TFontMasters one(&axes);
  one.AddDefault();
  one.RebuildIds();
  stream.Seek(0, TSeekOrigin::soBeginning);
  // The list still holds three items, and loading replaces them. Had it appended, the search for
  // unbound items below would find three instead of two.
  back.LoadFromProjectStream(stream, 1, one);
  EXPECT_EQ(back[0].MasterRef, nullptr);
  EXPECT_EQ(back[2].MasterRef, &one[0]);

  // A's master index 1 does not exist in the shorter list, so A joins B as unbound, and the result
  // keeps list order.
  const auto unbound = back.FindByMaster(nullptr);
  ASSERT_EQ(unbound.size(), 2u);
  EXPECT_EQ(unbound[0]->Name, "A");
  EXPECT_EQ(unbound[1]->Name, "B");
  EXPECT_EQ(back.FindByMaster(&one[0]), std::vector<TReferenceArtworkItem*>{&back[2]});
}

TEST_F(ReferenceArtworkTest, ChangeOrder) {
  // The item is taken out and put at position To of what remains: moving 0 to 2 in ABC leaves BC
  // and then gives BCA. A position outside 0 to 2, such as -1 or 3, changes nothing.
  const struct {
    int From, To;
    std::string Order;
  } cases[] = {{0, 2, "BCA"}, {2, 0, "CAB"}, {1, 1, "ABC"}, {-1, 0, "ABC"}, {0, 3, "ABC"}, {1, 2, "ACB"}};
  for (const auto& c : cases) {
    TReferenceArtworkItems list;
    for (const char* name : {"A", "B", "C"}) list.Add(std::make_unique<TReferenceArtworkItem>(nullptr))->Name = name;
    list.ChangeOrder(c.From, c.To);
    std::string order;
    for (int i = 0; i < list.Count(); ++i) order += list[i].Name;
    EXPECT_EQ(order, c.Order) << c.From << " " << c.To;
  }
}

TEST_F(ReferenceArtworkTest, DamagedRecordsRaiseAndKeepTheList) {
  TReferenceArtworkItems list;
  list.Add(Sample(&masters[1], "A"));
  list.Add(Sample(nullptr, "B"));
  const std::vector<uint8_t> good = Bytes([&](TStream& s) { list.SaveToProjectStream(s); });

  TReferenceArtworkItems target;
  target.Add(Sample(nullptr, "kept"));
  // One target serves all the damaged inputs, so it must come through each failure unchanged. A
  // failed ASSERT_EQ leaves only this lambda, which keeps target[0] from being read in a list of
  // the wrong size.
  const auto expectRaise = [&](const std::vector<uint8_t>& aBytes, const std::string& aWhat) {
    TBytesStream in(aBytes);
    EXPECT_THROW(target.LoadFromProjectStream(in, 1, masters), EReadException) << aWhat;
    ASSERT_EQ(target.Count(), 1) << aWhat;
    EXPECT_EQ(target[0].Name, "kept") << aWhat;
  };
  // Tries each proper prefix, from no bytes at all to one byte short. The full length is left out
  // because it loads without error.
  for (size_t n = 0; n < good.size(); ++n) expectRaise({good.begin(), good.begin() + long(n)}, "cut " + std::to_string(n));

  // Offsets in the first item: count 4, master 4, name 2 + 2, format 1,
  // matrix 48, opacity 8, flags 3, colour 4, image size 4.
  const size_t format = 4 + 4 + 4, opacity = format + 1 + 48, imageSize = opacity + 8 + 3 + 4;
  // The sums put the format at byte 12, the opacity at 61 and the image size at 76. Copying good
  // again before a case keeps the damage to one field.
  std::vector<uint8_t> bad = good;
  bad[format] = 4;
  expectRaise(bad, "format 4");
  bad = good;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(&bad[opacity], &nan, 8);
  expectRaise(bad, "opacity NaN");
  bad = good;
  const double inf = std::numeric_limits<double>::infinity();
  // Byte 21 starts the second matrix value, 0.5 in the sample.
  std::memcpy(&bad[format + 1 + 8], &inf, 8);
  expectRaise(bad, "matrix infinity");
  for (uint8_t high : {0x7F, 0xFF}) {
    bad = good;
    // This is the high byte of the size: 6 becomes 0x7F000006, far more than the stream holds, or
    // 0xFF000006, which is negative as a signed number.
    bad[imageSize + 3] = high;
    expectRaise(bad, "image size");
  }
  bad = good;
  // With byte 3 the count of 2 becomes 0x7F0000FF, far more items than the data can hold.
  bad[0] = 0xFF;
  bad[3] = 0x7F;
  expectRaise(bad, "count");
  // A negative count.
  bad[3] = 0xFF;
  expectRaise(bad, "negative count");
}

}  // namespace
}  // namespace vc
