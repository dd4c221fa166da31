// Adding, deleting and moving variation axes.

#include "document/font_actions_axes.h"

#include <cmath>

#include "fontdata/font_data_types_records.h"
#include "model/fontcontainer.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

bool IsNonZeroAngle(double aAngle) { return std::fabs(aAngle) > 1e-4; }

// The italic angle the font's metrics have at the instance's location.
double ItalicAngleAt(TFontContainer& aFont, const TVarInstance& aInstance) {
  // The interpolated layer exists just for this call. The angle leaves as a plain double, so
  // nothing returned here depends on it.
  TVarTuple tuple;
  aFont.VariationAxes().SetTuple(tuple, aInstance.Coordinates);
  TLayerInterpolated layer(tuple);
  return aFont.FontMasters().MetricsNeeded(&layer)->MetricsEx().ItalicAngle();
}

// An ascending list of recorded axis positions; aFits (entry, position in
// the list) decides each entry.
template <class F>
void CheckIndexList(const TIntegerList& aList, F aFits) {
  // Each entry must be greater than the one before, which also rules out duplicates: 1, 3 passes,
  // while 3, 1 and 2, 2 raise the misfit. An empty list passes.
  for (int32_t k = 0; k < aList.Count(); ++k) {
    if (k > 0 && aList[k] <= aList[k - 1]) RaiseUndoHistoryMisfit();
    if (!aFits(aList[k], k)) RaiseUndoHistoryMisfit();
  }
}

}  // namespace

// ---- TActionFontAxesAdd -------------------------------------------------

void TActionFontAxesAdd::AddAxis(const TTag& aTag, bool aIsGlobal) {
  TFontContainer& font = *fFontContainer;
  TVariationAxes& axes = font.VariationAxes();
  TFontMasters& masters = font.FontMasters();
  TVarInstances& instances = font.VarInstances();
  axes.ClearSelection();
  // Position -1 appends the axis. UndoFont relies on this when it takes the last axis as the added
  // one.
  TVariationAxis* axis = font.AddVariationAxis(-1, aIsGlobal);
  axis->SetSelected(true);
  axis->InitByTag(aTag);
  if (!aIsGlobal) {
    // This is the axis's slot in the coordinate lists of masters and instances. A global axis is
    // not part of the design space, so the whole block is skipped for it.
    const int at = axis->LocationIndex();
    auto putInstance = [at](TVarInstance& aInstance, double aValue) {
      aInstance.Coordinates.Put(at, static_cast<float>(aValue));
    };
    auto putMaster = [at](TFontMaster& aMaster, double aValue) {
      aMaster.Coordinates().Put(at, static_cast<float>(aValue));
    };
    const bool weight = aTag == TTag("wght");
    const bool width = aTag == TTag("wdth");
    if (weight || width) {
      for (int i = 0; i < instances.Count(); ++i)
        putInstance(instances[i], weight ? double(instances[i].WeightClass) : WidthClassToPercent(instances[i].WidthClass));
      // A master takes the value of the instance named like it.
      const double fallback = weight ? 400.0 : 100.0;
      // This must follow the instance loop, because it reads the coordinate just stored there. A
      // master whose namesake has weight class 700 gets 700 on "wght"; one without a namesake gets
      // 400, or 100 on "wdth".
      for (int m = 0; m < masters.Count(); ++m) {
        const TVarInstance* namesake = instances.FindBySubfamilyName(masters[m].Name());
        putMaster(masters[m], namesake ? double(namesake->Coordinates[at]) : fallback);
      }
    } else if (aTag == TTag("opsz")) {
      for (int i = 0; i < instances.Count(); ++i) putInstance(instances[i], 11.0);
      for (int m = 0; m < masters.Count(); ++m) putMaster(masters[m], 11.0);
    } else if (aTag == TTag("ital") || aTag == TTag("slnt")) {
      const bool italic = aTag == TTag("ital");
      // The instances come before the masters because ItalicAngleAt interpolates between master
      // locations. Storing master values first would let the new axis influence the angles it is
      // derived from.
      for (int i = 0; i < instances.Count(); ++i) {
        const double angle = ItalicAngleAt(font, instances[i]);
        // An angle of -12 is stored as -12 on "slnt" but as 1 on "ital". An upright instance keeps
        // the coordinate its "ital" axis was added with.
        if (!italic)
          putInstance(instances[i], angle);
        else if (IsNonZeroAngle(angle))
          putInstance(instances[i], 1.0);
      }
      for (int m = 0; m < masters.Count(); ++m) {
        // Masters that are not primary keep the coordinate they received when the axis was added.
        if (!masters[m].IsPrimary()) continue;
        const double angle = masters[m].MetricsEx().ItalicAngle();
        if (!italic)
          putMaster(masters[m], angle);
        else if (IsNonZeroAngle(angle))
          putMaster(masters[m], 1.0);
      }
    }
  }
  font.AxesChanged();
  font.FontSettingsChanged();
}

void TActionFontAxesAdd::PerformFont(TStream&) { AddAxis(fAxisTag, fIsGlobal); }

void TActionFontAxesAdd::UndoFont(TStream&, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  TVariationAxes& axes = font.VariationAxes();
  if (axes.Count() == 0) RaiseUndoHistoryMisfit();
  const int last = axes.Count() - 1;
  // The tag and flag are written before the deletion, while the axis can still be read, and in the
  // order RedoFont reads them. The flag is the opposite of axisUsed: true means global.
  WriteTag(aOut, axes[last].AxisTag);
  WriteBoolean(aOut, !axes[last].axisUsed);
  font.DeleteVariationAxis(last);
  axes.ClearSelection();
  font.AxesChanged();
  font.FontSettingsChanged();
}

