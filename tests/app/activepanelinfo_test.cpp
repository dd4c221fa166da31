// The active-document record over overview and glyph-window doubles.

#include <gtest/gtest.h>

#include "app/active_form_info.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"

namespace vc {
namespace {

// Overview double that counts the calls forwarded to it. It holds a real font manager, so a test
// can tell fonts apart by the address of Document.
class TFontFrameDouble : public IActiveFontFrame {
public:
  bool IsUp = true;
  TTrueTypeFontManager Document;
  int Syncs = 0;
  int OverviewUpdates = 0;
  int Repaints = 0;
  int LayerUpdates = 0;

  bool Available() const override { return IsUp; }
  // The interface returns a mutable manager from a const method, hence the cast; it is well
  // defined as long as the double itself is not a const object.
  TTrueTypeFontManager* FontManager() const override { return const_cast<TTrueTypeFontManager*>(&Document); }
  void SyncNeeded() override { ++Syncs; }
  TGlyphContainer* BestSelectedGlyph() const override { return nullptr; }
  void UpdateLayer(TBaseLayer*) override { ++LayerUpdates; }
  void UpdateTupleEx(const TVarTuple&) override {}
  void UpdateTheOverview() override { ++OverviewUpdates; }
  void InvalidateGlyphWindows() override { ++Repaints; }
  QWidget* DockPanel() const override { return nullptr; }
};

// Glyph window double that belongs to an overview double. It borrows its font and layer instance
// from Owner, so the overview must be declared first and outlive it.
class TGlyphFrameDouble : public IActiveGlyphFrame {
public:
  explicit TGlyphFrameDouble(TFontFrameDouble& aOwner) : Owner(aOwner) {}
  TFontFrameDouble& Owner;
  bool Controller = true;
  int Syncs = 0;
  int LayerUpdates = 0;

