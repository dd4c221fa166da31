// The export's working copy of a glyph's master layers, object to object:
// each function gives what writing its source's project record and reading
// it back into a new object gives (the records of glyph_layers_streams.cpp,
// read with the newest version), without the record. Values the record
// narrows (metrics as singles, formulas as UTF-16 text) are narrowed the
// same way; what the reader leaves at its defaults (node ids, which are
// fresh ones in the same order, element flags, selections, caches) stays
// at them. Whatever a record could not carry as it is, or would not read
// back without an error, is left to the streams: the Copies... checks
// answer false for it.

#include <cmath>
#include <tuple>
#include <vector>

#include "fontdata/single_precision.h"
#include "fontdata/unit_warning_collector.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "runtime/utils_textconv.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

bool Finite(double aValue) { return std::isfinite(aValue); }

bool FitsSingle(double aValue) { return std::isfinite(aValue) && std::isfinite(static_cast<float>(aValue)); }

bool KnownCap(TCapKind aKind) { return static_cast<uint8_t>(aKind) <= static_cast<uint8_t>(TCapKind::ckCalligraphic); }

// The attribute record reads back: only a stroked element writes its
// stroke fields, which must be finite numbers of known cap kinds.
bool AttributesCopyAsRead(const TOutlineElement& aElement) {
  if (!aElement.IsStroked()) return true;
  const TStrokeAttrs& s = aElement.StrokeAttrs();
  return Finite(s.Width) && Finite(s.Height) && KnownCap(s.CapStart) && KnownCap(s.CapEnd);
}

// The attributes the record gives an element whose own are aCurrent: the
// mask; for a stroked source its six stored stroke fields over aCurrent
// (the miter limit is not stored), else the default stroke.
TStrokeAttrs StrokeAsRead(const TOutlineElement& aSource, const TStrokeAttrs& aCurrent) {
  if (!aSource.IsStroked()) return TStrokeAttrs::Default();
  const TStrokeAttrs& s = aSource.StrokeAttrs();
  TStrokeAttrs r = aCurrent;
  r.Width = s.Width;
  r.Height = s.Height;
  r.Pos = s.Pos;
  r.CapStart = s.CapStart;
  r.CapEnd = s.CapEnd;
  r.Fill = s.Fill;
  return r;
}

bool PathCopiesAsRead(const TOutlinePath& aPath) {
  const TContour& contour = aPath.Contour();
  if (static_cast<uint8_t>(contour.BezierCurve()) > static_cast<uint8_t>(TBezierCurve::bcCubicCFF)) return false;
  for (const TTrueTypePoint* p : contour)
    if (!Finite(p->Coordinate.X) || !Finite(p->Coordinate.Y)) return false;
  return AttributesCopyAsRead(aPath);
}

bool ComponentCopiesAsRead(const TOutlineComponent& aComponent, int32_t aGlyphCount) {
  const TCompositeMember& member = aComponent.Component();
  const int32_t index = member.LinkedGlyphIndex();
  if (index < 0 || index > 0xFFFF || index >= aGlyphCount) return false;
  for (double v : member.GetMatrix())
    if (!Finite(v)) return false;
  const TVarCoordinates& smart = member.SmartCoordinates();
  for (int32_t i = 0; i < smart.Count(); ++i)
    if (!Finite(smart[i])) return false;
  return AttributesCopyAsRead(aComponent);
}

// The formula text as its record gives it back: ASCII text unchanged,
// anything else through the UTF-16 form the record holds.
std::string FormulaAsRead(const std::string& aText) {
  for (const char c : aText)
    if (static_cast<unsigned char>(c) >= 0x80) return Utf16ToUtf8(Utf8ToUtf16(aText));
  return aText;
}

// A new contour as a contour's project record gives it back: curve kind,
// closed flag, and per point (fresh, with a new node id) its kind and
// coordinates.
std::unique_ptr<TContour> ContourAsRead(const TContour& aSource) {
  auto contour = std::make_unique<TContour>(aSource.BezierCurve());
  contour->SetClosed(aSource.Closed());
  contour->AddNewPoints(aSource.Count(), [&aSource](size_t k, TTrueTypePoint& p) {
    const TTrueTypePoint* source = aSource[static_cast<int32_t>(k)];
    p.OnCurve = source->OnCurve;
    p.Coordinate = source->Coordinate;
  });
  return contour;
}

bool IsUntagged(const TTagObject& aTag) { return aTag.TagType() == TTagType::ttNone && aTag.TagData() == 0; }

