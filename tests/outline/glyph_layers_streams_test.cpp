// The layer-stack streams: the framing of each form against golden bytes
// (the layer records inside are the layers' own), round trips, the version
// thresholds of the helper and smart readers, the complete stream's order,
// the universal stream pasted into another font, the deleted-masters undo
// restoring positions, and damaged streams leaving stack and font alone.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "outline/glyph_layers.h"
#include "layers_test_host.h"
#include "outline_test_support.h"
#include "runtime/streams_stream.h"
#include "variation/ds_location.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TBytes;
using testing::TTestFont;
using GP = TGlyphPropertyFlag;
using MP = TMetricsPropertyFlag;
using Bytes = std::vector<uint8_t>;

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

void AddBox(TBaseGlyphLayer& aLayer, double x0, double y0, double x1, double y1) {
  aLayer.Outline().Elements().AddPath(
      MakeContour(kQ, {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}}));
}

Bytes Write(const std::function<void(TStream&)>& aWrite) {
  TMemoryStream s;
  aWrite(s);
  return s.Bytes();
}

// A name as the stack streams write it: byte length and UTF-16BE (ASCII).
TBytes& Name(TBytes& b, const std::string& aName) {
  b.U16BE(uint16_t(aName.size() * 2));
  for (char c : aName) b.U16BE(uint8_t(c));
  return b;
}

using testing::TTestHost;

// One font: a wght axis 100..400..900 and its masters, with a glyph "a"
// whose stack the tests fill, and a glyph "b" to place as a component.
struct TFont {
  TFont() : glyphs({"a", "b"}), masters(&axes), stack(&host) {
    TVariationAxis* a = axes.AddVariationAxis(-1);
    a->InitByTag("wght");
    a->minValue = 100;
    a->defaultValue = 400;
    a->maxValue = 900;
    axes.RebuildIds();
    host.Glyph = glyphs["a"];
  }
  TFontMaster* Master(const char* aName, double aTuple) {
    TFontMaster* m = masters.Count() == 0 ? masters.AddDefault() : masters.AddMasterAt(TVarTuple{aTuple}, false);
    m->SetName(aName);
    return m;
  }
  TTestFont glyphs;
  TVariationAxes axes;
  TFontMasters masters;
  TTestHost host;
  TGlyphLayers stack;
};

// What a stack holds, layer by layer, for comparing stacks.
std::vector<std::string> Describe(const TGlyphLayers& aStack) {
  std::vector<std::string> r;
  for (int32_t i = 0; i < aStack.Count(); ++i) {
    TGlyphLayerNew* l = aStack.Items(i);
    std::string s = std::to_string(int(l->LayerKind())) + ":" + (l->MasterRef() ? l->MasterRef()->Name() : "-");
    if (auto* h = dynamic_cast<TGlyphLayerDesignHelper*>(l)) s += ":" + h->Name;
    if (auto* m = dynamic_cast<TGlyphLayerSmart*>(l)) s += ":" + m->Name() + ":" + m->SmartTuple().ToLogString();
    s += ":" + std::to_string(l->Outline().NumberOfContours()) + "/" + std::to_string(l->Outline().NumberOfComponentsElements());
    const TDoubleRect box = l->Outline().BoundingBoxInk();
    s += ":" + std::to_string(int(box.Right)) + "," + std::to_string(int(box.Top));
    r.push_back(s);
  }
  return r;
}

