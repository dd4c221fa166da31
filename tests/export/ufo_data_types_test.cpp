// The font-info key table shared by the UFO reader and writer.

#include <gtest/gtest.h>

#include <string>

#include "export/ufo_data_types.h"

namespace vc {
namespace {

TEST(UFOFontInfoKeys, TextsAndValuesMapBothWays) {
  struct TCase {
    const char* Key;
    TKeyFontInfo Value;
  };
  const TCase cases[] = {
      {"familyName", TKeyFontInfo::kfi_familyName},
      {"guidelines", TKeyFontInfo::kfi_guidelines},
      {"openTypeOS2WinAscent", TKeyFontInfo::kfi_openTypeOS2WinAscent},
      // Exact comparison only, and lib keys are not font-info keys.
      {"FamilyName", TKeyFontInfo::kfi_unknown},
      {"", TKeyFontInfo::kfi_unknown},
      {"public.glyphOrder", TKeyFontInfo::kfi_unknown},
  };
  for (const TCase& c : cases) EXPECT_EQ(GetFontInfoKey(c.Key), c.Value) << c.Key;
  EXPECT_EQ(static_cast<int>(TKeyFontInfo::kfi_familyName), 1);
  EXPECT_EQ(static_cast<int>(TKeyFontInfo::kfi_guidelines), 97);
  EXPECT_EQ(GetFontInfoKeyName(TKeyFontInfo::kfi_unknown), "");
  for (int v = 1; v < kKeyFontInfoCount; ++v) {
    const std::string key = GetFontInfoKeyName(static_cast<TKeyFontInfo>(v));
    EXPECT_FALSE(key.empty()) << v;
    EXPECT_EQ(static_cast<int>(GetFontInfoKey(key)), v) << key;
    EXPECT_EQ(FontInfoKeyTable()[v - 1].Key, key);
  }
}

}  // namespace
}  // namespace vc
