// Glyph containers with their layer stacks inside a real font: components
// resolved through the font, self-containment refused, deleted bases,
// change events of composites, the dependency passes over cycles, usage
// flags, validation-cache staleness, hinting-removal spreading, the layer
// parts of new fonts and glyphs, sorting by metrics, and DejaVu Sans read
// through the glyf reader into containers against fontTools.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/oracle.h"
#include "model/fontcontainer.h"
#include "glyph_event_recorder.h"
#include "model/glyph_container_list.h"
#include "model/utils_loop.h"
#include "model_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_master.h"

namespace vc {
namespace {

using GS = TGlyphContainerState;
using GF = TGlyphContainerFlag;
using LS = TLayerState;

using TRecorder = testing::TGlyphEventRecorder;

// Tests how edits travel between glyphs that place one another. Box makes the closed rectangles
// used as outlines; its point 2 is the upper right corner, which tests read as the right edge.
// GlyphLayers builds a composite from two such glyphs, and its tests edit inside an update bracket
// and then end it, since events, deletions and the clearing of layer states happen at that moment.
// Listen records the events. Further tests cover new fonts, glyph names, smart components and a
// large real font compared with a fontTools dump.
std::unique_ptr<TContour> Box(double x0, double y0, double x1, double y1) {
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  c->AddNewPointDouble(x0, y0, true);
  c->AddNewPointDouble(x0, y1, true);
  c->AddNewPointDouble(x1, y1, true);
  c->AddNewPointDouble(x1, y0, true);
  c->SetClosed(true);
  return c;
}

// Glyph 0 is A, glyph 1 acute and glyph 2 Aacute, a composite of both. Tests depend on these
// indexes and on this order in the event logs. The glyphs belong to fFont, so a pointer here must
// not be used after its glyph was deleted.
class GlyphLayers : public ::testing::Test {
protected:
  void SetUp() override {
    testing::OpenTestFont(fFont);
    A = Simple("A", Box(0, 0, 500, 700));
    Acute = Simple("acute", Box(0, 0, 100, 100));
    Aacute = fFont.AddGlyph();
    Aacute->SetName("Aacute");
    Main(Aacute).AddGlyphMember(A);
    Main(Aacute).AddGlyphMember(Acute);
    // Lifts the accent above A, whose top is at 700: acute's corner at (0,0) is drawn at
    // (200,750).
    Main(Aacute).Elements()[1]->AsComponent()->Component().Move(200, 750);
  }
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    if (fRecorder) fFont.RemoveListener(fRecorder.get());
    TGarbageCollector::SetActive(true);
  }
  TGlyphContainer* Simple(const std::string& aName, std::unique_ptr<TContour> aContour) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    Main(g).Elements().AddPath(std::move(aContour));
    return g;
  }
  static TOutlineBase& Main(TGlyphContainer* aGlyph) { return *aGlyph->MainOutline(); }
  // Events from before the call are not in the log. TearDown removes just the recorder that
  // fRecorder holds, so a test calls this once.
  TRecorder& Listen() {
    fRecorder = std::make_shared<TRecorder>();
    fFont.AddListener(fRecorder);
    return *fRecorder;
  }
  // Closes the open bracket (dispatching) and opens a new one.
  void NextBracket() {
    fFont.EndUpdate(true);
    fFont.BeginUpdate();
  }

  TFontContainer fFont;
  std::shared_ptr<TRecorder> fRecorder;
  TGlyphContainer* A = nullptr;
  TGlyphContainer* Acute = nullptr;
  TGlyphContainer* Aacute = nullptr;
};