class GlyphLayersStreamsTest : public ::testing::Test {
protected:
  GlyphLayersStreamsTest() {
    regular = src.Master("Regular", 0);
    bold = src.Master("Bold", 1);
    light = src.Master("Light", -1);
  }
  // Master layers of Regular and Bold, a helper "Sketch" of Bold, a helper
  // without master, a smart layer of Bold at (1, -0.5) and one without.
  void Fill() {
    TGlyphLayers& s = src.stack;
    AddBox(*s.AddMaster(regular), 0, 0, 100, 100);
    sketch = s.AddHelper(bold, "Sketch");
    AddBox(*sketch, 0, 0, 50, 60);
    sketch->LayerVisible = false;
    sketch->LayerLocked = true;
    sketch->LayerColor = 0x80FF0000;
    sketch->LayerOpacity = 0.5;
    TGlyphLayerMaster* b = s.AddMaster(bold);
    AddBox(*b, 0, 0, 150, 100);
    b->Metrics().InitAW(400);
    s.AddHelper(nullptr, "Loose");
    auto smart = std::make_unique<TGlyphLayerSmart>(&s);
    smart->SetName("Wide");
    smart->SetMaster(bold);
    smart->SmartTuple().Assign(TVarTuple{1, -0.5});
    AddBox(*smart, 0, 0, 200, 100);
    s.Add(std::move(smart));
    auto plain = std::make_unique<TGlyphLayerSmart>(&s);
    plain->SetName("Plain");
    s.Add(std::move(plain));
  }

  TFont src;
  TFontMaster *regular, *bold, *light;
  TGlyphLayerDesignHelper* sketch = nullptr;
};

TEST_F(GlyphLayersStreamsTest, ProjectStreamsAgainstGoldenBytes) {
  Fill();
  TGlyphLayers& s = src.stack;
  auto record = [](TGlyphLayerNew* l) { return Write([l](TStream& st) { l->SaveToStreamVL14(st); }); };

  const Bytes masters = TBytes().I32(2).I32(0).Append(record(s[0])).I32(1).Append(record(s[2])).Data();
  EXPECT_EQ(Write([&](TStream& st) { s.SaveToStreamVL14(st); }), masters);

  TBytes helpers;
  helpers.I32(2).I32(1);
  Name(helpers, "Sketch").Bool(false).Bool(true).I32(int32_t(0x80FF0000)).F64(0.5).Append(record(s[1])).I32(0).I32(0);
  helpers.I32(-1);  // no master
  Name(helpers, "Loose").Bool(true).Bool(false).I32(int32_t(0xFF808080)).F64(1).Append(record(s[3])).I32(0).I32(0);
  EXPECT_EQ(Write([&](TStream& st) { s.SaveAuxiliaryToStream(st); }), helpers.Data());

  TBytes smart;
  smart.I32(2).I32(1);
  Name(smart, "Wide").I32(2).U16BE(0x4000).U16BE(0xE000).Append(record(s[4]));
  smart.I32(-1);
  Name(smart, "Plain").I32(0).Append(record(s[5]));
  EXPECT_EQ(Write([&](TStream& st) { s.SaveSmartToStream(st); }), smart.Data());

  const Bytes complete = TBytes()
                             .I32(int32_t(masters.size())).Append(masters)
                             .I32(int32_t(helpers.Data().size())).Append(helpers.Data())
                             .I32(int32_t(smart.Data().size())).Append(smart.Data())
                             .Data();
  EXPECT_EQ(Write([&](TStream& st) { s.SaveCompleteToStream(st); }), complete);

  // Read back into a stack of the same font: the same layers, and writing
  // them again gives the same bytes.
  TGlyphLayers copy(&src.host);
  copy.AddHelper(light, "Old helper");
  copy.Add(std::make_unique<TGlyphLayerSmart>(&copy));
  auto in = testing::StreamOf(masters);
  copy.LoadGlyphFromStreamVL14(in, 21, src.masters);
  EXPECT_EQ(copy.Count(), 2);  // every layer replaced
  auto hin = testing::StreamOf(helpers.Data());
  copy.LoadAuxiliaryFromStream(hin, 21, 27, src.masters);
  auto sin = testing::StreamOf(smart.Data());
  copy.LoadSmartFromStream(sin, 13, src.masters);
  EXPECT_EQ(sin.Position(), sin.Size());
  auto* h = dynamic_cast<TGlyphLayerDesignHelper*>(copy[2]);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->MasterRef(), bold);
  EXPECT_EQ(h->LayerColor, 0x80FF0000u);
  EXPECT_EQ(h->LayerOpacity, 0.5);
  EXPECT_EQ(copy[3]->MasterRef(), nullptr);
  EXPECT_EQ(copy[1]->Metrics().AdvanceWidth(), 400);
  EXPECT_EQ(Write([&](TStream& st) { copy.SaveCompleteToStream(st); }).size(), complete.size());
  EXPECT_EQ(Write([&](TStream& st) { copy.SaveToStreamVL14(st); }), masters);
  EXPECT_EQ(Write([&](TStream& st) { copy.SaveAuxiliaryToStream(st); }), helpers.Data());
  EXPECT_EQ(Write([&](TStream& st) { copy.SaveSmartToStream(st); }), smart.Data());

  // Empty stacks write single zero counts.
  TGlyphLayers empty(&src.host);
  for (auto write : std::vector<std::function<void(TStream&)>>{
           [&](TStream& st) { empty.SaveAuxiliaryToStream(st); }, [&](TStream& st) { empty.SaveSmartToStream(st); },
           [&](TStream& st) { empty.SaveToUniversalStream(st, src.axes); }})
    EXPECT_EQ(Write(write), TBytes().I32(0).Data());
}

