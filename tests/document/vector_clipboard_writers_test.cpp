// The EPS and SVG the clipboard hands to drawing programs: the path
// writers on small contours, the number forms, and whole documents of real
// glyphs checked by fontTools (SVG paths) and Ghostscript (EPS boxes).

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "document/true_type_font_manager.h"
#include "document/vector_clipboard_writers.h"
#include "document_test_support.h"
#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "model/fontcontainer.h"
#include "model/qt/layer_drawing.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layers.h"
#include "runtime/streams_stream.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

struct TPt {
  double X, Y;
  bool On;
};

TContour* MakeContour(TOutlineContours& aList, TBezierCurve aCurve, bool aClosed, const std::vector<TPt>& aPoints) {
  auto* contour = new TContour(aCurve);
  contour->SetClosed(aClosed);
  for (const TPt& p : aPoints) contour->AddNewPointDouble(p.X, p.Y, p.On);
  aList.Add(contour);
  return contour;
}

TEST(VectorClipboardWriters, SvgPathDataOfSmallContours) {
  using BC = TBezierCurve;
  struct TCase {
    const char* Name;
    BC Curve;
    bool Closed;
    std::vector<TPt> Points;
    std::string Expected;
  };
  const TCase cases[] = {
      {"closed quadratic of four off-curve points", BC::bcQuadraticTTF, true,
       {{0, 0, false}, {100, 0, false}, {100, 100, false}, {0, 100, false}},
       R"(d="M 0,50 Q 0,0 50,0 Q 100,0 100,50 Q 100,100 50,100 Q 0,100 0,50 Z")"},
      {"open quadratic ending off-curve", BC::bcQuadraticTTF, false,
       {{0, 0, true}, {50, 100, false}, {100, 0, true}, {150, 100, false}}, R"(d="M 0,0 Q 50,100 100,0")"},
      {"cubic square", BC::bcCubicCFF, true,
       {{0, 0, true}, {0, 50, false}, {50, 100, false}, {100, 100, true}, {100, 50, false}, {50, 0, false}},
       R"(d="M 0,0 C 0,50 50,100 100,100 C 100,50 50,0 0,0 Z")"},
      {"closed quadratic starting off-curve", BC::bcQuadraticTTF, true,
       {{0, 100, false}, {0, 0, true}, {100, 0, true}}, R"(d="M 0,0 L 100,0 Q 0,100 0,0 Z")"},
      {"quadratic whose first on-curve point comes late", BC::bcQuadraticTTF, true,
       {{0, 0, false}, {50, 0, false}, {100, 0, false}, {100, 100, true}},
       R"(d="M 100,100 Q 0,0 25,0 Q 50,0 75,0 Q 100,0 100,100 Z")"},
      {"open cubic ending before its curve is complete", BC::bcCubicCFF, false,
       {{0, 0, true}, {10, 10, true}, {20, 20, false}, {30, 30, false}}, R"(d="M 0,0 L 10,10")"},
      {"halves of a hundredth go to the even neighbour", BC::bcQuadraticTTF, false,
       {{0.125, 0.375, true}, {0.5, -0.001, true}}, R"(d="M 0.12,0.38 L 0.5,0")"},
      {"no points", BC::bcQuadraticTTF, true, {}, R"(d="")"},
  };
  for (const TCase& c : cases) {
    TOutlineContours list;
    TContour* contour = MakeContour(list, c.Curve, c.Closed, c.Points);
    EXPECT_EQ(ContourToSvgPathData(*contour, 1), c.Expected) << c.Name;
  }
}

TEST(VectorClipboardWriters, EpsPathOfSmallContours) {
  TOutlineContours list;
  TContour* cubic = MakeContour(list, TBezierCurve::bcCubicCFF, true,
                                {{0.125, 0.375, true}, {0, 50, false}, {50, 100, false}, {100, 100, true},
                                 {100, 50, false}, {0.5, 0, false}});
  std::vector<std::string> lines;
  WriteAIContour(lines, *cubic, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"0.12 0.38 m", "0.00 50.00 50.00 100.00 100.00 100.00 c",
                                             "100.00 50.00 0.50 0.00 0.12 0.38 c", "0.12 0.38 l", "s"}));
  lines.clear();
  WriteAIContour(lines, *cubic, 2);
  EXPECT_EQ(lines.front(), "0.25 0.75 m");
}

