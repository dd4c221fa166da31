#pragma once
// Support of the font document tests: a test action that really changes
// outlines (so snapshots show what a step did and undid), a reader of
// action records, a host that counts beeps, a listener that counts change
// notifications, and a small font with hinted glyphs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "action_test_support.h"
#include "document/document_ui.h"
#include "document/true_type_font_manager.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_selection.h"

namespace vc::testing {

// What the shift action does besides shifting; the replays' fresh actions
// read nothing from here but the offset.
struct TShiftConfig {
  std::vector<std::string> Log;
  bool PerformResult = true;
  int32_t StopAt = -1;   // PerformGlyph returns false at this glyph
  int32_t ThrowAt = -1;  // the perform step of this glyph raises (font step: any value >= 0)
  double Offset = 10;
};

// Shifts outlines horizontally: the whole glyph (every layer) at glyph
// level, one layer at layer level, glyph 0's default layer at font level.
// Each entry is a marker and the offset; a replay shifts back or forth.
class TShiftAction : public TActionBase {
public:
  static constexpr int32_t kGlyphMarker = 0x474C5948;
  static constexpr int32_t kLayerMarker = 0x4C415952;
  TShiftAction(TFontContainer* aFont, TActionType aType, TSelectionTarget aTarget, TShiftConfig* aConfig = nullptr)
      : TActionBase(aFont, aType, aTarget), fConfig(aConfig) {}

  void Prepare() override { Log("Prepare"); }
  void PrepareGlyph(TGlyphContainer& aGlyph) override {
    Log("PrepareGlyph " + std::to_string(aGlyph.GlyphIndex()));
    for (int32_t i = 0; i < aGlyph.Layers()->Count(); ++i) MarkRemoveHinting(*(*aGlyph.Layers())[i]);
  }
  void PrepareLayer(TGlyphLayerNew& aLayer) override {
    Log("PrepareLayer " + std::to_string(aLayer.GlyphIndex()));
    MarkRemoveHinting(aLayer);
  }
  bool Perform() override { return fConfig ? fConfig->PerformResult : true; }
  void PerformFont(TStream& aStream) override {
    if (fConfig && fConfig->ThrowAt >= 0) {
      Shift(*fFontContainer->Items(0)->Layers()->DefaultMaster(), Offset());
      Shift(*fFontContainer->Items(0)->Layers()->DefaultMaster(), -Offset());  // restores its own change
      throw FontException("font step failed");
    }
    Shift(*fFontContainer->Items(0)->Layers()->DefaultMaster(), Offset());
    WriteDouble(aStream, Offset());
  }
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override {
    Log("PerformGlyph " + std::to_string(aGlyph.GlyphIndex()));
    if (fConfig && aGlyph.GlyphIndex() == fConfig->ThrowAt) throw FontException("glyph step failed");
    for (int32_t i = 0; i < aGlyph.Layers()->Count(); ++i) Shift(*(*aGlyph.Layers())[i], Offset());
    WriteInt32(aStream, kGlyphMarker);
    WriteDouble(aStream, Offset());
    return !(fConfig && aGlyph.GlyphIndex() == fConfig->StopAt);
  }
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override {
    Log("PerformLayer " + std::to_string(aLayer.GlyphIndex()));
    if (fConfig && aLayer.GlyphIndex() == fConfig->ThrowAt) throw FontException("layer step failed");
    Shift(aLayer, Offset());
    WriteInt32(aStream, kLayerMarker);
    WriteDouble(aStream, Offset());
  }
  void SkipLayer() override { Log("SkipLayer"); }
  void UndoFont(TStream& aIn, TStream& aOut) override { Replay(*fFontContainer->Items(0)->Layers()->DefaultMaster(), aIn, aOut, -1, 0); }
  void RedoFont(TStream& aIn, TStream& aOut) override { Replay(*fFontContainer->Items(0)->Layers()->DefaultMaster(), aIn, aOut, 1, 0); }
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override { ReplayGlyph(aGlyph, aIn, aOut, -1); }
  void RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override { ReplayGlyph(aGlyph, aIn, aOut, 1); }
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override {
    Replay(aLayer, aIn, aOut, -1, kLayerMarker);
  }
  void RedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override {
    Replay(aLayer, aIn, aOut, 1, kLayerMarker);
  }

