/*
 * Checks the editor settings stored in a project, both as exact bytes and as behaviour. Hand-built
 * blocks are loaded to cover older section versions, unknown sections and damage, and saved blocks
 * are compared byte for byte. The guideline tests then exercise the lists directly: rounding,
 * searching, picking, sorting and limits. Change counters run through many of the tests, because
 * setters, loading, Assign and update brackets each have their own rule for when a change is
 * reported.
 */
#include "model/vellumcraft_project_settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "model/vellumcraft_project_data_types.h"
#include "runtime/streams_streamguard.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian and big-endian byte builders for golden blocks.
struct TBytesBuilder {
  Bytes b;
  // Each builder call returns the builder, so a block is written as one chain in the order of its
  // bytes.
  TBytesBuilder& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // Low byte first: 0x123456 becomes 56 34 12 00.
  TBytesBuilder& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  TBytesBuilder& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
  // The guideline counts in a GUID section are big-endian, unlike the other integers around them,
  // so both orders are needed within one section.
  TBytesBuilder& U16BE(uint16_t v) { return U8(static_cast<uint8_t>(v >> 8)).U8(static_cast<uint8_t>(v)); }
  TBytesBuilder& I32BE(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    return U8(u >> 24).U8(static_cast<uint8_t>(u >> 16)).U8(static_cast<uint8_t>(u >> 8)).U8(static_cast<uint8_t>(u));
  }
  // Copies the bits of the double into an integer and shifts them out low byte first, so the
  // result does not depend on the byte order of the machine.
  TBytesBuilder& F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  TBytesBuilder& Tag(const char* t) { return U32(TBlockTagRec(t).Sig()); }
  // A section is its tag, a 32-bit data size and the data, which makes 8 bytes of header. The size
  // is taken from the data, so blocks with a wrong size have to be built by hand with Tag and U32.
  TBytesBuilder& Section(const char* aTag, const Bytes& aData) {
    Tag(aTag).U32(static_cast<uint32_t>(aData.size()));
    b.insert(b.end(), aData.begin(), aData.end());
    return *this;
  }
};

Bytes Saved(TVellumcraftProjectSettings& aSettings) {
  TMemoryStream s;
  aSettings.SaveToStream(s);
  return s.Bytes();
}

void Load(TVellumcraftProjectSettings& aSettings, const Bytes& aBytes) {
  TBytesStream s(aBytes);
  aSettings.LoadFromStream(s);
}

// Five single bytes, a 32-bit colour and three 16-bit counts, all zero for empty lists: 5 + 4 + 6
// = 15 bytes.
Bytes DefaultGuid() { return TBytesBuilder().U8(1).U8(1).U8(0).U8(0).U8(0).U32(0).U16BE(0).U16BE(0).U16BE(0).b; }

TEST(ProjectSettings, WrittenBlockHasFourSectionsInOrder) {
  TVellumcraftProjectSettings settings;
  const Bytes expected =
      TBytesBuilder()
          .U32(1)
          .U32(4)
          .Section("GUID", DefaultGuid())
          .Section("METR", TBytesBuilder().U32(2).U8(1).U16(4047).U32(155871).U32(1).U8(0).b)
          .Section("GRID", TBytesBuilder().U32(3).U8(0).U32(0).U32(16754342).U32(100).U32(16).U8(0).U8(0).b)
          .Section("ANCH", TBytesBuilder().U32(2).b)
          .b;
  EXPECT_EQ(Saved(settings), expected);
  // The section sizes: METR 16, GRID 23, ANCH 4.
  EXPECT_EQ(expected.size(), 8 + 8 + 15 + 8 + 16 + 8 + 23 + 8 + 4u);

  settings.GuideLines().GuidelinesHorizontal().Add(100.5);
  settings.GuideLines().GuidelinesVertical().Add(-20);
  settings.GuideLines().GuidelinesDiagonal().Add({1, 2}, {30, 40}, 0, TGuideType::gtDiagonalPoints);
  settings.Metrics().SetLocked(true);
  settings.Grid().SetSlanted(true);
  settings.Grid().SetMinGridUnits(50);
  TVellumcraftProjectSettings back;
  Load(back, Saved(settings));
  // Comparing the saved bytes covers each stored field at once, including the diagonal guideline
  // that is not checked by name below.
  EXPECT_EQ(Saved(back), Saved(settings));
  EXPECT_EQ(back.GuideLines().GuidelinesHorizontal().Get(0).YValue(), 100);
  EXPECT_TRUE(back.Metrics().Locked());
  EXPECT_EQ(back.Grid().MinGridUnits(), 50);
}

