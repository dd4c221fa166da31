// The glyph window's text run on DejaVu Sans: the window shapes the text
// around the edited glyph with the font's features and keeps the edited
// glyph where the editor draws its outline.

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <memory>

#include "editor/qt/glyphedit_painter.h"
#include "editor/qt/qmc_paint_box.h"
#include "editor_qt/controller_test_support.h"
#include "fontdata/smart_text.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "overview_test_support.h"
#include "variation/font_masters.h"
#include "views/qt/frame_glyph.h"
#include "support/requires.h"

namespace vc::testing {
namespace {

TEST(FrameGlyphTextRun, KerningShapesTheRunAroundTheEditedGlyph) {
  VC_REQUIRE_FILE(kDejaVuSans);
  std::unique_ptr<TTrueTypeFontManager> document = ImportDocument(kDejaVuSans);
  TFontContainer& font = document->FontContainer();
  font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(font.GlyphByName("A", a));
  TRecordingCommands commands(*document);
  TRecordingFontFrame fontFrame;
  auto panel = std::make_unique<TDockPanelGlyph>(*document, commands, &fontFrame);
  panel->resize(640, 520);
  TFrameGlyph* frame = panel->FrameGlyph();
  frame->UpdateLayer(font.LayerInstance().Layer());
  frame->SetGlyphContainer(a);
  panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  frame->Initialize(TGlyphDrawMode::gdmMonochrome);

  // "VAV" with the "A" edited: the pair kerning of the font pulls both "V"
  // towards it.
  TSmartText& text = frame->ControllerGlyph().SmartText();
  text.SetSelStart(0);
  text.SetSelEnd(text.Count());
  text.SetText("VAV");
  text.SetCurrent(1);
  frame->PaintBox()->repaint();
  TGlyphEditPainter& painter = frame->Painter();
  ASSERT_NE(painter.fShaper, nullptr);
  ASSERT_NE(painter.fGlyphRun, nullptr);
  ASSERT_EQ(painter.fGlyphRun->Count(), 1);
  const TScriptSegment& segment = *painter.fGlyphRun->Items(0);
  ASSERT_EQ(segment.Count(), 3);
  const TGlyphPositioning& current = *segment.Items(1);
  EXPECT_TRUE(current.IsCurrent());
  EXPECT_EQ(current.Glyph(), a);
  EXPECT_NEAR(current.fLeft, painter.fOrigin.X, 1e-3);
  EXPECT_NEAR(current.fBase, painter.fOrigin.Y, 1e-3);
  const double scale = painter.fScaleFactor;
  const double v = segment.Items(0)->Glyph()->DefaultMetrics()->AdvanceWidth() * scale;
  // Unkerned the first "V" would end at the edited glyph's left edge.
  EXPECT_GT(segment.Items(0)->fLeft + v, current.fLeft + 1);
  EXPECT_LT(segment.Items(2)->fLeft, current.fLeft + a->DefaultMetrics()->AdvanceWidth() * scale - 1);
}

}  // namespace
}  // namespace vc::testing