TEST_F(GlyphLayers, ComponentsResolveThroughTheFont) {
  ASSERT_EQ(A->Layers()->Count(), 1);
  EXPECT_EQ(A->Layers()->DefaultMaster()->MasterRef(), fFont.FontMasters().DefaultMaster());
  EXPECT_EQ(fFont.GlyphAt(2), Aacute);
  // One past the last glyph gives null and does not raise.
  EXPECT_EQ(fFont.GlyphAt(3), nullptr);
  EXPECT_EQ(fFont.GlyphByName("acute"), Acute);
  EXPECT_EQ(fFont.GlyphByName(" acute"), nullptr);  // exact, not trimmed
  EXPECT_EQ(Aacute->ComponentFont(), &fFont);

  // The composite draws its bases as the font holds them.
  TOutlineContours contours(true);
  Main(Aacute).ConvertToSimple(contours);
  ASSERT_EQ(contours.Count(), 2);
  EXPECT_EQ(contours[1]->Items(0)->Coordinate.X, 200);
  EXPECT_EQ(contours[1]->Items(0)->Coordinate.Y, 750);
  // A is moved after Aacute was linked to it, and the composite's drawing follows, because a
  // component refers to its base and holds no copy of the shape. The first point goes from 0 to
  // 30.
  Main(A).MoveOutline(30, 0);
  TOutlineContours moved(true);
  Main(Aacute).ConvertToSimple(moved);
  EXPECT_EQ(moved[0]->Items(0)->Coordinate.X, 30);

  EXPECT_TRUE(Aacute->UsesGlyph(A->GlyphIndex()));
  // A glyph counts as using itself, so a check for cycles made with UsesGlyph covers direct
  // self-placement too.
  EXPECT_TRUE(Aacute->UsesGlyph(Aacute->GlyphIndex()));
  EXPECT_FALSE(A->UsesGlyph(Aacute->GlyphIndex()));
  EXPECT_FALSE(Aacute->MainOutlineIsEmpty());

  // No glyph contains itself, whatever the way in.
  EXPECT_FALSE(Main(A).AddGlyphMember(Aacute));
  EXPECT_FALSE(Main(A).AddGlyphMember(A));
  // Stores a bare glyph index, without the check that AddGlyphMember makes.
  // InitCompositeConnections turns indexes into links and drops this one, since A would contain
  // Aacute, which contains A.
  TOutlineComponent* stored = Main(A).Elements().AddComponent();
  stored->Component().GlyphIndexOrg = static_cast<uint16_t>(Aacute->GlyphIndex());
  A->InitCompositeConnections();
  EXPECT_EQ(Main(A).Elements().OutlineComponents().Count(), 0);
  // Index 0 is A, which does not use acute, so this link is made. It also shows that 0 is an
  // ordinary index here and does not mean "no glyph".
  Main(Acute).Elements().AddComponent()->Component().GlyphIndexOrg = 0;
  Acute->InitCompositeConnections();
  EXPECT_EQ(Main(Acute).Elements().OutlineComponents()[0]->GetGlyph(), A);

  // At a master where the base has no layer of its own, the base is
  // interpolated from its layers; once it has one, that layer is placed.
  TFontMaster* bold = fFont.FontMasters().AddMaster();
  TOutlineBase& boldOutline = Aacute->Layers()->ForceMaster(bold, false)->Outline();
  boldOutline.AddGlyphMember(A);
  TOutlineContours interpolated(true);
  boldOutline.ConvertToSimple(interpolated);
  ASSERT_EQ(interpolated.Count(), 1);
  // A has a single layer at this point, so interpolation gives that layer unchanged: the right
  // edge at 500 plus the 30 it was moved.
  EXPECT_EQ(interpolated[0]->Items(2)->Coordinate.X, 530);
  A->Layers()->ForceMaster(bold, false)->Outline().Elements().AddPath(Box(0, 0, 600, 700));
  EXPECT_EQ(A->LayerOutline(bold), &A->Layers()->FindByMaster(bold)->Outline());
  TOutlineContours own(true);
  boldOutline.ConvertToSimple(own);
  ASSERT_EQ(own.Count(), 1);
  EXPECT_EQ(own[0]->Items(2)->Coordinate.X, 600);
}

TEST_F(GlyphLayers, DeletedBaseIsDecomposedIntoItsUsers) {
  TGlyphLayerNew* layer = Aacute->Layers()->DefaultMaster();
  // Two more places that refer to acute, a background component and a path decoration. Both must
  // let go of the glyph when it is deleted.
  layer->Background()->Outline().AddGlyphMember(Acute);
  layer->EditPathDecorations().Add()->Glyph = Acute;
  // Ends the bracket in which the glyphs were made, so the deletion gets a bracket of its own and
  // no insert events mix with its log.
  NextBracket();
  // The glyph is marked but stays in the font. Until the bracket ends its users are still linked
  // to it and can be asked whether the deletion will affect them.
  Acute->MarkForDeletion();
  EXPECT_TRUE(Main(Aacute).HasComponentsMarkedForDeletion());
  EXPECT_TRUE(Aacute->Layers()->HasComponentsMarkedForDeletion());
  EXPECT_TRUE(Aacute->Layers()->HasDecorationsMarkedForDeletion());
  EXPECT_FALSE(A->Layers()->HasComponentsMarkedForDeletion());
  Listen();
  fFont.EndUpdate(true);
  // The base's shape stays in its users (ASan checks nothing points at it).
  ASSERT_EQ(fFont.Count(), 2);
  // A remains a component while acute's shape has become a contour of Aacute itself, so the
  // drawing below still has two contours.
  EXPECT_EQ(Main(Aacute).Elements().OutlineComponents().Count(), 1);
  EXPECT_EQ(Main(Aacute).Elements().OutlineContours().Count(), 1);
  EXPECT_EQ(layer->Background()->Outline().Elements().OutlineContours().Count(), 1);
  // A decoration takes over no outline. Its link is cleared and the name is kept, from which
  // UpdateGlyphMemberFlags can link a glyph again.
  EXPECT_EQ(layer->PathDecorations()[0]->Glyph, nullptr);
  EXPECT_EQ(layer->PathDecorations()[0]->GlyphName(), "acute");
  EXPECT_EQ(fRecorder->Log, (std::vector<std::string>{"Deleted: acute", "Changed: Aacute"}));
  TOutlineContours contours(true);
  Main(Aacute).ConvertToSimple(contours);
  EXPECT_EQ(contours.Count(), 2);
}