TEST(ProjectSettings, ReadsOldVersionsForeignSectionsAndDamage) {
  // ANCH version 1 sets its values; the next save writes version 2 alone.
  TVellumcraftProjectSettings a;
  // After the version come the colour, the lock byte and the visibility byte. Lock is 1 and
  // visibility 0, so swapping the two would fail the checks.
  Load(a, TBytesBuilder().U32(1).U32(1).Section("ANCH", TBytesBuilder().U32(1).U32(0x123456).U8(1).U8(0).b).b);
  EXPECT_EQ(a.Anchors().Color(), 0x123456);
  EXPECT_TRUE(a.Anchors().Locked());
  EXPECT_FALSE(a.Anchors().Visible());
  const Bytes saved = Saved(a);
  // The last 12 bytes are the whole section: 4 for the tag, 4 for the size and 4 for the version.
  EXPECT_EQ(Bytes(saved.end() - 12, saved.end()), TBytesBuilder().Section("ANCH", TBytesBuilder().U32(2).b).b);

  // GRID version 1 leaves snapping and slant; version 4 leaves everything.
  TVellumcraftProjectSettings g;
  g.Grid().SetSnapToGrid(true);
  g.Grid().SetSlanted(true);
  // Both minimum grid values are out of range here, 0 and -5, the latter stored as its unsigned
  // 32-bit pattern. Reading them as unsigned would turn -5 into a huge value instead of 1.
  Load(g, TBytesBuilder().U32(1).U32(1).Section("GRID", TBytesBuilder().U32(1).U8(1).U32(2).U32(7).U32(0).U32(-5).b).b);
  EXPECT_TRUE(g.Grid().Visible());
  EXPECT_EQ(g.Grid().LineStyle(), 2);
  EXPECT_EQ(g.Grid().LineColor(), 7);
  EXPECT_EQ(g.Grid().MinGridUnits(), 1);  // below 1 reads as 1
  EXPECT_EQ(g.Grid().MinGridPixel(), 1);
  EXPECT_TRUE(g.Grid().SnapToGrid());
  EXPECT_TRUE(g.Grid().Slanted());
  // Version 4 is one above the version the writer uses. The section is passed over whole, so
  // neither the 9s nor the cleared visibility byte may reach the values loaded before.
  Load(g, TBytesBuilder().U32(1).U32(1).Section("GRID", TBytesBuilder().U32(4).U8(0).U32(9).U32(9).U32(9).U32(9).b).b);
  EXPECT_TRUE(g.Grid().Visible());
  EXPECT_EQ(g.Grid().LineStyle(), 2);

  // A foreign section between GUID and METR; a damaged GRID section is
  // skipped while the others are read; reports nothing.
  TVellumcraftProjectSettings f;
  int changes = 0;
  f.SetOnChange([&](TVellumcraftProjectSettings&) { ++changes; });
  const Bytes guid = TBytesBuilder().U8(1).U8(0).U8(1).U8(1).U8(3).U32(0xFF).U16BE(1).F64(250).U16BE(0).U16BE(0).b;
  // The count of 5 includes XTRA, which is stepped over by its size. GRID claims version 3 but
  // ends after one more byte, and ANCH behind it must still be found, so a failure inside one
  // section must not move the start of the next.
  Load(f, TBytesBuilder()
              .U32(1)
              .U32(5)
              .Section("GUID", guid)
              .Section("XTRA", {1, 2, 3})
              .Section("METR", TBytesBuilder().U32(1).U8(0).U16(3).U32(9).U32(4).b)
              .Section("GRID", TBytesBuilder().U32(3).U8(1).b)
              .Section("ANCH", TBytesBuilder().U32(2).b)
              .b);
  EXPECT_FALSE(f.GuideLines().ShowGuideLines());
  EXPECT_TRUE(f.GuideLines().SnapGuideLines());
  EXPECT_EQ(f.GuideLines().GuideLineStyle(), TGuideLineStyle::glsDash);
  EXPECT_EQ(f.GuideLines().GuidelinesHorizontal().Count(), 1);
  EXPECT_FALSE(f.Metrics().Visible());
  EXPECT_EQ(f.Metrics().LineStyle(), 4);
  EXPECT_FALSE(f.Metrics().Locked());  // version 1 has no lock
  EXPECT_FALSE(f.Grid().Visible());     // damaged: unchanged
  // Loading changed several values in the guideline and metrics parts, yet the handler was not
  // called.
  EXPECT_EQ(changes, 0);

  // Another block version is ignored; broken headers raise.
  TVellumcraftProjectSettings v;
  Load(v, TBytesBuilder().U32(2).U32(1).Section("ANCH", TBytesBuilder().U32(1).U32(5).U8(1).U8(1).b).b);
  // The block holds colour 5, so seeing the default shows that nothing inside a version 2 block
  // was applied.
  EXPECT_EQ(v.Anchors().Color(), 0x000080);
  // Three kinds of broken header follow: no section count, a count of 2 with one section present,
  // and a section size of 100 with only 4 bytes behind it.
  EXPECT_THROW(Load(v, TBytesBuilder().U32(1).b), EStreamGuardException);
  EXPECT_THROW(Load(v, TBytesBuilder().U32(1).U32(2).Section("ANCH", TBytesBuilder().U32(2).b).b),
               EStreamGuardException);
  EXPECT_THROW(Load(v, TBytesBuilder().U32(1).U32(1).Tag("ANCH").U32(100).U32(2).b), Exception);

  // Guideline values that are not finite or not 32-bit integers are skipped,
  // as are diagonals of no guideline type; counts beyond the data stop.
  TVellumcraftProjectSettings d;
  // The diagonal count says 3 but only two records follow, each of five doubles and a big-endian
  // type. Type 3 is kept and type 9 dropped, which leaves one. The vertical count is zero, so the
  // diagonals start right after it.
  const Bytes odd = TBytesBuilder()
                        .U8(1).U8(1).U8(0).U8(0).U8(99).U32(0)
                        .U16BE(4).F64(std::nan("")).F64(1e300).F64(-7.5).F64(std::numeric_limits<double>::infinity())
                        .U16BE(0)
                        .U16BE(3)
                        .F64(0).F64(0).F64(10).F64(0).F64(0).I32BE(3)
                        .F64(0).F64(0).F64(10).F64(0).F64(0).I32BE(9)
                        .b;
  Load(d, TBytesBuilder().U32(1).U32(1).Section("GUID", odd).b);
  ASSERT_EQ(d.GuideLines().GuidelinesHorizontal().Count(), 1);
  // Of the four values only -7.5 survives. It lies halfway between two integers and goes to the
  // even one, -8.
  EXPECT_EQ(d.GuideLines().GuidelinesHorizontal().Get(0).YValue(), -8);
  // The style byte 99 matches no line style and reads as glsLine.
  EXPECT_EQ(d.GuideLines().GuideLineStyle(), TGuideLineStyle::glsLine);
  EXPECT_EQ(d.GuideLines().GuidelinesDiagonal().Count(), 1);
}

