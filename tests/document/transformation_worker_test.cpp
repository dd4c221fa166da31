// The transformation worker through the document on DejaVu Sans cut to 20
// glyphs and on Inter's variable font: each script runs as one step
// "Glyph Transformer" that undo, redo and undo again take back and forth
// byte for byte; the record names each touched glyph once; a cancel in the
// middle of a script and an operation that raises put the font back and
// record no step.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "action_test_support.h"
#include "dialogs/transformation_thread.h"
#include "document/document_forms.h"
#include "document/transform_recorder.h"
#include "document_test_support.h"
#include "geometry/contour.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"
#include "runtime/utils_exceptions.h"
#include "variation/variation_metrics.h"
#include "support/requires.h"
#include "tools/transform_features_effects.h"
#include "tools/transform_features_glyph.h"
#include "tools/transform_features_outline.h"
#include "tools/transform_program.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {
namespace testing {
namespace {

// Runs whole transform programs against a document holding a real font and compares byte snapshots
// before and after. Script plants the program as the transform dialog's answer and builds the
// worker, so the document's own Transform call drives everything. RunAndUndo then walks the undo
// list, while RunWorkerAlone bypasses the document's step and hands back the raw record. Programs
// are assembled from Op and Move through Program. The fixture's font pointer belongs to the open
// document, so Open has to come before any other helper.
constexpr int32_t kSubsetGlyphs = 20;

std::vector<int64_t> Letters(char aFirst, int aCount) {
  std::vector<int64_t> codepoints;
  for (int i = 0; i < aCount; ++i) codepoints.push_back(aFirst + i);
  return codepoints;
}

using TProgramPtr = std::shared_ptr<TTransformProgram>;

// Takes the operations by value and moves each one out, because a unique_ptr has one owner. For
// the same reason the tests fill a vector with push_back: elements of an initializer list can only
// be copied.
TProgramPtr Program(std::vector<std::unique_ptr<TBaseTransformFeature>> aOperations) {
  auto program = std::make_shared<TTransformProgram>();
  for (auto& operation : aOperations) program->Add(std::move(operation));
  return program;
}

// T has to be named at the call. It fixes the std::function type, which lets the tests pass
// generic lambdas with an auto parameter. Without aSet the operation keeps the values its
// constructor gave it.
template <class T>
std::unique_ptr<TBaseTransformFeature> Op(const std::function<void(T&)>& aSet = nullptr) {
  auto op = std::make_unique<T>();
  if (aSet) aSet(*op);
  return op;
}

std::unique_ptr<TBaseTransformFeature> Move(int32_t aHorizontal) {
  return Op<TTransformFeatureOutlineMove>([=](auto& m) { m.Horizontal = aHorizontal; });
}

// A move that raises on its third glyph, after changing it.
class TRaisingMove final : public TTransformFeatureOutlineMove {
protected:
  // The base move runs first, so the third glyph is already changed when the exception leaves. The
  // rollback therefore has to cover the glyph in progress as well as the two finished ones.
  void DoPerform() override {
    TTransformFeatureOutlineMove::DoPerform();
    if (++fCalls == 3) throw Exception("the operation failed half way");
  }
  int fCalls = 0;
};

// Reads the X of the first point in the glyph's first element on the default master. That element
// must be a path with at least one point, since only a missing glyph is handled: it yields -1e9,
// which no expected coordinate here comes near.
double FirstX(TFontContainer& aFont, const std::string& aName) {
  TGlyphContainer* glyph = nullptr;
  if (!aFont.GlyphByName(aName, glyph) || !glyph) return -1e9;
  return glyph->Layers()->DefaultMaster()->Outline().Elements()[0]->AsPath()->Contour()[0]->Coordinate.X;
}

class TransformWorker : public ActionTest {
protected:
  // Script overwrites the form hooks reached through DocumentForms(). Members are destroyed in
  // reverse order, so this one and fUI outlive fDoc.
  TDocumentFormsRestorer fRestore;
  TRecordingUI fUI;
  std::unique_ptr<TTestDocument> fDoc;
  TFontContainer* fFont = nullptr;