TEST_F(GlyphLayers, ChangeOfABaseReportsItsComposites) {
  // Adds a second level, so that a change in A has to pass through Aacute to reach outer.
  TGlyphContainer* outer = fFont.AddGlyph();
  outer->SetName("outer");
  Main(outer).AddGlyphMember(Aacute);
  TRecorder& log = Listen();
  NextBracket();
  EXPECT_EQ(log.Log, (std::vector<std::string>{"Inserted: A acute Aacute outer"}));

  // Outline and metrics changes travel up to the glyphs that place the edited one, directly or
  // through others, and are reported in glyph order. Property and selection changes stay with
  // their glyph. Siblings are left out: a new width of acute does not list A.
  struct TCase {
    const char* Name;
    std::function<void()> Edit;
    std::vector<std::string> Expected;
  } cases[] = {
      {"nothing", [] {}, {}},
      {"base outline", [&] { Main(A).MoveOutline(5, 0); }, {"Changed: A Aacute outer"}},
      {"accent metrics", [&] { Acute->DefaultMetrics()->InitAW(300); }, {"Changed: acute Aacute outer"}},
      {"composite property", [&] { Aacute->SetOTType(TGlyphOpenTypeType::gotLigature); },
       {"Properties: Aacute"}},
      {"layer selection", [&] { Aacute->Layers()->DefaultMaster()->SelectionChanged(); },
       {"Selection: Aacute"}},
  };
  for (const TCase& c : cases) {
    // Cleared before the edit, because the events of the edit arrive when NextBracket closes the
    // bracket.
    log.Log.clear();
    c.Edit();
    NextBracket();
    EXPECT_EQ(log.Log, c.Expected) << c.Name;
  }
}

TEST_F(GlyphLayers, CyclesOfComponentsEnd) {
  // Readers and pastes are refused such links; the passes must end anyway.
  TOutlineComponent* back = Main(A).Elements().AddComponent();
  // Setting the link directly goes round the refusal in AddGlyphMember and closes the ring from A
  // to Aacute and back to A.
  back->Component().SetGlyph(Aacute);
  TRecorder& log = Listen();
  NextBracket();
  log.Log.clear();
  Main(Acute).MoveOutline(1, 1);
  fFont.ProcessAutoAttach();
  // The cycle's glyphs wait for each other; acute, which needs nothing, is done.
  EXPECT_TRUE(Acute->States().Contains(GS::gsChanged));
  EXPECT_FALSE(A->States().Contains(GS::gsChanged));
  // The mark goes from Aacute down to its components. A leads back to Aacute, and the pass has to
  // stop there.
  Aacute->MarkGeneric(nullptr);
  for (TGlyphContainer* g : {A, Acute, Aacute}) EXPECT_TRUE(g->States().Contains(GS::gsGeneric)) << g->Name();
  // The search for the newest token runs over the same ring. It must end and give the font's
  // current token.
  EXPECT_EQ(A->CollectMaxMutationToken(), fFont.CurrentMutationToken());
  NextBracket();
  // Dispatch ends as well: acute's change reaches Aacute and from there A, which now places it,
  // and no glyph is listed twice.
  EXPECT_EQ(log.Log, (std::vector<std::string>{"Changed: A acute Aacute"}));
}

TEST_F(GlyphLayers, ValidationCacheFollowsBaseGlyphs) {
  NextBracket();
  // A report is stored under a key, here 7, together with the font's mutation token. It is fresh
  // while the key matches, neither the composite nor a base has changed since, and a report is
  // present.
  Aacute->StoreValidationCache(7, fFont.CurrentMutationToken(), std::make_unique<TObjectEx>());
  EXPECT_TRUE(Aacute->IsValidationCacheFresh(7));
  EXPECT_FALSE(Aacute->IsValidationCacheFresh(8));
  Main(A).MoveOutline(0, 1);  // a base changes: the composite's report is stale
  EXPECT_FALSE(Aacute->IsValidationCacheFresh(7));
  // Key and token are both up to date here, so the null report alone is what makes the cache not
  // fresh.
  Aacute->StoreValidationCache(7, fFont.CurrentMutationToken(), nullptr);
  EXPECT_FALSE(Aacute->IsValidationCacheFresh(7));  // nothing cached
}

