// The font validation worker through a document of DejaVu Sans with a few
// glyphs damaged in the test (a reversed contour, a duplicate contour, a
// redundant point): the repairs form one undo step that undo and redo take
// back and forth byte for byte, the per-glyph cache serves an unchanged
// glyph, and a repair that raises or a cancel leaves a step that undoes
// every glyph changed so far.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <fstream>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/problem_report_generator_thread_unit.h"
#include "dialogs/problem_report_unit.h"
#include "dialogs/qt/validation_wizard_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "runtime/qt/utils_screen.h"
#include "model/model_test_support.h"
#include "document/true_type_font_manager.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "support/requires.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

using namespace vc::testing;

// The font's project form, every glyph's modification time masked.
std::vector<uint8_t> Snapshot(TFontContainer& aFont) {
  // Repairs and undo may stamp glyphs with new times, which would make equal fonts differ byte by
  // byte. The times are zeroed only for the save and put back after it, so taking a snapshot
  // leaves the font as it was.
  std::vector<double> times;
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    times.push_back(aFont.Items(g)->LastChange());
    aFont.Items(g)->SetLastChange(0);
  }
  TMemoryStream s;
  aFont.SaveToProjectStreamEx(s);
  for (int32_t g = 0; g < aFont.Count(); ++g) aFont.Items(g)->SetLastChange(times[static_cast<size_t>(g)]);
  return s.Bytes();
}

// Gives the contour itself, not a copy, so edits through it change the glyph. aElement must be a
// path of the default master, not a component. The tests ask for it anew after each run or undo
// instead of keeping the reference.
TContour& ContourOf(TGlyphContainer& aGlyph, int32_t aElement) {
  TOutlinePath* path = nullptr;
  EXPECT_TRUE(aGlyph.Layers()->DefaultMaster()->Outline().Elements().ElementAsPath(aElement, path));
  return path->Contour();
}

