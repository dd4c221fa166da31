// Printing: the Print Font and Print Glyph dialogs driven offscreen, and the
// glyph overview printed from DejaVu Sans into PDF files through the real
// worker and its "Printing" window, checked with poppler's pdfinfo,
// pdftotext and pdftoppm.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/print_overview_layout.h"
#include "dialogs/qt/print_abort_frm.h"
#include "dialogs/qt/print_frm.h"
#include "dialogs/qt/print_overview_thread.h"
#include "dialogs/qt/program_printer.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "document/document_forms.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "support/requires.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

// A poppler tool's standard output; empty with a failure when it cannot run.
struct TToolRun {
  // Status stays -1 when the tool never ran to its end, so 0 is the one value that means success.
  int Status = -1;
  std::string Out;
};
TToolRun RunTool(const QString& aProgram, const QStringList& aArgs) {
  // waitForFinished answers false both for a program that could not start and for one still
  // running after 60 seconds. The early return then hands back the defaults, and the QProcess
  // destructor ends a tool that is still running.
  QProcess process;
  process.start(aProgram, aArgs);
  TToolRun run;
  if (!process.waitForFinished(60000)) return run;
  // The exit code means nothing after a crash, so a crash is reported as -1 like a tool that did
  // not run.
  run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Out = process.readAllStandardOutput().toStdString();
  return run;
}

// Reads the number behind "Pages:" in pdfinfo's listing. The 6 skips the word with its colon and
// stoi skips the blanks after it, so "Pages:   3" gives 3. A failed tool or a listing without that
// word gives -1, which can't equal a real page count.
int PdfPages(const std::string& aPath) {
  const TToolRun run = RunTool("/usr/bin/pdfinfo", {QString::fromStdString(aPath)});
  if (run.Status != 0) return -1;
  const size_t at = run.Out.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(run.Out.substr(at + 6));
}

// The page's text; the "fi" ligature that the text shaping makes in
// "filename" is read back as the two letters.
std::string PdfText(const std::string& aPath, int aPage) {
  const QString page = QString::number(aPage);
  // The first and the last page are the same, so only aPage is extracted; the final "-" sends the
  // text to standard output, where RunTool collects it.
  std::string text = RunTool("/usr/bin/pdftotext", {"-f", page, "-l", page, QString::fromStdString(aPath), "-"}).Out;
  // Each pass swaps one three-byte ligature for two plain letters. The replacement never contains
  // the ligature, so the loop ends when none is left.
  for (size_t at; (at = text.find("\xef\xac\x81")) != std::string::npos;) text.replace(at, 3, "fi");
  return text;
}

// Only pdfinfo is looked for; it stands for pdftotext and pdftoppm too, which come with the same
// package.
#define REQUIRE_POPPLER() VC_REQUIRE(std::filesystem::exists("/usr/bin/pdfinfo"), "poppler-utils", "pdfinfo")

// With aOptions 0 the whole font is printed and aSelection may be empty; with 1 only the selected
// glyphs are. These are the same values the Print Font dialog returns in PrintOverviewOptions.
TPrintFontOverviewRequest Request(TFontContainer& aFont, const TSelectedGlyphList& aSelection,
                                  const std::string& aFileName, int32_t aOptions) {
  return {aFont, aSelection, aFileName, aOptions, nullptr, {}};
}

template <class T>
T* Find(QWidget& aForm, const char* aName) {
  // EXPECT_NE records the failure but does not leave the function, so a missing widget comes back
  // as null and the test goes on.
  T* widget = aForm.findChild<T*>(aName);
  EXPECT_NE(widget, nullptr) << aName;
  return widget;
}

// ---------------------------------------------------------------- the option dialogs

