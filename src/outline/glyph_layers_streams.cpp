// The binary forms of a glyph's layer stack: the master, helper and smart
// layer streams of the project file, and the complete, universal,
// deleted-masters and outline-only streams of undo steps and the clipboard.
//
// Every reader parses into new layer objects first and touches the stack
// (and the font's masters) only once the whole stream has been read.

#include "outline/glyph_layers.h"

#include <algorithm>
#include <functional>
#include <set>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_glyphanchors.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "variation/ds_location.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace vc {

namespace {

using TLayerVector = std::vector<std::unique_ptr<TGlyphLayerNew>>;

// The complete stream and the undo streams carry records of the newest
// layer version; their helper section always holds both anchor records.
constexpr int32_t kCurrentLayerVersion = 21;
// Passed along when the complete stream is read. Being at least kBackgroundAnchorsVersion, it
// makes the reader expect the background anchor slot that WriteHelperLayers writes for each
// helper.
constexpr int32_t kCurrentContainerVersion = 27;
// Helper anchors are read from this layer version on, the background
// anchors from this container version on.
constexpr int32_t kHelperAnchorsVersion = 15;
constexpr int32_t kBackgroundAnchorsVersion = 23;
// Smart layer entries of older versions have no master index in front of the name.
constexpr int32_t kSmartMasterVersion = 13;

// The smallest entry of each stream, for checking counts.
constexpr int64_t kMinMasterEntry = 4;
// Master index, name length, two flags, color and opacity: 20 bytes for a helper with an empty
// name, before its layer record.
constexpr int64_t kMinHelperEntry = 4 + 2 + 1 + 1 + 4 + 8;
// Name length and axis count. The master index is left out of the sum because older entries lack
// it.
constexpr int64_t kMinSmartEntry = 2 + 4;
// The stack position and the master index.
constexpr int64_t kMinUndoEntry = 8;

// The offset-table record of a layer: six offsets, the last one to the
// path decorations (a count and fixed-size entries) that close it.
constexpr int64_t kOffsetTableSize = 24;
constexpr int64_t kDecorationRecordSize = 36;

// A count of entries at least aMinEntry bytes long that the rest of the
// stream can hold.
int32_t ReadCount(TStream& aStream, int64_t aMinEntry, const char* aWhat) {
  // The remaining bytes are divided rather than the count multiplied, so a huge count cannot
  // overflow the test. With 100 bytes left and entries of at least 20, a count of 5 passes and 6
  // raises. This bounds the count before anything is allocated for it; the entries themselves can
  // still run short.
  const int32_t count = ReadInt32(aStream);
  if (count < 0 || count > aStream.Remaining() / aMinEntry)
    throw EReadException(Format("The %s count %d does not fit the stream", {aWhat, count}));
  return count;
}

// The length is in bytes, two for each UTF-16 unit, which is why an odd one is refused. It is
// checked against the stream before the text is read.
std::string ReadName(TStream& aStream) {
  const uint16_t length = ReadUInt16BE(aStream);
  if (length % 2 != 0) throw EReadException(Format("A layer name has an odd byte length (%d)", {length}));
  aStream.CheckRemaining(length);
  return ReadWideCharsBE(aStream, length);
}

// Raises EWriteException for a name longer than 65534 bytes.
void WriteName(TStream& aStream, const std::string& aName) { WriteWideStringBE(aStream, aName); }

// The master's index in its list; -1 for none.
int32_t MasterIndexOf(const TGlyphLayerNew& aLayer) {
  return aLayer.MasterRef() ? aLayer.MasterRef()->ItemIndex() : -1;
}

// Raises instead of writing -1, because RequiredMaster would refuse that index on reading.
int32_t RequiredMasterIndex(const TGlyphLayerNew& aLayer) {
  if (!aLayer.MasterRef()) throw EWriteException("A master layer without master cannot be written");
  return aLayer.MasterRef()->ItemIndex();
}

// The pointer refers into the font's master list, which keeps ownership.
TFontMaster* RequiredMaster(TFontMasters& aMasters, int32_t aIndex) {
  if (aIndex < 0 || aIndex >= aMasters.Count())
    throw EReadException(Format("The master index %d lies outside the font's %d masters", {aIndex, aMasters.Count()}));
  return &aMasters.Items(aIndex);
}

// An index outside the list, -1 included, gives null instead of an error: helper and smart layers
// may exist without a master.
TFontMaster* OptionalMaster(TFontMasters& aMasters, int32_t aIndex) {
  return aIndex >= 0 && aIndex < aMasters.Count() ? &aMasters.Items(aIndex) : nullptr;
}

// An anchor-set list record of a helper or its background into aAnchors.
// Without the font's glyph anchors only an empty record can be taken.
void ReadHelperAnchors(TStream& aStream, TVarAnchorSetList& aAnchors, const TGlyphAnchors* aGlyphAnchors) {
  if (aGlyphAnchors) {
    TGlyphLayers::LoadHelperLayerAnchors(aStream, aAnchors, *aGlyphAnchors);
    return;
  }
  // The empty record is still consumed, 4 bytes, so that the reader stays in step with what
  // follows.
  const int32_t count = ReadInt32(aStream);
  if (count < 0) throw EReadException(Format("The anchor set count %d is negative", {count}));
  if (count > 0) throw FontException("Helper layer anchors cannot be read without the font's glyph anchors");
}

// The writers fill a memory buffer and hand it over here at the end, so an exception while a layer
// is being written leaves the target stream untouched.
void Flush(const TMemoryStream& aBuffer, TStream& aStream) {
  aStream.WriteBuffer(aBuffer.Bytes().data(), static_cast<int64_t>(aBuffer.Bytes().size()));
}

// A section of aLength bytes (checked against the stream) as a stream of
// its own, so that its reader cannot reach past it.
TBytesStream ReadSection(TStream& aStream, const char* aWhat) {
  // The whole section is consumed whatever its reader makes of it, so the next section starts at
  // the right place.
  const int32_t length = ReadInt32(aStream);
  if (length < 0 || length > aStream.Remaining())
    throw EReadException(Format("The %s section length %d does not fit the stream", {aWhat, length}));
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (length > 0) aStream.ReadBuffer(bytes.data(), length);
  return TBytesStream(std::move(bytes));
}

// Writes a 0 as placeholder, lets aWrite append the content, then goes back to fill in the length
// without its own 4 bytes. A section starting at 10 and ending at 34 gets 34 - 10 - 4 = 20. The
// position returns to the end, or the next section would overwrite this one.
void WriteSection(TMemoryStream& aBuffer, const std::function<void(TMemoryStream&)>& aWrite) {
  const int64_t start = aBuffer.Position();
  WriteInt32(aBuffer, 0);
  aWrite(aBuffer);
  const int64_t end = aBuffer.Position();
  aBuffer.SetPosition(start);
  WriteInt32(aBuffer, end - start - 4);
  aBuffer.SetPosition(end);
}

// ---------------------------------------------------------------- per kind

void WriteMasterLayers(const TGlyphLayers& aStack, TStream& aStream) {
  // The count comes from MasterCount while the loop tests LayerKind; the two must agree, since the
  // reader takes exactly as many entries as the count says.
  WriteInt32(aStream, aStack.MasterCount());
  for (int32_t i = 0; i < aStack.Count(); ++i) {
    TGlyphLayerNew* layer = aStack.Items(i);
    if (layer->LayerKind() != TGlyphLayerKind::glkMaster) continue;
    WriteInt32(aStream, RequiredMasterIndex(*layer));
    layer->SaveToStreamVL14(aStream);
  }
}

// The new layers know aStack as their stack but are not in it yet. If a later entry raises, the
// vector destroys them and the stack keeps its old layers.
TLayerVector ReadMasterLayers(TGlyphLayers& aStack, TStream& aStream, int32_t aVersion, TFontMasters& aMasters) {
  const int32_t count = ReadCount(aStream, kMinMasterEntry, "master layer");
  TLayerVector read;
  for (int32_t i = 0; i < count; ++i) {
    TFontMaster* master = RequiredMaster(aMasters, ReadInt32(aStream));
    read.push_back(std::make_unique<TGlyphLayerMaster>(&aStack, master));
    read.back()->LoadFromStreamVL14(aStream, aVersion);
  }
  return read;
}

// The count stands before the entries, so the helpers are counted in a pass of their own.
// aUniversal selects the form of the layer record only; the fields around it are the same in both.
void WriteHelperLayers(const TGlyphLayers& aStack, TStream& aStream, bool aUniversal) {
  int32_t count = 0;
  for (int32_t i = 0; i < aStack.Count(); ++i) count += aStack.Items(i)->LayerKind() == TGlyphLayerKind::glkHelper;
  WriteInt32(aStream, count);
  for (int32_t i = 0; i < aStack.Count(); ++i) {
    auto* helper = dynamic_cast<TGlyphLayerDesignHelper*>(aStack.Items(i));
    if (!helper || helper->LayerKind() != TGlyphLayerKind::glkHelper) continue;
    WriteInt32(aStream, MasterIndexOf(*helper));
    WriteName(aStream, helper->Name);
    WriteBoolean(aStream, helper->LayerVisible);
    WriteBoolean(aStream, helper->LayerLocked);
    WriteCardinal(aStream, helper->LayerColor);
    WriteDouble(aStream, helper->LayerOpacity);
    if (aUniversal)
      helper->SaveToStreamVL14Universal(aStream);
    else
      helper->SaveToStreamVL14(aStream);
    TGlyphLayers::SaveHelperLayerAnchors(aStream, helper->Anchors());
    // BackgroundIfExists is asked so that saving does not create a background. The 0 written in
    // its absence keeps the slot present for the reader.
    if (TBackgroundLayer* background = helper->BackgroundIfExists())
      TGlyphLayers::SaveHelperLayerAnchors(aStream, background->Anchors());
    else
      WriteInt32(aStream, 0);
  }
}

// Two versions steer the reading: aVersion the layer record and the helper's own anchors,
// aContainerVersion the background anchors. aScale matters for universal records only.
TLayerVector ReadHelperLayers(TGlyphLayers& aStack, TStream& aStream, int32_t aVersion, int32_t aContainerVersion,
                              TFontMasters& aMasters, bool aUniversal, double aScale,
                              const TGlyphAnchors* aGlyphAnchors) {
  const int32_t count = ReadCount(aStream, kMinHelperEntry, "helper layer");
  TLayerVector read;
  for (int32_t i = 0; i < count; ++i) {
    auto helper = std::make_unique<TGlyphLayerDesignHelper>(&aStack, OptionalMaster(aMasters, ReadInt32(aStream)));
    helper->Name = ReadName(aStream);
    helper->LayerVisible = ReadBoolean(aStream);
    helper->LayerLocked = ReadBoolean(aStream);
    helper->LayerColor = ReadCardinal(aStream);
    helper->LayerOpacity = ReadDouble(aStream);
    if (aUniversal)
      helper->LoadFromStreamVL14Universal(aStream, aVersion, aScale);
    else
      helper->LoadFromStreamVL14(aStream, aVersion);
    if (aVersion >= kHelperAnchorsVersion) ReadHelperAnchors(aStream, helper->Anchors(), aGlyphAnchors);
    if (aContainerVersion >= kBackgroundAnchorsVersion) {
      // A 0 stands for no background anchors; anything else starts a record.
      const int64_t slot = aStream.Position();
      if (ReadInt32(aStream) != 0) {
        // The four bytes just read are the beginning of the record itself, so the stream goes back
        // before the record is read in full.
        aStream.SetPosition(slot);
        // Called for its effect: it makes sure that there is a background for the next line to
        // use.
        helper->Background();
        ReadHelperAnchors(aStream, helper->BackgroundIfExists()->Anchors(), aGlyphAnchors);
      }
    }
    read.push_back(std::move(helper));
  }
  return read;
}

// Layers are counted by LayerKind and written by type. Both tests have to pick the same layers, or
// the count no longer matches the entries.
void WriteSmartLayers(const TGlyphLayers& aStack, TStream& aStream) {
  int32_t count = 0;
  for (int32_t i = 0; i < aStack.Count(); ++i) count += aStack.Items(i)->LayerKind() == TGlyphLayerKind::glkSmart;
  WriteInt32(aStream, count);
  for (int32_t i = 0; i < aStack.Count(); ++i) {
    auto* smart = dynamic_cast<TGlyphLayerSmart*>(aStack.Items(i));
    if (!smart) continue;
    WriteInt32(aStream, MasterIndexOf(*smart));
    WriteName(aStream, smart->Name());
    // The tuple's record does not tell its own length to the reader, which takes the axis count
    // from here and passes it on.
    WriteInt32(aStream, smart->SmartTuple().Count());
    smart->SmartTuple().SaveToStream(aStream);
    smart->SaveToStreamVL14(aStream);
  }
}

TLayerVector ReadSmartLayers(TGlyphLayers& aStack, TStream& aStream, int32_t aVersion, TFontMasters& aMasters) {
  const int32_t count = ReadCount(aStream, kMinSmartEntry, "smart layer");
  TLayerVector read;
  for (int32_t i = 0; i < count; ++i) {
    auto smart = std::make_unique<TGlyphLayerSmart>(&aStack);
    if (aVersion >= kSmartMasterVersion) smart->SetMaster(OptionalMaster(aMasters, ReadInt32(aStream)));
    smart->SetName(ReadName(aStream));
    // Checked at 2 bytes an axis, the least the rest of the stream must hold for the count to be
    // believed.
    const int32_t axes = ReadCount(aStream, 2, "smart axis");
    smart->SmartTuple().LoadFromStream(aStream, axes);
    smart->LoadFromStreamVL14(aStream, kCurrentLayerVersion);
    read.push_back(std::move(smart));
  }
  return read;
}

// Where the offset-table record starting at aStart ends: after its path
// decorations; at aLimit when the record has none.
int64_t UniversalRecordEnd(TStream& aStream, int64_t aStart, int64_t aLimit) {
  // Finds the end from the last of the six offsets, at aStart + 20, which counts from the start of
  // the record. The stream is left wherever the search ended, so the caller has to set the
  // position again.
  if (aLimit - aStart < kOffsetTableSize) throw EReadException("The layer record is shorter than its offset table");
  aStream.SetPosition(aStart + kOffsetTableSize - 4);
  const uint32_t decorations = ReadCardinal(aStream);
  if (decorations == 0) return aLimit;
  // Leaves room for the 4 bytes of the decoration count, which is read next.
  if (decorations > aLimit - aStart - 4) throw EReadException("The layer record's decorations lie outside it");
  aStream.SetPosition(aStart + decorations);
  const int32_t count = ReadInt32(aStream);
  // A record at 100 with its decorations at offset 200 and 2 entries ends at 100 + 200 + 4 + 2 *
  // 36 = 376. The product is formed in 64 bits, so a large count cannot wrap round and slip under
  // the limit.
  const int64_t end = aStart + decorations + 4 + int64_t(std::max(count, 0)) * kDecorationRecordSize;
  if (count < 0 || end > aLimit) throw EReadException("The layer record's decorations lie outside it");
  return end;
}

}  // namespace

