#pragma once
// Shared support of the action tests: test fonts that live in font
// documents, steps performed and undone through the document with their
// records taken apart, font snapshots, the round trip every action must
// pass (perform, undo, redo, undo, each state restored exactly) and the
// fixture fonts (imported Debian fonts, each imported once per test
// program, and a small font whose glyph holds a helper layer between two
// master layers).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "document/document_ui.h"
#include "document/font_actions.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layers.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "variation/base_layer.h"
#include "outline/outline_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc::testing {

// A font document that a test font lives in; TActionSteps finds it by its
// font.
class TTestDocument : public TTrueTypeFontManager {
public:
  TTestDocument() { Registry()[&FontContainer()] = this; }
  ~TTestDocument() override { Registry().erase(&FontContainer()); }
  static TTestDocument* Of(TFontContainer& aFont) {
    auto it = Registry().find(&aFont);
    return it == Registry().end() ? nullptr : it->second;
  }

private:
  // Never destroyed: documents held in other function-local statics may
  // outlive it at exit.
  static std::map<TFontContainer*, TTestDocument*>& Registry() {
    static auto* registry = new std::map<TFontContainer*, TTestDocument*>;
    return *registry;
  }
};

// One recorded step of the document, taken apart.
struct TActionRecord {
  TActionType Type = TActionType::atFontPropertyChange;
  TSelectionTarget Target = TSelectionTarget::stFont;
  bool EditAcrossLayers = false;
  // Replaying this record runs the redo operations (false: the undo ones).
  bool Redo = false;
  std::vector<int32_t> Glyphs;
  // The master named by a layer step, or the position of the auxiliary
  // layer in the first glyph's stack.
  TBaseLayer* Layer = nullptr;
  int32_t AuxiliaryPosition = -1;
  // The data block: what the action wrote.
  std::vector<uint8_t> Data;
  // The whole record and where its data block starts.
  std::vector<uint8_t> Bytes;
  int32_t DataOffset = 0;
};

// Performs actions on the document of a test font and undoes or redoes its
// newest steps, as the editor's commands do.
class TActionSteps {
public:
  explicit TActionSteps(TFontContainer& aFont)
      : Selection(Document(aFont).SelectedGlyphList()), fFont(aFont), fDoc(Document(aFont)) {
    Selection.Clear();
    fDoc.SetAppSettings(&fSettings);
    fDoc.SetAuxiliaryLayer(nullptr);
  }
  ~TActionSteps() {
    fDoc.SetAppSettings(nullptr);
    fDoc.SetAuxiliaryLayer(nullptr);
  }
  TActionSteps(const TActionSteps&) = delete;
  TActionSteps& operator=(const TActionSteps&) = delete;

  TTestDocument& Doc() const { return fDoc; }
  TSelectedGlyphList& Selection;
  bool EditAcrossLayers = false;
  TGlyphLayerNew* AuxiliaryLayer = nullptr;
  // The shown layer for the next steps; without one the font's.
  void SetLayerInstance(TBaseLayerInstance* aInstance) { fLayerInstance = aInstance; }

  struct TPerformed {
    bool Continue = true;  // PerformSelectionAction's result
    bool Recorded = false;
    bool Beeped = false;
    TActionRecord Record;
  };

  TPerformed Perform(TActionBase& aAction) {
    TPerformed result;
    fSettings.EditAcrossLayers = EditAcrossLayers;
    fDoc.SetAuxiliaryLayer(AuxiliaryLayer);
    fDoc.SelectedLayerInstance().Assign(fLayerInstance ? *fLayerInstance : fFont.LayerInstance());
    TBeepCounter beeps;
    const int before = fDoc.UndoRedoRepeat().UndoCount();
    result.Continue = fDoc.PerformSelectionAction(aAction);
    result.Beeped = beeps.Beeps > 0;
    result.Recorded = fDoc.UndoRedoRepeat().UndoCount() > before;
    if (result.Recorded) result.Record = Parse(Newest(fDoc.UndoRedoRepeat().UndoList()));
    return result;
  }

