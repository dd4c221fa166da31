// The font properties panel's tabs in the real main window with Inter's
// variable font open: the masters' location editor is committed by the
// window's commit protocol (Enter, and the focus leaving the box), the Axes
// tab adds a pair through the real combination dialog and the Instances tab
// renames an instance, one step each, which the undo command takes back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app_test_environment.h"
#include "dialogs/qt/font_properties_frame.h"
#include "document/true_type_font_manager.h"
#include "documents_test_support.h"
#include "dialogs_qt/font_properties_list_support.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "support/requires.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "views/qt/axislocation.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/glyph_list_view.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kInterVariable = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// Each test gets a shown main window with the font open and the properties dock visible. The tests
// act through real mouse and key events, and since the results may arrive later through the event
// loop, they are polled with WaitFor rather than read at once.
class FontPropertiesTabs : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kInterVariable);
    EnsureFontData();
    // Both start-up options are switched off before the window is built, so the single tab awaited
    // below stands for the font passed on the command line.
    fSettings.OnStartupOpenFonts = false;
    fSettings.OnStartupShowWelcome = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1400, 1000);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
    auto* tabs = fWindow->findChild<QTabBar*>("ChromeTabs1");
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {kInterVariable});
    ASSERT_TRUE(WaitFor([&] { return tabs->count() == 1; }, 60000));
    // The active document is read only after the form info is available; a new tab alone does not
    // show that the window has finished activating it.
    ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); }));
    fDocument = fWindow->ActiveDocumentFont();
    ASSERT_NE(fDocument, nullptr);
    fDock = fWindow->findChild<QDockWidget*>("dpFontProperties");
    ASSERT_NE(fDock, nullptr);
    fWindow->Action("acFontProperties")->trigger();
    ASSERT_TRUE(WaitFor([&] { return fDock->isVisible(); }));
    fFrame = fDock->findChild<TFontPropertiesFrame*>();
    ASSERT_NE(fFrame, nullptr);
  }
  // Closing does not save the edited font.
  void TearDown() override {
    // Any message dialog raised during closing is answered with No, so an edited font cannot hold
    // up the test with a question.
    SetMessageDlgFunction([](const std::string&, TMsgDlgType, TMsgDlgButtons, int) { return int(mrNo); });
    // The window is destroyed here, not by the fixture's destructor, because the scripted answer
    // must still be installed while it closes. The answer is removed afterwards so it does not
    // reach the next test.
    fWindow.reset();
    SetMessageDlgFunction({});
  }
  // Tests take this count before acting and compare differences, so steps that already exist do
  // not matter.
  int Steps() { return fDocument->UndoRedoRepeat().UndoCount(); }
  TFontMasters& Masters() { return fDocument->FontContainer().FontMasters(); }
  // The click moves the focus, so a box that was being edited loses it. Selecting everything makes
  // the typed text replace the old one. An empty aText types nothing: the old content stays and
  // only the focus moves.
  void TypeInto(QLineEdit& aEdit, const QString& aText) {
    QTest::mouseClick(&aEdit, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return aEdit.hasFocus(); }));
    aEdit.selectAll();
    QTest::keyClicks(&aEdit, aText);
  }
  // Runs aOpen, which opens a modal dialog; aDrive fills the dialog of
  // that name and confirms it. A dialog still open after ten seconds (or
  // another one) is closed, so nothing waits for ever.
  void RunModal(const QString& aName, const std::function<void(QWidget&)>& aDrive,
                const std::function<void()>& aOpen) {
    bool driven = false;
    QElapsedTimer clock;
    clock.start();
    QTimer drive;
    drive.setInterval(10);
    // A modal dialog can keep aOpen from returning, so the test reaches the dialog from this
    // timer, which fires in the dialog's own event loop.
    QObject::connect(&drive, &QTimer::timeout, [&] {
      QWidget* form = QApplication::activeModalWidget();
      if (!form) return;
      if (!driven && form->objectName() == aName) {
        // Set before aDrive runs, because the clicks inside it can let the timer fire again and
        // the form must not be filled twice.
        driven = true;
        aDrive(*form);
      } else if (clock.elapsed() > 10000) {
        ADD_FAILURE() << "closing " << form->objectName().toStdString();
        form->close();
      }
    });
    drive.start();
    aOpen();
    // Waits longer than the ten seconds after which the timer closes a dialog, so a stuck one is
    // closed and reported first. If only another dialog appeared, driven stays false and this
    // fails.
    EXPECT_TRUE(WaitFor([&] { return driven && !QApplication::activeModalWidget(); }, 15000));
    drive.stop();
  }
  // Double-clicks the overview's cell of aName; the glyph window that
  // opened, once it is the active document.
  TFrameGlyph* OpenGlyphWindow(const std::string& aName) {
    // Returns null as soon as one step fails, so the caller has to check the result before using
    // it.
    auto* pages = fWindow->findChild<QStackedWidget*>("pgDocuments");
    auto* overview = qobject_cast<TDockPanelFont*>(pages->currentWidget());
    if (!overview || !overview->FrameFont()) return nullptr;
    TGlyphListView& list = *overview->FrameFont()->GlyphListView();
    // The search stops at the first cell whose glyph has the name; -1 means none was found, and
    // cells without a glyph are passed over.
    int32_t item = -1;
    for (int32_t i = 0; i < list.CellCount() && item < 0; ++i)
      if (TGlyphContainer* g = list.CellGlyph(i); g && g->Name() == aName) item = i;
    if (item < 0) return nullptr;
    QTabBar& tabs = *fWindow->findChild<QTabBar*>("ChromeTabs1");
    const int before = tabs.count();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.GetItemRect(item).center());
    if (!WaitFor([&] { return tabs.count() == before + 1; })) return nullptr;
    // The cast gives null if the current page is not a glyph panel, for example when the overview
    // is still in front.
    auto* panel = qobject_cast<TDockPanelGlyph*>(pages->currentWidget());
    if (!panel || !QTest::qWaitForWindowExposed(panel)) return nullptr;
    if (!WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); })) return nullptr;
    return panel->FrameGlyph();
  }
  void Undo() {
    QAction* undo = fWindow->Action("acEditUndo");
    // Triggering a disabled action does nothing, so the undo would be lost without this wait.
    ASSERT_TRUE(WaitFor([&] { return undo->isEnabled(); }));
    undo->trigger();
  }

  // Declared before the window, which is built from it, so it is also destroyed after the window.
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  // Found inside the window and not owned here; it must not be used once TearDown has reset the
  // window.
  QDockWidget* fDock = nullptr;
  TFontPropertiesFrame* fFrame = nullptr;
  TTrueTypeFontManager* fDocument = nullptr;
};

