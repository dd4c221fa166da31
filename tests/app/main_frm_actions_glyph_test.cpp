// The main window's glyph commands that other panels raise, driven in the
// real window: the variations panel's smart rows on a component of DejaVu
// Sans's "Aacute" whose "A" is made a smart component through the
// document's command, and the palette panel's entry painted by the paint
// bucket on the COLR/CPAL fixture made with fontTools
// (tests/model/oracle/colour_convert_fixture.py).

#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "app/main_frm_property_panels.h"
#include "app_test_environment.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "documents_test_support.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/qmc_paint_box.h"
#include "fontdata/var_tuple.h"
#include "geometry/composite_member.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/font_palettes.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/path_decorations.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/dm_unit.h"
#include "variation/ds_location.h"
#include "views/qt/color_grid.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/frame_palette.h"
#include "views/qt/glyph_list_view.h"
#include "views/qt/variationaxis.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kColourFont = std::string(VC_SOURCE_DIR) + "/tests/data/model/colour_convert_fixture.ttf";

class GlyphCommandsFromPanels : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    fSettings.OnStartupShowWelcome = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1200, 800);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
  }
  void TearDown() override { fWindow.reset(); }

  bool Open(const std::string& aPath) {
    if (!std::filesystem::exists(aPath)) return false;
    QTabBar& tabs = *fWindow->findChild<QTabBar*>("ChromeTabs1");
    const int before = tabs.count();
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {aPath});
    if (!WaitFor([&] { return tabs.count() == before + 1; }, 60000)) return false;
    auto* pages = fWindow->findChild<QStackedWidget*>("pgDocuments");
    fOverview = qobject_cast<TDockPanelFont*>(pages->currentWidget());
    return fOverview && fOverview->FrameFont() && WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); });
  }
  TTrueTypeFontManager& Document() { return *fOverview->FontManager(); }
  TFontContainer& Font() { return Document().FontContainer(); }
  TGlyphContainer* Glyph(const std::string& aName) {
    for (int32_t g = 0; g < Font().Count(); ++g)
      if (Font().Items(g)->Name() == aName) return Font().Items(g);
    return nullptr;
  }
  TFrameGlyph* OpenByDoubleClick(const std::string& aName) {
    TGlyphListView& list = *fOverview->FrameFont()->GlyphListView();
    int32_t item = -1;
    for (int32_t i = 0; i < list.CellCount() && item < 0; ++i)
      if (TGlyphContainer* g = list.CellGlyph(i); g && g->Name() == aName) item = i;
    if (item < 0) return nullptr;
    QTabBar& tabs = *fWindow->findChild<QTabBar*>("ChromeTabs1");
    const int before = tabs.count();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.GetItemRect(item).center());
    if (!WaitFor([&] { return tabs.count() == before + 1; })) return nullptr;
    auto* pages = fWindow->findChild<QStackedWidget*>("pgDocuments");
    auto* panel = qobject_cast<TDockPanelGlyph*>(pages->currentWidget());
    if (!panel || !QTest::qWaitForWindowExposed(panel)) return nullptr;
    if (!WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); })) return nullptr;
    return panel->FrameGlyph();
  }
  int UndoCount() { return Document().UndoRedoRepeat().UndoCount(); }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TScriptedMessages fMessages;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  TDockPanelFont* fOverview = nullptr;
};

