#pragma once
// Shared support of the action tests: font snapshots, the round trip every
// action must pass (perform, undo, redo, undo, each state restored exactly)
// and the fixture fonts (imported Debian fonts, each imported once per test
// program, and a small font whose glyph holds a helper layer between two
// master layers).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "action_driver.h"
#include "outline/outline_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc::testing {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
constexpr const char* kInterVar = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// The font's project section with every glyph's modification time masked,
// then the selected glyphs.
inline std::vector<uint8_t> Snapshot(TFontContainer& aFont, const TSelectedGlyphList& aSelection) {
  std::vector<double> times;
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    times.push_back(aFont.Items(g)->LastChange());
    aFont.Items(g)->SetLastChange(0);
  }
  TMemoryStream s;
  aFont.SaveToProjectStreamEx(s);
  for (int32_t g = 0; g < aFont.Count(); ++g) aFont.Items(g)->SetLastChange(times[static_cast<size_t>(g)]);
  aSelection.SaveToStream(s);
  return s.Bytes();
}

// Where two snapshots differ, for failure messages: the first differing
// byte and the first sub-stream of the section (by its slot in the
// section header) whose bytes differ.
inline std::string SnapshotDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "equal";
  std::string text = "first difference at byte " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
                     std::to_string(b.size());
  constexpr size_t kSlots = 19;
  if (a.size() < 12 + 4 * kSlots || b.size() < 12 + 4 * kSlots) return text;
  auto offset = [](const std::vector<uint8_t>& v, size_t aSlot) {
    int32_t value;
    std::memcpy(&value, &v[12 + 4 * aSlot], 4);
    return static_cast<size_t>(value);
  };
  auto next = [&](const std::vector<uint8_t>& v, size_t aSlot) {
    size_t end = v.size();
    for (size_t k = 0; k < kSlots; ++k)
      if (offset(v, k) > offset(v, aSlot) && offset(v, k) < end) end = offset(v, k);
    return end;
  };
  for (size_t slot = 0; slot < kSlots; ++slot) {
    const size_t sa = offset(a, slot), sb = offset(b, slot);
    if (!sa || !sb || sa > a.size() || sb > b.size()) continue;
    const std::vector<uint8_t> pa(a.begin() + long(sa), a.begin() + long(next(a, slot)));
    const std::vector<uint8_t> pb(b.begin() + long(sb), b.begin() + long(next(b, slot)));
    if (pa != pb)
      return text + "; sub-stream " + std::to_string(slot) + " (" + std::to_string(pa.size()) + "/" +
             std::to_string(pb.size()) + " bytes)";
  }
  return text;
}

// The records of a round trip.
struct TRoundTrip {
  TActionDriver::TPerformed Performed;
  TActionRecord Undo1, Redo, Undo2;
  std::vector<uint8_t> Before, After;
};

// Performs aAction through aDriver, then undo, redo and undo: each undo
// gives the snapshot from before the perform, the redo the one from after
// it, and the two undo replays write the same record. The replays use the
// factory's action, or aFresh's for a test double.
using TFreshAction = std::function<std::unique_ptr<TActionBase>()>;
inline TRoundTrip RoundTrip(TActionDriver& aDriver, TFontContainer& aFont, TActionBase& aAction,
                            const TFreshAction& aFresh = {}) {
  auto fresh = [&]() { return aFresh ? aFresh() : std::unique_ptr<TActionBase>(); };
  TRoundTrip r;
  r.Before = Snapshot(aFont, aDriver.Selection);
  r.Performed = aDriver.Perform(aAction);
  EXPECT_TRUE(r.Performed.Recorded);
  if (!r.Performed.Recorded) return r;
  r.After = Snapshot(aFont, aDriver.Selection);
  r.Undo1 = aDriver.Replay(r.Performed.Record, fresh());
  std::vector<uint8_t> s = Snapshot(aFont, aDriver.Selection);
  EXPECT_TRUE(s == r.Before) << "first undo: " << SnapshotDifference(s, r.Before);
  r.Redo = aDriver.Replay(r.Undo1, fresh());
  s = Snapshot(aFont, aDriver.Selection);
  EXPECT_TRUE(s == r.After) << "redo: " << SnapshotDifference(s, r.After);
  r.Undo2 = aDriver.Replay(r.Redo, fresh());
  s = Snapshot(aFont, aDriver.Selection);
  EXPECT_TRUE(s == r.Before) << "second undo: " << SnapshotDifference(s, r.Before);
  EXPECT_TRUE(r.Undo1.Data == r.Undo2.Data) << "the undo records differ";
  return r;
}

