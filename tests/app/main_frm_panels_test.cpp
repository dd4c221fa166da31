// The main window's palette and preview panels, driven as a user drives them
// in the real window: the palette panel on a COLR/CPAL font made with
// fontTools (tests/model/oracle/colour_convert_fixture.py), the preview on
// DejaVu Sans and Amiri, its glyph names compared with hb-shape's
// (oracle/hb_glyph_names.py), and on a DejaVu Sans whose layout lives only
// in its VOLT project (TSIV), opened through File > Open….

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>
#include <QDockWidget>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/main_frm.h"
#include "app/main_frm_preview.h"
#include "support/oracle.h"
#include "app_test_environment.h"
#include "document/true_type_font_manager.h"
#include "documents_test_support.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/glyphedit_painter.h"
#include "editor/qt/qmc_paint_box.h"
#include "fontdata/smart_text.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "fontdata/name_data_types.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "views/qt/color_grid.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/frame_palette.h"
#include "views/qt/glyph_list_view.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

using namespace vc::testing;

// Runs the palette and preview panels inside a real main window, with fonts opened through the
// command line path or the File menu. Open makes a font's overview the current page and keeps it
// in fOverview, and the helpers for the document, font and glyph list all go through that pointer,
// so they work only after a successful open. Preview tests then type a text, choose features or a
// script, and compare the output line of glyph names or the painted picture. Expected names come
// from constants, from the font itself or from outside scripts, and the pure geometry functions
// are tested without a window.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kAmiri = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf";
const std::string kColourFont = std::string(VC_SOURCE_DIR) + "/tests/data/model/colour_convert_fixture.ttf";

// Kept in the temporary folder to look at.
void SaveImageForLook(const QImage& aImage, const char* aName) {
  // Only for a person to look at; the result of save is ignored, so a folder that cannot be
  // written to fails no test.
  aImage.save(QDir::tempPath() + QStringLiteral("/") + QString::fromLatin1(aName));
}

// Builds a fresh window for each test and waits until its start-up is over. A font is opened by
// the test itself, so the panels can also be checked while they are still empty.
class MainPanels : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1200, 800);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
  }
  void TearDown() override { fWindow.reset(); }

  // Opens a font and returns true once its overview is the current page and its form is ready. A
  // missing file gives false at once; otherwise success needs exactly one more tab within 60
  // seconds, as large fonts load slowly. After a second open, fOverview and the helpers built on
  // it refer to the newer font.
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
  // This and the two helpers below dereference fOverview, so Open must have succeeded first.
  TTrueTypeFontManager& Document() { return *fOverview->FontManager(); }
  TFontContainer& Font() { return Document().FontContainer(); }
  TGlyphListView& List() { return *fOverview->FrameFont()->GlyphListView(); }
  // Finds the first cell whose glyph has this name and double-clicks its centre, as a user would.
  // It gives nullptr when the glyph is not in the list, when no new tab appears or when the new
  // page is not a glyph window. Nothing is scrolled here, so it suits glyphs near the start of the
  // list, such as "A".
  TFrameGlyph* OpenByDoubleClick(const std::string& aName) {
    TGlyphListView& list = List();
    int32_t item = -1;
    // The loop ends at the first match because item is then no longer negative; cells without a
    // glyph are skipped.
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
  TFramePalette& Palette() { return *fWindow->FramePalette(); }
  // A dock in a tab group can be shown and still lie behind another, so it is raised too; the
  // short wait lets the pending layout and paint events run.
  void ShowDock(const char* aName) {
    auto* dock = fWindow->findChild<QDockWidget*>(aName);
    dock->show();
    dock->raise();
    QTest::qWait(10);
  }

  TPreviewPanel& Preview() { return *fWindow->PreviewPanel(); }
  // A preset of the feature box chosen with the keyboard.
  void ChooseFeatures(int aIndex) {
    QComboBox& box = *Preview().cbFeatures;
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Home);
    for (int i = 0; i < aIndex; ++i) QTest::keyClick(&box, Qt::Key_Down);
    ASSERT_EQ(box.currentIndex(), aIndex);
  }
  // The old text is deleted before the new one goes in, so the panel sees an empty text in
  // between. Editing through the line edit makes it send its change signals.
  void TypePreviewText(const QString& aText) {
    QComboBox& box = *Preview().edPreviewText;
    box.lineEdit()->selectAll();
    box.lineEdit()->del();
    box.lineEdit()->insert(aText);
  }
  // hb-shape's "/12/40/newline/7" in the names of the opened font's glyphs.
  std::string NamesOfIndexes(const std::string& aIndexes) {
    std::string names;
    std::istringstream in(aIndexes);
    for (std::string token; std::getline(in, token, '/');) {
      if (token.empty()) continue;
      names += "/" + (token == "newline" ? token : Font().Items(std::stoi(token))->Name());
    }
    return names;
  }
  std::string Output() { return Preview().edPreviewOutput->text().toStdString(); }
  // False also when the list has no such item, so a test that needs to tell the two apart has to
  // look the item up itself.
  bool Checked(const char* aItem) {
    const auto items = Preview().clbFeatures->findItems(QString::fromLatin1(aItem), Qt::MatchExactly);
    return !items.isEmpty() && items[0]->checkState() == Qt::Checked;
  }
  // The tags come in the order of the list, so they can be compared with a whole vector.
  std::vector<std::string> CheckedItems() {
    std::vector<std::string> names;
    for (int i = 0; i < Preview().clbFeatures->count(); ++i)
      if (Preview().clbFeatures->item(i)->checkState() == Qt::Checked)
        names.push_back(Preview().clbFeatures->item(i)->text().toStdString());
    return names;
  }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TScriptedMessages fMessages;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  // Not owned: it points to a page inside the window and is valid only as long as that page is.
  TDockPanelFont* fOverview = nullptr;
};