TEST(Guidelines, AxisListsRoundFindAndLocate) {
  TGuideLineSettings settings;
  int changes = 0;
  settings.SetOnChange([&](TGuideLineSettings&) { ++changes; });
  TGuidelinesHorizontal& h = settings.GuidelinesHorizontal();
  // Halves round to the even neighbour, so 100.5 gives 100 while 101.5 gives 102.
  EXPECT_EQ(h.Add(100.5)->YValue(), 100);
  EXPECT_EQ(h.Add(101.5)->YValue(), 102);
  EXPECT_EQ(changes, 2);
  EXPECT_NE(h.Find(100), nullptr);
  // Find allows a small tolerance: a difference of 0.0000002 is already too much, while 0.00000001
  // still matches.
  EXPECT_EQ(h.Find(100.0000002), nullptr);
  EXPECT_EQ(h.Find(100.00000001), h.Find(100));
  // A guideline at 102 exists, so Force returns that one and adds nothing. The change count below
  // stays at 2 for this reason.
  EXPECT_EQ(h.Force(102), &h.Get(1));
  EXPECT_EQ(h.Add(std::nan("")), nullptr);
  // 3e9 is above 2147483647, the largest 32-bit value. Refused values return null and report no
  // change, so callers have to check the result.
  EXPECT_EQ(h.Add(3e9), nullptr);
  EXPECT_EQ(changes, 2);
  h.Get(0).SetYValue(7);
  EXPECT_EQ(changes, 3);
  // Moves by 5 from 7 to 12. Unlike SetYValue, Move does not report a change, so code that drags
  // guidelines cannot rely on the handler being called.
  h.Get(0).Move(5, 5);
  EXPECT_EQ(h.Get(0).YValue(), 12);
  EXPECT_EQ(changes, 3);

  TGuidelinesHorizontal p;
  for (double y : {10.0, 15.0, 18.0}) p.Add(y);
  // 15 and 18 lie between the bounds and the later index is returned. In the next list the values
  // sit exactly on 10 and 20, which does not count, so the result is -1.
  EXPECT_EQ(p.PositionAtGuideLine(10, 20), 2);
  TGuidelinesHorizontal q;
  for (double y : {10.0, 20.0}) q.Add(y);
  EXPECT_EQ(q.PositionAtGuideLine(10, 20), -1);

  for (double y : {5.0, 30.0, 12.0}) p.Add(y);
  // Horizontal guidelines sort from high to low, vertical ones from low to high.
  p.SortByValue();
  std::vector<int32_t> order;
  for (int i = 0; i < p.Count(); ++i) order.push_back(p.Get(i).YValue());
  EXPECT_EQ(order, (std::vector<int32_t>{30, 18, 15, 12, 10, 5}));
  TGuidelinesVertical v;
  for (double x : {5.0, -3.0, 12.0}) v.Add(x);
  v.SortByValue();
  EXPECT_EQ(v.Get(0).XValue(), -3);
  EXPECT_EQ(v.Get(2).XValue(), 12);
  EXPECT_EQ(v.Get(0).ToString(), "Vertical: X = -3");
  EXPECT_EQ(h.Get(0).LocationToStr(), "Y = 12");
  EXPECT_EQ(h.Get(0).TypeToStr(), "Horizontal");

  // The list is full at 65,535; the writer refuses more as a backstop.
  TGuidelinesVertical full;
  // The count is written as 16 bits, so 65,535 is the most a file can hold.
  for (int i = 0; i < cMaxGuidelinesPerKind; ++i) ASSERT_NE(full.Add(i), nullptr);
  // 1e6 fits 32 bits and is not in the list yet, so the null can only come from the limit.
  EXPECT_EQ(full.Add(1e6), nullptr);
  TMemoryStream s;
  EXPECT_NO_THROW(full.SaveToStream(s));
}