TEST(PrintFontForm, RangeFollowsTheSelectionAndWhatIsPrinted) {
  for (const bool allowSelection : {false, true}) {
    TPrintFontForm form;
    // AllowSelection goes in before Initialize, the order in which the form's radio buttons are
    // then checked.
    form.AllowSelection = allowSelection;
    form.Initialize();
    form.show();
    EXPECT_EQ(form.cbPrintWhat->currentText(), "Glyphs");
    EXPECT_TRUE(form.rbRangeAll->isChecked());
    EXPECT_TRUE(form.rbRangeAll->isEnabled());
    EXPECT_EQ(form.rbRangeSelected->isEnabled(), allowSelection);
    // To "Properties" and back, as the user switches the list.
    form.cbPrintWhat->setFocus();
    // One step down the list picks entry 1, "Properties". Properties have no glyph range, so both
    // range buttons must go grey, even when a selection is allowed.
    QTest::keyClick(form.cbPrintWhat, Qt::Key_Down);
    EXPECT_EQ(form.PrintWhat(), 1);
    EXPECT_FALSE(form.rbRangeAll->isEnabled());
    EXPECT_FALSE(form.rbRangeSelected->isEnabled());
    QTest::keyClick(form.cbPrintWhat, Qt::Key_Up);
    EXPECT_EQ(form.PrintWhat(), 0);
    EXPECT_TRUE(form.rbRangeAll->isEnabled());
    // Switching back must not simply enable both buttons: without a selection, "selected" has to
    // stay disabled.
    EXPECT_EQ(form.rbRangeSelected->isEnabled(), allowSelection) << "after switching back";
    testing::SavePicture(form, allowSelection ? "print_font_form.png" : "print_font_form_noselection.png");
  }
}

