// Axis edits on Inter's design space: seeded random adds (used or global,
// at any index), moves and deletes keep every coordinate with its axis, and
// undoing an edit by its inverse restores the streams byte for byte.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "model/design_space_test_support.h"
#include "runtime/utils_serialization.h"
#include "tables/var_import_support.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::InterFont;
using testing::StreamsOf;

// Per object, per used axis tag: the design coordinate.
using TValues = std::map<std::string, std::map<std::string, float>>;

TValues ValuesOf(TFontContainer& aFont) {
  TValues values;
  TVariationAxes& axes = aFont.VariationAxes();
  axes.RebuildIds();
  const auto take = [&](const std::string& aKey, const TVarCoordinates& aCoordinates) {
    EXPECT_EQ(aCoordinates.Count(), axes.Used()) << aKey;
    values[aKey];
    for (int i = 0; i < axes.Count(); ++i)
      if (axes[i].axisUsed && aCoordinates.ValidIndex(axes[i].LocationIndex()))
        values[aKey][TagToString(axes[i].AxisTag)] = aCoordinates[axes[i].LocationIndex()];
  };
  for (int m = 0; m < aFont.FontMasters().Count(); ++m)
    take("master " + std::to_string(m), aFont.FontMasters()[m].Coordinates());
  for (int i = 0; i < aFont.VarInstances().Count(); ++i)
    take("instance " + std::to_string(i), aFont.VarInstances()[i].Coordinates);
  take("spare", aFont.VarInstances().Dummy().Coordinates);
  if (TBaseLayer* layer = aFont.LayerInstance().Layer()) {
    TVarCoordinates at;
    axes.SetCoordinates(at, layer->Tuple(), true);
    take("location", at);
  }
  return values;
}

// Every master's tuple is what its coordinates give.
void CheckTuples(TFontContainer& aFont) {
  for (int m = 0; m < aFont.FontMasters().Count(); ++m) {
    TFontMaster& master = aFont.FontMasters()[m];
    TVarTuple before;
    before.Assign(master.Tuple());
    master.RecalcTuple();
    ASSERT_EQ(before.Count(), master.Tuple().Count());
    for (int i = 0; i < before.Count(); ++i) EXPECT_NEAR(before[i], master.Tuple()[i], 1e-9) << "master " << m;
  }
}

TEST(DesignSpaceAxes, SeededEditsKeepEveryValueWithItsAxis) {
  TFontContainer* inter = InterFont();
  VC_REQUIRE(inter, "fonts-inter-variable", "Inter");
  TFontContainer font;
  font.AssignVL14(*inter);
  // Leave the current location between the masters.
  font.LayerInstance().SetInstance(TVarTuple{0.25, -0.5});
  // Spare coordinates in step with the axes.
  font.VariationAxes().DefaultCoordinates(font.VarInstances().MutableDummy().Coordinates);
  std::mt19937 random(20261218);
  int added = 0;
  for (int step = 0; step < 60; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    TValues expected = ValuesOf(font);
    TVariationAxes& axes = font.VariationAxes();
    const int kind = axes.Count() <= 1 ? 0 : static_cast<int>(random() % 3);
    if (kind == 0) {
      const int index = static_cast<int>(random() % (axes.Count() + 1));
      const bool global = random() % 3 == 0;
      char tag[5];
      std::snprintf(tag, sizeof tag, "X%03d", added++);
      // Mimic an editor: the axis gets its range while it is added.
      TVariationAxis* axis = font.AddVariationAxis(index < axes.Count() ? index : -1, global);
      axis->AxisTag = TTag(tag);
      if (!global) {
        // New axes sit at their default (0 here): set the range around it.
        axis->minValue = 0;
        axis->defaultValue = 0;
        axis->maxValue = 100;
        for (auto& [key, byTag] : expected) byTag[tag] = 0;
      }
    } else if (kind == 1) {
      const int from = static_cast<int>(random() % axes.Count());
      const int to = static_cast<int>(random() % axes.Count());
      font.MoveVariationAxis(from, to);
    } else {
      const int index = static_cast<int>(random() % axes.Count());
      const std::string tag = TagToString(axes[index].AxisTag);
      font.DeleteVariationAxis(index);
      for (auto& [key, byTag] : expected) byTag.erase(tag);
    }
    EXPECT_EQ(ValuesOf(font), expected);
    font.UpdateAxesValues();
    CheckTuples(font);
  }
}

