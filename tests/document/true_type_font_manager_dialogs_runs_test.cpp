// The document's long runs on DejaVu Sans: the transformation record
// (rollback, the "Glyph Transformer" step's undo and redo, a damaged
// record, a 50 % scale against fontTools' TransformPointPen), the font
// properties report against fontTools' recomputed maxp, hhea and head
// values, and the SVG files of the selected glyphs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "action_test_support.h"
#include "document/document_forms.h"
#include "document/transform_recorder.h"
#include "document_test_support.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"
#include "platform/file_io.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/threading_progressthread.h"
#include "tools/transform_program.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

// Takes a document imported from DejaVu Sans through whole transformation runs, a properties
// report and an SVG export, and compares the results with snapshots, a committed file or the JSON
// of a Python script. SetUp cuts the font to twenty glyphs and selects three. ScriptTheRun
// replaces the transform dialog and the worker, so that Transform runs a test's own function
// between the start and the finish of a transformation record. Rollback, undo and redo are judged
// by comparing serialized bytes from before and after.
nlohmann::json RunOracle(const std::string& aScript, const std::string& aArguments) {
  // The process id keeps test processes that run at the same time from writing the same file.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("vc-dialogs-oracle-" + std::to_string(::getpid()) + ".json");
  const std::string script = std::string(VC_SOURCE_DIR) + "/tests/document/oracle/" + aScript;
  // aArguments enters the shell command as it is, so callers quote the font path themselves.
  const std::string command = "/usr/bin/python3 '" + script + "' " + aArguments + " > '" + out.string() + "'";
  // A script that fails gives a null JSON value; callers tell it from a result with is_object().
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(out);
  // Exceptions are switched off here, so output that is not JSON gives a discarded value, which
  // is_object() rejects as well.
  nlohmann::json result = nlohmann::json::parse(in, nullptr, false);
  std::filesystem::remove(out);
  return result;
}

// A worker whose work is a function of the test.
class TScriptedRun final : public TProgressThreadEx {
public:
  // Must be set before the worker runs, since calling an empty std::function throws.
  std::function<void()> Work;
  // The record and the new selection live in the worker object, and the document reaches them
  // through plain pointers, so they last as long as the thread object does.
  TMemoryStream Stream;
  TSelectedGlyphList Selection;

protected:
  void DoWork() override { Work(); }
};

constexpr int32_t kSubsetGlyphs = 20;

// DejaVu Sans cut down to .notdef and the 19 letters A ... S.
std::vector<int64_t> SubsetCodePoints() {
  std::vector<int64_t> codepoints;
  // The constant counts .notdef too, hence the minus one: c runs from 65 to 83, nineteen letters.
  for (int64_t c = 'A'; c < 'A' + kSubsetGlyphs - 1; ++c) codepoints.push_back(c);
  return codepoints;
}

// fFont points into fDoc, so whoever replaces the document must set fFont again. The glyph numbers
// in the tests rest on the cut made in SetUp: 0 to 19 are the font's own, and anything from 20 up
// was added by a run.
class DialogRuns : public ActionTest {
protected:
  // As the first member it is destroyed last, after the recording host and the document.
  TDocumentFormsRestorer fRestore;
  TRecordingUI fUI;
  std::unique_ptr<TTestDocument> fDoc;
  TFontContainer* fFont = nullptr;
  TAnchorClass* fTop = nullptr;

  void SetUp() override {
    ActionTest::SetUp();
    VC_REQUIRE_FILE(kDejaVuSans);
    fDoc = ImportFont(kDejaVuSans);
    fFont = &fDoc->FontContainer();
    KeepOnlyGlyphs(*fFont, SubsetCodePoints());
    // Later code indexes glyphs up to 19 and takes 20 as the first added one, so a wrong cut stops
    // the test here.
    ASSERT_EQ(fFont->Count(), kSubsetGlyphs);
    fTop = new TAnchorClass("top");
    fFont->FeatureSet().AnchorClasses().Add(fTop);
    fDoc->SelectedLayerInstance().SetLayer(fFont->FontMasters().DefaultMaster());
    fDoc->SelectedGlyphList().Clear();
    // Three glyphs, the count the scripted transform dialog expects to be told.
    for (int32_t g : {2, 5, 7}) fDoc->SelectedGlyphList().SetSelected(g, true);
  }

