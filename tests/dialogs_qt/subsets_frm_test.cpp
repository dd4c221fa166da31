// The subsets dialog on Inter's design space: the empty start, adding,
// editing, ticking the single value, two selected fonts, moving, and that
// only OK's copy reaches the font.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "dialogs/qt/subsets_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "model/fontcontainer.h"

namespace vc {
namespace {

class SubsetsDialog : public ::testing::Test {
protected:
  static void SetUpTestSuite() { sFont = testing::ImportFont(testing::kInterVar).release(); }
  static void TearDownTestSuite() {
    delete sFont;
    sFont = nullptr;
  }
  void SetUp() override { sFont->VariableFonts().Clear(); }

  static QString Cell(QTreeView* aView, int aRow, int aColumn) {
    return aView->model()->index(aRow, aColumn).data().toString();
  }
  static void ClickRow(QTreeView* aView, int aRow, Qt::KeyboardModifiers aModifiers = {}) {
    const QRect r = aView->visualRect(aView->model()->index(aRow, 0));
    QTest::mouseClick(aView->viewport(), Qt::LeftButton, aModifiers, r.center());
  }
  static void Type(QLineEdit* aEdit, const QString& aText) {
    // Typing over the selection: one edit, as a user's first key press.
    aEdit->selectAll();
    if (aText.isEmpty())
      QTest::keyClick(aEdit, Qt::Key_Delete);
    else
      QTest::keyClicks(aEdit, aText);
  }

