// The automatic metrics wizard driven through the document's slot as a
// user drives it, on a DejaVu Sans subset: what it opens with, its pages
// and captions, the preview's two lines on the pixels, the refusals, and a
// fixed-bearings run checked on the exported font with fontTools.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "dialogs/qt/auto_metrics_frm.h"
#include "dialogs/qt/glyph_range_dialogs.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "document/clipboard_import_slots.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/streams_stream.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using V = std::vector<std::string>;
using testing::TTempFolder;

// The characters of the subset: the preview's default text, straight
// letters whose point box is their ink box, and the digits.
constexpr const char* kSubsetText = "Preview Text HILETF 0123456789";
// The glyphs the fixed-bearings run is given.
const V kStraightGlyphs = {"H", "I", "L", "E", "T", "F"};

// Both statics are initialised on the first call, so the Python script runs once per process and
// later tests reuse its file. The folder is declared before the path because the path's
// initialiser writes into it; it lives until the process exits. The script's own output is
// attached to the expectation when its status is not 0.
const std::string& SubsetPath() {
  static TTempFolder folder("vc-auto-metrics");
  static const std::string path = [] {
    const std::string out = folder.Path() + "/DejaVuSans-subset.ttf";
    const testing::TOracleResult r =
        testing::RunOracle("dialogs_qt/oracle/make_subset.py", {testing::kDejaVuSans, out, kSubsetText});
    EXPECT_EQ(r.Status, 0) << r.Output;
    return out;
  }();
  return path;
}

// Takes the place of the message box for as long as it lives: each text is recorded and answered
// at once, so a refusal can't block a test on a second modal dialog. The installed function holds
// this object's address, so the object must stay where it is until its destructor installs an
// empty function.
struct TShownMessages {
  V Shown;
  TShownMessages() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Shown.push_back(aMessage);
      return 1;
    });
  }
  ~TShownMessages() { SetMessageDlgFunction({}); }
};

// Aims 8 pixels from the left edge at half height. A radio button reacts only over its indicator
// and text, so a click in the middle of a wide one could miss; push buttons take the same spot.
void Click(QWidget* aWidget) { QTest::mouseClick(aWidget, Qt::LeftButton, {}, QPoint(8, aWidget->height() / 2)); }

// Rows of the image holding ink (grey below 100 on the light background).
bool HasInk(const QImage& aImage, int aTop, int aBottom) {
  // The bottom row is exclusive and the band is clamped to the image, so a band wholly outside it
  // has no ink. HasInk(zero, 0, 8) looks at rows 0 to 7.
  for (int y = std::max(0, aTop); y < std::min(aImage.height(), aBottom); ++y)
    for (int x = 0; x < aImage.width(); ++x)
      if (qGray(aImage.pixel(x, y)) < 100) return true;
  return false;
}

// Full-width strip with an exclusive bottom, as in HasInk, so that one line of the preview can be
// compared pixel for pixel between two grabs.
QImage Band(const QImage& aImage, int aTop, int aBottom) { return aImage.copy(0, aTop, aImage.width(), aBottom - aTop); }

