/*
 * Copies the designer's drawing colours and switches from the application settings into the
 * members one for one, so later changes to those settings show only after another Load.
 */
#include "designer/opentypedesigner_guisettings.h"

#include "runtime/application_settings.h"

namespace vc {

void TDesignerSettings::Load(const TAppSettings& aSettings) {
  fBackground = aSettings.KerningColorBackground;
  fBaseLineColor = aSettings.KerningColorBaseLine;
  fBaseLineEnabled = aSettings.KerningShowBaseLine;
  fBearingsEnabled = aSettings.KerningShowBearingLines;
  fGridColor = aSettings.KerningColorGridLines;
  fGridEnabled = aSettings.KerningShowGridLines;
  fAnchorCloudColor = aSettings.KerningColorAnchorCloud;
  fAnchorCloudEnabled = aSettings.KerningShowAnchorCloud;
}

}  // namespace vc