  static void Shift(TBaseGlyphLayer& aLayer, double aDx) { aLayer.Outline().MoveOutline(aDx, 0); }

private:
  double Offset() const { return fConfig ? fConfig->Offset : 10; }
  void Log(const std::string& aText) {
    if (fConfig) fConfig->Log.push_back(aText);
  }
  void ReplayGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut, int aSign) {
    EXPECT_EQ(ReadInt32(aIn), kGlyphMarker);
    const double dx = ReadDouble(aIn);
    for (int32_t i = 0; i < aGlyph.Layers()->Count(); ++i) Shift(*(*aGlyph.Layers())[i], aSign * dx);
    WriteInt32(aOut, kGlyphMarker);
    WriteDouble(aOut, dx);
  }
  static void Replay(TBaseGlyphLayer& aLayer, TStream& aIn, TStream& aOut, int aSign, int32_t aMarker) {
    if (aMarker) {
      EXPECT_EQ(ReadInt32(aIn), aMarker);
    }
    const double dx = ReadDouble(aIn);
    Shift(aLayer, aSign * dx);
    if (aMarker) WriteInt32(aOut, aMarker);
    WriteDouble(aOut, dx);
  }
  TShiftConfig* fConfig;
};

// An action record taken apart.
struct TParsedRecord {
  uint16_t Type = 0;
  uint8_t Target = 0;
  bool EditAcrossLayers = false;
  bool Payload = false;
  bool UndoDirection = false;
  int32_t SelectionOffset = 0, HintingOffset = 0, DataOffset = 0;
  std::vector<int32_t> Glyphs;
  int32_t L = 0, AuxGlyph = -1, AuxLayer = -1;
  struct THinting {
    int32_t Glyph, Master;
    std::vector<uint8_t> Bytes;
  };
  std::vector<THinting> Hinting;
  std::vector<uint8_t> Data;  // from the data offset to the end
};

inline TParsedRecord ParseRecord(const std::vector<uint8_t>& aBytes) {
  TParsedRecord r;
  TBytesStream s(aBytes);
  r.Type = ReadUInt16(s);
  r.Target = ReadUInt8(s);
  r.EditAcrossLayers = ReadBoolean(s);
  r.Payload = ReadBoolean(s);
  if (!r.Payload) return r;
  r.UndoDirection = ReadBoolean(s);
  r.SelectionOffset = ReadInt32(s);
  r.HintingOffset = ReadInt32(s);
  r.DataOffset = ReadInt32(s);
  if (r.SelectionOffset) {
    s.SetPosition(r.SelectionOffset);
    const int32_t n = ReadInt32(s);
    for (int32_t i = 0; i < n; ++i) r.Glyphs.push_back(ReadInt32(s));
    if (r.Target == 3 || r.Target == 4) {
      r.L = ReadInt32(s);
      if (r.L == -2) {
        r.AuxGlyph = ReadInt32(s);
        r.AuxLayer = ReadInt32(s);
      }
    }
  }
  if (r.HintingOffset) {
    s.SetPosition(r.HintingOffset);
    const int32_t n = ReadInt32(s);
    for (int32_t i = 0; i < n; ++i) {
      TParsedRecord::THinting h;
      h.Glyph = ReadInt32(s);
      h.Master = ReadInt32(s);
      h.Bytes.resize(ReadUInt32BE(s));
      if (!h.Bytes.empty()) s.ReadBuffer(h.Bytes.data(), static_cast<int64_t>(h.Bytes.size()));
      r.Hinting.push_back(std::move(h));
    }
  }
  if (r.DataOffset) r.Data.assign(aBytes.begin() + r.DataOffset, aBytes.end());
  return r;
}

// The stream of item aItem of a step, as the callback would read it.
inline std::vector<uint8_t> ItemBytes(const TUndoRedoRepeatItemList& aStep, int aItem = 0) {
  return aStep.GetUndoRedoRepeatItem(aItem)->Restore()->Bytes();
}
inline std::vector<uint8_t> NewestUndoRecord(TTrueTypeFontManager& aDoc) {
  return ItemBytes(*aDoc.UndoRedoRepeat().UndoList().Last());
}
inline std::vector<uint8_t> NewestRedoRecord(TTrueTypeFontManager& aDoc) {
  return ItemBytes(*aDoc.UndoRedoRepeat().RedoList().Last());
}