class ValidationWorker : public ::testing::Test {
protected:
  // Each test gets a freshly imported document, since the damage and the repairs change the font.
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVuSans);
    // The worker's progress and last step reach the progress dialog's loop.
    InstallQtMainThreadSynchronizer();
    fDocument = std::make_unique<TTrueTypeFontManager>();
    TOpenTypeImporter importer(&Font());
    // Glyph() looks glyphs up by name, so the names must stay as the font file has them.
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
    // The damage: O's outer contour reversed, H's contour twice, I with a
    // point in the middle of its left edge.
    Font().BeginUpdate();
    // The edits below go straight to the contours, between BeginUpdate and EndUpdate. The Changed
    // calls at the end tell each outline that it was edited.
    ContourOf(Glyph("O"), 0).ChangeDirection();
    TOutlineElements& h = Glyph("H").Layers()->DefaultMaster()->Outline().Elements();
    // The copy lies exactly on the original, so H has two elements until the repair takes one away
    // again. AddPath takes over the ownership.
    auto copy = std::make_unique<TContour>(ContourOf(Glyph("H"), 0).BezierCurve());
    copy->Assign(ContourOf(Glyph("H"), 0));
    h.AddPath(std::move(copy));
    TContour& i = ContourOf(Glyph("I"), 0);
    // Both points are copied before the insertion, which shifts the second one from index 1 to 2.
    // With (0, 0) and (0, 100) the new point is (0, 50): it lies on the straight edge and adds
    // nothing to the shape.
    const TCoordinatePoint a = i[0]->Coordinate, b = i[1]->Coordinate;
    i.InsertNewPointDouble(1, (a.X + b.X) / 2, (a.Y + b.Y) / 2, true);
    for (const char* name : {"O", "H", "I"}) Glyph(name).Layers()->DefaultMaster()->Outline().Changed();
    Font().EndUpdate();
  }
  void TearDown() override { UninstallQtMainThreadSynchronizer(); }
  TFontContainer& Font() { return fDocument->FontContainer(); }
  TGlyphContainer& Glyph(const std::string& aName) {
    // A plain search on every call, so the answer stays right after a glyph has been renamed or
    // deleted. An unknown name throws and fails the test at once, instead of passing on a null
    // pointer.
    for (int32_t g = 0; g < Font().Count(); ++g)
      if (Font().Items(g)->Name() == aName) return *Font().Items(g);
    throw std::runtime_error("no glyph " + aName);
  }
  // Copied out of the worker, which is gone when Run returns. An empty Error means that no
  // exception came out.
  struct TRun {
    int32_t FixCount = 0;
    int32_t AddGlyphReportCalls = 0;
    std::string Error;
    bool MutatingDuringRun = false;
  };
  // One run on this thread with the wizard's defaults plus redundant points.
  TRun Run(bool aFix, const std::function<void(TProblemReportBuilder&)>& aSetUp = {}) {
    TRun run;
    // The report is used again by each run, so it is emptied first; otherwise Reported could find
    // entries of an earlier run.
    fReport.Clear();
    TProblemReportGeneratorThreadEx worker(*fDocument, fReport);
    TProblemReportBuilder& builder = worker.ProblemReportBuilder();
    builder.TestRedundantPoints = true;
    builder.TestIntersectingComponents = builder.TestIntersectingContours = false;
    builder.TestOffCurveExtremeCoordinates = builder.TestSuspiciousPoints = false;
    builder.FixValidations = aFix;
    // Called last, so a test can override the options set above or hang a hook into the builder.
    if (aSetUp) aSetUp(builder);
    // Read before the run begins: the worker already holds the font from its construction on. The
    // tests check after Run returns that the font is free again.
    run.MutatingDuringRun = Font().IsMutating();
    try {
      // The worker runs on the calling thread here, so its exception arrives at this catch and the
      // counts can still be read after it.
      worker.Run();
    } catch (const std::exception& e) {
      run.Error = e.what();
    }
    run.FixCount = worker.FixCount();
    run.AddGlyphReportCalls = builder.AddGlyphReportCalls();
    return run;
  }
  bool Reported(const std::string& aName) {
    // Comparing the end of the caption matches the whole name: looking for "I" does not find
    // "Iota".
    for (int32_t i = 0; i < fReport.Count(); ++i)
      if (fReport.Items(i)->fCaption.ends_with("- Name: " + aName)) return true;
    return false;
  }

  std::unique_ptr<TTrueTypeFontManager> fDocument;
  // Belongs to the fixture and not to the worker, so the tests can read it after the worker is
  // gone.
  TRecurReportList fReport;
};

TEST_F(ValidationWorker, RepairsAreOneStepThatUndoAndRedoTakeBackAndForth) {
  const std::vector<uint8_t> before = Snapshot(Font());
  // The count is taken relative to this, so the test does not depend on whether the damage in
  // SetUp left steps of its own.
  const int steps = fDocument->UndoRedoRepeat().UndoCount();
  const TRun run = Run(true);
  EXPECT_TRUE(run.MutatingDuringRun);
  EXPECT_FALSE(Font().IsMutating());
  EXPECT_EQ(run.Error, "");
  // At least the three damaged glyphs; the font may have other problems that get repaired in the
  // same run.
  EXPECT_GE(run.FixCount, 3);
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_EQ(fDocument->UndoRedoRepeat().GetCurrentUndoName(), "Font Validation");
  EXPECT_EQ(ContourOf(Glyph("I"), 0).Count(), 4);
  EXPECT_EQ(Glyph("H").Layers()->DefaultMaster()->Outline().Elements().Count(), 1);
  for (const char* name : {"O", "H", "I"}) EXPECT_FALSE(Reported(name)) << name << " is repaired";
  const std::vector<uint8_t> after = Snapshot(Font());
  // Without a real difference the undo and redo checks below would pass without proving anything.
  ASSERT_NE(after, before);

  fDocument->PerformUndo(1);
  // The comparison sits inside EXPECT_TRUE so that a failure does not print two whole fonts as
  // byte lists.
  EXPECT_TRUE(Snapshot(Font()) == before) << "undo";
  fDocument->PerformRedo(1);
  EXPECT_TRUE(Snapshot(Font()) == after) << "redo";
  // A redo must leave a step that can be undone again, with the same result as the first undo.
  fDocument->PerformUndo(1);
  EXPECT_TRUE(Snapshot(Font()) == before) << "second undo";
}

