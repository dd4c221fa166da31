/*
 * Moves five per-component flags between glyphs and to and from a stream, as one byte per
 * component. Copying, saving and loading all address components by their position in the list that
 * MasterLayerComponents builds, so that order is part of the stored format. Flags are applied only
 * where the component lists agree: copying compares the count and each linked glyph index, loading
 * only the count.
 */
#include "model/component_record_flags.h"

#include "fontdata/font_stream_helpers.h"
#include "geometry/composite_member.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// These bits are written to the stream, so renumbering them would make saved data decode into
// different flags.
enum : uint8_t {
  kRound = 0x01, kMetrics = 0x02, kOverlap = 0x04, kScaledOffset = 0x08, kUnscaledOffset = 0x10,
  kAllFlags = 0x1F,
};

}  // namespace

// The pointers lead into the glyph's outlines and own nothing, so use them before the elements
// change. They allow writing even though the glyph is passed as const.
std::vector<TCompositeMember*> MasterLayerComponents(const TGlyphContainer& aGlyph) {
  std::vector<TCompositeMember*> members;
  const TGlyphLayers* layers = aGlyph.Layers();
  if (!layers) return members;
  for (int32_t i = 0; i < layers->Count(); ++i) {
    const TGlyphLayerNew* layer = layers->Items(i);
    if (layer->LayerKind() != TGlyphLayerKind::glkMaster) continue;
    for (const auto& e : layer->Outline().Elements())
      if (const TOutlineComponent* c = e->AsComponent()) members.push_back(&c->Component());
  }
  return members;
}

uint8_t PackComponentRecordFlags(const TCompositeMember& aMember) {
  return static_cast<uint8_t>((aMember.UseRound ? kRound : 0) | (aMember.UseMetrics ? kMetrics : 0) |
                              (aMember.OverlapCompound ? kOverlap : 0) |
                              (aMember.ScaledComponentOffset ? kScaledOffset : 0) |
                              (aMember.UnscaledComponentOffset ? kUnscaledOffset : 0));
}

void UnpackComponentRecordFlags(TCompositeMember& aMember, uint8_t aFlags) {
  aMember.UseRound = (aFlags & kRound) != 0;
  aMember.UseMetrics = (aFlags & kMetrics) != 0;
  aMember.OverlapCompound = (aFlags & kOverlap) != 0;
  aMember.ScaledComponentOffset = (aFlags & kScaledOffset) != 0;
  aMember.UnscaledComponentOffset = (aFlags & kUnscaledOffset) != 0;
}

void CopyComponentRecordFlags(const TGlyphContainer& aSource, TGlyphContainer& aTarget) {
  const std::vector<TCompositeMember*> from = MasterLayerComponents(aSource);
  if (from.empty()) return;
  const std::vector<TCompositeMember*> to = MasterLayerComponents(aTarget);
  if (to.size() != from.size()) return;
  // Every index is compared before the first flag is written, so a mismatch in the last component
  // still leaves the whole target as it was.
  for (size_t i = 0; i < from.size(); ++i)
    if (from[i]->LinkedGlyphIndex() != to[i]->LinkedGlyphIndex()) return;
  for (size_t i = 0; i < from.size(); ++i) UnpackComponentRecordFlags(*to[i], PackComponentRecordFlags(*from[i]));
}

void SaveComponentRecordFlags(const TFontContainer& aFont, TStream& aStream) {
  // The number of listed glyphs is known only after the loop, so a 0 holds its place and is
  // overwritten at the end. The stream must therefore be able to seek back.
  const int64_t countAt = aStream.Position();
  WriteInt32(aStream, 0);
  int32_t listed = 0;
  std::vector<uint8_t> bytes;
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    const std::vector<TCompositeMember*> members = MasterLayerComponents(*aFont.Items(g));
    bytes.clear();
    uint8_t any = 0;
    for (const TCompositeMember* m : members) {
      bytes.push_back(PackComponentRecordFlags(*m));
      any |= bytes.back();
    }
    // A glyph with all flags clear gets no entry, so loading does not touch it, and flags already
    // set there are not cleared.
    if (!any) continue;
    WriteInt32(aStream, g);
    WriteInt32(aStream, static_cast<int64_t>(bytes.size()));
    aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    ++listed;
  }
  const int64_t end = aStream.Position();
  aStream.SetPosition(countAt);
  WriteInt32(aStream, listed);
  aStream.SetPosition(end);
}

void LoadComponentRecordFlags(TFontContainer& aFont, TStream& aStream) {
  const int32_t listed = ReadInt32(aStream);
  // Each entry takes at least 8 bytes, its index and its count: with 24 bytes left, a count of 4
  // is refused.
  if (listed < 0 || listed > aStream.Remaining() / 8)
    throw EReadException(Format("The component flag list's count %d does not fit its sub-stream", {listed}));
  std::vector<uint8_t> bytes;
  for (int32_t k = 0; k < listed; ++k) {
    const int32_t glyph = ReadInt32(aStream);
    const int32_t count = ReadInt32(aStream);
    if (count < 0 || count > aStream.Remaining())
      throw EReadException(Format("The component flag count %d of glyph %d does not fit its sub-stream", {count, glyph}));
    bytes.resize(static_cast<size_t>(count));
    // The bytes are read before the glyph is checked, so a skipped entry still leaves the stream
    // at the start of the next one.
    if (count > 0) aStream.ReadBuffer(bytes.data(), count);
    if (glyph < 0 || glyph >= aFont.Count()) continue;
    const std::vector<TCompositeMember*> members = MasterLayerComponents(*aFont.Items(glyph));
    if (members.size() != bytes.size()) continue;
    // Bits above the five known flags are dropped: 0xE3 is applied as 0x03.
    for (size_t i = 0; i < members.size(); ++i) UnpackComponentRecordFlags(*members[i], bytes[i] & kAllFlags);
  }
}

}  // namespace vc