// ---------------------------------------------------------------- project streams

void TGlyphLayers::SaveToStreamVL14(TStream& aStream) {
  TMemoryStream buffer;
  WriteMasterLayers(*this, buffer);
  Flush(buffer, aStream);
}

// Replaces the whole stack, helper and smart layers included. Those have to be loaded after this
// call, or they are lost.
void TGlyphLayers::LoadGlyphFromStreamVL14(TStream& aStream, int32_t aVersion, TFontMasters& aMasters) {
  TLayerVector read = ReadMasterLayers(*this, aStream, aVersion, aMasters);
  while (!fItems.empty()) fItems.pop_back();
  fItems = std::move(read);
  Changed();
  InvalidateCompatibility();
  InvalidateInstance();
}

// First half of a load in two steps: parses the layers into aDecoded and leaves this stack's list
// alone. InstallDecodedMasterLayers does the second half. Failure shows only as Valid being false,
// since no exception may leave a noexcept function.
void TGlyphLayers::DecodeMasterLayersVL14(TStream& aStream, int32_t aVersion, TFontMasters& aMasters,
                                          TDecodedMasterLayers& aDecoded) noexcept {
  aDecoded.Valid = false;
  try {
    {
      // While the scope lives, component placements and mutation bumps are collected in the
      // capture, to be checked and carried out at installation.
      TDeferredLoadScope scope(aDecoded.Capture);
      aDecoded.Layers = ReadMasterLayers(*this, aStream, aVersion, aMasters);
    }
    aDecoded.End = aStream.Position();
    // Layers with path decorations are not offered for installation.
    aDecoded.Valid = std::none_of(aDecoded.Layers.begin(), aDecoded.Layers.end(),
                                  [](const auto& l) { return l->PathDecorations().Count() > 0; });
  } catch (...) {
    aDecoded.Valid = false;
  }
  if (!aDecoded.Valid) aDecoded.Layers.clear();
}