  static TFontContainer* sFont;
};

TFontContainer* SubsetsDialog::sFont = nullptr;

TEST_F(SubsetsDialog, EmptyStartAddEditAndSingleValue) {
  TSubsetsForm form;
  form.Initialize(*sFont);
  form.show();
  // The axes of the font, in axis order.
  ASSERT_EQ(form.cbAxis->count(), 2);
  EXPECT_EQ(form.cbAxis->itemText(0), "Weight");
  EXPECT_EQ(form.cbAxis->itemText(1), "Slant");
  // Nothing yet: only adding a variable font is possible.
  EXPECT_EQ(form.vstVariableFonts->model()->rowCount(), 0);
  EXPECT_EQ(form.vstSubsets->model()->rowCount(), 0);
  for (QWidget* w : std::initializer_list<QWidget*>{form.edVFName, form.edVFFileName, form.cbAxis, form.cbSingleValue,
                                                    form.edAxisValueDefault, form.edAxisValueMin, form.edAxisValueMax})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(form.actAddVariableFont->isEnabled());
  for (QAction* a : {form.actDeleteVariableFont, form.actMoveUpVariableFont, form.actMoveDownVariableFont,
                     form.actAddSubset, form.actDeleteSubset, form.actMoveUpSubset, form.actMoveDownSubset})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

  form.actAddVariableFont->trigger();
  ASSERT_EQ(form.VariableFonts().Count(), 1);
  EXPECT_EQ(form.SelectedVariableFont(), &form.VariableFonts()[0]);
  EXPECT_EQ(form.edVFName->text(), "New");
  EXPECT_TRUE(form.edVFName->isEnabled());
  EXPECT_TRUE(form.actAddSubset->isEnabled());
  Type(form.edVFName, "Inter Text");
  QTest::keyClicks(form.edVFFileName, "InterText.ttf");
  EXPECT_EQ(Cell(form.vstVariableFonts, 0, 0), "Inter Text");
  EXPECT_EQ(Cell(form.vstVariableFonts, 0, 1), "InterText.ttf");

  form.actAddSubset->trigger();
  TVFSubset* subset = form.SelectedSubset();
  ASSERT_NE(subset, nullptr);
  EXPECT_EQ(form.cbAxis->currentText(), "New");
  // A name that is no axis is taken as typed.
  form.cbAxis->lineEdit()->selectAll();
  QTest::keyClicks(form.cbAxis->lineEdit(), "Weight");
  EXPECT_EQ(subset->Name(), "Weight");
  QTest::keyClicks(form.edAxisValueDefault, "300");
  QTest::keyClicks(form.edAxisValueMin, "200");
  QTest::keyClicks(form.edAxisValueMax, "700");
  EXPECT_EQ(Cell(form.vstSubsets, 0, 0), "Weight");
  EXPECT_EQ(Cell(form.vstSubsets, 0, 1), "min=200 default=300 max=700");
  // Letters in "Min Value" remove the minimum.
  Type(form.edAxisValueMin, "abc");
  EXPECT_FALSE(subset->Includes().Contains(TVFSubsetInclude::siUserMinimum));
  EXPECT_EQ(Cell(form.vstSubsets, 0, 1), "default=300 max=700");

  // The single value: the edit shows the user value (0 for a new subset),
  // the default stays stored, unshown.
  QTest::mouseClick(form.cbSingleValue, Qt::LeftButton, {}, QPoint(5, form.cbSingleValue->height() / 2));
  EXPECT_TRUE(subset->Includes().Contains(TVFSubsetInclude::siUserValue));
  EXPECT_EQ(form.lblAxisValueDefault->text(), "User Value");
  EXPECT_EQ(form.lblAxisValueDefaultHint->text(), "(required)");
  EXPECT_EQ(form.edAxisValueDefault->text(), "0");
  EXPECT_FALSE(form.edAxisValueMin->isEnabled());
  EXPECT_TRUE(form.edAxisValueMax->text().isEmpty());
  EXPECT_EQ(Cell(form.vstSubsets, 0, 1), "user=0");
  EXPECT_TRUE(subset->Includes().Contains(TVFSubsetInclude::siUserDefault));
  EXPECT_EQ(subset->UserDefault(), 300);
  Type(form.edAxisValueDefault, "450");
  EXPECT_EQ(subset->UserValue(), 450);
  EXPECT_EQ(subset->UserDefault(), 300);
  testing::SavePicture(form, "vc-subsets.png");
  QTest::mouseClick(form.cbSingleValue, Qt::LeftButton, {}, QPoint(5, form.cbSingleValue->height() / 2));
  EXPECT_EQ(form.lblAxisValueDefault->text(), "Default Value");
  EXPECT_EQ(form.edAxisValueDefault->text(), "300");
  EXPECT_EQ(form.edAxisValueMax->text(), "700");
  // Clearing the value edit removes the default.
  Type(form.edAxisValueDefault, "");
  EXPECT_FALSE(subset->Includes().Contains(TVFSubsetInclude::siUserDefault));

  // Nothing reached the font.
  EXPECT_EQ(sFont->VariableFonts().Count(), 0);
}

TEST_F(SubsetsDialog, TwoSelectedFontsMoveAndDelete) {
  for (const char* name : {"A", "B", "C"}) sFont->VariableFonts().Add()->SetName(name);
  sFont->VariableFonts()[1].AddSubset()->SetName("Weight");
  TSubsetsForm form;
  form.Initialize(*sFont);
  form.show();
  // The first row is selected: its (empty) subset list shows.
  EXPECT_EQ(form.edVFName->text(), "A");
  EXPECT_FALSE(form.actMoveUpVariableFont->isEnabled());
  EXPECT_TRUE(form.actMoveDownVariableFont->isEnabled());
  ClickRow(form.vstVariableFonts, 1);
  EXPECT_EQ(form.edVFName->text(), "B");
  EXPECT_EQ(form.vstSubsets->model()->rowCount(), 1);
  EXPECT_NE(form.SelectedSubset(), nullptr);  // its first subset selected
  form.actMoveUpVariableFont->trigger();
  EXPECT_EQ(Cell(form.vstVariableFonts, 0, 0), "B");
  EXPECT_EQ(form.VariableFonts()[0].Name(), "B");
  EXPECT_FALSE(form.actMoveUpVariableFont->isEnabled());
  // Two rows: no single font, the edits and subsets empty and disabled.
  ClickRow(form.vstVariableFonts, 2, Qt::ControlModifier);
  EXPECT_EQ(form.vstVariableFonts->selectionModel()->selectedRows().size(), 2);
  EXPECT_EQ(form.SelectedVariableFont(), nullptr);
  EXPECT_FALSE(form.edVFName->isEnabled());
  EXPECT_TRUE(form.edVFName->text().isEmpty());
  EXPECT_EQ(form.vstSubsets->model()->rowCount(), 0);
  EXPECT_FALSE(form.actAddSubset->isEnabled());
  EXPECT_TRUE(form.actDeleteVariableFont->isEnabled());
  form.actDeleteVariableFont->trigger();
  ASSERT_EQ(form.VariableFonts().Count(), 1);
  EXPECT_EQ(form.VariableFonts()[0].Name(), "A");
  // The font keeps its three until the caller takes the copy.
  EXPECT_EQ(sFont->VariableFonts().Count(), 3);
  sFont->VariableFonts().Assign(form.VariableFonts());
  EXPECT_EQ(sFont->VariableFonts().Count(), 1);
}

}  // namespace
}  // namespace vc