  void Open(const char* aPath, const std::vector<int64_t>& aCodepoints) {
    // Opening a second font replaces the document and destroys the first one. Pointers taken from
    // the earlier font dangle from here on, which is why fFont is set again at once.
    fDoc = ImportFont(aPath);
    fFont = &fDoc->FontContainer();
    KeepOnlyGlyphs(*fFont, aCodepoints);
    fDoc->SelectedLayerInstance().SetLayer(fFont->FontMasters().DefaultMaster());
    fDoc->SelectedGlyphList().Clear();
    // In the DejaVu subset these indexes are B, E and G, as .notdef is 0 and A is 1. The
    // expectations about which glyphs move or stay depend on this selection.
    for (int32_t g : {2, 5, 7}) fDoc->SelectedGlyphList().SetSelected(g, true);
  }
  void SetUp() override {
    ActionTest::SetUp();
    VC_REQUIRE_FILE(kDejaVuSans);
    // 19 letters, A to S, plus .notdef make the 20 glyphs. The count is asserted because the tests
    // rely on fixed indexes such as B = 2 and C = 3.
    Open(kDejaVuSans, Letters('A', kSubsetGlyphs - 1));
    ASSERT_EQ(fFont->Count(), kSubsetGlyphs);
  }

  // The selection is part of the snapshot, so an undo has to bring back the selected glyphs too,
  // not just the outlines.
  std::vector<uint8_t> Snap() { return Snapshot(*fFont, fDoc->SelectedGlyphList()); }

  // The dialog answers aProgram; the worker is the program's, with a hook
  // on its progress reports.
  void Script(TProgramPtr aProgram, int32_t aRangeGlyphs, TSelectionTarget aTarget,
              std::function<void(TProgressThreadEx&, int32_t)> aOnProgress = nullptr) {
    DocumentForms().TransformForm = [=](const TTransformFormInput&) -> std::optional<TTransformFormResult> {
      return TTransformFormResult{aProgram, aRangeGlyphs, aTarget};
    };
    // aOnProgress is captured by copy because this hook is called after Script has returned.
    DocumentForms().TransformationThread = [aOnProgress](const TTransformationRequest& aRequest) {
      TTransformationWorker worker = MakeTransformationWorker(aRequest);
      // The raw pointer stays valid when worker is returned, since the thread object itself does
      // not move. The handler that captures it is stored in that same thread, so it does not
      // outlive it.
      TProgressThreadEx* thread = worker.Thread.get();
      if (aOnProgress)
        thread->OnProgress = [thread, aOnProgress](TObjectEx*, const std::string&, int32_t aPercent) {
          aOnProgress(*thread, aPercent);
        };
      return worker;
    };
  }

  // Runs the script as a step and takes it back and forth.
  void RunAndUndo(const std::function<void()>& aCheckAfter) {
    const std::vector<uint8_t> before = Snap();
    // Counted relative to the present steps, so the helper does not depend on what ran before it.
    const int32_t steps = fDoc->UndoRedoRepeat().UndoCount();
    fDoc->Transform();
    ASSERT_EQ(fDoc->UndoRedoRepeat().UndoCount(), steps + 1);
    EXPECT_EQ(fDoc->UndoRedoRepeat().GetCurrentUndoName(), "Glyph Transformer");
    aCheckAfter();
    const std::vector<uint8_t> after = Snap();
    fDoc->PerformUndo(1);
    EXPECT_TRUE(Snap() == before) << SnapshotDifference(Snap(), before);
    fDoc->PerformRedo(1);
    EXPECT_TRUE(Snap() == after) << SnapshotDifference(Snap(), after);
    // The second undo shows that the redo left a complete record behind. It also leaves the font
    // in its first state, so the next table row starts from the same glyphs.
    fDoc->PerformUndo(1);
    EXPECT_TRUE(Snap() == before) << SnapshotDifference(Snap(), before);
  }

