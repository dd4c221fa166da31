// The glyph's anchors and a layer's background: copying them into the
// background, swapping them with it (twice gives everything back), clearing
// the background, and the background's anchor sets in the offset-table
// record and in the background record, inside a font with five masters.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../layout/anchor_layers_fixture.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/glyph_layers.h"

namespace vc {
namespace {

using testing::SlotText;
using GP = TGlyphPropertyFlag;

// Two anchor stores are compared here: the glyph's sets in Set().Anchors(), found by glyph, class
// and master, and the list a background layer holds itself. The tests start from one box in
// regular and three glyph anchors, two at M(0) and one at M(1), so anything that strays into
// another master shows up.
class GlyphLayerBackgroundAnchorsTest : public testing::AnchorFontTest {
protected:
  // The base SetUp must run first because Set(), G() and M() are used right after it. The ids are
  // rebuilt once all three classes exist, before an anchor set is made for any of them.
  void SetUp() override {
    AnchorFontTest::SetUp();
    top = Set().AnchorClasses().CreateClass("top");
    bottom = Set().AnchorClasses().CreateClass("bottom");
    mid = Set().AnchorClasses().CreateClass("mid");
    Set().AnchorClasses().RebuildIds();
    glyph = G("A");
    regular = glyph->Layers()->ForceMaster(M(0), false);
    thin = glyph->Layers()->ForceMaster(M(1), false);
    // The glyph's anchors: top at both masters, bottom at the default one.
    Put(Set().Anchors().ForceAnchorSet(glyph, top, false)->AnchorsLayers(), M(0), 0, 10, 20);
    // The number after the master is the slot, followed by x and y. This second top anchor serves
    // as a control: work on regular must leave (30,40) alone.
    Put(Set().Anchors().ForceAnchorSet(glyph, top, false)->AnchorsLayers(), M(1), 0, 30, 40);
    Put(Set().Anchors().ForceAnchorSet(glyph, bottom, false)->AnchorsLayers(), M(0), 0, 5, -5);
    AddBox(*regular, 0, 0, 100, 100);
  }
  // The points run bottom left, top left, top right, bottom right, all on the curve. Each call
  // adds exactly one contour, so the tests can use contour counts to tell outlines apart.
  static void AddBox(TBaseGlyphLayer& aLayer, double x0, double y0, double x1, double y1) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    for (const TCoordinatePoint& p : {TCoordinatePoint{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}})
      c->AddNewPointDouble(p.X, p.Y, true);
    c->SetClosed(true);
    aLayer.Outline().Elements().AddPath(std::move(c));
  }
  // The slots of the set of aClass (base side) at aMaster; "none" without.
  static std::string Slots(const TVarAnchorSetList* aList, TAnchorClass* aClass, TFontMaster* aMaster) {
    // A missing list, set or master layer all give "none". A layer that exists but has an empty
    // slot prints "-" for it, so an anchor in slot 1 alone reads "- (-3,4)".
    TVarAnchorSet* set = aList ? aList->FindAnchorSet(aClass, false) : nullptr;
    TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(aMaster) : nullptr;
    return layer ? SlotText(layer->Anchors()) : "none";
  }
  // The list is looked up afresh on each call, so checks after a swap do not rely on an earlier
  // pointer. It stays null if the lookup sets nothing, which Slots accepts.
  TVarAnchorSetList* GlyphSets() {
    TVarAnchorSetList* list = nullptr;
    Set().Anchors().FindByGlyph(glyph, list);
    return list;
  }
  TBackgroundLayer& Background(TGlyphLayerNew& aLayer) {
    // Called for its effect only: it makes the background if there is none, so the pointer fetched
    // next can be dereferenced. The feature set is attached before a test adds anchor sets to the
    // list.
    aLayer.Background();
    TBackgroundLayer* b = aLayer.BackgroundIfExists();
    b->Anchors().SetFeatureSet(&Set());
    return *b;
  }
  // Every call writes to a new stream, so the bytes start at the record's own beginning and can be
  // compared with other results directly.
  static std::vector<uint8_t> Write(const std::function<void(TStream&)>& aWrite) {
    TMemoryStream s;
    aWrite(s);
    return testing::StreamBytes(s);
  }

