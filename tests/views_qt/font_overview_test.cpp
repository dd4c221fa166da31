// The overview as a user meets it: DejaVu Sans opened through the recording
// host, categories picked in vstTree, cells clicked.

#include <gtest/gtest.h>

#include <QTest>

#include "model/fontcontainer.h"
#include "overview_test_support.h"
#include "views/categories.h"
#include "views/qt/categoryframe.h"
#include "views/qt/glyph_list_view.h"

namespace vc::testing {
namespace {

TEST(FontOverview, OpensDejaVuWithGlyphsSelected) {
  TRecordingHost host;
  TOverview o = OpenOverview(host, ImportDocument(kDejaVuSans));
  TFrameCategory* tree = o.Frame->FrameCategory();
  ASSERT_NE(tree->GetSelectedCategory(), nullptr);
  EXPECT_EQ(tree->GetSelectedCategory()->Name(), "Glyphs");
  TGlyphListView* list = o.Frame->findChild<TGlyphListView*>("fGlyphListView");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->CellCount(), o.Document->FontContainer().Count());
  EXPECT_EQ(list->SelectedCount(), 1);
  ASSERT_EQ(host.fTabs.size(), 1u);
  EXPECT_EQ(host.fTabs[0]->Caption, "DejaVuSans.ttf");
  o.Panel->grab().save(QString::fromStdString(std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") +
                                              "/vc-overview-dejavu.png"));
}

}  // namespace
}  // namespace vc::testing
