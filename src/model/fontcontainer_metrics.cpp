// Metric values a font derives from its glyphs at a design-space location:
// metric boxes, cap and x-height averages, caret offsets, the additional
// metrics of the masters (sub- and superscripts, strikeout, underline),
// guide heights of suffixed glyphs, and the OS/2 Unicode and code-page
// ranges.

#include <cmath>
#include <memory>
#include <optional>

#include "fontdata/os2_unicode_ranges.h"
#include "model/code_pages_unit.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "variation/font_master.h"

namespace vc {

namespace {

int32_t Rounded(double aValue) { return static_cast<int32_t>(RoundToInt(aValue)); }

// The ink box of aGlyph's outline at aLayer; none when it draws nothing
// there.
std::optional<TDoubleRect> InkBoxAt(TGlyphContainer* aGlyph, TBaseLayer* aLayer) {
  // No box is different from an empty box: callers skip the glyph, so blank glyphs neither stretch
  // a union nor lower an average.
  if (!aGlyph || !aGlyph->Layers()) return std::nullopt;
  std::unique_ptr<TLayerInstance> instance = aGlyph->Layers()->InstanceNeededEx(aLayer);
  if (!instance || !instance->Layer()) return std::nullopt;
  // The outline belongs to the instance, which must therefore stay alive until the box is taken.
  TOutlineBase& outline = instance->Layer()->Outline();
  if (!outline.HasOutlines()) return std::nullopt;
  return outline.BoundingBoxInkFlattened();
}

// Grows aUnion by aBox; the first box is taken as it is.
void Unite(TDoubleRect& aUnion, bool& aFirst, const TDoubleRect& aBox) {
  // Joining the first box with a default rectangle would mix that rectangle's own coordinates into
  // the result.
  aUnion = aFirst ? aBox : UnionRect(aUnion, aBox);
  aFirst = false;
}

constexpr double kDegreesToRadians = 0.017453292519943295;

}  // namespace

int32_t TFontContainer::CalculateAvgCharWidth() {
  return CalcCalculatedProperties(FontMasters().DefaultMaster()).AvgCharWidth;
}

TDoubleRect TFontContainer::CalculateMetricsBoundingBox(TBaseLayer* aLayer) {
  // Symbol fonts are measured over the whole glyph list, other fonts over two character ranges. If
  // nothing draws, the caller gets a default rectangle.
  if (fIsSymbol) return CalculateMetricsBoundingBoxAll(aLayer);
  TDoubleRect result;
  bool first = true;
  for (auto [from, to] : {std::pair{20, 127}, std::pair{160, 255}}) {
    TCharacterRange characters;
    GetCharacterRangeEx(from, to, &characters);
    // The range query starts at 32; 20 to 31 are asked for one by one.
    for (int32_t cp = from; cp < std::min(32, to + 1); ++cp)
      if (TCharacterContainer* c = CharacterByCodepoint(cp)) characters.insert(characters.begin(), c);
    // A glyph reached through two code points is measured twice, which does not change a union.
    for (TCharacterContainer* c : characters)
      if (std::optional<TDoubleRect> box = InkBoxAt(c->Glyph(), aLayer)) Unite(result, first, *box);
  }
  return result;
}

TDoubleRect TFontContainer::CalculateMetricsBoundingBoxAll(TBaseLayer* aLayer) {
  TDoubleRect result;
  bool first = true;
  for (TGlyphContainer* glyph : fItems) {
    // The placeholder glyph for missing characters is no part of the design and would distort the
    // box.
    if (glyph->Name() == ".notdef") continue;
    if (std::optional<TDoubleRect> box = InkBoxAt(glyph, aLayer)) Unite(result, first, *box);
  }
  return result;
}

namespace {

// Averages the upper edges of the letters from aFirst to aLast, leaving out those in aSkipped.
// Letters that are unmapped or draw nothing at the layer are not counted.
int32_t AverageTop(TFontContainer& aFont, TBaseLayer* aLayer, char aFirst, char aLast, std::string_view aSkipped) {
  int64_t sum = 0;
  int32_t count = 0;
  for (char c = aFirst; c <= aLast; ++c) {
    if (aSkipped.find(c) != std::string_view::npos) continue;
    TGlyphContainer* glyph = nullptr;
    if (!aFont.GlyphByCodepoint(static_cast<unsigned char>(c), glyph)) continue;
    if (std::optional<TDoubleRect> box = InkBoxAt(glyph, aLayer)) {
      // In these rectangles Bottom is the larger y, so it is the upper edge of the letter. Each
      // value is rounded before adding: 700, 701 and 703 sum to 2104, and a third of that rounds
      // to 701.
      sum += Rounded(box->Bottom);
      ++count;
    }
  }
  // Without a measured letter there is nothing to divide by, and 0.7 em is returned, 700 in an em
  // of 1000.
  if (count == 0) return Rounded(aFont.GlobalMetrics().fUnitsPerEm * 0.7);
  return Rounded(static_cast<double>(sum) / count);
}

}  // namespace

int32_t TFontContainer::CalcCapHeightAverage(TBaseLayer* aLayer) { return AverageTop(*this, aLayer, 'A', 'Z', ""); }

int32_t TFontContainer::CalcxHeightAverage(TBaseLayer* aLayer) {
  // The skipped letters reach above the x-height with a stem or a dot. Letters with descenders may
  // stay, since only the upper edge is measured.
  return AverageTop(*this, aLayer, 'a', 'z', "bdfhijklt");
}

// Upright masters, masters that are not primary and glyphs without an outline at this master keep
// the offset they have.
void TFontContainer::CalcCaretOffset(TFontMaster& aMaster, TGlyphContainer& aGlyph) {
  if (!aMaster.IsPrimary() || aMaster.MetricsEx().ItalicAngle() == 0 || !aGlyph.Layers()) return;
  TGlyphLayerMaster* layer = aGlyph.Layers()->FindByMaster(&aMaster);
  if (!layer || !layer->Outline().HasOutlines()) return;
  TOutlineMetrics& metrics = layer->Metrics();
  // Half the difference of the slanted side bearings: 60 on the left and -20 on the right give (60
  // + 20) / 2 = 40.
  aMaster.Metrics().f_hcof = Rounded((metrics.ValueLSBSlanted() - metrics.ValueRSBSlanted()) / 2);
}

// The capital I (0x49) is the model glyph for the caret; a font without it gets no offsets.
void TFontContainer::CalcCaretOffsets() {
  TGlyphContainer* glyph = nullptr;
  if (!GlyphByCodepoint(0x49, glyph) || !glyph || !glyph->Layers()) return;
  TFontMaster* defaultMaster = FontMasters().DefaultMaster();
  // An offset already set in the default master stops the calculation for all masters. It is
  // tested before the loop, which may set that very value.
  if (!defaultMaster || defaultMaster->Metrics().f_hcof != 0) return;
  for (int i = 0; i < FontMasters().Count(); ++i) {
    TFontMaster& master = FontMasters().Items(i);
    if (glyph->Layers()->FindByMaster(&master)) CalcCaretOffset(master, *glyph);
  }
}

void TFontContainer::AutoCalcAdditionalMetrics() {
  const double em = fGlobalMetrics.fUnitsPerEm;
  auto inkBoxOf = [&](int32_t aCodePoint, TBaseLayer* aLayer) -> std::optional<TDoubleRect> {
    TGlyphContainer* glyph = nullptr;
    if (!GlyphByCodepoint(aCodePoint, glyph)) return std::nullopt;
    return InkBoxAt(glyph, aLayer);
  };
  for (int i = 0; i < FontMasters().Count(); ++i) {
    TFontMaster& master = FontMasters().Items(i);
    // Ends the loop rather than skipping the master, so primary masters standing after another
    // kind would not be reached.
    if (!master.IsPrimary()) break;
    TVariationMetrics& m = master.Metrics();
    // The angle in radians stands in for its tangent, which is close for usual slants: at 12
    // degrees 0.209 against 0.213.
    const double angle = master.MetricsEx().ItalicAngle() * kDegreesToRadians;
    // A: how far subscripts sit below the baseline; B: how far superscripts
    // sit above it.
    int32_t subDrop, superRise;
    double cx, cy;
    // Symbol fonts get fixed proportions and no digits are measured: an em of 1000 gives offsets
    // of 386 and a size of 601.
    if (fIsSymbol) {
      subDrop = superRise = Rounded(em * 0.3857);
      cx = cy = 0.6006;
    } else {
      // Starting values, 150 down and 450 up in an em of 1000. Each stays in force unless the
      // digits below yield a plausible one.
      subDrop = Rounded(em * 0.15);
      superRise = Rounded(em * 0.45);
      cx = 0.7;
      cy = 0.65;
      static constexpr int32_t kDigitSets[3][3] = {
          {0x0030, 0x2070, 0x2080}, {0x0031, 0x00B9, 0x2081}, {0x0032, 0x00B2, 0x2082}};
      for (const auto& set : kDigitSets) {
        // Tries the digits 0, 1 and 2 with their superscript and subscript forms until a set is
        // fully mapped. The test for zero also turns down characters mapped to the first glyph.
        if (GlyphIndexByCodepoint(set[0]) <= 0 || GlyphIndexByCodepoint(set[1]) <= 0 ||
            GlyphIndexByCodepoint(set[2]) <= 0)
          continue;
        // All three boxes are needed, since the subscript and superscript are judged relative to
        // the plain digit in the same master.
        const std::optional<TDoubleRect> digit = inkBoxOf(set[0], &master);
        const std::optional<TDoubleRect> sup = inkBoxOf(set[1], &master);
        const std::optional<TDoubleRect> sub = inkBoxOf(set[2], &master);
        if (digit && sup && sub) {
          // Top is the smallest y: the bottoms are compared.
          if (sub->Top - digit->Top < em * -0.05) subDrop = Rounded(digit->Top - sub->Top);
          if (sup->Top - digit->Top > em * 0.15) superRise = Rounded(sup->Top - digit->Top);
          // Tiny boxes are ignored, which also rules out a division by zero. A superscript 300
          // wide beside a digit 500 wide gives a factor of 0.6.
          if (digit->GetWidth() > em * 0.1 && sup->GetWidth() > em * 0.1) cx = sup->GetWidth() / digit->GetWidth();
          if (digit->GetHeight() > em * 0.1 && sup->GetHeight() > em * 0.1)
            cy = sup->GetHeight() / digit->GetHeight();
        }
        // The first mapped set decides, even if one of its glyphs draws nothing in this master;
        // the starting values then remain.
        break;
      }
    }
    // Subscripts and superscripts share one size, though the factors were taken from the
    // superscript.
    m.f_sbxs = m.f_spxs = Rounded(em * cx);
    m.f_sbys = m.f_spys = Rounded(em * cy);
    // A subscript moves down, so along a right-leaning slant (negative
    // angle) it moves left: negative x offset.
    m.f_sbxo = Rounded(subDrop * angle * cx);
    m.f_sbyo = subDrop;
    // With an angle of -12 degrees, a rise of 450 and a factor of 0.7 this gives 66, a shift to
    // the right. A drop of 150 gives -22 for the subscript.
    m.f_spxo = Rounded(-(superRise * angle * cx));
    m.f_spyo = superRise;
    m.f_strs = Rounded(em * 0.05);
    // Half the x-height of the master, which must be set before this runs.
    m.f_stro = Rounded(m.f_xhgt / 2.0);
    m.f_unds = Rounded(em * 0.025);
    m.f_undo = Rounded(-(em * 0.05));
    // The underscore is used only if its upper edge lies below the baseline. One reaching from
    // -125 to -75 gives a thickness of 50 and a position of -75.
    if (std::optional<TDoubleRect> underscore = inkBoxOf(0x005F, &master); underscore && underscore->Bottom < 0) {
      m.f_unds = Rounded(underscore->GetHeight());
      m.f_undo = Rounded(underscore->Bottom);
    }
    // The em dash overrides the strikeout values in the same manner: its height is the thickness,
    // its upper edge the position.
    if (std::optional<TDoubleRect> dash = inkBoxOf(0x2014, &master)) {
      m.f_strs = Rounded(dash->GetHeight());
      m.f_stro = Rounded(dash->Bottom);
    }
  }
}

// Heights are read from model glyphs with the same suffix: for "a.sc" these are "H.sc" and "x.sc",
// measured at the base layer of aLayer. A name without a suffix returns the initial values.
TGlyphMetrics TFontContainer::GetMetricsByGlyphName(TBaseGlyphLayer& aLayer) {
  TGlyphMetrics result;
  result.Init();
  IComponentGlyph* owner = aLayer.Owner() ? aLayer.Owner()->StackGlyph() : nullptr;
  if (!owner) return result;
  const TComplexGlyphName name(owner->GlyphName());
  if (name.SuffixList().empty()) return result;
  result.Suffix = name.Suffixes();
  TBaseLayer* baseLayer = aLayer.GetBaseLayer();
  auto sibling = [&](const std::string& aBase) -> TGlyphContainer* {
    TGlyphContainer* glyph = nullptr;
    return GlyphByName(aBase + "." + result.Suffix, glyph) ? glyph : nullptr;
  };
  TGlyphContainer* cap = sibling("H");
  // Under a cap suffix the lowercase h can stand in for a missing H.
  if (!cap && name.HasCapSuffix()) cap = sibling("h");
  if (cap)
    if (std::optional<TDoubleRect> box = InkBoxAt(cap, baseLayer)) {
      // Bottom is the upper edge and gives the cap height; Top is the lower edge and gives the
      // base.
      result.SetCap(Rounded(box->Bottom));
      result.SetBase(Rounded(box->Top));
    }
  // Under a cap suffix no x-height is looked for.
  if (name.HasCapSuffix()) return result;
  if (TGlyphContainer* x = sibling("x"))
    if (std::optional<TDoubleRect> box = InkBoxAt(x, baseLayer)) {
      result.SetX(Rounded(box->Bottom));
      result.SetBase(Rounded(box->Top));
    }
  return result;
}

TGlyphMetrics TFontContainer::GetMetricsByGlyphNameEx(TBaseGlyphLayer& aLayer) {
  TGlyphMetrics result = GetMetricsByGlyphName(aLayer);
  // One height found through the suffix is enough to keep the result as it is; the defaults are
  // then not added for the other.
  if (result.fMetricsOrigin.Contains(TMetricsOrigin::moSuffixCap) ||
      result.fMetricsOrigin.Contains(TMetricsOrigin::moSuffixX))
    return result;
  TBaseLayer* baseLayer = aLayer.GetBaseLayer();
  // A layer without a base layer is measured against the default master. A font without masters
  // returns what the suffix look-up gave.
  if (!baseLayer) baseLayer = FontMasters().DefaultMaster();
  if (!baseLayer) return result;
  TMetricsInstance metrics(FontMasters(), *baseLayer);
  result.SetDefaultX(metrics.Metrics().f_xhgt);
  result.SetDefaultCap(metrics.Metrics().f_cpht);
  return result;
}

// The 128 range bits lie in four words of 32: bit 38 is in word 1 at position 6, since 38 = 32 +
// 6.
TUnicodeRanges TFontContainer::CalculatedUnicodeRanges() {
  uint32_t bits[4] = {0, 0, 0, 0};
  auto isSet = [&](int aBit) { return (bits[aBit / 32] >> (aBit % 32)) & 1u; };
  for (const TOS2UnicodeBlock& block : kOS2UnicodeBlocks) {
    // Several blocks may share a bit; once it is set, the remaining ones need no check.
    if (isSet(block.Bit)) continue;
    bool any = false;
    // For the listed bits a single character in the block is enough. The others go through the
    // stricter support test.
    for (uint8_t b : kOS2AnyCharacterBits) any = any || b == block.Bit;
    const bool covered =
        any ? CharacterRangeCount(block.First, block.Last) > 0 : SupportsCharacterRange(block.First, block.Last);
    if (covered) bits[block.Bit / 32] |= 1u << (block.Bit % 32);
  }
  // Bit 38 stands only together with bit 7. This waits for the end of the loop, when both bits are
  // final.
  if (!isSet(7)) bits[38 / 32] &= ~(1u << (38 % 32));
  return TUnicodeRanges{bits[0], bits[1], bits[2], bits[3]};
}

void TFontContainer::AutoCalcCharRanges() {
  const TUnicodeRanges ranges = CalculatedUnicodeRanges();
  fGlobalMetrics.fUnicodeRange1 = ranges.Range1;
  fGlobalMetrics.fUnicodeRange2 = ranges.Range2;
  fGlobalMetrics.fUnicodeRange3 = ranges.Range3;
  fGlobalMetrics.fUnicodeRange4 = ranges.Range4;
  // The first code-page word is also an input to its own calculation, so the old value must still
  // be there. Both words are worked out before either is stored.
  const uint32_t range1 = TCodePages::CalculatedCodePageRange1(*this, fGlobalMetrics.fCodePageRange1);
  const uint32_t range2 = TCodePages::CalculatedCodePageRange2(*this);
  fGlobalMetrics.fCodePageRange1 = range1;
  fGlobalMetrics.fCodePageRange2 = range2;
}

}  // namespace vc