// Goes through the installed DocumentForms() entries instead of building the forms, so the path
// from the widgets to the returned result is covered as well. An empty result means that the user
// dismissed the dialog.
TEST(PrintForms, AnswerWhatTheUserChose) {
  InstallPrintForms(nullptr);
  const TDocumentForms& forms = DocumentForms();
  struct TFontCase {
    bool AllowSelection;
    std::function<void(TPrintFontForm&)> Choose;
    // PrintWhat is the list entry, 0 for glyphs and 1 for properties; PrintOverviewOptions is 0
    // for all glyphs and 1 for the selected ones.
    std::optional<TPrintFontFormResult> Expected;
  };
  const TFontCase fontCases[] = {
      {false, [](TPrintFontForm& f) { QTest::mouseClick(f.btnOK, Qt::LeftButton); }, TPrintFontFormResult{0, 0}},
      {true,
       [](TPrintFontForm& f) {
         // A radio button reacts only to clicks on its indicator and text. The centre of a wide
         // button can lie beyond both, so the click lands 8 pixels from the left edge at half the
         // height.
         QTest::mouseClick(f.rbRangeSelected, Qt::LeftButton, {}, QPoint(8, f.rbRangeSelected->height() / 2));
         QTest::mouseClick(f.btnOK, Qt::LeftButton);
       },
       TPrintFontFormResult{0, 1}},
      {true,
       [](TPrintFontForm& f) {
         f.cbPrintWhat->setFocus();
         QTest::keyClick(f.cbPrintWhat, Qt::Key_Down);
         QTest::mouseClick(f.btnOK, Qt::LeftButton);
       },
       TPrintFontFormResult{1, 0}},
      {true, [](TPrintFontForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, std::nullopt},
  };
  for (const TFontCase& c : fontCases) {
    std::optional<TPrintFontFormResult> result;
    // The second function opens the dialog and blocks until it closes; the first one gets the open
    // dialog and plays the user. An ASSERT in the first leaves only that lambda, not the test.
    testing::DriveModal(
        [&](QWidget& aModal) {
          auto* form = dynamic_cast<TPrintFontForm*>(&aModal);
          ASSERT_NE(form, nullptr);
          c.Choose(*form);
        },
        [&] { result = forms.PrintFontForm({c.AllowSelection}); });
    // This must be an ASSERT: past it a result implies an expected value, which the lines below
    // dereference.
    ASSERT_EQ(result.has_value(), c.Expected.has_value());
    if (result) {
      EXPECT_EQ(result->PrintWhat, c.Expected->PrintWhat);
      EXPECT_EQ(result->PrintOverviewOptions, c.Expected->PrintOverviewOptions);
    }
  }

  // Each box reaches its own option; the next opening starts unchecked.
  const char* boxes[] = {"cbPrintGrid", "cbPrintBearings", "cbPrintPoints", "cbFillOutlines"};
  // Each round opens the dialog anew and ticks one box. For i = 2 the answer must be {false,
  // false, true, false}, so two options swapped on their way out would show.
  for (int i = 0; i < 4; ++i) {
    std::optional<TPrintGlyphFormResult> result;
    testing::DriveModal(
        [&](QWidget& aModal) {
          for (const char* name : boxes) {
            auto* box = Find<QCheckBox>(aModal, name);
            EXPECT_TRUE(box && !box->isChecked()) << name;
          }
          if (auto* box = Find<QCheckBox>(aModal, boxes[i])) testing::ClickCheckBox(box);
          if (auto* ok = Find<QPushButton>(aModal, "btnOK")) QTest::mouseClick(ok, Qt::LeftButton);
        },
        [&] { result = forms.PrintGlyphForm({false}); });
    ASSERT_TRUE(result.has_value());
    const TPrintGlyphOptions& o = result->Options;
    EXPECT_EQ((std::vector<bool>{o.PrintGrid, o.PrintBearings, o.PrintPoints, o.FillOutlines}),
              (std::vector<bool>{i == 0, i == 1, i == 2, i == 3}));
  }
  // The table of forms is global; emptying it keeps these dialogs from staying installed for later
  // tests.
  DocumentForms() = TDocumentForms();
}

TEST(PrintForms, SetupEditsTheProgramPrinter) {
  // The printer is a single object shared by the program, so what this test sets on it would carry
  // over to the next one. That is why the file name is cleared at the end.
  QPrinter& printer = ProgramPrinter();
  testing::TTempFolder folder("vc-print-setup");
  const QString file = QString::fromStdString(folder.Path() + "/setup.pdf");
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  InstallPrintForms(nullptr);
  bool setupShown = false;
  testing::DriveModal(
      [&](QWidget& aModal) {
        auto* setup = Find<QPushButton>(aModal, "btnSetup");
        ASSERT_NE(setup, nullptr);
        // The printer setup dialog runs modally inside the click.
        QTimer poll;
        // Nothing after the click on the setup button runs until the inner dialog closes, so a
        // timer has to find and accept it from within that dialog's own event loop.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
          QWidget* inner = QApplication::activeModalWidget();
          // While the Print Glyph form is still the active modal window, the setup dialog is not
          // up yet and the next tick looks again.
          if (!inner || inner == &aModal) return;
          poll.stop();
          setupShown = inner->objectName() == "PrintDialog";
          testing::SavePicture(*inner, "print_setup.png");
          // The queued call runs accept after this timer slot has returned, not in the middle of
          // it.
          QMetaObject::invokeMethod(inner, "accept", Qt::QueuedConnection);
        });
        poll.start();
        // If the dialog is still open after ten seconds it is closed, so the blocked click returns
        // and the test can go on. Tied to aModal, the shot is dropped when the form is destroyed
        // first.
        QTimer::singleShot(10000, &aModal, [&] {
          if (QWidget* inner = QApplication::activeModalWidget(); inner && inner != &aModal) inner->close();
        });
        QTest::mouseClick(setup, Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(aModal, "btnOK"), Qt::LeftButton);
      },
      [&] { DocumentForms().PrintGlyphForm({false}); });
  EXPECT_TRUE(setupShown);
  // The printer kept the PDF output through the setup dialog, and the
  // program's printing uses it.
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.outputFileName(), file);
  EXPECT_NO_THROW(RequireProgramPrinter());
  printer.setOutputFileName({});
  DocumentForms() = TDocumentForms();
}

// ---------------------------------------------------------------- the overview

