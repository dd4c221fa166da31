/*
 * Holds a master's place in the design space twice, as a normalised tuple and as design
 * coordinates, together with its name, flags, colour and metrics. The owning list supplies the
 * axes that convert one form of the place into the other, so the setters and recalculations need
 * an owner. Project streams carry the whole master in a layout that depends on the version, while
 * undo streams carry just the name and metrics. Both loaders read into temporaries and change the
 * master at the end.
 */
#include "variation/font_master.h"

#include <array>
#include <cmath>

#include "runtime/streams_stream.h"
#include "variation/ds_location.h"
#include "variation/font_masters.h"
#include "variation/fontvariationmetrics.h"
#include "variation/variation_axes.h"

namespace vc {

namespace {

struct TRgb {
  uint8_t r, g, b;
};
constexpr std::array<TRgb, 12> kMasterPalette{{
    {185, 64, 48},  {85, 132, 22},  {42, 59, 171},  {178, 74, 144}, {177, 156, 29}, {73, 125, 135},
    {220, 118, 46}, {166, 103, 18}, {94, 61, 183},  {233, 188, 48}, {157, 186, 36}, {80, 131, 222},
}};

int CompareNames(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void CheckFinite(const TVarTuple& aTuple) {
  for (double v : aTuple.Items())
    if (!std::isfinite(v)) throw EReadException("Master location is not a finite number");
}

void CheckFinite(const TVarCoordinates& aCoordinates) {
  for (float v : aCoordinates.Items())
    if (!std::isfinite(v)) throw EReadException("Master coordinate is not a finite number");
}

}  // namespace

TFontMaster::TFontMaster(TFontMasters* aOwner)
    : fOwner(aOwner),
      fMetrics(std::make_unique<TVariationMetricsPrimary>(this)),
      fMetricsEx(std::make_unique<TVariationMetricsExPrimary>(this)),
      fTuple(std::make_unique<TVarTuple>()),
      fCoordinates(std::make_unique<TVarCoordinates>()) {}

TFontMaster::~TFontMaster() = default;

TAlphaColor TFontMaster::PaletteColor(int aIndex) {
  // The remainder of a negative number is negative in C++, hence the added 12: -1 becomes 11, the
  // last colour, and 13 becomes 1.
  const TRgb& c = kMasterPalette[static_cast<size_t>(((aIndex % 12) + 12) % 12)];
  return MakeARGB(c.r, c.g, c.b, 255);
}

bool TFontMaster::GetIsDefault() const { return fOwner && fOwner->DefaultMaster() == this; }

const TVariationAxes& TFontMaster::Axes() const {
  if (!fOwner) throw FontException("TFontMaster : the master belongs to no master list");
  return fOwner->VariationAxes();
}

void TFontMaster::Assign(const TFontMaster& aSource) {
  if (&aSource == this) return;
  fItemIndex = aSource.fItemIndex;
  // Goes through the setter so that EnabledChanged runs. At that moment the type, name and
  // location are still the old ones.
  SetEnabled(aSource.Enabled());
  // Must precede the IsPrimary test, so that the source's type decides about the metrics. An
  // intermediate source leaves this master's metrics as they were.
  fLayerType = aSource.fLayerType;
  fName = aSource.fName;
  if (IsPrimary()) {
    fMetrics->Assign(*aSource.fMetrics);
    fMetricsEx->Assign(*aSource.fMetricsEx);
  }
  fNote = aSource.fNote;
  fTuple->Assign(*aSource.fTuple);
  fCoordinates->Assign(*aSource.fCoordinates);
  fVisible = aSource.fVisible;
  fLocked = aSource.fLocked;
  fColor = aSource.fColor;
}

void TFontMaster::SetTuple(const TVarTuple& aTuple) {
  // The conversion goes into a local first: if the master has no owner or the conversion raises,
  // tuple and coordinates still belong together.
  TVarCoordinates coordinates;
  Axes().SetCoordinates(coordinates, aTuple, true);
  fTuple->Assign(aTuple);
  fCoordinates->Assign(coordinates);
}

void TFontMaster::SetCoordinates(const TVarCoordinates& aCoordinates) {
  TVarTuple tuple;
  Axes().SetTuple(tuple, aCoordinates);
  fCoordinates->Assign(aCoordinates);
  fTuple->Assign(tuple);
}

// The tuple stays and the coordinates follow it, as when an axis gets another scale but the master
// keeps its relative place. RecalcTuple goes the other way.
void TFontMaster::RecalcCoordinates() { Axes().SetCoordinates(*fCoordinates, *fTuple, true); }

void TFontMaster::RecalcTuple() { Axes().SetTuple(*fTuple, *fCoordinates); }

void TFontMaster::SetNameFromCoordinates() { fName = Axes().DisplayName(*fCoordinates); }

// The font's used axes decide. An axis the location lacks is taken at its default, and a tag in
// the location that no used axis has is ignored, so an empty location matches a master at the
// default of every axis.
bool TFontMaster::MatchLocation(const TDSLocation& aLocation) const {
  const TVariationAxes& axes = Axes();
  for (int i = 0; i < axes.Count(); ++i) {
    const TVariationAxis& axis = axes.Items(i);
    if (!axis.axisUsed) continue;
    const TAxisValue* value = aLocation.FindAxis(axis.AxisTag);
    const double wanted = value ? axis.AxisValueToDesignSpace(*value) : axis.DesignSpaceDef();
    // The coordinates hold values for axes in use only, so the axis's own location index is
    // needed; i would be off after an unused axis.
    if (!SameValueE4(fCoordinates->Get(axis.fLocationIndex), wanted)) return false;
  }
  return true;
}

// Orders by design coordinates, where TBaseLayer::Compare goes by the tuples; the names decide
// between masters at the same place.
int TFontMaster::Compare(const TFontMaster& aMaster) const {
  const int c = CompareVarCoordinates(*fCoordinates, *aMaster.fCoordinates);
  return c != 0 ? c : CompareNames(fName, aMaster.fName);
}

// The colour follows the item index, so the index must be set before this call.
void TFontMaster::ForceColor() { fColor = PaletteColor(fItemIndex); }

void TFontMaster::NormalizeCaret() {
  // Run 0 with rise 1 is an upright caret, which takes no offset. Other slopes keep theirs, even
  // run 0 with rise 2.
  if (IsPrimary() && fMetrics->f_hcrn == 0 && fMetrics->f_hcrs == 1) fMetrics->f_hcof = 0;
}

// Writes the newest layout that LoadFromProjectStream reads, so a change here needs a new version
// test there. The item index and the Enabled flag are not stored.
void TFontMaster::SaveToProjectStream(TStream& aStream) const {
  TMemoryStream s;
  WriteUnicodeString(s, fName);
  WriteBoolean(s, IsPrimary());
  fTuple->SaveToStreamEx2(s);
  fCoordinates->SaveToStreamVL14(s);
  WriteBoolean(s, GetIsDefault());
  WriteBoolean(s, fVisible);
  WriteBoolean(s, fLocked);
  WriteInteger(s, static_cast<int32_t>(fColor));
  if (IsPrimary()) {
    fMetrics->SaveToProjectStream(s);
    fMetricsEx->SaveToProjectStream(s);
    WriteUnicodeString(s, fNote);
  }
  s.SaveToStream(aStream);
}

bool TFontMaster::LoadFromProjectStream(TStream& aStream, int32_t aVersion) {
  const std::string name = ReadUnicodeString(aStream);
  const bool primary = ReadBoolean(aStream);
  TVarTuple tuple;
  // The version settles the layout: from 2 a primary master has a note, from 3 the second metrics
  // set, from 4 the newer tuple form and from 5 stored coordinates.
  if (aVersion >= 4)
    tuple.LoadFromStreamEx2(aStream);
  else
    tuple.LoadFromStreamExOld(aStream);
  CheckFinite(tuple);
  TVarCoordinates coordinates;
  if (aVersion >= 5) {
    coordinates.LoadFromStreamVL14(aStream);
    CheckFinite(coordinates);
    if (coordinates.Count() != tuple.Count())
      throw EReadException(Format("Master location of %d values with %d coordinates",
                                  {tuple.Count(), coordinates.Count()}));
  } else {
    // Older streams hold no coordinates, so they are derived from the tuple. The font's axes must
    // therefore be loaded before its masters, and the master must have an owner.
    const TVariationAxes& axes = Axes();
    if (tuple.Count() != axes.Used())
      throw EReadException(Format("Master location of %d values for %d axes", {tuple.Count(), axes.Used()}));
    axes.SetCoordinates(coordinates, tuple, true);
  }
  const bool isDefault = ReadBoolean(aStream);
  const bool visible = ReadBoolean(aStream);
  const bool locked = ReadBoolean(aStream);
  const TAlphaColor color = static_cast<TAlphaColor>(ReadInteger(aStream));
  TVariationMetricsInterpolated metrics(tuple);
  TVariationMetricsExInterpolated metricsEx(tuple);
  std::string note;
  if (primary) {
    metrics.LoadFromProjectStream(aStream);
    if (aVersion >= 3) metricsEx.LoadFromProjectStream(aStream);
    if (aVersion >= 2) note = ReadUnicodeString(aStream);
  }

  // All reading is done, so a damaged record has raised by now with the master unchanged.
  fName = name;
  fLayerType = primary ? TLayerType::ltPrimaryMaster : TLayerType::ltIntermediateMaster;
  fTuple->Assign(tuple);
  fCoordinates->Assign(coordinates);
  fVisible = visible;
  fLocked = locked;
  fColor = color;
  if (primary) {
    fMetrics->Assign(metrics);
    // Parts that an older stream lacks keep their present values and are not overwritten with the
    // empty temporaries.
    if (aVersion >= 3) fMetricsEx->Assign(metricsEx);
    if (aVersion >= 2) fNote = note;
  }
  // A false flag does not take the default role away from this master. The answer is the stored
  // flag, even when there is no owner to tell.
  if (isDefault && fOwner) fOwner->fDefaultMaster = this;
  return isDefault;
}

// Writes the metrics for every type of master, with no test for a primary one, and
// LoadFromUndoStream likewise expects both sets.
void TFontMaster::SaveToUndoStream(TStream& aStream) const {
  TMemoryStream s;
  WriteUnicodeString(s, fName);
  fMetrics->SaveToProjectStream(s);
  fMetricsEx->SaveToProjectStream(s);
  s.SaveToStream(aStream);
}

void TFontMaster::LoadFromUndoStream(TStream& aStream) {
  const std::string name = ReadUnicodeString(aStream);
  // The record has no location, so the temporaries are built on the present tuple. The name is
  // replaced only after both sets are read, which keeps name and metrics from one state if reading
  // fails.
  TVariationMetricsInterpolated metrics(*fTuple);
  TVariationMetricsExInterpolated metricsEx(*fTuple);
  metrics.LoadFromProjectStream(aStream);
  metricsEx.LoadFromProjectStream(aStream);
  fName = name;
  fMetrics->Assign(metrics);
  fMetricsEx->Assign(metricsEx);
}

}  // namespace vc