// Without a font the panel is empty and its button disabled; opening one fills it without further
// calls. The changed colour is then followed from the slider through the hex field into the font.
TEST_F(MainPanels, PalettePanelFollowsTheActiveFontAndRoutesItsSliders) {
  ShowDock("dpPalette");
  TFramePalette& panel = Palette();
  ASSERT_TRUE(fWindow->findChild<QDockWidget*>("dpPalette")->isAncestorOf(&panel));
  EXPECT_EQ(panel.cmbPalettes->count(), 0);
  EXPECT_FALSE(panel.btnAddPalette->isEnabled());
  ASSERT_TRUE(Open(kColourFont));
  EXPECT_EQ(panel.Manager(), &Document());
  EXPECT_EQ(panel.cmbPalettes->count(), 2);
  EXPECT_EQ(panel.ColorGrid().ItemCount(), 4);
  QTest::mouseClick(panel.ColorGrid().viewport(), Qt::LeftButton, {}, panel.ColorGrid().ItemRect(3).center());
  // The colour is read as 0xAARRGGBB: entry 3 is opaque red. End takes green to 255, which gives
  // 0xFFFFFF00, and the hex field shows it without the alpha byte.
  EXPECT_EQ(panel.WorkingColor(), 0xFFFF0000u);
  // The green slider, through the window's forwarder.
  panel.tbGreen->setFocus();
  QTest::keyClick(panel.tbGreen, Qt::Key_End);
  EXPECT_EQ(panel.WorkingColor(), 0xFFFFFF00u);
  EXPECT_EQ(panel.edHexColor->text().toStdString(), "#FFFF00");
  QTest::mouseClick(panel.btnApply, Qt::LeftButton);
  // The font's first palette is read only after btnApply; until then the test follows just the
  // panel's working colour.
  EXPECT_EQ(Font().Palettes().Items(0).Colors(3), 0xFFFFFF00u);
}

// The same click on the colour grid is made in both modes, and only in colour edit mode may it
// switch the tool.
TEST_F(MainPanels, PickingAnEntryInColourEditModeTakesThePaintBucket) {
  ShowDock("dpPalette");
  ASSERT_TRUE(Open(kColourFont));
  TFrameGlyph* glyph = OpenByDoubleClick("A");
  ASSERT_NE(glyph, nullptr);
  TFramePalette& panel = Palette();
  // Outside colour edit mode the pick changes no tool.
  fWindow->Action("acViewColorModeMono")->trigger();
  ASSERT_FALSE(glyph->ControllerGlyph().InColorEditMode());
  fWindow->Action("btnSelection")->trigger();
  // The selection tool is set and checked first, since a paint bucket already active would make
  // the next check meaningless.
  ASSERT_NE(glyph->ControllerGlyph().GlyphMode(), TGlyphMode::GM_PaintBucket);
  QTest::mouseClick(panel.ColorGrid().viewport(), Qt::LeftButton, {}, panel.ColorGrid().ItemRect(0).center());
  EXPECT_NE(glyph->ControllerGlyph().GlyphMode(), TGlyphMode::GM_PaintBucket);
  fWindow->Action("acViewColorModeCOLR")->trigger();
  ASSERT_TRUE(glyph->ControllerGlyph().InColorEditMode());
  // Brings the panel up to date with the glyph's mode before its highlights are read.
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  // The members of "A" are highlighted.
  EXPECT_EQ(panel.ColorGrid().Highlights(), (std::vector<int32_t>{3, 1, 0xFFFF, 2}));
  QTest::mouseClick(panel.ColorGrid().viewport(), Qt::LeftButton, {}, panel.ColorGrid().ItemRect(2).center());
  EXPECT_EQ(glyph->ControllerGlyph().GlyphMode(), TGlyphMode::GM_PaintBucket);
  EXPECT_TRUE(fWindow->Action("btnPaintBucket")->isChecked());
}

