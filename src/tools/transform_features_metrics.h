#pragma once
// The metrics operations of transform scripts: left side bearing, advance
// width, side bearings and centring. The outline's shape never changes;
// setting a bearing moves it horizontally.

#include "tools/transform_program.h"

namespace vc {

// Kept so that scripts naming it load and save; it changes nothing.
class TTransformFeatureMetricsLeftSideBearing : public TTransformFeatureNoSettings {
public:
  TTransformFeatureMetricsLeftSideBearing() : TTransformFeatureNoSettings(TFeature::fMetricsLeftSideBearing) {}
  std::string GetName() const override { return "MetricsLeftSideBearing"; }
};

class TTransformFeatureMetricsWidth : public TBaseTransformFeature {
public:
  TTransformFeatureMetricsWidth() : TBaseTransformFeature(TFeature::fMetricsWidth) {}
  double Width = 1500;
  // 0 both sides, 1 left side, 2 right side take the change.
  int32_t Adjust = 0;
  // 0 fixed value, 1 increase by, 2 decrease by, 3 percentage.
  int32_t WidthType = 0;
  std::string ToFullString() const override;
  std::string GetName() const override { return "MetricsWidth"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;
};

// Side types: 0 set to, 1 increase by, 2 decrease by, 3 keep, 4 percentage.
class TTransformFeatureMetricsBearings : public TBaseTransformFeature {
public:
  TTransformFeatureMetricsBearings() : TBaseTransformFeature(TFeature::fMetricsBearings) {}
  int32_t LeftSideValue = 0;
  int32_t RightSideType = 0;
  int32_t LeftSideType = 0;
  int32_t RightSideValue = 0;
  std::string ToFullString() const override;
  std::string GetName() const override { return "MetricsBearings"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;
};

class TTransformFeatureMetricsCenterGlyph : public TTransformFeatureNoSettings {
public:
  TTransformFeatureMetricsCenterGlyph() : TTransformFeatureNoSettings(TFeature::fMetricsCenterGlyph) {}
  std::string GetName() const override { return "MetricsCenterGlyph"; }

protected:
  void DoPerform() override;
};

}  // namespace vc