  // The record a worker writes for aProgram over the document's selection.
  TMemoryStream& RunWorkerAlone(TTransformationThread& aWorker, TProgramPtr aProgram) {
    aWorker.TransformProgram = aProgram;
    aWorker.UseRangeSelection = true;
    aWorker.Layer = fFont->FontMasters().DefaultMaster();
    aWorker.Target = TSelectionTarget::stActiveLayer;
    // The worker gets its own copy of the selection. A range operation in the program changes that
    // copy, which the caller can then inspect.
    aWorker.SelectedGlyphList().Assign(fDoc->SelectedGlyphList());
    TActionStatus status;
    RunWorkerHeadless(status, aWorker);
    EXPECT_TRUE(aWorker.Success());
    aWorker.Stream().SetPosition(0);
    return aWorker.Stream();
  }
};

TEST_F(TransformWorker, EachScriptIsOneStepThatUndoesAndRedoes) {
  struct TRow {
    const char* Case;
    std::function<TProgramPtr()> Build;
    int32_t RangeGlyphs;
    std::function<void(TFontContainer&, int32_t aSelected, int32_t aCountBefore)> Check;
  };
  // Read once before all rows. The values stay valid for each row because RunAndUndo ends with an
  // undo.
  const double xB = FirstX(*fFont, "B"), xC = FirstX(*fFont, "C"), xD = FirstX(*fFont, "D"), xE = FirstX(*fFont, "E");
  const TRow rows[] = {
      {"an empty script changes nothing", [] { return Program({}); }, 1,
       [](TFontContainer& f, int32_t aSelected, int32_t aCount) {
         // Even a program without operations must add a step, as RunAndUndo expects one more undo
         // entry for each row.
         EXPECT_EQ(f.Count(), aCount);
         EXPECT_EQ(aSelected, 3);
       }},
      {"a range by names then a move moves only the named glyphs",
       [] {
         std::vector<std::unique_ptr<TBaseTransformFeature>> ops;
         ops.push_back(Op<TTransformFeatureGlyphOverrideRangeByGlyphNames>([](auto& o) { o.GlyphNames = "C\r\nE"; }));
         ops.push_back(Move(10));
         return Program(std::move(ops));
       },
       0,
       [&](TFontContainer& f, int32_t aSelected, int32_t) {
         // C moves although it is not selected, and E moves as a named glyph. The named range
         // replaces the selection, so two glyphs are selected afterwards instead of three.
         EXPECT_DOUBLE_EQ(FirstX(f, "C"), xC + 10);
         EXPECT_DOUBLE_EQ(FirstX(f, "D"), xD);
         EXPECT_DOUBLE_EQ(FirstX(f, "E"), xE + 10);
         EXPECT_EQ(aSelected, 2);
       }},
      {"inserted characters become the range of the scale",
       [] {
         std::vector<std::unique_ptr<TBaseTransformFeature>> ops;
         ops.push_back(Op<TTransformFeatureGlyphInsertCharacters>([](auto& o) {
           o.Characters = "$263A,$263B";
           o.OverrideRange = true;
         }));
         ops.push_back(Op<TTransformFeatureOutlineScale>([](auto& o) { o.Horizontal = 50; }));
         return Program(std::move(ops));
       },
       1,
       [&](TFontContainer& f, int32_t aSelected, int32_t aCount) {
         EXPECT_EQ(f.Count(), aCount + 2);
         // New glyphs go to the end in the order given: with 20 glyphs before, $263A becomes index
         // 20 and $263B index 21.
         EXPECT_EQ(f.GlyphIndexByCodepoint(0x263B), aCount + 1);
         EXPECT_EQ(aSelected, 2);
         EXPECT_DOUBLE_EQ(FirstX(f, "C"), xC);
       }},
      {"inserted characters without the range leave it to the selection",
       [] {
         std::vector<std::unique_ptr<TBaseTransformFeature>> ops;
         ops.push_back(Op<TTransformFeatureGlyphInsertCharacters>([](auto& o) { o.Characters = "$263A"; }));
         ops.push_back(Move(-7));
         return Program(std::move(ops));
       },
       1,
       [&](TFontContainer& f, int32_t aSelected, int32_t aCount) {
         EXPECT_EQ(f.Count(), aCount + 1);
         // B is in the selection and moves by -7. C is outside it and stays, and the selection
         // still has its three glyphs.
         EXPECT_DOUBLE_EQ(FirstX(f, "B"), xB - 7);
         EXPECT_DOUBLE_EQ(FirstX(f, "C"), xC);
         EXPECT_EQ(aSelected, 3);
       }},
      {"three inserted glyphs", [] {
         std::vector<std::unique_ptr<TBaseTransformFeature>> ops;
         // A already exists in the font, so four names add only three glyphs.
         ops.push_back(Op<TTransformFeatureGlyphInsertGlyphs>([](auto& o) { o.GlyphNames = "x.one\r\nx.two\r\nA\r\nx.three"; }));
         return Program(std::move(ops));
       },
       1,
       [](TFontContainer& f, int32_t aSelected, int32_t aCount) {
         EXPECT_EQ(f.Count(), aCount + 3);
         EXPECT_EQ(aSelected, 3);
       }},
      {"two italics with metrics name the master once",
       [] {
         std::vector<std::unique_ptr<TBaseTransformFeature>> ops;
         for (int i = 0; i < 2; ++i)
           ops.push_back(Op<TTransformFeatureEffectsItalic>([](auto& o) {
             o.UpdateMetrics = true;
             o.Angle = 12;
           }));
         return Program(std::move(ops));
       },
       1,
       [](TFontContainer& f, int32_t, int32_t) {
         const std::string name = f.FontMasters().DefaultMaster()->GetName();
         EXPECT_NE(name.find("Italic"), std::string::npos) << name;
         EXPECT_EQ(name.find("Italic Italic"), std::string::npos) << name;
         // The second pass sets the angle again and does not add to it: the result is -12, not
         // -24.
         EXPECT_DOUBLE_EQ(f.FontMasters().DefaultMaster()->MetricsEx().ItalicAngle(), -12);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Case);
    Script(row.Build(), row.RangeGlyphs, TSelectionTarget::stAllLayers);
    const int32_t count = fFont->Count();
    RunAndUndo([&] { row.Check(*fFont, fDoc->SelectedGlyphList().Count(), count); });
  }
}

TEST_F(TransformWorker, TheRecordNamesEachTouchedGlyphOnceInTheOrderTouched) {
  // Two moves over the selection (2, 5, 7), then a range by names (C, B)
  // moved: B is glyph 2, recorded once, before the first move.
  std::vector<std::unique_ptr<TBaseTransformFeature>> ops;
  ops.push_back(Move(3));
  ops.push_back(Move(4));
  ops.push_back(Op<TTransformFeatureGlyphOverrideRangeByGlyphNames>([](auto& o) { o.GlyphNames = "C\r\nB"; }));
  ops.push_back(Move(5));
  TTransformationThread worker(*fDoc);
  TMemoryStream& record = RunWorkerAlone(worker, Program(std::move(ops)));
  const transform_record::THeader header = transform_record::ReadHeader(record);
  EXPECT_TRUE(header.RemoveAdded);
  EXPECT_EQ(header.AddedCount, 0);
  EXPECT_EQ(header.Characters, 0);
  transform_record::SeekBlock(record, 0, header.GlyphList);
  // The selection comes first as 2, 5, 7. The named range then adds only C, index 3, because B was
  // recorded by the first move.
  EXPECT_EQ(transform_record::ReadIndexList(record, fFont->Count()), (std::vector<int32_t>{2, 5, 7, 3}));
  // The range by names replaced the worker's three selected glyphs with C and B.
  EXPECT_EQ(worker.SelectedGlyphList().Count(), 2);

  // The record replays the same from offset 1000 of another stream.
  TMemoryStream moved;
  // The filler is not zero, so an offset counted from the stream's start instead of the record's
  // would read visibly wrong data.
  std::vector<uint8_t> padding(1000, 0xEE);
  moved.WriteBuffer(padding.data(), 1000);
  // Reading the header and the glyph list moved the position, so the record is rewound before it
  // is copied whole.
  record.SetPosition(0);
  moved.CopyFrom(record, record.Size());
  const double xB = FirstX(*fFont, "B");
  moved.SetPosition(1000);
  fDoc->RollbackTransform(moved);
  // B was moved by all three operations, 3 + 4 + 5 = 12, and one rollback takes back the sum.
  EXPECT_DOUBLE_EQ(FirstX(*fFont, "B"), xB - 12);
}

TEST_F(TransformWorker, ACancelOrAFailureHalfWayPutsTheFontBackWithoutAStep) {
  struct TRow {
    const char* Case;
    bool Cancel;
  };
  for (const TRow& row : {TRow{"cancel in the second of three operations", true},
                          TRow{"an operation that raises", false}}) {
    SCOPED_TRACE(row.Case);
    std::vector<std::unique_ptr<TBaseTransformFeature>> ops;
    ops.push_back(Op<TTransformFeatureGlyphInsertGlyphs>([](auto& o) { o.GlyphNames = "x.one\r\nx.two"; }));
    ops.push_back(Op<TTransformFeatureGlyphOverrideRangeByGlyphNames>([](auto& o) { o.GlyphNames = "A-H"; }));
    if (row.Cancel)
      ops.push_back(Move(9));
    else
      ops.push_back(std::make_unique<TRaisingMove>());
    // With this fourth operation each one covers 25 percent of the progress, and the stop falls
    // before the script's end.
    ops.push_back(Move(11));
    const std::vector<uint8_t> before = Snap();
    const int32_t count = fFont->Count();
    bool cancelled = false;
    // The handler refers to locals of this loop pass, so Transform has to run before the pass
    // ends. The flag makes it abort once only.
    Script(Program(std::move(ops)), 1, TSelectionTarget::stAllLayers,
           [&](TProgressThreadEx& aThread, int32_t aPercent) {
             // The third operation's glyphs report 50 ... 74 percent.
             if (row.Cancel && aPercent >= 55 && !cancelled) {
               cancelled = true;
               aThread.Abort();
             }
           });
    // Called without a guard: the exception raised by the operation must not leave Transform.
    fDoc->Transform();
    if (row.Cancel) {
      EXPECT_TRUE(cancelled);
    }
    EXPECT_EQ(fDoc->UndoRedoRepeat().UndoCount(), 0);
    // The two glyphs inserted by the first operation must be gone again as well.
    EXPECT_EQ(fFont->Count(), count);
    EXPECT_TRUE(Snap() == before) << SnapshotDifference(Snap(), before);
  }
}

// Completing composites builds every master layer of a glyph, so with the
// active layer as the target both of Inter's masters are recorded and undo
// restores both.
TEST_F(TransformWorker, CompletingCompositesOnOneLayerOfAVariableFontRecordsEveryMaster) {
  VC_REQUIRE_FILE(kInterVar);
  Open(kInterVar, {'A', 'E', 0x301, 0xC1, 0xC9});
  ASSERT_GE(fFont->FontMasters().Count(), 2);
  fDoc->SelectedGlyphList().Clear();
  for (int32_t g = 0; g < fFont->Count(); ++g) fDoc->SelectedGlyphList().SetSelected(g, true);
  std::vector<std::unique_ptr<TBaseTransformFeature>> ops;
  ops.push_back(Op<TTransformFeatureGlyphCompleteComposites>([](auto& o) { o.Mechanism = 1; }));
  Script(Program(std::move(ops)), 1, TSelectionTarget::stActiveLayer);
  // Each glyph's record and anchors (a replay re-creates a glyph's anchors
  // at the end of the store, so the store's order is not compared).
  const auto glyphsAndAnchors = [this] {
    std::vector<std::vector<uint8_t>> records;
    for (int32_t g = 0; g < fFont->Count(); ++g) {
      TMemoryStream m;
      fFont->Items(g)->SaveGlyphToStreamVL14(m);
      fFont->FeatureSet().Anchors().SaveToUniversalStream(m, fFont->Items(g));
      records.push_back(m.Bytes());
    }
    return records;
  };
  // The full snapshot serves for the undo checks only. The state after the redo is compared
  // through glyphsAndAnchors.
  const std::vector<uint8_t> before = Snap();
  fDoc->Transform();
  ASSERT_EQ(fDoc->UndoRedoRepeat().UndoCount(), 1);
  const auto after = glyphsAndAnchors();
  TGlyphContainer* aacute = nullptr;
  ASSERT_TRUE(fFont->GlyphByName("uni00C1", aacute) && aacute);
  // Shows that the script really changed how the composite is built, so the undo and redo
  // comparisons have something to prove.
  EXPECT_TRUE(aacute->AutoAttach());
  fDoc->PerformUndo(1);
  EXPECT_TRUE(Snap() == before) << SnapshotDifference(Snap(), before);
  fDoc->PerformRedo(1);
  EXPECT_TRUE(glyphsAndAnchors() == after);
  fDoc->PerformUndo(1);
  EXPECT_TRUE(Snap() == before) << SnapshotDifference(Snap(), before);
}

}  // namespace
}  // namespace testing
}  // namespace vc