TEST_F(GlyphLayersStreamsTest, HelperAndSmartVersions) {
  // Empty outlines have one record form in every version.
  TGlyphLayerDesignHelper* helper = src.stack.AddHelper(bold, "H");
  const Bytes record = Write([&](TStream& st) { helper->SaveToStreamVL14(st); });
  struct Case {
    int32_t version, container;
    int anchorSlots;
  } cases[] = {{14, 22, 0}, {15, 22, 1}, {14, 23, 1}, {15, 23, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.container));
    TBytes b;
    b.I32(1).I32(1);
    Name(b, "H").Bool(true).Bool(false).I32(0).F64(1).Append(record);
    for (int i = 0; i < c.anchorSlots; ++i) b.I32(0);
    TGlyphLayers stack(&src.host);
    auto in = testing::StreamOf(b.Data());
    stack.LoadAuxiliaryFromStream(in, c.version, c.container, src.masters);
    EXPECT_EQ(in.Position(), in.Size());
    ASSERT_EQ(stack.Count(), 1);
    EXPECT_EQ(stack[0]->MasterRef(), bold);
  }

  // Without the font's glyph anchors, anchors on a helper or its background
  // are refused, the stack unchanged.
  for (const Bytes& anchors : {TBytes().I32(1).I32(0).Data(), TBytes().I32(0).I32(2).Data()}) {
    TBytes b;
    b.I32(1).I32(1);
    Name(b, "H").Bool(true).Bool(false).I32(0).F64(1).Append(record).Append(anchors);
    TGlyphLayers stack(&src.host);
    stack.AddHelper(regular, "Kept");
    auto in = testing::StreamOf(b.Data());
    EXPECT_THROW(stack.LoadAuxiliaryFromStream(in, 21, 27, src.masters), FontException);
    ASSERT_EQ(stack.Count(), 1);
    EXPECT_EQ(static_cast<TGlyphLayerDesignHelper*>(stack[0])->Name, "Kept");
  }

  // Smart layers: the master index from version 13 on; an index outside the
  // list binds no master; existing smart layers stay.
  auto smart = std::make_unique<TGlyphLayerSmart>(&src.stack);
  const Bytes smartRecord = Write([&](TStream& st) { smart->SaveToStreamVL14(st); });
  TBytes v12, v13;
  Name(v12.I32(1), "S").I32(1).U16BE(0x2000).Append(smartRecord);
  Name(v13.I32(2).I32(1), "S").I32(0).Append(smartRecord);
  Name(v13.I32(7), "T").I32(0).Append(smartRecord);
  TGlyphLayers stack(&src.host);
  stack.Add(std::make_unique<TGlyphLayerSmart>(&stack));
  auto in12 = testing::StreamOf(v12.Data());
  stack.LoadSmartFromStream(in12, 12, src.masters);
  auto in13 = testing::StreamOf(v13.Data());
  stack.LoadSmartFromStream(in13, 13, src.masters);
  ASSERT_EQ(stack.Count(), 4);
  EXPECT_EQ(static_cast<TGlyphLayerSmart*>(stack[1])->SmartTuple().Items(), std::vector<double>{0.5});
  EXPECT_EQ(stack[1]->MasterRef(), nullptr);
  EXPECT_EQ(stack[2]->MasterRef(), bold);
  EXPECT_EQ(stack[3]->MasterRef(), nullptr);
}

