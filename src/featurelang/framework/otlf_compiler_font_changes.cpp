/*
 * Collects the font writes a compile asks for as an ordered list and later replays them on the
 * font inside one update. Recording goes through Push, which also notes the newest position per
 * glyph and kind, so the Pending queries can answer with values the font does not have yet.
 * Superseded entries stay in the list; the later one wins because Apply runs them in order. Apply
 * first lets CheckFits look at the whole list, so a record made for another font throws before
 * anything is written.
 */
#include "featurelang/framework/otlf_compiler_font_changes.h"

#include <unordered_set>

#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// The largest size_t, which no position in fEntries reaches. It also compares greater than every
// real position, so it has to be tested for before a "less than".
constexpr size_t kNone = static_cast<size_t>(-1);

// The index of a glyph kind in the per-glyph index; -1 for the others.
int GlyphKindIndex(TCompilerFontChangeKind aKind) {
  // The result is also the slot in fLatest, so another per-glyph kind needs its own number and
  // room there.
  switch (aKind) {
    case TCompilerFontChangeKind::fcGlyphName: return 0;
    // PendingGlyphType reads fLatest[1] directly, so the two must stay in step.
    case TCompilerFontChangeKind::fcGlyphType: return 1;
    case TCompilerFontChangeKind::fcLigatureCount: return 2;
    default: return -1;
  }
}

// Clears nothing itself; a caller that wants to replace the whole list clears it first, as the
// elided fallback names do on request.
void StoreNames(TSingleNameList& aList, const TCompilerNames& aNames) {
  for (const auto& [language, text] : aNames) aList.ForceName(language, text);
}

void ApplyAxisValue(TFontContainer& aFont, const TCompilerStatAxisValue& aSource) {
  TVariationAxes& axes = aFont.VariationAxes();
  TStatAxisValue* value = aFont.StyleAttributes().StatAxisValues.AddStatAxisValue();
  value->format = aSource.Format;
  value->SetFlags(aSource.Flags);
  // Tags are looked up only now, so an axis that the record itself adds must have its fcStatAxis
  // entry before this one. A pair whose tag is not found is skipped: of two pairs with one unknown
  // tag, one is stored.
  for (const auto& [tag, number] : aSource.Pairs)
    if (TVariationAxis* axis = axes.FindByTag(TTag(tag))) value->AddAxisValue(axis, number);
  if (aSource.Format == 2) {
    value->rangeMinValue.SetValue(aSource.RangeMin);
    value->rangeMaxValue.SetValue(aSource.RangeMax);
  }
  if (aSource.Format == 3) value->linkedValue = aSource.Linked;
  StoreNames(value->ValueNames, aSource.Names);
}

void ApplyAxis(TFontContainer& aFont, const TCompilerFontChange& aChange) {
  TVariationAxes& axes = aFont.VariationAxes();
  TVariationAxis* axis = axes.FindByTag(TTag(aChange.Text));
  if (!axis) {
    // An axis of the STAT table only: masters and instances stay as they are.
    axis = axes.AddVariationAxis(-1);
    axis->axisUsed = false;
    axis->InitByTag(TTag(aChange.Text));
    axes.RebuildIds();
  }
  // Runs for a found axis as well as a new one. The cast keeps the low 16 bits, so 65537 would
  // become 1.
  axis->axisOrdering = static_cast<uint16_t>(aChange.Value);
  StoreNames(axis->Names, aChange.Names);
}

}  // namespace

// fEntries.size() is read before the append and so is the position of the new entry. If a glyph is
// named at positions 3 and 7, the index holds 7 while both entries remain. Positions are kept
// rather than pointers because the vector may move its elements as it grows.
void TCompilerFontChanges::Push(TCompilerFontChange aChange) {
  const int glyphKind = GlyphKindIndex(aChange.Kind);
  if (glyphKind >= 0) fLatest[static_cast<size_t>(glyphKind)][aChange.Glyph] = fEntries.size();
  if (aChange.Kind == TCompilerFontChangeKind::fcGlyphTypesAuto) fLatestAllAuto = fEntries.size();
  if (aChange.Kind == TCompilerFontChangeKind::fcAddMaster) fAddedMasters.push_back(aChange.Master);
  fEntries.push_back(std::move(aChange));
}

