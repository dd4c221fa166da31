#pragma once
// Support of the glyph-list action tests: a small two-master font of boxes
// living in a font document, fresh for each test that asks for it, and the
// COLR/CPAL fixture imported into a document.

#include <memory>
#include <string>

#include "action_test_support.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axis.h"

namespace vc::testing {

// Glyphs "g0" ... "g<n-1>", each mapped to U+E000 + i and holding a box in
// both masters (Regular, the default, at weight 400 and Bold at 700 of a
// weight axis) whose width grows with the index, so that every glyph's
// outline is its own.
struct TBoxFont {
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
  TFontMaster* Regular = nullptr;
  TFontMaster* Bold = nullptr;
  explicit TBoxFont(int32_t aCount = 12) {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    // Without the new font's .notdef and space: glyph i is "gi".
    for (int32_t g = 0; g < Font.Count(); ++g) {
      Font.DeleteByGlyph(Font.Items(g));
      Font.Items(g)->MarkForDeletion();
    }
    Font.PrepareForGlyphDeletion();
    Font.DataForUndoStored();
    Font.EndUpdate();
    Font.BeginUpdate();
    TVariationAxis* weight = Font.AddVariationAxis(-1, false);
    weight->InitByTag(TTag("wght"));
    weight->minValue = 100;
    weight->defaultValue = 400;
    weight->maxValue = 900;
    Regular = Font.FontMasters().DefaultMaster();
    TVarTuple zero;
    Font.VariationAxes().DefaultTuple(zero);
    Bold = Font.FontMasters().AddMasterAt(zero, false);
    TVarCoordinates bold;
    bold.Add(700);
    Bold->SetCoordinates(bold);
    Bold->SetName("Bold");
    for (int32_t i = 0; i < aCount; ++i) {
      TGlyphContainer* g = Font.AddGlyph();
      g->SetName("g" + std::to_string(i));
      Font.AddCharacter(0xE000 + i, i);
      THelperBetweenMasters::AddBox(*g->Layers()->FindByMaster(Regular), 10, 0, 110 + 10 * i, 500);
      THelperBetweenMasters::AddBox(*g->Layers()->ForceMaster(Bold, false), 20, 0, 150 + 10 * i, 520);
    }
    Font.EndUpdate();
    Font.MastersChanged();
    Font.LayerInstance().SetLayer(Regular);
  }
  TGlyphContainer& Glyph(int32_t aIndex) { return *Font.Items(aIndex); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int32_t g = 0; g < Font.Count(); ++g) names.push_back(Font.Items(g)->Name());
    return names;
  }
};

// RoundTrip for a font-level step that needs a selection to perform while
// its undo clears the selection (as adding and pasting glyphs do): the
// snapshots compare the font alone.
inline TRoundTrip FontRoundTrip(TActionSteps& aDriver, TFontContainer& aFont, TActionBase& aAction) {
  const TSelectedGlyphList none;
  TRoundTrip r;
  r.Before = Snapshot(aFont, none);
  r.Performed = aDriver.Perform(aAction);
  EXPECT_TRUE(r.Performed.Recorded);
  if (!r.Performed.Recorded) return r;
  r.After = Snapshot(aFont, none);
  r.Undo1 = aDriver.Replay(r.Performed.Record);
  std::vector<uint8_t> s = Snapshot(aFont, none);
  EXPECT_TRUE(s == r.Before) << "first undo: " << SnapshotDifference(s, r.Before);
  r.Redo = aDriver.Replay(r.Undo1);
  s = Snapshot(aFont, none);
  EXPECT_TRUE(s == r.After) << "redo: " << SnapshotDifference(s, r.After);
  r.Undo2 = aDriver.Replay(r.Redo);
  s = Snapshot(aFont, none);
  EXPECT_TRUE(s == r.Before) << "second undo: " << SnapshotDifference(s, r.Before);
  EXPECT_TRUE(r.Undo1.Data == r.Undo2.Data) << "the undo records differ";
  return r;
}

// The COLR/CPAL fixture (1000 units per em; glyph "A" has four colour
// layers, "B" two, "C" three of which one is C itself).
inline std::string ColourFixturePath() {
  return std::string(VC_SOURCE_DIR) + "/tests/data/model/colour_convert_fixture.ttf";
}

}  // namespace vc::testing
