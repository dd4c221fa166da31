#pragma once
// One property of the font, or of its selected masters, axes, STAT axis
// values or named instances, set from the font-properties panel. The panel
// fills a TChangedFontData record (the property, the new value in the field
// that suits its type, and an axis position or PANOSE byte number in
// Index); the document copies it into fChangedFontData and performs the
// action with target stFont.
//
// Each kind of item has one table of its properties: how the current value
// is written as the old-value entry of the record, how a recorded entry is
// read back and set, and how the new value is taken from the record. The
// perform writes the entry and sets the new value; undo and redo write the
// current value's entry and set the recorded one, so both directions use
// the same forms. A property outside the kind's table records only the
// frame and changes nothing.
//
// Record (int32 little-endian):
// - font: the property, then its old-value entry;
// - masters, axes, axis values, instances: the property, Index, the
//   selected items' positions (TIntegerList form, ascending), then per
//   listed item in list order its old-value entry. Undo and redo select
//   exactly the listed items.
//
// Entry forms: text = int32 UTF-16 count and code units; int32; Int64;
// Boolean = one byte; double = 8 bytes; 16.16 = the raw 32 bits written
// big-endian; range words = unsigned int32 each; PANOSE = 10 bytes.
//
// Perform refuses (returns false, nothing recorded) a change whose index
// does not fit: a master or instance location at an Index outside a
// selected item's coordinates, an axis-value axis outside the axis list,
// and the axis or nominal value of a selected axis value without a first
// axis entry. A replay whose recorded index does not fit raises the misfit
// FontException.

#include "document/font_actions.h"
#include "fontdata/font_data_types_records.h"

namespace vc {

class TFontMaster;

// The shared field and name of the five classes.
class TActionFontPropertyChangeGeneric : public TActionBase {
public:
  using TActionBase::TActionBase;

  TChangedFontData fChangedFontData;

  // "Set " and the property's caption.
  std::string GetName() const override;
};

// Font properties (ufpFontFirst ... ufpFontLast) of the global metrics and
// the style attributes. Units per em is limited to 16 ... 16384 on perform
// (not on undo); a vendor ID keeps the first four characters as typed, the
// undo restores the recorded text as a blank-padded tag.
class TActionFontPropertyChange : public TActionFontPropertyChangeGeneric {
public:
  using TActionFontPropertyChangeGeneric::TActionFontPropertyChangeGeneric;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

// Master properties (ufpMasterFirst ... ufpMasterLast) of every selected
// master. Include metrics records whether the master was primary and, when
// it was, its own metrics and extended metrics; its undo makes the master
// primary again with those metrics, or intermediate.
class TActionFontMastersPropertyChange : public TActionFontPropertyChangeGeneric {
public:
  using TActionFontPropertyChangeGeneric::TActionFontPropertyChangeGeneric;
  bool Perform() override;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;

  // Writes aMaster's old-value entry and sets the new value.
  void ApplyChange(TStream& aStream, TFontMaster& aMaster);
  // Writes aMaster's current entry to aOut, then reads the recorded one
  // from aIn and sets it.
  void RestoreChange(TStream& aIn, TStream& aOut, TFontMaster& aMaster, TUniversalFontProperty aProperty,
                     int32_t aIndex);
  // The italic-angle and location listeners, the cached interpolators for
  // include metrics and the metric values, and always the settings change.
  void NotifyMastersChanged(TUniversalFontProperty aProperty);
};

// Axis properties (ufpAxisFirst ... ufpAxisLast) of every selected axis;
// a mapping change notifies AxesChanged.
class TActionFontAxesPropertyChange : public TActionFontPropertyChangeGeneric {
public:
  using TActionFontPropertyChangeGeneric::TActionFontPropertyChangeGeneric;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

// STAT axis-value properties (ufpAxisValueFirst ... ufpAxisValueLast) of
// every selected value.
class TActionFontAxisValuesPropertyChange : public TActionFontPropertyChangeGeneric {
public:
  using TActionFontPropertyChangeGeneric::TActionFontPropertyChangeGeneric;
  bool Perform() override;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

// Named-instance properties (ufpInstanceFirst ... ufpInstanceLast) of
// every selected instance. The include flag notifies AxesChanged on
// perform only, a location change on perform, undo and redo.
class TActionFontInstancesPropertyChange : public TActionFontPropertyChangeGeneric {
public:
  using TActionFontPropertyChangeGeneric::TActionFontPropertyChangeGeneric;
  bool Perform() override;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
