// Designspace documents in the running program: File > Open… of the
// synthetic two-master document (tests/sources/oracle/make_designspace.py)
// docks one font whose axes, masters and instances are what designspaceLib
// reads, the Masters and Layers panel lists both masters, the overview is
// drawn and the dropped component is one warning. Cancel in the progress
// dialog while the second source is read docks nothing and says nothing;
// damaged documents are refused with their file and line or source, the
// open document and its undo history staying as they were.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "main_window_font_fixture.h"
#include "document/qt/document_ui_qt.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "sources/designspace_test_support.h"
#include "support/temp_folder.h"
#include "views/qt/frames_layers.h"

namespace vc {
namespace {

using namespace vc::testing;

// Ends in a slash, so a case's bare file name can be appended directly. Wrapping the macro in
// std::string first makes + a string join.
const std::string kDamaged = std::string(VC_TEST_DATA_DIR) + "/sources/damaged/";

class DesignspaceInTheProgram : public TMainWindowWithFont {
protected:
  // Looks at the message boxes recorded in fMessages so far; warnings and exceptions shown through
  // other channels are not covered. EXPECT lets the loop go on, so several offending messages are
  // all printed.
  void ExpectNoNotAvailable() {
    for (const std::string& m : fMessages.Messages) EXPECT_EQ(m.find("Not available yet."), std::string::npos) << m;
  }
};

// Works on a copy, so the caller's lines stay as they are. rfind with position 0 is a prefix test,
// and the space after the word belongs to it. Both dumps go through this before they are compared,
// so a difference in that line does not count.
std::vector<std::string> WithoutRulesFeature(std::vector<std::string> aLines) {
  aLines.erase(std::remove_if(aLines.begin(), aLines.end(),
                              [](const std::string& l) { return l.rfind("rulesfeature ", 0) == 0; }),
               aLines.end());
  return aLines;
}

TEST_F(DesignspaceInTheProgram, FileOpenDocksTheDesignspaceAsDesignspaceLibReadsIt) {
  const std::string doc = SyntheticDesignspaceFolder() + "/font.designspace";
  const TOracleResult oracle = RunOracle("sources/oracle/dump_designspace.py", {doc});
  ASSERT_EQ(oracle.Status, 0);
  // Must exist before the open, because the import reports its warnings while it runs and
  // WideWarnings is read afterwards.
  TScriptedDocumentUI ui;
  const int tabs = Tabs().count();
  OpenWithDialog(doc);
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == tabs + 1; }, 60000));
  auto* panel = qobject_cast<TDockPanelFont*>(Documents().currentWidget());
  ASSERT_NE(panel, nullptr);
  TFontContainer& font = panel->FontManager()->FontContainer();
  // The vectors are compared whole, so a missing, extra or reordered line fails as much as a wrong
  // value.
  EXPECT_EQ(WithoutRulesFeature(DumpDesignspaceModel(font, "")), WithoutRulesFeature(oracle.Lines()));
  // The size is asserted first because the next check indexes element 0. That check fixes the
  // start of the text and leaves the wording after the source's name free.
  ASSERT_EQ(ui.WideWarnings.size(), 1u);
  EXPECT_EQ(ui.WideWarnings[0].rfind("Source imported with warnings\n- Source Bold: ", 0), 0u) << ui.WideWarnings[0];
  ExpectNoNotAvailable();

  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
  const QImage image = panel->grab().toImage();
  image.save(QDir::temp().filePath("vc-designspace-open.png"));
  // A lower bound, not an exact picture: it tells a drawn overview from a blank one without
  // depending on how the glyphs are rasterised.
  EXPECT_GT(DarkPixels(image), 200);

  // The glyph window of "a" and the Masters and Layers panel beside it.
  fOverview = panel;
  TFrameGlyph* frame = OpenByDoubleClick("a");
  ASSERT_NE(frame, nullptr);
  auto* dock = fWindow->findChild<QDockWidget*>("dpMasters");
  ASSERT_NE(dock, nullptr);
  dock->show();
  dock->raise();
  TFrameLayers* layers = fWindow->FrameLayers();
  ASSERT_NE(layers, nullptr);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  // Builds the list anew on each call, so the wait below sees rows that arrive after a panel
  // update. Root nodes of other kinds are passed over.
  const auto masterNames = [&] {
    std::vector<std::string> names;
    for (const auto& node : layers->Model().RootChildren())
      if (node->Kind() == TLayerNodeKind::lnkMaster) names.push_back(node->fDisplayName);
    return names;
  };
  // Waits for the number of masters only; the comparison that follows also fixes their order,
  // Light before Bold.
  ASSERT_TRUE(WaitFor([&] { return layers->isVisible() && masterNames().size() == 2; }));
  EXPECT_EQ(masterNames(), (std::vector<std::string>{"Light", "Bold"}));
  fWindow->grab().save(QDir::temp().filePath("vc-designspace-masters.png"));
}