void SetFontMetric(TFontMaster& aMaster, int32_t aMetric, int32_t aValue) {
  // The fields of the metrics numbered 0 to 19 and 23 to 28; 20 to 22 are
  // the extended metrics.
  static constexpr int32_t TVariationMetrics::*kFields[kFontMetricCount] = {
      &TVariationMetrics::f_hasc, &TVariationMetrics::f_hdsc, &TVariationMetrics::f_hlgp, &TVariationMetrics::f_hcla,
      &TVariationMetrics::f_hcld, &TVariationMetrics::f_xhgt, &TVariationMetrics::f_cpht, &TVariationMetrics::f_sbxs,
      &TVariationMetrics::f_sbxo, &TVariationMetrics::f_sbys, &TVariationMetrics::f_sbyo, &TVariationMetrics::f_spxs,
      &TVariationMetrics::f_spxo, &TVariationMetrics::f_spys, &TVariationMetrics::f_spyo, &TVariationMetrics::f_strs,
      &TVariationMetrics::f_stro, &TVariationMetrics::f_hcof, &TVariationMetrics::f_hcrs, &TVariationMetrics::f_hcrn,
      nullptr,                    nullptr,                    nullptr,                    &TVariationMetrics::f_vcof,
      &TVariationMetrics::f_vcrs, &TVariationMetrics::f_vcrn, &TVariationMetrics::f_vasc, &TVariationMetrics::f_vdsc,
      &TVariationMetrics::f_vlgp,
  };
  // A number outside the table is ignored without an error; the check must come before kFields is
  // indexed.
  if (aMetric < 0 || aMetric >= kFontMetricCount) return;
  // The table holds null for 20 to 22, so these must be handled before the default branch
  // dereferences a member pointer.
  switch (aMetric) {
    case 20: aMaster.MetricsEx().SetAscender(aValue); return;
    case 21: aMaster.MetricsEx().SetDescender(aValue); return;
    case 22: aMaster.MetricsEx().SetLineGap(aValue); return;
    // Metric 4 is stored with the opposite sign: a value of -250 is written as 250. The others are
    // written unchanged.
    default: aMaster.Metrics().*kFields[aMetric] = aMetric == 4 ? -aValue : aValue;
  }
}

// If the master is new to the font, its AddMaster call must come first; CheckFits rejects the
// reverse order.
void TCompilerFontChanges::SetMetric(TFontMaster* aMaster, int32_t aMetric, int32_t aValue) {
  TCompilerFontChange change{TCompilerFontChangeKind::fcMetric};
  change.Value = aValue;
  change.Master = aMaster;
  change.Metric = aMetric;
  Push(std::move(change));
}

// Keeps only the pointer, so the master must stay alive until Apply adopts it.
void TCompilerFontChanges::AddMaster(TFontMaster* aMaster) {
  TCompilerFontChange change{TCompilerFontChangeKind::fcAddMaster};
  change.Master = aMaster;
  Push(std::move(change));
}

void TCompilerFontChanges::SetGlyphName(TGlyphContainer* aGlyph, std::string aName) {
  Push({TCompilerFontChangeKind::fcGlyphName, aGlyph, std::move(aName)});
}

// The type travels as an integer in Value; PendingGlyphType and Apply cast it back.
void TCompilerFontChanges::SetGlyphType(TGlyphContainer* aGlyph, TGlyphOpenTypeType aType) {
  Push({TCompilerFontChangeKind::fcGlyphType, aGlyph, {}, static_cast<int32_t>(aType)});
}

void TCompilerFontChanges::SetLigatureCount(TGlyphContainer* aGlyph, int32_t aCount) {
  Push({TCompilerFontChangeKind::fcLigatureCount, aGlyph, {}, aCount});
}

// Where this stands in the list matters: it overrides types recorded earlier, and types recorded
// later override it.
void TCompilerFontChanges::SetAllGlyphTypesAuto() { Push({TCompilerFontChangeKind::fcGlyphTypesAuto}); }

void TCompilerFontChanges::Add(TCompilerFontChange aChange) {
  // Changes that name a glyph have to come through the typed setters, so such an entry is refused
  // before it reaches the list.
  if (GlyphKindIndex(aChange.Kind) >= 0 || aChange.Glyph)
    throw Exception("A font-wide change names a glyph");
  Push(std::move(aChange));
}

// The indexes hold positions in fEntries, so they have to be emptied together with it.
void TCompilerFontChanges::Clear() {
  fEntries.clear();
  for (auto& index : fLatest) index.clear();
  fLatestAllAuto = kNone;
  fAddedMasters.clear();
}

