#pragma once
// The model of the small variable font that fontTools' varLib built for the
// variation fixtures (tests/data/variation/stat-formats.ttf, made by
// tests/variation/oracle/make_varfont.py and make_stat_formats.py): the axes
// wght (100 ... 400 ... 900, mapped to the design values 20 ... 80 ... 200)
// and wdth (75 ... 100 ... 125), four masters of the glyphs .notdef and H
// and of the font-wide metrics, and the STAT values of every format.

#include <string>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_test_support.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc::testing {

inline std::string VarFixturePath() { return std::string(VC_TEST_DATA_DIR) + "/variation/stat-formats.ttf"; }

// The two axes, and the default instance.
inline void AddVarFixtureAxes(TFontContainer& aFont, TVariationAxis*& aWght, TVariationAxis*& aWdth) {
  aFont.GlobalMetrics().fUnitsPerEm = 1000;
  TVariationAxes& axes = aFont.VariationAxes();
  aWght = axes.AddVariationAxis(-1);
  aWght->InitByTag("wght");
  aWght->minValue = 100, aWght->defaultValue = 400, aWght->maxValue = 900, aWght->axisNameID = 256;
  for (auto [user, design] : {std::pair{100, 20}, {250, 40}, {400, 80}, {600, 120}, {900, 200}})
    aWght->AddMap(user, design);
  aWdth = axes.AddVariationAxis(-1);
  aWdth->InitByTag("wdth");
  aWdth->minValue = 75, aWdth->defaultValue = 100, aWdth->maxValue = 125, aWdth->axisNameID = 257;
  axes.RebuildIds();
  aFont.ForceDefaultInstance();
}

// The glyphs (.notdef empty, H two stems) at the four masters, with the
// masters' font-wide metrics, as the fixture's source fonts have them.
inline void AddVarFixtureGlyphs(TFontContainer& aFont) {
  struct TMasterRow {
    const char* Name;
    TVarTuple Tuple;
    int Stem, XHeight, CapHeight, Ascender;
  } const rows[] = {{"Regular", TVarTuple{0, 0}, 80, 520, 710, 820},
                    {"Light", TVarTuple{-1, 0}, 40, 500, 700, 800},
                    {"Bold", TVarTuple{1, 0}, 160, 540, 720, 850},
                    {"Condensed", TVarTuple{0, -1}, 70, 515, 705, 810}};
  aFont.BeginUpdate();
  TGlyphContainer* notdef = aFont.AddGlyph();
  notdef->SetName(".notdef");
  TGlyphContainer* h = aFont.AddGlyph();
  h->SetName("H");
  for (const TMasterRow& row : rows) {
    TFontMaster* master = row.Tuple.IsDefault() ? aFont.FontMasters().DefaultMaster()
                                                : aFont.FontMasters().AddMasterAt(row.Tuple, false);
    master->SetName(row.Name);
    TVariationMetrics& m = master->Metrics();
    m.f_hasc = row.Ascender, m.f_hdsc = -200, m.f_hlgp = 100 + row.Stem / 4;
    m.f_hcla = row.Ascender + 100, m.f_hcld = 250;
    m.f_xhgt = row.XHeight, m.f_cpht = row.CapHeight;
    m.f_sbyo = 75 + row.Stem / 10, m.f_stro = 250 + row.Stem / 8;
    m.f_undo = -100 - row.Stem / 4, m.f_unds = row.Stem / 2;

    notdef->Layers()->ForceMaster(master, false)->Metrics().InitAW(500);
    const double width = row.Tuple[1] < 0 ? 450 : 600, s = row.Stem;
    TGlyphLayerMaster* layer = h->Layers()->ForceMaster(master, false);
    auto& elements = layer->Outline().Elements();
    elements.AddPath(MakeContour(TBezierCurve::bcQuadraticTTF,
                                 {TPt{50, 0, true}, TPt{50, 700, true}, TPt{50 + s, 700, true}, TPt{50 + s, 0, true}}));
    elements.AddPath(MakeContour(TBezierCurve::bcQuadraticTTF,
                                 {TPt{width - 50 - s, 0, true}, TPt{width - 50 - s, 700, true},
                                  TPt{width - 50, 700, true}, TPt{width - 50, 0, true}}));
    layer->Metrics().InitAW(width);
  }
  aFont.EndUpdate(false);
}

// The fixture's STAT records, in its order.
inline void AddVarFixtureStat(TFontContainer& aFont, TVariationAxis* aWght, TVariationAxis* aWdth) {
  TStyleAttributes& stat = aFont.StyleAttributes();
  stat.ElidedFallbackNameID = 2;
  auto add = [&](uint16_t aFormat, uint16_t aName, uint16_t aFlags) {
    TStatAxisValue* v = stat.StatAxisValues.AddStatAxisValue();
    v->format = aFormat, v->valueNameID = aName;
    v->SetFlags(aFlags);
    return v;
  };
  TStatAxisValue* v = add(4, 262, 0);
  v->AddAxisValue(aWght, 700);
  v->AddAxisValue(aWdth, 75);
  v = add(2, 260, 0);
  v->AddAxisValue(aWght, 100);
  v->rangeMinValue.SetIsMin();
  v->rangeMaxValue.SetIsMax();
  v = add(2, 2, 2);
  v->AddAxisValue(aWght, 400);
  v->rangeMinValue.SetValue(250);
  v->rangeMaxValue.SetValue(600);
  v = add(3, 261, 0);
  v->AddAxisValue(aWght, 700);
  v->linkedValue = 900;
  add(1, 258, 0)->AddAxisValue(aWght, 900);
  add(1, 259, 2)->AddAxisValue(aWdth, 100);
}

}  // namespace vc::testing