// The expected margins fit a base of 4 and 3 pixels scaled with the dpi, plus size / 12 for sizes
// above 12. Size 2000 gives 2000 / 12 = 167, so 171 and 170. Size 24 at 144 dpi gives 6 + 2 = 8
// and 5 + 2 = 7, where 4.5 was rounded up and the added part is not scaled.
TEST(PreviewGeometry, MarginsAndScrollRange) {
  struct TMarginCase {
    int Size, PPI, Horizontal, Vertical;
  } margins[] = {{12, 96, 4, 3}, {13, 96, 5, 4}, {2000, 96, 171, 170}, {1, 96, 4, 3}, {12, 192, 8, 6}, {24, 144, 8, 7},
               // size / 12 rounds halves to even: 2.5 -> 2, 1.5 -> 2
               {30, 96, 6, 5}, {18, 96, 6, 5}};
  for (const TMarginCase& c : margins) {
    const TPreviewMargins m = PreviewMargins(c.Size, c.PPI);
    EXPECT_EQ(m.Horizontal, c.Horizontal) << c.Size << " at " << c.PPI;
    EXPECT_EQ(m.Vertical, c.Vertical) << c.Size << " at " << c.PPI;
  }
  // The usable height is the box less both margins, 100 - 2 * 3 = 94. Max includes the last page,
  // so the highest position is Max - Page + 1: in the first case 309 - 100 + 1 = 210, which is the
  // 7 hidden lines of 30. The large step is the box height, but never less than one line, as the
  // last case shows with 200.
  struct TScrollCase {
    int Lines, LineHeight, BoxHeight, Margin;
    bool Enabled;
    int Max, Page, Small, Large;
  } scrolls[] = {
      {10, 30, 100, 3, true, (10 - 3) * 30 + 99, 100, 30, 100},  // 94 / 30 = 3 lines visible
      {3, 30, 100, 3, false, 1, 1, 1, 1},                         // everything fits
      {50, 0, 100, 3, false, 1, 1, 1, 1},                         // a line height of 0 shows one line
      {2, 200, 100, 3, true, (2 - 0) * 200 + 99, 100, 200, 200},  // no full line fits
  };
  for (const TScrollCase& c : scrolls) {
    const TPreviewScrollRange r = PreviewScrollRange(c.Lines, c.LineHeight, c.BoxHeight, c.Margin);
    EXPECT_EQ(r.Enabled, c.Enabled) << c.Lines << " lines of " << c.LineHeight;
    EXPECT_EQ(r.Max, c.Max) << c.Lines << " lines of " << c.LineHeight;
    EXPECT_EQ(r.PageSize, c.Page);
    EXPECT_EQ(r.SmallChange, c.Small);
    EXPECT_EQ(r.LargeChange, c.Large);
  }
  // The splitter's snap at 96 dpi.
  for (auto [proposed, snapped] : std::initializer_list<std::pair<int, int>>{
           {700, 500}, {300, 300}, {100, 120}, {60, 120}, {59, 0}, {0, 0}})
    EXPECT_EQ(TPreviewPanel::SnapFeaturesWidth(proposed, 96), snapped) << proposed;
}

