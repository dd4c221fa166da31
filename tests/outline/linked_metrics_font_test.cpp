// Linked metrics on real fonts: DejaVu Sans, Noto Sans and Inter's default
// instance read into containers (glyf records, components linked through
// the font, hmtx metrics), every
// composite that places its base unscaled at the origin with the base's
// advance following "base()" for its LSB and advance. fontTools reads the
// font for the oracle.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "../support/oracle.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

struct TGlyfRow {
  std::string Name;
  int64_t Start = 0, End = 0, AW = 0, LSB = 0;
};

// Fills aFont with every glyph of the TrueType font at aPath as the
// oracle lists it; leaves the font's update bracket open.
std::vector<TGlyfRow> LoadGlyfFont(const std::string& aPath, TFontContainer& aFont) {
  const auto dump = testing::RunOracleCached("model/oracle/glyph_components.py", {aPath});
  EXPECT_EQ(dump.Status, 0);
  const auto lines = dump.Lines();
  std::vector<TGlyfRow> rows;
  if (lines.size() < 2) return rows;
  std::ifstream in(aPath, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TBytesStream stream(file);
  const int64_t glyf = std::stoll(lines[0].substr(5));
  for (size_t i = 1; i < lines.size(); ++i) {
    std::istringstream line(lines[i]);
    TGlyfRow r;
    int64_t gid;
    line >> gid >> r.Name >> r.Start >> r.End >> r.AW >> r.LSB;
    rows.push_back(r);
  }
  aFont.GlobalMetrics().fUnitsPerEm = 2048;
  aFont.ForceDefaultInstance();
  aFont.BeginUpdate();
  for (const TGlyfRow& r : rows) {
    TGlyphContainer* g = aFont.AddGlyph();
    g->SetName(r.Name);
    if (r.End > r.Start) g->MainOutline()->LoadFromGlyfStream(stream, g->GlyphIndex(), glyf + r.Start, glyf + r.End);
  }
  for (TGlyphContainer* g : aFont.List()) g->InitCompositeConnections();
  // As the importer does: every difference against the outlines as stored,
  // then all applied (components follow the differences of their glyphs).
  for (size_t i = 0; i < rows.size(); ++i)
    aFont.Items(static_cast<int32_t>(i))->Layers()->DefaultMaster()->Metrics().InitHmtxMetrics(double(rows[i].LSB),
                                                                                                double(rows[i].AW));
  for (size_t i = 0; i < rows.size(); ++i) aFont.Items(static_cast<int32_t>(i))->Layers()->DefaultMaster()->ProcessHorDiff();
  return rows;
}

// The first element as a component placing its glyph unscaled at the origin.
TCompositeMember* BaseAtOrigin(TGlyphContainer* aGlyph) {
  TOutlineElements& elements = aGlyph->MainOutline()->Elements();
  TOutlineComponent* first = elements.Count() > 0 ? elements[0]->AsComponent() : nullptr;
  if (!first || !first->Component().GetGlyph()) return nullptr;
  TCompositeMember& m = first->Component();
  if (m.offsetX != 0 || m.xScale != 1 || m.yScale != 1 || m.scale01 != 0 || m.scale10 != 0) return nullptr;
  return &m;
}

struct TRealFont {
  const char* Path;
  const char* A;  // the name of the glyph of "A"
};

class LinkedMetricsRealFont : public ::testing::TestWithParam<TRealFont> {};

TEST_P(LinkedMetricsRealFont, BaseFormulas) {
  testing::EnsureReferenceData();
  TGarbageCollector::SetActive(false);
  TFontContainer font;
  const std::vector<TGlyfRow> rows = LoadGlyfFont(GetParam().Path, font);
  ASSERT_GT(rows.size(), 1000u);

  // The composites whose base sits at the origin and gives the advance.
  std::vector<TGlyphContainer*> linked;
  for (TGlyphContainer* g : font.List()) {
    TCompositeMember* base = BaseAtOrigin(g);
    if (!base) continue;
    TOutlineMetrics& metrics = *g->DefaultMetrics();
    auto* baseGlyph = static_cast<TGlyphContainer*>(base->GetGlyph());
    if (metrics.IntValueAW() != baseGlyph->DefaultMetrics()->IntValueAW()) continue;
    g->SetExpressionLSB("base()");
    g->SetExpressionAW("base()");
    metrics.SetTargetLSB(TExpressionTarget::etGlyph);
    metrics.SetTargetAW(TExpressionTarget::etGlyph);
    linked.push_back(g);
  }
  ASSERT_GT(linked.size(), 100u);
  font.EndUpdate(false);

  // A pass changes no advance and moves no outline by half a unit or more.
  std::vector<double> offsets;
  for (TGlyphContainer* g : linked) offsets.push_back(g->MainOutline()->Elements().OutlineComponents()[0]->offsetX);
  font.BeginUpdate();
  for (TGlyphContainer* g : font.List()) g->UpdateLinkedMetrics(false);
  for (size_t i = 0; i < rows.size(); ++i)
    ASSERT_EQ(font.Items(static_cast<int32_t>(i))->DefaultMetrics()->IntValueAW(), rows[i].AW) << rows[i].Name;
  for (size_t i = 0; i < linked.size(); ++i) {
    TOutlineMetrics& metrics = *linked[i]->DefaultMetrics();
    EXPECT_TRUE(metrics.ExpressionValidLSB() && metrics.ExpressionValidAW()) << linked[i]->Name();
    EXPECT_LT(std::abs(linked[i]->MainOutline()->Elements().OutlineComponents()[0]->offsetX - offsets[i]), 0.5)
        << linked[i]->Name();
  }
  font.EndUpdate(false);

  // Moving A right by 30 widens it; its composites follow.
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(font.GlyphByName(GetParam().A, a));
  font.BeginUpdate();
  TOutlineMetrics& am = *a->DefaultMetrics();
  am.SetLSBValueVL14(am.ValueLSBSlanted() + 30);
  const int32_t aw = am.IntValueAW(), lsb = am.IntValueLSBSlanted();
  font.EndUpdate(false);
  font.BeginUpdate();
  int followers = 0;
  for (TGlyphContainer* g : font.List()) g->UpdateLinkedMetrics(true);
  for (TGlyphContainer* g : linked) {
    const TCompositeMember* base = g->MainOutline()->Elements().OutlineComponents()[0];
    if (base->GetGlyph() != a) continue;
    ++followers;
    EXPECT_EQ(g->DefaultMetrics()->IntValueAW(), aw) << g->Name();
    // The base stays at the origin; the composite starts where A does,
    // unless a mark reaches further left.
    EXPECT_LT(std::abs(base->offsetX), 0.5) << g->Name();
    EXPECT_LE(g->DefaultMetrics()->IntValueLSBSlanted(), lsb) << g->Name();
  }
  EXPECT_GT(followers, 5);
  font.EndUpdate(false);
  TGarbageCollector::SetActive(true);
}

INSTANTIATE_TEST_SUITE_P(Fonts, LinkedMetricsRealFont,
                         ::testing::Values(TRealFont{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "A"},
                                           TRealFont{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "A"},
                                           TRealFont{"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", "uni0041"}));

}  // namespace
}  // namespace vc
