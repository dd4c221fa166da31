// The guideline dialogs: the settings dialog's enabling, deleting the last
// and the only line, turning a horizontal guideline vertical, Cancel
// discarding everything, and a new guideline's defaults.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "dialogs/qt/guide_lines_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "model/guide_line_settings.h"
#include "runtime/kbl_dialogs.h"
#include "views/qt/qmc_sptbx_color_button.h"

namespace vc {
namespace {

// The texts come back in display order, so comparing the result with a literal list checks the
// sorting as well as the wording.
std::vector<std::string> Lines(QListWidget* aList) {
  std::vector<std::string> lines;
  for (int i = 0; i < aList->count(); ++i) lines.push_back(aList->item(i)->text().toStdString());
  return lines;
}

// Horizontals go in as 100 then 700, against the list's highest-first order. Model index 1 (700)
// is therefore row 0, index 0 (100) is row 1, the vertical is row 2 and the diagonal row 3.
void Fill(TGuideLineSettings& aSettings) {
  aSettings.GuidelinesHorizontal().Add(100);
  aSettings.GuidelinesHorizontal().Add(700);
  aSettings.GuidelinesVertical().Add(50);
  aSettings.GuidelinesDiagonal().Add({10, 20}, {30, 40}, 45, TGuideType::gtDiagonalAngle);
}

// Drives the Guideline dialog that aOpen opens.
void InGuidelineDialog(const std::function<void(TGuideLineModifyForm&)>& aDrive, const std::function<void()>& aOpen) {
  // The ASSERT leaves only the inner lambda: with a dialog of another type aDrive is skipped and
  // the calling test still runs on. Each aDrive given here ends by closing the dialog with OK,
  // Cancel or Escape, so that the call in aOpen can return.
  testing::DriveModal(
      [&](QWidget& aModal) {
        auto* form = dynamic_cast<TGuideLineModifyForm*>(&aModal);
        ASSERT_NE(form, nullptr);
        aDrive(*form);
      },
      aOpen);
}

// Compares the whole caption, so it must be spelled exactly as on the button; with no match the
// result is null. The callers use the result directly.
QRadioButton* TypeButton(TGuideLineModifyForm& aForm, const char* aCaption) {
  for (QRadioButton* b : aForm.rgLineType->findChildren<QRadioButton*>())
    if (b->text() == aCaption) return b;
  return nullptr;
}

TEST(GuidelinesSettings, ShowOffDisablesEveryControl) {
  TGuideLineSettings settings;
  Fill(settings);
  TGuideLinesForm form(nullptr, settings);
  form.Initialize();
  form.show();
  EXPECT_EQ(form.windowTitle(), "Guidelines Settings");
  // Sorted, horizontal (highest first), vertical, diagonal.
  EXPECT_EQ(Lines(form.lbGuidelines), (std::vector<std::string>{settings.GuidelinesHorizontal().Get(1).ToString(),
                                                                 settings.GuidelinesHorizontal().Get(0).ToString(),
                                                                 settings.GuidelinesVertical().Get(0).ToString(),
                                                                 settings.GuidelinesDiagonal().Get(0).ToString()}));
  // No row is selected yet. Modify waits for a selection, while Clear needs only a list that is
  // not empty.
  EXPECT_FALSE(form.btnModify->isEnabled());
  EXPECT_TRUE(form.btnClear->isEnabled());
  form.lbGuidelines->setCurrentRow(1);
  EXPECT_TRUE(form.btnModify->isEnabled());
  EXPECT_TRUE(form.btnDelete->isEnabled());
  testing::ClickCheckBox(form.cbShowGuideLines);
  // The element type is spelled out because the members are pointers to different widget classes,
  // from which a plain braced list could not deduce a common type.
  for (QWidget* w : std::initializer_list<QWidget*>{form.lbGuidelines, form.btnNew, form.btnModify, form.btnDelete,
                                                    form.btnClear, form.cbSnapToGuidelines, form.cbLockGuidelines,
                                                    form.rbLineStyleDots, form.btnColorGuideLines})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // Switching back on brings Modify back without a new click, so the selection of row 1 has to
  // survive the time the list was disabled.
  testing::ClickCheckBox(form.cbShowGuideLines);
  EXPECT_TRUE(form.btnModify->isEnabled());
  testing::SavePicture(form, "guidelines-settings.png");
}

TEST(GuidelinesSettings, DeletingTheLastAndTheOnlyLine) {
  TGuideLineSettings settings;
  settings.GuidelinesHorizontal().Add(100);
  settings.GuidelinesVertical().Add(50);
  TGuideLinesForm form(nullptr, settings);
  form.Initialize();
  form.show();
  // Row 1 is the vertical at 50, since horizontals are listed first.
  form.lbGuidelines->setCurrentRow(1);
  QTest::mouseClick(form.btnDelete, Qt::LeftButton);
  ASSERT_EQ(form.lbGuidelines->count(), 1);
  // After the last row goes, the selection moves up to row 0. The second click on Delete relies on
  // this, as no row is picked in between.
  EXPECT_TRUE(form.lbGuidelines->item(0)->isSelected());
  // GUISettings() is the dialog's working state. Both deletions show up there at once, while
  // settings still holds its lines until OK.
  EXPECT_EQ(form.GUISettings().GuidelinesVertical().Count(), 0);
  QTest::mouseClick(form.btnDelete, Qt::LeftButton);
  EXPECT_EQ(form.lbGuidelines->count(), 0);
  EXPECT_FALSE(form.btnModify->isEnabled());
  EXPECT_FALSE(form.btnDelete->isEnabled());
  EXPECT_FALSE(form.btnClear->isEnabled());
  EXPECT_EQ(form.GUISettings().GuidelinesHorizontal().Count(), 0);
  // The caller's settings wait for OK.
  EXPECT_EQ(settings.GuidelinesHorizontal().Count(), 1);
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(settings.GuidelinesHorizontal().Count(), 0);
  EXPECT_EQ(settings.GuidelinesVertical().Count(), 0);
}

TEST(GuidelinesSettings, HorizontalTurnedVerticalMovesBetweenLists) {
  TGuideLineSettings settings;
  settings.GuidelinesHorizontal().Add(100);
  settings.GuidelinesHorizontal().Add(300);
  int reports = 0;
  // Set after the two Add calls, so reports counts only what happens once the dialog has the
  // settings.
  settings.SetOnChange([&](TGuideLineSettings&) { ++reports; });
  TGuideLinesForm form(nullptr, settings);
  form.Initialize();
  form.show();
  form.lbGuidelines->setCurrentRow(0);  // y = 300, the highest
  // The click on Modify stays inside the inner dialog until that closes. The first lambda runs
  // meanwhile, and the checks after this call see the finished change.
  InGuidelineDialog(
      [](TGuideLineModifyForm& aForm) {
        EXPECT_EQ(aForm.edY1->value(), 300);
        QTest::mouseClick(TypeButton(aForm, "Vertical"), Qt::LeftButton);
        // A vertical guideline is placed by X alone, so choosing the type swaps which box can be
        // edited. Setting edX1 comes after the switch for that reason.
        EXPECT_TRUE(aForm.edX1->isEnabled());
        EXPECT_FALSE(aForm.edY1->isEnabled());
        aForm.edX1->setValue(250);
        QTest::mouseClick(aForm.btnOK, Qt::LeftButton);
      },
      [&] { QTest::mouseClick(form.btnModify, Qt::LeftButton); });
  // The line keeps its place and stays selected.
  EXPECT_EQ(form.lbGuidelines->item(0)->text().toStdString(), form.GUISettings().GuidelinesVertical().Get(0).ToString());
  EXPECT_TRUE(form.lbGuidelines->item(0)->isSelected());
  // Changing the type moves the line between containers: the horizontals drop from two to one, and
  // the vertical made from the 300 line stands at index 0 of its own list.
  EXPECT_EQ(form.GUISettings().GuidelinesHorizontal().Count(), 1);
  EXPECT_EQ(form.GUISettings().GuidelinesVertical().Get(0).XValue(), 250);
  // Edits in the working state must not notify the owner of the caller's settings; the reports
  // start with OK.
  EXPECT_EQ(reports, 0);
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  // Only the fact of a report is required, not how many one OK produces.
  EXPECT_GT(reports, 0);
  ASSERT_EQ(settings.GuidelinesHorizontal().Count(), 1);
  EXPECT_EQ(settings.GuidelinesHorizontal().Get(0).YValue(), 100);
  ASSERT_EQ(settings.GuidelinesVertical().Count(), 1);
  EXPECT_EQ(settings.GuidelinesVertical().Get(0).XValue(), 250);
}

TEST(GuidelinesSettings, CancelDiscardsEverything) {
  TGuideLineSettings settings;
  Fill(settings);
  // Starts as false so that the click on the check box below makes a real difference, which Cancel
  // then has to drop.
  settings.SetSnapGuideLines(false);
  TGuideLinesForm form(nullptr, settings);
  form.Initialize();
  form.show();
  // A new one, a change, a deletion, then clearing.
  InGuidelineDialog(
      [](TGuideLineModifyForm& aForm) {
        // A new guideline opens as horizontal, so only its Y is set. A negative position is
        // accepted.
        aForm.edY1->setValue(-20);
        QTest::mouseClick(aForm.btnOK, Qt::LeftButton);
      },
      [&] { QTest::mouseClick(form.btnNew, Qt::LeftButton); });
  ASSERT_EQ(form.lbGuidelines->count(), 5);
  // By height -20 would come third, after 700 and 100. Finding it in row 4 shows that a new line
  // is appended and the list is not sorted again.
  EXPECT_TRUE(form.lbGuidelines->item(4)->isSelected());
  // Row 2 is the vertical at 50. Its change to 999 is what the final check of XValue() looks for.
  form.lbGuidelines->setCurrentRow(2);
  InGuidelineDialog(
      [](TGuideLineModifyForm& aForm) {
        aForm.edX1->setValue(999);
        QTest::mouseClick(aForm.btnOK, Qt::LeftButton);
      },
      [&] { QTest::mouseClick(form.btnModify, Qt::LeftButton); });
  // Row 0 is the horizontal at 700. It is deleted singly before Clear, so both ways of removing
  // lines are undone by the one Cancel.
  form.lbGuidelines->setCurrentRow(0);
  QTest::mouseClick(form.btnDelete, Qt::LeftButton);
  QTest::mouseClick(form.btnClear, Qt::LeftButton);
  testing::ClickCheckBox(form.cbSnapToGuidelines);
  EXPECT_EQ(form.lbGuidelines->count(), 0);
  QTest::mouseClick(form.btnCancel, Qt::LeftButton);
  EXPECT_EQ(form.result(), mrCancel);
  // The counts are those of Fill: two horizontals, one vertical and one diagonal.
  EXPECT_EQ(settings.GuidelinesHorizontal().Count(), 2);
  EXPECT_EQ(settings.GuidelinesVertical().Count(), 1);
  EXPECT_EQ(settings.GuidelinesVertical().Get(0).XValue(), 50);
  EXPECT_EQ(settings.GuidelinesDiagonal().Count(), 1);
  EXPECT_FALSE(settings.SnapGuideLines());
}

TEST(GuidelineDialog, NewOpensHorizontalAtZeroAndCancelKeepsTheGuideline) {
  TGuideLineSettings settings;
  // A null guideline asks for a new one. Escape makes EditGuideline return null, and nothing is
  // added to the settings.
  InGuidelineDialog(
      [](TGuideLineModifyForm& aForm) {
        EXPECT_EQ(aForm.windowTitle(), "Guideline");
        EXPECT_TRUE(TypeButton(aForm, "Horizontal")->isChecked());
        for (QSpinBox* box : {aForm.edX1, aForm.edY1, aForm.edX2, aForm.edY2}) EXPECT_EQ(box->value(), 0);
        EXPECT_EQ(aForm.edAngle->value(), 0);
        EXPECT_TRUE(aForm.edY1->isEnabled());
        for (QWidget* w : std::initializer_list<QWidget*>{aForm.edX1, aForm.edX2, aForm.edY2, aForm.edAngle})
          EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        testing::SavePicture(aForm, "guideline-new.png");
        QTest::keyClick(&aForm, Qt::Key_Escape);
      },
      [&] { EXPECT_EQ(EditGuideline(nullptr, settings, nullptr), nullptr); });
  EXPECT_EQ(settings.GuidelinesHorizontal().Count(), 0);

  // A diagonal by points: the four point boxes; Cancel leaves it in place.
  TGuidelineDiagonal* diagonal =
      settings.GuidelinesDiagonal().Add({1, 2}, {3, 4}, 0, TGuideType::gtDiagonalPoints);
  InGuidelineDialog(
      [](TGuideLineModifyForm& aForm) {
        EXPECT_TRUE(TypeButton(aForm, "Diagonal - points")->isChecked());
        // The second point is {3, 4}, so 4 in edY2 shows that the boxes are filled from the
        // guideline and not left at 0.
        EXPECT_EQ(aForm.edY2->value(), 4);
        EXPECT_TRUE(aForm.edX2->isEnabled());
        EXPECT_FALSE(aForm.edAngle->isEnabled());
        // The type is switched before Cancel on purpose: the dialog may rearrange its own boxes,
        // but the guideline itself must stay as it was.
        QTest::mouseClick(TypeButton(aForm, "Diagonal - angle"), Qt::LeftButton);
        EXPECT_TRUE(aForm.edAngle->isEnabled());
        EXPECT_FALSE(aForm.edX2->isEnabled());
        QTest::mouseClick(aForm.btnCancel, Qt::LeftButton);
      },
      [&] { EXPECT_EQ(EditGuideline(nullptr, settings, diagonal), nullptr); });
  ASSERT_EQ(settings.GuidelinesDiagonal().Count(), 1);
  // Compares addresses: the very same object has to remain, not an equal copy.
  EXPECT_EQ(&settings.GuidelinesDiagonal().Get(0), diagonal);

  // OK by angle: a new guideline replaces it.
  TGuideline* made = nullptr;
  InGuidelineDialog(
      [](TGuideLineModifyForm& aForm) {
        QTest::mouseClick(TypeButton(aForm, "Diagonal - angle"), Qt::LeftButton);
        aForm.edAngle->setValue(30.5);
        QTest::mouseClick(aForm.btnOK, Qt::LeftButton);
      },
      [&] { made = EditGuideline(nullptr, settings, diagonal); });
  ASSERT_EQ(settings.GuidelinesDiagonal().Count(), 1);
  // The returned pointer refers to the guideline held by the settings. The old pointer, diagonal,
  // is not used after this call.
  EXPECT_EQ(&settings.GuidelinesDiagonal().Get(0), made);
  EXPECT_EQ(settings.GuidelinesDiagonal().Get(0).GuideType(), TGuideType::gtDiagonalAngle);
  EXPECT_DOUBLE_EQ(settings.GuidelinesDiagonal().Get(0).Angle(), 30.5);
  // The second point survives the change to an angle, although its boxes are disabled for that
  // type.
  EXPECT_EQ(settings.GuidelinesDiagonal().Get(0).Point2(), (TPoint{3, 4}));
}

}  // namespace
}  // namespace vc
