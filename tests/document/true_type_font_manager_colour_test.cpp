// The document's colour commands: palettes, colour entries and values, the
// colour members of a glyph (each step through do, undo, redo and undo
// against a snapshot), the refusals that record nothing, the palette file
// (round trip, older versions, and damaged or hostile files refused with
// nothing changed), safe file names, a COLRv0/CPAL font made by fontTools
// edited and exported, and the Qt host's file dialogs and message box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/qt/document_ui_qt.h"
#include "document_test_support.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "model/font_palettes.h"
#include "platform/file_io.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/kbl_dialogs_qt.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc::testing {
namespace {

constexpr const char* kOracle = "document/oracle/anchor_colour.py";

// Records the messages shown and answers OK.
struct TRecordedMessages {
  std::vector<std::string> Messages;
  // The hook captures this, so the object must stay at its address while installed and is used
  // only as a local. The type and the button set are checked here for every message, which leaves
  // the tests to compare texts alone.
  TRecordedMessages() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons, int) {
      EXPECT_EQ(aType, TMsgDlgType::mtError);
      EXPECT_TRUE(aButtons == TMsgDlgButtons({TMsgDlgBtn::mbOK}));
      Messages.push_back(aMessage);
      return static_cast<int>(mrOk);
    });
  }
  // Clears the hook instead of restoring an earlier one, since the lambda would otherwise point at
  // a dead object. Two recorders alive at once would therefore not nest: the end of the inner one
  // leaves no hook for the outer.
  ~TRecordedMessages() { SetMessageDlgFunction({}); }
};

// Three palettes of four entries (palette p entry e is 0xFF00pp0e), palette
// 1 active; glyph 0 is a colour glyph of g1 on entry 1, g2 on entry 3 and
// g3 on entry 0.
struct TColourDocument : TShiftDocument {
  TColourDocument() : TShiftDocument(6) {
    // The fixture edits the font directly, not through Doc, so none of this becomes an undo step.
    // Tests rely on that when they expect exactly one step after one command, or none after a
    // refusal.
    Font.BeginUpdate();
    Font.Palettes().Clear();
    for (int p = 0; p < 3; ++p) {
      TFontPalette& palette = Font.Palettes().Add();
      // The value tells where a colour came from: palette 2 entry 3 is 0xFF000203. After a
      // deletion, a test can thus see which palette or entry moved into a position, and not just
      // that the count fell.
      for (int e = 0; e < 4; ++e) palette.Add(0xFF000000u | uint32_t(p) << 8 | uint32_t(e));
      palette.ForegroundColor = 0xFF000010u + uint32_t(p);
      palette.BackgroundColor = 0xFFFFFF00u + uint32_t(p);
    }
    // With palette 1 of 0 to 2 active there is a palette on either side of it. A deletion then has
    // a later palette to move down, and an undo that activates the last palette gives 2, which
    // differs from the starting 1.
    Font.SetColorPaletteIndex(1);
    Members().Add(Font.Items(1), 1);
    Members().Add(Font.Items(2), 3);
    Members().Add(Font.Items(3), 0);
    Font.EndUpdate();
  }
  TColorGlyphs& Members(int32_t g = 0) { return Font.Items(g)->EditColorGlyphs(); }
  TElementSelection& MemberSelection(int32_t g = 0) { return Font.Items(g)->HostColorSelection(); }
  // Replaces the selection of glyph 0 and adds the members in the order given, so a caller can
  // pass them unsorted. An empty list just clears the selection.
  void SelectMembers(std::initializer_list<int32_t> aMembers) {
    MemberSelection().Clear();
    for (int32_t m : aMembers) MemberSelection().AddSelection(m);
  }
  // "glyph/entry" per member of glyph 0.
  std::vector<std::string> MemberList() {
    // The list runs in member order, back to front, so "3/0" at the end is g3 on entry 0 painted
    // in front. One comparison covers the order, the glyphs and the entries.
    std::vector<std::string> list;
    for (int32_t m = 0; m < Members().Count(); ++m)
      list.push_back(std::to_string(Members().Items(m).fGlyph->GlyphIndex()) + "/" +
                     std::to_string(Members().Items(m).fPaletteEntryIndex));
    return list;
  }
  TAlphaColor Color(int32_t p, int32_t e) { return Font.Palettes().Items(p).Colors(e); }
  // Palettes, the active palette and every glyph's members.
  std::vector<uint8_t> ColourSnap(bool aWithSelection = false) {
    // Everything is written to one stream in a fixed order, so equal bytes mean equal colour
    // state. The selection is optional because many cases select members before their command. A
    // snapshot from before that can only be compared without it, and only glyph 0's selection is
    // included.
    TMemoryStream s;
    Font.SavePalettesToStream(s);
    WriteInt32(s, Font.ColorPaletteIndex());
    for (int32_t g = 0; g < Font.Count(); ++g) Font.Items(g)->ColorGlyphs().SaveToStream(s);
    if (aWithSelection) MemberSelection().SaveToStream(s);
    return s.Bytes();
  }
  // Counts the steps that can still be undone, so it falls after PerformUndo and is not a count of
  // everything ever recorded.
  int Steps() { return Doc.UndoRedoRepeat().UndoCount(); }
};

// Act may prepare a selection but must record exactly one step, whose full name is Title. AfterDo
// and AfterUndo hold checks beyond the snapshots and may be null, which the loop tests before
// calling them.
struct TColourCase {
  const char* Name;
  std::function<void(TColourDocument&)> Act;
  const char* Title;
  std::function<void(TColourDocument&)> AfterDo;
  std::function<void(TColourDocument&)> AfterUndo;
};

