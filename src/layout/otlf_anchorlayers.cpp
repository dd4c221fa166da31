#include "layout/otlf_anchorlayers.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "variation/font_masters.h"
#include "variation/interpolators.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"
#include "variation/variation_region.h"

namespace vc {

namespace {

[[noreturn]] void RaiseIndex(int aIndex) { throw EListError(Format("List index out of bounds (%d)", {aIndex})); }

struct TDelta {
  double X = 0;
  double Y = 0;
};

// Anchor interpolation over the source layers of one set.
//
// The default layer's anchors are the starting point; every other source
// master contributes a header: a region of the design space (start, the
// master's location, end) and per slot the difference between the master's
// anchor and what the headers built before it predict there. Masters are
// taken nearest to the default first; a master's region reaches from its
// location towards the nearest masters on either side, never across the
// default. An instance is the default moved by every header's deltas scaled
// by the region's scalar at the instance's location (extrapolating beyond
// the outermost masters). Sources are the primary layers that are not
// ignored, whose master is enabled and that hold a set anchor. Regions come
// from the interpolators' region search (FindRegion).
class TAnchorInterpolation {
public:
  explicit TAnchorInterpolation(const TVarAnchorLayers& aLayers) : fLayers(aLayers) {}

  void Prepare() {
    fDefault = fLayers.DefaultMaster();
    if (!fDefault) return;
    std::vector<const TVarAnchorLayerPrimary*> sources;
    for (int i = 0; i < fLayers.Count(); ++i) {
      const TVarAnchorLayerPrimary& layer = fLayers.Items(i);
      if (!layer.Ignore() && layer.Master()->Enabled() && layer.Anchors().ContainsExistingAnchors())
        sources.push_back(&layer);
    }
    const TVarTuple& origin = fDefault->Master()->Tuple();
    std::vector<const TVarAnchorLayerPrimary*> work;
    for (const TVarAnchorLayerPrimary* s : sources)
      if (s->Master() != fDefault->Master()) work.push_back(s);
    std::stable_sort(work.begin(), work.end(), [&](const auto* a, const auto* b) {
      return a->Master()->Tuple().Distance(origin) < b->Master()->Tuple().Distance(origin);
    });
    std::vector<const TVarTuple*> corners;
    for (const TVarAnchorLayerPrimary* s : sources) corners.push_back(&s->Master()->Tuple());
    if (std::find(sources.begin(), sources.end(), fDefault) == sources.end()) corners.push_back(&origin);
    for (const TVarAnchorLayerPrimary* m : work) {
      TVarTuple start, end;
      if (FindRegion(corners, m->Master()->Tuple(), start, end)) AddHeader(*m, start, end);
    }
  }

  // Fills aTarget's anchors with the anchors at its base layer's location.
  void Generate(TVarAnchorLayerMaster& aTarget) const {
    TOTGPOSAnchorList& anchors = aTarget.Anchors();
    if (!fDefault) {
      anchors.Clear();
      return;
    }
    anchors.Assign(fDefault->Anchors());
    std::vector<TDelta> sums;
    Apply(aTarget.BaseLayer()->Tuple(), true, sums);
    for (int i = 0; i < anchors.Count(); ++i)
      if (anchors[i].IsSet()) anchors[i].Move(sums[size_t(i)].X, sums[size_t(i)].Y);
  }

private:
  struct THeader {
    std::unique_ptr<TVariationRegion> Region;
    std::vector<TDelta> Deltas;  // per slot; NaN where the slot gives none
  };

  // Per slot of the default layer, the sum of the headers' scaled deltas at
  // aTuple.
  void Apply(const TVarTuple& aTuple, bool aExtrapolate, std::vector<TDelta>& aSums) const {
    aSums.assign(size_t(fDefault->Anchors().Count()), TDelta{0, 0});
    for (const THeader& h : fHeaders) {
      const double scalar = h.Region->CalcAxisScalar(aTuple, aExtrapolate);
      if (scalar == 0) continue;
      for (size_t i = 0; i < aSums.size() && i < h.Deltas.size(); ++i) {
        if (std::isnan(h.Deltas[i].X)) continue;
        aSums[i].X += scalar * h.Deltas[i].X;
        aSums[i].Y += scalar * h.Deltas[i].Y;
      }
    }
  }

