// Colour glyph actions on the COLR/CPAL fixture (built with fontTools'
// colour library, tests/model/oracle/colour_convert_fixture.py): every
// case through the round trip, with what the perform did checked on the
// redo.

#include <gtest/gtest.h>

#include <string>

#include "document/font_actions_colour.h"
#include "glyph_list_test_support.h"

namespace vc {
namespace testing {
namespace {

class ColourActionTest : public ActionTest {
protected:
  // The fixture is imported anew for each test, because the tests change its glyphs, and the base
  // set-up runs before the import.
  void SetUp() override {
    ActionTest::SetUp();
    fDoc = ImportFont(ColourFixturePath());
  }
  TFontContainer& Font() { return fDoc->FontContainer(); }
  // The result of the lookup is dereferenced without a check, so the name must exist in the
  // fixture.
  TGlyphContainer& Glyph(const char* aName) { return *GlyphByName(Font(), aName); }
  int32_t Index(const char* aName) { return Glyph(aName).GlyphIndex(); }
  std::string Svg(const char* aName) {
    const std::vector<uint8_t>& b = Glyph(aName).ColorSVGDocument().Bytes();
    return {b.begin(), b.end()};
  }
  // Sets the document directly and not through an action, so it belongs to the starting state and
  // is what an undo has to bring back.
  void SetSvg(const char* aName, const std::string& aText) {
    TMemoryStream s;
    s.WriteBuffer(aText.data(), static_cast<int64_t>(aText.size()));
    // Writing leaves the position at the end, so the stream is rewound before the glyph reads it.
    s.SetPosition(0);
    Font().BeginUpdate();
    Glyph(aName).ColorSVGDocumentFromStream(s, s.Size());
    Font().EndUpdate();
  }
  std::unique_ptr<TTestDocument> fDoc;
};

TEST_F(ColourActionTest, ColorizeReplacesLayersAndSvgByTheGlyphItself) {
  SetSvg("A", "<svg/>");
  ASSERT_EQ(Glyph("A").ColorGlyphs().Count(), 4);
  // The action has no palette entry of its own set here; it takes the font's current one, which
  // the check for 2 below relies on.
  Font().SetColorPaletteEntryIndex(2);
  TActionSteps steps(Font());
  steps.Selection.SetSelected(Index("A"), true);
  TActionGlyphColorize action(&Font(), TActionType::atGlyphColorize, TSelectionTarget::stGlyphs);
  const TRoundTrip trip = RoundTrip(steps, Font(), action);
  // The trip ends undone, so the four layers and the SVG text must be back before the redo
  // replaces them.
  EXPECT_EQ(Glyph("A").ColorGlyphs().Count(), 4);
  EXPECT_EQ(Svg("A"), "<svg/>");
  steps.Replay(trip.Undo2);
  ASSERT_EQ(Glyph("A").ColorGlyphs().Count(), 1);
  // The single layer left refers to the glyph itself, so its own outline is what gets painted.
  EXPECT_EQ(Glyph("A").ColorGlyphs().Items(0).fGlyph, &Glyph("A"));
  EXPECT_EQ(Glyph("A").ColorGlyphs().Items(0).fPaletteEntryIndex, 2);
  EXPECT_EQ(Svg("A"), "");
}

TEST_F(ColourActionTest, DecolorizeLeavesGlyphsWithoutColourOut) {
  TActionSteps steps(Font());
  steps.Selection.SetSelected(Index("B"), true);
  steps.Selection.SetSelected(Index("square"), true);
  TActionGlyphDecolorize action(&Font(), TActionType::atGlyphDecolorize, TSelectionTarget::stGlyphs);
  const TRoundTrip trip = RoundTrip(steps, Font(), action);
  // Per glyph in selection order: the included flag, then the data.
  const std::vector<uint8_t>& data = trip.Performed.Record.Data;
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data.front(), 1);
  // A glyph that is left out has its flag and no data after it, so the flag of square is the last
  // byte of the record.
  EXPECT_EQ(data.back(), 0) << "square has no colour: not included";
  steps.Replay(trip.Undo2);
  EXPECT_FALSE(Glyph("B").HasColor());
}

TEST_F(ColourActionTest, ColrToSvgStrokesAtAThirtySecondOfTheEm) {
  // The stroke width expected below depends on this size: 1000 / 32 = 31.25, which appears in the
  // SVG as 31.
  ASSERT_EQ(Font().GlobalMetrics().fUnitsPerEm, 1000);
  SetSvg("B", "<old/>");
  TActionSteps steps(Font());
  steps.Selection.SetSelected(Index("B"), true);
  TActionGlyphCOLRtoSVG action(&Font(), TActionType::atGlyphCOLRtoSVG, TSelectionTarget::stGlyphs);
  action.SetSingleLine(true);
  const TRoundTrip trip = RoundTrip(steps, Font(), action);
  EXPECT_EQ(Svg("B"), "<old/>");
  steps.Replay(trip.Undo2);
  const std::string svg = Svg("B");
  EXPECT_NE(svg.find("<svg"), std::string::npos) << svg;
  EXPECT_NE(svg.find("stroke-width=\"31\""), std::string::npos) << svg;
  EXPECT_EQ(svg.find("var(--color"), std::string::npos) << "the palette is not embedded";
}

TEST_F(ColourActionTest, SvgFromStreamReplacesTheDocument) {
  // The empty stream is a case of its own: it clears the document, and the undo must still bring
  // the previous one back.
  for (const std::string& text : {std::string(), std::string("<svg><g/></svg>")}) {
    SCOPED_TRACE(text.empty() ? "empty stream" : "a document");
    SetSvg("C", "<previous/>");
    TActionSteps steps(Font());
    steps.Selection.SetSelected(Index("C"), true);
    TMemoryStream stream;
    // The stream is not rewound after writing. The whole text is expected in the glyph all the
    // same, so the action must not depend on the position it is given.
    if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    TActionGlyphColorSVGFromStream action(&Font(), TActionType::atGlyphColorSVGFromStream,
                                          TSelectionTarget::stGlyphs);
    action.SetStream(&stream);
    const TRoundTrip trip = RoundTrip(steps, Font(), action);
    EXPECT_EQ(Svg("C"), "<previous/>");
    steps.Replay(trip.Undo2);
    EXPECT_EQ(Svg("C"), text);
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
