// The font document's glyph-level steps: names, code points, export flags
// and the glyph order, each through do, undo, redo and undo against font
// snapshots; the guards before glyphs are deleted; the reference-artwork
// commands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "document/glyph_command_hosts.h"
#include "document/qt/document_ui_qt.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "document_test_support.h"
#include "model/layerspanel_persistence.h"
#include "model/vellumcraft_project.h"
#include "runtime/kbl_dialogs.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

// Runs the document's glyph-level commands on small documents built in memory, and once on a real
// font, and judges them by byte snapshots of the font and by the undo count. A test passes its
// command as a lambda to ExpectOneReversibleStep, so checks inside the lambda see the font right
// after the first do and checks after the helper see it undone. The name dialog, the order-file
// reader and the message function are process-wide slots: a double fills its slot when constructed
// and releases it when destroyed, so its scope decides what a command finds there.
class GlyphCommands : public ActionTest {};

// A document whose glyphs are named aNames in that order.
struct TNamedDocument : TShiftDocument {
  // The base gets as many glyphs as there are names, then glyph i takes aNames[i]: {"a", "b", "c",
  // ""} makes four glyphs, with glyph 3 unnamed. The names are set on the font directly, past the
  // document's commands, so a fresh document still counts no undo steps.
  explicit TNamedDocument(const std::vector<std::string>& aNames) : TShiftDocument(static_cast<int32_t>(aNames.size())) {
    for (size_t i = 0; i < aNames.size(); ++i) Font.Items(static_cast<int32_t>(i))->SetName(aNames[i]);
  }
  // Reads the names by current position, so one comparison shows a rename as well as a changed
  // glyph order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int32_t g = 0; g < Font.Count(); ++g) names.push_back(Font.Items(g)->Name());
    return names;
  }
  // Counts the steps that can still be undone. PerformUndo takes the step off this count again,
  // which is why tests read 0 after undoing.
  int32_t Steps() { return Doc.UndoRedoRepeat().UndoCount(); }
};

// The command makes one step titled aTitle; undo, redo and undo again give
// the snapshots from before and after it.
void ExpectOneReversibleStep(TShiftDocument& f, const std::string& aTitle, const std::function<void()>& aCommand) {
  // The count is kept as a starting value instead of assuming 0, and the helper ends with the font
  // and the count back where they began. Several calls can therefore follow one another on the
  // same document.
  const int32_t steps = f.Doc.UndoRedoRepeat().UndoCount();
  const std::vector<uint8_t> before = f.Snap();
  aCommand();
  // Has to stop here when the count is wrong: the undo below would otherwise act on some other
  // step or on none. The assertion leaves the helper alone, and the calling test carries on.
  ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), aTitle);
  // Taken before the undo, as the state the redo must reproduce byte for byte.
  const std::vector<uint8_t> after = f.Snap();
  // Keeps the test from passing emptily. With a command that did nothing, the snapshot comparisons
  // below would hold without undo or redo doing any work.
  EXPECT_FALSE(after == before) << "the command changed nothing";
  f.Doc.PerformUndo(1);
  EXPECT_TRUE(f.Snap() == before) << "undo: " << SnapshotDifference(f.Snap(), before);
  f.Doc.PerformRedo(1);
  EXPECT_TRUE(f.Snap() == after) << "redo: " << SnapshotDifference(f.Snap(), after);
  // Undoing once more shows that the redo left a usable record behind. A redo that brought the
  // font forward but recorded the wrong old values would pass the check above and fail this one.
  f.Doc.PerformUndo(1);
  EXPECT_TRUE(f.Snap() == before) << "second undo: " << SnapshotDifference(f.Snap(), before);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), steps);
}

// ---------------------------------------------------------------------------
// Names

class TNameDialogDouble final : public IGlyphNameDialog {
public:
  // Holds the scripted answer: which glyphs to mark, their new names, and whether the user
  // confirms. fPrevious is declared last and so is initialised last, which means the dialog goes
  // into the slot with its answer already in place. The install call hands back the entry it
  // replaced.
  TNameDialogDouble(std::vector<int32_t> aGlyphs, std::vector<std::string> aNames, bool aConfirm = true)
      : fGlyphs(std::move(aGlyphs)), fNames(std::move(aNames)), fConfirm(aConfirm), fPrevious(InstallGlyphNameDialog(this)) {}
  // Puts the earlier entry back, so doubles must be destroyed in the reverse order of their
  // construction, as scopes do.
  ~TNameDialogDouble() override { InstallGlyphNameDialog(fPrevious); }
  bool FreeEdit = false;
  int Shown = 0;
  // A cancelled dialog returns false with both outputs untouched. A confirmed one marks the glyphs
  // and hands over one name per marked glyph: {1, 3} with {"beta", "delta"} makes glyph 1 "beta"
  // and glyph 3 "delta".
  bool Execute(TFontContainer&, const TSelectedGlyphList&, bool aFreeEdit, TSelectedGlyphList& aGlyphs,
               std::vector<std::string>& aNewNames) override {
    // Counted ahead of the cancel check, so a cancelled showing counts as well.
    ++Shown;
    FreeEdit = aFreeEdit;
    if (!fConfirm) return false;
    for (int32_t g : fGlyphs) aGlyphs.SetSelected(g, true);
    aNewNames = fNames;
    return true;
  }

private:
  std::vector<int32_t> fGlyphs;
  std::vector<std::string> fNames;
  bool fConfirm;
  // The entry to put back, not owned; null when the slot was empty.
  IGlyphNameDialog* fPrevious;
};