  IActiveFontFrame* FrameFont() const override { return &Owner; }
  bool ControllerAvailable() const override { return Controller; }
  bool HasValidGlyph() const override { return false; }
  TGlyphContainer* Glyph() const override { return nullptr; }
  TBaseLayerInstance& BaseLayerInstance() const override { return Owner.Document.SelectedLayerInstance(); }
  void SyncNeeded() override { ++Syncs; }
  void UpdateLayer(TBaseLayer*) override { ++LayerUpdates; }
  void UpdateTupleEx(const TVarTuple&) override {}
  QWidget* DockPanel() const override { return nullptr; }
};

// SameFont describes the latest switch, not the current state: it is false after the first
// activation, which has no earlier font to match, true from overview to glyph window of one font,
// and false again for fontB.
TEST(ActiveFormInfo, SwitchesReportWhetherTheFontStayedTheSame) {
  TFontFrameDouble fontA, fontB;
  TGlyphFrameDouble glyphA(fontA);
  TActiveFormInfo info;
  EXPECT_EQ(info.GetActiveForm(), TActiveForm::tafNone);
  EXPECT_FALSE(info.IsAvailable());

  EXPECT_TRUE(info.Activate(&fontA));
  EXPECT_FALSE(info.SameFont());
  EXPECT_TRUE(info.IsFont());
  EXPECT_EQ(info.FontManager(), &fontA.Document);
  // Activating the active overview again changes nothing.
  EXPECT_FALSE(info.BeginActivate(&fontA));
  EXPECT_FALSE(info.Activate(&fontA));
  EXPECT_TRUE(info.IsAvailable());

  // Into the glyph window of the same font: the refresh can be [mcGlyph].
  EXPECT_TRUE(info.Activate(&glyphA));
  EXPECT_TRUE(info.SameFont());
  EXPECT_TRUE(info.IsGlyph());
  EXPECT_EQ(info.FontManager(), &fontA.Document);
  EXPECT_EQ(info.RecordedFrameFont(), &fontA);

  // Another font: not the same.
  EXPECT_TRUE(info.Activate(&fontB));
  EXPECT_FALSE(info.SameFont());
  EXPECT_EQ(info.FontManager(), &fontB.Document);
  // Switching to an overview also drops the glyph window recorded before it.
  EXPECT_EQ(info.RecordedFrameGlyph(), nullptr);
}

TEST(ActiveFormInfo, NothingIsAvailableInTransitionOrWithoutAController) {
  TFontFrameDouble font;
  TGlyphFrameDouble glyph(font);
  TActiveFormInfo info;
  // Stopping between BeginActivate and CommitActivate holds the record in its transition, where
  // even the frame being activated is not yet available.
  ASSERT_TRUE(info.BeginActivate(&font));
  EXPECT_TRUE(info.InTransition());
  EXPECT_FALSE(info.IsAvailable());
  EXPECT_FALSE(info.IsAvailableFont());
  // The pointer starts non-null to show that a failed IfFont clears it rather than leaving it
  // alone.
  IActiveFontFrame* out = &font;
  EXPECT_FALSE(info.IfFont(out));
  EXPECT_EQ(out, nullptr);
  info.CommitActivate();
  EXPECT_TRUE(info.IfFont(out));
  EXPECT_EQ(out, &font);

  info.Activate(&glyph);
  // Availability is asked of the doubles at each call, so flipping a flag takes effect without an
  // Invalidate.
  glyph.Controller = false;
  EXPECT_FALSE(info.IsAvailable());
  EXPECT_TRUE(info.IsAvailableFont());  // the overview still is
  IActiveGlyphFrame* g = &glyph;
  EXPECT_FALSE(info.IfGlyph(g));
  EXPECT_EQ(g, nullptr);
  glyph.Controller = true;
  // The controller is back, yet the glyph window is still unavailable, because its overview has to
  // be up as well.
  font.IsUp = false;
  EXPECT_FALSE(info.IsAvailable());
  EXPECT_FALSE(info.IsAvailableFont());
  EXPECT_EQ(info.FontManager(), &font.Document);  // computed before; Update is not marked
  // Invalidate discards the remembered manager, and the next read finds the overview down and
  // yields null.
  info.Invalidate();
  EXPECT_EQ(info.FontManager(), nullptr);
}

// Closing acts on the record only when the closed frame is the active one or the overview that the
// active glyph window belongs to.
TEST(ActiveFormInfo, ClosingTheActiveDocumentLeavesNothingUntilTheNextCommit) {
  TFontFrameDouble font, other;
  TGlyphFrameDouble glyph(font);
  TActiveFormInfo info;
  info.Activate(&glyph);
  // Closing another document changes nothing.
  info.Closed(&other);
  EXPECT_TRUE(info.IsGlyph());
  // Closing the overview of the active glyph window resets everything.
  info.Closed(&font);
  EXPECT_EQ(info.GetActiveForm(), TActiveForm::tafNone);
  EXPECT_EQ(info.FontManager(), nullptr);
  // With no active document each of these getters must return null instead of reaching into the
  // closed frame.
  EXPECT_EQ(info.GetSelectedGlyph(), nullptr);
  EXPECT_EQ(info.GetLayer(), nullptr);
  EXPECT_EQ(info.LayerInstance(), nullptr);
  EXPECT_EQ(info.GetPrimary(), nullptr);
  EXPECT_FALSE(info.IsAvailable());
  // A close leaves the record in transition, and the next completed Activate ends it.
  EXPECT_TRUE(info.InTransition());
  // Activating the same frame after a close is a change again.
  EXPECT_TRUE(info.Activate(&other));
  EXPECT_FALSE(info.InTransition());
  info.Closed(&glyph);  // not the active one any more
  EXPECT_TRUE(info.IsFont());
}

TEST(ActiveFormInfo, AStoredCounterGoesStaleAndUpdateRecomputesOnce) {
  TFontFrameDouble fontA, fontB;
  TActiveFormInfo info;
  info.Activate(&fontA);
  const int32_t stored = info.Counter();
  EXPECT_TRUE(info.IsAvailableAt(stored));
  // Taken after activation: the two reads that follow add no sync, so the derived values were
  // already computed by this point.
  const int syncs = fontA.Syncs;
  // The derived values are computed once per invalidation.
  info.FontManager();
  info.GetSelectedGlyph();
  EXPECT_EQ(fontA.Syncs, syncs);
  info.Invalidate();
  EXPECT_FALSE(info.IsAvailableAt(stored));
  info.FontManager();
  info.GetLayer();
  // Two different getters after one Invalidate cost a single sync, since the first read recomputes
  // for both.
  EXPECT_EQ(fontA.Syncs, syncs + 1);
  const int32_t again = info.Counter();
  info.Activate(&fontB);
  // Switching documents also moves the counter, so a value stored before the switch no longer
  // matches, while a freshly read one does.
  EXPECT_FALSE(info.IsAvailableAt(again));
  EXPECT_TRUE(info.IsAvailableAt(info.Counter()));
}

TEST(ActiveFormInfo, LayerMovesGoToTheActiveDocumentOrToAllWithSynchronisedCoordinates) {
  TFontFrameDouble font;
  TGlyphFrameDouble glyph(font);
  TActiveFormInfo info;
  info.Activate(&glyph);
  const int32_t before = info.Counter();
  // A null layer is enough, as the doubles count the call and ignore its argument.
  info.UpdateLayer(nullptr);
  EXPECT_EQ(glyph.LayerUpdates, 1);
  EXPECT_EQ(font.LayerUpdates, 0);
  EXPECT_GT(info.Counter(), before);
  // With synchronised coordinates the move goes to the overview instead of the glyph window: the
  // glyph count stays at 1 while the overview gets one layer update and one repaint.
  font.Document.FontContainer().SetSyncCoordinates(true);
  info.UpdateLayer(nullptr);
  EXPECT_EQ(glyph.LayerUpdates, 1);
  EXPECT_EQ(font.LayerUpdates, 1);
  EXPECT_EQ(font.Repaints, 1);
  info.InvalidateFontPanels();
  EXPECT_EQ(font.OverviewUpdates, 1);
  // The count is cumulative: one repaint from the synchronised move and one from
  // InvalidateFontPanels.
  EXPECT_EQ(font.Repaints, 2);
  // Nothing moves while nothing is available.
  info.Closed(&glyph);
  // Synchronisation is still on, so a forwarded move would raise the overview's count to 2;
  // staying at 1 shows that the closed record sends nothing.
  info.UpdateLayer(nullptr);
  EXPECT_EQ(font.LayerUpdates, 1);
}

}  // namespace
}  // namespace vc
