// The font properties panel in the real main window with DejaVu Sans open:
// Font > Properties shows it in its dock, and the window's commit protocol
// drives it by keys and focus: Enter commits one step without moving the
// focus, leaving an unchanged field records nothing, Escape gives the
// field the model's text back, and an edit pending when another document
// becomes active is dropped.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QTabBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <string>

#include "app/main_frm.h"
#include "app/main_frm_property_panels.h"
#include "app_test_environment.h"
#include "dialogs/qt/font_properties_frame.h"
#include "document/true_type_font_manager.h"
#include "documents_test_support.h"
#include "fontdata/fontglobalmetrics.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// Gives each test its own main window with DejaVu Sans open and the properties dock showing. The
// raw pointers are borrowed from that window's objects and must not be used once it is reset.
class FontPropertiesPanel : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kSans);
    VC_REQUIRE_FILE(kSerif);
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    fSettings.OnStartupShowWelcome = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1400, 900);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
    fTabs = fWindow->findChild<QTabBar*>("ChromeTabs1");
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {kSans});
    ASSERT_TRUE(WaitFor([&] { return fTabs->count() == 1; }, 60000));
    // The tab appears before the document behind it is necessarily ready, so the active form is
    // awaited before its font is fetched.
    ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); }));
    fSans = fWindow->ActiveDocumentFont();
    ASSERT_NE(fSans, nullptr);
    fDock = fWindow->findChild<QDockWidget*>("dpFontProperties");
    ASSERT_NE(fDock, nullptr);
    fWindow->Action("acFontProperties")->trigger();
    ASSERT_TRUE(WaitFor([&] { return fDock->isVisible(); }));
    fFamily = fDock->findChild<QLineEdit*>("edFontName");
    ASSERT_NE(fFamily, nullptr);
    // The panel fills its fields some time after the dock shows; every test starts from this known
    // text.
    ASSERT_TRUE(WaitFor([&] { return fFamily->text() == QStringLiteral("DejaVu Sans"); }));
  }
  // Closing does not save the edited fonts.
  void TearDown() override {
    // Installed before the window is destroyed, so that a question asked on closing gets the
    // answer No instead of blocking. It also runs after a failed SetUp, where the window may still
    // be null and reset does nothing.
    SetMessageDlgFunction([](const std::string&, TMsgDlgType, TMsgDlgButtons, int) { return int(mrNo); });
    fWindow.reset();
    SetMessageDlgFunction({});
  }

  // Tests compare this count with one taken beforehand, so steps recorded while opening the font
  // do not matter.
  int Steps(TTrueTypeFontManager& aDocument) { return aDocument.UndoRedoRepeat().UndoCount(); }
  // Reads the model and not the edit field, which lets a test tell a committed name from one that
  // is merely typed.
  std::string Family(TTrueTypeFontManager& aDocument) {
    return aDocument.FontContainer().GlobalMetrics().fFontName.DefaultName();
  }
  // Clicks into the field and replaces its text by typing.
  void TypeInto(QLineEdit& aEdit, const QString& aText) {
    // Goes through real mouse and key events so that the window's focus handling takes part;
    // setText would bypass it. Selecting all makes the first key replace the old text. A failed
    // ASSERT leaves this helper alone, and the calling test continues.
    QTest::mouseClick(&aEdit, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return aEdit.hasFocus(); }));
    aEdit.selectAll();
    QTest::keyClicks(&aEdit, aText);
  }
  // The focus leaves the panel's field, as when the user clicks elsewhere.
  void LeaveField() {
    // With no focused widget, as after Escape, there is nothing to clear. The events are then
    // processed so that reactions queued by the focus change happen before the caller checks.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(fFamily->hasFocus());
  }

  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  QTabBar* fTabs = nullptr;
  QDockWidget* fDock = nullptr;
  QLineEdit* fFamily = nullptr;
  TTrueTypeFontManager* fSans = nullptr;
};

TEST_F(FontPropertiesPanel, EnterCommitsOneStepAndUndoRestoresTheFamilyName) {
  const int steps = Steps(*fSans);
  // In and out of the field without a change: nothing.
  QTest::mouseClick(fFamily, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return fFamily->hasFocus(); }));
  LeaveField();
  EXPECT_EQ(Steps(*fSans), steps);

  TypeInto(*fFamily, QStringLiteral("Vellum Sans"));
  QTest::keyClick(fFamily, Qt::Key_Return);
  // Checked without waiting: the commit has to be complete when the key event returns.
  EXPECT_EQ(Steps(*fSans), steps + 1);
  EXPECT_EQ(Family(*fSans), "Vellum Sans");
  EXPECT_TRUE(fFamily->hasFocus());
  // Leaving the committed field adds nothing.
  LeaveField();
  // The text now equals the model's, so the focus change finds nothing to commit; a second step
  // here would mean that Enter and leaving each recorded the same edit.
  EXPECT_EQ(Steps(*fSans), steps + 1);

  QAction* undo = fWindow->Action("acEditUndo");
  ASSERT_TRUE(WaitFor([&] { return undo->isEnabled(); }));
  // The field has already lost the focus, which matters because a focused QLineEdit takes Ctrl+Z
  // for its own text undo and the document's undo would not run.
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return Family(*fSans) == "DejaVu Sans"; }));
  // The model and the field are awaited separately, as the panel may refresh after the undo
  // itself.
  EXPECT_TRUE(WaitFor([&] { return fFamily->text() == QStringLiteral("DejaVu Sans"); }));

  fDock->widget()->resize(420, 900);
  QPixmap picture = fDock->grab();
  const std::string path = (std::filesystem::temp_directory_path() / "font_properties_dock.png").string();
  EXPECT_TRUE(picture.save(QString::fromStdString(path)));
}

