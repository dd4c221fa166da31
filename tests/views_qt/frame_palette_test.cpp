// The palette panel driven as a user drives it, on a COLR/CPAL font made with
// fontTools (tests/model/oracle/colour_convert_fixture.py: two palettes of
// four entries). The palettes shown and the palettes our export writes are
// compared with what ttx dumps (oracle/cpal_ttx.py).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "document/true_type_font_manager.h"
#include "export/open_type_exporter.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "overview_test_support.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "views/qt/color_grid.h"
#include "views/qt/frame_palette.h"
#include "views/qt/qmc_sptbx_color_button.h"
#include "views_qt_test_support.h"

namespace vc::testing {
namespace {

const std::string kFixture = std::string(VC_SOURCE_DIR) + "/tests/data/model/colour_convert_fixture.ttf";

// ttx's "#RRGGBBAA" as ARGB.
TAlphaColor FromTtx(const std::string& aValue) {
  // The shifts turn RGBA into ARGB by moving the alpha byte from the low end to the top. For
  // "#0000FF80", rgba is 0x0000FF80, the right shift gives 0x000000FF, the left shift gives
  // 0x80000000, and the result is 0x800000FF. A value without hex digits after its first character
  // makes std::stoul throw.
  const uint32_t rgba = static_cast<uint32_t>(std::stoul(aValue.substr(1), nullptr, 16));
  return (rgba >> 8) | (rgba << 24);
}

// Per palette its colours, from the oracle's lines.
std::vector<std::vector<TAlphaColor>> TtxPalettes(const std::string& aFont) {
  // Runs the oracle on a font file and reads its stdout line by line. A non-zero status is
  // recorded with EXPECT because ASSERT needs a void function, so the caller may get an empty list
  // and has to check the size before indexing.
  const TOracleResult r = RunOracle("views_qt/oracle/cpal_ttx.py", {aFont});
  EXPECT_EQ(r.Status, 0) << r.Output;
  std::vector<std::vector<TAlphaColor>> palettes;
  for (const std::string& line : r.Lines()) {
    std::istringstream in(line);
    std::string index, value;
    in >> index;
    // The leading index token is read and dropped, so a palette's place in the result is its
    // line's place in the output. A line without colours still yields an empty palette.
    palettes.emplace_back();
    while (in >> value) palettes.back().push_back(FromTtx(value));
  }
  return palettes;
}

// Gives each test a freshly imported document and a shown panel already bound to it. Entry changes
// raised by the panel collect in fRaised and message texts in fMessages, so tests can check both
// what was reported and how often.
class PalettePanel : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kFixture));
    // Stays off for the whole test and is switched on again in TearDown, which GoogleTest also
    // runs when an ASSERT here fails.
    TGarbageCollector::SetActive(false);
    fDocument = ImportDocument(kFixture);
    fPanel = std::make_unique<TFramePalette>();
    fPanel->resize(520, 300);
    fPanel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fPanel.get()));
    // Connected before SetData, so an index raised while the document is being loaded would show
    // up in fRaised too. The apply test expects exactly {0, 1} after two clicks, hence loading
    // must raise nothing.
    fPanel->OnPaletteColorIndexChanged = [this](int32_t aIndex) { fRaised.push_back(aIndex); };
    // Messages are recorded and answered with 1 at once, so a test never waits for someone to
    // close a dialog.
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      fMessages.push_back(aMessage);
      return 1;
    });
    fPanel->SetData(fDocument.get(), nullptr);
  }
  void TearDown() override {
    // The installed lambda captures this fixture, so it has to be taken out before the fixture is
    // destroyed.
    SetMessageDlgFunction({});
    TGarbageCollector::SetActive(true);
  }

  TFontContainer& Font() { return fDocument->FontContainer(); }
  TColorGrid& Grid() { return fPanel->ColorGrid(); }
  // The click goes to the viewport because ItemRect is in viewport coordinates and a Qt scroll
  // area receives its mouse input there.
  void ClickCell(int32_t aIndex) {
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().ItemRect(aIndex).center());
  }
  // Selecting the old text first makes the keys replace it. The field passes through each prefix
  // of aText on the way, so the panel has to cope with incomplete values.
  void TypeHex(const QString& aText) {
    fPanel->edHexColor->selectAll();
    QTest::keyClicks(fPanel->edHexColor, aText);
  }
  // Typed like a user's entry; Return commits the number in the spin box.
  void SetAlpha(int aAlpha) {
    fPanel->seAlpha->setFocus();
    fPanel->seAlpha->selectAll();
    QTest::keyClicks(fPanel->seAlpha, QString::number(aAlpha));
    QTest::keyClick(fPanel->seAlpha, Qt::Key_Return);
  }
  // The options are the same on each call, so two exports from one test differ in their palettes
  // only through edits made in between. aName has to differ per call if the earlier file is still
  // needed.
  std::string Export(const std::string& aName) {
    TCustomTTFExportOptions options;
    options.ExcludeUnusedGlyphs = false;
    options.ColorFormat = TColorFormat::cfCOLR;
    const std::string file = fOut.Path() + "/" + aName + ".ttf";
    TOpenTypeExporter exporter(Font(), options, nullptr);
    exporter.ExportToFile(file);
    return file;
  }
  // Reads the palette held by the grid and not the font's, so it checks what the panel passed on
  // for display.
  std::vector<TAlphaColor> Shown() {
    std::vector<TAlphaColor> colours;
    for (int32_t i = 0; i < Grid().ItemCount(); ++i) colours.push_back(Grid().Palette().Colors(i));
    return colours;
  }

  TTempFolder fOut{"vc-palette-panel"};
  std::unique_ptr<TTrueTypeFontManager> fDocument;
  // Declared after fDocument and therefore destroyed before it, since the panel is given the
  // document as a raw pointer.
  std::unique_ptr<TFramePalette> fPanel;
  std::vector<int32_t> fRaised;
  std::vector<std::string> fMessages;
};

