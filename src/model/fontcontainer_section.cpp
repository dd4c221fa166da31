// The font's section of the project file: a fixed header with one offset
// per sub-stream, then the sub-streams (axes, masters, instances, STAT
// data, global metrics, palettes, tags, glyphs, characters, features,
// variation sequences, gasp ranges, raw tables, variable fonts, helper
// layers, background anchors), and the readers of the older project blocks
// PROP, LUTL and GLYF.
//
// The section is written into a scratch buffer and copied to the target
// once complete. It is read through windows: the section ends at the end of
// the stream, each sub-stream at the next sub-stream's start, each glyph
// record at its offset-table entry. A section that fails to read leaves the
// font as empty as it was before.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_glyphanchors.h"
#include "model/component_record_flags.h"
#include "model/fontcontainer.h"
#include "model/kept_table_order.h"
#include "model/vellumcraft_project_properties.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "runtime/parallel_for.h"
#include "runtime/streams_memoryview.h"
#include "runtime/streams_substream.h"
#include "runtime/utils_format.h"
#include "variation/font_master.h"

namespace vc {

namespace {

constexpr int32_t kFontSectionVersion = 29;
constexpr int32_t kGlyphSectionFormat = 21;
constexpr int32_t kHelperLayerVersion = 21;
// Glyph records of formats below this one hold their glyphs' helper layers.
constexpr int32_t kHelperLayersInRecordsBelow = 15;
constexpr int kOffsetCount = 21;
constexpr int64_t kHeaderFixed = 12;
// Fonts of at least this many glyphs read their glyphs' master layers on
// worker threads, in chunks of this many glyphs.
constexpr int32_t kParallelGlyphRecords = 64;
constexpr size_t kGlyphRecordChunk = 16;

// The header's sub-streams, by their place in the offset table.
enum TSubStreamIndex {
  ssAxes, ssMasters, ssInstances, ssStat, ssGlobalMetrics, ssNames, ssPalettes, ssTags, ssGlyphs,
  ssCharacters, ssFeatures, ssUVS, ssGasp, ssUnknownTables, ssHintingTables, ssNote, ssVariableFonts,
  ssHelperLayers, ssBackgroundAnchors, ssComponentFlags, ssImportedTables,
};

// The number of offsets a header of version aVersion holds.
int OffsetCountOf(int32_t aVersion) {
  if (aVersion >= 29) return 21;
  if (aVersion >= 28) return 20;
  if (aVersion >= 22) return 19;
  if (aVersion >= 21) return 18;
  if (aVersion >= 19) return 17;
  return 16;
}

int32_t Offset32(int64_t aValue, const char* aWhat) {
  if (aValue < 0 || aValue > std::numeric_limits<int32_t>::max())
    throw EWriteException(Format("The %s offset (%d) does not fit its 32-bit field", {aWhat, aValue}));
  return static_cast<int32_t>(aValue);
}

int32_t ReadCount(TStream& aStream, int64_t aMinEntry, const char* aWhat) {
  const int32_t count = ReadInt32(aStream);
  if (count < 0 || count > aStream.Remaining() / aMinEntry)
    throw EReadException(Format("The %s count %d does not fit the section", {aWhat, count}));
  return count;
}

// What the imported font file held (TFontContainer::TImportedTables): the
// table tags as four characters each, then the GSUB and the GPOS script tags
// and the Macintosh control codes as 32-bit numbers, each list behind its
// 32-bit count.
void SaveImportedTables(const TFontContainer::TImportedTables& aTables, TStream& aStream) {
  WriteInt32(aStream, static_cast<int64_t>(aTables.Tables.size()));
  for (const std::string& tag : aTables.Tables) {
    std::string padded = tag.substr(0, 4);
    padded.resize(4, ' ');
    aStream.WriteBuffer(padded.data(), 4);
  }
  for (const std::vector<uint32_t>* scripts : {&aTables.GSUBScripts, &aTables.GPOSScripts}) {
    WriteInt32(aStream, static_cast<int64_t>(scripts->size()));
    for (uint32_t tag : *scripts) WriteCardinal(aStream, tag);
  }
  WriteInt32(aStream, static_cast<int64_t>(aTables.MacintoshControlCodes.size()));
  for (int32_t code : aTables.MacintoshControlCodes) WriteInt32(aStream, code);
}

TFontContainer::TImportedTables ReadImportedTables(TStream& aStream) {
  TFontContainer::TImportedTables tables;
  const int32_t count = ReadCount(aStream, 4, "imported table");
  for (int32_t i = 0; i < count; ++i) {
    std::string tag(4, ' ');
    aStream.ReadBuffer(tag.data(), 4);
    tables.Tables.push_back(std::move(tag));
  }
  for (std::vector<uint32_t>* scripts : {&tables.GSUBScripts, &tables.GPOSScripts}) {
    const int32_t n = ReadCount(aStream, 4, "imported script");
    for (int32_t i = 0; i < n; ++i) scripts->push_back(ReadCardinal(aStream));
  }
  const int32_t codes = ReadCount(aStream, 4, "imported control code");
  for (int32_t i = 0; i < codes; ++i) tables.MacintoshControlCodes.push_back(ReadInt32(aStream));
  return tables;
}

// The helper layers of the font's glyphs, in glyph order. A glyph's helper
// layers are replaced by those read; when aGlyphsHoldHelpers is false no
// glyph has any yet, so a glyph with none to read keeps its layers as they
// are without a visit.
void ReadHelperLayerSection(TFontContainer& aFont, TStream& aStream, int32_t aVersion, bool aGlyphsHoldHelpers) {
  const int32_t count = ReadCount(aStream, 4, "helper-layer glyph");
  const int32_t glyphs = std::min(count, aFont.Count());
  TFontMasters& masters = aFont.FontMasters();
  const TGlyphAnchors* anchors = &aFont.FeatureSet().Anchors();
  for (int32_t i = 0; i < glyphs; ++i) {
    if (!aGlyphsHoldHelpers && aStream.Remaining() >= 4) {
      const int64_t position = aStream.Position();
      if (ReadInt32(aStream) == 0) continue;
      aStream.SetPosition(position);
    }
    aFont.Items(i)->Layers()->LoadAuxiliaryFromStream(aStream, kHelperLayerVersion, aVersion, masters, anchors);
  }
}

// Whether no layer's outline holds a component placing a glyph (so that
// the layers use no glyph: see TOutlineElements::UsesGlyph).
bool LayersPlaceNoGlyph(const std::vector<std::unique_ptr<TGlyphLayerNew>>& aLayers) {
  for (const auto& layer : aLayers)
    for (const auto& e : layer->Outline().Elements()) {
      const TOutlineComponent* c = e->AsComponent();
      if (c && c->Component().GetGlyph()) return false;
    }
  return true;
}

// The font the section is read into goes back to the state of a new
// container when the read fails.
void ResetToEmpty(TFontContainer& aFont, TVFVariableFonts& aVariableFonts) {
  aFont.ClearAll();
  aFont.GlobalMetrics().Assign(TGlobalMetrics());
  aVariableFonts.Clear();
}

}  // namespace

// ---------------------------------------------------------------- writing

void TFontContainer::SaveToProjectStreamEx(TStream& aStream) {
  // Glyph records and helper layers refer to masters, tags and anchor
  // classes by their current ids.
  UpdateIndexes();
  fTags.RebuildIds();
  fFontMasters->RebuildIds();
  fFeatureSet->RebuildIds();
  TMemoryStream section;
  section.SetSize(kHeaderFixed + 4 * kOffsetCount);
  section.Seek(0, TSeekOrigin::soEnd);
  int32_t offsets[kOffsetCount] = {};
  auto mark = [&](TSubStreamIndex aIndex) { offsets[aIndex] = Offset32(section.Position(), "sub-stream"); };

  mark(ssAxes);
  fVariationAxes.SaveToProjectStream(section);
  mark(ssMasters);
  fFontMasters->SaveToProjectStream(section);
  mark(ssInstances);
  fVarInstances->SaveToProjectStream(section);
  mark(ssStat);
  fStyleAttributes->SaveToProjectStream(section);
  mark(ssGlobalMetrics);
  fGlobalMetrics.SaveToStream(section);
  mark(ssPalettes);
  fPalettes.SaveToStream(section);
  mark(ssTags);
  fTags.SaveToStream(section);
  mark(ssGlyphs);
  SaveGlyphOutlinesToProjectStream(section);
  mark(ssCharacters);
  SaveCharactersToStream(section);
  mark(ssFeatures);
  fFeatureSet->SaveToProjectStreamEx(section);
  section.Seek(0, TSeekOrigin::soEnd);
  mark(ssUVS);
  SaveUVSToStream(section);
  mark(ssGasp);
  fGaspRanges.SaveToStream(section);
  mark(ssUnknownTables);
  {
    // The file's tables hold ids by the glyph order the file is read in
    // (a table that cannot follow the glyphs is not written).
    TUnknownTables tables;
    std::vector<std::string> stale;
    KeptTablesInGlyphOrder(*this, tables, stale);
    tables.SaveToStream(section);
  }
  mark(ssHintingTables);
  fHintingTables.SaveToStream(section);
  if (fVariableFonts.Count() > 0) {
    mark(ssVariableFonts);
    fVariableFonts.SaveToStream(section);
  }
  mark(ssHelperLayers);
  SaveHelperLayersToStream(section);
  mark(ssBackgroundAnchors);
  SaveBackgroundAnchorsToStream(section);
  mark(ssComponentFlags);
  SaveComponentRecordFlags(*this, section);
  mark(ssImportedTables);
  SaveImportedTables(fImportedTables, section);

  section.SetPosition(0);
  WriteInt32(section, kFontSectionVersion);
  WriteCardinal(section, fFontId);
  WriteByte(section, fIsSymbol ? 1 : 0);
  WriteByte(section, fIncludesVertical ? 1 : 0);
  WriteByte(section, 0);
  WriteByte(section, 0);
  for (int32_t offset : offsets) WriteInt32(section, offset);
  section.SaveToStream(aStream);
  aStream.Seek(0, TSeekOrigin::soEnd);
}

void TFontContainer::SaveGlyphOutlinesToProjectStream(TStream& aStream) {
  const int64_t start = aStream.Position();
  const int32_t n = Count();
  WriteInt32(aStream, kGlyphSectionFormat);
  WriteInt32(aStream, n);
  const std::vector<uint8_t> table(4 + 4 * size_t(n), 0);
  aStream.WriteBuffer(table.data(), static_cast<int64_t>(table.size()));
  TIntegerList offsets;
  for (int32_t i = 0; i < n; ++i) {
    DoProgress("Processing glyph outlines", static_cast<int>(std::lround(100.0 * i / n)));
    fItems[size_t(i)]->SaveGlyphToStreamVL14(aStream);
    PadStreamToBoundary(aStream, 4);
    offsets.Add(Offset32(aStream.Position() - start, "glyph record"));
  }
  const int64_t end = aStream.Position();
  aStream.SetPosition(start + 8);
  offsets.SaveToStream(aStream);
  aStream.SetPosition(end);
}

void TFontContainer::SaveCharactersToStream(TStream& aStream) {
  TCharacterList& characters = *fCharacters;
  std::vector<std::pair<int64_t, int32_t>> entries;
  entries.reserve(size_t(characters.Count()));
  for (int32_t i = 0; i < characters.Count(); ++i) {
    const TCharacterContainer* c = characters.GetItem(i);
    if (!c->Glyph()) continue;
    entries.emplace_back(c->Codepoint(), c->Glyph()->GlyphIndex());
  }
  WriteInt32BE(aStream, static_cast<int64_t>(entries.size()));
  for (const auto& [codepoint, glyph] : entries) {
    WriteInt32BE(aStream, codepoint);
    WriteInt32BE(aStream, glyph);
  }
}

void TFontContainer::SaveUVSToStream(TStream& aStream) { fUniVarSequences->SaveToStream(aStream); }

void TFontContainer::SaveHelperLayersToStream(TStream& aStream) {
  WriteInt32(aStream, Count());
  for (TGlyphContainer* glyph : fItems) glyph->Layers()->SaveAuxiliaryToStream(aStream);
}

void TFontContainer::SaveBackgroundAnchorsToStream(TStream& aStream) {
  WriteInt32(aStream, Count());
  for (TGlyphContainer* glyph : fItems) glyph->SaveBackgroundAnchorsToUndoStream(aStream);
}

// ---------------------------------------------------------------- reading

void TFontContainer::LoadFromProjectStreamEx(TStream& aStream) {
  const int64_t start = aStream.Position();
  const int64_t size = aStream.Size() - start;
  if (size < 0) throw EReadException("The font section starts beyond the stream");
  // The readers below take many small fields through nested windows: over
  // a stream in memory the windows read the bytes directly.
  TReadWindow sectionWindow(aStream, start, size);
  TStream& section = sectionWindow;

  const int32_t version = ReadInt32(section);
  const uint32_t fontId = ReadCardinal(section);
  const bool isSymbol = ReadByte(section) != 0;
  const bool includesVertical = ReadByte(section) != 0;
  ReadByte(section);
  ReadByte(section);
  const int stored = OffsetCountOf(version);
  const int64_t headerSize = kHeaderFixed + 4 * int64_t(stored);
  int64_t offsets[kOffsetCount] = {};
  for (int i = 0; i < stored; ++i) offsets[i] = ReadInt32(section);
  for (int i = 0; i < stored; ++i)
    if (offsets[i] != 0 && (offsets[i] < headerSize || offsets[i] > size))
      throw EReadException(Format("The font section's offset %d (%d) lies outside the section", {i + 1, offsets[i]}));
  for (int i : {ssAxes, ssMasters, ssInstances, ssStat, ssGlobalMetrics, ssPalettes, ssTags, ssGlyphs, ssCharacters,
                ssFeatures, ssUVS, ssGasp, ssUnknownTables, ssHintingTables})
    if (offsets[i] == 0) throw EReadException(Format("The font section lacks its sub-stream %d", {i + 1}));

  // A sub-stream ends where the next one (by position) starts.
  auto window = [&](int aIndex) {
    int64_t end = size;
    for (int i = 0; i < stored; ++i)
      if (offsets[i] > offsets[aIndex] && offsets[i] < end) end = offsets[i];
    return TReadWindow(section, offsets[aIndex], end - offsets[aIndex]);
  };

  const uint32_t oldId = fFontId;
  const bool oldSymbol = fIsSymbol;
  const bool oldVertical = fIncludesVertical;
  BeginUpdate();
  try {
    fFontId = fontId;
    fIsSymbol = isSymbol;
    fIncludesVertical = includesVertical;
    { TReadWindow s = window(ssAxes); fVariationAxes.LoadFromProjectStream(s); }
    { TReadWindow s = window(ssMasters); fFontMasters->LoadFromProjectStream(s); }
    { TReadWindow s = window(ssInstances); fVarInstances->LoadFromProjectStream(s); }
    { TReadWindow s = window(ssStat); fStyleAttributes->LoadFromProjectStream(s); }
    { TReadWindow s = window(ssGlobalMetrics); fGlobalMetrics.LoadFromStream(s, version); }
    if (offsets[ssNames] > 0) { TReadWindow s = window(ssNames); LoadFontNamesFromStream(s); }
    { TReadWindow s = window(ssPalettes); fPalettes.LoadFromStream(s, version); }
    { TReadWindow s = window(ssTags); fTags.LoadFromStream(s); }
    // Glyph records of older formats carry helper layers; newer glyphs get
    // theirs from the helper-layer sub-stream only.
    bool recordsHoldHelpers = true;
    {
      TReadWindow s = window(ssGlyphs);
      TStream& glyphs = s;
      if (glyphs.Remaining() >= 4) {
        const int64_t position = glyphs.Position();
        recordsHoldHelpers = ReadInt32(glyphs) < kHelperLayersInRecordsBelow;
        glyphs.SetPosition(position);
      }
      LoadGlyphOutlinesFromStreamVL14(glyphs);
    }
    { TReadWindow s = window(ssCharacters); LoadChararactersFromStream(s); }
    { TReadWindow s = window(ssFeatures); fFeatureSet->LoadFromProjectStreamEx(s); }
    if (offsets[ssHelperLayers] > 0) {
      TReadWindow s = window(ssHelperLayers);
      ReadHelperLayerSection(*this, s, version, recordsHoldHelpers);
    }
    if (offsets[ssBackgroundAnchors] > 0) { TReadWindow s = window(ssBackgroundAnchors); LoadBackgroundAnchorsFromStream(s); }
    if (offsets[ssComponentFlags] > 0) { TReadWindow s = window(ssComponentFlags); LoadComponentRecordFlags(*this, s); }
    // A project of an older version does not say what the file held: the
    // export then writes what the model holds, as those versions did.
    fImportedTables = {};
    if (offsets[ssImportedTables] > 0) { TReadWindow s = window(ssImportedTables); fImportedTables = ReadImportedTables(s); }
    { TReadWindow s = window(ssUVS); LoadUVSFromStream(s); }
    { TReadWindow s = window(ssGasp); fGaspRanges.LoadFromStream(s); }
    { TReadWindow s = window(ssUnknownTables); fUnknownTables.LoadFromStream(s); }
    BindKeptTables(*this);
    { TReadWindow s = window(ssHintingTables); fHintingTables.LoadFromStream(s); }
    if (offsets[ssNote] > 0) {
      TReadWindow s = window(ssNote);
      std::string note = ReadUnicodeString(s);
      if (TFontMaster* master = fFontMasters->DefaultMaster()) master->SetNote(note);
    }
    if (version >= 19 && offsets[ssVariableFonts] > 0) {
      TReadWindow s = window(ssVariableFonts);
      fVariableFonts.LoadFromStream(s);
    }

    TFontMaster* master = fFontMasters->DefaultMaster();
    fLayerInstance.SetLayer(master);
    if (master) {
      master->SetSelected(true);
      if (fVarInstances->Count() > 0) {
        fVarInstances->ClearSelection();
        const int index = fVarInstances->FindByCoordinates(master->Coordinates());
        fVarInstances->Items(index >= 0 ? index : 0).Selected = true;
      }
    }
  } catch (...) {
    try {
      ResetToEmpty(*this, fVariableFonts);
      fFontId = oldId;
      fIsSymbol = oldSymbol;
      fIncludesVertical = oldVertical;
    } catch (...) {
    }
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
  aStream.SetPosition(start + size);
}

void TFontContainer::LoadGlyphOutlinesFromStreamVL14(TStream& aStream) {
  const int64_t size = aStream.Size() - aStream.Position();
  TReadWindow sectionWindow(aStream, aStream.Position(), size);
  TStream& section = sectionWindow;
  const int32_t format = ReadInt32(section);
  const int32_t n = ReadInt32(section);
  if (n < 0 || n > section.Remaining() / 8)
    throw EReadException(Format("The glyph count %d does not fit the glyph section", {n}));
  TIntegerList offsetList;
  offsetList.LoadFromStream(section);
  if (offsetList.Count() != n)
    throw EReadException(Format("The glyph section holds %d offsets for %d glyphs", {offsetList.Count(), n}));
  // Read once per record on every thread below: taken in place.
  const int32_t* const offsets = offsetList.Items().data();
  int64_t previous = section.Position();
  for (int32_t i = 0; i < n; ++i) {
    const int64_t next = offsets[i];
    if (next <= previous || next > size)
      throw EReadException(Format("The end of glyph record %d (%d) lies outside the glyph section", {i, next}));
    previous = next;
  }

  BeginUpdate();
  try {
    SetGlyphCount(n);
    for (TGlyphContainer* glyph : fItems) glyph->DoStateChange({TGlyphContainerState::gsLoading}, {});
    const int64_t firstRecord = section.Position();
    // The records' fixed fields and master layers, most of a record's
    // work, are read aside on worker threads first (each glyph's own
    // objects only); the records are then read in glyph order, taking
    // those over.
    std::vector<TGlyphContainer::TDecodedRecordVL14> decoded;
    // Per glyph: its decoded layers place no glyph (told on the worker
    // threads); and, for the glyphs read so far, their layers as read place
    // no glyph, which spares the containment checks of the glyphs read
    // later a walk through their layers.
    std::vector<uint8_t> decodedPlaceNone, placeNone;
    const std::function<bool(const IComponentGlyph&)> readPlacesNoGlyph = [&](const IComponentGlyph& aGlyph) {
      const int32_t index = aGlyph.GlyphIndex();
      return index >= 0 && index < n && placeNone[size_t(index)] &&
             static_cast<const IComponentGlyph*>(fItems[size_t(index)]) == &aGlyph;
    };
    const uint8_t* memory = StreamMemory(section);
    if (n >= kParallelGlyphRecords && memory) {
      decoded.resize(size_t(n));
      decodedPlaceNone.assign(size_t(n), 0);
      placeNone.assign(size_t(n), 0);
      ParallelForEachIndex(size_t(n), kGlyphRecordChunk, SIZE_MAX, [&](size_t i) {
        const int64_t begin = i == 0 ? firstRecord : offsets[int32_t(i) - 1];
        TMemoryViewStream record(memory + begin, offsets[int32_t(i)] - begin);
        fItems[i]->DecodeGlyphRecordVL14(record, format, decoded[i]);
        decodedPlaceNone[i] = decoded[i].Layers.Valid && LayersPlaceNoGlyph(decoded[i].Layers.Layers);
      });
    }
    int64_t recordStart = firstRecord;
    for (int32_t i = 0; i < n; ++i) {
      TReadWindow record(section, recordStart, offsets[i] - recordStart);
      if (decoded.empty()) {
        fItems[size_t(i)]->LoadGlyphFromStreamVL14(record, format, nullptr);
      } else {
        TGlyphLayers::TDecodedMasterLayers& layers = decoded[size_t(i)].Layers;
        const bool valid = layers.Valid;
        const size_t count = layers.Layers.size();
        layers.PlacesNoGlyph = &readPlacesNoGlyph;
        fItems[size_t(i)]->LoadGlyphFromStreamVL14(record, format, &decoded[size_t(i)]);
        // Taken over (no longer valid), and no layer added since.
        placeNone[size_t(i)] = decodedPlaceNone[size_t(i)] && valid && !layers.Valid &&
                               fItems[size_t(i)]->Layers()->Count() == static_cast<int32_t>(count);
      }
      recordStart = offsets[i];
    }
    decoded.clear();
    InitCompositeConnections();
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

void TFontContainer::LoadChararactersFromStream(TStream& aStream) {
  fCharacters->Clear();
  const int32_t count = ReadInt32BE(aStream);
  if (count < 0 || count > aStream.Remaining() / 8)
    throw EReadException(Format("The character count %d does not fit the section", {count}));
  fCharacters->Reserve(count);
  // The pairs (big-endian code point and glyph index) fit the section: they
  // are read at once and taken apart in memory.
  std::vector<uint8_t> pairs(size_t(count) * 8);
  if (count > 0) aStream.ReadBuffer(pairs.data(), static_cast<int64_t>(pairs.size()));
  const auto int32At = [&](size_t aOffset) {
    const uint8_t* b = pairs.data() + aOffset;
    return static_cast<int32_t>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
  };
  for (int32_t i = 0; i < count; ++i) {
    const int32_t codepoint = int32At(8 * size_t(i));
    const int32_t glyph = int32At(8 * size_t(i) + 4);
    if (codepoint < 0) throw EReadException(Format("Invalid code point %d in the character section", {codepoint}));
    if (!ValidGlyphId(glyph))
      throw EReadException(Format("The character U+%.4X names glyph %d of %d", {codepoint, glyph, Count()}));
    AddCharacter(codepoint, glyph);
  }
}

void TFontContainer::LoadUVSFromStream(TStream& aStream) { fUniVarSequences->LoadFromStream(aStream); }

void TFontContainer::LoadHelperLayersFromStream(TStream& aStream, int32_t aVersion) {
  ReadHelperLayerSection(*this, aStream, aVersion, true);
}

void TFontContainer::LoadBackgroundAnchorsFromStream(TStream& aStream) {
  const int32_t count = ReadCount(aStream, 4, "background-anchor glyph");
  const int32_t glyphs = std::min(count, Count());
  for (int32_t i = 0; i < glyphs; ++i) fItems[size_t(i)]->LoadBackgroundAnchorsFromUndoStream(aStream);
}

void TFontContainer::LoadFontNamesFromStream(TStream& aStream) {
  // The names need a real instance at the default location: the
  // placeholder GetDefaultVarInstance answers otherwise would lose them.
  TFontMaster* master = fFontMasters->DefaultMaster();
  TVarInstance* instance = nullptr;
  if (!master || !fVarInstances->FindByCoordinates(master->Coordinates(), instance)) {
    ForceDefaultInstance();
    fFontMasters->DefaultMaster()->SetSelected(false);
    fVarInstances->FindByCoordinates(fFontMasters->DefaultMaster()->Coordinates(), instance);
  }
  TFontNaming naming;
  naming.LoadFromStream(aStream, fGlobalMetrics, *instance);
  FixFontNames();
}

// ---------------------------------------------------------------- version 13 blocks

void TFontContainer::LoadGlyphOutlinesFromStreamVL13(TStream& aStream, bool aDispatch) {
  const int64_t size = aStream.Size() - aStream.Position();
  TSubStream block(aStream, aStream.Position(), size);
  const uint32_t format = ReadUInt32BE(block);
  if (format > uint32_t(INT32_MAX)) throw EReadException(Format("Invalid outline block format %d", {format}));
  const uint32_t n = ReadUInt32BE(block);
  if (n > uint64_t(block.Remaining()) / 4)
    throw EReadException(Format("The outline count %d does not fit the block", {n}));
  if (int64_t(n) > Count())
    throw EReadException(Format("The outline block holds %d glyphs, the font %d", {n, Count()}));
  std::vector<int64_t> offsets(n);
  int64_t previous = block.Position() + 4 * int64_t(n);
  for (uint32_t i = 0; i < n; ++i) offsets[i] = ReadUInt32BE(block);
  for (uint32_t i = 0; i < n; ++i) {
    if (offsets[i] < previous || offsets[i] > size)
      throw EReadException(Format("The end of outline %d (%d) lies outside the block", {i, offsets[i]}));
    previous = offsets[i];
  }
  BeginUpdate();
  try {
    for (uint32_t i = 0; i < n; ++i) fItems[i]->DoStateChange({TGlyphContainerState::gsLoading}, {});
    int64_t recordStart = block.Position();
    for (uint32_t i = 0; i < n; ++i) {
      TSubStream record(block, recordStart, offsets[i] - recordStart);
      fItems[i]->LoadGlyphOutlineFromProjectStreamVL13(record, int32_t(format));
      recordStart = offsets[i];
    }
    InitCompositeConnections();
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(aDispatch);
}

void TFontContainer::LoadGlyphPropsFromStreamVL13(TStream& aStream, int32_t aGlyphCount) {
  const int32_t format = ReadInt32(aStream);
  if (format == 0) return;
  ReadInt32(aStream);
  const int32_t glyphs = std::min(aGlyphCount, Count());
  BeginUpdate();
  try {
    for (int32_t i = 0; i < glyphs; ++i) fItems[size_t(i)]->LoadPropertiesFromStreamVL13(aStream, format);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

}  // namespace vc