TEST_F(ValidationWorker, ReportFlagsTheDamagedGlyphsAndTheCacheServesUnchangedOnes) {
  const TRun first = Run(false);
  // AddGlyphReportCalls counts the glyphs whose report was built in this run. The first run finds
  // an empty cache, so it builds one for each glyph of the font.
  EXPECT_EQ(first.AddGlyphReportCalls, Font().Count());
  for (const char* name : {"O", "H", "I"}) {
    EXPECT_TRUE(Reported(name)) << name;
    EXPECT_TRUE(Glyph(name).HasValidationIssues()) << name;
  }
  const std::vector<std::string> firstText = ReportTextLines(fReport);

  const TRun second = Run(false);
  EXPECT_EQ(second.AddGlyphReportCalls, 0) << "every glyph from the cache";
  // A report served from the cache must read the same as a built one, line by line.
  EXPECT_EQ(ReportTextLines(fReport), firstText);

  // What the cache holds is valid only for the options it was built with, so switching a single
  // test off makes all of it stale.
  const TRun toggled = Run(false, [](TProblemReportBuilder& b) { b.TestScaledComponents = false; });
  EXPECT_EQ(toggled.AddGlyphReportCalls, Font().Count()) << "another option rebuilds all";
  // Back to the usual options, which fills the cache again; the counts after the rename would
  // otherwise cover the whole font.
  Run(false);

  // Renaming I rebuilds it, with its new name in the header.
  Font().BeginUpdate();
  Glyph("I").SetName("Iota");
  Font().EndUpdate();
  const TRun renamed = Run(false);
  // (The rename's update also re-places the composites, which count as changed.)
  EXPECT_GE(renamed.AddGlyphReportCalls, 1);
  // Fewer than all shows that the rename did not throw the whole cache away.
  EXPECT_LT(renamed.AddGlyphReportCalls, Font().Count());
  EXPECT_TRUE(Reported("Iota"));
  EXPECT_FALSE(Reported("I"));

  // Deleting a glyph before H moves it: its header and flag follow.
  const int32_t hBefore = Glyph("H").GlyphIndex();
  Font().BeginUpdate();
  Font().Items(1)->MarkForDeletion();
  // The three steps belong in this order: mark the glyph, prepare the font, then delete what is
  // marked.
  Font().PrepareForGlyphDeletion();
  Font().DeleteMarkedGlyphs();
  Font().EndUpdate();
  ASSERT_EQ(Glyph("H").GlyphIndex(), hBefore - 1);
  Run(false);
  bool headerRight = false;
  // The new index must show both in the entry's GlyphIndex and in its caption. The blank behind
  // the number keeps a longer one from matching: "index: 42 " is not found in "index: 420 ".
  for (int32_t i = 0; i < fReport.Count(); ++i)
    if (fReport.Items(i)->fCaption.find("- Name: H") != std::string::npos)
      headerRight = fReport.Items(i)->GlyphIndex == hBefore - 1 &&
                    fReport.Items(i)->fCaption.find("index: " + std::to_string(hBefore - 1) + " ") != std::string::npos;
  EXPECT_TRUE(headerRight);
  EXPECT_TRUE(Glyph("H").HasValidationIssues());
}

