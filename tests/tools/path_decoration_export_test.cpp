// Path decorations on a real font through the callers that place them: a
// corner on every node of DejaVu Sans "H" and a segment on "O" exported as
// TrueType and read back by fontTools give the contours the decomposer
// writes on a copy (after the glyf rounding); a component placing "H"
// decomposes to those contours, moved; without the decomposer the export
// refuses. The drawing shows the decorated outline.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <nlohmann/json.hpp>

#include "export/open_type_exporter.h"
#include "geometry/contour.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "model/qt/layer_drawing.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "tools/path_decoration_decomposer_v2.h"
#include "variation/font_master.h"
#include "support/requires.h"

namespace vc {
namespace {

// Builds a decorated font in a fixture, takes the decomposer's result on a copied layer as the
// reference, and compares it with what export, component decomposition, bounding boxes and drawing
// produce. Contours are compared as flat number lists, boxes by their sides and drawings as whole
// images. SetUp installs a process-wide decoration hook and switches the garbage collector off,
// and TearDown undoes both, so a test may clear the hook itself. The references come from copies
// because the decomposer empties the decoration list it is given, while the font must keep its
// own.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using TFlat = std::vector<std::vector<double>>;  // per contour: x, y, on, x, y, on, ...

// Elements that are not paths are skipped, so a component left undecomposed shows up as a missing
// contour. aDx shifts x only: with aDx 1000 an on-curve point (60, 0) becomes 1060, 0, 1.
TFlat Flatten(const TOutlineElements& aElements, double aDx = 0) {
  TFlat r;
  for (const auto& e : aElements)
    if (const TOutlinePath* p = e->AsPath()) {
      std::vector<double> flat;
      for (int32_t i = 0; i < p->Contour().Count(); ++i) {
        const TTrueTypePoint& pt = *p->Contour()[i];
        flat.insert(flat.end(), {pt.Coordinate.X + aDx, pt.Coordinate.Y, pt.OnCurve ? 1.0 : 0.0});
      }
      r.push_back(flat);
    }
  return r;
}

// The size checks guard the indexing below them; when one fails it ends this helper, not the
// calling test. On-curve flags pass through the same tolerance as coordinates, so it must stay
// below 1 for a flipped flag to be noticed.
void ExpectSameContours(const TFlat& aActual, const TFlat& aExpected, double aTolerance) {
  ASSERT_EQ(aActual.size(), aExpected.size());
  for (size_t c = 0; c < aActual.size(); ++c) {
    ASSERT_EQ(aActual[c].size(), aExpected[c].size()) << "contour " << c;
    for (size_t k = 0; k < aActual[c].size(); ++k)
      EXPECT_NEAR(aActual[c][k], aExpected[c][k], aTolerance) << "contour " << c << " value " << k;
  }
}

class PathDecorationExport : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVuSans);
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    // Needed before any step that applies decorations: the export throws when no hook is set.
    SetPathDecorationHook(
        {&TPathDecorationDecomposerV2::DecomposeInto, &TPathDecorationDecomposerV2::ComputeHitContoursIn});
    TOpenTypeImporter importer(&fFont);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
    fFont.BeginUpdate();
    // A corner piece without anchors (placed by its shape) on every node of
    // the outer contour of "H".
    TGlyphContainer* corner = fFont.AddGlyph();
    corner->SetName("corner.piece");
    auto piece = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    // The off-curve point (30, 30) is the midpoint of (0, 60) and (60, 0), so the piece traces a
    // straight diagonal although it is stored as a quadratic curve.
    piece->AddNewPointDouble(0, 60, true);
    piece->AddNewPointDouble(30, 30, false);
    piece->AddNewPointDouble(60, 0, true);
    corner->MainOutline()->Elements().AddPath(std::move(piece));
    fH = Named("H");
    TContour& h = *Layer(fH).Outline().Elements().OutlineContours()[0];
    // Decorations are tied to node ids rather than indexes. This loop gives "H" the 12 decorations
    // that the export test counts afterwards.
    for (int32_t i = 0; i < h.Count(); ++i) Decorate(fH, h[i]->NodeId(), TPathDecorationType::pdCorner, corner);
    // The hyphen as a segment on the first node of "O".
    TGlyphContainer* hyphen = Named("hyphen");
    // Both anchors sit at y 635 and are 700 - 100 = 600 units apart, so the segment's reference
    // line is horizontal.
    TMasterAnchor(hyphen, "origin", 100, 635);
    TMasterAnchor(hyphen, "width", 700, 635);
    fO = Named("O");
    Decorate(fO, (*Layer(fO).Outline().Elements().OutlineContours()[0])[0]->NodeId(),
             TPathDecorationType::pdSegment, hyphen);
    fUser = fFont.AddGlyph();
    fUser->SetName("H.placed");
    fUser->MainOutline()->AddGlyphMember(fH);
    // This offset must match the 1000 passed to DecomposedCopy in the component test.
    fUser->MainOutline()->Elements()[0]->AsComponent()->Component().Move(1000, 0);
    fFont.EndUpdate();
  }
  void TearDown() override {
    SetPathDecorationHook({});
    TGarbageCollector::SetActive(true);
  }
  TGlyphContainer* Named(const char* aName) {
    TGlyphContainer* g = nullptr;
    EXPECT_TRUE(fFont.GlyphByName(aName, g)) << aName;
    return g;
  }
  TGlyphLayerNew& Layer(TGlyphContainer* aGlyph) { return *aGlyph->Layers()->DefaultMaster(); }
  // Adds one decoration to the default master's layer, setting the piece both as a pointer and by
  // name.
  void Decorate(TGlyphContainer* aHost, int64_t aNode, TPathDecorationType aType, TGlyphContainer* aPiece) {
    TPathDecoration* d = Layer(aHost).EditPathDecorations().Add();
    d->DecorationType = aType;
    d->Glyph = aPiece;
    d->SetGlyphName(aPiece->Name());
    d->NodeId = aNode;
    // As the decoration commands do.
    Layer(aHost).Outline().Changed();
  }
  // A helper method despite its T prefix: it puts an anchor of the given class on the glyph for
  // the default master. Coordinates are narrowed to 16 bits, so they must lie within -32768 to
  // 32767.
  void TMasterAnchor(TGlyphContainer* aGlyph, const char* aClass, int aX, int aY) {
    TAnchorClass* c = fFont.FeatureSet().AnchorClasses().ForceClass(aClass);
    TOTGPOSAnchor* a =
        fFont.FeatureSet().Anchors().ForceAnchor(aGlyph, c, false, 0, fFont.FontMasters().DefaultMaster());
    a->SetXCoord(static_cast<int16_t>(aX));
    a->SetYCoord(static_cast<int16_t>(aY));
  }
  // What the decomposer writes on a copy of the glyph's layer.
  TFlat DecomposedCopy(TGlyphContainer* aGlyph, double aDx = 0) {
    TGlyphLayerNew& layer = Layer(aGlyph);
    TOutlineElements copy(&layer.Outline());
    for (const auto& e : layer.Outline().Elements()) CopyElementInto(copy, *e);
    TPathDecorations decorations;
    decorations.Assign(layer.PathDecorations());
    TPathDecorationDecomposerV2::DecomposeInto(layer, copy, decorations);
    // An empty list shows that the decomposer consumed all the decorations; one left over would
    // make the reference incomplete.
    EXPECT_EQ(decorations.Count(), 0);
    return Flatten(copy, aDx);
  }
  // The caller owns the folder, so it has to stay alive until the returned file has been read.
  std::string Export(testing::TTempFolder& aFolder) {
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    options.ExcludeUnusedGlyphs = false;
    TOpenTypeExporter exporter(fFont, options, nullptr);
    const std::string file = aFolder.Path() + "/decorated.ttf";
    exporter.ExportToFile(file);
    return file;
  }
  // A member of the fixture, so each test imports and decorates a new font, and changes made by
  // one test do not reach the next.
  TFontContainer fFont;
  TGlyphContainer* fH = nullptr;
  TGlyphContainer* fO = nullptr;
  TGlyphContainer* fUser = nullptr;
};

