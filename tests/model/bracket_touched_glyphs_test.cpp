// The end of an update bracket visits the glyphs touched in it and what
// depends on them: each edit of a table on a small font must end as the walk
// over every glyph ends it (the same events, member flags, linked metrics
// and no state left), and in a large font a one-glyph edit visits only that
// glyph and the glyphs placing it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glyph_event_recorder.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "project_section_fixture.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

using Log = std::vector<std::string>;

TGlyphContainer* Glyph(TFontContainer& aFont, const std::string& aName) {
  for (TGlyphContainer* g : aFont.List())
    if (g->Name() == aName) return g;
  ADD_FAILURE() << "no glyph " << aName;
  return nullptr;
}

TOutlineBase& Main(TFontContainer& aFont, const std::string& aName) { return *Glyph(aFont, aName)->MainOutline(); }

// a and x draw boxes; b places a, c places b (a through b), d places x;
// e draws a box and takes its left side from a by a formula; f draws a box
// and is named by no formula; g places f; then glyphs nothing refers to.
void BuildFont(TFontContainer& aFont) {
  aFont.BeginUpdate();
  for (const char* name : {"a", "x", "b", "c", "d", "e", "f", "g", "p1", "p2", "p3"}) {
    TGlyphContainer* glyph = aFont.AddGlyph();
    glyph->SetName(name);
    glyph->DefaultMetrics()->InitAW(600);
  }
  for (const char* name : {"a", "x", "e", "f", "p1", "p2"}) testing::AddBox(*Glyph(aFont, name)->Layers()->DefaultMaster(), 50, 0, 450, 700);
  Main(aFont, "b").AddGlyphMember(Glyph(aFont, "a"));
  Main(aFont, "c").AddGlyphMember(Glyph(aFont, "b"));
  Main(aFont, "d").AddGlyphMember(Glyph(aFont, "x"));
  Main(aFont, "g").AddGlyphMember(Glyph(aFont, "f"));
  TOutlineMetrics& e = Glyph(aFont, "e")->Layers()->DefaultMaster()->Metrics();
  e.SetTargetLSB(TExpressionTarget::etLayer);
  e.SetExpressionLSB("lsb(a)+5");
  aFont.EndUpdate(true);
}

struct TFontState {
  Log Events;
  std::vector<uint64_t> Flags;
  std::vector<int32_t> LSB;
  bool StatesLeft = false;
};

TFontState StateOf(TFontContainer& aFont, Log aEvents) {
  TFontState state;
  state.Events = std::move(aEvents);
  for (TGlyphContainer* g : aFont.List()) {
    state.Flags.push_back(g->Flags().Bits());
    state.LSB.push_back(g->Layers()->DefaultMaster()->Metrics().IntValueLSBSlanted());
    state.StatesLeft = state.StatesLeft || !g->States().Empty() || !g->Layers()->CalcCombinedStates().Empty();
  }
  return state;
}

struct TEdit {
  const char* Name;
  std::function<void(TFontContainer&)> Apply;
  const char* Changed;  // the glyphs the dispatch reports changed
};

class BracketTouchedGlyphs : public ::testing::Test {
protected:
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  // The edit in a bracket of a settled font; with aEverything a font-wide
  // flag makes the end walk every glyph.
  TFontState Run(const TEdit& aEdit, bool aEverything, size_t* aVisited, size_t* aGlyphs) {
    TFontContainer font;
    font.Init(false, 0);
    BuildFont(font);
    auto listener = std::make_shared<testing::TGlyphEventRecorder>();
    font.AddListener(listener);
    font.BeginUpdate();
    aEdit.Apply(font);
    if (aEverything) font.FontOptionsChanged();
    font.EndUpdate(true);
    *aVisited = font.LastBracketVisitCount();
    *aGlyphs = size_t(font.Count());
    TFontState state = StateOf(font, listener->Log);
    font.RemoveListener(listener.get());
    return state;
  }
};