// The cancel has to come from inside the running import, so a timer started before OpenWithDialog
// watches for the modal dialog and clicks its button once the progress value shows that the second
// source is being read.
TEST_F(DesignspaceInTheProgram, CancelDuringTheSecondSourceDocksNothing) {
  // The second source is large enough to be read while the dialog is up.
  TTempFolder files("vc-designspace-cancel");
  const std::string big = files.Path() + "/Big.ufo";
  std::string contents;
  const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
  // The glyph files and the contents.plist entries come from the same loop, so each listed name
  // has its file: for i = 7 the entry g7 points to g7.glif. Every glyph is one triangle.
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "g" + std::to_string(i);
    contents += "<key>" + name + "</key><string>" + name + ".glif</string>";
    WriteFileText(big + "/glyphs/" + name + ".glif",
                  "<glyph name=\"" + name + "\" format=\"2\"><advance width=\"500\"/><outline><contour>"
                  "<point x=\"0\" y=\"0\" type=\"line\"/><point x=\"0\" y=\"100\" type=\"line\"/>"
                  "<point x=\"100\" y=\"0\" type=\"line\"/></contour></outline></glyph>");
  }
  WriteFileText(big + "/glyphs/contents.plist", plist + "<dict>" + contents + "</dict></plist>");
  WriteFileText(big + "/metainfo.plist", plist + "<dict><key>formatVersion</key><integer>3</integer></dict></plist>");
  WriteFileText(big + "/layercontents.plist",
                plist + "<array><array><string>public.default</string><string>glyphs</string></array></array></plist>");
  const std::string doc = files.Path() + "/cancel.designspace";
  // Light is given by its full path, Big.ufo relative to the document's own folder. The small
  // source comes first and the 3000-glyph one second, so the second half of the progress belongs
  // to Big.
  WriteFileText(doc,
                "<?xml version=\"1.0\"?>\n<designspace format=\"5.0\"><axes><axis tag=\"wght\" name=\"Weight\" "
                "minimum=\"300\" maximum=\"700\" default=\"300\"/></axes><sources><source filename=\"" +
                    SyntheticDesignspaceFolder() +
                    "/masters/Light.ufo\" name=\"Light\"><location><dimension name=\"Weight\" xvalue=\"300\"/>"
                    "</location></source><source filename=\"Big.ufo\" name=\"Big\"><location><dimension "
                    "name=\"Weight\" xvalue=\"700\"/></location></source></sources></designspace>\n");

  // The program's own host: workers run under the progress dialog.
  InstallQtMainThreadSynchronizer();
  TQtDocumentUI host(fWindow.get());
  TShownExceptions shown;
  const int tabs = Tabs().count();
  const int steps = Undo().UndoCount();
  int seen = 0;
  bool cancelled = false;
  QTimer drive;
  drive.setInterval(5);
  QObject::connect(&drive, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // Ticks before the dialog is up, ticks under another modal window and ticks after the click
    // all end here.
    if (!modal || modal->objectName() != "ProgressDialog" || cancelled) return;
    auto* bar = modal->findChild<QProgressBar*>("ProgressBar1");
    // Kept for the failure text alone: it tells how far the import got if the click never
    // happened.
    seen = std::max(seen, bar->value());
    // Past the first half: the second source's glyph files.
    if (bar->value() < 55) return;
    // Set before the click, so a tick delivered while the click is being handled cannot click a
    // second time.
    cancelled = true;
    QTest::mouseClick(modal->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
  });
  drive.start();
  OpenWithDialog(doc);
  drive.stop();
  // Gives the event loop time to deliver a late tab or message, which the checks below would
  // otherwise miss.
  QTest::qWait(50);
  // Without this check an open that failed for some other reason would also leave the tabs and
  // undo steps unchanged and pass.
  EXPECT_TRUE(cancelled) << "highest progress seen " << seen;
  EXPECT_EQ(Tabs().count(), tabs);
  EXPECT_EQ(Undo().UndoCount(), steps);
  EXPECT_TRUE(shown.Messages.empty());
  for (const std::string& m : fMessages.Messages) ADD_FAILURE() << m;
}

TEST_F(DesignspaceInTheProgram, DamagedDocumentsAreRefusedWithFileAndLineOrSource) {
  const int tabs = Tabs().count();
  const int steps = Undo().UndoCount();
  const int32_t glyphs = Document().FontContainer().Count();
  // Message is searched for as a part of the text told to the user. The first case names the file
  // and the line, the second the source and the file it lacks.
  const struct {
    const char* File;
    const char* Message;
  } cases[] = {
      {"cut.designspace", "Failed to import UFO cut.designspace: Start-end tags mismatch, line 6"},
      {"missing-source.designspace", "Source Regular: Required file is missing: metainfo.plist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    TShownExceptions shown;
    // The fixture's list lives for the whole test, so it is emptied per case; the exception
    // recorder is created anew instead.
    fMessages.Messages.clear();
    OpenWithDialog(kDamaged + c.File);
    QTest::qWait(50);
    // A refusal may arrive as a shown exception or as a message box. Joining both lists checks
    // that the user is told exactly once, whichever way it comes.
    std::vector<std::string> told = shown.Messages;
    told.insert(told.end(), fMessages.Messages.begin(), fMessages.Messages.end());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(c.Message), std::string::npos) << told[0];
    // The three numbers were taken before the loop, so something left behind by the first case
    // also fails the second.
    EXPECT_EQ(Tabs().count(), tabs);
    EXPECT_EQ(Undo().UndoCount(), steps);
    EXPECT_EQ(Document().FontContainer().Count(), glyphs);
    ExpectNoNotAvailable();
  }
}

}  // namespace
}  // namespace vc