TEST_F(PathDecorationExport, TheExportHoldsWhatTheDecomposerWrites) {
  const TFlat h = DecomposedCopy(fH), o = DecomposedCopy(fO);
  // Flatten writes three values per point, so the 12 undecorated nodes would give 36; a larger
  // size proves the reference is really decorated.
  ASSERT_GT(h[0].size(), 12u * 3) << "the corners added points";
  testing::TTempFolder folder;
  const std::string file = Export(folder);
  const testing::TOracleResult read = testing::RunOracle("tools/oracle/dejavu_glyph_contours.py", {file, "simple"});
  ASSERT_EQ(read.Status, 0);
  const nlohmann::json glyphs = nlohmann::json::parse(read.Output)["glyphs"];
  // A missing glyph is reported here and returned as an empty list, which then also fails the
  // contour count.
  auto exported = [&](const std::string& aName) {
    for (const auto& g : glyphs)
      if (g["name"] == aName) return g["contours"].get<TFlat>();
    ADD_FAILURE() << aName << " not exported";
    return TFlat{};
  };
  {
    SCOPED_TRACE("H");
    // Rounding to whole units moves a coordinate by at most 0.5, for example 30.5 to 31.
    ExpectSameContours(exported("H"), h, 0.5);
  }
  {
    SCOPED_TRACE("O");
    ExpectSameContours(exported("O"), o, 0.5);
  }
  // The source font keeps its decorations.
  EXPECT_EQ(Layer(fH).PathDecorations().Count(), 12);
}