TEST(ColourCommands, EachStepUndoesAndRedoesExactly) {
  const TColourCase cases[] = {
      {"add a palette: a copy of the active one becomes active",
       [](TColourDocument& f) { f.Doc.AddNewPalette(); }, "Add Palette",
       [](TColourDocument& f) {
         // A failed ASSERT inside one of these lambdas leaves only the lambda. The loop below
         // still goes on to undo and redo the same case.
         ASSERT_EQ(f.Font.Palettes().Count(), 4);
         EXPECT_TRUE(f.Font.Palettes().Items(3) == f.Font.Palettes().Items(1));
         EXPECT_EQ(f.Font.ColorPaletteIndex(), 3);
       },
       // The last palette is active after the undo, not the one before.
       [](TColourDocument& f) { EXPECT_EQ(f.Font.ColorPaletteIndex(), 2); }},
      {"delete the active palette 1 of 3",
       [](TColourDocument& f) { f.Doc.DeleteActivePalette(); }, "Delete Palette",
       [](TColourDocument& f) {
         ASSERT_EQ(f.Font.Palettes().Count(), 2);
         EXPECT_EQ(f.Color(1, 0), 0xFF000200u);  // palette 2 moved to 1
         // The active index keeps its number 1 but now names the former palette 2. An index that
         // followed the palette or went back to 0 would fail here.
         EXPECT_EQ(f.Font.ColorPaletteIndex(), 1);
       },
       [](TColourDocument& f) {
         // 0xFF000011 is 0xFF000010 + 1, the foreground given to palette 1 by the fixture. It
         // shows that the deleted palette came back at its old place with its own foreground and
         // background colours, not only its entries.
         EXPECT_EQ(f.Font.Palettes().Items(1).ForegroundColor, 0xFF000011u);
         EXPECT_EQ(f.Font.ColorPaletteIndex(), 1);
       }},
      {"add a colour: white in every palette",
       [](TColourDocument& f) { EXPECT_EQ(f.Doc.AddNewPaletteColor(), 4); }, "Add Color",
       [](TColourDocument& f) {
         // The command returns the index of the new entry, which is the old entry count 4. The
         // entry has to appear in all three palettes because they share one entry numbering.
         for (int p = 0; p < 3; ++p) EXPECT_EQ(f.Color(p, 4), 0xFFFFFFFFu);
       },
       [](TColourDocument& f) { EXPECT_EQ(f.Font.PaletteColorsCount(), 4); }},
      {"delete entry 2 while members use entries 1 and 3",
       [](TColourDocument& f) { f.Doc.DeletePaletteColor(2); }, "Delete Color",
       [](TColourDocument& f) {
         EXPECT_EQ(f.Font.PaletteColorsCount(), 3);
         // Members on entries above the deleted one must be renumbered or they would change
         // colour. Deleting entry 2 turns g2's 3 into 2, while entries 1 and 0 lie below it and
         // stay. Index 2 of palette 2 then holds the former entry 3, 0xFF000203.
         EXPECT_EQ(f.MemberList(), (std::vector<std::string>{"1/1", "2/2", "3/0"}));
         EXPECT_EQ(f.Color(2, 2), 0xFF000203u);
       },
       [](TColourDocument& f) {
         // Undo has to put back both halves: the entry with its old colour in each palette, and
         // the member indexes that were moved down. Restoring the entry alone would leave g2
         // painted in the colour 0xFF0000xx of entry 2.
         EXPECT_EQ(f.MemberList(), (std::vector<std::string>{"1/1", "2/3", "3/0"}));
         EXPECT_EQ(f.Color(2, 2), 0xFF000202u);
       }},
      {"-1 is the foreground entry 0xFFFF",
       [](TColourDocument& f) { f.Doc.ApplyColorPaletteIndex(0, 1, -1); }, "Set Palette Index",
       [](TColourDocument& f) { EXPECT_EQ(f.Members().Items(1).fPaletteEntryIndex, 0xFFFF); },
       [](TColourDocument& f) { EXPECT_EQ(f.Members().Items(1).fPaletteEntryIndex, 3); }},
      {"palette colour", [](TColourDocument& f) { f.Doc.SetPaletteColor(2, 3, 0x80123456u); }, "Set Palette Color",
       [](TColourDocument& f) { EXPECT_EQ(f.Color(2, 3), 0x80123456u); }, nullptr},
      {"foreground colour, recorded also when it stays",
       [](TColourDocument& f) { f.Doc.SetPaletteForegroundColor(0, 0xFF000010u); }, "Set Foreground Color",
       nullptr, nullptr},
      {"background colour", [](TColourDocument& f) { f.Doc.SetPaletteBackgroundColor(1, 0xFF00FF00u); },
       "Set Background Color",
       [](TColourDocument& f) { EXPECT_EQ(f.Font.Palettes().Items(1).BackgroundColor, 0xFF00FF00u); }, nullptr},
      {"delete selected members, the selection sorted",
       [](TColourDocument& f) {
         // Selected in descending order on purpose. The command must delete the right members
         // whatever the selection order, and undo must give the selection back sorted as 0, 2.
         f.SelectMembers({2, 0});
         f.Doc.DeleteSelectedColorGlyphs(0);
       },
       "Glyph 0 - Delete Color Glyph Members",
       [](TColourDocument& f) {
         EXPECT_EQ(f.MemberList(), (std::vector<std::string>{"2/3"}));
         EXPECT_EQ(f.MemberSelection().Count(), 0);
       },
       [](TColourDocument& f) {
         // The reinserted members stay selected.
         ASSERT_EQ(f.MemberSelection().Count(), 2);
         EXPECT_EQ(f.MemberSelection().ElementIndex(0), 0);
         EXPECT_EQ(f.MemberSelection().ElementIndex(1), 2);
       }},
      {"add members, each on its best entry, selected",
       [](TColourDocument& f) {
         // Glyph 4 is chosen before glyph 2, yet the new members are expected in ascending glyph
         // order: member 3 is g2 and member 4 is g4. They are appended behind the three existing
         // ones.
         TSelectedGlyphList glyphs;
         glyphs.SetSelected(4, true);
         glyphs.SetSelected(2, true);
         f.Doc.AddColorMembers(0, glyphs, "Add Color Glyph Members");
       },
       "Glyph 0 - Add Color Glyph Members",
       [](TColourDocument& f) {
         ASSERT_EQ(f.Members().Count(), 5);
         // The best entry is asked for again after the add, so the new members must not change the
         // answer for their own glyph. For g2 that answer is entry 3, as the member list confirms
         // below.
         EXPECT_EQ(f.Members().Items(3).fPaletteEntryIndex, f.Font.GetBestColorIndex(f.Members().Items(3).fGlyph->GlyphIndex()));
         EXPECT_EQ(f.MemberList()[4].substr(0, 2), "4/");
         EXPECT_EQ(f.MemberList()[3], "2/3");  // g2 is already painted on entry 3
         // The added members replace the former selection, so the selection is 3 and 4 and a
         // following command acts on just them.
         ASSERT_EQ(f.MemberSelection().Count(), 2);
         EXPECT_EQ(f.MemberSelection().ElementIndex(0), 3);
       },
       [](TColourDocument& f) { EXPECT_EQ(f.Members().Count(), 3); }},
      {"bring to front",
       [](TColourDocument& f) {
         f.SelectMembers({0});
         f.Doc.ColorGlyphOrder(0, TOrderAction::oaBringToFront);
       },
       "Glyph 0 - Bring To Front",
       [](TColourDocument& f) {
         // The front is the end of the list. Member 0 moves to index 2, the others each move down
         // by one, and the selection index has to follow the moved member. Undo returns both the
         // member and its selection to 0.
         EXPECT_EQ(f.MemberList(), (std::vector<std::string>{"2/3", "3/0", "1/1"}));
         EXPECT_EQ(f.MemberSelection().ElementIndex(0), 2);
       },
       [](TColourDocument& f) { EXPECT_EQ(f.MemberSelection().ElementIndex(0), 0); }},
      {"send backward",
       [](TColourDocument& f) {
         // Sending backward is a swap with the neighbour below, here index 2 with index 1, and not
         // a move to the start of the list.
         f.SelectMembers({2});
         f.Doc.ColorGlyphOrder(0, TOrderAction::oaSendBackward);
       },
       "Glyph 0 - Send Backward",
       [](TColourDocument& f) { EXPECT_EQ(f.MemberList(), (std::vector<std::string>{"1/1", "3/0", "2/3"})); },
       nullptr},
      {"bring to front on the front member still records",
       [](TColourDocument& f) {
         // This differs from oaBringForward on the last member, which is refused without a step.
         // Here the order stays the same, so only the step count and its title show that the
         // command ran.
         f.SelectMembers({2});
         f.Doc.ColorGlyphOrder(0, TOrderAction::oaBringToFront);
       },
       "Glyph 0 - Bring To Front", nullptr, nullptr},
  };
  for (const TColourCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a fresh document, so its step count starts at 0 and no case can depend on the
    // one before it.
    TColourDocument f;
    const std::vector<uint8_t> before = f.ColourSnap();
    c.Act(f);
    ASSERT_EQ(f.Steps(), 1);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), c.Title);
    if (c.AfterDo) c.AfterDo(f);
    // Taken with the selection, which redo must reproduce as well. The same holds for the snapshot
    // after the first undo, so the later redo and second undo are compared with these two and not
    // with the state before the command.
    const std::vector<uint8_t> done = f.ColourSnap(true);
    f.Doc.PerformUndo(1);
    if (c.AfterUndo) c.AfterUndo(f);
    const std::vector<uint8_t> undone = f.ColourSnap(true);
    // Undoing an added palette activates the last palette, which the
    // snapshot's active index shows; the palettes themselves are back.
    if (std::string(c.Title) != "Add Palette") {
      // The selection is left out because Act may have changed it before the command ran, and undo
      // is not expected to take back that separate change.
      EXPECT_TRUE(f.ColourSnap() == before);
    }
    f.Doc.PerformRedo(1);
    EXPECT_TRUE(f.ColourSnap(true) == done);
    // The second undo runs on what redo left behind. It catches a step whose redo fails to store
    // again the data that its undo needs, such as deleted members or their selection.
    f.Doc.PerformUndo(1);
    EXPECT_TRUE(f.ColourSnap(true) == undone);
  }
}