// The EPS document of one contour with the default exchange settings at
// 1000 units per em: (1000, 700) is written at 612.00 -241.60; the header,
// the box and the trailer lines.
TEST(VectorClipboardWriters, EpsDocumentAtTheDefaultSettings) {
  TOutlineContours list;
  MakeContour(list, TBezierCurve::bcQuadraticTTF, true, {{0, 0, true}, {1000, 700, true}, {1000, 0, true}});
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 3;
  time.tm_hour = 15;
  time.tm_min = 7;
  const std::vector<std::string> lines = EPSDocumentLines(list, TVectorExchangeSettings{}, time);
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[0], "%!PS-Adobe-3.0");
  EXPECT_EQ(lines[3], "%%CreationDate: 12/3/2026 3:07 PM");
  EXPECT_EQ(lines[5], "%%BoundingBox: 100 -600 612 -242");
  EXPECT_EQ(lines[21], "0 J 0 j 1 w 10 M []0 d");
  EXPECT_EQ(lines[22], "100.00 -600.00 m");
  // (The cubic conversion may turn the contour round.)
  EXPECT_TRUE(lines[23] == "612.00 -241.60 l" || lines[24] == "612.00 -241.60 l") << lines[23];
  EXPECT_EQ(lines[25], "100.00 -600.00 l");
  EXPECT_EQ(lines[26], "s");
  EXPECT_EQ(lines[27], "U");
  EXPECT_EQ(lines.back(), "%%EOF");
  TMemoryStream s;
  WriteTextLines(s, {"a", "b"});
  EXPECT_EQ(std::string(s.Bytes().begin(), s.Bytes().end()), "a\r\nb\r\n");
  time.tm_hour = 0;
  EXPECT_EQ(EPSDocumentLines(list, TVectorExchangeSettings{}, time)[3], "%%CreationDate: 12/3/2026 12:07 AM");
  TOutlineContours none;
  EXPECT_TRUE(EPSDocumentLines(none, TVectorExchangeSettings{}, time).empty());
}

// The SVG document: header, comment, start tag with the box size, the
// Inkscape bounds, one path of all contours starting at (0, 0) and filled
// by the non-zero rule; the empty document for none.
TEST(VectorClipboardWriters, SvgDocumentOfASquareWithACounter) {
  TOutlineContours list;
  // Outer clockwise and inner counter-clockwise in font coordinates.
  MakeContour(list, TBezierCurve::bcQuadraticTTF, true,
              {{0, 0, true}, {0, 1000, true}, {1000, 1000, true}, {1000, 0, true}});
  MakeContour(list, TBezierCurve::bcQuadraticTTF, true,
              {{250, 250, true}, {750, 250, true}, {750, 750, true}, {250, 750, true}});
  const std::vector<std::string> lines =
      SVGDocumentLines(&list, TVectorExchangeSettings{}, TPreferredBezierCurve::pbcAsIsQuadratic, "maker.example");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)");
  EXPECT_EQ(lines[1], "<!-- Created with Vellumcraft (maker.example) -->");
  EXPECT_EQ(lines[2], R"(<svg version="1.1" xmlns="http://www.w3.org/2000/svg" )"
                      R"(xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" width="512" height="512">)");
  EXPECT_EQ(lines[3], R"(<inkscape:clipboard min="100.00,1088.00" max="612.00,1600.00" />)");
  EXPECT_EQ(lines[4], R"(<path id="path0" fill="#000000" fill-rule="nonzero" stroke="none" )"
                      R"(d="M 0,512 L 0,0 L 512,0 L 512,512 Z M 128,384 L 384,384 L 384,128 L 128,128 Z" />)");
  EXPECT_EQ(lines[5], "</svg>");
  EXPECT_EQ(SVGDocumentLines(nullptr, TVectorExchangeSettings{}, TPreferredBezierCurve::pbcAsIsQuadratic, "m"),
            (std::vector<std::string>{R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)",
                                      "<!-- Created with Vellumcraft (m) -->",
                                      R"(<svg version="1.1" xmlns="http://www.w3.org/2000/svg" width="0" height="0">)",
                                      "</svg>"}));
}

// Whole glyphs of DejaVu Sans through the document's writers: the SVG paths
// of fifty glyphs equal fontTools' drawing of the font file under the same
// transform, and the EPS of "O" and "A" paint exactly the box they declare
// and the box fontTools measures, under Ghostscript.
class VectorClipboardDocuments : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVuSans);
    fDoc = ImportFont(kDejaVuSans);
  }
  TGlyphLayerNew& Layer(TGlyphContainer& aGlyph) { return *aGlyph.Layers()->DefaultMaster(); }
  std::unique_ptr<TTestDocument> fDoc;
};

