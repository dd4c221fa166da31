#pragma once
// A font container filled from a font file the way the font importer does it
// around the variation tables: glyph count, axes and instances (fvar), the
// default instance and master, default-master metrics, TrueType outlines
// and advances; then the variation tables in the importer's order. Layers
// are read back as text for comparing with fontTools' dumps.

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/streams_stream.h"
#include "tables/cff/cff2_importer.h"
#include "tables/table_hhea.h"
#include "tables/table_os2.h"
#include "tables/table_post.h"
#include "tables/table_vhea.h"
#include "tables/var_importer.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace vc::testing {

using TTableBytes = std::map<std::string, std::string>;

inline std::unique_ptr<TMemoryStream> TableStream(const std::string& aBytes) {
  auto s = std::make_unique<TMemoryStream>();
  if (!aBytes.empty()) s->WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
  s->SetPosition(0);
  return s;
}

inline uint32_t BigEndian(const std::string& aBytes, size_t aOffset, int aSize) {
  uint32_t v = 0;
  for (int i = 0; i < aSize; ++i) v = (v << 8) | static_cast<uint8_t>(aBytes.at(aOffset + i));
  return v;
}

// One import's font and variation importer.
struct TVarImportFixture {
  TFontContainer Font;
  TVarImporter Importer{Font};

  // The steps before the variation tables: glyph count, fvar, default
  // instance and master, default-master metrics and, when glyf exists,
  // outlines and hmtx advances (side bearings as the importer takes them).
  void LoadBase(const TTableBytes& aTables) {
    Font.SetGlyphCount(static_cast<int32_t>(BigEndian(aTables.at("maxp"), 4, 2)));
    if (aTables.count("fvar")) {
      auto s = TableStream(aTables.at("fvar"));
      Importer.LoadFromStreamFvar(*s);
    }
    Font.ForceDefaultInstance();
    TFontMaster* def = Font.FontMasters().DefaultMaster();
    LoadMetrics(aTables, *def);
    for (int i = 0; i < Font.GlyphCount(); ++i) Font.Items(i)->Layers()->AddMaster(def);
    if (aTables.count("glyf")) LoadGlyf(aTables);
  }

  // The outline step of a CFF2 font, then the advances from hmtx.
  void LoadCFF2(const TTableBytes& aTables) {
    TCFF2Importer reader(Font);
    auto s = TableStream(aTables.at("CFF2"));
    reader.LoadFromCFF2Table(*s);
    LoadAdvances(aTables);
  }

  void LoadAdvances(const TTableBytes& aTables) {
    const std::string& hmtx = aTables.at("hmtx");
    const int longMetrics = static_cast<int>(BigEndian(aTables.at("hhea"), 34, 2));
    for (int i = 0; i < Font.GlyphCount(); ++i)
      Font.Items(i)->Layers()->DefaultMaster()->Metrics().InitAW(BigEndian(hmtx, 4 * std::min(i, longMetrics - 1), 2));
  }

  void LoadMetrics(const TTableBytes& aTables, TFontMaster& aMaster) {
    auto load = [&](TFontTable& aTable, const char* aTag) {
      if (!aTables.count(aTag)) return false;
      auto s = TableStream(aTables.at(aTag));
      aTable.LoadFromStream(*s);
      return true;
    };
    TTableHhea hhea;
    if (load(hhea, "hhea")) hhea.VariationMetricsImport(aMaster.Metrics(), aMaster.MetricsEx());
    TTablePost post;
    if (load(post, "post")) {
      post.GlobalMetricsImport(aMaster.MetricsEx());
      post.VariationMetricsImport(aMaster.Metrics());
    }
    TTableVhea vhea;
    if (load(vhea, "vhea")) vhea.VariationMetricsImport(aMaster.Metrics());
    TTableOS_2 os2;
    if (load(os2, "OS/2")) os2.VariationMetricsImport(aMaster.Metrics());
  }

