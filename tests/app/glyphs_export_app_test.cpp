// File > Export Font > Glyphs Source File… in the program, its worker under
// the Qt progress window: the end of the export says what happened to the
// file. A completed save writes it and becomes a recent entry; Cancel at one
// of the writer's checkpoints before the glyphs writes nothing, leaves an
// older file as it was and adds no entry; Cancel once the glyphs are being
// written is too late, the file is written and the save completes; a folder
// that cannot be written ends in the error state with the writer's message.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/active_form_info.h"
#include "document/true_type_font_manager_slots.h"
#include "main_window_font_fixture.h"
#include "model/fontcontainer.h"
#include "platform/file_io.h"
#include "runtime/kbl_recent_files.h"
#include "runtime/qt/dialogs_progress.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "sources/glyphs_export_thread.h"
#include "support/file_whole.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kSubset = std::string(VC_SOURCE_DIR) + "/tests/data/export/dejavu-sans-200-unhinted.ttf";
constexpr const char* kPrevious = "{\r\n.formatVersion = 3;\r\nfamilyName = Previous;\r\n}\r\n";

// The scripted host, but its workers run under the program's progress
// window; each run's end state and text are kept.
class TDialogDocumentUI : public TScriptedDocumentUI {
public:
  explicit TDialogDocumentUI(QWidget* aWindow) : fWindow(aWindow) {}
  void RunWorker(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string& aCaption, bool) override {
    aStatus = ExecuteWithProgressDialog(fWindow, &aWorker, aCaption);
    Runs.push_back(aStatus);
    Captions.push_back(aCaption);
    States.push_back(aWorker.FinishedState());
    Texts.push_back(aWorker.FinishedText());
    ProgressTitles.push_back(aWorker.ProgressTitle());
  }
  std::vector<std::string> Captions;
  std::vector<TProgressThreadState> States;
  std::vector<std::string> Texts;
  std::vector<std::string> ProgressTitles;

private:
  QWidget* fWindow;
};

// Where the test presses Cancel: nowhere, while the writer reports its
// first activity (before its checkpoints), or when it asks for the feature
// code (after the glyphs, past the last checkpoint).
enum class TCancelAt { Never, BeforeTheGlyphs, DuringTheGlyphs };

class GlyphsExportInTheProgram : public TMainWindowWithFont {
protected:
  std::string FontFile() const override { return kSubset; }

  void SetUp() override {
    TMainWindowWithFont::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }));
    InstallQtMainThreadSynchronizer();
    // Presses the dialog's button when the worker asks for it, and Close
    // once an error is shown (the text kept).
    fDriver.setInterval(5);
    QObject::connect(&fDriver, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<TProgressDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog->objectName() != "ProgressDialog" || !dialog->isVisible()) return;
      auto* button = dialog->findChild<QPushButton*>("btnCancel");
      if (button->text() == "&Close") {
        fShownError = dialog->memError->toPlainText().toStdString();
        dialog->grab().save(QDir::tempPath() + "/vc-glyphs-export-error.png");
        QTest::mouseClick(button, Qt::LeftButton);
      } else if (fWantCancel.exchange(false)) {
        QTest::mouseClick(button, Qt::LeftButton);
      }
    });
    fDriver.start();
  }
  void TearDown() override {
    fDriver.stop();
    UninstallQtMainThreadSynchronizer();
    TMainWindowWithFont::TearDown();
  }

  // Worker side: asks the driver for Cancel and waits until the writer has
  // the request.
  void AwaitCancel(TGlyphsDecompiler& aWriter) {
    fWantCancel = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!aWriter.AbortRequested() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  // The program's thread, with the test's hook where Cancel is pressed.
  void RegisterCancellingExporter(TCancelAt aAt) {
    RegisterGlyphsExporter([this, aAt](TFontContainer& aFont, TMemIniFileEx& aSettings,
                                       const std::string& aFile) -> std::unique_ptr<TProgressThreadEx> {
      auto thread = std::make_unique<TGlyphsExportThread>(aFont, &aSettings, aFile);
      TGlyphsDecompiler& writer = thread->Exporter();
      if (aAt == TCancelAt::BeforeTheGlyphs) {
        writer.SetOnProgress([this, &writer, forward = writer.OnProgress()](const std::string& aActivity,
                                                                            int32_t aPercent) {
          if (!writer.AbortRequested()) AwaitCancel(writer);
          forward(aActivity, aPercent);
        });
      } else if (aAt == TCancelAt::DuringTheGlyphs) {
        writer.SetFeatureSourceFactory([this, &writer](TOpenTypeFeatureSet& aFeatures) {
          AwaitCancel(writer);
          return MakeFEAGlyphsFeatureSource(aFeatures);
        });
      }
      return thread;
    });
  }

  static int32_t CountOf(const std::string& aText, const std::string& aPart) {
    int32_t n = 0;
    for (size_t at = aText.find(aPart); at != std::string::npos; at = aText.find(aPart, at + 1)) ++n;
    return n;
  }

  bool IsRecent(const std::string& aPath) {
    const TRecentFileList& fonts = fSettings.Recents().Fonts();
    for (int i = 0; i < fonts.Count(); ++i)
      if (fonts.Items(i)->FileName == aPath) return true;
    return false;
  }

  QTimer fDriver;
  std::atomic<bool> fWantCancel{false};
  std::string fShownError;
};