// A value typed into the first smart row of the variations panel (Enter
// ends it) reaches the component selected in the glyph window as one step,
// and only when exactly that one smart component is selected.
TEST_F(GlyphCommandsFromPanels, SmartRowsOfTheVariationsPanelSetTheSelectedSmartComponent) {
  VC_REQUIRE_FILE(kDejaVuSans);
  ASSERT_TRUE(Open(kDejaVuSans)) << kDejaVuSans;
  TGlyphContainer* a = Glyph("A");
  ASSERT_NE(a, nullptr);
  auto axis = std::make_unique<TSmartAxis>();
  axis->SetName("Width");
  Document().ActionSmartAddAxis(a->GlyphIndex(), std::move(axis));
  ASSERT_TRUE(a->IsSmartComponent());

  TFrameGlyph* frame = OpenByDoubleClick("Aacute");
  ASSERT_NE(frame, nullptr);
  TBaseGlyphLayer* layer = frame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(layer, nullptr);
  TOutlineElements& elements = layer->Outline().Elements();
  ASSERT_EQ(elements.Count(), 2);
  TOutlineComponent* smart = elements.Items(0)->AsComponent();
  ASSERT_TRUE(smart && smart->Component().GetGlyph() == a);
  ASSERT_NE(elements.Items(1)->AsComponent(), nullptr);
  ASSERT_FALSE(smart->Component().HasSmartCoordinates());

  auto* dock = fWindow->findChild<QDockWidget*>("dpVariations");
  ASSERT_NE(dock, nullptr);
  dock->show();
  TVariationBox& box = fWindow->PropertyPanels()->VariationBox();
  // The panel's smart part, shown for the component, with the value typed.
  auto type = [&](const char* aText) {
    box.SetSmartData(&smart->Component());
    ASSERT_FALSE(box.SmartPanels().empty());
    QDoubleSpinBox& edit = box.SmartPanels()[0]->Edit();
    ASSERT_TRUE(edit.isVisibleTo(&box));
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, QString::fromLatin1(aText));
    QTest::keyClick(&edit, Qt::Key_Return);
  };
  auto select = [&](std::initializer_list<int32_t> aElements) {
    TElementSelection& selection = layer->GetSelection().ElementSelection();
    selection.Clear();
    for (int32_t i : aElements) selection.AddSelection(i);
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcElementSelection});
  };

  // Not exactly the one smart component: nothing happens.
  struct TNoCase {
    std::initializer_list<int32_t> Selected;
    const char* Why;
  } none[] = {{{}, "nothing selected"}, {{0, 1}, "two elements"}, {{1}, "a component of a plain glyph"}};
  for (const TNoCase& c : none) {
    select(c.Selected);
    const int steps = UndoCount();
    type("20");
    EXPECT_EQ(UndoCount(), steps) << c.Why;
    EXPECT_FALSE(smart->Component().HasSmartCoordinates()) << c.Why;
  }

  select({0});
  const int steps = UndoCount();
  type("40");
  ASSERT_EQ(UndoCount(), steps + 1);
  ASSERT_TRUE(smart->Component().HasSmartCoordinates());
  ASSERT_EQ(smart->Component().SmartCoordinates().Count(), 1);
  EXPECT_FLOAT_EQ(smart->Component().SmartCoordinates().Get(0), 40.0f);
  Document().PerformUndo(1);
  EXPECT_FALSE(smart->Component().HasSmartCoordinates());

  // With the overview active the rows change nothing either.
  QTabBar& tabs = *fWindow->findChild<QTabBar*>("ChromeTabs1");
  tabs.setCurrentIndex(0);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }));
  const int before = UndoCount();
  type("60");
  EXPECT_EQ(UndoCount(), before);
}