  void AddHeader(const TVarAnchorLayerPrimary& aMaster, const TVarTuple& aStart, const TVarTuple& aEnd) {
    const TVarTuple& peak = aMaster.Master()->Tuple();
    std::vector<TDelta> predicted;
    Apply(peak, false, predicted);
    THeader h;
    h.Region = std::make_unique<TVariationRegion>(aStart, peak, aEnd, &fLayers.VariationAxes());
    bool useful = false;
    const TOTGPOSAnchorList& base = fDefault->Anchors();
    for (int i = 0; i < base.Count(); ++i) {
      const TOTGPOSAnchor* own = aMaster.Anchors().FindAnchor(i);
      if (!base[i].IsSet() || !TOTGPOSAnchor::IsSet(own)) {
        h.Deltas.push_back({NAN, NAN});
        continue;
      }
      const double dx = own->XCoord() - (base[i].XCoord() + predicted[size_t(i)].X);
      const double dy = own->YCoord() - (base[i].YCoord() + predicted[size_t(i)].Y);
      useful = useful || std::fabs(dx) >= 0.5 || std::fabs(dy) >= 0.5;
      h.Deltas.push_back({dx, dy});
    }
    if (useful) fHeaders.push_back(std::move(h));
  }

  const TVarAnchorLayers& fLayers;
  const TVarAnchorLayerPrimary* fDefault = nullptr;
  std::vector<THeader> fHeaders;
};

// Sets Ignore for the life of the guard, and clears it again on the way out.
class TIgnoreGuard {
public:
  explicit TIgnoreGuard(TVarAnchorLayerPrimary& aLayer) : fLayer(aLayer) { fLayer.SetIgnore(true); }
  ~TIgnoreGuard() { fLayer.SetIgnore(false); }
  TIgnoreGuard(const TIgnoreGuard&) = delete;
  TIgnoreGuard& operator=(const TIgnoreGuard&) = delete;

private:
  TVarAnchorLayerPrimary& fLayer;
};

}  // namespace

// ---- layers -------------------------------------------------------------------

TVarAnchorLayerMaster::TVarAnchorLayerMaster() : fAnchors(std::make_unique<TOTGPOSAnchorList>()) {}
TVarAnchorLayerMaster::~TVarAnchorLayerMaster() = default;

void TVarAnchorLayerMaster::SaveToUniversalStream(TStream& aStream) const {
  WriteInteger(aStream, fAnchors->Count());
  for (int i = 0; i < fAnchors->Count(); ++i) {
    const TOTGPOSAnchor& a = fAnchors->Items(i);
    WriteByte(aStream, a.IsSet() ? 1 : 0);
    if (a.IsSet()) {
      WriteInteger(aStream, a.XCoord());
      WriteInteger(aStream, a.YCoord());
    }
  }
}

void TVarAnchorLayerMaster::LoadFromUniversalStream(TStream& aStream, double aScale) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0 || count > 65535 || int64_t{count} > aStream.Remaining())
    throw EReadException(Format("Invalid anchor slot count (%d)", {count}));
  struct TSlot {
    int Index;
    int16_t X, Y;
  };
  auto scaled = [&](int32_t v) {
    const double d = double(v) * aScale;
    if (!std::isfinite(d) || d < -32768.5 || d > 32767.5)
      throw EReadException(Format("Anchor coordinate out of range (%d)", {v}));
    const int64_t r = RoundToInt(d);
    if (r < INT16_MIN || r > INT16_MAX) throw EReadException(Format("Anchor coordinate out of range (%d)", {v}));
    return int16_t(r);
  };
  std::vector<TSlot> slots;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t present = ReadByte(aStream);
    if (present > 1) throw EReadException(Format("Invalid anchor slot flag (%d)", {present}));
    if (!present) continue;
    const int32_t x = ReadInteger(aStream);
    const int32_t y = ReadInteger(aStream);
    slots.push_back({i, scaled(x), scaled(y)});
  }
  for (const TSlot& s : slots) {
    TOTGPOSAnchor* a = fAnchors->ForceAnchor(s.Index);
    a->SetXCoord(s.X);
    a->SetYCoord(s.Y);
  }
}

TBaseLayer* TVarAnchorLayerPrimary::BaseLayer() const { return fMaster; }

TVarAnchorLayerIntermediate::TVarAnchorLayerIntermediate(const TVarTuple& aTuple)
    : fLayer(std::make_unique<TLayerInterpolated>(aTuple)) {}
