/*
 * Keeps the display settings of the metric lines, reports changes to one handler and stores them
 * in a small versioned record. The setters stay silent when the value is the same, while copying
 * from another object reports regardless. Loading bypasses the setters, so a caller that needs a
 * refresh has to trigger it.
 */
#include "model/metrics_settings.h"

#include "model/project_stream_io.h"

namespace vc {

using namespace project_io;

void TMetricsSettings::Changed() {
  if (fOnChange) fOnChange(*this);
}

void TMetricsSettings::SetLocked(bool aValue) {
  if (fLocked == aValue) return;
  fLocked = aValue;
  Changed();
}

void TMetricsSettings::SetVisible(bool aValue) {
  if (fVisible == aValue) return;
  fVisible = aValue;
  Changed();
}

void TMetricsSettings::SetLines(TMetricReferenceLines aValue) {
  if (fLines == aValue) return;
  fLines = aValue;
  Changed();
}

void TMetricsSettings::SetLineColor(int32_t aValue) {
  if (fLineColor == aValue) return;
  fLineColor = aValue;
  Changed();
}

void TMetricsSettings::SetLineStyle(int32_t aValue) {
  if (fLineStyle == aValue) return;
  fLineStyle = aValue;
  Changed();
}

// The handler is not copied, so the target goes on reporting to its own listener.
void TMetricsSettings::Assign(const TMetricsSettings& aSource) {
  fLocked = aSource.fLocked;
  fVisible = aSource.fVisible;
  fLines = aSource.fLines;
  fLineColor = aSource.fLineColor;
  fLineStyle = aSource.fLineStyle;
  Changed();
}

void TMetricsSettings::LoadFromStream(TStream& aStream) {
  const int32_t version = ReadLE<int32_t>(aStream);
  // Only the four version bytes have been consumed at this point, and all settings keep their
  // values.
  if (version <= 0) return;
  const bool visible = ReadLE<uint8_t>(aStream) != 0;
  const uint16_t lines = ReadLE<uint16_t>(aStream);
  const int32_t color = ReadLE<int32_t>(aStream);
  const int32_t style = ReadLE<int32_t>(aStream);
  // A version 1 record ends after the style, so the present locked state is kept.
  const bool locked = version == 2 ? ReadLE<uint8_t>(aStream) != 0 : fLocked;
  fVisible = visible;
  fLines = TMetricReferenceLines::FromBits(lines);
  fLineColor = color;
  fLineStyle = style;
  fLocked = locked;
}

void TMetricsSettings::SaveToStream(TStream& aStream) const {
  // The fields below must follow the reader's order and widths.
  WriteLE<int32_t>(aStream, 2);
  WriteLE<uint8_t>(aStream, fVisible ? 1 : 0);
  WriteLE<uint16_t>(aStream, static_cast<uint16_t>(fLines.Bits()));
  WriteLE<int32_t>(aStream, fLineColor);
  WriteLE<int32_t>(aStream, fLineStyle);
  WriteLE<uint8_t>(aStream, fLocked ? 1 : 0);
}

}  // namespace vc