TEST_F(GlyphLayersStreamsTest, CompleteStreamOrdersKinds) {
  Fill();
  const Bytes complete = Write([&](TStream& st) { src.stack.SaveCompleteToStream(st); });
  const auto expected = Describe(src.stack);
  TGlyphLayers copy(&src.host);
  copy.Add(std::make_unique<TGlyphLayerSmart>(&copy));
  copy.AddHelper(light, "Other");
  AddBox(*copy.AddMaster(light), 0, 0, 10, 10);
  auto in = testing::StreamOf(complete);
  copy.LoadCompleteFromStream(in, src.masters);
  // Masters first, then helpers, then smart layers, each in written order.
  const std::vector<std::string> ordered{expected[0], expected[2], expected[1], expected[3], expected[4], expected[5]};
  EXPECT_EQ(Describe(copy), ordered);

  // A section read short of its length still lets the next one start at
  // its own place.
  const int32_t masterLength = int32_t(complete[0] | complete[1] << 8 | complete[2] << 16 | complete[3] << 24);
  Bytes padded(complete.begin(), complete.begin() + 4 + masterLength);
  padded.insert(padded.end(), {0xEE, 0xEE, 0xEE});
  padded.insert(padded.end(), complete.begin() + 4 + masterLength, complete.end());
  const int32_t longer = masterLength + 3;
  for (int i = 0; i < 4; ++i) padded[size_t(i)] = uint8_t(longer >> (8 * i));
  TGlyphLayers again(&src.host);
  auto pin = testing::StreamOf(padded);
  again.LoadCompleteFromStream(pin, src.masters);
  EXPECT_EQ(Describe(again), ordered);
}