// The placements checked while one glyph's master layers are copied on this
// thread (the copies stay aside until the last is made, and nothing else
// changes meanwhile): a component glyph's answer holds for every layer.
struct TPlacementAnswers {
  std::vector<std::tuple<const IComponentGlyph*, const IComponentGlyph*, bool>> Known;
};
thread_local TPlacementAnswers* tPlacementAnswers = nullptr;

class TPlacementAnswersScope {
public:
  explicit TPlacementAnswersScope(TPlacementAnswers& aAnswers) : fOuter(tPlacementAnswers) {
    tPlacementAnswers = &aAnswers;
  }
  ~TPlacementAnswersScope() { tPlacementAnswers = fOuter; }
  TPlacementAnswersScope(const TPlacementAnswersScope&) = delete;
  TPlacementAnswersScope& operator=(const TPlacementAnswersScope&) = delete;

private:
  TPlacementAnswers* fOuter;
};

// MayPlaceGlyph, answered from the copy's earlier checks where it has one.
bool MayPlaceInCopy(const IComponentGlyph* aOwner, const IComponentGlyph* aCandidate) {
  TPlacementAnswers* answers = tPlacementAnswers;
  if (!answers) return MayPlaceGlyph(aOwner, aCandidate);
  for (const auto& [owner, candidate, allowed] : answers->Known)
    if (owner == aOwner && candidate == aCandidate) return allowed;
  const bool allowed = MayPlaceGlyph(aOwner, aCandidate);
  answers->Known.emplace_back(aOwner, aCandidate, allowed);
  return allowed;
}

}  // namespace

// ---------------------------------------------------------------- elements

void TOutlineComponent::CopyAsReadFrom(const TOutlineComponent& aSource) {
  // The new component's own member is as fresh as the one the reader
  // makes: it takes the stored fields.
  const TCompositeMember& from = *aSource.fCompositeMember;
  IComponentGlyph* owner = Parent() ? Parent()->ListGlyph() : nullptr;
  IComponentFont* font = owner ? owner->ComponentFont() : nullptr;
  if (!font) throw EReadException("A component cannot be read outside a font");
  const auto storedIndex = static_cast<uint16_t>(from.LinkedGlyphIndex());
  fCompositeMember->GlyphIndexOrg = storedIndex;
  fCompositeMember->SetMatrix(from.GetMatrix());
  fCompositeMember->OppositeDirection = from.OppositeDirection;
  fCompositeMember->SetSmartCoordinates(from.SmartCoordinates());
  IComponentGlyph* placed = font->GlyphAt(storedIndex);
  const TStrokeAttrs stroke = StrokeAsRead(aSource, StrokeAttrs());
  if (placed && MayPlaceInCopy(owner, placed)) {
    fCompositeMember->SetGlyph(placed);
    fCompositeMember->GlyphIndexOrg = storedIndex;
  } else {
    TWarningCollector::AddFmt("Glyph %s: component placing glyph %d dropped, a glyph cannot contain itself",
                              {owner->GlyphName(), storedIndex});
  }
  SetAttributesQuiet(aSource.Mask(), stroke);
}

bool TOutlineElements::CopiesAsRead(int32_t aGlyphCount) const {
  for (const auto& e : fItems) {
    if (const TOutlinePath* path = e->AsPath()) {
      if (!PathCopiesAsRead(*path)) return false;
    } else if (const TOutlineComponent* component = e->AsComponent()) {
      if (!ComponentCopiesAsRead(*component, aGlyphCount)) return false;
    } else {
      return false;
    }
  }
  return true;
}

void TOutlineElements::CopyAsReadFrom(const TOutlineElements& aSource) {
  fItems.reserve(aSource.fItems.size());
  try {
    for (const auto& e : aSource.fItems) {
      std::unique_ptr<TOutlineElement> element;
      if (const TOutlinePath* path = e->AsPath()) {
        // The path the record gives: a new contour, the mask and the stroke
        // as read.
        auto copy = std::make_unique<TOutlinePath>(this, ContourAsRead(path->Contour()));
        copy->SetAttributesQuiet(path->Mask(), StrokeAsRead(*path, copy->StrokeAttrs()));
        copy->Changed();
        element = std::move(copy);
      } else {
        auto copy = std::make_unique<TOutlineComponent>(this);
        copy->CopyAsReadFrom(*e->AsComponent());
        // A component whose glyph could not be linked is dropped, as on reading.
        if (!copy->Component().GetGlyph()) continue;
        element = std::move(copy);
      }
      InsertItem(Count(), std::move(element));
    }
  } catch (...) {
    fItems.clear();
    fListsValid = false;
    throw;
  }
}