TEST(ColourCommands, RefusalsRecordNothing) {
  TColourDocument f;
  TRecordedMessages messages;
  // Glyph 0 has no selected members at this point. The selections made below are the test's own
  // changes, so they are cleared again before the comparison.
  const std::vector<uint8_t> before = f.ColourSnap(true);
  f.SelectMembers({0, 1});
  f.Doc.ColorGlyphOrder(0, TOrderAction::oaBringToFront);  // two selected
  f.SelectMembers({2});
  // Moving one place is refused at the end of the list, just as oaSendBackward is at its start.
  // These order refusals are silent: the check of the messages below finds only the one from the
  // palette entry.
  f.Doc.ColorGlyphOrder(0, TOrderAction::oaBringForward);  // already the last
  f.Doc.ColorGlyphOrder(0, TOrderAction::oaUp);            // no colour order
  f.SelectMembers({0});
  f.Doc.ColorGlyphOrder(0, TOrderAction::oaSendBackward);  // already the first
  // Entry 3 is used by the member g2. The message counts glyphs that have such members, not the
  // members themselves, and names the glyph that owns the members, which is 0 and not 2.
  f.Doc.DeletePaletteColor(3);                             // used by glyph 0
  EXPECT_EQ(messages.Messages,
            (std::vector<std::string>{
                "This color can't be removed, as it is in use by 1 glyphs. First referenced glyph has index 0."}));
  f.SelectMembers({});
  EXPECT_TRUE(f.ColourSnap(true) == before);
  EXPECT_EQ(f.Steps(), 0);

  // The last palette and the last entry stay.
  TColourDocument g;
  g.Font.BeginUpdate();
  // The members go first so that none refers to an entry deleted below. Palettes are deleted from
  // the highest index down, so the next index is still valid, and three deletions at index 0 leave
  // one of the four entries.
  g.Members().Clear();
  g.Font.Palettes().Delete(2);
  g.Font.Palettes().Delete(1);
  for (int e = 0; e < 3; ++e) g.Font.DeletePaletteColor(0);
  g.Font.EndUpdate();
  g.Doc.DeleteActivePalette();
  g.Doc.DeletePaletteColor(0);
  EXPECT_EQ(g.Font.Palettes().Count(), 1);
  EXPECT_EQ(g.Font.PaletteColorsCount(), 1);
  EXPECT_EQ(g.Steps(), 0);

  // Indexes the font lacks raise before anything changes.
  EXPECT_THROW(f.Doc.SetPaletteColor(3, 0, 0), EListError);
  // The valid ranges in this fixture are palettes 0 to 2, entries 0 to 3 and members 0 to 2, so 3,
  // 4 and 3 are each the first index past the end. Entry 9 is refused although -1 is accepted as
  // the foreground.
  EXPECT_THROW(f.Doc.SetPaletteColor(0, 4, 0), EListError);
  EXPECT_THROW(f.Doc.ApplyColorPaletteIndex(0, 3, 0), EListError);
  EXPECT_THROW(f.Doc.ApplyColorPaletteIndex(0, 0, 9), EListError);
  EXPECT_THROW(f.Doc.ApplyColorPaletteIndex(99, 0, 0), EListError);
  EXPECT_EQ(f.Steps(), 0);
}

