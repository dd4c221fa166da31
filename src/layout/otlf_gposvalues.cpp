/*
 * Keeps the four GPOS adjustments (x, y, width, height) once per font master and moves them
 * between OpenType value records, a compact binary stream layout and interpolated locations. A set
 * finds its default layer through the font of its feature set, and differences from that layer are
 * what show up as device formats. Reading a record builds the layers by adding variation deltas to
 * the default value. A location without a usable layer is computed by an interpolator kept between
 * calls and rebuilt when a key over the layers changes. The binary readers and the variable path
 * of the record reader build their layers aside, so a failed read leaves the old ones in place.
 */
#include "layout/otlf_gposvalues.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <optional>
#include <utility>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/unit_warning_collector.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_variation_rows.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/interpolators_gpos.h"
#include "variation/item_variation_store.h"
#include "variation/tuple_variations.h"

namespace vc {

// ---- TOTGPOSValue ----------------------------------------------------------

void TOTGPOSValue::Clear() { fXPlacement = fYPlacement = fXAdvance = fYAdvance = 0; }

bool TOTGPOSValue::Empty() const { return fXPlacement == 0 && fYPlacement == 0 && fXAdvance == 0 && fYAdvance == 0; }

void TOTGPOSValue::Assign(const TOTGPOSValue& aValue) {
  fXPlacement = aValue.fXPlacement;
  fYPlacement = aValue.fYPlacement;
  fXAdvance = aValue.fXAdvance;
  fYAdvance = aValue.fYAdvance;
}

// A null pointer matches nothing, not even an empty value.
bool TOTGPOSValue::Matches(const TOTGPOSValue* aValue) const {
  return aValue && fXPlacement == aValue->fXPlacement && fYPlacement == aValue->fYPlacement &&
         fXAdvance == aValue->fXAdvance && fYAdvance == aValue->fYAdvance;
}

// The tolerance is inclusive and applies to each field on its own: with aMaxDiff 1, 10 and 11 are
// close, 10 and 12 are not. The subtraction runs in int, so even -32768 against 32767 does not
// overflow.
bool TOTGPOSValue::HasEqualValues(const TOTGPOSValue& aValue, int aMaxDiff) const {
  const auto close = [aMaxDiff](int a, int b) { return std::abs(a - b) <= aMaxDiff; };
  return close(fXPlacement, aValue.fXPlacement) && close(fYPlacement, aValue.fYPlacement) &&
         close(fXAdvance, aValue.fXAdvance) && close(fYAdvance, aValue.fYAdvance);
}

// Leaves zero fields out, so (0, 0, -20, 0) gives just vfXAdvance and an empty value gives the
// empty set. Device formats depend on several layers and are added by GetValueFormats.
TValueFormats TOTGPOSValue::ValueFormats() const {
  TValueFormats r;
  if (fXPlacement != 0) r.Include(TValueFormat::vfXPlacement);
  if (fYPlacement != 0) r.Include(TValueFormat::vfYPlacement);
  if (fXAdvance != 0) r.Include(TValueFormat::vfXAdvance);
  if (fYAdvance != 0) r.Include(TValueFormat::vfYAdvance);
  return r;
}

// Device formats give 0, which a caller cannot tell from a field that is zero.
int TOTGPOSValue::ValueByFormat(TValueFormat aValueFormat) const {
  switch (aValueFormat) {
    case TValueFormat::vfXPlacement: return fXPlacement;
    case TValueFormat::vfYPlacement: return fYPlacement;
    case TValueFormat::vfXAdvance: return fXAdvance;
    case TValueFormat::vfYAdvance: return fYAdvance;
    default: return 0;
  }
}

// A format without a field here returns before the range check, so it is ignored whatever the
// value. For the four real fields a value outside int16 throws and the field keeps its old
// content.
void TOTGPOSValue::SetValueByFormat(TValueFormat aValueFormat, int aValue) {
  int16_t* field = nullptr;
  switch (aValueFormat) {
    case TValueFormat::vfXPlacement: field = &fXPlacement; break;
    case TValueFormat::vfYPlacement: field = &fYPlacement; break;
    case TValueFormat::vfXAdvance: field = &fXAdvance; break;
    case TValueFormat::vfYAdvance: field = &fYAdvance; break;
    default: return;
  }
  if (aValue < INT16_MIN || aValue > INT16_MAX)
    throw FontException(Format("GPOS value %d is outside -32768 ... 32767", {aValue}));
  *field = static_cast<int16_t>(aValue);
}

// A pair is printed whole as soon as one half is nonzero: (0, 0, -20, 0) reads "wh (-20, 0)".
std::string TOTGPOSValue::ToInfoString() const {
  if (Empty()) return "no change";
  std::string text;
  if (fXPlacement != 0 || fYPlacement != 0) text = Format("xy (%d, %d)", {int(fXPlacement), int(fYPlacement)});
  if (fXAdvance != 0 || fYAdvance != 0) {
    if (!text.empty()) text += ' ';
    text += Format("wh (%d, %d)", {int(fXAdvance), int(fYAdvance)});
  }
  return text;
}

// All four words go into locals first, so a read that throws does not leave the value half
// replaced.
void TOTGPOSValue::LoadFromStreamVL14(TStream& aStream) {
  aStream.CheckRemaining(8);
  const int16_t x = static_cast<int16_t>(ReadWord(aStream));
  const int16_t y = static_cast<int16_t>(ReadWord(aStream));
  const int16_t w = static_cast<int16_t>(ReadWord(aStream));
  const int16_t h = static_cast<int16_t>(ReadWord(aStream));
  fXPlacement = x;
  fYPlacement = y;
  fXAdvance = w;
  fYAdvance = h;
}

// The order x, y, width, height and the size of 8 bytes must stay in step with LoadFromStreamVL14
// and kStreamedLayerSize.
void TOTGPOSValue::SaveToStreamVL14(TStream& aStream) const {
  WriteWord(aStream, static_cast<uint16_t>(fXPlacement));
  WriteWord(aStream, static_cast<uint16_t>(fYPlacement));
  WriteWord(aStream, static_cast<uint16_t>(fXAdvance));
  WriteWord(aStream, static_cast<uint16_t>(fYAdvance));
}

// ---- layers ----------------------------------------------------------------

TBaseLayer* TGPOSValueLayerMasterPrimary::GetBaseLayer() const { return fMaster; }

// The master is taken over as a pointer, so both layers then refer to the same master object.
void TGPOSValueLayerMasterPrimary::Assign(const TGPOSValueLayerMasterPrimary& aSource) {
  fMaster = aSource.fMaster;
  Value().Assign(aSource.Value());
}

// ---- TGPOSValueLayers ------------------------------------------------------

namespace {

// Stands in the third word of a table behind a device offset. With it, the first two words are the
// outer and inner index of a delta set in the item variation store.
constexpr uint16_t kVariationIndexFormat = 0x8000;
// A master index of 4 bytes and four words of 2 bytes; used to test a layer count against what is
// left in the stream.
constexpr int64_t kStreamedLayerSize = 4 + 8;

// The value field a device offset's deltas adjust.
TValueFormat FieldOfDevice(TValueFormat aDevice) {
  // Relies on the device formats following the value formats in the same order: vfXAdvDevice is 6,
  // less 4 gives 2, which is vfXAdvance.
  return static_cast<TValueFormat>(Ord(aDevice) - Ord(TValueFormat::vfXPlaDevice));
}

// The sum stopped at the nearer bound of int16, with a warning when it
// does not fit.
int16_t AddClamped(int16_t aValue, int32_t aDelta) {
  // Summed in 64 bits because an int32 delta near its limit would overflow a 32-bit sum. For
  // example 32000 plus 1000 is 33000, which is read as 32767 with a warning.
  const int64_t sum = static_cast<int64_t>(aValue) + aDelta;
  const int16_t clamped = ClampInt16(sum);
  if (clamped != sum)
    TWarningCollector::AddFmt("GPOS ValueRecord: %d plus the variation delta %d is outside -32768 ... 32767, read as %d",
                              {int(aValue), int(aDelta), int(clamped)});
  return clamped;
}

}  // namespace

// The prepared interpolator together with the key of the layers it was prepared from. KeyScratch
// keeps its buffer between calls, as the key is worked out anew each time the interpolator is
// asked for.
struct TGPOSValueLayers::TInterpolation {
  std::unique_ptr<TGPOSValueInterpolator> Interpolator;
  std::vector<uint64_t> Key;
  std::vector<uint64_t> KeyScratch;
};

TGPOSValueLayers::TGPOSValueLayers(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}

TGPOSValueLayers::~TGPOSValueLayers() = default;

// Throws rather than returning null, so callers use the result unchecked. DefaultMaster, which has
// to work for a set outside any font, asks the feature set itself instead.
TFontContainer& TGPOSValueLayers::Font() const {
  TFontContainer* font = fFeatureSet ? fFeatureSet->FontContainer() : nullptr;
  if (!font) throw FontException("The GPOS value set belongs to no font");
  return *font;
}

TGPOSValueLayerMasterPrimary& TGPOSValueLayers::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return *fItems[static_cast<size_t>(aIndex)];
}