void TActionFontAxesAdd::RedoFont(TStream& aIn, TStream&) {
  // The tag is read in its own statement because C++ does not fix the order in which call
  // arguments are evaluated. Two reads inside one call could swap tag and flag.
  const TTag tag = ReadTag(aIn);
  AddAxis(tag, ReadRecordedFlag(aIn));
}

// ---- TActionFontAxesDelete ----------------------------------------------

void TActionFontAxesDelete::DeleteAxes(TStream& aStream, const TIntegerList& aList) {
  TFontContainer& font = *fFontContainer;
  TVariationAxes& axes = font.VariationAxes();
  const int32_t count = axes.Count();
  // The list may come from a redo record, so it is checked before anything is written or deleted.
  // With three axes, indexes 0 to 2 fit.
  CheckIndexList(aList, [count](int32_t aIndex, int32_t) { return aIndex >= 0 && aIndex < count; });
  aList.SaveToStream(aStream);
  // The listed axes are marked and recorded before the first deletion, so the indexes still mean
  // the full list here and in SaveToUndoStreamAxis below.
  for (int32_t index : aList.Items()) {
    TVariationAxis& axis = axes[index];
    axis.MarkForDeletion();
    WriteBoolean(aStream, !axis.axisUsed);
    axis.SaveToProjectStream(aStream);
  }
  font.SaveToUndoStreamAxis(aStream);
  // Deleting from the highest index down keeps the remaining indexes valid. With 1 and 3 listed,
  // deleting 1 first would move axis 3 to place 2.
  for (int32_t k = aList.Count() - 1; k >= 0; --k) font.DeleteVariationAxis(aList[k]);
  font.AxesChanged();
}

void TActionFontAxesDelete::PerformFont(TStream& aStream) {
  TIntegerList list;
  fFontContainer->VariationAxes().SyncSelection(list, true);
  DeleteAxes(aStream, list);
}

void TActionFontAxesDelete::UndoFont(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  TVariationAxes& axes = font.VariationAxes();
  TIntegerList list;
  list.LoadFromStream(aIn);
  const int32_t count = axes.Count();
  // Each earlier insertion lengthens the list by one, so entry k may be at most count + k. With
  // two axes left and 1, 3 recorded, the limits are 2 and 3, and both fit.
  CheckIndexList(list, [count](int32_t aIndex, int32_t k) { return aIndex >= 0 && aIndex <= count + k; });
  list.SaveToStream(aOut);
  // Inserting in ascending order puts each axis back at its recorded index, since the axes before
  // it are already in place.
  for (int32_t index : list.Items()) {
    const bool global = ReadRecordedFlag(aIn);
    TVariationAxis* axis = font.AddVariationAxis(index, global);
    axis->LoadFromProjectStream(aIn, TVariationAxes::kProjectVersion);
    // Set after the project record is loaded, so that the recorded flag has the last word on
    // whether the axis is in use.
    axis->axisUsed = !global;
    axes.RebuildIds();
  }
  axes.SyncSelection(list, false);
  // The undo block is read once the recorded axes are back, because its locations and coordinates
  // were saved with the full axis list.
  font.LoadFromUndoStreamAxis(aIn);
  font.AxesChanged();
}

void TActionFontAxesDelete::RedoFont(TStream& aIn, TStream& aOut) {
  TIntegerList list;
  list.LoadFromStream(aIn);
  // DeleteAxes writes a fresh deletion record from the present state, so the next undo does not
  // depend on the first one.
  DeleteAxes(aOut, list);
}

// ---- TActionFontAxisOrder -----------------------------------------------

std::string TActionFontAxisOrder::GetName() const { return "Axis " + OrderActionToString(fOrderAction); }

bool TActionFontAxisOrder::Positions(int32_t& aFrom, int32_t& aTo) const {
  TVariationAxes& axes = fFontContainer->VariationAxes();
  TIntegerList list;
  axes.SyncSelection(list, true);
  if (list.Count() == 0) return false;
  aFrom = list.First();
  aTo = fOrderAction == TOrderAction::oaUp ? aFrom - 1 : aFrom + 1;
  // With three axes, moving axis 0 up gives -1 and moving axis 2 down gives 3; both are refused.
  // The outputs may already be set then, so callers must test the result before using them.
  return aTo >= 0 && aTo < axes.Count();
}

bool TActionFontAxisOrder::Perform() {
  // This just tests whether a step exists. PerformFont works out the positions again for the
  // actual move.
  int32_t from = 0, to = 0;
  return Positions(from, to);
}

void TActionFontAxisOrder::MoveAxis(int32_t aFrom, int32_t aTo) { fFontContainer->MoveVariationAxis(aFrom, aTo); }

void TActionFontAxisOrder::PerformFont(TStream& aStream) {
  int32_t from = 0, to = 0;
  if (!Positions(from, to)) return;
  WriteInt32(aStream, from);
  WriteInt32(aStream, to);
  MoveAxis(from, to);
}

void TActionFontAxisOrder::UndoFont(TStream& aIn, TStream& aOut) {
  const int32_t from = ReadInt32(aIn);
  const int32_t to = ReadInt32(aIn);
  const int32_t count = fFontContainer->VariationAxes().Count();
  if (from < 0 || from >= count || to < 0 || to >= count) RaiseUndoHistoryMisfit();
  // The pair is written swapped, which lets this method serve as its own redo. A move from 2 to 1
  // is undone by moving 1 to 2 and recorded as 1, 2; the next replay then moves 2 to 1.
  WriteInt32(aOut, to);
  WriteInt32(aOut, from);
  MoveAxis(to, from);
}

}  // namespace vc
