// Colour conversions of glyphs: COLR layers drawn as SVG documents and
// turned into components, checked against fontTools (oracle/colour_dump.py)
// on a fixture built by oracle/colour_convert_fixture.py and on
// AmiriQuranColored; the drawing mode a glyph resolves to.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "support/oracle.h"
#include "model/fontcontainer.h"
#include "model_test_support.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "support/requires.h"

namespace vc {
namespace {

// Both sides of each comparison are reduced to one form: DecodePath reads the model's path text
// and FromOracle the fontTools dump, each into lists of TDrawn, which SameDrawing matches contour
// by contour. CheckDocuments runs the SVG conversion in each palette and paint form, and CheckMono
// the conversion to components, both driven by the dump's rows of glyph index and layers.
// Conversions of single glyphs run between BeginUpdate and EndUpdate. Where a test turns the
// garbage collector off, its font is built and destroyed before the collector is turned on again.
const std::string kFixture = std::string(VC_SOURCE_DIR) + "/tests/data/model/colour_convert_fixture.ttf";
const std::string kAmiri = "/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuranColored.ttf";

// fgnNever turns name fixing off, so glyphs keep the names stored in the file, which the tests use
// to look them up. The caller owns the font.
std::unique_ptr<TFontContainer> Import(const std::string& aFile) {
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aFile);
  return font;
}

// ---------------------------------------------------------------- paths

struct TSegment {
  char Kind = 'L';             // 'L' or 'C'
  std::vector<int64_t> Points;  // controls, then the end point
};
// A closed contour: the start point, then segments in absolute coordinates. The last segment ends
// at the start point again, and Reversed and SameCycle rely on that.
struct TDrawn {
  int64_t X = 0, Y = 0;
  std::vector<TSegment> Segments;
};

// The contours of an SVG path text of relative l, c and q commands (q is
// raised to c), each returning to its start point, lines of length zero
// dropped.
std::vector<TDrawn> DecodePath(const std::string& aPath) {
  std::vector<TDrawn> contours;
  // The command stays in force after its numbers are used up, so further numbers repeat it. "M20
  // 30l500 0 0 500-500 0 0-500 z" starts at (20,30) and gives lines to (520,30), (520,530),
  // (20,530) and (20,30): four segments.
  char command = 0;
  std::vector<int64_t> args;
  int64_t x = 0, y = 0;
  // Adds the closing line only when the pen is not back at the start. In a path that has already
  // returned, an extra line of length zero would upset the segment count that SameCycle compares.
  // The pen then stands at the start, as after z in SVG.
  auto close = [&] {
    if (contours.empty()) return;
    TDrawn& c = contours.back();
    if (x != c.X || y != c.Y) c.Segments.push_back({'L', {c.X, c.Y}});
    x = c.X;
    y = c.Y;
  };
  auto emit = [&] {
    if (command == 'M') {
      contours.push_back({args[0], args[1], {}});
      x = args[0];
      y = args[1];
    } else if (command == 'l') {
      if (args[0] != 0 || args[1] != 0) contours.back().Segments.push_back({'L', {x + args[0], y + args[1]}});
      x += args[0];
      y += args[1];
    } else if (command == 'c') {
      // The three pairs are all relative to the pen position before the curve, so x and y may move
      // on only after the segment is stored.
      contours.back().Segments.push_back(
          {'C', {x + args[0], y + args[1], x + args[2], y + args[3], x + args[4], y + args[5]}});
      x += args[4];
      y += args[5];
    } else if (command == 'q') {
      // Not written by the cubic path text; kept for completeness.
      ADD_FAILURE() << "quadratic segment in " << aPath;
      x += args[2];
      y += args[3];
    }
    args.clear();
  };
  // How many numbers complete a command. Before the first letter this is 0, and the count is
  // tested after a number was added, so numbers without a command are collected but never emitted.
  auto arity = [](char c) { return c == 'M' || c == 'l' ? 2u : c == 'c' ? 6u : c == 'q' ? 4u : 0u; };
  for (size_t i = 0; i < aPath.size();) {
    const char ch = aPath[i];
    if (ch == ' ') {
      ++i;
    } else if (ch == 'z') {
      close();
      ++i;
    } else if (ch == 'M' || ch == 'l' || ch == 'c' || ch == 'q') {
      command = ch;
      ++i;
    } else {
      char* end = nullptr;
      // strtoll stops at the first character that cannot belong to the number, so "500-500" splits
      // into 500 and -500 without a space between them. A fraction such as "1.5" gives 1, and the
      // point then fails on the next turn instead of being rounded away.
      args.push_back(std::strtoll(aPath.c_str() + i, &end, 10));
      // When no digit was read, i would stay where it is and the loop would not end. The text is
      // reported and the contours decoded so far are returned.
      if (end == aPath.c_str() + i) {
        ADD_FAILURE() << "bad path text at " << i << ": " << aPath;
        return contours;
      }
      i = static_cast<size_t>(end - aPath.c_str());
      if (args.size() == arity(command)) emit();
    }
  }
  return contours;
}

// The dump writes a contour as its start pair followed by one array per segment with the kind
// letter first, as in [[0,0],["L",0,100]]. The coordinates are absolute already and are copied as
// they stand.
std::vector<TDrawn> FromOracle(const nlohmann::json& aContours) {
  std::vector<TDrawn> result;
  for (const auto& c : aContours) {
    TDrawn d{c[0][0].get<int64_t>(), c[0][1].get<int64_t>(), {}};
    for (size_t k = 1; k < c.size(); ++k) {
      TSegment s;
      s.Kind = c[k][0].get<std::string>()[0];
      for (size_t m = 1; m < c[k].size(); ++m) s.Points.push_back(c[k][m].get<int64_t>());
      d.Segments.push_back(s);
    }
    result.push_back(d);
  }
  return result;
}

// The contour run backwards from its start point.
TDrawn Reversed(const TDrawn& aContour) {
  TDrawn result{aContour.X, aContour.Y, {}};
  const size_t n = aContour.Segments.size();
  // Walks from the last segment to the first. A reversed segment ends where the original began,
  // which is the end of the segment before it, or the contour's start for segment 0. From (0,0),
  // lines to (0,100), (100,100), (0,0) become lines to (100,100), (0,100), (0,0).
  for (size_t k = n; k-- > 0;) {
    const TSegment& s = aContour.Segments[k];
    TSegment r{s.Kind, {}};
    // Copies the control points in reverse order, pair by pair, leaving out the old end point. For
    // a curve of 6 numbers m takes 4 and 2 and copies numbers 2, 3 and then 0, 1. A line has 2
    // numbers, so m starts at 0 and nothing is copied.
    for (size_t m = s.Points.size() - 2; m >= 2; m -= 2) {
      r.Points.push_back(s.Points[m - 2]);
      r.Points.push_back(s.Points[m - 1]);
    }
    r.Points.push_back(k > 0 ? aContour.Segments[k - 1].Points[aContour.Segments[k - 1].Points.size() - 2] : aContour.X);
    r.Points.push_back(k > 0 ? aContour.Segments[k - 1].Points.back() : aContour.Y);
    result.Segments.push_back(r);
  }
  return result;
}

// The same closed contours: equal segment cycles (any start, either
// direction: the model may hold a contour the other way round), every
// point within a unit (the model's raised curves round points that
// fontTools finds on a half either way).
bool SameCycle(const TDrawn& aOurs, const TDrawn& aTheirs);
bool SameContour(const TDrawn& aOurs, const TDrawn& aTheirs) {
  return SameCycle(aOurs, aTheirs) || SameCycle(aOurs, Reversed(aTheirs));
}

// Tries the n rotations of our segments against theirs and accepts the first in which kinds and
// points agree. X and Y are not compared on their own, because the contours may begin at different
// corners; the start still takes part as the end of the last segment.
bool SameCycle(const TDrawn& aOurs, const TDrawn& aTheirs) {
  const size_t n = aOurs.Segments.size();
  if (n != aTheirs.Segments.size()) return false;
  if (n == 0) return true;
  for (size_t r = 0; r < n; ++r) {
    bool same = true;
    for (size_t i = 0; i < n && same; ++i) {
      const TSegment& a = aOurs.Segments[(i + r) % n];
      const TSegment& b = aTheirs.Segments[i];
      if (a.Kind != b.Kind || a.Points.size() != b.Points.size()) {
        same = false;
        break;
      }
      const size_t m = a.Points.size();  // (one list per segment kind)
      for (size_t k = 0; k < m; ++k) {
        if (std::llabs(a.Points[k] - b.Points[k]) > 1) same = false;
      }
    }
    if (same) return true;
  }
  return false;
}

::testing::AssertionResult SameDrawing(const std::vector<TDrawn>& aOurs, const std::vector<TDrawn>& aTheirs) {
  if (aOurs.size() != aTheirs.size())
    return ::testing::AssertionFailure() << aOurs.size() << " contours, fontTools " << aTheirs.size();
  // Contours are paired by position, so the order in which they are drawn is checked as well,
  // while start and direction within a contour are free.
  for (size_t i = 0; i < aOurs.size(); ++i)
    if (!SameContour(aOurs[i], aTheirs[i])) return ::testing::AssertionFailure() << "contour " << i << " differs";
  return ::testing::AssertionSuccess();
}

std::string Text(TGlyphContainer& aGlyph) {
  const auto& bytes = aGlyph.ColorSVGDocument().Bytes();
  return std::string(bytes.begin(), bytes.end());
}

// The top byte of the colour is its alpha and is left out here; CheckDocuments tests it through
// the opacity attribute.
std::string Hex(uint32_t aColor) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", (aColor >> 16) & 0xFF, (aColor >> 8) & 0xFF, aColor & 0xFF);
  return buf;
}