// Holds a document with the subset font imported, the settings the wizard reads and writes, and a
// recorder for messages. Members are destroyed in reverse order, so the document goes before the
// settings, and fRestore, declared first, goes last.
class AutoMetricsWizard : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, but TearDown still runs.
    if (!std::filesystem::exists(testing::kDejaVuSans)) GTEST_SKIP() << testing::kDejaVuSans;
    TOpenTypeImporter importer(&Font());
    // Names stay as the file has them, because the tests look glyphs up by name and key the
    // exported rows by name.
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(SubsetPath());
    // Index 0 is the .notdef glyph of a TrueType font, so a real H lies above it. A failure here
    // stops the test body from running on an empty font.
    ASSERT_GT(Font().GlyphIndexByName("H"), 0);
    // The layer the overview shows.
    fDocument.SelectedLayerInstance().SetLayer(Font().FontMasters().DefaultMaster());
    // Ties the dialogs to fSettings: what a test puts there before opening the wizard is what its
    // controls show, and what OK stores can be read back from it.
    InstallGlyphRangeDialogs(fSettings, nullptr, {});
  }
  void TearDown() override { RegisterPasteSpecialDialog({}); }

  TFontContainer& Font() { return fDocument.FontContainer(); }

  // Runs Tools > AutoMetrics through the document; aDrive works on the open
  // wizard, which is cancelled when aDrive leaves it open.
  void Run(const std::function<void(TAutoMetricsForm&)>& aDrive) {
    // The drive function runs inside the wizard's own event loop, while ShowAutoMetrics is still
    // waiting for it to close. The cast is to a reference, so a modal dialog of another type
    // throws instead of being driven by mistake.
    testing::DriveModal(
        [&](QWidget& aModal) {
          auto& form = dynamic_cast<TAutoMetricsForm&>(aModal);
          aDrive(form);
          // ShowAutoMetrics returns only once the wizard is closed, so a wizard left open would
          // hang the test.
          if (form.isVisible()) Click(form.btnCancel);
        },
        [&] { fDocument.ShowAutoMetrics(); });
  }

  // The bands of the preview's two lines: the first line's ink lies between
  // its top (12) and its baseline, the second's below the first's baseline
  // by a quarter of the line and then one ascent more.
  std::pair<std::pair<int, int>, std::pair<int, int>> LineBands(TAutoMetricsForm& aForm) {
    const int upm = Font().GlobalMetrics().fUnitsPerEm;
    const double size = 28.0 * aForm.logicalDpiY() / 96.0;
    // Pixels per font unit. At 96 dpi the size is 28, and with 2048 units per em the scale is 28 *
    // 96 / (2048 * 72), about 0.0182; an ascender of 1901 units would then give an ascent of about
    // 34.65 pixels.
    const double scale = size * 96.0 / (upm * 72.0);
    const std::unique_ptr<TMetricsInstance> metrics = Font().FontMasters().MetricsNeeded(Font().FontMasters().DefaultMaster());
    const double ascent = metrics->Metrics().f_hcla * scale;
    const int firstBaseline = static_cast<int>(12 + ascent);
    const int secondTop = static_cast<int>(std::nearbyint(ascent * 1.25) + 12);
    // Bottoms are exclusive. With an ascent of 34.65 the first baseline is 46 and the second top
    // 55, giving the bands 12 to 47 and 48 to 90. Row 47 belongs to neither, which keeps the foot
    // of the first line out of the second band. "Preview Text" has no descenders, so ink in the
    // second band comes from the second line.
    return {{12, firstBaseline + 1}, {firstBaseline + 2, static_cast<int>(secondTop + ascent) + 1}};
  }

  // name -> "advance lsb xMin xMax" of the document's font, exported.
  std::map<std::string, std::string> ExportedMetrics(const std::string& aName) {
    TCustomTTFExportOptions options;
    // The rows are keyed by glyph name, so the exported font has to carry the names.
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    TOpenTypeExporter exporter(Font(), options, nullptr);
    TMemoryStream stream;
    exporter.ExportToStream(stream);
    const std::string path = fFolder.Write(aName, stream.Bytes());
    const testing::TOracleResult r = testing::RunOracle("dialogs_qt/oracle/glyph_metrics.py", {path});
    EXPECT_EQ(r.Status, 0) << r.Output;
    std::map<std::string, std::string> rows;
    for (const std::string& line : r.Lines()) {
      // Splits at the first blank: "H 670 40 40 630" is stored under "H" as "670 40 40 630". The
      // numbers stay text, so whole rows can be compared at once.
      const size_t blank = line.find(' ');
      rows[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return rows;
  }

  TDocumentFormsRestorer fRestore;
  TShownMessages fMessages;
  TAppSettings fSettings;
  TTrueTypeFontManager fDocument;
  TTempFolder fFolder;
};

// Walks the wizard from its first page to the preview and back, then leaves it open so that Run
// cancels it. The checks after Run rely on that cancel.
TEST_F(AutoMetricsWizard, NothingStoredPreviewsThePlaceholderAndTheCaptionsFollowThePage) {
  Run([&](TAutoMetricsForm& aForm) {
    EXPECT_EQ(aForm.windowTitle(), "Automatic Metrics Wizard");
    EXPECT_EQ(aForm.pcPages->currentWidget(), aForm.tsParameters);
    EXPECT_TRUE(aForm.rbOptical->isChecked());
    EXPECT_TRUE(aForm.pnlOptical->isEnabled());
    EXPECT_FALSE(aForm.pnlFixedBearings->isEnabled());
    EXPECT_FALSE(aForm.pnlFixed->isEnabled());
    EXPECT_FALSE(aForm.pnlFixedHeight->isEnabled());
    EXPECT_EQ(aForm.seOpticalFactor->value(), 0);
    // The edit itself stays empty; the placeholder text appears only in the preview picture drawn
    // on the next page.
    EXPECT_TRUE(aForm.edPreview->text().isEmpty());
    EXPECT_FALSE(aForm.btnBack->isVisible());
    EXPECT_EQ(aForm.btnNext->text(), "&Next >");
    EXPECT_FALSE(aForm.btnHelp->isVisible());
    testing::SavePicture(aForm, "auto_metrics_parameters.png");

    Click(aForm.btnNext);
    EXPECT_EQ(aForm.pcPages->currentWidget(), aForm.tsOpticalMetrics);
    EXPECT_EQ(aForm.btnNext->text(), "&Finish");
    EXPECT_TRUE(aForm.btnBack->isVisible());
    EXPECT_EQ(aForm.lblPreviewExplanation->text(), "Preview based on glyph spacing factor: 0");
    // "Preview Text" on both lines, a factor of 0 included.
    const auto [first, second] = LineBands(aForm);
    // Grabbed once at factor 0 and kept as the reference for the later grabs.
    const QImage zero = aForm.imPreview->grab().toImage();
    EXPECT_TRUE(HasInk(zero, first.first, first.second));
    EXPECT_TRUE(HasInk(zero, second.first, second.second));
    // Stops 4 pixels short of the line's top, at row 8, to leave room for ink slightly above the
    // ascender.
    EXPECT_FALSE(HasInk(zero, 0, first.first - 4));  // nothing above the first line
    testing::SavePicture(aForm, "auto_metrics_optical.png");

    // Another factor respaces the second line only, and only on Update.
    aForm.seOpticalFactor->setValue(30);
    // The whole picture must still be the old one here, since the new factor is set but Update has
    // not been clicked.
    EXPECT_EQ(aForm.imPreview->grab().toImage(), zero);
    Click(aForm.btnUpdate);
    const QImage thirty = aForm.imPreview->grab().toImage();
    EXPECT_EQ(aForm.lblPreviewExplanation->text(), "Preview based on glyph spacing factor: 30");
    EXPECT_EQ(Band(thirty, first.first, first.second), Band(zero, first.first, first.second));
    EXPECT_NE(Band(thirty, second.first, second.second), Band(zero, second.first, second.second));
    EXPECT_TRUE(HasInk(thirty, second.first, second.second));

    // At most 32 characters can be typed.
    aForm.edPreview->setFocus();
    // Typed key by key into the empty edit, as a user would: of 40 letters the first 32 stay and
    // the rest are dropped.
    QTest::keyClicks(aForm.edPreview, QString(40, 'H'));
    EXPECT_EQ(aForm.edPreview->text(), QString(32, 'H'));

    Click(aForm.btnBack);
    EXPECT_EQ(aForm.pcPages->currentWidget(), aForm.tsParameters);
    EXPECT_EQ(aForm.btnNext->text(), "&Next");
    EXPECT_FALSE(aForm.btnBack->isVisible());
  });
  // Cancel kept nothing.
  EXPECT_TRUE(fSettings.AutoMetricsOpticalPreview.empty());
  // Cancelling leaves the factor at 0 although the control held 30, and adds no undo step to the
  // document.
  EXPECT_EQ(fSettings.AutoMetricsOpticalFactor, 0);
  EXPECT_EQ(fDocument.UndoRedoRepeat().UndoCount(), 0);
  EXPECT_TRUE(fMessages.Shown.empty());
}

// Opens the form through DocumentForms() instead of the document's slot, so the returned result
// can be examined directly. It starts from stored option 2, switches to another mode and finishes
// there.
TEST_F(AutoMetricsWizard, StoredChoicesComeBackAndOkStoresTheControls) {
  fSettings.AutoMetricsOptionIndex = 2;
  fSettings.AutoMetricsOpticalFactor = 25;
  fSettings.AutoMetricsOpticalFigures = 1;
  fSettings.AutoMetricsOpticalPreview = "HELLO";
  fSettings.AutoMetricsWhiteSpaceBefore = 10;
  fSettings.AutoMetricsWhiteSpaceAfter = -5;
  fSettings.AutoMetricsFixedAW = 600;
  std::optional<TAutoMetricsFormResult> result;
  testing::DriveModal(
      [&](QWidget& aModal) {
        auto& form = dynamic_cast<TAutoMetricsForm&>(aModal);
        EXPECT_TRUE(form.rbFixed->isChecked());
        EXPECT_TRUE(form.pnlFixed->isEnabled());
        EXPECT_FALSE(form.pnlOptical->isEnabled());
        EXPECT_EQ(form.seOpticalFactor->value(), 25);
        EXPECT_EQ(form.cbFigures->currentText(), "Proportional figures");
        EXPECT_EQ(form.edPreview->text(), "HELLO");
        EXPECT_EQ(form.seWhiteSpaceBefore->value(), 10);
        EXPECT_EQ(form.seWhiteSpaceAfter->value(), -5);
        EXPECT_EQ(form.edAdvanceWidth->value(), 600);
        // Only the prefix is compared, because the average that follows depends on the font's
        // glyphs.
        EXPECT_TRUE(form.lblCurrentAdvanceWidth->text().startsWith("Current Average: "));
        // DejaVu Sans' typographic ascender 1556 and descender -492.
        EXPECT_EQ(form.edVerticalOffset->value(), 1556);
        // Neither vertical value was put into the settings above; both follow from the font. The
        // height is ascender minus descender: 1556 - (-492) = 2048.
        EXPECT_EQ(form.edAdvanceHeight->value(), 1556 + 492);
        Click(form.rbFixedBearings);
        EXPECT_TRUE(form.pnlFixedBearings->isEnabled());
        EXPECT_FALSE(form.pnlFixed->isEnabled());
        form.edAdvanceWidth->setValue(700);  // kept although another mode is chosen
        Click(form.btnNext);
        EXPECT_EQ(form.pcPages->currentWidget(), form.tsSelectGlyphList);
        EXPECT_EQ(form.cbRangeGlyphs->currentText(), "Selected");
        // Moves away from the preselected "Selected", so that the 0 found in the result shows that
        // the user's choice is passed on.
        form.cbRangeGlyphs->setCurrentIndex(0);
        testing::SavePicture(form, "auto_metrics_glyph_list.png");
        Click(form.btnNext);
      },
      [&] { result = DocumentForms().AutoMetricsForm({fDocument}); });
  // The result is empty when the form was not accepted, and reading through it below would then be
  // undefined, so the test ends here.
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->Option, TAutoMetricsOption::amoFixedBearings);
  EXPECT_EQ(result->RangeGlyphs, 0);
  EXPECT_EQ(result->Target, TSelectionTarget::stActiveLayer);
  EXPECT_EQ(result->Data.LeftSideBearing, 10);
  // White space after becomes the right side bearing with its sign kept, so a negative value
  // passes through.
  EXPECT_EQ(result->Data.RightSideBearing, -5);
  // The result carries every control's value whichever option is chosen: the width belongs to the
  // fixed mode, while the option is fixed bearings.
  EXPECT_EQ(result->Data.AdvanceWidth, 700);
  EXPECT_EQ(result->Data.VerticalOffset, 1556);
  EXPECT_EQ(result->Data.AdvanceHeight, 1556 + 492);
  // The new option replaces the stored 2, while the optical values come back as they were although
  // that page was never opened.
  EXPECT_EQ(fSettings.AutoMetricsOptionIndex, 1);
  EXPECT_EQ(fSettings.AutoMetricsFixedAW, 700);
  EXPECT_EQ(fSettings.AutoMetricsOpticalFactor, 25);
  EXPECT_EQ(fSettings.AutoMetricsOpticalFigures, 1);
  EXPECT_EQ(fSettings.AutoMetricsOpticalPreview, "HELLO");
}