// A new font imported from aPath, glyph names as stored.
inline std::unique_ptr<TFontContainer> ImportFont(const std::string& aPath) {
  EnsureReferenceData();
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  return font;
}

// Imported fonts, one per path per test program; null when the font is
// not installed.
inline TFontContainer* ImportedFont(const std::string& aPath) {
  static std::map<std::string, std::unique_ptr<TFontContainer>> fonts;
  auto it = fonts.find(aPath);
  if (it != fonts.end()) return it->second.get();
  if (!std::filesystem::exists(aPath)) return nullptr;
  return (fonts[aPath] = ImportFont(aPath)).get();
}

// The imported font cut down to glyph 0 and the glyphs of aCodepoints (its
// layout features cleared first), so that snapshots stay small; one per
// path per test program, null when the font is not installed.
inline TFontContainer* ImportedGlyphs(const std::string& aPath, const std::vector<int64_t>& aCodepoints) {
  static std::map<std::string, std::unique_ptr<TFontContainer>> fonts;
  auto it = fonts.find(aPath);
  if (it != fonts.end()) return it->second.get();
  if (!std::filesystem::exists(aPath)) return nullptr;
  std::unique_ptr<TFontContainer> font = ImportFont(aPath);
  std::vector<bool> keep(static_cast<size_t>(font->Count()), false);
  keep[0] = true;
  for (int64_t c : aCodepoints) {
    const int32_t g = font->GlyphIndexByCodepoint(c);
    if (g >= 0) keep[static_cast<size_t>(g)] = true;
  }
  font->FeatureSet().Clear(true);
  font->BeginUpdate();
  for (int32_t g = 0; g < font->Count(); ++g)
    if (!keep[static_cast<size_t>(g)]) {
      font->DeleteByGlyph(font->Items(g));
      font->Items(g)->MarkForDeletion();
    }
  font->RemoveDeletedGlyphsFromColor();
  font->PrepareForGlyphDeletion();
  font->DataForUndoStored();
  font->EndUpdate();
  return (fonts[aPath] = std::move(font)).get();
}

// The glyph of aFont with the most points in its default master layer,
// among those with at least one contour (compatible layers when asked).
inline TGlyphContainer* GlyphWithMostPoints(TFontContainer& aFont, bool aCompatible = false) {
  TGlyphContainer* best = nullptr;
  int32_t most = 0;
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    TGlyphContainer* glyph = aFont.Items(g);
    TOutlineBase* outline = glyph->MainOutline();
    if (!outline || !outline->HasContours()) continue;
    if (aCompatible && !glyph->Layers()->GetCompatibleLayers()) continue;
    const int32_t points = outline->NumberOfPoints();
    if (points > most) {
      most = points;
      best = glyph;
    }
  }
  return best;
}

inline TGlyphContainer* GlyphByName(TFontContainer& aFont, const std::string& aName) {
  for (int32_t g = 0; g < aFont.Count(); ++g)
    if (aFont.Items(g)->Name() == aName) return aFont.Items(g);
  return nullptr;
}

// A new font with two masters (Regular, the default, and Bold) and glyph
// "a" whose stack is: Regular's master layer, a helper layer of Regular,
// then Bold's master layer, each holding a box of its own size.
struct THelperBetweenMasters {
  TFontContainer Font;
  TGlyphContainer* Glyph = nullptr;
  TFontMaster* Regular = nullptr;
  TFontMaster* Bold = nullptr;
  THelperBetweenMasters() {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    Regular = Font.FontMasters().DefaultMaster();
    Bold = Font.FontMasters().AddMaster();
    Glyph = Font.AddGlyph();
    Glyph->SetName("a");
    TGlyphLayers& layers = *Glyph->Layers();
    AddBox(*layers.FindByMaster(Regular), 100, 0, 400, 500);
    TGlyphLayerDesignHelper* helper = layers.AddHelper(Regular, "Sketch");
    AddBox(*helper, 150, 50, 350, 450);
    AddBox(*layers.ForceMaster(Bold, false), 80, 0, 460, 520);
    Font.EndUpdate();
  }
  static void AddBox(TBaseGlyphLayer& aLayer, double x0, double y0, double x1, double y1) {
    aLayer.Outline().Elements().AddPath(MakeContour(
        TBezierCurve::bcQuadraticTTF, {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}}));
  }
};

// The test programs keep the garbage collector's thread out of the way.
class ActionTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureReferenceData(); }
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }
};

}  // namespace vc::testing
