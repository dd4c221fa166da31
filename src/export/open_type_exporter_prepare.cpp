// Preparing the working copy for one file: the variable-font definitions,
// the normalised ExportVar, the target (variable font, master, named
// instance or the current location) and the reduction of the copy to what
// the file holds.
//
// Mask contours are flattened and overlaps removed through the outline
// boolean operations; without them (not set up) the step raises, so nothing
// is written unprocessed.

#include <cmath>

#include "export/open_type_exporter.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "model/font_name_lists.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "tables/table_head.h"
#include "tables/true_type_to_cff.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

// The maxp table stores the glyph count in 16 bits. PrepareExport compares with "greater than", so
// exactly 65535 glyphs still pass.
constexpr int32_t kMaxGlyphs = 65535;

}  // namespace

// Stored definitions win and the axes are then not looked at. Otherwise, used axes wght
// (continuous) and ital (discrete) give one definition with a single subset named after wght,
// while wght and wdth alone leave the list empty.
void TOpenTypeExporter::BuildVariableFontDefinitions() {
  fVariableFonts.Clear();
  TFontContainer& source = fFontContainerOrg;
  if (source.VariableFonts().Count() > 0) {
    fVariableFonts.Assign(source.VariableFonts());
    return;
  }
  // Without stored definitions, one is made from the source's axes.
  TVFVariableFont made;
  made.SetFileName(source.GlobalMetrics().fFontName.DefaultName());
  bool discrete = false;
  TVariationAxes& axes = source.VariationAxes();
  for (int i = 0; i < axes.Count(); ++i) {
    TVariationAxis& axis = axes.Items(i);
    if (!axis.axisUsed) continue;
    if (axis.axisDiscrete) {
      discrete = true;
      continue;
    }
    made.AddSubset()->SetName(axis.Names.DefaultName());
  }
  // With no discrete axis the list stays empty, so its count has to be checked before an index
  // goes to PrepareVariableFont.
  if (discrete) fVariableFonts.Add()->Assign(made);
}

// Has to run before the Prepare methods, because PrepareExport reads ExportVar to choose between
// static and variable output. The change is made in the caller's options object and outlasts the
// exporter.
void TOpenTypeExporter::NormalizeExportVar() {
  TFontContainer& source = fFontContainerOrg;
  if (!source.IsVariable()) {
    fOptions.ExportVar = TExportVar::evSingleInstance;
    return;
  }
  if (fOptions.ExportVar == TExportVar::evAllInstances) {
    fVarInstances->Assign(source.VarInstances());
  } else if (fOptions.ExportVar == TExportVar::evFromAxisValues) {
    // Once rewritten, the option no longer tells where the instances came from: a second call
    // would take the branch above and assign the source's named instances over the generated ones.
    fOptions.ExportVar = TExportVar::evAllInstances;
    source.GenerateInstancesFromAxisValues(*fVarInstances);
  }
}

bool TOpenTypeExporter::IncludeGlyph(const TGlyphContainer& aGlyph) const {
  // The test is shared with the glyph filter's class but needs no filter object. It looks at the
  // export option only; ExcludeUnusedGlyphs is known to fGlyphFilter alone.
  return TExportGlyphFilter::Includes(aGlyph, fOptions.ExportOption);
}

// Starts each file from the source font again, so reductions made for one file do not reach the
// next. Warnings and the list of written files are kept, since they cover the whole run.
void TOpenTypeExporter::PrepareWorkingCopy() {
  CheckAborted();
  Progress("Preparing font for export...", 1, true);
  // The old master belongs to the copy that is about to be refilled, so the pointer is dropped
  // first. Each Prepare method sets it again before PrepareExport.
  fMasterDst = nullptr;
  fCFFConverter.reset();
  fFontTables.Clear();
  fFontContainer->AssignVL14(fFontContainerOrg);
  // Has to precede EnsureNotdefFirst, which can move or insert a glyph at index 0 and so shift the
  // ids that the filter relates to the raw tables.
  fGlyphFilter = std::make_unique<TExportGlyphFilter>(*fFontContainer, fOptions.ExportOption, fOptions.ExcludeUnusedGlyphs);
  fGlyphsLeftOut.clear();
  fNotdefOutlineAdded = false;
  if (fOptions.ForceNotdef) EnsureNotdefFirst();
  // Checked after the .notdef step: with ForceNotdef an empty font has received one glyph by now
  // and passes.
  if (fFontContainer->Count() == 0) RaiseFontException("Can't save font files with zero glyphs.");
}

