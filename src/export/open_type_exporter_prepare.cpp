// Preparing the working copy for one file: the variable-font definitions,
// the normalised ExportVar, the target (variable font, master, named
// instance or the current location) and the reduction of the copy to what
// the file holds.
//
// Steps whose model operation is not built yet raise FontException ("...
// is not available yet.") when the copy needs them, so nothing is written
// unprocessed; where the copy holds nothing for such a step, it has nothing
// to do.

#include <cmath>

#include "export/open_type_exporter.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "model/font_name_lists.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "tables/table_head.h"
#include "tables/true_type_to_cff.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

constexpr int32_t kMaxGlyphs = 65535;

bool HasPlaceholder(const TSingleNameList& aList) {
  for (int i = 0; i < aList.Count(); ++i)
    if (aList.Items(i).Value.find('<') != std::string::npos) return true;
  return false;
}

}  // namespace

void TOpenTypeExporter::BuildVariableFontDefinitions() {
  // The font model keeps no stored definitions yet, so one is made from the
  // source's axes.
  fVariableFonts.Clear();
  TFontContainer& source = fFontContainerOrg;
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
  if (discrete) fVariableFonts.Add()->Assign(made);
}

void TOpenTypeExporter::NormalizeExportVar() {
  TFontContainer& source = fFontContainerOrg;
  if (!source.IsVariable()) {
    fOptions.ExportVar = TExportVar::evSingleInstance;
    return;
  }
  if (fOptions.ExportVar == TExportVar::evAllInstances) {
    fVarInstances->Assign(source.VarInstances());
  } else if (fOptions.ExportVar == TExportVar::evFromAxisValues) {
    RaiseFontException("Generating instances from axis values is not available yet.");
  }
}

bool TOpenTypeExporter::IncludeGlyph(const TGlyphContainer& aGlyph) const {
  const TGlyphExportOptions options = aGlyph.ExportOptions();
  return options.Contains(TGlyphExportOption::eoAll) || options.Contains(fOptions.ExportOption);
}

void TOpenTypeExporter::PrepareWorkingCopy() {
  CheckAborted();
  Progress("Preparing font for export...", 1, true);
  fMasterDst = nullptr;
  fCFFConverter.reset();
  fFontTables.Clear();
  fFontContainer->AssignVL14(fFontContainerOrg);
  if (fOptions.ForceNotdef) EnsureNotdefFirst();
  if (fFontContainer->Count() == 0) RaiseFontException("Can't save font files with zero glyphs.");
}

void TOpenTypeExporter::PrepareVariableFont(int aIndex) {
  PrepareWorkingCopy();
  TFontContainer& font = *fFontContainer;
  if (font.IsVariable()) {
    if (aIndex >= 0) RaiseFontException("Exporting a subset of a variable font is not available yet.");
    RaiseFontException("Truncating a variable font to its axis ranges is not available yet.");
  }
  font.FontMasters().SortByTags();
  fMasterDst = font.FontMasters().DefaultMaster();
  font.VarInstances().SortByTags();
  PrepareExport();
}

void TOpenTypeExporter::PrepareMaster(const TFontMaster& aMaster) {
  PrepareWorkingCopy();
  TFontMaster* master = nullptr;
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
  tuple.Assign(layer->Tuple());
  fMasterDst = font.FontMasters().ForceMaster(tuple, false);
  if (fMasterDst && fMasterDst->GetName().empty()) fMasterDst->SetNameFromCoordinates();
  PrepareExport();
}

