/*
 * Runs a transform program over a font, one operation after another. The state passed between the
 * operations is a set of glyph indexes: range and insert operations replace it, and the others
 * work on the glyphs in it. The host inserts glyphs, completes composites, records glyphs before
 * they change, shows progress and can stop the run. Metrics and style names for an italic are
 * updated once, after the last operation, and only if the run was not cancelled.
 */
#include "tools/transform_run.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "fontdata/character_selection.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "model/utils_loop.h"
#include "tools/transform_features_effects.h"
#include "tools/transform_features_glyph.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// CR and LF each end a line, and the empty line this produces between the two of a CR LF is
// dropped with the other empty ones. A line of blanks only is kept.
std::vector<std::string> NonEmptyLines(const std::string& aText) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : aText) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The glyph name of a definition: the text before any "=", trimmed.
std::string DefinitionName(const std::string& aDefinition) {
  // Without "=", find returns npos and substr takes the whole text. " Aacute = x" gives "Aacute".
  std::string name = aDefinition.substr(0, aDefinition.find('='));
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && blank(name.back())) name.pop_back();
  size_t start = 0;
  while (start < name.size() && blank(name[start])) ++start;
  return name.substr(start);
}

// Shared by the range operation and the insertion, so the same character text means the same code
// points in both.
std::vector<int64_t> ParseCharacters(const std::string& aCharacters) {
  TCharacterSelection selection;
  selection.AssignCharactersEx(ConvertCharacterText(aCharacters));
  std::vector<int64_t> codepoints;
  codepoints.reserve(static_cast<size_t>(selection.Count()));
  for (int32_t i = 0; i < selection.Count(); ++i) codepoints.push_back(selection.Get(i));
  return codepoints;
}

// aTo is excluded. If the font grows from 100 to 103 glyphs, the range is 100, 101 and 102; if
// nothing was added, it becomes empty.
void NewGlyphsRange(std::set<int32_t>& aRange, int32_t aFrom, int32_t aTo) {
  aRange.clear();
  for (int32_t g = aFrom; g < aTo; ++g) aRange.insert(g);
}

// Applies the last italic's metrics to the masters the target covers.
void UpdateItalicMetrics(TFontContainer& aFont, const TTransformRunOptions& aOptions, double aAngle) {
  TFontMasters& masters = aFont.FontMasters();
  std::vector<TFontMaster*> covered;
  switch (aOptions.Target) {
    case TSelectionTarget::stActiveLayer: {
      TFontMaster* master = nullptr;
      // Without a layer, or with one that belongs to no master, nothing is covered and no metrics
      // or names change.
      if (aOptions.Layer && masters.FindByLayer(aOptions.Layer, master) && master) covered.push_back(master);
      break;
    }
    case TSelectionTarget::stAllLayers:
    case TSelectionTarget::stVisibleLayers:
      for (int i = 0; i < masters.Count(); ++i)
        if (aOptions.Target == TSelectionTarget::stAllLayers || masters[i].Visible()) covered.push_back(&masters[i]);
      break;
    default:
      break;
  }
  // The sign is reversed, so an operation angle of 12 is stored as -12, the sign OpenType uses for
  // text leaning to the right.
  const double angle = -aAngle;
  const int32_t capitalI = aFont.GlyphIndexByCodepoint(73);
  for (TFontMaster* master : covered) {
    // Italic angle, caret slope and caret offset are set on the primary master only; the style
    // names below change for every covered master.
    if (master->IsPrimary()) {
      master->MetricsEx().SetItalicAngle(angle);
      TVariationMetrics& metrics = master->Metrics();
      int rise = 1, run = 0;
      ItalicAngleToCaretSlope(angle, static_cast<int>(aFont.GlobalMetrics().fUnitsPerEm), rise, run);
      metrics.f_hcrs = rise;
      metrics.f_hcrn = run;
      if (capitalI >= 0) aFont.CalcCaretOffset(*master, *aFont.Items(capitalI));
    }
    TVarInstance* instance = nullptr;
    // A named instance at exactly this master's coordinates is renamed along with it, so that both
    // carry the italic style.
    if (aFont.VarInstances().FindByCoordinates(master->Coordinates(), instance) && instance)
      instance->StyleName.SetDefaultName(MakeItalicStyleName(instance->StyleName.DefaultName()));
    master->SetName(MakeItalicStyleName(master->GetName()));
  }
}

}  // namespace

