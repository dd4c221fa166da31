/*
 * Changes the advance width and side bearings of a glyph layer, and saves, loads and describes the
 * settings for it. Each DoPerform first reads the current whole-number metrics from fGlyphLayer,
 * computes the new values in 64 bits, passes them through CheckedMetric and then writes them with
 * one InitMetrics or InitSB call. The old values must be read before that call, since the new ones
 * are derived from them.
 */
#include "tools/transform_features_metrics.h"

#include "fontdata/font_data_types_geometry.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_metrics.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// The new bearing of a side from its current value.
int64_t NewBearing(int32_t aType, int32_t aValue, int32_t aCurrent) {
  // Type 3 (keep) has no case of its own and reaches the default, which returns the current
  // bearing. The 64-bit arithmetic keeps a sum or product of two 32-bit values from overflowing
  // before the caller's range check.
  switch (aType) {
    case 0: return aValue;
    case 1: return static_cast<int64_t>(aCurrent) + aValue;
    case 2: return static_cast<int64_t>(aCurrent) - aValue;
    // A percentage of the current bearing: 120 with a bearing of 50 gives 6000 / 100 = 60.
    case 4: return RoundToInt(static_cast<double>(static_cast<int64_t>(aCurrent) * aValue) / 100.0);
    default: return aCurrent;
  }
}

std::string BearingText(int32_t aType, int32_t aValue, const char* aSide) {
  const std::string side = aSide;
  // Type 1 with value 10 on side "LS" gives " LS incr:10". A kept side returns empty text and so
  // does not appear in the description.
  switch (aType) {
    case 0: return Format(" " + side + ":%d", {aValue});
    case 1: return Format(" " + side + " incr:%d", {aValue});
    case 2: return Format(" " + side + " decr:%d", {aValue});
    case 4: return Format(" " + side + " perc:%d", {aValue});
    default: return {};
  }
}

}  // namespace

std::string TTransformFeatureMetricsWidth::ToFullString() const {
  std::string text;
  switch (WidthType) {
    case 0: text = Format("%s (fixed %.0f)", {Caption(), Width}); break;
    case 1: text = Format("%s (increase %.0f)", {Caption(), Width}); break;
    case 2: text = Format("%s (decrease %.0f)", {Caption(), Width}); break;
    case 3: text = Format("%s (perc. %.2f)", {Caption(), Width}); break;
    default: break;
  }
  switch (Adjust) {
    case 0: text += " Both Sides"; break;
    case 1: text += " Left Side"; break;
    case 2: text += " Right Side"; break;
    default: break;
  }
  return text;
}

void TTransformFeatureMetricsWidth::AppendXML(std::string& aText) const {
  AppendInteger(aText, "WidthType", WidthType);
  AppendReal(aText, "Width", Width, 2);
  AppendInteger(aText, "Adjust", Adjust);
}

void TTransformFeatureMetricsWidth::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "WidthType")) WidthType = ReadInteger(aNode);
  else if (NameIs(aNode, "Width")) Width = ReadReal(aNode);
  else if (NameIs(aNode, "Adjust")) Adjust = ReadInteger(aNode);
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureMetricsWidth::DoPerform() {
  TOutlineMetrics& metrics = fGlyphLayer->Metrics();
  const int64_t lsb = metrics.IntValueLSB(), aw = metrics.IntValueAW();
  int64_t width = 0;
  switch (WidthType) {
    case 0: width = RoundToInt(Width); break;
    case 1: width = aw + RoundToInt(Width); break;
    case 2: width = aw - RoundToInt(Width); break;
    // The percentage applies to the current advance: 110 with an advance of 600 gives 660.
    case 3: width = RoundToInt(Width / 100.0 * static_cast<double>(aw)); break;
    default: break;
  }
  // A decrease larger than the advance ends at zero: 300 less 500 gives -200, which becomes 0.
  if (width < 0) width = 0;
  const int32_t w = CheckedMetric(width);
  switch (Adjust) {
    case 0:
      // Half of the change goes to the left bearing and the rest falls to the right one. Going
      // from 600 to 700 with a left bearing of 50 gives 50 + 100 / 2 = 100.
      metrics.InitMetrics(CheckedMetric(lsb + RoundToInt(static_cast<double>(width - aw) / 2.0)), w, false);
      break;
    // The left bearing takes the whole change, so the same step from 600 to 700 moves it from 50
    // to 150.
    case 1: metrics.InitMetrics(CheckedMetric(lsb + (width - aw)), w, false); break;
    // With the left bearing kept, the whole change lands on the right side.
    case 2: metrics.InitMetrics(static_cast<double>(lsb), w, false); break;
    default: break;
  }
}

std::string TTransformFeatureMetricsBearings::ToFullString() const {
  return Caption() + BearingText(LeftSideType, LeftSideValue, "LS") + BearingText(RightSideType, RightSideValue, "RS");
}

void TTransformFeatureMetricsBearings::AppendXML(std::string& aText) const {
  AppendInteger(aText, "LeftSideValue", LeftSideValue);
  AppendInteger(aText, "LeftSideType", LeftSideType);
  AppendInteger(aText, "RightSideValue", RightSideValue);
  AppendInteger(aText, "RightSideType", RightSideType);
}

void TTransformFeatureMetricsBearings::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "LeftSideValue")) LeftSideValue = ReadInteger(aNode);
  else if (NameIs(aNode, "LeftSideType")) LeftSideType = ReadInteger(aNode);
  else if (NameIs(aNode, "RightSideValue")) RightSideValue = ReadInteger(aNode);
  else if (NameIs(aNode, "RightSideType")) RightSideType = ReadInteger(aNode);
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureMetricsBearings::DoPerform() {
  TOutlineMetrics& metrics = fGlyphLayer->Metrics();
  // Both bearings are read before InitSB, which sets them together. The range checks also come
  // before it, so a check that throws leaves the metrics as they were.
  const int32_t lsb = metrics.IntValueLSB(), rsb = metrics.IntValueRSB();
  const int32_t left = CheckedMetric(NewBearing(LeftSideType, LeftSideValue, lsb));
  const int32_t right = CheckedMetric(NewBearing(RightSideType, RightSideValue, rsb));
  // The advance the two bearings give must fit as well.
  CheckedMetric(static_cast<int64_t>(left) + right + RoundToInt(fGlyphLayer->Outline().BoundingBoxInk().GetWidth()));
  metrics.InitSB(left, right);
}

void TTransformFeatureMetricsCenterGlyph::DoPerform() {
  TOutlineMetrics& metrics = fGlyphLayer->Metrics();
  const int64_t sum = static_cast<int64_t>(metrics.IntValueLSB()) + metrics.IntValueRSB();
  // The right side gets what is left of the sum, not a second half, so an odd total is not lost:
  // 81 splits into 40 and 41.
  const int64_t left = sum / 2;
  metrics.InitSB(CheckedMetric(left), CheckedMetric(sum - left));
}

}  // namespace vc
