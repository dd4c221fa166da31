#pragma once
// A plain outline for the glyph-variation tests: contours of points,
// components with offsets, matrices and smart coordinates, and the four
// metric values the phantom points move. It stands in for the glyph layers.

#include <vector>

#include "variation/tuple_variations.h"

namespace vc::testing {

class TPlainVarOutline : public TVarOutline {
public:
  int GlyphIndex() const override { return Glyph; }
  TGlyphType GlyphType() const override { return Type; }
  int ContourCount() const override { return static_cast<int>(Contours.size()); }
  int ContourPointCount(int c) const override { return static_cast<int>(Contours.at(size_t(c)).size()); }
  TCoordinatePoint Point(int c, int k) const override { return Contours.at(size_t(c)).at(size_t(k)); }
  int ComponentCount() const override { return static_cast<int>(Offsets.size()); }
  void PointInc(int c, int k, double dx, double dy) override {
    TCoordinatePoint& p = Contours.at(size_t(c)).at(size_t(k));
    p.X += dx;
    p.Y += dy;
  }
  void ComponentOffsetInc(int j, double dx, double dy) override {
    Offsets.at(size_t(j)).X += dx;
    Offsets.at(size_t(j)).Y += dy;
  }
  void ComponentMatrixInc(int j, const TVarCompMatrix& m) override {
    if (Matrices.size() < Offsets.size()) Matrices.resize(Offsets.size());
    TVarCompMatrix& t = Matrices.at(size_t(j));
    t.DeltaxScale += m.DeltaxScale;
    t.DeltayScale += m.DeltayScale;
    t.Deltascale01 += m.Deltascale01;
    t.Deltascale10 += m.Deltascale10;
  }
  void ComponentSmartInc(int j, int k, double d) override {
    if (Smart.size() < Offsets.size()) Smart.resize(Offsets.size());
    std::vector<double>& s = Smart.at(size_t(j));
    while (int(s.size()) < k + 1) s.push_back(0);
    s[size_t(k)] += d;
  }
  void VFInc(double h, double aw, double v, double ah) override {
    HOffset += h;
    AdvanceWidth += aw;
    VOffset += v;
    AdvanceHeight += ah;
  }

  void DuplicateDefaultOutline() override {
    Contours = Default->Contours;
    Offsets = Default->Offsets;
    Matrices = Default->Matrices;
    Smart = Default->Smart;
    CopyMetrics(*Default);
  }
  void ClearToDefaultMetrics() override {
    Contours.clear();
    Offsets.clear();
    Matrices.clear();
    Smart.clear();
    CopyMetrics(*Default);
  }
  void CopyMetrics(const TPlainVarOutline& aFrom) {
    HOffset = aFrom.HOffset;
    AdvanceWidth = aFrom.AdvanceWidth;
    VOffset = aFrom.VOffset;
    AdvanceHeight = aFrom.AdvanceHeight;
  }

  // The default master layer's outline, for the two layer operations.
  const TPlainVarOutline* Default = nullptr;
  int Glyph = 0;
  TGlyphType Type = TGlyphType::gtSimple;
  std::vector<std::vector<TCoordinatePoint>> Contours;
  std::vector<TCoordinatePoint> Offsets;
  std::vector<TVarCompMatrix> Matrices;  // per component: the sums of the matrix deltas
  std::vector<std::vector<double>> Smart;
  double HOffset = 0, AdvanceWidth = 0, VOffset = 0, AdvanceHeight = 0;
};

}  // namespace vc::testing