TEST_F(GlyphLayers, MemberFlagsAndDecorationNames) {
  TPathDecoration* named = A->Layers()->DefaultMaster()->EditPathDecorations().Add();
  // Gives the decoration a name without a link; UpdateGlyphMemberFlags finds the glyph by that
  // name and fills in Glyph.
  named->SetGlyphName("acute");
  fFont.UniVarSequences().AddSequence(0x41, 0xFE00, A);
  // The first set is added, the second removed. No glyph has colour layers, so
  // gfIsColorGlyphMember is untrue and the update must clear it. gfMatch says nothing about
  // membership and must stay.
  A->DoFlagChange({GF::gfIsColorGlyphMember, GF::gfMatch}, {});
  fFont.UpdateGlyphMemberFlags();
  EXPECT_EQ(A->Flags(), (TGlyphContainerFlags{GF::gfIsCompositeGlyphMember, GF::gfUVS, GF::gfMatch}));
  EXPECT_EQ(Acute->Flags(), TGlyphContainerFlags{GF::gfIsCompositeGlyphMember});
  EXPECT_TRUE(Aacute->Flags().Empty());
  EXPECT_EQ(named->Glyph, Acute);
  EXPECT_TRUE(Acute->IsUsed());

  // A dispatching bracket that changed an outline sets them afresh as well:
  // stale member flags go, the others stay.
  Acute->DoFlagChange({GF::gfIsColorGlyphMember, GF::gfUVS}, {});
  // Aacute is placed by no glyph, so the member flag is false for it, and the next line takes two
  // true flags from A. The outline edit makes the end of the bracket compute them again, without a
  // call to UpdateGlyphMemberFlags.
  Aacute->DoFlagChange({GF::gfIsCompositeGlyphMember, GF::gfMatch}, {});
  A->DoFlagChange({}, {GF::gfIsCompositeGlyphMember, GF::gfUVS});
  Main(Acute).MoveOutline(0, 1);
  NextBracket();
  EXPECT_EQ(A->Flags(), (TGlyphContainerFlags{GF::gfIsCompositeGlyphMember, GF::gfUVS, GF::gfMatch}));
  EXPECT_EQ(Acute->Flags(), TGlyphContainerFlags{GF::gfIsCompositeGlyphMember});
  EXPECT_EQ(Aacute->Flags(), TGlyphContainerFlags{GF::gfMatch});

  // gfUsedBy marks a glyph, and ContainsMarkedComponent asks whether a component carries that
  // mark. A has no components and answers false.
  Acute->DoFlagChange({GF::gfUsedBy}, {});
  EXPECT_TRUE(Aacute->ContainsMarkedComponent());
  EXPECT_FALSE(A->ContainsMarkedComponent());
  fFont.ClearFlags({GF::gfUsedBy});
  EXPECT_FALSE(Aacute->ContainsMarkedComponent());
  // An empty set does not mean "clear nothing": A loses its flags, gfMatch included, which the
  // updates above had kept.
  fFont.ClearFlags({});
  EXPECT_TRUE(A->Flags().Empty());
}

TEST_F(GlyphLayers, HintingRemovalSpreadsToComposites) {
  TGlyphContainer* outer = fFont.AddGlyph();
  Main(outer).AddGlyphMember(Aacute);
  A->Layers()->DefaultMaster()->DoStateChange({LS::lsRemoveHinting}, {});
  // outer is asked first, before Aacute has received the state, so the result must not depend on
  // handling bases before their users. outer has to find A's mark through Aacute.
  for (TGlyphContainer* g : {outer, Acute, Aacute, A}) g->Layers()->SetHasMemberRemoveHinting();
  auto has = [](TGlyphContainer* g) {
    return g->Layers()->DefaultMaster()->States().Contains(LS::lsHasMemberRemoveHinting);
  };
  EXPECT_TRUE(has(outer));
  EXPECT_TRUE(has(Aacute));
  // Acute places nothing that loses hinting, and A carries the removal itself, so neither gets the
  // state meant for composites.
  EXPECT_FALSE(has(Acute));
  EXPECT_FALSE(has(A));
  NextBracket();  // the bracket's end clears the layer states
  EXPECT_TRUE(outer->Layers()->DefaultMaster()->States().Empty());
}

