#include "fontdata/font_data_types.h"

#include <gtest/gtest.h>

namespace vc {
namespace {

// Ordinals are stored in project and undo streams: a member dropped or moved
// shifts every later one, which these anchors catch.
TEST(FontDataEnumerations, StoredOrdinals) {
  EXPECT_EQ(Ord(TBezierCurve::bcCubicCFF), 1);
  EXPECT_EQ(Ord(TPreferredBezierCurve::pbcCubicCFF), 3);
  EXPECT_EQ(Ord(TGlyphContainerState::gsGeneric), 17);
  EXPECT_EQ(Ord(TUniversalFontProperty::ufpFontLast), 27);
  EXPECT_EQ(Ord(TUniversalFontProperty::ufpAxisLast), 35);
  EXPECT_EQ(Ord(TUniversalFontProperty::ufpAxisValueLast), 46);
  EXPECT_EQ(Ord(TUniversalFontProperty::ufpMasterLast), 83);
  EXPECT_EQ(Ord(TUniversalFontProperty::ufpInstanceLast), 105);
  EXPECT_EQ(Ord(TGlyphMode::GM_UserDefinedContour_First), 34);
  EXPECT_EQ(Ord(TGlyphMode::GM_DUMMY), 78);
  EXPECT_EQ(Ord(TGlyphOpenTypeType::gotAuto), 5);
  EXPECT_EQ(Ord(TFontDataType::fdtPostScriptMM), 12);
  EXPECT_EQ(Ord(TGlyphPropertyFlag::gpReservedLast), 14);
  EXPECT_EQ(Ord(TWorkingPoint::wpControlPoint), 10);
  EXPECT_EQ(Ord(TValidationDetailType::dtCoordinate), 3);
}

TEST(FontDataEnumerations, SetBitsFollowOrdinals) {
  TGlyphContainerStates s{TGlyphContainerState::gsLoading, TGlyphContainerState::gsGeneric};
  EXPECT_EQ(s.Bits(), (uint64_t{1} << 0) | (uint64_t{1} << 17));
  EXPECT_TRUE(s.Contains(TGlyphContainerState::gsGeneric));
  EXPECT_FALSE(s.Contains(TGlyphContainerState::gsNew));

  s.Exclude(TGlyphContainerState::gsLoading).Include(TGlyphContainerState::gsNew);
  EXPECT_EQ(s, (TGlyphContainerStates{TGlyphContainerState::gsNew, TGlyphContainerState::gsGeneric}));

  TModelChanges a{TModelChange::mcAny, TModelChange::mcMenu};
  TModelChanges b{TModelChange::mcMenu, TModelChange::mcGlyph};
  EXPECT_EQ((a + b).Bits(), 0b1011u);
  EXPECT_EQ((a - b), TModelChanges{TModelChange::mcAny});
  EXPECT_EQ((a * b), TModelChanges{TModelChange::mcMenu});
  EXPECT_TRUE(TModelChanges{}.Empty());
  EXPECT_TRUE((a * b).SubsetOf(a));
  EXPECT_FALSE(b.SubsetOf(a));
  EXPECT_EQ(TModelChanges::FromBits(0b100).Contains(TModelChange::mcFontProperties), true);
}

}  // namespace
}  // namespace vc