TEST(ColourCommands, ReplaysThatDoNotFitRaiseTheMisfitError) {
  TColourDocument f;
  f.SelectMembers({2});
  f.Doc.ColorGlyphOrder(0, TOrderAction::oaSendToBack);
  // The members are deleted behind the document's back. The recorded step moved member 2 to the
  // start, and its undo needs a place at index 2 that a list of one member no longer has.
  f.Font.BeginUpdate();
  f.Members().Delete(2);
  f.Members().Delete(1);
  f.Font.EndUpdate();
  const std::vector<uint8_t> before = f.ColourSnap();
  // The misfit must be found before any member is moved, since the colour state afterwards has to
  // equal the one before. The failed step is also no longer offered for undo.
  EXPECT_THROW(f.Doc.PerformUndo(1), FontException);
  EXPECT_TRUE(f.ColourSnap() == before);
  EXPECT_EQ(f.Steps(), 0);
}

// Replacement is per byte, so the two UTF-8 bytes of one accented letter give two underscores.
// Dots at the start are replaced, which turns "../x" into "___x", while a dot inside a name stays.
// An empty name falls back to "glyph" and the index, here 7.
TEST(ColourCommands, SafeFileNamesFromGlyphNames) {
  const struct {
    const char* Name;
    const char* Want;
  } cases[] = {
      {"../x", "___x"},  {"a/b", "a_b"},          {".notdef", "_notdef"}, {"", "glyph7"},
      {"a\tb", "a_b"},   {"\xC3\xA4rger", "__rger"}, {"uni00E4.ss01-b_c", "uni00E4.ss01-b_c"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TTrueTypeFontManager::SafeFileNameFromGlyphName(c.Name, 7), c.Want) << c.Name;
}

// Answers save questions with a path and keeps the question.
class TSaveUI final : public IDocumentUI {
public:
  // Installs itself for its lifetime and keeps the interface it replaced, which the destructor
  // puts back. Objects of this kind must therefore end in the reverse order of their creation, as
  // locals do.
  TSaveUI() : fPrevious(InstallDocumentUI(this)) {}
  ~TSaveUI() override { InstallDocumentUI(fPrevious); }
  std::optional<std::string> Path;
  TFileQuestion Asked;
  void Beep() override {}
  void RunWorker(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string&, bool) override {
    RunWorkerHeadless(aStatus, aWorker);
  }
  std::optional<std::string> AskOpenFile(const TFileQuestion&) override { return std::nullopt; }
  std::optional<std::string> AskSaveFile(const TFileQuestion& aQuestion) override {
    Asked = aQuestion;
    // With no Path set this returns nullopt, the same answer the other questions give when there
    // is no file.
    return Path;
  }
  std::optional<std::string> AskFolder(const TFileQuestion&) override { return std::nullopt; }
  void* MainWindow() override { return nullptr; }

private:
  IDocumentUI* fPrevious;
};

// The SVG document is written unchanged under the chosen name; the
// proposed name is the glyph's made safe, the folder is remembered.
TEST(ColourCommands, TheSVGDocumentIsSavedUnchanged) {
  TTempFolder folder("vc-svg-save");
  TColourDocument f;
  TAppSettings settings;
  settings.OpenDialogInitialDirImportImage = folder.Path();
  f.Doc.SetAppSettings(&settings);
  f.Doc.SetWritableAppSettings(&settings);
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0L1 1\"/></svg>";
  f.Font.Items(2)->SetName("../a b");
  // Written straight into the glyph, so it adds no undo step and the final check for zero steps
  // concerns the save alone.
  f.Font.Items(2)->EditColorSVGDocument().WriteBuffer(svg.data(), static_cast<int64_t>(svg.size()));
  TSaveUI ui;
  ui.Path = folder.Path() + "/out/g.svg";
  std::filesystem::create_directories(folder.Path() + "/out");
  f.Doc.ColorSVGSaveToFile(2);
  EXPECT_EQ(ui.Asked.Title, "Save Color SVG");
  EXPECT_EQ(ui.Asked.ProposedName, "___a_b");
  // The question must carry the folder remembered before the save. The new folder "/out" may be
  // stored only after the answer, which is checked in the settings below.
  EXPECT_EQ(ui.Asked.StartFolder, folder.Path());
  EXPECT_EQ(ui.Asked.DefaultExtension, "svg");
  std::string written;
  ASSERT_TRUE(platform::ReadFileBytes(*ui.Path, written));
  EXPECT_EQ(written, svg);
  EXPECT_EQ(settings.OpenDialogInitialDirImportImage, folder.Path() + "/out");
  EXPECT_EQ(f.Steps(), 0);
  // The settings object was declared after the document and so is destroyed before it. Clearing
  // both pointers keeps the document from holding the address of a dead object.
  f.Doc.SetAppSettings(nullptr);
  f.Doc.SetWritableAppSettings(nullptr);
}

// Decolorize runs its action type on the selected glyphs, titled by the
// action's caption.
TEST(ColourCommands, DecolorizeRunsItsActionOnTheSelectedGlyphs) {
  TColourDocument f;
  std::vector<std::pair<TActionType, TSelectionTarget>> built;
  f.Doc.SetActionFactory([&](TFontContainer* aFont, TActionType aType, TSelectionTarget aTarget) {
    built.emplace_back(aType, aTarget);
    // The factory stands in for the real action and only notes what it was asked for. This checks
    // the choice of action and target separately from the effect on the members, which the second
    // document covers.
    return std::make_unique<TShiftAction>(aFont, aType, aTarget);
  });
  f.Select({0});
  f.Doc.ActionGlyphDecolorize();
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].first, TActionType::atGlyphDecolorize);
  EXPECT_EQ(built[0].second, TSelectionTarget::stGlyphs);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Glyph 0 (g0) - Decolorize");

  // The real action removes the colour members; undo brings them back.
  TColourDocument g;
  // An empty factory makes the document use its own action, in place of the one supplied by the
  // test fixture.
  g.Doc.SetActionFactory({});
  g.Select({0});
  const std::vector<std::string> members = g.MemberList();
  g.Doc.ActionGlyphDecolorize();
  EXPECT_EQ(g.Members().Count(), 0);
  g.Doc.PerformUndo(1);
  EXPECT_EQ(g.MemberList(), members);
}