  std::vector<uint8_t> Snap() { return Snapshot(*fFont, fDoc->SelectedGlyphList()); }

  // The snapshot streams of the font's undo pairs beside the project form.
  std::vector<uint8_t> UndoStreams() {
    // The four parts are written in a fixed order, so two results can be compared byte by byte.
    TMemoryStream s;
    fFont->SaveGlyphNamesToStream(s);
    fFont->SaveGlyphOrderToStream(s);
    fFont->SaveToUndoStreamMasters(s);
    fFont->SaveCharactersToStream(s);
    return s.Bytes();
  }

  // What the run of the tests does to the font: outlines, anchors and
  // AutoAttach of touched glyphs, three new glyphs and a new character.
  void ChangeLikeARun() {
    TFontMaster& master = *fFont->FontMasters().DefaultMaster();
    fFont->BeginUpdate();
    // Glyphs 3, 4 and 6 are each touched in a different way: outline, AutoAttach flag and anchor.
    // The record of the golden file is made for these same three.
    fFont->Items(3)->Layers()->DefaultMaster()->Outline().TransMatrix(AffineMatrix(5, 0, 0.5, 0.5, 0, 0));
    // Toggled rather than set, so the flag differs from before whatever the font came with.
    fFont->Items(4)->SetAutoAttach(!fFont->Items(4)->AutoAttach());
    TOTGPOSAnchor* anchor = fFont->FeatureSet().Anchors().ForceAnchor(fFont->Items(6), fTop, false, 0, &master);
    anchor->SetIsNULL(false);
    anchor->SetXCoord(300);
    anchor->SetYCoord(700);
    // In the subset these become glyphs 20, 21 and 22.
    for (int i = 0; i < 3; ++i) fFont->AddGlyph()->SetName("added" + std::to_string(i));
    // Maps the character to glyph 21, the second added one, so a rollback has to remove the
    // mapping together with its glyph.
    fFont->AddCharacter(0x263A, kSubsetGlyphs + 1);
    fFont->EndUpdate();
  }

  // Registers a transform dialog and a worker running aWork on a record of
  // every glyph of the subset (the default master).
  void ScriptTheRun(std::function<void(TScriptedRun&)> aWork) {
    DocumentForms().TransformForm = [](const TTransformFormInput& aIn) -> std::optional<TTransformFormResult> {
      EXPECT_EQ(aIn.SelectedGlyphListCount, 3);
      // The program is empty: what changes the font is aWork, not the steps a dialog would hand
      // over.
      return TTransformFormResult{std::make_shared<TTransformProgram>(), 0, TSelectionTarget::stAllLayers};
    };
    // aWork is captured by value because this factory is called after ScriptTheRun has returned.
    DocumentForms().TransformationThread = [this, aWork](const TTransformationRequest& aIn) {
      auto run = std::make_unique<TScriptedRun>();
      // Kept because run is moved into worker.Thread below. The move hands over the pointer and
      // leaves the object in place, so raw stays valid for the lambda and for the two pointers in
      // the worker.
      TScriptedRun* raw = run.get();
      std::vector<int32_t> glyphs;
      for (int32_t g = 0; g < kSubsetGlyphs; ++g) glyphs.push_back(g);
      // The start is written before any work is done, so it holds the state to return to. Finish
      // needs the returned position to complete the same record.
      const int64_t start =
          aIn.Document.WriteTransformRecordStart(raw->Stream, glyphs, aIn.Target, aIn.Layer);
      raw->Work = [this, raw, aWork, start] {
        aWork(*raw);
        raw->Selection.Clear();
        // Glyphs from 20 up are those the run added, and they become the new selection: three
        // after ChangeLikeARun, none after a plain scaling.
        for (int32_t g = kSubsetGlyphs; g < fFont->Count(); ++g) raw->Selection.SetSelected(g, true);
        fDoc->WriteTransformRecordFinish(raw->Stream, start, raw->Selection);
      };
      TTransformationWorker worker;
      worker.Stream = &raw->Stream;
      worker.SelectedGlyphList = &raw->Selection;
      worker.Thread = std::move(run);
      return worker;
    };
  }
};