TEST_F(PalettePanel, ListsThePalettesAndColoursTtxDumps) {
  const auto palettes = TtxPalettes(kFixture);
  ASSERT_EQ(palettes.size(), 2u);
  ASSERT_EQ(fPanel->cmbPalettes->count(), 2);
  EXPECT_EQ(fPanel->cmbPalettes->itemText(0).toStdString(), "Palette 1");
  EXPECT_EQ(fPanel->cmbPalettes->itemText(1).toStdString(), "Palette 2");
  EXPECT_EQ(Shown(), palettes[0]);
  // Changing the combo box has to reach both sides: the font's current palette index and the
  // colours in the grid.
  fPanel->cmbPalettes->setCurrentIndex(1);
  EXPECT_EQ(Font().ColorPaletteIndex(), 1);
  EXPECT_EQ(Shown(), palettes[1]);
  EXPECT_TRUE(fPanel->btnDeletePalette->isEnabled());
}

TEST_F(PalettePanel, ApplyIsOneStepAndUndoGivesTheOriginalCpalBack) {
  const auto original = TtxPalettes(Export("before"));
  // Shows that importing and exporting alone leave the palettes as they were, so later differences
  // come from the edit.
  ASSERT_EQ(original, TtxPalettes(kFixture));
  ClickCell(0);
  ClickCell(1);
  EXPECT_EQ(fPanel->GetActiveEntryIndex(), 1);
  EXPECT_EQ(fRaised, (std::vector<int32_t>{0, 1}));
  // The stored entry is 0x800000FF: the hex field shows its RGB part and the alpha, 0x80 = 128,
  // has its own editor.
  EXPECT_EQ(fPanel->edHexColor->text().toStdString(), "#0000FF");
  EXPECT_EQ(fPanel->seAlpha->value(), 128);
  TypeHex("#ff8000");
  // Typing six digits replaces RGB and keeps the alpha of 128, which gives 0x80FF8000. Nothing
  // reaches the document until Apply is clicked.
  EXPECT_EQ(fPanel->WorkingColor(), 0x80FF8000u);
  auto& undo = fDocument->UndoRedoRepeat();
  const int steps = undo.UndoCount();
  QTest::mouseClick(fPanel->btnApply, Qt::LeftButton);
  EXPECT_EQ(undo.UndoCount(), steps + 1);
  EXPECT_EQ(undo.GetCurrentUndoName(), "Set Palette Color");
  EXPECT_EQ(Grid().Palette().Colors(1), 0x80FF8000u);
  auto changed = original;
  // Just entry 1 of the first palette may differ; the second palette is compared as well and must
  // be untouched.
  changed[0][1] = 0x80FF8000u;
  EXPECT_EQ(TtxPalettes(Export("applied")), changed);
  fDocument->PerformUndo(1);
  EXPECT_EQ(TtxPalettes(Export("undone")), original);
}