// ---------------------------------------------------------------- SVG

void CheckDocuments(const std::string& aFile, int aMinGlyphs) {
  SCOPED_TRACE(aFile);
  const auto run = testing::RunOracleCached("model/oracle/colour_dump.py", {aFile});
  ASSERT_EQ(run.Status, 0);
  const nlohmann::json oracle = nlohmann::json::parse(run.Output);
  std::unique_ptr<TFontContainer> font = Import(aFile);
  TFontContainer& f = *font;
  const auto& palettes = oracle["palettes"];
  // The counts must agree before p is used below to select a palette both in the model and in the
  // dump.
  ASSERT_EQ(f.Palettes().Count(), static_cast<int32_t>(palettes.size()));
  int glyphs = 0;
  f.BeginUpdate();
  for (const auto& row : oracle["colour"]) {
    TGlyphContainer& glyph = *f.Items(row[0].get<int32_t>());
    SCOPED_TRACE(glyph.Name());
    const auto& layers = row[1];
    ASSERT_EQ(glyph.ColorGlyphs().Count(), static_cast<int32_t>(layers.size()));
    // Filled in the first round: palette 0, no variables, filled paths. Palette and paint must not
    // affect the outline, so later rounds have to repeat the same text, and the match with
    // fontTools is made once per layer.
    std::vector<std::string> paths;  // the d texts of the first form
    for (int32_t p = 0; p < static_cast<int32_t>(palettes.size()); ++p)
      for (const bool cpal : {false, true})
        for (const bool single : {false, true}) {
          SCOPED_TRACE(std::to_string(p) + (cpal ? " cpal" : "") + (single ? " single" : ""));
          glyph.ConvertCOLRtoSVG(cpal, single, 31, p);
          const std::string text = Text(glyph);
          for (size_t i = 0; i < text.size(); ++i) {
            ASSERT_LT(static_cast<unsigned char>(text[i]), 0x80u);
            if (text[i] == '\n') {
              ASSERT_TRUE(i > 0 && text[i - 1] == '\r');
            }
          }
          // For a shorter text, size() - 12 would wrap round to a huge position; 12 is the length
          // of the ending compared next.
          ASSERT_GE(text.size(), 12u);
          EXPECT_EQ(text.substr(text.size() - 12), "</g></svg>\r\n");
          pugi::xml_document doc;
          ASSERT_TRUE(doc.load_buffer(text.data(), text.size()));
          pugi::xml_node svg = doc.document_element();
          EXPECT_STREQ(svg.name(), "svg");
          EXPECT_STREQ(svg.attribute("version").value(), "1.1");
          EXPECT_STREQ(svg.attribute("xmlns").value(), "http://www.w3.org/2000/svg");
          ASSERT_EQ(std::distance(svg.children().begin(), svg.children().end()), 1);
          pugi::xml_node g = svg.first_child();
          EXPECT_STREQ(g.name(), "g");
          EXPECT_STREQ(g.attribute("transform").value(), "scale(1,-1)");
          size_t k = 0;
          for (pugi::xml_node path : g.children()) {
            // Stops before layers[k] is read past its end when the document has more paths than
            // the glyph has layers. Too few paths are found by the count after the loop.
            ASSERT_LT(k, layers.size());
            EXPECT_STREQ(path.name(), "path");
            const int32_t entry = layers[k][1];
            const char* paint = single ? "stroke" : "fill";
            if (single) {
              EXPECT_STREQ(path.attribute("fill").value(), "none");
              EXPECT_STREQ(path.attribute("stroke-width").value(), "31");
              EXPECT_STREQ(path.attribute("stroke-linecap").value(), "round");
              EXPECT_STREQ(path.attribute("stroke-linejoin").value(), "round");
            }
            // Stays empty for currentColor and for alpha 255. pugixml gives an empty value for an
            // attribute that is absent, so the comparison below covers the case where no opacity
            // is written.
            std::string opacity;
            // 0xFFFF is COLR's mark for the text colour and not a palette entry, so it must not be
            // looked up in the palette.
            if (entry == 0xFFFF) {
              EXPECT_STREQ(path.attribute(paint).value(), "currentColor");
            } else {
              const uint32_t color = palettes[static_cast<size_t>(p)][static_cast<size_t>(entry)];
              const std::string hex = Hex(color);
              EXPECT_EQ(path.attribute(paint).value(),
                        cpal ? "var(--color" + std::to_string(entry) + ", " + hex + ")" : hex);
              if ((color >> 24) != 255) {
                char buf[32];
                // Eight decimals, as in the document: alpha 128 gives 128 / 255 = 0.50196078.
                std::snprintf(buf, sizeof buf, "%.8f", (color >> 24) / 255.0);
                opacity = buf;
              }
            }
            EXPECT_EQ(path.attribute((std::string(paint) + "-opacity").c_str()).value(), opacity);
            const std::string d = path.attribute("d").value();
            if (paths.size() <= k) {
              paths.push_back(d);
              const std::string layerId = std::to_string(layers[k][0].get<int32_t>());
              EXPECT_TRUE(SameDrawing(DecodePath(d), FromOracle(oracle["draw"][layerId])))
                  << "layer " << layerId << ": " << d << "\nfontTools: " << oracle["draw"][layerId].dump();
            } else {
              EXPECT_EQ(d, paths[k]);
            }
            ++k;
          }
          EXPECT_EQ(k, layers.size()) << "every layer glyph has a main outline";
        }
    ++glyphs;
  }
  f.EndUpdate(false);
  // Guards against a dump with few or no rows, for which the loop would pass without having tested
  // much.
  EXPECT_GE(glyphs, aMinGlyphs);
}