TEST_F(BracketTouchedGlyphs, EachEditEndsAsTheWalkOverEveryGlyphEndsIt) {
  const std::vector<TEdit> edits = {
      {"the outline of a placed glyph that a formula names",
       [](TFontContainer& f) {
         TOutlineBase& a = Main(f, "a");
         testing::AddBox(*Glyph(f, "a")->Layers()->DefaultMaster(), 10, 0, 30, 100);
         a.Changed();
       },
       "a b c e"},
      {"a component removed",
       [](TFontContainer& f) {
         Main(f, "b").Elements().Delete(0);
         Main(f, "b").Changed();
       },
       "b c"},
      {"a component added",
       [](TFontContainer& f) {
         Main(f, "p3").AddGlyphMember(Glyph(f, "p1"));
         Main(f, "p3").Changed();
       },
       "p3"},
      {"a glyph placed through another",
       [](TFontContainer& f) {
         testing::AddBox(*Glyph(f, "f")->Layers()->DefaultMaster(), 0, 0, 10, 10);
         Main(f, "f").Changed();
       },
       "f g"},
      {"the formula itself",
       [](TFontContainer& f) {
         Glyph(f, "e")->Layers()->DefaultMaster()->Metrics().SetExpressionLSB("lsb(a)+25");
       },
       "e"},
      {"a selection", [](TFontContainer& f) { Glyph(f, "d")->Layers()->DefaultMaster()->SelectionChanged(); }, ""},
  };
  for (const TEdit& edit : edits) {
    SCOPED_TRACE(edit.Name);
    size_t narrowVisits = 0, fullVisits = 0, glyphs = 0;
    const TFontState narrow = Run(edit, false, &narrowVisits, &glyphs);
    const TFontState full = Run(edit, true, &fullVisits, &glyphs);
    EXPECT_EQ(narrow.Flags, full.Flags);
    EXPECT_EQ(narrow.LSB, full.LSB);
    EXPECT_FALSE(narrow.StatesLeft);
    EXPECT_FALSE(full.StatesLeft);
    EXPECT_LT(narrowVisits, fullVisits);
    EXPECT_EQ(fullVisits, glyphs);
    // The events are the full walk's but for e: the walk re-applies every
    // formula after any outline edit, which reports e changed with the
    // same value; the narrow end applies it only when it names the glyph
    // edited.
    // " a b " for "Changed: a b", "  " for none.
    const auto changedOf = [](const TFontState& aState) {
      std::string changed = " ";
      for (const std::string& e : aState.Events)
        if (e.rfind("Changed:", 0) == 0) changed = e.substr(8);
      return changed + " ";
    };
    const std::string expected = std::string(" ") + edit.Changed + " ";
    EXPECT_EQ(changedOf(narrow), expected);
    std::string fullChanged = changedOf(full);
    if (expected.find(" e ") == std::string::npos)
      if (const size_t at = fullChanged.find(" e "); at != std::string::npos) fullChanged.erase(at, 2);
    EXPECT_EQ(fullChanged, expected);
    for (size_t i = 0; i < narrow.Events.size() && i < full.Events.size(); ++i)
      if (narrow.Events[i].rfind("Changed:", 0) != 0) {
        EXPECT_EQ(narrow.Events[i], full.Events[i]);
      }
    EXPECT_EQ(narrow.Events.size(), full.Events.size());
  }
}

