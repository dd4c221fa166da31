// The tool panels and the commands follow the active document: after
// File > Close of the only font, with every panel open and a glyph window
// showing, the panels are empty or disabled, the document commands are
// disabled, and typing into every field of every panel reaches nothing of
// the closed font (the sanitizers watch for a pointer kept into it).

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app/main_frm_files.h"
#include "app/main_frm_preview.h"
#include "views/qt/preview_paint_box.h"
#include "main_window_font_fixture.h"

namespace vc {
namespace {

using namespace vc::testing;

class PanelsFollowTheDocument : public TMainWindowWithFont {
protected:
  QList<QDockWidget*> Docks() { return fWindow->findChildren<QDockWidget*>(); }

  // Every dock open (the find panel too).
  void OpenEveryPanel() {
    for (QDockWidget* dock : Docks())
      if (!fWindow->PanelVisible(*dock)) fWindow->TogglePanel(*dock, true);
    QApplication::processEvents();
  }

  // The fields a user types into: line edits (a spin box's or combo box's
  // own included) that are enabled and visible in an open dock.
  std::vector<QLineEdit*> TypableFields(QDockWidget& aDock) {
    std::vector<QLineEdit*> fields;
    for (QLineEdit* edit : aDock.findChildren<QLineEdit*>())
      if (edit->isEnabledTo(&aDock) && edit->isEnabled() && !edit->isReadOnly()) fields.push_back(edit);
    return fields;
  }

  static std::string NameOf(const QWidget* aWidget) {
    std::string name;
    for (const QObject* o = aWidget; o && name.size() < 200; o = o->parent())
      if (!o->objectName().isEmpty()) {
        name = o->objectName().toStdString();
        break;
      }
    return name;
  }
};

// Closing the font with a glyph window and every panel open leaves the
// panels of no document: the glyph properties, transform and preview
// fields disabled, the preview drawing nothing, the font commands
// disabled. Typing into whatever field stays enabled (the find box, say)
// and committing with Enter or leaving it touches no freed memory.
TEST_F(PanelsFollowTheDocument, ClosingTheFontEmptiesThePanelsAndTypingIntoThemIsSafe) {
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveGlyphWindow() == frame; }));
  OpenEveryPanel();
  // With the font active the glyph properties can be edited.
  auto* advance = fWindow->findChild<QWidget*>("edAW");
  ASSERT_NE(advance, nullptr);
  ASSERT_TRUE(WaitFor([&] { return advance->isEnabled(); }));

  fWindow->Action("acFileClose")->trigger();
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 0; }));
  ASSERT_TRUE(WaitFor([&] { return fWindow->FontPanels().empty(); }));
  QTest::qWait(50);
  QApplication::processEvents();
  EXPECT_EQ(fWindow->ActiveDocumentFont(), nullptr);
  EXPECT_EQ(fWindow->ActiveGlyphWindow(), nullptr);

  // The document commands are off.
  for (const char* name : {"acFileClose", "acFileSaveProject", "acFileSaveProjectAs", "acFileExportTTF",
                           "acFileExportSettings", "acEditUndo", "acEditRedo", "acEditCopy", "acEditPaste",
                           "acEditSelectAll", "btnHand"})
    if (QAction* action = fWindow->Action(name)) {
      EXPECT_FALSE(action->isEnabled()) << name;
    }

  // The panels of the font's data hold no enabled field.
  for (const char* dockName : {"dpGlyphProperties", "dpTransform", "dpVariations", "dpAnchors", "dpFontProperties",
                               "dpPreview", "dpMasters", "dpPalette"}) {
    auto* dock = fWindow->findChild<QDockWidget*>(dockName);
    if (!dock) continue;
    for (QLineEdit* field : TypableFields(*dock))
      ADD_FAILURE() << dockName << ": " << NameOf(field) << " stays enabled";
  }
  // The preview draws nothing of the closed font.
  TPreviewPanel* preview = fWindow->PreviewPanel();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->edPreviewOutput->text().isEmpty()) << preview->edPreviewOutput->text().toStdString();

  // Type into every field of every dock, enabled or not, as a user who
  // clicks into it would: keys, Enter, then the focus elsewhere.
  int typed = 0;
  for (QDockWidget* dock : Docks())
    for (QLineEdit* field : dock->findChildren<QLineEdit*>()) {
      if (!field->isVisible()) continue;
      ++typed;
      field->setFocus();
      QTest::keyClicks(field, "12");
      QTest::keyClick(field, Qt::Key_Return);
      QTest::keyClicks(field, "3");
      QTest::keyClick(field, Qt::Key_Tab);
      QApplication::processEvents();
    }
  for (QDockWidget* dock : Docks())
    for (QAbstractSpinBox* spin : dock->findChildren<QAbstractSpinBox*>())
      if (spin->isVisible()) {
        QTest::keyClick(spin, Qt::Key_Up);
        QApplication::processEvents();
      }
  fWindow->ApplicationIdle();
  QApplication::processEvents();
  // The open panels' fields were there to be typed into.
  EXPECT_GT(typed, 10);
}