TEST_F(DialogRuns, RollbackPutsTheRecordedStateBack) {
  const std::vector<uint8_t> s0 = Snap();
  const std::vector<uint8_t> streams0 = UndoStreams();
  TMemoryStream record;
  std::vector<int32_t> glyphs;
  for (int32_t g = 0; g < kSubsetGlyphs; ++g) glyphs.push_back(g);
  // Drives the record pair directly, without dialog or worker. All twenty glyphs are recorded,
  // although the change touches three of them.
  const int64_t start = fDoc->WriteTransformRecordStart(record, glyphs, TSelectionTarget::stActiveLayer,
                                                        fFont->FontMasters().DefaultMaster());
  ChangeLikeARun();
  TSelectedGlyphList after;
  after.SetSelected(kSubsetGlyphs, true);
  fDoc->WriteTransformRecordFinish(record, start, after);
  // Without a visible change the equalities after the rollback would prove nothing.
  ASSERT_FALSE(Snap() == s0);
  // Writing left the position at the end, and the rollback is to read the record from its first
  // byte.
  record.SetPosition(0);
  fDoc->RollbackTransform(record);
  EXPECT_EQ(fFont->Count(), kSubsetGlyphs);
  EXPECT_TRUE(UndoStreams() == streams0);
  EXPECT_TRUE(Snap() == s0) << SnapshotDifference(Snap(), s0);
  // A rollback takes changes back without leaving a step of its own.
  EXPECT_EQ(fDoc->UndoRedoRepeat().UndoCount(), 0);
}

