// The composer manager: anchors for base letters and marks by the shape of
// their outlines, and the rebuild of composites as auto-attached components.
//
// Heights and distances are in units of a 2048-unit em scaled to the font
// (16, 100 and 140). Boxes are measured along the master's italic angle;
// L(y) and R(y) are the outline's leftmost and rightmost crossings at height
// y, and a rule that needs a crossing the outline does not have is skipped.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "document/glyphcomposer.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_data_types_records.h"
#include "fontdata/unicode_names.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "runtime/utils_format.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

std::optional<double> LeftAt(TOutlineBase& aOutline, double aY) {
  TCoordinatePoint p;
  if (!aOutline.HasPointOnOutlineMostLeft(aY, p)) return std::nullopt;
  return p.X;
}

std::optional<double> RightAt(TOutlineBase& aOutline, double aY) {
  TCoordinatePoint p;
  if (!aOutline.HasPointOnOutlineMostRight(aY, p)) return std::nullopt;
  return p.X;
}

std::optional<double> LeftStemAt(TOutlineBase& aOutline, double aY) {
  TCoordinatePoint p;
  if (!aOutline.HasPointOnCenterLeftStem(aY, p)) return std::nullopt;
  return p.X;
}

double Round(double aValue) { return static_cast<double>(RoundToInt(aValue)); }

bool In(char aLetter, const char* aSet) { return aLetter != 0 && std::strchr(aSet, aLetter) != nullptr; }

// The letter a base code point stands for in the rules: ASCII letters as
// they are, the dotless i and j as i and j, "\xC6" for AE; 0 for others.
char RuleLetter(int32_t aCodePoint) {
  if ((aCodePoint >= 'A' && aCodePoint <= 'Z') || (aCodePoint >= 'a' && aCodePoint <= 'z'))
    return static_cast<char>(aCodePoint);
  if (aCodePoint == 0x0131) return 'i';
  if (aCodePoint == 0x0237) return 'j';
  if (aCodePoint == 0x00C6) return '\xC6';
  return 0;
}

std::vector<TGlyphLayerNew*> MasterLayers(TGlyphContainer* aGlyph) {
  std::vector<TGlyphLayerNew*> layers;
  if (!aGlyph || !aGlyph->Layers()) return layers;
  for (int32_t i = 0; i < aGlyph->Layers()->Count(); ++i)
    if (TGlyphLayerNew* layer = aGlyph->Layers()->Items(i); layer && layer->AsLayerMaster()) layers.push_back(layer);
  return layers;
}

bool Processed(const TGlyphContainer* aGlyph) {
  return aGlyph->States().Contains(TGlyphContainerState::gsProcessedAnchors);
}

}  // namespace

TGlyphComposerManager::TGlyphComposerManager(TFontContainer* aFontContainer, const TCommonCompositesInstance* aRecipes)
    : fFontContainer(aFontContainer), fRecipes(aRecipes) {
  const double s = aFontContainer->GlobalMetrics().fUnitsPerEm / 2048.0;
  fSize16 = static_cast<int32_t>(RoundToInt(16 * s));
  fSize100 = static_cast<int32_t>(RoundToInt(100 * s));
  fSize140 = static_cast<int32_t>(RoundToInt(140 * s));
}

TGlyphComposerManager::~TGlyphComposerManager() = default;

TAnchorClass* TGlyphComposerManager::Class(TAnchorClass*& aField, const char* aName) {
  if (!aField) aField = fFontContainer->FeatureSet().AnchorClasses().ForceClass(aName);
  return aField;
}

void TGlyphComposerManager::ProcessGlyphs(const std::vector<int32_t>& aGlyphs, bool aOverrideAnchors) {
  fSelectedGlyphs = aGlyphs;
  std::sort(fSelectedGlyphs.begin(), fSelectedGlyphs.end());
  fOverrideAnchors = aOverrideAnchors;
  fProcessedGlyphs.clear();
  fNarrowWidth = CalcNarrowWidth();
  for (int32_t g : aGlyphs)
    if (g >= 0 && g < fFontContainer->Count()) ProcessGlyph(g, 0);
}

