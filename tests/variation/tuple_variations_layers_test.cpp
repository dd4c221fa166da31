// Glyph variations over a real layer stack: the header list numbers its
// deltas by the default master layer and takes that layer's master as its
// default; GenerateLayer makes the missing master layers, boxes included. On Inter, every
// glyph's gvar record read over its layers generates master layers whose
// difference from the default layer is exactly fontTools' deltas at that
// master.

#include "variation/interpolators.h"
#include "variation/tuple_variations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../outline/layers_test_host.h"
#include "../support/oracle.h"
#include "outline/glyph_layers.h"
#include "tuple_variations_fixture.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::TGvarWalk;
using testing::TOracleGlyph;

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// Axes and masters of a design space; a layer stack whose default master
// layer is filled by the test.
class TDesignSpace {
public:
  TDesignSpace() : masters(&axes) {}
  void Axis(const char* aTag, double mn, double df, double mx) {
    TVariationAxis* a = axes.AddVariationAxis(-1);
    a->InitByTag(aTag);
    a->minValue = mn;
    a->defaultValue = df;
    a->maxValue = mx;
    axes.RebuildIds();
  }
  TVariationAxes axes;
  TFontMasters masters;
};

// The default master layer: the points of each contour (all on-curve; the
// deltas do not care), the component offsets and the advance.
TGlyphLayerMaster* FillDefault(TGlyphLayers& aStack, TFontMaster* aDefault,
                               const std::vector<std::vector<TCoordinatePoint>>& aContours,
                               const std::vector<TCoordinatePoint>& aOffsets, double aAdvance) {
  TGlyphLayerMaster* layer = aStack.AddMaster(aDefault);
  TOutlineElements& elements = layer->Outline().Elements();
  for (const auto& points : aContours) {
    auto contour = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const TCoordinatePoint& p : points) contour->AddNewPointDouble(p.X, p.Y, true);
    elements.AddPath(std::move(contour));
  }
  for (const TCoordinatePoint& o : aOffsets) {
    TCompositeMember& m = elements.AddComponent()->Component();
    m.offsetX = o.X;
    m.offsetY = o.Y;
  }
  layer->Metrics().InitAW(aAdvance);
  return layer;
}

// Every point, then every component offset, of a layer.
std::vector<TCoordinatePoint> Positions(TGlyphLayerNew& aLayer) {
  std::vector<TCoordinatePoint> r;
  for (TContour* c : aLayer.Outline().Elements().OutlineContours())
    for (int32_t k = 0; k < c->Count(); ++k) r.push_back(c->Items(k)->Coordinate);
  for (TCompositeMember* m : aLayer.Outline().Elements().OutlineComponents()) r.push_back({m->offsetX, m->offsetY});
  return r;
}

