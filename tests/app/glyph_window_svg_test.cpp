// "Edit SVG..." in the running program: the colour-SVG fixture opened in
// the main window, a glyph window on a glyph with an SVG document, the
// editor opened from the glyph window's SVG menu and from the masters and
// layers panel, a text typed and OK one step of the document that Ctrl+Z
// takes back.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>

#include <filesystem>
#include <string>

#include "app/main_frm.h"
#include "app_test_environment.h"
#include "dialogs/qt/advanced_edit_frm.h"
#include "dialogs/qt/naming_text_edit.h"
#include "documents_test_support.h"
#include "main_window_font_fixture.h"
#include "document/true_type_font_manager.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/dm_unit.h"
#include "views/qt/font_overview.h"
#include "editor/qt/qmc_paint_box.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/frames_layers.h"
#include "views/qt/glyph_list_view.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kFixture = std::string(VC_SOURCE_DIR) + "/tests/data/tables/colr_svg_fixture.ttf";

std::string SvgText(const TGlyphContainer& aGlyph) {
  const std::vector<uint8_t>& bytes = aGlyph.ColorSVGDocument().Bytes();
  return std::string(bytes.begin(), bytes.end());
}

class EditSvgInMainWindow : public TMainWindowWithFont {
protected:
  std::string FontFile() const override { return kFixture; }

  // Triggers aCommand, appends aTyped at the end of the editor that opens
  // and presses OK; the editor's caption is returned.
  std::string EditWith(QAction& aCommand, const std::string& aTyped, const std::string& aPicture) {
    std::string caption;
    TModalDriver driver([&](QWidget& aModal) {
      auto* form = dynamic_cast<TAdvancedEditForm*>(&aModal);
      if (!form) return;
      caption = form->windowTitle().toStdString();
      form->Memo->setFocus();
      form->Memo->moveCursor(QTextCursor::End);
      QTest::keyClicks(form->Memo, QString::fromStdString(aTyped));
      if (!aPicture.empty()) form->grab().save(QDir::temp().filePath(QString::fromStdString(aPicture)));
      QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    aCommand.trigger();
    EXPECT_EQ(driver.Seen, 1);
    return caption;
  }

  // Ctrl+Z on the glyph window's canvas once the window offers it.
  void UndoOnTheCanvas(TFrameGlyph& aFrame) {
    QAction* undo = fWindow->Action("acEditUndo");
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(WaitFor([&] { return undo->isEnabled(); }));
    // The closed editor hands the activation back to the main window.
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    aFrame.PaintBox()->setFocus();
    QTest::keyClick(aFrame.PaintBox(), Qt::Key_Z, Qt::ControlModifier);
  }

};

TEST_F(EditSvgInMainWindow, BothCommandsEditTheSvgAsOneUndoableStep) {
  TFrameGlyph* frame = OpenByDoubleClick("B");
  ASSERT_NE(frame, nullptr);
  TGlyphContainer& glyph = *frame->GlyphContainer();
  const std::string original = SvgText(glyph);
  ASSERT_NE(original.find("<circle"), std::string::npos) << original;

  QAction* editSvg = frame->findChild<QAction*>("miEditSVG");
  ASSERT_NE(editSvg, nullptr);
  const int steps = Undo().UndoCount();
  EXPECT_EQ(EditWith(*editSvg, "<!--a-->", "vc_edit_svg_main.png"), "Edit SVG");
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == steps + 1; }));
  EXPECT_EQ(SvgText(glyph), original + "<!--a-->");

  UndoOnTheCanvas(*frame);
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == steps; }));
  EXPECT_EQ(SvgText(glyph), original);

  // The masters and layers panel's command on the same glyph.
  auto* dock = fWindow->findChild<QDockWidget*>("dpMasters");
  ASSERT_NE(dock, nullptr);
  dock->show();
  TFrameLayers* layers = fWindow->FrameLayers();
  ASSERT_NE(layers, nullptr);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  QAction* panelEdit = layers->findChild<QAction*>("miCtxSVGEdit");
  ASSERT_NE(panelEdit, nullptr);
  EXPECT_EQ(EditWith(*panelEdit, "<!--b-->", ""), "Edit SVG");
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == steps + 1; }));
  EXPECT_EQ(SvgText(glyph), original + "<!--b-->");
  UndoOnTheCanvas(*frame);
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == steps; }));
  EXPECT_EQ(SvgText(glyph), original);

  // Neither command answered "not available yet".
  EXPECT_TRUE(fMessages.Messages.empty()) << fMessages.Messages.front();
}

}  // namespace
}  // namespace vc