// On false neither the stack nor the stream position has changed, so the caller can still read the
// same record with LoadGlyphFromStreamVL14.
bool TGlyphLayers::InstallDecodedMasterLayers(TDecodedMasterLayers& aDecoded, TStream& aStream) {
  if (!aDecoded.Valid) return false;
  // All placements are checked before the first change, because a glyph must not end up containing
  // itself. One refused placement rejects the whole decoded set.
  for (const auto& [owner, placed] : aDecoded.Capture.Placements) {
    // For a placed glyph that itself places none, a longer cycle is impossible. Comparing it with
    // the owner is enough and spares the full check.
    if (placed && owner && aDecoded.PlacesNoGlyph && (*aDecoded.PlacesNoGlyph)(*placed)) {
      // MayPlaceGlyph: a glyph that places no glyph uses its own index only.
      if (placed == owner || placed->GlyphIndex() == owner->GlyphIndex()) return false;
      continue;
    }
    if (!placed || !MayPlaceGlyph(owner, placed)) return false;
  }
  // Carries out the bumps that were counted during decoding, as many as a direct load would have
  // made.
  if (fHost)
    for (int32_t i = 0; i < aDecoded.Capture.MutationBumps; ++i) fHost->BumpMutationToken();
  while (!fItems.empty()) fItems.pop_back();
  fItems = std::move(aDecoded.Layers);
  // The layers have been moved out, so a second installation from the same object must be refused.
  aDecoded.Valid = false;
  Changed();
  InvalidateCompatibility();
  InvalidateInstance();
  // End is an absolute position noted while decoding, so aStream has to hold the same data at the
  // same positions as the stream decoded from.
  aStream.SetPosition(aDecoded.End);
  return true;
}