TEST_F(VectorClipboardDocuments, SvgPathsMatchFontToolsDrawing) {
  TTempFolder folder;
  std::vector<std::string> args = {kDejaVuSans, folder.Path()};
  TFontContainer& font = fDoc->FontContainer();
  for (int32_t g = 0; g < font.Count() && args.size() < 52; ++g) {
    TGlyphContainer& glyph = *font.Items(g);
    if (!glyph.MainOutline() || !glyph.MainOutline()->HasContours()) continue;
    TMemoryStream svg;
    fDoc->SaveLayerToSVG(svg, Layer(glyph), true);
    folder.Write(glyph.Name() + ".svg", svg.Bytes());
    args.push_back(glyph.Name());
  }
  ASSERT_EQ(args.size(), 52u);
  const TOracleResult result = RunOracle("document/oracle/svg_clipboard_paths.py", args);
  EXPECT_EQ(result.Status, 0) << result.Output;
  EXPECT_EQ(result.Output, "50 glyphs match\n");
}

TEST_F(VectorClipboardDocuments, EpsBoxesUnderGhostscript) {
  VC_REQUIRE_FILE("/usr/bin/gs");
  TTempFolder folder;
  std::vector<std::string> args = {kDejaVuSans, folder.Path()};
  for (const char* name : {"O", "A"}) {
    TGlyphContainer* glyph = GlyphByName(fDoc->FontContainer(), name);
    ASSERT_NE(glyph, nullptr);
    TMemoryStream eps;
    fDoc->SaveLayerToEPS(eps, Layer(*glyph), true);
    folder.Write(std::string(name) + ".eps", eps.Bytes());
    args.push_back(name);
  }
  const TOracleResult result = RunOracle("document/oracle/eps_clipboard_boxes.py", args);
  EXPECT_EQ(result.Status, 0) << result.Output;
  EXPECT_EQ(result.Output, "2 boxes match\n");
}

// The SVG of glyphs with counters, drawn by another program (rsvg-convert,
// the renderer of GNOME and of many converters), shows the ink the editor
// draws: the outer contours filled and the counters empty, whichever way
// the font runs its contours. Lines end in CR LF.
TEST_F(VectorClipboardDocuments, SvgShowsTheGlyphAsTheEditorDrawsIt) {
  TTempFolder folder;
  for (const char* name : {"O", "B", "g", "percent"}) {
    SCOPED_TRACE(name);
    TGlyphContainer* glyph = GlyphByName(fDoc->FontContainer(), name);
    ASSERT_NE(glyph, nullptr);
    TGlyphLayerNew& layer = Layer(*glyph);
    TMemoryStream svg;
    fDoc->SaveLayerToSVG(svg, layer, true);
    const std::string text(svg.Bytes().begin(), svg.Bytes().end());
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    const std::string svgFile = folder.Write(std::string(name) + ".svg", svg.Bytes());
    const std::string pngFile = folder.Path() + "/" + name + ".png";
    const TOracleResult run = RunOracle("document/oracle/rsvg_png.py", {svgFile, pngFile});
    ASSERT_EQ(run.Output, "ok\n");
    QImage theirs(QString::fromStdString(pngFile));
    ASSERT_FALSE(theirs.isNull());

    // The editor's drawing at the writer's scale (512 pixels per em), the
    // ink box's top left corner at (0, 0).
    const double s = 512.0 / fDoc->FontContainer().GlobalMetrics().fUnitsPerEm;
    const TDoubleRect box = layer.Outline().BoundingBoxInk();
    QImage ours(theirs.size(), QImage::Format_ARGB32_Premultiplied);
    ours.fill(Qt::white);
    TOutlineDrawOptions options;
    options.GlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
    options.FillOutline = true;
    options.FillColor = 0xFF000000;
    options.LineColor = 0xFF000000;
    options.FillBackground = true;
    options.BackgroundColor = 0xFFFFFFFF;
    options.CurrentPPI = 96;
    TOutlinePositionScaleTransformData data;
    data.Origin = {static_cast<float>(-box.Left * s), static_cast<float>(box.Bottom * s)};
    data.Scale = s;
    DrawFlattenedAlpha(layer, ours, options, data);

    // Ink is a pixel darker than middle grey; the two may differ along the
    // edges only.
    int ink = 0, differ = 0;
    for (int y = 0; y < ours.height(); ++y)
      for (int x = 0; x < ours.width(); ++x) {
        const bool a = qGray(ours.pixel(x, y)) < 128, b = qGray(theirs.pixel(x, y)) < 128;
        ink += a;
        differ += a != b;
      }
    EXPECT_GT(ink, ours.width() * ours.height() / 10);
    EXPECT_LT(differ, ink / 20) << ink << " pixels of ink, " << differ << " differ";
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
