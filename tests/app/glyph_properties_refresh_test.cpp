// The glyph properties panel in the real main window while its dock is
// hidden: the overview's selection changes by clicks on DejaVu Sans cells,
// and when the dock comes back the fields show the selection of that
// moment. Advance widths are the font's
// hmtx values (fontTools).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app_test_environment.h"
#include "documents_test_support.h"
#include "document/true_type_font_manager.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "views/qt/font_overview.h"
#include "views/qt/glyph_list_view.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class GlyphPropertiesWhileHidden : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVuSans);
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    fSettings.OnStartupShowWelcome = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1200, 800);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
    auto& tabs = *fWindow->findChild<QTabBar*>("ChromeTabs1");
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {kDejaVuSans});
    ASSERT_TRUE(WaitFor([&] { return tabs.count() == 1; }, 60000));
    fOverview = qobject_cast<TDockPanelFont*>(fWindow->findChild<QStackedWidget*>("pgDocuments")->currentWidget());
    ASSERT_NE(fOverview, nullptr);
    ASSERT_NE(fOverview->FrameFont(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); }));
    fDock = fWindow->findChild<QDockWidget*>("dpGlyphProperties");
    ASSERT_NE(fDock, nullptr);
    fName = fDock->findChild<QLineEdit*>("edName");
    fAW = fDock->findChild<QLineEdit*>("edAW");
    fAWValue = fDock->findChild<QLabel*>("lblValueAW");
    ASSERT_TRUE(fName && fAW && fAWValue);
    ASSERT_TRUE(fDock->isVisible());
  }
  void TearDown() override { fWindow.reset(); }

  // A click on the cell of aName, with Ctrl to add it to the selection.
  void ClickCell(const std::string& aName, Qt::KeyboardModifiers aModifiers = Qt::NoModifier) {
    TGlyphListView& list = *fOverview->FrameFont()->GlyphListView();
    QTest::qWait(20);  // the list laid out anew after a dock came or went
    int32_t item = -1;
    for (int32_t i = 0; i < list.CellCount() && item < 0; ++i)
      if (TGlyphContainer* g = list.CellGlyph(i); g && g->Name() == aName) item = i;
    ASSERT_GE(item, 0) << aName;
    const QRect cell = list.GetItemRect(item);
    ASSERT_TRUE(list.viewport()->rect().contains(cell.center())) << aName;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, aModifiers, cell.center());
    QTest::qWait(QApplication::doubleClickInterval() + 20);  // no double click with the next
    // The refresh the window runs for a new selection when it falls idle.
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcGlyphSelection});
  }
  // A click on the tab of the docks' tab bar that reads aTitle.
  void ClickDockTab(const QString& aTitle) {
    for (QTabBar* bar : fWindow->findChildren<QTabBar*>())
      for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == aTitle && bar->isVisible()) {
          QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
          return;
        }
    ADD_FAILURE() << "no tab " << aTitle.toStdString();
  }
  // The cells selected in the overview.
  std::vector<std::string> Selected() {
    std::vector<std::string> names;
    TGlyphListView& list = *fOverview->FrameFont()->GlyphListView();
    for (int32_t i = 0; i < list.CellCount(); ++i)
      if (TGlyphContainer* g = list.CellGlyph(i); g && list.IsSelected(i)) names.push_back(g->Name());
    return names;
  }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TScriptedMessages fMessages;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  TDockPanelFont* fOverview = nullptr;
  QDockWidget* fDock = nullptr;
  QLineEdit* fName = nullptr;
  QLineEdit* fAW = nullptr;
  QLabel* fAWValue = nullptr;
};

TEST_F(GlyphPropertiesWhileHidden, ShowingTheDockAgainShowsTheSelectionOfNow) {
  ClickCell("A");
  ASSERT_EQ(Selected(), std::vector<std::string>{"A"});
  EXPECT_EQ(fName->text(), "A");
  EXPECT_EQ(fAW->text(), "1401");

  // Closed through its menu action; the selection moves to "B" meanwhile.
  QAction* toggle = fWindow->Action("acPanelsGlyphProperties");
  ASSERT_NE(toggle, nullptr);
  toggle->trigger();
  ASSERT_TRUE(WaitFor([&] { return !fDock->isVisible(); }));
  ClickCell("B");
  ASSERT_EQ(Selected(), std::vector<std::string>{"B"});
  EXPECT_EQ(fName->text(), "A");  // hidden, so not refreshed
  toggle->trigger();
  ASSERT_TRUE(WaitFor([&] { return fDock->isVisible(); }));
  EXPECT_EQ(fName->text(), "B");
  EXPECT_EQ(fAW->text(), "1405");
  EXPECT_EQ(fAWValue->text(), "1405");

  // Hidden again while a second glyph of another width joins: the field
  // that differs over the selection is empty with its hint.
  fDock->close();
  ASSERT_TRUE(WaitFor([&] { return !fDock->isVisible(); }));
  ClickCell("C", Qt::ControlModifier);
  ASSERT_EQ(Selected(), (std::vector<std::string>{"B", "C"}));
  fDock->show();
  ASSERT_TRUE(WaitFor([&] { return fDock->isVisible(); }));
  EXPECT_TRUE(fAW->text().isEmpty());
  EXPECT_EQ(fAW->placeholderText(), "Multiple");
}

}  // namespace
}  // namespace vc