TEST(Guidelines, DiagonalAnglesLinesAndSorting) {
  TGuidelinesDiagonal list;
  const struct {
    TPoint p1, p2;
    double angle;
  } points[] = {{{0, 0}, {-10, 0}, 180}, {{0, 0}, {0, 0}, 90},  {{0, 0}, {10, 0}, 0},     {{0, 0}, {0, 10}, 90},
                {{0, 0}, {0, -10}, 270}, {{0, 0}, {10, 10}, 45}, {{0, 0}, {-10, -10}, 225}, {{5, 5}, {-5, 15}, 135}};
  // Angles run counterclockwise from 0 up to 360, so straight down is 270 rather than -90. From
  // (5, 5) to (-5, 15) the step is (-10, 10), which gives 135. Two equal points have no direction
  // and count as 90.
  for (const auto& c : points) {
    TGuidelineDiagonal* g = list.Add(c.p1, c.p2, 0, TGuideType::gtDiagonalPoints);
    EXPECT_NEAR(g->Angle(), c.angle, 1e-9) << c.p2.X << "," << c.p2.Y;
  }
  TGuidelineDiagonal* a = list.Add({0, 0}, {0, 0}, 30, TGuideType::gtDiagonalAngle);
  EXPECT_EQ(a->ToString(), "Diagonal: point(0, 0) angle(30.000)");
  EXPECT_EQ(list.Get(0).ToString(), "Diagonal: point1(0, 0) point2(-10, 0)");
  EXPECT_EQ(list.Get(0).LocationToStr(), "Point1(0, 0) Point2(-10, 0)");
  a->SetAngle(90);
  // With an angle, the second end lies one unit from the first point: (0 + cos 90, 0 + sin 90) =
  // (0, 1). The exact comparison below needs a true zero, not the tiny remainder floating-point
  // cosine leaves.
  const TDoubleRect up = a->GetLine();
  EXPECT_EQ(up.Right, 0);  // cos 90 degrees is taken as 0
  EXPECT_EQ(up.Bottom, 1);
  // Setting an angle on a guideline defined by two points turns it into one defined by an angle.
  list.Get(0).SetAngle(10);
  EXPECT_EQ(list.Get(0).GuideType(), TGuideType::gtDiagonalAngle);

  // Nearest points, crossings and picking.
  TGuidelinesDiagonal pick;
  pick.Add({0, 0}, {100, 100}, 0, TGuideType::gtDiagonalPoints);
  pick.Add({0, 50}, {100, 50}, 0, TGuideType::gtDiagonalPoints);
  // The perpendicular from (0, 100) meets the line y = x at (50, 50).
  const TCoordinatePoint foot = pick.Get(0).NearestPointOnGuideline({0, 100});
  EXPECT_NEAR(foot.X, 50, 1e-9);
  EXPECT_NEAR(foot.Y, 50, 1e-9);
  TCoordinatePoint cross;
  EXPECT_TRUE(pick.Get(0).CalcCrossPoint(pick.Get(1).GetLine(), cross));
  EXPECT_NEAR(cross.X, 50, 1e-9);
  EXPECT_FALSE(pick.Get(1).CalcCrossPoint({0, 50, 10, 50}, cross));  // the same line
  int32_t index = -1;
  // (60, 52) is 2 units from the horizontal line but 8 / √2, about 5.7, from the diagonal one, so
  // only index 1 is within 5.
  EXPECT_TRUE(pick.GuidelineAtPos({60, 52}, 5, index, cross));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(pick.GuidelineAtPos({60, 80}, 5, index, cross));
  // A miss sets the index back to -1 instead of leaving the 1 from the call before.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(pick.PositionAtGuideLine({60, 52}, 5), 1);
  EXPECT_EQ(pick.PositionAtGuideLine({50, 50}, 5), 0);  // a tie: the earlier one
  TGuidelinesDiagonal degenerate;
  // Equal points act as a single point here, not as the upright line their 90-degree angle
  // suggests, which would have given (3, 10).
  const TGuidelineDiagonal* dot = degenerate.Add({3, 4}, {3, 4}, 0, TGuideType::gtDiagonalPoints);
  const TCoordinatePoint atDot = dot->NearestPointOnGuideline({10, 10});
  EXPECT_EQ(atDot.X, 3);
  EXPECT_EQ(atDot.Y, 4);

  TGuidelinesDiagonal sort;
  sort.Add({5, 0}, {9, 9}, 0, TGuideType::gtDiagonalPoints);
  sort.Add({1, 1}, {0, 0}, 70, TGuideType::gtDiagonalAngle);
  sort.Add({5, 3}, {9, 9}, 0, TGuideType::gtDiagonalPoints);
  sort.Add({0, 0}, {0, 0}, 20, TGuideType::gtDiagonalAngle);
  // Guidelines with an angle come first, by rising angle, and those with two points follow,
  // ordered by their first point.
  sort.SortByValue();
  EXPECT_EQ(sort.Get(0).Angle(), 20);
  EXPECT_EQ(sort.Get(1).Angle(), 70);
  EXPECT_EQ(sort.Get(2).Point1().Y, 3);  // same x: higher y first
  EXPECT_EQ(sort.Get(3).Point1().Y, 0);
  EXPECT_EQ(sort.Duplicate(0)->Angle(), 20);
}