// Every block leaves the font undone, so each starts from the same four names and the final
// comparison covers the whole sequence. The empty fourth name is there to see that an unnamed
// glyph comes back unnamed.
TEST_F(GlyphCommands, NameStepsRestoreEveryName) {
  TNamedDocument f({"a", "b", "c", ""});
  ExpectOneReversibleStep(f, "Clear Glyph Names", [&] { f.Doc.ClearGlyphNames(); });
  ExpectOneReversibleStep(f, "Generate Glyph Names", [&] {
    f.Doc.GenerateGlyphNames();
    // Glyph 3 had no name before, so generating must fill gaps and not just rewrite names that
    // exist.
    EXPECT_FALSE(f.Font.Items(3)->Name().empty());
  });
  {
    // The braces matter: the double leaves the slot at the end of its block, and the last call of
    // this test depends on finding the slot empty.
    TNameDialogDouble dialog({1, 3}, {"beta", "delta"});
    ExpectOneReversibleStep(f, "Change Glyph Names", [&] {
      f.Doc.ChangeGlyphNames(true);
      EXPECT_EQ(f.Names(), (std::vector<std::string>{"a", "beta", "c", "delta"}));
    });
    // The argument of ChangeGlyphNames arrives at the dialog unchanged.
    EXPECT_TRUE(dialog.FreeEdit);
  }
  {
    // Confirmed with nothing to rename: still a step.
    TNameDialogDouble dialog({}, {});
    f.Doc.ChangeGlyphNames(false);
    // Counted by hand because ExpectOneReversibleStep rejects a command that leaves the font as it
    // was.
    EXPECT_EQ(f.Steps(), 1);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Change Glyph Names");
    // Brings the count back to 0, which the cancelled case below compares against.
    f.Doc.PerformUndo(1);
  }
  {
    TNameDialogDouble dialog({1}, {"x"}, false);
    f.Doc.ChangeGlyphNames(false);
    // The dialog did appear, so the missing step comes from the refusal and not from the command
    // stopping earlier.
    EXPECT_EQ(dialog.Shown, 1);
    EXPECT_EQ(f.Steps(), 0);
  }
  // With the doubles gone the slot is empty again, and the command answers with an exception
  // instead of silently doing nothing.
  try {
    f.Doc.ChangeGlyphNames(false);
    ADD_FAILURE() << "no dialog installed, yet it ran";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Renaming glyphs is not available yet");
  }
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"a", "b", "c", ""}));
}

// Walks through refusals that arise at different points of SetGlyphNames. After them the step
// count and the names must be as before, so the command has to find these faults in its input
// before it changes the font.
TEST_F(GlyphCommands, BadNameListsChangeNothing) {
  TNamedDocument f({"a", "b"});
  TSelectedGlyphList glyphs;
  glyphs.SetSelected(1, true);
  // One marked glyph against two names: the lengths disagree.
  EXPECT_THROW(f.Doc.SetGlyphNames(glyphs, {"x", "y"}), EListError);
  // Now two glyphs are marked and the lengths agree, which leaves the index as the reason: the
  // font has glyphs 0 and 1, but no glyph 7.
  glyphs.SetSelected(7, true);
  EXPECT_THROW(f.Doc.SetGlyphNames(glyphs, {"x", "y"}), EListError);
  // A current name the record cannot hold (more than 32,767 UTF-16 units).
  f.Font.Items(1)->SetName(std::string(32768, 'n'));
  TSelectedGlyphList one;
  one.SetSelected(1, true);
  // The new name "short" would fit. What fails is writing the old one into the undo record: 32,768
  // letters are 32,768 UTF-16 units, one more than the record can hold.
  EXPECT_THROW(f.Doc.SetGlyphNames(one, {"short"}), EWriteException);
  EXPECT_EQ(f.Steps(), 0);
  EXPECT_EQ(f.Font.Items(1)->Name(), std::string(32768, 'n'));
  EXPECT_EQ(f.Font.Items(0)->Name(), "a");
  // A new name the undo's record could not hold.
  TSelectedGlyphList first;
  first.SetSelected(0, true);
  // The font's current name "a" is harmless here. The new name is checked too, because undoing the
  // change would have to record it for the redo, and by then it would be too late to refuse.
  EXPECT_THROW(f.Doc.SetGlyphNames(first, {std::string(32768, 'm')}), EWriteException);
  EXPECT_EQ(f.Steps(), 0);
  EXPECT_EQ(f.Font.Items(0)->Name(), "a");
}

