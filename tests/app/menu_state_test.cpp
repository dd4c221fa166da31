// The menu state as a function of what the active document reports, and
// the small text rules of the status bar, the zoom box and the commands.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "app/main_frm_menu_state.h"

namespace vc {
namespace {

using GM = TGlyphMode;
using SM = TElementSelectionMode;

// Checks how menu items, captions and status texts follow from a snapshot of the active document,
// with no window involved. Overview and GlyphWindow return snapshots in an ordinary working state,
// and the table's cases change only the fields they are about. The parameterized test derives the
// state, compares the named items and then runs the case's extra checks. The tests at the end call
// the text, zoom and command helpers directly.
TMenuStateSnapshot Overview(int aGlyphs, int aSelected) {
  TMenuStateSnapshot s;
  s.Kind = TActiveForm::tafFont;
  s.FontAvailable = true;
  s.GlyphCount = aGlyphs;
  s.SelectedGlyphs = aSelected;
  s.OverviewZoom = 48;
  s.EditCommands = s.CanFind = s.CanCompleteComposites = true;
  return s;
}

// A glyph window on a master layer with a simple outline of aElements
// contours, in contour mode.
TMenuStateSnapshot GlyphWindow(int aElements = 3) {
  TMenuStateSnapshot s;
  s.Kind = TActiveForm::tafGlyph;
  s.FontAvailable = true;
  s.ValidGlyph = s.ValidLayer = s.ActiveLayerIsMaster = true;
  s.SelectionMode = SM::smElement;
  s.GlyphType = TGlyphType::gtSimple;
  s.ElementCount = aElements;
  s.ActualZoomFactor = 0.5;
  s.EditCommands = s.CanFind = s.CanCompleteComposites = true;
  return s;
}

// The two optionals are treated differently. Enabled is compared in every entry, so nullopt there
// demands that the derivation leaves the enabled state unset. A nullopt in Checked only skips the
// comparison.
struct TExpect {
  const char* Name;
  std::optional<bool> Enabled;
  std::optional<bool> Checked = std::nullopt;
};

// Snapshot is a function, so each snapshot is built when its case runs and not while the static
// table is initialized. Extra may be left out.
struct TCase {
  const char* Label;
  std::function<TMenuStateSnapshot()> Snapshot;
  std::vector<TExpect> Items;
  std::function<void(const TMenuState&)> Extra = nullptr;
};

// Fields a case doesn't set come from the two builders or from the snapshot's defaults, so a
// change to a builder reaches many cases at once.
const TCase kCases[] = {
    {"no document",
     [] {
       // No document is set. ShowRulers alone is switched on, to show that the rulers item gets
       // its check mark even then.
       TMenuStateSnapshot s;
       s.ShowRulers = true;
       return s;
     },
     {{"acEditUndo", false}, {"acEditRedo", false}, {"acSearch", false}, {"acFileSaveProject", false},
      {"acEditDelete", false}, {"acEditSelectAll", false}, {"btnZoomIn", false}, {"acBackgroundShow", false},
      {"acViewRulers", std::nullopt, true}},
     [](const TMenuState& m) {
       EXPECT_TRUE(m.CloseFind);
       EXPECT_EQ(m.Item("acEditUndo").Caption, "&Undo");
       EXPECT_EQ(m.Item("acEditRedo").Caption, "&Redo");
       EXPECT_EQ(m.Item("edZoomFactor").Enabled, false);
       EXPECT_EQ(m.Item("edZoomFactor").Text, "");
       EXPECT_EQ(m.Status3, " ");
     }},
    {"overview, 0 of 120 selected",
     [] { return Overview(120, 0); },
     {{"acEditDelete", false}, {"acBackgroundSetAs", false}, {"acBackgroundSwap", false},
      {"acBackgroundClear", false}, {"acBackgroundAddTo", false}, {"acEditSelectAll", true},
      {"acEditSelectComposites", true}, {"acSearch", true}, {"btnZoomIn", true}, {"btnSelection", false},
      {"acGlyphClearGlyph", false}, {"acFontInsertGlyphs", true}, {"miGlyphOverviewSorting", true}},
     [](const TMenuState& m) {
       EXPECT_EQ(m.Status3, "120 glyphs");
       EXPECT_EQ(m.Status2, "");
       EXPECT_FALSE(m.CloseFind);
       EXPECT_EQ(m.Item("edZoomFactor").Text, "48");
     }},
    {"overview, 1 of 120 selected",
     [] { return Overview(120, 1); },
     {{"acEditDelete", true}, {"acBackgroundSetAs", true}, {"acBackgroundAddTo", false},
      {"acGlyphClearGlyph", true}, {"acGlyphOptimizeContours", true}},
     [](const TMenuState& m) { EXPECT_EQ(m.Status2, "1 item selected"); }},
    {"intermediate layer",
     [] {
       // A layer that isn't a master loses the commands that insert, flip or rotate, while the
       // selection tool and contour mode stay available.
       auto s = GlyphWindow();
       s.ActiveLayerIsMaster = false;
       return s;
     },
     {{"miInsertContour", false}, {"miInsertFreeDraw", false}, {"btnNewRectangle", false},
      {"btnNewEllipse", false}, {"btnFreeDraw", false}, {"acToolsImportImage", false},
      {"acBackgroundSetAs", false}, {"acBackgroundAddTo", false}, {"btnFlip", false}, {"btnMirror", false},
      {"btnRotateLeft", false}, {"btnRotateRight", false}, {"btnSelection", true}, {"btnContour", true, true}}},
    {"first of three contours selected",
     [] {
       auto s = GlyphWindow(3);
       s.SelectedElements = 1;
       // Among contours index 0 is the front: it can be sent back but not brought further forward.
       // Colour members, further down, count the other way round.
       s.SelectedElementIndex = 0;
       return s;
     },
     {{"btnBringToFront", false}, {"btnBringForward", false}, {"btnSendToBack", true}, {"btnSendBackward", true},
      {"acGlyphChangeDirection", true}, {"btnFlip", true}, {"btnAlignLeft", false}}},
    {"all three contours selected",
     [] {
       auto s = GlyphWindow(3);
       // No contour is left to move the selection past, so all four order commands are off.
       // Aligning and distributing don't need an unselected one.
       s.SelectedElements = 3;
       return s;
     },
     {{"btnBringToFront", false}, {"btnBringForward", false}, {"btnSendToBack", false},
      {"btnSendBackward", false}, {"btnAlignLeft", true}, {"btnDistributeVertically", true}}},
    {"two of three contours selected",
     [] {
       auto s = GlyphWindow(3);
       // One contour is left to move past, so ordering is on. Two are enough to align, but
       // distributing takes three, as it needs one between the outer two.
       s.SelectedElements = 2;
       return s;
     },
     {{"btnBringToFront", true}, {"btnSendBackward", true}, {"btnAlignLeft", true},
      {"btnDistributeHorizontally", false}}},
    {"exactly two points",
     [] {
       auto s = GlyphWindow();
       s.SelectionMode = SM::smPoint;
       s.SelectedPoints = 2;
       return s;
     },
     {{"btnAlignLeft", true}, {"btnAlignBottom", true}, {"btnDistributeHorizontally", false},
      {"btnDistributeVertically", false}, {"btnPointsForceG1", true}, {"acGlyphCurveOn", true},
      {"acGlyphInsertPoints", true}, {"btnPoint", true, true}, {"btnContour", true, false},
      {"acGlyphChangeDirection", false}},
     [](const TMenuState& m) { EXPECT_EQ(m.Status3, "Point mode"); }},
    {"one point with a path decoration",
     [] {
       // Removing a decoration takes point mode as well as the decoration. The next case has the
       // same selected point and decoration but stays in contour mode, where the command is off.
       auto s = GlyphWindow();
       s.SelectionMode = SM::smPoint;
       s.SelectedPoints = 1;
       s.DecorationAtSelectedPoint = true;
       return s;
     },
     {{"acGlyphPathDecorationRemove", true}, {"btnAlignLeft", false}, {"acGlyphCurveOff", true}}},
    {"a decoration in contour mode is not removed there",
     [] {
       auto s = GlyphWindow();
       s.SelectedPoints = 1;
       s.DecorationAtSelectedPoint = true;
       return s;
     },
     {{"acGlyphPathDecorationRemove", false}}},
    {"pen tool with undo steps",
     [] {
       auto s = GlyphWindow();
       s.GlyphMode = GM::GM_UserDefinedContour;
       // There are steps to undo and redo, yet the pen tool keeps both commands off and the
       // caption leaves out the step's name.
       s.CanUndo = s.CanRedo = true;
       s.UndoName = "Move points";
       return s;
     },
     {{"acEditUndo", false}, {"acEditRedo", false}, {"miInsertContour", true, true}, {"btnNewContour", true, true}},
     [](const TMenuState& m) { EXPECT_EQ(m.Item("acEditUndo").Caption, "&Undo"); }},
    {"undo steps in the selection tool",
     [] {
       auto s = GlyphWindow();
       s.CanUndo = true;
       s.UndoName = "Move points";
       s.HasStatus = true;
       // The line break becomes one blank, the four blanks become two and the ends are trimmed,
       // which gives "Drag to move  points".
       s.StatusHint = "  Drag\r\nto move    points ";
       return s;
     },
     {{"acEditUndo", true}, {"acEditRedo", false}, {"btnSelection", true, true}},
     [](const TMenuState& m) {
       EXPECT_EQ(m.Item("acEditUndo").Caption, "&Undo Move points");
       EXPECT_EQ(m.Status1, "Drag to move  points");
       EXPECT_EQ(m.Status3, "Contour mode");
       EXPECT_EQ(m.Item("edZoomFactor").Text, "50.00%");
     }},
    {"free draw picked",
     [] {
       auto s = GlyphWindow();
       s.GlyphMode = GM::GM_FreeDrawStart;
       s.CanUndo = s.CanRedo = true;
       return s;
     },
     {{"acEditUndo", false}, {"acEditRedo", false}}},
    {"dragging points stops after the first block",
     [] {
       auto s = GlyphWindow();
       // During a drag the derivation stops early. Undo and flip are expected to be unset, so a
       // plain false would fail here, and DragOnly marks the state as partial.
       s.GlyphMode = GM::GM_MovePointsStarted;
       s.CanUndo = true;
       return s;
     },
     {{"btnContour", true, true}, {"acBackgroundSetAs", true}, {"acEditUndo", std::nullopt},
      {"btnFlip", std::nullopt}},
     [](const TMenuState& m) { EXPECT_TRUE(m.DragOnly); }},
    {"colour member 0 of 3",
     [] {
       auto s = GlyphWindow();
       s.InColorEditMode = true;
       s.SelectionMode = SM::smColorCOLR;
       s.ColorMemberCount = 3;
       s.SelectedColorMembers = 1;
       // Member 0 is at the back, so it can move forward but not further back.
       s.SelectedColorIndex = 0;
       return s;
     },
     {{"btnBringToFront", true}, {"btnBringForward", true}, {"btnSendToBack", false}, {"btnSendBackward", false},
      {"btnColor", true, true}, {"btnPaintBucket", true}, {"acViewSnapToGrid", false}, {"acViewShowGrid", true},
      {"acGlyphClearGlyph", true}, {"acViewColorModeCOLR", true, true}, {"acViewColorModeMono", true, false}},
     [](const TMenuState& m) { EXPECT_EQ(m.Status3, "Color mode COLR"); }},
    {"colour member 2 of 3",
     [] {
       auto s = GlyphWindow();
       s.InColorEditMode = true;
       s.SelectionMode = SM::smColorSVG;
       s.ColorMemberCount = 3;
       s.SelectedColorMembers = 1;
       // The last of three members is at the front, which reverses the order commands of the case
       // before.
       s.SelectedColorIndex = 2;
       return s;
     },
     {{"btnBringToFront", false}, {"btnBringForward", false}, {"btnSendToBack", true}, {"btnSendBackward", true}},
     [](const TMenuState& m) { EXPECT_EQ(m.Status3, "Color mode SVG"); }},
    {"two font tags",
     [] {
       auto s = Overview(10, 0);
       // Only two of the five tags have a description; the other three captions fall back to
       // Completed, Review and Workspace.
       s.TagDescriptions = {"Kerned", "Checked"};
       return s;
     },
     {{"acEditSelectTaggedGlyphs1", true}, {"acEditSelectTaggedGlyphs5", true}},
     [](const TMenuState& m) {
       const char* expected[] = {"Kerned", "Checked", "Completed", "Review", "Workspace"};
       for (int i = 0; i < 5; ++i)
         EXPECT_EQ(m.Item("acEditSelectTaggedGlyphs" + std::to_string(i + 1)).Caption, expected[i]) << i;
     }},
    {"a document that cannot do the commands",
     [] {
       // Two glyphs are selected, so it is the missing capabilities that switch delete off.
       // acSearch and acGlyphClearGlyph stay on, as they don't depend on these flags.
       auto s = Overview(10, 2);
       s.EditCommands = s.CanFind = s.CanCompleteComposites = false;
       return s;
     },
     {{"acEditDelete", false}, {"acEditSelectAll", false}, {"acSearchNext", false}, {"acSearch", true},
      {"btnCompositesNew", false}, {"acGlyphClearGlyph", true}}},
    {"the stored complete-composites choice",
     [] {
       auto s = Overview(10, 2);
       // Setting 2 is the anchor-based action, so that item is checked and the automatic one
       // isn't.
       s.CompleteCompositesAction = 2;
       return s;
     },
     {{"btnCompositesNew", true}, {"btnCompositesNewAnchor", std::nullopt, true},
      {"btnCompositesNewAuto", std::nullopt, false}}},
    {"glyph window zoom tool and navigation",
     [] {
       auto s = GlyphWindow();
       s.GlyphMode = GM::GM_ZoomInStart;
       s.ZoomInTool = true;
       s.IsFirstGlyph = true;
       // Below a factor of 10 the box still shows two decimals, so 9.99 gives 999.00% and not
       // 999%.
       s.ActualZoomFactor = 9.99;
       return s;
     },
     {{"btnZoomIn", true, true}, {"btnZoomOut", true, false}, {"btnPreviousGlyph", false},
      {"btnNextGlyph", true}, {"btnSelection", true, false}},
     [](const TMenuState& m) { EXPECT_EQ(m.Item("edZoomFactor").Text, "999.00%"); }},
};

class MenuStateTable : public ::testing::TestWithParam<TCase> {};

TEST_P(MenuStateTable, DerivesTheItems) {
  const TCase& c = GetParam();
  const TMenuState state = DeriveMenuState(c.Snapshot());
  for (const TExpect& e : c.Items) {
    const TMenuItemState item = state.Item(e.Name);
    EXPECT_EQ(item.Enabled, e.Enabled) << e.Name;
    if (e.Checked) {
      EXPECT_EQ(item.Checked, e.Checked) << e.Name;
    }
  }
  if (c.Extra) c.Extra(state);
}

// gtest accepts only letters, digits and underscores in these names, and each must be unique. "two
// font tags" becomes two_font_tags, so labels that differ only in blanks or punctuation would
// clash.
INSTANTIATE_TEST_SUITE_P(Cases, MenuStateTable, ::testing::ValuesIn(kCases), [](const auto& aInfo) {
  std::string name;
  // std::isalnum is undefined for negative values other than EOF, and plain char may be signed,
  // hence the cast.
  for (const char* p = aInfo.param.Label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST(MenuStateTexts, CleanStatusText) {
  // Only the pair \r\n counts as a line break, so a lone \n stays. Pairs of blanks are then
  // replaced in a single pass: four blanks leave two, three also leave two, and two breaks in a
  // row end as one blank.
  const std::pair<const char*, const char*> cases[] = {
      {"  one\r\ntwo ", "one two"}, {"a    b", "a  b"}, {"a   b", "a  b"}, {"a\r\n\r\nb", "a b"},
      {"a\nb", "a\nb"},             {"", ""},          {"a\r\n b", "a b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanStatusText(in), out) << in;
}

TEST(MenuStateTexts, ZoomFactorTextsAndEntries) {
  // The flag shifts the point where decimals are dropped: 9.99 gives 999% with true and 999.00%
  // with false, while 10 has no decimals either way.
  EXPECT_EQ(FormatZoomFactor(0.5, true), "50.00%");
  EXPECT_EQ(FormatZoomFactor(12, true), "1200%");
  EXPECT_EQ(FormatZoomFactor(9.99, true), "999%");
  EXPECT_EQ(FormatZoomFactor(9.99, false), "999.00%");
  EXPECT_EQ(FormatZoomFactor(10, true), "1000%");
  EXPECT_EQ(FormatZoomFactor(10, false), "1000%");
  EXPECT_EQ(FormatZoomFactor(0.001, false), "0.10%");
  EXPECT_DOUBLE_EQ(ParseZoomFactor("250"), 2.5);
  EXPECT_DOUBLE_EQ(ParseZoomFactor(" 250% "), 2.5);
  EXPECT_DOUBLE_EQ(ParseZoomFactor("12.5%"), 0.125);
  // A negative result reports an unreadable entry. Zero can't serve for that, because "0" is read
  // as a number.
  EXPECT_LT(ParseZoomFactor("abc"), 0);
  EXPECT_LT(ParseZoomFactor("250%%"), 0);
  EXPECT_LT(ParseZoomFactor(""), 0);
  EXPECT_DOUBLE_EQ(ParseZoomFactor("0"), 0);
  int32_t zoom = 0;
  // The overview's zoom takes whole numbers only, so 64% gives 64 while 12.5 is refused and not
  // rounded.
  EXPECT_TRUE(ParseOverviewZoom("64%", zoom));
  EXPECT_EQ(zoom, 64);
  EXPECT_FALSE(ParseOverviewZoom("abc", zoom));
  EXPECT_FALSE(ParseOverviewZoom("12.5", zoom));
}

TEST(MenuStateCommands, CompleteCompositesSettingAndCompatibility) {
  using A = TCompleteCompositesAction;
  EXPECT_EQ(CompleteCompositesFromSetting(1), A::ccAuto);
  EXPECT_EQ(CompleteCompositesFromSetting(2), A::ccAnchorBased);
  EXPECT_EQ(CompleteCompositesFromSetting(3), A::ccAnchorBasedReposition);
  EXPECT_EQ(CompleteCompositesFromSetting(4), A::ccCompositeData);
  // Numbers outside 1 to 4 fall back to ccAuto, so an unexpected stored value still names an
  // action.
  for (int other : {0, 5, -1, 1000}) EXPECT_EQ(CompleteCompositesFromSetting(other), A::ccAuto) << other;
  // An action written and read back has to stay the same, so the two mappings must be changed
  // together.
  for (A a : {A::ccAuto, A::ccAnchorBased, A::ccAnchorBasedReposition, A::ccCompositeData})
    EXPECT_EQ(CompleteCompositesFromSetting(CompleteCompositesToSetting(a)), a);

  using C = TCompatibilityOption;
  using S = TCompatibilityOptions;
  // Switching an option on in an empty set adds copVisible as well.
  EXPECT_EQ(ToggleCompatibilityOption(S{}, C::copOffset), (S{C::copOffset, C::copVisible}));
  // copIncompatible and copAllMasters exclude each other: switching one on removes the other, in
  // both directions, and copVisible stays.
  EXPECT_EQ(ToggleCompatibilityOption(S{C::copVisible, C::copAllMasters}, C::copIncompatible),
            (S{C::copVisible, C::copIncompatible}));
  EXPECT_EQ(ToggleCompatibilityOption(S{C::copVisible, C::copIncompatible}, C::copAllMasters),
            (S{C::copVisible, C::copAllMasters}));
  // Off removes the option alone, never copVisible with it.
  EXPECT_EQ(ToggleCompatibilityOption(S{C::copVisible, C::copOffset}, C::copOffset), S{C::copVisible});
  EXPECT_EQ(ToggleCompatibilityOption(S{C::copVisible}, C::copVisible), S{});
}

TEST(MenuStateCommands, FillItems) {
  // The number is on a scale up to 255: 51 / 255 is 20 percent, hence miFill20. With false the
  // same 51 gives miFillNone.
  EXPECT_STREQ(CheckedFillItem(false, 51), "miFillNone");
  EXPECT_STREQ(CheckedFillItem(true, 51), "miFill20");
  EXPECT_STREQ(CheckedFillItem(true, 255), "miFillSolid");
  // A value that belongs to no menu item gives null and not the nearest item, so a caller has to
  // allow for nothing being checked.
  EXPECT_EQ(CheckedFillItem(true, 77), nullptr);
}

}  // namespace
}  // namespace vc