TEST(GlyphContainerColour, SvgDocumentsMatchFontToolsOnTheFixture) {
  testing::EnsureReferenceData();
  CheckDocuments(kFixture, 4);
}

TEST(GlyphContainerColour, SvgDocumentsMatchFontToolsOnAmiri) {
  VC_REQUIRE_FILE(kAmiri);
  testing::EnsureReferenceData();
  CheckDocuments(kAmiri, 614);
}

// Gives each test a fresh import of the fixture, so edits and conversions in one test do not reach
// the next.
class ColourFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    fFont = Import(kFixture);
  }
  // A failed ASSERT can leave a test inside an update, so open brackets are closed before the font
  // is destroyed. The collector comes back on last, when the font is gone.
  void TearDown() override {
    while (fFont->IsUpdating()) fFont->EndUpdate(false);
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }
  TGlyphContainer& Glyph(const std::string& aName) {
    TGlyphContainer* g = nullptr;
    EXPECT_TRUE(fFont->GlyphByName(aName, g)) << aName;
    return *g;
  }
  std::unique_ptr<TFontContainer> fFont;
};

TEST_F(ColourFixture, ExactDocumentAndFailuresLeaveItUnchanged) {
  TGlyphContainer& a = Glyph("A");
  fFont->BeginUpdate();
  // The arguments are: colours written as CPAL variables, stroked instead of filled, stroke width,
  // palette index. The filled path expected below carries no stroke width, so 31 has no effect on
  // it.
  a.ConvertCOLRtoSVG(true, false, 31, 0);
  const std::string text = Text(a);
  EXPECT_TRUE(a.States().Contains(TGlyphContainerState::gsPropertyChanged));
  const std::string first = "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\"><g transform=\"scale(1,-1)\">\r\n";
  ASSERT_EQ(text.substr(0, first.size()), first);
  // Entry 3 of palette 0 is opaque red, entry 1 has alpha 128, entry 2 alpha 0.
  EXPECT_NE(text.find("<path d=\"M20 30l500 0 0 500-500 0 0-500 z\" fill=\"var(--color3, #FF0000)\"/>\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("fill=\"var(--color1, #0000FF)\" fill-opacity=\"0.50196078\"/>"), std::string::npos);
  EXPECT_NE(text.find("<path d=\"\" fill=\"currentColor\"/>"), std::string::npos) << "the empty layer glyph";
  EXPECT_NE(text.find("fill-opacity=\"0.00000000\""), std::string::npos);
  a.ConvertCOLRtoSVG(false, true, 7, 1);
  EXPECT_NE(Text(a).find("fill=\"none\" stroke=\"#0000FF\" stroke-width=\"7\" stroke-linecap=\"round\" "
                         "stroke-linejoin=\"round\"/>"),
            std::string::npos)
      << Text(a);

  // A palette or an entry the font lacks raises; the document stays.
  const std::string kept = Text(a);
  EXPECT_THROW(a.ConvertCOLRtoSVG(false, false, 1, 2), EListError);
  // Entry 4 lies past the end of palette 0, whose entry 3 was used above. Here the palette exists
  // and the entry is what raises.
  a.EditColorGlyphs().SetPaletteEntryIndex(0, 4);
  EXPECT_THROW(a.ConvertCOLRtoSVG(false, false, 1, 0), EListError);
  EXPECT_EQ(Text(a), kept);

  // Without colour layers the document ends empty.
  TGlyphContainer& d = Glyph("D");
  // Gives the conversion something to remove; otherwise an emptied document could not be told from
  // one left alone.
  d.EditColorSVGDocument().Write("<svg/>", 6);
  d.ConvertCOLRtoSVG(true, true, 1, 0);
  EXPECT_EQ(d.ColorSVGDocument().Bytes().size(), 0u);
  EXPECT_TRUE(d.States().Contains(TGlyphContainerState::gsPropertyChanged));
  fFont->EndUpdate(false);
}

