// The working copy of a font (AssignVL14) and its helper layers: a glyph
// with a helper gets the same helper record, a glyph without keeps none.
// The master layers copied object to object against the copy through
// their streams, for installed fonts and small fixtures: every record the
// model writes, and what no record carries (node ids, element flags and
// attributes, backgrounds, outline states), equal.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "geometry/contour.h"
#include "outline/path_decorations.h"
#include "project_section_fixture.h"
#include "tables/open_type_importer.h"
#include "support/requires.h"

namespace vc {
namespace {

std::vector<uint8_t> HelperRecord(TGlyphContainer& aGlyph) {
  TMemoryStream stream;
  aGlyph.Layers()->SaveAuxiliaryToStream(stream);
  return stream.Bytes();
}

int HelperCount(TGlyphContainer& aGlyph) {
  int count = 0;
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) count += layers.Items(i)->LayerKind() == TGlyphLayerKind::glkHelper;
  return count;
}

TEST(FontWorkingCopy, HelperLayersFollowTheSource) {
  TGarbageCollector::SetActive(false);
  TFontContainer source;
  testing::FillRichFont(source);
  TFontContainer copy;
  copy.AssignVL14(source);
  ASSERT_EQ(copy.Count(), source.Count());
  int withHelpers = 0;
  for (int32_t i = 0; i < source.Count(); ++i) {
    EXPECT_EQ(HelperCount(*copy.Items(i)), HelperCount(*source.Items(i))) << i;
    EXPECT_EQ(HelperRecord(*copy.Items(i)), HelperRecord(*source.Items(i))) << i;
    withHelpers += HelperCount(*source.Items(i)) > 0;
  }
  ASSERT_GT(withHelpers, 0);
  ASSERT_LT(withHelpers, source.Count());
}

// A double exactly, for the texts below.
std::string Exact(double aValue) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", aValue);
  return text;
}

// What the records leave out, as text: per layer its kind, background and
// outline state, its metrics unrounded, per element its flags, mask and stroke, placed glyph and
// stored index, per point its node id counted from the font's first one
// (a copy makes its points' ids in the order the stream copy does).
std::string UnrecordedState(TFontContainer& aFont) {
  std::string text;
  int64_t firstId = -1;
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    TGlyphLayers& layers = *aFont.Items(g)->Layers();
    text += "g" + std::to_string(g) + ":";
    for (int32_t l = 0; l < layers.Count(); ++l) {
      TGlyphLayerNew& layer = *layers.Items(l);
      TOutlineBase& outline = layer.Outline();
      text += " L" + std::to_string(int(layer.LayerKind())) + (layer.BackgroundIfExists() ? "b" : "-") +
              (outline.BoxesOutdated() ? "o" : "-") + std::to_string(int(outline.HasOverlap())) +
              (layer.Ignore() ? "i" : "-") + std::to_string(layer.OwnSelection().ElementSelection().Count());
      const TOutlineMetrics& m = layer.Metrics();
      for (const double v : {m.HorizontalOffset(), m.AdvanceWidth(), m.VerticalOffset(), m.AdvanceHeight(),
                             m.HorDiff(), m.LegacyVL13LSB()})
        text += " " + Exact(v);
      for (const auto& e : outline.Elements()) {
        const TStrokeAttrs& s = e->StrokeAttrs();
        text += " e" + std::to_string(e->Flags.Bits()) + (e->Mask() ? "m" : "-") + Exact(s.Width) + "," + Exact(s.Height) + "," +
                std::to_string(s.Pos) + "," + std::to_string(int(s.CapStart)) + std::to_string(int(s.CapEnd)) +
                (s.Fill ? "f" : "-") + Exact(s.MiterLimit);
        if (TOutlineComponent* c = e->AsComponent()) {
          const IComponentGlyph* placed = c->Component().GetGlyph();
          text += " c" + std::to_string(placed ? placed->GlyphIndex() : -1) + "/" +
                  std::to_string(c->Component().GlyphIndexOrg);
        } else if (TOutlinePath* p = e->AsPath()) {
          for (const TTrueTypePoint* point : p->Contour()) {
            if (firstId < 0) firstId = point->NodeId();
            text += " " + std::to_string(point->NodeId() - firstId) + ":" + std::to_string(point->Flags.Bits());
          }
        }
      }
    }
    text += "\n";
  }
  return text;
}

// Every record of the two copies equal, and what no record carries.
void ExpectSameCopies(TFontContainer& aDirect, TFontContainer& aStreamed) {
  ASSERT_EQ(aDirect.Count(), aStreamed.Count());
  for (int32_t i = 0; i < aDirect.Count(); ++i) {
    TGlyphContainer& a = *aDirect.Items(i);
    TGlyphContainer& b = *aStreamed.Items(i);
    using TSave = void (TGlyphLayers::*)(TStream&);
    for (const TSave save : {&TGlyphLayers::SaveToStreamVL14, &TGlyphLayers::SaveAuxiliaryToStream,
                             &TGlyphLayers::SaveSmartToStream, &TGlyphLayers::SaveCompleteToStream}) {
      TMemoryStream x, y;
      (a.Layers()->*save)(x);
      (b.Layers()->*save)(y);
      ASSERT_EQ(x.Bytes(), y.Bytes()) << "glyph " << i << " " << a.Name() << ": " << testing::DifferenceContext(x.Bytes(), y.Bytes());
    }
    TMemoryStream x, y;
    a.SaveGlyphToStreamVL14(x);
    b.SaveGlyphToStreamVL14(y);
    ASSERT_EQ(x.Bytes(), y.Bytes()) << "glyph record " << i << " " << a.Name();
  }
  EXPECT_EQ(UnrecordedState(aDirect), UnrecordedState(aStreamed));
  const std::vector<uint8_t> direct = testing::SectionOf(aDirect), streamed = testing::SectionOf(aStreamed);
  EXPECT_EQ(direct, streamed) << testing::DifferenceContext(direct, streamed);
}

