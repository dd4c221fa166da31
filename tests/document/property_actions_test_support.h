#pragma once
// Support of the property, name, STAT value, metrics and gasp action
// tests: the variable test font, actions of a type as their class, the
// record a property panel fills, and item selections.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "action_test_support.h"
#include "fontdata/font_data_types_records.h"
#include "runtime/lists_integerlist.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"

namespace vc::testing {

constexpr const char* kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

// Inter cut down to ".notdef", "H", "x" and "o": two axes (wght 100 ... 400
// ... 900, slnt), its named instances and STAT values; null when the font
// is not installed.
inline TFontContainer* VariableFont() { return ImportedGlyphs(kInterVar, {'H', 'x', 'o'}); }

// A 1000-unit font with three axes (wght 100 ... 400 ... 900, wdth 75 ...
// 100 ... 125, opsz 8 ... 14 ... 72), the default master "Regular" and the
// primary masters "Light" (100, 75, 8) and "Bold" (900, 125, 72) at the
// axes' ends, two included
// named instances ("Regular", "Bold" with weight class 700), a box glyph
// "H" in every master, and no STAT values or gasp ranges.
struct TMadeVariableFont {
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
  TFontMaster* Regular = nullptr;
  TFontMaster* Light = nullptr;
  TFontMaster* Bold = nullptr;
  TMadeVariableFont() {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    Font.GlobalMetrics().fUnitsPerEm = 1000;
    const struct {
      const char* Tag;
      double Min, Def, Max;
    } axes[] = {{"wght", 100, 400, 900}, {"wdth", 75, 100, 125}, {"opsz", 8, 14, 72}};
    for (const auto& a : axes) {
      TVariationAxis* axis = Font.AddVariationAxis(-1, false);
      axis->InitByTag(TTag(a.Tag));
      axis->minValue = a.Min;
      axis->defaultValue = a.Def;
      axis->maxValue = a.Max;
    }
    Font.VariationAxes().RebuildIds();
    TFontMasters& masters = Font.FontMasters();
    Regular = masters.DefaultMaster();
    Regular->SetName("Regular");
    Regular->SetCoordinates(TVarCoordinates{400, 100, 14});
    Light = masters.AddMaster();
    Light->SetName("Light");
    Light->SetCoordinates(TVarCoordinates{100, 75, 8});
    Bold = masters.AddMaster();
    Bold->SetName("Bold");
    Bold->SetCoordinates(TVarCoordinates{900, 125, 72});
    int32_t n = 0;
    for (TFontMaster* m : {Regular, Light, Bold}) {
      m->Metrics().f_cpht = 700 + 10 * n;
      m->Metrics().f_xhgt = 500 + 10 * n;
      m->Metrics().f_hasc = 800 + n;
      m->MetricsEx().fAscender = 900 + n++;
    }
    TGlyphContainer* glyph = Font.AddGlyph();
    glyph->SetName("H");
    Font.AddCharacter('H', glyph->GlyphIndex());
    THelperBetweenMasters::AddBox(*glyph->Layers()->FindByMaster(Regular), 50, 0, 550, 700);
    THelperBetweenMasters::AddBox(*glyph->Layers()->ForceMaster(Light, false), 60, 0, 520, 700);
    THelperBetweenMasters::AddBox(*glyph->Layers()->ForceMaster(Bold, false), 40, 0, 600, 720);
    Font.VarInstances().Clear();
    for (const auto& [name, weight] : {std::pair<const char*, int32_t>{"Regular", 400}, {"Bold", 700}}) {
      TVarInstance* instance = Font.VarInstances().AddInstance();
      instance->Include = true;
      instance->StyleName.SetDefaultName(name);
      instance->WeightClass = weight;
      instance->Coordinates = TVarCoordinates{float(weight == 700 ? 900 : 400), 100, 14};
    }
    Font.VarInstances().RebuildIds();
    Font.EndUpdate();
    Font.LayerInstance().SetLayer(Regular);
  }
};

template <class TAction>
std::unique_ptr<TAction> NewAction(TFontContainer& aFont, TActionType aType) {
  std::unique_ptr<TActionBase> action = CreateActionOfType(&aFont, aType, TSelectionTarget::stFont);
  auto* typed = dynamic_cast<TAction*>(action.get());
  if (!typed) throw std::logic_error("unexpected action class");
  action.release();
  return std::unique_ptr<TAction>(typed);
}

inline TChangedFontData Change(TUniversalFontProperty aProperty) {
  TChangedFontData data;
  data.FontProperty = aProperty;
  return data;
}

// Puts a 32-bit word into the low half of the 64-bit slot aSlot.
inline void SetRangeWord(TChangedFontData& aData, size_t aSlot, uint32_t aWord) {
  for (size_t b = 0; b < 8; ++b)
    aData.ValueRanges[8 * aSlot + b] = b < 4 ? static_cast<uint8_t>(aWord >> (8 * b)) : 0;
}

// Exactly the items at aIndexes become selected.
template <class TList>
void SelectOnly(TList& aList, const std::vector<int32_t>& aIndexes) {
  TIntegerList selection;
  for (int32_t i : aIndexes) selection.Add(i);
  aList.SyncSelection(selection, false);
}

template <class TList>
std::vector<int32_t> Selected(TList& aList) {
  TIntegerList selection;
  aList.SyncSelection(selection, true);
  return selection.Items();
}

}  // namespace vc::testing