TEST_F(GlyphLayers, NewGlyphsAndCharacters) {
  TGlyphContainer* g = fFont.InsertGlyphEx(1);
  EXPECT_EQ(g->Name(), "_1");
  EXPECT_EQ(g->DefaultMetrics()->IntValueAW(), 600);
  TGlyphContainer* e = fFont.AddCharacterEx(0xE9);
  EXPECT_EQ(e->Name(), "eacute");
  EXPECT_EQ(e->OTType(), TGlyphOpenTypeType::gotBase);
  EXPECT_EQ(e->DefaultMetrics()->IntValueAW(), 600);
  EXPECT_EQ(fFont.GlyphIndexByCodepoint(0xE9), e->GlyphIndex());
  // A combining mark starts with width 0, where the letter above got the default 600.
  TGlyphContainer* mark = fFont.AddCharacterEx(0x301);
  EXPECT_EQ(mark->OTType(), TGlyphOpenTypeType::gotMark);
  EXPECT_EQ(mark->DefaultMetrics()->IntValueAW(), 0);
  EXPECT_THROW(fFont.AddCharacterEx(-1), ECharacterException);

  // Incomplete: an empty visual glyph; complete with components or contours;
  // overcomplete: ink on an invisible character.
  fFont.UpdateIndexes();
  fFont.AddCharacter(0x41, A->GlyphIndex());
  // Maps the space character to a glyph that holds a box, which is the overcomplete case.
  fFont.AddCharacter(0x20, Acute->GlyphIndex());
  EXPECT_TRUE(e->IsIncomplete());
  EXPECT_FALSE(A->IsIncomplete());
  EXPECT_FALSE(A->IsOvercomplete());
  EXPECT_TRUE(Acute->IsOvercomplete());
  // e still has no contour of its own; a component is enough to make it complete.
  Main(e).AddGlyphMember(A);
  EXPECT_FALSE(e->IsIncomplete());

  // A font without masters gives new glyphs no layer.
  TFontContainer bare;
  bare.BeginUpdate();
  EXPECT_EQ(bare.AddGlyph()->Layers()->Count(), 0);
  // Without a layer there is no outline to return, so callers that may meet a font without masters
  // have to allow for null.
  EXPECT_EQ(bare.Items(0)->MainOutline(), nullptr);
  bare.EndUpdate(false);
}

TEST_F(GlyphLayers, SortByMetricsAndNameRanges) {
  // A and Aacute share a width so that the sort shows its tie rule: A comes first by glyph order,
  // although Aacute was added to the list before it.
  A->DefaultMetrics()->InitAW(500);
  Acute->DefaultMetrics()->InitAW(300);
  Aacute->DefaultMetrics()->InitAW(500);
  std::unique_ptr<TGlyphContainer> bare = fFont.CreateTempGlyph();  // no layers: first
  TGlyphContainerList list;
  for (TGlyphContainer* g : {Aacute, A, bare.get(), Acute}) list.Add(g);
  list.SortByAdvanceWidth();
  EXPECT_EQ(list.Items(), (std::vector<TGlyphContainer*>{bare.get(), Acute, A, Aacute}));
  list.SortByLSB();  // all three start at 0: glyph order
  EXPECT_EQ(list.Items(), (std::vector<TGlyphContainer*>{bare.get(), A, Acute, Aacute}));
  // The right side bearing is the advance width minus the right edge: A has 500 - 500 = 0, acute
  // 300 - 100 = 200, and Aacute 500 - 500 = 0, its edge being that of the A it places.
  list.SortByRSB();  // 0, 200, 0
  EXPECT_EQ(list.Items(), (std::vector<TGlyphContainer*>{bare.get(), A, Aacute, Acute}));

  TGlyphContainerList names;
  for (const char* n : {"a", "b", "c", "d", "x", "uni0041", "uni0042", "uni0043"}) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(n);
    names.Add(g);
  }
  // The names a to d follow one another and x breaks the run, so the range from index 0 ends at 3.
  // From index 2 just c and d are left, too few for a range.
  TGlyphNameRange r = FindGlyphNameRange(names, 0);
  EXPECT_EQ(r.LoopType, TLoopType::ltChar);
  EXPECT_EQ(r.LastIndex, 3);
  EXPECT_EQ(FindGlyphNameRange(names, 2).LoopType, TLoopType::ltNone);  // c, d, x
  EXPECT_EQ(FindGlyphNameRange(names, 5).LoopType, TLoopType::ltNone);  // no hex runs over glyphs
  // Given as plain strings, the same three names do form a hexadecimal range.
  EXPECT_EQ(FindGlyphNameRangeInList({"uni0041", "uni0042", "uni0043"}, 0).LoopType, TLoopType::ltHex);
}