TEST_F(BracketTouchedGlyphs, MemberFlagsAndLinkedMetricsFollowTheEdit) {
  TFontContainer font;
  font.Init(false, 0);
  BuildFont(font);
  using GF = TGlyphContainerFlag;
  const auto member = [&](const char* aName) { return Glyph(font, aName)->Flags().Contains(GF::gfIsCompositeGlyphMember); };
  EXPECT_TRUE(member("a"));
  EXPECT_TRUE(member("b"));
  EXPECT_FALSE(member("p1"));
  TOutlineMetrics& e = Glyph(font, "e")->Layers()->DefaultMaster()->Metrics();
  EXPECT_EQ(e.IntValueLSBSlanted(), 55);

  // b lets go of a; p3 takes p1; a's left side moves to 10.
  font.BeginUpdate();
  Main(font, "b").Elements().Delete(0);
  Main(font, "b").Changed();
  Main(font, "p3").AddGlyphMember(Glyph(font, "p1"));
  Main(font, "p3").Changed();
  testing::AddBox(*Glyph(font, "a")->Layers()->DefaultMaster(), 10, 0, 30, 100);
  Main(font, "a").Changed();
  font.EndUpdate(true);
  EXPECT_FALSE(member("a"));
  EXPECT_TRUE(member("b"));
  EXPECT_TRUE(member("p1"));
  EXPECT_EQ(e.IntValueLSBSlanted(), 15);

  // The index followed: b placing a again makes a a member; a's next edit
  // reaches b and c again.
  font.BeginUpdate();
  Main(font, "b").AddGlyphMember(Glyph(font, "a"));
  Main(font, "b").Changed();
  font.EndUpdate(true);
  EXPECT_TRUE(member("a"));
  auto listener = std::make_shared<testing::TGlyphEventRecorder>();
  font.AddListener(listener);
  font.BeginUpdate();
  Main(font, "a").Changed();
  font.EndUpdate(true);
  font.RemoveListener(listener.get());
  EXPECT_EQ(listener->Log, Log({"Changed: a b c e"}));
}

TEST_F(BracketTouchedGlyphs, AOneGlyphEditOfALargeFontVisitsAHandful) {
  constexpr int kGlyphs = 20000;
  TFontContainer font;
  font.Init(false, 0);
  font.BeginUpdate();
  for (int i = 0; i < kGlyphs; ++i) font.AddGlyph()->SetName("g" + std::to_string(i));
  TGlyphContainer* base = font.Items(0);
  testing::AddBox(*base->Layers()->DefaultMaster(), 0, 0, 100, 100);
  for (int i = 1; i <= 3; ++i) font.Items(i * 5000)->MainOutline()->AddGlyphMember(base);
  TGlyphContainer* outer = font.Items(17);
  outer->MainOutline()->AddGlyphMember(font.Items(15000));
  font.EndUpdate(true);
  const size_t all = size_t(font.Count());
  EXPECT_EQ(font.LastBracketVisitCount(), all);  // the first end indexes the font

  struct TCase {
    const char* Name;
    std::function<void()> Edit;
    size_t Visits;
  };
  const std::vector<TCase> cases = {
      {"the placed glyph: it, its three placers and the glyph placing one of them",
       [&] { base->MainOutline()->Changed(); }, 5},
      {"a glyph nothing places", [&] { font.Items(123)->MainOutline()->Changed(); }, 1},
      {"a selection", [&] { font.Items(9)->Layers()->DefaultMaster()->SelectionChanged(); }, 1},
      {"the hinting walk's marks on every layer beside one edit",
       [&] {
         for (TGlyphContainer* g : font.List()) g->Layers()->SetHasMemberRemoveHinting();
         font.Items(123)->MainOutline()->Changed();
       },
       1},
      {"a rename reaches every glyph", [&] { font.Items(9)->SetName("renamed"); }, all},
      {"then narrow again", [&] { font.Items(9)->MainOutline()->Changed(); }, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    font.BeginUpdate();
    c.Edit();
    font.EndUpdate(true);
    EXPECT_EQ(font.LastBracketVisitCount(), c.Visits);
    bool statesLeft = false;
    for (TGlyphContainer* g : font.List())
      statesLeft = statesLeft || !g->States().Empty() || !g->Layers()->CalcCombinedStates().Empty();
    EXPECT_FALSE(statesLeft);
  }
}

}  // namespace
}  // namespace vc
