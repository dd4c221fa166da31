#pragma once
// Two property edits of the glyph panel: a glyph's new set of Unicode code
// points, taken away from any other glyph that had them
// (TActionGlyphCodePointsChange), and one metric of the processed layers of
// the selected glyphs set to a number, a metrics formula or a reset
// (TActionLayerPropertyChange, recorded and ordered as every font metrics
// action, see font_actions_metrics.h).
//
// Glyph data of a code-point change (little-endian; the two offsets count
// from the start of the glyph's data): int32 A, int32 B; at A the glyph's
// code points before the step (int32 count, int32 code points); at B the
// taken mappings (int32 n, then n pairs of int32 code point and int32 index
// of the glyph it was mapped to).

#include <string>

#include "document/font_actions_metrics.h"
#include "fontdata/character_selection.h"

namespace vc {

class TActionGlyphCodePointsChange : public TActionBase {
public:
  using TActionBase::TActionBase;

  // The new code points, and those of them mapped to another glyph now
  // (not owned; null counts as empty).
  const TCharacterSelection* fCodePointsAdd = nullptr;
  const TCharacterSelection* fCodePointsDelete = nullptr;

  // Takes the listed code points from their glyphs, gives the glyph exactly
  // the new set; true.
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  // Gives the taken code points back and restores the glyph's own.
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
  // Takes them again. Both replays raise the misfit FontException for an
  // offset outside the record, a count beyond it or a glyph index outside
  // the font, before anything changes; a short record raises
  // EReadException.
  void RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;

private:
  void Replay(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut, bool aUndo);
};

class TActionLayerPropertyChange : public TActionFontBaseMetrics {
public:
  using TActionFontBaseMetrics::TActionFontBaseMetrics;

  // The value as typed: "#" resets the metric to a plain value, an integer
  // sets it, any other text becomes its formula.
  std::string fValueStr;
  // Derived from fValueStr when the action performs.
  TExpressionTarget fExpressionTarget = TExpressionTarget::etValue;
  int32_t fValueInt = 0;

  // By fGlyphProperty ("Set Left Side-bearing", ...); a set name is not used.
  std::string GetName() const override;
  void PerformFont(TStream& aStream) override;

protected:
  void ApplyToLayer(TGlyphLayerNew& aLayer) override;
};

}  // namespace vc