TEST_F(PalettePanel, ColourEditorsFollowTheEntry) {
  // #00ff00 typed while alpha is 128.
  ClickCell(0);
  // Alpha is set before the hex text to show that the typed colour does not reset it.
  SetAlpha(128);
  TypeHex("#00ff00");
  EXPECT_EQ(fPanel->WorkingColor(), 0x8000FF00u);
  EXPECT_EQ(fPanel->tbGreen->value(), 255);
  EXPECT_EQ(fPanel->tbAlpha->value(), 128);
  // Text that does not parse changes nothing and stays in the field.
  TypeHex("#00ff0");
  EXPECT_EQ(fPanel->WorkingColor(), 0x8000FF00u);
  EXPECT_EQ(fPanel->edHexColor->text().toStdString(), "#00ff0");

  // Pure red from the colour dialog with alpha 64 is applied at once.
  SetAlpha(64);
  // Stands in for the colour dialog; returning true means a colour was chosen. The colour carries
  // no alpha, so the 0x40 expected below comes from the 64 set in the panel.
  fPanel->ChooseColor = [](TColor& aColor) {
    aColor = MakeRGB(255, 0, 0);
    return true;
  };
  QTest::mouseClick(fPanel->btnSelectColor, Qt::LeftButton);
  EXPECT_EQ(Font().Palettes().Items(0).Colors(0), 0x40FF0000u);
  EXPECT_EQ(fDocument->UndoRedoRepeat().GetCurrentUndoName(), "Set Palette Color");
  EXPECT_EQ(fPanel->edHexColor->text().toStdString(), "#FF0000");

  // No entry: every colour editor disabled and cleared.
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, QPoint(Grid().viewport()->width() - 2, 150));
  // The click landed beside the cells, which clears the selection and reports -1 through the
  // callback.
  EXPECT_EQ(fPanel->GetActiveEntryIndex(), -1);
  EXPECT_EQ(fRaised.back(), -1);
  for (QWidget* w : std::initializer_list<QWidget*>{fPanel->btnApply, fPanel->tbRed, fPanel->seAlpha,
                                                    fPanel->edHexColor, fPanel->btnSelectColor,
                                                    fPanel->btnDeleteColor})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(fPanel->edHexColor->text().isEmpty());
  EXPECT_EQ(fPanel->seAlpha->value(), 0);
  EXPECT_TRUE(fPanel->btnAddColor->isEnabled());
}

TEST_F(PalettePanel, ForegroundSwatchShowsTheTextAndSurvivesDeselection) {
  ClickCell(2);
  QTest::mouseClick(fPanel->pnlForeground, Qt::LeftButton);
  // 0xFFFF is the palette index that COLR reserves for the text foreground colour. It has no cell
  // in the grid, so the grid's own selection becomes -1 while the panel's active entry does not.
  EXPECT_EQ(fPanel->GetActiveEntryIndex(), 0xFFFF);
  EXPECT_EQ(fRaised.back(), 0xFFFF);
  EXPECT_EQ(Grid().SelectedIndex(), -1);
  EXPECT_FALSE(fPanel->Panel1->isVisible());
  EXPECT_TRUE(fPanel->Panel2->isVisible());
  EXPECT_TRUE(fPanel->lblForegroundInfo->isVisible());
  EXPECT_FALSE(fPanel->btnDeleteColor->isEnabled());
  // Deselecting the grid keeps the foreground.
  const size_t raised = fRaised.size();
  // The same click on empty space sets the active entry to -1 when a palette entry is active; here
  // it must neither change the index nor raise the callback.
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, QPoint(Grid().viewport()->width() - 2, 150));
  EXPECT_EQ(fPanel->GetActiveEntryIndex(), 0xFFFF);
  EXPECT_EQ(fRaised.size(), raised);
  // Apply never changes the foreground.
  const int steps = fDocument->UndoRedoRepeat().UndoCount();
  QTest::mouseClick(fPanel->btnApply, Qt::LeftButton);
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps);
}