// Copies aSource both ways and compares the copies.
void CompareCopies(TFontContainer& aSource) {
  TFontContainer direct, streamed;
  direct.AssignVL14(aSource);
  streamed.AssignVL14ThroughStreams(aSource);
  ExpectSameCopies(direct, streamed);
}

class FontWorkingCopyFonts : public ::testing::TestWithParam<const char*> {};

TEST_P(FontWorkingCopyFonts, DirectCopyIsTheStreamedCopy) {
  const char* path = GetParam();
  VC_REQUIRE_FILE(path);
  TGarbageCollector::SetActive(false);
  TFontContainer font;
  TOpenTypeImporter importer(&font);
  importer.ImportFromFile(path);
  CompareCopies(font);
}

INSTANTIATE_TEST_SUITE_P(Installed, FontWorkingCopyFonts,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                           "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
                                           "/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuranColored.ttf"),
                         [](const auto& aInfo) {
                           std::string name = std::filesystem::path(aInfo.param).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The rich fixture (helper layers, a background with anchors, a smart
// component, colour layers, tags) and a glyph of what the direct copy
// narrows or leaves out: stroked and masked paths, a non-ASCII formula,
// a tagged layer, an empty background, a path decoration.
TEST(FontWorkingCopy, DirectCopyIsTheStreamedCopyOfFixtures) {
  TGarbageCollector::SetActive(false);
  TFontContainer font;
  testing::FillRichFont(font);
  font.BeginUpdate();
  TFontMaster* bold = &font.FontMasters().Items(1);
  TGlyphContainer* odd = font.AddGlyph();
  odd->SetName("odd");
  TGlyphLayerMaster* regular = odd->Layers()->DefaultMaster();
  testing::AddBox(*regular, 1.25, 0.1, 300.3, 700);
  testing::AddBox(*regular, 20, 20, 40, 40);
  TOutlineElements& elements = regular->Outline().Elements();
  elements[0]->SetMask(true);
  TStrokeAttrs stroke;
  stroke.Width = 12.5;
  stroke.Height = 3;
  stroke.Pos = -1;
  stroke.CapStart = TCapKind::ckRound;
  stroke.CapEnd = TCapKind::ckCalligraphic;
  stroke.Fill = true;
  stroke.MiterLimit = 9;
  elements[1]->SetStrokeAttrs(stroke);
  elements[1]->Flags.Include(TElementFlag::efSelected);
  regular->Metrics().InitAW(512.3);
  regular->Metrics().SetExpressionRSB("=A \u00e9");
  regular->TagObject().SetTagIndex(1);
  regular->Background();
  TGlyphLayerMaster* oddBold = odd->Layers()->ForceMaster(bold, false);
  testing::AddBox(*oddBold, 0, 0, 10, 10);
  oddBold->Outline().AddGlyphMember(font.Items(0));
  TGlyphContainer* decorated = font.AddGlyph();
  decorated->SetName("decorated");
  TGlyphLayerMaster* main = decorated->Layers()->DefaultMaster();
  testing::AddBox(*main, 0, 0, 100, 100);
  main->EditPathDecorations().Add()->NodeId = main->Outline().Elements()[0]->AsPath()->Contour()[1]->NodeId();
  // Two glyphs placing each other in both masters (a read font may hold
  // such a cycle): the copy drops the placements of the later one, layer
  // by layer, with the first's already copied.
  TGlyphContainer* cycleA = font.AddGlyph();
  cycleA->SetName("cycleA");
  TGlyphContainer* cycleB = font.AddGlyph();
  cycleB->SetName("cycleB");
  for (auto [glyph, placed] : {std::pair{cycleA, cycleB}, std::pair{cycleB, cycleA}}) {
    glyph->Layers()->DefaultMaster()->Outline().Elements().AddComponent()->Component().SetGlyph(placed);
    glyph->Layers()->ForceMaster(bold, false)->Outline().Elements().AddComponent()->Component().SetGlyph(placed);
  }
  font.EndUpdate();
  ASSERT_GT(main->PathDecorations().Count(), 0);
  CompareCopies(font);
  TFontContainer direct;
  direct.AssignVL14(font);
  for (auto [index, components] : {std::pair{cycleA->GlyphIndex(), 1}, std::pair{cycleB->GlyphIndex(), 0}}) {
    TGlyphLayers& layers = *direct.Items(index)->Layers();
    ASSERT_EQ(layers.Count(), 2);
    for (int32_t l = 0; l < layers.Count(); ++l)
      EXPECT_EQ(layers.Items(l)->Outline().Elements().OutlineComponents().Count(), components) << index << " " << l;
  }
}

}  // namespace
}  // namespace vc
