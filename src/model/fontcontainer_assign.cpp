// Copying a whole font into another container (the export's working copy):
// the font-wide collections, then every glyph (its master layers object to
// object where their records would read back so, else through the layer
// streams; helper and smart layers through theirs), the character map, the
// variation sequences and the feature set.

#include "model/component_record_flags.h"
#include "model/fontcontainer.h"
#include "model/kept_table_order.h"
#include "outline/glyph_layers.h"
#include "variation/font_master.h"

namespace vc {

namespace {

// The stream versions the layer stacks are read back in.
constexpr int32_t kLayerVersion = 21;
constexpr int32_t kContainerVersion = 27;
constexpr int32_t kSmartVersion = 13;

bool HasHelperLayers(const TGlyphLayers& aLayers) {
  for (int32_t i = 0; i < aLayers.Count(); ++i)
    if (aLayers.Items(i)->LayerKind() == TGlyphLayerKind::glkHelper) return true;
  return false;
}

}  // namespace

void TGlyphContainer::AssignVL14(TGlyphContainer& aSource) {
  TMemoryStream scratch;
  AssignVL14(aSource, scratch);
}

void TGlyphContainer::AssignVL14(TGlyphContainer& aSource, TMemoryStream& aScratch) {
  AssignVL14(aSource, aScratch, false);
}

void TGlyphContainer::AssignVL14(TGlyphContainer& aSource, TMemoryStream& aScratch, bool aThroughStreams) {
  // Each layer stream starts empty, as a new stream would.
  const auto restart = [&aScratch]() -> TMemoryStream& {
    aScratch.SetSize(0);
    aScratch.SetPosition(0);
    return aScratch;
  };
  fLastChange = aSource.fLastChange;
  SetName(aSource.Name());
  fTexts.Set(kTextNote, aSource.fTexts[kTextNote]);
  AssignTag(aSource.TagObject());
  fOTType = aSource.fOTType;
  fOTTypeCalc = aSource.fOTTypeCalc;
  fLigaCompCount = aSource.fLigaCompCount;
  fExportOptions = aSource.fExportOptions;
  fAutoAttach = aSource.fAutoAttach;
  for (size_t i = 0; i < kExpressionCount; ++i) fTexts.Set(i, aSource.fTexts[i]);

  TFontMasters& masters = fFontContainer->FontMasters();
  if (aThroughStreams || !fLayers->CopyMasterLayersFrom(*aSource.fLayers, masters, fFontContainer->Count())) {
    TMemoryStream& stream = restart();
    aSource.fLayers->SaveToStreamVL14(stream);
    stream.SetPosition(0);
    fLayers->LoadGlyphFromStreamVL14(stream, kLayerVersion, masters);
  }
  // Neither the copy nor the layer records take the glyf record flags.
  CopyComponentRecordFlags(aSource, *this);
  // The master layers just read replaced the whole stack: without helper
  // layers in the source the helper stream would carry an empty list.
  if (HasHelperLayers(*aSource.fLayers)) {
    TMemoryStream& stream = restart();
    aSource.fLayers->SaveAuxiliaryToStream(stream);
    stream.SetPosition(0);
    fLayers->LoadAuxiliaryFromStream(stream, kLayerVersion, kContainerVersion, masters,
                                     &fFontContainer->FeatureSet().Anchors());
  }
  fSmartAxes.Assign(aSource.fSmartAxes);
  CopySmartCoordinatesFrom(aSource);
  if (aSource.IsSmartComponent()) {
    TMemoryStream& stream = restart();
    aSource.fLayers->SaveSmartToStream(stream);
    stream.SetPosition(0);
    fLayers->LoadSmartFromStream(stream, kSmartVersion, masters);
  }
  ClearColorGlyphs();
  for (int32_t i = 0; i < aSource.Extras().ColorGlyphs.Count(); ++i) {
    const TColorGlyph& layer = aSource.Extras().ColorGlyphs.Items(i);
    const int32_t index = layer.fGlyph ? layer.fGlyph->GlyphIndex() : -1;
    if (index >= 0 && index < fFontContainer->Count())
      MakeExtras().ColorGlyphs.Add(fFontContainer->Items(index), layer.fPaletteEntryIndex);
  }
  const std::vector<uint8_t>& sourceDocument = aSource.Extras().ColorSVGDocument.Bytes();
  SetColorSVGBytes(sourceDocument.data(), static_cast<int64_t>(sourceDocument.size()));
}

void TFontContainer::AssignVL14(TFontContainer& aSource) { AssignVL14(aSource, false); }

void TFontContainer::AssignVL14ThroughStreams(TFontContainer& aSource) { AssignVL14(aSource, true); }

void TFontContainer::AssignVL14(TFontContainer& aSource, bool aThroughStreams) {
  if (&aSource == this) return;
  BeginUpdate();
  try {
    ClearAll();
    fFontId = aSource.fFontId;
    fIncludesVertical = aSource.fIncludesVertical;
    fIsSymbol = aSource.fIsSymbol;
    fPalettes.Assign(aSource.fPalettes);
    fColorPaletteIndex = aSource.fColorPaletteIndex;
    fColorPaletteEntryIndex = aSource.fColorPaletteEntryIndex;
    fVariationAxes.Assign(aSource.fVariationAxes);
    fFontMasters->Assign(*aSource.fFontMasters);
    fVarInstances->Assign(*aSource.fVarInstances);
    fStyleAttributes->Assign(*aSource.fStyleAttributes);
    fVariableFonts.Assign(aSource.fVariableFonts);

    TBaseLayer* current = aSource.fLayerInstance.Layer();
    TFontMaster* master = nullptr;
    if (current && current->IsMaster() && fFontMasters->FindByName(current->Name(), master)) {
      fLayerInstance.SetLayer(master);
    } else if (current) {
      fLayerInstance.SetInstance(current->Tuple());
    }
    fTags.Assign(aSource.fTags);
    fGlobalMetrics.Assign(aSource.fGlobalMetrics);

    AssignGlyphsAndTables(aSource, aThroughStreams);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

void TFontContainer::AssignGlyphsAndTables(TFontContainer& aSource) { AssignGlyphsAndTables(aSource, false); }

void TFontContainer::AssignGlyphsAndTables(TFontContainer& aSource, bool aThroughStreams) {
  // The glyph anchors name anchor classes by id: the set's copy keeps
  // them, and the helper layers read theirs through the copied anchors.
  SetGlyphCount(aSource.Count());
  // Colour layers find their glyphs by the source's glyph indexes.
  aSource.UpdateIndexes();
  TMemoryStream scratch;
  for (int32_t i = 0; i < Count(); ++i) fItems[size_t(i)]->AssignVL14(*aSource.fItems[size_t(i)], scratch, aThroughStreams);
  UpdateIndexes();
  aSource.UpdateIndexes();

  TCharacterList& characters = aSource.Characters();
  for (int32_t i = 0; i < characters.Count(); ++i) {
    const TCharacterContainer* c = characters.GetItem(i);
    if (c->Glyph()) AddCharacter(c->Codepoint(), c->Glyph()->GlyphIndex());
  }
  TUniVarSequences& sequences = aSource.UniVarSequences();
  for (int32_t i = 0; i < sequences.Count(); ++i) {
    const TUniVarSequence& s = sequences.Items(i);
    if (s.Glyph) fUniVarSequences->AddSequence(s.Base, s.Selector, fItems[size_t(s.Glyph->GlyphIndex())]);
  }
  fUnknownTables.Assign(aSource.fUnknownTables);
  BindCopiedKeptTables(aSource, *this);
  fImportedTables = aSource.fImportedTables;
  fHintingTables.Assign(aSource.fHintingTables);
  fGaspRanges.Assign(aSource.fGaspRanges);
  fFeatureSet->AssignVL14(*aSource.fFeatureSet);
}

}  // namespace vc