TEST(FontInit, NewFontsAndNames) {
  testing::EnsureReferenceData();
  TGarbageCollector::SetActive(false);
  for (bool symbol : {false, true}) {
    TFontContainer font;
    font.Init(symbol, 4);
    ASSERT_EQ(font.Count(), 2);
    EXPECT_EQ(font.Items(0)->Name(), ".notdef");
    EXPECT_EQ(font.Items(1)->Name(), "space");
    EXPECT_EQ(font.GlobalMetrics().fUnitsPerEm, 2048);
    EXPECT_EQ(font.GlobalMetrics().fFontEmbedding, 4);
    EXPECT_EQ(font.Items(0)->MainOutline()->NumberOfContours(), 2);
    EXPECT_EQ(font.Items(1)->DefaultMetrics()->IntValueAW(), 550);
    // A text font maps two code points, 0xA0 among them, while a symbol font maps 0xF020 alone.
    // Both code points tested next lead to glyph 1, the space.
    EXPECT_EQ(font.Characters().Count(), symbol ? 1 : 2);
    EXPECT_EQ(font.GlyphIndexByCodepoint(symbol ? 0xF020 : 0xA0), 1);
    EXPECT_EQ(font.GlobalMetrics().fCodePageRange1, symbol ? 0x80000000u : 0u);
    EXPECT_EQ(font.GetDefaultVarInstance().Panose.FamilyType, symbol ? 5 : 2);
    EXPECT_TRUE(font.GetDefaultVarInstance().Include);
    EXPECT_TRUE(font.GetDefaultVarInstance().Selected);
    EXPECT_EQ(font.DisplayName(), "New Font");
    EXPECT_EQ(font.LayerInstance().Layer(), font.FontMasters().DefaultMaster());
  }

  TFontContainer font;
  // With no instance in the list the getter returns the list's Dummy, so its reference is valid
  // but does not stand for an instance of the font. Comparing addresses tells the two apart.
  EXPECT_EQ(&font.GetDefaultVarInstance(), &font.VarInstances().Dummy());
  font.ForceDefaultInstance();
  font.ForceDefaultInstance();  // found, not added again
  EXPECT_EQ(font.VarInstances().Count(), 1);
  TVarInstance& instance = font.VarInstances()[0];
  // Family and style are trimmed and joined by a space. Regular is left out of the name, and an
  // empty family falls back to "Font".
  struct TCase {
    std::string Family, Style, Expected;
  } cases[] = {
      {" Sans ", "Bold", "Sans Bold"},
      {"Sans", "Regular", "Sans"},
      {"", "Regular", "Font"},
      {"", "", "Font"},
      {"Sans", " Light ", "Sans Light"},
  };
  for (const TCase& c : cases) {
    font.GlobalMetrics().fFontName.SetDefaultName(c.Family);
    instance.StyleName.SetDefaultName(c.Style);
    EXPECT_EQ(font.DisplayName(), c.Expected) << c.Family << "/" << c.Style;
  }
  TGarbageCollector::SetActive(true);
}