TEST(DesignSpaceAxes, InverseEditsRestoreTheStreams) {
  TFontContainer* inter = InterFont();
  VC_REQUIRE(inter, "fonts-inter-variable", "Inter");
  TFontContainer font;
  font.AssignVL14(*inter);
  // A global axis between the used ones: list and location indexes differ.
  TVariationAxis* global = font.AddVariationAxis(1, true);
  global->InitByTag(TTag("ital"));
  font.AddAxisValue(global, 1, "Italic", false);
  const std::string before = StreamsOf(font);
  const int count = font.VariationAxes().Count();
  for (int index = 0; index <= count; ++index)
    for (bool isGlobal : {false, true}) {
      SCOPED_TRACE("add at " + std::to_string(index) + (isGlobal ? " global" : " used"));
      font.AddVariationAxis(index == count ? -1 : index, isGlobal);
      font.DeleteVariationAxis(index);
      EXPECT_TRUE(StreamsOf(font) == before);
    }
  for (int from = 0; from < count; ++from)
    for (int to = 0; to < count; ++to) {
      SCOPED_TRACE("move " + std::to_string(from) + " to " + std::to_string(to));
      font.MoveVariationAxis(from, to);
      font.MoveVariationAxis(to, from);
      EXPECT_TRUE(StreamsOf(font) == before);
    }
}

// The cases of the axis edits, on the small space.
TEST(DesignSpaceAxes, AddDeleteAndMoveCases) {
  TFontContainer font;
  testing::BuildSmallSpace(font, false);
  TFontMaster& first = font.FontMasters()[0];
  const int instances = font.VarInstances().Count();
  font.AddVariationAxis(0, true);
  EXPECT_EQ(first.Coordinates().Count(), 2);
  EXPECT_EQ(font.VarInstances()[0].Coordinates.Count(), 2);
  TVariationAxis* used = font.AddVariationAxis(0, false);
  EXPECT_EQ(first.Coordinates().Count(), 3);
  EXPECT_EQ(first.Coordinates()[used->LocationIndex()], 0);
  // Deleting a used axis takes its coordinate and STAT values; a global one
  // only itself and its values.
  TVariationAxis* wdth = font.VariationAxes().FindByTag(TTag("wdth"));
  font.AddAxisValue(wdth, 75, "Condensed", false);
  font.AddAxisValue(font.VariationAxes().FindByTag(TTag("wght")), 700, "Bold", false);
  font.DeleteVariationAxis(font.VariationAxes().IndexByTag(TTag("wdth")));
  EXPECT_EQ(first.Coordinates().Count(), 2);
  EXPECT_EQ(font.StyleAttributes().StatAxisValues.Count(), 1);
  font.DeleteVariationAxis(1);  // the global axis
  EXPECT_EQ(first.Coordinates().Count(), 2);
  EXPECT_EQ(font.VarInstances().Count(), instances);
  EXPECT_THROW(font.DeleteVariationAxis(7), EListError);
  // The instance added lies at the default; a static font's default
  // instance is included, a variable font's is not.
  TVarInstance* added = font.AddVarInstance();
  EXPECT_TRUE(font.VariationAxes().IsDefault(added->Coordinates));
  font.DeleteInstance(font.VarInstances().Count() - 1);
  EXPECT_EQ(font.VarInstances().Count(), instances);
  TFontContainer plain;
  plain.ForceDefaultInstance();
  EXPECT_TRUE(plain.VarInstances()[0].Include);
  TFontContainer variable;
  variable.AddVariationAxis(-1, false)->InitByTag(TTag("wght"));
  variable.ForceDefaultInstance();
  EXPECT_FALSE(variable.VarInstances()[0].Include);
}