TEST(TupleVariationsLayers, HeadersOverALayerStack) {
  TDesignSpace space;
  space.Axis("wght", 100, 400, 900);
  TFontMaster* regular = space.masters.AddDefault();
  TFontMaster* bold = space.masters.AddMasterAt(TVarTuple{1}, false);
  TFontMaster* semi = space.masters.AddMasterAt(TVarTuple{0.5}, false);
  TGlyphLayers stack(nullptr);

  // Without a default master layer: nothing to number by, no default.
  TTupleVariationHeaders bare(stack);
  EXPECT_EQ(bare.Default(), nullptr);
  EXPECT_EQ(bare.Outline()->NumberedItemCount(), 0);
  EXPECT_EQ(bare.Outline()->GlyphType(), TGlyphType::gtEmpty);

  TGlyphLayerMaster* def = FillDefault(stack, regular, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}}, {}, 500);
  TTupleVariationHeaders list(stack);
  EXPECT_EQ(list.Default(), regular);
  EXPECT_EQ(list.Layers(), &stack);
  EXPECT_EQ(list.Outline()->NumberedItemCount(), 4);
  EXPECT_EQ(list.Outline()->Point(0, 2).X, 100);

  // A bold header moving the right side by 60 and the advance by 40.
  auto* h = list.Add(std::make_unique<TTupleVariationHeader>(list.Outline(), TVarTuple{0}, TVarTuple{1}, TVarTuple{1}));
  h->Deltas().Init(8);
  for (int k : {2, 3}) h->Deltas()[k].ProcessDelta(60, 0);
  for (int k : {0, 1, 4, 6, 7}) h->Deltas()[k].ProcessDelta(0, 0);
  h->Deltas()[5].ProcessDelta(40, 0);

  ASSERT_TRUE(list.GenerateLayer(semi));
  TGlyphLayerMaster* s = stack.FindByMaster(semi);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Outline().BoundingBoxInk().Right, 130);  // the change reached the boxes
  EXPECT_EQ(s->Metrics().AdvanceWidth(), 520);
  EXPECT_EQ(def->Outline().BoundingBoxInk().Right, 100);

  // An existing layer is left alone.
  EXPECT_TRUE(list.GenerateLayer(semi));
  EXPECT_EQ(stack.Count(), 2);

  // An incompatible header leaves the new layer empty with the default metrics.
  list.Add(std::make_unique<TTupleVariationHeader>(list.Outline(), TVarTuple{0}, TVarTuple{1}, TVarTuple{1}))
      ->SetIncompatible(true);
  EXPECT_FALSE(list.GenerateLayer(bold));
  TGlyphLayerMaster* b = stack.FindByMaster(bold);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->Outline().IsEmpty());
  EXPECT_EQ(b->Metrics().AdvanceWidth(), 500);

  testing::TPlainVarOutline plain;
  TTupleVariationHeaders overPlain(&plain);
  EXPECT_THROW(overPlain.GenerateLayer(bold), FontException);
}

TEST(TupleVariationsLayers, ComponentsTakeOffsetMatrixAndSmartDeltas) {
  TDesignSpace space;
  space.Axis("wght", 100, 400, 900);
  TFontMaster* regular = space.masters.AddDefault();
  TFontMaster* bold = space.masters.AddMasterAt(TVarTuple{1}, false);
  TGlyphLayers stack(nullptr);
  FillDefault(stack, regular, {}, {{10, 20}, {300, 0}}, 600);
  TTupleVariationHeaders list(stack);
  ASSERT_EQ(list.Outline()->GlyphType(), TGlyphType::gtComposite);
  auto* h = list.Add(std::make_unique<TTupleVariationHeader>(list.Outline(), TVarTuple{0}, TVarTuple{1}, TVarTuple{1}));
  h->Deltas().Init(6);
  h->Deltas()[1].ProcessDelta(25, -5);
  h->Transform().resize(2);
  h->Transform()[1].DeltaxScale = 0.5;
  h->SmartDeltas().resize(1);
  h->SmartDeltas()[0].Add(0);
  h->SmartDeltas()[0].Add(30);
  ASSERT_TRUE(list.GenerateLayer(bold));
  const TOutlineComponents& members = stack.FindByMaster(bold)->Outline().Elements().OutlineComponents();
  EXPECT_EQ(members[0]->offsetX, 10);
  EXPECT_EQ(members[1]->offsetX, 325);
  EXPECT_EQ(members[1]->offsetY, -5);
  EXPECT_EQ(members[1]->xScale, 1.5);
  EXPECT_EQ(members[0]->SmartCoordinates().Items(), (std::vector<float>{0, 30}));
}

