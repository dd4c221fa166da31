#pragma once
// How the glyph editor shows the metric lines: which lines, their colour
// and style, visible and locked. Part of a project's settings (section METR
// of the PSET block, version 2).

#include <cstdint>
#include <functional>

#include "fontdata/font_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;
class TMetricsSettings;

enum class TMetricReferenceLine : uint8_t {
  mrlBaseLine,
  mrlCapHeight,
  mrlLeftSideBearing,
  mrlRightSideBearing,
  mrlTypoAscender,
  mrlTypoDescender,
  mrlWinAscent,
  mrlWinDescent,
  mrlXHeight,
  mrlYAxis,
  mrlTopSideBearing,
  mrlBottomSideBearing
};
// Stored in 16 bits, bit n for member n.
using TMetricReferenceLines = TSet<TMetricReferenceLine>;

using TOnMetricsSettingsChange = std::function<void(TMetricsSettings& aSender)>;

class TMetricsSettings : public TObjectEx {
public:
  bool Locked() const { return fLocked; }
  bool Visible() const { return fVisible; }
  TMetricReferenceLines Lines() const { return fLines; }
  int32_t LineColor() const { return fLineColor; }
  int32_t LineStyle() const { return fLineStyle; }
  // Setters store a changed value and notify.
  void SetLocked(bool aValue);
  void SetVisible(bool aValue);
  void SetLines(TMetricReferenceLines aValue);
  void SetLineColor(int32_t aValue);
  void SetLineStyle(int32_t aValue);
  void SetOnChange(TOnMetricsSettingsChange aHandler) { fOnChange = std::move(aHandler); }

  // Copies every stored field, then notifies once.
  void Assign(const TMetricsSettings& aSource);
  // Version > 0: visible, lines, colour, style; version 2 also locked.
  // Raises EReadException on a short stream (nothing changes then). Does not
  // notify.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

private:
  void Changed();

  bool fLocked = false;
  bool fVisible = true;
  TMetricReferenceLines fLines = TMetricReferenceLines::FromBits(4047);
  int32_t fLineColor = 155871;
  int32_t fLineStyle = 1;
  TOnMetricsSettingsChange fOnChange;
};

}  // namespace vc
