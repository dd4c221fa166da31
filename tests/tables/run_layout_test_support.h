#pragma once
// Shaping and laying out real fonts for the comparisons with hb-shape: a
// segment's cells as "GLYPH X Y AX" lines (scale 1, y up, the advance left
// out inside cursive chains) beside hb-shape's glyph origins and advances.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "support/oracle.h"
#include "variation/variation_metrics.h"

namespace vc::testing {

inline std::string IsoScriptOf(uint32_t aScript) {
  switch (aScript) {
    case ShapingTag("latn"): return "Latn";
    case ShapingTag("arab"): return "Arab";
    case ShapingTag("hebr"): return "Hebr";
    case ShapingTag("thai"): return "Thai";
    case ShapingTag("lao "): return "Laoo";
    case ShapingTag("deva"):
    case ShapingTag("dev2"): return "Deva";
    default: return "Zyyy";
  }
}

// Every segment shaped in layout mode with aTags.
inline void ShapeRun(TGlyphRun& aRun, TFontContainer& aFont, const TOpenTypeFeatureTagRecList& aTags = {}) {
  aRun.Prepare(0);
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    TOpenTypeFeatureTagRecList tags;
    tags.DoInclude(aTags);
    aFont.FeatureSet().ApplyToRun(*aRun.Items(s), tags, 0, true);
  }
}

// The font's metrics at the run's first segment.
inline const TVariationMetrics& RunMetrics(const TGlyphRun& aRun) {
  return aRun.Items(0)->MetricsInstance()->Metrics();
}

// One line, no wrap, scale 1 from (0, 0) in a wide area.
inline void LayOutSingleLine(TGlyphRun& aRun) {
  aRun.CalcPositions(TRect{0, 0, 100000, 10000}, 1.0, TPointF{0, 0}, true, false, TWritingMode::wmHorizontalTB,
                     RunMetrics(aRun), false, false, TGlyphDrawMode::gdmMonochrome);
}

// "GLYPH X Y AX" per glyph of the segment in logical order; for a
// right-to-left segment X is measured from its leftmost glyph origin.
inline std::vector<std::string> SegmentCells(const TScriptSegment& aSegment) {
  double shift = 0;
  if (!aSegment.IsLTR()) {
    shift = std::numeric_limits<double>::max();
    for (int32_t i = 0; i < aSegment.Count(); ++i) shift = std::min(shift, aSegment.Items(i)->fLeft);
  }
  std::vector<std::string> lines;
  for (int32_t i = 0; i < aSegment.Count(); ++i) {
    const TGlyphPositioning& glyph = *aSegment.Items(i);
    std::ostringstream line;
    line << glyph.Glyph()->GlyphIndex() << " " << std::llround(glyph.fLeft - shift) << " "
         << std::llround(-glyph.fBase) << " " << std::llround(glyph.fRight - glyph.fLeft);
    lines.push_back(line.str());
  }
  return lines;
}

// Every segment's glyphs with their values and links (as indices in the
// segment), then its laid-out cells.
inline std::string RunDump(const TGlyphRun& aRun) {
  std::ostringstream out;
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    const TScriptSegment& segment = *aRun.Items(s);
    out << "segment " << s << " of " << segment.Count() << "\n";
    for (int32_t i = 0; i < segment.Count(); ++i) {
      const TGlyphPositioning& g = *segment.Items(i);
      const auto at = [&](const TGlyphPositioning* aLink) { return aLink ? segment.IndexOf(aLink) : -1; };
      out << (g.Glyph() ? g.Glyph()->GlyphIndex() : -1) << " " << g.fXAdvance << " " << g.fYAdvance << " "
          << g.fXPlacementVal << " " << g.fXPlacementMrk << " " << g.fYPlacement << " " << at(g.fPlacementGlyphMarkPos)
          << " " << at(g.fCursiveParent) << " " << at(g.fPlacementGlyphAdjkPos) << " " << g.fLigatureIndex << "/"
          << g.fComponentIndex << "\n";
    }
    for (const std::string& cell : SegmentCells(segment)) out << cell << "\n";
  }
  return out.str();
}

// hb-shape's lines in the same form: right to left measured from the
// leftmost origin.
inline std::vector<std::string> HarfBuzzCells(const std::vector<std::string>& aLines, bool aRightToLeft) {
  struct TRow {
    long Glyph, X, Y, AX;
  };
  std::vector<TRow> rows;
  for (const std::string& text : aLines) {
    std::istringstream in(text);
    TRow row{};
    in >> row.Glyph >> row.X >> row.Y >> row.AX;
    rows.push_back(row);
  }
  long shift = 0;
  if (aRightToLeft && !rows.empty()) {
    shift = rows[0].X;
    for (const TRow& row : rows) shift = std::min(shift, row.X);
  }
  std::vector<std::string> lines;
  for (size_t i = 0; i < rows.size(); ++i) {
    std::ostringstream line;
    line << rows[i].Glyph << " " << rows[i].X - shift << " " << rows[i].Y << " " << rows[i].AX;
    lines.push_back(line.str());
  }
  return lines;
}

// hb-shape of aText with the segment's script and direction (features as
// the shaping comparison passes them); the oracle's exit status in aStatus.
inline std::vector<std::string> HarfBuzzCellsOf(const std::string& aFontPath, const TScriptSegment& aSegment,
                                                const std::string& aText, const std::string& aFeatures,
                                                const std::string& aVariations, int& aStatus) {
  const TOracleResult oracle =
      RunOracleCached("layout/oracle/shape_oracle.py", {aFontPath, IsoScriptOf(aSegment.Script()),
                                                        aSegment.IsLTR() ? "ltr" : "rtl", aFeatures, aVariations,
                                                        aText});
  aStatus = oracle.Status;
  return HarfBuzzCells(oracle.Lines(), !aSegment.IsLTR());
}

// Whether some node under aNode shows aText.
inline bool TraceHoldsText(const TOTLFDebugActions& aNode, const std::string& aText) {
  for (int32_t i = 0; i < aNode.Count(); ++i) {
    const TOTLFDebugBase* node = aNode.Items(i);
    if (node->DisplayName().find(aText) != std::string::npos) return true;
    if (const auto* group = dynamic_cast<const TOTLFDebugActions*>(node); group && TraceHoldsText(*group, aText))
      return true;
  }
  return false;
}

}  // namespace vc::testing
