// The designer's text preview over working copies of real fonts: the
// shaped names against hb-shape on the same font, the feature choices and
// switches, the size limits, the scroll bar, the picture's colours, and a
// click on a shaped glyph naming the lookup that made it.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <string>

#include "designer/qt/opentypedesigner_preview.h"
#include "designer_qt/designer_qt_test_support.h"
#include "fontdata/reference_data.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "support/oracle.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"
#include "views/qt/preview_paint_box.h"

namespace vc::testing {
namespace {

constexpr const char* kNotoSansArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";

// A preview shown on its own over a working copy of aPath.
struct TPreviewFixture {
  explicit TPreviewFixture(const char* aPath) : Font(SharedFont(aPath)), Set(WorkingCopy(aPath)) {
    Layer.SetLayer(Font.FontMasters().DefaultMaster());
    Settings.OpenTypeDesignerPreviewSampleText = "";
    Preview = std::make_unique<TOpenTypeDesignerPreview>(nullptr, Font, *Set, Settings, Layer);
    Preview->resize(900, 220);
    Preview->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Preview.get()));
    Preview->Initialize();
  }
  // Chooses an entry of cbFeatures as a user does.
  void ChooseFeatures(int aIndex) {
    Preview->cbFeatures->setCurrentIndex(aIndex);
    emit Preview->cbFeatures->activated(aIndex);
  }
  void SetText(const std::string& aText) { Preview->edPreviewText->setEditText(QString::fromStdString(aText)); }
  std::string Output() const { return Preview->edPreviewOutput->text().toStdString(); }

  TFontContainer& Font;
  std::unique_ptr<TOpenTypeFeatureSet> Set;
  TBaseLayerInstance Layer;
  TAppSettings Settings;
  std::unique_ptr<TOpenTypeDesignerPreview> Preview;
};

std::string HbShapeNames(const char* aFont, const std::string& aText) {
  const TOracleResult result = RunOracle("designer_qt/oracle/hb_shape_names.py", {aFont, aText});
  EXPECT_EQ(result.Status, 0);
  const std::vector<std::string> lines = result.Lines();
  return lines.empty() ? std::string() : lines[0];
}

TEST(DesignerPreview, DefaultFeaturesShapeAsHarfBuzz) {
  struct Case {
    const char* Font;
    const char* Text;
  };
  const Case cases[] = {
      {kDejaVuSans, "office fjord AVATAR Wave"},
      {kDejaVuSans, "Съешь же ещё этих мягких булок"},
      {kDejaVuSans, "Καλημέρα κόσμε"},
      {kNotoSansArabic, "مرحبا بالعالم"},
  };
  for (const Case& c : cases) {
    TPreviewFixture f(c.Font);
    f.ChooseFeatures(TOpenTypeDesignerPreview::fcDefault);
    EXPECT_TRUE(f.Settings.OpenTypeDesignerLayoutMode);
    EXPECT_EQ(f.Preview->cbOTLFScripts->currentText().toStdString(), "Auto");
    f.SetText(c.Text);
    EXPECT_EQ(f.Output(), HbShapeNames(c.Font, c.Text)) << c.Text;
  }
}

TEST(DesignerPreview, FeatureChoicesAndSwitches) {
  TPreviewFixture f(kDejaVuSans);
  TOpenTypeFeatureTagRecList& tags = dmGlobalNon->FeatureTags();
  f.SetText("office");
  f.ChooseFeatures(TOpenTypeDesignerPreview::fcDefault);
  const std::string ligatures = f.Output();
  EXPECT_EQ(ligatures, "/o/uniFB03/c/e");

  // Kerning alone: basic mode, no ligature.
  f.ChooseFeatures(TOpenTypeDesignerPreview::fcKerning);
  EXPECT_FALSE(f.Settings.OpenTypeDesignerLayoutMode);
  EXPECT_TRUE(tags.Contains(MakeOTTag("kern")));
  EXPECT_FALSE(tags.Contains(MakeOTTag("liga")));
  EXPECT_EQ(f.Output(), "/o/f/f/i/c/e");
  f.ChooseFeatures(TOpenTypeDesignerPreview::fcNone);
  EXPECT_EQ(tags.Count(), 0);

  // The switches: "_shaper" first and carrying the layout mode, the set's
  // tags once each; checking liga makes the choice "Custom".
  QListWidget& list = *f.Preview->clbFeatures;
  ASSERT_GT(list.count(), 2);
  EXPECT_EQ(list.item(0)->text().toStdString(), "_shaper");
  EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
  const auto liga = list.findItems("liga", Qt::MatchExactly);
  ASSERT_EQ(liga.size(), 1);
  liga[0]->setCheckState(Qt::Checked);
  EXPECT_EQ(f.Preview->cbFeatures->currentIndex(), TOpenTypeDesignerPreview::fcCustom);
  ASSERT_EQ(tags.Count(), 1);
  EXPECT_EQ(FeatureTagToString(tags[0]), "liga");
  EXPECT_EQ(f.Output(), ligatures);
  list.item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(f.Settings.OpenTypeDesignerLayoutMode);

  // The layout-mode menu sets the mode and the switch.
  f.Preview->acLayoutBasic->trigger();
  EXPECT_FALSE(f.Settings.OpenTypeDesignerLayoutMode);
  EXPECT_EQ(f.Preview->clbFeatures->item(0)->checkState(), Qt::Unchecked);
}

