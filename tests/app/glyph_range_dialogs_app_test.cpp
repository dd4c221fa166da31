// The glyph-range dialogs from the running main window on DejaVu Sans:
// Font > Insert Glyphs, Glyph > Insert Component, the overview's Used By,
// Edit > Paste Special and Tools > AutoMetrics each open their dialog, do
// their job on OK as one step, and Ctrl+Z takes the step back.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

#include "app/main_frm.h"
#include "app_test_environment.h"
#include "dialogs/qt/insert_glyphs_frm.h"
#include "dialogs/qt/select_composite_glyph_member_frm.h"
#include "document/clipboard_access.h"
#include "document/true_type_font_manager.h"
#include "documents_test_support.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/dm_unit.h"
#include "support/temp_folder.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/glyph_list_view.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

// Drives commands of a running main window that has DejaVu Sans open and checks the font model
// behind it. The fixture opens the window and the font for each test, and a test then selects a
// cell, triggers an action and fills in the dialog from a callback while that dialog is up.
// Results are read back from the document, not from the dialog. An undo then has to restore the
// counts and metrics noted before the command, except in the Used By test, which checks the
// selection.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Holds a fresh window, settings and document for each test, so undo counts and glyph counts don't
// carry over from one test to the next.
class GlyphRangeCommands : public ::testing::Test {
protected:
  // Each wait is needed by the step after it: the window must be exposed and past its first-time
  // phase before the command line is handled, and the font's tab must exist before the current
  // page is read. A failed ASSERT here makes googletest skip the test body.
  void SetUp() override {
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1200, 800);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
    VC_REQUIRE_FILE(kDejaVuSans);
    QTabBar& tabs = *fWindow->findChild<QTabBar*>("ChromeTabs1");
    const int before = tabs.count();
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {kDejaVuSans});
    ASSERT_TRUE(WaitFor([&] { return tabs.count() == before + 1; }, 60000));
    auto* pages = fWindow->findChild<QStackedWidget*>("pgDocuments");
    // The cast gives null if the current page is of another type, so the assertion below also
    // proves that the font's page is the one shown.
    fOverview = qobject_cast<TDockPanelFont*>(pages->currentWidget());
    ASSERT_TRUE(fOverview && fOverview->FrameFont());
    ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); }));
  }
  // Destroys the window while the settings and the message recorder still exist. fOverview points
  // into that window and must not be used afterwards.
  void TearDown() override { fWindow.reset(); }

  TTrueTypeFontManager& Document() { return *fOverview->FontManager(); }
  TFontContainer& Font() { return Document().FontContainer(); }
  TGlyphListView& List() { return *fOverview->FrameFont()->GlyphListView(); }
  // Returns null for a name the font lacks, which the insert test uses to prove that undo removed
  // the glyph. The lookup runs anew on each call, so no pointer is kept across an edit.
  TGlyphContainer* Glyph(const std::string& aName) {
    TGlyphContainer* glyph = nullptr;
    return Font().GlyphByName(aName, glyph) ? glyph : nullptr;
  }
  // Selects the overview's cell of aName alone.
  void SelectCell(const std::string& aName) {
    // The selection comes before the menu refresh, so that the actions are updated for the newly
    // selected glyph.
    fOverview->FrameFont()->Selection()->SelectGlyph(Glyph(aName));
    Activate();
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  }
  // Triggers aAction; aDrive acts on the dialog that opens (found by its
  // objectName), which is then grabbed for looking at.
  void Run(QAction* aAction, const char* aDialog, const std::function<void(QWidget&)>& aDrive) {
    // An ASSERT in this helper leaves only Run, not the calling test, which goes on to its own
    // checks.
    ASSERT_NE(aAction, nullptr);
    bool seen = false;
    {
      // The callback must be in place before the trigger, because a modal dialog can hold
      // trigger() until it closes. The flag is set before aDrive runs, so a further call for the
      // same dialog, even during aDrive's own clicks, does not drive it twice.
      TModalDriver driver([&](QWidget& aModal) {
        if (aModal.objectName() != aDialog || seen) return;
        seen = true;
        SavePicture(aModal, std::string(aDialog) + "_app.png");
        aDrive(aModal);
      });
      aAction->trigger();
      ASSERT_TRUE(WaitFor([&] { return seen; }));
    }
    EXPECT_TRUE(seen) << aDialog;
    // The streamed front() is evaluated only when the expectation fails, that is when the list has
    // an entry, so it is never called on an empty list.
    EXPECT_TRUE(fMessages.Messages.empty()) << fMessages.Messages.front();
  }
  // A later picture of the same name replaces the earlier one: the three Paste Special rows leave
  // only the last.
  static void SavePicture(QWidget& aWidget, const std::string& aName) {
    aWidget.grab().save(QString::fromStdString((std::filesystem::temp_directory_path() / aName).string()));
  }
  // The window active and the overview focused, as after a user's click.
  void Activate() {
    // Activation comes first because a widget receives the keyboard focus only in the active
    // window.
    fWindow->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    List().setFocus();
  }
  void Undo() {
    Activate();
    // Qt ignores the shortcut of a disabled action, so the undo action's state is refreshed before
    // the key is sent.
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
    QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  }
  TOutlineMetrics& Metrics(const std::string& aName) { return Glyph(aName)->Layers()->DefaultMaster()->Metrics(); }
  int32_t AdvanceWidth(const std::string& aName) {
    return static_cast<int32_t>(Glyph(aName)->Layers()->DefaultMaster()->Metrics().AdvanceWidth());
  }

  // Members are destroyed in reverse order, so fSettings, declared before fWindow, outlives the
  // window built on it.
  TPrivateUserFolders fFolders;
  Tdm fDm;
  TScriptedMessages fMessages;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  TDockPanelFont* fOverview = nullptr;
};