// ---------------------------------------------------------------------------
// Code points

TEST_F(GlyphCommands, DeletingCodepointsRecordsOnlyTheMappedOnes) {
  // Glyph 0 gets 'a'; glyph 1 gets two code points, so the deletion must strip both from one glyph
  // and the undo must give both back.
  TNamedDocument f({"a", "b", "c"});
  f.Font.BeginUpdate();
  f.Font.AddCharacter('a', 0);
  f.Font.AddCharacter('b', 1);
  // 0x62 is 'b', so this is 0x162. The two codes share their low byte, and a record that kept less
  // than the full value would mix them up.
  f.Font.AddCharacter(0x62 + 0x100, 1);
  f.Font.EndUpdate();
  TIntegerList list;
  // Holds an unmapped code point and a repeated one on purpose. 'z' has nothing to remove, and the
  // second 'b' is already dealt with by the first.
  for (int32_t cp : {int32_t{'z'}, int32_t{'b'}, 0x162, int32_t{'b'}}) list.Add(cp);
  ExpectOneReversibleStep(f, "Remove Codepoints", [&] {
    f.Doc.DeleteCodepoints(list);
    EXPECT_EQ(f.Font.GlyphIndexByCodepoint('b'), -1);
    EXPECT_EQ(f.Font.GlyphIndexByCodepoint(0x162), -1);
    EXPECT_EQ(f.Font.GlyphIndexByCodepoint('a'), 0);
  });
  // The record names the two mapped code points once each.
  f.Doc.DeleteCodepoints(list);
  // The helper ended with the step undone, so the command was run once more to have a record to
  // read. Its layout is a big-endian 32-bit count followed by pairs of code point and glyph index:
  // 2, then 'b' with 1, then 0x162 with 1.
  TBytesStream record(NewestUndoRecord(f.Doc));
  EXPECT_EQ(ReadInt32BE(record), 2);
  EXPECT_EQ(ReadInt32BE(record), 'b');
  EXPECT_EQ(ReadInt32BE(record), 1);
  EXPECT_EQ(ReadInt32BE(record), 0x162);
  EXPECT_EQ(ReadInt32BE(record), 1);
  // Five integers make up the whole record; an entry for 'z' or a second one for 'b' would leave
  // bytes over.
  EXPECT_EQ(record.Remaining(), 0);
  f.Doc.PerformUndo(1);

  // None mapped, or none at all: no step.
  TIntegerList unmapped;
  unmapped.Add('z');
  f.Doc.DeleteCodepoints(unmapped);
  f.Doc.DeleteCodepoints(TIntegerList());
  EXPECT_EQ(f.Steps(), 0);
}

// ---------------------------------------------------------------------------
// Export flags

TEST_F(GlyphCommands, ExportFlagsRestoreEachGlyphsOwnFlags) {
  TNamedDocument f({"a", "b", "c", "d"});
  using EO = TGlyphExportOption;
  // The glyphs start with different flag sets, one of them empty and one with a reserved flag. An
  // undo that gave the selection a common value, or dropped a flag it did not know, would show in
  // the snapshot.
  f.Font.Items(0)->SetExportOptions({EO::eoWeb});
  f.Font.Items(1)->SetExportOptions({EO::eoNone, EO::eoReserved8});
  f.Font.Items(2)->SetExportOptions({});
  f.Font.Items(3)->SetExportOptions({EO::eoAll});
  // Glyph 3 stays outside the selection and must keep eoAll through the command.
  f.Select({0, 1, 2});
  ExpectOneReversibleStep(f, "Include in Exports", [&] {
    // Tag 2 replaces the whole set instead of adding to it: glyph 1 loses eoNone and eoReserved8
    // and is left with just eoDesktop.
    f.Doc.ActionGlyphExportChange(2);
    for (int32_t g = 0; g < 3; ++g) EXPECT_EQ(f.Font.Items(g)->ExportOptions(), TGlyphExportOptions{EO::eoDesktop});
    EXPECT_EQ(f.Font.Items(3)->ExportOptions(), TGlyphExportOptions{EO::eoAll});
  });
  EXPECT_EQ(f.Font.Items(1)->ExportOptions(), (TGlyphExportOptions{EO::eoNone, EO::eoReserved8}));

  // Another tag records the flags and leaves them.
  const std::vector<uint8_t> before = f.Snap();
  // Tag 9 still makes a step although no flag changes, so the helper, which insists on a change,
  // cannot be used here.
  f.Doc.ActionGlyphExportChange(9);
  EXPECT_EQ(f.Steps(), 1);
  EXPECT_TRUE(f.Snap() == before);
  f.Doc.PerformUndo(1);

  // A selection the 16-bit record cannot count raises before anything.
  f.Doc.SelectedGlyphList().Clear();
  // Runs up to and including 0xFFFF, which marks 65,536 entries, one more than the 65,535 a 16-bit
  // count can express.
  for (int32_t g = 0; g <= 0xFFFF; ++g) f.Doc.SelectedGlyphList().SetSelected(g, true);
  EXPECT_THROW(f.Doc.ActionGlyphExportChange(0), EWriteException);
  EXPECT_EQ(f.Steps(), 0);
  // Glyph 3 is part of this selection, so its unchanged flags show that the refusal came before
  // any were written.
  EXPECT_EQ(f.Font.Items(3)->ExportOptions(), TGlyphExportOptions{EO::eoAll});
}

