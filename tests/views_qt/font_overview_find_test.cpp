// The overview's cells and find on a real frame over DejaVu Sans: the cell
// painter draws the grid, and the frame's SelectGlyph and Find move the
// list's selection (switching the tree to "Glyphs" for a whole-font find).

#include <QApplication>
#include <QImage>

#include "model/glyphcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "views/categories.h"
#include "views/font_overview_search.h"
#include "views/qt/categoryframe.h"
#include "views/qt/glyph_list_view.h"
#include "views/qt/glyph_list_view_painter.h"
#include "views_qt/views_qt_test_support.h"

namespace vc::testing {
namespace {

class FrameFind : public ::testing::Test {
protected:
  void SetUp() override {
    o = OpenOverview(host, ImportDocument(kDejaVuSans));
    list = o.Frame->findChild<TGlyphListView*>("fGlyphListView");
    ASSERT_NE(list, nullptr);
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      messages.push_back(aMessage);
      return static_cast<int>(mrNo);
    });
  }
  void TearDown() override { SetMessageDlgFunction({}); }
  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> names;
    for (int32_t i : list->SelectedItems()) names.push_back(list->CellGlyph(i)->Name());
    return names;
  }
  TRecordingHost host;
  TOverview o;
  TGlyphListView* list = nullptr;
  std::vector<std::string> messages;
};

TEST_F(FrameFind, TheGridIsPaintedByTheCellPainter) {
  ASSERT_NE(dynamic_cast<TGlyphListCellPainter*>(list->Painter()), nullptr);
  const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  SaveImage(image, "vc_overview_cells.png");
  // The first cell (".notdef", selected in an unfocused list: state 2) has
  // its caption strip and border; the cells show ink.
  const QRect first = list->GetItemRect(0);
  EXPECT_EQ(PixelAt(image, first.left(), first.center().y()), 0xFF999999u);
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 64;
  EXPECT_GT(dark, 2000);
}

TEST_F(FrameFind, SelectGlyphAndFindMoveTheSelection) {
  // From a Unicode block: SelectGlyph searches the whole font.
  TFrameCategory* tree = o.Frame->FrameCategory();
  TAbstractCategory* latin = nullptr;
  std::function<void(TAbstractCategory*)> find = [&](TAbstractCategory* c) {
    for (TAbstractCategory* child : c->SubCategories()) {
      if (!latin && child->Name() == "Basic Latin") latin = child;
      find(child);
    }
  };
  find(tree->CategoryManager().RootItem());
  ASSERT_NE(latin, nullptr);
  latin->NeedExecute();
  QApplication::processEvents();
  ASSERT_EQ(tree->GetSelectedCategory(), latin);
  o.Frame->SelectGlyph(65);
  EXPECT_EQ(tree->GetSelectedCategory(), tree->GetGlyphsCategory());
  ASSERT_EQ(list->SelectedItems().size(), 1u);
  EXPECT_EQ(list->CellGlyph(list->SelectedItems()[0])->GlyphIndex(), 65);
  EXPECT_EQ(list->FocusedItem(), list->SelectedItems()[0]);
  EXPECT_TRUE(list->IsItemInView(list->FocusedItem(), true));
  // Find next by name from there.
  o.Frame->Find("Aring", {TSearchField::sfiGlyphName}, {TSearchFlag::sflWholeWords, TSearchFlag::sflCaseSensitive},
                TSearchScope::sscCategory, TSearchPerformAction::spaFindNext);
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"Aring"});
  EXPECT_TRUE(messages.empty());
  // The list of matches through the search category, and the event.
  int raised = 0;
  o.Frame->SearchHelper()->OnQueryChanged = [&](TFontOverViewFrmSearchHelper&) { ++raised; };
  o.Frame->Find("Aring", {TSearchField::sfiGlyphName}, {TSearchFlag::sflQueryChanged}, TSearchScope::sscGlobal,
                TSearchPerformAction::spaList);
  QApplication::processEvents();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(tree->GetSelectedCategory(), &o.Frame->SearchHelper()->SearchCategory());
  EXPECT_GE(list->CellCount(), 2);  // "Aring", "aring", "Aringacute", ...
}

}  // namespace
}  // namespace vc::testing
