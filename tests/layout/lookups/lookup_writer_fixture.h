#pragma once
// A font for the tests of the lookups that write their own subtables: the
// glyphs g0, g1, ... (glyph id = number), one default master, helpers to
// make classes and values, and the fontTools decode of written subtables
// (layout/oracle/lookup_decode.py).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "variation/font_masters.h"

namespace vc::testing {

class LookupWriterTest : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    MakeFont(16);
  }
  void TearDown() override {
    while (fFont->IsUpdating()) fFont->EndUpdate(false);
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }

  // A new font of aCount glyphs with a default master.
  void MakeFont(int aCount) {
    if (fFont)
      while (fFont->IsUpdating()) fFont->EndUpdate(false);
    fFont = std::make_unique<TFontContainer>();
    fFont->BeginUpdate();
    for (int i = 0; i < aCount; ++i) fFont->AddGlyph()->SetName("g" + std::to_string(i));
    fFont->EndUpdate(false);
    fFont->FontMasters().AddDefault();
  }
  TOpenTypeFeatureSet& Set() { return fFont->FeatureSet(); }
  // The one-glyph class of glyph aId.
  TGlyphClass* Glyph(int aId) { return Set().GlyphClasses().ForceByGlyphId(aId); }
  // A user class of the glyphs aIds, in order.
  TGlyphClass* Class(const std::string& aName, const std::vector<int>& aIds) {
    std::unique_ptr<TGlyphClass> cls = Set().GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, aName);
    for (const int id : aIds) cls->Glyphs().Add(fFont->Items(id));
    TGlyphClass* result = cls.get();
    Set().GlyphClasses().Add(cls.release());
    return result;
  }
  // Gives aLayers the value (aXPla, 0, aXAdv, 0) at the default master.
  void SetValue(TGPOSValueLayers& aLayers, int aXAdv, int aXPla = 0) {
    TGPOSValueLayerMasterPrimary* layer = aLayers.ForceMaster(fFont->FontMasters().DefaultMaster(), false);
    layer->Value().SetXAdvance(static_cast<int16_t>(aXAdv));
    layer->Value().SetXPlacement(static_cast<int16_t>(aXPla));
  }

  // The subtable written alone (its child tables placed behind it), as hex.
  static std::string Write(const TAbstractFeatureSetLookupSub& aSub) {
    TOpenTypeFeatureFontStream out;
    TTableOptimizer optimizer(&out, 0);
    aSub.SaveToFontStream(out, &optimizer);
    optimizer.ProcessAll(out, 0);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (const uint8_t b : out.Bytes()) {
      hex += digits[b >> 4];
      hex += digits[b & 15];
    }
    return hex;
  }
  // The fontTools decode of subtables of aKind ("pair", "single", "liga").
  std::vector<std::string> Decode(const std::string& aKind, const std::vector<std::string>& aHex) {
    std::vector<std::string> args{aKind, std::to_string(fFont->Count())};
    args.insert(args.end(), aHex.begin(), aHex.end());
    const TOracleResult result = RunOracle("layout/oracle/lookup_decode.py", args);
    EXPECT_EQ(result.Status, 0);
    return result.Lines();
  }

  std::unique_ptr<TFontContainer> fFont;
};

}  // namespace vc::testing