TEST_F(ColourFixture, FontConvertsGlyphsWithoutDocumentInItsPalette) {
  TGlyphContainer& a = Glyph("A");
  TGlyphContainer& b = Glyph("B");
  b.EditColorSVGDocument().Write("<svg/>", 6);
  // The font-wide call is given neither palette nor width: it uses the index set here and derives
  // the width from the em.
  fFont->SetColorPaletteIndex(1);
  fFont->ConvertCOLRtoSVG(false, true);
  EXPECT_EQ(Text(b), "<svg/>");
  EXPECT_NE(Text(a).find("stroke=\"#0000FF\" stroke-width=\"31\""), std::string::npos) << "palette 1, 1000 div 32";
  EXPECT_EQ(Glyph("D").ColorSVGDocument().Bytes().size(), 0u);
}

TEST(GlyphContainerColour, ModeNormalized) {
  testing::EnsureReferenceData();
  // The inner block makes sure the font is destroyed before the collector is turned on again.
  TGarbageCollector::SetActive(false);
  {
    TFontContainer font;
    font.ForceDefaultInstance();
    font.BeginUpdate();
    TGlyphContainer* plain = font.AddGlyph();
    TGlyphContainer* svg = font.AddGlyph();
    TGlyphContainer* both = font.AddGlyph();
    // One byte is enough to count as a document; whether it is valid SVG plays no part in choosing
    // the mode.
    svg->EditColorSVGDocument().Write("x", 1);
    both->EditColorSVGDocument().Write("x", 1);
    both->EditColorGlyphs().Add(plain, 0);
    using M = TGlyphDrawMode;
    // gdmColorIfAvailable prefers COLR layers, then an SVG document, then monochrome. The modes
    // asked for outright come back unchanged, even gdmColorSVG for a glyph that has no document.
    EXPECT_EQ(plain->ModeNormalized(M::gdmColorIfAvailable), M::gdmMonochrome);
    EXPECT_EQ(svg->ModeNormalized(M::gdmColorIfAvailable), M::gdmColorSVG);
    EXPECT_EQ(both->ModeNormalized(M::gdmColorIfAvailable), M::gdmColorCOLR);
    EXPECT_EQ(plain->ModeNormalized(M::gdmColorSVG), M::gdmColorSVG);
    EXPECT_EQ(both->ModeNormalized(M::gdmMonochrome), M::gdmMonochrome);
    font.EndUpdate(false);
  }
  TGarbageCollector::SetActive(true);
}