// GenerateLayers over pair lists of every shape makes what GenerateLayer
// makes pair by pair: stacks and their layers in the same order, points and
// advances alike. The lists repeat pairs, come back to a glyph after
// another, and name a stack whose default layer is not the default
// master's.
TEST(TupleVariationsLayers, LayersOfAPairListAreThoseMadeOneByOne) {
  TDesignSpace space;
  space.Axis("wght", 100, 400, 900);
  TFontMaster* regular = space.masters.AddDefault();
  TFontMaster* bold = space.masters.AddMasterAt(TVarTuple{1}, false);
  TFontMaster* semi = space.masters.AddMasterAt(TVarTuple{0.5}, false);
  struct TGlyphs {
    std::vector<std::unique_ptr<TGlyphLayers>> Stacks;
    std::vector<std::unique_ptr<TTupleVariationHeaders>> Lists;
  };
  // Glyphs 0 and 1 on the default master, glyph 2 on the semibold one;
  // each with a header moving its right side and advance at bold.
  const auto make = [&] {
    TGlyphs g;
    for (int i = 0; i < 3; ++i) {
      g.Stacks.push_back(std::make_unique<TGlyphLayers>(nullptr));
      const double w = 100 + 10 * i;
      FillDefault(*g.Stacks.back(), i == 2 ? semi : regular, {{{0, 0}, {0, 100}, {w, 100}, {w, 0}}}, {}, 500);
      g.Lists.push_back(std::make_unique<TTupleVariationHeaders>(*g.Stacks.back()));
      auto* h = g.Lists.back()->Add(std::make_unique<TTupleVariationHeader>(g.Lists.back()->Outline(), TVarTuple{0},
                                                                            TVarTuple{1}, TVarTuple{1}));
      h->Deltas().Init(8);
      for (int k = 0; k < 8; ++k) h->Deltas()[k].ProcessDelta(k == 2 || k == 3 ? 60 + i : 0, 0);
      h->Deltas()[5].ProcessDelta(40, 0);
    }
    return g;
  };
  const auto dump = [&](TGlyphs& aGlyphs) {
    std::vector<std::string> lines;
    for (auto& stack : aGlyphs.Stacks)
      for (int l = 0; l < stack->Count(); ++l) {
        TGlyphLayerMaster* layer = AsLayerMaster(stack->Items(l));
        std::string line = std::to_string(space.masters.IndexOf(layer->MasterRef())) + ":";
        for (const TCoordinatePoint& p : Positions(*layer)) line += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
        lines.push_back(line + " " + std::to_string(layer->Metrics().AdvanceWidth()));
      }
    return lines;
  };
  const std::vector<std::vector<std::pair<int, TFontMaster*>>> cases = {
      {{0, semi}, {0, bold}, {0, semi}, {0, regular}, {1, bold}, {1, semi}},
      {{0, semi}, {1, bold}, {0, bold}, {1, semi}, {0, semi}},
      {{0, bold}, {2, bold}, {2, regular}, {1, semi}, {1, bold}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    TGlyphs one = make(), all = make();
    std::vector<std::pair<TTupleVariationHeaders*, TFontMaster*>> pairs;
    for (const auto& [glyph, master] : cases[c]) {
      one.Lists[static_cast<size_t>(glyph)]->GenerateLayer(master);
      pairs.emplace_back(all.Lists[static_cast<size_t>(glyph)].get(), master);
    }
    TTupleVariationHeaders::GenerateLayers(pairs);
    EXPECT_EQ(dump(all), dump(one));
  }
}

// A glyph as its layer stack sees it: every bump takes the next token of a
// counter the glyphs share, or is counted by the capture of the thread.
class TTokenHost : public testing::TTestHost {
public:
  explicit TTokenHost(int64_t& aCounter) : fCounter(aCounter) {}
  void BumpMutationToken() override {
    if (TDeferredLoadCapture* capture = ActiveDeferredLoadCapture()) {
      ++capture->MutationBumps;
      return;
    }
    Token = ++fCounter;
  }

  int64_t Token = 0;

private:
  int64_t& fCounter;
};

// Enough glyphs for the threads, each with the layers of three masters to
// make: a pair list whose glyphs come one after the other (handled on the
// threads) ends with the layers, points, advances and glyph tokens of the
// same list that comes back to its first glyph at the end (handled on the
// calling thread). Some glyphs carry an incompatible header: their layers
// stay empty, made beside those of the other glyphs.
TEST(TupleVariationsLayers, LayersMadeOnTheThreadsAreThoseOfTheCallingThread) {
  TDesignSpace space;
  space.Axis("wght", 100, 400, 900);
  TFontMaster* regular = space.masters.AddDefault();
  TFontMaster* light = space.masters.AddMasterAt(TVarTuple{-1}, false);
  TFontMaster* semi = space.masters.AddMasterAt(TVarTuple{0.5}, false);
  TFontMaster* bold = space.masters.AddMasterAt(TVarTuple{1}, false);
  constexpr int kGlyphs = 40;
  struct TGlyphs {
    int64_t Counter = 0;
    std::vector<std::unique_ptr<TTokenHost>> Hosts;
    std::vector<std::unique_ptr<TGlyphLayers>> Stacks;
    std::vector<std::unique_ptr<TTupleVariationHeaders>> Lists;
  };
  const auto make = [&](TGlyphs& g, int aIncompatibleEvery) {
    for (int i = 0; i < kGlyphs; ++i) {
      g.Hosts.push_back(std::make_unique<TTokenHost>(g.Counter));
      g.Stacks.push_back(std::make_unique<TGlyphLayers>(g.Hosts.back().get()));
      const double w = 100 + 10 * i;
      FillDefault(*g.Stacks.back(), regular, {{{0, 0}, {0, 100}, {w, 100}, {w, 0}}}, {}, 500 + i);
      g.Lists.push_back(std::make_unique<TTupleVariationHeaders>(*g.Stacks.back()));
      TTupleVariationHeaders& list = *g.Lists.back();
      const auto add = [&](double aStart, double aPeak, double aEnd, double aMove) {
        auto* h = list.Add(std::make_unique<TTupleVariationHeader>(list.Outline(), TVarTuple{aStart}, TVarTuple{aPeak},
                                                                   TVarTuple{aEnd}));
        h->Deltas().Init(8);
        for (int k = 0; k < 8; ++k) h->Deltas()[k].ProcessDelta(k == 2 || k == 3 ? aMove + i : 0, k == 1 ? i : 0);
        h->Deltas()[5].ProcessDelta(aMove / 2, 0);
        return h;
      };
      add(0, 1, 1, 60);
      add(-1, -1, 0, -30);
      if (aIncompatibleEvery > 0 && i % aIncompatibleEvery == 3) add(0, 1, 1, 0)->SetIncompatible(true);
    }
  };
  const auto dump = [&](TGlyphs& aGlyphs) {
    std::vector<std::string> lines;
    for (size_t s = 0; s < aGlyphs.Stacks.size(); ++s) {
      TGlyphLayers& stack = *aGlyphs.Stacks[s];
      lines.push_back("token " + std::to_string(aGlyphs.Hosts[s]->Token));
      for (int l = 0; l < stack.Count(); ++l) {
        TGlyphLayerMaster* layer = AsLayerMaster(stack.Items(l));
        std::string line = std::to_string(space.masters.IndexOf(layer->MasterRef())) + ":";
        for (const TCoordinatePoint& p : Positions(*layer)) line += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
        lines.push_back(line + " " + std::to_string(layer->Metrics().AdvanceWidth()));
      }
    }
    lines.push_back("counter " + std::to_string(aGlyphs.Counter));
    return lines;
  };
  for (int every : {0, 7}) {
    SCOPED_TRACE(every);
    TGlyphs threads, calling;
    make(threads, every);
    make(calling, every);
    std::vector<std::pair<TTupleVariationHeaders*, TFontMaster*>> threadPairs, callingPairs;
    for (int i = 0; i < kGlyphs; ++i)
      for (TFontMaster* master : {semi, bold, light}) {
        threadPairs.emplace_back(threads.Lists[static_cast<size_t>(i)].get(), master);
        callingPairs.emplace_back(calling.Lists[static_cast<size_t>(i)].get(), master);
      }
    callingPairs.emplace_back(calling.Lists[0].get(), semi);
    TTupleVariationHeaders::GenerateLayers(threadPairs);
    TTupleVariationHeaders::GenerateLayers(callingPairs);
    const std::vector<std::string> made = dump(threads);
    EXPECT_EQ(made, dump(calling));
    EXPECT_EQ(std::count(made.begin(), made.end(), "token 0"), 0);
    if (every > 0) {
      EXPECT_TRUE(calling.Stacks[3]->FindByMaster(bold)->Outline().IsEmpty());
    }
  }
}

// Inter: every glyph's record read over a stack holding its default layer,
// then the master layer of every peak in the font generated; each point's
// move from the default equals the sum of fontTools' deltas (completed by
// iup_delta) of the regions active at that master, all of which are 0 or 1
// there.
TEST(TupleVariationsLayers, InterMastersGeneratedFromGvarMatchFontTools) {
  VC_REQUIRE_FILE(kInter);
  const auto dump = vc::testing::RunOracleCached("variation/oracle/gvar_dump.py", {kInter});
  ASSERT_EQ(dump.Status, 0);
  const std::vector<TOracleGlyph> glyphs = testing::ParseGvarDump(dump.Output);
  const TGvarWalk walk(kInter);
  ASSERT_EQ(walk.AxisCount, 2);

  TDesignSpace space;
  space.Axis("wght", 100, 400, 900);
  space.Axis("slnt", -10, 0, 0);
  TFontMaster* def = space.masters.AddDefault();
  std::set<std::vector<double>> peaks;
  for (const TOracleGlyph& g : glyphs)
    for (const auto& h : g.Headers) peaks.insert(h.Peak.Items());
  std::vector<TFontMaster*> masters;
  for (const auto& p : peaks) masters.push_back(space.masters.AddMasterAt(TVarTuple{p[0], p[1]}, false));
  ASSERT_EQ(masters.size(), 5u);  // with the default, six masters

  auto scalar = [](const testing::TOracleHeader& h, const TVarTuple& at) {
    double s = 1;
    for (int i = 0; i < at.Count(); ++i) {
      const double a = h.Start[i], p = h.Peak[i], e = h.End[i], v = at[i];
      if (p == 0) continue;
      if (v < std::min(a, e) || v > std::max(a, e)) return 0.0;
      s *= v == p ? 1 : v < p ? (v - a) / (p - a) : (e - v) / (e - p);
    }
    return s;
  };

  TBytesStream& font = *walk.FontStream;
  int compared = 0, failures = 0;
  for (const TOracleGlyph& g : glyphs) {
    TGlyphLayers stack(nullptr);
    TGlyphLayerMaster* base = FillDefault(stack, def, g.Outline.Contours, g.Outline.Offsets, g.Advance);
    TTupleVariationHeaders list(stack);
    font.SetPosition(walk.WindowStart(g.Outline.Glyph));
    list.LoadFromStream(font, walk.WindowLength(g.Outline.Glyph), walk.AxisCount, walk.Shared);
    ASSERT_EQ(list.Count(), int(g.Headers.size())) << "glyph " << g.Outline.Glyph;
    const std::vector<TCoordinatePoint> origin = Positions(*base);
    for (TFontMaster* m : masters) {
      ASSERT_TRUE(list.GenerateLayer(m));
      TGlyphLayerMaster* layer = stack.FindByMaster(m);
      // The expected move of every numbered item and of the four phantoms.
      std::vector<TCoordinatePoint> move(origin.size() + 4);
      for (const auto& h : g.Headers) {
        const double s = scalar(h, m->Tuple());
        ASSERT_TRUE(s == 0 || s == 1);
        for (size_t k = 0; k < move.size(); ++k) {
          move[k].X += s * h.Deltas.at(k).X;
          move[k].Y += s * h.Deltas.at(k).Y;
        }
      }
      const double shift = move[origin.size()].X;  // the left phantom moves the outline
      const std::vector<TCoordinatePoint> got = Positions(*layer);
      ASSERT_EQ(got.size(), origin.size());
      for (size_t k = 0; k < got.size(); ++k) {
        ++compared;
        if ((got[k].X - origin[k].X != move[k].X + shift || got[k].Y - origin[k].Y != move[k].Y) && ++failures < 20)
          ADD_FAILURE() << "glyph " << g.Outline.Glyph << " item " << k << " at " << m->Tuple().ToLogString()
                        << ": moved " << got[k].X - origin[k].X << "," << got[k].Y - origin[k].Y << ", fontTools "
                        << move[k].X + shift << "," << move[k].Y;
      }
      if (layer->Metrics().AdvanceWidth() - g.Advance != move[origin.size() + 1].X && ++failures < 20)
        ADD_FAILURE() << "glyph " << g.Outline.Glyph << " advance at " << m->Tuple().ToLogString() << ": "
                      << layer->Metrics().AdvanceWidth() << ", default " << g.Advance << " + "
                      << move[origin.size() + 1].X;
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(compared, 100000);
}

}  // namespace
}  // namespace vc