TEST_F(FontPropertiesTabs, TheMastersLocationCommitsByEnterAndByLeavingTheBox) {
  TFontPropertiesFrame& f = *fFrame;
  f.pcMain->setCurrentWidget(f.pnlMasters);
  ASSERT_GE(Masters().Count(), 2);
  // Picks a master that is not the default one: row 1 if master 0 is the default, otherwise row 0.
  // The check for two masters guarantees that row 1 exists.
  const int row = Masters()[0].GetIsDefault() ? 1 : 0;
  TFontMaster& master = Masters()[row];
  QTreeView& list = *f.lvMasters;
  ASSERT_TRUE(WaitFor([&] { return RowCount(list) == Masters().Count(); }));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(list, row));
  ASSERT_TRUE(WaitFor([&] { return master.Selected() && Masters().SingleSelected() == &master; }));
  const TAxisPanels& rows = f.fMastersAxisLocationBox->AxisPanels();
  // Two axes are needed, one for each way of committing. Box i edits coordinate i of the master.
  ASSERT_GE(rows.size(), 2u);
  QLineEdit& first = rows[0]->Edit();
  QLineEdit& second = rows[1]->Edit();
  ASSERT_TRUE(first.isVisible());
  const double firstBefore = master.Coordinates()[0];
  const double secondBefore = master.Coordinates()[1];

  // Enter commits one step.
  const int steps = Steps();
  TypeInto(first, QStringLiteral("321"));
  QTest::keyClick(&first, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return Steps() == steps + 1; }));
  EXPECT_DOUBLE_EQ(master.Coordinates()[0], 321);
  EXPECT_TRUE(WaitFor([&] { return first.text() == QStringLiteral("321"); }));

  // The focus leaving the box commits it too.
  TypeInto(second, QStringLiteral("-5"));
  // The empty text leaves the name as it is; the click only takes the focus out of the location
  // box, which commits the -5.
  TypeInto(*f.edMasterName, QString());
  ASSERT_TRUE(WaitFor([&] { return Steps() == steps + 2; }));
  EXPECT_DOUBLE_EQ(master.Coordinates()[1], -5);
  f.edMasterName->clearFocus();
  QApplication::processEvents();
  // Leaving the unchanged name box adds no step, so the total is still one for Enter and one for
  // the lost focus.
  EXPECT_EQ(Steps(), steps + 2);

  // Steps come back in reverse order: first the second axis, then the first.
  Undo();
  ASSERT_TRUE(WaitFor([&] { return master.Coordinates()[1] == secondBefore; }));
  Undo();
  ASSERT_TRUE(WaitFor([&] { return master.Coordinates()[0] == firstBefore; }));
  EXPECT_TRUE(WaitFor([&] { return Cell(list, row, 2).toDouble() == firstBefore; }));
}

