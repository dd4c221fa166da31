// File ▸ Open Installed Font… and Tools ▸ Extract from Collection… in the
// real main window, offscreen, with a private font configuration that lists
// DejaVu Sans and the Noto CJK collection: Ctrl+I shows the installed
// fonts, the third face of the collection opens as a document, and the
// wizard writes the collection's faces.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <memory>

#include "app/main_frm.h"
#include "app_test_environment.h"
#include "dialogs/qt/installed_fonts_frm.h"
#include "documents_test_support.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "support/private_fonts.h"
#include "support/requires.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using namespace vc::testing;
namespace fs = std::filesystem;

// Drives the real main window through two modal dialogs, with a private font folder that holds one
// single font and one collection. The first dialog opens the collection's third face as a
// document; the second gets the collection's path typed in and writes its faces to a temporary
// folder. Both commands block while their dialog is open, so the callback that operates the dialog
// is set up before the command is sent. Messages raised on the way are collected, and at the end
// there must be none.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

TEST(InstalledFontsApp, OpenAnInstalledCollectionFaceAndExtractTheCollection) {
  VC_REQUIRE_FILE(kDejaVuSans);
  VC_REQUIRE_FILE(kCJK);
  TPrivateFonts fonts;
  fonts.Add(kDejaVuSans);
  const std::string collection = fonts.Folder() + "/NotoSansCJK-Regular.ttc";
  // The link is put into the private folder directly, so Touch follows it. Its path is used again
  // below, to recognise the Reopen entry and as the wizard's source file.
  fs::create_symlink(kCJK, collection);
  fonts.Touch();
  EnsureFontData();
  // The program's icons, as the splash makes them.
  std::unique_ptr<Tdm> icons;
  // Made only when no dm exists yet, and released at the end of the test only in that case.
  if (!dm) icons = std::make_unique<Tdm>();
  InstallQtMainThreadSynchronizer();
  std::vector<std::string> messages;
  // Answering OK at once keeps a message from stopping the run. The handler refers to the local
  // vector, so it must be removed before that vector goes away.
  SetMessageDlgFunction([&](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
    messages.push_back(aMessage);
    return mrOk;
  });
  TAppSettings settings;
  settings.OnStartupOpenFonts = false;
  settings.OnStartupShowWelcome = false;
  auto window = std::make_unique<TMainFormVellumcraft>(settings);
  window->resize(1200, 900);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(WaitFor([&] { return !window->IsFirstTime(); }));
  QApplication::setActiveWindow(window.get());

  // Ctrl+I: both files listed (DejaVu Sans and the collection's ten faces);
  // the third face is chosen.
  std::vector<std::string> rows;
  {
    TModalDriver choose([&](QWidget& aModal) {
      auto* form = dynamic_cast<TInstalledFontsForm*>(&aModal);
      ASSERT_NE(form, nullptr) << aModal.objectName().toStdString();
      ASSERT_TRUE(WaitFor([&] { return form->Updated(); }, 60000));
      QAbstractItemModel* model = form->vstFonts->model();
      // This is a row of the list, not a face index; -1 stays when the name is not found.
      int face2 = -1;
      for (int r = 0; r < model->rowCount(); ++r) {
        rows.push_back((model->index(r, 1).data().toString() + "/" + model->index(r, 3).data().toString()).toStdString());
        if (model->index(r, 1).data().toString() == "Noto Sans CJK SC") face2 = r;
      }
      ASSERT_GE(face2, 0);
      const QRect rect = form->vstFonts->visualRect(model->index(face2, 1));
      QTest::mouseClick(form->vstFonts->viewport(), Qt::LeftButton, {}, rect.center());
      EXPECT_EQ(form->lblCount->text().toStdString(), "11 fonts    1 selected");
      form->grab().save(QString::fromStdString((fs::temp_directory_path() / "installed_fonts_app.png").string()));
      QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(choose.Seen, 1);
  }
  EXPECT_EQ(rows.size(), 11u);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "DejaVu Sans/DejaVuSans.ttf"), rows.end());
  auto* tabs = window->findChild<QTabBar*>("ChromeTabs1");
  ASSERT_TRUE(WaitFor([&] { return tabs->count() == 1; }, 120000));
  // The tab can be there before the opening has ended, so both flags are waited for before the
  // menu is read.
  ASSERT_TRUE(WaitFor([&] { return !window->OpeningFontFiles() && !window->WeAreOpeningAFontFile(); }, 120000));
  window->RefreshReopenMenu();
  bool listed = false;
  // The entry is the path followed by the face's index from zero, so the third face ends in " 2".
  for (QAction* item : window->ReopenMenu()->actions()) listed = listed || item->text().toStdString() == collection + " 2";
  EXPECT_TRUE(listed);

  // Tools ▸ Extract from Collection…: the wizard writes every face.
  TTempFolder out("vc-extract-app");
  {
    TModalDriver extract([&](QWidget& aModal) {
      if (aModal.objectName() != "ExtractFromTTCForm") return;  // the progress dialog closes itself
      auto* source = aModal.findChild<QLineEdit*>("edSourceFile");
      auto* folder = aModal.findChild<QLineEdit*>("edDestinationFolder");
      auto* next = aModal.findChild<QPushButton*>("btnNext");
      ASSERT_TRUE(source && folder && next);
      QTest::keyClicks(source, QString::fromStdString(collection));
      QTest::keyClicks(folder, QString::fromStdString(out.Path()));
      QTest::mouseClick(next, Qt::LeftButton);
      QTest::mouseClick(next, Qt::LeftButton);
    });
    window->Action("acToolsExtractFromTTC")->trigger();
    EXPECT_GE(extract.Seen, 1);
  }
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(out.Path())) written.push_back(entry.path().filename().string());
  // Directory iteration has no defined order; index 2 below means something only after sorting.
  std::sort(written.begin(), written.end());
  ASSERT_EQ(written.size(), 10u);
  EXPECT_EQ(written[2], "_2.ttf");
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(messages.empty()) << messages.front();

  // The window goes first, while the message handler, the synchronizer and its settings still
  // exist.
  window.reset();
  SetMessageDlgFunction({});
  UninstallQtMainThreadSynchronizer();
}

}  // namespace
}  // namespace vc