TVarAnchorLayerIntermediate::~TVarAnchorLayerIntermediate() = default;
TBaseLayer* TVarAnchorLayerIntermediate::BaseLayer() const { return fLayer.get(); }

// ---- instances -------------------------------------------------------------------

TVarAnchorLayerInstance::TVarAnchorLayerInstance(const TVarAnchorLayers& aLayers, TBaseLayer& aLayer) {
  TVarAnchorLayerPrimary* own = aLayer.Enabled() ? aLayers.FindByLayer(&aLayer) : nullptr;
  if (own && own->Anchors().ContainsExistingAnchors()) {
    fLayer = own;
    return;
  }
  auto computed = std::make_unique<TVarAnchorLayerInterpolated>(aLayer.Tuple());
  TAnchorInterpolation interpolation(aLayers);
  interpolation.Prepare();
  interpolation.Generate(*computed);
  fLayer = computed.release();
  fOwnsLayer = true;
}

TVarAnchorLayerInstance::TVarAnchorLayerInstance(TBaseLayer& aLayer)
    : fOwnsLayer(true), fLayer(new TVarAnchorLayerInterpolated(aLayer.Tuple())) {}

TVarAnchorLayerInstance::~TVarAnchorLayerInstance() {
  if (fOwnsLayer) delete fLayer;
}

// ---- the layer set -----------------------------------------------------------------

TVarAnchorLayers::TVarAnchorLayers(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}
TVarAnchorLayers::~TVarAnchorLayers() = default;

TFontMasters& TVarAnchorLayers::FontMasters() const {
  if (!fFeatureSet || !fFeatureSet->FontContainer()) throw FontException("Anchor layers without a font");
  return fFeatureSet->FontContainer()->FontMasters();
}

TVariationAxes& TVarAnchorLayers::VariationAxes() const {
  if (!fFeatureSet || !fFeatureSet->FontContainer()) throw FontException("Anchor layers without a font");
  return fFeatureSet->FontContainer()->VariationAxes();
}

TVarAnchorLayerPrimary& TVarAnchorLayers::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return *fItems[size_t(aIndex)];
}

TVarAnchorLayerPrimary* TVarAnchorLayers::FindByLayer(const TBaseLayer* aLayer) const {
  for (const auto& l : fItems)
    if (l->Master() == aLayer) return l.get();
  return nullptr;
}

TVarAnchorLayerPrimary* TVarAnchorLayers::ForceMaster(TFontMaster* aMaster, bool aInterpolate) {
  if (TVarAnchorLayerPrimary* existing = FindByLayer(aMaster)) return existing;
  auto layer = std::make_unique<TVarAnchorLayerPrimary>(aMaster);
  if (aInterpolate && !IsNull()) InterpolateLayer(*layer);
  fItems.push_back(std::move(layer));
  return fItems.back().get();
}

TVarAnchorLayerPrimary* TVarAnchorLayers::ForceMasterByIndex(int aIndex) {
  return ForceMaster(&FontMasters().Items(aIndex), false);
}

TVarAnchorLayerPrimary* TVarAnchorLayers::DefaultMaster() const {
  const TFontMaster* def = fFeatureSet && fFeatureSet->FontContainer() ? FontMasters().DefaultMaster() : nullptr;
  if (TVarAnchorLayerPrimary* layer = def ? FindByLayer(def) : nullptr) return layer;
  return fItems.empty() ? nullptr : fItems.front().get();
}

bool TVarAnchorLayers::DeleteLayer(const TBaseLayer* aLayer) {
  for (auto it = fItems.begin(); it != fItems.end(); ++it)
    if ((*it)->Master() == aLayer) {
      fItems.erase(it);
      return true;
    }
  return false;
}

std::unique_ptr<TVarAnchorLayerInstance> TVarAnchorLayers::InstanceNeededEx(TBaseLayer& aLayer) const {
  return std::make_unique<TVarAnchorLayerInstance>(*this, aLayer);
}

void TVarAnchorLayers::InterpolateLayer(TVarAnchorLayerMaster& aLayer) const {
  const std::unique_ptr<TVarAnchorLayerInstance> instance = InstanceNeededEx(*aLayer.BaseLayer());
  aLayer.Anchors().Assign(instance->Anchors());
}

