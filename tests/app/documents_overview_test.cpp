// The main window with the program's own font panels: the command line
// opens a font into an overview tab, and the window's record, captions and
// closing work on the real overview.

#include <gtest/gtest.h>

#include <QDir>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "app_test_environment.h"
#include "documents_test_support.h"
#include "fontdata/reference_data.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "tables/open_type_importer.h"
#include "views/qt/font_overview.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void EnsureFontData() {
  static TdmGlobalNon* module = [] {
    auto* m = new TdmGlobalNon();
    m->InitFontData();
    return m;
  }();
  (void)module;
}

class OverviewDocuments : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    if (!fWindow->DocumentOperations().Load) {
      // Until the document loads files itself: the importer on the file.
      TFontDocumentOperations ops = fWindow->DocumentOperations();
      ops.Load = [](TTrueTypeFontManager& aDocument, const std::string& aPath, int32_t) {
        TActionStatus status;
        TOpenTypeImporter importer(&aDocument.FontContainer());
        importer.ImportFromFile(aPath);
        aDocument.Project().SetState(TVLProjectState::psProjectFromFont);
        aDocument.Project().SetFileName(aPath);
        status.Success();
        return status;
      };
      fWindow->SetDocumentOperations(ops);
    }
    fWindow->resize(1200, 800);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
  }
  void TearDown() override { fWindow.reset(); }

  QTabBar& Tabs() { return *fWindow->findChild<QTabBar*>("ChromeTabs1"); }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
};

TEST_F(OverviewDocuments, TheCommandLineDocksTheFontAsOneOverviewTab) {
  fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {kDejaVuSans});
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 1; }, 60000));
  EXPECT_EQ(Tabs().tabText(0).toStdString(), "DejaVuSans.ttf");
  auto* panel = qobject_cast<TDockPanelFont*>(fWindow->findChild<QStackedWidget*>("pgDocuments")->currentWidget());
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->FrameFont(), nullptr);
  EXPECT_TRUE(panel->FrameFont()->Available());
  ASSERT_EQ(fWindow->FontPanels().size(), 1u);
  EXPECT_EQ(fSettings.Recents().Fonts().Items(0)->FileName, kDejaVuSans);
  // The overview becomes the active document and names the window.
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }));
  EXPECT_EQ(fWindow->ActiveFormInfo().FontManager(), panel->FontManager());
  EXPECT_EQ(fWindow->windowTitle().toStdString(),
            fWindow->CaptionBase() + " - [DejaVu Sans Book - " + kDejaVuSans + "]");
  QTest::qWait(100);
  fWindow->grab().save(QDir::tempPath() + "/vc-main-window-dejavu.png");

  // Closing the tab frees the overview and leaves no active document.
  QTest::mouseClick(Tabs().tabButton(0, QTabBar::RightSide), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return fWindow->FontPanels().empty(); }));
  EXPECT_EQ(Tabs().count(), 0);
  ASSERT_TRUE(WaitFor([&] { return fWindow->windowTitle().toStdString() == fWindow->CaptionBase(); }));
  EXPECT_FALSE(fWindow->ActiveFormInfo().IsAvailable());
}

}  // namespace
}  // namespace vc
