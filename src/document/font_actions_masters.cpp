// Adding, deleting and choosing the default master.

#include "document/font_actions_masters.h"

#include <cmath>
#include <vector>

#include "document/font_actions_component_flags.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// A recorded master index list that is ascending and whose entries pass
// aFits (entry, position in the list).
template <class F>
void CheckIndexList(const TIntegerList& aList, F aFits) {
  for (int32_t k = 0; k < aList.Count(); ++k) {
    if (k > 0 && aList[k] <= aList[k - 1]) RaiseUndoHistoryMisfit();
    if (!aFits(aList[k], k)) RaiseUndoHistoryMisfit();
  }
}

bool IsNonZeroAngle(double aAngle) { return std::fabs(aAngle) > 1e-4; }

}  // namespace

// ---- TActionFontMastersGeneric ------------------------------------------

// After the layers of the marked masters: an int32 count, then per glyph
// that has a helper or smart layer of a marked master, or a reference image
// bound to one, its glyph index, the whole glyph (version-14 form, read
// back as version 21) and its helper layers, which the deletion loses
// along with the master.

namespace {

// The versions the helper-layer record is read with.
constexpr int32_t kHelperLayerVersion = 21;
constexpr int32_t kProjectSectionVersion = 27;

bool BoundToMarkedMaster(TGlyphContainer& aGlyph) {
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) {
    const TFontMaster* master = layers[i]->MasterRef();
    if (master && master->MarkedForDeletion() && !layers[i]->AsLayerMaster()) return true;
  }
  const TReferenceArtworkItems& artwork = aGlyph.ReferenceArtwork();
  for (int32_t i = 0; i < artwork.Count(); ++i)
    if (artwork[i].MasterRef && artwork[i].MasterRef->MarkedForDeletion()) return true;
  return false;
}

}  // namespace

void TActionFontMastersGeneric::SaveGlyphsBoundToMarkedMasters(TStream& aStream) {
  TFontContainer& font = *fFontContainer;
  std::vector<int32_t> bound;
  for (int32_t g = 0; g < font.Count(); ++g)
    if (BoundToMarkedMaster(*font.Items(g))) bound.push_back(g);
  WriteInt32(aStream, static_cast<int32_t>(bound.size()));
  for (int32_t g : bound) {
    WriteInt32(aStream, g);
    font.Items(g)->SaveGlyphToStreamVL14(aStream);
    SaveComponentFlagsRecord(*font.Items(g), aStream);
    // The glyph record holds no helper layers.
    font.Items(g)->Layers()->SaveAuxiliaryToStream(aStream);
  }
}

void TActionFontMastersGeneric::LoadGlyphsBoundToMasters(TStream& aIn) {
  TFontContainer& font = *fFontContainer;
  const int32_t count = ReadInt32(aIn);
  if (count < 0 || count > font.Count()) RaiseUndoHistoryMisfit();
  for (int32_t k = 0; k < count; ++k) {
    const int32_t g = ReadInt32(aIn);
    if (!font.ValidGlyphId(g)) RaiseUndoHistoryMisfit();
    TGlyphContainer& glyph = *font.Items(g);
    glyph.LoadGlyphFromStreamVL14(aIn, TGlyphContainer::kGlyphRecordVersion);
    LoadComponentFlagsRecord(glyph, aIn);
    glyph.Layers()->LoadAuxiliaryFromStream(aIn, kHelperLayerVersion, kProjectSectionVersion, font.FontMasters(),
                                            &font.FeatureSet().Anchors());
  }
}

void TActionFontMastersGeneric::ReadExistingMasters(TStream& aIn, TIntegerList& aList) {
  aList.LoadFromStream(aIn);
  const int32_t count = fFontContainer->FontMasters().Count();
  CheckIndexList(aList, [count](int32_t aIndex, int32_t) { return aIndex >= 0 && aIndex < count; });
}

void TActionFontMastersGeneric::DeleteMasters(TStream& aStream, const TIntegerList& aList) {
  TFontContainer& font = *fFontContainer;
  TFontMasters& masters = font.FontMasters();
  const int32_t count = masters.Count();
  CheckIndexList(aList, [count](int32_t aIndex, int32_t) { return aIndex >= 0 && aIndex < count; });
  // The default master stays: a list naming it, or every master, does not
  // fit (the font would be left without the master it draws from).
  for (int32_t index : aList.Items())
    if (&masters[index] == masters.DefaultMaster()) RaiseUndoHistoryMisfit();
  aList.SaveToStream(aStream);
  // The project record does not hold the identity a source importer gave
  // the master, which the font's sources refer to: it follows the record.
  for (int32_t index : aList.Items()) {
    masters[index].MarkForDeletion();
    masters[index].SaveToProjectStream(aStream);
    WriteUnicodeString(aStream, masters[index].ID());
  }
  font.SaveToUndoStreamMasters(aStream);
  SaveGlyphsBoundToMarkedMasters(aStream);
  // The layer records do not hold the components' glyf flags: the font's
  // flags with the deleted masters' layers still in place go back once
  // those layers do.
  SaveComponentRecordFlags(font, aStream);
  for (int32_t k = aList.Count() - 1; k >= 0; --k) font.DeleteMaster(aList[k]);
  masters.ClearSelection();
  font.MastersChanged();
}

