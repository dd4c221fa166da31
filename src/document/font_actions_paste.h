#pragma once
// Pasting whole glyphs from a glyph data stream (the clipboard's glyph
// form, possibly written by another instance of the program): the source
// glyphs go into destination glyphs (existing or new, see
// PasteDestinationGlyphs) and may bring masters, anchor classes and tags
// with them. Undo restores the destination glyphs and removes what was
// added; redo adds it again.
//
// The glyph data stream, offsets from its start S (little-endian): int32
// count; int32 offsets of the names list (int32 count and UTF-16 texts),
// of the per-glyph glyph-data, instance, layer and anchor offset lists, and
// of the helper-layer offset list (0 or less: absent); each offset list is
// an int32 count and int32 offsets from S.
//
// The step's font data: six int32 offsets from the data's start (added
// glyphs A, changed glyphs B, characters C or 0, masters D, anchor classes
// E, tags F), then the blocks. The perform writes B (the destination
// glyphs that existed, as they were: index, version-14 glyph record,
// anchors in universal form, helper layers, component flags), C (the character map) when
// code points are taken, and the counts of what the paste added in D, E, F
// and A. An undo writes B with the glyphs after the paste, C, and A, D, E,
// F with the removed glyphs, masters (project form), class names and tags
// (colour and description); a redo writes the counts only in the last
// four.

#include <memory>
#include <string>

#include "document/font_actions.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_serialization.h"

namespace vc {

class TActionFontGlyphsFromStream : public TActionBase {
public:
  using TActionBase::TActionBase;

  // ---- parameters (the stream stays the caller's)
  TStream* fStreamGlyphData = nullptr;
  bool fSameFont = false;
  // This font's units per em over the source's.
  double fScale = 1;
  TPasteDestination fPasteDestination = TPasteDestination::pdSelection;
  TGlyphPropertyFlags fGlyphPropertyFlags;
  TMetricsPropertyFlags fMetricsPropertyFlags;
  TCharacterPropertyFlag fCharacterPropertyFlag = TCharacterPropertyFlag::cpfNone;

  // ---- read by Prepare
  int32_t GlyphCount() const { return fGlyphCount; }
  const TStringList& GlyphNames() const { return fGlyphNames; }

  // Reads and checks the stream's header and lists, then fixes the
  // selected glyphs by the destination and marks their layers for hinting
  // removal. The stream is outside input: an offset outside the stream, an
  // offset list whose count differs from the glyph count, or a count the
  // remaining bytes cannot hold raises EReadException before anything
  // changes. Without a stream: EReadException too.
  void Prepare() override;
  // A loader that raises leaves the font as it was before the step (the
  // destination glyphs, the character map, and no added glyphs, masters,
  // anchor classes or tags); the error passes on as EReadException.
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;

private:
  // pdSelection: trims or extends the selection to the source glyphs.
  void FitSelectionToGlyphCount();
  // The font's glyphs named like a source glyph become the selection.
  void SelectGlyphsByName();
  // The name of source glyph aIndex (glyph-data record) into aGlyph.
  void LoadTargetGlyphName(int32_t aIndex, TGlyphContainer& aGlyph);
  void LoadTargetGlyph(int32_t aIndex, TGlyphContainer& aGlyph);
  // Seeks to S + aOffset.
  void SeekSource(int32_t aOffset);
  // The perform's steps after the font data's first blocks.
  void PasteGlyphs();

  int32_t fGlyphCount = 0;
  int64_t fOffsetStart = 0;
  TStringList fGlyphNames;
  TIntegerList fOffsetGlyphs;
  TIntegerList fOffsetInstances;
  TIntegerList fOffsetLayers;
  TIntegerList fOffsetAnchors;
  TIntegerList fOffsetHelperLayers;
};

}  // namespace vc