void TOpenTypeExporter::PrepareExport() {
  TFontContainer& font = *fFontContainer;
  if (!fMasterDst) RaiseFontException("No master was chosen for the export");
  CheckAborted();
  Progress("Preparing font for export...", 3, true);
  font.VariationAxes().FixOrder();

  const bool isStatic = fOptions.ExportVar != TExportVar::evVariable;
  font.BeginUpdate();
  try {
    if (fMasterDst != font.FontMasters().DefaultMaster())
      RaiseFontException("Making another master the default master is not available yet.");
    if (isStatic) {
      TOpenTypeFeatureSet& features = font.FeatureSet();
      const bool rvrn = features.Features().FindByTag(TOpenTypeFeatureTagRec(MakeOTTag('r', 'v', 'r', 'n'))) != nullptr;
      if (font.IsVariable() || font.FontMasters().Count() > 1 || features.Variations().Count() > 0 ||
          features.VarFeatures().Count() > 0 || rvrn)
        RaiseFontException("Exporting a static instance of a variable font is not available yet.");
    }
    if (fOptions.FlattenComponents) {
      Progress("Flatten components...", 4, true);
      for (int32_t i = 0; i < font.Count(); ++i) font.Items(i)->Layers()->FlattenComponents();
    }
    if (!fOptions.ExportAsCFF)
      for (int32_t i = 0; i < font.Count(); ++i) font.Items(i)->Layers()->ForceSupportedComponents();
    // Colour preparation: the font model holds no colour layers yet, so
    // there is nothing to convert to SVG or to clear.
    font.FeatureSet().CheckRanges();
    for (int32_t i = 0; i < font.Count(); ++i) {
      TGlyphContainer& glyph = *font.Items(i);
      TGlyphLayers& layers = *glyph.Layers();
      for (int32_t j = 0; j < layers.Count(); ++j)
        if (layers.Items(j)->HasPathDecorations())
          RaiseFontExceptionFmt("Decomposing the path decorations of %s is not available yet.", {glyph.Name()});
    }
  } catch (...) {
    font.EndUpdate(false);
    throw;
  }
  font.EndUpdate(false);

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
    if (fOptions.ComponentAction != TComponentAction::comNoChange)
      RaiseFontException("Decomposing components by the export options is not available yet.");
    Progress("Expanding stroked contours...", 8, true);
    font.ExpandStrokes();
    switch (fOptions.OpenContours) {
      case TOpenContours::ocExclude:
        font.DeleteOpenContours();
        break;
      case TOpenContours::ocSingleStroke:
      case TOpenContours::ocDoubleStroke:
        if (font.HasOpenContours()) RaiseFontException("Stroking open contours is not available yet.");
        break;
      case TOpenContours::ocClose:
        break;
    }
    Progress("Flattening mask contours...", 8, true);
    if (fOptions.ContourAction == TContourAction::conRemoveOverlap)
      RaiseFontException("Removing overlaps is not available yet.");
    if (fOptions.AutoCalcs.Contains(TExportAutoCalc::eacCharRanges))
      RaiseFontException("Calculating the character ranges is not available yet.");
    if (fOptions.AutoCalcs.Contains(TExportAutoCalc::eacMetrics))
      RaiseFontException("Calculating the additional metrics is not available yet.");
    if (fOptions.AutoCalcs.Contains(TExportAutoCalc::eacModified))
      font.GlobalMetrics().fModified = fClock ? fClock() : CurrentLongDateTime();
    if (!fOptions.FontFamily.empty()) RaiseFontException("Test family names are not available yet.");
    // Placeholders in names are expanded by an operation not built yet;
    // names without any have nothing to expand.
    TVarInstance& instance = const_cast<TVarInstance&>(font.GetDefaultVarInstance());
    for (const auto& [id, list] : SingleNameListsByNameID(font.GlobalMetrics(), instance))
      if (HasPlaceholder(*list)) RaiseFontException("Expanding name placeholders is not available yet.");
    font.AutoCalcNaming(isStatic, fOptions.AutoCalcs.Contains(TExportAutoCalc::eacFamilyNames),
                        fOptions.AutoCalcs.Contains(TExportAutoCalc::eacExtendedNames));
  } catch (...) {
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
    font.UpdateUsageFlags(false);
    bool any = false;
    for (int32_t i = 0; i < font.Count(); ++i) {
      TGlyphContainer& glyph = *font.Items(i);
      if (!IncludeGlyph(glyph) || (fOptions.ExcludeUnusedGlyphs && !glyph.IsUsed())) {
        glyph.MarkForDeletion();
        any = true;
      }
    }
    if (any) {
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
      notdef = font.InsertGlyph(0);
    }
    notdef->SetName(".notdef");
    TGlyphLayerMaster* layer = notdef->Layers() ? notdef->Layers()->DefaultMaster() : nullptr;
    if (!layer || !layer->Outline().HasOutlines())
      RaiseFontException("Giving the .notdef glyph its outline is not available yet.");
    font.UpdateIndexes();
  } catch (...) {
    font.EndUpdate(false);
    throw;
  }
  font.EndUpdate(false);
}

}  // namespace vc
