/*
 * Keeps an anchor list per font master and answers the anchors at a design location, either by
 * lending a layer of the set or by computing one. Requests go through InstanceNeededEx to the
 * TVarAnchorLayerInstance constructor, where OwnAnchors decides between the two; the computed path
 * runs TAnchorLayerInterpolator, whose Prepare comes before Generate. Layers are found by the
 * identity of their master, and the code that appends one looks for an existing layer first, which
 * keeps the set at one layer per master. New or loaded layers are filled before they join fItems,
 * so an exception on the way leaves the set as it was. Streams and copies between fonts name a
 * master by its position in the font's list.
 */
#include "layout/otlf_anchorlayers.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "variation/font_masters.h"
#include "variation/interpolators_anchors.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"
#include "variation/variation_region.h"

namespace vc {

namespace {

[[noreturn]] void RaiseIndex(int aIndex) { throw EListError(Format("List index out of bounds (%d)", {aIndex})); }

// Sets Ignore for the life of the guard, and clears it again on the way out.
class TIgnoreGuard {
public:
  // The destructor clears the flag also when interpolation throws; otherwise the layer would stay
  // shut out as a source. It sets false instead of restoring an earlier value, so two nested
  // guards on one layer would end the flag with the inner one.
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

// Null slots are written as a lone zero byte, so that the slots after them keep their component
// number. A list with (10, 20) in slot 0 and a null slot 1 gives count 2, byte 1, 10, 20, byte 0:
// 14 bytes.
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

// Works in two passes: the whole form is read and checked into a local list, and the anchors are
// touched after that. Reading straight into fAnchors would leave half of the slots behind when the
// data ends early.
void TVarAnchorLayerMaster::LoadFromUniversalStream(TStream& aStream, double aScale) {
  const int32_t count = ReadInteger(aStream);
  // A slot takes at least its flag byte, so a count above the remaining bytes cannot be met and is
  // refused before the loop starts.
  if (count < 0 || count > 65535 || int64_t{count} > aStream.Remaining())
    throw EReadException(Format("Invalid anchor slot count (%d)", {count}));
  // Index is the slot's number in the stream, needed because null slots are not recorded here.
  struct TSlot {
    int Index;
    int16_t X, Y;
  };
  // The double is tested before rounding, since NaN, infinity or a huge product has no usable
  // integer value. The bounds are half a unit wide because the rounding decides the edge: -32768.5
  // goes to the even -32768 and is accepted, while 32767.5 goes to 32768 and is refused by the
  // second test.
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
    // A null slot has no coordinates to read, but i still advances: with flags 1, 0, 1 the second
    // recorded slot has Index 2.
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

// Defined here because the header only declares TFontMaster, and converting its pointer to
// TBaseLayer needs the full class.
TBaseLayer* TVarAnchorLayerPrimary::BaseLayer() const { return fMaster; }

TVarAnchorLayerIntermediate::TVarAnchorLayerIntermediate(const TVarTuple& aTuple)
    : fLayer(std::make_unique<TLayerInterpolated>(aTuple)) {}
// Must stay out of the header, where TLayerInterpolated is incomplete and the unique_ptr could not
// delete it.
TVarAnchorLayerIntermediate::~TVarAnchorLayerIntermediate() = default;
TBaseLayer* TVarAnchorLayerIntermediate::BaseLayer() const { return fLayer.get(); }

// ---- instances -------------------------------------------------------------------

TVarAnchorLayerInstance::TVarAnchorLayerInstance(const TVarAnchorLayers& aLayers, TBaseLayer& aLayer) {
  // A non-null answer means that FindByLayer found the layer, so the second lookup cannot give
  // null. The pointer is borrowed: the instance must not be used after the set drops that layer.
  if (aLayers.OwnAnchors(aLayer)) {
    fLayer = aLayers.FindByLayer(&aLayer);
    return;
  }
  // The unique_ptr holds the layer until Generate has succeeded. The destructor does not run for
  // an object whose constructor threw, so a raw pointer would leak here.
  auto computed = std::make_unique<TVarAnchorLayerInterpolated>(aLayer.Tuple());
  TAnchorLayerInterpolator interpolation(&aLayers.VariationAxes(), aLayers);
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

// A disabled master answers null even when its layer holds anchors, and so does a layer with
// nothing but null slots; both cases make the instance constructor interpolate.
const TOTGPOSAnchorList* TVarAnchorLayers::OwnAnchors(const TBaseLayer& aLayer) const {
  const TVarAnchorLayerPrimary* own = aLayer.Enabled() ? FindByLayer(&aLayer) : nullptr;
  return own && own->Anchors().ContainsExistingAnchors() ? &own->Anchors() : nullptr;
}

TVarAnchorLayerPrimary* TVarAnchorLayers::FindByLayer(const TBaseLayer* aLayer) const {
  for (const auto& l : fItems)
    if (l->Master() == aLayer) return l.get();
  return nullptr;
}

// The new layer is filled before it is appended, so the interpolation sees just the layers that
// were there. The returned pointer survives later growth of the list, because the list holds
// pointers to the layers and not the layers themselves.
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
  // The font is tested first because FontMasters throws without one, whereas this method then
  // falls back to the first layer.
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

// The anchors are copied because a computed instance is freed on return. When aLayer is itself an
// enabled layer of the set with a set anchor, the instance lends that same layer, so source and
// target are one list.
void TVarAnchorLayers::InterpolateLayer(TVarAnchorLayerMaster& aLayer) const {
  const std::unique_ptr<TVarAnchorLayerInstance> instance = InstanceNeededEx(*aLayer.BaseLayer());
  aLayer.Anchors().Assign(instance->Anchors());
}

// A master without an owner counts as not listed. TargetMaster uses this too, so the exception can
// also come out of a copy and not just out of saving.
int TVarAnchorLayers::MasterIndexOf(const TFontMaster* aMaster) {
  const int index = aMaster->Owner() ? aMaster->Owner()->IndexOf(aMaster) : -1;
  if (index < 0) throw EWriteException("Anchor layer of a master the font does not list");
  return index;
}

TFontMaster* TVarAnchorLayers::TargetMaster(TFontMaster* aMaster) const {
  // Layers of one font share its masters, also the detached ones a compile
  // recorded; another font's masters are matched by position.
  TFontMasters& masters = FontMasters();
  if (aMaster->Owner() == &masters && masters.IsDetached(aMaster)) return aMaster;
  // A master at position 2 of the source font becomes Items(2) of this font; for a listed master
  // of this same font the lookup leads back to itself.
  return &masters.Items(MasterIndexOf(aMaster));
}

void TVarAnchorLayers::Assign(const TVarAnchorLayers& aSource) {
  // Without this test SetEmpty would free the very lists that are copied from afterwards.
  if (&aSource == this) return;
  std::vector<std::pair<TFontMaster*, const TOTGPOSAnchorList*>> source;
  // Every target master is resolved before SetEmpty, so a master without a counterpart raises
  // while the old layers still stand.
  for (const auto& l : aSource.fItems) source.emplace_back(TargetMaster(l->Master()), &l->Anchors());
  SetEmpty();
  for (const auto& [master, anchors] : source) ForceMaster(master, false)->Anchors().Assign(*anchors);
}

// A ligature is built by calling this with 0 first and then with the further components, since
// index 0 clears what an earlier build left.
void TVarAnchorLayers::AssignToComponent(const TVarAnchorLayers& aSource, int aComponentIndex) {
  if (&aSource == this) return;
  if (aComponentIndex == 0) SetEmpty();
  for (const auto& l : aSource.fItems) {
    if (l->Anchors().Count() == 0) continue;
    TOTGPOSAnchor* target = ForceMaster(TargetMaster(l->Master()), false)->Anchors().ForceAnchor(aComponentIndex);
    target->Assign(l->Anchors()[0]);
  }
}

void TVarAnchorLayers::CollectMasters(std::vector<TFontMaster*>& aFontMasters) const {
  for (const auto& l : fItems)
    if (std::find(aFontMasters.begin(), aFontMasters.end(), l->Master()) == aFontMasters.end())
      aFontMasters.push_back(l->Master());
}

void TVarAnchorLayers::Compact() {
  // Going backwards keeps the positions still to be visited valid, as erase shifts just the later
  // ones.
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
  // Masters of both sets are gathered, so that an anchor present on one side alone is noticed. A
  // master in both is compared twice, which does not change the answer.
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
    // True when exactly one of the two is null. If a master has a layer in aOther alone, with the
    // component set, a is null and b is not, and the sets do not match.
    if (!a != !b) return false;
    if (a && !a->Matches(*b)) return false;
  }
  return true;
}

// The masters themselves are not compared, so the answer depends on both sets listing their layers
// in the same order.
bool TVarAnchorLayers::SameEx(const TVarAnchorLayers& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!fItems[i]->Anchors().Matches(aOther.fItems[i]->Anchors())) return false;
  return true;
}

// Layers whose slot is null or absent do not take part. X values 100, 100, 120 give false with
// aValue left at 100; no set anchor at all gives false with 0.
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

// Unlike ForceMaster with aInterpolate, this runs the interpolator even when the set has no
// layers.
void TVarAnchorLayers::ForceDefault(TFontMaster* aMaster) {
  if (FindByLayer(aMaster)) return;
  auto layer = std::make_unique<TVarAnchorLayerPrimary>(aMaster);
  TAnchorLayerInterpolator interpolation(&VariationAxes(), *this);
  interpolation.Prepare();
  interpolation.Generate(*layer);
  fItems.push_back(std::move(layer));
}

void TVarAnchorLayers::ForceIntersections() {
  TAnchorLayerInterpolator interpolation(&VariationAxes(), *this);
  interpolation.Prepare();
  // New layers wait here until the loop is done, so that one prepared interpolator serves them all
  // and no computed layer joins the set while others are still being generated.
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
    // The layer is still in the set while its replacement is computed, so it has to be kept from
    // acting as its own source. A new layer, below, is not in the set yet and needs no guard.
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
  // Written to memory first, because MasterIndexOf may throw halfway; aStream then has received
  // nothing.
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  for (const auto& l : fItems) {
    WriteInteger(scratch, MasterIndexOf(l->Master()));
    l->Anchors().SaveToStreamVL14(scratch);
  }
  // Writing left the position at the end, and CopyFrom reads from the current position.
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.Size());
}

void TVarAnchorLayers::LoadFromStreamVL14(TStream& aStream) {
  TFontMasters& masters = FontMasters();
  const int32_t count = ReadInteger(aStream);
  // Counts eight bytes per layer: with 100 bytes left, 12 layers pass and 13 (104 bytes) raise.
  // The product is taken in 64 bits, since a count of 536870912 times 8 would overflow an int32.
  if (count < 0 || int64_t{count} * 8 > aStream.Remaining())
    throw EReadException(Format("Invalid anchor layer count (%d)", {count}));
  TItems loaded;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = ReadInteger(aStream);
    if (index < 0 || index >= masters.Count()) throw EReadException(Format("Invalid master index (%d)", {index}));
    TFontMaster* master = &masters.Items(index);
    // A master index stored twice is read into the layer already made for it, which keeps one
    // layer per master.
    auto it = std::find_if(loaded.begin(), loaded.end(), [&](const auto& l) { return l->Master() == master; });
    if (it == loaded.end()) {
      loaded.push_back(std::make_unique<TVarAnchorLayerPrimary>(master));
      it = loaded.end() - 1;
    }
    (*it)->Anchors().LoadFromStreamVL14(aStream);
  }
  // The old layers are replaced here, after the last read that can throw.
  fItems = std::move(loaded);
}

}  // namespace vc