  // Raw pointers filled in by SetUp; the fixture never deletes them.
  TAnchorClass *top = nullptr, *bottom = nullptr, *mid = nullptr;
  TGlyphContainer* glyph = nullptr;
  TGlyphLayerMaster *regular = nullptr, *thin = nullptr;
};

TEST_F(GlyphLayerBackgroundAnchorsTest, CopyToBackgroundTakesTheMastersAnchorsWithoutSelection) {
  TBackgroundLayer& background = Background(*regular);
  Put(background.Anchors().ForceAnchorSet(mid, false)->AnchorsLayers(), M(0), 0, 1, 1);
  // Slot 1 is used on purpose. The glyph's top has only slot 0, so the later "(10,20)" proves that
  // the old set was replaced as a whole, not merged slot by slot.
  Put(background.Anchors().ForceAnchorSet(top, false)->AnchorsLayers(), M(0), 1, 99, 99);

  // Adding: the glyph's sets of this master replace theirs, the others stay.
  regular->CopyToBackground(true);
  EXPECT_EQ(background.Outline().NumberOfContours(), 1);
  EXPECT_EQ(Slots(&background.Anchors(), top, M(0)), "(10,20)");
  EXPECT_EQ(Slots(&background.Anchors(), bottom, M(0)), "(5,-5)");
  EXPECT_EQ(Slots(&background.Anchors(), mid, M(0)), "(1,1)");
  EXPECT_EQ(Slots(&background.Anchors(), top, M(1)), "none");  // only this master's

  // With a selection only the selected elements go; the anchors stay.
  Put(background.Anchors().ForceAnchorSet(top, false)->AnchorsLayers(), M(0), 0, 7, 7);
  // Index 0 is the only box in regular. The copy below replaces the background's outline, so the
  // count stays 1 instead of growing to 2.
  regular->GetSelection().ElementSelection().AddSelection(0);
  regular->CopyToBackground(false);
  EXPECT_EQ(background.Outline().NumberOfContours(), 1);
  EXPECT_EQ(Slots(&background.Anchors(), top, M(0)), "(7,7)");
  EXPECT_EQ(Slots(&background.Anchors(), mid, M(0)), "(1,1)");

  // Replacing: the background's sets become copies of the glyph's.
  regular->GetSelection().Clear();
  regular->CopyToBackground(false);
  EXPECT_EQ(background.Outline().NumberOfContours(), 1);
  // The two sets are top and bottom; mid is gone because the glyph has no such set.
  EXPECT_EQ(background.Anchors().Count(), 2);
  EXPECT_EQ(Slots(&background.Anchors(), top, M(0)), "(10,20)");
  EXPECT_EQ(Slots(&background.Anchors(), mid, M(0)), "none");
  // Copies: the glyph's anchors are untouched by later edits.
  Put(background.Anchors().FindAnchorSet(top, false)->AnchorsLayers(), M(0), 0, 0, 0);
  EXPECT_EQ(Slots(GlyphSets(), top, M(0)), "(10,20)");

  // The background object survives clearing and is only emptied, which is why the reference taken
  // at the start is still used afterwards.
  regular->ClearBackground();
  EXPECT_TRUE(background.Outline().IsEmpty());
  EXPECT_EQ(background.Anchors().Count(), 0);
  EXPECT_EQ(Slots(GlyphSets(), top, M(0)), "(10,20)");
}

TEST_F(GlyphLayerBackgroundAnchorsTest, SwapWithBackgroundTwiceGivesEverythingBack) {
  TBackgroundLayer& background = Background(*regular);
  AddBox(background, 0, 0, 10, 10);
  AddBox(background, 20, 0, 30, 10);
  Put(background.Anchors().ForceAnchorSet(top, false)->AnchorsLayers(), M(0), 0, 77, 88);
  Put(background.Anchors().ForceAnchorSet(mid, false)->AnchorsLayers(), M(0), 0, 1, 1);
  // The addresses are kept to prove that the outline objects themselves change places, rather than
  // their contents being copied.
  TOutlineBase* own = &regular->Outline();
  TOutlineBase* back = &background.Outline();
  // A selection holds element indexes of the outline that is about to leave, so the swap has to
  // drop it.
  regular->GetSelection().ElementSelection().AddSelection(0);

  regular->SwapWithBackground();
  EXPECT_EQ(&regular->Outline(), back);
  EXPECT_EQ(&background.Outline(), own);
  EXPECT_EQ(regular->Outline().NumberOfContours(), 2);
  EXPECT_EQ(regular->GetSelection().ElementSelection().Count(), 0);
  EXPECT_EQ(Slots(&background.Anchors(), top, M(0)), "(10,20)");
  EXPECT_EQ(Slots(&background.Anchors(), bottom, M(0)), "(5,-5)");
  EXPECT_EQ(Slots(&background.Anchors(), mid, M(0)), "none");
  EXPECT_EQ(Slots(GlyphSets(), top, M(0)), "(77,88)");
  EXPECT_EQ(Slots(GlyphSets(), mid, M(0)), "(1,1)");
  // Absence is swapped too: the background had no bottom set, so the glyph loses its own at this
  // master.
  EXPECT_EQ(Slots(GlyphSets(), bottom, M(0)), "none");
  EXPECT_EQ(Slots(GlyphSets(), top, M(1)), "(30,40)");  // another master's stay

  // The outlines' change events follow their new layers.
  background.DoStateChange({}, {TLayerState::lsOutlineChanged});
  background.Outline().Changed();
  EXPECT_TRUE(background.States().Contains(TLayerState::lsOutlineChanged));

  regular->SwapWithBackground();
  EXPECT_EQ(&regular->Outline(), own);
  EXPECT_EQ(&background.Outline(), back);
  EXPECT_EQ(regular->Outline().NumberOfContours(), 1);
  EXPECT_EQ(regular->GetSelection().ElementSelection().Count(), 0);
  EXPECT_EQ(Slots(GlyphSets(), top, M(0)), "(10,20)");
  EXPECT_EQ(Slots(GlyphSets(), bottom, M(0)), "(5,-5)");
  EXPECT_EQ(Slots(GlyphSets(), top, M(1)), "(30,40)");
  EXPECT_EQ(Slots(&background.Anchors(), top, M(0)), "(77,88)");
  EXPECT_EQ(Slots(&background.Anchors(), mid, M(0)), "(1,1)");

  // A helper layer of the same master swaps only its outline: the glyph's
  // anchors belong to its master layers.
  TGlyphLayerDesignHelper* sketch = glyph->Layers()->AddHelper(M(0), "Sketch");
  // The helper has no background before this call; the swap makes one, and its anchor list stays
  // empty although the glyph has anchors at M(0).
  sketch->SwapWithBackground();
  EXPECT_EQ(Slots(GlyphSets(), top, M(0)), "(10,20)");
  EXPECT_EQ(sketch->BackgroundIfExists()->Anchors().Count(), 0);
}

TEST_F(GlyphLayerBackgroundAnchorsTest, BackgroundAnchorsTravelInTheLayerRecords) {
  TBackgroundLayer& background = Background(*regular);
  AddBox(background, 0, 0, 10, 10);
  Put(background.Anchors().ForceAnchorSet(mid, false)->AnchorsLayers(), M(0), 1, -3, 4);
  // The reference bytes for the rest of the test: both record formats must end their background
  // part with exactly this anchor record.
  const auto anchors = Write([&](TStream& s) { TGlyphLayers::SaveHelperLayerAnchors(s, background.Anchors()); });

  // Offset table: the background section ends with the anchor record.
  const auto record = Write([&](TStream& s) { regular->SaveToUniversalStream(s); });
  testing::TBytesStream offsets(record);
  // The record opens with six offsets. The background section runs from o[3] to o[4], so their
  // difference must equal the outline's length plus the anchors' length.
  uint32_t o[6];
  for (uint32_t& v : o) v = ReadCardinal(offsets);
  const auto outline = Write([&](TStream& s) { background.Outline().SaveToUniversalStream(s); });
  ASSERT_EQ(o[4] - o[3], outline.size() + anchors.size());
  EXPECT_EQ(std::vector<uint8_t>(record.begin() + o[3] + long(outline.size()), record.begin() + o[4]), anchors);
  {
    TGlyphLayerMaster* target = G("acute")->Layers()->ForceMaster(M(0), false);
    testing::TBytesStream in(record);
    // Only the outline and background properties are requested; the background's anchors come
    // along with the latter.
    target->LoadFromUniversalStream(in, int64_t(record.size()), true, 1, {GP::gpOutline, GP::gpBackground}, {});
    ASSERT_NE(target->BackgroundIfExists(), nullptr);
    EXPECT_EQ(target->BackgroundIfExists()->Outline().NumberOfContours(), 1);
    EXPECT_EQ(Slots(&target->BackgroundIfExists()->Anchors(), mid, M(0)), "- (-3,4)");
  }
  // Outside a font a record with anchor sets is refused, one without is read.
  {
    // These layers are built without an owning glyph, so there is no font in which to look up the
    // anchor classes.
    TGlyphLayers loose(nullptr);
    TGlyphLayerMaster target(&loose, M(0));
    testing::TBytesStream in(record);
    EXPECT_THROW(target.LoadFromUniversalStream(in, int64_t(record.size()), true, 1, {GP::gpBackground}, {}),
                 FontException);
    // Clearing removes the anchor sets from the next record, and the same target that refused the
    // first one then reads it.
    regular->ClearBackground();
    const auto plain = Write([&](TStream& s) { regular->SaveToUniversalStream(s); });
    testing::TBytesStream in2(plain);
    EXPECT_NO_THROW(target.LoadFromUniversalStream(in2, int64_t(plain.size()), true, 1, {GP::gpBackground}, {}));
  }

  // Background record: flag, precise outline, anchor record.
  AddBox(background, 0, 0, 10, 10);
  // The clearing above emptied the background, so the same anchor is put back; with other values
  // the saved reference bytes would no longer match.
  Put(background.Anchors().ForceAnchorSet(mid, false)->AnchorsLayers(), M(0), 1, -3, 4);
  const auto bytes = Write([&](TStream& s) { regular->SaveBackgroundToStream(s); });
  const auto precise = Write([&](TStream& s) { background.Outline().PreciseSaveToStreamEx(s); });
  ASSERT_EQ(bytes.size(), 1 + precise.size() + anchors.size());
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - long(anchors.size()), bytes.end()), anchors);

  TGlyphLayerMaster* target = G("gravecomb")->Layers()->ForceMaster(M(0), false);
  {
    testing::TBytesStream in(bytes);
    target->LoadBackgroundFromStream(in);
    // The reader must stop exactly at the end of the record, with no bytes left over.
    EXPECT_EQ(in.Position(), in.Size());
    ASSERT_NE(target->BackgroundIfExists(), nullptr);
    EXPECT_EQ(target->BackgroundIfExists()->Outline().NumberOfContours(), 1);
    EXPECT_EQ(Slots(&target->BackgroundIfExists()->Anchors(), mid, M(0)), "- (-3,4)");
    EXPECT_EQ(Write([&](TStream& s) { target->SaveBackgroundToStream(s); }), bytes);
  }
  // A record cut short changes nothing.
  for (size_t cut : {bytes.size() - 1, bytes.size() - anchors.size() - 1, size_t(2)}) {
    SCOPED_TRACE(cut);
    testing::TBytesStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
    target->ClearBackground();
    // Two boxes are set up because the record holds one: a partly applied load would change the
    // count or leave an anchor set behind.
    AddBox(*target->BackgroundIfExists(), 0, 0, 5, 5);
    AddBox(*target->BackgroundIfExists(), 10, 0, 15, 5);
    EXPECT_THROW(target->LoadBackgroundFromStream(in), EReadException);
    EXPECT_EQ(target->BackgroundIfExists()->Outline().NumberOfContours(), 2);
    EXPECT_EQ(target->BackgroundIfExists()->Anchors().Count(), 0);
  }
  // Without a background: one zero byte, and reading it makes none.
  TGlyphLayerMaster* fresh = G("f_i")->Layers()->ForceMaster(M(0), false);
  const auto none = Write([&](TStream& s) { fresh->SaveBackgroundToStream(s); });
  EXPECT_EQ(none, std::vector<uint8_t>{0});
  testing::TBytesStream in(none);
  fresh->LoadBackgroundFromStream(in);
  EXPECT_EQ(fresh->BackgroundIfExists(), nullptr);
}

}  // namespace
}  // namespace vc