// aKind must be one of the three per-glyph kinds, as the -1 of any other would index outside
// fLatest. The pointer is good only until the next Push or Clear.
const TCompilerFontChange* TCompilerFontChanges::Latest(TCompilerFontChangeKind aKind,
                                                        const TGlyphContainer* aGlyph) const {
  const auto& index = fLatest[static_cast<size_t>(GlyphKindIndex(aKind))];
  const auto it = index.find(aGlyph);
  return it == index.end() ? nullptr : &fEntries[it->second];
}

// No value means that no name was recorded; a recorded empty name comes back as an empty string.
std::optional<std::string> TCompilerFontChanges::PendingGlyphName(const TGlyphContainer* aGlyph) const {
  const TCompilerFontChange* change = Latest(TCompilerFontChangeKind::fcGlyphName, aGlyph);
  return change ? std::optional<std::string>(change->Text) : std::nullopt;
}

std::optional<TGlyphOpenTypeType> TCompilerFontChanges::PendingGlyphType(const TGlyphContainer* aGlyph) const {
  const auto& index = fLatest[1];
  const auto it = index.find(aGlyph);
  const size_t own = it == index.end() ? kNone : it->second;
  // The later of the glyph's own entry and the newest "all automatic" entry wins. With the glyph
  // at 4 and the other at 6 the answer is gotAuto; with the glyph at 9 it is the glyph's own type.
  if (fLatestAllAuto != kNone && (own == kNone || own < fLatestAllAuto)) return TGlyphOpenTypeType::gotAuto;
  if (own == kNone) return std::nullopt;
  return static_cast<TGlyphOpenTypeType>(fEntries[own].Value);
}

// Needs no look at fLatestAllAuto, because that change resets types and leaves ligature counts
// alone.
std::optional<int32_t> TCompilerFontChanges::PendingLigatureCount(const TGlyphContainer* aGlyph) const {
  const TCompilerFontChange* change = Latest(TCompilerFontChangeKind::fcLigatureCount, aGlyph);
  return change ? std::optional<int32_t>(change->Value) : std::nullopt;
}

// Gives the entries in the order they were recorded. The pointers lead into fEntries and become
// invalid when it grows or is cleared.
std::vector<const TCompilerFontChange*> TCompilerFontChanges::EntriesOf(TCompilerFontChangeKind aKind) const {
  std::vector<const TCompilerFontChange*> list;
  for (const TCompilerFontChange& change : fEntries)
    if (change.Kind == aKind) list.push_back(&change);
  return list;
}

void TCompilerFontChanges::CheckFits(TFontContainer& aFont) const {
  if (fEntries.empty()) return;
  std::unordered_set<const TGlyphContainer*> glyphs;
  for (int32_t i = 0; i < aFont.Count(); ++i) glyphs.insert(aFont.Items(i));
  TFontMasters& fontMasters = aFont.FontMasters();
  std::unordered_set<const TFontMaster*> masters;
  for (int32_t i = 0; i < fontMasters.Count(); ++i) masters.insert(&fontMasters.Items(i));
  // Walks the list in replay order, so each entry is judged by the masters that will be known at
  // that point.
  for (const TCompilerFontChange& change : fEntries) {
    if (change.Kind == TCompilerFontChangeKind::fcAddMaster) {
      if (!masters.count(change.Master) && !fontMasters.IsDetached(change.Master))
        throw Exception("Font change for a master of another font");
      // From here on metrics of this master are accepted: adding M and then setting its metric
      // passes, while the metric first throws.
      masters.insert(change.Master);
    }
    if (change.Kind == TCompilerFontChangeKind::fcMetric && !masters.count(change.Master))
      throw Exception("Font change for a master of another font");
    if (GlyphKindIndex(change.Kind) >= 0 && !glyphs.count(change.Glyph))
      throw Exception("Font change for a glyph of another font");
  }
}