int32_t TGlyphComposerManager::CalcNarrowWidth() const {
  int32_t width = -1;
  for (int32_t g = 0; g < fFontContainer->Count(); ++g) {
    TGlyphContainer* glyph = fFontContainer->Items(g);
    if (!IsMarkGlyph(glyph)) continue;
    TGlyphNameBaseSuffix parts;
    parts.FromGlyphName(glyph->Name());
    TGlyphContainer* narrow = nullptr;
    if (!fFontContainer->GlyphByName(parts.GlyphNameWithAdditionalSuffix("narrow"), narrow)) continue;
    const int32_t ink = static_cast<int32_t>(RoundToInt(glyph->MainOutline()->BoundingBoxInk().GetWidth()));
    if (ink > 0) width = std::max(width, ink);
  }
  return width;
}

void TGlyphComposerManager::SetItalicParameters(const TBaseGlyphLayer& aLayer) {
  fItalicAngle = 0;
  fItalicVector = 0;
  TBaseLayer* base = aLayer.GetBaseLayer();
  if (!base) base = fFontContainer->FontMasters().DefaultMaster();
  if (!base) return;
  const double angle = fFontContainer->FontMasters().MetricsNeeded(base)->MetricsEx().ItalicAngle();
  if (std::fabs(angle) > 0.001 && std::fabs(angle) <= 80) {
    fItalicAngle = angle * kDegreesToRadians;
    fItalicVector = std::tan(fItalicAngle);
  }
}

int32_t TGlyphComposerManager::SkewX(double aX, double aY0, double aY) const {
  return static_cast<int32_t>(RoundToInt(aX) - RoundToInt(fItalicVector * (aY - aY0)));
}

void TGlyphComposerManager::SetAnchor(const TBaseGlyphLayer& aLayer, TAnchorClass* aClass, bool aMark, bool aOverride,
                                      double aX, double aY) {
  IComponentGlyph* owner = aLayer.LayerGlyph();
  if (!owner || !aClass) return;
  TGlyphContainer* glyph = fFontContainer->Items(owner->GlyphIndex());
  TGlyphAnchors& anchors = fFontContainer->FeatureSet().Anchors();
  TOTGPOSAnchor* anchor = anchors.FindAnchor(glyph, aClass, aMark, 0, aLayer.GetBaseLayer());
  if (TOTGPOSAnchor::IsSet(anchor) && !aOverride) return;
  if (!TOTGPOSAnchor::IsSet(anchor)) anchor = anchors.ForceAnchor(aLayer, aClass, aMark, 0);
  anchor->SetIsNULL(false);
  anchor->SetXCoord(static_cast<int16_t>(std::clamp<int64_t>(RoundToInt(aX), -32768, 32767)));
  anchor->SetYCoord(static_cast<int16_t>(std::clamp<int64_t>(RoundToInt(aY), -32768, 32767)));
}

// ---- base anchors -------------------------------------------------------

void TGlyphComposerManager::AddBaseAnchorsOfComposition(const TGlyphComposer& aComposer) {
  const TComposition& composition = aComposer.Composition();
  const TGlyphComponent* base = nullptr;
  for (int32_t i = 0; i < composition.Count(); ++i) {
    const TGlyphComponent* c = composition.Get(i);
    if (!c->IsMark) {
      base = c;
      continue;
    }
    if (base) AddBaseAnchorsForMark(base->Glyph, base->MasterCodePoint, c->MasterCodePoint, aComposer.BaseAsSmallCap());
  }
}

