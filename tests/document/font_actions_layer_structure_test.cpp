// Helper layers and smart-component structure through the document's
// commands: default names, copies, a swap that is its own inverse, helper
// indexes that name no helper, smart axes added and deleted, smart layers
// added, deleted and duplicated, and a captured before state; each step
// undone and redone exactly, every layer back at its place in the stack.

#include <gtest/gtest.h>

#include "document/font_actions_layer_structure.h"
#include "metrics_test_support.h"
#include "variation/ds_location.h"

namespace vc {
namespace testing {
namespace {

// Glyph "a" of two masters with the helper "Sketch" between its master
// layers, as shown at the default master.
struct THelperFont : THelperBetweenMasters {
  THelperFont() {
    Font.LayerInstance().SetLayer(Regular);
    Doc.SelectedLayerInstance().Assign(Font.LayerInstance());
  }
  TGlyphLayers& Layers() { return *Glyph->Layers(); }
  int32_t Index() const { return Glyph->GlyphIndex(); }
  TGlyphLayerDesignHelper* Helper(int32_t aIndex) { return dynamic_cast<TGlyphLayerDesignHelper*>(Layers()[aIndex]); }
  TDoubleRect Box(int32_t aIndex) { return Layers()[aIndex]->Outline().BoundingBox(); }
  // The kinds of the stack, in order: M master, H helper, S smart.
  std::string Kinds() {
    std::string s;
    for (int32_t i = 0; i < Layers().Count(); ++i)
      s += "MHS"[static_cast<int>(Layers()[i]->LayerKind())];
    return s;
  }
  // A smart layer of Regular at aTuple holding a box aWidth wide.
  TGlyphLayerSmart* AddSmart(const std::string& aName, TVarTuple aTuple, double aWidth) {
    auto layer = std::make_unique<TGlyphLayerSmart>(&Layers());
    layer->SetMaster(Regular);
    layer->SetName(aName);
    layer->SmartTuple().Assign(aTuple);
    AddBox(*layer, 100, 0, 100 + aWidth, 500);
    return static_cast<TGlyphLayerSmart*>(Layers().Add(std::move(layer)));
  }
};

class LayerStructureActions : public ActionTest {};

TEST_F(LayerStructureActions, HelperLayersGetTheirDefaultNames) {
  THelperFont f;
  f.Doc.ActionGlyphLayerAddHelper(f.Index(), f.Regular, "");
  EXPECT_EQ(f.Helper(3)->Name, "Helper 2");
  ExpectReversibleCommand(
      f.Doc, f.Font, "Add Helper Layer", [&] { f.Doc.ActionGlyphLayerAddHelper(f.Index(), f.Regular, ""); },
      [&] {
        ASSERT_EQ(f.Layers().Count(), 5);
        EXPECT_EQ(f.Helper(4)->Name, "Helper 3");
        EXPECT_EQ(f.Helper(4)->MasterRef(), f.Regular);
      });
  ExpectReversibleCommand(
      f.Doc, f.Font, "Copy Foreground to New Layer",
      [&] { f.Doc.ActionGlyphLayerCopyToNewHelper(f.Index(), f.Bold, ""); },
      [&] {
        ASSERT_EQ(f.Layers().Count(), 5);
        EXPECT_EQ(f.Helper(4)->Name, "Background");
        EXPECT_EQ(f.Helper(4)->MasterRef(), f.Bold);
        EXPECT_EQ(f.Box(4).Right, 460);
      });
  TGlyphLayerDesignHelper& sketch = *f.Helper(1);
  sketch.LayerColor = 0xFF112233;
  sketch.LayerOpacity = 0.25;
  sketch.LayerVisible = false;
  sketch.LayerLocked = true;
  ExpectReversibleCommand(
      f.Doc, f.Font, "Duplicate Helper Layer", [&] { f.Doc.ActionGlyphLayerDuplicateHelper(f.Index(), 1, ""); },
      [&] {
        TGlyphLayerDesignHelper* copy = f.Helper(4);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Name, "Sketch copy");
        EXPECT_EQ(copy->LayerColor, 0xFF112233u);
        EXPECT_EQ(copy->LayerOpacity, 0.25);
        EXPECT_FALSE(copy->LayerVisible);
        EXPECT_TRUE(copy->LayerLocked);
        EXPECT_EQ(f.Box(4).Left, 150);
      });
  // Undone, every helper is back between the masters where it was.
  EXPECT_EQ(f.Kinds(), "MHMH");
  EXPECT_EQ(f.Helper(1)->Name, "Sketch");
}

TEST_F(LayerStructureActions, HelperEditsAndTheSwap) {
  THelperFont f;
  struct TCase {
    const char* Title;
    std::function<void()> Command;
    std::function<void()> Check;
  };
  const TCase cases[] = {
      {"Copy Foreground Here", [&] { f.Doc.ActionGlyphLayerCopyToHelper(f.Index(), 1); },
       [&] { EXPECT_EQ(f.Box(1).Left, 100); }},
      {"Clear Layer", [&] { f.Doc.ActionGlyphLayerClearHelper(f.Index(), 1); },
       [&] { EXPECT_TRUE(f.Layers()[1]->Outline().IsEmpty()); }},
      {"Rename Layer", [&] { f.Doc.ActionGlyphLayerRenameHelper(f.Index(), 1, "Trace"); },
       [&] { EXPECT_EQ(f.Helper(1)->Name, "Trace"); }},
      // Swapped, undone and redone: the outlines change places three times.
      {"Swap Layers", [&] { f.Doc.ActionGlyphLayerSwapWithHelper(f.Index(), 1); },
       [&] {
         EXPECT_EQ(f.Box(0).Left, 150);
         EXPECT_EQ(f.Box(1).Left, 100);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Title);
    ExpectReversibleCommand(f.Doc, f.Font, c.Title, c.Command, c.Check);
    EXPECT_EQ(f.Box(0).Left, 100);
    EXPECT_EQ(f.Box(1).Left, 150);
  }
}

// Deleting a helper is a step of its own: undone, the helper is back at its
// place, so a swap recorded before it still swaps its own helper when it is
// undone in turn.
TEST_F(LayerStructureActions, HelperDeletionUndoneKeepsEarlierStepsOnTheirLayers) {
  THelperFont f;
  f.Doc.ActionGlyphLayerCopyToNewHelper(f.Index(), f.Bold, "Later");
  ASSERT_EQ(f.Kinds(), "MHMH");
  f.Helper(3)->Outline().Clear();
  THelperBetweenMasters::AddBox(*f.Helper(3), 700, 0, 800, 700);
  f.Doc.ActionGlyphLayerSwapWithHelper(f.Index(), 3);
  ASSERT_EQ(f.Box(2).Left, 700);
  ExpectReversibleCommand(
      f.Doc, f.Font, "Delete Helper Layer", [&] { f.Doc.ActionGlyphLayerDeleteHelper(f.Index(), 1); },
      [&] {
        EXPECT_EQ(f.Kinds(), "MMH");
        EXPECT_EQ(f.Helper(2)->Name, "Later");
      });
  EXPECT_EQ(f.Kinds(), "MHMH");
  EXPECT_EQ(f.Helper(1)->Name, "Sketch");
  EXPECT_EQ(f.Box(1).Left, 150);
  f.Doc.PerformUndo(1);
  EXPECT_EQ(f.Box(2).Left, 80) << "the swap's undo reached another layer";
  EXPECT_EQ(f.Box(3).Left, 700);
  // A master layer or an index past the stack deletes nothing.
  for (int32_t index : {0, 9}) {
    const std::vector<uint8_t> before = Snapshot(f.Font, f.Doc.SelectedGlyphList());
    f.Doc.ActionGlyphLayerDeleteHelper(f.Index(), index);
    EXPECT_TRUE(Snapshot(f.Font, f.Doc.SelectedGlyphList()) == before) << index;
  }
}

// An index naming a master layer or lying outside the stack changes
// nothing; the step is still recorded and undoes to the same state.
TEST_F(LayerStructureActions, IndexesThatNameNoHelperChangeNothing) {
  THelperFont f;
  for (int32_t index : {0, 2, 3, -1}) {
    for (int kind = 0; kind < 5; ++kind) {
      SCOPED_TRACE(std::to_string(index) + " kind " + std::to_string(kind));
      const int32_t steps = f.Doc.UndoRedoRepeat().UndoCount();
      const std::vector<uint8_t> before = Snapshot(f.Font, f.Doc.SelectedGlyphList());
      switch (kind) {
        case 0: f.Doc.ActionGlyphLayerCopyToHelper(f.Index(), index); break;
        case 1: f.Doc.ActionGlyphLayerSwapWithHelper(f.Index(), index); break;
        case 2: f.Doc.ActionGlyphLayerClearHelper(f.Index(), index); break;
        case 3: f.Doc.ActionGlyphLayerRenameHelper(f.Index(), index, "x"); break;
        case 4: f.Doc.ActionGlyphLayerDuplicateHelper(f.Index(), index, ""); break;
      }
      EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), steps + 1);
      EXPECT_TRUE(Snapshot(f.Font, f.Doc.SelectedGlyphList()) == before);
      f.Doc.PerformUndo(1);
      EXPECT_TRUE(Snapshot(f.Font, f.Doc.SelectedGlyphList()) == before);
    }
  }
  // A glyph index outside the font records nothing.
  ExpectNoStep(f.Doc, f.Font, [&] { f.Doc.ActionGlyphLayerAddHelper(99, f.Regular, ""); });
  ExpectNoStep(f.Doc, f.Font, [&] { f.Doc.ActionSmartDeleteAxis(-1, 0); });
}

TEST_F(LayerStructureActions, SmartAxesAddedAndDeleted) {
  THelperFont f;
  f.Font.BeginUpdate();
  f.Glyph->SmartAxes().Add()->SetName("Width");
  f.AddSmart("wide", {1.0}, 300);
  f.AddSmart("narrow", {-1.0}, 100);
  f.Layers().AddHelper(f.Regular, "Later");
  f.Font.EndUpdate();
  ASSERT_EQ(f.Kinds(), "MHMSSH");
  auto smart = [&](int32_t aIndex) { return static_cast<TGlyphLayerSmart*>(f.Layers()[aIndex]); };
  ExpectReversibleCommand(
      f.Doc, f.Font, "Add Smart Axis",
      [&] {
        auto axis = std::make_unique<TSmartAxis>();
        axis->SetName("Weight");
        f.Doc.ActionSmartAddAxis(f.Index(), std::move(axis));
      },
      [&] {
        ASSERT_EQ(f.Glyph->SmartAxes().Count(), 2);
        EXPECT_EQ(f.Glyph->SmartAxes().Items(1).Name(), "Weight");
        for (int32_t i : {3, 4}) {
          EXPECT_EQ(smart(i)->SmartTuple().Count(), 2);
          EXPECT_EQ(smart(i)->SmartTuple()[1], 0);
          EXPECT_EQ(smart(i)->Name(), "");
        }
      });
  EXPECT_EQ(f.Kinds(), "MHMSSH");
  EXPECT_EQ(smart(3)->Name(), "wide");
  EXPECT_EQ(smart(4)->Name(), "narrow");

  // Two axes; deleting the first drops the layers placed off 0 on it and
  // shortens the remaining locations.
  f.Font.BeginUpdate();
  f.Glyph->SmartAxes().Add()->SetName("Weight");
  smart(3)->SmartTuple().Add(0);
  smart(4)->SmartTuple().Put(0, 0);
  smart(4)->SmartTuple().Add(1.0);
  f.Font.EndUpdate();
  ExpectReversibleCommand(
      f.Doc, f.Font, "Delete Smart Axis", [&] { f.Doc.ActionSmartDeleteAxis(f.Index(), 0); },
      [&] {
        ASSERT_EQ(f.Kinds(), "MHMSH");
        ASSERT_EQ(f.Glyph->SmartAxes().Count(), 1);
        EXPECT_EQ(f.Glyph->SmartAxes().Items(0).Name(), "Weight");
        EXPECT_EQ(smart(3)->Name(), "narrow");
        EXPECT_EQ(smart(3)->SmartTuple().Items(), std::vector<double>{1.0});
      });
  EXPECT_EQ(f.Kinds(), "MHMSSH");
  // An axis index outside the axes: recorded, nothing changed.
  const std::vector<uint8_t> before = Snapshot(f.Font, f.Doc.SelectedGlyphList());
  f.Doc.ActionSmartDeleteAxis(f.Index(), 5);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Delete Smart Axis");
  EXPECT_TRUE(Snapshot(f.Font, f.Doc.SelectedGlyphList()) == before);
}

TEST_F(LayerStructureActions, SmartLayersAddedDeletedDuplicatedAndEdited) {
  THelperFont f;
  f.Font.BeginUpdate();
  f.Glyph->SmartAxes().Add()->SetName("Width");
  f.AddSmart("wide", {1.0}, 300);
  f.Font.EndUpdate();
  // A replay puts new layer objects in place: the layer is looked up anew.
  auto wide = [&] { return static_cast<TGlyphLayerSmart*>(f.Layers()[3]); };
  ExpectReversibleCommand(
      f.Doc, f.Font, "Add Smart Layer",
      [&] {
        auto layer = std::make_unique<TGlyphLayerSmart>(&f.Layers());
        layer->SetMaster(f.Regular);
        layer->SetName("tall");
        layer->SmartTuple().Add(0.5);
        f.Doc.ActionSmartAddLayer(f.Index(), std::move(layer));
      },
      [&] { EXPECT_EQ(f.Kinds(), "MHMSS"); });
  ExpectReversibleCommand(
      f.Doc, f.Font, "Add Smart Layer", [&] { f.Doc.ActionSmartDuplicateLayer(f.Index(), wide()); },
      [&] {
        ASSERT_EQ(f.Kinds(), "MHMSS");
        auto* copy = static_cast<TGlyphLayerSmart*>(f.Layers()[4]);
        EXPECT_EQ(copy->Name(), "wide copy");
        EXPECT_EQ(copy->SmartTuple().Items(), std::vector<double>{1.0});
        EXPECT_EQ(copy->Outline().BoundingBox().Right, 400);
      });
  ExpectReversibleCommand(
      f.Doc, f.Font, "Delete Smart Layer", [&] { f.Doc.ActionSmartDeleteLayer(f.Index(), wide()); },
      [&] { EXPECT_EQ(f.Kinds(), "MHM"); });

  // The layers panel's edit: the state captured, the properties changed,
  // then the step recorded from the captured state.
  const std::vector<uint8_t> unedited = Snapshot(f.Font, f.Doc.SelectedGlyphList());
  auto state = std::make_unique<TMemoryStream>();
  TActionSmartStructure::StaticSaveSmartState(*f.Glyph, *state);
  f.Font.BeginUpdate();
  wide()->SetName("extended");
  wide()->SmartTuple().Put(0, 0.75);
  f.Glyph->SmartAxes().Items(0).SetMaxValue(200);
  f.Font.EndUpdate();
  const std::vector<uint8_t> edited = Snapshot(f.Font, f.Doc.SelectedGlyphList());
  f.Doc.ActionSmartEditProperties(f.Index(), std::move(state));
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Smart Properties");
  EXPECT_TRUE(Snapshot(f.Font, f.Doc.SelectedGlyphList()) == edited);
  f.Doc.PerformUndo(1);
  EXPECT_TRUE(Snapshot(f.Font, f.Doc.SelectedGlyphList()) == unedited);
  EXPECT_EQ(static_cast<TGlyphLayerSmart*>(f.Layers()[3])->Name(), "wide");
  f.Doc.PerformRedo(1);
  EXPECT_TRUE(Snapshot(f.Font, f.Doc.SelectedGlyphList()) == edited);
}

TEST_F(LayerStructureActions, ReplaysCheckTheirRecords) {
  THelperFont f;
  TActionSteps driver(f.Font);
  struct TCase {
    size_t Offset;
    uint8_t Byte;
  };
  // The kind byte, then the glyph index.
  for (const TCase c : {TCase{0, 7}, TCase{1, 40}}) {
    TActionGlyphLayerStructure action(&f.Font, TActionType::atGlyphLayerStructure, TSelectionTarget::stFont);
    action.fGlyphIndex = f.Index();
    action.fChangeKind = TGlyphLayerStructureChangeKind::glsckRenameHelperLayer;
    action.fHelperIndex = 1;
    action.fHelperName = "Renamed";
    EXPECT_EQ(action.Name(), "Rename Layer");
    const TActionSteps::TPerformed performed = driver.Perform(action);
    ASSERT_TRUE(performed.Recorded);
    const std::vector<uint8_t> after = Snapshot(f.Font, driver.Selection);
    TActionRecord damaged = performed.Record;
    damaged.Data[c.Offset] = c.Byte;
    EXPECT_THROW(driver.Replay(damaged), FontException);
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == after);
  }
  TActionGlyphLayerStructure named(&f.Font, TActionType::atGlyphLayerStructure, TSelectionTarget::stFont);
  named.SetName("My Step");
  EXPECT_EQ(named.Name(), "My Step");
  TActionSmartStructure smart(&f.Font, TActionType::atSmartStructure, TSelectionTarget::stFont);
  EXPECT_EQ(smart.Name(), "Smart Component");
}

}  // namespace
}  // namespace testing
}  // namespace vc
