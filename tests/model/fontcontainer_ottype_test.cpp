// The automatic OpenType glyph types of a font and the feature set's glyph
// flag pass over it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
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

TEST_F(FontContainerOTType, GlyphFlagPassWithoutLookupsClearsTheLayoutFlags) {
  TGlyphContainer* a = Add("a", 0x61);
  a->DoFlagChange({TGlyphContainerFlag::gfOTLFGSUB, TGlyphContainerFlag::gfOTLFGPOS, TGlyphContainerFlag::gfUVS}, {});
  fFont.FeatureSet().MarkGlyphFlags(true);
  EXPECT_EQ(a->Flags(), TGlyphContainerFlags({TGlyphContainerFlag::gfUVS}));
  EXPECT_EQ(a->OTTypeCalc(), T::gotBase);
}

}  // namespace
}  // namespace vc