TEST_F(FontPropertiesTabs, TheAxesTabListsInterAxesAndAPairAddedThroughItsDialogIsUndone) {
  TFontPropertiesFrame& f = *fFrame;
  f.pcMain->setCurrentWidget(f.pnlAxes);
  QTreeView& axes = *f.lvAxes;
  ASSERT_TRUE(WaitFor([&] { return RowCount(axes) == 2; }));
  QStringList shown;
  for (int i = 0; i < RowCount(axes); ++i)
    shown << QStringLiteral("%1 (%2)").arg(Cell(axes, i, 2), Cell(axes, i, 1));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Weight (wght)"), QStringLiteral("Slant (slnt)")}));

  // A multi-axis value, then a pair added through the combination dialog.
  TStatAxisValues& values = fDocument->FontContainer().StyleAttributes().StatAxisValues;
  const int steps = Steps();
  // The fourth menu entry appends a value of format 4, the STAT format that combines several axes;
  // the checks below confirm both format and position.
  f.mnuAxisValuesAdd->actions()[3]->trigger();
  ASSERT_TRUE(WaitFor([&] { return Steps() == steps + 1; }));
  const int row = values.Count() - 1;
  ASSERT_EQ(values.Items(row).format, 4);
  QTreeView& list = *f.lvAxisValues;
  ASSERT_TRUE(WaitFor([&] { return RowCount(list) == values.Count(); }));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(list, row));
  ASSERT_TRUE(WaitFor([&] { return f.btnAxisValueMultiAdd->isEnabled(); }));
  TStatAxisValue& value = values.Items(row);
  // The old count is also the index of the new pair: with 1 pair before, the new one is Items(1)
  // and the count becomes 2.
  const int pairs = value.axisCombinations.Count();
  RunModal(
      QStringLiteral("AxisValueMultiForm"),
      [](QWidget& aForm) {
        auto* axis = aForm.findChild<QComboBox*>("cbAxis");
        auto* number = aForm.findChild<QDoubleSpinBox*>("edValue");
        auto* ok = aForm.findChild<QPushButton*>("btnOK");
        // A failed assertion leaves only this lambda. The dialog then stays open until RunModal's
        // timer closes it, and the pair count below fails.
        ASSERT_TRUE(axis && number && ok);
        // Index 1 is the second axis, slant, which the tag check below relies on.
        axis->setCurrentIndex(1);
        number->setValue(-7.5);
        QTest::mouseClick(ok, Qt::LeftButton);
      },
      [&] { QTest::mouseClick(f.btnAxisValueMultiAdd, Qt::LeftButton); });
  ASSERT_EQ(value.axisCombinations.Count(), pairs + 1);
  EXPECT_EQ(Steps(), steps + 2);
  EXPECT_EQ(TagToString(value.axisCombinations.Items(pairs).axis->AxisTag), "slnt");
  EXPECT_DOUBLE_EQ(value.axisCombinations.Items(pairs).value, -7.5);
  EXPECT_TRUE(WaitFor([&] { return RowCount(*f.lvAxisValueMulti) == pairs + 1; }));

  Undo();
  // The value is looked up again instead of through the earlier reference, so the check does not
  // depend on that object surviving the undo.
  ASSERT_TRUE(WaitFor([&] { return values.Items(row).axisCombinations.Count() == pairs; }));
  // The lists draw their rows once the panel caught up with the document.
  EXPECT_TRUE(WaitFor([&] { return f.ViewCounter() == fWindow->ActiveFormInfo().Counter(); }));
  const std::string path = (std::filesystem::temp_directory_path() / "font_properties_axes_app.png").string();
  // Only the saving is checked, not the picture; the file in the temporary folder is there to be
  // looked at.
  EXPECT_TRUE(fDock->grab().save(QString::fromStdString(path)));
}