TEST_F(PalettePanel, OnePaletteLeftDisablesDeleting) {
  QTest::mouseClick(fPanel->btnDeletePalette, Qt::LeftButton);
  EXPECT_EQ(fDocument->UndoRedoRepeat().GetCurrentUndoName(), "Delete Palette");
  // The document is handed over again so that the panel rereads the palettes. Names follow
  // position, so the one left is listed as "Palette 1".
  fPanel->SetData(fDocument.get(), nullptr);
  ASSERT_EQ(fPanel->cmbPalettes->count(), 1);
  EXPECT_EQ(fPanel->cmbPalettes->itemText(0).toStdString(), "Palette 1");
  EXPECT_FALSE(fPanel->btnDeletePalette->isEnabled());
  QTest::mouseClick(fPanel->btnAddPalette, Qt::LeftButton);
  fPanel->SetData(fDocument.get(), nullptr);
  EXPECT_EQ(fPanel->cmbPalettes->count(), 2);
  EXPECT_TRUE(fPanel->btnDeletePalette->isEnabled());
}

TEST_F(PalettePanel, SameBackgroundAndForegroundWarns) {
  fPanel->btnColorBackground->SetColorActive(MakeRGB(0, 0, 0));
  ASSERT_EQ(fMessages.size(), 1u);
  EXPECT_EQ(fMessages[0], "Background and foreground color should not be the same.");
  // The warning does not hold back the change: black is stored as opaque 0xFF000000 and gets its
  // own undo step.
  EXPECT_EQ(Font().Palettes().Items(0).BackgroundColor, 0xFF000000u);
  EXPECT_EQ(fDocument->UndoRedoRepeat().GetCurrentUndoName(), "Set Background Color");
}