class PrintOverview : public ::testing::Test {
protected:
  // Importing the font is done once for the whole suite. Without the file sFont stays null, and
  // SetUp asks for the same file again before each test.
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(testing::kDejaVuSans)) return;
    sFont = testing::ImportFont(testing::kDejaVuSans).release();
  }
  // Deletes the font that release() handed over. The pointer is nulled so that a repeated run of
  // the suite never sees the old address.
  static void TearDownTestSuite() {
    delete sFont;
    sFont = nullptr;
  }
  // The synchronizer must be in place before a print starts, since the worker reports to a window
  // that lives on the main thread. TearDown takes it out again.
  void SetUp() override {
    VC_REQUIRE_FILE(testing::kDejaVuSans);
    REQUIRE_POPPLER();
    InstallQtMainThreadSynchronizer();
    InstallPrintFontOverview(nullptr);
  }
  void TearDown() override {
    // The printer and the table of forms outlive the test, so both are reset here; a kept file
    // name would send a later print into this test's folder.
    ProgramPrinter().setOutputFileName({});
    DocumentForms() = TDocumentForms();
    UninstallQtMainThreadSynchronizer();
  }

  // The program printer writing aFile at aDpi on A4 without margins, so
  // the page's pixels are the painter's.
  static QPrinter& PdfPrinter(const std::string& aFile, int aDpi) {
    // Changes the shared printer and returns that same object, so the last call before Print
    // decides where the job goes. At 300 dpi an A4 page is about 2480 by 3508 pixels, at 600 dpi
    // twice that each way.
    QPrinter& printer = ProgramPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(aFile));
    printer.setResolution(aDpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    return printer;
  }

  // Runs the slot; a window still open after 120 s is cancelled and fails
  // the test instead of hanging it.
  static void Print(const TPrintFontOverviewRequest& aRequest) {
    // PrintFontOverview blocks while its window is open, and the guard fires from that window's
    // event loop. As a local object the timer is gone once the print returns, so it can't hit a
    // later window.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      ADD_FAILURE() << "the printing window did not close";
      if (auto* form = dynamic_cast<TPrintAbortForm*>(QApplication::activeModalWidget())) form->btnCancel->click();
    });
    guard.start(120000);
    DocumentForms().PrintFontOverview(aRequest);
  }

  // Shared by the tests of the suite, so a test that changes the font has to put it back, as the
  // one with the long glyph name does.
  static TFontContainer* sFont;
};
TFontContainer* PrintOverview::sFont = nullptr;

// Dark pixels of the image inside aRect.
int Ink(const QImage& aImage, const QRect& aRect) {
  // Both ends count because QRect's right() and bottom() are the last pixels inside it. A pixel is
  // dark below 128 on the grey scale of 0 to 255. The rectangle must lie within the image.
  int dark = 0;
  for (int y = aRect.top(); y <= aRect.bottom(); ++y)
    for (int x = aRect.left(); x <= aRect.right(); ++x)
      if (qGray(aImage.pixel(x, y)) < 128) ++dark;
  return dark;
}

