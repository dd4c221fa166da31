// Code-point and layer-metric changes.

#include "document/font_actions_codepoints.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

std::vector<int32_t> Items(const TCharacterSelection* aList) {
  return aList ? aList->Items() : std::vector<int32_t>{};
}

// Writes the offset of the block that starts now into the slot at aSlot.
void PatchOffset(TStream& aStream, int64_t aStart, int64_t aSlot) {
  // The slot must already hold a placeholder. The position is restored afterwards, so writing goes
  // on at the end and not behind the patched slot.
  const int64_t here = aStream.Position();
  aStream.SetPosition(aSlot);
  WriteInt32(aStream, here - aStart);
  aStream.SetPosition(here);
}

// The glyph's code points as a plain list, in list order.
std::vector<int32_t> CodePointsOf(TGlyphContainer& aGlyph) { return aGlyph.CodePoints().Items(); }

// The count followed by the values is the form Replay reads back through
// TIntegerList::LoadFromStream.
void WriteCodePoints(TStream& aStream, const std::vector<int32_t>& aCodePoints) {
  WriteInt32(aStream, static_cast<int32_t>(aCodePoints.size()));
  for (int32_t cp : aCodePoints) WriteInt32(aStream, cp);
}

// A block offset of a record: inside the glyph's data, after the two
// offsets.
int64_t CheckedBlock(TStream& aIn, int64_t aStart, int32_t aOffset) {
  // An offset below 8 would point into the two offsets themselves. The sum is 64-bit and cannot
  // overflow. An offset exactly at the end passes here, and the read that follows fails instead.
  if (aOffset < 8 || aStart + aOffset > aIn.Size()) RaiseUndoHistoryMisfit();
  return aStart + aOffset;
}

}  // namespace

// ---- TActionGlyphCodePointsChange ------------------------------------------

bool TActionGlyphCodePointsChange::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  TFontContainer& font = *fFontContainer;
  const int64_t start = aStream.Position();
  // Two placeholders for offsets A and B, filled in when their blocks start. A becomes 8; with two
  // code points its block takes 12 bytes, so B becomes 20.
  WriteInt32(aStream, 0);
  WriteInt32(aStream, 0);
  PatchOffset(aStream, start, start);
  WriteCodePoints(aStream, CodePointsOf(aGlyph));
  PatchOffset(aStream, start, start + 4);
  const std::vector<int32_t> taken = Items(fCodePointsDelete);
  WriteInt32(aStream, static_cast<int32_t>(taken.size()));
  for (int32_t cp : taken) {
    WriteInt32(aStream, cp);
    // The owner is looked up before the deletion below, since the mapping is gone afterwards.
    // Replay treats a negative index as a code point that had no glyph.
    WriteInt32(aStream, font.GlyphIndexByCodepoint(cp));
  }
  // The code points are first taken from their owners, then the glyph's own are cleared, and the
  // new set is added last. The glyph thus ends with exactly that set, and no listed code point
  // stays with its former owner.
  font.DeleteCharactersByCodepoint(taken);
  aGlyph.ClearCodePoints();
  font.AddCharacters(Items(fCodePointsAdd), aGlyph.GlyphIndex());
  aGlyph.TypePropertyChanged();
  return true;
}

void TActionGlyphCodePointsChange::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  Replay(aGlyph, aIn, aOut, true);
}

void TActionGlyphCodePointsChange::RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  Replay(aGlyph, aIn, aOut, false);
}

void TActionGlyphCodePointsChange::Replay(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut, bool aUndo) {
  TFontContainer& font = *fFontContainer;
  // The whole glyph data is read and checked before anything changes.
  const int64_t inStart = aIn.Position();
  const int32_t a = ReadInt32(aIn);
  const int32_t b = ReadInt32(aIn);
  aIn.SetPosition(CheckedBlock(aIn, inStart, a));
  TIntegerList recorded;
  recorded.LoadFromStream(aIn);
  int64_t end = aIn.Position();
  aIn.SetPosition(CheckedBlock(aIn, inStart, b));
  const int32_t n = ReadInt32(aIn);
  // A pair takes 8 bytes, so n = 3 needs 24 remaining. The product is computed in 64 bits, and the
  // test comes before reserve, so a bad count cannot cause a huge allocation.
  if (n < 0 || static_cast<int64_t>(n) * 8 > aIn.Remaining()) RaiseUndoHistoryMisfit();
  std::vector<std::pair<int32_t, int32_t>> pairs;
  pairs.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t cp = ReadInt32(aIn);
    const int32_t glyph = ReadInt32(aIn);
    // Just the undo maps code points back to these glyphs, so the index is checked there. A
    // negative one stands for no glyph and passes; the redo merely copies the index on.
    if (aUndo && glyph >= 0 && !font.ValidGlyphId(glyph)) RaiseUndoHistoryMisfit();
    pairs.emplace_back(cp, glyph);
  }
  // Reading resumes after whichever block ends later, so the input stands behind this glyph's data
  // whatever the order of the blocks.
  end = std::max(end, aIn.Position());
  aIn.SetPosition(end);

  const int64_t outStart = aOut.Position();
  WriteInt32(aOut, 0);
  WriteInt32(aOut, 0);
  PatchOffset(aOut, outStart, outStart);
  // The present code points are recorded before they are cleared, because the opposite replay has
  // to restore them. The new record has the same layout as the one just read.
  WriteCodePoints(aOut, CodePointsOf(aGlyph));
  aGlyph.ClearCodePoints();
  PatchOffset(aOut, outStart, outStart + 4);
  // The pairs are passed on unchanged. After an undo the redo needs the code points to take away
  // again, and after a redo the undo needs their former glyphs.
  WriteInt32(aOut, n);
  std::vector<int32_t> codePoints;
  for (const auto& [cp, glyph] : pairs) {
    WriteInt32(aOut, cp);
    WriteInt32(aOut, glyph);
    codePoints.push_back(cp);
  }
  if (aUndo) {
    // A code point that was mapped to no glyph stays unmapped.
    for (const auto& [cp, glyph] : pairs)
      if (glyph >= 0) font.AddCharacter(cp, glyph);
  } else {
    // The redo takes the code points from their owners before the glyph receives its recorded set
    // below, as PerformGlyph does.
    font.DeleteCharactersByCodepoint(codePoints);
  }
  font.AddCharacters(recorded.Items(), aGlyph.GlyphIndex());
  aGlyph.TypePropertyChanged();
}

