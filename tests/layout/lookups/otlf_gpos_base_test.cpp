/*
 * Checks how GPOS value records are written: which fields a value format selects, when a device
 * offset stays NULL, and how differences between masters become rows of the font's item variation
 * store. The fixture builds a font with one axis and two masters, and a minimal lookup and
 * subtable on its feature set. The tests put one value per master into layers and hand them to
 * WriteValueRecord together with an optimizer. Where values vary, ProcessAll has to run before the
 * store or the device offsets are examined. The last test also lets an oracle script evaluate the
 * written bytes along the axis.
 */
#include "layout/lookups/otlf_gpos_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "support/oracle.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/item_variation_store.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

std::string Hex(const std::vector<uint8_t>& aBytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (const uint8_t b : aBytes) {
    // High digit first and always two digits, so the byte 0x0a gives "0a".
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// The empty overrides only make the class concrete; the tests use the writing methods it inherits.
class TTestGPOSSub : public TAbstractGPOSLookupSub {
public:
  using TAbstractGPOSLookupSub::TAbstractGPOSLookupSub;
  void BuildExplorer(TOTLFExplorerGroup&, TGlyphContainer*, TGlyphClass*) override {}
  void BreakClass(TGlyphClass*) override {}
  void RemoveClass(TGlyphClass*) override {}
};

class TTestGPOSLookup : public TAbstractGPOSLookup {
public:
  using TAbstractGPOSLookup::TAbstractGPOSLookup;
  TLookupKind GetLookupKind() const override { return lkUnknown; }
};

// A font with the axis wght 100 ... 400 ... 900 and masters at 400
// (default) and 900; the value interpolator gives the second master the
// region (0, 1, 1).
class GPOSBaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    TVariationAxis* axis = fFont.VariationAxes().AddVariationAxis(-1);
    axis->InitByTag("wght");
    axis->minValue = 100;
    axis->defaultValue = 400;
    axis->maxValue = 900;
    // The axis is complete before masters are placed on it. Their locations are normalised: 100 is
    // -1.0, 400 is 0 and 900 is 1.0.
    fFont.VariationAxes().RebuildIds();
    fDefault = fFont.FontMasters().AddDefault();
    fBold = fFont.FontMasters().AddMasterAt(TVarTuple{1.0}, false);  // normalised: wght 900
    fLookup = std::make_unique<TTestGPOSLookup>(&fFont.FeatureSet());
    fSub = std::make_unique<TTestGPOSSub>(&fFont.FeatureSet(), fLookup.get());
  }
  // The caller owns the layers and may add further masters to them before writing.
  std::unique_ptr<TGPOSValueLayers> Layers(const TOTGPOSValue& aDefault, const TOTGPOSValue& aBold) {
    auto layers = std::make_unique<TGPOSValueLayers>(&fFont.FeatureSet());
    layers->AddMaster(fDefault)->Value().Assign(aDefault);
    layers->AddMaster(fBold)->Value().Assign(aBold);
    return layers;
  }

  // Members are destroyed in reverse order, so the subtable goes before its lookup, and both
  // before the font whose feature set they were given.
  TFontContainer fFont;
  TFontMaster* fDefault = nullptr;
  TFontMaster* fBold = nullptr;
  std::unique_ptr<TTestGPOSLookup> fLookup;
  std::unique_ptr<TTestGPOSSub> fSub;
};

TEST_F(GPOSBaseTest, LookupsAndSubtablesBelongToGPOS) {
  EXPECT_TRUE(fLookup->IsGPOS());
  EXPECT_FALSE(fLookup->IsGSUB());
  EXPECT_TRUE(fSub->IsGPOS());
}