void TGlyphLayers::SaveAuxiliaryToStream(TStream& aStream) {
  TMemoryStream buffer;
  WriteHelperLayers(*this, buffer, false);
  Flush(buffer, aStream);
}

// The old helpers are removed only after the new ones have been read completely; an error in the
// stream keeps them. The new ones go behind the remaining layers, in stream order.
void TGlyphLayers::LoadAuxiliaryFromStream(TStream& aStream, int32_t aVersion, int32_t aContainerVersion,
                                           TFontMasters& aMasters, const TGlyphAnchors* aGlyphAnchors) {
  TLayerVector read =
      ReadHelperLayers(*this, aStream, aVersion, aContainerVersion, aMasters, false, 1.0, aGlyphAnchors);
  RemoveHelperLayers();
  for (auto& l : read) fItems.push_back(std::move(l));
}

void TGlyphLayers::SaveAuxiliaryToUniversalStream(TStream& aStream) {
  TMemoryStream buffer;
  WriteHelperLayers(*this, buffer, true);
  Flush(buffer, aStream);
}

// Works like LoadAuxiliaryFromStream, but with universal layer records, to which aScale is
// applied.
void TGlyphLayers::LoadAuxiliaryFromUniversalStream(TStream& aStream, int32_t aVersion, int32_t aContainerVersion,
                                                    double aScale, TFontMasters& aMasters,
                                                    const TGlyphAnchors* aGlyphAnchors) {
  TLayerVector read =
      ReadHelperLayers(*this, aStream, aVersion, aContainerVersion, aMasters, true, aScale, aGlyphAnchors);
  RemoveHelperLayers();
  for (auto& l : read) fItems.push_back(std::move(l));
}

