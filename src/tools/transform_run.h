#pragma once
// Running a transform script over a range of glyphs. The range starts as
// the given selection or every glyph; range operations replace it, insert
// operations add glyphs, and every other operation changes the range's
// glyphs in ascending order before the next operation starts. The caller
// (the font document) brackets the run in one update, keeps the undo
// record and puts the font back when the run does not end normally.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "tools/transform_program.h"

namespace vc {

class TSelectedGlyphList;
class TTransformFeatureGlyphInsertCharacters;
class TTransformFeatureGlyphInsertGlyphs;

// What the run needs of the document.
class ITransformRunHost {
public:
  virtual ~ITransformRunHost() = default;
  // Saves the glyph for undo; called once per glyph, before its first change.
  virtual void RecordGlyph(int32_t aGlyphIndex) = 0;
  // Saves every glyph for undo (before completing composites).
  virtual void RecordAllGlyphs() = 0;
  // Adds the glyphs and characters of an insert operation.
  virtual void InsertGlyphs(const TTransformFeatureGlyphInsertGlyphs& aFeature) = 0;
  virtual void InsertCharacters(const TTransformFeatureGlyphInsertCharacters& aFeature) = 0;
  // Completes the composites of aRange with the mechanism (0 ... 3).
  virtual void CompleteComposites(int32_t aMechanism, const std::vector<int32_t>& aRange) = 0;
  virtual void Progress(const std::string& aText, int32_t aPercent) = 0;
  // The user cancelled.
  virtual bool Stopped() = 0;
};

struct TTransformRunOptions {
  // The initial range: these glyphs when set, else every glyph.
  const TSelectedGlyphList* RangeSelection = nullptr;
  TSelectionTarget Target = TSelectionTarget::stAllLayers;
  // The document's active layer (for stActiveLayer).
  TBaseLayer* Layer = nullptr;
  // The random effects' seed; unset: from the system.
  std::optional<uint64_t> Seed;
};

struct TTransformRunResult {
  bool Cancelled = false;
  // The range at the end, ascending.
  std::vector<int32_t> Range;
};

// Runs aProgram; an exception of an operation passes out (the caller then
// puts the font back).
TTransformRunResult RunTransformProgram(const TTransformProgram& aProgram, TFontContainer& aFont,
                                        ITransformRunHost& aHost, const TTransformRunOptions& aOptions);

// The font side of the insert operations, for the document's host: the
// glyphs of the names (ranges always expand; aRanges is kept for the
// file) that the font lacks, in
// order, appended by their definitions; and a new glyph for every code
// point of the character text without one. Raise the parser's error for a
// bad character text.
void TransformGlyphInsertGlyphs(TFontContainer& aFont, const std::string& aGlyphNames, bool aRanges);
void TransformGlyphInsertCharacters(TFontContainer& aFont, const std::string& aCharacters);

}  // namespace vc