TEST_F(GPOSBaseTest, FieldsComeInTheFixedOrder) {
  TMemoryStream stream;
  // Bits 0 to 3 select XPlacement, YPlacement, XAdvance and YAdvance. 0x000F writes all four,
  // 0x0005 only the values 1 and 3, and 0x0000 nothing.
  TAbstractGPOSLookupSub::WriteValueFields(stream, 0x000F, TOTGPOSValue(1, -2, 3, -4));
  TAbstractGPOSLookupSub::WriteValueFields(stream, 0x0005, TOTGPOSValue(1, -2, 3, -4));
  TAbstractGPOSLookupSub::WriteValueFields(stream, 0x0000, TOTGPOSValue(1, -2, 3, -4));
  EXPECT_EQ(Hex(stream.Bytes()), "0001fffe0003fffc" "00010003");
  TMemoryStream empty;
  // 0x00FF has eight field bits, hence eight zero words or 16 bytes. The bits of 0xFF00 stand for
  // no field and add nothing.
  TAbstractGPOSLookupSub::WriteEmptyValueRecord(empty, 0x00FF);
  TAbstractGPOSLookupSub::WriteEmptyValueRecord(empty, 0xFF00);
  EXPECT_EQ(empty.Bytes(), std::vector<uint8_t>(16, 0));

  // A static value writes its fields alone; device fields ask for the
  // variation.
  TMemoryStream out;
  TTableOptimizer optimizer(&out, 0);
  auto layers = std::make_unique<TGPOSValueLayers>(&fFont.FeatureSet());
  layers->AddMaster(fDefault)->Value().Assign(TOTGPOSValue(0, 0, -20, 0));
  // Only XAdvance is asked for, so the record is a single word, complete without ProcessAll: -20
  // is 0xffec.
  fSub->WriteValueRecord(out, 0x0004, *layers, optimizer);
  EXPECT_EQ(Hex(out.Bytes()), "ffec");
}

TEST_F(GPOSBaseTest, RegionsWithoutDeltaAreLeftOutOfTheRow) {
  TFontMaster* light = fFont.FontMasters().AddMasterAt(TVarTuple{-1.0}, false);  // wght 100
  auto layers = Layers(TOTGPOSValue(4, 0, -50, 0), TOTGPOSValue(4, 0, -80, 0));
  layers->AddMaster(light)->Value().Assign(TOTGPOSValue(0, 0, -50, 0));  // only XPlacement varies here
  TMemoryStream out;
  TTableOptimizer optimizer(&out, 0);
  // 0x0055 is XPlacement and XAdvance, each with its device field.
  fSub->WriteValueRecord(out, 0x0055, *layers, optimizer);
  optimizer.ProcessAll(out, 0);
  const TItemVariationStore& store = fFont.ItemVariationStore();
  std::vector<std::vector<double>> rows;  // per row: peak of each column, then the deltas
  for (int s = 0; s < store.ItemVariationDataSubtables().Count(); ++s) {
    const TItemVariationDataSubtable& subtable = store.ItemVariationDataSubtables().Items(s);
    for (int r = 0; r < subtable.DeltaSets().Count(); ++r) {
      std::vector<double> row;
      for (int c = 0; c < subtable.RegionIndexes().Count(); ++c)
        row.push_back(store.VariationRegionList().Items(subtable.RegionIndexes().Get(c)).PeakTuple().Get(0));
      for (const int32_t delta : subtable.DeltaSets().Items(r).Values()) row.push_back(delta);
      rows.push_back(row);
    }
  }
  // Sorted because the order in which the store keeps its subtables and rows is not what is
  // tested.
  std::sort(rows.begin(), rows.end());
  // XPlacement goes from 4 to 0 at the light master, a delta of -4 at peak -1. XAdvance goes from
  // -50 to -80 at the bold one, -30 at peak 1. A row that kept the other region with a zero delta
  // would have four numbers instead of two.
  EXPECT_EQ(rows, (std::vector<std::vector<double>>{{-1.0, -4}, {1.0, -30}}));
}