// DejaVu Sans read as the importer does: every glyf record into the default
// master layer of a container, components linked through the font, hmtx
// metrics applied. Component lists, advance widths and the composites'
// left side bearings (of the decomposed outline) equal fontTools'.
TEST(GlyphLayersRealFont, DejaVuSansComposites) {
  testing::EnsureReferenceData();
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const auto dump = testing::RunOracleCached("model/oracle/glyph_components.py", {path});
  ASSERT_EQ(dump.Status, 0);
  const auto lines = dump.Lines();
  ASSERT_GT(lines.size(), 1000u);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TBytesStream stream(file);
  // The first line holds a five-character label and then the file offset of the glyf table. The
  // Start and End of the rows count from there.
  const int64_t glyf = std::stoll(lines[0].substr(5));

  // One glyph of the dump. Start and End bound its glyf record, Contours is negative for a
  // composite, as in the glyf format, and Components pairs a base name with its x and y offsets.
  struct TRow {
    std::string Name;
    int64_t Start, End, AW, LSB, Contours;
    std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> Components;
  };
  std::vector<TRow> rows;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::istringstream line(lines[i]);
    TRow r;
    // Read to get past the number; the row's position in the list serves as the glyph index from
    // here on.
    int64_t gid;
    line >> gid >> r.Name >> r.Start >> r.End >> r.AW >> r.LSB >> r.Contours;
    std::string base;
    int64_t dx, dy;
    while (line >> base >> dx >> dy) r.Components.push_back({base, {dx, dy}});
    rows.push_back(std::move(r));
  }

  TFontContainer font;
  font.GlobalMetrics().fUnitsPerEm = 2048;
  font.ForceDefaultInstance();
  font.BeginUpdate();
  for (const TRow& r : rows) {
    TGlyphContainer* g = font.AddGlyph();
    g->SetName(r.Name);
    // Equal offsets mean that the glyph has no record, as is usual for a space, so there is
    // nothing to read.
    if (r.End > r.Start)
      g->MainOutline()->LoadFromGlyfStream(stream, g->GlyphIndex(), glyf + r.Start, glyf + r.End);
  }
  // Done after the loop because a composite may refer to a glyph with a higher index, which has to
  // exist before it can be linked.
  for (TGlyphContainer* g : font.List()) g->InitCompositeConnections();
  // The components as read (applying the metrics below may move them).
  for (size_t i = 0; i < rows.size(); ++i) {
    const TRow& r = rows[i];
    const TOutlineComponents& members = font.Items(static_cast<int32_t>(i))->MainOutline()->Elements().OutlineComponents();
    ASSERT_EQ(members.Count(), static_cast<int32_t>(r.Components.size())) << r.Name;
    for (int32_t k = 0; k < members.Count(); ++k) {
      const auto& expected = r.Components[static_cast<size_t>(k)];
      ASSERT_NE(members[k]->GetGlyph(), nullptr) << r.Name;
      EXPECT_EQ(members[k]->GetGlyph()->GlyphName(), expected.first) << r.Name;
      EXPECT_EQ(members[k]->offsetX, expected.second.first) << r.Name;
      EXPECT_EQ(members[k]->offsetY, expected.second.second) << r.Name;
    }
  }
  // As the importer does: every difference is taken against the outlines as
  // stored before any is applied (a composite's components follow the
  // differences of their glyphs).
  for (size_t i = 0; i < rows.size(); ++i)
    font.Items(static_cast<int32_t>(i))->Layers()->DefaultMaster()->Metrics().InitHmtxMetrics(double(rows[i].LSB),
                                                                                               double(rows[i].AW));
  for (size_t i = 0; i < rows.size(); ++i) font.Items(static_cast<int32_t>(i))->Layers()->DefaultMaster()->ProcessHorDiff();
  font.EndUpdate(false);

  int composites = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TRow& r = rows[i];
    TGlyphContainer* g = font.Items(static_cast<int32_t>(i));
    TOutlineMetrics& metrics = *g->DefaultMetrics();
    ASSERT_EQ(metrics.IntValueAW(), r.AW) << r.Name;
    if (r.Contours < 0) {
      EXPECT_EQ(metrics.IntValueHmxtLSB(), r.LSB) << r.Name;
      ++composites;
    }
  }
  // Shows that the bearing comparison above really ran and did not pass for lack of composites.
  EXPECT_GT(composites, 2000);

  // Usage flags from the components: every placed glyph and only those.
  font.BeginUpdate();
  font.UpdateGlyphMemberFlags();
  // The base names come from the dump and not from the model. The comparison works both ways: a
  // flag on a glyph that is not placed fails, and so does a placed glyph without the flag.
  std::set<std::string> placed;
  for (const TRow& r : rows)
    for (const auto& c : r.Components) placed.insert(c.first);
  for (TGlyphContainer* g : font.List())
    EXPECT_EQ(g->Flags().Contains(GF::gfIsCompositeGlyphMember), placed.count(g->Name()) > 0) << g->Name();
  font.EndUpdate(false);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

