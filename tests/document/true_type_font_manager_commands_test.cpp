// The font document's editing commands: one row per command of what it
// records (type and target from the record's header, the step title, the
// action's fields probed when it runs), the main road of a released point
// drag on a real glyph, and the glyph selection commands.

#include <gtest/gtest.h>

#include <functional>

#include "document/font_actions_points.h"
#include "document_test_support.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

// What the probe saw of the action it ran.
struct TProbeSeen {
  // A move probe fills Actions, Offset and JoinMargin, a transform probe fills Matrix; the fields
  // of the other kind keep their start values.
  TPointActions Actions;
  TCoordinatePoint Offset{0, 0};
  // Starts at -1, which no move row expects, so a margin that was never reported differs from a
  // reported 0.
  double JoinMargin = -1;
  TCM Matrix{};
  // Counts the reporting runs, and also tells ProbeFactory whether the next action built may still
  // report.
  int Performs = 0;
};

// The real action, which reports its fields when it runs.
template <class TAction>
class TProbe : public TAction {
public:
  // aSeen is borrowed, not owned: it has to outlive the probe's runs. Null makes the probe silent,
  // so that it behaves just like TAction.
  TProbe(TFontContainer* aFont, TActionType aType, TSelectionTarget aTarget, TProbeSeen* aSeen)
      : TAction(aFont, aType, aTarget), fSeen(aSeen) {}
  bool Perform() override {
    if (fSeen) {
      ++fSeen->Performs;
      // The choice is made at compile time, so the branch not taken is never instantiated and
      // TAction needs only the fields of its own branch. The "this->" is required because the base
      // class depends on the template parameter.
      if constexpr (std::is_same_v<TAction, TActionOutlineMovePoints>) {
        fSeen->Actions = this->fActions;
        fSeen->Offset = this->fOffset;
        fSeen->JoinMargin = this->fJoinMargin;
      } else {
        fSeen->Matrix = this->fMatrix;
      }
    }
    // The inherited Perform comes last: the fields are copied as the command set them, before the
    // real work could change them.
    return TAction::Perform();
  }

private:
  TProbeSeen* fSeen;
};

// The factory of the probes: the first action built (the command's) reports
// to aSeen, the replays' actions report nothing.
TActionFactory ProbeFactory(TProbeSeen& aSeen) {
  // The lambda keeps a reference to aSeen, so the result must stay alive as long as the document
  // may still call the factory.
  return [&aSeen](TFontContainer* aFont, TActionType aType, TSelectionTarget aTarget) -> std::unique_ptr<TActionBase> {
    // The test is on runs, not on builds: an action reports if none has run by the time it is
    // built. Two probes built before the first run would both report, and the check for exactly
    // one run would then fail.
    TProbeSeen* seen = aSeen.Performs == 0 ? &aSeen : nullptr;
    if (aType == TActionType::atOutlineMovePoints)
      return std::make_unique<TProbe<TActionOutlineMovePoints>>(aFont, aType, aTarget, seen);
    if (aType == TActionType::atOutlineTransformPoints)
      return std::make_unique<TProbe<TActionOutlineTransformPoints>>(aFont, aType, aTarget, seen);
    // Types without a probe get their ordinary action, so the factory can stand in for the normal
    // one whatever the document asks for.
    return CreateActionOfType(aFont, aType, aTarget);
  };
}

class DocumentCommands : public ActionTest {};