TEST_F(GPOSBaseTest, VariedRecordsReadByFontToolsAtEachMaster) {
  TAppSettings settings;
  settings.FontExportCompressOTLF = true;
  struct Item {
    TOTGPOSValue Default;
    TOTGPOSValue Bold;
  };
  const std::vector<Item> items = {
      {{0, 10, -50, 0}, {0, 10, -80, 0}},   // XAdvance varies
      {{5, 10, -50, 0}, {5, 10, -80, 0}},   // the same variation: one delta set
      {{0, 10, 30, 0}, {0, 10, 30, 0}},     // static: NULL XAdvDevice
      {{-7, 10, 0, 0}, {12, 10, 40, 0}},    // XPlacement and XAdvance vary
  };
  std::vector<std::unique_ptr<TGPOSValueLayers>> layers;
  uint16_t format = 0;
  for (const Item& item : items) {
    layers.push_back(Layers(item.Default, item.Bold));
    // SinglePos format 2 has one value format for all its records, so it must be the union of what
    // each item needs.
    format |= ValueFormatsToWord(layers.back()->GetValueFormats());
  }
  // YPlacement is 10 at both masters of every item, so its bit 0x0002 is set but its device bit
  // 0x0020 is not.
  EXPECT_EQ(format, 0x0001 | 0x0002 | 0x0004 | 0x0010 | 0x0040);

  // SinglePos format 2 over glyphs 1 to 4.
  TMemoryStream out;
  TTableOptimizer optimizer(&out, 0, &settings);
  WriteUInt16BE(out, 2);
  TOpenTypeCoverageTable coverage;
  // Glyph ids ascend, and coverage index i belongs to items[i], so glyph 1 gets the first record.
  for (GlyphID g = 1; g <= 4; ++g) coverage.Add(g);
  // This takes one word, the coverage offset. With the format, value format and count words the
  // header is 8 bytes.
  optimizer.OptStoreInstantCoverage(out, coverage);
  WriteUInt16BE(out, format);
  WriteUInt16BE(out, static_cast<int64_t>(items.size()));
  // Every record is written with the union format, so all have five words, even where an item does
  // not vary.
  for (size_t i = 0; i < items.size(); ++i) fSub->WriteValueRecord(out, format, *layers[i], optimizer);
  optimizer.ProcessAll(out, 0);
  const std::vector<uint8_t>& b = out.Bytes();
  const auto word = [&](size_t at) { return (b.at(at) << 8) | b.at(at + 1); };
  // Records of 10 bytes from 8: XPlaDevice at +6, XAdvDevice at +8.
  EXPECT_EQ(word(8 + 8), word(18 + 8)) << "one VariationIndex table for the same delta set";
  // The third record starts at 8 + 2 * 10 = 28.
  EXPECT_EQ(word(28 + 8), 0) << "a static field gets a NULL offset";
  // The first record has an XPlaDevice word only because the fourth item varies in XPlacement; its
  // own value is static.
  EXPECT_EQ(word(8 + 6), 0);

  TItemVariationStore& store = fFont.ItemVariationStore();
  TMemoryStream storeBytes;
  // Saved after ProcessAll, so that the store holds the rows that the records' VariationIndex
  // tables name.
  store.SaveToStream(storeBytes, fFont.VariationAxes());
  const auto result = testing::RunOracle("layout/oracle/gpos_base_oracle.py",
                                         {Hex(b), Hex(storeBytes.Bytes()), "0", "1", "0.5"});
  ASSERT_EQ(result.Status, 0);
  // One line per location: default, bold and halfway. At 0.5 half of each delta applies: -50 - 15
  // gives -65, and 0 + 20 gives 20. For the last XPlacement -7 + 9.5 is 2.5, which is listed as 2.
  EXPECT_EQ(result.Lines(), (std::vector<std::string>{
                                "[[0, 10, -50, 0], [5, 10, -50, 0], [0, 10, 30, 0], [-7, 10, 0, 0]]",
                                "[[0, 10, -80, 0], [5, 10, -80, 0], [0, 10, 30, 0], [12, 10, 40, 0]]",
                                "[[0, 10, -65, 0], [5, 10, -65, 0], [0, 10, 30, 0], [2, 10, 20, 0]]",
                            }));
  // Three rows in all: -30 (shared by two records), 19 and 40.
  int rows = 0;
  // Summed over all subtables, so the count does not depend on how the rows are spread among them.
  for (int s = 0; s < store.ItemVariationDataSubtables().Count(); ++s) rows += store.ItemVariationDataSubtables().Items(s).DeltaSets().Count();
  EXPECT_EQ(rows, 3);
}

}  // namespace
}  // namespace vc
