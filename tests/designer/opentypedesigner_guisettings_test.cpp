/*
 * Loads one TAppSettings into one TDesignerSettings twice and compares the colours and switches
 * read back. The first Load takes the settings as constructed; the second takes them after four
 * colours and four switches were changed. The designer object is reused, so the second half also
 * shows that Load replaces what an earlier Load left.
 */
#include "designer/opentypedesigner_guisettings.h"

#include <gtest/gtest.h>

#include "fontdata/color_utils.h"
#include "runtime/application_settings.h"

namespace vc {
namespace {

// Colours are kept as stored (ARGB); drawing exchanges red and blue and
// drops alpha.
TEST(DesignerSettings, LoadKeepsStoredColours) {
  TAppSettings settings;
  TDesignerSettings designer;
  designer.Load(settings);
  struct TRow {
    const char* Name;
    TAlphaColor Loaded, Stored, Drawn;
  };
  for (const TRow& r : {TRow{"background", designer.Background(), 0xFFFFFFFFu, 0xFFFFFFu},
                        TRow{"baseline", designer.BaseLineColor(), 0xFFFF0000u, 0x0000FFu},
                        TRow{"grid", designer.GridColor(), 0xFFC0C0C0u, 0xC0C0C0u},
                        TRow{"anchor cloud", designer.AnchorCloudColor(), 0xFF80B0F0u, 0xF0B080u}}) {
    EXPECT_EQ(r.Loaded, r.Stored) << r.Name;
    // The anchor cloud's 0xFF80B0F0 has 80 and F0 exchanged, and the mask then clears the top
    // byte, which leaves 0xF0B080.
    EXPECT_EQ(SwapRedBlue(r.Loaded) & 0xFFFFFFu, r.Drawn) << r.Name;
  }
  EXPECT_FALSE(designer.GridEnabled());
  EXPECT_TRUE(designer.BearingsEnabled());
  EXPECT_TRUE(designer.BaseLineEnabled());
  EXPECT_FALSE(designer.AnchorCloudEnabled());
  // Every field follows its own setting.
  settings.KerningColorBackground = 0xFF102030u;
  settings.KerningColorBaseLine = 0xFF405060u;
  settings.KerningColorGridLines = 0xFF708090u;
  settings.KerningColorAnchorCloud = 0xFFA0B0C0u;
  // Each switch gets the opposite of the value expected above, so one left over from the first
  // Load would fail.
  settings.KerningShowGridLines = true;
  settings.KerningShowBearingLines = false;
  settings.KerningShowBaseLine = false;
  settings.KerningShowAnchorCloud = true;
  designer.Load(settings);
  EXPECT_EQ(designer.Background(), 0xFF102030u);
  EXPECT_EQ(designer.BaseLineColor(), 0xFF405060u);
  EXPECT_EQ(designer.GridColor(), 0xFF708090u);
  EXPECT_EQ(designer.AnchorCloudColor(), 0xFFA0B0C0u);
  EXPECT_TRUE(designer.GridEnabled());
  EXPECT_FALSE(designer.BearingsEnabled());
  EXPECT_FALSE(designer.BaseLineEnabled());
  EXPECT_TRUE(designer.AnchorCloudEnabled());
}

}  // namespace
}  // namespace vc
