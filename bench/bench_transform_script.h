#pragma once
// The transform script the transformation benchmarks run over every glyph:
// Move, Scale 90 %, Rotate 5 degrees, Skew 10 degrees and Italic 12 degrees,
// and a run host that records nothing (the bare run).

#include <memory>

#include "tools/transform_features_effects.h"
#include "tools/transform_features_outline.h"
#include "tools/transform_program.h"
#include "tools/transform_run.h"

namespace vc::bench {

inline void AddAffineSteps(TTransformProgram& aProgram) {
  auto move = std::make_unique<TTransformFeatureOutlineMove>();
  move->Horizontal = 10;
  aProgram.Add(std::move(move));
  auto scale = std::make_unique<TTransformFeatureOutlineScale>();
  scale->Horizontal = scale->Vertical = 90;
  aProgram.Add(std::move(scale));
  auto rotate = std::make_unique<TTransformFeatureOutlineRotate>();
  rotate->Angle = 5;
  aProgram.Add(std::move(rotate));
  auto skew = std::make_unique<TTransformFeatureOutlineSkew>();
  skew->SetHorizontal(10);
  aProgram.Add(std::move(skew));
  aProgram.Add(std::make_unique<TTransformFeatureEffectsItalic>());
}

class TNoTransformHost : public ITransformRunHost {
public:
  void RecordGlyph(int32_t) override {}
  void RecordAllGlyphs() override {}
  void InsertGlyphs(const TTransformFeatureGlyphInsertGlyphs&) override {}
  void InsertCharacters(const TTransformFeatureGlyphInsertCharacters&) override {}
  void CompleteComposites(int32_t, const std::vector<int32_t>&) override {}
  void Progress(const std::string&, int32_t) override {}
  bool Stopped() override { return false; }
};

}  // namespace vc::bench
