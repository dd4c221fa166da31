// The automatic OpenType glyph types of a font and the feature set's glyph
// flag pass over it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model_test_support.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

using T = TGlyphOpenTypeType;

class FontContainerOTType : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  // Appends a glyph named aName, mapped from aCodePoint unless it is 0.
  TGlyphContainer* Add(const std::string& aName, int32_t aCodePoint) {
    fFont.BeginUpdate();
    TGlyphContainer* glyph = fFont.AddGlyph();
    glyph->SetName(aName);
    fFont.UpdateIndexes();
    if (aCodePoint) fFont.AddCharacter(aCodePoint, glyph->GlyphIndex());
    fFont.EndUpdate(false);
    return glyph;
  }

  TFontContainer fFont;
};

TEST_F(FontContainerOTType, TypesFromCodePointsAndLigatureNames) {
  struct TCase {
    const char* Name;
    int32_t CodePoint;
    T Type;
    int32_t Count;
  };
  const std::vector<TCase> cases = {
      {"Aring", 0xC5, T::gotBase, 1},       // A and a combining mark
      {"fi", 0xFB01, T::gotLigature, 2},    // decomposes to two letters
      {"dzcaron", 0x1C6, T::gotLigature, 2},  // d and z with caron, itself one letter
      {"acutecomb", 0x301, T::gotMark, 0},
      {"space", 0x20, T::gotUnassigned, 0},
      {"f", 0x66, T::gotBase, 1},
      {"i", 0x69, T::gotBase, 1},
      {"f_f_i", 0, T::gotLigature, 3},
      {"f_f_x", 0, T::gotLigature, 2},  // no glyph for x
      {"f_i.alt", 0, T::gotLigature, 2},
      {"i.sc", 0, T::gotBase, 1},
      {"fi_i", 0, T::gotLigature, 3},  // a ligature part counts its components
      {"x_y", 0, T::gotUnassigned, 0},
      {"f_i-cy.alt", 0, T::gotLigature, 2},  // found by the parts as written
      {"i", 0, T::gotBase, 1},               // takes the type of the other glyph of its name
      {"q", 0, T::gotUnassigned, 0},
  };
  for (const TCase& c : cases) Add(c.Name, c.CodePoint);
  fFont.InitOTTypeCalc(true);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_EQ(fFont.Items(int32_t(i))->OTTypeCalc(), cases[i].Type);
    EXPECT_EQ(fFont.Items(int32_t(i))->LigaCompCountCalc(), cases[i].Count);
  }
  EXPECT_FALSE(fFont.IsUpdating());

  fFont.InitOTTypeCalc(false);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(fFont.Items(int32_t(i))->OTTypeCalc(), cases[i].Type);
    EXPECT_EQ(fFont.Items(int32_t(i))->LigaCompCountCalc(), 0);
  }
}

TEST_F(FontContainerOTType, ChosenTypesCountForLigatureParts) {
  TGlyphContainer* ff = Add("ff", 0);
  Add("ff_l", 0);
  Add("l", 0x6C);
  fFont.BeginUpdate();
  ff->SetOTType(T::gotLigature);
  ff->SetLigaCompCount(4);
  fFont.EndUpdate(false);
  fFont.InitOTTypeCalc(true);
  // The chosen type and count of ff are the ones in effect.
  EXPECT_EQ(fFont.Items(1)->OTTypeCalc(), T::gotLigature);
  EXPECT_EQ(fFont.Items(1)->LigaCompCountCalc(), 5);
}

TEST_F(FontContainerOTType, UsageFlagsWithoutLookupsClearTheLayoutFlags) {
  TGlyphContainer* a = Add("a", 0x61);
  a->DoFlagChange({TGlyphContainerFlag::gfOTLFGSUB, TGlyphContainerFlag::gfOTLFGPOS, TGlyphContainerFlag::gfUsedBy}, {});
  fFont.UpdateUsageFlags(true);
  EXPECT_EQ(a->Flags(), TGlyphContainerFlags({TGlyphContainerFlag::gfUsedBy}));
  EXPECT_EQ(a->OTTypeCalc(), T::gotBase);
}

// Glyph deletion through the font takes the glyphs out of the layout model;
// the feature set's undo record puts them back.
class FontGlyphDeletion : public FontContainerOTType {
protected:
  void SetUp() override {
    FontContainerOTType::SetUp();
    for (const char* name : {".notdef", "a", "a.alt", "b"}) Add(name, 0);
    TOpenTypeFeatureSet& set = fFont.FeatureSet();
    fLookup = set.AddLookup(lkGSUBSingle);
    fLookup->SetName("alternates");
    // SingleSubstFormat2: a -> a.alt.
    const uint8_t table[] = {0, 2, 0, 8, 0, 1, 0, 2, 0, 1, 0, 1, 0, 1};
    TOpenTypeFeatureFontStream stream;
    stream.WriteBuffer(table, sizeof table);
    stream.SetPosition(0);
    fLookup->AddSubTable()->LoadFromFontStream(stream);
    set.AddLookupToFeature(MakeOTTag("latn"), MakeOTTag("salt"), fLookup, false);
    ASSERT_EQ(fLookup->SubTables().Get(0)->GetFullItemCount(), 1);
  }

  std::vector<uint8_t> Saved() {
    TMemoryStream stream;
    fFont.FeatureSet().SaveToProjectStreamEx(stream);
    return stream.Bytes();
  }

  TAbstractFeatureSetLookup* fLookup = nullptr;
};

TEST_F(FontGlyphDeletion, DeleteAndUndoRestoresTheSet) {
  TOpenTypeFeatureSet before(&fFont);
  before.AssignVL14(fFont.FeatureSet());
  const std::vector<uint8_t> bytesBefore = Saved();
  TGlyphContainer* alt = fFont.Items(2);

  fFont.BeginUpdate();
  alt->MarkForDeletion();
  TMemoryStream undo;
  fFont.FeatureSet().SaveToUndoStream(undo);
  fFont.PrepareForGlyphDeletion();
  fFont.DeleteMarkedGlyphs();
  EXPECT_EQ(fLookup->SubTables().Get(0)->GetFullItemCount(), 0);
  EXPECT_NE(Saved(), bytesBefore);

  undo.SetPosition(0);
  fFont.FeatureSet().LoadFromUndoStream(undo);
  alt->DoStateChange({}, {TGlyphContainerState::gsDeletePending, TGlyphContainerState::gsStoreDataForUndo});
  fFont.EndUpdate(false);
  EXPECT_EQ(fFont.Count(), 4);
  EXPECT_TRUE(fFont.FeatureSet().EqualContent(before));
  EXPECT_EQ(Saved(), bytesBefore);
}

TEST_F(FontGlyphDeletion, GlyphsLeavingTheFontLeaveTheLayoutModel) {
  fFont.BeginUpdate();
  fFont.Items(1)->MarkForDeletion();
  fFont.EndUpdate(false);
  ASSERT_EQ(fFont.Count(), 3);
  EXPECT_EQ(fLookup->SubTables().Get(0)->GetFullItemCount(), 0);
  // Writing reads every glyph the model still refers to.
  EXPECT_FALSE(Saved().empty());
}

}  // namespace
}  // namespace vc
