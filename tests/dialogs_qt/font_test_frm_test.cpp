/*
 * Drives the font test window the way a user does, with keys, wheel, menus and modal dialogs, and
 * checks the result in its widgets, in the settings and in printed PDF files. The fixture gives
 * each test a private font folder, a work folder and fresh settings; Open builds a window on them,
 * so a second window in the same test finds what the first one stored. Code after a modal call
 * waits until the dialog is closed, so DriveModal takes one function that opens the dialog and one
 * that works in it. External tools report which fonts other programs see and what a PDF contains.
 * A window's name, samples file and colour flag have to be set before Initialize.
 */
#include "dialogs/qt/font_test_frm.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QWheelEvent>

#include <filesystem>

#include "dialogs/qt/sample_text_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "document/true_type_font_manager_slots.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/forms_placement.h"
#include "runtime/qt/utils_screen.h"
#include "support/oracle.h"
#include "support/private_fonts.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

// Returns what the tool wrote to standard output, waiting up to 30 seconds for it to end. The exit
// status is not looked at: a tool that cannot be started gives an empty string, which the callers
// notice as a missing name.
std::string RunTool(const QString& aProgram, const QStringList& aArgs) {
  QProcess process;
  process.start(aProgram, aArgs);
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput()).toStdString();
}

// Asks fontconfig from a separate process, so the answer shows what other programs would find, not
// just what this one has loaded. The process inherits XDG_DATA_HOME from the fixture.
std::string FcFamilies() { return RunTool(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")}); }

class FontTestWindow : public ::testing::Test {
protected:
  // Fontconfig and Qt look for the user's data below XDG_DATA_HOME. Pointing it at the parent of
  // the private folder keeps temporary fonts out of the real user's folder.
  void SetUp() override { setenv("XDG_DATA_HOME", fs::path(fonts.Folder()).parent_path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }
  std::unique_ptr<TFontTestForm> Open(bool aColorWarning = false) {
    auto form = std::make_unique<TFontTestForm>(settings);
    form->TheFontName = "DejaVu Sans";
    form->ShowColorWarning = aColorWarning;
    form->SamplesFileName = work.Path() + "/TextSamples.dat";
    form->Initialize();
    form->show();
    // Clicks, grabs and geometry need a window that is really on the screen. EXPECT is used
    // because the ASSERT macros cannot leave a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
  }
  // A right click in the text: the context menu, open.
  static QMenu& ContextMenu(TFontTestForm& aForm) {
    QWidget* viewport = aForm.meText->viewport();
    // The event goes to the viewport, which receives a text edit's mouse input; the global
    // position is where a menu would open. The menu must already be visible when sendEvent
    // returns, so it may not block.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), viewport->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(viewport, &event);
    EXPECT_TRUE(aForm.pmText->isVisible());
    return *aForm.pmText;
  }
  static void ClickItem(QMenu& aMenu, QAction* aAction) {
    // actionGeometry is in the menu's own coordinates and needs a menu that is open, as
    // ContextMenu leaves it.
    QTest::mouseClick(&aMenu, Qt::LeftButton, {}, aMenu.actionGeometry(aAction).center());
  }
  // Qt counts wheel movement in eighths of a degree, so an aDelta of 120 is one step of a common
  // wheel and -120 one step back.
  static void Wheel(QWidget* aWidget, int aDelta, Qt::KeyboardModifiers aModifiers) {
    const QPointF at(aWidget->width() / 2.0, aWidget->height() / 2.0);
    QWheelEvent event(at, aWidget->mapToGlobal(at), {}, QPoint(0, aDelta), Qt::NoButton, aModifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(aWidget, &event);
  }
  testing::TPrivateFonts fonts;
  testing::TTempFolder work{"vc-font-test"};
  // Outlives the windows a test opens, which is how a second window can pick up what the first one
  // stored.
  TAppSettings settings;
};

TEST_F(FontTestWindow, SamplesSizeAndStylesPersist) {
  {
    auto form = Open();
    // First use: the six built-in samples, "Default" shown.
    ASSERT_EQ(form->cbSamples->count(), 6);
    EXPECT_EQ(form->cbSamples->currentText(), "Default");
    EXPECT_TRUE(form->meText->toPlainText().startsWith(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabc")));
    EXPECT_EQ(form->meText->font().pointSize(), 24);
    EXPECT_EQ(form->lblInfo->text().toStdString(),
              "While this Test Font dialog is open, you can also use your font in other software. The font has a "
              "temporary name: DejaVu Sans");
    // One typed character makes the text a free one.
    QTest::keyClick(form->meText, Qt::Key_X);
    // -1 means that no sample is chosen; the combo box and the sample list have to agree on it.
    EXPECT_EQ(form->cbSamples->currentIndex(), -1);
    EXPECT_EQ(form->TextSamples().ItemIndex(), -1);
    // A size outside 4 ... 512 leaves the font as it is.
    form->edSize->selectAll();
    QTest::keyClicks(form->edSize, "600");
    QTest::keyClick(form->edSize, Qt::Key_Return);
    // The box keeps the typed 600 while the text stays at 24 points, so the two may differ until a
    // valid size is entered.
    EXPECT_EQ(form->edSize->value(), 600);
    EXPECT_EQ(form->meText->font().pointSize(), 24);
    form->edSize->selectAll();
    QTest::keyClicks(form->edSize, "30");
    QTest::keyClick(form->edSize, Qt::Key_Return);
    EXPECT_EQ(form->meText->font().pointSize(), 30);
    // Ctrl + wheel: one point per step, anywhere in the window; a plain
    // wheel is the controls' own.
    Wheel(form->meText->viewport(), 120, Qt::ControlModifier);
    // The pointer is over the combo box here, which would otherwise step through its samples. The
    // size grows instead: 30 + 1 + 1 = 32.
    Wheel(form->cbSamples, 120, Qt::ControlModifier);
    EXPECT_EQ(form->edSize->value(), 32);
    Wheel(form->meText->viewport(), -120, Qt::ControlModifier);
    EXPECT_EQ(form->edSize->value(), 31);
    Wheel(form->meText->viewport(), -120, {});
    EXPECT_EQ(form->edSize->value(), 31);
    // Strikeout is left alone so that the settings below show two styles switched on and one still
    // off.
    form->acUnderline->trigger();
    form->acRightToLeft->trigger();
    EXPECT_TRUE(form->meText->font().underline());
    testing::SavePicture(*form, "vc-font-test.png");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    // The settings are looked at only after the window is closed, finalized and, at the end of
    // this block, destroyed.
    form->Finalize();
  }
  EXPECT_EQ(settings.PreviewFontSize, 31);
  EXPECT_TRUE(settings.FontTestUnderline);
  EXPECT_FALSE(settings.FontTestStrikeThrough);
  EXPECT_TRUE(settings.FontTestRightToLeftReadingOrder);
  auto form = Open();
  EXPECT_EQ(form->cbSamples->currentIndex(), -1);
  // The free text returns with the typed x in front, because the key went in at the start of the
  // text. It belongs to no sample, so the index is still -1.
  EXPECT_TRUE(form->meText->toPlainText().startsWith(QStringLiteral("xABCDEF")));
  EXPECT_EQ(form->meText->font().pointSize(), 31);
  EXPECT_TRUE(form->meText->font().underline());
  EXPECT_TRUE(form->acRightToLeft->isChecked());
  // Choosing a sample shows it.
  form->cbSamples->setCurrentIndex(2);
  // A combo box sends activated only for a user's choice, not for setCurrentIndex, so the signal
  // is sent by hand.
  emit form->cbSamples->activated(2);
  EXPECT_TRUE(form->meText->toPlainText().startsWith(QStringLiteral("The quick brown fox")));
  EXPECT_EQ(form->TextSamples().ItemIndex(), 2);
  // Add to Text Samples: titled with the first 20 characters.
  form->acAddToSamples->trigger();
  EXPECT_EQ(form->cbSamples->count(), 7);
  // The title ends in a space, since "The quick brown fox" has 19 characters and the space after
  // it is the twentieth.
  EXPECT_EQ(form->cbSamples->currentText(), "The quick brown fox ");
}

TEST_F(FontTestWindow, TemporaryResourceAndPrinting) {
  // DejaVu Sans under a family and PostScript name of its own.
  const std::string source = work.Path() + "/VL10001.ttf";
  ASSERT_EQ(testing::RunOracle("dialogs/oracle/make_fonts.py",
                               {"rename", testing::kDejaVuSans, source, "1,6,16", "VCFontTest"})
                .Status,
            0);
  // Looks at the fonts known inside this process, where FcFamilies asks from outside. A list
  // rather than a yes or no also reveals a family that was registered twice.
  const auto appFamilies = [] {
    QStringList families;
    for (const QString& family : QFontDatabase::families())
      if (family == QStringLiteral("VCFontTest")) families << family;
    return families;
  };
  TTemporaryFontResources resources;
  // A missing file is refused and leaves no family behind.
  EXPECT_FALSE(resources.SetTemporaryFontResource(work.Path() + "/missing.ttf", true));
  EXPECT_TRUE(appFamilies().isEmpty());
  ASSERT_TRUE(resources.SetTemporaryFontResource(source, true));
  // Asked while the font is installed and kept, so that the file's removal can be checked further
  // down.
  const std::string copy = resources.InstalledCopy(source);
  // The copy lies in a subfolder of the private font folder, hence two steps up to reach it.
  EXPECT_EQ(fs::path(copy).parent_path().parent_path(), fs::path(fonts.Folder()));
  EXPECT_NE(FcFamilies().find("VCFontTest"), std::string::npos);
  EXPECT_EQ(appFamilies().size(), 1);

  // Built by hand rather than with Open, which always tests DejaVu Sans.
  auto form = std::make_unique<TFontTestForm>(settings);
  form->TheFontName = "VCFontTest";
  form->SamplesFileName = work.Path() + "/TextSamples.dat";
  form->Initialize();
  form->show();
  // QFontInfo names the font really used. The requested family would read VCFontTest even if Qt
  // had substituted another font.
  EXPECT_EQ(QFontInfo(form->meText->font()).family(), "VCFontTest");
  const std::string pdf = work.Path() + "/test.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  // Printing to a given printer skips the dialog, and the PDF format needs no printer to be
  // installed.
  form->PrintTo(printer);
  EXPECT_EQ(printer.docName(), "Vellumcraft -- Testing font");
  const std::string embedded = RunTool(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)});
  EXPECT_NE(embedded.find("VCFontTest"), std::string::npos) << embedded;
  // The window goes first, so that it no longer uses the font when the font is taken away.
  form.reset();

  EXPECT_TRUE(resources.SetTemporaryFontResource(source, false));
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(FcFamilies().find("VCFontTest"), std::string::npos);
  EXPECT_TRUE(appFamilies().isEmpty());
  // A second removal finds nothing to remove and says so.
  EXPECT_FALSE(resources.SetTemporaryFontResource(source, false));
}

TEST_F(FontTestWindow, ContextMenuFollowsTheSelection) {
  auto form = Open();
  struct TRow {
    const char* Case;
    bool Select;
  };
  for (const TRow& row : {TRow{"no selection", false}, TRow{"a word selected", true}}) {
    // textCursor returns a copy; moving it has no effect on the window until setTextCursor hands
    // it back.
    QTextCursor cursor = form->meText->textCursor();
    cursor.movePosition(QTextCursor::Start);
    // Keeping the anchor at the start while moving on to the next word selects what lies between.
    if (row.Select) cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    form->meText->setTextCursor(cursor);
    QMenu& menu = ContextMenu(*form);
    for (QAction* action : {form->acCut, form->acCopy, form->acDelete})
      EXPECT_EQ(action->isEnabled(), row.Select) << row.Case << ": " << action->objectName().toStdString();
    // These four do not depend on a selection and must be enabled in both cases.
    for (QAction* action : {form->acPaste, form->acSelectAll, form->acAddToSamples, form->acEditSamples})
      EXPECT_TRUE(action->isEnabled()) << row.Case << ": " << action->objectName().toStdString();
    if (!row.Select) {
      // Nothing is clicked in this case, so the menu has to be closed before the next one is
      // opened.
      menu.close();
      continue;
    }
    // Delete from the menu takes the selected word away and nothing else.
    const QString before = form->meText->toPlainText();
    const QString word = cursor.selectedText();
    ClickItem(menu, form->acDelete);
    EXPECT_FALSE(menu.isVisible());
    // The selection began at position 0, so what must remain is the old text without its first
    // word.size() characters.
    EXPECT_EQ(form->meText->toPlainText(), before.mid(word.size()));
  }
}

TEST_F(FontTestWindow, EditTextSamplesFromTheWindow) {
  auto form = Open();
  form->cbSamples->setCurrentIndex(2);
  emit form->cbSamples->activated(2);
  // A copy of the text from before the editing, against which the cancelled pass is compared.
  const std::vector<std::string> original = form->TextSamples().TextSample(2).Text;
  // Cancel keeps the samples; OK takes the editor's: a sample added, the
  // chosen one's text changed and shown.
  for (bool accept : {false, true}) {
    testing::DriveModal(
        [&](QWidget& aModal) {
          // The cast checks that the modal window is the sample editor. A failed assertion leaves
          // only this function, not the whole test.
          auto* editor = dynamic_cast<TSampleTextForm*>(&aModal);
          ASSERT_NE(editor, nullptr);
          // Six in both passes: the sample added in the first one was dropped with Cancel.
          EXPECT_EQ(editor->lvSamples->count(), 6);
          editor->lvSamples->setCurrentRow(2);
          editor->meText->selectAll();
          QTest::keyClicks(editor->meText, "Edited sample");
          QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
          QTest::mouseClick(accept ? editor->btnOK : editor->btnCancel, Qt::LeftButton);
        },
        [&] { ClickItem(ContextMenu(*form), form->acEditSamples); });
    EXPECT_EQ(form->cbSamples->count(), accept ? 7 : 6);
    EXPECT_EQ(form->TextSamples().Count(), accept ? 7 : 6);
    EXPECT_EQ(form->TextSamples().TextSample(2).Text, accept ? std::vector<std::string>{"Edited sample"} : original);
  }
  EXPECT_EQ(form->TextSamples().TextSample(2).Text, std::vector<std::string>{"Edited sample"});
  // Sample 2 was still the chosen one, so its new text has to appear in the window without
  // choosing it again.
  EXPECT_EQ(form->meText->toPlainText(), "Edited sample");
  EXPECT_EQ(form->cbSamples->currentIndex(), 2);
}

TEST_F(FontTestWindow, PrintGoesThroughThePrintDialog) {
  auto form = Open();
  form->meText->setPlainText(QStringLiteral("Hamburgefonstiv"));
  // Cancelled: nothing printed. Confirmed with a PDF file: the text in the
  // text's font.
  for (bool confirm : {false, true}) {
    // Each pass has a file name of its own, so a file from one cannot be taken for the result of
    // the other.
    const std::string pdf = work.Path() + (confirm ? "/printed.pdf" : "/cancelled.pdf");
    testing::DriveModal(
        [&](QWidget& aModal) {
          auto* dialog = qobject_cast<QPrintDialog*>(&aModal);
          ASSERT_NE(dialog, nullptr);
          if (!confirm) {
            dialog->reject();
            return;
          }
          // With the PDF format set, the dialog offers a field for the output file, which the next
          // line looks up by its object name.
          dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
          auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
          ASSERT_NE(file, nullptr);
          file->setText(QString::fromStdString(pdf));
          testing::SavePicture(*dialog, "vc-font-test-print.png");
          dialog->accept();
        },
        [&] { form->acPrint->trigger(); });
    // The file must exist exactly when the dialog was confirmed.
    ASSERT_EQ(fs::exists(pdf), confirm) << pdf;
    if (!confirm) continue;
    const std::string fonts = RunTool(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)});
    // The PDF carries the PostScript name, written without the space of the family name "DejaVu
    // Sans".
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    // The dash makes pdftotext write to standard output, where RunTool reads it.
    const std::string text = RunTool(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
    EXPECT_NE(text.find("Hamburgefonstiv"), std::string::npos) << text;
  }
}

TEST_F(FontTestWindow, ColourFontsGetTheRedWarning) {
  // Red text pixels in the information line.
  const auto redPixels = [](QWidget& aLabel) {
    const QImage image = aLabel.grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Pure red (255, 0, 0) counts. Black or grey text does not, nor does a pale edge pixel
        // such as (255, 128, 128), whose green and blue are too high.
        if (c.red() > 160 && c.green() < 90 && c.blue() < 90) ++red;
      }
    return red;
  };
  for (bool color : {false, true}) {
    auto form = Open(color);
    EXPECT_EQ(form->lblInfo->text().startsWith(QStringLiteral("Unfortunately this test dialog does not support color "
                                                                "fonts yet. For now use the Preview panel (F8)")),
              color);
    // The limit of 20 lets a few stray reddish pixels at the edges of letters pass as no warning.
    EXPECT_EQ(redPixels(*form->lblInfo) > 20, color) << "colour font: " << color;
    if (color) testing::SavePicture(*form, "vc-font-test-colour.png");
  }
}

TEST_F(FontTestWindow, ToolbarIconsSpacerAndDensity) {
  ASSERT_NE(dm, nullptr);
  auto form = Open();
  // Theme icons where the toolbar and the menu name one; Close is a word.
  for (QAction* action : {form->acUnderline, form->acStrikeOut, form->acPrint, form->acCut, form->acCopy,
                          form->acPaste, form->acPrintMenu, form->acDelete, form->acAddToSamples, form->acEditSamples})
    EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
  EXPECT_TRUE(form->acClose->icon().isNull());
  EXPECT_EQ(form->tbMain->iconSize(), QSize(24, 24));
  // Print and Close sit at the toolbar's right end whatever its width; a
  // narrow window leaves no spacer.
  for (int width : {700, 1000, 560, 320}) {
    form->resize(width, 400);
    // Lets the toolbar lay itself out at the new width before positions are read.
    QApplication::processEvents();
    QWidget* close = form->tbMain->widgetForAction(form->acClose);
    const int margin = form->tbMain->layout()->contentsMargins().right();
    if (width >= 560) {
      EXPECT_TRUE(close->isVisible()) << width;
      // Both values are in the toolbar's coordinates. Close must end at the right margin, give or
      // take 3 pixels.
      EXPECT_NEAR(close->geometry().right(), form->tbMain->contentsRect().right() - margin, 3) << width;
      EXPECT_GT(form->tbSpacer->width(), 0) << width;
    } else {
      EXPECT_EQ(form->tbSpacer->sizeHint().width(), 0) << width;
    }
  }
  // A denser screen: larger pictures and a wider size box, and back.
  struct TRow {
    int Ppi;
    int Toolbar;
    int Menu;
  };
  // Toolbar pictures do not simply follow the density: 24 * 192 / 96 = 48, but 144 calls for 32
  // and not 36. The menu's 16 does scale evenly, to 32 and 24. The row for 96 comes last and
  // proves the way back.
  for (const TRow& row : {TRow{192, 48, 32}, TRow{144, 32, 24}, TRow{96, 24, 16}}) {
    form->ReinitDPIAwareness(row.Ppi);
    EXPECT_EQ(form->tbMain->iconSize(), QSize(row.Toolbar, row.Toolbar)) << row.Ppi;
    EXPECT_EQ(form->acPrint->icon().availableSizes().front(), QSize(row.Menu, row.Menu)) << row.Ppi;
    EXPECT_EQ(form->edSize->width(), ScaleFromScreenPPI(64, row.Ppi)) << row.Ppi;
  }
  testing::SavePicture(*form->tbMain, "vc-font-test-toolbar.png");
}

TEST_F(FontTestWindow, TheHostsWindowKeepsItsPlacement) {
  const std::string key = PositionKey("Test Window");
  // The last four numbers are left, top, width and height, as the geometry check in the dialog
  // shows.
  ASSERT_TRUE(WriteRegistryString(key, "Position", "1,0,40,30,620,380"));
  QWidget owner;
  // The host is reached through FontTestHost from here on; the owner widget is declared first and
  // lives until the test ends.
  InstallFontTestHost(settings, &owner);
  ASSERT_NE(FontTestHost(), nullptr);
  testing::DriveModal(
      [&](QWidget& aModal) {
        EXPECT_EQ(aModal.geometry(), QRect(40, 30, 620, 380));
        // Differs from the stored placement in each number, so the old entry cannot pass for a
        // newly written one.
        aModal.setGeometry(50, 60, 600, 360);
        QTest::keyClick(&aModal, Qt::Key_Escape);
      },
      [&] { FontTestHost()->ShowFontTest("Test Font", "DejaVu Sans", false); });
  std::string text;
  ASSERT_TRUE(ReadRegistryString(key, "Position", text));
  // Written as the window goes, so no longer visible.
  EXPECT_EQ(text, "0,0,50,60,600,360");
}

}  // namespace
}  // namespace vc
