// The overview's selection operations, checks and cell menu on a real frame
// over DejaVu Sans (composites against fontTools).

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <functional>

#include <set>

#include "document/document_forms.h"
#include "document/glyph_command_hosts.h"
#include "fontdata/glyph_tags.h"
#include "model/selected_glyph_list.h"
#include "model/character_container.h"
#include "model/glyphcontainer.h"
#include "support/oracle.h"
#include "views/categories.h"
#include "views/qt/categoryframe.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/forms_layerproperties.h"
#include "views/qt/glyph_list_view.h"
#include "views_qt/views_qt_test_support.h"

namespace vc::testing {
namespace {

// Each test imports the font anew, so tags, names and mappings changed by one test do not reach
// another. The tests drive the selection helper or the frame and read the outcome from the list
// view and the document.
class OverviewCommands : public ::testing::Test {
protected:
  void SetUp() override {
    o = OpenOverview(host, ImportDocument(kDejaVuSans));
    list = o.Frame->findChild<TGlyphListView*>("fGlyphListView");
    // A fatal failure in SetUp makes googletest skip the test body, so the tests may use list
    // without checking it again.
    ASSERT_NE(list, nullptr);
    font = &o.Document->FontContainer();
    sel = o.Frame->Selection();
  }
  // A set drops order and repeated names, so comparisons do not depend on how the cells are
  // sorted.
  std::set<std::string> SelectedNames() const {
    std::set<std::string> names;
    for (int32_t i : list->SelectedItems()) names.insert(list->CellGlyph(i)->Name());
    return names;
  }
  // Replaces the selection instead of adding to it. A name that matches no cell is passed over
  // silently, so a misspelt one shows up only in the checks that follow.
  void SelectNames(const std::vector<std::string>& aNames) {
    list->ClearSelection();
    for (int32_t i = 0; i < list->CellCount(); ++i)
      if (std::find(aNames.begin(), aNames.end(), list->CellGlyph(i)->Name()) != aNames.end())
        list->SetSelected(i, true);
  }
  // The host is declared before the overview opened on it. Members are destroyed in reverse order,
  // so the host outlives the overview.
  TRecordingHost host;
  TOverview o;
  // This pointer and the two below are borrowed from the overview and its document; they are valid
  // as long as o holds them.
  TGlyphListView* list = nullptr;
  TFontContainer* font = nullptr;
  TFontOverViewFrmSelectionHelper* sel = nullptr;
};

// The expected set comes from a script that reads the same font file independently and prints one
// glyph index per line.
TEST_F(OverviewCommands, SelectCompositesMatchesTheGlyfTable) {
  const TOracleResult r = RunOracleCached(VC_SOURCE_DIR "/tests/views_qt/oracle/composites.py", {kDejaVuSans});
  ASSERT_EQ(r.Status, 0) << r.Output;
  std::set<int32_t> expected;
  for (const std::string& line : r.Lines()) expected.insert(std::stoi(line));
  // Guards against an empty or cut-off answer from the script, against which the comparison would
  // prove little.
  ASSERT_GT(expected.size(), 100u);
  sel->SelectComposites();
  std::set<int32_t> selected;
  for (int32_t i : list->SelectedItems()) selected.insert(list->CellGlyph(i)->GlyphIndex());
  EXPECT_EQ(selected, expected);
  sel->Invert();
  // The subtraction needs one cell per glyph: a glyph shown in two cells would be counted twice in
  // the list and once in the set.
  EXPECT_EQ(list->SelectedCount(), list->CellCount() - static_cast<int32_t>(expected.size()));
  sel->SelectAll();
  EXPECT_EQ(list->SelectedCount(), list->CellCount());
  sel->DeselectSelection();
  EXPECT_EQ(list->SelectedCount(), 0);
}

TEST_F(OverviewCommands, SelectTaggedGlyphs) {
  GlyphNamed(*font, "A")->EditTagObject().SetTagIndex(0);
  GlyphNamed(*font, "B")->EditTagObject().SetTagIndex(1);
  // C gets a colour and no index. This separates "has no tag index" from "has no tag" in the -1
  // query below.
  GlyphNamed(*font, "C")->EditTagObject().SetTagColor(0xFF123456);
  sel->SelectTaggedGlyphs(0);
  EXPECT_EQ(SelectedNames(), std::set<std::string>{"A"});
  // -1 asks for glyphs without any tag, so the colour-tagged C is left out along with A and B: the
  // cell count less 3.
  sel->SelectTaggedGlyphs(-1);
  EXPECT_EQ(list->SelectedCount(), list->CellCount() - 3);
  const std::set<std::string> untagged = SelectedNames();
  EXPECT_FALSE(untagged.contains("A") || untagged.contains("B") || untagged.contains("C"));
}

TEST_F(OverviewCommands, SelectGlyphShowsAllGlyphsFirst) {
  TFrameCategory* tree = o.Frame->FrameCategory();
  TAbstractCategory* composites = nullptr;
  // A lambda cannot name itself while its type is being deduced, so the recursive search goes
  // through std::function. The test on composites keeps the first match while the walk goes on
  // through the rest of the tree.
  std::function<void(TAbstractCategory*)> find = [&](TAbstractCategory* c) {
    for (TAbstractCategory* child : c->SubCategories()) {
      if (!composites && child->Name() == "Composite") composites = child;
      find(child);
    }
  };
  find(tree->CategoryManager().RootItem());
  ASSERT_NE(composites, nullptr);
  // Executing the category also makes it the selected one, which the next assertion confirms. The
  // starting point must not be the all-glyphs category, or the switch made by SelectGlyph would go
  // unseen.
  composites->NeedExecute();
  ASSERT_EQ(tree->GetSelectedCategory(), composites);
  TGlyphContainer* h = GlyphNamed(*font, "H");
  sel->SelectGlyph(h);
  // SelectGlyph does four things, checked in turn: it changes to the all-glyphs category, selects
  // the glyph alone, gives its cell the focus and scrolls it into view.
  EXPECT_EQ(tree->GetSelectedCategory(), tree->GetGlyphsCategory());
  EXPECT_EQ(SelectedNames(), std::set<std::string>{"H"});
  EXPECT_EQ(list->CellGlyph(list->FocusedItem()), h);
  EXPECT_TRUE(list->IsItemInView(list->FocusedItem(), true));
}

// Nothing is allowed without a selection. With one cell all three operations are, and with five
// cells importing an image is refused while the other two remain.
TEST_F(OverviewCommands, ChecksByNumberOfSelectedCells) {
  struct Case {
    std::vector<std::string> Names;
    bool CutCopy, ImportImage, AddComponent;
  };
  for (const Case& c : {Case{{}, false, false, false}, Case{{"A"}, true, true, true},
                        Case{{"A", "B", "C", "D", "E"}, true, false, true}}) {
    SCOPED_TRACE(c.Names.size());
    SelectNames(c.Names);
    EXPECT_EQ(sel->AllowCutAndCopyToClipboard(), c.CutCopy);
    EXPECT_EQ(sel->AllowImportImage(), c.ImportImage);
    EXPECT_EQ(sel->AllowAddCompositeGlyphMember(), c.AddComponent);
  }
}

// The result says whether some glyph places a selected one, and the flag marks the placed glyph.
// Each call starts afresh: after the second one, for "Aacute", the flag that the first had set on
// "A" is gone.
TEST_F(OverviewCommands, UsedByIsPreparedFromTheComponents) {
  SelectNames({"A"});
  EXPECT_TRUE(sel->PrepareUsedBy());  // "Aacute" and others place "A"
  EXPECT_TRUE(GlyphNamed(*font, "A")->Flags().Contains(TGlyphContainerFlag::gfUsedBy));
  SelectNames({"Aacute"});
  EXPECT_FALSE(sel->PrepareUsedBy());
  EXPECT_FALSE(GlyphNamed(*font, "A")->Flags().Contains(TGlyphContainerFlag::gfUsedBy));
}

TEST_F(OverviewCommands, SelectedCharactersGoToTheDocument) {
  // A glyph cell gives every character of its glyph.
  TGlyphContainer* a = GlyphNamed(*font, "A");
  // With this mapping the one cell of "A" must deliver two characters, 0x41 and 0x391.
  font->AddCharacter(0x391, a->GlyphIndex());  // a second code point for "A"
  SelectNames({"A", "B"});
  sel->SyncCharacters();
  std::set<int64_t> codes;
  for (TCharacterContainer* c : o.Document->SelectedCharacterList()) codes.insert(c->Codepoint());
  EXPECT_TRUE(codes.contains(0x41) && codes.contains(0x42) && codes.contains(0x391)) << codes.size();
  // A null document is reported as an exception.
  EXPECT_THROW(sel->CopyCharactersToDocument(nullptr), EArgumentException);
}

TEST_F(OverviewCommands, CellMenuItems) {
  auto* menu = o.Frame->findChild<QMenu*>("pmGlyph");
  ASSERT_NE(menu, nullptr);
  // Looks an item up by its object name. It uses EXPECT_NE because ASSERT_NE contains a plain
  // return, which does not compile in a function that returns a value.
  auto item = [&](const char* aName) {
    QAction* a = menu->findChild<QAction*>(aName);
    EXPECT_NE(a, nullptr) << aName;
    return a;
  };
  // Without a selection only the selection items work.
  list->ClearSelection();
  // The item states are brought up to date when the menu is about to show. Sending the signal by
  // hand does this without opening the menu, and it has to be repeated after each change of
  // selection or setting.
  QMetaObject::invokeMethod(menu, "aboutToShow");
  EXPECT_TRUE(item("miSelectAll")->isEnabled());
  EXPECT_TRUE(item("miClearSelection")->isEnabled());
  for (const char* name :
       {"miEdit", "miCut", "miCopy", "miPaste", "miDelete", "miRemoveCodePoints", "miUsedBy", "miImportImage"})
    EXPECT_FALSE(item(name)->isEnabled()) << name;
  SelectNames({"A"});
  QMetaObject::invokeMethod(menu, "aboutToShow");
  for (const char* name : {"miEdit", "miCut", "miCopy", "miDelete", "miRemoveCodePoints", "miImportImage"})
    EXPECT_TRUE(item(name)->isEnabled()) << name;
  // "A" is placed by "Aacute" and others; "Aacute" by none.
  EXPECT_TRUE(item("miUsedBy")->isEnabled());
  SelectNames({"Aacute"});
  QMetaObject::invokeMethod(menu, "aboutToShow");
  EXPECT_FALSE(item("miUsedBy")->isEnabled());
  list->ClearSelection();
  item("miSelectAll")->trigger();
  EXPECT_EQ(list->SelectedCount(), list->CellCount());
  item("miClearSelection")->trigger();
  EXPECT_EQ(list->SelectedCount(), 0);

  // Counts the calls through the frame's callback; one caption choice must refresh the overviews
  // exactly once.
  int updates = 0;
  o.Frame->UpdateAllOverviewForms = [&] { ++updates; };
  item("miCaptionGlyphIndex")->trigger();
  // Choosing a fixed caption also ends the automatic mode, so the two items are never both checked
  // here.
  EXPECT_FALSE(host.fSettings.GlyphCaptionAuto);
  EXPECT_EQ(host.fSettings.GlyphCaptionType, TGlyphCaptionType::gctGlyphIndex);
  EXPECT_EQ(updates, 1);
  QMetaObject::invokeMethod(menu, "aboutToShow");
  EXPECT_TRUE(item("miCaptionGlyphIndex")->isChecked());
  EXPECT_FALSE(item("miCaptionAuto")->isChecked());
  item("miCaptionAuto")->trigger();
  EXPECT_TRUE(host.fSettings.GlyphCaptionAuto);
  QMetaObject::invokeMethod(menu, "aboutToShow");
  EXPECT_TRUE(item("miCaptionAuto")->isChecked());
  EXPECT_FALSE(item("miCaptionGlyphIndex")->isChecked());

  // The tag items carry the font's tag names and Ctrl+1 .. Ctrl+5.
  auto* tags = menu->findChild<QMenu*>("miTag");
  ASSERT_NE(tags, nullptr);
  ASSERT_GT(font->Tags().Count(), 0);
  // Qt reads a single ampersand in a menu text as the mark of a shortcut letter, so the name "R&D"
  // has to appear as "R&&D" to show one ampersand.
  font->Tags().Items(0).SetTagDescription("R&D");
  SelectNames({"A"});
  GlyphNamed(*font, "A")->EditTagObject().SetTagIndex(0);
  // The tag submenu has its own signal; the one sent to the cell menu is not the one used for its
  // items.
  QMetaObject::invokeMethod(tags, "aboutToShow");
  EXPECT_EQ(item("miTag0")->text().toStdString(), "R&&D");
  EXPECT_TRUE(item("miTag0")->isChecked());
  EXPECT_FALSE(item("miTag1")->isChecked());
  // Item names count from 0 and shortcuts from 1, so miTag4 answers to Ctrl+5.
  EXPECT_EQ(item("miTag4")->shortcut(), QKeySequence("Ctrl+5"));
}

// Every wired cell-menu item runs its document command on the selected
// cells' glyphs as one step that undo takes back whole.
TEST_F(OverviewCommands, CellMenuCommandsAreOneStepEachThatUndoTakesBack) {
  auto* menu = o.Frame->findChild<QMenu*>("pmGlyph");
  ASSERT_NE(menu, nullptr);
  TqmcUndoRedoRepeatStreamer& undo = o.Document->UndoRedoRepeat();
  // Done is asked three times per case: it must be false before the trigger, true after it and
  // false again after one undo. A glyph already in the wanted state would prove nothing, so it
  // stops the test.
  struct TCase {
    const char* Item;
    const char* Glyph;
    std::function<bool(TGlyphContainer&)> Done;
  };
  // The glyphs are picked so that each command has something to change. miOTClassAuto, for
  // example, runs on acutecomb, whose type is not automatic at the start.
  const TCase cases[] = {
      {"miTag1", "A", [](TGlyphContainer& g) { return g.TagObject().TagIndex() == 1; }},
      {"miExportsNone", "B",
       [](TGlyphContainer& g) { return g.ExportOptions() == TGlyphExportOptions{TGlyphExportOption::eoNone}; }},
      {"miOTClassMark", "C", [](TGlyphContainer& g) { return g.OTType() == TGlyphOpenTypeType::gotMark; }},
      {"miOTClassAuto", "acutecomb", [](TGlyphContainer& g) { return g.OTType() == TGlyphOpenTypeType::gotAuto; }},
      {"miAutoAttachEnable", "Aacute", [](TGlyphContainer& g) { return g.AutoAttach(); }},
      {"miRemoveCodePoints", "D", [](TGlyphContainer& g) { return g.CodePoints().Count() == 0; }},
  };
  for (const TCase& c : cases) {
    TGlyphContainer& glyph = *GlyphNamed(*font, c.Glyph);
    ASSERT_FALSE(c.Done(glyph)) << c.Item;
    SelectNames({c.Glyph});
    // Read anew in each round, because the count depends on what the earlier rounds did and undid.
    const int steps = undo.UndoCount();
    QAction* action = menu->findChild<QAction*>(c.Item);
    ASSERT_NE(action, nullptr) << c.Item;
    action->trigger();
    EXPECT_TRUE(c.Done(glyph)) << c.Item;
    EXPECT_EQ(undo.UndoCount(), steps + 1) << c.Item;
    o.Frame->PerformUndo(1);
    // The glyph is looked up again by name, so the check does not rest on the reference taken
    // before the undo.
    EXPECT_FALSE(c.Done(*GlyphNamed(*font, c.Glyph))) << c.Item << " undone";
  }

  // The items that reach into the main window.
  SelectNames({"A"});
  // The host stands in for the main window and records the request; nothing is really pasted.
  menu->findChild<QAction*>("miPaste")->trigger();
  EXPECT_EQ(host.fPastes, 1);
  // The check mark follows the panel's state in the host, so the signal is sent before each
  // reading: unchecked first, checked after one trigger.
  QMetaObject::invokeMethod(menu, "aboutToShow");
  EXPECT_FALSE(menu->findChild<QAction*>("miGlyphProperties")->isChecked());
  menu->findChild<QAction*>("miGlyphProperties")->trigger();
  QMetaObject::invokeMethod(menu, "aboutToShow");
  EXPECT_TRUE(menu->findChild<QAction*>("miGlyphProperties")->isChecked());
  // Decolorize switches a COLR-only view to colour where available; in the
  // monochrome view it leaves the mode alone.
  host.fSettings.GlyphDrawMode = TGlyphDrawMode::gdmMonochrome;
  menu->findChild<QAction*>("miDecolorize")->trigger();
  EXPECT_EQ(host.fColorModeSwitches, 0);
  host.fSettings.GlyphDrawMode = TGlyphDrawMode::gdmColorCOLR;
  menu->findChild<QAction*>("miDecolorize")->trigger();
  EXPECT_EQ(host.fColorModeSwitches, 1);

  // The custom tag colour: the chooser starts at navy; its choice is the
  // glyph's opaque tag colour.
  TColor offered = 0;
  // The parameter works both ways: it arrives with the proposed colour and leaves with the chosen
  // one, and true means the choice was accepted.
  SetLayerDialogColorChooser([&](TColor& aColor) {
    offered = aColor;
    aColor = MakeRGB(0x12, 0x34, 0x56);
    return true;
  });
  menu->findChild<QAction*>("miTagCustom")->trigger();
  // Removed at once, because the chooser holds a reference to the local variable offered.
  SetLayerDialogColorChooser(nullptr);
  // Navy is blue 0x80 without red or green. In a TColor, blue lies above green and red, hence
  // 0x800000.
  EXPECT_EQ(offered, 0x800000u);
  const TTagObject& tag = GlyphNamed(*font, "A")->TagObject();
  EXPECT_EQ(tag.TagType(), TTagType::ttCustom);
}

// Enter and Delete on the list act on the selected cells.
TEST_F(OverviewCommands, DeleteOnTheListDeletesTheSelectedGlyphs) {
  TqmcUndoRedoRepeatStreamer& undo = o.Document->UndoRedoRepeat();
  SelectNames({"B"});
  const int steps = undo.UndoCount();
  // The key goes to the list widget itself, so its own key handling is tested and not a menu item.
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(undo.UndoCount(), steps + 1);
  EXPECT_EQ(undo.GetCurrentUndoName(), "Delete Glyphs");
}

// The frame's renaming, export and printing commands run the document's on
// the overview's selection, which reaches the document before its dialog.
TEST_F(OverviewCommands, NamesExportAndPrintRunTheDocumentsCommandsOnTheSelection) {
  // Stands in for the renaming dialog: it records the selection and the flag it is given, then
  // answers as a user would who appends ".alt" to each name.
  class TRenamer : public IGlyphNameDialog {
  public:
    bool Execute(TFontContainer& aFont, const TSelectedGlyphList& aSelection, bool aFreeEdit,
                 TSelectedGlyphList& aGlyphs, std::vector<std::string>& aNewNames) override {
      FreeEdit = aFreeEdit;
      for (int32_t i = 0; i < aSelection.Count(); ++i) {
        const std::string name = aFont.Items(aSelection.Items(i))->Name();
        Seen.insert(name);
        // Each glyph added here gets one name on the next line, so the two output lists stay
        // parallel.
        aGlyphs.SetSelected(aSelection.Items(i), true);
        aNewNames.push_back(name + ".alt");
      }
      return true;
    }
    std::set<std::string> Seen;
    bool FreeEdit = false;
  } renamer;
  // Installing returns the previous dialog, which is put back at the end. The replacement lives on
  // this function's stack and must not stay installed after it returns.
  IGlyphNameDialog* installed = InstallGlyphNameDialog(&renamer);
  TDocumentForms& forms = DocumentForms();
  // These are copies of the installed functions, not references, so they still hold the originals
  // after the assignments below.
  const auto print = forms.PrintFontForm;
  const auto exporter = forms.ExportGlyphPropertiesForm;
  std::vector<std::string> asked;
  forms.PrintFontForm = [&](const TPrintFontFormInput& aInput) -> std::optional<TPrintFontFormResult> {
    asked.push_back(aInput.AllowSelection ? "print selection" : "print all");
    // An empty result means the dialog was cancelled, so the command ends without printing
    // anything.
    return std::nullopt;
  };
  forms.ExportGlyphPropertiesForm =
      [&](const TExportGlyphPropertiesFormInput& aInput) -> std::optional<TExportGlyphPropertiesFormResult> {
    // Comparing addresses shows that the form was handed the overview's own document and not
    // merely an equal one.
    asked.push_back(&aInput.Document == o.Document ? "export this" : "export other");
    return std::nullopt;
  };

  TqmcUndoRedoRepeatStreamer& undo = o.Document->UndoRedoRepeat();
  const int steps = undo.UndoCount();
  SelectNames({"A", "B"});
  o.Frame->ChangeGlyphNames(true);
  EXPECT_EQ(renamer.Seen, (std::set<std::string>{"A", "B"}));
  // The true passed to ChangeGlyphNames has to reach the dialog unchanged.
  EXPECT_TRUE(renamer.FreeEdit);
  EXPECT_EQ(GlyphNamed(*font, "A.alt")->Name(), "A.alt");
  EXPECT_EQ(undo.UndoCount(), steps + 1);
  EXPECT_EQ(undo.GetCurrentUndoName(), "Change Glyph Names");
  // Takes back both renamings in one step, which returns the undo count to its starting value.
  o.Document->PerformUndo(1);
  EXPECT_EQ(GlyphNamed(*font, "A")->Name(), "A");

  o.Frame->PrintFont();
  o.Frame->ExportGlyphProperties();
  list->ClearSelection();
  o.Frame->PrintFont();
  // The second print follows a cleared selection, so the form is offered no selection and reports
  // "print all".
  EXPECT_EQ(asked, (std::vector<std::string>{"print selection", "export this", "print all"}));
  // Printing and exporting add no undo steps, so after the undone renaming the count is back where
  // it began.
  EXPECT_EQ(undo.UndoCount(), steps);

  InstallGlyphNameDialog(installed);
  forms.PrintFontForm = print;
  forms.ExportGlyphPropertiesForm = exporter;
}

}  // namespace
}  // namespace vc::testing
