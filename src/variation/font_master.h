#pragma once
// A master of the design space (TFontMaster): a named location with its own
// font-wide metrics. The glyph layer stack holds one master layer per master
// and the interpolators turn the masters into variations.
//
// The location is kept twice, normalised (Tuple) and in design values
// (Coordinates); each setter recomputes the other through the axis list of
// the owning master list. A primary master owns its metric values; an
// intermediate master takes them by interpolation from the primary masters
// whenever they are needed, and its own metric objects are not consulted.
//
// Masters are created and owned by their list (TFontMasters).

#include <cstdint>
#include <memory>
#include <string>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types.h"
#include "variation/base_layer.h"

namespace vc {

class TFontMasters;
class TVariationAxes;
class TVariationMetrics;
class TMetricsExtended;
class TDSLocation;
class TStream;

enum class TMasterState : uint8_t { msProcessed };
using TMasterStates = TSet<TMasterState>;

class TFontMaster : public TBaseLayer {
public:
  // The newest project record version (SaveToProjectStream writes it).
  static constexpr int32_t kProjectVersion = 5;

  // A primary, enabled, expanded, invisible master with colour 0, an empty
  // name and an empty location, bound to aOwner (which may be null for a
  // master that is not in a list yet; it then has no axes to convert with).
  explicit TFontMaster(TFontMasters* aOwner);
  ~TFontMaster() override;

  TVarTuple* GetTuple() const override { return fTuple.get(); }
  TLayerType GetLayerType() const override { return fLayerType; }
  std::string GetName() const override { return fName; }
  TFontMaster* MasterOrNull() override { return this; }
  bool GetIsDefault() const override;
  bool GetIsVisible() const override { return fVisible; }

  // Copies item index, enabled flag, type, name, (for a primary master) the
  // metric values, note, location, visibility, lock and colour.
  void Assign(const TFontMaster& aSource);
  void SetName(const std::string& aName) { fName = aName; }
  // Copies the location and recomputes the other form (extrapolation
  // allowed for the coordinates). Raise FontException without an owner and
  // EListError when the location is shorter than the axes in use.
  void SetTuple(const TVarTuple& aTuple);
  void SetCoordinates(const TVarCoordinates& aCoordinates);
  void RecalcCoordinates();
  void RecalcTuple();
  // The name becomes the display name of the coordinates ("wght 700").
  void SetNameFromCoordinates();
  // Every axis in use has the location's value (its axis value converted to
  // design space, or the design default when the location has none) within
  // 1e-4.
  bool MatchLocation(const TDSLocation& aLocation) const;
  // The coordinates (CompareVarCoordinates), then the names (ordinal).
  int Compare(const TFontMaster& aMaster) const;
  // The colour of the master palette entry ItemIndex mod 12.
  void ForceColor();
  // A primary master with an upright caret (run 0, rise 1) gets offset 0.
  void NormalizeCaret();
  void MarkProcessed() { fStates.Include(TMasterState::msProcessed); }
  void ResetStates() { fStates.Clear(); }
  void MarkForDeletion() { fMarkedForDeletion = true; }

  // The master record (current form, version 5).
  void SaveToProjectStream(TStream& aStream) const;
  // Reads a record of aVersion (1 ... 5). Before version 5 the coordinates
  // are computed from the tuple. Returns the record's default flag and, when
  // it is set and the master has an owner, makes the owner's default
  // reference point here (nothing else). Raises EReadException on a short or
  // damaged record (non-finite location, a tuple that does not fit the axes)
  // and leaves the master and the owner unchanged then.
  bool LoadFromProjectStream(TStream& aStream, int32_t aVersion);
  // Name, metrics and extended metrics.
  void SaveToUndoStream(TStream& aStream) const;
  void LoadFromUndoStream(TStream& aStream);

  TFontMasters* Owner() const { return fOwner; }
  const std::string& ID() const { return fID; }
  void SetID(const std::string& aID) { fID = aID; }
  const std::string& Note() const { return fNote; }
  void SetNote(const std::string& aNote) { fNote = aNote; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool aValue) { fVisible = aValue; }
  bool Expanded() const { return fExpanded; }
  void SetExpanded(bool aValue) { fExpanded = aValue; }
  bool Selected() const { return fSelected; }
  void SetSelected(bool aValue) { fSelected = aValue; }
  TAlphaColor Color() const { return fColor; }
  void SetColor(TAlphaColor aColor) { fColor = aColor; }
  TVariationMetrics& Metrics() const { return *fMetrics; }
  TMetricsExtended& MetricsEx() const { return *fMetricsEx; }
  TVariationMetrics& GetMetrics() const { return *fMetrics; }
  TMetricsExtended& GetMetricsEx() const { return *fMetricsEx; }
  TVarCoordinates& Coordinates() const { return *fCoordinates; }
  TMasterStates States() const { return fStates; }
  bool MarkedForDeletion() const { return fMarkedForDeletion; }
  bool IsPrimary() const { return fLayerType == TLayerType::ltPrimaryMaster; }
  bool GetIsPrimary() const { return IsPrimary(); }
  // ltPrimaryMaster or ltIntermediateMaster; the master list switches types
  // with its metric rules (ForcePrimary, ForceIntermediate).
  void SetLayerType(TLayerType aType) { fLayerType = aType; }

  // The twelve colours of the master palette (opaque ARGB).
  static TAlphaColor PaletteColor(int aIndex);

private:
  const TVariationAxes& Axes() const;

  TFontMasters* fOwner = nullptr;
  std::string fID;
  TLayerType fLayerType = TLayerType::ltPrimaryMaster;
  std::string fName;
  std::unique_ptr<TVariationMetrics> fMetrics;
  std::unique_ptr<TMetricsExtended> fMetricsEx;
  std::unique_ptr<TVarTuple> fTuple;
  std::unique_ptr<TVarCoordinates> fCoordinates;
  bool fVisible = false;
  bool fExpanded = true;
  TAlphaColor fColor = 0;
  bool fSelected = false;
  std::string fNote;
  TMasterStates fStates;
  bool fMarkedForDeletion = false;
};

}  // namespace vc