// The entry picked in the palette panel is the one the paint bucket
// applies: "B"'s square (its second colour layer, entry 0) painted after
// picking entry 2 has entry 2, as one step that undo takes back.
TEST_F(GlyphCommandsFromPanels, ThePaintBucketAppliesTheEntryPickedInThePalettePanel) {
  auto* dock = fWindow->findChild<QDockWidget*>("dpPalette");
  dock->show();
  dock->raise();
  ASSERT_TRUE(Open(kColourFont));
  TFrameGlyph* frame = OpenByDoubleClick("B");
  ASSERT_NE(frame, nullptr);
  TGlyphContainer& glyph = *frame->GlyphContainer();
  ASSERT_EQ(glyph.ColorGlyphs().Count(), 2);
  ASSERT_EQ(glyph.ColorGlyphs().Items(1).fPaletteEntryIndex, 0);
  fWindow->Action("acViewColorModeCOLR")->trigger();
  ASSERT_TRUE(frame->ControllerGlyph().InColorEditMode());
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});

  TFramePalette& panel = *fWindow->FramePalette();
  QTest::mouseClick(panel.ColorGrid().viewport(), Qt::LeftButton, {}, panel.ColorGrid().ItemRect(2).center());
  ASSERT_EQ(frame->ControllerGlyph().GlyphMode(), TGlyphMode::GM_PaintBucket);
  EXPECT_EQ(panel.GetActiveEntryIndex(), 2);

  // The square's corner beyond the ring: only the second layer is there.
  const TCoordinatePoint corner{510, 520};
  TElementSelection there;
  ASSERT_TRUE(frame->ControllerGlyph().ActiveLayer()->ColorGlyphAtPos(corner, &there));
  ASSERT_EQ(there.Count(), 1);
  ASSERT_EQ(there[0].ElementIndex, 1);
  const QPoint at(static_cast<int>(std::lround(frame->UnitToPixelX(static_cast<float>(corner.X)))),
                  static_cast<int>(std::lround(frame->UnitToPixelY(static_cast<float>(corner.Y)))));
  ASSERT_TRUE(frame->PaintBox()->rect().contains(at));
  const int steps = UndoCount();
  QTest::mouseClick(frame->PaintBox(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(glyph.ColorGlyphs().Items(1).fPaletteEntryIndex, 2);
  EXPECT_EQ(glyph.ColorGlyphs().Items(0).fPaletteEntryIndex, kForegroundPaletteEntry);

  // Another pick, another entry.
  QTest::mouseClick(panel.ColorGrid().viewport(), Qt::LeftButton, {}, panel.ColorGrid().ItemRect(3).center());
  QTest::mouseClick(frame->PaintBox(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(glyph.ColorGlyphs().Items(1).fPaletteEntryIndex, 3);
  Document().PerformUndo(2);
  EXPECT_EQ(glyph.ColorGlyphs().Items(1).fPaletteEntryIndex, 0);
}

// The Glyph menu's decoration commands act on the glyph window's selected
// on-curve point: Add Corner Component asks for the glyph and adds it as one
// step, Go to Source Glyph opens that glyph; without a glyph window they are
// disabled, and without a selected point they change nothing.
TEST_F(GlyphCommandsFromPanels, DecorationCommandsOfTheGlyphMenuActOnTheSelectedPoint) {
  VC_REQUIRE_FILE(kDejaVuSans);
  ASSERT_TRUE(Open(kDejaVuSans)) << kDejaVuSans;
  auto action = [&](const char* aName) { return fWindow->findChild<QAction*>(aName); };
  for (const char* n : {"acGlyphPathDecorationAddCorner", "acGlyphPathDecorationAddCap",
                        "acGlyphPathDecorationGoToSource"}) {
    ASSERT_NE(action(n), nullptr) << n;
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
    EXPECT_FALSE(action(n)->isEnabled()) << n << " with the overview active";
  }
  TDocumentFormsRestorer restore;
  TGlyphContainer* period = Glyph("period");
  ASSERT_NE(period, nullptr);
  std::vector<std::string> filters;
  DocumentForms().SelectCompositeGlyphMemberForm =
      [&](const TSelectCompositeGlyphMemberFormInput& aIn) -> std::optional<TSelectCompositeGlyphMemberFormResult> {
    filters.push_back(aIn.NameFilter);
    return TSelectCompositeGlyphMemberFormResult{{period->GlyphIndex()}};
  };
  TFrameGlyph* frame = OpenByDoubleClick("o");
  ASSERT_NE(frame, nullptr);
  TControllerGlyph& controller = frame->ControllerGlyph();
  controller.SetSelectionMode(TElementSelectionMode::smPoint);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  ASSERT_TRUE(action("acGlyphPathDecorationAddCorner")->isEnabled());
  EXPECT_TRUE(action("acGlyphPathDecorationAddCap")->isEnabled());
  EXPECT_FALSE(action("acGlyphPathDecorationGoToSource")->isEnabled()) << "no decoration at the point yet";
  auto* layer = dynamic_cast<TGlyphLayerNew*>(controller.ActiveLayer());
  ASSERT_NE(layer, nullptr);

  // No point selected: nothing asked, nothing added.
  const int steps = UndoCount();
  action("acGlyphPathDecorationAddCorner")->trigger();
  EXPECT_TRUE(filters.empty());
  EXPECT_EQ(UndoCount(), steps);

  layer->GetSelection().AddPointSelection(0, 0);
  action("acGlyphPathDecorationAddCorner")->trigger();
  EXPECT_EQ(filters, std::vector<std::string>{"_corner."});
  EXPECT_EQ(UndoCount(), steps + 1);
  const TPathDecoration* d = layer->PathDecorations().FindAt(layer, 0, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GlyphName(), "period");
  EXPECT_EQ(d->DecorationType, TPathDecorationType::pdCorner);

  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  ASSERT_TRUE(action("acGlyphPathDecorationGoToSource")->isEnabled());
  action("acGlyphPathDecorationGoToSource")->trigger();
  EXPECT_EQ(frame->GlyphContainer(), period);
}

// The glyph-window commands without a rule of their own follow the window:
// disabled while the overview is active, enabled again in a glyph window.
TEST_F(GlyphCommandsFromPanels, GlyphWindowCommandsWithoutARuleFollowTheActiveWindow) {
  VC_REQUIRE_FILE(kDejaVuSans);
  ASSERT_TRUE(Open(kDejaVuSans)) << kDejaVuSans;
  const char* const names[] = {"acGlyphDecomposeMask", "acGlyphDecomposeStroke", "acGlyphPathDecorationDecompose"};
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  for (const char* n : names) EXPECT_FALSE(fWindow->findChild<QAction*>(n)->isEnabled()) << n << " in the overview";
  ASSERT_NE(OpenByDoubleClick("o"), nullptr);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  for (const char* n : names) EXPECT_TRUE(fWindow->findChild<QAction*>(n)->isEnabled()) << n << " in a glyph window";
}

}  // namespace
}  // namespace vc
