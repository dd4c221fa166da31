// The visual glyph view as a user drives it: presses and drags with the
// mouse on pbKerningMark over DejaVu Sans' pair, mark-to-base and an added
// single adjustment, the values checked in the editing states and the
// drawing checked on the pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "designer/opentypedesigner_gpos_activemark.h"
#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/opentypedesigner_gpos_activesingle.h"
#include "designer/opentypedesigner_gsub_activesimple.h"
#include "designer/opentypedesigner_guisettings.h"
#include "designer/opentypedesigner_zoom.h"
#include "designer/qt/visual_glyph_view.h"
#include "designer_qt/designer_qt_test_support.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "runtime/application_settings.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "variation/variation_metrics.h"

namespace vc::testing {
namespace {

using A = TUserActionKerning;

// 0.2 pixels per unit: a pixel is five font units.
constexpr double kZoom = 0.2;

TAbstractFeatureSetLookup* FirstLookup(TOpenTypeFeatureSet& aSet, TLookupKind aKind) {
  for (TAbstractFeatureSetLookup* l : aSet.Lookups())
    if (l->GetLookupKind() == aKind && l->SubTables().Count() > 0) return l;
  return nullptr;
}

class VisualGlyphViewWidget : public ::testing::Test {
protected:
  void SetUp() override {
    Set = WorkingCopy(kDejaVuSans);
    Settings.KerningShowGridLines = false;
    Settings.KerningShowBaseLine = false;
    Settings.KerningShowBearingLines = false;
    Gui.Load(Settings);
    View = std::make_unique<TVisualGlyphView>(nullptr, SharedFont(kDejaVuSans), Viewport, Gui, Settings);
    View->resize(660, 420);
    View->show();
    QApplication::processEvents();
    Viewport.SetZoom(kZoom);
    Viewport.CentreOn(1200, 700);
    View->ShowScrollBars();
  }
  void TearDown() override {
    View.reset();
    Set.reset();
  }
  QWidget& Box() { return *View->pbKerningMark; }
  TFontMaster* Default() { return SharedFont(kDejaVuSans).FontMasters().DefaultMaster(); }
  // Reloads the drawing switches and paints.
  QImage Paint() {
    Gui.Load(Settings);
    View->Invalidate();
    EXPECT_TRUE(View->RenderNow());
    return View->Bitmap();
  }
  // A pixel lying on aLayer drawn at aOrigin (as the view hit-tests it).
  QPoint PixelOn(TGlyphLayerNew* aLayer, TViewPoint aOrigin) { return PixelOnGlyph(Box(), Viewport, aLayer, aOrigin); }
  // Press at aAt (with aModifiers), move by aBy, and release.
  void Drag(QPoint aAt, QPoint aBy, Qt::KeyboardModifiers aModifiers = {}) { DragOn(Box(), aAt, aBy, aModifiers); }

