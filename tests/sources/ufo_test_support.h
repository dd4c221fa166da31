#pragma once
// A font and a UFO importer over a temporary folder: glyph files written by
// the test are read into the font as the import's glyph stage does, and
// the font is dumped as text lines (elements, advance, code points, tags,
// anchors) for comparison.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fontdata/character_selection.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/utils_format.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/ufo_importer.h"
#include "support/temp_folder.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc::testing {

// A glyph name and the text of its glyph file.
using TGlifFile = std::pair<std::string, std::string>;

// A glyph file of format 2 named after the glyph, around aBody.
inline std::string Glif(const std::string& aBody, const std::string& aFormat = "2") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<glyph name=\"g\" format=\"" + aFormat + "\">\n" + aBody +
         "</glyph>\n";
}

inline void WriteText(const std::string& aPath, const std::string& aText) {
  std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
  std::ofstream out(aPath, std::ios::binary);
  out << aText;
}

struct TUFOFixture {
  TUFOFixture() : importer(&font, folder.Path() + "/f.ufo") {
    TGarbageCollector::SetActive(false);
    font.BeginUpdate();
    font.ForceDefaultInstance();
    importer.SetFullImport(true);
  }
  ~TUFOFixture() { font.EndUpdate(false); }

  std::string Ufo() const { return folder.Path() + "/f.ufo"; }

  // The glyph stage of an import: one glyph per file in order, named
  // after it, every file read, then the assembly and the anchors.
  void ImportGlyphs(const std::vector<TGlifFile>& aFiles, const std::string& aLayer = "glyphs") {
    std::vector<std::string> names, paths;
    for (const auto& [name, text] : aFiles) {
      names.push_back(name);
      paths.push_back(Ufo() + "/" + aLayer + "/" + name + ".glif");
      WriteText(paths.back(), text);
    }
    ImportGlyphFiles(names, paths);
  }

  // The same for files that exist: glyph i is named aNames[i] and read from
  // aPaths[i].
  void ImportGlyphFiles(const std::vector<std::string>& aNames, const std::vector<std::string>& aPaths) {
    TUFOGlyphOutlines& outlines = importer.GlyphOutlines();
    const int32_t n = static_cast<int32_t>(aNames.size());
    outlines.Init(n);
    font.SetGlyphCount(n);
    TFontMaster* master = font.FontMasters().DefaultMaster();
    for (int32_t i = 0; i < n; ++i) {
      outlines[i]->fGlyphIndex = i;
      TGlyphContainer* glyph = font.Items(i);
      glyph->Layers()->AddMaster(master);
      glyph->SetName(aNames[static_cast<size_t>(i)]);
    }
    ReadLayer(aPaths);
    importer.ApplyAnchors();
  }

  // The background layer's stage: files matched to the font's glyphs by name.
  void ImportBackground(const std::vector<TGlifFile>& aFiles) {
    TUFOGlyphOutlines& outlines = importer.GlyphOutlines();
    outlines.Clear();
    outlines.fIsBackground = true;
    outlines.Init(static_cast<int32_t>(aFiles.size()));
    std::vector<std::string> paths;
    for (int32_t i = 0; i < outlines.Count(); ++i) {
      const auto& [name, text] = aFiles[static_cast<size_t>(i)];
      outlines[i]->fGlyphIndex = font.GlyphIndexByName(name);
      paths.push_back(Ufo() + "/glyphs.public.background/" + name + ".glif");
      WriteText(paths.back(), text);
    }
    ReadLayer(paths);
  }

  void ReadLayer(const std::vector<std::string>& aPaths) {
    TUFOGlyphOutlines& outlines = importer.GlyphOutlines();
    for (int32_t i = 0; i < outlines.Count(); ++i) importer.ImportGlifFile(i, aPaths[static_cast<size_t>(i)]);
    outlines.CheckRecursion();
    outlines.PreProcess();
    importer.ProcessOutlines();
  }

  static std::string Number(double aValue) { return SafeFormat("%g", {aValue}); }

  static void DumpElements(const TOutlineElements& aElements, const std::string& aPrefix,
                           std::vector<std::string>& aLines) {
    for (int32_t e = 0; e < aElements.Count(); ++e) {
      TOutlineElement* element = aElements[e];
      if (TOutlinePath* path = element->AsPath()) {
        const TContour& c = path->Contour();
        std::string line = aPrefix + (c.BezierCurve() == TBezierCurve::bcCubicCFF ? "cubic " : "quad ") +
                           (c.Closed() ? "closed:" : "open:");
        for (int32_t p = 0; p < c.Count(); ++p)
          line.append(" ").append(Number(c[p]->Coordinate.X)).append(",").append(Number(c[p]->Coordinate.Y))
              .append(c[p]->OnCurve ? ",on" : ",off");
        aLines.push_back(line);
      } else if (TOutlineComponent* component = element->AsComponent()) {
        const TCompositeMember& m = component->Component();
        aLines.push_back(aPrefix + "component " + (m.GetGlyph() ? m.GetGlyph()->GlyphName() : "?") + " " +
                         Number(m.xScale) + "," + Number(m.scale01) + "," + Number(m.scale10) + "," +
                         Number(m.yScale) + "," + Number(m.offsetX) + "," + Number(m.offsetY));
      }
    }
  }

  // Per glyph in order: the name with the advance width, its code points,
  // tag colour, elements, background elements and anchors; then the
  // anchor classes in list order and the warnings.
  std::vector<std::string> Dump() {
    std::vector<std::string> lines;
    TOpenTypeFeatureSet& set = font.FeatureSet();
    for (int32_t g = 0; g < font.Count(); ++g) {
      TGlyphContainer& glyph = *font.Items(g);
      TGlyphLayerMaster* layer = glyph.Layers()->DefaultMaster();
      lines.push_back(glyph.GlyphName() + " aw=" + std::to_string(layer->Metrics().IntValueAW()));
      for (int32_t c = 0; c < glyph.CodePoints().Count(); ++c)
        lines.push_back(SafeFormat("  unicode %.4X", {glyph.CodePoints()[c]}));
      if (glyph.TagObject().Available()) lines.push_back(SafeFormat("  tag %.8X", {glyph.TagObject().TagColor()}));
      if (glyph.OTType() == TGlyphOpenTypeType::gotLigature)
        lines.push_back("  ligature of " + std::to_string(glyph.LigaCompCount()));
      DumpElements(layer->Outline().Elements(), "  ", lines);
      if (TBackgroundLayer* background = layer->BackgroundIfExists())
        DumpElements(background->Outline().Elements(), "  background ", lines);
      for (int32_t a = 0; a < set.AnchorClasses().Count(); ++a)
        for (const bool mark : {false, true})
          for (int ci = 0; ci < 4; ++ci)
            if (const TOTGPOSAnchor* anchor =
                    set.Anchors().FindAnchor(&glyph, set.AnchorClasses().Items(a), mark, ci, nullptr))
              lines.push_back(SafeFormat("  anchor %s %s %d: %d,%d",
                                         {set.AnchorClasses().Items(a)->Name(), mark ? "mark" : "base", ci,
                                          anchor->XCoord(), anchor->YCoord()}));
    }
    std::string classes = "classes:";
    for (int32_t a = 0; a < set.AnchorClasses().Count(); ++a) classes += " " + set.AnchorClasses().Items(a)->Name();
    lines.push_back(classes);
    for (const std::string& w : importer.Warnings()) lines.push_back("warning: " + w);
    return lines;
  }

  TTempFolder folder{"vc-ufo-read"};
  TFontContainer font;
  TUFOImporter importer;
};

}  // namespace vc::testing