TEST(DesignSpaceAxes, MastersAndLayerNames) {
  TFontContainer font;
  testing::BuildSmallSpace(font, false);
  TFontMasters& masters = font.FontMasters();
  const int count = masters.Count();
  // Deleting a master takes its glyph layers; the last one cannot go.
  font.DeleteMaster(count - 1);
  EXPECT_EQ(masters.Count(), count - 1);
  for (TGlyphContainer* glyph : font.List()) EXPECT_EQ(glyph->Layers()->MasterCount(), count - 1);
  EXPECT_THROW(font.DeleteMaster(count + 3), EListError);
  TFontContainer single;
  single.ForceDefaultInstance();
  EXPECT_THROW(single.DeleteMaster(0), FontException);
  EXPECT_EQ(single.FontMasters().Count(), 1);

  // A master's name; an instance's at its place; else the display name.
  EXPECT_EQ(font.GetLayerName(&masters[0]), masters[0].Name());
  TBaseLayerInstance at;
  TVarTuple tuple;
  TVarCoordinates c{700, 100};
  font.VariationAxes().SetTuple(tuple, c);
  at.SetInstance(tuple);
  EXPECT_EQ(font.GetLayerName(at.Layer()), "wght 700 wdth 100");
  TVarInstance* bold = font.AddVarInstance();
  bold->Coordinates.Assign(c);
  bold->StyleName.SetDefaultName("Bold");
  EXPECT_EQ(font.GetLayerName(at.Layer()), "Bold");

  // ForceDefault: every glyph gets a layer for the new default master.
  TFontMaster* master = masters.AddMasterAt(tuple, false);
  master->SetCoordinates(c);
  font.ForceDefault(master);
  EXPECT_EQ(masters.DefaultMaster(), master);
  for (TGlyphContainer* glyph : font.List()) EXPECT_NE(glyph->Layers()->FindByMaster(master), nullptr);
  // ForceSingleInstance keeps the masters' own layers only.
  font.ForceSingleInstance();
  for (TGlyphContainer* glyph : font.List()) EXPECT_EQ(glyph->Layers()->MasterCount(), 1);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string GlyphStreams(TFontContainer& aFont) {
  TMemoryStream s;
  for (TGlyphContainer* glyph : aFont.List()) {
    glyph->Layers()->SaveToStreamVL14(s);
    WriteStreamString(s, glyph->Name());
  }
  for (int32_t i = 0; i < aFont.Characters().Count(); ++i) {
    const TCharacterContainer* c = aFont.Characters().GetItem(i);
    WriteStreamString(s, std::to_string(c->Codepoint()) + ">" + std::to_string(c->Glyph()->GlyphIndex()));
  }
  aFont.GlobalMetrics().SaveToStream(s);
  const std::vector<uint8_t>& bytes = s.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

TEST(DesignSpaceImportMaster, DejaVuSansThenBoldAsAWeightMaster) {
  VC_REQUIRE_FILE(kDejaVu);
  VC_REQUIRE_FILE(kDejaVuBold);
  testing::TImport regular, bold;
  ASSERT_EQ(regular.Run(testing::FileBytes(kDejaVu)), "");
  ASSERT_EQ(bold.Run(testing::FileBytes(kDejaVuBold)), "");

  // Into an empty font: the whole font.
  TFontContainer font;
  font.ImportMaster(regular.Font, TVarCoordinates{});
  EXPECT_TRUE(GlyphStreams(font) == GlyphStreams(regular.Font));
  EXPECT_TRUE(font.FeatureSet().EqualContent(regular.Font.FeatureSet()));
  EXPECT_EQ(font.FontMasters().Count(), 1);
  EXPECT_EQ(font.FontMasters()[0].Name(), regular.Font.FontMasters()[0].Name());

  // With a weight axis, Bold at 700: matched glyphs take Bold's outlines,
  // a layer already drawn at 700 stays, and unmatched glyphs get none.
  TVariationAxis* wght = font.AddVariationAxis(-1, false);
  wght->InitByTag(TTag("wght"));
  wght->minValue = wght->defaultValue = 400;
  wght->maxValue = 700;
  font.FontMasters()[0].SetCoordinates(TVarCoordinates{400});
  font.VariationAxes().DefaultCoordinates(font.VarInstances()[0].Coordinates);
  font.VarInstances()[0].Coordinates.Put(0, 400);
  // A glyph Bold lacks.
  font.BeginUpdate();
  TGlyphContainer* extra = font.AddGlyph();
  extra->SetName("only.regular");
  font.EndUpdate(false);
  font.ImportMaster(bold.Font, TVarCoordinates{700});
  TFontMaster* imported = &font.FontMasters()[font.FontMasters().Count() - 1];
  EXPECT_EQ(imported->Coordinates()[0], 700);
  EXPECT_EQ(imported->Name(), bold.Font.FontMasters()[0].Name());
  int compared = 0;
  for (TGlyphContainer* source : bold.Font.List()) {
    TGlyphContainer* glyph = nullptr;
    if (!font.GlyphByName(source->Name(), glyph)) continue;
    const TGlyphLayerMaster* layer = glyph->Layers()->FindByMaster(imported);
    ASSERT_NE(layer, nullptr) << source->Name();
    const testing::TLayerPoints expected = testing::PointsOf(*source->Layers()->DefaultMaster());
    const testing::TLayerPoints got = testing::PointsOf(*layer);
    EXPECT_EQ(got.X, expected.X) << source->Name();
    EXPECT_EQ(got.Y, expected.Y) << source->Name();
    if (++compared == 200) break;
  }
  EXPECT_EQ(compared, 200);
  EXPECT_EQ(extra->Layers()->FindByMaster(imported), nullptr);
  // Importing into a master whose "a" is drawn already fills only the
  // empty layers.
  TFontMaster* drawn = font.FontMasters().AddMaster();
  drawn->SetCoordinates(TVarCoordinates{650});
  TGlyphContainer *a = nullptr, *b = nullptr;
  ASSERT_TRUE(font.GlyphByName("a", a));
  ASSERT_TRUE(font.GlyphByName("b", b));
  const testing::TLayerPoints aBefore = testing::PointsOf(*a->Layers()->ForceMaster(drawn, true));
  font.ImportMasterData(drawn, bold.Font, bold.Font.FontMasters().DefaultMaster());
  EXPECT_EQ(testing::PointsOf(*a->Layers()->FindByMaster(drawn)).X, aBefore.X);
  TGlyphContainer* boldB = nullptr;
  ASSERT_TRUE(bold.Font.GlyphByName("b", boldB));
  EXPECT_EQ(testing::PointsOf(*b->Layers()->FindByMaster(drawn)).X,
            testing::PointsOf(*boldB->Layers()->DefaultMaster()).X);
  // The instance at 700 is Bold's default instance.
  TVarInstance* instance = nullptr;
  ASSERT_TRUE(font.VarInstances().FindByCoordinates(TVarCoordinates{700}, instance));
  EXPECT_EQ(instance->WeightClass, bold.Font.GetDefaultVarInstance().WeightClass);
}

}  // namespace
}  // namespace vc