TEST_F(ValidationWorker, RaisingRepairLeavesAStepThatUndoesEveryGlyphChanged) {
  const std::vector<uint8_t> before = Snapshot(Font());
  const int32_t raiseAt = Glyph("O").GlyphIndex();  // after H and I
  const TRun run = Run(true, [&](TProblemReportBuilder& b) {
    // The hook is called after a layer was repaired, so O has already changed when the exception
    // leaves. This is the hard case for undo: the step must hold O's old state although its repair
    // never finished.
    b.OnAfterFixLayer = [raiseAt](TBaseGlyphLayer& aLayer) {
      if (aLayer.GlyphIndex() == raiseAt) throw FontException("repair failed");
    };
  });
  EXPECT_EQ(run.Error, "repair failed");
  EXPECT_FALSE(Font().IsMutating());
  // The failure does not roll the run back by itself; the repairs made so far stay until the user
  // undoes them.
  EXPECT_EQ(ContourOf(Glyph("I"), 0).Count(), 4) << "glyphs before stay repaired";
  // The step is recorded even though the run failed. Without it the repaired glyphs could not be
  // taken back.
  EXPECT_EQ(fDocument->UndoRedoRepeat().GetCurrentUndoName(), "Font Validation");
  fDocument->PerformUndo(1);
  EXPECT_TRUE(Snapshot(Font()) == before) << "the raising glyph is restored too";
}

// The wizard as a user drives it, on the same damaged font.
using ValidationWizard = ValidationWorker;

