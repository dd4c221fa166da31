// The main window's palette panel, driven as a user drives it in the real
// window on a COLR/CPAL font made with fontTools
// (tests/model/oracle/colour_convert_fixture.py).

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QDockWidget>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "app/main_frm.h"
#include "app_test_environment.h"
#include "document/true_type_font_manager.h"
#include "documents_test_support.h"
#include "editor/qt/controller_glyph.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "views/qt/color_grid.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/frame_palette.h"
#include "views/qt/glyph_list_view.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kColourFont = std::string(VC_SOURCE_DIR) + "/tests/data/model/colour_convert_fixture.ttf";

class MainPanels : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1200, 800);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
  }
  void TearDown() override { fWindow.reset(); }

  bool Open(const std::string& aPath) {
    if (!std::filesystem::exists(aPath)) return false;
    QTabBar& tabs = *fWindow->findChild<QTabBar*>("ChromeTabs1");
    const int before = tabs.count();
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {aPath});
    if (!WaitFor([&] { return tabs.count() == before + 1; }, 60000)) return false;
    auto* pages = fWindow->findChild<QStackedWidget*>("pgDocuments");
    fOverview = qobject_cast<TDockPanelFont*>(pages->currentWidget());
    return fOverview && fOverview->FrameFont() && WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); });
  }
  TTrueTypeFontManager& Document() { return *fOverview->FontManager(); }
  TFontContainer& Font() { return Document().FontContainer(); }
  TGlyphListView& List() { return *fOverview->FrameFont()->GlyphListView(); }
  TFrameGlyph* OpenByDoubleClick(const std::string& aName) {
    TGlyphListView& list = List();
    int32_t item = -1;
    for (int32_t i = 0; i < list.CellCount() && item < 0; ++i)
      if (TGlyphContainer* g = list.CellGlyph(i); g && g->Name() == aName) item = i;
    if (item < 0) return nullptr;
    QTabBar& tabs = *fWindow->findChild<QTabBar*>("ChromeTabs1");
    const int before = tabs.count();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.GetItemRect(item).center());
    if (!WaitFor([&] { return tabs.count() == before + 1; })) return nullptr;
    auto* pages = fWindow->findChild<QStackedWidget*>("pgDocuments");
    auto* panel = qobject_cast<TDockPanelGlyph*>(pages->currentWidget());
    if (!panel || !QTest::qWaitForWindowExposed(panel)) return nullptr;
    if (!WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); })) return nullptr;
    return panel->FrameGlyph();
  }
  TFramePalette& Palette() { return *fWindow->FramePalette(); }
  void ShowDock(const char* aName) {
    auto* dock = fWindow->findChild<QDockWidget*>(aName);
    dock->show();
    dock->raise();
    QTest::qWait(10);
  }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TScriptedMessages fMessages;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  TDockPanelFont* fOverview = nullptr;
};

TEST_F(MainPanels, PalettePanelFollowsTheActiveFontAndRoutesItsSliders) {
  ShowDock("dpPalette");
  TFramePalette& panel = Palette();
  ASSERT_EQ(panel.parentWidget()->parentWidget(), fWindow->findChild<QDockWidget*>("dpPalette"));
  EXPECT_EQ(panel.cmbPalettes->count(), 0);
  EXPECT_FALSE(panel.btnAddPalette->isEnabled());
  ASSERT_TRUE(Open(kColourFont));
  EXPECT_EQ(panel.Manager(), &Document());
  EXPECT_EQ(panel.cmbPalettes->count(), 2);
  EXPECT_EQ(panel.ColorGrid().ItemCount(), 4);
  QTest::mouseClick(panel.ColorGrid().viewport(), Qt::LeftButton, {}, panel.ColorGrid().ItemRect(3).center());
  EXPECT_EQ(panel.WorkingColor(), 0xFFFF0000u);
  // The green slider, through the window's forwarder.
  panel.tbGreen->setFocus();
  QTest::keyClick(panel.tbGreen, Qt::Key_End);
  EXPECT_EQ(panel.WorkingColor(), 0xFFFFFF00u);
  EXPECT_EQ(panel.edHexColor->text().toStdString(), "#FFFF00");
  QTest::mouseClick(panel.btnApply, Qt::LeftButton);
  EXPECT_EQ(Font().Palettes().Items(0).Colors(3), 0xFFFFFF00u);
}

TEST_F(MainPanels, PickingAnEntryInColourEditModeTakesThePaintBucket) {
  ShowDock("dpPalette");
  ASSERT_TRUE(Open(kColourFont));
  TFrameGlyph* glyph = OpenByDoubleClick("A");
  ASSERT_NE(glyph, nullptr);
  TFramePalette& panel = Palette();
  // Outside colour edit mode the pick changes no tool.
  fWindow->Action("acViewColorModeMono")->trigger();
  ASSERT_FALSE(glyph->ControllerGlyph().InColorEditMode());
  fWindow->Action("btnSelection")->trigger();
  ASSERT_NE(glyph->ControllerGlyph().GlyphMode(), TGlyphMode::GM_PaintBucket);
  QTest::mouseClick(panel.ColorGrid().viewport(), Qt::LeftButton, {}, panel.ColorGrid().ItemRect(0).center());
  EXPECT_NE(glyph->ControllerGlyph().GlyphMode(), TGlyphMode::GM_PaintBucket);
  fWindow->Action("acViewColorModeCOLR")->trigger();
  ASSERT_TRUE(glyph->ControllerGlyph().InColorEditMode());
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  // The members of "A" are highlighted.
  EXPECT_EQ(panel.ColorGrid().Highlights(), (std::vector<int32_t>{3, 1, 0xFFFF, 2}));
  QTest::mouseClick(panel.ColorGrid().viewport(), Qt::LeftButton, {}, panel.ColorGrid().ItemRect(2).center());
  EXPECT_EQ(glyph->ControllerGlyph().GlyphMode(), TGlyphMode::GM_PaintBucket);
  EXPECT_TRUE(fWindow->Action("btnPaintBucket")->isChecked());
}

}  // namespace
}  // namespace vc