// Does not look for an existing layer of the same master; callers that need one layer per master
// search first. The returned pointer stays good when the list grows, because the list holds owning
// pointers and the layer itself does not move.
TGPOSValueLayerMasterPrimary* TGPOSValueLayers::Append(std::unique_ptr<TGPOSValueLayerMasterPrimary> aLayer) {
  TGPOSValueEdits::Note();
  fItems.push_back(std::move(aLayer));
  return fItems.back().get();
}

TGPOSValueLayerMasterPrimary* TGPOSValueLayers::AddMaster(TFontMaster* aMaster) {
  return Append(std::make_unique<TGPOSValueLayerMasterPrimary>(aMaster));
}

// Compares addresses, not names or locations, so a different master object at the same location is
// not found. The first match wins.
TGPOSValueLayerMasterPrimary* TGPOSValueLayers::FindByLayer(const TBaseLayer* aLayer) const {
  for (const auto& layer : fItems)
    if (layer->Master() == aLayer) return layer.get();
  return nullptr;
}

// An existing layer is returned untouched, whatever aInterpolate says. A new one is interpolated
// before it joins the list, so that it is no source for its own value.
TGPOSValueLayerMasterPrimary* TGPOSValueLayers::ForceMaster(TFontMaster* aMaster, bool aInterpolate) {
  if (TGPOSValueLayerMasterPrimary* found = FindByLayer(aMaster)) return found;
  auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(aMaster);
  if (aInterpolate && !fItems.empty()) InterpolateLayer(*layer);
  return Append(std::move(layer));
}