void TOpenTypeExporter::PrepareVariableFont(int aIndex) {
  PrepareWorkingCopy();
  TFontContainer& font = *fFontContainer;
  if (aIndex < 0) {
    font.TruncateVariableFont();
  } else {
    // aIndex counts in fVariableFonts, so BuildVariableFontDefinitions has to have filled the
    // list.
    font.SubSet(fVariableFonts.Items(aIndex));
  }
  font.FontMasters().SortByTags();
  // Looked up only after the design space was reduced, so that the pointer names a master the copy
  // still has.
  fMasterDst = font.FontMasters().DefaultMaster();
  font.VarInstances().SortByTags();
  PrepareExport();
}

void TOpenTypeExporter::PrepareMaster(const TFontMaster& aMaster) {
  PrepareWorkingCopy();
  TFontMaster* master = nullptr;
  // aMaster serves only through its name; the master to write has to be the copy's own, because
  // the following steps change the copy.
  if (!fFontContainer->FontMasters().FindByName(aMaster.GetName(), master))
    RaiseFontExceptionFmt("The master %s is missing in the copy", {aMaster.GetName()});
  fMasterDst = master;
  PrepareExport();
}

void TOpenTypeExporter::PrepareInstance(const TVarInstance& aInstance) {
  PrepareWorkingCopy();
  TFontContainer& font = *fFontContainer;
  TVarTuple tuple;
  font.VariationAxes().SetTuple(tuple, aInstance.Coordinates);
  fMasterDst = font.FontMasters().ForceMaster(tuple, false);
  TVarInstance* instance = nullptr;
  // Instances generated from axis values exist only in fVarInstances, so the copy may lack this
  // one. An instance already at these coordinates is kept as it is.
  if (!font.VarInstances().FindByCoordinates(aInstance.Coordinates, instance))
    font.VarInstances().ForceInstance(aInstance.Coordinates)->Assign(aInstance);
  PrepareExport();
}

void TOpenTypeExporter::PrepareSingleInstance() {
  fNumberOfExports = 1;
  PrepareWorkingCopy();
  TFontContainer& font = *fFontContainer;
  TBaseLayer* layer = fLayerInstanceSrc.Layer();
  if (!layer) layer = fFontContainerOrg.FontMasters().DefaultMaster();
  if (!layer) RaiseFontException("The font has no master to export");
  TVarTuple tuple;
  // The layer lies outside the working copy, so only its coordinates are carried over, and the
  // copy supplies the master at that location.
  tuple.Assign(layer->Tuple());
  fMasterDst = font.FontMasters().ForceMaster(tuple, false);
  // DefaultStyleName can fall back on the master's name for the file name, so an unnamed master
  // gets one here.
  if (fMasterDst && fMasterDst->GetName().empty()) fMasterDst->SetNameFromCoordinates();
  PrepareExport();
}

