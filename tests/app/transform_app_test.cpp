// The transform script editor from the running main window on a small
// DejaVu Sans subset: Tools > Glyph Transformer opens it, a Scale of 50 %
// built by clicking the tree halves every glyph as one step, and Ctrl+Z
// takes the step back.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <map>

#include "dialogs/qt/transform_frm.h"
#include "main_window_font_fixture.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "support/fixture_files.h"

namespace vc {
namespace {

using namespace vc::testing;

// Drives the Glyph Transformer form with simulated clicks and keys and judges the result from the
// font model's ink boxes, not from the form. The fixture supplies the font and a snapshot of one
// box per glyph. The test takes a snapshot before the transform, after it and after the undo, and
// compares them by glyph name. The callback that fills in the form has to be installed before the
// action is triggered, and the undo count tells when a change has arrived.
class GlyphTransformerInMainWindow : public TMainWindowWithFont {
protected:
  std::string FontFile() const override {
    // The static runs the script helper once per process, however often this override is called.
    static const std::string file = OracleFixtureFile("app/oracle/dejavu_subset.py", "dejavu_subset.ttf");
    return file;
  }
  static void SavePicture(QWidget& aWidget, const std::string& aName) {
    aWidget.grab().save(QString::fromStdString((std::filesystem::temp_directory_path() / aName).string()));
  }
  // The ink box of every glyph with an outline, by name.
  std::map<std::string, TDoubleRect> Boxes() {
    std::map<std::string, TDoubleRect> boxes;
    TFontContainer& font = Document().FontContainer();
    for (int32_t i = 0; i < font.Count(); ++i) {
      TGlyphContainer* glyph = font.Items(i);
      auto* layer = glyph->Layers()->DefaultMaster();
      // Glyphs without outlines, such as a space, get no entry, so the size of the map counts
      // drawn glyphs only.
      if (layer->Outline().HasOutlines()) boxes[glyph->Name()] = layer->Outline().BoundingBoxInk();
    }
    return boxes;
  }
};

TEST_F(GlyphTransformerInMainWindow, ScaleByHalfIsOneStepThatUndoTakesBack) {
  ASSERT_FALSE(FontFile().empty());
  const std::map<std::string, TDoubleRect> before = Boxes();
  ASSERT_GE(before.size(), 20u);
  const int32_t steps = Undo().UndoCount();
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); }));
  fWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
  fOverview->FrameFont()->GlyphListView()->setFocus();
  // The action's enabled state is read next, so the refresh is requested by hand once the glyph
  // list has the focus.
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  ASSERT_TRUE(fWindow->Action("acToolsGlyphTransformer")->isEnabled());
  bool seen = false;
  {
    TModalDriver driver([&](QWidget& aModal) {
      // The driver may hand over other modal widgets or the same form again; the cast and the flag
      // let the script run once, on the right form.
      auto* form = dynamic_cast<TTransformForm*>(&aModal);
      if (!form || seen) return;
      seen = true;
      QTreeWidget& tree = *form->tvAvailableFeatures;
      QTreeWidgetItem* scale = tree.findItems("Scale", Qt::MatchExactly | Qt::MatchRecursive).value(0);
      ASSERT_NE(scale, nullptr);
      tree.scrollToItem(scale);
      // visualItemRect is in viewport coordinates, so the click goes to the viewport, and only
      // after scrolling has brought the item into view.
      QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(scale).center());
      QTest::mouseClick(form->sbAdd, Qt::LeftButton);
      for (QDoubleSpinBox* edit : {form->seOutlinesScaleHorizontal, form->seOutlinesScaleVertical}) {
        edit->setFocus();
        // Selecting everything first makes the typed digits replace the old value instead of being
        // inserted into it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "50");
      }
      if (form->cbRangeGlyphs->isEnabled()) form->cbRangeGlyphs->setCurrentIndex(0);
      SavePicture(aModal, "TransformForm_app.png");
      QTest::mouseClick(form->btnOk, Qt::LeftButton);
    });
    fWindow->Action("acToolsGlyphTransformer")->trigger();
    ASSERT_TRUE(WaitFor([&] { return seen; })) << (fMessages.Messages.empty() ? "" : fMessages.Messages.front());
  }
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == steps + 1; }));
  EXPECT_EQ(Undo().GetCurrentUndoName(), "Glyph Transformer");
  const std::map<std::string, TDoubleRect> after = Boxes();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, box] : before) {
    // at() throws for a missing name, so together with the equal sizes this proves that both
    // snapshots hold the same glyphs.
    const TDoubleRect& scaled = after.at(name);
    EXPECT_NEAR(scaled.Right - scaled.Left, (box.Right - box.Left) / 2, 1) << name;
    EXPECT_NEAR(std::abs(scaled.Top - scaled.Bottom), std::abs(box.Top - box.Bottom) / 2, 1) << name;
  }
  fWindow->activateWindow();
  fOverview->FrameFont()->GlyphListView()->setFocus();
  SavePicture(*fOverview, "TransformForm_overview_app.png");
  EXPECT_TRUE(fMessages.Messages.empty()) << fMessages.Messages.front();

  fWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
  fOverview->FrameFont()->GlyphListView()->setFocus();
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == steps; }));
  const std::map<std::string, TDoubleRect> undone = Boxes();
  for (const auto& [name, box] : before) {
    // Undo has to bring back the stored coordinates, so the one unit of tolerance allowed after
    // scaling is gone here.
    EXPECT_DOUBLE_EQ(undone.at(name).Left, box.Left) << name;
    EXPECT_DOUBLE_EQ(undone.at(name).Right, box.Right) << name;
    EXPECT_DOUBLE_EQ(undone.at(name).Top, box.Top) << name;
    EXPECT_DOUBLE_EQ(undone.at(name).Bottom, box.Bottom) << name;
  }
}

}  // namespace
}  // namespace vc
