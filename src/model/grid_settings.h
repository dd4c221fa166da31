#pragma once
// The glyph editor's grid: colour, style, slanted, the smallest spacing in
// pixels and in font units, snapping and visibility. Part of a project's
// settings (section GRID of the PSET block, version 3).

#include <cstdint>
#include <functional>

#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;
class TGridSettings;

using TOnGridSettingsChanged = std::function<void(TGridSettings& aSender)>;

class TGridSettings : public TObjectEx {
public:
  int32_t LineColor() const { return fLineColor; }
  int32_t LineStyle() const { return fLineStyle; }
  bool Slanted() const { return fSlanted; }
  int32_t MinGridPixel() const { return fMinGridPixel; }
  int32_t MinGridUnits() const { return fMinGridUnits; }
  bool SnapToGrid() const { return fSnapToGrid; }
  bool Visible() const { return fVisible; }
  // Setters store a changed value and notify.
  void SetLineColor(int32_t aValue);
  void SetLineStyle(int32_t aValue);
  void SetSlanted(bool aValue);
  void SetMinGridPixel(int32_t aValue);
  void SetMinGridUnits(int32_t aValue);
  void SetSnapToGrid(bool aValue);
  void SetVisible(bool aValue);
  void SetOnChange(TOnGridSettingsChanged aHandler) { fOnChange = std::move(aHandler); }

  // Copies every stored field, then notifies once.
  void Assign(const TGridSettings& aSource);
  // Versions 1 to 3 (snapping from 2, slanted from 3); another version reads
  // nothing more and changes nothing. The editor steps by the spacings, so a
  // stored spacing below 1 reads as 1. Raises EReadException on a short
  // stream (nothing changes then). Does not notify.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

private:
  void Changed();

  int32_t fLineColor = 16754342;
  int32_t fLineStyle = 0;
  bool fSlanted = false;
  int32_t fMinGridPixel = 16;
  int32_t fMinGridUnits = 100;
  bool fSnapToGrid = false;
  bool fVisible = false;
  TOnGridSettingsChanged fOnChange;
};

}  // namespace vc