// Answers open questions with a path and keeps the question.
class TOpenUI final : public IDocumentUI {
public:
  // Follows the same install and restore pattern as TSaveUI, but answers the open question and
  // leaves the save question unanswered.
  TOpenUI() : fPrevious(InstallDocumentUI(this)) {}
  ~TOpenUI() override { InstallDocumentUI(fPrevious); }
  std::optional<std::string> Path;
  TFileQuestion Asked;
  void Beep() override {}
  void RunWorker(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string&, bool) override {
    RunWorkerHeadless(aStatus, aWorker);
  }
  std::optional<std::string> AskOpenFile(const TFileQuestion& aQuestion) override {
    Asked = aQuestion;
    return Path;
  }
  std::optional<std::string> AskSaveFile(const TFileQuestion&) override { return std::nullopt; }
  std::optional<std::string> AskFolder(const TFileQuestion&) override { return std::nullopt; }
  void* MainWindow() override { return nullptr; }

private:
  IDocumentUI* fPrevious;
};

std::string SvgOf(TFontContainer& aFont, int32_t aGlyph) {
  // Built from the byte range and not from a C string, so a zero byte in the document would not
  // cut the comparison short.
  const std::vector<uint8_t>& b = aFont.Items(aGlyph)->ColorSVGDocument().Bytes();
  return std::string(b.begin(), b.end());
}