// ---- TActionLayerPropertyChange --------------------------------------------

namespace {

// The text as a 32-bit integer (optional sign, decimal digits, blanks
// around); false for anything else.
bool ParseInteger(const std::string& aText, int32_t& aValue) {
  // The text still to be parsed is the half-open range from i to e, narrowed from both ends past
  // the blanks.
  size_t i = 0, e = aText.size();
  while (i < e && std::isspace(static_cast<unsigned char>(aText[i]))) ++i;
  while (e > i && std::isspace(static_cast<unsigned char>(aText[e - 1]))) --e;
  if (i == e) return false;
  bool negative = false;
  // The index moves on just when a sign is present. Blanks after it are not skipped, so "- 5" is
  // no integer.
  if (aText[i] == '+' || aText[i] == '-') negative = aText[i++] == '-';
  if (i == e) return false;
  int64_t value = 0;
  for (; i < e; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(aText[i]))) return false;
    value = value * 10 + (aText[i] - '0');
    // The limit is one above the largest int32 because the sign is not applied yet: 2147483648 is
    // valid after a minus. Stopping here also keeps long digit strings from overflowing the 64-bit
    // value.
    if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return false;
  }
  if (negative) value = -value;
  // With the sign applied, "-2147483648" is accepted and "2147483648" refused.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
  // The output is written just on success, so after a failed parse PerformFont keeps the 0 it set.
  aValue = static_cast<int32_t>(value);
  return true;
}

}  // namespace

std::string TActionLayerPropertyChange::GetName() const {
  switch (fGlyphProperty) {
    case TGlyphProperty::gpLSB: return "Set Left Side-bearing";
    case TGlyphProperty::gpRSB: return "Set Right Side-bearing";
    case TGlyphProperty::gpAW: return "Set Advance Width";
    case TGlyphProperty::gpTSB: return "Set Top Side-bearing";
    case TGlyphProperty::gpBSB: return "Set Bottom Side-bearing";
    case TGlyphProperty::gpAH: return "Set Advance Height";
    default: return "Set Layer Property";
  }
}

void TActionLayerPropertyChange::PerformFont(TStream& aStream) {
  // The target and value are settled before the glyphs are processed, because ApplyToLayer reads
  // both for each layer. "#" gives a reset, " 50 " the value 50, and "12.5" counts as a formula
  // because the point is not a digit.
  fValueInt = 0;
  if (fValueStr == "#")
    fExpressionTarget = TExpressionTarget::etReset;
  else if (ParseInteger(fValueStr, fValueInt))
    fExpressionTarget = TExpressionTarget::etValue;
  else
    fExpressionTarget = TExpressionTarget::etLayer;
  if (SelectedGlyphList()) PerformSelectedGlyphs(*SelectedGlyphList(), aStream);
}

void TActionLayerPropertyChange::ApplyToLayer(TGlyphLayerNew& aLayer) {
  TOutlineMetrics& m = aLayer.Metrics();
  // For a reset both flags are false, so a case changes the targets and stores neither an
  // expression nor a number.
  const bool formula = fExpressionTarget == TExpressionTarget::etLayer;
  const bool value = fExpressionTarget == TExpressionTarget::etValue;
  switch (fGlyphProperty) {
    case TGlyphProperty::gpLSB:
      m.SetTargetLSB(fExpressionTarget);
      if (formula) m.SetExpressionLSB(fValueStr);
      if (value) m.SetLSBValueVL14(fValueInt);
      break;
    case TGlyphProperty::gpRSB:
      m.SetTargetRSB(fExpressionTarget);
      // The right side-bearing and the advance width determine each other once the outline is
      // fixed. Setting one therefore turns the other into a plain value, so that two formulas do
      // not compete; gpAW does the same in reverse.
      m.SetTargetAW(TExpressionTarget::etValue);
      if (formula) m.SetExpressionRSB(fValueStr);
      if (value) m.SetRSBValueVL14(fValueInt);
      break;
    case TGlyphProperty::gpAW:
      m.SetTargetRSB(TExpressionTarget::etValue);
      m.SetTargetAW(fExpressionTarget);
      if (formula) m.SetExpressionAW(fValueStr);
      if (value) m.InitAW(fValueInt);
      break;
    case TGlyphProperty::gpTSB:
      m.SetTargetTSB(fExpressionTarget);
      if (formula) m.SetExpressionTSB(fValueStr);
      if (value) m.SetTSBValueVL14(fValueInt);
      break;
    case TGlyphProperty::gpBSB:
      m.SetTargetBSB(fExpressionTarget);
      if (formula) m.SetExpressionBSB(fValueStr);
      if (value) m.SetBSBValueVL14(fValueInt);
      break;
    case TGlyphProperty::gpAH:
      m.SetTargetAH(fExpressionTarget);
      if (formula) m.SetExpressionAH(fValueStr);
      if (value) m.InitAH(fValueInt);
      break;
    default: break;
  }
}

}  // namespace vc
