#pragma once
// A 1000-unit font with a default master, held in an open update bracket,
// with the program-wide Unicode data loaded: the fixture of the category
// tests. Glyphs are boxes, empty outlines or glyphs without layers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "views/categories.h"
#include "views/resultset.h"

namespace vc::testing {

class ViewsFont : public ::testing::Test {
protected:
  void SetUp() override {
    OpenTestFont(fFont);
  }
  void TearDown() override {
    CloseTestFont(fFont);
  }
  TFontMaster& Master() { return *fFont.FontMasters().DefaultMaster(); }
  // A glyph mapped from the code points, with a box outline unless aEmpty.
  TGlyphContainer* Glyph(const std::string& aName, std::vector<int32_t> aCodePoints = {}, bool aEmpty = false) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    g->DefaultMetrics()->InitAW(500);
    if (!aEmpty) AddBox(*g->MainOutline());
    for (int32_t cp : aCodePoints) fFont.AddCharacter(cp, g->GlyphIndex());
    return g;
  }
  static void AddBox(TOutlineBase& aOutline) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    c->AddNewPointDouble(50, 0, true);
    c->AddNewPointDouble(50, 700, true);
    c->AddNewPointDouble(450, 700, true);
    c->AddNewPointDouble(450, 0, true);
    c->SetClosed(true);
    aOutline.Elements().AddPath(std::move(c));
  }
  // A glyph whose layers were all removed.
  TGlyphContainer* GlyphWithoutLayers(const std::string& aName) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    while (g->Layers()->Count() > 0) g->Layers()->Delete(0);
    return g;
  }
  // Places aPlaced as a component in aUser's main outline.
  static void Place(TGlyphContainer* aUser, TGlyphContainer* aPlaced) {
    aUser->MainOutline()->Elements().AddComponent()->Component().SetGlyph(aPlaced);
  }
  // The names of the category's rows after executing it.
  std::vector<std::string> RowNames(TAbstractCategory& aCategory) {
    TResultSet set(true);
    aCategory.Execute(set, fFont);
    std::vector<std::string> names;
    for (TRow* row : set.List()) names.push_back(row->Name());
    return names;
  }
  // Recalculates aCategory and its subtree as a full pass would.
  void RecalculateTree(TAbstractCategory& aCategory) {
    aCategory.Recalculate(fFont);
    for (TAbstractCategory* child : aCategory.SubCategories()) RecalculateTree(*child);
  }
  TFontContainer fFont;
};

}  // namespace vc::testing
