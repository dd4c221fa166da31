// The guideline changes at the end of a guideline drag: pulled out of a
// ruler, moved, copied with Ctrl, dropped outside the canvas, turned.

#include <gtest/gtest.h>

#include <string>

#include "editor/controller_glyph_guidelines.h"
#include "editor/editor_test_support.h"
#include "model/guide_line_settings.h"

namespace vc::testing {
namespace {

using M = TGlyphMode;

// Runs guideline releases against the project's own guideline lists and checks each outcome twice:
// by the value CommitGuidelineDrag returns and by the lists written out as one string. Reset
// restores the starting lists and Grabbed picks the entry a drag holds, so Reset has to run first.
class GuidelineDrag : public EditorFixture {
protected:
  TGuideLineSettings& G() { return fProject.GuideLines(); }
  // The three lists as text: "H 500 | V 700 | D (0,0)-(0,0)@45".
  std::string Lists() {
    // An empty list leaves just its letter, so deleting the only horizontal guideline reads "H | V
    // 700 | ...". Entries keep list order, which is how a copy shows up behind its original, as in
    // "H 500 420".
    std::string s = "H";
    for (int32_t i = 0; i < G().GuidelinesHorizontal().Count(); ++i)
      s += " " + std::to_string(G().GuidelinesHorizontal().Get(i).Value());
    s += " | V";
    for (int32_t i = 0; i < G().GuidelinesVertical().Count(); ++i)
      s += " " + std::to_string(G().GuidelinesVertical().Get(i).Value());
    s += " | D";
    for (int32_t i = 0; i < G().GuidelinesDiagonal().Count(); ++i) {
      const TGuidelineDiagonal& d = G().GuidelinesDiagonal().Get(i);
      s += " (" + std::to_string(d.Point1().X) + "," + std::to_string(d.Point1().Y) + ")-(" +
           std::to_string(d.Point2().X) + "," + std::to_string(d.Point2().Y) + ")";
      // Only guidelines defined by an angle get the suffix. One defined by two points prints
      // without it, which lets the turn case tell the two kinds apart. The cast drops any fraction
      // of the angle.
      if (d.GuideType() == TGuideType::gtDiagonalAngle) s += "@" + std::to_string(int(d.Angle()));
    }
    return s;
  }
  // The fixture's three guidelines again.
  void Reset() {
    G().GuidelinesHorizontal().Clear();
    G().GuidelinesVertical().Clear();
    G().GuidelinesDiagonal().Clear();
    G().GuidelinesHorizontal().Add(500);
    G().GuidelinesVertical().Add(700);
    G().GuidelinesDiagonal().Add({0, 0}, {0, 0}, 45, TGuideType::gtDiagonalAngle);
  }
  // Returns a pointer to the list's own entry, not to a copy. A Grab of 0 gives null, as for drags
  // out of a ruler, where no guideline exists yet.
  TGuideline* Grabbed(char aKind) {
    switch (aKind) {
      case 'H': return &G().GuidelinesHorizontal().Get(0);
      case 'V': return &G().GuidelinesVertical().Get(0);
      case 'D': return &G().GuidelinesDiagonal().Get(0);
      default: return nullptr;
    }
  }
};

TEST_F(GuidelineDrag, ReleasesChangeTheLists) {
  struct Case {
    const char* Name;
    M Mode;
    char Grab;
    TCoordinatePoint Start, End;
    // Ctrl asks for a copy, Inside says whether the release is over the canvas, and Changed is the
    // expected return value.
    bool Ctrl, Inside, Changed;
    const char* Lists;
  };
  // Moves apply the drag's difference: (100,100) to (130,90) shifts both diagonal points by
  // (30,-10). Results are whole units: 250.4 becomes 250, and the turned line ends at (301,600)
  // from (300.6,599.5). With Ctrl, a drop outside adds no copy and leaves the original, so nothing
  // changes.
  const Case cases[] = {
      {"RulerHorizontal", M::GM_GuidelineHorizontalStarted, 0, {0, 0}, {10, 250.4}, false, true, true,
       "H 500 250 | V 700 | D (0,0)-(0,0)@45"},
      {"RulerVerticalOnTheRuler", M::GM_GuidelineVerticalStarted, 0, {0, 0}, {-30, 250}, false, false, false,
       "H 500 | V 700 | D (0,0)-(0,0)@45"},
      {"MoveHorizontal", M::GM_MoveGuidelineHorizontalStarted, 'H', {0, 500}, {0, 420}, false, true, true,
       "H 420 | V 700 | D (0,0)-(0,0)@45"},
      {"CopyHorizontal", M::GM_MoveGuidelineHorizontalStarted, 'H', {0, 500}, {0, 420}, true, true, true,
       "H 500 420 | V 700 | D (0,0)-(0,0)@45"},
      {"DropHorizontalOnRuler", M::GM_MoveGuidelineHorizontalStarted, 'H', {0, 500}, {0, 1200}, false, false, true,
       "H | V 700 | D (0,0)-(0,0)@45"},
      {"CtrlDropKeepsIt", M::GM_MoveGuidelineHorizontalStarted, 'H', {0, 500}, {0, 1200}, true, false, false,
       "H 500 | V 700 | D (0,0)-(0,0)@45"},
      {"MoveVertical", M::GM_MoveGuidelineVerticalStarted, 'V', {700, 0}, {655, 3}, false, true, true,
       "H 500 | V 655 | D (0,0)-(0,0)@45"},
      {"MoveDiagonal", M::GM_MoveGuidelineDiagonalStarted, 'D', {100, 100}, {130, 90}, false, true, true,
       "H 500 | V 700 | D (30,-10)-(30,-10)@45"},
      {"CopyDiagonal", M::GM_MoveGuidelineDiagonalStarted, 'D', {100, 100}, {130, 90}, true, true, true,
       "H 500 | V 700 | D (0,0)-(0,0)@45 (30,-10)-(30,-10)@45"},
      {"DropDiagonal", M::GM_MoveGuidelineDiagonalStarted, 'D', {100, 100}, {130, 90}, false, false, true,
       "H 500 | V 700 | D"},
      // Shift-turned horizontal guideline: through the press point's
      // projection onto it (the drag start) and the release point.
      {"TurnHorizontal", M::GM_MoveGuidelineDiagonalAngleStarted, 'H', {200.4, 500}, {300.6, 599.5}, false, true,
       true, "H | V 700 | D (0,0)-(0,0)@45 (200,500)-(301,600)"},
      {"NotAGuidelineMode", M::GM_MovePointsStarted, 'H', {0, 500}, {0, 420}, false, true, false,
       "H 500 | V 700 | D (0,0)-(0,0)@45"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    // All cases share one fixture object; without this, the 250 line added by the first case would
    // appear in every later one.
    Reset();
    TDragData drag;
    drag.StartFrom(k.Start);
    drag.MoveTo(k.End);
    // No snap source has been offered, so the end point comes from the release position alone.
    drag.CalculateBestEndPoint(false);
    EXPECT_EQ(CommitGuidelineDrag(G(), k.Mode, Grabbed(k.Grab), drag, k.Ctrl, k.Inside), k.Changed);
    // Compared for unchanged cases too, so a false result that still altered a list fails.
    EXPECT_EQ(Lists(), k.Lists);
  }
}

TEST_F(GuidelineDrag, AGuidelineNoLongerListedChangesNothing) {
  // Fetched before the delete, so the pointer refers to an entry the list no longer holds.
  TGuideline* grabbed = Grabbed('H');
  G().GuidelinesHorizontal().Delete(0);
  TDragData drag;
  drag.StartFrom({0, 500});
  drag.MoveTo({0, 300});
  EXPECT_FALSE(CommitGuidelineDrag(G(), M::GM_MoveGuidelineHorizontalStarted, grabbed, drag, false, true));
  // Turning normally replaces the grabbed line with a two-point diagonal, so this also checks that
  // no new diagonal is added when there is nothing to replace.
  EXPECT_FALSE(CommitGuidelineDrag(G(), M::GM_MoveGuidelineDiagonalAngleStarted, grabbed, drag, false, true));
  EXPECT_EQ(Lists(), "H | V 700 | D (0,0)-(0,0)@45");
}

}  // namespace
}  // namespace vc::testing