// ---------------------------------------------------------------------------
// Glyph order

TEST_F(GlyphCommands, SortingByNameUndoesToTheExactOrder) {
  // Glyph 0 is special and stays first.
  TNamedDocument f({".notdef", "d", "b", "c", "a", "e"});
  ExpectOneReversibleStep(f, "Sort Glyphs", [&] {
    f.Doc.SortGlyphs(TGlyphSortBy::gsbName);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{".notdef", "a", "b", "c", "d", "e"}));
    // A glyph also knows its own index, and other code finds it by that number. The sort has to
    // renumber the glyphs along with moving them.
    for (int32_t g = 0; g < f.Font.Count(); ++g) EXPECT_EQ(f.Font.Items(g)->GlyphIndex(), g);
  });
  // The starting order d, b, c, a, e follows no sorting rule, so undo can reach it only from a
  // recorded order and not by sorting again.
  EXPECT_EQ(f.Names(), (std::vector<std::string>{".notdef", "d", "b", "c", "a", "e"}));
}

// Adds a temporary folder for order files. The test framework builds a new fixture object for each
// test, so no test meets files written by another.
class OrderFiles : public GlyphCommands {
protected:
  std::string Write(const std::string& aName, const std::string& aBytes) { return fFolder.Write(aName, aBytes); }
  TTempFolder fFolder;
};

TEST_F(OrderFiles, LinesGiveTheOrderAndUnnamedGlyphsFollow) {
  struct TCase {
    const char* Label;
    std::string Bytes;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"b, a, empty line", "b\na\n\n", {"b", "a", "c", "d"}},
      {"CR LF, blanks and a byte-order mark", "\xEF\xBB\xBF  c \r\nd\r\n", {"c", "d", "a", "b"}},
      {"a name on lines 2 and 6 sorts by line 6", "c\na\nb\nx\ny\na\n", {"c", "b", "a", "d"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TNamedDocument f({"a", "b", "c", "d"});
    const std::string path = Write("order.txt", c.Bytes);
    ExpectOneReversibleStep(f, "Sort Glyphs", [&] {
      f.Doc.PerformSortGlyphsFromFile(path);
      EXPECT_EQ(f.Names(), c.Expected);
    });
  }
  // Names the font does not have: a step that keeps the order.
  TNamedDocument f({"a", "b", "c", "d"});
  // Order and snapshot stay the same here, so the step is counted directly and not through the
  // helper.
  f.Doc.PerformSortGlyphsFromFile(Write("order.txt", "x\ny\n"));
  EXPECT_EQ(f.Steps(), 1);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(OrderFiles, AnUnreadableFileRecordsNothing) {
  // Starts out of alphabetical order, so even a partly applied sort would show in the closing
  // comparison.
  TNamedDocument f({"b", "a"});
  EXPECT_THROW(f.Doc.PerformSortGlyphsFromFile(fFolder.Path() + "/missing.txt"), EReadException);
  EXPECT_EQ(f.Steps(), 0);
  // Without the UFO reader (the program always installs one) a ".plist" is
  // not read either.
  try {
    f.Doc.PerformSortGlyphsFromFile(Write("lib.plist", "<plist/>"));
    ADD_FAILURE() << "no exception";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Internal error: no UFO glyph order reader is installed");
  }
  EXPECT_EQ(f.Steps(), 0);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"b", "a"}));
}