TEST_F(MainPanels, PreviewWithoutAFontIsEmptyAndDisabled) {
  TPreviewPanel& p = Preview();
  ASSERT_TRUE(p.isVisible());
  // Forces a full update, so that the empty state comes from the update code and not just from a
  // panel nobody has filled yet.
  fWindow->UpdatePreviewIfNeeded({TModelChange::mcAny});
  EXPECT_TRUE(Output().empty());
  EXPECT_FALSE(p.cbOTLFScripts->isEnabled());
  EXPECT_FALSE(p.edPreviewText->isEnabled());
  EXPECT_EQ(p.clbFeatures->count(), 0);
  const QImage image = p.pbPreview->grab().toImage();
  const QColor window = p.pbPreview->palette().color(QPalette::Window);
  // A corner and the centre are sampled: the first would show a frame or margin fill, the second
  // any leftover text.
  for (QPoint at : {QPoint(2, 2), QPoint(image.width() / 2, image.height() / 2)})
    EXPECT_EQ(image.pixelColor(at), window);
}

// Each text is shaped by the preview and by the oracle script with the same features, and the
// glyph indexes the script returns are turned into names through the opened font. The blank after
// "/newline" ends the command and is not part of the text, so the oracle gets a plain line break
// there.
TEST_F(MainPanels, PreviewNamesEqualHbShape) {
  struct TCase {
    const std::string* Font;
    const char* Text;  // as typed; "/newline " starts a line
    const char* OracleText;
  } cases[] = {
      {&kDejaVuSans, "AVATAR office", "AVATAR office"},
      {&kDejaVuSans, "AVATAR/newline office", "AVATAR\noffice"},
      {&kAmiri, "بِسْمِ", "بِسْمِ"},
      {&kAmiri, "سَلَامٌ عَلَيْكُمْ", "سَلَامٌ عَلَيْكُمْ"},
      {&kAmiri, "كِتَابٌ/newline مِنْ", "كِتَابٌ\nمِنْ"},
  };
  // Presets 2 and 3 share the plain mode although 2 checks "kern": kerning moves glyphs but
  // replaces none, so the names are the same.
  const struct {
    int Preset;
    const char* Mode;
  } presets[] = {{1, "default"}, {2, "plain"}, {3, "plain"}};
  const std::string* open = nullptr;
  for (const TCase& c : cases) {
    // Texts for a font that is not installed are skipped, and the others still run.
    if (!::vc::testing::Installed(*c.Font)) continue;
    // The addresses of the path constants are compared. Cases with the same font must stay next to
    // each other, or the font would be opened a second time.
    if (open != c.Font) {
      ASSERT_TRUE(Open(*c.Font));
      open = c.Font;
    }
    TypePreviewText(QString::fromUtf8(c.Text));
    const std::string oracleText = c.OracleText;
    for (const auto& preset : presets) {
      ChooseFeatures(preset.Preset);
      const TOracleResult r = RunOracleCached("app/oracle/hb_glyph_names.py", {*c.Font, oracleText, preset.Mode});
      ASSERT_EQ(r.Status, 0);
      EXPECT_EQ(Output(), NamesOfIndexes(r.Lines().at(0))) << c.Text << " with preset " << preset.Preset;
    }
  }
  SaveImageForLook(Preview().grab().toImage(), "preview_panel.png");
}

// Preset 2 comes before 1 so that the designer layout mode is seen both switched off and switched
// on again.
TEST_F(MainPanels, FeaturePresetsCheckTheirTags) {
  ASSERT_TRUE(Open(kDejaVuSans));
  ChooseFeatures(2);
  // The whole list is compared, not just the one tag, so a feature that is checked in addition
  // fails the test.
  EXPECT_EQ(CheckedItems(), std::vector<std::string>{"kern"});
  EXPECT_FALSE(fSettings.OpenTypeDesignerLayoutMode);
  ChooseFeatures(1);
  EXPECT_TRUE(Checked("_shaper"));
  EXPECT_TRUE(Checked("liga"));
  EXPECT_TRUE(Checked("kern"));
  EXPECT_TRUE(fSettings.OpenTypeDesignerLayoutMode);
  ChooseFeatures(3);
  EXPECT_TRUE(CheckedItems().empty());
  // Checking an item by hand makes the choice "Custom".
  QListWidget& list = *Preview().clbFeatures;
  const auto liga = list.findItems(QStringLiteral("liga"), Qt::MatchExactly);
  ASSERT_FALSE(liga.isEmpty());
  // Preset 3 has left nothing checked, so "liga" is now the only feature. That is enough to join
  // f, f and i into one glyph in the output below.
  liga[0]->setCheckState(Qt::Checked);
  EXPECT_EQ(Preview().cbFeatures->currentIndex(), 0);
  TypePreviewText(QStringLiteral("office"));
  EXPECT_EQ(Output(), "/o/ffi/c/e");
}

