// Build-time tool: writes the four template fonts new documents start from,
// through the program's own exporter.
//
//   vc_template_fonts <output-folder>
//
// Each font holds a .notdef box (an outer square and its counter) and a
// space, with the family "Unicode" and the style of its file name; the
// exporter derives the style bits (OS/2 fsSelection, head macStyle) from the
// style name, the weight class and the italic angle are set here.

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/qmc_resource_inline.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"

namespace {

struct TTemplateStyle {
  const char* FileName;
  const char* Style;
  const char* PostScriptName;
  int32_t Weight;
  double ItalicAngle;
};

constexpr TTemplateStyle kStyles[] = {
    {"UnicodeRegular.ttf", "Regular", "Unicode-Regular", 400, 0},
    {"UnicodeItalic.ttf", "Italic", "Unicode-Italic", 400, -12},
    {"UnicodeBold.ttf", "Bold", "Unicode-Bold", 700, 0},
    {"UnicodeBoldItalic.ttf", "Bold Italic", "Unicode-BoldItalic", 700, -12},
};

// A closed quadratic contour through the corners, in the order given.
std::unique_ptr<vc::TContour> Box(double aLeft, double aBottom, double aRight, double aTop, bool aClockwise) {
  auto contour = std::make_unique<vc::TContour>(vc::TBezierCurve::bcQuadraticTTF);
  if (aClockwise) {
    contour->AddNewPointDouble(aLeft, aBottom, true);
    contour->AddNewPointDouble(aLeft, aTop, true);
    contour->AddNewPointDouble(aRight, aTop, true);
    contour->AddNewPointDouble(aRight, aBottom, true);
  } else {
    contour->AddNewPointDouble(aLeft, aBottom, true);
    contour->AddNewPointDouble(aRight, aBottom, true);
    contour->AddNewPointDouble(aRight, aTop, true);
    contour->AddNewPointDouble(aLeft, aTop, true);
  }
  contour->SetClosed(true);
  return contour;
}

vc::TGlyphLayerMaster& DefaultLayer(vc::TGlyphContainer& aGlyph) {
  vc::TGlyphLayerMaster* layer = aGlyph.Layers()->DefaultMaster();
  if (!layer) throw std::runtime_error("a new glyph has no default master layer");
  return *layer;
}

void BuildFont(vc::TFontContainer& aFont, const TTemplateStyle& aStyle) {
  vc::TGlobalMetrics& globals = aFont.GlobalMetrics();
  globals.fUnitsPerEm = 1000;
  globals.fFontRevision.Major = 1;
  globals.fFontRevision.Minor = 0;
  globals.fFontName.SetDefaultName("Unicode");
  // 2026-01-01 00:00 UTC in seconds since 1904: the same bytes every build
  // (the export stamps the modification time itself).
  globals.fCreated = 3850070400;
  globals.fModified = globals.fCreated;
  aFont.ForceDefaultInstance();

  vc::TFontMaster* master = aFont.FontMasters().DefaultMaster();
  if (!master) throw std::runtime_error("the font has no default master");
  vc::TVariationMetrics& m = master->Metrics();
  m.f_hasc = 800;
  m.f_hdsc = -200;
  m.f_hlgp = 0;
  m.f_xhgt = 500;
  m.f_cpht = 700;
  m.f_hcla = 800;
  m.f_hcld = -200;
  m.f_stro = 250;
  m.f_strs = 50;
  m.f_unds = 50;
  m.f_undo = -100;
  vc::TMetricsExtended& ex = master->MetricsEx();
  ex.fAscender = 800;
  ex.fDescender = -200;
  ex.fLineGap = 0;
  ex.fItalicAngle = aStyle.ItalicAngle;

  vc::TVarInstance& instance = aFont.VarInstances().Items(0);
  instance.StyleName.SetDefaultName(aStyle.Style);
  instance.NamePostScript.SetDefaultName(aStyle.PostScriptName);
  instance.WeightClass = aStyle.Weight;

  vc::TGlyphContainer* notdef = aFont.AddGlyph();
  notdef->SetName(".notdef");
  vc::TGlyphLayerMaster& box = DefaultLayer(*notdef);
  box.Outline().Elements().AddPath(Box(50, 0, 450, 700, true));
  box.Outline().Elements().AddPath(Box(100, 50, 400, 650, false));
  box.Metrics().InitAW(500);

  vc::TGlyphContainer* space = aFont.AddGlyph();
  space->SetName("space");
  DefaultLayer(*space).Metrics().InitAW(250);
  aFont.AddCharacter(0x20, space->GlyphIndex());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vc_template_fonts <output-folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  try {
    vc::TGarbageCollector::SetActive(false);
    for (const TTemplateStyle& style : kStyles) {
      vc::TFontContainer font;
      BuildFont(font, style);
      vc::TCustomTTFExportOptions options;
      options.IncludeGlyphNames = vc::TGlyphNameStyle::gnsProduction;
      options.ExportVar = vc::TExportVar::evSingleInstance;
      vc::TOpenTypeExporter exporter(font, options, nullptr);
      vc::TMemoryStream stream;
      exporter.ExportToStream(stream);
      stream.SaveToFile(folder + "/" + style.FileName);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vc_template_fonts: %s\n", e.what());
    return 1;
  }
  return 0;
}