TEST_F(DialogRuns, ASucceededRunIsOneStepThatUndoesAndRedoes) {
  const std::vector<uint8_t> s0 = Snap();
  ScriptTheRun([this](TScriptedRun&) { ChangeLikeARun(); });
  fDoc->Transform();
  ASSERT_EQ(fDoc->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(fDoc->UndoRedoRepeat().GetCurrentUndoName(), "Glyph Transformer");
  EXPECT_EQ(fFont->Count(), kSubsetGlyphs + 3);
  // The selection is now the three added glyphs. SetUp selected three as well, so the count alone
  // does not tell the two apart.
  EXPECT_EQ(fDoc->SelectedGlyphList().Count(), 3);
  const std::vector<uint8_t> s1 = Snap();
  fDoc->PerformUndo(1);
  EXPECT_TRUE(Snap() == s0) << SnapshotDifference(Snap(), s0);
  fDoc->PerformRedo(1);
  EXPECT_TRUE(Snap() == s1) << SnapshotDifference(Snap(), s1);
  EXPECT_EQ(fFont->GlyphIndexByCodepoint(0x263A), kSubsetGlyphs + 1);
  // A second undo shows that the redo left the step fit to be undone again.
  fDoc->PerformUndo(1);
  EXPECT_TRUE(Snap() == s0) << SnapshotDifference(Snap(), s0);
}

TEST_F(DialogRuns, AFailedRunIsRolledBackWithoutAStep) {
  const std::vector<uint8_t> s0 = Snap();
  ScriptTheRun([this](TScriptedRun&) {
    ChangeLikeARun();
    // Thrown after the changes are made, so there is something to roll back.
    throw Exception("the program failed half way");
  });
  // The failing worker does not reach Finish; the record's start still
  // names every block the rollback needs.
  fDoc->Transform();
  EXPECT_EQ(fDoc->UndoRedoRepeat().UndoCount(), 0);
  EXPECT_EQ(fFont->Count(), kSubsetGlyphs);
  EXPECT_TRUE(Snap() == s0) << SnapshotDifference(Snap(), s0);
}

TEST_F(DialogRuns, AHalfScaleRedoneMatchesFontToolsTransformPen) {
  std::string arguments = std::string("'") + kDejaVuSans + "'";
  for (int64_t c : SubsetCodePoints()) {
    char hex[16];
    // Each letter is passed as a hexadecimal code point, " 41" for A to " 53" for S. The cast
    // matches the argument type that %llX requires.
    std::snprintf(hex, sizeof hex, " %llX", static_cast<unsigned long long>(c));
    arguments += hex;
  }
  const nlohmann::json oracle = RunOracle("transform_pen_half.py", arguments);
  ASSERT_TRUE(oracle.is_object()) << "the oracle did not run";
  ScriptTheRun([this](TScriptedRun&) {
    for (int32_t g = 0; g < kSubsetGlyphs; ++g)
      fFont->Items(g)->Layers()->DefaultMaster()->Outline().TransMatrix(AffineMatrix(0, 0, 0.5, 0.5, 0, 0));
  });
  fDoc->Transform();
  ASSERT_EQ(fDoc->UndoRedoRepeat().UndoCount(), 1);
  // After undo and redo, the outlines compared below are those the redo put back, not those the
  // run left in memory.
  fDoc->PerformUndo(1);
  fDoc->PerformRedo(1);
  int32_t compared = 0;
  for (int32_t g = 0; g < fFont->Count(); ++g) {
    TGlyphContainer& glyph = *fFont->Items(g);
    // The script was asked for the letters alone; .notdef is skipped here, and the count at the
    // end makes sure the letters were not.
    if (!oracle.contains(glyph.Name())) continue;
    SCOPED_TRACE(glyph.Name());
    const nlohmann::json& contours = oracle[glyph.Name()];
    TOutlineElements& elements = glyph.Layers()->DefaultMaster()->Outline().Elements();
    ASSERT_EQ(elements.Count(), static_cast<int32_t>(contours.size()));
    for (int32_t e = 0; e < elements.Count(); ++e) {
      const TContour& contour = elements[e]->AsPath()->Contour();
      const nlohmann::json& points = contours[static_cast<size_t>(e)];
      // Both counts are asserted because the loops index the script's arrays with the font's
      // numbers.
      ASSERT_EQ(contour.Count(), static_cast<int32_t>(points.size()));
      for (int32_t i = 0; i < contour.Count(); ++i) {
        // One unit of tolerance leaves room for rounding: halving an odd coordinate such as 101
        // gives 50.5.
        EXPECT_NEAR(contour[i]->Coordinate.X, points[static_cast<size_t>(i)][0].get<double>(), 1.0);
        EXPECT_NEAR(contour[i]->Coordinate.Y, points[static_cast<size_t>(i)][1].get<double>(), 1.0);
        EXPECT_EQ(contour[i]->OnCurve, points[static_cast<size_t>(i)][2].get<bool>());
      }
    }
    ++compared;
  }
  EXPECT_EQ(compared, kSubsetGlyphs - 1);
}

TEST_F(DialogRuns, ADamagedRecordIsAMisfitNotARead) {
  TMemoryStream record;
  const int64_t start = fDoc->WriteTransformRecordStart(record, {1, 2}, TSelectionTarget::stAllLayers, nullptr);
  TSelectedGlyphList next;
  fDoc->WriteTransformRecordFinish(record, start, next);
  struct TRow {
    const char* Case;
    int64_t Offset;
    int32_t Value;
  };
  // Each row overwrites one four-byte field of a valid record: a huge value at byte 5, a count of
  // 500 at byte 9 in a font of twenty glyphs, and at byte 13 an offset of 4, which lies inside the
  // header, as that field itself ends at byte 17.
  for (const TRow& row : {TRow{"glyph list beyond the record", 5, 1 << 30}, TRow{"offset into the header", 13, 4},
                          TRow{"more added glyphs than the font has", 9, 500}}) {
    SCOPED_TRACE(row.Case);
    TMemoryStream damaged;
    record.SetPosition(0);
    // Every row damages a fresh copy, so the source is rewound first and stays whole for the next
    // row.
    damaged.CopyFrom(record, record.Size());
    damaged.SetPosition(row.Offset);
    WriteInt32(damaged, row.Value);
    damaged.SetPosition(0);
    try {
      fDoc->RollbackTransform(damaged);
      // Reached when the rollback returns normally, which means the damaged record was taken as
      // good.
      ADD_FAILURE() << "accepted";
    } catch (const FontException& e) {
      EXPECT_STREQ(e.what(), kUndoHistoryMisfit);
    }
  }
}

// The record of three glyphs around a run that changes outlines, anchors,
// AutoAttach, the glyph count and the character map: the document's
// Start/Finish pair and the incremental recorder write the same bytes, and
// those bytes are the committed layout.
TEST_F(DialogRuns, BothRecordWritersWriteTheCommittedLayout) {
  const std::string golden = std::string(VC_SOURCE_DIR) + "/tests/data/document/transform_record.golden";
  TFontMaster* master = fFont->FontMasters().DefaultMaster();
  TMemoryStream landed;
  const int64_t start = fDoc->WriteTransformRecordStart(landed, {3, 4, 6}, TSelectionTarget::stActiveLayer, master);
  TTransformRecorder recorder;
  recorder.Begin(*fFont, transform_record::TargetMasters(*fFont, TSelectionTarget::stActiveLayer, master),
                 fDoc->SelectedGlyphList());
  // Glyph 3 is recorded twice on purpose: the bytes can match only if the repeat adds nothing. The
  // recording has to come before ChangeLikeARun, or it would hold the changed state.
  for (int32_t g : {3, 4, 6, 3}) recorder.RecordGlyph(g);
  ChangeLikeARun();
  TSelectedGlyphList after;
  after.SetSelected(kSubsetGlyphs, true);
  fDoc->WriteTransformRecordFinish(landed, start, after);
  TMemoryStream incremental;
  recorder.Write(incremental, &after);
  EXPECT_TRUE(incremental.Bytes() == landed.Bytes());
  // With this variable set the golden file is rewritten first, so the comparison below then reads
  // back the bytes just written.
  if (std::getenv("VC_WRITE_GOLDEN")) landed.SaveToFile(golden);
  TMemoryStream committed;
  committed.LoadFromFile(golden);
  EXPECT_TRUE(committed.Bytes() == landed.Bytes()) << committed.GetSize() << " bytes committed, " << landed.GetSize()
                                                   << " written";
}

TEST_F(DialogRuns, ThePropertiesReportMatchesFontTools) {
  // The report covers the whole font, so the subset from SetUp is replaced by a new import; fFont
  // must follow, as the old document is gone after the assignment.
  fDoc = ImportFont(kDejaVuSans);
  fFont = &fDoc->FontContainer();
  const nlohmann::json oracle = RunOracle("font_properties_report.py", std::string("'") + kDejaVuSans + "'");
  ASSERT_TRUE(oracle.is_object()) << "the oracle did not run";
  const std::vector<std::string> lines = fDoc->FontPropertiesReportLines();
  ASSERT_EQ(lines.size(), 18u);
  // The golden layout: labels padded to 24 characters, longer ones kept.
  EXPECT_EQ(lines[1].substr(0, 26), "MaxPoints" + std::string(15, ' ') + ": ");
  // This label has 38 characters, more than the column width, so the colon follows it directly: 38
  // and 2 make the 40 compared.
  EXPECT_EQ(lines[8].substr(0, 40), "X Minimum for all glyph bounding boxes: ");
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    // Splits at the last ": " and strips the padding, which gives the key the script uses.
    const size_t colon = line.rfind(": ");
    std::string label = line.substr(0, colon);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    ASSERT_TRUE(oracle.contains(label));
    EXPECT_EQ(std::stoll(line.substr(colon + 2)), oracle[label].get<int64_t>());
  }
  std::vector<std::string> printed;
  std::string title;
  DocumentForms().ReportPrinter = [&](const std::vector<std::string>& aLines, const std::string& aTitle) {
    printed = aLines;
    title = aTitle;
  };
  fDoc->SetFilename("/tmp/fonts/DejaVuSans.vcp");
  fDoc->PrintFontPropertiesReport();
  EXPECT_EQ(printed, lines);
  EXPECT_EQ(title, "Font Properties - /tmp/fonts/DejaVuSans.vcp");
  EXPECT_EQ(TTrueTypeFontManager::AddReportLine(std::string(38, 'x'), -5), std::string(38, 'x') + ": -5");
}