// The box shows "Default" at start-up: its features apply before any
// preset is chosen, and a feature unchecked there is off, also one the
// layout stages apply.
TEST_F(MainPanels, StartUpPresetAppliesAndAnUncheckedFeatureIsOff) {
  ASSERT_TRUE(Open(kDejaVuSans));
  // No preset is chosen in this test: index 1 has to be the one the window starts with.
  ASSERT_EQ(Preview().cbFeatures->currentIndex(), 1);
  EXPECT_TRUE(Checked("liga"));
  EXPECT_TRUE(fSettings.OpenTypeDesignerLayoutMode);
  TypePreviewText(QStringLiteral("office"));
  EXPECT_EQ(Output(), "/o/ffi/c/e");
  const auto liga = Preview().clbFeatures->findItems(QStringLiteral("liga"), Qt::MatchExactly);
  ASSERT_FALSE(liga.isEmpty());
  liga[0]->setCheckState(Qt::Unchecked);
  // Unlike preset 2, unchecking one feature by hand leaves the designer layout mode on; only the
  // ligature goes, so f, f and i stay apart.
  EXPECT_TRUE(fSettings.OpenTypeDesignerLayoutMode);
  EXPECT_EQ(Output(), "/o/f/f/i/c/e");
}

// The font gets four extra features, two of them with names, and the hint must add " -> name" just
// for those two.
TEST_F(MainPanels, FeatureHintsNameStylisticSetsAndCharacterVariants) {
  ASSERT_TRUE(Open(kDejaVuSans));
  TOpenTypeFeatureSet& set = Font().FeatureSet();
  TOpenTypeFeatureTagRecList tags;
  for (const char* tag : {"ss03", "ss04", "cv01", "cv02"}) {
    ASSERT_TRUE(tags.AddFeature(std::string_view(tag)));
    // The tag added last is the one at Count() - 1, so tags keeps the order ss03, ss04, cv01, cv02
    // that the indexes 0 to 3 below rely on.
    set.Features().Add(new TOpenTypeFeature(&set, tags[tags.Count() - 1]));
  }
  // Set 3 and character variant 1 (entry 0) have names; set 4 and cv02 not.
  set.FeatureParams().StylisticSets().AddNaming(kDefaultLanguageId, 3, "Round dots");
  set.FeatureParams().CharacterVariants().Items(0).Names.SetDefaultName(1, "Open four");
  // The features were added behind the panel's back, so its list has to be rebuilt before the
  // hints are read.
  fWindow->UpdatePreviewScripts({TModelChange::mcAny});
  // A missing item gives "(none)" and not an empty text. The check of "_shaper" for "" therefore
  // proves that the item is there and has no hint.
  auto hint = [&](const char* aTag) {
    const auto items = Preview().clbFeatures->findItems(QString::fromLatin1(aTag), Qt::MatchExactly);
    return items.isEmpty() ? std::string("(none)") : items[0]->toolTip().toStdString();
  };
  EXPECT_EQ(hint("ss03"), FeatureTagToDisplayName(tags[0]) + " -> Round dots");
  EXPECT_EQ(hint("ss04"), FeatureTagToDisplayName(tags[1]));
  EXPECT_EQ(hint("cv01"), FeatureTagToDisplayName(tags[2]) + " -> Open four");
  EXPECT_EQ(hint("cv02"), FeatureTagToDisplayName(tags[3]));
  EXPECT_EQ(hint("_shaper"), "");
}

