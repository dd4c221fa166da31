#pragma once
// The glyf component-record flags of a glyph's components in the records
// of the glyph-list actions. The layer records do not hold them (the font
// carries them apart, see model/component_record_flags.h), so a record that
// puts a glyph's layers back also puts back its components' flags: an int32
// count, then one flags byte per component of the master layers in stack
// and element order.

#include <vector>

#include "document/font_actions.h"
#include "fontdata/font_stream_helpers.h"
#include "geometry/composite_member.h"
#include "model/component_record_flags.h"
#include "runtime/streams_stream.h"

namespace vc {

inline void SaveComponentFlagsRecord(const TGlyphContainer& aGlyph, TStream& aStream) {
  const std::vector<TCompositeMember*> components = MasterLayerComponents(aGlyph);
  WriteInt32(aStream, static_cast<int64_t>(components.size()));
  for (const TCompositeMember* component : components) WriteUInt8(aStream, PackComponentRecordFlags(*component));
}

// The flags are taken when the glyph has as many components as recorded.
inline void LoadComponentFlagsRecord(TGlyphContainer& aGlyph, TStream& aStream) {
  const int32_t count = ReadInt32(aStream);
  if (count < 0 || count > aStream.Remaining()) RaiseUndoHistoryMisfit();
  std::vector<uint8_t> flags(static_cast<size_t>(count));
  if (count > 0) aStream.ReadBuffer(flags.data(), count);
  const std::vector<TCompositeMember*> components = MasterLayerComponents(aGlyph);
  if (components.size() != flags.size()) return;
  for (size_t i = 0; i < flags.size(); ++i) UnpackComponentRecordFlags(*components[i], flags[i]);
}

// The flags of a glyph's components before an undo or redo step that may
// read the components back from a layer record, which does not hold them.
// Restore gives them back to components that came back without flags, where
// the glyph still places the same glyphs in the same order; a component
// whose flags the step set itself keeps them.
class TComponentFlagsKeeper {
public:
  explicit TComponentFlagsKeeper(const TGlyphContainer& aGlyph) {
    for (const TCompositeMember* component : MasterLayerComponents(aGlyph)) {
      fGlyphs.push_back(component->LinkedGlyphIndex());
      fFlags.push_back(PackComponentRecordFlags(*component));
    }
  }
  void Restore(TGlyphContainer& aGlyph) const {
    if (fFlags.empty()) return;
    const std::vector<TCompositeMember*> components = MasterLayerComponents(aGlyph);
    if (components.size() != fFlags.size()) return;
    for (size_t i = 0; i < components.size(); ++i)
      if (components[i]->LinkedGlyphIndex() != fGlyphs[i]) return;
    for (size_t i = 0; i < components.size(); ++i)
      if (PackComponentRecordFlags(*components[i]) == 0) UnpackComponentRecordFlags(*components[i], fFlags[i]);
  }

private:
  std::vector<int32_t> fGlyphs;
  std::vector<uint8_t> fFlags;
};

}  // namespace vc