void TGlyphComposerManager::AddBaseAnchorsForMark(TGlyphContainer* aBase, int32_t aBaseCodePoint,
                                                  int32_t aMarkCodePoint, bool aSmallCap) {
  if (!aBase || Processed(aBase)) return;
  int32_t letterCodePoint = aBaseCodePoint;
  if (letterCodePoint == 0x0131) letterCodePoint = 'i';
  if (letterCodePoint == 0x0237) letterCodePoint = 'j';
  if (!IsLetterCodePoint(letterCodePoint)) return;
  char letter = RuleLetter(aBaseCodePoint);
  if (aSmallCap && letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  const bool upper = aSmallCap || IsUpperCaseLetterCodePoint(letterCodePoint);
  for (TGlyphLayerNew* layer : MasterLayers(aBase)) AddBaseAnchors(*layer, letter, upper, aMarkCodePoint);
}

void TGlyphComposerManager::AddBaseAnchors(TBaseGlyphLayer& aLayer, char aLetter, bool aUpperCase,
                                           int32_t aMarkCodePoint) {
  SetItalicParameters(aLayer);
  TOutlineBase& outline = aLayer.Outline();
  const TGlyphMetrics metrics = fFontContainer->GetMetricsByGlyphNameEx(aLayer);
  const double X = metrics.xHeight(), C = metrics.CapHeight();
  const TDoubleRect box = outline.VisualBoundingBoxSkewed(fItalicAngle);
  const double cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
  const double left = box.Left, xMax = box.Right, yMin = box.Top, yMax = box.Bottom;
  const bool override = fOverrideAnchors;

  // The midpoint of L and R at y, when both exist.
  auto middle = [&](double y) -> std::optional<double> {
    const auto l = LeftAt(outline, y), r = RightAt(outline, y);
    if (!l || !r) return std::nullopt;
    return Round((*l + *r) / 2);
  };
  // The rightmost of the midpoints at the three heights, skewed to h.
  auto rightmostMiddle = [&](double x, const double (&ys)[3], double h) {
    bool first = true;
    for (double y : ys) {
      const auto m = middle(y);
      if (!m) continue;
      const double candidate = SkewX(*m, y, h);
      if (first || candidate > x) x = candidate;
      first = false;
    }
    return x;
  };

  // Top.
  {
    double h = aUpperCase ? C : X;
    if (std::fabs(h - yMax) > fSize100) h = yMax;
    double x = SkewX(cx, cy, h);
    if (In(aLetter, "ACJLOQacefhijklt")) {
      const double y = yMax - fSize16;
      if (const auto m = middle(y)) x = SkewX(*m, y, h);
    } else if (aLetter == 'b' || aLetter == 'd') {
      h = X;
      const double y = (C + X) / 2;
      if (aLetter == 'b') {
        if (const auto r = RightAt(outline, y)) x = SkewX(Round((*r + xMax) / 2), y, h);
      } else if (const auto l = LeftAt(outline, y)) {
        x = SkewX(Round((*l + left) / 2), y, h);
      }
    } else if (In(aLetter, "BDR")) {
      x = rightmostMiddle(x, {yMax - fSize16, yMax - fSize100, yMax - 3.0 * fSize100}, h);
    } else if (aLetter == '\xC6') {
      const double y = yMax - fSize16;
      const auto l = LeftAt(outline, y), r = RightAt(outline, y);
      if (l && r) x = SkewX(Round(*l + 0.3 * (*r - *l)), y, h);
    }
    SetAnchor(aLayer, Class(fAnchorClassTop, "top"), false, override, x, h);
  }

  // Bottom.
  double u = yMin;
  if (std::fabs(u) <= fSize100) u = 0;
  double bottomX = SkewX(cx, cy, u);
  if (In(aLetter, "fgjlrt")) {
    const double y = u + fSize16;
    if (const auto m = middle(y)) bottomX = SkewX(*m, y, u);
  } else if (In(aLetter, "BD")) {
    bottomX = rightmostMiddle(bottomX, {u + fSize16, u + fSize100, u + 3.0 * fSize100}, u);
  } else if (aLetter == 'y') {
    u = 0;
    if (const auto r = RightAt(outline, 0)) bottomX = SkewX(Round((*r + xMax) / 2), 0, 0);
  }
  SetAnchor(aLayer, Class(fAnchorClassBottom, "bottom"), false, override, bottomX, u);

  // The anchor of the mark's class.
  const int32_t ccc = CombiningClassOfCodePoint(aMarkCodePoint);
  double x = bottomX;
  if (ccc == 1) {
    double y = cy;
    x = cx;
    if (aMarkCodePoint == 0x0335) {
      if (In(aLetter, "BDR")) {
        if (const auto l = LeftAt(outline, cy)) x = *l + fSize140;
      } else if (aLetter == 'G') {
        y = C / 4;
        if (const auto r = RightAt(outline, y)) x = *r - fSize140;
      } else if (In(aLetter, "HY")) {
        y = X + (C - X) * 0.25;
        x = SkewX(cx, cy, y);
      } else if (aLetter == 'd') {
        y = (C + X) / 2;
        if (const auto r = RightAt(outline, y)) x = *r - fSize140;
      } else if (In(aLetter, "bh")) {
        y = (C + X) / 2;
        if (const auto l = LeftAt(outline, y)) x = *l + fSize140;
      } else if (In(aLetter, "Jjr")) {
        if (const auto s = LeftStemAt(outline, y)) x = *s;
      } else if (In(aLetter, "gy")) {
        y = -4.0 * fSize16;
        x = SkewX(x, cy, y);
      }
    }
    SetAnchor(aLayer, Class(fAnchorClassOverlay, "center"), false, override, x, y);
  } else if (ccc == 202 && aMarkCodePoint == 0x0327) {
    x = SkewX(x, cy, u);
    const double y = u + fSize16;
    if (In(aLetter, "Hh")) {
      if (const auto s = LeftStemAt(outline, y)) x = SkewX(*s, y, u);
    } else if (const auto m = middle(y)) {
      x = SkewX(*m, y, u);
    }
    SetAnchor(aLayer, Class(fAnchorClassCedilla, "cedilla"), false, override, x, u);
  } else if (ccc == 202 && aMarkCodePoint == 0x0328) {
    x = SkewX(xMax - fSize16, cy, u);
    const double y = u + fSize16;
    if (const auto r = RightAt(outline, y)) x = SkewX(Round(*r), y, u);
    SetAnchor(aLayer, Class(fAnchorClassOgonek, "ogonek"), false, override, x, u);
  } else if (ccc == 216) {
    const double v = yMax - fSize100;
    x = SkewX(xMax - fSize16, cy, v);
    if (const auto r = RightAt(outline, v)) x = Round(*r);
    SetAnchor(aLayer, Class(fAnchorClassHorn, "horn"), false, override, x, v);
  } else if (ccc == 232) {
    const double v = aLetter == 't' ? yMax + 2.0 * fSize100 : yMax;
    x = xMax - fSize16;
    if (const auto r = RightAt(outline, v)) x = Round(*r);
    if (aMarkCodePoint == 0x0315) {
      const double y = yMax - fSize100;
      if (const auto r = RightAt(outline, y)) x = SkewX(Round(*r + 0.3 * (xMax - *r) + 1.2 * fSize100), y, v);
    }
    SetAnchor(aLayer, Class(fAnchorClassTopRight, "topright"), false, override, x, v);
  }
}

// ---- mark anchors -------------------------------------------------------

void TGlyphComposerManager::AddMarkAnchors(TBaseGlyphLayer& aLayer, int32_t aMarkCodePoint, const TDoubleRect& aBox,
                                           bool aStacked) {
  const double cx = (aBox.Left + aBox.Right) / 2, cy = (aBox.Top + aBox.Bottom) / 2;
  const double width = aBox.GetWidth();
  SetItalicParameters(aLayer);
  if (IsMarkCodePoint(aMarkCodePoint)) aLayer.Metrics().InitAW(0);
  const TGlyphMetrics metrics = fFontContainer->GetMetricsByGlyphNameEx(aLayer);
  const double X = metrics.xHeight(), C = metrics.CapHeight();
  TOutlineBase& outline = aLayer.Outline();
  const TDoubleRect sk = outline.VisualBoundingBoxSkewed(fItalicAngle);
  const double skcx = (sk.Left + sk.Right) / 2, skcy = (sk.Top + sk.Bottom) / 2;
  const bool override = fOverrideAnchors || aStacked;
  const int32_t ccc = CombiningClassOfCodePoint(aMarkCodePoint);

  // Mark-to-mark anchors first, then the attachment anchor.
  if (ccc == 1) {
    SetAnchor(aLayer, Class(fAnchorClassOverlay, "center"), true, override, cx, cy);
  } else if (ccc == 202 && aMarkCodePoint == 0x0327) {
    const double y = sk.Top + fSize16;
    SetAnchor(aLayer, Class(fAnchorClassCedilla, "cedilla"), false, override, SkewX(SkewX(cx, cy, 0), 0, y), y);
    double x = SkewX(cx, cy, 0);
    if (const auto s = LeftStemAt(outline, 0)) x = *s;
    SetAnchor(aLayer, Class(fAnchorClassCedilla, "cedilla"), true, override, x, 0);
    if (!aStacked) {
      const double bottom = aBox.Top - fSize100;
      SetAnchor(aLayer, Class(fAnchorClassBottom, "bottom"), false, fOverrideAnchors, SkewX(cx, cy, bottom), bottom);
      SetAnchor(aLayer, Class(fAnchorClassOgonek, "ogonek"), false, fOverrideAnchors,
                SkewX(aBox.Left + 0.4 * width, cy, aBox.Top), aBox.Top);
    }
  } else if (ccc == 202 && aMarkCodePoint == 0x0328) {
    if (!aStacked) {
      double x = sk.Left + 0.8 * width;
      if (const auto r = RightAt(outline, aBox.Top - fSize16)) x = Round(*r);
      SetAnchor(aLayer, Class(fAnchorClassOgonek, "ogonek"), false, override, x, sk.Top - fSize16);
    }
    double x = aBox.Left + 0.2 * width;
    if (const auto r = RightAt(outline, aBox.Bottom - fSize16)) x = Round(*r);
    SetAnchor(aLayer, Class(fAnchorClassOgonek, "ogonek"), true, override, x, 0);
  } else if (ccc == 202) {
    SetAnchor(aLayer, Class(fAnchorClassBottom, "bottom"), true, override, SkewX(cx, cy, 0), 0);
  } else if (ccc == 216) {
    double x = aBox.Left + fSize16, y = X;
    if (aMarkCodePoint == 0x031B) {
      x = SkewX(aBox.Left + fSize16, cy, X);
      TCoordinatePoint p;
      if (outline.HasPointOnOutlineVertTopBot(x, p)) y = p.Y;
    }
    SetAnchor(aLayer, Class(fAnchorClassHorn, "horn"), true, override, x, y);
  } else if (ccc == 220) {
    const double y = sk.Top + fSize16;
    SetAnchor(aLayer, Class(fAnchorClassBottom, "bottom"), false, override, SkewX(skcx, skcy, y), y);
    SetAnchor(aLayer, Class(fAnchorClassBottom, "bottom"), true, override, SkewX(cx, cy, 0), 0);
  } else if (ccc == 230) {
    const double h = sk.Top > C ? C : X;
    double x = cx;
    if (aMarkCodePoint == 0x0300 || aMarkCodePoint == 0x030F) x = aBox.Left + 2.0 / 3.0 * width;
    if (aMarkCodePoint == 0x0301 || aMarkCodePoint == 0x030B) x = aBox.Left + 1.0 / 3.0 * width;
    const double y = sk.Bottom - fSize16;
    SetAnchor(aLayer, Class(fAnchorClassTop, "top"), false, override, SkewX(x, cy, y), y);
    SetAnchor(aLayer, Class(fAnchorClassTop, "top"), true, override, SkewX(x, cy, h), h);
  } else if (ccc == 232) {
    if (aMarkCodePoint == 0x0315)
      SetAnchor(aLayer, Class(fAnchorClassTopRight, "topright"), true, override, aBox.Left, aBox.Bottom);
    else
      SetAnchor(aLayer, Class(fAnchorClassTopRight, "topright"), true, override, SkewX(aBox.Left + fSize16, cy, X),
                X);
  }
}

void TGlyphComposerManager::SetUpMarkGlyph(TGlyphContainer* aGlyph, int32_t aCodePoint) {
  if (!aGlyph || Processed(aGlyph) || !IsMarkCodePoint(aCodePoint)) return;
  aGlyph->SetOTType(TGlyphOpenTypeType::gotMark);
  aGlyph->MarkAnchors();
  for (TGlyphLayerNew* layer : MasterLayers(aGlyph)) {
    const TDoubleRect box = layer->Outline().VisualBoundingBoxSkewed(fItalicAngle);
    AddMarkAnchors(*layer, aCodePoint, box, false);
  }
}

// ---- processing -----------------------------------------------------------

void TGlyphComposerManager::ProcessGlyph(int32_t aGlyphIndex, int32_t aDepth) {
  TGlyphContainer* glyph = fFontContainer->Items(aGlyphIndex);
  if (Processed(glyph) || aDepth + 1 > 20) return;
  TGlyphComposer composer(fFontContainer, fNarrowWidth, fRecipes);
  if (composer.ComposeByGlyph(aGlyphIndex))
    composer.ComposeByComposite();
  else
    composer.ComposeByLigatureName(aGlyphIndex);
  if (composer.IsValid()) {
    const TComposition& composition = composer.Composition();
    for (int32_t i = 0; i < composition.Count(); ++i) {
      TGlyphContainer* component = composition.Get(i)->Glyph;
      if (component && component != glyph) ProcessGlyph(component->GlyphIndex(), aDepth + 1);
    }
    bool usable = true;
    for (int32_t i = 0; i < composition.Count() && usable; ++i) {
      TGlyphContainer* component = composition.Get(i)->Glyph;
      usable = component && component->MainOutline() && component->MainOutline()->HasOutlines() &&
               !component->UsesGlyph(aGlyphIndex);
    }
    if (usable) BuildComposite(aGlyphIndex, composer);
  }
  SetUpMarkGlyph(glyph, composer.MasterCodepoint());
}

void TGlyphComposerManager::BuildComposite(int32_t aGlyphIndex, const TGlyphComposer& aComposer) {
  TGlyphContainer* glyph = fFontContainer->Items(aGlyphIndex);
  AddBaseAnchorsOfComposition(aComposer);
  const TComposition& composition = aComposer.Composition();
  TFontMaster* defaultMaster = fFontContainer->FontMasters().DefaultMaster();
  if (!defaultMaster || !glyph->Layers()) return;
  TGlyphLayerMaster* main = glyph->Layers()->ForceMaster(defaultMaster, false);

  // Stacked marks already drawn: only their anchors.
  if (main->Outline().HasOutlines() && composition.Count() > 0 && aComposer.IsMark()) {
    const int32_t first = composition.Get(0)->MasterCodePoint;
    if (!UnicodeNames || !UnicodeNames->GetUnicodeCodePointInfo(first)) return;
    TGlyphContainer* firstGlyph = nullptr;
    const bool hasFirst = first >= 0 && fFontContainer->GlyphByCodepoint(first, firstGlyph);
    for (TGlyphLayerNew* layer : MasterLayers(glyph)) {
      TOutlineBase& outline = layer->Outline();
      TDoubleRect box;
      if (outline.NumberOfComponentsElements() > 0) {
        box = outline.VisualBoundingBoxSkewedMember(0, fItalicAngle);
      } else if (hasFirst) {
        int32_t n = firstGlyph->MainOutline()->NumberOfCompositeContours();
        if (n == 0) n = firstGlyph->MainOutline()->NumberOfContours();
        n = std::min(n, outline.NumberOfContours());
        if (!outline.VisualBoundingBoxRangeSkewed(box, 0, n, fItalicAngle))
          box = outline.VisualBoundingBoxSkewed(fItalicAngle);
      } else {
        box = outline.VisualBoundingBoxSkewed(fItalicAngle);
      }
      AddMarkAnchors(*layer, first, box, true);
    }
    return;
  }

  if (!std::binary_search(fSelectedGlyphs.begin(), fSelectedGlyphs.end(), aGlyphIndex)) return;
  glyph->SetOTType(TGlyphOpenTypeType::gotBase);
  main->Outline().Clear();
  glyph->ClearExpressions();
  TOutlineMetrics& metrics = main->Metrics();
  for (int32_t i = 0; i < composition.Count(); ++i) {
    main->Outline().AddGlyphMember(composition.Get(i)->Glyph);
    if (i == 0) {
      metrics.SetExpressionLSB("base()");
      metrics.SetTargetLSB(TExpressionTarget::etGlyph);
      metrics.SetExpressionAW("base()");
      metrics.SetTargetAW(TExpressionTarget::etGlyph);
    }
  }
  if (main->Outline().NumberOfComponentsElements() > 1 &&
      (aComposer.MasterCodepoint() == 0x010F || aComposer.MasterCodepoint() == 0x013E) &&
      !aComposer.BaseAsSmallCap())
    metrics.SetExpressionRSB(Format("rsb(%s)", {composition.Get(1)->Glyph->Name()}));
  glyph->SetAutoAttach(true);
  glyph->MarkAnchors();
  main->GetSelection().Clear();
  fProcessedGlyphs.push_back(aGlyphIndex);
}

}  // namespace vc