TEST_F(AutoMetricsWizard, UnsuitableFontsAreRefusedOnTheFirstPage) {
  // One refusal: Font prepares the document, Mode picks the radio button to click, and Message is
  // the exact text expected.
  struct TRow {
    const char* Name;
    std::function<void(TFontContainer&)> Font;
    std::function<QRadioButton*(TAutoMetricsForm&)> Mode;
    std::string Message;
  };
  const TRow rows[] = {
      {"optical on a symbol font", [](TFontContainer& f) { f.SetIsSymbol(true); },
       [](TAutoMetricsForm& f) { return f.rbOptical; }, "Optical metrics is not suitable for symbol fonts"},
      {"fixed height without vertical metrics", [](TFontContainer&) {},
       [](TAutoMetricsForm& f) { return f.rbFixedHeight; },
       "Fixed Height is only useful for fonts that are used for vertical writing. To use this option, first go to "
       "the Font Properties panel, and check the appropriate setting in the Metrics for Vertical Layout section."},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // A new document for each row keeps the symbol flag of the first row away from the second.
    TTrueTypeFontManager document;
    document.FontContainer().ForceDefaultInstance();
    row.Font(document.FontContainer());
    // The recorder belongs to the fixture and outlives the rows, so the previous row's message has
    // to go first.
    fMessages.Shown.clear();
    testing::DriveModal(
        [&](QWidget& aModal) {
          auto& form = dynamic_cast<TAutoMetricsForm&>(aModal);
          Click(row.Mode(form));
          // The refusal is raised and answered within this click, so the wizard can be checked
          // right after it.
          Click(form.btnNext);
          EXPECT_TRUE(form.isVisible());
          EXPECT_EQ(form.pcPages->currentWidget(), form.tsParameters);
          EXPECT_FALSE(form.btnBack->isVisible());
          Click(form.btnCancel);
        },
        [&] { document.ShowAutoMetrics(); });
    // Compares the whole list: one message, shown once.
    EXPECT_EQ(fMessages.Shown, V{row.Message});
  }
}