// Widgets need a QApplication, and a process can have just one, so an existing instance is reused.
// argc, name and argv are static because Qt keeps referring to them for as long as the application
// object lives; the object itself is never deleted.
QApplication& App() {
  static int argc = 1;
  static char name[] = "vc_test_document";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// The user picks the order file in the program's file dialog; a cancelled
// dialog sorts nothing.
TEST_F(OrderFiles, SortGlyphsFromFileAsksThroughTheFileDialog) {
  // Has to come before any widget or timer is used.
  App();
  const std::string path = Write("order.txt", "c\nb\n");
  TQtDocumentUI host(nullptr);
  TNamedDocument f({"a", "b", "c"});
  QStringList filters;
  // SortGlyphsFromFile blocks inside the modal dialog's own event loop, so the answer must be
  // queued beforehand. The zero timer fires once that loop runs. Capturing locals by reference
  // works because the blocked call below is still on the stack at that moment.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    dialog->selectFile(QString::fromStdString(path));
    // QFileDialog declares accept as protected. Through the QDialog base the slot is public, and
    // being virtual it still runs the file dialog's version.
    static_cast<QDialog*>(dialog)->accept();  // as the Open button does
  });
  f.Doc.SortGlyphsFromFile();
  EXPECT_EQ(filters, (QStringList{"All Files (*.*)", "All Text Files (*.txt)", "All UFO Order Files (lib.plist)"}));
  // The file lists c and b; a is not in it and moves to the end.
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(f.Steps(), 1);

  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    qobject_cast<QDialog*>(dialog)->reject();
  });
  f.Doc.SortGlyphsFromFile();
  // Still the one step from the first sort, so the cancelled dialog added nothing.
  EXPECT_EQ(f.Steps(), 1);
}

// Stands in for the UFO reader by letting a Python script parse the plist, and notes which paths
// were asked for. Like the dialog double it takes the slot on construction and gives the earlier
// entry back on destruction.
class TOrderReaderDouble final : public IGlyphOrderFileReader {
public:
  TOrderReaderDouble() : fPrevious(InstallGlyphOrderFileReader(this)) {}
  ~TOrderReaderDouble() override { InstallGlyphOrderFileReader(fPrevious); }
  std::vector<std::string> Read;
  // The names of the plist's public.glyphOrder array, as Python's plistlib
  // reads them.
  std::vector<std::string> ReadGlyphOrder(const std::string& aFilename) override {
    Read.push_back(aFilename);
    const TOracleResult r = RunOracle("document/oracle/plist_glyph_order.py", {aFilename});
    // A failed script becomes the exception type of an unreadable file, with the script's output
    // as its text.
    if (r.Status != 0) throw EReadException(r.Output);
    std::vector<std::string> names;
    std::string line;
    // A name is taken over when its newline arrives. Text after the last newline would be dropped,
    // so the script must end each name with one; an empty line would give an empty name.
    for (char ch : r.Output) {
      if (ch == '\n') {
        names.push_back(line);
        line.clear();
      } else {
        line += ch;
      }
    }
    return names;
  }

private:
  IGlyphOrderFileReader* fPrevious;
};

TEST_F(OrderFiles, AUfoGlyphOrderGoesThroughTheReader) {
  const std::string ufo = fFolder.Path() + "/Order.ufo";
  const TOracleResult made = RunOracle("document/oracle/write_ufo_glyph_order.py", {ufo, "d", "b", "zz", "a"});
  // Status 77 is treated as ufoLib2 not being installed and is handled before the assertion below,
  // where any other non-zero status counts as a failure.
  VC_REQUIRE(made.Status != 77, "python3-ufolib2", "ufoLib2");
  ASSERT_EQ(made.Status, 0) << made.Output;
  TOrderReaderDouble reader;
  TNamedDocument f({"a", "b", "c", "d"});
  ExpectOneReversibleStep(f, "Sort Glyphs", [&] {
    f.Doc.PerformSortGlyphsFromFile(ufo + "/lib.plist");
    // "zz" is not in the font and is passed over, while "c" is not in the file and goes last.
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"d", "b", "a", "c"}));
  });
  // "lib.PLIST" is a text order file.
  TNamedDocument g({"a", "b"});
  g.Doc.PerformSortGlyphsFromFile(Write("lib.PLIST", "b\n"));
  EXPECT_EQ(g.Names(), (std::vector<std::string>{"b", "a"}));
  // One entry proves two things: the redo inside the helper used the recorded order instead of
  // reading the plist again, and "lib.PLIST" never reached this reader.
  EXPECT_EQ(reader.Read.size(), 1u);
}

