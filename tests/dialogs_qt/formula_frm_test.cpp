// The formula dialog: an empty formula is refused with its message and the
// dialog stays; Cancel and Escape close without checking; a formula closes
// with OK and comes back as typed.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialogs/qt/formula_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "runtime/kbl_dialogs.h"

namespace vc {
namespace {

using testing::DriveModal;

TEST(FormulaForm, EmptyIsRefusedAndCancelNeverChecks) {
  std::vector<std::string> messages;
  // Without this the refusal would open a second modal box and wait for a click. The function
  // refers to the local list, so it is removed again before the test ends.
  SetMessageDlgFunction([&](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
    messages.push_back(aMessage);
    return static_cast<int>(mrOk);
  });
  std::optional<std::string> result;
  DriveModal(
      [&](QWidget& aForm) {
        EXPECT_EQ(aForm.objectName(), "FormulaForm");
        auto* edit = aForm.findChild<QLineEdit*>("edFormula");
        EXPECT_EQ(edit->text(), "a+acutecomb");
        edit->clear();
        QTest::mouseClick(aForm.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        EXPECT_TRUE(aForm.isVisible());
        EXPECT_EQ(messages, std::vector<std::string>{"Please provide a valid formula."});
        QTest::keyClicks(edit, "e+gravecomb");
        testing::SavePicture(aForm, "vc-formula.png");
        // Return in the edit closes the dialog as OK does, now that the text is no longer empty.
        QTest::keyClick(edit, Qt::Key_Return);
      },
      [&] { result = ExecuteFormula(nullptr, "a+acutecomb"); });
  EXPECT_EQ(result, std::optional<std::string>("e+gravecomb"));
  // Both ways out are tried with an empty edit, the very state that OK refuses.
  for (bool escape : {false, true}) {
    DriveModal(
        [&](QWidget& aForm) {
          aForm.findChild<QLineEdit*>("edFormula")->clear();
          if (escape) QTest::keyClick(&aForm, Qt::Key_Escape);
          else QTest::mouseClick(aForm.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        },
        [&] { result = ExecuteFormula(nullptr, "x"); });
    // nullopt means cancelled; the result still held a value before the first pass, so it must
    // have been overwritten.
    EXPECT_EQ(result, std::nullopt);
  }
  // The one message is from the refused OK; neither Cancel nor Escape added another.
  EXPECT_EQ(messages.size(), 1u);
  SetMessageDlgFunction({});
}

}  // namespace
}  // namespace vc
