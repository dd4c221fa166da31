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

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/glyphcontainer.h"

namespace vc {

class TFontContainer;
class TFontMaster;

enum class TCompilerFontChangeKind : uint8_t {
  fcGlyphName,       // Text: the glyph's new name
  fcGlyphType,       // Value: a TGlyphOpenTypeType ordinal
  fcLigatureCount,   // Value: the glyph's ligature component count
  // The font-wide entries have no glyph.
  fcGlyphTypesAuto,  // every glyph's type becomes gotAuto
  fcFontRevision,    // Value: the head revision as 16.16
  fcFontEmbedding,   // Value: OS/2 fsType
  fcUnicodeRange,    // Numbers: the four words
  fcCodePageRange,   // Numbers: the two words
  fcVendor,          // Text: one to four characters
  fcWeightClass,     // Value, of the default instance
  fcWidthClass,      // Value, of the default instance
  fcFamilyClass,     // Value, of the default instance
  fcPanose,          // Numbers: the ten bytes, of the default instance
  fcNamingRecord,    // Id: the name id, Value: the language id, Text
  fcStatClearValues, // the style attributes lose their axis values
  fcStatAxisValue,   // AxisValue: one axis value appended
  fcStatAxis,        // Text: the axis tag (a STAT-only axis when the font
                     // lacks it), Value: its ordering, Names: stored on it
  fcElidedFallbackNames,  // Names: stored as the elided fallback names
                          // (Value 1: replacing the whole list)
  fcMetric,          // Master, Metric: the value of a font metric on a master
  fcAddMaster,       // Master: a detached master of the font's list
                     // (TFontMasters::DetachedByLocation) joins the list
};

// Texts by language id, in the order given (a later text of a language
// replaces the earlier one).
using TCompilerNames = std::vector<std::pair<int32_t, std::string>>;

// One axis value of the style attributes, its axes by tag.
struct TCompilerStatAxisValue {
  uint16_t Format = 0;
  uint16_t Flags = 0;
  std::vector<std::pair<std::string, double>> Pairs;
  double RangeMin = 0;
  double RangeMax = 0;
  double Linked = 0;
  TCompilerNames Names{};
};

struct TCompilerFontChange {
  TCompilerFontChangeKind Kind;
  TGlyphContainer* Glyph = nullptr;
  std::string Text{};
  int32_t Value = 0;
  int32_t Id = 0;
  std::vector<uint32_t> Numbers{};
  TCompilerNames Names{};
  std::shared_ptr<const TCompilerStatAxisValue> AxisValue{};
  TFontMaster* Master = nullptr;
  int32_t Metric = 0;
};

// The font metrics a feature file sets, by number: 0 to 16 OS/2 (typo
// ascender, descender, line gap, win ascent, win descent, x height, cap
// height, the sub- and superscript sizes and offsets, strikeout size and
// position), 17 to 22 hhea (caret offset, slope rise and run, ascender,
// descender, line gap), 23 to 28 vhea (caret offset, slope rise and run,
// typo ascender, descender, line gap).
inline constexpr int32_t kFontMetricCount = 29;
// Stores aValue as metric aMetric (0 to kFontMetricCount - 1) on aMaster;
// win descent (4) is stored negated.
void SetFontMetric(TFontMaster& aMaster, int32_t aMetric, int32_t aValue);

class TCompilerFontChanges {
public:
  void SetGlyphName(TGlyphContainer* aGlyph, std::string aName);
  void SetGlyphType(TGlyphContainer* aGlyph, TGlyphOpenTypeType aType);
  void SetLigatureCount(TGlyphContainer* aGlyph, int32_t aCount);
  // Every glyph's type becomes gotAuto (a later SetGlyphType wins).
  void SetAllGlyphTypesAuto();
  // A font-wide entry (no glyph) as given.
  void Add(TCompilerFontChange aChange);
  // Metric aMetric (see SetFontMetric) of aMaster becomes aValue.
  void SetMetric(TFontMaster* aMaster, int32_t aMetric, int32_t aValue);
  // aMaster, detached from the font's list, joins it.
  void AddMaster(TFontMaster* aMaster);
  // The masters of the add-master entries, in order.
  const std::vector<TFontMaster*>& AddedMasters() const { return fAddedMasters; }

  // The latest pending value for aGlyph, or none. Answered from an index,
  // not by scanning the entries.
  std::optional<std::string> PendingGlyphName(const TGlyphContainer* aGlyph) const;
  std::optional<TGlyphOpenTypeType> PendingGlyphType(const TGlyphContainer* aGlyph) const;
  std::optional<int32_t> PendingLigatureCount(const TGlyphContainer* aGlyph) const;

  // Every entry of aKind in order (font-wide entries).
  std::vector<const TCompilerFontChange*> EntriesOf(TCompilerFontChangeKind aKind) const;

  const std::vector<TCompilerFontChange>& Entries() const { return fEntries; }
  bool Empty() const { return fEntries.empty(); }
  void Clear();
  // Adds aOther's entries after this record's own, in their order (what
  // a later compile would write after an earlier one).
  void Append(const TCompilerFontChanges& aOther) {
    for (const TCompilerFontChange& change : aOther.fEntries) Push(change);
  }

  // Writes every entry in order into aFont, inside one update bracket.
  // Raises Exception "Font change for a glyph of another font" (and writes
  // nothing) when an entry's glyph is not one of aFont's. The entries of
  // the default instance change nothing in a font without one; an axis
  // value's pair on an axis the font lacks is left out. A metric entry
  // whose master is neither one of aFont's nor one an add-master entry
  // brings in, and an add-master entry whose master is neither listed nor
  // detached in aFont's list, raise "Font change for a master of another
  // font". An added master starts from the default master's metric values
  // (entries after it change them).
  void Apply(TFontContainer& aFont) const;
  // The checks Apply makes before it writes anything, alone: raises as
  // Apply would, changes nothing.
  void CheckFits(TFontContainer& aFont) const;

private:
  const TCompilerFontChange* Latest(TCompilerFontChangeKind aKind, const TGlyphContainer* aGlyph) const;
  void Push(TCompilerFontChange aChange);
  std::vector<TCompilerFontChange> fEntries;
  // The position of the latest entry of each glyph kind per glyph, and of
  // the latest fcGlyphTypesAuto (npos: none).
  std::array<std::unordered_map<const TGlyphContainer*, size_t>, 3> fLatest;
  size_t fLatestAllAuto = static_cast<size_t>(-1);
  std::vector<TFontMaster*> fAddedMasters;
};

}  // namespace vc