void TGlyphLayers::SaveSmartToStream(TStream& aStream) {
  TMemoryStream buffer;
  WriteSmartLayers(*this, buffer);
  Flush(buffer, aStream);
}

// Appends without removing smart layers already present. It expects a stack without them, such as
// LoadGlyphFromStreamVL14 leaves.
void TGlyphLayers::LoadSmartFromStream(TStream& aStream, int32_t aVersion, TFontMasters& aMasters) {
  TLayerVector read = ReadSmartLayers(*this, aStream, aVersion, aMasters);
  for (auto& l : read) fItems.push_back(std::move(l));
}

// ---------------------------------------------------------------- undo and clipboard streams

void TGlyphLayers::SaveCompleteToStream(TStream& aStream) {
  // Three sections, each with its length in front: masters, helpers, smart layers.
  // LoadCompleteFromStream takes them in this order.
  TMemoryStream buffer;
  WriteSection(buffer, [this](TMemoryStream& s) { WriteMasterLayers(*this, s); });
  WriteSection(buffer, [this](TMemoryStream& s) { WriteHelperLayers(*this, s, false); });
  WriteSection(buffer, [this](TMemoryStream& s) { WriteSmartLayers(*this, s); });
  Flush(buffer, aStream);
}

void TGlyphLayers::LoadCompleteFromStream(TStream& aStream, TFontMasters& aMasters,
                                          const TGlyphAnchors* aGlyphAnchors) {
  TBytesStream masterSection = ReadSection(aStream, "master layer");
  TBytesStream helperSection = ReadSection(aStream, "helper layer");
  TBytesStream smartSection = ReadSection(aStream, "smart layer");
  // Each section is parsed from its own stream, and the stack is replaced only when all three have
  // succeeded. Afterwards masters come first, then helpers, then smart layers, however they were
  // mixed when saved.
  TLayerVector read = ReadMasterLayers(*this, masterSection, kCurrentLayerVersion, aMasters);
  TLayerVector helpers = ReadHelperLayers(*this, helperSection, kCurrentLayerVersion, kCurrentContainerVersion,
                                          aMasters, false, 1.0, aGlyphAnchors);
  TLayerVector smart = ReadSmartLayers(*this, smartSection, kCurrentLayerVersion, aMasters);
  for (auto& l : helpers) read.push_back(std::move(l));
  for (auto& l : smart) read.push_back(std::move(l));
  while (!fItems.empty()) fItems.pop_back();
  fItems = std::move(read);
  Changed();
  InvalidateCompatibility();
  InvalidateInstance();
}