TEST_F(MainPanels, PreviewScrollsLongTextsButNotWithCtrl) {
  ASSERT_TRUE(Open(kDejaVuSans));
  TPreviewPanel& p = Preview();
  // The size and the seven lines together must be taller than the box; if they fit, the bar is
  // disabled and the test stops at the assertion below.
  p.sePreviewSize->setValue(48);
  TypePreviewText(QStringLiteral("one/newline two/newline three/newline four/newline five/newline six/newline seven"));
  QScrollBar& bar = *p.sbPreview;
  ASSERT_TRUE(bar.isEnabled());
  const int box = p.pbPreview->height();
  EXPECT_EQ(bar.pageStep(), box);
  EXPECT_GT(bar.maximum(), 0);
  // The scroll bar's maximum is the highest position, a whole number of hidden lines, so the last
  // line is not cut when scrolled to the end.
  EXPECT_EQ(bar.maximum() % bar.singleStep(), 0) << "(lines - visible) x line height";
  const int before = bar.value();
  // An angle delta of -120 is one notch downwards. With Ctrl the same notch must leave the
  // position alone, so both events differ only in the modifier.
  QWheelEvent ctrl(QPointF(10, 10), p.pbPreview->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(p.pbPreview, &ctrl);
  EXPECT_EQ(bar.value(), before);
  QWheelEvent down(QPointF(10, 10), p.pbPreview->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(p.pbPreview, &down);
  // One notch moves by a third of the box, 100 pixels for a box of 300, and stops at the maximum
  // when less than that is left.
  EXPECT_EQ(bar.value(), std::min(bar.maximum(), before + box / 3));
}

// Pixels darker than mid grey in the picture.
int DarkPixels(const QImage& aImage) {
  int dark = 0;
  for (int y = 0; y < aImage.height(); ++y)
    for (int x = 0; x < aImage.width(); ++x) dark += qGray(aImage.pixel(x, y)) < 128;
  return dark;
}

// DejaVu Sans with its layout written as a VOLT project into TSIV and its
// GSUB, GPOS and GDEF removed (featurelang/oracle/volt_from_font.py and
// volt_tsiv_font.py): opened with File > Open… the project becomes the
// font's layout, so "fi" shapes to the ligature and the preview lists the
// project's features; without the VOLT compiler the font has no layout.
TEST_F(MainPanels, AFontWhoseLayoutIsItsTSIVProjectShapesThroughIt) {
  VC_REQUIRE_FILE(kDejaVuSans);
  TTempFolder folder("vc-tsiv-open");
  const std::string project = folder.Path() + "/dejavu.vtp";
  ASSERT_EQ(RunOracle("featurelang/oracle/volt_from_font.py",
                      {kDejaVuSans, project, "--lookups", folder.Path() + "/reference.ttf"})
                .Status,
            0);
  // Two files with the same content, so that the second open, without the compiler, reads a path
  // that is not open yet.
  for (const char* name : {"dejavu-tsiv.ttf", "dejavu-tsiv-copy.ttf"})
    ASSERT_EQ(RunOracle("featurelang/oracle/volt_tsiv_font.py",
                        {kDejaVuSans, project, folder.Path() + "/" + name, "--drop-layout"})
                  .Status,
              0);
  // Opens a file through the menu action, with the file dialog replaced by a picker that returns
  // aFile. The picker copies the path and is removed straight after the trigger, so later opens
  // are not answered by it. The waiting is the same as in Open.
  const auto openWithDialog = [&](const std::string& aFile) {
    TMainFormVellumcraft::SetOpenFilesPicker(
        [aFile](QWidget*, const std::string&, const std::string&, int, const std::string&) {
          return std::vector<std::string>{aFile};
        });
    QTabBar& tabs = *fWindow->findChild<QTabBar*>("ChromeTabs1");
    const int before = tabs.count();
    fWindow->Action("acFileOpenFont")->trigger();
    TMainFormVellumcraft::SetOpenFilesPicker({});
    if (!WaitFor([&] { return tabs.count() == before + 1; }, 60000)) return false;
    fOverview = qobject_cast<TDockPanelFont*>(fWindow->findChild<QStackedWidget*>("pgDocuments")->currentWidget());
    return fOverview && WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); });
  };
  ShowDock("dpPreview");
  TPreviewPanel& p = Preview();
  ASSERT_TRUE(openWithDialog(folder.Path() + "/dejavu-tsiv.ttf"));
  // The message text is evaluated only when the check fails, and then the list is not empty, so
  // front() has an element.
  EXPECT_TRUE(fMessages.Messages.empty()) << fMessages.Messages.front();
  // GSUB and GPOS were dropped from the file, so lookups can come only from the compiled project.
  EXPECT_GT(Font().FeatureSet().Lookups().Count(), 20);
  p.sePreviewSize->setValue(36);
  TypePreviewText(QStringLiteral("fi"));
  // One name and not two: f and i were joined, which needs the ligature lookup from the project.
  EXPECT_EQ(Output(), "/fi");
  for (const char* tag : {"liga", "kern"})
    EXPECT_FALSE(p.clbFeatures->findItems(QString::fromLatin1(tag), Qt::MatchStartsWith).isEmpty()) << tag;
  TypePreviewText(QStringLiteral("AVA fi"));
  const QImage picture = p.pbPreview->grab().toImage();
  SaveImageForLook(picture, "preview_tsiv.png");
  EXPECT_GT(DarkPixels(picture), 100);

  // The same file with no VOLT compiler registered.
  RegisterVOLTSourceCompiler(nullptr);
  ASSERT_TRUE(openWithDialog(folder.Path() + "/dejavu-tsiv-copy.ttf"));
  EXPECT_EQ(Font().FeatureSet().Lookups().Count(), 0);
  TypePreviewText(QStringLiteral("fi"));
  EXPECT_EQ(Output(), "/f/i");
}