// The alias gives the wizard tests a suite name of their own while they share the worker's fixture
// with its damaged font. This test walks through the pages once with repairs and once without.
TEST_F(ValidationWizard, PagesButtonsRunReportAndSave) {
  TAppSettings settings;
  // The settings are filled in before the form is built, so the boxes come up ticked, as checked
  // below.
  settings.TestRedundantPoints = true;
  settings.TestFixDetectedProblems = true;
  const std::vector<uint8_t> before = Snapshot(Font());
  TValidationWizardForm form(*fDocument, settings);
  // Set before Initialize; only its base name, "Sans", shows up later in the proposed report name.
  form.TheFileName = "/somewhere/Sans.ttf";
  form.Initialize();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.pcPages->currentWidget(), form.tsIntroduction);
  EXPECT_FALSE(form.btnBack->isEnabled());
  EXPECT_FALSE(form.btnHelp->isVisible());
  // These three tests compare several masters and this font has one, so their boxes are greyed
  // out.
  for (QCheckBox* box : {form.cbIncompatibleLayers, form.cbUnbalancedComponents, form.cbInterpolationKinks})
    EXPECT_FALSE(box->isEnabled()) << "one master: " << box->objectName().toStdString();
  EXPECT_TRUE(form.cbRedundantPoints->isChecked());
  EXPECT_TRUE(form.cbFixDetectedProblems->isChecked());

  QTest::mouseClick(form.btnNext, Qt::LeftButton);
  ASSERT_EQ(form.pcPages->currentWidget(), form.tsSettings);
  EXPECT_TRUE(form.btnBack->isEnabled());
  // Every test box off but "Unbalanced components": Next is off.
  std::vector<QCheckBox*> checked;
  // The ticked boxes are remembered so that exactly these can be ticked again. A disabled box
  // ignores clicks, so its state is set directly.
  for (QCheckBox* box : form.tsSettings->findChildren<QCheckBox*>())
    if (box != form.cbFixDetectedProblems && box != form.cbUnbalancedComponents && box->isChecked()) {
      checked.push_back(box);
      if (box->isEnabled())
        ClickCheckBox(box);
      else
        box->setChecked(false);
    }
  form.cbUnbalancedComponents->setChecked(true);
  // The ticked box is disabled, so it must not count as a chosen test: with nothing that could
  // run, Next stays off.
  EXPECT_FALSE(form.btnNext->isEnabled());
  for (QCheckBox* box : checked) {
    if (box->isEnabled())
      ClickCheckBox(box);
    else
      box->setChecked(true);
  }
  form.cbUnbalancedComponents->setChecked(false);
  EXPECT_TRUE(form.btnNext->isEnabled());

  // The whole run happens inside this click, so the report page can be checked right after it.
  QTest::mouseClick(form.btnNext, Qt::LeftButton);
  ASSERT_EQ(form.pcPages->currentWidget(), form.tsReport);
  EXPECT_FALSE(form.btnCancel->isEnabled());
  EXPECT_EQ(form.btnNext->text().toStdString(), "&Close");
  // Kept for later: the second run, without repairs, must find the same number.
  const int32_t remaining = ReportGlyphCount(form.ProblemReportList());
  EXPECT_GE(remaining, 1);
  {
    // "<fixed> glyphs have been (partially) fixed." with a positive count,
    // then the glyphs that still have problems.
    const std::string text = form.lblInformation->text().toStdString();
    const std::string tail = " glyphs have been (partially) fixed.\n\n" + std::to_string(remaining) +
                             " glyphs still have problems.";
    // Strictly longer, so at least one character is left in front for the number of repaired
    // glyphs.
    ASSERT_GT(text.size(), tail.size()) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    const std::string fixed = text.substr(0, text.size() - tail.size());
    // Only digits are allowed, and the first may not be 0, so "12" passes while "0" or any other
    // text fails.
    EXPECT_TRUE(fixed[0] != '0' && std::all_of(fixed.begin(), fixed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        << text;
  }
  EXPECT_EQ(fDocument->UndoRedoRepeat().GetCurrentUndoName(), "Font Validation");
  EXPECT_TRUE(settings.TestRedundantPoints) << "the boxes are stored on the run";
  ASSERT_GT(form.tvReport->model()->rowCount(), 0);
  // The row height follows the form's dpi, except for the fixed 3 pixels added to it.
  EXPECT_EQ(form.tvReport->visualRect(form.tvReport->model()->index(0, 0)).height(),
            ScaleFromScreenPPI(17, form.logicalDpiY()) + 3);
  SavePicture(form, "validation_wizard_report.png");

  // Saving: the proposed name, the file's form, then a folder that refuses it.
  const std::string folder = MakeTempFolder("vc-validation");
  DriveModal(
      [&](QWidget& aModal) {
        auto* dialog = qobject_cast<QFileDialog*>(&aModal);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        // The proposal is built from the base name of TheFileName: "/somewhere/Sans.ttf" gives
        // "Validation Report Sans.txt".
        EXPECT_EQ(std::filesystem::path(dialog->selectedFiles().front().toStdString()).filename(),
                  "Validation Report Sans.txt");
        dialog->setDirectory(QString::fromStdString(folder));
        // A file dialog leaves the name box alone while that box has the
        // focus, which it may have got by now on a loaded machine.
        if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
        const QString wanted = QString::fromStdString(folder + "/report.txt");
        dialog->selectFile(wanted);
        QElapsedTimer waited;
        waited.start();
        // The dialog may take up the name only after some events, so the selection is repeated
        // until it holds, for at most 5 seconds. value(0) also copes with an empty list, where
        // front() must not be called.
        while (dialog->selectedFiles().value(0) != wanted && waited.elapsed() < 5000) {
          QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
          if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
          dialog->selectFile(wanted);
        }
        EXPECT_EQ(dialog->selectedFiles().value(0).toStdString(), wanted.toStdString());
        // QFileDialog's accept is protected, so it is called by name through the meta object.
        QMetaObject::invokeMethod(dialog, "accept");
      },
      [&] { QTest::mouseClick(form.btnSaveAsText, Qt::LeftButton); });
  // Binary mode keeps the bytes as written, so the line ends can be checked.
  std::ifstream in(folder + "/report.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 6u);
  // FF FE is the byte order mark of little-endian UTF-16, in which a line end is the four bytes
  // looked for below. Their length is given explicitly, because a plain literal would stop at its
  // first zero byte.
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
  EXPECT_NE(bytes.find(std::string("\r\0\n\0", 4)), std::string::npos);

  const std::string locked = folder + "/locked";
  std::filesystem::create_directory(locked);
  // Mode 0500 lets the owner read and enter the folder but not write in it. A superuser can write
  // all the same, so the part below runs only when access confirms the refusal.
  chmod(locked.c_str(), 0500);
  if (access(locked.c_str(), W_OK) != 0) {
    std::string shown;
    // Catches the error message instead of showing a box that would wait for a user, and answers
    // it with OK. The function refers to the local string, so it is removed again before that
    // string goes out of scope.
    SetMessageDlgFunction([&](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      shown = aMessage;
      return int(mrOk);
    });
    DriveModal(
        [&](QWidget& aModal) {
          auto* dialog = qobject_cast<QFileDialog*>(&aModal);
          ASSERT_NE(dialog, nullptr);
          dialog->setDirectory(QString::fromStdString(locked));
          dialog->selectFile(QString::fromStdString(locked + "/report.txt"));
          QMetaObject::invokeMethod(dialog, "accept");
        },
        [&] { QTest::mouseClick(form.btnSaveAsText, Qt::LeftButton); });
    SetMessageDlgFunction({});
    EXPECT_NE(shown.find(locked + "/report.txt"), std::string::npos) << shown;
    // The failed save must leave no partial file behind, and the wizard stays on its report page
    // so the user can try another folder.
    EXPECT_TRUE(std::filesystem::is_empty(locked));
    EXPECT_EQ(form.pcPages->currentWidget(), form.tsReport);
  }
  // Without write permission remove_all could not delete anything inside the folder, so the
  // permission comes back first.
  chmod(locked.c_str(), 0700);
  std::filesystem::remove_all(folder);

  // Back to the settings: Cancel and "&Next >" again; a run without repairs.
  QTest::mouseClick(form.btnBack, Qt::LeftButton);
  EXPECT_EQ(form.pcPages->currentWidget(), form.tsSettings);
  EXPECT_TRUE(form.btnCancel->isEnabled());
  EXPECT_EQ(form.btnNext->text().toStdString(), "&Next >");
  // Switches the repairs off; the next run then only reports, and the text names no repaired
  // glyphs.
  ClickCheckBox(form.cbFixDetectedProblems);
  QTest::mouseClick(form.btnNext, Qt::LeftButton);
  ASSERT_EQ(form.pcPages->currentWidget(), form.tsReport);
  // The first run left this many glyphs with problems and a run without repairs changes nothing,
  // so the number must be the same. One glyph has its own wording.
  EXPECT_EQ(form.lblInformation->text().toStdString(),
            std::to_string(remaining) + (remaining == 1 ? " glyph has problems." : " glyphs have problems."));
  QTest::mouseClick(form.btnNext, Qt::LeftButton);
  EXPECT_EQ(form.result(), int(mrOk));

  // A single undo is enough to bring back the damaged font: the second run made no repairs and so
  // added no step of its own.
  fDocument->PerformUndo(1);
  EXPECT_TRUE(Snapshot(Font()) == before);
}

// TheFileName is left unset here, so the proposal has no base name and the blank stands right
// before ".txt".
TEST_F(ValidationWizard, ProposedNameWithoutFileName) {
  TAppSettings settings;
  settings.TestFixDetectedProblems = false;
  TValidationWizardForm form(*fDocument, settings);
  form.Initialize();
  form.show();
  // The first click leaves the introduction for the settings, the second starts the run and ends
  // on the report page.
  QTest::mouseClick(form.btnNext, Qt::LeftButton);
  QTest::mouseClick(form.btnNext, Qt::LeftButton);
  ASSERT_EQ(form.pcPages->currentWidget(), form.tsReport);
  // The proposed name is read from the dialog object itself, without opening it.
  EXPECT_EQ(std::filesystem::path(form.SaveDialog->selectedFiles().front().toStdString()).filename(),
            "Validation Report .txt");
}

}  // namespace
}  // namespace vc