void TGlyphLayers::SaveToUniversalStream(TStream& aStream, const TVariationAxes& aAxes) {
  TMemoryStream buffer;
  const int32_t count = MasterCount();
  // Reserves the count and one offset for each master. With 3 masters that is 4 * 4 = 16 bytes, so
  // the first entry starts at 16, which the reader insists on.
  for (int32_t i = 0; i <= count; ++i) WriteInt32(buffer, 0);
  std::vector<int64_t> offsets;
  for (const auto& layer : fItems) {
    if (layer->LayerKind() != TGlyphLayerKind::glkMaster) continue;
    if (!layer->GetBaseLayer()) throw EWriteException("A master layer without master cannot be written");
    offsets.push_back(buffer.Position());
    TDSLocation location;
    aAxes.SetLocation(location, *layer->GetBaseLayer());
    location.SaveToStream(buffer);
    layer->SaveToUniversalStream(buffer);
  }
  const int64_t end = buffer.Position();
  // The offsets are known only now; they overwrite the reserved zeros. Then the position goes back
  // to the end.
  buffer.SetPosition(0);
  WriteInt32(buffer, count);
  for (int64_t o : offsets) WriteInt32(buffer, o);
  buffer.SetPosition(end);
  Flush(buffer, aStream);
}

// Works in two passes: the first parses and checks every entry, the second assigns masters and
// fills the layers. Returns the masters that had to be added to the font.
std::vector<TFontMaster*> TGlyphLayers::LoadFromUniversalStream(TStream& aStream, TFontMasters& aMasters,
                                                                bool aSameFont, double aScale,
                                                                TGlyphPropertyFlags aGlyphPropertyFlags,
                                                                TMetricsPropertyFlags aMetricsPropertyFlags) {
  struct TEntry {
    std::unique_ptr<TDSLocation> Location = std::make_unique<TDSLocation>();
    int64_t RecordStart = 0;
    int64_t RecordEnd = 0;
  };
  const bool outlines = aGlyphPropertyFlags.Contains(TGlyphPropertyFlag::gpOutline);

  // The offset list: the first entry right after it, each next one later,
  // all inside the stream.
  const int64_t start = aStream.Position();
  const int64_t size = aStream.Size();
  const int32_t count = ReadCount(aStream, 4, "universal layer");
  std::vector<int64_t> offsets(static_cast<size_t>(count));
  for (int64_t& o : offsets) o = ReadInt32(aStream);
  for (int32_t i = 0; i < count; ++i) {
    const int64_t o = offsets[static_cast<size_t>(i)];
    // With 3 entries the first offset must be exactly 4 * (3 + 1) = 16; each later one must be
    // greater than the one before. So no entry can be empty or reach back into another.
    const int64_t least = i == 0 ? 4 * (int64_t(count) + 1) : offsets[static_cast<size_t>(i) - 1] + 1;
    if ((i == 0 && o != least) || o < least || o >= size - start)
      throw EReadException(Format("The layer entry offset %d is out of place", {o}));
  }

  // Every entry parsed and its record read once aside before anything in
  // the font changes.
  std::vector<TEntry> entries(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    TEntry& e = entries[static_cast<size_t>(i)];
    const int64_t limit = i + 1 < count ? start + offsets[static_cast<size_t>(i) + 1] : size;
    aStream.SetPosition(start + offsets[static_cast<size_t>(i)]);
    e.Location->LoadFromStream(aStream);
    e.RecordStart = aStream.Position();
    if (e.RecordStart > limit) throw EReadException("A layer entry's location runs into the next entry");
    // An entry ends where the next begins. The last one has no successor, and other data may
    // follow it in the stream, so its end is worked out from the record.
    e.RecordEnd = i + 1 < count ? limit : UniversalRecordEnd(aStream, e.RecordStart, limit);
    // The scratch layer belongs to no master and is thrown away; reading into it shows that the
    // record parses before a real layer is touched.
    TGlyphLayerMaster scratch(this, nullptr);
    aStream.SetPosition(e.RecordStart);
    scratch.LoadFromUniversalStream(aStream, e.RecordEnd, aSameFont, aScale, aGlyphPropertyFlags,
                                    aMetricsPropertyFlags);
    if (!aMasters.DefaultMaster() && !aMasters.FindByLocation(*e.Location, true))
      throw FontException("There is no default master to add the master of a pasted layer to");
  }

  // Each entry takes a master of its own: two masters at one place under
  // one name (an alternate or a sparse master) keep a layer each.
  std::vector<TFontMaster*> added;
  std::set<TGlyphLayerNew*> loaded;
  std::set<const TFontMaster*> taken;
  for (const TEntry& e : entries) {
    // The masters already used by earlier entries are left out of the search, so two entries with
    // the same location do not load into one layer.
    TFontMaster* master = aMasters.FindByLocationExcept(*e.Location, taken);
    if (!master) {
      master = aMasters.AddByLocation(*e.Location);
      added.push_back(master);
    }
    taken.insert(master);
    // Without the outline flag no layer is created: entries whose master has no layer in this
    // glyph are skipped.
    TGlyphLayerMaster* layer = outlines ? ForceMaster(master, false) : FindByMaster(master);
    if (!layer) continue;
    layer->DoStateChange({TLayerState::lsCustom}, {});
    aStream.SetPosition(e.RecordStart);
    layer->LoadFromUniversalStream(aStream, e.RecordEnd, aSameFont, aScale, aGlyphPropertyFlags,
                                   aMetricsPropertyFlags);
    loaded.insert(layer);
  }
  // With outlines the pasted entries become the whole stack: every layer not loaded above goes,
  // helpers and smart layers too. The loop runs downwards because deleting shifts the indexes
  // behind.
  if (outlines)
    for (int32_t i = Count() - 1; i >= 0; --i)
      if (loaded.count(Items(i)) == 0) Delete(i);
  if (!entries.empty()) aStream.SetPosition(entries.back().RecordEnd);
  InvalidateCompatibility();
  InvalidateInstance();
  return added;
}