// Closing one of two fonts leaves the panels on the other: it becomes the
// active document, the preview and the commands act on it.
TEST_F(PanelsFollowTheDocument, ClosingOneOfTwoFontsMovesThePanelsToTheOther) {
  const std::string serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  VC_REQUIRE_FILE(serif);
  OpenEveryPanel();
  OpenWithDialog(serif);
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 2; }, 60000));
  ASSERT_TRUE(WaitFor([&] {
    TTrueTypeFontManager* font = fWindow->ActiveDocumentFont();
    return font && font != &Document();
  }));
  TTrueTypeFontManager* first = &Document();
  fWindow->Action("acFileClose")->trigger();
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 1; }));
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveDocumentFont() == first; }));
  fWindow->ApplicationIdle();
  QApplication::processEvents();
  EXPECT_TRUE(fWindow->Action("acFileClose")->isEnabled());
  EXPECT_TRUE(fWindow->Action("acFileSaveProject")->isEnabled());
  TPreviewPanel& preview = *fWindow->PreviewPanel();
  EXPECT_TRUE(preview.edPreviewText->isEnabled());
  EXPECT_TRUE(WaitFor([&] { return !preview.edPreviewOutput->text().isEmpty(); }));
  // The font properties show the remaining font's family.
  auto* dock = fWindow->findChild<QDockWidget*>("dpFontProperties");
  ASSERT_NE(dock, nullptr);
  bool named = false;
  for (QLineEdit* edit : dock->findChildren<QLineEdit*>()) named = named || edit->text() == "DejaVu Sans";
  EXPECT_TRUE(named);
}

// A start that reopens the last session's font shows its preview text at
// once, with no glyph clicked first.
TEST(PreviewAtStart, TheReopenedFontIsPreviewedWithoutAClick) {
  VC_REQUIRE_FILE(kMainWindowDejaVuSans);
  TPrivateUserFolders folders;
  Tdm dm;
  TScriptedMessages messages;
  EnsureFontData();
  TAppSettings settings;
  settings.OnStartupShowWelcome = false;
  settings.OnStartupOpenFonts = true;
  settings.FilesFromLastTime2 = FormatLastRunList({TQueueEntry{kMainWindowDejaVuSans, -1}});
  settings.PreviewSampleText = "Hamburg";
  TMainFormVellumcraft window(settings);
  window.resize(1200, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto& tabs = *window.findChild<QTabBar*>("ChromeTabs1");
  ASSERT_TRUE(WaitFor([&] { return tabs.count() == 1; }, 60000));
  TPreviewPanel& preview = *window.PreviewPanel();
  ASSERT_TRUE(WaitFor([&] { return !preview.edPreviewOutput->text().isEmpty(); }, 10000))
      << "the preview stayed empty";
  EXPECT_EQ(preview.edPreviewOutput->text().toStdString().rfind("/H/a/m", 0), 0u)
      << preview.edPreviewOutput->text().toStdString();
  // The text is drawn: dark ink on the preview's picture.
  const QImage shown = preview.pbPreview->grab().toImage();
  EXPECT_GT(DarkPixels(shown), 20);
}

}  // namespace
}  // namespace vc
