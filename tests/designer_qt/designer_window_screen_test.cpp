// The designer window on its monitor, over DejaVu Sans: moved to a monitor
// of another density it lays its preview out again at that density; the
// pointer over the preview names the glyph under it and turns into a hand
// over a glyph a lookup touched; the preview's height goes from one window
// into the next.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <optional>

#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_preview.h"
#include "designer_qt/designer_qt_test_support.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "runtime/application_settings.h"
#include "support/two_monitors.h"
#include "views/qt/preview_paint_box.h"

namespace vc::testing {
namespace {

class DesignerScreen : public ::testing::Test {
protected:
  void SetUp() override {
    Doc = LoadDocument(kDejaVuSans);
    Settings.WarnBeforeCloseOpenTypeDesigner = false;
    InstallOpenTypeDesignerForm(nullptr, Settings);
  }
  void TearDown() override { DocumentForms().OpenTypeDesignerForm = nullptr; }

  // The preview shaping aText with the default features.
  static TOpenTypeDesignerPreview& Shape(TOpenTypeDesignerForm& aForm, const QString& aText) {
    TOpenTypeDesignerPreview& p = aForm.Preview();
    p.cbFeatures->setCurrentIndex(TOpenTypeDesignerPreview::fcDefault);
    emit p.cbFeatures->activated(TOpenTypeDesignerPreview::fcDefault);
    p.edPreviewText->setEditText(aText);
    return p;
  }
  // The box of the first shaped glyph, as laid out now.
  static std::optional<TRect> FirstBox(TOpenTypeDesignerPreview& aPreview) {
    TGlyphRun& run = aPreview.GlyphRunComplete();
    if (run.Count() == 0 || run.Items(0)->Count() == 0) return std::nullopt;
    return run.Items(0)->Items(0)->SelectedRect();
  }

  TAppSettings Settings;
  std::unique_ptr<TTrueTypeFontManager> Doc;
};

// A point of aBox (every second one searched) at which the preview's run
// finds aGlyph, as the pointer finds it; (-1, -1) when none does.
QPoint PointOn(TOpenTypeDesignerPreview& aPreview, const TGlyphPositioning* aGlyph) {
  const QWidget& box = *aPreview.pbPreview;
  for (int y = 0; y < box.height(); y += 2)
    for (int x = 0; x < box.width(); x += 2)
      if (aPreview.GlyphRunComplete().GlyphAtPos(x, y, true) == aGlyph) return {x, y};
  return {-1, -1};
}

TEST_F(DesignerScreen, HintAndHandFollowThePointerOverThePreview) {
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    // "fi" becomes a ligature (the liga lookup's work); "x" no lookup touches.
    TOpenTypeDesignerPreview& p = Shape(f, "fix");
    ASSERT_EQ(p.edPreviewOutput->text().toStdString(), "/fi/x");
    TScriptSegment& segment = *p.GlyphRunComplete().Items(0);
    ASSERT_EQ(segment.Count(), 2);
    ASSERT_TRUE(segment.Items(0)->LastAction());
    ASSERT_FALSE(segment.Items(1)->LastAction());
    QWidget& box = *p.pbPreview;
    const QPoint onLigature = PointOn(p, segment.Items(0)), onX = PointOn(p, segment.Items(1));
    ASSERT_GE(onLigature.x(), 0);
    ASSERT_GE(onX.x(), 0);
    struct Case {
      QPoint At;
      Qt::CursorShape Cursor;
      const char* Hint;
    };
    for (const Case& c : {Case{onLigature, Qt::PointingHandCursor, "fi"},
                          Case{onX, Qt::ArrowCursor, "x"},
                          Case{QPoint(box.width() - 3, box.height() - 3), Qt::ArrowCursor, ""},
                          Case{onLigature, Qt::PointingHandCursor, "fi"}}) {
      SCOPED_TRACE(c.Hint);
      QTest::mouseMove(&box, c.At);
      EXPECT_EQ(box.cursor().shape(), c.Cursor);
      EXPECT_EQ(box.toolTip().toStdString(), c.Hint);
    }
    // The shown hint goes once the pointer reaches another glyph.
    QHelpEvent help(QEvent::ToolTip, onLigature,
                    box.mapToGlobal(onLigature));
    QApplication::sendEvent(&box, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), "fi");
    QTest::mouseMove(&box, onX);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  });
}

TEST_F(DesignerScreen, PreviewHeightGoesIntoTheNextWindow) {
  // Never stored: the designed layout, whose height the window then stores.
  Settings.OpenTypeDesignerPreviewHeight = -1;
  int designed = 0;
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    designed = f.splContent->sizes().value(1);
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  });
  ASSERT_GE(designed, 120);
  EXPECT_EQ(Settings.OpenTypeDesignerPreviewHeight, designed);
  // Stored: restored, and a drag stored for the next window.
  Settings.OpenTypeDesignerPreviewHeight = designed + 60;
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    QSplitter& split = *f.splContent;
    EXPECT_EQ(split.sizes().value(1), designed + 60);
    const int total = split.sizes().value(0) + split.sizes().value(1);
    split.setSizes({total - designed - 30, designed + 30});
    emit split.splitterMoved(total - designed - 30, 1);
    EXPECT_EQ(split.sizes().value(1), designed + 30);
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(Settings.OpenTypeDesignerPreviewHeight, designed + 30);
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    EXPECT_EQ(f.splContent->sizes().value(1), designed + 30);
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  });
  // Negative again: the designed layout stays.
  Settings.OpenTypeDesignerPreviewHeight = -1;
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    EXPECT_EQ(f.splContent->sizes().value(1), designed);
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  });
}

// The child run of the next test (two monitors, 96 and 144 dpi).
TEST_F(DesignerScreen, OnTwoMonitorsChild) {
  if (!IsTwoMonitorsChild()) GTEST_SKIP() << "runs as a child of the next test";
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2);
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    const auto moveTo = [&](QScreen* aScreen, int aPixelsPerInch) {
      f.windowHandle()->setScreen(aScreen);
      return QTest::qWaitFor([&] { return f.logicalDpiX() == aPixelsPerInch; }, 5000);
    };
    ASSERT_TRUE(moveTo(screens[0], 96));
    TOpenTypeDesignerPreview& p = Shape(f, "fix");
    const std::optional<TRect> sparse = FirstBox(p);
    ASSERT_TRUE(sparse);
    const int width = sparse->Right - sparse->Left;
    ASSERT_GT(width, 10);
    // The denser monitor: the same text laid out half as large again.
    ASSERT_TRUE(moveTo(screens[1], 144));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const std::optional<TRect> dense = FirstBox(p);
          return dense && std::abs((dense->Right - dense->Left) - width * 3 / 2) <= 2;
        },
        5000));
    EXPECT_EQ(p.pbPreview->logicalDpiX(), 144);
    SavePicture(f, "vc_designer_window_144dpi.png");
    ASSERT_TRUE(moveTo(screens[0], 96));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const std::optional<TRect> back = FirstBox(p);
          return back && back->Right - back->Left == width;
        },
        5000));
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  });
}

TEST_F(DesignerScreen, MovedToADenserMonitorTheWindowLaysItsPreviewOutAgain) {
  ExpectChildPasses("DesignerScreen.OnTwoMonitorsChild");
}

}  // namespace
}  // namespace vc::testing