TEST_F(GlyphCommands, DamagedOrderRecordsAreMisfits) {
  TNamedDocument f({"b", "a", "c"});
  f.Doc.SortGlyphs(TGlyphSortBy::gsbName);
  TMemoryStream damaged;
  // Three values for three glyphs, so the length is right, but 0 appears twice and 2 is missing.
  // Following it would place one glyph twice and lose another.
  for (int32_t v : {0, 0, 1}) WriteInt32(damaged, v);
  // Writing leaves the position at the end, and the restore reads from the current position;
  // without the rewind it would see an empty record.
  damaged.SetPosition(0);
  const std::vector<uint8_t> before = f.Snap();
  EXPECT_THROW(f.Doc.RestoreGlyphOrder(nullptr, damaged), FontException);
  TMemoryStream shortRecord;
  // One index where three are needed.
  WriteInt32(shortRecord, 0);
  shortRecord.SetPosition(0);
  EXPECT_THROW(f.Doc.RestoreGlyphOrder(nullptr, shortRecord), FontException);
  // Both records must be refused before the first glyph moves, or the font would be left half
  // reordered.
  EXPECT_TRUE(f.Snap() == before);
}

// DejaVu Sans sorted by name: the exported glyph order is the document's
// names sorted by the same rule in Python; after undo every exported table
// equals the export before the sort.
TEST_F(OrderFiles, ARealFontSortedByNameExportsInThatOrderAndUndoesExactly) {
  VC_REQUIRE_FILE(kDejaVuSans);
  // Points settings lookups that follow this variable at the temporary folder, so a developer's
  // own configuration does not affect the exports.
  setenv("XDG_CONFIG_HOME", (fFolder.Path() + "/config").c_str(), 1);
  std::unique_ptr<TTestDocument> doc = ImportFont(kDejaVuSans);
  TFontContainer& font = doc->FontContainer();
  // The three exports share these options, so a difference between the files comes from the font's
  // state at the time of the call.
  auto exportTo = [&](const std::string& aName) {
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    // Every glyph is written: the tables copied through from the file (MATH
    // here) still name glyphs by their imported position, which a sort does
    // not follow yet, so the glyphs they keep would change with the order.
    options.ExcludeUnusedGlyphs = false;
    TOpenTypeExporter exporter(font, options, nullptr);
    TMemoryStream stream;
    exporter.ExportToStream(stream);
    return fFolder.Write(aName, stream.Bytes());
  };
  const std::string before = exportTo("before.ttf");
  // The names the sort compares, which the importer may have changed from
  // the file's ("nonbreakingspace" is "nbspace" here).
  std::string names;
  // One name per line in document order, collected before the sort: this is the list the script
  // sorts for itself to get the expected order.
  for (int32_t g = 0; g < font.Count(); ++g) names += font.Items(g)->Name() + "\n";
  const std::string namesFile = fFolder.Write("names.txt", names);
  doc->SortGlyphs(TGlyphSortBy::gsbName);
  // The undo below must take back the sort and nothing else, hence exactly one step.
  ASSERT_EQ(doc->UndoRedoRepeat().UndoCount(), 1);
  const std::string sorted = exportTo("sorted.ttf");
  doc->PerformUndo(1);
  const std::string after = exportTo("after.ttf");
  // The script gets the source font, the unsorted names and the three exports. It checks "sorted"
  // against its own ordering and "after" against "before".
  const TOracleResult r = RunOracle("document/oracle/sorted_glyph_order.py", {kDejaVuSans, namesFile, before, sorted, after});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"order ok", "undo ok"}));
}

// ---------------------------------------------------------------------------
// Guards

struct TMessageLog {
  std::vector<std::pair<std::string, TMsgDlgType>> Shown;
  // The installed function captures this, so the log must stay where it was built, and its
  // destructor must empty the slot before Shown goes away.
  TMessageLog() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType aType, TMsgDlgButtons, int) {
      Shown.emplace_back(aMessage, aType);
      // Answers at once, so no real dialog can block the test.
      return 1;
    });
  }
  ~TMessageLog() { SetMessageDlgFunction({}); }
};

TEST_F(GlyphCommands, ColourMembersInUseRefuseTheirDeletion) {
  TNamedDocument f({"x", "y", "z", "w"});
  TMessageLog messages;
  // y and w paint x; z paints nothing.
  f.Font.Items(1)->EditColorGlyphs().Add(f.Font.Items(0), 0);
  f.Font.Items(3)->EditColorGlyphs().Add(f.Font.Items(0), 0);
  struct TCase {
    std::vector<int32_t> Selected;
    bool CanDelete;
    std::string Message;
  };
  // A user of x that is itself being deleted does not count. With {0} both y and w still need x,
  // so 2 users, the first at index 1. With {0, 1} just w at index 3 remains. With {0, 1, 3} no
  // user is left and the deletion may go ahead. An empty selection is refused without a message.
  const TCase cases[] = {
      {{0}, false,
       "Can't perform this operation, as one or more glyphs are in use by 2 colored glyphs. First referenced glyph "
       "has index 1."},
      {{0, 1}, false,
       "Can't perform this operation, as one or more glyphs are in use by 1 colored glyphs. First referenced glyph "
       "has index 3."},
      {{0, 1, 3}, true, ""},
      {{2}, true, ""},
      {{}, false, ""},
  };
  for (const TCase& c : cases) {
    f.Doc.SelectedGlyphList().Clear();
    for (int32_t g : c.Selected) f.Doc.SelectedGlyphList().SetSelected(g, true);
    // Cleared per case so that the count of one message refers to this case alone.
    messages.Shown.clear();
    EXPECT_EQ(f.Doc.CanDeleteSelectedGlyphs(), c.CanDelete) << c.Selected.size();
    if (c.Message.empty()) {
      EXPECT_TRUE(messages.Shown.empty());
    } else {
      ASSERT_EQ(messages.Shown.size(), 1u);
      EXPECT_EQ(messages.Shown[0].first, c.Message);
      EXPECT_EQ(messages.Shown[0].second, TMsgDlgType::mtError);
    }
  }
}

