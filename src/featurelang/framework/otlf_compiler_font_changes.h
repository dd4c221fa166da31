#pragma once
// What a compile would write into the font, recorded instead of written.
// A compile runs on a worker while the font is shown, so a parser never
// writes the font: it adds an entry here, and later statements of the same
// compile read the pending value back. The caller applies the record on
// the font's own thread after a successful compile (inside its undoable
// edit); a failed compile or a syntax check drops it.
//
//   TCompilerFontChanges& changes = ...;           // the compile's record
//   changes.SetGlyphName(glyph, "a.sc");
//   changes.PendingGlyphName(glyph);               // "a.sc"; glyph unchanged
//   changes.Apply(font);                           // now the glyph is renamed
//
// Entries are kept in order and typed, so that an undoable apply can replay
// them one by one through its own actions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/glyphcontainer.h"

namespace vc {

class TFontContainer;

enum class TCompilerFontChangeKind : uint8_t {
  fcGlyphName,       // Text: the glyph's new name
  fcGlyphType,       // Value: a TGlyphOpenTypeType ordinal
  fcLigatureCount,   // Value: the glyph's ligature component count
};

struct TCompilerFontChange {
  TCompilerFontChangeKind Kind;
  TGlyphContainer* Glyph;
  std::string Text;
  int32_t Value = 0;
};

class TCompilerFontChanges {
public:
  void SetGlyphName(TGlyphContainer* aGlyph, std::string aName);
  void SetGlyphType(TGlyphContainer* aGlyph, TGlyphOpenTypeType aType);
  void SetLigatureCount(TGlyphContainer* aGlyph, int32_t aCount);

  // The latest pending value for aGlyph, or none.
  std::optional<std::string> PendingGlyphName(const TGlyphContainer* aGlyph) const;
  std::optional<TGlyphOpenTypeType> PendingGlyphType(const TGlyphContainer* aGlyph) const;
  std::optional<int32_t> PendingLigatureCount(const TGlyphContainer* aGlyph) const;

  const std::vector<TCompilerFontChange>& Entries() const { return fEntries; }
  bool Empty() const { return fEntries.empty(); }
  void Clear() { fEntries.clear(); }

  // Writes every entry in order into aFont, inside one update bracket.
  // Raises Exception "Font change for a glyph of another font" (and writes
  // nothing) when an entry's glyph is not one of aFont's.
  void Apply(TFontContainer& aFont) const;

private:
  const TCompilerFontChange* Latest(TCompilerFontChangeKind aKind, const TGlyphContainer* aGlyph) const;
  std::vector<TCompilerFontChange> fEntries;
};

}  // namespace vc
