#pragma once
// Fixtures of the design-space tests: Inter imported once per run, a small
// two- or three-axis space built in code, and the project streams of a
// font's design space to compare byte for byte.

#include <filesystem>
#include <memory>
#include <string>

#include "layout/otlf_featurevariations.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer_test_support.h"
#include "variation/font_master.h"

namespace vc::testing {

inline constexpr const char* kInterPath = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// Inter.var imported once; tests copy it (AssignVL14) before changing it.
// Null when the font is not installed.
inline TFontContainer* InterFont() {
  // Never freed: the font outlives the tests and the program's clean-up.
  static TImport* import = [] {
    if (!std::filesystem::exists(kInterPath)) return static_cast<TImport*>(nullptr);
    auto* made = new TImport;
    return made->Run(FileBytes(kInterPath)).empty() ? made : nullptr;
  }();
  return import ? &import->Font : nullptr;
}

// The axes, masters, instances, STAT values and feature variations as the
// project file stores them, and every glyph's layer count.
inline std::string StreamsOf(TFontContainer& aFont) {
  TMemoryStream s;
  aFont.VariationAxes().SaveToProjectStream(s);
  aFont.FontMasters().SaveToProjectStream(s);
  aFont.VarInstances().SaveToProjectStream(s);
  aFont.StyleAttributes().SaveToProjectStream(s);
  aFont.FeatureSet().Variations().SaveToProjectStream(s);
  const std::vector<uint8_t>& bytes = s.Bytes();
  std::string text(bytes.begin(), bytes.end());
  for (TGlyphContainer* glyph : aFont.List()) text += "|" + std::to_string(glyph->Layers()->Count());
  return text;
}

// Adds a master at user coordinates (no maps: design equals user).
inline TFontMaster* AddMasterAtUser(TFontContainer& aFont, std::initializer_list<float> aValues) {
  TVarTuple zero;
  aFont.VariationAxes().DefaultTuple(zero);
  TFontMaster* master = aFont.FontMasters().AddMasterAt(zero, false);
  master->SetCoordinates(TVarCoordinates(aValues));
  return master;
}

// Axes wght 100..400..900 and wdth 75..100..100 (with aDiscreteItal a
// discrete "ital" 0..1 first), masters at every combination of wght
// {100, 400, 900}, wdth {75, 100} (and ital {0, 1}), an instance named
// after each, and two glyphs with a square outline on every master.
inline void BuildSmallSpace(TFontContainer& aFont, bool aDiscreteItal) {
  const auto addAxis = [&](const char* aTag, double aMin, double aDef, double aMax, bool aDiscrete) {
    TVariationAxis* axis = aFont.AddVariationAxis(-1, false);
    axis->InitByTag(TTag(aTag));
    axis->minValue = aMin;
    axis->defaultValue = aDef;
    axis->maxValue = aMax;
    axis->axisDiscrete = aDiscrete;
  };
  if (aDiscreteItal) addAxis("ital", 0, 0, 1, true);
  addAxis("wght", 100, 400, 900, false);
  addAxis("wdth", 75, 100, 100, false);
  TFontMasters& masters = aFont.FontMasters();
  masters.AddDefault();
  for (float ital : {0.0f, 1.0f}) {
    if (ital == 1.0f && !aDiscreteItal) break;
    for (float wght : {100.0f, 400.0f, 900.0f})
      for (float wdth : {75.0f, 100.0f}) {
        TVarCoordinates at;
        if (aDiscreteItal) at.Add(ital);
        at.Add(wght);
        at.Add(wdth);
        TFontMaster* master = nullptr;
        if (!masters.FindByCoordinates(at, master)) {
          TVarTuple zero;
          aFont.VariationAxes().DefaultTuple(zero);
          master = masters.AddMasterAt(zero, false);
          master->SetCoordinates(at);
        }
        master->SetName(aFont.VariationAxes().DisplayName(at));
        TVarInstance* instance = aFont.VarInstances().ForceInstance(at);
        instance->Include = true;
        instance->StyleName.SetDefaultName(master->Name());
      }
  }
  aFont.BeginUpdate();
  for (int g = 0; g < 2; ++g) {
    TGlyphContainer* glyph = aFont.AddGlyph();
    glyph->SetName(g == 0 ? "a" : "b");
    for (int m = 0; m < masters.Count(); ++m) glyph->Layers()->ForceMaster(&masters[m], false);
  }
  aFont.EndUpdate(false);
  aFont.MastersChanged();
}

}  // namespace vc::testing