  // Replays the newest step of aRecord's direction (undo for a performed
  // record) and returns the record left for the opposite direction. A
  // record whose data block a test changed is stored so first. The action
  // comes from the factory unless given (a fresh test double of the
  // recorded type and target).
  TActionRecord Replay(const TActionRecord& aRecord, std::unique_ptr<TActionBase> aAction = nullptr) {
    const TUndoRedoList& list = aRecord.Redo ? fDoc.UndoRedoRepeat().RedoList() : fDoc.UndoRedoRepeat().UndoList();
    EXPECT_GT(list.Count(), 0);
    if (list.Count() == 0) return aRecord;
    std::vector<uint8_t> bytes(aRecord.Bytes.begin(), aRecord.Bytes.begin() + aRecord.DataOffset);
    bytes.insert(bytes.end(), aRecord.Data.begin(), aRecord.Data.end());
    TUndoRedoRepeatItem& item = *list.Last()->GetUndoRedoRepeatItem(0);
    if (item.Restore()->Bytes() != bytes) {
      auto stream = std::make_unique<TMemoryStream>();
      if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      item.UndoRedoRepeatMemoryStream = std::move(stream);
      item.IsCompressed = false;
      item.Finalize();
    }
    if (aAction) {
      auto fresh = std::make_shared<std::unique_ptr<TActionBase>>(std::move(aAction));
      fDoc.SetActionFactory([fresh](TFontContainer*, TActionType, TSelectionTarget) { return std::move(*fresh); });
    }
    struct TFactoryReset {
      TTestDocument& Doc;
      ~TFactoryReset() { Doc.SetActionFactory({}); }
    } reset{fDoc};
    if (aRecord.Redo)
      fDoc.PerformRedo(1);
    else
      fDoc.PerformUndo(1);
    return Parse(Newest(aRecord.Redo ? fDoc.UndoRedoRepeat().UndoList() : fDoc.UndoRedoRepeat().RedoList()));
  }

private:
  class TBeepCounter final : public IDocumentUI {
  public:
    TBeepCounter() : fPrevious(InstallDocumentUI(this)) {}
    ~TBeepCounter() override { InstallDocumentUI(fPrevious); }
    int Beeps = 0;
    void Beep() override { ++Beeps; }
    void RunWorker(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string&, bool) override {
      RunWorkerHeadless(aStatus, aWorker);
    }
    std::optional<std::string> AskOpenFile(const TFileQuestion&) override { return std::nullopt; }
    std::optional<std::string> AskSaveFile(const TFileQuestion&) override { return std::nullopt; }
    std::optional<std::string> AskFolder(const TFileQuestion&) override { return std::nullopt; }
    void* MainWindow() override { return nullptr; }

  private:
    IDocumentUI* fPrevious;
  };

  static TTestDocument& Document(TFontContainer& aFont) {
    TTestDocument* doc = TTestDocument::Of(aFont);
    if (!doc) throw std::logic_error("the test font lives in no document");
    return *doc;
  }
  static std::vector<uint8_t> Newest(const TUndoRedoList& aList) {
    return aList.Last()->GetUndoRedoRepeatItem(0)->Restore()->Bytes();
  }
  TActionRecord Parse(const std::vector<uint8_t>& aBytes) {
    TActionRecord r;
    r.Bytes = aBytes;
    TBytesStream s(aBytes);
    r.Type = static_cast<TActionType>(ReadUInt16(s) & 0xFF);
    r.Target = static_cast<TSelectionTarget>(ReadUInt8(s));
    r.EditAcrossLayers = ReadBoolean(s);
    // No test action writes a header of its own.
    if (!ReadBoolean(s)) return r;
    r.Redo = !ReadBoolean(s);
    const int32_t selection = ReadInt32(s);
    ReadInt32(s);
    r.DataOffset = ReadInt32(s);
    if (selection) {
      s.SetPosition(selection);
      const int32_t n = ReadInt32(s);
      for (int32_t i = 0; i < n; ++i) r.Glyphs.push_back(ReadInt32(s));
      if (r.Target == TSelectionTarget::stActiveLayer || r.Target == TSelectionTarget::stAllLayers) {
        const int32_t L = ReadInt32(s);
        if (L == -2) {
          ReadInt32(s);
          r.AuxiliaryPosition = ReadInt32(s);
        } else if (L >= 0 && L < fFont.FontMasters().Count()) {
          r.Layer = &fFont.FontMasters()[L];
        }
      }
    }
    if (r.DataOffset > 0) r.Data.assign(aBytes.begin() + r.DataOffset, aBytes.end());
    return r;
  }

