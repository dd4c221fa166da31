// Adding, deleting and generating named instances.

#include "document/font_actions_instances.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_stream_helpers.h"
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

// Accepts only strictly ascending lists, which also rules out duplicates; an empty list passes.
// aFits receives the index and its position in the list, because the valid range can depend on how
// many entries came before. The delete and insert loops below rely on this order.
template <class F>
void CheckIndexList(const TIntegerList& aList, F aFits) {
  for (int32_t k = 0; k < aList.Count(); ++k) {
    if (k > 0 && aList[k] <= aList[k - 1]) RaiseUndoHistoryMisfit();
    if (!aFits(aList[k], k)) RaiseUndoHistoryMisfit();
  }
}

void InstancesChanged(TFontContainer& aFont) {
  aFont.FontSettingsChanged();
  aFont.AxesChanged();
}

}  // namespace

// ---- TActionFontInstancesAdd --------------------------------------------

void TActionFontInstancesAdd::AddInstanceAtCoordinates() {
  TFontContainer& font = *fFontContainer;
  TVariationAxes& axes = font.VariationAxes();
  TVarInstances& instances = font.VarInstances();
  // Tested before the selection or the list is touched, so a raise leaves the instances as they
  // were.
  if (fCoordinates.Count() != axes.Used())
    throw FontException(Format("An instance location of %d values does not fit %d axes in use",
                               {fCoordinates.Count(), axes.Used()}));
  instances.ClearSelection();
  TVarInstance* instance = font.AddVarInstance();
  instance->Selected = true;
  instance->Include = true;
  instance->Coordinates.Assign(fCoordinates);
  TFontMaster* master = nullptr;
  // An instance placed exactly on a master takes that master's name; elsewhere the name is built
  // from the axis values.
  instance->StyleName.SetDefaultName(font.FontMasters().FindByCoordinates(fCoordinates, master)
                                         ? master->Name()
                                         : axes.DisplayName(fCoordinates));
  TVariationAxis* axis = nullptr;
  // LocationIndex gives the axis's place in fCoordinates, whose count was matched to the axes in
  // use above. Without a used weight or width axis the new instance keeps its default class.
  if (axes.FindUsedByTag("wght", axis))
    instance->WeightClass = static_cast<int32_t>(RoundToInt(fCoordinates[axis->LocationIndex()]));
  if (axes.FindUsedByTag("wdth", axis))
    instance->WidthClass = WidthPercentToWidthClass(fCoordinates[axis->LocationIndex()]);
  InstancesChanged(font);
  // The font's instance layer is moved to the new location last, once the instance is complete and
  // the changes are announced.
  TVarTuple tuple;
  axes.SetTuple(tuple, fCoordinates);
  font.LayerInstance().SetInstance(tuple);
}

// Nothing is recorded here: undo needs only the position of the added instance, and it writes the
// coordinates for redo itself.
void TActionFontInstancesAdd::PerformFont(TStream&) { AddInstanceAtCoordinates(); }

void TActionFontInstancesAdd::UndoFont(TStream&, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  TVarInstances& instances = font.VarInstances();
  if (instances.Count() == 0) RaiseUndoHistoryMisfit();
  // The last instance is taken to be the added one, so this depends on new instances going to the
  // end of the list. Its coordinates must be saved before the deletion.
  const int last = instances.Count() - 1;
  instances[last].Coordinates.SaveToStreamVL14(aOut);
  font.DeleteInstance(last);
  instances.ClearSelection();
  InstancesChanged(font);
}

void TActionFontInstancesAdd::RedoFont(TStream& aIn, TStream&) {
  fCoordinates.LoadFromStreamVL14(aIn);
  // The axes in use must still match the recorded count. Name, weight and width are not recorded;
  // they are worked out again from the coordinates.
  if (fCoordinates.Count() != fFontContainer->VariationAxes().Used()) RaiseUndoHistoryMisfit();
  AddInstanceAtCoordinates();
}

// ---- TActionFontInstancesDelete -----------------------------------------

void TActionFontInstancesDelete::DeleteInstances(TStream& aStream, const TIntegerList& aList) {
  TFontContainer& font = *fFontContainer;
  TVarInstances& instances = font.VarInstances();
  const int32_t count = instances.Count();
  CheckIndexList(aList, [count](int32_t aIndex, int32_t) { return aIndex >= 0 && aIndex < count; });
  aList.SaveToStream(aStream);
  // All records are written while the indexes are still valid, before the first deletion moves
  // anything.
  for (int32_t index : aList.Items()) instances[index].SaveToProjectStream(aStream);
  // Deleting from the highest index down keeps the lower ones valid. For the list 1, 3, deleting 1
  // first would shift the instances, and index 3 would then hit the one that was at 4.
  for (int32_t k = aList.Count() - 1; k >= 0; --k) font.DeleteInstance(aList[k]);
  instances.ClearSelection();
  InstancesChanged(font);
}

void TActionFontInstancesDelete::PerformFont(TStream& aStream) {
  TIntegerList list;
  fFontContainer->VarInstances().SyncSelection(list, true);
  DeleteInstances(aStream, list);
}

void TActionFontInstancesDelete::UndoFont(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  TVarInstances& instances = font.VarInstances();
  TIntegerList list;
  list.LoadFromStream(aIn);
  const int32_t count = instances.Count();
  // Before insertion k the list has grown by k, so the limit is count + k. With three instances
  // left and the list 1, 4, index 1 is within 3 and index 4 is within 4, which puts it at the end.
  CheckIndexList(list, [count](int32_t aIndex, int32_t k) { return aIndex >= 0 && aIndex <= count + k; });
  // Every record is read before the list changes.
  std::vector<std::unique_ptr<TVarInstance>> read;
  for (int32_t k = 0; k < list.Count(); ++k) {
    read.push_back(std::make_unique<TVarInstance>());
    read.back()->LoadFromProjectStream(aIn, TVarInstances::kProjectVersion);
  }
  list.SaveToStream(aOut);
  // Inserting in ascending order puts each instance straight at its final index, since later
  // insertions land behind it.
  for (int32_t k = 0; k < list.Count(); ++k)
    instances.InsertInstance(list[k], std::move(read[static_cast<size_t>(k)]));
  instances.SyncSelection(list, false);
  InstancesChanged(font);
}

// The undo wrote only the index list, so the records are made afresh from the current instances,
// and the output can again serve UndoFont.
void TActionFontInstancesDelete::RedoFont(TStream& aIn, TStream& aOut) {
  TIntegerList list;
  list.LoadFromStream(aIn);
  DeleteInstances(aOut, list);
}

// ---- TActionFontInstancesGenerate ---------------------------------------

void TActionFontInstancesGenerate::PerformFont(TStream& aStream) {
  TFontContainer& font = *fFontContainer;
  // The whole list is recorded before generating, so undo does not have to know which instances
  // the generation added or changed.
  font.VarInstances().SaveToProjectStream(aStream);
  font.GenerateInstancesFromAxisValues(font.VarInstances());
  font.FontSettingsChanged();
}

void TActionFontInstancesGenerate::UndoFont(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  // The current list has to be saved before the load puts the recorded one in its place.
  font.VarInstances().SaveToProjectStream(aOut);
  font.VarInstances().LoadFromProjectStream(aIn);
  font.FontSettingsChanged();
}

}  // namespace vc