TEST_F(GlyphLayersStreamsTest, UniversalStreamPastedIntoAnotherFont) {
  TGlyphLayers& s = src.stack;
  TGlyphLayerMaster* r = s.AddMaster(regular);
  AddBox(*r, 0, 0, 100, 100);
  r->Outline().EditInstructionStream().WriteBuffer("\xB0\x01", 2);
  r->Metrics().InitAW(500);
  TGlyphLayerMaster* b = s.AddMaster(bold);
  AddBox(*b, 0, 0, 150, 100);
  b->Outline().Elements().AddComponent()->Component().SetGlyph(src.glyphs["b"]);
  s.AddHelper(bold, "Helper");  // not in the universal stream

  const Bytes universal = Write([&](TStream& st) { s.SaveToUniversalStream(st, src.axes); });
  auto entry = [&](TGlyphLayerMaster* l) {
    TDSLocation location;
    src.axes.SetLocation(location, *l->MasterRef());
    return TBytes()
        .Append(Write([&](TStream& st) { location.SaveToStream(st); }))
        .Append(Write([&](TStream& st) { l->SaveToUniversalStream(st); }))
        .Data();
  };
  const Bytes first = entry(r), second = entry(b);
  EXPECT_EQ(universal, TBytes().I32(2).I32(12).I32(12 + int32_t(first.size())).Append(first).Append(second).Data());

  // The other font: Regular at the default and "Heavy" where Bold was
  // (another name at the same place). Its stack has a Heavy layer, a smart
  // layer and a helper still marked lsCustom from an earlier walk.
  for (bool outline : {true, false}) {
    SCOPED_TRACE(outline ? "with outlines" : "without outlines");
    TFont dst;
    TFontMaster* dreg = dst.Master("Regular", 0);
    TFontMaster* heavy = dst.Master("Heavy", 1);
    AddBox(*dst.stack.AddMaster(heavy), 0, 0, 7, 7);
    dst.stack.Add(std::make_unique<TGlyphLayerSmart>(&dst.stack));
    dst.stack.AddHelper(dreg, "Stale")->DoStateChange({TLayerState::lsCustom}, {});
    TGlyphLayerMaster* existing = dst.stack.AddMaster(dreg);

    TGlyphPropertyFlags flags{GP::gpMetrics};
    if (outline) flags.Include(GP::gpOutline);
    TBytesStream in(TBytes().Append(universal).U8(0x5A).Data());  // something follows the stream
    const std::vector<TFontMaster*> added = dst.stack.LoadFromUniversalStream(in, dst.masters, false, 2, flags, {MP::mpAW});
    EXPECT_EQ(in.Position(), int64_t(universal.size()));

    // Bold became a second master at Heavy's place.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->Name(), "Bold");
    EXPECT_EQ(dst.masters.Count(), 3);
    EXPECT_TRUE(added[0]->Tuple().Equals(&heavy->Tuple()));
    EXPECT_EQ(existing->Metrics().AdvanceWidth(), 1000);  // scaled with the outline
    EXPECT_TRUE(existing->States().Contains(TLayerState::lsCustom));
    if (outline) {
      // Exactly the stream's layers remain: Regular's (kept object) and a new Bold one.
      ASSERT_EQ(dst.stack.Count(), 2);
      EXPECT_EQ(dst.stack[0], existing);
      EXPECT_EQ(dst.stack[1]->MasterRef(), added[0]);
      EXPECT_EQ(existing->Outline().BoundingBoxInk().Right, 200);  // scaled by 2
      EXPECT_FALSE(existing->Outline().HasHintingData());           // another font
      EXPECT_EQ(dst.stack[1]->Outline().NumberOfComponentsElements(), 1);
      EXPECT_EQ(dst.stack[1]->Outline().NumberOfContours(), 1);
    } else {
      // Only existing layers of the stream's masters are overwritten.
      ASSERT_EQ(dst.stack.Count(), 4);
      EXPECT_TRUE(existing->Outline().IsEmpty());
      EXPECT_EQ(dst.stack[0]->Outline().BoundingBoxInk().Right, 7);
      EXPECT_EQ(dst.stack[1]->LayerKind(), TGlyphLayerKind::glkSmart);
    }
  }

  // Within the same font the instructions stay.
  TGlyphLayers same(&src.host);
  TBytesStream in(universal);
  EXPECT_TRUE(same.LoadFromUniversalStream(in, src.masters, true, 1, {GP::gpOutline}, {}).empty());
  ASSERT_EQ(same.Count(), 2);
  EXPECT_EQ(same[0]->MasterRef(), regular);
  EXPECT_TRUE(same[0]->Outline().HasHintingData());
}