void TCompilerFontChanges::Apply(TFontContainer& aFont) const {
  if (fEntries.empty()) return;
  CheckFits(aFont);
  TFontMasters& fontMasters = aFont.FontMasters();
  aFont.BeginUpdate();
  // Ends the update on every way out, also when an entry throws, for example through Numbers.at on
  // a list that is too short.
  struct TEnd {
    TFontContainer& Font;
    ~TEnd() { Font.EndUpdate(); }
  } end{aFont};
  TGlobalMetrics& metrics = aFont.GlobalMetrics();
  // Without a default instance the getter returns the shared dummy, recognised by its address. The
  // pointer is then null, and the weight, width, family class and Panose entries are skipped
  // instead of being written to the dummy.
  const TVarInstance& found = aFont.GetDefaultVarInstance();
  TVarInstance* instance =
      &found == &aFont.VarInstances().Dummy() ? nullptr : const_cast<TVarInstance*>(&found);
  TStyleAttributes& style = aFont.StyleAttributes();
  bool mastersAdded = false;
  using K = TCompilerFontChangeKind;
  for (const TCompilerFontChange& change : fEntries) {
    switch (change.Kind) {
      case K::fcGlyphName: change.Glyph->SetName(change.Text); break;
      case K::fcGlyphType: change.Glyph->SetOTType(static_cast<TGlyphOpenTypeType>(change.Value)); break;
      case K::fcLigatureCount: change.Glyph->SetLigaCompCount(change.Value); break;
      case K::fcGlyphTypesAuto:
        for (int32_t i = 0; i < aFont.Count(); ++i) aFont.Items(i)->SetOTType(TGlyphOpenTypeType::gotAuto);
        break;
      case K::fcFontRevision: metrics.fFontRevision = TFixedRec::FromInt32(change.Value); break;
      case K::fcFontEmbedding: metrics.fFontEmbedding = change.Value; break;
      case K::fcUnicodeRange:
        metrics.fUnicodeRange1 = change.Numbers.at(0);
        metrics.fUnicodeRange2 = change.Numbers.at(1);
        metrics.fUnicodeRange3 = change.Numbers.at(2);
        metrics.fUnicodeRange4 = change.Numbers.at(3);
        break;
      case K::fcCodePageRange:
        metrics.fCodePageRange1 = change.Numbers.at(0);
        metrics.fCodePageRange2 = change.Numbers.at(1);
        break;
      case K::fcVendor: metrics.fVendID = TTag(change.Text); break;
      case K::fcWeightClass:
        if (instance) instance->WeightClass = change.Value;
        break;
      case K::fcWidthClass:
        if (instance) instance->WidthClass = change.Value;
        break;
      case K::fcFamilyClass:
        if (instance) instance->FamilyClass = change.Value;
        break;
      case K::fcPanose:
        if (instance) {
          TPanose& p = instance->Panose;
          uint8_t* fields[] = {&p.FamilyType, &p.SerifStyle, &p.Weight,    &p.Proportion, &p.Contrast,
                               &p.StrokeVariation, &p.ArmStyle, &p.Letterform, &p.Midline, &p.XHeight};
          // Needs ten numbers, in the order of the field list above. Each keeps only its low 8
          // bits, so 258 would be stored as 2.
          for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = static_cast<uint8_t>(change.Numbers.at(i));
        }
        break;
      case K::fcNamingRecord: aFont.ForceNamingRecord(change.Value, change.Id, change.Text); break;
      // Also removes values added by earlier entries, so it has to be recorded before the values
      // that are meant to stay.
      case K::fcStatClearValues: style.StatAxisValues.Clear(); break;
      case K::fcStatAxisValue: ApplyAxisValue(aFont, *change.AxisValue); break;
      case K::fcStatAxis: ApplyAxis(aFont, change); break;
      case K::fcElidedFallbackNames:
        // Value serves as a flag here: nonzero empties the list before the names are stored, zero
        // adds to what is there.
        if (change.Value) style.ElidedFallbackNames.Clear();
        StoreNames(style.ElidedFallbackNames, change.Names);
        break;
      case K::fcMetric: SetFontMetric(*change.Master, change.Metric, change.Value); break;
      case K::fcAddMaster:
        // When the master is not adopted, the break leaves only the switch: it is not renamed and
        // the loop goes on.
        if (!fontMasters.AdoptMaster(change.Master)) break;
        mastersAdded = true;
        // A location without a name names the master by its coordinates.
        fontMasters.ForceUniqueName(change.Master, change.Master->Name().empty()
                                                       ? fontMasters.VariationAxes().DisplayName(change.Master->Coordinates())
                                                       : change.Master->Name());
        break;
    }
  }
  // Called once after the loop however many masters were adopted, and still inside the update,
  // since the guard ends it only on return.
  if (mastersAdded) aFont.MastersChanged();
}

}  // namespace vc