TEST_F(GlyphCommands, AutoAttachGuardTellsTheUser) {
  TNamedDocument f({"a", "b"});
  TMessageLog messages;
  // False means the glyph is not auto-attached, and then the user is told nothing. The true result
  // below comes with exactly one information message.
  EXPECT_FALSE(f.Doc.CheckAutoAttach(*f.Font.Items(0)));
  EXPECT_TRUE(messages.Shown.empty());
  f.Font.Items(0)->SetAutoAttach(true);
  EXPECT_TRUE(f.Doc.CheckAutoAttach(*f.Font.Items(0)));
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.Shown[0].second, TMsgDlgType::mtInformation);
}

// ---------------------------------------------------------------------------
// Contours replaced from another layer

TEST_F(GlyphCommands, ReplacedContoursAndMetricsComeBackWithUndo) {
  TNamedDocument f({"a", "b", "c"});
  // Glyph 1 (hinted) takes glyph 2's outline and metrics.
  TGlyphLayerMaster& target = f.Layer(1, f.Regular);
  TGlyphLayerMaster& source = f.Layer(2, f.Regular);
  THelperBetweenMasters::AddBox(source, 10, 10, 50, 700);
  source.Metrics().InitAW(777);
  // The target's width is the plain number 600, while an expression is stored beside it without
  // taking effect. Undo has to bring back both, the number in force and the dormant text.
  target.Metrics().InitAW(600);
  target.Metrics().SetExpressionAW("=a");  // kept, not in force
  target.Metrics().SetTargetAW(TExpressionTarget::etValue);
  // A precondition: without instructions at the start, the check that they are gone after the
  // replacement would prove nothing.
  ASSERT_FALSE(Instructions(target).empty());
  // The step title is put together from the glyph's index and the text passed in; the glyph's name
  // "b" does not appear in it.
  ExpectOneReversibleStep(f, "Glyph 1 - Replace", [&] {
    f.Doc.ReplaceContoursInGlyph(&target, &source, "Replace");
    EXPECT_EQ(target.Metrics().IntValueAW(), 777);
    EXPECT_EQ(target.Outline().Elements().Count(), source.Outline().Elements().Count());
    // Instructions refer to outline points by number, so those written for the old contours cannot
    // stay with the new ones.
    EXPECT_TRUE(Instructions(target).empty());
  });
  EXPECT_EQ(target.Metrics().IntValueAW(), 600);
  EXPECT_EQ(target.Metrics().ExpressionAW(), "=a");
  EXPECT_FALSE(Instructions(target).empty());
  // A missing target or source makes the call do nothing, without an exception and without a step.
  f.Doc.ReplaceContoursInGlyph(nullptr, &source, "Replace");
  f.Doc.ReplaceContoursInGlyph(&target, nullptr, "Replace");
  EXPECT_EQ(f.Steps(), 0);
}

// ---------------------------------------------------------------------------
// Reference artwork

