/*
 * Runs the installed fonts dialog against a private folder of six faces in five files, so the
 * expected rows do not depend on what else the machine has. The fixture fills the folder, then
 * each test opens a form on the fixture's settings and catalogue and pumps events, because the
 * refresh ends some time after Initialize. Rows are read through the view's model, so they reflect
 * sorting and filtering, and clicks go to the real header and rows. The settings and the catalogue
 * outlive a form, which lets the second test check what a later opening takes over from an earlier
 * one.
 */
#include "dialogs/qt/installed_fonts_frm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "dialogs_qt/dialogs_test_support.h"
#include "runtime/application_settings.h"
#include "support/oracle.h"
#include "support/private_fonts.h"
#include "support/requires.h"

namespace vc {
namespace {

namespace fs = std::filesystem;
// Ends with a slash because file names are appended directly.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

using testing::PumpUntil;

class InstalledFontsDialog : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVu + "DejaVuSans.ttf");
    fonts.Add(kDejaVu + "DejaVuSans.ttf");
    // The same file under a second name gives two entries equal in family, style and size, which
    // only the file name can put in order.
    fonts.Add(kDejaVu + "DejaVuSans.ttf", "Copy.ttf");
    fonts.Add(kDejaVu + "DejaVuSans-Bold.ttf");
    fonts.Add(kDejaVu + "DejaVuSerif.ttf");
    // Packs two faces into one file, regular first, so they get collection indexes 0 and 1. With
    // the four single files this makes six rows.
    ASSERT_EQ(testing::RunOracle("dialogs/oracle/make_fonts.py",
                                 {"collection", fonts.Folder() + "/Mono.ttc", kDejaVu + "DejaVuSansMono.ttf",
                                  kDejaVu + "DejaVuSansMono-Bold.ttf"})
                  .Status,
              0);
    // Comes last because the script writes Mono.ttc itself, without going through Add.
    fonts.Touch();
  }
  // Opens the dialog and waits for the refresh to end.
  std::unique_ptr<TInstalledFontsForm> Open() {
    auto form = std::make_unique<TInstalledFontsForm>(settings, catalogue);
    form->show();
    form->Initialize();
    // An EXPECT, not an ASSERT: the function returns a value, which the fatal form does not allow.
    EXPECT_TRUE(PumpUntil([&] { return form->Updated(); }));
    return form;
  }
  // The rows' "family style file" texts, top to bottom.
  static std::vector<std::string> Rows(TInstalledFontsForm& aForm) {
    std::vector<std::string> rows;
    // Column 0 is left out; 1, 2 and 3 are family, style and file.
    QAbstractItemModel* model = aForm.vstFonts->model();
    for (int r = 0; r < model->rowCount(); ++r)
      rows.push_back((model->index(r, 1).data().toString() + " " + model->index(r, 2).data().toString() + " " +
                      model->index(r, 3).data().toString())
                         .toStdString());
    return rows;
  }
  static void ClickHeader(TInstalledFontsForm& aForm, int aSection) {
    QHeaderView* header = aForm.vstFonts->header();
    // Aims at the middle of the section, since a press near its edge would start resizing the
    // column instead of sorting.
    const int x = header->sectionViewportPosition(aSection) + header->sectionSize(aSection) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  }
  static void ClickRow(TInstalledFontsForm& aForm, int aRow, Qt::KeyboardModifiers aModifiers = {}) {
    TInstalledFontsView* view = aForm.vstFonts;
    const QRect rect = view->visualRect(view->model()->index(aRow, 1));
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, aModifiers, rect.center());
  }
  testing::TPrivateFonts fonts;
  TAppSettings settings;
  TInstalledFonts catalogue;
};