TEST_F(PalettePanel, SelectedColourMembersAreHighlightedAndTheLastIsActive) {
  TGlyphContainer* a = GlyphNamed(Font(), "A");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->ColorGlyphs().Count(), 4);
  // No member selected: every member's entry.
  fPanel->SetData(fDocument.get(), a);
  // Highlights follow the order of the colour members, not the palette order, and include 0xFFFF
  // although no cell shows it.
  EXPECT_EQ(Grid().Highlights(), (std::vector<int32_t>{3, 1, 0xFFFF, 2}));
  a->HostColorSelection().AddSelection(1);
  a->HostColorSelection().AddSelection(0);
  fPanel->SetData(fDocument.get(), a);
  // Here the order is that of selection: member 1 uses entry 1 and member 0 uses entry 3. Member 0
  // was added last, so entry 3 becomes the active one.
  EXPECT_EQ(Grid().Highlights(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(fPanel->GetActiveEntryIndex(), 3);
  EXPECT_EQ(Grid().SelectedIndex(), 3);
  SaveImage(fPanel->grab().toImage(), "palette_panel.png");
  // Another document without a colour glyph in edit: no highlights.
  fPanel->SetData(fDocument.get(), nullptr);
  EXPECT_TRUE(Grid().Highlights().empty());
}

TEST_F(PalettePanel, WithoutADocumentEverythingIsDisabled) {
  fPanel->SetData(nullptr, nullptr);
  EXPECT_EQ(fPanel->GetActiveEntryIndex(), -1);
  EXPECT_EQ(fPanel->cmbPalettes->count(), 0);
  EXPECT_EQ(Grid().ItemCount(), 0);
  for (QWidget* w : std::initializer_list<QWidget*>{fPanel->cmbPalettes, fPanel->btnAddPalette, fPanel->btnApply,
                                                    fPanel->btnAddColor, fPanel->edHexColor})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // Clicking the disabled buttons must stay without effect, with no message raised for the absent
  // document.
  QTest::mouseClick(fPanel->btnAddColor, Qt::LeftButton);
  QTest::mouseClick(fPanel->btnApply, Qt::LeftButton);
  EXPECT_TRUE(fMessages.empty());
}

TEST(PaletteHexColor, ParsesTheFourFormsOfSixDigits) {
  // Accepted are exactly six hex digits, bare or after one prefix: "#", "$" or "0x" in either
  // case. Five or seven digits, and two prefixes in a row, are refused.
  struct TCase {
    const char* Text;
    bool Ok;
  } cases[] = {{"#ff8000", true}, {"$FF8000", true}, {"0xff8000", true}, {"FF8000", true},
               {"0XFf8000", true}, {"#FF800", false}, {"#FF80001", false}, {"", false},
               {"#GG8000", false}, {"##FF8000", false}, {"0x#FF8000", false}};
  for (const TCase& c : cases) {
    // The start value has alpha 0x12, so the 0xFFFF8000 expected on success proves that the parser
    // sets alpha to 0xFF itself. Keeping an entry's alpha is therefore up to the panel.
    TAlphaColor colour = 0x12345678u;
    EXPECT_EQ(TryParseHexColor(c.Text, colour), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(colour, 0xFFFF8000u) << c.Text;
    }
  }
}

// The swatches as painted: the colour without alpha, the grid lines, and the
// black-white-black frame of selected and highlighted cells.
TEST(ColorGridPainting, SwatchesFramesAndGridLines) {
  TFontPalette palette;
  palette.Add(0x00FF0000u);  // red with alpha 0
  palette.Add(0x8000FF00u);  // green, half alpha
  palette.Add(0xFF0000FFu);
  TColorGrid grid;
  grid.resize(120, 60);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.SetPalette(&palette);
  // SetHighlights takes a pointer, so the list needs a named variable. With entry 2 highlighted
  // and entry 0 selected, entry 1 remains as the plain cell.
  const std::vector<int32_t> highlights{2};
  grid.SetHighlights(&highlights);
  grid.SelectItem(0);
  const QImage image = grid.viewport()->grab().toImage();
  SaveImage(image, "palette_grid.png");
  // Cells are 20 pixels wide, at x 0-19, 20-39 and 40-59. The first column draws its own left grid
  // line at x 0, so its frame takes x 1 to 3; later cells have no left line and their frame starts
  // on their first pixel, at 40 to 42 for cell 2.
  struct TProbe {
    int X, Y;
    uint32_t Pixel;
    const char* What;
  } probes[] = {
      {10, 10, 0xFFFF0000u, "selected cell's colour, alpha dropped"},
      {10, 0, 0xFF000000u, "top grid line"},
      {0, 10, 0xFF000000u, "left grid line of the first column"},
      {19, 10, 0xFF000000u, "right grid line"},
      {10, 19, 0xFF000000u, "bottom grid line"},
      {1, 10, 0xFF000000u, "outer black of the frame"},
      {3, 10, 0xFF000000u, "inner black of the frame"},
      {30, 10, 0xFF00FF00u, "plain cell, alpha dropped"},
      {21, 10, 0xFF00FF00u, "no left line inside the row"},
      {50, 10, 0xFF0000FFu, "highlighted cell's colour"},
      {40, 10, 0xFF000000u, "highlight frame, outer black"},
      {41, 10, 0xFFFFFFFFu, "highlight frame, white without dots"},
      {42, 10, 0xFF000000u, "highlight frame, inner black"},
  };
  for (const TProbe& p : probes) EXPECT_EQ(PixelAt(image, p.X, p.Y), p.Pixel) << p.What;
  // The selected ring is dotted: both black and white on its line.
  int black = 0, white = 0;
  // Walks down the middle line of the left frame, x 2, from y 4 to 15, clear of the corners.
  // Pixels that are not black count as white.
  for (int y = 4; y < 16; ++y) (PixelAt(image, 2, y) == 0xFF000000u ? black : white) += 1;
  EXPECT_GT(black, 0);
  EXPECT_GT(white, 0);
  // Cells scale with the screen density.
  grid.ChangeScale(144);
  // 144 against 96 dpi scales 20 pixels to 30, so cell 1 starts at x 30. Back at 96, x 45 falls in
  // cell 2 (40-59), while x 65 lies past the last of the three cells and gives -1.
  EXPECT_EQ(grid.ItemRect(1), QRect(30, 0, 30, 30));
  grid.ChangeScale(96);
  EXPECT_EQ(grid.ItemAt(QPoint(45, 5)), 2);
  EXPECT_EQ(grid.ItemAt(QPoint(65, 5)), -1);
}

}  // namespace
}  // namespace vc::testing