// Each row runs on a document of its own. The record is parsed for what was stored, the probe
// shows what the action held when it ran, and the undo must bring back the bytes from before the
// command.
TEST_F(DocumentCommands, EachPointCommandRecordsItsActionTargetTitleAndFields) {
  const TCM rotate{0, -1, 0, 1, 0, 0, 5, 7, 1};
  // These are the nine values of the identity, so the row using it also shows that a transform
  // which moves nothing is still recorded as a step.
  const TCM moved{1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct TRow {
    const char* Command;
    std::function<void(TTrueTypeFontManager&)> Run;
    TActionType Type;
    TSelectionTarget Target;
    const char* Title;
    TPointActions Actions;
    TCoordinatePoint Offset;
    double JoinMargin;
    // Null marks a move row. When it is set, only the matrix is compared, and the row's Actions,
    // Offset and JoinMargin are mere fillers. It points at the locals above, which outlive the
    // table.
    const TCM* Matrix;
  };
  using PA = TPointAction;
  // The curve kind commands target all layers, the other rows the active one. In the
  // ApplyPointPosition row X is updated and Y is not, so paSetPosX appears without paSetPosY, yet
  // the offset still carries both numbers, 100.7 and 5.
  const TRow rows[] = {
      {"GlyphMoveSelectedPoints", [](auto& d) { d.GlyphMoveSelectedPoints(3, -4, {PA::paKeepG1}, 2.5); },
       TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer, "Move Points", {PA::paKeepG1}, {3, -4}, 2.5,
       nullptr},
      {"GlyphMoveSelectedPoints join", [](auto& d) { d.GlyphMoveSelectedPoints(0, 0, {PA::paJoin}, 6); },
       TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer, "Move Points", {PA::paJoin}, {0, 0}, 6,
       nullptr},
      {"GlyphSelectedPointsChangeCurveKind on", [](auto& d) { d.GlyphSelectedPointsChangeCurveKind(true); },
       TActionType::atOutlineMovePoints, TSelectionTarget::stAllLayers, "On-Curve Points", {PA::paSetOnCurve}, {0, 0},
       0, nullptr},
      {"GlyphSelectedPointsChangeCurveKind off", [](auto& d) { d.GlyphSelectedPointsChangeCurveKind(false); },
       TActionType::atOutlineMovePoints, TSelectionTarget::stAllLayers, "Off-Curve Points", {PA::paSetOffCurve},
       {0, 0}, 0, nullptr},
      {"ApplyPointPosition", [](auto& d) { d.ApplyPointPosition(true, false, true, 100.7, 5, false); },
       TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer, "Move Points",
       {PA::paSet, PA::paSetPosX, PA::paSetOffCurve}, {100.7, 5}, 0, nullptr},
      {"GlyphTransformSelectedPoints", [&](auto& d) { d.GlyphTransformSelectedPoints("Rotate", rotate); },
       TActionType::atOutlineTransformPoints, TSelectionTarget::stActiveLayer, "Rotate", {}, {0, 0}, -1, &rotate},
      {"ActionOutlineTransformPoints", [&](auto& d) { d.ActionOutlineTransformPoints("Scale", moved); },
       TActionType::atOutlineTransformPoints, TSelectionTarget::stActiveLayer, "Scale", {}, {0, 0}, -1, &moved},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Command);
    TShiftDocument f(2);
    TProbeSeen seen;
    // Has to be installed before the command runs, or the command's action would be built without
    // a probe and seen would stay at its start values.
    f.Doc.SetActionFactory(ProbeFactory(seen));
    f.Select({1});
    TGlyphLayerMaster& layer = f.Layer(1, f.Regular);
    layer.GetSelection().AddPointSelection(0, 1);
    // Taken after the selection is made and before the command, so the undo is measured against
    // exactly the state that the command found.
    const std::vector<uint8_t> before = f.Snap();
    row.Run(f.Doc);
    // An assertion rather than an expectation, because without a step there is no newest record to
    // parse below. A failure ends the whole test, including the rows still to come.
    ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), row.Title);
    const TParsedRecord record = ParseRecord(NewestUndoRecord(f.Doc));
    EXPECT_EQ(record.Type, static_cast<uint16_t>(row.Type));
    EXPECT_EQ(record.Target, static_cast<uint8_t>(row.Target));
    EXPECT_EQ(record.Glyphs, std::vector<int32_t>{1});
    // Read before the undo, so it counts the run made by the command itself.
    EXPECT_EQ(seen.Performs, 1);
    if (!row.Matrix) {
      EXPECT_EQ(seen.Actions, row.Actions);
      // Compared exactly, without tolerance: 100.7 has to reach the action unrounded.
      EXPECT_EQ(seen.Offset.X, row.Offset.X);
      EXPECT_EQ(seen.Offset.Y, row.Offset.Y);
      EXPECT_EQ(seen.JoinMargin, row.JoinMargin);
    } else {
      EXPECT_EQ(seen.Matrix, *row.Matrix);
    }
    f.Doc.PerformUndo(1);
    // Comparing inside EXPECT_TRUE keeps whole byte vectors out of the failure text; the
    // difference is worked out only when the check fails.
    EXPECT_TRUE(f.Snap() == before) << SnapshotDifference(f.Snap(), before);
  }
}