TEST_F(PathDecorationExport, AComponentPlacesTheDecomposedGlyph) {
  const TFlat expected = DecomposedCopy(fH, 1000);
  Layer(fUser).Decompose();
  // Nothing is rounded to whole units on this route, so the tolerance only absorbs floating-point
  // error.
  ExpectSameContours(Flatten(Layer(fUser).Outline().Elements()), expected, 1e-9);
}

// The flattened boxes (drawing, metrics) measure the decorated outline.
TEST_F(PathDecorationExport, TheFlattenedBoxIsTheDecomposedCopys) {
  TGlyphLayerNew& layer = Layer(fH);
  // The steps of DecomposedCopy are repeated because the box is calculated from the elements,
  // which the flattened list no longer holds.
  TOutlineElements copy(&layer.Outline());
  for (const auto& e : layer.Outline().Elements()) CopyElementInto(copy, *e);
  TPathDecorations decorations;
  decorations.Assign(layer.PathDecorations());
  TPathDecorationDecomposerV2::DecomposeInto(layer, copy, decorations);
  const TDoubleRect expected = copy.CalcBoundings(0).BoundingBoxInk;
  const TDoubleRect plain = layer.Outline().BoundingBoxInk();
  const TDoubleRect flat = layer.Outline().BoundingBoxInkFlattened();
  EXPECT_EQ(flat.Left, expected.Left);
  EXPECT_EQ(flat.Top, expected.Top);
  EXPECT_EQ(flat.Right, expected.Right);
  EXPECT_EQ(flat.Bottom, expected.Bottom);
  // One differing side is enough. Without this check the comparisons above could pass even if
  // decorations had no effect on the box.
  EXPECT_FALSE(flat.Left == plain.Left && flat.Right == plain.Right && flat.Top == plain.Top &&
               flat.Bottom == plain.Bottom)
      << "the corners change the box";
}

// The decorated H draws (flattened and monochrome) the pixels of a glyph
// holding the decomposed copy's contours.
TEST_F(PathDecorationExport, TheDrawingShowsTheDecomposedCopy) {
  fFont.BeginUpdate();
  TGlyphContainer* copy = fFont.AddGlyph();
  copy->SetName("H.decomposed");
  TGlyphLayerNew& layer = Layer(fH);
  TOutlineElements& elements = copy->MainOutline()->Elements();
  for (const auto& e : layer.Outline().Elements()) CopyElementInto(elements, *e);
  TPathDecorations decorations;
  decorations.Assign(layer.PathDecorations());
  // The decomposer gets the layer of "H" as its source but writes into the new glyph's elements,
  // leaving "H" decorated for the drawings below.
  TPathDecorationDecomposerV2::DecomposeInto(layer, elements, decorations);
  fFont.EndUpdate();
  TOutlineDrawOptions o;
  o.GlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
  o.FillOutline = true;
  o.FillColor = 0xFF000000;
  o.FillBackground = true;
  o.BackgroundColor = 0xFFFFFFFF;
  TOutlinePositionScaleTransformData data;
  // The origin is the image's bottom left corner, since rows count downwards. At scale 0.05 the
  // 100 by 120 pixels cover 2000 by 2400 font units.
  data.Origin = {0, 120};
  data.Scale = 0.05;
  auto image = [] {
    QImage i(100, 120, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialized pixels, so without the fill the comparisons could differ
    // outside the drawn area.
    i.fill(Qt::white);
    return i;
  };
  QImage expected = image(), flattened = image(), monochrome = image(), plain = image();
  DrawAlpha(Layer(copy), expected, o, data);
  DrawFlattenedAlpha(layer, flattened, o, data);
  DrawAlpha(layer, monochrome, o, data);
  TOutlineDrawOptions bare = o;
  // Draws "H" without its corners as a counter-check: if this image equalled the expected one, the
  // two matches would prove nothing.
  bare.SuppressDecorations = true;
  DrawAlpha(layer, plain, bare, data);
  EXPECT_EQ(flattened, expected);
  EXPECT_EQ(monochrome, expected);
  EXPECT_NE(plain, expected) << "the corners show";
  // Kept for viewing only; no check depends on it.
  flattened.save(QString::fromStdString(::testing::TempDir() + "/decorated_H.png"));
}

TEST_F(PathDecorationExport, WithoutTheDecomposerTheExportRefuses) {
  // Overrides the hook from SetUp, after the font has been decorated.
  SetPathDecorationHook({});
  testing::TTempFolder folder;
  try {
    Export(folder);
    // Reached only if the export returns normally, which would mean that the decorations were
    // dropped or applied without a hook.
    ADD_FAILURE() << "exported";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Path decorations cannot be applied");
  }
  // The refusal must also leave no partly written font behind.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/decorated.ttf"));
}

}  // namespace
}  // namespace vc
