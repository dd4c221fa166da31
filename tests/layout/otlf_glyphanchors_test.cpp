/*
 * Exercises a feature set's per-glyph anchor store: lookups and edits, the project, undo and
 * clipboard streams, inheritance by composite glyphs, selection, and the variation data given to
 * the table writer. The fixture builds a fresh font with two anchor classes for each test. A test
 * places anchors through At, runs store operations, and reads the outcome through Slots, direct
 * lookups or byte-for-byte stream comparison. An anchor is addressed by glyph, class, mark flag,
 * slot and master, where a null master stands for the default one. Later steps of a test often
 * build on anchors left by earlier ones, so statement order inside a body matters.
 */
#include "layout/otlf_glyphanchors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../outline/glyph_layer_test_support.h"
#include "../variation/stream_bytes.h"
#include "anchor_layers_fixture.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "variation/ds_location.h"
#include "variation/item_variation_store.h"

namespace vc {
namespace {

using testing::SlotText;
using testing::StreamBytes;
using testing::TBytes;
using testing::TBytesStream;

// A glyph as a layer sees it: only its index matters here.
class TIndexGlyph : public IComponentGlyph {
public:
  explicit TIndexGlyph(int32_t aIndex) : fIndex(aIndex) {}
  // The selection test hands the store a layer rather than a glyph container; this index is what
  // links that layer to the anchors of the real glyph in the font.
  int32_t GlyphIndex() const override { return fIndex; }
  // From here on the overrides are inert answers that exist because the interface demands them.
  std::string GlyphName() const override { return std::string(); }
  int32_t PreferredCodePoint() override { return -1; }
  bool UsesGlyph(int32_t) const override { return false; }
  bool IsSmartComponent() const override { return false; }
  void InvalidateSmartInterpolator() override {}
  bool MainOutlineIsEmpty() const override { return true; }
  IComponentFont* ComponentFont() const override { return nullptr; }
  std::shared_ptr<TOutlineElements> PlacedElements(TBaseLayer*, const TVarCoordinates&) override { return nullptr; }
  TOutlineBase* MainOutline() const override { return nullptr; }
  TOutlineBase* LayerOutline(TBaseLayer*) const override { return nullptr; }
  TGlyphContainerStates States() const override { return {}; }
  TGlyphContainerFlags Flags() const override { return {}; }
  TGlyphLayers* Layers() const override { return nullptr; }
  bool HasMemberChanges() override { return false; }
  bool HasChangedDependancy() override { return false; }

private:
  int32_t fIndex;
};

class GlyphAnchorsTest : public testing::AnchorFontTest {
protected:
  void SetUp() override {
    AnchorFontTest::SetUp();
    // Creation order matters: top gets id 0 and bottom id 1, and the golden byte streams below
    // contain those ids.
    top = Classes().CreateClass("top");
    bottom = Classes().CreateClass("bottom");
  }
  TGlyphAnchors& Anchors() { return Set().Anchors(); }
  TAnchorClassList& Classes() { return Set().AnchorClasses(); }
  // Sets the anchor and answers it.
  TOTGPOSAnchor* At(const char* aGlyph, TAnchorClass* aClass, bool aMark, int aSlot, int x, int y,
                    TFontMaster* aMaster = nullptr) {
    // ForceAnchor creates whatever is absent on the way, be it the container, the set, the layer
    // or the slot. Asking for slot 1 first also creates slot 0 as a null anchor, which Slots
    // prints as "-".
    TOTGPOSAnchor* a = Anchors().ForceAnchor(G(aGlyph), aClass, aMark, aSlot, aMaster);
    a->SetXCoord(int16_t(x));
    a->SetYCoord(int16_t(y));
    return a;
  }
  // Three outcomes stay distinguishable: "none" when the set or its layer for the master is
  // absent, an empty string when the layer exists without slots, and otherwise the slots in order,
  // such as "- (260,710)".
  std::string Slots(const char* aGlyph, TAnchorClass* aClass, bool aMark, TFontMaster* aMaster = nullptr) {
    TVarAnchorSet* set = Anchors().FindAnchorSet(G(aGlyph), aClass, aMark);
    TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(aMaster ? aMaster : M(0)) : nullptr;
    return layer ? SlotText(layer->Anchors()) : "none";
  }
  // Serves as a snapshot of the whole store, so that a test can show that a failed load changed
  // nothing.
  std::vector<uint8_t> Project() {
    TMemoryStream s;
    Anchors().SaveToProjectStream(s);
    return StreamBytes(s);
  }