int TVarAnchorLayers::MasterIndexOf(const TFontMaster* aMaster) {
  const int index = aMaster->Owner() ? aMaster->Owner()->IndexOf(aMaster) : -1;
  if (index < 0) throw EWriteException("Anchor layer of a master the font does not list");
  return index;
}

void TVarAnchorLayers::Assign(const TVarAnchorLayers& aSource) {
  if (&aSource == this) return;
  std::vector<std::pair<int, const TOTGPOSAnchorList*>> source;
  for (const auto& l : aSource.fItems) source.emplace_back(MasterIndexOf(l->Master()), &l->Anchors());
  SetEmpty();
  for (const auto& [index, anchors] : source) ForceMasterByIndex(index)->Anchors().Assign(*anchors);
}

void TVarAnchorLayers::AssignToComponent(const TVarAnchorLayers& aSource, int aComponentIndex) {
  if (&aSource == this) return;
  if (aComponentIndex == 0) SetEmpty();
  for (const auto& l : aSource.fItems) {
    if (l->Anchors().Count() == 0) continue;
    TOTGPOSAnchor* target = ForceMasterByIndex(MasterIndexOf(l->Master()))->Anchors().ForceAnchor(aComponentIndex);
    target->Assign(l->Anchors()[0]);
  }
}

void TVarAnchorLayers::CollectMasters(std::vector<TFontMaster*>& aFontMasters) const {
  for (const auto& l : fItems)
    if (std::find(aFontMasters.begin(), aFontMasters.end(), l->Master()) == aFontMasters.end())
      aFontMasters.push_back(l->Master());
}

void TVarAnchorLayers::Compact() {
  for (int i = Count() - 1; i >= 0; --i) {
    fItems[size_t(i)]->Anchors().Compact();
    if (fItems[size_t(i)]->Anchors().Count() == 0) fItems.erase(fItems.begin() + i);
  }
}

bool TVarAnchorLayers::ContainsAnchor(int aComponentIndex) const {
  return std::any_of(fItems.begin(), fItems.end(),
                     [&](const auto& l) { return l->Anchors().ValidAnchor(aComponentIndex); });
}

TDeleteRange TVarAnchorLayers::ContainsMasterMarkedForDeletion() const {
  const auto marked = std::count_if(fItems.begin(), fItems.end(),
                                    [](const auto& l) { return l->Master()->MarkedForDeletion(); });
  if (size_t(marked) == fItems.size()) return TDeleteRange::drAll;
  return marked > 0 ? TDeleteRange::drSome : TDeleteRange::drNone;
}

int TVarAnchorLayers::MaxComponents() const {
  int result = 0;
  for (const auto& l : fItems) result = std::max(result, l->Anchors().Count());
  return result;
}

bool TVarAnchorLayers::MatchesComponent(const TVarAnchorLayers& aOther, int aComponentIndex) const {
  if (MaxComponents() != 1 || !aOther.ContainsAnchor(aComponentIndex)) return false;
  std::vector<const TFontMaster*> masters;
  for (const auto& l : fItems) masters.push_back(l->Master());
  for (const auto& l : aOther.fItems) masters.push_back(l->Master());
  for (const TFontMaster* m : masters) {
    const TVarAnchorLayerPrimary* own = FindByLayer(m);
    const TVarAnchorLayerPrimary* other = aOther.FindByLayer(m);
    TOTGPOSAnchor* a = nullptr;
    TOTGPOSAnchor* b = nullptr;
    if (!(own && own->Anchors().ValidAnchor(0, a))) a = nullptr;
    if (!(other && other->Anchors().ValidAnchor(aComponentIndex, b))) b = nullptr;
    if (!a != !b) return false;
    if (a && !a->Matches(*b)) return false;
  }
  return true;
}

bool TVarAnchorLayers::SameEx(const TVarAnchorLayers& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!fItems[i]->Anchors().Matches(aOther.fItems[i]->Anchors())) return false;
  return true;
}

bool TVarAnchorLayers::SameCoord(int aComponentIndex, int32_t& aValue,
                                 const std::function<int32_t(const TOTGPOSAnchor&)>& aCoord) const {
  aValue = 0;
  bool seen = false;
  for (const auto& l : fItems) {
    TOTGPOSAnchor* a = nullptr;
    if (!l->Anchors().ValidAnchor(aComponentIndex, a)) continue;
    if (!seen) {
      aValue = aCoord(*a);
      seen = true;
    } else if (aCoord(*a) != aValue) {
      return false;
    }
  }
  return seen;
}