  std::unique_ptr<TOpenTypeFeatureSet> Set;
  TAppSettings Settings;
  TDesignerSettings Gui;
  TDesignerViewport Viewport;
  std::unique_ptr<TVisualGlyphView> View;
};

std::vector<int> Fields(const TOTGPOSValue* aValue) {
  if (!aValue) return {};
  return {aValue->XAdvance(), aValue->YAdvance(), aValue->XPlacement(), aValue->YPlacement()};
}

// A kerning pair of a basic subtable: a press anywhere starts the kerning
// drag (Ctrl changes nothing); nothing moves within the threshold, the
// first move past it applies the whole distance; Shift keeps the dominant
// axis; right to left writes the first glyph's advance and placement; at
// an interpolated location nothing is dragged.
TEST_F(VisualGlyphViewWidget, PairDragsTheKerning) {
  TAbstractFeatureSetLookup* kern = FirstLookup(*Set, lkGPOSPairAdjustment);
  ASSERT_NE(kern, nullptr);
  TActiveGPOSPairData state(Default());
  state.SetLookup(kern);
  ASSERT_TRUE(state.ValidPair());
  ASSERT_TRUE(state.IsBasic());
  View->SetState(&state);
  View->SetValueMasks({true, true, true}, {true, true, true});
  QSignalSpy dragged(View.get(), &TVisualGlyphView::valuesDragged);
  const int x0 = state.ValueLeft()->XAdvance();
  const QPoint blank(8, 200);  // on no glyph

  QTest::mousePress(&Box(), Qt::LeftButton, Qt::ControlModifier, blank);
  EXPECT_EQ(View->UserAction(), A::UA_KerningMoveLeftAdvanceStart);
  MoveHeld(Box(), blank + QPoint(-4, 4));  // the threshold, not past it
  EXPECT_EQ(View->UserAction(), A::UA_KerningMoveLeftAdvanceStart);
  EXPECT_EQ(state.ValueLeft()->XAdvance(), x0);
  EXPECT_EQ(dragged.count(), 0);
  MoveHeld(Box(), blank + QPoint(-16, 0));
  EXPECT_EQ(View->UserAction(), A::UA_KerningMoveLeftAdvanceStarted);
  EXPECT_EQ(state.ValueLeft()->XAdvance(), x0 - 80);
  EXPECT_EQ(dragged.count(), 1);
  // |dy| = |dx| keeps dx; a larger dy drops dx.
  MoveHeld(Box(), blank + QPoint(-10, 10), Qt::ShiftModifier);
  EXPECT_EQ(state.ValueLeft()->XAdvance(), x0 - 50);
  MoveHeld(Box(), blank + QPoint(-10, 11), Qt::ShiftModifier);
  EXPECT_EQ(state.ValueLeft()->XAdvance(), x0);
  QTest::mouseRelease(&Box(), Qt::LeftButton, {}, blank);
  EXPECT_EQ(View->UserAction(), A::UA_KerningNone);
  EXPECT_EQ(Fields(state.ValueRight()), (std::vector<int>{0, 0, 0, 0}));

  // Right to left: the kerning is the first glyph's advance and placement,
  // shown on the right.
  TAbstractFeatureSetLookup* rtl = Set->AddLookup(lkGPOSPairAdjustment);
  rtl->SetFlags(lfRightToLeft);
  auto* sub = dynamic_cast<TGPOSPairLookupSub*>(rtl->AddSubTable());
  TGlyphContainer* v = nullptr;
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(SharedFont(kDejaVuSans).GlyphByName("V", v) && SharedFont(kDejaVuSans).GlyphByName("A", a));
  auto* pair = new TGPOSPair(Set.get(), Set->GlyphClasses().ForceByGlyph(a), Set->GlyphClasses().ForceByGlyph(v));
  TOTGPOSValue& first = pair->LayersFirst().ForceMaster(Default(), false)->Value();
  first.SetXAdvance(-100);
  first.SetXPlacement(-100);
  pair->LayersSecond().ForceMaster(Default(), false);
  sub->Items().Add(pair);
  state.SetLookup(rtl);
  ASSERT_TRUE(state.ValidPair());
  ASSERT_TRUE(state.IsBasic());
  QTest::mousePress(&Box(), Qt::LeftButton, {}, blank);
  EXPECT_EQ(View->UserAction(), A::UA_KerningMoveRightAdvanceStart);
  MoveHeld(Box(), blank + QPoint(-16, 3));
  QTest::mouseRelease(&Box(), Qt::LeftButton, {}, blank);
  EXPECT_EQ(Fields(state.ValueRight()), (std::vector<int>{-180, 0, -180, 0}));
  EXPECT_EQ(Fields(state.ValueLeft()), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_TRUE(state.IsBasic());
  Settings.KerningShowBearingLines = true;
  Paint();
  SavePicture(*View, "visual_glyph_view_pair_rtl.png");

  // At a location that is no master: no drag, the default pointer.
  TLayerInterpolated between(TVarTuple{});
  state.UpdateTuple(&between);
  const std::vector<int> held = Fields(state.ValueRight());
  MoveHeld(Box(), blank);
  QTest::mousePress(&Box(), Qt::LeftButton, {}, blank);
  EXPECT_EQ(View->UserAction(), A::UA_KerningNone);
  MoveHeld(Box(), blank + QPoint(-30, 0));
  QTest::mouseRelease(&Box(), Qt::LeftButton, {}, blank);
  EXPECT_EQ(Fields(state.ValueRight()), held);
  EXPECT_EQ(Box().cursor().shape(), Qt::ArrowCursor);
  View->SetState(nullptr);
}

// What is drawn follows the switches: with grid, baseline and bars off
// only the background and the glyph (grey levels of the black fill); each
// switch adds its colour. The single page's drags: Ctrl on the glyph moves
// the placement (y grows upwards), a plain press the advance, a press off
// the glyph or with the advance field disabled nothing.
TEST_F(VisualGlyphViewWidget, SinglePageDrawsBySettingsAndDrags) {
  TAbstractFeatureSetLookup* lookup = Set->AddLookup(lkGPOSSingleAdjustment);
  auto* sub = dynamic_cast<TGPOSSingleLookupSub*>(lookup->AddSubTable());
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(SharedFont(kDejaVuSans).GlyphByName("A", a));
  auto* item = new TGPOSSingle(Set.get(), Set->GlyphClasses().ForceByGlyph(a));
  item->Layers().ForceMaster(Default(), false)->Value().SetXAdvance(100);
  sub->Items().Add(item);
  TActiveGPOSSingleData state(Default());
  state.SetLookup(lookup);
  ASSERT_TRUE(state.ValidSingle());
  View->SetState(&state);
  Settings.KerningColorGridLines = 0xFFFF00FFu;  // magenta: no glyph pixel has it

  const auto has = [](const QImage& aImage, const std::function<bool(QRgb)>& aWanted) {
    for (int y = 0; y < aImage.height(); ++y)
      for (int x = 0; x < aImage.width(); ++x)
        if (aWanted(aImage.pixel(x, y))) return true;
    return false;
  };
  const auto coloured = [](QRgb c) { return qRed(c) != qGreen(c) || qGreen(c) != qBlue(c); };
  const auto dark = [](QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; };
  const auto navy = [](QRgb c) { return c == 0xFF000080u; };
  const auto green = [](QRgb c) { return c == 0xFF008000u; };
  const auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
  const auto magenta = [](QRgb c) { return c == 0xFFFF00FFu; };
  struct TCase {
    const char* Name;
    bool Grid, BaseLine, Bars;
    std::function<bool(QRgb)> Expected;
  };
  for (const TCase& c : {TCase{"bars", false, false, true, navy}, TCase{"adjustment", false, false, true, green},
                         TCase{"baseline", false, true, false, red}, TCase{"grid", true, false, false, magenta}}) {
    SCOPED_TRACE(c.Name);
    Settings.KerningShowGridLines = c.Grid;
    Settings.KerningShowBaseLine = c.BaseLine;
    Settings.KerningShowBearingLines = c.Bars;
    const QImage image = Paint();
    EXPECT_TRUE(has(image, c.Expected));
    EXPECT_TRUE(has(image, dark));
  }
  Settings.KerningShowBearingLines = true;
  Settings.KerningShowBaseLine = true;
  Paint();
  SavePicture(*View, "visual_glyph_view_single.png");
  Settings.KerningShowGridLines = Settings.KerningShowBaseLine = Settings.KerningShowBearingLines = false;
  const QImage plain = Paint();
  EXPECT_FALSE(has(plain, coloured));
  EXPECT_TRUE(has(plain, dark));

  const QPoint on = PixelOn(state.Layer(), View->GlyphLeftOriginCanvas());
  View->SetValueMasks({true, true, true});
  // The hand pointer over a glyph that can be dragged, else the default.
  QTest::mouseMove(&Box(), on);
  EXPECT_EQ(Box().cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(&Box(), {4, 4});
  EXPECT_EQ(Box().cursor().shape(), Qt::ArrowCursor);
  Drag(on, {10, -10}, Qt::ControlModifier);
  EXPECT_EQ(Fields(state.Value()), (std::vector<int>{100, 0, 50, 50}));
  // The glyph moved: press where it is drawn now.
  Paint();
  Drag(PixelOn(state.Layer(), View->GlyphLeftOriginCanvas()), {-8, 0});
  EXPECT_EQ(Fields(state.Value()), (std::vector<int>{60, 0, 50, 50}));
  // Only the Y placement enabled: Ctrl moves y alone.
  View->SetValueMasks({false, false, true});
  Paint();
  Drag(PixelOn(state.Layer(), View->GlyphLeftOriginCanvas()), {10, 10}, Qt::ControlModifier);
  EXPECT_EQ(Fields(state.Value()), (std::vector<int>{60, 0, 50, 0}));
  // Without Ctrl and with the advance disabled, and off the glyph: nothing.
  Paint();
  Drag(PixelOn(state.Layer(), View->GlyphLeftOriginCanvas()), {10, 10});
  View->SetValueMasks({true, true, true});
  Drag({4, 4}, {30, 30});
  EXPECT_EQ(Fields(state.Value()), (std::vector<int>{60, 0, 50, 0}));
  View->SetState(nullptr);
}

// The mark page's anchor marker and second glyph by the two Lock boxes.
TEST_F(VisualGlyphViewWidget, MarkPageDragsByTheLockBoxes) {
  TAbstractFeatureSetLookup* mark = FirstLookup(*Set, lkGPOSMarkToBase);
  ASSERT_NE(mark, nullptr);
  TActiveGPOSMarkData state(Default());
  state.SetAnchorClasses(&Set->AnchorClasses());
  state.SetLookup(mark);
  ASSERT_NE(state.ValueLeft(), nullptr);
  ASSERT_NE(state.ValueRight(), nullptr);
  ASSERT_NE(state.LayerRight(), nullptr);
  View->SetState(&state);
  const TViewPoint l0{state.ValueLeft()->XCoord(), state.ValueLeft()->YCoord()};
  const TViewPoint r0{state.ValueRight()->XCoord(), state.ValueRight()->YCoord()};
  const auto anchors = [&] {
    return std::vector<int>{state.ValueLeft()->XCoord(), state.ValueLeft()->YCoord(), state.ValueRight()->XCoord(),
                            state.ValueRight()->YCoord()};
  };
  // A pixel in the marker's box that is not on the second glyph.
  const auto onMarker = [&]() -> QPoint {
    const TPoint c = View->AnchorObject().Position();
    for (int dy = 0; dy < 14; ++dy)
      for (int dx = 0; dx < 14; ++dx) {
        const QPoint p(c.X + dx, c.Y + dy);
        TCoordinatePoint g;
        CanvasToGlyph(Viewport, p.x(), p.y(), View->GlyphRightOriginCanvas(), g.X, g.Y);
        if (!state.LayerRight()->OutlineAtPos(g)) return p;
      }
    ADD_FAILURE() << "the marker lies under the mark";
    return {};
  };
  struct TCase {
    const char* Name;
    bool LockFirst, LockSecond, OnSecond;
    std::vector<int> Expected;  // first x, y, second x, y after a drag by (+6, -2) pixels
    bool SecondStays;           // the second glyph is drawn where it was
  };
  const TCase cases[] = {
      {"marker, second locked", false, true, false, {l0.X + 30, l0.Y + 10, r0.X, r0.Y}, false},
      {"marker, second free", false, false, false, {l0.X + 30, l0.Y + 10, r0.X + 30, r0.Y + 10}, true},
      {"second glyph", false, false, true, {l0.X, l0.Y, r0.X - 30, r0.Y - 10}, false},
      {"both locked", true, true, false, {l0.X, l0.Y, r0.X, r0.Y}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    state.ResetValues();
    ASSERT_EQ(anchors(), (std::vector<int>{l0.X, l0.Y, r0.X, r0.Y}));
    View->SetLocks(c.LockFirst, c.LockSecond);
    Paint();
    const TViewPoint second = View->GlyphRightOriginCanvas();
    const QPoint at = c.OnSecond ? PixelOn(state.LayerRight(), second) : onMarker();
    Drag(at, {6, -2});
    EXPECT_EQ(anchors(), c.Expected);
    Paint();
    EXPECT_EQ(View->GlyphRightOriginCanvas() == second, c.SecondStays);
  }
  // Mark-to-base draws the first glyph's bar only; cursive attachment adds
  // the second glyph's at the bottom.
  const auto bottomBar = [&] {
    const QImage image = Paint();
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, image.height() - 3) == 0xFF000080u) return true;
    return false;
  };
  Settings.KerningShowBearingLines = true;
  state.ResetValues();
  EXPECT_FALSE(bottomBar());
  TAbstractFeatureSetLookup* curs = Set->AddLookup(lkGPOSCursive);
  auto* cursSub = dynamic_cast<TGPOSXXXLookupSub*>(curs->AddSubTable());
  ASSERT_NE(cursSub, nullptr);
  TGlyphContainer* exit = nullptr;
  TGlyphContainer* entry = nullptr;
  ASSERT_TRUE(SharedFont(kDejaVuSans).GlyphByName("A", exit) && SharedFont(kDejaVuSans).GlyphByName("V", entry));
  cursSub->Bases().Add(Set->GlyphClasses().ForceByGlyph(exit));
  cursSub->Marks().Add(Set->GlyphClasses().ForceByGlyph(entry));
  TAnchorClass* entryExit = Set->AnchorClasses().EntryExitClass();
  ASSERT_NE(entryExit, nullptr);
  Set->Anchors().ForceAnchor(exit, entryExit, false, 0, Default());
  Set->Anchors().ForceAnchor(entry, entryExit, true, 0, Default());
  TActiveGPOSMarkData cursive(Default());
  cursive.SetAnchorClasses(&Set->AnchorClasses());
  cursive.SetLookup(curs);
  ASSERT_TRUE(cursive.IsCursive());
  ASSERT_TRUE(cursive.LayerLeft() && cursive.LayerRight());
  View->SetState(&cursive);
  EXPECT_TRUE(bottomBar());
  View->SetState(&state);
  Settings.KerningShowBearingLines = false;

  // "Center to anchor": the first anchor at the centre of the view.
  state.ResetValues();
  ASSERT_TRUE(View->CentreOnAnchor());
  Paint();
  EXPECT_NEAR(View->AnchorObject().Position().X, Box().width() / 2.0, 1.0);
  EXPECT_NEAR(View->AnchorObject().Position().Y, Box().height() / 2.0, 1.0);
  EXPECT_EQ(View->ScrollBarWidth->value(), Viewport.Horizontal.Position);
  View->SetState(nullptr);
}

// The anchor cloud draws the other marks of the class on the base; the
// selected mark is drawn once, over the cloud, in the normal colours.
TEST_F(VisualGlyphViewWidget, AnchorCloudLeavesTheSelectedMarkInItsColours) {
  TAbstractFeatureSetLookup* mark = FirstLookup(*Set, lkGPOSMarkToBase);
  ASSERT_NE(mark, nullptr);
  TActiveGPOSMarkData state(Default());
  state.SetAnchorClasses(&Set->AnchorClasses());
  state.SetLookup(mark);
  ASSERT_NE(state.GroupRight(), nullptr);
  ASSERT_GT(state.GroupRight()->Glyphs().Count(), 2);
  View->SetState(&state);
  Settings.KerningShowAnchorCloud = false;
  const QImage off = Paint();
  Settings.KerningShowAnchorCloud = true;
  const QImage on = Paint();
  SavePicture(*View, "visual_glyph_view_anchor_cloud.png");
  const auto bluish = [](QRgb c) { return qBlue(c) > qRed(c) + 40; };
  int cloud = 0, markPixels = 0, changed = 0;
  for (int y = 0; y < on.height(); ++y)
    for (int x = 0; x < on.width(); ++x) {
      if (bluish(on.pixel(x, y)) && !bluish(off.pixel(x, y))) ++cloud;
      TCoordinatePoint g;
      CanvasToGlyph(Viewport, x, y, View->GlyphRightOriginCanvas(), g.X, g.Y);
      if (qGray(off.pixel(x, y)) < 30 && state.LayerRight()->OutlineAtPos(g)) {
        ++markPixels;
        if (on.pixel(x, y) != off.pixel(x, y)) ++changed;
      }
    }
  EXPECT_GT(cloud, 0);
  EXPECT_GT(markPixels, 0);
  EXPECT_EQ(changed, 0);
  View->SetState(nullptr);
}

// The simple-substitution page: the input left of the origin, an arrow,
// the output right of it; right to left the output starts at the origin and
// the input follows it, the arrow pointing left. Nothing is painted while
// the host's update bracket is open.
TEST_F(VisualGlyphViewWidget, SimplePageDrawsInputArrowAndOutput) {
  // f i -> fi
  TAbstractFeatureSetLookup* liga = Set->AddLookup(lkGSUBLigature);
  auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(liga->AddSubTable());
  ASSERT_NE(sub, nullptr);
  const auto one = [&](const char* aName) {
    TGlyphContainer* g = nullptr;
    EXPECT_TRUE(SharedFont(kDejaVuSans).GlyphByName(aName, g)) << aName;
    return Set->GlyphClasses().ForceByGlyph(g);
  };
  auto* rule = new TGSUBSimpleItem(Set.get());
  rule->Input().Add(one("f"));
  rule->Input().Add(one("i"));
  rule->Output().Add(one("fi"));
  sub->Items().Add(rule);
  TActiveGSUBSimpleData state(Default());
  state.SetLookup(liga);
  ASSERT_EQ(state.SelectedItem(), rule);
  View->SetState(&state);
  Settings.KerningShowBearingLines = true;
  const auto darkColumns = [](const QImage& aImage, int aFrom, int aTo) {
    int found = 0;
    for (int x = std::max(0, aFrom); x < std::min(aImage.width(), aTo); ++x)
      for (int y = 0; y < aImage.height(); ++y)
        if (aImage.pixel(x, y) == 0xFF000000u) {
          ++found;
          break;
        }
    return found;
  };
  const auto navyAt = [](const QImage& aImage, int aX, int aY) {
    int navy = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) navy += aImage.pixel(aX + dx, aY + dy) == 0xFF000080u;
    return navy;
  };
  const int upm = SharedFont(kDejaVuSans).GlobalMetrics().fUnitsPerEm;
  const int c = static_cast<int>(std::nearbyint(upm / 100.0));
  const int gap = static_cast<int>(std::nearbyint(0.4 * upm));
  Viewport.CentreOn(0, 700);
  View->ShowScrollBars();
  QImage ltr = Paint();
  SavePicture(*View, "visual_glyph_view_simple.png");
  const int x0 = FontToCanvasX(Viewport, 0);
  EXPECT_GT(darkColumns(ltr, 0, x0 - 1), 0);
  EXPECT_GT(darkColumns(ltr, x0 + 1, ltr.width()), 0);
  // The arrow's shaft lies between the input and the origin.
  const int n = -static_cast<int>(std::nearbyint(0.1 * upm));
  EXPECT_GT(navyAt(ltr, FontToCanvasX(Viewport, n - gap + 22 * c), FontToCanvasY(Viewport, 24 * c)), 0);

  liga->SetFlags(liga->Flags() | lfRightToLeft);
  QImage rtl = Paint();
  EXPECT_EQ(darkColumns(rtl, 0, x0 - 1), 0);
  EXPECT_GT(darkColumns(rtl, x0 + 1, rtl.width()), 0);

  View->IsUpdating = [] { return true; };
  View->Invalidate();
  EXPECT_FALSE(View->RenderNow());
  EXPECT_EQ(View->Bitmap(), rtl);
  View->IsUpdating = nullptr;
  View->SetState(nullptr);
}

}  // namespace
}  // namespace vc::testing

