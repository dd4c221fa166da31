#pragma once
// Loader of tests/data/geometry/noto_cjk_glyphs.json (made by
// tests/geometry/oracle/cjk_glyph_fixture.py): real many-contour cubic
// outlines for the overlap-removal benchmark and region checks. Header only,
// so the benchmark programs can use it too.

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/outline_contours.h"

namespace vc::fixture {

struct TCjkGlyph {
  std::string Char;  // UTF-8
  std::string Name;
  std::unique_ptr<TOutlineContours> Contours;
};

inline std::string CjkGlyphFixturePath(const std::string& aSourceDir) {
  return aSourceDir + "/tests/data/geometry/noto_cjk_glyphs.json";
}

// Reads the glyphs; raises std::runtime_error for a missing or malformed file.
inline std::vector<TCjkGlyph> LoadCjkGlyphs(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + aPath);
  const nlohmann::json data = nlohmann::json::parse(in);
  std::vector<TCjkGlyph> glyphs;
  for (const auto& g : data.at("glyphs")) {
    TCjkGlyph glyph{g.at("char").get<std::string>(), g.at("name").get<std::string>(),
                    std::make_unique<TOutlineContours>()};
    for (const auto& flat : g.at("contours")) {
      if (flat.size() % 3 != 0) throw std::runtime_error("contour of " + glyph.Name + " is not x, y, on triples");
      auto contour = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
      for (size_t i = 0; i < flat.size(); i += 3)
        contour->AddNewPointDouble(flat[i].get<double>(), flat[i + 1].get<double>(), flat[i + 2].get<int>() != 0);
      glyph.Contours->Add(contour.release());
    }
    if (glyph.Contours->Count() != g.at("contourCount").get<int>())
      throw std::runtime_error("contour count of " + glyph.Name + " does not match");
    glyphs.push_back(std::move(glyph));
  }
  return glyphs;
}

// The glyph's contours together with a copy moved by (aDx, aDy): strokes that
// overlap their own copy everywhere, the hard case of overlap removal.
inline std::unique_ptr<TOutlineContours> WithShiftedCopy(const TOutlineContours& aContours, double aDx, double aDy) {
  auto result = std::make_unique<TOutlineContours>();
  result->Assign(aContours);
  TOutlineContours shifted;
  shifted.Assign(aContours);
  TCM m;
  IdentityMatrix(m);
  MatrixTranslate(m, aDx, aDy);
  shifted.TransMatrix(m);
  result->AddContours(shifted);
  return result;
}

}  // namespace vc::fixture