// Instructions as the hinting records hold them.
inline void SetInstructions(TBaseGlyphLayer& aLayer, const std::vector<uint8_t>& aBytes) {
  TMemoryStream s;
  WriteUInt32BE(s, static_cast<int64_t>(aBytes.size()));
  if (!aBytes.empty()) s.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
  s.SetPosition(0);
  aLayer.Outline().LoadHintingDataFromStream(s);
}
inline std::vector<uint8_t> Instructions(const TBaseGlyphLayer& aLayer) {
  TMemoryStream s;
  aLayer.Outline().SaveHintingDataToStream(s);
  const std::vector<uint8_t>& b = s.Bytes();
  return {b.begin() + 4, b.end()};
}

// Counts beeps; installed for its lifetime.
class TRecordingUI final : public IDocumentUI {
public:
  TRecordingUI() : fPrevious(InstallDocumentUI(this)) {}
  ~TRecordingUI() override { InstallDocumentUI(fPrevious); }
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

// Counts dispatch cycles (one per change notification).
class TDispatchCounter final : public IFontContainerEventListener {
public:
  int Dispatches = 0;
  void BeginDispatch(TFontContainerEventManager&) override { ++Dispatches; }
  void EndDispatch(TFontContainerEventManager&) override {}
  void FontChanged(TFontContainerEventManager&, TFontChangeStates) override {}
  void GlyphsInserted(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphsChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphsDeleted(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphPropertiesChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphOutlineSelectionChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphSyncSelection(TFontContainerEventManager&) override {}
};

// A document whose font has two masters (Regular, the default, and Bold)
// and glyphs "g0" .. "g<n-1>" (glyph 12 unnamed when it exists), each a box
// per master; glyphs 1 and 2 carry instructions in both masters. Actions
// come from TShiftAction.
struct TShiftDocument {
  TTrueTypeFontManager Doc;
  TFontContainer& Font;
  TFontMaster* Regular = nullptr;
  TFontMaster* Bold = nullptr;
  TShiftConfig Config;
  explicit TShiftDocument(int32_t aGlyphs = 4) : Font(Doc.FontContainer()) {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    Regular = Font.FontMasters().DefaultMaster();
    Bold = Font.FontMasters().AddMaster();
    for (int32_t g = 0; g < aGlyphs; ++g) {
      // The glyphs a new font starts with are used too.
      TGlyphContainer* glyph = g < Font.Count() ? Font.Items(g) : Font.AddGlyph();
      if (g != 12) glyph->SetName("g" + std::to_string(g));
      glyph->Layers()->FindByMaster(Regular)->Outline().Elements().Clear();
      TGlyphLayers& layers = *glyph->Layers();
      THelperBetweenMasters::AddBox(*layers.FindByMaster(Regular), 100, 0, 400 + g, 500);
      THelperBetweenMasters::AddBox(*layers.ForceMaster(Bold, false), 80, 0, 460 + g, 520);
      if (g == 1 || g == 2) {
        SetInstructions(*layers.FindByMaster(Regular), {0xB0, uint8_t(g), 0x01});
        SetInstructions(*layers.FindByMaster(Bold), {0xB0, uint8_t(g), 0x02});
      }
    }
    Font.EndUpdate();
    EXPECT_EQ(Font.Count(), aGlyphs);
    Font.LayerInstance().SetLayer(Regular);
    Doc.SelectedLayerInstance().SetLayer(Regular);
    Doc.SetActionFactory([](TFontContainer* aFont, TActionType aType, TSelectionTarget aTarget) {
      return std::make_unique<TShiftAction>(aFont, aType, aTarget);
    });
  }
  TGlyphLayerMaster& Layer(int32_t aGlyph, TFontMaster* aMaster) {
    return *Font.Items(aGlyph)->Layers()->FindByMaster(aMaster);
  }
  void Select(std::initializer_list<int32_t> aGlyphs) {
    Doc.SelectedGlyphList().Clear();
    for (int32_t g : aGlyphs) Doc.SelectedGlyphList().SetSelected(g, true);
  }
  // A configured action of the test type for aTarget.
  std::unique_ptr<TShiftAction> Action(TSelectionTarget aTarget,
                                       TActionType aType = TActionType::atOutlineTransformElements) {
    return std::make_unique<TShiftAction>(&Font, aType, aTarget, &Config);
  }
  std::vector<uint8_t> Snap() { return Snapshot(Font, Doc.SelectedGlyphList()); }
};

}  // namespace vc::testing