TEST_F(GlyphRangeCommands, InsertGlyphsAddsTheNameAsOneStep) {
  const int32_t count = Font().Count();
  Run(fWindow->Action("acFontInsertGlyphs"), "FormInsertGlyphs", [](QWidget& aForm) {
    auto& form = dynamic_cast<TFormInsertGlyphs&>(aForm);
    form.pcPages->setCurrentWidget(form.tsByName);
    form.mmGlyphNames->setText("a.sc");
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
  });
  ASSERT_TRUE(WaitFor([&] { return Font().Count() == count + 1; }));
  // The old count is also the index of the new glyph, which must therefore be appended at the end.
  EXPECT_EQ(Font().Items(count)->Name(), "a.sc");
  Undo();
  EXPECT_EQ(Font().Count(), count);
  EXPECT_EQ(Glyph("a.sc"), nullptr);
}

TEST_F(GlyphRangeCommands, InsertComponentPlacesThePickedGlyph) {
  SelectCell("A");
  const int32_t elements = Glyph("A")->Layers()->DefaultMaster()->Outline().Elements().Count();
  Run(fWindow->Action("acGlyphInsertComponent"), "SelectCompositeGlyphMemberForm", [](QWidget& aForm) {
    auto& form = dynamic_cast<TSelectCompositeGlyphMemberForm&>(aForm);
    form.cbPostscriptName->setText("acute");
    TGlyphListView& list = *form.fGlyphListView;
    // Searches the cells the list holds once the name is typed. Clearing first drops any earlier
    // selection, and the assertion below fails with 0 if no cell is named "acute".
    for (int32_t i = 0; i < list.CellCount(); ++i)
      if (list.CellGlyph(i)->Name() == "acute") {
        list.ClearSelection();
        list.SetSelected(i, true);
      }
    ASSERT_EQ(list.SelectedCount(), 1);
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
  });
  TOutlineElements& outline = Glyph("A")->Layers()->DefaultMaster()->Outline().Elements();
  ASSERT_EQ(outline.Count(), elements + 1);
  EXPECT_TRUE(Glyph("A")->UsesGlyph(Glyph("acute")->GlyphIndex()));
  Undo();
  EXPECT_EQ(Glyph("A")->Layers()->DefaultMaster()->Outline().Elements().Count(), elements);
}