// Saves just the master layers whose master is marked for deletion, each with its position in the
// full stack. The count is filled in at the end, over the 0 written first.
void TGlyphLayers::SaveToUndoStreamMasters(TStream& aStream) {
  TMemoryStream buffer;
  WriteInt32(buffer, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    auto* layer = dynamic_cast<TGlyphLayerMaster*>(Items(i));
    if (!layer || !layer->MasterRef() || !layer->MasterRef()->MarkedForDeletion()) continue;
    WriteInt32(buffer, i);
    WriteInt32(buffer, layer->MasterRef()->ItemIndex());
    layer->SaveToStreamVL14(buffer);
    ++count;
  }
  buffer.SetPosition(0);
  WriteInt32(buffer, count);
  buffer.SetPosition(buffer.Size());
  Flush(buffer, aStream);
}

// Undoes the deletion by inserting each layer at its old position. The masters must be back in
// aMasters before this call, since the layers find them by index.
void TGlyphLayers::LoadFromUndoStreamMasters(TStream& aStream, TFontMasters& aMasters) {
  const int32_t count = ReadCount(aStream, kMinUndoEntry, "deleted master layer");
  std::vector<std::pair<int32_t, std::unique_ptr<TGlyphLayerNew>>> read;
  int32_t size = Count();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t position = ReadInt32(aStream);
    // The bound grows with each entry read, as the stack will on insertion. In a stack of 2,
    // positions 1 and 3 are valid: after the first insertion there are 3 layers, and 3 means the
    // end.
    if (position < 0 || position > size)
      throw EReadException(Format("The layer position %d lies outside the stack of %d layers", {position, size}));
    ++size;
    auto layer = std::make_unique<TGlyphLayerMaster>(this, RequiredMaster(aMasters, ReadInt32(aStream)));
    layer->LoadFromStreamVL14(aStream, kCurrentLayerVersion);
    read.emplace_back(position, std::move(layer));
  }
  // Inserted in the order saved, lowest position first; each position is right only once the ones
  // before it are filled.
  for (auto& [position, layer] : read) fItems.insert(fItems.begin() + position, std::move(layer));
  if (count > 0) Changed();
  InvalidateCompatibility();
  InvalidateInstance();
}