// ---------------------------------------------------------------- mono

std::vector<TDrawn> Decomposed(TGlyphContainer& aGlyph) {
  // ToPath returns the path inside markup. The text between the quotes of its d attribute is cut
  // out, 3 being the length of the attribute's opening, because DecodePath accepts path text
  // alone.
  const std::string path = aGlyph.MainOutline()->ToPath(false, "");
  const size_t start = path.find("d=\"") + 3;
  return DecodePath(path.substr(start, path.find('"', start) - start));
}

// Converts every colour glyph of the font to components and compares each
// decomposed result with the layer glyphs' fontTools drawings in layer
// order. Returns the number converted.
int CheckMono(TFontContainer& aFont, const nlohmann::json& aOracle) {
  int converted = 0;
  aFont.BeginUpdate();
  for (const auto& row : aOracle["colour"]) {
    TGlyphContainer& glyph = *aFont.Items(row[0].get<int32_t>());
    SCOPED_TRACE(glyph.Name());
    const int32_t layers = glyph.ColorGlyphs().Count();
    // True when a layer other than the glyph itself places the glyph, directly or through further
    // components. As a component, that layer would make the glyph contain itself, so the
    // conversion has to raise and leave the outline as it was. Such glyphs are not counted as
    // converted.
    bool placesGlyph = false;
    for (const auto& layer : row[1])
      if (layer[0] != row[0] && aFont.Items(layer[0].get<int32_t>())->UsesGlyph(glyph.GlyphIndex())) placesGlyph = true;
    if (placesGlyph) {
      const std::string before = glyph.MainOutline()->ToPath(false, "");
      EXPECT_THROW(glyph.ConvertCOLRtoMono(), FontException);
      EXPECT_EQ(glyph.MainOutline()->ToPath(false, ""), before);
      continue;
    }
    glyph.ConvertCOLRtoMono();
    EXPECT_EQ(glyph.ColorGlyphs().Count(), layers) << "the colour layers stay";
    // The expected outline is the layers' fontTools drawings one after another, so a layer
    // converted out of order fails too.
    std::vector<TDrawn> expected;
    for (const auto& layer : row[1])
      for (const TDrawn& c : FromOracle(aOracle["draw"][std::to_string(layer[0].get<int32_t>())])) expected.push_back(c);
    EXPECT_TRUE(SameDrawing(Decomposed(glyph), expected));
    ++converted;
  }
  aFont.EndUpdate(false);
  return converted;
}