TEST_F(InstalledFontsDialog, ListsSortsFiltersAndReturnsTheChosenFaces) {
  auto form = Open();
  TInstalledFontsForm& f = *form;
  EXPECT_EQ(f.lblInformation->text().toStdString(), "List of installed fonts updated.");
  EXPECT_TRUE(PumpUntil([&] { return !f.pnlInformation->isVisible(); }, 5000));
  // Family order; equal families by weight, then file.
  EXPECT_EQ(Rows(f), (std::vector<std::string>{"DejaVu Sans Book Copy.ttf", "DejaVu Sans Book DejaVuSans.ttf",
                                                "DejaVu Sans Bold DejaVuSans-Bold.ttf", "DejaVu Sans Mono Book Mono.ttc",
                                                "DejaVu Sans Mono Bold Mono.ttc", "DejaVu Serif Book DejaVuSerif.ttf"}));
  // The first build selected the first row.
  EXPECT_EQ(f.lblCount->text().toStdString(), "6 fonts    1 selected");
  // The form hands out pointers into the fixture's catalogue, not copies, so the catalogue must
  // outlive their use.
  EXPECT_EQ(f.SelectedFontItem(), &catalogue[0]);
  EXPECT_TRUE(f.lblFileName->text().endsWith("Copy.ttf"));
  EXPECT_TRUE(f.edPreview->isVisible());
  EXPECT_EQ(f.edPreview->font().family().toStdString(), "DejaVu Sans");

  // Size, twice: descending; the two equal sizes (the copies) fall back to
  // the base order reversed, the collection's faces too.
  ClickHeader(f, 4);
  // The first click sorts ascending, the second turns the order round.
  ClickHeader(f, 4);
  EXPECT_EQ(f.vstFonts->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  const std::vector<std::string> bySize = Rows(f);
  ASSERT_EQ(bySize.size(), 6u);
  // Rows are looked up by text because their positions here depend on the sizes of the font files
  // on the machine.
  const auto rowOf = [&](const std::string& aRow) {
    return int(std::find(bySize.begin(), bySize.end(), aRow) - bySize.begin());
  };
  EXPECT_EQ(rowOf("DejaVu Sans Book Copy.ttf"), rowOf("DejaVu Sans Book DejaVuSans.ttf") + 1);
  EXPECT_EQ(rowOf("DejaVu Sans Mono Book Mono.ttc"), rowOf("DejaVu Sans Mono Bold Mono.ttc") + 1);
  const auto size = [&](int aRow) {
    // The file name is what follows the last blank, as in "DejaVu Sans Book Copy.ttf". This works
    // because none of these file names contains a blank.
    return fs::file_size(fonts.Folder() + "/" + bySize[aRow].substr(bySize[aRow].rfind(' ') + 1));
  };
  for (int r = 0; r + 1 < 6; ++r) EXPECT_GE(size(r), size(r + 1)) << r;

  // Both faces of the collection and Serif; then the filter hides Serif,
  // which is no longer selected.
  ClickRow(f, rowOf("DejaVu Sans Mono Bold Mono.ttc"));
  ClickRow(f, rowOf("DejaVu Sans Mono Book Mono.ttc"), Qt::ControlModifier);
  ClickRow(f, rowOf("DejaVu Serif Book DejaVuSerif.ttf"), Qt::ControlModifier);
  EXPECT_EQ(f.lblCount->text().toStdString(), "6 fonts    3 selected");
  // Leading blanks and letter case do not matter to the filter: this and "MONO" both leave the two
  // Mono faces.
  QTest::keyClicks(f.edFilter, "  mono");
  EXPECT_EQ(Rows(f).size(), 2u);
  // The first number counts all fonts, not the visible rows, so it stays at 6 while the selection
  // falls to 2.
  EXPECT_EQ(f.lblCount->text().toStdString(), "6 fonts    2 selected");
  f.edFilter->clear();
  QTest::keyClicks(f.edFilter, "MONO");
  EXPECT_EQ(Rows(f).size(), 2u);
  f.edFilter->clear();
  EXPECT_EQ(Rows(f).size(), 6u);
  // Serif is visible again but not selected again: hiding a row drops it from the selection for
  // good.
  EXPECT_EQ(f.lblCount->text().toStdString(), "6 fonts    2 selected");

  // Incremental search over the sort column (family after a click on it).
  ClickHeader(f, 1);
  f.vstFonts->setFocus();
  // The "e" decides: "dejavu s" still fits DejaVu Sans, and only "dejavu se" reaches Serif.
  QTest::keyClicks(f.vstFonts, "dejavu se");
  EXPECT_EQ(f.SelectedFontItem()->FontFamilyName, "DejaVu Serif");
  // In family order rows 3 and 4 are the two Mono faces. The plain click first drops the row found
  // by the search.
  ClickRow(f, 3);
  ClickRow(f, 4, Qt::ControlModifier);

  testing::SavePicture(f, "installed_fonts.png");
  QTest::mouseClick(f.btnOK, Qt::LeftButton);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  f.Finalize();
  ASSERT_EQ(f.FontItems().size(), 2u);
  // Both items name the same file, so only the collection index tells the faces apart.
  EXPECT_EQ(f.FontItems()[0]->CollectionIndex, 0);
  EXPECT_EQ(f.FontItems()[1]->CollectionIndex, 1);
  EXPECT_EQ(fs::path(f.FontItems()[1]->FileName).filename(), "Mono.ttc");
}

TEST_F(InstalledFontsDialog, SecondOpeningShowsTheEarlierEntriesAndKeepsItsLayout) {
  {
    // The inner block destroys the form before the settings are read, so the layout has been
    // stored by then.
    auto form = Open();
    EXPECT_EQ(form->vstFonts->sizeHintForRow(0), 28);  // preview on by default, 96 dpi
    QTest::mouseClick(form->btnPreview, Qt::LeftButton);
    EXPECT_EQ(form->vstFonts->sizeHintForRow(0), 21);
    // Without the preview a row supplies no font of its own, and the view's font applies.
    EXPECT_FALSE(form->vstFonts->model()->index(0, 1).data(Qt::FontRole).isValid());
    form->vstFonts->header()->resizeSection(1, 150);
  }
  EXPECT_FALSE(settings.InstalledFontsShowPreview);
  // The third value is the 150 just given to column 1.
  EXPECT_EQ(settings.InstalledFontsColumns, "1,28,150,100,160,70,200");
  // A stored preview height of -1 keeps the designed one.
  settings.InstalledFontsPreviewHeight = -1;
  settings.InstalledFontsShowPreview = true;
  TInstalledFontsForm form(settings, catalogue);
  form.show();
  // Checked before Initialize: the stored width applies without waiting for a refresh.
  EXPECT_EQ(form.vstFonts->header()->sectionSize(1), 150);
  EXPECT_EQ(form.pnlPreview->height(), 90);
  form.Initialize();
  // The earlier refresh's entries show at the first report, unselected but
  // for the first row.
  EXPECT_TRUE(PumpUntil([&] { return form.vstFonts->model()->rowCount() > 0; }));
  EXPECT_EQ(form.vstFonts->model()->rowCount(), 6);
  EXPECT_EQ(form.lblCount->text().toStdString(), "6 fonts    1 selected");
  EXPECT_EQ(form.vstFonts->model()->index(0, 1).data(Qt::FontRole).value<QFont>().family().toStdString(),
            "DejaVu Sans");
  EXPECT_EQ(form.vstFonts->sizeHintForRow(0), 28);
  // Lets the running refresh end before the form goes out of scope.
  PumpUntil([&] { return form.Updated(); });
}

}  // namespace
}  // namespace vc