TEST(Guidelines, SettingsAssignReportOnceAndFilesRoundTrip) {
  TGuideLineSettings source;
  source.SetGuideColor(0x00FF00);
  source.SetGuideLineStyle(TGuideLineStyle::glsDots);
  source.GuidelinesHorizontal().Add(10);
  source.GuidelinesVertical().Add(20);
  source.GuidelinesDiagonal().Add({1, 2}, {3, 4}, 0, TGuideType::gtDiagonalPoints);
  TGuideLineSettings target;
  // This entry has to be gone after Assign, which replaces the lists instead of adding to them.
  target.GuidelinesHorizontal().Add(99);
  int changes = 0;
  target.SetOnChange([&](TGuideLineSettings&) { ++changes; });
  target.Assign(source);
  // Colour, style and three lists are copied, but only one change is reported.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(target.GuideColor(), 0x00FF00);
  EXPECT_EQ(target.GuidelinesHorizontal().Count(), 1);
  EXPECT_EQ(target.GuidelinesHorizontal().Get(0).YValue(), 10);

  EXPECT_TRUE(target.RemoveGuideline(&target.GuidelinesVertical().Get(0)));
  // The source's guideline has the same value, 10, as the one in the target. It is still refused,
  // so the search goes by object and not by position, and the count stays at 2.
  EXPECT_FALSE(target.RemoveGuideline(&source.GuidelinesHorizontal().Get(0)));
  EXPECT_EQ(changes, 2);
  target.Clear();
  EXPECT_EQ(changes, 3);

  // The process ID keeps test runs at the same time from sharing a file.
  const std::string path = ::testing::TempDir() + "/vc-guides-" + std::to_string(::getpid()) + ".bin";
  source.SaveToFile(path);
  TGuideLineSettings fromFile;
  fromFile.LoadFromFile(path);
  TMemoryStream a, b;
  source.SaveToStream(a);
  fromFile.SaveToStream(b);
  EXPECT_EQ(a.Bytes(), b.Bytes());
  std::remove(path.c_str());

  // Parts report through the settings object; brackets gather reports.
  TVellumcraftProjectSettings project;
  int projectChanges = 0;
  project.SetOnChange([&](TVellumcraftProjectSettings&) { ++projectChanges; });
  project.Grid().SetVisible(true);
  project.Anchors().SetVisible(false);
  project.GuideLines().GuidelinesVertical().Add(5);
  EXPECT_EQ(projectChanges, 3);
  // Two setters inside the bracket raise the count by one, from 3 to 4, and the report has arrived
  // once EndUpdate returns.
  project.BeginUpdate();
  project.Metrics().SetLineStyle(3);
  project.Grid().SetVisible(false);
  project.EndUpdate();
  EXPECT_EQ(projectChanges, 4);
  TMetricsSettings m;
  int metricChanges = 0;
  m.SetOnChange([&](TMetricsSettings&) { ++metricChanges; });
  m.Assign(project.Metrics());
  EXPECT_EQ(metricChanges, 1);
  EXPECT_EQ(m.LineStyle(), 3);
}

}  // namespace
}  // namespace vc
