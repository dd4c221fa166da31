#pragma once
// A font for the anchor tests: axes wght 100..400..900 and wdth 75..100..125,
// masters at the default and at each axis's minimum and maximum, and glyphs
// named after the composite examples (A, acute, gravecomb, f_i, ...).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc::testing {

// A memory stream holding the bytes, positioned at the start.
class TBytesStream : public TMemoryStream {
public:
  explicit TBytesStream(const std::vector<uint8_t>& aBytes) {
    if (!aBytes.empty()) WriteBuffer(aBytes.data(), int64_t(aBytes.size()));
    SetPosition(0);
  }
};

inline std::vector<uint8_t> StreamBytes(TMemoryStream& aStream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(aStream.Size()));
  aStream.SetPosition(0);
  if (!bytes.empty()) aStream.ReadBuffer(bytes.data(), aStream.Size());
  return bytes;
}

// Slots as text: "(x,y)" for a set anchor, "-" for a null one.
inline std::string SlotText(const TOTGPOSAnchorList& aList) {
  std::string r;
  for (int i = 0; i < aList.Count(); ++i) {
    if (i) r += " ";
    const TOTGPOSAnchor& a = aList[i];
    r += a.IsNULL() ? "-" : "(" + std::to_string(a.XCoord()) + "," + std::to_string(a.YCoord()) + ")";
  }
  return r;
}

class AnchorFontTest : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    Axis("wght", 100, 400, 900);
    Axis("wdth", 75, 100, 125);
    fFont.VariationAxes().RebuildIds();
    TFontMasters& masters = fFont.FontMasters();
    masters.AddDefault()->SetName("Regular");
    const double at[][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const char* names[] = {"Thin", "Black", "Condensed", "Wide"};
    for (int i = 0; i < 4; ++i) masters.AddMasterAt(TVarTuple{at[i][0], at[i][1]}, false)->SetName(names[i]);
    masters.RebuildIds();
    fFont.BeginUpdate();
    for (const char* name : {".notdef", "A", "acute", "gravecomb", "Aacute", "f_i", "dotaccentcomb", "cedillacomb",
                             "alef", "beh"})
      fFont.AddGlyph()->SetName(name);
    fFont.EndUpdate(false);
  }
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }

  void Axis(const char* aTag, double mn, double df, double mx) {
    TVariationAxis* a = fFont.VariationAxes().AddVariationAxis(-1);
    a->InitByTag(aTag);
    a->minValue = mn;
    a->defaultValue = df;
    a->maxValue = mx;
  }
  TFontMaster* M(int aIndex) { return &fFont.FontMasters().Items(aIndex); }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  TGlyphContainer* G(const char* aName) {
    TGlyphContainer* glyph = nullptr;
    fFont.GlyphByName(aName, glyph);
    EXPECT_NE(glyph, nullptr) << aName;
    return glyph;
  }
  // Sets slot aSlot of the master's layer at (x, y).
  static void Put(TVarAnchorLayers& aLayers, TFontMaster* aMaster, int aSlot, int x, int y) {
    TOTGPOSAnchor* a = aLayers.ForceMaster(aMaster, false)->Anchors().ForceAnchor(aSlot);
    a->SetXCoord(int16_t(x));
    a->SetYCoord(int16_t(y));
  }

  TFontContainer fFont;
};

}  // namespace vc::testing