TEST(DesignerPreview, ScriptAndLanguageBoxes) {
  TPreviewFixture f(kDejaVuSans);
  QComboBox& scripts = *f.Preview->cbOTLFScripts;
  QComboBox& languages = *f.Preview->cbOTLFLanguages;
  EXPECT_EQ(languages.count(), 1);
  EXPECT_EQ(languages.currentText().toStdString(), "Auto");
  EXPECT_FALSE(f.Preview->SelectedScriptLanguage().Script);
  // Choosing a script always selects a real language.
  const int latin = scripts.findText(QString::fromStdString(f.Set->Scripts().Get(1)->DisplayName()));
  ASSERT_GT(latin, 0);
  scripts.setCurrentIndex(latin);
  EXPECT_NE(languages.currentText().toStdString(), "Auto");
  EXPECT_GT(languages.count(), 0);
  const TScriptLanguageInfo info = f.Preview->SelectedScriptLanguage();
  EXPECT_EQ(info.Script, f.Set->Scripts().Get(1));
  EXPECT_TRUE(info.IsSet());
  // A stored script the set lacks falls back to "Auto".
  f.Preview->FillScripts("No Such Script", "No Such Language");
  EXPECT_EQ(scripts.currentText().toStdString(), "Auto");
  EXPECT_EQ(languages.currentText().toStdString(), "Auto");
}

TEST(DesignerPreview, SizeLimitsAndScrollRange) {
  TPreviewFixture f(kDejaVuSans);
  QSpinBox& size = *f.Preview->sePreviewSize;
  struct Case {
    const char* Typed;
    int Size;
  } cases[] = {{"3", 4}, {"2500", 2000}, {"48", 48}, {"abc", 48}};
  for (const Case& c : cases) {
    size.selectAll();
    QTest::keyClicks(&size, c.Typed);
    QTest::keyClick(&size, Qt::Key_Return);
    size.clearFocus();
    EXPECT_EQ(f.Preview->PreviewSize(), c.Size) << c.Typed;
  }
  // A short text fits: the bar is off; a long one at 48 pt scrolls.
  f.SetText("Wave");
  EXPECT_FALSE(f.Preview->sbPreview->isEnabled());
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "Lorem ipsum dolor sit amet ";
  f.SetText(longText);
  EXPECT_TRUE(f.Preview->sbPreview->isEnabled());
  EXPECT_GT(f.Preview->sbPreview->maximum(), 0);
  EXPECT_GT(f.Preview->GlyphRunComplete().LineCount(), 3);
}

TEST(DesignerPreview, LightBackgroundIsForcedInADarkPalette) {
  TPreviewFixture f(kDejaVuSans);
  QPalette dark = f.Preview->pbPreview->palette();
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  f.Preview->pbPreview->setPalette(dark);
  f.SetText("HHHH");
  auto corner = [&] { return f.Preview->pbPreview->Image().pixelColor(1, f.Preview->pbPreview->height() - 2); };
  EXPECT_EQ(corner(), QColor(30, 30, 30));
  f.Settings.ForceLightGlyphBackground = true;
  f.Preview->RefreshPreview(true, false);
  EXPECT_EQ(corner(), QColor(Qt::white));
  // Ink is black: the darkest pixel of the picture.
  const QImage image = f.Preview->pbPreview->grab().toImage();
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  EXPECT_LT(darkest, 10);
  SavePicture(*f.Preview, "designer_preview.png");
}

TEST(DesignerPreview, ClickOnALigatureNamesItsLookup) {
  TPreviewFixture f(kDejaVuSans);
  f.ChooseFeatures(TOpenTypeDesignerPreview::fcDefault);
  f.SetText("fi");
  ASSERT_EQ(f.Output(), "/fi");
  TFeatureSetPosition position;
  int calls = 0;
  f.Preview->OnGoToTraceItem = [&](const TOTLFDebugBase* aItem) {
    FillFeatureSetPosition(position, aItem);
    ++calls;
  };
  // The glyph's cell: a little right of the left margin, on its body.
  const int size = f.Preview->PreviewSize();
  const QPoint inside(8 + size / 4, 4 + size * 2 / 3);
  QTest::mouseClick(f.Preview->pbPreview, Qt::LeftButton, {}, inside);
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(position.Lookup);
  EXPECT_EQ(position.Lookup->GetLookupKind(), lkGSUBLigature);
  ASSERT_TRUE(position.Feature);
  EXPECT_EQ(FeatureTagToString(position.Feature->Tag()), "liga");
  // Nothing acted on a space: a click there names nothing.
  f.SetText(" fi");
  calls = 0;
  QTest::mouseClick(f.Preview->pbPreview, Qt::LeftButton, {}, QPoint(6, 4 + size * 2 / 3));
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace vc::testing