// Works in two update blocks with the glyph filter between them: design space, components and
// colour first, then outlines and names. The costly outline steps thus run only on glyphs that
// stay in the file.
void TOpenTypeExporter::PrepareExport() {
  TFontContainer& font = *fFontContainer;
  if (!fMasterDst) RaiseFontException("No master was chosen for the export");
  CheckAborted();
  Progress("Preparing font for export...", 3, true);
  font.VariationAxes().FixOrder();

  const bool isStatic = fOptions.ExportVar != TExportVar::evVariable;
  font.BeginUpdate();
  try {
    font.ForceDefault(fMasterDst);
    if (isStatic) {
      // The substitutions valid at the exported location are applied to
      // the glyphs; then no feature variation and no rvrn feature is left.
      font.ApplyVariations(fMasterDst);
      TOpenTypeFeatureSet& features = font.FeatureSet();
      while (features.Variations().Count() > 0)
        features.DeleteVariation(features.Variations().Get(features.Variations().Count() - 1));
      const TOpenTypeFeatureTagRec rvrn(MakeOTTag('r', 'v', 'r', 'n'));
      // Runs from the end because deleting shortens the list: with rvrn at 2 and 3, a rising index
      // would delete 2 and then step over the one that moved into its place.
      for (int32_t i = features.Features().Count() - 1; i >= 0; --i)
        if (features.Features().Get(i)->Tag() == rvrn) features.DeleteFeature(features.Features().Get(i));
      font.ForceSingleInstance();
    }
    if (fOptions.FlattenComponents) {
      Progress("Flatten components...", 4, true);
      for (int32_t i = 0; i < font.Count(); ++i) font.Items(i)->Layers()->FlattenComponents();
    }
    // Only glyf output can keep component references, so CFF output skips this.
    if (!fOptions.ExportAsCFF)
      for (int32_t i = 0; i < font.Count(); ++i) font.Items(i)->Layers()->ForceSupportedComponents();
    // Colour preparation: SVG output draws the colour layers of glyphs
    // without an SVG document; output without COLR drops the layers.
    const TColorFormat colorFormat = fOptions.ColorFormat;
    // Conversion has to come before ClearColorGlyphs, which removes the layers it draws from.
    // cfSVG converts and then clears, cfCOLR only keeps the layers, cfBoth converts and keeps
    // them. The last argument announces the stroking of open contours, which happens only further
    // down.
    if (colorFormat == TColorFormat::cfBoth || colorFormat == TColorFormat::cfSVGCPAL ||
        colorFormat == TColorFormat::cfSVG)
      font.ConvertCOLRtoSVG(colorFormat == TColorFormat::cfSVGCPAL,
                            fOptions.OpenContours == TOpenContours::ocSingleStroke ||
                                fOptions.OpenContours == TOpenContours::ocDoubleStroke);
    if (colorFormat != TColorFormat::cfBoth && colorFormat != TColorFormat::cfCOLR) font.ClearColorGlyphs();
    font.FeatureSet().CheckRanges();
    for (int32_t i = 0; i < font.Count(); ++i) {
      TGlyphContainer& glyph = *font.Items(i);
      TGlyphLayers& layers = *glyph.Layers();
      // Decorations that cannot be placed stay behind and are not exported.
      for (int32_t j = 0; j < layers.Count(); ++j) layers.Items(j)->ApplyPathDecorations();
    }
  } catch (...) {
    font.EndUpdate(false);
    throw;
  }
  font.EndUpdate(false);

  // Removing a glyph can leave another one without a user, so the filter runs again until nothing
  // changes. Counts of 100, 98, 97, 97 take three runs, the last one only confirming the result.
  for (;;) {
    const int32_t before = font.Count();
    RunGlyphFilter();
    if (font.Count() == before) break;
  }
  if (font.Count() == 0)
    RaiseFontException("There are no glyphs included for this export. Can't save font files without glyphs.");
  if (font.Count() > kMaxGlyphs) RaiseFontException("Can't save font files with more than 65535 glyphs.");

  CheckAborted();
  font.BeginUpdate();
  try {
    Progress("Processing components...", 6, true);
    font.ProcessComponentAction(fOptions.ComponentAction);
    Progress("Expanding stroked contours...", 8, true);
    // Comes before the open contours are handled; otherwise ocExclude would delete open stroked
    // paths before their ink was drawn.
    font.ExpandStrokes();
    // A stroke that gave no ink leaves its path stroked: it is not written
    // as a filled contour.
    font.DeleteInklessStrokedPaths();
    switch (fOptions.OpenContours) {
      case TOpenContours::ocExclude:
        font.DeleteOpenContours();
        break;
      case TOpenContours::ocSingleStroke:
        font.PerformSingleStroke();
        break;
      case TOpenContours::ocDoubleStroke:
        font.PerformDoubleStroke();
        break;
      // Nothing to do: contours in glyf and CFF are closed implicitly when drawn.
      case TOpenContours::ocClose:
        break;
    }
    Progress("Flattening mask contours...", 8, true);
    // Precedes overlap removal, so that overlaps are resolved on contours already masked.
    font.FlattenMasks();
    if (fOptions.ContourAction == TContourAction::conRemoveOverlap) RemoveOverlaps();
    // The calculations follow the filter and all outline changes, so they describe the glyphs as
    // written.
    if (fOptions.AutoCalcs.Contains(TExportAutoCalc::eacCharRanges)) font.AutoCalcCharRanges();
    if (fOptions.AutoCalcs.Contains(TExportAutoCalc::eacMetrics)) font.AutoCalcAdditionalMetrics();
    if (fOptions.AutoCalcs.Contains(TExportAutoCalc::eacModified))
      font.GlobalMetrics().fModified = fClock ? fClock() : CurrentLongDateTime();
    // The family override goes in before variables are replaced and names calculated, so both
    // steps see it.
    if (!fOptions.FontFamily.empty()) font.SetFontTestName(fOptions.FontFamily);
    font.ReplaceNameVariables();
    font.AutoCalcNaming(isStatic, fOptions.AutoCalcs.Contains(TExportAutoCalc::eacFamilyNames),
                        fOptions.AutoCalcs.Contains(TExportAutoCalc::eacExtendedNames));
  } catch (...) {
    // Also reached by an abort raised in RemoveOverlaps; every BeginUpdate needs its EndUpdate
    // before the exception passes on.
    font.EndUpdate(false);
    throw;
  }
  font.EndUpdate(false);
  Progress(9);
}

