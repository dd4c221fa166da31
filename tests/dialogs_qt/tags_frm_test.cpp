// The tags dialog on a working copy: adding, the move and delete rules for
// one and several selected rows, colour and name changes reaching only the
// first selected tag, OK writing the copy and Cancel leaving the list.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdlib>

#include "dialogs/qt/tags_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "fontdata/glyph_tags.h"
#include "model/fontcontainer.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"

namespace vc {
namespace {

// Gives a test its own list of three tags and a shown form initialized from it. The tests compare
// the form's rows with the list itself, which tells an edit of the working copy from a change that
// has reached the list.
class Tags : public ::testing::Test {
protected:
  void SetUp() override {
    fTags.Clear();
    // The order matters: the tests address Red, Green and Blue as rows 0, 1 and 2. Colours hold
    // alpha in the top byte, then red, green and blue.
    for (const auto& [color, name] : std::vector<std::pair<TAlphaColor, const char*>>{
             {0xFFFF0000, "Red"}, {0xFF00FF00, "Green"}, {0xFF0000FF, "Blue"}}) {
      TTagEntry& e = fTags.AddTag();
      e.SetTagColor(color);
      e.SetTagDescription(name);
    }
    fForm = std::make_unique<TTagsForm>();
    fForm->Initialize(fFont, fTags);
    fForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fForm.get()));
  }
  // Clears first, so the rows given become the whole selection. The rows must exist, as the item
  // is used without a test for null.
  void Select(std::initializer_list<int> aRows) {
    fForm->vstTags->clearSelection();
    for (int r : aRows) fForm->vstTags->topLevelItem(r)->setSelected(true);
  }
  // Reads the form's working rows; FontNames reads the list that was passed to Initialize.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TTagsFormRow& row : fForm->Rows()) names.push_back(row.Name);
    return names;
  }
  std::vector<std::string> FontNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < fTags.Count(); ++i) names.push_back(fTags.Items(i).TagDescription());
    return names;
  }

  // The form is declared last and so destroyed first, while the font and tags it was initialized
  // with still exist.
  TFontContainer fFont;
  TTagSettings fTags;
  std::unique_ptr<TTagsForm> fForm;
};

// The toolbar shows the shared list's pictures (plus, red cross, blue
// arrows) beside the captions.
TEST_F(Tags, ToolbarActionsShowTheirPictures) {
  auto* bar = fForm->findChild<QToolBar*>("tbTags");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  const std::pair<const char*, int> expected[] = {{"actAdd", icons::kPlus},
                                                  {"actDelete", icons::kDeleteRed},
                                                  {"actMoveUp", icons::kArrowUpBlue},
                                                  {"actMoveDown", icons::kArrowDownBlue}};
  for (const auto& [name, image] : expected) {
    auto* action = fForm->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(ImageIndexOf(*action), image) << name;
    const QImage picture = action->icon().pixmap(16, 16).toImage();
    ASSERT_FALSE(picture.isNull()) << name;
    // Counts the pixels that are more than half opaque. A blank picture has none, so asking for
    // more than 10 shows that something is really drawn.
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) opaque += qAlpha(picture.pixel(x, y)) > 128;
    EXPECT_GT(opaque, 10) << name;
  }
  // The picture is written only when the variable is set, and the result of saving does not affect
  // the test.
  if (const char* out = std::getenv("VC_GRAB_DIR"))
    fForm->grab().save(QString::fromStdString(std::string(out) + "/tags_dialog.png"));
}

TEST_F(Tags, SeveralSelectedRowsDisableMovesAndChangeOnlyTheFirst) {
  TTagsForm& form = *fForm;
  // Nothing is selected yet, so there is no tag to recolour or delete.
  EXPECT_FALSE(form.btnColor->isEnabled());
  EXPECT_FALSE(form.actDelete->isEnabled());
  // The middle row has a neighbour on both sides, so both moves are open; the first and last rows
  // each lose one direction.
  Select({1});
  EXPECT_TRUE(form.actMoveUp->isEnabled());
  EXPECT_TRUE(form.actMoveDown->isEnabled());
  EXPECT_EQ(form.cbTagName->currentText(), "Green");
  Select({0});
  EXPECT_FALSE(form.actMoveUp->isEnabled());
  Select({2});
  EXPECT_FALSE(form.actMoveDown->isEnabled());
  // Row 1 alone could move up, so it is the second selected row that disables the moves here.
  // Deleting still accepts several rows.
  Select({1, 2});
  EXPECT_FALSE(form.actMoveUp->isEnabled());
  EXPECT_FALSE(form.actMoveDown->isEnabled());
  EXPECT_TRUE(form.actDelete->isEnabled());
  // The colour is handed over directly, without a colour dialog. The parts 10, 20 and 30 are 0A,
  // 14 and 1E in hex, which with full alpha gives 0xFF0A141E.
  form.ColorChosen(QColor(10, 20, 30));
  // With the old name selected, the typed text replaces "Green" instead of being inserted into it.
  form.cbTagName->lineEdit()->selectAll();
  QTest::keyClicks(form.cbTagName->lineEdit(), "Lime");
  EXPECT_EQ(form.Rows()[1].Color, 0xFF0A141Eu);
  EXPECT_EQ(form.Rows()[2].Color, 0xFF0000FFu);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Red", "Lime", "Blue"}));
  testing::SavePicture(form, "vc-tags.png");
  // Rows 1 and 2 are still selected, so a single delete removes both and leaves Red.
  form.actDelete->trigger();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Red"}));
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  form.Finalize();
  EXPECT_EQ(FontNames(), (std::vector<std::string>{"Red"}));
}

TEST_F(Tags, CancelAfterAddsDeletesAndMovesLeavesTheList) {
  TTagsForm& form = *fForm;
  // The new tag goes to the end and becomes the selection, so the move that follows acts on it
  // without another click.
  form.actAdd->trigger();
  ASSERT_EQ(form.Rows().size(), 4u);
  EXPECT_EQ(form.Rows()[3].Name, "Tag");
  EXPECT_EQ(form.Rows()[3].Color, 0xFF000080u);
  EXPECT_EQ(form.vstTags->selectedItems().value(0), form.vstTags->topLevelItem(3));
  form.actMoveUp->trigger();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Red", "Green", "Tag", "Blue"}));
  // The selection follows the moved tag from row 3 to row 2.
  EXPECT_EQ(form.vstTags->selectedItems().value(0), form.vstTags->topLevelItem(2));
  Select({0});
  form.actMoveDown->trigger();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Green", "Red", "Tag", "Blue"}));
  Select({3});
  form.actDelete->trigger();
  QTest::mouseClick(form.btnCancel, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  // The working rows had been added to, reordered and deleted from, yet the list still holds its
  // three names in their first order.
  EXPECT_EQ(FontNames(), (std::vector<std::string>{"Red", "Green", "Blue"}));
}

}  // namespace
}  // namespace vc