TEST_F(FontPropertiesTabs, RenamingAnInstanceIsOneStepThatUndoTakesBack) {
  TFontPropertiesFrame& f = *fFrame;
  f.pcMain->setCurrentWidget(f.pnlInstances);
  TVarInstances& instances = fDocument->FontContainer().VarInstances();
  QTreeView& list = *f.lvInstances;
  // More than one instance is required because the test works on row 1.
  ASSERT_TRUE(WaitFor([&] { return RowCount(list) == instances.Count() && instances.Count() > 1; }));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(list, 1));
  // The row is translated to an instance index, so the test does not assume that the list shows
  // instances in container order.
  const int index = RowItem(list, 1);
  ASSERT_TRUE(WaitFor([&] { return instances[index].Selected; }));
  const std::string before = instances[index].StyleName.DefaultName();
  // The name box must have caught up with the selection before typing starts, or a late refresh
  // could overwrite the typed text.
  ASSERT_TRUE(WaitFor([&] { return f.edInstanceName->text() == QString::fromStdString(before); }));
  const int steps = Steps();
  TypeInto(*f.edInstanceName, QStringLiteral("Hairline"));
  QTest::keyClick(f.edInstanceName, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return Steps() == steps + 1; }));
  EXPECT_EQ(instances[index].StyleName.DefaultName(), "Hairline");
  EXPECT_TRUE(WaitFor([&] { return Cell(list, 1, 1) == QStringLiteral("Hairline"); }));
  Undo();
  ASSERT_TRUE(WaitFor([&] { return instances[index].StyleName.DefaultName() == before; }));
  EXPECT_TRUE(WaitFor([&] { return f.edInstanceName->text() == QString::fromStdString(before); }));
  EXPECT_TRUE(WaitFor([&] { return f.ViewCounter() == fWindow->ActiveFormInfo().Counter(); }));
  const std::string path = (std::filesystem::temp_directory_path() / "font_properties_instances_app.png").string();
  EXPECT_TRUE(fDock->grab().save(QString::fromStdString(path)));
}

// The masters list drives the glyph window: a double click on a master's
// row shows the glyph at that master, in the window and in the active-form
// record the other panels read.
TEST_F(FontPropertiesTabs, ADoubleClickOnAMasterRowMovesTheGlyphWindowToThatMaster) {
  TFontPropertiesFrame& f = *fFrame;
  TFrameGlyph* glyph = OpenGlyphWindow("a");
  ASSERT_NE(glyph, nullptr);
  const int steps = Steps();
  // Asks the glyph window anew on each call, so it can be polled while the shown layer changes.
  auto shown = [&] { return glyph->ControllerGlyph().BaseLayerInstance().Layer(); };
  f.pcMain->setCurrentWidget(f.pnlMasters);
  QTreeView& list = *f.lvMasters;
  ASSERT_TRUE(WaitFor([&] { return RowCount(list) == Masters().Count() && Masters().Count() >= 2; }));
  // Each master other than the one shown, then back to the first.
  std::vector<int> rows;
  for (int row = 0; row < Masters().Count(); ++row)
    if (static_cast<TBaseLayer*>(&Masters()[row]) != shown()) rows.push_back(row);
  ASSERT_FALSE(rows.empty());
  // With two masters and row 0 shown, rows starts as {1} and becomes {1, 0}, so the last move
  // returns to the master shown at first.
  rows.push_back(rows.front() == 0 ? 1 : 0);
  for (int row : rows) {
    SCOPED_TRACE(row);
    TFontMaster& master = Masters()[row];
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(list, row));
    ASSERT_TRUE(WaitFor([&] { return Masters().SingleSelected() == &master; }));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(list, row));
    EXPECT_TRUE(WaitFor([&] { return shown() == static_cast<TBaseLayer*>(&master); }));
    // Read without waiting: once the glyph window shows the master, the active-form record must
    // already agree.
    EXPECT_EQ(fWindow->ActiveFormInfo().BaseLayer(), static_cast<TBaseLayer*>(&master));
  }
  // Moving is no edit of the font.
  EXPECT_EQ(Steps(), steps);
}

}  // namespace
}  // namespace vc