void TOpenTypeExporter::RunGlyphFilter() {
  TFontContainer& font = *fFontContainer;
  font.BeginUpdate();
  try {
    // Refreshed on every run, because glyphs removed by the previous run may have been the only
    // users of others.
    font.UpdateUsageFlags(false);
    bool any = false;
    for (int32_t i = 0; i < font.Count(); ++i) {
      TGlyphContainer& glyph = *font.Items(i);
      if (!fGlyphFilter->Writes(glyph)) {
        glyph.MarkForDeletion();
        // Names are collected over all runs of the loop for one file and have to be read while the
        // glyph still exists.
        fGlyphsLeftOut.push_back(glyph.Name());
        any = true;
      }
    }
    if (any) {
      // A second pass is needed because a glyph may use a component that stands later in the
      // order: glyph 5 can refer to glyph 9, whose mark is not set until the first pass ends. The
      // remaining glyphs take over the outlines before their components go.
      for (int32_t i = 0; i < font.Count(); ++i) {
        TGlyphContainer& glyph = *font.Items(i);
        if (!glyph.States().Contains(TGlyphContainerState::gsDeletePending))
          glyph.Layers()->DecomposedComponentsMarkedForDeletion();
      }
      // The font model holds no colour layers yet to remove the glyphs from.
      font.PrepareForGlyphDeletion();
      font.DataForUndoStored();
    }
  } catch (...) {
    font.EndUpdate(false);
    throw;
  }
  font.EndUpdate(false);
}

void TOpenTypeExporter::RemoveOverlaps() {
  TFontContainer& font = *fFontContainer;
  for (int32_t i = 0; i < font.Count(); ++i) {
    // Stopping here leaves the copy partly processed, which does not matter for a later file
    // because PrepareWorkingCopy refills it.
    CheckAborted();
    TGlyphContainer& glyph = *font.Items(i);
    Progress(Format("Removing overlap glyph %d (%s)", {i, glyph.Name()}), 8, false);
    if (glyph.Layers()) glyph.Layers()->RemoveOverlap();
  }
}

void TOpenTypeExporter::EnsureNotdefFirst() {
  TFontContainer& font = *fFontContainer;
  font.BeginUpdate();
  try {
    TGlyphContainer* notdef = nullptr;
    if (font.GlyphByName(".notdef", notdef) && notdef && IncludeGlyph(*notdef)) {
      const int32_t index = font.IndexOf(notdef);
      if (index != 0) font.MoveGlyph(index, 0);
    } else if (font.Count() > 0 && !font.Items(0)->IsMapped() && IncludeGlyph(*font.Items(0))) {
      notdef = font.Items(0);
    } else {
      // A mapped glyph 0 cannot be reused, since a character mapped to glyph 0 counts as missing.
      // With "A" at 0, the new glyph takes 0 and "A" moves to 1.
      notdef = font.InsertGlyph(0);
    }
    notdef->SetName(".notdef");
    const TOutlineBase* before = notdef->Layers() ? notdef->Layers()->MainOutline() : nullptr;
    // Kept as a value before ForceNotdefOutline runs, since that call may change the outline being
    // asked about. The warning flag is then set only when an empty or absent outline became a
    // drawn one.
    const bool hadOutline = before && !before->IsEmpty();
    font.ForceNotdefOutline(*notdef);
    const TOutlineBase* after = notdef->Layers() ? notdef->Layers()->MainOutline() : nullptr;
    fNotdefOutlineAdded = !hadOutline && after && !after->IsEmpty();
    font.UpdateIndexes();
  } catch (...) {
    font.EndUpdate(false);
    throw;
  }
  font.EndUpdate(false);
}

}  // namespace vc
