/*
 * Builds message boxes and checks their captions, default button, title and icon unshown, then
 * runs them modally and checks what the blocking call returns. Describe turns a box into
 * comparable data for the unshown checks. For the modal ones a zero-delay timer is queued first,
 * because the call does not return until the box closes and only its own event loop can run the
 * lambda that presses a button. The language is global, so it has to be English again after the
 * German test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include "qt_test_environment.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_system.h"
#include "runtime/qt/kbl_dialogs_qt.h"

namespace vc {
namespace {

using B = TMsgDlgBtn;

// The captions of the dialog's buttons in button-kind order, and the kind of
// its default button (-1 for none).
std::pair<std::vector<std::string>, int> Describe(const QMessageBox& aBox) {
  std::vector<std::pair<int, std::string>> kinds;
  // The kind goes first in each pair, so the sort below makes the result independent of the order
  // in which the box lists its buttons.
  for (QAbstractButton* b : aBox.buttons()) kinds.emplace_back(ButtonKindOf(b), b->text().toStdString());
  std::sort(kinds.begin(), kinds.end());
  std::vector<std::string> captions;
  for (const auto& k : kinds) captions.push_back(k.second);
  // defaultButton() is null when the box has none, and the cases expecting -1 rely on ButtonKindOf
  // giving -1 for null.
  return {captions, ButtonKindOf(aBox.defaultButton())};
}

TEST(MessageDialogs, CaptionsAndDefaultButtons) {
  struct Case {
    TMsgDlgButtons buttons;
    // Listed by kind, not in the order passed: mbOK, mbYes, mbRetry is expected back as Yes, OK,
    // Retry.
    std::vector<std::string> captions;
    int defaultKind;
  } cases[] = {
      {{B::mbYes, B::mbNo, B::mbCancel}, {"&Yes", "&No", "Cancel"}, static_cast<int>(B::mbYes)},
      {{B::mbOK}, {"OK"}, static_cast<int>(B::mbOK)},
      {{B::mbOK, B::mbYes, B::mbRetry}, {"&Yes", "OK", "&Retry"}, static_cast<int>(B::mbOK)},
      // Retry is the default, and it is not shown: no default button.
      {{B::mbNo, B::mbCancel}, {"&No", "Cancel"}, -1},
      {{B::mbAbort, B::mbRetry, B::mbIgnore}, {"&Abort", "&Retry", "&Ignore"}, static_cast<int>(B::mbRetry)},
      {{B::mbAll, B::mbNoToAll, B::mbYesToAll, B::mbHelp, B::mbClose},
       {"&All", "N&o to All", "Yes to &All", "&Help", "&Close"}, -1},
  };
  for (const auto& c : cases) {
    auto box = CreateMessageDlgTranslated("Question?", TMsgDlgType::mtConfirmation, c.buttons);
    const auto [captions, defaultKind] = Describe(*box);
    EXPECT_EQ(captions, c.captions) << c.buttons.Mask();
    EXPECT_EQ(defaultKind, c.defaultKind) << c.buttons.Mask();
  }
  auto error = CreateMessageDlgTranslated("Broken", TMsgDlgType::mtError, {B::mbOK});
  EXPECT_EQ(error->windowTitle(), "Error");
  EXPECT_EQ(error->icon(), QMessageBox::Critical);
  EXPECT_EQ(error->text(), "Broken");
}

TEST(MessageDialogs, TranslatedCaptions) {
  ASSERT_TRUE(LanguageManager().TrySetLang("de"));
  auto box = CreateMessageDlgTranslated("Alle?", TMsgDlgType::mtWarning, {B::mbYes, B::mbNo, B::mbAll});
  EXPECT_EQ(Describe(*box).first, (std::vector<std::string>{"&Ja", "&Nein", "&Alle"}));
  // Put back by hand, as this test has no fixture whose TearDown would do it.
  LanguageManager().TrySetLang("en");
}

TEST(MessageDialogs, ReturnsTheModalResultOfThePressedButton) {
  InstallQtDialogs();
  struct Case {
    TMsgDlgBtn press;
    int result;
  } cases[] = {{B::mbAll, mrAll}, {B::mbNo, mrNo}, {B::mbYes, mrYes}};
  for (const auto& c : cases) {
    // Capturing by reference is fine here: the lambda runs while the call below blocks, so c is
    // still alive.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* b : box->buttons())
        if (ButtonKindOf(b) == static_cast<int>(c.press)) b->click();
    });
    EXPECT_EQ(MessageDlgTranslated("Replace?", TMsgDlgType::mtConfirmation, {B::mbYes, B::mbNo, B::mbAll}), c.result);
  }
  // Escape cancels.
  QTimer::singleShot(0, [] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &esc);
  });
  EXPECT_EQ(MessageDlgTranslated("Save?", TMsgDlgType::mtWarning, {B::mbYes, B::mbNo, B::mbCancel}), mrCancel);
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>()->click(); });
  EXPECT_EQ(ShowErrorMessage("Failed"), mrOk);

  // The system utilities' error messages come as the same dialog.
  QString shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // Copied while the box is open, since the call below hands back nothing that leads to it.
    shown = box->windowTitle() + ": " + box->text();
    box->buttons().first()->click();
  });
  TSystemUtils::ShowErrorMessage("Can not open x.");
  EXPECT_EQ(shown, "Error: Can not open x.");
}

}  // namespace
}  // namespace vc