void TActionFontMastersGeneric::RestoreMasters(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  TFontMasters& masters = font.FontMasters();
  TIntegerList list;
  list.LoadFromStream(aIn);
  // Inserted in ascending order, each entry may be at most the count the
  // list has by then.
  const int32_t count = masters.Count();
  CheckIndexList(list, [count](int32_t aIndex, int32_t k) { return aIndex >= 0 && aIndex <= count + k; });
  list.SaveToStream(aOut);
  for (int32_t index : list.Items()) {
    TFontMaster* master = masters.InsertMaster(index);
    master->LoadFromProjectStream(aIn, TFontMasters::kProjectVersion);
    master->SetID(ReadUnicodeString(aIn));
  }
  masters.SyncSelection(list, false);
  font.LoadFromUndoStreamMasters(aIn);
  LoadGlyphsBoundToMasters(aIn);
  LoadComponentRecordFlags(font, aIn);
  font.MastersChanged();
}

// ---- TActionFontMastersAdd ----------------------------------------------

TFontMaster* TActionFontMastersAdd::AddSelectedMaster() {
  TFontMaster* master = fFontContainer->FontMasters().AddMaster();
  master->SetSelected(true);
  master->ForceColor();
  return master;
}

void TActionFontMastersAdd::AddMasterAtTuple(const TVarTuple& aTuple) {
  TFontContainer& font = *fFontContainer;
  // The tuple may be the document's own location, which the steps below
  // move: they work on a copy.
  const TVarTuple tuple = aTuple;
  TFontMaster* master = AddSelectedMaster();
  master->SetTuple(tuple);
  master->SetNameFromCoordinates();
  font.FontMasters().Reinterpolate(master);
  for (int32_t g = 0; g < font.Count(); ++g) font.Items(g)->Layers()->Reinterpolate(master);
  font.FeatureSet().Reinterpolate(master);
}

void TActionFontMastersAdd::ImportSourceMaster(TFontMasters& aSourceMasters, TFontMaster& aSourceMaster) {
  TFontContainer& font = *fFontContainer;
  TFontMasters& masters = font.FontMasters();
  TVariationAxes& axes = font.VariationAxes();
  TFontMaster* master = AddSelectedMaster();
  std::unique_ptr<TMetricsInstance> metrics = aSourceMasters.MetricsNeeded(&aSourceMaster);
  TVarCoordinates& coordinates = master->Coordinates();
  auto put = [&](const TTag& aTag, double aValue) {
    TVariationAxis* axis = nullptr;
    if (axes.FindUsedByTag(aTag, axis) && coordinates.ValidIndex(axis->LocationIndex()))
      coordinates.Put(axis->LocationIndex(), static_cast<float>(aValue));
  };
  auto used = [&](const TTag& aTag) {
    TVariationAxis* axis = nullptr;
    return axes.FindUsedByTag(aTag, axis);
  };
  // The weight and width classes of the source's named instance there.
  if (fFontContainerSrc) {
    TVarInstance* instance = nullptr;
    if (fFontContainerSrc->VarInstances().FindByCoordinates(aSourceMaster.Coordinates(), instance)) {
      put("wght", instance->WeightClass);
      put("wdth", WidthClassToPercent(instance->WidthClass));
    }
  }
  // What the registered tags imply for a source without those axes.
  const double angle = metrics->MetricsEx().ItalicAngle();
  if (used("opsz")) put("opsz", 11.0);
  if (used("ital") && IsNonZeroAngle(angle)) put("ital", 1.0);
  if (used("slnt")) put("slnt", angle);
  // Axes both fonts share take the source location.
  TDSLocation location;
  aSourceMasters.VariationAxes().SetLocation(location, aSourceMaster);
  for (int i = 0; i < location.Count(); ++i) put(location.Items(i).Tag, location.Items(i).Value);
  font.UpdateAxesValues();
  master->RecalcTuple();
  masters.ForceUniqueName(master, aSourceMaster.Name());
  master->Metrics().Assign(metrics->Metrics());
  master->MetricsEx().Assign(metrics->MetricsEx());
  metrics.reset();
  master->SetNote(aSourceMaster.Note());
  if (fFontContainerSrc) font.ImportMasterData(master, *fFontContainerSrc, &aSourceMaster);
}