// Two masters at one place under one name (an alternate master beside the
// bold one) keep a layer each: within the font each entry goes back to its
// own master, and in a font with only one of them the second gets a new
// master rather than overwriting the first's layer.
TEST_F(GlyphLayersStreamsTest, CoLocatedMastersKeepALayerEach) {
  TFontMaster* alternate = src.Master("Bold", 1);
  TGlyphLayers& s = src.stack;
  AddBox(*s.AddMaster(regular), 0, 0, 100, 100);
  AddBox(*s.AddMaster(bold), 0, 0, 150, 100);
  AddBox(*s.AddMaster(alternate), 0, 0, 170, 100);
  const Bytes universal = Write([&](TStream& st) { s.SaveToUniversalStream(st, src.axes); });

  TGlyphLayers same(&src.host);
  TBytesStream in(universal);
  EXPECT_TRUE(same.LoadFromUniversalStream(in, src.masters, true, 1, {GP::gpOutline}, {}).empty());
  EXPECT_EQ(Describe(same), Describe(s));
  ASSERT_EQ(same.Count(), 3);
  EXPECT_EQ(same[1]->MasterRef(), bold);
  EXPECT_EQ(same[2]->MasterRef(), alternate);

  TFont dst;
  dst.Master("Regular", 0);
  TFontMaster* dstBold = dst.Master("Bold", 1);
  TBytesStream other(universal);
  const std::vector<TFontMaster*> added =
      dst.stack.LoadFromUniversalStream(other, dst.masters, false, 1, {GP::gpOutline}, {});
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->Name(), "Bold");
  EXPECT_TRUE(added[0]->Tuple().Equals(&dstBold->Tuple()));
  ASSERT_EQ(dst.stack.Count(), 3);
  EXPECT_EQ(dst.stack.FindByMaster(dstBold)->Outline().BoundingBoxInk().Right, 150);
  EXPECT_EQ(dst.stack.FindByMaster(added[0])->Outline().BoundingBoxInk().Right, 170);
}

TEST_F(GlyphLayersStreamsTest, DeletedMastersUndoRestoresPositions) {
  TGlyphLayers& s = src.stack;
  AddBox(*s.AddMaster(regular), 0, 0, 100, 100);
  AddBox(*s.AddMaster(bold), 0, 0, 150, 100);
  s.AddHelper(bold, "Sketch");
  AddBox(*s.AddMaster(light), 0, 0, 50, 100);
  const auto before = Describe(s);
  bold->MarkForDeletion();
  light->MarkForDeletion();
  const Bytes undo = Write([&](TStream& st) { s.SaveToUndoStreamMasters(st); });
  EXPECT_EQ(undo, TBytes()
                      .I32(2)
                      .I32(1).I32(1).Append(Write([&](TStream& st) { s[1]->SaveToStreamVL14(st); }))
                      .I32(3).I32(2).Append(Write([&](TStream& st) { s[3]->SaveToStreamVL14(st); }))
                      .Data());
  s.DeleteMaster(bold);
  s.DeleteMaster(light);
  ASSERT_EQ(s.Count(), 2);
  auto in = testing::StreamOf(undo);
  s.LoadFromUndoStreamMasters(in, src.masters);
  EXPECT_EQ(Describe(s), before);
}

TEST_F(GlyphLayersStreamsTest, OutlinesOnlyRoundTrip) {
  Fill();
  const auto before = Describe(src.stack);
  const Bytes outlines = Write([&](TStream& st) { src.stack.OutlinesSaveToStream(st); });
  for (int32_t i = 0; i < src.stack.Count(); ++i) AddBox(*src.stack[i], 0, 0, 999, 999);
  sketch->GetSelection().ElementSelection().AddSelection(1);
  auto in = testing::StreamOf(outlines);
  src.stack.OutlinesLoadFromStream(in);
  EXPECT_EQ(in.Position(), in.Size());
  EXPECT_EQ(Describe(src.stack), before);
  EXPECT_EQ(sketch->GetSelection().ElementSelection().Count(), 0);
}