// No count and no layer kinds are written, so the stream can be loaded only into a stack with the
// same number of layers in the same order.
void TGlyphLayers::OutlinesSaveToStream(TStream& aStream) const {
  TMemoryStream buffer;
  for (const auto& l : fItems) l->SaveOutlineToStream(buffer);
  Flush(buffer, aStream);
}

void TGlyphLayers::OutlinesLoadFromStream(TStream& aStream) {
  TLayerVector read;
  for (size_t i = 0; i < fItems.size(); ++i) {
    // Helper layers without a master serve as temporary holders for the outlines, whatever the
    // kind of the layer they are meant for.
    read.push_back(std::make_unique<TGlyphLayerDesignHelper>(this, nullptr));
    read.back()->LoadOutlineFromStream(aStream, kCurrentLayerVersion);
  }
  for (size_t i = 0; i < fItems.size(); ++i) {
    // Swapping starts only when all outlines have been read. The old outlines move into the
    // temporary layers and go with them at the end.
    fItems[i]->Main().SwapOutline(read[i]->Main());
    // The selection belonged to the outline just swapped out.
    fItems[i]->ClearOwnSelection();
  }
  InvalidateCompatibility();
  InvalidateInstance();
}

void TGlyphLayers::SaveHelperLayerAnchors(TStream& aStream, const TVarAnchorSetList& aAnchors) {
  aAnchors.SaveToProjectStream(aStream);
}

void TGlyphLayers::LoadHelperLayerAnchors(TStream& aStream, TVarAnchorSetList& aAnchors,
                                          const TGlyphAnchors& aGlyphAnchors) {
  // The list takes the feature set of the font's glyph anchors before the record is read into it.
  aAnchors.SetFeatureSet(aGlyphAnchors.FeatureSet());
  aAnchors.LoadFromStreamVL14(aStream, aGlyphAnchors);
}

}  // namespace vc