TGPOSValueLayerMasterPrimary* TGPOSValueLayers::DefaultMaster() const {
  if (fItems.empty()) return nullptr;
  // One layer is the answer whether or not it is the default master's.
  if (fItems.size() == 1) return fItems.front().get();
  // A set outside any font has no default master: the first layer stands in.
  TFontContainer* font = fFeatureSet ? fFeatureSet->FontContainer() : nullptr;
  const TFontMaster* def = font ? font->FontMasters().DefaultMaster() : nullptr;
  // The default master may have no layer in this set; the first layer then stands in here too.
  if (def)
    if (TGPOSValueLayerMasterPrimary* layer = FindByLayer(def)) return layer;
  return fItems.front().get();
}

// True for a set without layers as well.
bool TGPOSValueLayers::AllEmpty() const {
  return std::all_of(fItems.begin(), fItems.end(), [](const auto& l) { return std::as_const(*l).Value().Empty(); });
}

void TGPOSValueLayers::ClearValues() {
  for (const auto& layer : fItems) layer->Clear();
}

// Afterwards the layers agree in every field, so GetValueFormats reports no device formats.
void TGPOSValueLayers::LayersToDefault() {
  const TGPOSValueLayerMasterPrimary* def = DefaultMaster();
  if (!def) return;
  for (const auto& layer : fItems)
    if (layer.get() != def) layer->Value().Assign(def->Value());
}

// The result is one layer for the default master, not an empty list: DefaultMaster would return
// null for that.
void TGPOSValueLayers::SetEmpty() {
  Clear();
  TFontMaster* def = Font().FontMasters().DefaultMaster();
  if (!def) throw FontException("TGPOSValueLayers.SetEmpty : no default master");
  AddMaster(def);
}