TEST_F(FontPropertiesPanel, EscapeRestoresTheModelsTextAndRecordsNothing) {
  const int steps = Steps(*fSans);
  TypeInto(*fFamily, QStringLiteral("Typo"));
  QTest::keyClick(fFamily, Qt::Key_Escape);
  // The text and the focus are checked directly after the key. Unlike Enter, Escape also gives up
  // the focus.
  EXPECT_EQ(fFamily->text(), QStringLiteral("DejaVu Sans"));
  EXPECT_FALSE(fFamily->hasFocus());
  // Lets pending events run, so that a late commit of "Typo" would still be caught by the checks
  // below.
  LeaveField();
  EXPECT_EQ(Steps(*fSans), steps);
  EXPECT_EQ(Family(*fSans), "DejaVu Sans");
}

TEST_F(FontPropertiesPanel, AnEditPendingWhenAnotherDocumentBecomesActiveIsDropped) {
  fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {kSerif});
  ASSERT_TRUE(WaitFor([&] { return fTabs->count() == 2; }, 60000));
  // Waits for the document and for the field, because the panel can lag behind the switch and
  // still show the previous family.
  ASSERT_TRUE(WaitFor([&] {
    return fWindow->ActiveDocumentFont() && fWindow->ActiveDocumentFont() != fSans &&
           fFamily->text() == QStringLiteral("DejaVu Serif");
  }));
  TTrueTypeFontManager* serif = fWindow->ActiveDocumentFont();
  // Tab 0 is DejaVu Sans, opened first by the fixture; tab 1 is DejaVu Serif.
  fTabs->setCurrentIndex(0);
  ASSERT_TRUE(WaitFor([&] {
    return fWindow->ActiveDocumentFont() == fSans && fFamily->text() == QStringLiteral("DejaVu Sans");
  }));
  // Both counts are taken, since the pending text could wrongly land in the document being left or
  // in the one being entered.
  const int sansSteps = Steps(*fSans), serifSteps = Steps(*serif);

  // No Enter follows, so "Pending" exists in the field alone.
  TypeInto(*fFamily, QStringLiteral("Pending"));
  // Another document becomes active before the field is left.
  fTabs->setCurrentIndex(1);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveDocumentFont() == serif; }));
  ASSERT_TRUE(WaitFor([&] { return fFamily->text() == QStringLiteral("DejaVu Serif"); }));
  // Focus loss normally commits, and by now the serif font is active: this is the moment when the
  // old text could be written to the wrong document.
  LeaveField();
  EXPECT_EQ(Steps(*fSans), sansSteps);
  EXPECT_EQ(Steps(*serif), serifSteps);
  EXPECT_EQ(Family(*fSans), "DejaVu Sans");
  EXPECT_EQ(Family(*serif), "DejaVu Serif");
}

TEST_F(FontPropertiesPanel, TheFamilyNamesButtonOpensTheLocalizedNameEditor) {
  const int steps = Steps(*fSans);
  auto* button = fDock->findChild<QToolButton*>("btnFontName");
  ASSERT_NE(button, nullptr);
  // The editor runs modal: a timer types into it and confirms.
  bool driven = false;
  QTimer drive;
  drive.setInterval(10);
  // The timer fires inside the modal editor's own event loop, where the test's code after the
  // click cannot run. Until the editor is the active modal widget, each tick returns and the next
  // one tries again.
  QObject::connect(&drive, &QTimer::timeout, [&] {
    QWidget* form = QApplication::activeModalWidget();
    if (!form || form->objectName() != QStringLiteral("LocalizedEditForm")) return;
    // Stopped before anything is touched, so that events processed during the steps below cannot
    // start them a second time.
    drive.stop();
    driven = true;
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("Font Name"))) << form->windowTitle().toStdString();
    auto* content = form->findChild<QLineEdit*>("edContent");
    auto* ok = form->findChild<QPushButton*>("btnOK");
    ASSERT_TRUE(content && ok);
    EXPECT_EQ(content->text(), QStringLiteral("DejaVu Sans"));
    content->setText(QStringLiteral("Vellum Sans"));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  drive.start();
  QTest::mouseClick(button, Qt::LeftButton);
  // Both conditions are needed: driven turns true while the editor is still open, and having no
  // modal widget is also true before it opens.
  ASSERT_TRUE(WaitFor([&] { return driven && !QApplication::activeModalWidget(); }, 10000));
  // Confirming the editor counts as one undo step, just like Enter in the field.
  EXPECT_EQ(Steps(*fSans), steps + 1);
  EXPECT_EQ(Family(*fSans), "Vellum Sans");
  EXPECT_TRUE(WaitFor([&] { return fFamily->text() == QStringLiteral("Vellum Sans"); }));
}

}  // namespace
}  // namespace vc
