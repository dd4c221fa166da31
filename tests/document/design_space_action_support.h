#pragma once
// Fixtures of the design-space action tests: a small two-axis font built in
// code (five masters, five named instances, STAT values, two glyphs of
// compatible boxes and one with a helper layer), the design-space streams
// to compare before and after a step, and short helpers that set the
// selections the document's panels would.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "action_test_support.h"
#include "layout/otlf_featurevariations.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "runtime/lists_integerlist.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc::testing {

// Axes wght 100..400..900 and wdth 75..100 (no maps); masters
//   0 Regular (400, 100, the default), 1 Thin (100, 100), 2 Black (900, 100),
//   3 Condensed (400, 75), 4 Black Condensed (900, 75);
// instances Regular, Thin, Black, Condensed and "Bold" at (700, 100) with
// weight class 700; STAT values on both axes; glyphs "a" and "b" with a
// box per master whose width follows the weight (compatible), "c" with a
// box on the default master and a helper layer of it.
struct TSpaceFont {
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
  std::vector<TFontMaster*> M;

  TSpaceFont() {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    TVariationAxes& axes = Font.VariationAxes();
    auto addAxis = [&](const char* aTag, double aMin, double aDef, double aMax) {
      TVariationAxis* axis = Font.AddVariationAxis(-1, false);
      axis->InitByTag(TTag(aTag));
      axis->minValue = aMin;
      axis->defaultValue = aDef;
      axis->maxValue = aMax;
    };
    addAxis("wght", 100, 400, 900);
    addAxis("wdth", 75, 100, 100);
    TFontMasters& masters = Font.FontMasters();
    TFontMaster* def = masters.DefaultMaster();
    def->SetCoordinates(TVarCoordinates{400, 100});
    def->SetName("Regular");
    M.push_back(def);
    const std::vector<std::pair<const char*, TVarCoordinates>> others = {
        {"Thin", {100, 100}}, {"Black", {900, 100}}, {"Condensed", {400, 75}}, {"Black Condensed", {900, 75}}};
    for (const auto& [name, at] : others) {
      TFontMaster* master = masters.AddMaster();
      master->SetCoordinates(at);
      master->SetName(name);
      master->ForceColor();
      M.push_back(master);
    }
    masters.DefaultMaster()->MetricsEx().SetItalicAngle(0);
    Font.VarInstances().Clear();
    const std::vector<std::tuple<const char*, TVarCoordinates, int32_t>> named = {
        {"Regular", {400, 100}, 400}, {"Thin", {100, 100}, 100}, {"Black", {900, 100}, 900},
        {"Condensed", {400, 75}, 400}, {"Bold", {700, 100}, 700}};
    for (const auto& [name, at, weight] : named) {
      TVarInstance* instance = Font.AddVarInstance();
      instance->Coordinates.Assign(at);
      instance->Include = true;
      instance->StyleName.SetDefaultName(name);
      instance->WeightClass = weight;
      instance->WidthClass = at[1] < 100 ? 3 : 5;
    }
    Font.AddAxisValue(&axes[0], 400, "Regular", true);
    Font.AddAxisValue(&axes[0], 900, "Black", false);
    Font.AddAxisValue(&axes[1], 75, "Condensed", false);
    Font.AddAxisValue(&axes[1], 100, "Normal", true);
    for (const char* name : {"a", "b"}) {
      TGlyphContainer* glyph = Font.AddGlyph();
      glyph->SetName(name);
      for (TFontMaster* master : M) {
        const double w = master->Coordinates()[0] * (master->Coordinates()[1] / 100.0);
        THelperBetweenMasters::AddBox(*glyph->Layers()->ForceMaster(master, false), 50, 0, 50 + w, 500);
      }
    }
    TGlyphContainer* c = Font.AddGlyph();
    c->SetName("c");
    THelperBetweenMasters::AddBox(*c->Layers()->FindByMaster(def), 10, 0, 300, 600);
    THelperBetweenMasters::AddBox(*c->Layers()->AddHelper(def, "Sketch"), 20, 20, 200, 200);
    Font.EndUpdate();
    Font.MastersChanged();
    Font.LayerInstance().SetLayer(def);
  }
  TGlyphContainer* Glyph(const std::string& aName) { return GlyphByName(Font, aName); }
};

// The design space as the project file stores it (axes, masters, named
// instances, STAT values, feature variations) and every glyph's layer
// stack, to compare before and after a step.
inline std::vector<uint8_t> DesignSpaceStream(TFontContainer& aFont) {
  TMemoryStream s;
  aFont.VariationAxes().SaveToProjectStream(s);
  aFont.FontMasters().SaveToProjectStream(s);
  aFont.VarInstances().SaveToProjectStream(s);
  aFont.StyleAttributes().SaveToProjectStream(s);
  aFont.FeatureSet().Variations().SaveToProjectStream(s);
  for (int32_t g = 0; g < aFont.Count(); ++g) aFont.Items(g)->Layers()->SaveToStreamVL14(s);
  return s.Bytes();
}

// Selects exactly the listed masters, axes or instances.
inline void SelectMasters(TFontContainer& aFont, std::vector<int32_t> aIndexes) {
  TIntegerList list;
  for (int32_t i : aIndexes) list.Add(i);
  aFont.FontMasters().SyncSelection(list, false);
}
inline void SelectAxes(TFontContainer& aFont, std::vector<int32_t> aIndexes) {
  TIntegerList list;
  for (int32_t i : aIndexes) list.Add(i);
  aFont.VariationAxes().SyncSelection(list, false);
}
inline void SelectInstances(TFontContainer& aFont, std::vector<int32_t> aIndexes) {
  TIntegerList list;
  for (int32_t i : aIndexes) list.Add(i);
  aFont.VarInstances().SyncSelection(list, false);
}
inline std::vector<int32_t> SelectedMasters(TFontContainer& aFont) {
  TIntegerList list;
  aFont.FontMasters().SyncSelection(list, true);
  return list.Items();
}
inline std::vector<std::string> MasterNames(TFontContainer& aFont) {
  std::vector<std::string> names;
  for (int i = 0; i < aFont.FontMasters().Count(); ++i) names.push_back(aFont.FontMasters()[i].Name());
  return names;
}
inline std::vector<std::string> InstanceNames(TFontContainer& aFont) {
  std::vector<std::string> names;
  for (int i = 0; i < aFont.VarInstances().Count(); ++i)
    names.push_back(aFont.VarInstances()[i].StyleName.DefaultName());
  return names;
}
// The coordinate of every master (or instance) on the axis at aAt.
inline std::vector<float> MasterCoordinates(TFontContainer& aFont, int aAt) {
  std::vector<float> values;
  for (int i = 0; i < aFont.FontMasters().Count(); ++i) values.push_back(aFont.FontMasters()[i].Coordinates()[aAt]);
  return values;
}
inline std::vector<float> InstanceCoordinates(TFontContainer& aFont, int aAt) {
  std::vector<float> values;
  for (int i = 0; i < aFont.VarInstances().Count(); ++i) values.push_back(aFont.VarInstances()[i].Coordinates[aAt]);
  return values;
}

// A round trip whose step must change the design space, and the stream
// after undo equals the one before.
inline TRoundTrip DesignSpaceRoundTrip(TActionSteps& aSteps, TFontContainer& aFont, TActionBase& aAction) {
  const std::vector<uint8_t> before = DesignSpaceStream(aFont);
  TRoundTrip trip = RoundTrip(aSteps, aFont, aAction);
  EXPECT_TRUE(DesignSpaceStream(aFont) == before) << "the design space after the undo differs";
  return trip;
}

}  // namespace vc::testing