TEST_F(GlyphCommands, ArtworkOrderMovesWithinItsMaster) {
  // The list: r0 (Regular), b0 (Bold), r1, r2 (Regular).
  struct TCase {
    int Item;  // position among Regular's items
    TOrderAction Action;
    std::vector<std::string> Expected;
  };
  // The start of the list is the front, and moves are measured against items of the same master.
  // Bringing r1 forward puts it before r0, skipping b0; sending r0 backward puts it after r1,
  // which leaves b0 first. Items already at their end stay put, and so does the list under oaUp,
  // which is no artwork move.
  const TCase cases[] = {
      {0, TOrderAction::oaBringForward, {"r0", "b0", "r1", "r2"}},
      {0, TOrderAction::oaBringToFront, {"r0", "b0", "r1", "r2"}},
      {2, TOrderAction::oaSendBackward, {"r0", "b0", "r1", "r2"}},
      {2, TOrderAction::oaBringToFront, {"r2", "r0", "b0", "r1"}},
      {0, TOrderAction::oaSendToBack, {"b0", "r1", "r2", "r0"}},
      {1, TOrderAction::oaBringForward, {"r1", "r0", "b0", "r2"}},
      {0, TOrderAction::oaSendBackward, {"b0", "r1", "r0", "r2"}},
      {1, TOrderAction::oaUp, {"r0", "b0", "r1", "r2"}},
  };
  for (const TCase& c : cases) {
    TNamedDocument f({"a", "b"});
    // Building the document may already have marked the project, so the flag is reset to let it
    // speak for the reordering alone. Adding items directly to the list below does not set it.
    f.Doc.Project().ClearDirtyAfterLoad();
    TReferenceArtworkItems& items = f.Font.Items(0)->EditReferenceArtwork();
    for (auto [name, master] : {std::pair{"r0", f.Regular}, {"b0", f.Bold}, {"r1", f.Regular}, {"r2", f.Regular}})
      items.Add(std::make_unique<TReferenceArtworkItem>(master))->Name = name;
    f.Doc.ReferenceArtworkOrder(f.Font.Items(0), items.FindByMaster(f.Regular)[static_cast<size_t>(c.Item)], c.Action);
    std::vector<std::string> names;
    for (int i = 0; i < items.Count(); ++i) names.push_back(items[i].Name);
    EXPECT_EQ(names, c.Expected) << c.Item << " " << static_cast<int>(c.Action);
    const std::vector<std::string> unchanged{"r0", "b0", "r1", "r2"};
    // The project becomes dirty only if the order really changed.
    EXPECT_EQ(f.Doc.Project().IsDirty(), names != unchanged);
    // Reordering artwork never enters the undo list, so the dirty flag is the one trace it leaves.
    EXPECT_EQ(f.Steps(), 0);
  }
  TNamedDocument f({"a", "b"});
  // Null arguments, and below an item that is not in the glyph's list, must simply be ignored;
  // these calls pass by returning.
  f.Doc.ReferenceArtworkOrder(nullptr, nullptr, TOrderAction::oaBringToFront);
  TReferenceArtworkItem stranger(f.Regular);
  f.Doc.ReferenceArtworkOrder(f.Font.Items(0), &stranger, TOrderAction::oaBringToFront);
}

TEST_F(GlyphCommands, DuplicatedArtworkCopiesEverything) {
  TNamedDocument f({"a", "b"});
  TReferenceArtworkItems& items = f.Font.Items(0)->EditReferenceArtwork();
  TReferenceArtworkItem* source = items.Add(std::make_unique<TReferenceArtworkItem>(f.Bold));
  // The fields get values unlikely to match a new item's defaults, so one forgotten in the copy
  // would stand out.
  source->Format = TReferenceArtworkFormat::rafJPG;
  source->Matrix = {2, 0, 0, 0, 2, 0, 5, 6, 1};
  source->Opacity = 0.25;
  source->Visible = false;
  source->Locked = true;
  source->UseSingleColor = true;
  source->SingleColor = 0xFF102030;
  // Contains a zero byte before the end, so a copy that treated the data as text would come out
  // short.
  const uint8_t image[] = {0xFF, 0xD8, 0xFF, 0x00, 0x11};
  source->ImageData.WriteBuffer(image, sizeof image);
  // The two names cover both naming rules: an unnamed source gives "Copy", and "scan" gives "scan
  // copy".
  for (const char* name : {"", "scan"}) {
    f.Doc.Project().ClearDirtyAfterLoad();
    source->Name = name;
    f.Doc.ActionDuplicateReferenceArtwork(f.Font.Items(0), source);
    // The copy is appended at the end of the list, so the last item is the one just made.
    const TReferenceArtworkItem& copy = items[items.Count() - 1];
    EXPECT_EQ(copy.Name, *name ? std::string(name) + " copy" : "Copy");
    EXPECT_EQ(copy.MasterRef, f.Bold);
    EXPECT_EQ(copy.Format, source->Format);
    EXPECT_EQ(copy.Matrix, source->Matrix);
    EXPECT_EQ(copy.Opacity, 0.25);
    EXPECT_FALSE(copy.Visible);
    EXPECT_TRUE(copy.Locked);
    EXPECT_TRUE(copy.UseSingleColor);
    EXPECT_EQ(copy.SingleColor, source->SingleColor);
    EXPECT_EQ(copy.ImageData.Bytes(), source->ImageData.Bytes());
    EXPECT_TRUE(f.Doc.Project().IsDirty());
  }
  // The source and the two copies; duplicating, like reordering, records no undo step.
  EXPECT_EQ(items.Count(), 3);
  EXPECT_EQ(f.Steps(), 0);
}

}  // namespace
}  // namespace testing
}  // namespace vc