// Checks the mapping from the four flags to the set of actions on its own, then one command whose
// flags ask for no update.
TEST_F(DocumentCommands, PointPositionBuildsItsActionSet) {
  using PA = TPointAction;
  struct TCase {
    bool X, Y, Curve, OnCurve;
    TPointActions Expected;
  };
  // paSet is in every expected set. OnCurve counts only together with Curve: the second case has
  // OnCurve true and Curve false and gives the same set as the first, while Curve alone gives
  // paSetOffCurve.
  const TCase cases[] = {
      {false, false, false, false, {PA::paSet}},
      {false, false, false, true, {PA::paSet}},
      {true, false, false, false, {PA::paSet, PA::paSetPosX}},
      {false, true, false, false, {PA::paSet, PA::paSetPosY}},
      {true, true, false, false, {PA::paSet, PA::paSetPosX, PA::paSetPosY}},
      {false, false, true, true, {PA::paSet, PA::paSetOnCurve}},
      {false, false, true, false, {PA::paSet, PA::paSetOffCurve}},
      {true, true, true, true, {PA::paSet, PA::paSetPosX, PA::paSetPosY, PA::paSetOnCurve}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TTrueTypeFontManager::PointPositionActions(c.X, c.Y, c.Curve, c.OnCurve), c.Expected)
        << c.X << c.Y << c.Curve << c.OnCurve;

  // With nothing to update the move still runs: a step at the given place.
  TShiftDocument f(2);
  f.Doc.SetActionFactory({});
  f.Select({0});
  f.Layer(0, f.Regular).GetSelection().AddPointSelection(0, 0);
  f.Doc.ApplyPointPosition(false, false, false, 0, 0, false);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
}

// The release of a point drag in the glyph editor: one step that moves the
// point, undo and redo restore each state exactly.
TEST_F(DocumentCommands, ReleasedDragOfAPointOfORealGlyphIsOneStep) {
  TFontContainer* font = ImportedGlyphs(kDejaVuSans, {'o'});
  // The font must be checked here, before it is dereferenced for its document and glyph.
  VC_REQUIRE(font, "fonts-dejavu-core", "DejaVu Sans");
  TTrueTypeFontManager& doc = *TTestDocument::Of(*font);
  TGlyphContainer* o = font->Items(font->GlyphIndexByCodepoint('o'));
  doc.SetSelectedGlyph(*o);
  TGlyphLayerNew& layer = *o->Layers()->DefaultMaster();
  // Drops whatever was selected on the layer, so that the drag moves just the one point added
  // next.
  layer.GetSelection().ClearSelections();
  layer.GetSelection().AddPointSelection(0, 2);
  // Looks the node up anew on each call instead of keeping a pointer, so no reading relies on a
  // node object surviving a step. A failed lookup is reported and gives (0, 0) rather than
  // following a null pointer.
  auto point = [&] {
    TTrueTypePoint* node = nullptr;
    EXPECT_TRUE(layer.Outline().Elements().GetNode(0, 2, node));
    return node ? node->Coordinate : TCoordinatePoint{0, 0};
  };
  const TCoordinatePoint start = point();
  // The counts are compared relative to this one, so the document may already hold steps.
  const int32_t steps = doc.UndoRedoRepeat().UndoCount();
  const std::vector<uint8_t> before = Snapshot(*font, doc.SelectedGlyphList());

  // No point actions and a join margin of 0: a plain move by 12 to the right and 7 down.
  doc.GlyphMoveSelectedPoints(12, -7, {}, 0);
  EXPECT_EQ(doc.UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_EQ(doc.UndoRedoRepeat().GetCurrentUndoName(), "Move Points");
  const TCoordinatePoint moved = point();
  EXPECT_EQ(moved.X, start.X + 12);
  EXPECT_EQ(moved.Y, start.Y - 7);
  const std::vector<uint8_t> after = Snapshot(*font, doc.SelectedGlyphList());

  doc.PerformUndo(1);
  EXPECT_TRUE(Snapshot(*font, doc.SelectedGlyphList()) == before);
  doc.PerformRedo(1);
  EXPECT_TRUE(Snapshot(*font, doc.SelectedGlyphList()) == after);
  // The second undo shows that a redone step can be undone again, and it leaves the glyph and the
  // step count as the test found them.
  doc.PerformUndo(1);
  EXPECT_TRUE(Snapshot(*font, doc.SelectedGlyphList()) == before);
  EXPECT_EQ(doc.UndoRedoRepeat().UndoCount(), steps);
}

TEST_F(DocumentCommands, PointCommandsOnAnInterpolatedLocationBeepAndRecordNothing) {
  // Created ahead of the commands so that it catches their beeps.
  TRecordingUI ui;
  TShiftDocument f(2);
  f.Doc.SetActionFactory({});
  f.Select({0});
  f.Layer(0, f.Regular).GetSelection().AddPointSelection(0, 0);
  // Halfway along the axis the selected layer is interpolated and not a master; the assertion
  // below makes sure of that, since otherwise the commands would have a master to edit.
  f.Doc.SelectedLayerInstance().SetInstance(TVarTuple{0.5});
  ASSERT_FALSE(f.Doc.SelectedLayerInstance().Layer()->IsMaster());
  const std::vector<uint8_t> before = f.Snap();
  f.Doc.GlyphMoveSelectedPoints(5, 5, {}, 0);
  f.Doc.ApplyPointPosition(true, true, false, 5, 5, false);
  f.Doc.GlyphTransformSelectedPoints("Rotate", {0, -1, 0, 1, 0, 0, 0, 0, 1});
  // One beep for each of the three refused commands.
  EXPECT_EQ(ui.Beeps, 3);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
  EXPECT_TRUE(f.Snap() == before);
}

// With three glyphs, {1} becomes {0, 2} and a second inversion gives {1} again. The selection is
// not an undoable edit, so the step count stays 0.
TEST_F(DocumentCommands, InvertGlyphSelectionFlipsEveryGlyph) {
  TShiftDocument f(3);
  f.Select({1});
  f.Doc.InvertGlyphSelection();
  EXPECT_FALSE(f.Doc.SelectedGlyphList().GetSelected(1));
  EXPECT_TRUE(f.Doc.SelectedGlyphList().GetSelected(0));
  EXPECT_TRUE(f.Doc.SelectedGlyphList().GetSelected(2));
  EXPECT_EQ(f.Doc.SelectedGlyphList().Count(), 2);
  f.Doc.InvertGlyphSelection();
  EXPECT_EQ(f.Doc.SelectedGlyphList().Count(), 1);
  EXPECT_TRUE(f.Doc.SelectedGlyphList().GetSelected(1));
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);

  // A document holding no glyphs must accept the command and still have an empty selection.
  TTrueTypeFontManager empty;
  empty.InvertGlyphSelection();
  EXPECT_EQ(empty.SelectedGlyphList().Count(), 0);
}

TEST_F(DocumentCommands, SelectCompositesSelectsExactlyTheComposites) {
  TFontContainer* font = ImportedFont(kDejaVuSans);
  VC_REQUIRE(font, "fonts-dejavu-core", "DejaVu Sans");
  TTrueTypeFontManager& doc = *TTestDocument::Of(*font);
  doc.SelectedGlyphList().Clear();
  // Selected beforehand so that the command has something to replace: if it merely added to the
  // selection, a simple glyph would be left over and the exact comparison below would fail.
  doc.SelectedGlyphList().SetSelected(font->GlyphIndexByCodepoint('o'), true);
  doc.SelectComposites();
  // Collected in ascending glyph order, so the comparison checks the order of the selection list
  // as well as its members.
  std::vector<int32_t> expected;
  for (int32_t g = 0; g < font->Count(); ++g)
    if (font->Items(g)->MainOutline()->GlyphType() == TGlyphType::gtComposite) expected.push_back(g);
  // Without this, an empty selection would match an empty expectation and the test would prove
  // nothing. The next check does the same for one known case, the accented capital at 0xC1.
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(std::find(expected.begin(), expected.end(), font->GlyphIndexByCodepoint(0xC1)), expected.end());
  std::vector<int32_t> selected;
  for (int32_t n = 0; n < doc.SelectedGlyphList().Count(); ++n) selected.push_back(doc.SelectedGlyphList().Items(n));
  EXPECT_EQ(selected, expected);
  doc.SelectedGlyphList().Clear();
}

TEST_F(DocumentCommands, FixKinksHasNoEffect) {
  TShiftDocument f(2);
  // Both glyphs are selected, so the missing effect cannot be put down to an empty selection.
  f.Select({0, 1});
  const std::vector<uint8_t> before = f.Snap();
  f.Doc.ActionFontMastersFixKinks();
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
  EXPECT_TRUE(f.Snap() == before);
}

}  // namespace
}  // namespace testing
}  // namespace vc