TEST(GlyphNaming, BasicUniqueAndOtherCaseNames) {
  TFontContainer font;
  testing::OpenTestFont(font);
  for (int i = 0; i < 8; ++i) font.AddGlyph();
  // Glyph 2 has a width but no ink and is expected as nonmarkingreturn. Glyph 4 gets ink and no
  // code point, and its basic name stays empty.
  font.Items(2)->DefaultMetrics()->InitAW(500);
  font.Items(4)->MainOutline()->Elements().AddPath(Box(0, 0, 10, 10));
  const std::vector<std::string> expected{".notdef", ".null", "nonmarkingreturn", "", "", "A", "a", "b"};
  for (int i = 5; i < 8; ++i) font.AddCharacter(std::vector<int32_t>{0x41, 0x61, 0x62}[size_t(i - 5)], i);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(font.GenerateGlyphNameBasic(i), expected[size_t(i)]) << i;
  for (int i = 0; i < 8; ++i) font.Items(i)->SetName(expected[size_t(i)]);
  // Gives b an upper-case partner for the other-case names further down. Naming glyph 4 A.001
  // takes the first suffix, so a second A has to become A.002.
  font.Items(3)->SetName("B");
  font.AddCharacter(0x42, 3);
  font.Items(4)->SetName("A.001");

  // Glyph is the one asking for the name, and a name it already holds is no clash. An empty name
  // is replaced by one built from the index in three digits, so glyph 7 gets Glyph.007.
  struct TCase {
    int Glyph;
    std::string Name, Expected;
  } cases[] = {
      {5, "A", "A"},            // its own name
      {7, "A", "A.002"},        // A and A.001 are taken
      {7, "A.001", "A.002"},    // counting goes on from the suffix
      {7, "b.sc", "b.sc"},
      {7, "", "Glyph.007"},
      {7, "nonmarkingreturn", "nonmarkingreturn.001"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(font.ForceUniqueGlyphName(font.Items(c.Glyph), c.Name), c.Expected) << c.Name;
  // Counting here uses no leading zeros. When the bare name is free it is returned as it is, even
  // though x.1 is taken.
  EXPECT_EQ(TFontContainer::MakeUniqueName({"x", "x.1"}, "x"), "x.2");
  EXPECT_EQ(TFontContainer::MakeUniqueName({"x.1"}, "x"), "x");

  // The name is split at the underscore, each part is exchanged for the glyph of its other case,
  // and the suffix is put back: a gives A, b gives B.
  TGlyphNameExtendedInfo info = font.GetGlyphNameInfo("a_b.sc");
  EXPECT_EQ(info.GNCase, TGNCase::gncLower);
  EXPECT_EQ(info.GNOtherCase, "A_B.sc");  // the glyphs of the upper-case code points
  EXPECT_EQ(info.Members, 2);
  info = font.GetGlyphNameInfo("A_b");
  EXPECT_EQ(info.GNCase, TGNCase::gncMixed);
  EXPECT_EQ(info.GNOtherCase, "a_B");
  // No glyph is named x, so there is no code point to tell a case from, and the name comes back
  // unchanged.
  info = font.GetGlyphNameInfo("x.ss01");
  EXPECT_EQ(info.GNCase, TGNCase::gncUndefined);
  EXPECT_EQ(info.GNOtherCase, "x.ss01");

  font.ClearGlyphNames();
  for (TGlyphContainer* g : font.List()) EXPECT_TRUE(g->Name().empty());
  testing::CloseTestFont(font);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// A smart component placed with smart coordinates is drawn as the glyph's
// smart instance made from its layer at the composite's master.
TEST_F(GlyphLayers, SmartComponentsPlaceTheirSmartInstance) {
  TGlyphContainer* stem = Simple("stem", Box(0, 0, 100, 100));
  TSmartAxis* axis = stem->SmartAxes().Add();
  axis->SetName("width");
  axis->SetMinValue(0);
  axis->SetDefaultValue(50);
  axis->SetMaxValue(100);
  auto layer = std::make_unique<TGlyphLayerSmart>(stem->Layers());
  // On the normalized axis the default 50 is 0 and the maximum 100 is 1, so the box 200 wide is
  // the shape at the maximum.
  layer->SmartTuple().Assign(TVarTuple{1});
  layer->Outline().Elements().AddPath(Box(0, 0, 200, 100));
  stem->Layers()->Add(std::move(layer));

  TGlyphContainer* user = fFont.AddGlyph();
  ASSERT_TRUE(Main(user).AddGlyphMember(stem));
  TCompositeMember& member = *Main(user).Elements().OutlineComponents()[0];
  // Draws the composite afresh on each call and reads x of point 2, so a new smart coordinate
  // shows without further steps.
  auto rightOf = [&] {
    TOutlineContours contours(true);
    Main(user).ConvertToSimple(contours);
    return contours[0]->Items(2)->Coordinate.X;
  };
  EXPECT_EQ(rightOf(), 100);  // no smart coordinates: the plain layer
  member.SetSmartCoordinates(TVarCoordinates{100});
  EXPECT_EQ(rightOf(), 200);
  // Halfway between default and maximum: (75 - 50) / (100 - 50) = 0.5, and 100 + 0.5 * (200 - 100)
  // = 150.
  member.SetSmartCoordinates(TVarCoordinates{75});
  EXPECT_EQ(rightOf(), 150);
}

TEST_F(GlyphLayers, OpenContoursAndIssuesOverTheWholeFont) {
  EXPECT_FALSE(fFont.HasOpenContours());
  auto open = Box(0, 0, 50, 50);
  // Box returns a closed contour, so it is opened by hand; acute then has one closed and one open
  // contour.
  open->SetClosed(false);
  Main(Acute).Elements().AddPath(std::move(open));
  EXPECT_TRUE(fFont.HasOpenContours());

  TOutlineIssues& issues = A->Layers()->DefaultMaster()->Issues();
  // Called for its side effect: the answer is worked out and cached, which gives the font-wide
  // invalidation something to clear.
  issues.ContoursWrongDirection();
  ASSERT_TRUE(issues.Calculated());
  fFont.InvalidateValidationIssues();
  EXPECT_FALSE(issues.Calculated());

  fFont.DeleteOpenContours();
  EXPECT_FALSE(fFont.HasOpenContours());
  // The open contour alone is gone; the closed boxes of acute and A are still there.
  EXPECT_EQ(Main(Acute).Elements().OutlineContours().Count(), 1);
  EXPECT_EQ(Main(A).Elements().OutlineContours().Count(), 1);
}

}  // namespace
}  // namespace vc
