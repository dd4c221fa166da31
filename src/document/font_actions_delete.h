#pragma once
// Deleting the selected glyphs (TActionFontDeleteGlyphs, font level). The
// glyphs that stay keep working: components and path decorations that
// place a deleted glyph are decomposed in every layer, and the character
// map, the variation sequences and the layout model drop the deleted
// glyphs. Everything is recorded, so undo puts the glyphs back at their
// indexes with every reference.
//
// Step data (little-endian), four int32 offsets from the data's start:
// A the selection (int32 count, glyph indexes ascending); B per deleted
// glyph its version-14 record, helper layers, background anchors and
// component flags (font_actions_component_flags.h); C the dependants: int32
// n, then per glyph int32 index, int32 L and L bytes of its complete layers
// (TGlyphLayers::SaveCompleteToStream) and component flags before the
// decomposition; D the deleted
// glyphs' characters, the layout model's deletion record and their
// variation sequences. An undo writes only the selection; the redo deletes
// those glyphs again and writes a complete record.

#include "document/font_actions.h"

namespace vc {

class TActionFontDeleteGlyphs : public TActionBase {
public:
  using TActionBase::TActionBase;

  // A raise before the glyphs are deleted (a decomposition that fails)
  // leaves every glyph as it was and passes on.
  void PerformFont(TStream& aStream) override;
  // The restored glyphs become the selection. A recorded index that does
  // not fit the font raises the misfit FontException before any change.
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