TEST_F(GlyphsExportInTheProgram, TheEndOfTheExportSaysWhatHappenedToTheFile) {
  TTempFolder files("vc-glyphs-export");
  const int32_t glyphCount = Document().FontContainer().Count();
  const struct {
    const char* Name;
    TCancelAt At;
    TProgressThreadState State;
    bool Written;
  } cases[] = {
      // The window's own registration.
      {"Completed", TCancelAt::Never, TProgressThreadState::tfCompleted, true},
      {"CancelBeforeTheGlyphs", TCancelAt::BeforeTheGlyphs, TProgressThreadState::tfAbortedByUser, false},
      {"CancelDuringTheGlyphs", TCancelAt::DuringTheGlyphs, TProgressThreadState::tfCompleted, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.At != TCancelAt::Never) RegisterCancellingExporter(c.At);
    const std::string path = files.Path() + "/" + c.Name + ".glyphs";
    ASSERT_TRUE(WriteFileWhole(path, kPrevious));
    TDialogDocumentUI ui(fWindow.get());
    ui.SaveAnswers = {path};
    fWindow->Action("acFileExportAsGlyphs")->trigger();
    ASSERT_EQ(ui.States.size(), 1u);
    EXPECT_EQ(ui.States[0], c.State) << ui.Texts[0];
    EXPECT_EQ(ui.Captions[0], "Exporting font as Glyphs");
    EXPECT_FALSE(fWantCancel.load());  // every Cancel asked for was pressed
    const std::string text = ReadFileWhole(path);
    if (c.Written) {
      EXPECT_TRUE(ui.Runs[0].StatusSucceeded());
      EXPECT_EQ(ui.ProgressTitles[0], "Exporting glyphs file");
      EXPECT_EQ(text.rfind("{\r\n.formatVersion = 3;", 0), 0u);
      EXPECT_EQ(CountOf(text, "\r\nglyphname = "), glyphCount);
    } else {
      EXPECT_EQ(ui.Runs[0].fResult, TActionResult::arCancelled);
      EXPECT_EQ(text, kPrevious);  // byte-identical
    }
    EXPECT_EQ(IsRecent(path), c.Written);
    // Nothing but the written file (no temporary left behind).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.Path()), {}), &c - cases + 1);
  }
  for (const std::string& m : fMessages.Messages) ADD_FAILURE() << m;
}

TEST_F(GlyphsExportInTheProgram, AnUnwritableFolderEndsInTheErrorStateWithTheMessage) {
  TTempFolder files("vc-glyphs-export");
  // A folder the process cannot write to; for root, who writes anywhere, a
  // path below a plain file.
  const std::string folder = files.Path() + "/locked";
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_TRUE(WriteFileWhole(folder, "file"));
  } else {
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), 0555);
  }
  const std::string path = folder + "/Font.glyphs";
  TDialogDocumentUI ui(fWindow.get());
  ui.SaveAnswers = {path};
  fWindow->Action("acFileExportAsGlyphs")->trigger();
  if (!root) chmod(folder.c_str(), 0755);
  ASSERT_EQ(ui.States.size(), 1u);
  EXPECT_EQ(ui.States[0], TProgressThreadState::tfError);
  EXPECT_NE(ui.Texts[0].find(path), std::string::npos) << ui.Texts[0];
  EXPECT_NE(fShownError.find(path), std::string::npos) << fShownError;
  EXPECT_EQ(ui.Runs[0].fResult, TActionResult::arFailed);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(IsRecent(path));
}

}  // namespace
}  // namespace vc