namespace vc::testing {
namespace {

// The font exported into aFolder as aName.ttf; answers the file.
std::string Exported(TFontContainer& aFont, const std::string& aFolder, const std::string& aName) {
  const std::string file = aFolder + "/" + aName + ".ttf";
  TCustomTTFExportOptions options;
  options.ExcludeUnusedGlyphs = false;
  TOpenTypeExporter(aFont, options, nullptr).ExportToFile(file);
  return file;
}

// Shaped glyph lines "glyph advance dx dy" of aText in visual order.
std::vector<std::string> Shaped(const std::string& aFile, const std::string& aText) {
  const TOracleResult shaped = RunOracle("designer_qt/oracle/hb_positions.py", {aFile, aText});
  EXPECT_EQ(shaped.Status, 0) << shaped.Output;
  return shaped.Lines();
}

std::vector<int> Numbers(const std::string& aLine) {
  std::istringstream in(aLine);
  std::string name;
  in >> name;
  std::vector<int> numbers;
  for (int n = 0; in >> n;) numbers.push_back(n);
  return numbers;
}

std::string Utf8(int32_t aCodePoint) { return QString::fromUcs4(reinterpret_cast<const char32_t*>(&aCodePoint), 1).toStdString(); }

// What the drags write reaches the exported font: a new pair I I (I is in
// no kerning) dragged by -80 units gives the first I an advance of
// 604 - 80, and the base anchor of a mark-to-base pair dragged by (+30,
// +10) with the mark's Lock box ticked moves the shaped mark by as much.
TEST(VisualGlyphViewOracle, DragsReachTheShapedFont) {
  VC_REQUIRE_FILE(kDejaVuSans);
  TFontContainer font;
  {
    TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
  }
  TOpenTypeFeatureSet& set = font.FeatureSet();
  TFontMaster* master = font.FontMasters().DefaultMaster();
  TAbstractFeatureSetLookup* kern = FirstLookup(set, lkGPOSPairAdjustment);
  TAbstractFeatureSetLookup* mark = FirstLookup(set, lkGPOSMarkToBase);
  ASSERT_TRUE(kern && mark);
  TActiveGPOSMarkData marks(master);
  marks.SetAnchorClasses(&set.AnchorClasses());
  marks.SetLookup(mark);
  ASSERT_TRUE(marks.GlyphLeft() && marks.GlyphRight() && marks.ValueLeft());
  const std::string baseAndMark = Utf8(marks.GlyphLeft()->FirstCodePoint()) + Utf8(marks.GlyphRight()->FirstCodePoint());
  TTempFolder folder("vc-view-oracle");
  const std::string original = Exported(font, folder.Path(), "before");
  const std::vector<std::string> before = Shaped(original, baseAndMark);
  ASSERT_EQ(before.size(), 2u);
  const auto positions = [](const std::vector<std::string>& aLines) {
    std::vector<std::vector<int>> all;
    for (const std::string& line : aLines) all.push_back(Numbers(line));
    return all;
  };
  using TPositions = std::vector<std::vector<int>>;
  ASSERT_EQ(positions(Shaped(original, "II")), (TPositions{{604, 0, 0}, {604, 0, 0}}));

  TAppSettings settings;
  TDesignerSettings gui;
  gui.Load(settings);
  TDesignerViewport viewport;
  TVisualGlyphView view(nullptr, font, viewport, gui, settings);
  view.resize(660, 420);
  view.show();
  QApplication::processEvents();
  viewport.SetZoom(kZoom);
  viewport.CentreOn(1200, 700);
  QWidget& box = *view.pbKerningMark;
  const auto drag = [&](QPoint aAt, QPoint aBy) { DragOn(box, aAt, aBy); };

  TActiveGPOSPairData pairs(master);
  pairs.SetLookup(kern);
  TGlyphContainer* i = nullptr;
  ASSERT_TRUE(font.GlyphByName("I", i));
  TGlyphClass* one = set.GlyphClasses().ForceByGlyph(i);
  pairs.AddPair(std::make_unique<TGPOSPair>(&set, one, one));
  ASSERT_TRUE(pairs.ValidPair());
  view.SetState(&pairs);
  view.SetValueMasks({true, true, true}, {true, true, true});
  drag({8, 200}, {-16, 0});
  EXPECT_EQ(pairs.ValueLeft()->XAdvance(), -80);

  view.SetState(&marks);
  view.SetLocks(false, true);
  ASSERT_TRUE(view.RenderNow());
  const TPoint anchor = view.AnchorObject().Position();
  drag({anchor.X, anchor.Y}, {6, -2});
  view.SetState(nullptr);

  const std::string edited = Exported(font, folder.Path(), "after");
  EXPECT_EQ(positions(Shaped(edited, "II")), (TPositions{{524, 0, 0}, {604, 0, 0}}));
  const std::vector<std::string> after = Shaped(edited, baseAndMark);
  ASSERT_EQ(after.size(), 2u);
  // The mark is the glyph without advance (the text runs right to left,
  // so it comes first in visual order).
  const auto markOf = [&](const std::vector<std::string>& aLines) {
    for (const std::vector<int>& p : positions(aLines))
      if (p.size() == 3 && p[0] == 0) return p;
    ADD_FAILURE() << "no mark shaped";
    return std::vector<int>{0, 0, 0};
  };
  const std::vector<int> m0 = markOf(before), m1 = markOf(after);
  EXPECT_EQ(m1[1] - m0[1], 30);
  EXPECT_EQ(m1[2] - m0[2], 10);
}

// Mark-to-ligature: the selected mark is drawn at the edited component's
// anchor and a silver copy at every other component's.
TEST(VisualGlyphViewLigature, OtherComponentsShowSilverCopies) {
  VC_REQUIRE_FILE(kDejaVuSans);
  TFontContainer font;
  {
    TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
  }
  TOpenTypeFeatureSet& set = font.FeatureSet();
  TFontMaster* master = font.FontMasters().DefaultMaster();
  TGlyphContainer* fi = nullptr;
  TGlyphContainer* dot = nullptr;
  ASSERT_TRUE(font.GlyphByName("fi", fi) && font.GlyphByName("period", dot));
  fi->SetOTType(TGlyphOpenTypeType::gotLigature);
  fi->SetLigaCompCount(2);
  TAbstractFeatureSetLookup* lig = set.AddLookup(lkGPOSMarkToLigature);
  auto* sub = dynamic_cast<TGPOSMarkToXXXLookupSub*>(lig->AddSubTable());
  ASSERT_NE(sub, nullptr);
  TAnchorClass* top = set.AnchorClasses().ForceClass("vc_top");
  TGlyphClass* marks = set.GlyphClasses().ForceByGlyph(dot);
  sub->Bases().Add(set.GlyphClasses().ForceByGlyph(fi));
  sub->Marks().Add(marks);
  sub->Pairs().ForceAnchor(marks, top);
  const auto place = [](TOTGPOSAnchor* aAnchor, int aX, int aY) {
    aAnchor->SetXCoord(static_cast<int16_t>(aX));
    aAnchor->SetYCoord(static_cast<int16_t>(aY));
  };
  place(set.Anchors().ForceAnchor(fi, top, false, 0, master), 300, 1600);
  place(set.Anchors().ForceAnchor(fi, top, false, 1, master), 900, 1600);
  place(set.Anchors().ForceAnchor(dot, top, true, 0, master), 100, 0);
  TActiveGPOSMarkData state(master);
  state.SetAnchorClasses(&set.AnchorClasses());
  state.SetLookup(lig);
  ASSERT_EQ(state.GlyphLeft(), fi);
  ASSERT_EQ(state.GlyphRight(), dot);
  ASSERT_EQ(state.ComponentCount(), 2);

  TAppSettings settings;
  settings.KerningShowBearingLines = settings.KerningShowBaseLine = settings.KerningShowGridLines = false;
  TDesignerSettings gui;
  gui.Load(settings);
  TDesignerViewport viewport;
  TVisualGlyphView view(nullptr, font, viewport, gui, settings);
  view.resize(660, 420);
  view.show();
  QApplication::processEvents();
  viewport.SetZoom(kZoom);
  viewport.CentreOn(600, 900);
  view.SetState(&state);
  // The silver pixels' mean x in font units, or none.
  const auto silverX = [&]() -> std::optional<double> {
    view.Invalidate();
    EXPECT_TRUE(view.RenderNow());
    const QImage& image = view.Bitmap();
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == 0xFFC0C0C0u) {
          sum += viewport.CanvasToFontX(x);
          ++count;
        }
    if (count == 0) return std::nullopt;
    return sum / count;
  };
  // Editing component 0: the copy stands at component 1 (600 units right).
  const std::optional<double> atSecond = silverX();
  ASSERT_TRUE(atSecond.has_value());
  SavePicture(view, "visual_glyph_view_ligature.png");
  state.SetComponentIndex(1);
  const std::optional<double> atFirst = silverX();
  ASSERT_TRUE(atFirst.has_value());
  EXPECT_NEAR(*atSecond - *atFirst, 600, 10);
  // A single component: no copies.
  state.SetComponentIndex(0);
  fi->SetLigaCompCount(1);
  EXPECT_FALSE(silverX().has_value());
  view.SetState(nullptr);
}

}  // namespace
}  // namespace vc::testing
