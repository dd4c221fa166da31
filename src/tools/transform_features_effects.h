#pragma once
// The effect operations of transform scripts: italic, bold, thin, hollow,
// inverse and the random effects.

#include "tools/transform_program.h"

namespace vc {

// Bold, thin and hollow: a thickness per axis and whether the side
// bearings are kept.
class TTransformFeatureEffectsThickness : public TBaseTransformFeature {
public:
  using TBaseTransformFeature::TBaseTransformFeature;
  int32_t Vertical = 0;
  int32_t Horizontal = 0;
  bool PreserveBearings = false;
  std::string ToFullString() const override;
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  bool ReadThicknessProperty(const pugi::xml_node& aNode);
  void AppendThicknessXML(std::string& aText) const;
  // The side bearings as they were before the change, when kept.
  void RestoreBearings(int32_t aLSB, int32_t aRSB);
};

// Slants about half the cap height; UpdateMetrics is applied to the font
// by the run after the script.
class TTransformFeatureEffectsItalic : public TBaseTransformFeature {
public:
  TTransformFeatureEffectsItalic() : TBaseTransformFeature(TFeature::fEffectsItalic) {}
  bool PreserveBearings = false;
  bool UpdateMetrics = false;
  double Angle = 12.0;
  std::string ToFullString() const override;
  std::string GetName() const override { return "EffectsItalic"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;
};

class TTransformFeatureEffectsBold : public TTransformFeatureEffectsThickness {
public:
  TTransformFeatureEffectsBold() : TTransformFeatureEffectsThickness(TFeature::fEffectsBold) {
    Horizontal = 25;
    Vertical = 20;
  }
  // Stored, written and read; nothing acts on it.
  bool UpdateMetrics = false;
  std::string ToFullString() const override;
  std::string GetName() const override { return "EffectsBold"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;
};

class TTransformFeatureEffectsThin : public TTransformFeatureEffectsThickness {
public:
  TTransformFeatureEffectsThin() : TTransformFeatureEffectsThickness(TFeature::fEffectsThin) {
    Horizontal = 10;
    Vertical = 10;
  }
  std::string GetName() const override { return "EffectsThin"; }

protected:
  void DoPerform() override;
};

class TTransformFeatureEffectsHollow : public TTransformFeatureEffectsThickness {
public:
  TTransformFeatureEffectsHollow() : TTransformFeatureEffectsThickness(TFeature::fEffectsHollow) {
    Horizontal = 30;
    Vertical = 30;
  }
  std::string GetName() const override { return "EffectsHollow"; }

protected:
  void DoPerform() override;
};

// The glyph's shapes become holes in a box over the advance width (2 units
// more each side) and the clipping box.
class TTransformFeatureEffectsInverse : public TTransformFeatureNoSettings {
public:
  TTransformFeatureEffectsInverse() : TTransformFeatureNoSettings(TFeature::fEffectsInverse) {}
  std::string GetName() const override { return "EffectsInverse"; }

protected:
  void DoPerform() override;
};

// MoveType 0 moves every point, 1 on-curve points, 2 off-curve points, by
// up to the maximum, centred on 0.
class TTransformFeatureEffectsRandomMovePoints : public TBaseTransformFeature {
public:
  TTransformFeatureEffectsRandomMovePoints() : TBaseTransformFeature(TFeature::fEffectsRandomPointMovement) {}
  int32_t MaxVertical = 100;
  int32_t MoveType = 0;
  int32_t MaxHorizontal = 100;
  std::string ToFullString() const override;
  std::string GetName() const override { return "EffectsRandomMovePoints"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;
};

// Kept so that scripts naming it load and save; it changes nothing.
class TTransformFeatureEffectsRandomOnOffCurve : public TTransformFeatureNoSettings {
public:
  TTransformFeatureEffectsRandomOnOffCurve() : TTransformFeatureNoSettings(TFeature::fEffectsRandomOnOffCurve) {}
  std::string GetName() const override { return "EffectsRandomOnOffCurve"; }
};

}  // namespace vc