#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset_lookups.h"

namespace vc {
namespace {

// A wght axis and a GSUB feature variation at wght 600..900 whose substitute
// feature runs a single substitution a -> a.alt: at each location the
// character of "a" maps to the glyph the variation gives it.
TEST(DesignSpaceVariations, ApplyVariationsMovesTheCharactersOfTheSubstitutes) {
  const struct {
    float Weight;
    const char* Glyph;
  } cases[] = {{400, "a"}, {599, "a"}, {600, "a.alt"}, {700, "a.alt"}, {900, "a.alt"}, {100, "a"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Weight);
    TFontContainer font;
    TVariationAxis* wght = font.AddVariationAxis(-1, false);
    wght->InitByTag(TTag("wght"));
    wght->minValue = 100;
    wght->defaultValue = 400;
    wght->maxValue = 900;
    font.FontMasters().AddDefault();
    font.BeginUpdate();
    font.AddGlyph()->SetName("a");
    font.AddGlyph()->SetName("a.alt");
    font.AddCharacter(0x61, 0);
    font.EndUpdate(false);
    TOpenTypeFeatureSet& set = font.FeatureSet();
    TAbstractFeatureSetLookup* lookup = set.AddLookup(&TGSUBSingleLookup::New);
    auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(lookup->AddSubTable());
    // Format 1: coverage [glyph 0], delta 1.
    const uint8_t bytes[] = {0, 1, 0, 6, 0, 1, 0, 1, 0, 1, 0, 0};
    TOpenTypeFeatureFontStream stream;
    stream.WriteBuffer(bytes, sizeof bytes);
    stream.SetPosition(0);
    sub->LoadFromFontStream(stream);
    TOpenTypeFeature* rvrn = set.AddFeature(MakeOTTag('r', 'v', 'r', 'n'), false);
    TOpenTypeFeature* substitute = set.AddVarFeature(MakeOTTag('r', 'v', 'r', 'n'));
    substitute->Lookups().Add(lookup);
    TOpenTypeFeatureVariation* variation = set.Variations().AddVariation();
    variation->Conditions().AddConditionUser(wght, 600, 900);
    variation->Substitutions().AddSubstitution(rvrn, substitute);

    TVarTuple tuple{wght->UserToNormalized(c.Weight)};
    TBaseLayerInstance at;
    at.SetInstance(tuple);
    font.BeginUpdate();
    font.ApplyVariations(at.Layer());
    font.EndUpdate(false);
    TGlyphContainer* glyph = nullptr;
    ASSERT_TRUE(font.GlyphByCodepoint(0x61, glyph));
    EXPECT_EQ(glyph->Name(), c.Glyph);
  }
}

}  // namespace
}  // namespace vc