// Value formats come from the default layer, device formats from fields where some layer differs
// from it. A default advance of -20 with -30 elsewhere gives vfXAdvance and vfXAdvDevice; a
// default of 0 with 5 elsewhere gives the device format alone.
TValueFormats TGPOSValueLayers::GetValueFormats() const {
  const TGPOSValueLayerMasterPrimary* def = DefaultMaster();
  if (!def) return {};
  const TOTGPOSValue& d = def->Value();
  TValueFormats r = d.ValueFormats();
  for (const auto& layer : fItems) {
    const TOTGPOSValue& v = std::as_const(*layer).Value();
    if (v.XPlacement() != d.XPlacement()) r.Include(TValueFormat::vfXPlaDevice);
    if (v.YPlacement() != d.YPlacement()) r.Include(TValueFormat::vfYPlaDevice);
    if (v.XAdvance() != d.XAdvance()) r.Include(TValueFormat::vfXAdvDevice);
    if (v.YAdvance() != d.YAdvance()) r.Include(TValueFormat::vfYAdvDevice);
  }
  return r;
}

// Compares layers pairwise by position, so the same layers in another order do not match.
// Locations are compared instead of master addresses, which lets sets from different fonts match.
// The layers need a master here, as its tuple is read unchecked.
bool TGPOSValueLayers::Matches(const TGPOSValueLayers& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i) {
    const TGPOSValueLayerMasterPrimary& a = *fItems[i];
    const TGPOSValueLayerMasterPrimary& b = *aOther.fItems[i];
    if (!a.BaseLayer()->Tuple().Equals(&b.BaseLayer()->Tuple())) return false;
    if (!a.Value().Matches(&b.Value())) return false;
  }
  return true;
}

void TGPOSValueLayers::Assign(const TGPOSValueLayers& aSource) {
  // Needed because Clear would wipe the source before anything was copied.
  if (&aSource == this) return;
  Clear();
  fItems.reserve(aSource.fItems.size());
  TFontMasters& masters = Font().FontMasters();
  const auto copy = [this](TFontMaster* aMaster, const TGPOSValueLayerMasterPrimary& aFrom) {
    // No interpolation, since the value is overwritten at once. If two source layers lead to the
    // same master, the later one wins.
    ForceMaster(aMaster, false)->Value().Assign(aFrom.Value());
  };
  // Feature sets of one font share its masters (the exporter writes from a
  // copy of the font's set): master by master then, not by name, which
  // masters made while reading a variable font do not have (a detached
  // master a compile recorded counts as the font's).
  if (aSource.fFeatureSet == fFeatureSet || &aSource.Font() == &Font()) {
    for (const auto& layer : aSource.fItems) {
      TFontMaster* master = nullptr;
      // Source layers whose master is neither in the font's list nor detached are dropped.
      if (masters.FindByLayer(layer->Master(), master) || masters.IsDetached(layer->Master()))
        copy(layer->Master(), *layer);
    }
    return;
  }
  const TFontMasters& sourceMasters = aSource.Font().FontMasters();
  // With a single master on both sides the value goes from one to the other whatever the masters
  // are called.
  if (masters.Count() == 1 && sourceMasters.Count() == 1 && aSource.Count() == 1) {
    if (TFontMaster* def = masters.DefaultMaster()) copy(def, *aSource.fItems.front());
    return;
  }
  for (const auto& layer : aSource.fItems) {
    if (!layer->Master()) continue;
    // A source layer without a namesake in this font is left out.
    if (TFontMaster* master = TGPOSValueMasterNamesakes::Find(masters, *layer->Master())) copy(master, *layer);
  }
}

namespace {

// The innermost open scope of the current thread, or null. Being per thread, it needs no lock.
thread_local TGPOSValueMasterNamesakes* tNamesakes = nullptr;

}  // namespace

// Scopes nest as a chain: each remembers the one that was open and puts it back when it ends. They
// must therefore end in reverse order, on the thread that began them, as local variables do.
TGPOSValueMasterNamesakes::TGPOSValueMasterNamesakes() : fOuter(tNamesakes) { tNamesakes = this; }

TGPOSValueMasterNamesakes::~TGPOSValueMasterNamesakes() { tNamesakes = fOuter; }

// Without an open scope this is a plain search by name. Within one, answers are remembered by the
// address of the source master, including null for no namesake, so masters must not be renamed or
// replaced while the scope lasts.
TFontMaster* TGPOSValueMasterNamesakes::Find(const TFontMasters& aMasters, const TFontMaster& aSource) {
  TFontMaster* found = nullptr;
  TGPOSValueMasterNamesakes* scope = tNamesakes;
  if (!scope) {
    aMasters.FindByName(aSource.Name(), found);
    return found;
  }
  // A scope remembers answers for one master list at a time; asking about another list drops those
  // found before.
  if (scope->fMasters != &aMasters) {
    scope->fMasters = &aMasters;
    scope->fFound.clear();
  }
  for (const auto& [source, namesake] : scope->fFound)
    if (source == &aSource) return namesake;
  aMasters.FindByName(aSource.Name(), found);
  scope->fFound.emplace_back(&aSource, found);
  return found;
}