// An SVG file replaces the glyph's document as one step through the real
// action, undone and redone; a stream does the same as "Edit SVG"; a file
// that cannot be read shows its error and records nothing.
TEST(ColourCommands, SVGDocumentsAreReplacedFromFilesAndStreams) {
  TTempFolder folder("vc-svg-load");
  TColourDocument f;
  f.Doc.SetActionFactory({});
  TAppSettings settings;
  settings.OpenDialogInitialDirImportImage = folder.Path();
  f.Doc.SetAppSettings(&settings);
  f.Doc.SetWritableAppSettings(&settings);
  const std::string old = "<svg id=\"old\"/>";
  f.Font.Items(2)->EditColorSVGDocument().WriteBuffer(old.data(), static_cast<int64_t>(old.size()));
  const std::string fresh = "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"new\"/>";
  std::filesystem::create_directories(folder.Path() + "/in");
  const std::string path = folder.Write("in/new.svg", fresh);
  TOpenUI ui;
  ui.Path = path;
  f.Doc.ColorSVGLoadFromFile(2);
  EXPECT_EQ(ui.Asked.FilterIndex, 1);
  ASSERT_EQ(ui.Asked.Filters.size(), 3u);
  EXPECT_EQ(ui.Asked.Filters[1].Caption, "All SVG Files");
  EXPECT_EQ(ui.Asked.StartFolder, folder.Path());
  EXPECT_EQ(settings.OpenDialogInitialDirImportImage, folder.Path() + "/in");
  EXPECT_EQ(SvgOf(f.Font, 2), fresh);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Glyph 2 (g2) - Import SVG");
  // The test makes no glyph selection of its own. After the load exactly one glyph is selected,
  // and the step name shows that the action ran on glyph 2.
  EXPECT_EQ(f.Doc.SelectedGlyphList().Count(), 1);
  f.Doc.PerformUndo(1);
  EXPECT_EQ(SvgOf(f.Font, 2), old);
  f.Doc.PerformRedo(1);
  EXPECT_EQ(SvgOf(f.Font, 2), fresh);

  TMemoryStream edited;
  // The stream is handed over straight after writing, without being rewound here, and the whole
  // text must still arrive in the glyph.
  edited.WriteBuffer("<svg/>", 6);
  f.Doc.ColorSVGLoadFromStream(2, edited);
  EXPECT_EQ(SvgOf(f.Font, 2), "<svg/>");
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Glyph 2 (g2) - Edit SVG");

  TRecordedMessages messages;
  const int steps = f.Steps();
  // Calls the part behind the file question directly, so the path set in the interface plays no
  // role. The earlier import and edit are still recorded, which is why the count is compared with
  // its value just before and not with 0.
  f.Doc.ColorSVGLoadFromFilePerform(2, folder.Path() + "/missing.svg");
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_NE(messages.Messages[0].find("missing.svg"), std::string::npos);
  EXPECT_EQ(f.Steps(), steps);
  EXPECT_EQ(SvgOf(f.Font, 2), "<svg/>");
  f.Doc.SetAppSettings(nullptr);
  f.Doc.SetWritableAppSettings(nullptr);
}

// ---------------------------------------------------------------------------
// The palette file

std::string PaletteFile(const char* aSignature, uint16_t aVersion, uint16_t aEntries,
                        const std::vector<std::vector<uint32_t>>& aPalettes, uint32_t aForeground = 0x000000FF,
                        uint32_t aBackground = 0x00FFFFFF) {
  // The header takes 10 bytes: the signature at 0, then the version at 4, the entry count at 6 and
  // the palette count at 8, each in two bytes. aEntries is written as given and not derived from
  // aPalettes, so a test can announce a count that the palettes do not keep.
  TMemoryStream s;
  s.WriteBuffer(aSignature, 4);
  WriteUInt16BE(s, aVersion);
  WriteUInt16BE(s, aEntries);
  WriteUInt16BE(s, static_cast<int64_t>(aPalettes.size()));
  for (const auto& p : aPalettes) {
    // From version 2 on, each palette has a four-byte length and uses the plain writers. Before
    // that the length has two bytes and everything is big-endian. A palette of 10 entries thus
    // takes 12 + 40 = 52 bytes in version 2 and 10 + 40 = 50 in an older one.
    if (aVersion >= 2) {
      WriteInt32(s, static_cast<int32_t>(p.size()));
      WriteCardinal(s, aForeground);
      WriteCardinal(s, aBackground);
      for (uint32_t c : p) WriteCardinal(s, c);
    } else {
      WriteUInt16BE(s, static_cast<int64_t>(p.size()));
      WriteUInt32BE(s, aForeground);
      WriteUInt32BE(s, aBackground);
      for (uint32_t c : p) WriteUInt32BE(s, c);
    }
  }
  return std::string(s.Bytes().begin(), s.Bytes().end());
}

TEST(PaletteFiles, SavedPalettesLoadBackAsOneStep) {
  TTempFolder folder("vc-cpal");
  TColourDocument f;
  const std::string path = folder.Path() + "/p.cpal";
  ASSERT_TRUE(f.Doc.SavePalettesToFilePerform(path));
  TMemoryStream saved;
  f.Font.SavePalettesToStream(saved);
  // Two recorded edits separate the font from the file, one colour and one palette more. Undoing
  // the load must lead back to this changed state of four palettes, not to the saved one.
  f.Doc.SetPaletteColor(0, 0, 0x11223344u);
  f.Doc.AddNewPalette();
  TMemoryStream changed;
  f.Font.SavePalettesToStream(changed);
  ASSERT_TRUE(f.Doc.LoadPalettesFromFilePerform(path));
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Load Palettes");
  TMemoryStream loaded;
  f.Font.SavePalettesToStream(loaded);
  EXPECT_TRUE(loaded.Bytes() == saved.Bytes());
  f.Doc.PerformUndo(1);
  TMemoryStream undone;
  f.Font.SavePalettesToStream(undone);
  EXPECT_TRUE(undone.Bytes() == changed.Bytes());
  f.Doc.PerformRedo(1);
  TMemoryStream redone;
  f.Font.SavePalettesToStream(redone);
  EXPECT_TRUE(redone.Bytes() == saved.Bytes());
}

TEST(PaletteFiles, OlderVersionsTurnInterfaceColoursIntoARGB) {
  TTempFolder folder("vc-cpal");
  for (uint16_t version : {uint16_t{0}, uint16_t{1}}) {
    SCOPED_TRACE(version);
    TColourDocument f;
    const std::vector<uint32_t> colours{0xFF102030u, 0xFF405060u, 0x80708090u, 0xFFA0B0C0u};
    const std::string path = folder.Write("old.cpal", PaletteFile("cpal", version, 4, {colours, colours}));
    ASSERT_TRUE(f.Doc.LoadPalettesFromFilePerform(path));
    ASSERT_EQ(f.Font.Palettes().Count(), 2);
    EXPECT_EQ(f.Font.Palettes().Items(1).ForegroundColor, 0xFFFF0000u);  // 000000FF: red
    EXPECT_EQ(f.Font.Palettes().Items(1).BackgroundColor, 0xFFFFFFFFu);
    // Only the foreground and background colours of an older file are converted. The entries are
    // ARGB already and keep their alpha, so 0x80708090 must arrive with its bytes in the same
    // order.
    EXPECT_EQ(f.Color(1, 2), 0x80708090u);
  }
}