// ---------------------------------------------------------------- outline

bool TOutlineBase::IsEmptyRecord() const { return fElements->Count() == 0 && SizeOfInstructions() == 0; }

void TOutlineBase::CopyAsReadFrom(const TOutlineBase& aSource) {
  TOutlineElements elements(this);
  elements.CopyAsReadFrom(*aSource.fElements);
  const std::vector<uint8_t> instructions = aSource.InstructionStream().Bytes();
  const THasOverlap overlap = fHasOverlap2;
  const TDoubleRect pointBox = fBoundingBoxPoint;
  Clear();
  fElements->TakeOver(elements);
  SetInstructions(instructions);
  fHasOverlap2 = overlap;
  fBoundingBoxPoint = pointBox;
  fBoundingBoxesFlattenedOutdated = true;
  fPointBoxMeasured = false;
}

// ---------------------------------------------------------------- metrics

bool TOutlineMetrics::CopiesAsRead() const {
  return FitsSingle(fHorizontalOffset) && FitsSingle(fAdvanceWidth) && FitsSingle(fVerticalOffset) &&
         FitsSingle(fAdvanceHeight);
}

void TOutlineMetrics::CopyAsReadFrom(const TOutlineMetrics& aSource) {
  const double offset = ThroughSingle(aSource.fHorizontalOffset);
  const double aw = ThroughSingle(aSource.fAdvanceWidth);
  const double vo = ThroughSingle(aSource.fVerticalOffset);
  const double ah = ThroughSingle(aSource.fAdvanceHeight);
  MoveToHorizontalOffset(offset);
  fAdvanceWidth = aw;
  fVerticalOffset = vo;
  fAdvanceHeight = ah;
  for (size_t i = 0; i < fExpression.size(); ++i) {
    const std::string& text = aSource.fExpression[i];
    fExpression.Set(i, text.empty() ? std::string() : FormulaAsRead(text));
  }
  fTarget = aSource.fTarget;
}

// ---------------------------------------------------------------- layers

void TBaseGlyphLayer::CopyTagAsReadFrom(const TBaseGlyphLayer& aSource) {
  // An untagged record read into a layer without tag leaves it without.
  if (!fTagObject && (!aSource.fTagObject || IsUntagged(*aSource.fTagObject))) return;
  TMemoryStream record;
  aSource.SaveTagToStream(record);
  record.SetPosition(0);
  LoadTagFromStream(record);
}

bool TGlyphLayerNew::CopiesAsRead(int32_t aGlyphCount) const {
  if (PathDecorations().Count() > 0) return false;
  if (fBackgroundLayer && !fBackgroundLayer->Outline().IsEmptyRecord()) return false;
  return Outline().Elements().CopiesAsRead(aGlyphCount) && Metrics().CopiesAsRead();
}

void TGlyphLayerNew::CopyAsReadFrom(const TGlyphLayerNew& aSource) {
  // As LoadFromStreamVL14 into a new layer: an empty background record is
  // skipped and no decorations come along.
  CopyTagAsReadFrom(aSource);
  Outline().CopyAsReadFrom(aSource.Outline());
  ClearOwnSelection();
  Metrics().CopyAsReadFrom(aSource.Metrics());
}

bool TGlyphLayers::CopyMasterLayersFrom(const TGlyphLayers& aSource, TFontMasters& aMasters, int32_t aGlyphCount) {
  if (ActiveDeferredLoadCapture()) return false;
  for (const auto& layer : aSource.fItems) {
    if (layer->LayerKind() != TGlyphLayerKind::glkMaster) continue;
    const TFontMaster* master = layer->MasterRef();
    if (!master || master->ItemIndex() < 0 || master->ItemIndex() >= aMasters.Count()) return false;
    if (!layer->CopiesAsRead(aGlyphCount)) return false;
  }
  std::vector<std::unique_ptr<TGlyphLayerNew>> read;
  TPlacementAnswers placements;
  const TPlacementAnswersScope scope(placements);
  for (const auto& layer : aSource.fItems) {
    if (layer->LayerKind() != TGlyphLayerKind::glkMaster) continue;
    read.push_back(std::make_unique<TGlyphLayerMaster>(this, &aMasters.Items(layer->MasterRef()->ItemIndex())));
    read.back()->CopyAsReadFrom(*layer);
  }
  while (!fItems.empty()) fItems.pop_back();
  fItems = std::move(read);
  Changed();
  InvalidateCompatibility();
  InvalidateInstance();
  return true;
}

}  // namespace vc
