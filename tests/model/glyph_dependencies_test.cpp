// The changing-dependency question the linked-metrics pass asks of a glyph's
// layer stack: a glyph placed (directly or through other glyphs) that is
// still changing must be seen, whatever was asked before, and glyphs that
// place each other must end the walk.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "project_section_fixture.h"

namespace vc {
namespace {

using GS = TGlyphContainerState;

TGlyphContainer* AddGlyph(TFontContainer& aFont, const std::string& aName) {
  TGlyphContainer* g = aFont.AddGlyph();
  g->SetName(aName);
  return g;
}

void Place(TGlyphContainer* aGlyph, TGlyphContainer* aPlaced) {
  aGlyph->MainOutline()->Elements().AddComponent()->Component().SetGlyph(aPlaced);
}

TEST(GlyphDependencies, ChangingGlyphsAreSeenThroughPlacementsAndCycles) {
  TFontContainer font;
  font.Init(false, 0);
  font.BeginUpdate();
  const auto add = [&](const std::string& aName) { return AddGlyph(font, aName); };
  TGlyphContainer* a = add("a");
  testing::AddBox(*a->Layers()->DefaultMaster(), 0, 0, 100, 700);
  TGlyphContainer* b = add("b");  // places a
  b->MainOutline()->AddGlyphMember(a);
  TGlyphContainer* c = add("c");  // places b twice, and a
  c->MainOutline()->AddGlyphMember(b);
  c->MainOutline()->AddGlyphMember(b);
  c->MainOutline()->AddGlyphMember(a);
  TGlyphContainer* d = add("d");  // d and e place each other; f places d
  TGlyphContainer* e = add("e");
  TGlyphContainer* f = add("f");
  d->MainOutline()->Elements().AddComponent()->Component().SetGlyph(e);
  e->MainOutline()->Elements().AddComponent()->Component().SetGlyph(d);
  f->MainOutline()->Elements().AddComponent()->Component().SetGlyph(d);
  for (TGlyphContainer* g : font.List()) g->DoStateChange({}, {GS::gsChanging});

  const auto changing = [](TGlyphContainer* aGlyph) {
    return aGlyph->Layers()->HasChangingDependancy().Contains(GS::gsChanging);
  };
  // Nothing changing: every question walks the whole tree and must leave
  // it askable again.
  for (TGlyphContainer* g : font.List()) EXPECT_FALSE(changing(g)) << g->Name();
  EXPECT_FALSE(changing(c));

  a->DoStateChange({GS::gsChanging}, {});
  EXPECT_TRUE(changing(b));
  EXPECT_TRUE(changing(c));  // also through b, asked first
  EXPECT_FALSE(changing(a));
  EXPECT_FALSE(changing(f));

  // The nested glyph only: c sees a through b.
  c->MainOutline()->Elements().Delete(2);
  EXPECT_TRUE(changing(c));
  a->DoStateChange({}, {GS::gsChanging});
  EXPECT_FALSE(changing(c));

  // A cycle with a changing glyph blocks every glyph on it or placing it.
  e->DoStateChange({GS::gsChanging}, {});
  EXPECT_TRUE(changing(f));
  EXPECT_TRUE(changing(d));
  EXPECT_TRUE(changing(e));  // through d, which places e
  EXPECT_FALSE(changing(c));
  e->DoStateChange({}, {GS::gsChanging});
  for (TGlyphContainer* g : font.List()) EXPECT_FALSE(changing(g)) << g->Name();
  font.EndUpdate(false);
}

// The pass itself: glyphs brought up to date early by a formula naming them
// (r1 names y, r2 names w) are no longer changing, but y and w place each
// other and y also places q, which is never processed (q and q2 place each
// other). x (placing y) and z (placing w) must wait; a walk that took w for
// settled when it came back to y from w would let z go.
TEST(GlyphDependencies, ThePassWaitsForChangingGlyphsBehindEarlyProcessedOnes) {
  TFontContainer font;
  font.Init(false, 0);
  font.BeginUpdate();
  const auto add = [&](const std::string& aName) { return AddGlyph(font, aName); };
  const auto place = Place;
  const auto names = [](TGlyphContainer* aGlyph, const std::string& aFormula) {
    TOutlineMetrics& m = aGlyph->Layers()->DefaultMaster()->Metrics();
    m.SetTargetLSB(TExpressionTarget::etLayer);
    m.SetExpressionLSB(aFormula);
  };
  TGlyphContainer* r1 = add("r1");
  TGlyphContainer* r2 = add("r2");
  TGlyphContainer* x = add("x");
  TGlyphContainer* z = add("z");
  TGlyphContainer* y = add("y");
  TGlyphContainer* w = add("w");
  TGlyphContainer* q = add("q");
  TGlyphContainer* q2 = add("q2");
  names(r1, "y");
  names(r2, "w");
  place(x, y);
  place(z, w);
  place(y, w);
  place(y, q);
  place(w, y);
  place(q, q2);
  place(q2, q);
  font.ProcessAutoAttach();
  for (TGlyphContainer* g : {r1, r2, y, w})
    EXPECT_TRUE(g->States().Contains(GS::gsProcessedLinkedMetrics)) << g->Name();
  for (TGlyphContainer* g : {x, z, q, q2}) {
    EXPECT_FALSE(g->States().Contains(GS::gsProcessedLinkedMetrics)) << g->Name();
    EXPECT_TRUE(g->States().Contains(GS::gsChanging)) << g->Name();
  }
  font.EndUpdate(false);
}

TEST(GlyphDependencies, GlyphsBeforeTheGlyphsTheyPlaceWaitOnePassPerLevel) {
  TFontContainer font;
  font.Init(false, 0);
  font.BeginUpdate();
  // In glyph order each level places the next one: c4 is done in the first
  // pass, c1 in the fourth. s places the cycle of p1 and p2 and waits with
  // them to the end; t, after them, places only c1.
  std::map<std::string, TGlyphContainer*> g;
  for (const char* name : {"c1", "s", "c2", "p1", "c3", "p2", "c4", "t"}) g[name] = AddGlyph(font, name);
  testing::AddBox(*g["c4"]->Layers()->DefaultMaster(), 0, 0, 100, 700);
  for (const auto& [glyph, placed] : {std::pair{"c1", "c2"}, {"c2", "c3"}, {"c3", "c4"}, {"s", "p1"}, {"p1", "p2"},
                                      {"p2", "p1"}, {"t", "c1"}})
    Place(g[glyph], g[placed]);
  font.ProcessAutoAttach();
  for (const char* name : {"c1", "c2", "c3", "c4", "t"}) {
    EXPECT_TRUE(g[name]->States().Contains(GS::gsProcessedLinkedMetrics)) << name;
    EXPECT_FALSE(g[name]->States().Contains(GS::gsChanging)) << name;
  }
  for (const char* name : {"s", "p1", "p2"}) {
    EXPECT_FALSE(g[name]->States().Contains(GS::gsProcessedLinkedMetrics)) << name;
    EXPECT_TRUE(g[name]->States().Contains(GS::gsChanging)) << name;
  }
  font.EndUpdate(false);
}

}  // namespace
}  // namespace vc