// Layers without a master count as not marked: one marked layer out of three gives drSome. A set
// without layers gives drAll, since zero marked equals zero layers.
TDeleteRange TGPOSValueLayers::ContainsMasterMarkedForDeletion() const {
  const auto marked = std::count_if(fItems.begin(), fItems.end(),
                                    [](const auto& l) { return l->Master() && l->Master()->MarkedForDeletion(); });
  if (marked == static_cast<std::ptrdiff_t>(fItems.size())) return TDeleteRange::drAll;
  return marked > 0 ? TDeleteRange::drSome : TDeleteRange::drNone;
}

// An existing layer keeps its value. A new one is computed from the layers already there, and is
// appended afterwards so that it does not take part.
void TGPOSValueLayers::ForceDefault(TFontMaster* aMaster) {
  if (FindByLayer(aMaster)) return;
  auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(aMaster);
  if (!fItems.empty()) GenerateValue(*layer);
  Append(std::move(layer));
}

void TGPOSValueLayers::ForceIntersections() {
  TFontMasters& masters = Font().FontMasters();
  // One interpolator over the layers there before: the new layers are no
  // sources for one another.
  std::vector<std::unique_ptr<TGPOSValueLayerMasterPrimary>> added;
  for (int i = 0; i < masters.Count(); ++i) {
    TFontMaster* master = &masters.Items(i);
    if (FindByLayer(master)) continue;
    auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(master);
    if (!fItems.empty()) GenerateValue(*layer);
    added.push_back(std::move(layer));
  }
  // Appending inside the loop above would change the interpolator's key and cause a rebuild for
  // each further master.
  for (auto& layer : added) Append(std::move(layer));
}

// Removes the master's layer from this set; the master itself is not touched.
void TGPOSValueLayers::DeleteMaster(const TFontMaster* aFontMaster) {
  TGPOSValueEdits::Note();
  fItems.EraseIf([aFontMaster](const auto& l) { return l->Master() == aFontMaster; });
}

void TGPOSValueLayers::DeleteVarLayers() {
  const TFontMaster* def = Font().FontMasters().DefaultMaster();
  TGPOSValueEdits::Note();
  fItems.EraseIf([def](const auto& l) { return l->Master() != def; });
}

TGPOSValueLayerMasterPrimary* TGPOSValueLayers::Reinterpolate(TFontMaster* aFontMaster) {
  if (TGPOSValueLayerMasterPrimary* layer = FindByLayer(aFontMaster)) {
    // Takes the ignore mark off again on every way out, also when the interpolation throws.
    struct TIgnoreGuard {
      TGPOSValueLayerMasterPrimary* Layer;
      ~TIgnoreGuard() { Layer->SetIgnore(false); }
    } guard{layer};
    layer->SetIgnore(true);
    InterpolateLayer(*layer);
    return layer;
  }
  auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(aFontMaster);
  InterpolateLayer(*layer);
  return Append(std::move(layer));
}

void TGPOSValueLayers::InterpolateLayer(TGPOSValueLayerMaster& aLayer) {
  const std::unique_ptr<TGPOSLayerInstance> instance = InstanceNeededEx(aLayer.BaseLayer());
  // The instance may own a temporary layer that goes away with it, so the value is copied out
  // here.
  if (instance->Layer() != &aLayer) aLayer.Value().Assign(instance->Value());
}

// A disabled master gives null even where it has a layer. The pointer refers into the set's own
// layer and holds as long as that layer does.
const TOTGPOSValue* TGPOSValueLayers::MasterValue(const TBaseLayer* aLayer) const {
  if (!aLayer->Enabled()) return nullptr;
  const TGPOSValueLayerMasterPrimary* layer = FindByLayer(aLayer);
  return layer ? &layer->Value() : nullptr;
}