TEST_F(ColourFixture, MonoMakesComponentsAndKeepsSelfLayers) {
  const auto run = testing::RunOracleCached("model/oracle/colour_dump.py", {kFixture});
  ASSERT_EQ(run.Status, 0);
  const nlohmann::json oracle = nlohmann::json::parse(run.Output);
  // D has no colour layers, so CheckMono does not visit it and its outline must come out
  // unchanged.
  const std::string plain = Glyph("D").MainOutline()->ToPath(false, "");
  EXPECT_EQ(CheckMono(*fFont, oracle), 3) << "E's layer onA places E";
  TOutlineElements& c = Glyph("C").MainOutline()->Elements();
  // C is one of its own layers. As a component it would contain itself, so that layer keeps C's
  // contour, and its place between the two components preserves the drawing order.
  ASSERT_EQ(c.Count(), 3);
  EXPECT_NE(c.Items(0)->AsComponent(), nullptr);
  EXPECT_NE(c.Items(1)->AsPath(), nullptr) << "C's own square at its layer's place";
  EXPECT_NE(c.Items(2)->AsComponent(), nullptr);
  EXPECT_EQ(Glyph("D").MainOutline()->ToPath(false, ""), plain);
}

TEST(GlyphContainerColour, MonoOnAmiriEqualsTheLayersOutlines) {
  VC_REQUIRE_FILE(kAmiri);
  testing::EnsureReferenceData();
  TGarbageCollector::SetActive(false);
  {
    const auto run = testing::RunOracleCached("model/oracle/colour_dump.py", {kAmiri});
    ASSERT_EQ(run.Status, 0);
    const nlohmann::json oracle = nlohmann::json::parse(run.Output);
    std::unique_ptr<TFontContainer> font = Import(kAmiri);
    // Lower than the 614 colour glyphs demanded by the SVG test, which leaves room for glyphs that
    // CheckMono does not count because a layer places them.
    EXPECT_GE(CheckMono(*font, oracle), 600);
  }
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc
