#pragma once
// The designer's copy of how its visual lookup editor draws: background,
// baseline, grid and anchor-cloud colours and switches, loaded from the
// application settings. Colours stay as stored: opaque ARGB (alpha in the
// high byte, then red, green, blue); users exchange red and blue and drop
// alpha (SwapRedBlue) before drawing with them. Changes only through Load.

#include "runtime/base_application_settings.h"

namespace vc {

class TAppSettings;

class TDesignerSettings {
public:
  TDesignerSettings() = default;

  // Copies the eight Kerning... fields of aSettings.
  void Load(const TAppSettings& aSettings);

  TAlphaColor Background() const { return fBackground; }
  TAlphaColor BaseLineColor() const { return fBaseLineColor; }
  bool BaseLineEnabled() const { return fBaseLineEnabled; }
  bool BearingsEnabled() const { return fBearingsEnabled; }
  TAlphaColor GridColor() const { return fGridColor; }
  bool GridEnabled() const { return fGridEnabled; }
  TAlphaColor AnchorCloudColor() const { return fAnchorCloudColor; }
  bool AnchorCloudEnabled() const { return fAnchorCloudEnabled; }

private:
  TAlphaColor fBackground = 0;
  TAlphaColor fBaseLineColor = 0;
  bool fBaseLineEnabled = false;
  bool fBearingsEnabled = false;
  TAlphaColor fGridColor = 0;
  bool fGridEnabled = false;
  TAlphaColor fAnchorCloudColor = 0;
  bool fAnchorCloudEnabled = false;
};

}  // namespace vc