bool TVarAnchorLayers::SameX(int aComponentIndex, int32_t& aValue) const {
  return SameCoord(aComponentIndex, aValue, [](const TOTGPOSAnchor& a) { return int32_t(a.XCoord()); });
}

bool TVarAnchorLayers::SameY(int aComponentIndex, int32_t& aValue) const {
  return SameCoord(aComponentIndex, aValue, [](const TOTGPOSAnchor& a) { return int32_t(a.YCoord()); });
}

void TVarAnchorLayers::LockAnchors(bool aLock) {
  for (auto& l : fItems) l->Anchors().LockAnchors(aLock);
}

void TVarAnchorLayers::ClearInternalFlags() {
  for (auto& l : fItems) l->Anchors().ClearInternalFlags();
}

void TVarAnchorLayers::ClearReferences() {
  for (auto& l : fItems) l->Anchors().ClearReferences();
}

void TVarAnchorLayers::ReferenceAnchor(int aComponentIndex) {
  for (auto& l : fItems) l->Anchors().ReferenceAnchor(aComponentIndex);
}

void TVarAnchorLayers::RemoveInheritedAnchors() {
  for (auto& l : fItems) l->Anchors().RemoveInheritedAnchors();
}

void TVarAnchorLayers::ForceDefault(TFontMaster* aMaster) {
  if (FindByLayer(aMaster)) return;
  auto layer = std::make_unique<TVarAnchorLayerPrimary>(aMaster);
  TAnchorInterpolation interpolation(*this);
  interpolation.Prepare();
  interpolation.Generate(*layer);
  fItems.push_back(std::move(layer));
}

void TVarAnchorLayers::ForceIntersections() {
  TAnchorInterpolation interpolation(*this);
  interpolation.Prepare();
  TItems added;
  TFontMasters& masters = FontMasters();
  for (int i = 0; i < masters.Count(); ++i) {
    if (FindByLayer(&masters.Items(i))) continue;
    added.push_back(std::make_unique<TVarAnchorLayerPrimary>(&masters.Items(i)));
    interpolation.Generate(*added.back());
  }
  for (auto& l : added) fItems.push_back(std::move(l));
}

void TVarAnchorLayers::DeleteMaster(const TFontMaster* aFontMaster) { DeleteLayer(aFontMaster); }

void TVarAnchorLayers::DeleteVarLayers() {
  const TFontMaster* def = FontMasters().DefaultMaster();
  std::erase_if(fItems, [&](const auto& l) { return l->Master() != def; });
}

TVarAnchorLayerPrimary* TVarAnchorLayers::Reinterpolate(TFontMaster* aFontMaster) {
  if (TVarAnchorLayerPrimary* layer = FindByLayer(aFontMaster)) {
    TIgnoreGuard guard(*layer);
    InterpolateLayer(*layer);
    return layer;
  }
  auto layer = std::make_unique<TVarAnchorLayerPrimary>(aFontMaster);
  InterpolateLayer(*layer);
  fItems.push_back(std::move(layer));
  return fItems.back().get();
}

void TVarAnchorLayers::SaveToProjectStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  for (const auto& l : fItems) {
    WriteInteger(scratch, MasterIndexOf(l->Master()));
    l->Anchors().SaveToStreamVL14(scratch);
  }
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.Size());
}

void TVarAnchorLayers::LoadFromStreamVL14(TStream& aStream) {
  TFontMasters& masters = FontMasters();
  const int32_t count = ReadInteger(aStream);
  if (count < 0 || int64_t{count} * 8 > aStream.Remaining())
    throw EReadException(Format("Invalid anchor layer count (%d)", {count}));
  TItems loaded;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = ReadInteger(aStream);
    if (index < 0 || index >= masters.Count()) throw EReadException(Format("Invalid master index (%d)", {index}));
    TFontMaster* master = &masters.Items(index);
    auto it = std::find_if(loaded.begin(), loaded.end(), [&](const auto& l) { return l->Master() == master; });
    if (it == loaded.end()) {
      loaded.push_back(std::make_unique<TVarAnchorLayerPrimary>(master));
      it = loaded.end() - 1;
    }
    (*it)->Anchors().LoadFromStreamVL14(aStream);
  }
  fItems = std::move(loaded);
}

}  // namespace vc