// The result either points at a layer of the set, which must then outlive it, or owns a new layer
// computed at the given location. A disabled master gets the second kind even if it has a layer.
// With no layers at all, the new layer is returned without a computed value.
std::unique_ptr<TGPOSLayerInstance> TGPOSValueLayers::InstanceNeededEx(const TBaseLayer* aLayer) {
  if (aLayer->Enabled())
    if (TGPOSValueLayerMasterPrimary* layer = FindByLayer(aLayer)) return std::make_unique<TGPOSLayerInstance>(layer);
  auto layer = std::make_unique<TGPOSValueLayerInterpolated>(aLayer->Tuple());
  if (!fItems.empty()) GenerateValue(*layer);
  return std::make_unique<TGPOSLayerInstance>(std::move(layer));
}

// Needs at least one layer, as it reads the first one unchecked; the callers test for that.
void TGPOSValueLayers::GenerateValue(TGPOSValueLayerMaster& aLayer) {
  // Where every layer holds one value, every delta is zero and the value is
  // that one everywhere (most kerning values of a variable font are so).
  const TOTGPOSValue& first = std::as_const(*fItems.front()).Value();
  if (std::all_of(fItems.begin(), fItems.end(),
                  [&first](const auto& l) { return std::as_const(*l).Value().Matches(&first); })) {
    aLayer.Value().Assign(first);
    return;
  }
  Interpolator().Generate(aLayer);
}

// Works out the key anew on each call and compares it with the kept one, so callers need not
// report changes to layers, masters or locations. The reference holds until a later call rebuilds
// the interpolator.
TGPOSValueInterpolator& TGPOSValueLayers::Interpolator() {
  if (!fInterpolation) fInterpolation = std::make_unique<TInterpolation>();
  TInterpolation& kept = *fInterpolation;
  InterpolatorKey(kept.KeyScratch);
  if (!kept.Interpolator || kept.KeyScratch != kept.Key) {
    kept.Interpolator.reset();
    auto fresh = std::make_unique<TGPOSValueInterpolator>(&Font().VariationAxes(), *this);
    fresh->Prepare();
    // Stored after Prepare has succeeded. If that throws, the pointer stays null and the next call
    // builds again. The swap then records the new key and keeps the old buffer as scratch.
    kept.Interpolator = std::move(fresh);
    kept.Key.swap(kept.KeyScratch);
  }
  return *kept.Interpolator;
}

// Lists what the interpolator is rebuilt for: the default layer, then for each layer its address,
// master, values, flags and location. The coordinate count goes before the coordinates, so that
// runs of different length cannot be mistaken for one another.
void TGPOSValueLayers::InterpolatorKey(std::vector<uint64_t>& aKey) const {
  const auto word = [](const void* aPointer) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(aPointer)); };
  aKey.clear();
  aKey.push_back(word(DefaultMaster()));
  for (const auto& layer : fItems) {
    const TFontMaster* master = layer->Master();
    const TOTGPOSValue& v = std::as_const(*layer).Value();
    aKey.push_back(word(layer.get()));
    aKey.push_back(word(master));
    // The casts to uint16_t stop the sign of a negative value from spreading over its neighbours:
    // x 1 and y -1 pack to 0xFFFF0001, not to a word with all upper bits set.
    aKey.push_back(uint64_t{uint16_t(v.XPlacement())} | uint64_t{uint16_t(v.YPlacement())} << 16 |
                   uint64_t{uint16_t(v.XAdvance())} << 32 | uint64_t{uint16_t(v.YAdvance())} << 48);
    // Bit 0 is the ignore mark and bit 1 an enabled master, so switching either one leads to a
    // rebuild.
    aKey.push_back((layer->Ignore() ? 1u : 0u) | (master && master->Enabled() ? 2u : 0u));
    if (!master) continue;
    const TVarTuple& tuple = master->Tuple();
    aKey.push_back(static_cast<uint64_t>(tuple.Count()));
    // Compared bit by bit as integers: the smallest move of a coordinate counts as a change, and a
    // NaN still equals itself.
    for (double x : tuple.Items()) aKey.push_back(std::bit_cast<uint64_t>(x));
  }
}

