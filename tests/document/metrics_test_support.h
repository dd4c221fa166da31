#pragma once
// Support of the metrics, code-point and layer-structure tests: a small font
// of box glyphs made in the test, selection helpers, and the check that a
// document command makes one step that undoes and redoes exactly.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "action_test_support.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"

namespace vc::testing {

// A one-master font of box glyphs made in the test: "H" (LSB 40, width
// 500), "W1" (LSB 40, width 601), "W3" (LSB 40, width 603), "F" (its LSB
// follows the formula "40"), "A" (LSB 40, width 600), "acute" (a combining
// mark of ink width 300), "Aacute" (A and acute placed), "Adot" (Aacute
// placed), "empty" (no outline).
struct TMetricsFont {
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
  TFontMaster* Regular = nullptr;
  explicit TMetricsFont(int32_t aUnitsPerEm = 1000) {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.GlobalMetrics().fUnitsPerEm = aUnitsPerEm;
    Font.BeginUpdate();
    Regular = Font.FontMasters().DefaultMaster();
    Box("H", 'H', 500, 40, 460);
    Box("W1", -1, 601, 40, 500);
    Box("W3", -1, 603, 40, 500);
    TGlyphContainer* f = Box("F", 'F', 520, 40, 480);
    Layer(f).Metrics().SetTargetLSB(TExpressionTarget::etLayer);
    Layer(f).Metrics().SetExpressionLSB("40");
    TGlyphContainer* a = Box("A", 'A', 600, 40, 560);
    TGlyphContainer* acute = Box("acute", 0x0301, 0, -350, -50);
    TGlyphContainer* aacute = Box("Aacute", 0xC1, 600, 0, 0);
    Place(aacute, a, 0);
    Place(aacute, acute, 450);
    TGlyphContainer* adot = Box("Adot", -1, 600, 0, 0);
    Place(adot, aacute, 10);
    Box("empty", ' ', 250, 0, 0);
    Font.EndUpdate();
    Font.LayerInstance().SetLayer(Regular);
    Doc.SelectedLayerInstance().Assign(Font.LayerInstance());
  }
  TGlyphLayerNew& Layer(TGlyphContainer* aGlyph) { return *aGlyph->Layers()->FindByMaster(Regular); }
  TGlyphContainer* Glyph(const std::string& aName) { return GlyphByName(Font, aName); }
  TOutlineMetrics& Metrics(const std::string& aName) { return Layer(Glyph(aName)).Metrics(); }
  TGlyphContainer* Box(const char* aName, int32_t aCodePoint, double aWidth, double x0, double x1) {
    TGlyphContainer* g = Font.AddGlyph();
    g->SetName(aName);
    if (x1 > x0) THelperBetweenMasters::AddBox(Layer(g), x0, 0, x1, 700);
    Layer(g).Metrics().InitAW(aWidth);
    Layer(g).Metrics().SetVerticalOffset(900);
    Layer(g).Metrics().InitAH(1100);
    if (aCodePoint >= 0) Font.AddCharacter(aCodePoint, g->GlyphIndex());
    return g;
  }
  void Place(TGlyphContainer* aComposite, TGlyphContainer* aPlaced, double aDx) {
    TOutlineComponent* c = Layer(aComposite).Outline().Elements().AddComponent();
    c->Component().SetGlyph(aPlaced);
    c->Component().offsetX = aDx;
  }
};

inline void Select(TSelectedGlyphList& aSelection, TFontContainer& aFont, const std::vector<std::string>& aNames) {
  aSelection.Clear();
  for (const std::string& name : aNames) aSelection.SetSelected(GlyphByName(aFont, name)->GlyphIndex(), true);
}
inline void Select(TActionSteps& aDriver, TFontContainer& aFont, const std::vector<std::string>& aNames) {
  Select(aDriver.Selection, aFont, aNames);
}

inline void SelectAll(TSelectedGlyphList& aSelection, TFontContainer& aFont) {
  aSelection.Clear();
  for (int32_t g = 0; g < aFont.Count(); ++g) aSelection.SetSelected(g, true);
}
inline void SelectAll(TActionSteps& aDriver, TFontContainer& aFont) { SelectAll(aDriver.Selection, aFont); }

// aCommand makes exactly one step titled aTitle on aDoc; aCheck runs in the
// performed state; undo, redo and undo again give the snapshots from before
// and after it.
inline void ExpectReversibleCommand(TTrueTypeFontManager& aDoc, TFontContainer& aFont, const std::string& aTitle,
                                    const std::function<void()>& aCommand, const std::function<void()>& aCheck = {}) {
  TSelectedGlyphList& selection = aDoc.SelectedGlyphList();
  const int32_t steps = aDoc.UndoRedoRepeat().UndoCount();
  const std::vector<uint8_t> before = Snapshot(aFont, selection);
  aCommand();
  ASSERT_EQ(aDoc.UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_EQ(aDoc.UndoRedoRepeat().GetCurrentUndoName(), aTitle);
  const std::vector<uint8_t> after = Snapshot(aFont, selection);
  EXPECT_FALSE(after == before) << "the command changed nothing";
  if (aCheck) aCheck();
  aDoc.PerformUndo(1);
  std::vector<uint8_t> s = Snapshot(aFont, selection);
  EXPECT_TRUE(s == before) << "undo: " << SnapshotDifference(s, before);
  aDoc.PerformRedo(1);
  s = Snapshot(aFont, selection);
  EXPECT_TRUE(s == after) << "redo: " << SnapshotDifference(s, after);
  aDoc.PerformUndo(1);
  s = Snapshot(aFont, selection);
  EXPECT_TRUE(s == before) << "second undo: " << SnapshotDifference(s, before);
}

// aCommand records nothing and changes nothing.
inline void ExpectNoStep(TTrueTypeFontManager& aDoc, TFontContainer& aFont, const std::function<void()>& aCommand) {
  const int32_t steps = aDoc.UndoRedoRepeat().UndoCount();
  const std::vector<uint8_t> before = Snapshot(aFont, aDoc.SelectedGlyphList());
  aCommand();
  EXPECT_EQ(aDoc.UndoRedoRepeat().UndoCount(), steps);
  EXPECT_TRUE(Snapshot(aFont, aDoc.SelectedGlyphList()) == before);
}

}  // namespace vc::testing