  void LoadGlyf(const TTableBytes& aTables) {
    const std::string& loca = aTables.at("loca");
    const bool longLoca = BigEndian(aTables.at("head"), 50, 2) != 0;
    auto glyfStream = TableStream(aTables.at("glyf"));
    TMemoryStream& glyf = *glyfStream;
    for (int i = 0; i < Font.GlyphCount(); ++i) {
      const uint32_t begin = longLoca ? BigEndian(loca, 4 * i, 4) : 2 * BigEndian(loca, 2 * i, 2);
      const uint32_t end = longLoca ? BigEndian(loca, 4 * i + 4, 4) : 2 * BigEndian(loca, 2 * i + 2, 2);
      TGlyphLayerMaster* layer = Font.Items(i)->Layers()->DefaultMaster();
      if (end > begin) layer->Outline().LoadFromGlyfStream(glyf, i, begin, end);
    }
    LoadAdvances(aTables);
    for (int i = 0; i < Font.GlyphCount(); ++i) Font.Items(i)->Layers()->DefaultMaster()->Outline().InitCompositeConnections();
  }

  // The importer's variation step: gvar, avar, STAT, MVAR, the masters;
  // HVAR and VVAR when aMetricsTables.
  void LoadVariations(const TTableBytes& aTables, bool aMetricsTables) {
    auto run = [&](const char* aTag, void (TVarImporter::*aLoad)(TStream&)) {
      if (!aTables.count(aTag)) return;
      auto s = TableStream(aTables.at(aTag));
      (Importer.*aLoad)(*s);
    };
    run("gvar", &TVarImporter::LoadFromStreamGvar);
    run("avar", &TVarImporter::LoadFromStreamAvar);
    run("STAT", &TVarImporter::LoadFromStreamSTAT);
    run("MVAR", &TVarImporter::LoadFromStreamMVAR);
    Importer.InstantiateMasters();
    if (!aMetricsTables) return;
    Importer.InitMasterAdvances();
    run("HVAR", &TVarImporter::LoadFromStreamHVAR);
    run("VVAR", &TVarImporter::LoadFromStreamVVAR);
  }
};

inline std::string Num(double aValue) {
  std::ostringstream s;
  s.precision(6);
  s << (std::fabs(aValue) < 5e-7 ? 0.0 : aValue);
  return s.str();
}

// "a,b" of a tuple (4 decimals).
inline std::string TupleText(const TVarTuple& aTuple) {
  std::string text;
  char buffer[32];
  for (int i = 0; i < aTuple.Count(); ++i) {
    const double v = std::round(aTuple[i] * 10000) / 10000;
    std::snprintf(buffer, sizeof buffer, "%s%.4f", i ? "," : "", v == 0 ? 0.0 : v);
    text += buffer;
  }
  return text;
}

// The points of a layer's contours (x, y, on-curve) and its components'
// offsets, in element order.
struct TLayerPoints {
  std::vector<double> X, Y;
  std::vector<bool> On;
  bool Composite = false;
};

inline TLayerPoints PointsOf(const TBaseGlyphLayer& aLayer) {
  TLayerPoints p;
  for (const auto& element : aLayer.Outline().Elements()) {
    if (auto* path = dynamic_cast<const TOutlinePath*>(element.get())) {
      const TContour& c = path->Contour();
      for (int i = 0; i < c.Count(); ++i) {
        p.X.push_back(c[i]->Coordinate.X);
        p.Y.push_back(c[i]->Coordinate.Y);
        p.On.push_back(c[i]->OnCurve);
      }
    } else if (auto* component = dynamic_cast<const TOutlineComponent*>(element.get())) {
      p.Composite = true;
      p.X.push_back(component->Component().offsetX);
      p.Y.push_back(component->Component().offsetY);
      p.On.push_back(true);
    }
  }
  return p;
}

}  // namespace vc::testing