// Prints the same selection at two resolutions, then compares the PDF with a layout computed here
// for the same page size: first the number of pages, then the text, then the ink in single cells.
TEST_F(PrintOverview, SelectedGlyphsAt300And600Dpi) {
  testing::TTempFolder folder("vc-print-overview");
  TFontContainer& font = *sFont;
  const int32_t a = font.GlyphIndexByCodepoint('A');
  const int32_t space = font.GlyphIndexByCodepoint(' ');
  const int32_t longName = font.GlyphIndexByCodepoint('B');
  ASSERT_GE(a, 0);
  ASSERT_GE(space, 0);
  // The name is kept because the font is shared; it is set back at the end.
  const std::string saved = font.Items(longName)->Name();
  const std::string name60 = "averyveryverylongglyphnamethatcannotfitintoanyoverviewcell60";
  ASSERT_EQ(name60.size(), 60u);
  font.Items(longName)->SetName(name60);

  // Selected: space, A, the long name (in glyph order), then 117 more.
  TSelectedGlyphList selection;
  selection.SetSelected(a, true);
  selection.SetSelected(space, true);
  selection.SetSelected(longName, true);
  // The loop ends on the number of selected glyphs, not on the index, so an index that is already
  // selected would not leave the selection short of 120.
  for (int32_t i = 100; selection.Count() < 120; ++i) selection.SetSelected(i, true);
  const int32_t count = selection.Count();
  for (const int dpi : {300, 600}) {
    SCOPED_TRACE(dpi);
    const std::string file = folder.Path() + "/overview-" + std::to_string(dpi) + ".pdf";
    QPrinter& printer = PdfPrinter(file, dpi);
    bool mutating = false;
    TPrintFontOverviewRequest request = Request(font, selection, "/fonts/DejaVuSans.ttf", 1);
    // Filled outlines give "A" a solid body, which still leaves enough dark pixels when the page
    // is shrunk to 75 dpi.
    request.InitOutlineDrawOptions = [&](TOutlineDrawOptions& aOptions, int32_t aPPI) {
      aOptions.InitEx(aPPI);
      aOptions.FillOutline = true;
    };
    QTimer probe;
    // The font is held only during the print, so the state has to be sampled from the window's
    // event loop. Once true, the flag stays true, whatever later ticks find.
    QObject::connect(&probe, &QTimer::timeout, [&] { mutating = mutating || font.IsMutating(); });
    probe.start(1);
    Print(request);
    probe.stop();
    EXPECT_TRUE(mutating) << "the font is held while the worker reads it";
    EXPECT_FALSE(font.IsMutating());

    const TPrintOverviewGeometry g = PrintOverviewGeometry(dpi);
    // The layout visits the cells in printing order, so cells[i] belongs to the i-th selected
    // glyph; the ink checks below rely on that.
    std::vector<TPrintOverviewCell> cells;
    const int32_t pages = LayoutPrintOverview(g, printer.width(), printer.height(), count,
                                              [&](const TPrintOverviewCell& aCell) {
                                                cells.push_back(aCell);
                                                return true;
                                              });
    ASSERT_GE(pages, 1);
    EXPECT_EQ(PdfPages(file), pages);
    const std::string text = PdfText(file, 1);
    EXPECT_NE(text.find("Font filename: /fonts/DejaVuSans.ttf - 120 out of " + std::to_string(font.Count()) +
                        " glyphs - Page: 1/" + std::to_string(pages)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("space"), std::string::npos);
    // The long name is cut to a prefix followed by "...".
    EXPECT_EQ(text.find(name60), std::string::npos);
    const size_t cut = text.find("avery");
    ASSERT_NE(cut, std::string::npos) << text;
    // The label ends at the next blank or line break. If there is none, find_first_of gives npos
    // and substr simply takes the rest of the text.
    const std::string label = text.substr(cut, text.find_first_of(" \n", cut) - cut);
    ASSERT_GT(label.size(), 3u);
    EXPECT_EQ(label.substr(label.size() - 3), "...") << label;
    // rfind with start 0 can match only at the beginning, so this asks whether the label without
    // its three dots is a prefix of the full name.
    EXPECT_EQ(name60.rfind(label.substr(0, label.size() - 3), 0), 0u) << label;
    if (pages > 1) {
      EXPECT_NE(PdfText(file, pages).find("Page: " + std::to_string(pages) + "/" + std::to_string(pages)),
                std::string::npos);
    }

    // Page 1 at 75 dpi: ink in the cell of "A", none in the space's.
    const QString png = QString::fromStdString(folder.Path() + "/page-" + std::to_string(dpi));
    // With -singlefile the tool adds ".png" but no page number, so the output name is known
    // beforehand.
    ASSERT_EQ(RunTool("/usr/bin/pdftoppm",
                      {"-r", "75", "-f", "1", "-l", "1", "-png", "-singlefile", QString::fromStdString(file), png})
                  .Status,
              0);
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    // Turns printer pixels into image pixels: 75 / 300 = 0.25, and 75 / 600 = 0.125.
    const double k = 75.0 / dpi;
    // The part of a cell below its label, drawn in by a few printer pixels and then by 2 image
    // pixels to stay clear of lines and their blurred edges. For a cell at X = 100 and 300 dpi the
    // left side is (100 + 8) * 0.25 + 2 = 29.
    auto area = [&](int32_t aIndex) {
      const TPrintOverviewCell& c = cells[static_cast<size_t>(aIndex)];
      const int top = c.Y + 4 + g.LabelHeight - 1 + 4;
      return QRect(QPoint(static_cast<int>((c.X + 8) * k) + 2, static_cast<int>(top * k) + 2),
                   QPoint(static_cast<int>((c.X + g.CellWidth - 8) * k) - 2,
                          static_cast<int>((c.Y + g.CellHeight - 8) * k) - 2));
    };
    // The ink checks use cells 0 and 1, so the selection must hand out the space first and "A"
    // second, whatever order they were selected in.
    ASSERT_EQ(selection.Items(0), space);
    ASSERT_EQ(selection.Items(1), a);
    // No ink at all also shows that the measured area misses the frame and the label; otherwise
    // the count for "A" would prove nothing.
    EXPECT_EQ(Ink(page, area(0)), 0) << "space";
    EXPECT_GT(Ink(page, area(1)), 20) << "A";
    // The label band of "A" holds its name.
    const TPrintOverviewCell& first = cells[1];
    EXPECT_GT(Ink(page, QRect(QPoint(static_cast<int>((first.X + 14) * k), static_cast<int>((first.Y + 5) * k) + 1),
                              QPoint(static_cast<int>((first.X + 60) * k),
                                     static_cast<int>((first.Y + 4 + g.LabelHeight) * k) - 1))),
              0);
    if (dpi == 300) page.save(QDir::temp().filePath("print_overview_page1.png"));
  }
  // The next tests of the suite read the same font, so the long name must not stay.
  font.Items(longName)->SetName(saved);
}

TEST_F(PrintOverview, CancelWaitsForTheWorkerAndLeavesNoDocument) {
  testing::TTempFolder folder("vc-print-cancel");
  const std::string file = folder.Path() + "/cancelled.pdf";
  PdfPrinter(file, 300);
  // Nothing is selected, but option 0 prints the whole font, which gives enough pages to cancel in
  // the middle.
  TSelectedGlyphList none;
  bool endedBeforeClose = false;
  int result = -1;
  std::string pageText;
  testing::DriveModal(
      [&](QWidget& aModal) {
        auto* form = dynamic_cast<TPrintAbortForm*>(&aModal);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(sFont->IsMutating());
        // The worker's state is read at the moment the window closes, since after Print returns it
        // would prove nothing. The pointer is captured by value because the signal can come after
        // this function has returned and its local variable is gone.
        QObject::connect(form, &QDialog::finished, [&, form](int aResult) {
          result = aResult;
          endedBeforeClose = form->ThePrintFontOverviewThread->Finished();
        });
        // Past the first page, then Cancel.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->lblPageNumber->text().startsWith("page 2 "); }, 60000));
        pageText = form->lblPageNumber->text().toStdString();
        testing::SavePicture(*form, "print_abort_form.png");
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
      },
      [&] { Print(Request(*sFont, none, "DejaVuSans.ttf", 0)); });
  EXPECT_EQ(result, mrCancel);
  EXPECT_TRUE(endedBeforeClose) << "the window closed while the worker still printed";
  EXPECT_NE(pageText.find(" out of "), std::string::npos);
  EXPECT_FALSE(sFont->IsMutating());
  EXPECT_FALSE(std::filesystem::exists(file)) << "a cancelled job left its document";
}

TEST_F(PrintOverview, UnwritableOutputShowsTheError) {
  // The folder does not exist, so the job fails at its very start.
  PdfPrinter("/nonexistent-folder/overview.pdf", 300);
  TSelectedGlyphList selection;
  // One glyph must be selected: with nothing to print no window would open, and the error could
  // not show.
  selection.SetSelected(36, true);
  int result = -1;
  testing::DriveModal(
      [&](QWidget& aModal) {
        auto* form = dynamic_cast<TPrintAbortForm*>(&aModal);
        ASSERT_NE(form, nullptr);
        QObject::connect(form, &QDialog::finished, [&](int aResult) { result = aResult; });
        // The window does not close by itself after a failure. It shows the message and turns
        // Cancel into "&Close", so the user can read it first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->btnCancel->text() == "&Close"; }, 30000));
        EXPECT_EQ(form->lblGlyphNumber->text(), "The printer could not be started.");
        EXPECT_EQ(form->ErrorText(), "The printer could not be started.");
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
      },
      [&] { Print(Request(*sFont, selection, "DejaVuSans.ttf", 1)); });
  EXPECT_EQ(result, mrAbort) << "a failed job is not reported as printed";
}

TEST_F(PrintOverview, NothingToPrintStartsNoJob) {
  testing::TTempFolder folder("vc-print-empty");
  const std::string file = folder.Path() + "/empty.pdf";
  PdfPrinter(file, 300);
  TSelectedGlyphList none;
  bool shown = false;
  QTimer probe;
  // Watches for a window while Print runs. A modal window runs an event loop, in which this timer
  // ticks, so even a brief one would be noticed.
  QObject::connect(&probe, &QTimer::timeout, [&] { shown = shown || QApplication::activeModalWidget(); });
  probe.start(1);
  Print(Request(*sFont, none, "DejaVuSans.ttf", 1));
  TFontContainer empty;
  // The other way to have nothing to print: the whole font is asked for, but it has no glyphs.
  Print(Request(empty, none, "empty.ttf", 0));
  probe.stop();
  EXPECT_FALSE(shown);
  EXPECT_FALSE(std::filesystem::exists(file));

  // The worker itself, run on a font without glyphs, starts no job either.
  TPrintFontOverviewThread thread(ProgramPrinter(), empty, none, "empty.ttf");
  TPrintAbortForm form(nullptr, &thread);
  // Ends a window that never closes. Cancelling gives a result other than mrOk, so the check below
  // then fails instead of hanging.
  QTimer::singleShot(30000, &form, [&] { form.btnCancel->click(); });
  EXPECT_EQ(form.exec(), mrOk);
  EXPECT_FALSE(thread.JobStarted());
  EXPECT_EQ(thread.TotalNumberOfPages(), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PrintFontOverviewThread, FitLabelCutsByCharacters) {
  // Ten pixels a byte; a 100-pixel cell leaves labels below 79 pixels.
  const auto width = [](const std::string& aText) { return static_cast<int32_t>(aText.size()) * 10; };
  struct TCase {
    const char* Name;
    int32_t Cell;
    const char* Label;
  };
  // In the second case "abcde..." would be 80 pixels, too wide like the full name, while "abcd..."
  // is 70 and fits. The last name is five characters of two bytes, 100 pixels: one character with
  // the dots takes 50, two take 70, which is too wide for a cell of 80. Cutting by bytes could
  // stop in between and leave half a character.
  const TCase cases[] = {
      {"abcdefg", 100, "abcdefg"},     // 70 fits
      {"abcdefgh", 100, "abcd..."},    // 80 does not: cut until the label fits
      {"abcdefgh", 20, "..."},         // down to "..." alone
      {"", 20, ""},                    // nothing to cut
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 80, "\xc3\xa9..."},  // never inside a character
  };
  for (const TCase& c : cases) EXPECT_EQ(TPrintFontOverviewThread::FitLabel(c.Name, c.Cell, width), c.Label) << c.Name;
}

}  // namespace
}  // namespace vc