// A good picture is made first, so that the later count of 0 shows the old text being wiped and
// not a preview that never painted.
TEST_F(MainPanels, AShapingFailureShowsItsTextOnAnEmptyPicture) {
  ASSERT_TRUE(Open(kDejaVuSans));
  TPreviewPanel& p = Preview();
  p.sePreviewSize->setValue(24);
  TypePreviewText(QStringLiteral("AVA"));
  EXPECT_EQ(Output(), "/A/V/A");
  SaveImageForLook(p.pbPreview->Image(), "preview_ava.png");
  EXPECT_GT(DarkPixels(p.pbPreview->Image()), 100);
  // Stands in for a shaper that throws. The panel must catch the exception and put its own text in
  // the output, and the next change of text triggers the shaping.
  fWindow->PreviewShapingHook = [](TGlyphRun&) { throw std::runtime_error("broken"); };
  TypePreviewText(QStringLiteral("AV"));
  EXPECT_EQ(Output(), "Shaping engine failed.");
  EXPECT_EQ(DarkPixels(p.pbPreview->Image()), 0);
  fWindow->PreviewShapingHook = nullptr;
}

// With Shift, P adds the selected glyph to the preview text, "x" to "xA"; without it, P replaces
// the text with "A".
TEST_F(MainPanels, OverviewSendsItsSelectionToThePreview) {
  ASSERT_TRUE(Open(kDejaVuSans));
  TypePreviewText(QStringLiteral("x"));
  TGlyphListView& list = List();
  int32_t a = -1;
  for (int32_t i = 0; i < list.CellCount() && a < 0; ++i)
    if (TGlyphContainer* g = list.CellGlyph(i); g && g->Name() == "A") a = i;
  ASSERT_GE(a, 0);
  list.ClearSelection();
  list.SetSelected(a, true);
  // The keys act on the list, so it needs the focus, which until here lay elsewhere.
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_P, Qt::ShiftModifier);
  EXPECT_EQ(Preview().edPreviewText->currentText().toStdString(), "xA");
  QTest::keyClick(&list, Qt::Key_P);
  EXPECT_EQ(Preview().edPreviewText->currentText().toStdString(), "A");
  EXPECT_EQ(Output(), "/A");
}

// The glyph names of a glyph window's text run after a paint.
std::string RunNames(TFrameGlyph& aFrame) {
  const TGlyphRun* run = aFrame.Painter().fGlyphRun.get();
  std::string names;
  for (int32_t s = 0; run && s < run->Count(); ++s)
    for (int32_t g = 0; g < run->Items(s)->Count(); ++g) names += "/" + run->Items(s)->Items(g)->GlyphName();
  return names;
}