void TransformGlyphInsertGlyphs(TFontContainer& aFont, const std::string& aGlyphNames, bool /*aRanges*/) {
  std::vector<std::string> definitions;
  ExpandGlyphNameRanges(NonEmptyLines(aGlyphNames), definitions);
  for (const std::string& definition : definitions) {
    const std::string name = DefinitionName(definition);
    TGlyphContainer* existing = nullptr;
    // Tested against the font as it stands at this moment, so glyphs added by earlier definitions
    // count as existing. A definition without a name, such as "=x", is skipped.
    if (name.empty() || aFont.GlyphByName(name, existing)) continue;
    aFont.DoAddGlyphByDefinition(definition, aFont.Count(), true);
  }
}

void TransformGlyphInsertCharacters(TFontContainer& aFont, const std::string& aCharacters) {
  for (const int64_t codepoint : ParseCharacters(aCharacters))
    if (aFont.GlyphIndexByCodepoint(codepoint) < 0) aFont.AddCharacterEx(codepoint);
}

TTransformRunResult RunTransformProgram(const TTransformProgram& aProgram, TFontContainer& aFont,
                                        ITransformRunHost& aHost, const TTransformRunOptions& aOptions) {
  TTransformRunResult result;
  std::set<int32_t> range;
  if (aOptions.RangeSelection) {
    for (int32_t i = 0; i < aOptions.RangeSelection->Count(); ++i) {
      const int32_t g = aOptions.RangeSelection->Items(i);
      // Indexes outside the font are dropped. The set removes duplicates and makes the operations
      // visit glyphs in ascending order, whatever the order of the selection.
      if (g >= 0 && g < aFont.Count()) range.insert(g);
    }
  } else {
    NewGlyphsRange(range, 0, aFont.Count());
  }
  // One generator serves the whole program, so a given seed repeats the random effects of a run as
  // long as the program, font and range are the same.
  std::mt19937_64 engine(aOptions.Seed ? *aOptions.Seed : std::random_device{}());
  std::vector<bool> recorded(static_cast<size_t>(aFont.Count()), false);
  auto recordOnce = [&](int32_t aGlyph) {
    // Insertions can make the font larger than it was when the flags were created. With 100 flags,
    // glyph 102 extends them to 103.
    if (static_cast<size_t>(aGlyph) >= recorded.size()) recorded.resize(static_cast<size_t>(aGlyph) + 1, false);
    if (recorded[static_cast<size_t>(aGlyph)]) return;
    recorded[static_cast<size_t>(aGlyph)] = true;
    // Called just before the first change to a glyph. Later operations on the same glyph must not
    // record it again, as it would then be recorded in a changed state.
    aHost.RecordGlyph(aGlyph);
  };
  std::optional<double> italicAngle;
  bool italicUpdate = false;

  aHost.Progress("Preparing the glyphs", 0);
  const int32_t count = aProgram.Count();
  for (int32_t index = 0; index < count; ++index) {
    if (aHost.Stopped()) {
      result.Cancelled = true;
      break;
    }
    TBaseTransformFeature* feature = aProgram[index];
    // The kinds named below are handled here or by the host and never reach Perform; all others go
    // through the default branch. The static casts rely on Feature matching the actual class.
    switch (feature->Feature()) {
      case TFeature::fGlyphOverrideRangeByCodepoints: {
        range.clear();
        const auto& op = static_cast<const TTransformFeatureGlyphOverrideRangeByCodepoints&>(*feature);
        for (const int64_t codepoint : ParseCharacters(op.Characters)) {
          const int32_t g = aFont.GlyphIndexByCodepoint(codepoint);
          // Characters the font lacks are left out, so the range can end up empty and later
          // operations then change nothing.
          if (g >= 0) range.insert(g);
        }
        break;
      }
      case TFeature::fGlyphOverrideRangeByGlyphNames: {
        range.clear();
        const auto& op = static_cast<const TTransformFeatureGlyphOverrideRangeByGlyphNames&>(*feature);
        std::vector<std::string> names;
        ExpandGlyphNameRanges(NonEmptyLines(op.GlyphNames), names);
        for (const std::string& name : names) {
          TGlyphContainer* glyph = nullptr;
          if (aFont.GlyphByName(name, glyph) && glyph) range.insert(glyph->GlyphIndex());
        }
        break;
      }
      case TFeature::fGlyphInsertGlyphs: {
        range.clear();
        // The count is taken before the host inserts, as the new glyphs are recognised by having
        // indexes from here on.
        const int32_t before = aFont.Count();
        aHost.InsertGlyphs(static_cast<const TTransformFeatureGlyphInsertGlyphs&>(*feature));
        NewGlyphsRange(range, before, aFont.Count());
        break;
      }
      case TFeature::fGlyphInsertCharacters: {
        const auto& op = static_cast<const TTransformFeatureGlyphInsertCharacters&>(*feature);
        const int32_t before = aFont.Count();
        aHost.InsertCharacters(op);
        // Without this option the earlier range stays in force and does not include the new
        // glyphs.
        if (op.OverrideRange) NewGlyphsRange(range, before, aFont.Count());
        break;
      }
      case TFeature::fGlyphCompleteComposites:
        // Completing composites may touch glyphs outside the range, so all are recorded first and
        // then marked to keep recordOnce from repeating them.
        aHost.RecordAllGlyphs();
        std::fill(recorded.begin(), recorded.end(), true);
        aHost.CompleteComposites(static_cast<const TTransformFeatureGlyphCompleteComposites&>(*feature).Mechanism,
                                 std::vector<int32_t>(range.begin(), range.end()));
        break;
      case TFeature::fOtherComments:
        break;
      default: {
        feature->SetRandomEngine(&engine);
        const int64_t size = static_cast<int64_t>(range.size());
        int64_t position = 0;
        for (const int32_t g : range) {
          if (aHost.Stopped()) {
            result.Cancelled = true;
            break;
          }
          // Every operation counts as an equal share. With 4 operations and 50 glyphs, glyph 25 of
          // the operation at index 1 gives (25 + 50) * 100 / 200 = 37.5, shown as 38. An empty
          // range never gets here, so the divisor is not zero.
          const double percent = static_cast<double>(position + size * index) * 100.0 / static_cast<double>(count * size);
          aHost.Progress("Transforming glyphs", static_cast<int32_t>(std::nearbyint(percent)));
          recordOnce(g);
          feature->Perform(aFont, g, aOptions.Layer, aOptions.Target);
          ++position;
        }
        feature->SetRandomEngine(nullptr);
        break;
      }
    }
    if (result.Cancelled) break;
    // Each italic overwrites both values, so the last one decides alone: if it has UpdateMetrics
    // off, an earlier one with it on has no effect.
    if (feature->Feature() == TFeature::fEffectsItalic) {
      const auto& italic = static_cast<const TTransformFeatureEffectsItalic&>(*feature);
      italicAngle = italic.Angle;
      italicUpdate = italic.UpdateMetrics;
    }
  }
  // After a cancellation the glyphs already transformed stay changed, while this closing step is
  // left out.
  if (!result.Cancelled) {
    if (italicAngle && italicUpdate) UpdateItalicMetrics(aFont, aOptions, *italicAngle);
    aFont.FontSettingsChanged();
    aFont.ForceSyncSelection();
  }
  // Returns the range as the last executed operation left it, in ascending order, also for a
  // cancelled run.
  result.Range.assign(range.begin(), range.end());
  return result;
}

}  // namespace vc