  TFontContainer& fFont;
  TTestDocument& fDoc;
  TAppSettings fSettings;
  TBaseLayerInstance* fLayerInstance = nullptr;
};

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
  constexpr size_t kSlots = 21;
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
  TActionSteps::TPerformed Performed;
  TActionRecord Undo1, Redo, Undo2;
  std::vector<uint8_t> Before, After;
};

// Performs aAction through aDriver, then undo, redo and undo: each undo
// gives the snapshot from before the perform, the redo the one from after
// it, and the two undo replays write the same record. The replays use the
// factory's action, or aFresh's for a test double.
using TFreshAction = std::function<std::unique_ptr<TActionBase>()>;
inline TRoundTrip RoundTrip(TActionSteps& aDriver, TFontContainer& aFont, TActionBase& aAction,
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

// A new document of the font imported from aPath, glyph names as stored.
inline std::unique_ptr<TTestDocument> ImportFont(const std::string& aPath) {
  EnsureReferenceData();
  auto doc = std::make_unique<TTestDocument>();
  TOpenTypeImporter importer(&doc->FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  return doc;
}

// Imported fonts, one per path per test program; null when the font is
// not installed.
inline TFontContainer* ImportedFont(const std::string& aPath) {
  static std::map<std::string, std::unique_ptr<TTestDocument>> fonts;
  auto it = fonts.find(aPath);
  if (it != fonts.end()) return &it->second->FontContainer();
  if (!std::filesystem::exists(aPath)) return nullptr;
  return &(fonts[aPath] = ImportFont(aPath))->FontContainer();
}

// Cuts aFont down to glyph 0 and the glyphs of aCodepoints, its layout
// features cleared first.
inline void KeepOnlyGlyphs(TFontContainer& aFont, const std::vector<int64_t>& aCodepoints) {
  std::vector<bool> keep(static_cast<size_t>(aFont.Count()), false);
  keep[0] = true;
  for (int64_t c : aCodepoints) {
    const int32_t g = aFont.GlyphIndexByCodepoint(c);
    if (g >= 0) keep[static_cast<size_t>(g)] = true;
  }
  aFont.FeatureSet().Clear(true);
  aFont.BeginUpdate();
  for (int32_t g = 0; g < aFont.Count(); ++g)
    if (!keep[static_cast<size_t>(g)]) {
      aFont.DeleteByGlyph(aFont.Items(g));
      aFont.Items(g)->MarkForDeletion();
    }
  aFont.RemoveDeletedGlyphsFromColor();
  aFont.PrepareForGlyphDeletion();
  aFont.DataForUndoStored();
  aFont.EndUpdate();
}

// The imported font cut down to glyph 0 and the glyphs of aCodepoints (its
// layout features cleared first), so that snapshots stay small; one per
// path per test program, null when the font is not installed.
inline TFontContainer* ImportedGlyphs(const std::string& aPath, const std::vector<int64_t>& aCodepoints) {
  static std::map<std::string, std::unique_ptr<TTestDocument>> fonts;
  auto it = fonts.find(aPath);
  if (it != fonts.end()) return &it->second->FontContainer();
  if (!std::filesystem::exists(aPath)) return nullptr;
  std::unique_ptr<TTestDocument> doc = ImportFont(aPath);
  TFontContainer* font = &doc->FontContainer();
  KeepOnlyGlyphs(*font, aCodepoints);
  fonts[aPath] = std::move(doc);
  return font;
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
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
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