// The glyph window has no script box of its own in this test: the script and language chosen in
// the preview must reach its text run and repaint it.
TEST_F(MainPanels, GlyphWindowTextRunFollowsThePreviewScriptAndLanguage) {
  VC_REQUIRE_FILE(kDejaVuSans);
  ASSERT_TRUE(Open(kDejaVuSans));
  // Glyphs by code point: the Serbian form of "б" is DejaVu's U+F6C5.
  TGlyphContainer *ge = nullptr, *be = nullptr, *beSerbian = nullptr;
  ASSERT_TRUE(Font().GlyphByCodepoint(0x0433, ge));
  ASSERT_TRUE(Font().GlyphByCodepoint(0x0431, be));
  ASSERT_TRUE(Font().GlyphByCodepoint(0xF6C5, beSerbian));
  // Both expected runs are built from the font's own glyph names, so the test does not depend on
  // how the font names its Cyrillic glyphs.
  const std::string plain = "/" + ge->Name() + "/" + be->Name();
  const std::string serbianRun = "/" + ge->Name() + "/" + beSerbian->Name();
  // As the overview's double click opens it.
  TFrameGlyph* frame = fOverview->FrameFont()->OpenGlyphEditWindow(ge, nullptr, 0);
  ASSERT_NE(frame, nullptr);
  // The addresses are compared: the glyph window must use the very object that the main window
  // keeps for this font.
  EXPECT_EQ(frame->ControllerGlyph().ControllerFontActions(), &fWindow->GlyphWindowFontActions(frame->FontManager()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); }));
  // "гб" with the "г" edited: Serbian's localized forms turn the "б" into
  // its Serbian form (as hb-shape --script=cyrl --language=sr does), the
  // default language keeps it.
  TSmartText& text = frame->ControllerGlyph().SmartText();
  // The whole text is selected so that SetText replaces the glyph the window opened with; entry 0,
  // the "г", then becomes the current one.
  text.SetSelStart(0);
  text.SetSelEnd(text.Count());
  text.SetText("гб");
  text.SetCurrent(0);
  // repaint paints at once, unlike update, so the run exists when the next line reads it.
  frame->PaintBox()->repaint();
  ASSERT_EQ(RunNames(*frame), plain);

  TPreviewPanel& p = Preview();
  const int cyrillic = p.cbOTLFScripts->findText(QStringLiteral("Cyrillic"), Qt::MatchContains);
  // Entry 0 is the default choice, used again at the end, so a real script has to be found after
  // it; findText gives -1 when there is none.
  ASSERT_GT(cyrillic, 0);
  p.cbOTLFScripts->setCurrentIndex(cyrillic);
  // Looked up only after the script is set, because the languages offered belong to the chosen
  // script.
  const int serbian = p.cbOTLFLanguages->findText(QStringLiteral("Serbian"), Qt::MatchContains);
  ASSERT_GE(serbian, 0);
  p.cbOTLFLanguages->setCurrentIndex(serbian);
  // The choice repaints the window by itself.
  EXPECT_TRUE(WaitFor([&] { return RunNames(*frame) == serbianRun; })) << RunNames(*frame);
  // Going back to the default script must also drop Serbian, or the Serbian form would stay in the
  // run.
  p.cbOTLFScripts->setCurrentIndex(0);
  EXPECT_TRUE(WaitFor([&] { return RunNames(*frame) == plain; })) << RunNames(*frame);
}

// The command is tried with the panel hidden behind another, already in front, and closed; each
// time the panel must end up visible.
TEST_F(MainPanels, FontPropertiesCommandShowsAndRaisesItsPanelAndNeverClosesIt) {
  ASSERT_TRUE(Open(kDejaVuSans));
  auto& properties = *fWindow->findChild<QDockWidget*>("dpFontProperties");
  auto& palette = *fWindow->findChild<QDockWidget*>("dpPalette");
  // Behind another panel in the same tab group.
  properties.setFloating(false);
  palette.setFloating(false);
  fWindow->addDockWidget(Qt::LeftDockWidgetArea, &palette);
  fWindow->addDockWidget(Qt::LeftDockWidgetArea, &properties);
  fWindow->tabifyDockWidget(&palette, &properties);
  properties.show();
  palette.show();
  palette.raise();
  QTest::qWait(20);
  // The dock was shown but has nothing visible, which proves that it lies behind the palette;
  // isVisible alone could not be relied on to tell.
  ASSERT_TRUE(properties.visibleRegion().isEmpty());
  QAction& command = *fWindow->Action("acFontProperties");
  // Refreshes the command's enabled state for the opened font, since trigger does nothing on a
  // disabled action.
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  ASSERT_TRUE(command.isEnabled());
  // The first pass raises the panel from behind; the second finds it in front, where a command
  // that toggles would close it.
  for (int i = 0; i < 2; ++i) {
    command.trigger();
    QTest::qWait(20);
    EXPECT_TRUE(properties.isVisible()) << i;
    EXPECT_FALSE(properties.visibleRegion().isEmpty()) << i;
  }
  // Closed, the command opens it again.
  properties.close();
  ASSERT_FALSE(properties.isVisible());
  command.trigger();
  EXPECT_TRUE(properties.isVisible());
}

}  // namespace
}  // namespace vc
