// Files dropped on the overview: images into consecutive cells, font files
// opened only when no image was imported; the drops as a user makes them
// (a drop event on the list's viewport, files from a temporary folder).

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "model/glyphcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "views/qt/categoryframe.h"
#include "views/qt/font_overview_drops.h"
#include "views/qt/glyph_list_view.h"
#include "views_qt/views_qt_test_support.h"

namespace vc::testing {
namespace {

class OverviewDrops : public ::testing::Test {
protected:
  void SetUp() override {
    o = OpenOverview(host, ImportDocument(kDejaVuSans));
    list = o.Frame->findChild<TGlyphListView*>("fGlyphListView");
    drops = o.Frame->findChild<TOverviewFileDropTarget*>("DropFileTarget1");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(drops, nullptr);
    drops->ImportImageFiles = [this](const std::vector<int32_t>& aGlyphs, const std::vector<std::string>& aFiles) {
      imports.push_back({aGlyphs, aFiles});
      return true;
    };
    o.Frame->DragFontFiles = [this](void*, const std::vector<std::string>& aFiles) { opened = aFiles; };
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      messages.push_back(aMessage);
      return static_cast<int>(mrOk);
    });
    for (const char* name : {"a.png", "b.jpg", "c.png", "font.ttf"}) {
      const std::string path = dir.path().toStdString() + "/" + name;
      QFile(QString::fromStdString(path)).open(QIODevice::WriteOnly);
      files[name] = path;
    }
  }
  void TearDown() override { SetMessageDlgFunction({}); }
  // A drop event with the files at the centre of cell aItem (-1: on the
  // first group header, where there is no cell).
  void Drop(const std::vector<std::string>& aNames, int32_t aItem) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& n : aNames) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(files[n])));
    data.setUrls(urls);
    const QPoint pos = aItem >= 0 ? list->GetItemRect(aItem).center() : QPoint(5, 3);
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
  }
  TRecordingHost host;
  TOverview o;
  TGlyphListView* list = nullptr;
  TOverviewFileDropTarget* drops = nullptr;
  QTemporaryDir dir;
  std::map<std::string, std::string> files;
  std::vector<std::pair<std::vector<int32_t>, std::vector<std::string>>> imports;
  std::vector<std::string> opened, messages;
};

TEST_F(OverviewDrops, TooManyImagesForTheCellsLeft) {
  const int32_t second = list->CellCount() - 2;
  list->ScrollNodeIntoView(second);
  Drop({"a.png", "b.jpg", "c.png"}, second);
  EXPECT_EQ(messages, std::vector<std::string>{"The number of images exceeds the number of available cells."});
  EXPECT_TRUE(imports.empty());
  // The selection changed by the failed drop stays changed.
  EXPECT_EQ(list->SelectedItems(), (std::vector<int32_t>{second, second + 1}));
}

TEST_F(OverviewDrops, ImagesGoIntoConsecutiveCellsAndTheFontStaysClosed) {
  Drop({"a.png", "font.ttf", "b.jpg"}, 3);
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(imports[0].first, (std::vector<int32_t>{list->CellGlyph(3)->GlyphIndex(), list->CellGlyph(4)->GlyphIndex()}));
  EXPECT_EQ(imports[0].second, (std::vector<std::string>{files["a.png"], files["b.jpg"]}));
  EXPECT_EQ(list->SelectedItems(), (std::vector<int32_t>{3, 4}));
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(OverviewDrops, OnTheTreeOrBesideTheCells) {
  // Not on a cell: the cell message, then the font opens.
  Drop({"a.png", "font.ttf"}, -1);
  EXPECT_EQ(messages, std::vector<std::string>{"You have to drop the image into a cell in order to import it."});
  EXPECT_EQ(opened, std::vector<std::string>{files["font.ttf"]});
  // On the category tree: the same.
  messages.clear();
  opened.clear();
  o.Frame->FrameCategory()->DragFontFiles(nullptr, {files["a.png"], files["b.jpg"], files["font.ttf"]});
  EXPECT_EQ(messages, std::vector<std::string>{"You have to drop the image into a cell in order to import it."});
  EXPECT_EQ(opened, std::vector<std::string>{files["font.ttf"]});
  EXPECT_TRUE(imports.empty());
}

}  // namespace
}  // namespace vc::testing