  TAnchorClass* top = nullptr;
  TAnchorClass* bottom = nullptr;
};

TEST_F(GlyphAnchorsTest, SetsAnchorsAndDeletion) {
  TAnchorClass* cursive = Classes().EntryExitClass();
  // Entry and exit share the one cursive class and differ by the mark flag: later tests set an
  // entry with the flag true and an exit with it false.
  EXPECT_EQ(Anchors().ForceAnchorSetEntry(G("alef"))->AnchorType(), TAnchorType::atEntry);
  EXPECT_EQ(Anchors().ForceAnchorSetExit(G("alef"))->AnchorClassTypeName(), "Exit");
  EXPECT_EQ(Anchors().ForceAnchorSet(G("A"), top, false)->AnchorClassTypeName(), "Base");
  EXPECT_EQ(Anchors().ForceAnchorSet(G("acute"), top, true)->AnchorType(), TAnchorType::atMark);
  EXPECT_EQ(Anchors().FindAnchorSetEntry(G("alef"))->AnchorClass(), cursive);
  EXPECT_TRUE(Anchors().GlyphHasMarkAnchors(G("acute")));
  EXPECT_FALSE(Anchors().GlyphHasMarkAnchors(G("A")));

  At("A", top, false, 0, 250, 700);
  At("A", top, false, 0, 260, 720, M(2));
  EXPECT_EQ(Anchors().FindAnchor(G("A"), top, false, 0, nullptr)->XCoord(), 250);
  // The literal 0 selects the overload taking a class id, because int is an exact match for it;
  // top has id 0, and the unknown id 7 below answers null.
  EXPECT_EQ(Anchors().FindAnchor(G("A"), 0, false, 0, M(2))->XCoord(), 260);
  EXPECT_EQ(Anchors().FindAnchor(G("A"), 7, false, 0, M(2)), nullptr);
  EXPECT_EQ(Anchors().FindAnchor(G("A"), top, false, 1, nullptr), nullptr);
  // Thin never received an anchor, so the set has no layer for it and the lookup answers null
  // instead of falling back to the default master.
  EXPECT_EQ(Anchors().FindBaseAnchors(G("A"), top, M(1)), nullptr);
  std::vector<TFontMaster*> masters;
  Anchors().CollectMasters(G("A"), masters);
  EXPECT_EQ(masters, (std::vector<TFontMaster*>{M(0), M(2)}));
  // Two masters hold this anchor, yet the count is 1: it counts slots in use, not layers.
  EXPECT_EQ(Anchors().FindAnchorSet(G("A"), top, false)->UsedAnchorCount(), 1);

  // Deleting the glyph's last anchors removes its container and tells it.
  fFont.BeginUpdate();
  Anchors().DeleteAnchor(G("A"), top, false, 0, M(1));  // no layer there: nothing
  EXPECT_FALSE(G("A")->States().Contains(TGlyphContainerState::gsAnchorChanged));
  // The null master limits the deletion to the default layer. The Black layer keeps the set and
  // the container alive until the next call removes it as well.
  Anchors().DeleteAnchor(G("A"), top, false, 0, nullptr);
  EXPECT_EQ(Slots("A", top, false, M(2)), "(260,720)");
  Anchors().DeleteAnchor(G("A"), top, false, 0, M(2));
  EXPECT_TRUE(G("A")->States().Contains(TGlyphContainerState::gsAnchorChanged));
  fFont.EndUpdate(false);
  EXPECT_EQ(Anchors().ByGlyph(G("A")), nullptr);

  // A class that goes takes its sets along.
  At("A", top, false, 0, 1, 1);
  At("A", bottom, false, 0, 2, 2);
  // Only sets of the given class go; the container survives because its bottom set remains.
  Anchors().DeleteClassReferences(top);
  EXPECT_EQ(Anchors().FindAnchorSet(G("A"), top, false), nullptr);
  EXPECT_NE(Anchors().FindAnchorSet(G("A"), bottom, false), nullptr);
}

TEST_F(GlyphAnchorsTest, ReplaceAnchorClassKeepsTheLaterSet) {
  At("A", top, false, 0, 10, 10);
  At("A", bottom, false, 0, 20, 20);
  At("A", top, true, 0, 30, 30);
  // After the rename two base sets would both belong to bottom, (10,10) and (20,20); the one later
  // in the list wins. The mark set has no rival, so it simply changes class, and three sets become
  // two.
  Anchors().ReplaceAnchorClass(top, bottom);
  const TVarAnchorSetList& list = Anchors().ByGlyph(G("A"))->VarAnchorSetList();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(Slots("A", bottom, false), "(20,20)");
  EXPECT_EQ(Slots("A", bottom, true), "(30,30)");
}

TEST_F(GlyphAnchorsTest, ProjectStreamGoldenAndDamaged) {
  At("acute", top, true, 0, 100, 650);
  At("alef", Classes().EntryExitClass(), false, 0, 5, 6, M(1));
  At("A", bottom, false, 1, 7, 8);
  // Layout: container count, then per container the glyph index and set count; per set the class
  // id, mark flag and layer count; per layer the master index and slot count; per slot a null flag
  // and two floats. A null slot still carries its coordinates, as with slot 0 of A: flag 1, then 0
  // and 0. The cursive class is written as id -1. Containers come in insertion order: glyphs 2, 8,
  // 1.
  const std::vector<uint8_t> golden = TBytes()
      .LE32(3)
      .LE32(2).LE32(1).LE32(0).U8(1).LE32(1).LE32(0).LE32(1).U8(0).Sgl(100).Sgl(650)
      .LE32(8).LE32(1).LE32(0xFFFFFFFF).U8(0).LE32(1).LE32(1).LE32(1).U8(0).Sgl(5).Sgl(6)
      .LE32(1).LE32(1).LE32(1).U8(0).LE32(1).LE32(0).LE32(2).U8(1).Sgl(0).Sgl(0).U8(0).Sgl(7).Sgl(8)
      .b;
  EXPECT_EQ(Project(), golden);

  TBytesStream in(golden);
  // The store still holds the same anchors here, so an equal stream afterwards shows that loading
  // replaces the content and does not add to it.
  Anchors().LoadFromStreamVL14(in);
  EXPECT_EQ(Project(), golden);

  std::vector<std::vector<uint8_t>> damaged;
  // Cuts the stream at every third length, starting with an empty one.
  for (size_t n = 0; n < golden.size(); n += 3) damaged.emplace_back(golden.begin(), golden.begin() + long(n));
  damaged.push_back(golden);
  damaged.back()[4] = 99;  // glyph index
  damaged.push_back(golden);
  damaged.back()[12] = 9;  // class id
  damaged.push_back(golden);
  damaged.back()[20] = 5;  // master index
  for (const auto& bytes : damaged) {
    TBytesStream s(bytes);
    EXPECT_THROW(Anchors().LoadFromStreamVL14(s), EReadException);
    // The comparison runs after each failure, so a load that raised must have left the previous
    // anchors in place, not a half-read store.
    EXPECT_EQ(Project(), golden);
  }

  // Sorted: containers by glyph index, cursive sets first.
  At("alef", Classes().EntryExitClass(), true, 0, 1, 1);
  At("alef", top, false, 0, 1, 1);
  Anchors().ForceAnchorSet(G("alef"), bottom, false);
  // A was added last but has the lowest glyph index, so it moves to the front. Within alef the two
  // cursive sets precede top and bottom.
  Anchors().SortEx();
  EXPECT_EQ(Anchors().Items(0).Glyph(), G("A"));
  const TVarAnchorSetList& alef = Anchors().ByGlyph(G("alef"))->VarAnchorSetList();
  EXPECT_TRUE(alef.Items(0).AnchorClass()->IsCursive());
  EXPECT_TRUE(alef.Items(1).AnchorClass()->IsCursive());
  EXPECT_EQ(alef.Items(2).AnchorClass(), top);
  EXPECT_EQ(alef.Items(3).AnchorClass(), bottom);
}

TEST_F(GlyphAnchorsTest, UndoStreams) {
  At("A", top, false, 0, 1, 2);
  At("acute", top, true, 0, 3, 4);
  TMemoryStream none;
  // The undo stream covers only glyphs marked for deletion, so without a mark it is just a zero
  // count.
  Anchors().SaveToUndoStream(none);
  EXPECT_EQ(StreamBytes(none), TBytes().LE32(0).b);

  fFont.BeginUpdate();
  G("acute")->MarkForDeletion();
  TMemoryStream undo;
  // Saving has to come before DeleteMarkedGlyphs, since the stream is filled from the live
  // anchors. It ends at the end of the stream, hence the rewind before loading.
  Anchors().SaveToUndoStream(undo);
  EXPECT_EQ(undo.Position(), undo.Size());
  Anchors().DeleteMarkedGlyphs();
  EXPECT_EQ(Anchors().ByGlyph(G("acute")), nullptr);
  EXPECT_NE(Anchors().ByGlyph(G("A")), nullptr);
  // Changed between saving and restoring on purpose: undo must bring back acute and leave the
  // newer (9,9) on A alone.
  At("A", top, false, 0, 9, 9);
  undo.SetPosition(0);
  Anchors().LoadFromUndoStream(undo);
  EXPECT_EQ(Slots("acute", top, true), "(3,4)");
  EXPECT_EQ(Slots("A", top, false), "(9,9)");
  G("acute")->ResetStates();  // the glyph stays in the font
  fFont.EndUpdate(false);

  // Masters: nothing marked and every set with a layer writes a zero count;
  // a set without layers answers drAll and is written.
  TMemoryStream masters;
  Anchors().SaveToUndoStreamMasters(masters);
  EXPECT_EQ(StreamBytes(masters), TBytes().LE32(0).b);
  // Forcing a set, unlike forcing an anchor, adds no layer, which gives the layerless case. The
  // top set on A has a layer and stays out of the stream.
  Anchors().ForceAnchorSet(G("A"), bottom, true);
  TMemoryStream empty;
  Anchors().SaveToUndoStreamMasters(empty);
  EXPECT_EQ(StreamBytes(empty), TBytes().LE32(1).LE32(1).LE32(1).U8(1).LE32(0).b);

  At("A", top, false, 0, 50, 60, M(3));
  M(3)->MarkForDeletion();
  TMemoryStream marked;
  // Must run while the marked master still has its layers; DeleteMaster then drops them. The
  // restore adds back the layer of that master only, so the default layer keeps (9,9).
  Anchors().SaveToUndoStreamMasters(marked);
  Anchors().DeleteMaster(M(3));
  EXPECT_EQ(Slots("A", top, false, M(3)), "none");
  marked.SetPosition(0);
  Anchors().LoadFromUndoStreamMasters(marked);
  EXPECT_EQ(Slots("A", top, false, M(3)), "(50,60)");
  EXPECT_EQ(Slots("A", top, false), "(9,9)");
}

// A glyph's anchors copied through the clipboard into another font whose
// masters and classes differ: classes are found or made by name, masters by
// location.
TEST_F(GlyphAnchorsTest, UniversalRoundTripIntoAnotherFont) {
  At("A", top, false, 0, 250, 700);
  At("A", top, false, 1, 260, 710, M(2));
  At("A", Classes().EntryExitClass(), true, 0, 5, 5, M(4));
  TMemoryStream clip;
  Anchors().SaveToUniversalStream(clip, G("A"));

  TFontContainer other;
  TVariationAxis* wght = other.VariationAxes().AddVariationAxis(-1);
  wght->InitByTag("wght");
  wght->minValue = 100;
  wght->defaultValue = 400;
  wght->maxValue = 900;
  TVariationAxis* wdth = other.VariationAxes().AddVariationAxis(-1);
  wdth->InitByTag("wdth");
  wdth->minValue = 75;
  wdth->defaultValue = 100;
  wdth->maxValue = 125;
  other.VariationAxes().RebuildIds();
  // Black comes first and Regular second, the reverse of their order in the fixture font. Matching
  // masters by index would put the pasted anchors in the wrong ones.
  other.FontMasters().AddMasterAt(TVarTuple{1, 0}, false)->SetName("Black");
  other.FontMasters().AddDefault()->SetName("Regular");
  other.FontMasters().RebuildIds();
  other.BeginUpdate();
  other.AddGlyph()->SetName("B");
  other.EndUpdate(false);
  TOpenTypeFeatureSet& target = other.FeatureSet();
  target.AnchorClasses().CreateClass("bottom");
  TGlyphContainer* B = other.Items(0);
  // Existing content that the paste has to replace: afterwards the bottom set on B is gone, while
  // the class itself stays, so the font ends up with two classes.
  target.Anchors().ForceAnchor(B, target.AnchorClasses().Items(0), false, 0, nullptr)->SetXCoord(1);

  clip.SetPosition(0);
  // The last argument scales coordinates; 1.0 keeps them.
  target.Anchors().LoadFromUniversalStream(clip, B, 1.0);
  EXPECT_EQ(target.AnchorClasses().Count(), 2);
  TAnchorClass* pastedTop = target.AnchorClasses().FindClass("top");
  ASSERT_NE(pastedTop, nullptr);
  EXPECT_EQ(target.Anchors().FindAnchorSet(B, target.AnchorClasses().Items(0), false), nullptr);
  TFontMaster* black = &other.FontMasters().Items(0);
  TFontMaster* regular = &other.FontMasters().Items(1);
  EXPECT_EQ(target.Anchors().FindAnchor(B, pastedTop, false, 0, regular)->XCoord(), 250);
  EXPECT_EQ(target.Anchors().FindAnchor(B, pastedTop, false, 1, black)->YCoord(), 710);
  // The Wide master did not exist there: pasting made it.
  ASSERT_EQ(other.FontMasters().Count(), 3);
  EXPECT_TRUE(TOTGPOSAnchor::IsSet(target.Anchors().FindEntry(B, &other.FontMasters().Items(2))));
  // The new master sits at the upper end of the second axis, the location Wide has in the source
  // font, which shows that the location travelled with the anchors.
  EXPECT_EQ(other.FontMasters().Items(2).Tuple().Get(1), 1.0);

  // Back again: the same anchors in the same masters here, no master added.
  TMemoryStream back;
  target.Anchors().SaveToUniversalStream(back, B);
  back.SetPosition(0);
  // Each location already exists in this font, so the count stays at five. Slot positions survive
  // both trips too: in Black, slot 0 is still null ahead of (260,710).
  Anchors().LoadFromUniversalStream(back, G("f_i"), 1.0);
  EXPECT_EQ(fFont.FontMasters().Count(), 5);
  EXPECT_EQ(Slots("f_i", top, false), "(250,700)");
  EXPECT_EQ(Slots("f_i", top, false, M(2)), "- (260,710)");
  EXPECT_TRUE(Anchors().FindEntry(G("f_i"), M(4))->SameCoord(5, 5));
  EXPECT_EQ(Anchors().ByGlyph(G("f_i"))->VarAnchorSetList().Count(), 2);

  // Damaged clipboard data leaves the pasted glyph's anchors as they were.
  const std::vector<uint8_t> bytes = StreamBytes(clip);
  TMemoryStream before;
  // Taken after the successful paste; each truncated load below must leave B producing exactly
  // these bytes.
  target.Anchors().SaveToUniversalStream(before, B);
  const std::vector<uint8_t> kept = StreamBytes(before);
  for (size_t n = 0; n < bytes.size(); n += 5) {
    TBytesStream cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
    EXPECT_THROW(target.Anchors().LoadFromUniversalStream(cut, B, 1.0), EReadException) << n;
    TMemoryStream now;
    target.Anchors().SaveToUniversalStream(now, B);
    EXPECT_EQ(StreamBytes(now), kept) << n;
  }
  std::vector<uint8_t> flipped = bytes;
  // Bytes 0 to 3 hold the set count, so byte 4 is the first flag; a value other than 0 or 1 is
  // rejected.
  flipped[4] = 7;  // cursive flag of the first set
  TBytesStream bad(flipped);
  EXPECT_THROW(target.Anchors().LoadFromUniversalStream(bad, B, 1.0), EReadException);

  // A glyph without anchors writes a zero count; pasting that clears.
  TMemoryStream nothing;
  Anchors().SaveToUniversalStream(nothing, G("beh"));
  EXPECT_EQ(StreamBytes(nothing), TBytes().LE32(0).b);
  nothing.SetPosition(0);
  target.Anchors().LoadFromUniversalStream(nothing, B, 1.0);
  EXPECT_EQ(target.Anchors().ByGlyph(B), nullptr);
}

TEST_F(GlyphAnchorsTest, UniversalInstanceAndImportMaster) {
  At("A", top, false, 0, 100, 700);
  At("A", top, false, 0, 300, 700, M(2));
  TMemoryStream clip;
  // Halfway between the default and Black: x is 100 + (300 - 100) * 0.5 = 200, and y is 700 in
  // both masters.
  TLayerInterpolated half(TVarTuple{0.5, 0});
  Anchors().SaveToUniversalStreamInstance(clip, G("A"), &half);
  // The record for a single layer is shorter than the full clipboard form: no layer count and no
  // master name or location, because the target master is given when pasting.
  EXPECT_EQ(StreamBytes(clip), TBytes().LE32(1).U8(0).Uni("top").U8(0).LE32(1).U8(1).LE32(200).LE32(700).b);
  clip.SetPosition(0);
  At("Aacute", top, false, 0, 1, 1, M(3));
  At("Aacute", bottom, false, 0, 2, 2, M(3));
  // Scale 2.0 turns (200,700) into (400,1400). The paste replaces the whole layer of the target
  // master, so bottom, which had anchors only there, loses its last layer and its set disappears.
  Anchors().LoadFromUniversalStreamInstance(clip, G("Aacute"), 2.0, M(3));
  EXPECT_EQ(Slots("Aacute", top, false, M(3)), "(400,1400)");
  EXPECT_EQ(Anchors().FindAnchorSet(G("Aacute"), bottom, false), nullptr);

  // Import the Black master of another font into the Wide master here.
  TFontContainer source;
  source.FontMasters().AddDefault();
  source.BeginUpdate();
  source.AddGlyph()->SetName("A");
  source.AddGlyph()->SetName("nothere");
  source.EndUpdate(false);
  TOpenTypeFeatureSet& from = source.FeatureSet();
  TAnchorClass* ring = from.AnchorClasses().CreateClass("ring");
  from.Anchors().ForceAnchor(source.Items(0), ring, false, 0, nullptr)->SetXCoord(77);
  from.Anchors().ForceAnchor(source.Items(1), ring, false, 0, nullptr)->SetXCoord(88);
  // Glyphs are paired by name: A has index 0 in the source but 1 here. The class ring is created
  // on demand, since this font lacks it.
  Anchors().ImportMaster(M(4), from.Anchors(), source.FontMasters().DefaultMaster());
  TAnchorClass* imported = Classes().FindClass("ring");
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(Slots("A", imported, false, M(4)), "(77,0)");
  EXPECT_EQ(Slots("A", top, false, M(4)), "");  // every set got an (empty) layer
}

// The composite examples: anchors of the components copied into the
// composite, offset to where each component sits.
TEST_F(GlyphAnchorsTest, AutoAttachment) {
  TOTGPOSAnchor* componentTop = At("A", top, false, 0, 250, 700);
  // The arguments after the two glyphs are the first slot to fill and the offset: slot 1 receives
  // (250 + 600, 700 + 0). Slot 0 of the composite stays null.
  Anchors().AssignKnownBaseMarks(G("A"), G("Aacute"), 1, 600, 0, M(0));
  TOTGPOSAnchor* inherited = Anchors().FindAnchor(G("Aacute"), top, false, 1, M(0));
  ASSERT_TRUE(TOTGPOSAnchor::IsSet(inherited));
  EXPECT_TRUE(inherited->SameCoord(850, 700));
  EXPECT_TRUE(inherited->AutoAttach());
  // The component's anchor is flagged as well, so both ends of the inheritance can be recognised.
  EXPECT_TRUE(componentTop->UsedBy());
  EXPECT_FALSE(TOTGPOSAnchor::IsSet(Anchors().FindAnchor(G("Aacute"), top, false, 0, M(0))));

  // A ligature of three components fills slots 0 to 2; the next base
  // component starts at 3.
  for (int i = 0; i < 3; ++i) At("f_i", bottom, false, i, 100 * i, -10);
  Anchors().AssignKnownBaseMarks(G("f_i"), G("beh"), 0, 0, 0, M(0));
  At("A", bottom, false, 0, 40, -20);
  // The fourth slot comes from A, shifted by 1000: 40 + 1000 = 1040. The three ligature slots
  // filled before it stay as they were.
  Anchors().AssignKnownBaseMarks(G("A"), G("beh"), 3, 1000, 0, M(0));
  EXPECT_EQ(Slots("beh", bottom, false), "(0,-10) (100,-10) (200,-10) (1040,-20)");

  // A mark attached through "top" at (850, 700) whose mark anchor is at
  // (100, 650) and whose own top is at (100, 900) stacks at (850, 950).
  At("acute", top, true, 0, 100, 650);
  At("acute", top, false, 0, 100, 900);
  // The mark is moved by the distance between the two attachment points, (850 - 100, 700 - 650) =
  // (750, 50); adding that to its own top at (100,900) gives (850,950). The inherited slot 1 is
  // overwritten, so a further mark would attach above this one.
  Anchors().AssignKnownMarkMarksCool(G("acute"), G("Aacute"), top, 1, {M(0), M(2)});
  EXPECT_TRUE(Anchors().FindAnchor(G("Aacute"), top, false, 1, M(0))->SameCoord(850, 950));

  // Cursive entry and exit follow the component.
  At("alef", Classes().EntryExitClass(), true, 0, 10, 20);
  Anchors().AssignKnownCursiveEntry(G("alef"), G("beh"), 5, 5, M(0));
  Anchors().AssignKnownCursiveExit(G("alef"), G("beh"), 5, 5, M(0));
  EXPECT_TRUE(Anchors().FindEntry(G("beh"), M(0))->SameCoord(15, 25));
  // alef has an entry but no exit, so nothing is created for the exit.
  EXPECT_EQ(Anchors().FindExit(G("beh"), M(0)), nullptr);

  // The flag cycle: a new pass turns inherited into was-inherited; what is
  // not inherited again can be removed.
  Anchors().ClearInternalFlags();
  EXPECT_TRUE(inherited->WasInherited());
  EXPECT_FALSE(componentTop->UsedBy());
  // Everything on beh was inherited, the cursive entry included, so nothing remains and its
  // container is removed too.
  Anchors().RemoveInheritedAnchors(G("beh"));
  EXPECT_EQ(Anchors().ByGlyph(G("beh")), nullptr);
}

TEST_F(GlyphAnchorsTest, BestMarkClassAndFallback) {
  At("A", top, false, 0, 1, 1);
  At("A", bottom, false, 0, 1, 1);
  At("acute", bottom, true, 0, 1, 1);
  At("acute", top, true, 0, 1, 1);
  // Both classes match. The glyphs list them in opposite orders, and top is chosen although acute
  // got bottom first.
  EXPECT_EQ(Anchors().GetBestMarkAnchorClass(G("A"), G("acute")), top);
  At("cedillacomb", Classes().CreateClass("cedilla"), true, 0, 1, 1);
  // A class qualifies only if the base carries a base anchor for it; cedilla exists just on the
  // mark, so there is no match. A null glyph also answers null.
  EXPECT_EQ(Anchors().GetBestMarkAnchorClass(G("A"), G("cedillacomb")), nullptr);
  EXPECT_EQ(Anchors().GetBestMarkAnchorClass(nullptr, G("acute")), nullptr);

  // With only mark anchors on the glyph there is no class to offer for the base side.
  TMarkAnchorClasses both = Anchors().GetMarkAnchorClassesFallback(G("acute"));
  EXPECT_EQ(both.AnchorClassBase, nullptr);
  At("acute", bottom, false, 0, 1, 1);
  At("acute", top, false, 0, 1, 1);
  both = Anchors().GetMarkAnchorClassesFallback(G("acute"));
  EXPECT_EQ(both.AnchorClassBase, bottom);
  EXPECT_EQ(both.AnchorClassMark, bottom);
  both = Anchors().GetMarkAnchorClassesFallback(G("A"));
  // A received top first and acute received bottom first, yet both answer bottom, so the order of
  // insertion does not decide. A has no mark anchors, which leaves the mark side null.
  EXPECT_EQ(both.AnchorClassBase, bottom);
  EXPECT_EQ(both.AnchorClassMark, nullptr);
}

TEST_F(GlyphAnchorsTest, LockedAnchorsAndTransforms) {
  TOTGPOSAnchor* hand = At("Aacute", top, false, 0, 100, 100);
  At("A", bottom, false, 0, 10, 10);
  // Gives the composite one inherited anchor at (10,10) beside the one placed by hand, as the
  // transforms below treat the two kinds differently.
  Anchors().AssignKnownBaseMarks(G("A"), G("Aacute"), 0, 0, 0, M(0));
  TOTGPOSAnchor* inherited = Anchors().FindAnchor(G("Aacute"), bottom, false, 0, M(0));
  const TCM twice = AffineMatrix(0, 0, 2, 2, 0, 0);

  Anchors().LockAnchors(G("Aacute"), true);
  // Locking holds back both anchors: the inherited one reads (20,20) after the next transform, a
  // single doubling of its original 10.
  Anchors().TransMatrix(G("Aacute"), M(0), twice);
  EXPECT_TRUE(hand->SameCoord(100, 100));
  Anchors().LockAnchors(G("Aacute"), false);

  // While an auto-attach glyph's linked metrics are processed only the
  // inherited anchors follow the outline.
  fFont.BeginUpdate();
  G("Aacute")->SetAutoAttach(true);
  // Puts the glyph into the linked-metrics state, which lasts until the update ends. The same
  // matrix applied afterwards moves the hand-placed anchor too.
  G("Aacute")->UpdateLinkedMetrics(false);
  Anchors().TransMatrix(G("Aacute"), M(0), twice);
  fFont.EndUpdate(false);
  EXPECT_TRUE(hand->SameCoord(100, 100));
  EXPECT_TRUE(inherited->SameCoord(20, 20));
  Anchors().TransMatrix(G("Aacute"), M(0), twice);
  EXPECT_TRUE(hand->SameCoord(200, 200));
}

TEST_F(GlyphAnchorsTest, RectangleSelectionAndValidation) {
  At("Aacute", top, false, 0, 100, 700);
  At("Aacute", top, false, 1, 400, 700);
  At("Aacute", bottom, true, 0, 100, 0);
  TIndexGlyph glyph(G("Aacute")->GlyphIndex());
  testing::TTestStack stack;
  stack.Glyph = &glyph;
  TGlyphLayerMaster layer(&stack, M(0));

  TAnchorSelection selection;
  // A stale entry that matches no anchor; the rectangle query must replace the selection and not
  // append to it.
  selection.AddSelection(9, true, 9);
  // Right and left swapped; (100, 700) lies on the edge.
  EXPECT_TRUE(Anchors().AnchorsInRectangle(layer, TRect{300, 800, 100, 700}, &selection));
  ASSERT_EQ(selection.Count(), 1);
  EXPECT_EQ(selection[0], (TAnchorSelectionItem{top->Id(), false, 0}));
  // A null selection is accepted when only the yes or no answer is wanted.
  EXPECT_TRUE(Anchors().AnchorsInRectangle(layer, TRect{0, -10, 500, 800}, nullptr));
  // A query without hits still empties the selection passed in.
  EXPECT_FALSE(Anchors().AnchorsInRectangle(layer, TRect{0, 100, 50, 200}, &selection));
  EXPECT_EQ(selection.Count(), 0);

  selection.AddSelection(top->Id(), false, 1);
  selection.AddSelection(bottom->Id(), true, 0);
  // The slot still exists but is null now, and that is enough for validation to drop it from the
  // selection.
  Anchors().FindAnchor(G("Aacute"), top, false, 1, M(0))->SetIsNULL(true);
  Anchors().ValidateSelection(G("Aacute"), selection, M(0));
  ASSERT_EQ(selection.Count(), 1);
  EXPECT_EQ(selection[0], (TAnchorSelectionItem{bottom->Id(), true, 0}));

  TOTGPOSAnchor* forced = Anchors().ForceAnchor(layer, bottom, false, 2);
  // Forcing through a layer and looking up by glyph and master must reach the same object.
  EXPECT_EQ(forced, Anchors().FindAnchor(G("Aacute"), bottom, false, 2, M(0)));
}

TEST_F(GlyphAnchorsTest, CopiesBetweenStores) {
  At("A", top, false, 0, 1, 2);
  At("acute", top, true, 0, 3, 4, M(2));
  TFontContainer other;
  for (int i = 0; i < 5; ++i) {
    if (i == 0)
      other.FontMasters().AddDefault();
    else
      other.FontMasters().AddMasterAt(TVarTuple{}, false);
  }
  other.BeginUpdate();
  for (int i = 0; i < 5; ++i) other.AddGlyph();
  other.EndUpdate(false);
  TOpenTypeFeatureSet& copy = other.FeatureSet();
  copy.AnchorClasses().CreateClass("bottom");
  copy.Anchors().ForceAnchor(other.Items(4), copy.AnchorClasses().Items(0), false, 0, nullptr);
  // Glyphs and masters are paired by index here: the target's glyphs have no names and its added
  // masters share one tuple, so neither names nor locations could tell them apart. Classes are
  // matched by name. The anchor on glyph 4 goes, because Assign replaces the store.
  copy.Anchors().Assign(Anchors());
  EXPECT_EQ(copy.Anchors().Count(), 2);
  EXPECT_EQ(copy.Anchors().Items(0).Glyph(), other.Items(1));
  TAnchorClass* otherTop = copy.AnchorClasses().FindClass("top");
  ASSERT_NE(otherTop, nullptr);
  EXPECT_EQ(copy.Anchors().FindAnchor(other.Items(2), otherTop, true, 0, &other.FontMasters().Items(2))->XCoord(), 3);

  copy.Anchors().ForceAnchor(other.Items(4), otherTop, false, 0, nullptr);
  At("A", top, false, 0, 9, 9);
  // Unlike Assign, Merge keeps containers the source lacks, so glyph 4 survives beside glyphs 1
  // and 2. Where both have the anchor, the source's (9,9) wins.
  copy.Anchors().Merge(Anchors());
  EXPECT_EQ(copy.Anchors().Count(), 3);
  EXPECT_EQ(copy.Anchors().FindAnchor(other.Items(1), otherTop, false, 0, nullptr)->XCoord(), 9);

  TFontContainer tiny;
  // An index without a counterpart in the target raises an error; the font here has no glyphs or
  // masters at all.
  EXPECT_THROW(tiny.FeatureSet().Anchors().Assign(Anchors()), EListError);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// The feature set's own anchor operations: copies, merges, class deletion
// and a full clear.
TEST_F(GlyphAnchorsTest, FeatureSetRootOperations) {
  At("A", top, false, 0, 250, 700);
  At("acute", bottom, true, 0, 5, 5);
  Classes().CreateClass("unused");

  // Built over the same font, so both sets refer to the same glyphs and masters while owning
  // separate classes and anchors.
  TOpenTypeFeatureSet copy(&fFont);
  copy.AnchorClasses().CreateClass("stale");
  copy.AssignVL14(Set());
  ASSERT_EQ(copy.AnchorClasses().Count(), 3);
  EXPECT_EQ(copy.AnchorClasses().Items(0)->Name(), "top");
  TAnchorClass* copyTop = copy.AnchorClasses().Items(0);
  EXPECT_NE(copyTop, top);
  EXPECT_EQ(copy.Anchors().FindAnchor(G("A"), copyTop, false, 0, nullptr)->XCoord(), 250);

  // Merge keeps this set's classes and anchors and adds the source's.
  TOpenTypeFeatureSet merged(&fFont);
  TAnchorClass* ring = merged.AnchorClasses().CreateClass("ring");
  merged.Anchors().ForceAnchor(G("f_i"), ring, false, 0, nullptr)->SetXCoord(9);
  merged.Merge(Set());
  // ring plus top, bottom and unused; the set's own class keeps its first position.
  EXPECT_EQ(merged.AnchorClasses().Count(), 4);
  EXPECT_EQ(merged.AnchorClasses().Items(0), ring);
  EXPECT_EQ(merged.Anchors().Count(), 3);

  // Look the class up by name from here on and do not use copyTop again. The A container
  // disappears because top was its only class, while acute with bottom remains.
  copy.DeleteAnchorClass(copyTop);
  EXPECT_EQ(copy.AnchorClasses().FindClass("top"), nullptr);
  EXPECT_EQ(copy.Anchors().ByGlyph(G("A")), nullptr);
  EXPECT_EQ(copy.Anchors().Count(), 1);

  // The argument decides whether anchors and classes are cleared along with the rest; with false
  // they stay.
  copy.Clear(false);
  EXPECT_EQ(copy.Anchors().Count(), 1);
  copy.Clear(true);
  EXPECT_EQ(copy.Anchors().Count(), 0);
  EXPECT_EQ(copy.AnchorClasses().Count(), 0);

  // Renumbering reaches the anchor classes.
  Classes().Items(1)->SetId(7);
  // Ids are reset to list positions, so the second class returns from 7 to 1.
  Set().RebuildIds();
  EXPECT_EQ(Classes().Items(1)->Id(), 1);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// The clipboard form names classes and master locations.
TEST_F(GlyphAnchorsTest, UniversalGoldenAndFreeStandingLists) {
  At("A", top, false, 0, 250, 700);
  // Forcing slot 2 stretches the layer to three slots and leaves slot 1 null as well. Trailing
  // null slots are kept and counted, so the stream holds three entries.
  Anchors().ForceAnchorSet(G("A"), top, false)->AnchorsLayers().ForceMaster(M(0), false)->Anchors().ForceAnchor(2)
      ->SetIsNULL(true);
  TMemoryStream clip;
  Anchors().SaveToUniversalStream(clip, G("A"));
  // Slot flags run opposite to the project stream: here 1 means that integer coordinates follow,
  // and 0 marks a null slot without any. Axis positions are in design units, such as 400 for the
  // default weight, and each carries its tag.
  const std::vector<uint8_t> golden = TBytes()
      .LE32(1).U8(0).Uni("top").U8(0).LE32(1)
      .Uni("Regular").LE32(2).Tag("wght").Dbl(400).U8(1).Tag("wdth").Dbl(100).U8(1)
      .LE32(3).U8(1).LE32(250).LE32(700).U8(0).U8(0)
      .b;
  EXPECT_EQ(StreamBytes(clip), golden);

  // A free-standing list resolves classes through its own feature set.
  TVarAnchorSetList helper(&Set());
  helper.Assign(Anchors().ByGlyph(G("A"))->VarAnchorSetList());
  ASSERT_EQ(helper.Count(), 1);
  EXPECT_EQ(helper.Items(0).AnchorClass(), top);
  EXPECT_EQ(SlotText(helper.Items(0).AnchorsLayers().FindByLayer(M(0))->Anchors()), "(250,700) - -");
  TVarAnchorSetRefList a, b;
  a.Add(&helper.Items(0));
  a.Add(nullptr);
  b.Add(Anchors().FindAnchorSet(G("A"), top, false));
  b.Add(nullptr);
  // SameEx compares content, not pointers, as the two sets are different objects; a null entry
  // equals a null entry at the same position.
  EXPECT_TRUE(a.SameEx(b));
  // The helper owns its anchors, so this edit leaves the font's set alone and makes the two
  // differ.
  helper.Items(0).AnchorsLayers().FindByLayer(M(0))->Anchors()[0].SetXCoord(1);
  EXPECT_FALSE(a.SameEx(b));
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// Truncated undo and single-layer clipboard records raise and change nothing.
TEST_F(GlyphAnchorsTest, DamagedUndoAndInstanceRecords) {
  At("A", top, false, 0, 10, 20);
  At("A", top, false, 0, 30, 40, M(2));
  M(2)->MarkForDeletion();
  TMemoryStream masters;
  Anchors().SaveToUndoStreamMasters(masters);
  TMemoryStream clip;
  Anchors().SaveToUniversalStreamInstance(clip, G("A"), M(2));
  At("acute", top, true, 0, 1, 2, M(2));
  // Taken after acute receives its mark, so the final comparison covers the target glyph of the
  // clipboard load as well as A.
  const std::vector<uint8_t> before = Project();

  const std::vector<uint8_t> masterBytes = StreamBytes(masters);
  const std::vector<uint8_t> clipBytes = StreamBytes(clip);
  // Tries every length short of the full record, including zero, so a cut inside any field has to
  // raise.
  for (size_t n = 0; n < masterBytes.size(); ++n) {
    TBytesStream cut(std::vector<uint8_t>(masterBytes.begin(), masterBytes.begin() + long(n)));
    EXPECT_THROW(Anchors().LoadFromUndoStreamMasters(cut), EReadException) << n;
  }
  for (size_t n = 0; n < clipBytes.size(); ++n) {
    TBytesStream cut(std::vector<uint8_t>(clipBytes.begin(), clipBytes.begin() + long(n)));
    EXPECT_THROW(Anchors().LoadFromUniversalStreamInstance(cut, G("acute"), 1.0, M(2)), EReadException) << n;
  }
  EXPECT_EQ(Project(), before);

  TBytesStream whole(clipBytes);
  // The uncut record does load, which shows that the cuts caused the exceptions above. The mark
  // set on acute had its only layer in this master, so replacing that layer removes the set.
  Anchors().LoadFromUniversalStreamInstance(whole, G("acute"), 1.0, M(2));
  EXPECT_EQ(Slots("acute", top, false, M(2)), "(30,40)");
  EXPECT_EQ(Anchors().FindAnchorSet(G("acute"), top, true), nullptr);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// A font-wide auto-attachment pass starts from cleared anchor flags.
TEST_F(GlyphAnchorsTest, AutoAttachPassClearsInternalFlags) {
  TOTGPOSAnchor* inherited = At("Aacute", top, false, 0, 1, 1);
  // Sets up the state left by an earlier pass: an inherited anchor that is also locked.
  inherited->AutoAttached();
  inherited->Lock(true);
  fFont.BeginUpdate();
  fFont.ProcessAutoAttach();
  fFont.EndUpdate(false);
  // The pass leaves the anchor in place and turns its inherited flag into was-inherited, so a
  // later cleanup can tell it from one placed by hand.
  EXPECT_TRUE(inherited->WasInherited());
  EXPECT_FALSE(inherited->Locked());
  EXPECT_FALSE(inherited->AutoAttach());
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// The table writer's anchor look-ups: within a cache scope the sets over
// the same masters share their regions and scalars, and a set whose
// headers might combine (around an intermediate master) is interpolated in
// full. Each answer and the store it fills equal those of an
// interpolator prepared per look-up outside any scope.
TEST_F(GlyphAnchorsTest, AnchorSourceInScopeAnswersAsTheInterpolator) {
  // SemiBold lies halfway from the default to Black, so on a straight line between x 200 and 300
  // it would have 250. Aacute uses just that value; gravecomb uses 270, which is 20 off the line.
  TFontMaster* semibold = fFont.FontMasters().AddMasterAt(TVarTuple{0.5, 0}, false);
  semibold->SetName("SemiBold");
  fFont.FontMasters().RebuildIds();
  ASSERT_TRUE(fFont.IsVariable());
  TFontMaster* regular = M(0);
  TFontMaster* thin = M(1);
  TFontMaster* black = M(2);
  TFontMaster* wide = M(4);
  // A base over every master but the intermediate one, values off any line.
  for (auto [master, x, y] : {std::tuple{regular, 100, 500}, {thin, 80, 490}, {black, 140, 530},
                              {M(3), 90, 500}, {wide, 130, 505}})
    At("A", top, false, 0, x, y, master);
  // A mark over fewer masters: a plan of its own.
  for (auto [master, x, y] : {std::tuple{regular, 50, 0}, {thin, 40, 0}, {black, 70, 10}})
    At("acute", top, true, 0, x, y, master);
  // A ligature whose second slot moves on one master only.
  for (auto [master, x0, x1] : {std::tuple{regular, 100, 300}, {black, 120, 300}, {wide, 100, 340}}) {
    At("f_i", top, false, 0, x0, 600, master);
    // Slot 1 stays at 300 in Black and moves to 340 only in Wide, while slot 0 moves only in
    // Black.
    At("f_i", top, false, 1, x1, 600, master);
  }
  // The intermediate master on the line from the default to Black: its
  // header moves nothing and goes.
  for (auto [master, x] : {std::tuple{regular, 200}, {semibold, 250}, {black, 300}})
    At("Aacute", top, false, 0, x, 700, master);
  // Off the line: its header and Black's keep regions that may combine.
  for (auto [master, x] : {std::tuple{regular, 200}, {semibold, 270}, {black, 300}})
    At("gravecomb", top, true, 0, x, 0, master);
  // Moves below half a unit: no variation.
  At("dotaccentcomb", top, true, 0, 10, 10, regular);
  At("dotaccentcomb", top, true, 0, 10, 10, black);

  // A is asked for twice, so a repeated lookup is covered after other sets have added to the
  // store. Slot 2 of f_i and the glyph beh have no anchor and take the "none" path.
  const struct {
    const char* Glyph;
    bool Mark;
    int Slot;
  } lookups[] = {{"A", false, 0},        {"acute", true, 0},     {"f_i", false, 0},
                 {"f_i", false, 1},      {"f_i", false, 2},      {"Aacute", false, 0},
                 {"gravecomb", true, 0}, {"dotaccentcomb", true, 0}, {"A", false, 0},
                 {"beh", false, 0}};
  const auto run = [&](bool aScoped) {
    // Both runs must start from an empty store; otherwise the second would find the first run's
    // data there, and the indexes could not be compared.
    fFont.ItemVariationStore().Clear();
    // Declared ahead of the source so that the scope is destroyed after it; for the unscoped run
    // the pointer stays null.
    std::unique_ptr<TAnchorInterpolatorCacheScope> scope;
    if (aScoped) scope = std::make_unique<TAnchorInterpolatorCacheScope>();
    TFontAnchorSource source(Set());
    std::string text;
    for (const auto& lookup : lookups) {
      TOptimizerAnchor anchor;
      if (!source.FindAnchor(G(lookup.Glyph), top, lookup.Mark, lookup.Slot, anchor)) {
        text += "none\n";
        continue;
      }
      text += std::to_string(anchor.X) + "," + std::to_string(anchor.Y);
      for (const auto& [has, record] : {std::pair{anchor.HasXVariation, anchor.XVariation},
                                        {anchor.HasYVariation, anchor.YVariation}})
        text += has ? " " + std::to_string(record.deltaSetOuterIndex) + "/" + std::to_string(record.deltaSetInnerIndex)
                    : " -";
      text += "\n";
    }
    TMemoryStream store;
    // Appending the serialised store to the text makes the comparison cover the stored regions and
    // deltas too, not just the indexes returned.
    fFont.ItemVariationStore().SaveToStream(store, 2);
    // Writes each byte as two hex digits, high half first, so 31 becomes "1f".
    for (const uint8_t byte : StreamBytes(store)) text += "0123456789abcdef"[byte >> 4], text += "0123456789abcdef"[byte & 15];
    return text;
  };
  const std::string scoped = run(true);
  EXPECT_EQ(scoped, run(false));
  // Something varies, on both coordinates, and the small moves do not.
  EXPECT_EQ(scoped.rfind("100,500 0/0 1/0\n", 0), 0u) << scoped;
  // A dash stands for a coordinate without variation; dotaccentcomb has the same position in both
  // of its masters.
  EXPECT_NE(scoped.find("10,10 - -"), std::string::npos) << scoped;
}

}  // namespace
}  // namespace vc