// Every refused file shows its message, leaves the palettes as they were
// and records nothing; huge counts in a small file are refused before
// anything is allocated (the sanitizer would report a huge allocation).
TEST(PaletteFiles, BadFilesAreRefusedWithNothingChanged) {
  TTempFolder folder("vc-cpal");
  const std::vector<uint32_t> eight(8, 0xFF000000u);
  // Without palettes the file is just the header, so bytes 8 and 9 are the palette count. The
  // announced data would need 65535 * 65535 * 4 bytes, about 17 GB, while only 64 bytes follow.
  std::string huge = PaletteFile("cpal", 2, 0xFFFF, {});
  huge[8] = '\xFF';
  huge[9] = '\xFF';  // 65535 palettes of 65535 entries announced
  huge += std::string(64, '\0');
  // The full file has 10 + 2 * 52 = 114 bytes. Losing 5 removes the last entry and one byte of the
  // entry before it, so the first palette is readable and must still not reach the font.
  std::string cut = PaletteFile("cpal", 2, 10, {std::vector<uint32_t>(10, 1u), std::vector<uint32_t>(10, 2u)});
  cut.resize(cut.size() - 5);
  // The second palette has 11 entries where the header and the first palette say 10. Palettes
  // share one entry numbering, so unequal lengths cannot be taken over.
  std::string uneven = PaletteFile("cpal", 2, 10, {std::vector<uint32_t>(10, 1u), std::vector<uint32_t>(11, 2u)});
  const struct {
    const char* Name;
    std::string Bytes;
    // Only the start is compared because the full text may go on with the path and the cause. The
    // upper-case and version 3 files also contain no palettes, yet they must report their
    // signature or version, which fixes the order of the checks.
    std::string Message;  // the start of the message
  } cases[] = {
      {"upper-case signature", PaletteFile("CPAL", 2, 10, {}), "Unknown Palette Format."},
      {"version 3", PaletteFile("cpal", 3, 10, {}), "Unsupported Palette Format."},
      {"8 entries for 10",
       PaletteFile("cpal", 2, 8, {eight}),
       "Could not replace existing palettes. Please ensure the existing number of color entries (10) does not "
       "exceed the number of entries from file (8)."},
      {"cut header", std::string("cpal\x00", 5), "Stream read error"},
      {"huge counts", huge, "Could not load palettes from "},
      {"cut palettes", cut, "Could not load palettes from "},
      {"palettes of different lengths", uneven, "Could not load palettes from "},
      {"no palettes", PaletteFile("cpal", 2, 10, {}), "Could not load palettes from "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TColourDocument f;
    f.Font.BeginUpdate();
    // Inserting six times at index 4 takes the four entries to 10. The cases depend on that
    // number: 8 entries are refused as too few, and the files of 10 get past that check and have
    // to fail for their own reason.
    for (int e = 0; e < 6; ++e) f.Font.InsertPaletteColor(4, 0xFF000000u);  // 10 entries
    f.Font.EndUpdate();
    TRecordedMessages messages;
    const std::vector<uint8_t> before = f.ColourSnap();
    EXPECT_FALSE(f.Doc.LoadPalettesFromFilePerform(folder.Write("bad.cpal", c.Bytes)));
    // Exactly one message per file: a refusal must not be reported a second time by a caller
    // further up.
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0].substr(0, c.Message.size()), c.Message) << messages.Messages[0];
    EXPECT_TRUE(f.ColourSnap() == before);
    EXPECT_EQ(f.Steps(), 0);
  }
  // 12 entries replace every palette of a font with 10.
  TColourDocument f;
  f.Font.BeginUpdate();
  for (int e = 0; e < 6; ++e) f.Font.InsertPaletteColor(4, 0xFF000000u);
  f.Font.EndUpdate();
  ASSERT_TRUE(f.Doc.LoadPalettesFromFilePerform(
      folder.Write("twelve.cpal", PaletteFile("cpal", 2, 12, {std::vector<uint32_t>(12, 7u)}))));
  // More entries than before are accepted, because every existing entry index stays valid. The
  // single palette of the file replaces all three, so loading does not merge or append.
  EXPECT_EQ(f.Font.Palettes().Count(), 1);
  EXPECT_EQ(f.Font.PaletteColorsCount(), 12);
  // A missing file: its open error.
  TRecordedMessages messages;
  EXPECT_FALSE(f.Doc.LoadPalettesFromFilePerform(folder.Path() + "/missing.cpal"));
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_NE(messages.Messages[0].find("missing.cpal"), std::string::npos);
  // A folder that does not exist: the save's error, nothing written.
  EXPECT_FALSE(f.Doc.SavePalettesToFilePerform(folder.Path() + "/no/such/folder/p.cpal"));
  // The recorder still holds the message about the missing file, so 2 means that the failed save
  // added exactly one.
  EXPECT_EQ(messages.Messages.size(), 2u);
}

// ---------------------------------------------------------------------------
// A COLRv0/CPAL font made by fontTools: a palette colour and the member
// order changed and exported differ from the original's export by exactly
// these edits; after undo the exported tables are equal.