TEST_F(DialogRuns, SvgFilesStayInsideTheFolderAndDistinct) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vc-svg-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "sub");
  // Six awkward names: a step up, a slash, a leading dot, an empty name, one that "a/b" would
  // clash with if its slash became an underscore, and a plain one. Each must end up in a file of
  // its own.
  const std::vector<std::string> names = {"../x", "a/b", ".notdef", "", "a_b", "A"};
  fFont->BeginUpdate();
  // Name i goes to glyph i + 1, so glyph 0 keeps its name and "A" lands on glyph 6.
  for (size_t i = 0; i < names.size(); ++i) fFont->Items(static_cast<int32_t>(i) + 1)->SetName(names[i]);
  fFont->EndUpdate();
  fDoc->SelectedGlyphList().Clear();
  for (size_t i = 0; i < names.size(); ++i) fDoc->SelectedGlyphList().SetSelected(static_cast<int32_t>(i) + 1, true);
  // An existing file is replaced.
  { std::ofstream(folder / "sub" / "A.svg") << "old"; }
  fDoc->SaveSVGToFolder((folder / "sub").string());
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "sub")) {
    written.insert(entry.path().filename().string());
    std::string text;
    ASSERT_TRUE(platform::ReadFileBytes(entry.path().string(), text));
    // For A.svg this also shows that the old content is gone.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << entry.path();
  }
  EXPECT_EQ(written.size(), names.size());
  EXPECT_TRUE(written.count("A.svg"));
  // This is where "../x" would land if the name were used as a path.
  EXPECT_FALSE(std::filesystem::exists(folder / "x.svg"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

  // A refused write raises and leaves what is there whole: the name is
  // taken by a folder (refused also to a user who may write anywhere).
  const std::filesystem::path taken = folder / "taken";
  // A folder called A.svg takes the place where glyph 6 would be written.
  std::filesystem::create_directories(taken / "A.svg");
  { std::ofstream(taken / "A.svg" / "inside") << "old"; }
  fDoc->SelectedGlyphList().Clear();
  fDoc->SelectedGlyphList().SetSelected(6, true);
  // Glyph 7 follows the refused one; whether its file exists tells if the loop went on.
  fDoc->SelectedGlyphList().SetSelected(7, true);
  EXPECT_THROW(fDoc->SaveSVGToFolder(taken.string()), EWriteException);
  std::string text;
  ASSERT_TRUE(platform::ReadFileBytes((taken / "A.svg" / "inside").string(), text));
  EXPECT_EQ(text, "old");
  // The loop stopped at the refused glyph.
  EXPECT_FALSE(std::filesystem::exists(taken / (fFont->Items(7)->Name() + ".svg")));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace testing
}  // namespace vc