// Selects six glyphs, exports before and after the run, and compares the two fonts glyph by glyph.
// The first export must come before the wizard changes the document.
TEST_F(AutoMetricsWizard, FixedBearingsOfTheSelectedGlyphsAreOneStep) {
  for (const std::string& name : kStraightGlyphs) fDocument.SelectedGlyphList().SetSelected(Font().GlyphIndexByName(name), true);
  const std::map<std::string, std::string> original = ExportedMetrics("original.ttf");
  Run([](TAutoMetricsForm& aForm) {
    Click(aForm.rbFixedBearings);
    aForm.seWhiteSpaceBefore->setValue(40);
    aForm.seWhiteSpaceAfter->setValue(40);
    Click(aForm.btnNext);
    Click(aForm.btnNext);  // "Selected" as it opens
  });
  // Six glyphs change, but the user undoes them together.
  EXPECT_EQ(fDocument.UndoRedoRepeat().UndoCount(), 1);
  const std::map<std::string, std::string> fixed = ExportedMetrics("fixed.ttf");
  // Equal counts show that no glyph was lost or added; at() below then throws if a name has
  // changed.
  ASSERT_EQ(fixed.size(), original.size());
  for (const auto& [name, row] : fixed) {
    SCOPED_TRACE(name);
    if (std::find(kStraightGlyphs.begin(), kStraightGlyphs.end(), name) == kStraightGlyphs.end()) {
      EXPECT_EQ(row, original.at(name));  // not selected: untouched
      continue;
    }
    std::istringstream in(row);
    int advance = 0, lsb = 0, xMin = 0, xMax = 0;
    ASSERT_TRUE(in >> advance >> lsb >> xMin >> xMax) << row;
    EXPECT_EQ(lsb, 40);
    // The bearing in the metrics and the outline's own left edge must agree, so the outline has to
    // move along with the metrics.
    EXPECT_EQ(xMin, 40);
    // Both bearings are 40, so the advance is the ink width plus 80: xMin 40 and xMax 630 give 590
    // + 80 = 670.
    EXPECT_EQ(advance, xMax - xMin + 80);
    // Guards against a glyph that had these metrics from the start, which would pass without the
    // wizard doing anything.
    EXPECT_NE(row, original.at(name));
  }
  fDocument.PerformUndo(1);
  // Compares all glyphs, so the single undo has to restore the six and leave the others alone.
  EXPECT_EQ(ExportedMetrics("undone.ttf"), original);
}

}  // namespace
}  // namespace vc
