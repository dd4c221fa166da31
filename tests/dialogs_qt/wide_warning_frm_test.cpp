// The wide warning: ticking "Don't show this warning again" disables No,
// Escape gives Cancel (a No for every Yes/No caller), the one-button form
// keeps the flag whatever the button, and the many-files confirmation asks
// from 10 files on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "dialogs/qt/wide_warning_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "runtime/application_settings.h"

namespace vc {
namespace {

using testing::DriveModal;

// Looks a child up by type and object name, hidden children included, so both must match the form.
// ASSERT_NE would not compile here, since it returns without a value; with EXPECT_NE a missing
// widget is reported under its name and null goes back to the caller.
template <class T>
T* Find(QWidget& aForm, const char* aName) {
  T* w = aForm.findChild<T*>(aName);
  EXPECT_NE(w, nullptr) << aName;
  return w;
}

TEST(WideWarning, TickDisablesNoAndEscapeGivesCancel) {
  TWideWarningResult result;
  DriveModal(
      [](QWidget& aForm) {
        EXPECT_EQ(aForm.windowTitle(), "Confirm something");
        EXPECT_EQ(Find<QLabel>(aForm, "lblMessage")->text(), "A long message that needs room.");
        EXPECT_NE(aForm.findChild<QLabel*>("Image"), nullptr);  // the warning icon
        auto* yes = Find<QPushButton>(aForm, "btnYes");
        auto* no = Find<QPushButton>(aForm, "btnNo");
        EXPECT_EQ(yes->text(), "&Yes");
        EXPECT_TRUE(no->isVisible());
        // The pair is centred: the gap of 8 pixels lies on the middle.
        const int middle = aForm.width() / 2;
        // An x of width() is one past the button's last column, so this measures the right edge of
        // Yes. In a form 400 pixels wide the middle is 200: Yes must end at 196 and No must start
        // at 204, each within 1 pixel.
        EXPECT_NEAR(yes->mapTo(&aForm, QPoint(yes->width(), 0)).x(), middle - 4, 1);
        EXPECT_NEAR(no->mapTo(&aForm, QPoint(0, 0)).x(), middle + 4, 1);
        auto* box = Find<QCheckBox>(aForm, "cbDontShowAgain");
        EXPECT_TRUE(no->isEnabled());
        // The click lands 5 pixels from the left edge, on the indicator. Without a position QTest
        // clicks the widget's centre, and a check box ignores clicks that fall beyond its
        // indicator and text.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(no->isEnabled());
        testing::SavePicture(aForm, "vc-wide-warning.png");
        // Unticking must give No back. The third click ticks the box again, so Escape arrives
        // while No is disabled and has to work all the same.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        EXPECT_TRUE(no->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QTest::keyClick(&aForm, Qt::Key_Escape);
      },
      [&] { result = ShowWideWarning(nullptr, "Confirm something", "A long message that needs room.", true); });
  EXPECT_EQ(result.ModalResult, mrCancel);
  // The result reports the tick even when the dialog is cancelled. Whether it is then stored is up
  // to the caller: ConfirmOpenFiles ignores it after Escape, as the next test shows.
  EXPECT_FALSE(result.ShowAgain);
}

TEST(WideWarning, OpeningTenFilesAsks) {
  TAppSettings settings;
  settings.WarnWhenOpening10OrMoreFonts = true;
  // Nine files: no question (a dialog would be answered No here).
  bool asked = false;
  // Nine files should return without running an event loop, so this timer cannot fire during the
  // call. If a dialog did open, its loop would run the timer, which notes the dialog and closes it
  // instead of leaving the test waiting.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      asked = true;
      QTest::keyClick(modal, Qt::Key_Escape);
    }
  });
  EXPECT_TRUE(ConfirmOpenFiles(nullptr, settings, 9));
  // Runs the pending timer now, while no dialog is open. Left pending, it would fire inside the
  // ten-file dialog below and send its own Escape there.
  QApplication::processEvents();
  EXPECT_FALSE(asked);

  // Ten files: Escape is No, the switch stays.
  bool confirmed = true;
  DriveModal(
      [](QWidget& aForm) {
        EXPECT_EQ(aForm.windowTitle(), "Confirm open fonts");
        EXPECT_EQ(Find<QLabel>(aForm, "lblMessage")->text(),
                  "You are about to open 10 files. Do you want to continue?");
        QTest::mouseClick(Find<QCheckBox>(aForm, "cbDontShowAgain"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(&aForm, Qt::Key_Escape);
      },
      [&] { confirmed = ConfirmOpenFiles(nullptr, settings, 10); });
  EXPECT_FALSE(confirmed);
  // The box was ticked before Escape, so a tick alone does not turn the switch off; it takes Yes
  // as well, as the last dialog of this test shows.
  EXPECT_TRUE(settings.WarnWhenOpening10OrMoreFonts);

  // No: nothing opened, the switch stays.
  DriveModal([](QWidget& aForm) { QTest::mouseClick(Find<QPushButton>(aForm, "btnNo"), Qt::LeftButton); },
             [&] { confirmed = ConfirmOpenFiles(nullptr, settings, 12); });
  EXPECT_FALSE(confirmed);
  EXPECT_TRUE(settings.WarnWhenOpening10OrMoreFonts);

  // Yes with the box ticked: opened, and not asked again.
  DriveModal(
      [](QWidget& aForm) {
        QTest::mouseClick(Find<QCheckBox>(aForm, "cbDontShowAgain"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(Find<QPushButton>(aForm, "btnYes"), Qt::LeftButton);
      },
      [&] { confirmed = ConfirmOpenFiles(nullptr, settings, 10); });
  EXPECT_TRUE(confirmed);
  EXPECT_FALSE(settings.WarnWhenOpening10OrMoreFonts);
  EXPECT_TRUE(ConfirmOpenFiles(nullptr, settings, 50));  // switch off: no question
}

TEST(WideWarning, OneButtonFormKeepsTheFlagAfterEscape) {
  TAppSettings settings;
  // The final check expects false, which proves nothing unless the flag starts out true.
  ASSERT_TRUE(settings.WarnImportSmallImage);
  DriveModal(
      [](QWidget& aForm) {
        EXPECT_EQ(aForm.windowTitle(), "Small image detected");
        // The one-button form still has btnNo, only hidden; taking it out of the form would make
        // Find fail here.
        EXPECT_FALSE(Find<QPushButton>(aForm, "btnNo")->isVisible());
        auto* ok = Find<QPushButton>(aForm, "btnYes");
        EXPECT_EQ(ok->text(), "OK");
        // Alone, centred.
        EXPECT_NEAR(ok->mapTo(&aForm, ok->rect().center()).x(), aForm.width() / 2, 1);
        testing::SavePicture(aForm, "vc-wide-warning-ok.png");
        QTest::mouseClick(Find<QCheckBox>(aForm, "cbDontShowAgain"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(&aForm, Qt::Key_Escape);
      },
      [&] { ShowImportSmallImageWarning(nullptr, settings); });
  EXPECT_FALSE(settings.WarnImportSmallImage);
}

TEST(WideWarning, AnchorDeletionAndDesignerCloseAskWhileTheirSwitchIsOn) {
  // Neither switch is set before its dialog, so both dialogs depend on the defaults being on.
  TAppSettings settings;
  bool answer = false;
  DriveModal(
      [](QWidget& aForm) {
        EXPECT_EQ(aForm.windowTitle(), "Confirm delete anchor");
        QTest::mouseClick(Find<QPushButton>(aForm, "btnYes"), Qt::LeftButton);
      },
      [&] { answer = ConfirmDeleteAnchorsUsedByLayout(settings); });
  EXPECT_TRUE(answer);
  EXPECT_TRUE(settings.WarnBeforeAnchorDelete);  // not ticked: asked again next time
  DriveModal(
      [](QWidget& aForm) {
        EXPECT_EQ(aForm.windowTitle(), "Confirm close");
        QTest::keyClick(&aForm, Qt::Key_Escape);
      },
      [&] { answer = ConfirmCloseOpenTypeDesigner(nullptr, settings); });
  // The first dialog left answer true, so this false can only come from the Escape above.
  EXPECT_FALSE(answer);
  settings.WarnBeforeCloseOpenTypeDesigner = false;
  // Nothing here would answer a dialog, so the call has to return true by itself.
  EXPECT_TRUE(ConfirmCloseOpenTypeDesigner(nullptr, settings));
}

}  // namespace
}  // namespace vc