void TActionFontMastersAdd::PerformFont(TStream& aStream) {
  TFontContainer& font = *fFontContainer;
  TFontMasters& masters = font.FontMasters();
  masters.ClearSelection();
  if (fFontContainerSrc) {
    TFontMasters& source = fFontContainerSrc->FontMasters();
    if (fFontMasterSrc) {
      ImportSourceMaster(source, *fFontMasterSrc);
    } else if (fTuple) {
      AddMasterAtTuple(*fTuple);
    } else {
      // The count is taken first: copying a font's masters into itself
      // must not copy the copies.
      const int count = source.Count();
      for (int i = 0; i < count; ++i) ImportSourceMaster(source, source[i]);
    }
  } else {
    AddSelectedMaster()->SetName("New Master");
  }
  TIntegerList list;
  masters.SyncSelection(list, true);
  list.SaveToStream(aStream);
  font.MastersChanged();
  font.LayerInstance().SetLayer(&masters[masters.Count() - 1]);
}

void TActionFontMastersAdd::UndoFont(TStream& aIn, TStream& aOut) {
  TIntegerList list;
  ReadExistingMasters(aIn, list);
  DeleteMasters(aOut, list);
}

void TActionFontMastersAdd::RedoFont(TStream& aIn, TStream& aOut) { RestoreMasters(aIn, aOut); }

// ---- TActionFontMastersDelete -------------------------------------------

void TActionFontMastersDelete::PerformFont(TStream& aStream) {
  TFontMasters& masters = fFontContainer->FontMasters();
  if (TFontMaster* def = masters.DefaultMaster()) def->SetSelected(false);
  TIntegerList list;
  masters.SyncSelection(list, true);
  DeleteMasters(aStream, list);
}

void TActionFontMastersDelete::UndoFont(TStream& aIn, TStream& aOut) { RestoreMasters(aIn, aOut); }

void TActionFontMastersDelete::RedoFont(TStream& aIn, TStream& aOut) {
  TIntegerList list;
  ReadExistingMasters(aIn, list);
  DeleteMasters(aOut, list);
}

// ---- TActionFontMastersSetAsDefault -------------------------------------
//
// Record: int32 index of the master to make the default; Boolean, true when
// the master that is the default until then was intermediate before it
// became the default (a replay turns it back). Choosing an intermediate
// master makes it primary, and its undo makes it intermediate again.

bool TActionFontMastersSetAsDefault::Perform() {
  TIntegerList list;
  fFontContainer->FontMasters().SyncSelection(list, true);
  return list.Count() > 0;
}

void TActionFontMastersSetAsDefault::MakeDefault(TFontMaster& aMaster) {
  fFontContainer->FontMasters().SetDefaultMaster(&aMaster);
  fFontContainer->InvalidateVariations();
  fFontContainer->MastersChanged();
}

void TActionFontMastersSetAsDefault::PerformFont(TStream& aStream) {
  TFontMasters& masters = fFontContainer->FontMasters();
  TIntegerList list;
  masters.SyncSelection(list, true);
  TFontMaster& chosen = masters[list.First()];
  WriteInt32(aStream, masters.DefaultMaster() ? masters.DefaultMaster()->ItemIndex() : chosen.ItemIndex());
  WriteBoolean(aStream, !chosen.IsPrimary());
  MakeDefault(chosen);
}

void TActionFontMastersSetAsDefault::UndoFont(TStream& aIn, TStream& aOut) {
  TFontMasters& masters = fFontContainer->FontMasters();
  masters.RebuildIds();
  const int32_t index = ReadInt32(aIn);
  const uint8_t wasIntermediate = ReadUInt8(aIn);
  if (index < 0 || index >= masters.Count() || wasIntermediate > 1) RaiseUndoHistoryMisfit();
  TFontMaster* current = masters.DefaultMaster();
  TFontMaster& next = masters[index];
  WriteInt32(aOut, current ? current->ItemIndex() : index);
  WriteBoolean(aOut, !next.IsPrimary());
  MakeDefault(next);
  if (wasIntermediate && current && current != &next) {
    masters.ForceIntermediate(current);
    fFontContainer->InvalidateVariations();
    fFontContainer->MastersChanged();
  }
}

}  // namespace vc