TEST(ColourCommands, AColourFontsExportShowsExactlyTheEdits) {
  TTempFolder folder("vc-colr");
  const std::string source = folder.Path() + "/colr.ttf";
  // The script writes the font to the given path, and its output is shown if it fails. Nothing
  // after this line has a meaning without the file, hence the ASSERT.
  const TOracleResult made = RunOracle(kOracle, {"colr-fixture", source});
  ASSERT_EQ(made.Status, 0) << made.Output;
  std::unique_ptr<TTestDocument> doc = ImportFont(source);
  TFontContainer& font = doc->FontContainer();
  auto exportTo = [&](const std::string& aName) {
    // Each export uses the same options and a new exporter, so any difference between two files
    // comes from the font. Glyph names are included so that the summary can name the layers.
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    options.ColorFormat = TColorFormat::cfCOLR;
    TOpenTypeExporter exporter(font, options, nullptr);
    TMemoryStream stream;
    exporter.ExportToStream(stream);
    return folder.Write(aName, stream.Bytes());
  };
  auto summary = [](const std::string& aPath) {
    const TOracleResult r = RunOracle(kOracle, {"colour-summary", aPath});
    EXPECT_EQ(r.Status, 0) << r.Output;
    return r.Lines();
  };
  const std::string before = exportTo("before.ttf");
  std::vector<std::string> want = summary(before);
  // The whole starting summary is asserted, since the expected result is made from it by replacing
  // two lines. Palette 0 is left as it is and so must come out unchanged.
  ASSERT_EQ(want, (std::vector<std::string>{"palette 0 FF0000FF 00FF00FF 0000FFFF",
                                            "palette 1 00FFFFFF FF00FFFF FFFF00FF", "layers A B/0 C/1 D/2"}));
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(font.GlyphByName("A", a) && a);
  // The document takes ARGB and the summary prints RGBA, so 0xFF123456 is expected as 123456FF. It
  // is entry 2 of palette 1, the third colour on that line.
  doc->SetPaletteColor(1, 2, 0xFF123456u);
  a->HostColorSelection().Clear();
  // The order command works on the selected member and refuses more than one. Layer 0 is B, and
  // bringing it to the front moves it to the end: C, D, B. Each layer keeps its entry number, so B
  // is still on 0.
  a->HostColorSelection().AddSelection(0);
  doc->ColorGlyphOrder(a->GlyphIndex(), TOrderAction::oaBringToFront);
  const std::string edited = exportTo("edited.ttf");
  want[1] = "palette 1 00FFFFFF FF00FFFF 123456FF";
  want[2] = "layers A C/1 D/2 B/0";
  EXPECT_EQ(summary(edited), want);
  // Both edits are undone in one call. The result is compared with the first export and not with
  // the imported file, so differences that the exporter itself makes do not count.
  doc->PerformUndo(2);
  const std::string undone = exportTo("undone.ttf");
  const TOracleResult same = RunOracle(kOracle, {"colour-equal", before, undone});
  EXPECT_EQ(same.Lines(), (std::vector<std::string>{"equal"}));
}

// ---------------------------------------------------------------------------
// The Qt host

QApplication& App() {
  // QApplication keeps references to argc and argv for its whole life, so they are static. There
  // may be only one application object in a process, so an existing one is reused, and a new one
  // is never deleted here.
  static int argc = 1;
  static char name[] = "vc_test_document";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// Save Palettes and Load Palettes answered in the program's file dialog;
// a used entry's message read from the message box and closed.
TEST(ColourCommands, TheQtHostAsksForFilesAndShowsTheMessage) {
  App();
  TTempFolder folder("vc-cpal-qt");
  TQtDocumentUI host(nullptr);
  TColourDocument f;
  const std::string path = folder.Path() + "/saved.cpal";
  QString title;
  QStringList filters;
  auto answer = [&](const std::string& aPath) {
    // Must be called before the command that opens the dialog, because that command blocks until
    // the dialog is closed. The timer fires inside the dialog's own event loop. By then answer has
    // returned, so the path is captured by copy, while title and filters live in the test.
    QTimer::singleShot(0, [&, aPath] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      dialog->selectFile(QString::fromStdString(aPath));
      // accept is protected in QFileDialog but public in QDialog. The call through the base is
      // virtual, so the file dialog's own handling of the selected name still runs.
      static_cast<QDialog*>(dialog)->accept();
    });
  };
  answer(path);
  f.Doc.SavePalettesToFile();
  EXPECT_EQ(title, "Save Palettes");
  EXPECT_EQ(filters, QStringList{"Palettes (*.cpal)"});
  ASSERT_TRUE(std::filesystem::exists(path));

  f.Doc.SetPaletteColor(0, 0, 0x11111111u);
  answer(path);
  f.Doc.LoadPalettesFromFile();
  EXPECT_EQ(title, "Load Palettes");
  EXPECT_EQ(f.Color(0, 0), 0xFF000000u);
  // The two steps are the colour change and the load. Saving the palettes recorded nothing.
  EXPECT_EQ(f.Steps(), 2);

  InstallQtDialogs();
  QString text;
  // Queued before the deletion for the same reason as the file answers: the message box blocks
  // DeletePaletteColor until it is accepted.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    box->accept();
  });
  f.Doc.DeletePaletteColor(1);
  // The message function is global, so it is cleared here to keep later tests from opening a real
  // box that nobody would close.
  SetMessageDlgFunction({});
  EXPECT_EQ(text.toStdString(),
            "This color can't be removed, as it is in use by 1 glyphs. First referenced glyph has index 0.");
  EXPECT_EQ(f.Font.PaletteColorsCount(), 4);
  EXPECT_EQ(f.Steps(), 2);
}

}  // namespace
}  // namespace vc::testing
