// The changing-dependency question the linked-metrics pass asks of a glyph's
// layer stack: a glyph placed (directly or through other glyphs) that is
// still changing must be seen, whatever was asked before, and glyphs that
// place each other must end the walk.

#include <gtest/gtest.h>

#include <string>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "project_section_fixture.h"

namespace vc {
namespace {

using GS = TGlyphContainerState;

TEST(GlyphDependencies, ChangingGlyphsAreSeenThroughPlacementsAndCycles) {
  TFontContainer font;
  font.Init(false, 0);
  font.BeginUpdate();
  const auto add = [&](const std::string& aName) {
    TGlyphContainer* g = font.AddGlyph();
    g->SetName(aName);
    return g;
  };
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

}  // namespace
}  // namespace vc