TEST_F(GlyphRangeCommands, UsedByOfAListsAacuteAndSelectsThePick) {
  SelectCell("A");
  QAction* usedBy = fOverview->FrameFont()->findChild<QAction*>("miUsedBy");
  ASSERT_NE(usedBy, nullptr);
  bool listed = false;
  Run(usedBy, "UsedByForm", [&](QWidget& aForm) {
    auto* list = aForm.findChild<QListWidget*>("lbGlyphs");
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == "Aacute") {
        listed = true;
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
      }
    QTest::mouseClick(aForm.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  EXPECT_TRUE(listed);
  ASSERT_TRUE(WaitFor([&] {
    // The size is tested first, so items[0] is never read from an empty selection.
    const std::vector<int32_t> items = List().SelectedItems();
    return items.size() == 1 && List().CellGlyph(items[0])->Name() == "Aacute";
  }));
}

TEST_F(GlyphRangeCommands, PasteSpecialPastesOnlyTheCheckedParts) {
  SelectCell("O");
  // The copy itself is the document's (tested with the overview commands).
  Document().CopySelectedGlyphs();
  ASSERT_TRUE(ClipboardHasFormat(kClipboardGlyphData));
  const int32_t sourceAdvance = AdvanceWidth("O");
  const int32_t sourceElements = Glyph("O")->Layers()->DefaultMaster()->Outline().Elements().Count();
  struct TRow {
    const char* Name;
    bool Outline, Metrics;
  };
  // One copy of "O" serves all three rows, since each row undoes its paste and leaves "period" as
  // it was.
  for (const TRow& row : {TRow{"metrics off", true, false}, TRow{"outline off", false, true},
                          TRow{"both", true, true}}) {
    SCOPED_TRACE(row.Name);
    SelectCell("period");
    ASSERT_TRUE(WaitFor([&] {
      fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
      return fWindow->Action("acEditPasteSpecial")->isEnabled();
    }));
    const int32_t advance = AdvanceWidth("period");
    const int32_t elements = Glyph("period")->Layers()->DefaultMaster()->Outline().Elements().Count();
    // If source and target had equal values, the checks below could not tell a pasted part from a
    // kept one.
    ASSERT_NE(advance, sourceAdvance);
    ASSERT_NE(elements, sourceElements);
    Run(fWindow->Action("acEditPasteSpecial"), "PasteSpecialForm", [&](QWidget& aForm) {
      aForm.findChild<QCheckBox*>("cbMetrics")->setChecked(row.Metrics);
      aForm.findChild<QCheckBox*>("cbOutline")->setChecked(row.Outline);
      // Both boxes are checked in each row, so "metrics off" shows that cbMetrics alone holds the
      // metrics back: the stored option is then 0, not 0x05.
      aForm.findChild<QCheckBox*>("cbLSB")->setChecked(true);
      aForm.findChild<QCheckBox*>("cbAW")->setChecked(true);
      QTest::mouseClick(aForm.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    EXPECT_EQ(Glyph("period")->Layers()->DefaultMaster()->Outline().Elements().Count(),
              row.Outline ? sourceElements : elements);
    EXPECT_EQ(AdvanceWidth("period"), row.Metrics ? sourceAdvance : advance);
    EXPECT_EQ(fSettings.PasteSpecialMetricsOption, row.Metrics ? 0x05 : 0);
    // The count is 1 in each row because the undo before it went back to 0; a step left over from
    // the first row would make it 2 in the second.
    EXPECT_EQ(Document().UndoRedoRepeat().UndoCount(), 1);
    Undo();
    EXPECT_EQ(AdvanceWidth("period"), advance);
    EXPECT_EQ(Glyph("period")->Layers()->DefaultMaster()->Outline().Elements().Count(), elements);
  }
}

TEST_F(GlyphRangeCommands, AutoMetricsFixedBearingsOfTheSelectedGlyphAreOneStep) {
  SelectCell("H");
  const int32_t lsb = Metrics("H").IntValueLSB(), rsb = Metrics("H").IntValueRSB();
  const int32_t advance = AdvanceWidth("H"), otherAdvance = AdvanceWidth("I");
  ASSERT_NE(lsb, 40);
  Run(fWindow->Action("acToolsAutoMetrics"), "AutoMetricsForm", [](QWidget& aForm) {
    // A radio button reacts only on its indicator and label, so the click goes near the left edge;
    // the centre of a wide button could miss both.
    QTest::mouseClick(aForm.findChild<QRadioButton*>("rbFixedBearings"), Qt::LeftButton, {}, QPoint(8, 8));
    aForm.findChild<QSpinBox*>("seWhiteSpaceBefore")->setValue(40);
    aForm.findChild<QSpinBox*>("seWhiteSpaceAfter")->setValue(40);
    auto* next = aForm.findChild<QPushButton*>("btnNext");
    // The first click leads to the choice of glyphs, the second accepts it as it stands.
    QTest::mouseClick(next, Qt::LeftButton);
    SavePicture(aForm, "AutoMetricsForm_glyphs_app.png");
    QTest::mouseClick(next, Qt::LeftButton);  // "Selected"
  });
  EXPECT_EQ(Metrics("H").IntValueLSB(), 40);
  EXPECT_EQ(Metrics("H").IntValueRSB(), 40);
  // "I" was not selected, so its unchanged width shows that the command kept to the selection.
  EXPECT_EQ(AdvanceWidth("I"), otherAdvance);
  EXPECT_EQ(Document().UndoRedoRepeat().UndoCount(), 1);
  Undo();
  EXPECT_EQ(Metrics("H").IntValueLSB(), lsb);
  EXPECT_EQ(Metrics("H").IntValueRSB(), rsb);
  EXPECT_EQ(AdvanceWidth("H"), advance);
}

}  // namespace
}  // namespace vc