// Every reader on damaged bytes: EReadException, and neither the stack nor
// the font's masters change.
TEST_F(GlyphLayersStreamsTest, DamagedStreamsChangeNothing) {
  Fill();
  TGlyphLayers& s = src.stack;
  using TReader = std::function<void(TGlyphLayers&, TStream&)>;
  struct TKind {
    const char* name;
    Bytes good;
    TReader read;
    std::vector<Bytes> garbled;
  };
  auto patch = [](Bytes b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
    return b;
  };
  const Bytes masters = Write([&](TStream& st) { s.SaveToStreamVL14(st); });
  const Bytes helpers = Write([&](TStream& st) { s.SaveAuxiliaryToStream(st); });
  const Bytes smart = Write([&](TStream& st) { s.SaveSmartToStream(st); });
  const Bytes complete = Write([&](TStream& st) { s.SaveCompleteToStream(st); });
  const Bytes universal = Write([&](TStream& st) { s.SaveToUniversalStream(st, src.axes); });
  bold->MarkForDeletion();
  const Bytes undo = Write([&](TStream& st) { s.SaveToUndoStreamMasters(st); });
  const Bytes outlines = Write([&](TStream& st) { s.OutlinesSaveToStream(st); });
  Bytes oddName = helpers;
  oddName[8] = 0;
  oddName[9] = 11;  // "Sketch" as 11 bytes

  std::vector<TKind> kinds{
      {"masters", masters, [&](TGlyphLayers& l, TStream& in) { l.LoadGlyphFromStreamVL14(in, 21, src.masters); },
       {patch(masters, 0, std::numeric_limits<int32_t>::max()), patch(masters, 0, -1), patch(masters, 4, 3),
        patch(masters, 4, -1)}},
      {"helpers", helpers, [&](TGlyphLayers& l, TStream& in) { l.LoadAuxiliaryFromStream(in, 21, 27, src.masters); },
       {patch(helpers, 0, 1 << 30), oddName}},
      {"helpers universal", Write([&](TStream& st) { s.SaveAuxiliaryToUniversalStream(st); }),
       [&](TGlyphLayers& l, TStream& in) { l.LoadAuxiliaryFromUniversalStream(in, 21, 27, 2, src.masters); },
       {}},
      {"smart", smart, [&](TGlyphLayers& l, TStream& in) { l.LoadSmartFromStream(in, 13, src.masters); },
       {patch(smart, 0, std::numeric_limits<int32_t>::min()), patch(smart, 4 + 4 + 2 + 8, 1 << 30)}},
      {"complete", complete, [&](TGlyphLayers& l, TStream& in) { l.LoadCompleteFromStream(in, src.masters); },
       {patch(complete, 0, int32_t(complete.size())), patch(complete, 0, -4), patch(complete, 0, 4)}},
      {"universal", universal,
       [&](TGlyphLayers& l, TStream& in) { l.LoadFromUniversalStream(in, src.masters, true, 1, {GP::gpOutline}, {}); },
       {patch(universal, 4, 8), patch(universal, 8, 12), patch(universal, 8, int32_t(universal.size())),
        patch(universal, 0, 1 << 29)}},
      {"undo", undo, [&](TGlyphLayers& l, TStream& in) { l.LoadFromUndoStreamMasters(in, src.masters); },
       {patch(undo, 4, 7), patch(undo, 4, -1), patch(undo, 8, 3)}},
      {"outlines", outlines, [&](TGlyphLayers& l, TStream& in) { l.OutlinesLoadFromStream(in); }, {}},
  };
  const Bytes fingerprint = complete;
  for (const TKind& k : kinds) {
    SCOPED_TRACE(k.name);
    std::vector<Bytes> damaged = k.garbled;
    // Prefixes, sampled finely near the ends of the framing.
    for (size_t n = 0; n < k.good.size(); n += n < 64 ? 1 : 13) damaged.emplace_back(k.good.begin(), k.good.begin() + long(n));
    for (const Bytes& bytes : damaged) {
      auto in = testing::StreamOf(bytes);
      EXPECT_THROW(k.read(s, in), EReadException) << bytes.size() << " bytes";
      EXPECT_EQ(src.masters.Count(), 3);
      ASSERT_EQ(Write([&](TStream& st) { s.SaveCompleteToStream(st); }), fingerprint) << bytes.size() << " bytes";
    }
    // The good stream is read (into a copy of the stack, from the same bytes).
    TGlyphLayers copy(&src.host);
    auto cin = testing::StreamOf(complete);
    copy.LoadCompleteFromStream(cin, src.masters);
    auto in = testing::StreamOf(k.good);
    EXPECT_NO_THROW(k.read(copy, in));
  }
}

}  // namespace
}  // namespace vc