// Expects the stream at the start of the record and, on success, leaves it just behind the record,
// even when tables elsewhere were visited. Device offsets count from aParentTableStartPos. Empty
// aFields reads no bytes and gives a default layer of zeros.
void TGPOSValueLayers::ReadValueRecord(TStream& aStream, int64_t aParentTableStartPos, TValueFormats aFields) {
  TFontContainer& font = Font();
  TFontMasters& masters = font.FontMasters();
  TFontMaster* def = masters.DefaultMaster();
  if (!def) throw FontException("TGPOSValueLayers.ReadValueRecord : no default master");

  // The record itself: up to four values, then up to four offsets, read as
  // one block.
  static constexpr TValueFormat kDevices[4] = {TValueFormat::vfXPlaDevice, TValueFormat::vfYPlaDevice,
                                               TValueFormat::vfXAdvDevice, TValueFormat::vfYAdvDevice};
  // The bit number of a format serves below as its index into words, so values must take 0 to 3
  // and device offsets 4 to 7.
  static_assert(Ord(TValueFormat::vfXPlacement) == 0 && Ord(TValueFormat::vfYAdvDevice) == 7);
  const unsigned present = static_cast<unsigned>(aFields.Bits() & 0xFF);
  static constexpr uint8_t kNibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  uint8_t bytes[16];
  // Two bytes per format present, at most 16 in all. Fields 0x44, the x advance and its device,
  // have one bit in each half and take 4 bytes.
  const int64_t size = 2 * (kNibbleBits[present & 15] + kNibbleBits[present >> 4]);
  if (size > 0) aStream.ReadBuffer(bytes, size);
  int16_t words[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // Visits the set bits from the lowest up, which is the order of the fields in the record, and
  // joins the big-endian bytes. With 0x44, bytes 0 and 1 go to words[2] and bytes 2 and 3 to
  // words[6]; absent fields stay zero.
  for (unsigned rest = present, at = 0; rest != 0; rest &= rest - 1, at += 2)
    words[std::countr_zero(rest)] = static_cast<int16_t>((bytes[at] << 8) | bytes[at + 1]);
  TOTGPOSValue value(words[0], words[1], words[2], words[3]);
  uint16_t offsets[4];
  // Back to unsigned, or an offset above 32767 would turn negative.
  for (int i = 0; i < 4; ++i) offsets[i] = static_cast<uint16_t>(words[4 + i]);

  // Device offsets, when present, are mostly zero: the stream only moves
  // for one that is not. Without any (the most records), the set becomes
  // the default master's layer alone, made before the old layers go.
  if ((offsets[0] | offsets[1] | offsets[2] | offsets[3]) == 0 || !font.IsVariable()) {
    auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(def);
    layer->Value().Assign(value);
    Clear();
    fItems.push_back(std::move(layer));
    return;
  }

  TLayerList layers;
  // The default master's layer must stay at index 0: the loop that hands out the starting value
  // begins at 1.
  layers.push_back(std::make_unique<TGPOSValueLayerMasterPrimary>(def));
  layers.front()->Value().Assign(value);

  {
    const int64_t recordEnd = aStream.Position();
    // The VariationIndex tables behind the offsets; device tables are
    // skipped.
    struct TReference {
      uint16_t Outer;
      uint16_t Inner;
      TValueFormat Field;
    };
    TReference references[4];
    int referenceCount = 0;
    const int64_t size = aStream.Size();
    for (int i = 0; i < 4; ++i) {
      if (offsets[i] == 0) continue;
      const int64_t at = aParentTableStartPos + offsets[i];
      // Six bytes are needed at the target: with the table at 100 and an offset of 20, bytes 120
      // to 125 are read, so the stream must hold at least 126.
      if (aParentTableStartPos < 0 || at + 6 > size)
        throw EReadException(Format("GPOS ValueRecord: the device offset %d lies outside the table", {int(offsets[i])}));
      aStream.SetPosition(at);
      uint8_t table[6];
      aStream.ReadBuffer(table, 6);
      if (((table[4] << 8) | table[5]) != kVariationIndexFormat) continue;
      references[referenceCount++] = {static_cast<uint16_t>((table[0] << 8) | table[1]),
                                      static_cast<uint16_t>((table[2] << 8) | table[3]), FieldOfDevice(kDevices[i])};
    }
    // The tables lie away from the record, so the position goes back for the caller to read on.
    aStream.SetPosition(recordEnd);

    if (referenceCount > 0) {
      // A layer for every location the referenced rows vary at.
      const TItemVariationStore& store = font.ItemVariationStore();
      // Outside a scope, the record's rows are worked out for it alone.
      std::optional<TVariationRows> own;
      TVariationRows* cache = TVariationRows::Current(font);
      if (!cache) cache = &own.emplace(font);
      // These pointers are used after further MasterRow calls, so the cache has to keep rows it
      // has handed out in place. A local cache lives in own, declared outside the loops for the
      // same reason.
      const TVariationRows::TMasterRow* rows[4];
      for (int r = 0; r < referenceCount; ++r) {
        rows[r] = &cache->MasterRow(masters, store, def, references[r].Outer, references[r].Inner);
        for (size_t m = 1; m < rows[r]->Masters.size(); ++m) {
          TFontMaster* master = rows[r]->Masters[m];
          // Rows of different fields may name the same master, which must still get one layer.
          const bool known =
              std::any_of(layers.begin(), layers.end(), [master](const auto& l) { return l->Master() == master; });
          if (!known) layers.push_back(std::make_unique<TGPOSValueLayerMasterPrimary>(master));
        }
      }
      // Deltas are relative to the default value, so the new layers start from it. An advance of
      // -20 with a delta of -10 at some master becomes -30 there, while fields without a reference
      // keep the default value.
      for (size_t l = 1; l < layers.size(); ++l) layers[l]->Value().Assign(value);
      for (int r = 0; r < referenceCount; ++r) {
        const TVariationRows::TMasterRow& row = *rows[r];
        const TValueFormat field = references[r].Field;
        for (size_t l = 0; l < layers.size(); ++l) {
          const auto& layer = layers[l];
          const int32_t delta = row.DeltaAt(l, layer->Master(), store, references[r].Outer, references[r].Inner);
          if (delta == 0) continue;
          TOTGPOSValue& v = layer->Value();
          // The sum is clamped first because SetValueByFormat throws outside int16. Each reference
          // has its own field, so a field receives at most one delta per layer.
          v.SetValueByFormat(field, AddClamped(static_cast<int16_t>(v.ValueByFormat(field)), delta));
        }
      }
    }
  }
  TGPOSValueEdits::Note();
  fItems = std::move(layers);
}

// This layout is a bare value with no count or master index, so it goes to the default master. It
// is read before the old layers are cleared, and a short stream leaves them alone.
void TGPOSValueLayers::LoadFromStreamVL13(TStream& aStream) {
  TOTGPOSValue value;
  value.LoadFromStreamVL14(aStream);
  TFontMaster* def = Font().FontMasters().DefaultMaster();
  if (!def) throw FontException("TGPOSValueLayers.LoadFromStreamVL13 : no default master");
  Clear();
  AddMaster(def)->Value().Assign(value);
}

// Reads a count, then for each layer a master index and four words. The index is a place in the
// font's master list, so the masters must already be loaded, in the order they had when saving.
void TGPOSValueLayers::LoadFromStreamVL14(TStream& aStream) {
  const TFontMasters& masters = Font().FontMasters();
  const int32_t count = ReadInt32(aStream);
  // Dividing the remaining bytes avoids the overflow a product could have: 30 bytes left allow 30
  // / 12 = 2 layers. A negative or oversized count is refused before any layer is made.
  if (count < 0 || count > aStream.Remaining() / kStreamedLayerSize)
    throw EReadException(Format("GPOS value layers: %d layers do not fit the stream", {count}));
  TLayerList layers;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = ReadInt32(aStream);
    if (index < 0 || index >= masters.Count())
      throw EReadException(Format("GPOS value layers: no master %d", {index}));
    auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(&masters.Items(index));
    layer->Value().LoadFromStreamVL14(aStream);
    layers.push_back(std::move(layer));
  }
  TGPOSValueEdits::Note();
  // The old layers are replaced once all the new ones have been read.
  fItems = std::move(layers);
}

void TGPOSValueLayers::SaveToStreamVL14(TStream& aStream) const {
  const TFontMasters& masters = Font().FontMasters();
  // Everything is gathered here first, so a layer whose master is not in the font throws before
  // any byte reaches aStream.
  TMemoryStream scratch;
  WriteInt32(scratch, Count());
  for (const auto& layer : fItems) {
    const int index = masters.IndexOf(layer->Master());
    if (index < 0) throw EWriteException("GPOS value layers: a layer's master is not in the font");
    WriteInt32(scratch, index);
    std::as_const(*layer).Value().SaveToStreamVL14(scratch);
  }
  aStream.WriteBuffer(scratch.Memory(), scratch.Size());
}

}  // namespace vc
