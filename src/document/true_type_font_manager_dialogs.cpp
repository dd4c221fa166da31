// The font document's font-wide settings dialogs (font information, tags,
// variation sequences, the OpenType designer and anchor manager, automatic
// metrics) with their undo records, and the dialog commands that end in
// another command: inserting characters and glyphs, formulas, the member
// pickers, anchors and the information windows.

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "document/document_forms.h"
#include "document/document_ui.h"
#include "document/font_actions_masters.h"
#include "document/glyph_names_guard.h"
#include "document/true_type_font_manager.h"
#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/fontglobalmetrics.h"
#include "fontdata/glyph_tags.h"
#include "fontdata/unicode_blocks.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model/selected_glyph_list.h"
#include "model/table_stream.h"
#include "model/uni_var_sequences.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "runtime/application_settings.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tools/transform_run.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

const TSnippetRec kUnicodeInformationMissing{"Dialogs.UnicodeInformationMissing",
                                             "Required Unicode information is missing."};

// Runs aChange inside an undo group titled aTitle; the group closes also
// when the change raises.
template <class F>
void InUndoGroup(TTrueTypeFontManager& aDocument, const std::string& aTitle, F&& aChange) {
  // Stands before the try block on purpose: if opening the group raises, UndoEndUpdate must not
  // run for a group that was never opened.
  aDocument.UndoBeginUpdate(aTitle);
  try {
    aChange();
  } catch (...) {
    // Closing the group does not roll anything back. Changes made before the exception stay,
    // together with the undo records already added for them, and the caller still gets the
    // exception.
    aDocument.UndoEndUpdate();
    throw;
  }
  aDocument.UndoEndUpdate();
}

// A feature-set copy handed to the collector when the dialog is done, on
// every path.
struct TCollectedFeatureSet {
  // The dialogs edit this copy, never the font's own set, so cancelling one needs no undo. Changes
  // reach the font only through ApplyChangesOpenTypeDesigner.
  explicit TCollectedFeatureSet(TFontContainer& aFont) : Set(new TOpenTypeFeatureSet(&aFont)) {
    Set->AssignVL14(aFont.FeatureSet());
  }
  ~TCollectedFeatureSet() { TGarbageCollector::Collect(Set); }
  // A copied holder would hand the same Set to the collector a second time.
  TCollectedFeatureSet(const TCollectedFeatureSet&) = delete;
  TCollectedFeatureSet& operator=(const TCollectedFeatureSet&) = delete;
  TOpenTypeFeatureSet* Set;
};

}  // namespace

// ---- font information and raw tables

int32_t TTrueTypeFontManager::ShowProperties() {
  // The return value is the glyph index the form asks to have selected; -1 stands for both a form
  // that is not available and a cancelled dialog.
  const auto& form = DocumentForms().FontPropertiesForm;
  if (!form) {
    ReportFormNotAvailable();
    return -1;
  }
  const std::optional<TFontPropertiesFormResult> result = form({*fFontContainer, fFileName});
  if (!result) return -1;
  TUnknownTables& tables = fFontContainer->UnknownTables();
  // Tags without a table in the font are dropped before the undo group is opened, so a request
  // that deletes nothing leaves no empty entry in the history.
  std::vector<TTag> deleted;
  for (const TTag& tag : result->DeletedTableTags)
    if (tables.TableByTag(tag)) deleted.push_back(tag);
  if (!deleted.empty()) {
    InUndoGroup(*this, "Delete Tables", [&] {
      for (const TTag& tag : deleted) {
        TTableUnknown* table = tables.TableByTag(tag);
        // A tag listed twice passes the filter above twice. On its second turn the table is
        // already gone, and the lookup has to be repeated here to notice that.
        if (!table) continue;
        TMemoryStream& record =
            *fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreTableInsert(s, r); });
        // Tag first, then content, is the order in which RestoreTableInsert reads the record. Both
        // must be written before RemoveTable, after which the table pointer is no longer used.
        WriteTag(record, tag);
        table->SaveToStreamEx(record);
        tables.RemoveTable(tag);
      }
      fFontContainer->FontSettingsChanged();
    });
  }
  return result->SelectGlyphIndex;
}

void TTrueTypeFontManager::RestoreTableInsert(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  // Undoes a table deletion. The table is built and loaded completely before the font is touched,
  // so a record that fails to load leaves the font's tables as they were.
  const TTag tag = ReadTag(aRecord);
  auto table = std::make_unique<TTableUnknown>(tag);
  table->LoadFromStreamEx(aRecord);
  // The opposite record needs the tag alone, because RestoreTableRemove saves the content from the
  // live table when its turn comes.
  WriteTag(*fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreTableRemove(s, r); }),
           tag);
  fFontContainer->UnknownTables().Add(std::move(table));
  fFontContainer->FontSettingsChanged();
}

void TTrueTypeFontManager::RestoreTableRemove(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  const TTag tag = ReadTag(aRecord);
  TUnknownTables& tables = fFontContainer->UnknownTables();
  TTableUnknown* table = tables.TableByTag(tag);
  // A record that names a table the font does not have means history and font have drifted apart.
  // The check comes before a new record is added and before anything changes.
  if (!table) RaiseUndoHistoryMisfit();
  TMemoryStream& record =
      *fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreTableInsert(s, r); });
  WriteTag(record, tag);
  table->SaveToStreamEx(record);
  tables.RemoveTable(tag);
  fFontContainer->FontSettingsChanged();
}

// ---- tags and variation sequences

void TTrueTypeFontManager::ShowTagsForm() {
  const auto& form = DocumentForms().TagsForm;
  if (!form) return ReportFormNotAvailable();
  // The form works on this local copy. Cancelling simply drops it, and the font's tags are written
  // only inside the undo group below.
  TTagSettings tags;
  tags.Assign(fFontContainer->Tags());
  if (!form({*fFontContainer, tags})) return;
  InUndoGroup(*this, "Change Tags", [&] {
    // The old tags have to be saved before Assign overwrites them; this record is what
    // RestoreTagSettings loads on undo.
    fFontContainer->Tags().SaveToStream(
        *fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreTagSettings(s, r); }));
    fFontContainer->Tags().Assign(tags);
    fFontContainer->FontOptionsChanged();
  });
}

void TTrueTypeFontManager::RestoreTagSettings(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  // One method serves undo and redo by swapping. If the tags went from A to B, the record holds A:
  // undo saves B into a new record and loads A, and redo does the same the other way round.
  fFontContainer->Tags().SaveToStream(
      *fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreTagSettings(s, r); }));
  fFontContainer->Tags().LoadFromStream(aRecord);
  fFontContainer->FontOptionsChanged();
}

void TTrueTypeFontManager::ShowUVS() {
  const auto& form = DocumentForms().UVSForm;
  if (!form) return ReportFormNotAvailable();
  TUniVarSequences& own = fFontContainer->UniVarSequences();
  // The font's own list is sorted before it is copied, so that the comparison after the dialog
  // starts from two lists in the same order. The sorting remains in effect when the dialog is
  // cancelled.
  own.SortByBase();
  TUniVarSequences edited(fFontContainer.get());
  edited.Assign(own);
  if (!form({*fFontContainer, edited})) return;
  // Confirming the dialog without a change adds no undo step and sends no encoding notification.
  if (edited.EqualsBinary(own)) return;
  InUndoGroup(*this, "Unicode Variation Sequences", [&] {
    own.SaveToStream(*fUndoRedoRepeat->Add(OnRestoreUniVarSequences()));
    own.Assign(edited);
    fFontContainer->EncodingChanged();
  });
}

// ---- the OpenType designer and the anchor manager

void TTrueTypeFontManager::ShowOpenTypeDesigner(bool aStartAutoKern) {
  const auto& form = DocumentForms().OpenTypeDesignerForm;
  if (!form) return ReportFormNotAvailable();
  {
    // The inner block sets the order of the clean-up: the feature-set copy is handed to the
    // collector first, then the names guard ends, and only after both does FontSettingsChanged
    // run. That notification is sent after a cancelled dialog too.
    TGlyphNamesGuard names(*fFontContainer);
    TCollectedFeatureSet copy(*fFontContainer);
    if (form({*this, *copy.Set, aStartAutoKern})) ApplyChangesOpenTypeDesigner(*copy.Set);
  }
  fFontContainer->FontSettingsChanged();
}

void TTrueTypeFontManager::ShowAnchorManager() {
  const auto& form = DocumentForms().AnchorManagerForm;
  if (!form) return ReportFormNotAvailable();
  TCollectedFeatureSet copy(*fFontContainer);
  // Takes the same route as the designer, so an unchanged copy is recognised there and leaves no
  // undo step.
  if (form({*this, *copy.Set})) ApplyChangesOpenTypeDesigner(*copy.Set);
}

bool TTrueTypeFontManager::OpenTypeDesignerChanges(TOpenTypeFeatureSet& aFeatureSet) {
  return !fFontContainer->FeatureSet().EqualContent(aFeatureSet);
}

bool TTrueTypeFontManager::ApplyChangesOpenTypeDesigner(TOpenTypeFeatureSet& aFeatureSet) {
  // With an empty list of font changes, only a difference between the two feature sets can lead to
  // an undo step.
  return ApplyChangesOpenTypeDesigner(aFeatureSet, TCompilerFontChanges());
}

bool TTrueTypeFontManager::ApplyChangesOpenTypeDesigner(TOpenTypeFeatureSet& aFeatureSet,
                                                        const TCompilerFontChanges& aFontChanges) {
  // Decided once, before anything is modified, and used again at the end of the undo group. An
  // unchanged set does not end the method as long as there are font changes to apply.
  const bool setChanged = OpenTypeDesignerChanges(aFeatureSet);
  if (!setChanged && aFontChanges.Empty()) return false;
  // Every glyph and master the changes name is this font's (checked before
  // anything is recorded).
  aFontChanges.CheckFits(*fFontContainer);
  TFontMasters& masters = fFontContainer->FontMasters();
  std::vector<int32_t> named;  // the glyphs the changes name, any order
  bool fontWide = false;
  std::vector<TFontMaster*> adopted;
  // Keeps adopted free of duplicates: insert().second is true only the first time, so a master
  // named by two fcAddMaster entries is recorded once. Masters that were not detached are left
  // out, and undo therefore does not delete them.
  std::unordered_set<const TFontMaster*> listed;
  using K = TCompilerFontChangeKind;
  // Sorts the changes by the undo record they need: properties of single glyphs, masters brought
  // in, or the font-wide values. Nothing is applied in this loop.
  for (const TCompilerFontChange& change : aFontChanges.Entries()) {
    switch (change.Kind) {
      case K::fcGlyphName:
      case K::fcGlyphType:
      case K::fcLigatureCount:
        named.push_back(change.Glyph->GlyphIndex());
        break;
      case K::fcGlyphTypesAuto:
        // Automatic glyph types may touch any glyph, so every glyph's properties are recorded and
        // not just those of glyphs named elsewhere.
        for (int32_t g = 0; g < fFontContainer->Count(); ++g) named.push_back(g);
        break;
      case K::fcAddMaster:
        // A master already listed stays as it is.
        if (masters.IsDetached(change.Master) && listed.insert(change.Master).second) adopted.push_back(change.Master);
        break;
      default:
        // Each kind without a case of its own counts as font-wide. A new kind whose effect lies
        // outside the font-wide record needs its own case here, or undo will not bring the old
        // value back.
        fontWide = true;
    }
  }
  TSelectedGlyphList glyphs;
  glyphs.Include(named);
  InUndoGroup(*this, "OpenType Designer Changes", [&] {
    // Undone last first: the set, then the masters brought in, then the
    // values that were there before (which the masters' metrics start from).
    if (fontWide)
      SaveFontWideValues(*fUndoRedoRepeat->Add(
          [this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreFontWideValues(s, r); }));
    if (glyphs.Count() > 0) RecordGlyphOpenTypeProperties(glyphs);
    if (!aFontChanges.Empty()) {
      // Has to run after the two records above, which capture the old values, and before the
      // master indices are taken below.
      aFontChanges.Apply(*fFontContainer);
      fFontContainer->FontSettingsChanged();
    }
    if (!adopted.empty()) {
      TIntegerList list;
      // The indices are read only now because these masters were still detached before Apply.
      // Sorting makes the record independent of the order in which the changes named them.
      for (TFontMaster* master : adopted) list.Add(masters.IndexOf(master));
      list.Sort();
      list.SaveToStream(*fUndoRedoRepeat->Add(
          [this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreAdoptedMasters(s, r); }));
    }
    if (setChanged) {
      // The font's current set goes into the record before AssignVL14 replaces it. Anchor
      // selections were made against the old set, so they are cleared before listeners hear of the
      // change.
      fFontContainer->FeatureSet().SaveToProjectStreamRecent(
          *fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreFeatureSet(s, r); }));
      fFontContainer->FeatureSet().AssignVL14(aFeatureSet);
      fFontContainer->ClearAnchorSelections();
      fFontContainer->OpenTypeFeaturesChanged();
    }
  });
  return true;
}

// The font-wide values record: an int32 axis count and each axis's project
// record; an int32 master count and each master's metric values (both
// project records); the global metrics block; the named instances and the
// style attributes as in the project stream.
void TTrueTypeFontManager::SaveFontWideValues(TStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  const TVariationAxes& axes = font.VariationAxes();
  // RestoreFontWideValues reads exactly this sequence, so a change to the order or the content
  // must be made in both methods. With 2 axes and 3 masters the record holds the number 2, two
  // axis records, the number 3 and six metric records, followed by the font-wide blocks.
  WriteInt32(aRecord, axes.Count());
  for (int i = 0; i < axes.Count(); ++i) axes.Items(i).SaveToProjectStream(aRecord);
  const TFontMasters& masters = font.FontMasters();
  WriteInt32(aRecord, masters.Count());
  for (int i = 0; i < masters.Count(); ++i) {
    masters[i].Metrics().SaveToProjectStream(aRecord);
    masters[i].MetricsEx().SaveToProjectStream(aRecord);
  }
  font.GlobalMetrics().SaveToStream(aRecord);
  font.VarInstances().SaveToProjectStream(aRecord);
  font.StyleAttributes().SaveToProjectStream(aRecord);
}

void TTrueTypeFontManager::RestoreFontWideValues(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  TVariationAxes& axes = font.VariationAxes();
  TFontMasters& masters = font.FontMasters();
  // The present values are saved before anything is read back, which makes this method its own
  // opposite: undo leaves the record for redo, and redo the one for the next undo.
  SaveFontWideValues(*fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreFontWideValues(s, r); }));
  // Axes of the style attributes alone come and go with the record: the
  // missing ones first, the ones too many once the style attributes no
  // longer refer to them.
  const int32_t axisCount = ReadInt32(aRecord);
  // Each axis record takes up at least one byte, so a count above the remaining bytes cannot be
  // right. The check keeps the loop below from running on a nonsensical count.
  if (axisCount < 0 || axisCount > aRecord.Remaining()) RaiseUndoHistoryMisfit();
  // The axes are read into temporary objects because the master count follows them in the stream.
  // A mismatch there is thus found while the font's own axes are still unchanged.
  std::vector<std::unique_ptr<TVariationAxis>> recordedAxes;
  for (int32_t i = 0; i < axisCount; ++i) {
    recordedAxes.push_back(std::make_unique<TVariationAxis>());
    recordedAxes.back()->LoadFromProjectStream(aRecord, TVariationAxis::kProjectVersion);
  }
  // Metrics are assigned by position, so the font must have as many masters as when the record was
  // written. Masters brought in by the same change have been taken out by their own record before
  // this one runs.
  if (ReadInt32(aRecord) != masters.Count()) RaiseUndoHistoryMisfit();
  // Taken before the loop, since adding axes raises the count. With 2 axes in the font and 3 in
  // the record, axes 0 and 1 are overwritten in place and the third is assigned to a newly added
  // one.
  const int existing = axes.Count();
  for (int32_t i = 0; i < axisCount; ++i)
    (i < existing ? axes.Items(i) : *axes.AddVariationAxis(-1)).Assign(*recordedAxes[static_cast<size_t>(i)]);
  for (int i = 0; i < masters.Count(); ++i) {
    masters[i].Metrics().LoadFromProjectStream(aRecord);
    masters[i].MetricsEx().LoadFromProjectStream(aRecord);
  }
  // Any project version after the 8-byte revisions reads the current block.
  font.GlobalMetrics().LoadFromStream(aRecord, TGlobalMetrics::kLastDoubleRevisionProject + 1);
  font.VarInstances().LoadFromProjectStream(aRecord);
  font.StyleAttributes().LoadFromProjectStream(aRecord);
  // Deleting from the end keeps the lower indices valid. With 4 axes in the font and 2 in the
  // record, axis 3 goes first, then axis 2.
  for (int i = axes.Count() - 1; i >= axisCount; --i) axes.Delete(i);
  // Waits until the set of axes is final; ids built before the deletions would still count the
  // axes that were removed.
  axes.RebuildIds();
  font.FontSettingsChanged();
  font.MastersChanged();
}

namespace {

// The masters actions' deletion record, for masters a compile brought in.
class TAdoptedMastersRecord : public TActionFontMastersGeneric {
public:
  // An object of this class is never performed as an action here. It exists to reach the base
  // class's deletion and restoring code, which the using declarations make public for the two
  // restore methods below.
  explicit TAdoptedMastersRecord(TFontContainer& aFont)
      : TActionFontMastersGeneric(&aFont, TActionType::atFontMastersDelete, TSelectionTarget::stFont) {}
  using TActionFontMastersGeneric::DeleteMasters;
  using TActionFontMastersGeneric::RestoreMasters;
};

}  // namespace

void TTrueTypeFontManager::RestoreAdoptedMasters(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  // Undoes the adoption of masters. The record is only a list of indices; DeleteMasters writes
  // what it needs to bring the masters back into the new record, which
  // RestoreDeletedAdoptedMasters reads on redo.
  TIntegerList list;
  list.LoadFromStream(aRecord);
  TAdoptedMastersRecord masters(*fFontContainer);
  masters.DeleteMasters(*fUndoRedoRepeat->Add(
                            [this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreDeletedAdoptedMasters(s, r); }),
                        list);
}

void TTrueTypeFontManager::RestoreDeletedAdoptedMasters(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TAdoptedMastersRecord masters(*fFontContainer);
  // The first stream is the deletion record being read, the second receives the record for the
  // next undo. RestoreAdoptedMasters loads that one as an integer list, so the two methods
  // alternate for as long as the user goes back and forth.
  masters.RestoreMasters(
      aRecord, *fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreAdoptedMasters(s, r); }));
}

void TTrueTypeFontManager::RestoreFeatureSet(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  // Swaps the current set with the recorded one, so the same method handles undo and redo. Saving
  // must come first, as loading overwrites the set; the steps after it mirror those of
  // ApplyChangesOpenTypeDesigner.
  fFontContainer->FeatureSet().SaveToProjectStreamRecent(
      *fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* s, TMemoryStream& r) { RestoreFeatureSet(s, r); }));
  fFontContainer->FeatureSet().LoadFromProjectStreamRecent(aRecord, 12);
  fFontContainer->ClearAnchorSelections();
  fFontContainer->OpenTypeFeaturesChanged();
}

// ---- automatic metrics

void TTrueTypeFontManager::ShowAutoMetrics() {
  const auto& form = DocumentForms().AutoMetricsForm;
  if (!form) return ReportFormNotAvailable();
  const std::optional<TAutoMetricsFormResult> result = form({*this});
  if (!result) return;
  // Optical metrics cover the whole font whatever range was chosen. For the other options a range
  // of 0 glyphs also means the whole font, while a range of 5 glyphs gives false.
  const bool wholeFont = result->Option == TAutoMetricsOption::amoOpticalMetrics || result->RangeGlyphs == 0;
  ActionFontAutoMetrics(wholeFont, result->Target, result->Option, result->Data);
}

// ---- inserting characters and glyphs

bool TTrueTypeFontManager::ShowAddCharacter(int32_t aCodepoint) {
  // The character information may be absent or loaded but empty; both cases are reported before
  // the form is looked up.
  if (!UnicodeBlocks || UnicodeBlocks->Count() == 0) {
    MessageDlgTranslated(TranslateSnippet(kUnicodeInformationMissing), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    return false;
  }
  const auto& form = DocumentForms().AddCharactersForm;
  if (!form) {
    ReportFormNotAvailable();
    return false;
  }
  const std::optional<TAddCharactersFormResult> result = form({*this, aCodepoint});
  if (!result) return false;
  // Code points that already have a glyph are skipped. If 65 and 66 are chosen and the font has a
  // glyph for 65, only 66 is inserted.
  TIntegerList missing;
  for (int32_t codepoint : result->Codepoints)
    if (fFontContainer->GlyphIndexByCodepoint(codepoint) < 0) missing.Add(codepoint);
  if (missing.Count() > 0) ActionFontAddCharacters(missing, "Insert Characters");
  // True means the dialog was confirmed, even if each chosen character was already in the font and
  // nothing was inserted.
  return true;
}

void TTrueTypeFontManager::ShowInsertGlyphs() {
  const auto& form = DocumentForms().FormInsertGlyphs;
  if (!form) return ReportFormNotAvailable();
  // Not const, unlike the other form results, because InsertGlyphsByName removes entries from
  // GlyphNames in place.
  std::optional<TInsertGlyphsFormResult> result = form({*fFontContainer});
  if (!result) return;
  switch (result->Operation) {
    case TInsertGlyphOperation::igoByName:
      InsertGlyphsByName(result->Target, result->GlyphNames);
      break;
    case TInsertGlyphOperation::igoByNumber:
      ActionFontGlyphNew(result->Target, result->Count);
      break;
    default:
      break;
  }
}

void TTrueTypeFontManager::InsertGlyphsByName(TInsertGlyphTarget aTarget, TStringList& aFormulas) {
  // The selection is scanned in full and no order is assumed; -1 remains when nothing is selected.
  int32_t lowest = -1;
  for (int32_t i = 0; i < fSelectedGlyphList->Count(); ++i) {
    const int32_t index = fSelectedGlyphList->Items(i);
    if (lowest < 0 || index < lowest) lowest = index;
  }
  int32_t start = 0;
  switch (aTarget) {
    case TInsertGlyphTarget::igtFirst:
      start = 0;
      break;
    case TInsertGlyphTarget::igtLast:
      start = fFontContainer->Count();
      break;
    case TInsertGlyphTarget::igtBefore:
      start = lowest < 0 ? 0 : lowest;
      break;
    // "After" refers to the lowest selected glyph, not to the last one. With glyphs 7, 4 and 9
    // selected, igtBefore gives 4 and igtAfter gives 5; without a selection both give 0.
    case TInsertGlyphTarget::igtAfter:
      start = lowest < 0 ? 0 : lowest + 1;
      break;
  }
  RemoveExistingGlyphDefinitions(aFormulas);
  ActionFontFormulaNew(start, aFormulas);
}

void TTrueTypeFontManager::RemoveExistingGlyphDefinitions(TStringList& aFormulas) {
  // Runs from the end so that erasing shifts only entries already checked. The decrement inside
  // the condition lets the unsigned index stop after entry 0 without wrapping around.
  for (size_t i = aFormulas.size(); i-- > 0;) {
    // Each entry is parsed as a definition, and the name it defines decides. Entries that yield no
    // name, or a name the font already has, are dropped, so existing glyphs are not defined a
    // second time.
    const TLigatureDefinition definition(aFormulas[i]);
    if (definition.GlyphName().empty() || fFontContainer->GlyphIndexByName(definition.GlyphName()) >= 0)
      aFormulas.erase(aFormulas.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// The call below needs its ::vc:: prefix: inside the class the plain name would find this member
// function and hide the free function that does the work.
void TTrueTypeFontManager::TransformGlyphInsertCharacters(const std::string& aCharacters) {
  ::vc::TransformGlyphInsertCharacters(*fFontContainer, aCharacters);
}

void TTrueTypeFontManager::TransformGlyphInsertGlyphs(const std::string& aGlyphNames, bool aRanges) {
  ::vc::TransformGlyphInsertGlyphs(*fFontContainer, aGlyphNames, aRanges);
}

void TTrueTypeFontManager::CustomFormula() {
  const auto& form = DocumentForms().FormulaForm;
  if (!form) return ReportFormNotAvailable();
  // May be null when there is no single selected glyph; the form then starts with an empty
  // formula.
  TGlyphContainer* glyph = SingleSelectedGlyph();
  const std::optional<TFormulaFormResult> result = form({glyph ? glyph->ToFormula() : std::string()});
  if (result) ActionGlyphCustomFormula(result->Formula);
}

// ---- member pickers

void TTrueTypeFontManager::SelectCompositeGlyphMembers(TBaseLayerInstance& aLayerInstance,
                                                       TSelectedGlyphList& aGlyphs, TGlyphMemberFormStyle aFormStyle,
                                                       int32_t aGlyphIndex, const TSelectedGlyphList* aExisting,
                                                       const std::string& aNameFilter) {
  // Cleared before the first possible return, so an empty list tells the caller that the form was
  // unavailable, was cancelled or returned nothing usable.
  aGlyphs.Clear();
  const auto& form = DocumentForms().SelectCompositeGlyphMemberForm;
  if (!form) return ReportFormNotAvailable();
  TSelectCompositeGlyphMemberFormInput input{aLayerInstance.Layer(), *fFontContainer, OpenContours(), aFormStyle,
                                             aNameFilter, {}};
  // Glyphs that already use the target glyph are hidden, because choosing one would make a glyph
  // contain itself. If glyph 25 uses glyph 10, it is not offered as a member of glyph 10. A valid
  // aGlyphIndex takes precedence, and aExisting is then ignored.
  if (aGlyphIndex >= 0) {
    for (int32_t i = 0; i < fFontContainer->Count(); ++i)
      if (fFontContainer->Items(i)->UsesGlyph(aGlyphIndex)) input.HiddenGlyphs.push_back(i);
  } else if (aExisting) {
    for (int32_t i = 0; i < aExisting->Count(); ++i) input.HiddenGlyphs.push_back(aExisting->Items(i));
  }
  const std::optional<TSelectCompositeGlyphMemberFormResult> result = form(input);
  if (!result) return;
  // Indices outside the font are ignored, so callers can use the resulting list to address glyphs
  // directly.
  for (int32_t index : result->Glyphs)
    if (index >= 0 && index < fFontContainer->Count()) aGlyphs.SetSelected(index, true);
}

void TTrueTypeFontManager::ShowAddCompositeGlyphMember() {
  TSelectedGlyphList glyphs;
  SelectCompositeGlyphMembers(*fSelectedLayerInstance, glyphs, TGlyphMemberFormStyle::gmfsCompositeMemberMultiple,
                              -1, nullptr, {});
  // An empty list covers the cancelled dialog as well, so no action is performed for it.
  if (glyphs.Count() > 0) ActionAddGlyphMembers(glyphs, "Add Composite Glyph Members");
}

void TTrueTypeFontManager::ShowReplaceCompositeGlyphMember() {
  TGlyphLayerNew* layer = CopyLayer();
  if (!layer) return;
  const TElementSelection& selection = layer->GetSelection().ElementSelection();
  // Replacing needs exactly one selected element; none or several give -1 and end in the beep
  // below. The index is also checked against the outline, because it comes from the selection and
  // not from the element list itself.
  const int32_t member = selection.Count() == 1 ? selection.Items()[0].ElementIndex : -1;
  if (member < 0 || member >= layer->Outline().Elements().Count()) return DocumentUI().Beep();
  TSelectedGlyphList glyphs;
  SelectCompositeGlyphMembers(*fSelectedLayerInstance, glyphs, TGlyphMemberFormStyle::gmfsCompositeMemberSingle,
                              layer->GlyphIndex(), nullptr, {});
  // The element index was determined before the form opened, and the layer's glyph index was
  // passed along so that glyphs already using this one are hidden.
  if (glyphs.Count() == 1) ActionReplaceGlyphMember(member, glyphs.Items(0));
}

void TTrueTypeFontManager::ShowAddColorGlyphMember(TBaseLayerInstance& aLayerInstance, int32_t GlyphIndex) {
  TSelectedGlyphList glyphs;
  // The glyph index is not given to the picker, so no glyph is hidden on its account; it only
  // tells AddColorMembers where the chosen glyphs go.
  SelectCompositeGlyphMembers(aLayerInstance, glyphs, TGlyphMemberFormStyle::gmfsColorSelection, -1, nullptr, {});
  if (glyphs.Count() > 0) AddColorMembers(GlyphIndex, glyphs, "Add Color Glyph Members");
}

// ---- anchors

void TTrueTypeFontManager::ShowAddAnchor(TGlyphContainer& aGlyph, TBaseLayer& aLayer, TPoint aPos) {
  // Null when there is no auxiliary layer or when it is of another type. The result is used twice:
  // as a second source for the master and to decide where the anchor is added.
  auto* helper = dynamic_cast<TGlyphLayerDesignHelper*>(fAuxiliaryLayer);
  TFontMaster* master = nullptr;
  if (aLayer.IsMaster())
    master = aLayer.AsMaster();
  else if (helper)
    master = helper->MasterRef();
  // A layer that is not a master itself, with no design helper to supply one, cannot take an
  // anchor; the command then ends without a message.
  if (!master) return;
  const auto& form = DocumentForms().FormAddAnchor;
  if (!form) return ReportFormNotAvailable();
  const std::optional<TAddAnchorFormResult> result = form({fFontContainer->FeatureSet(), aGlyph, *master, aPos});
  if (!result || !result->SelectedClass) return;
  // An active design helper decides the destination, even if the master came from aLayer: the
  // anchor is then added to the helper layer. Otherwise it goes to the glyph and master directly.
  if (helper)
    AddHelperLayerAnchor(*result->SelectedClass, result->IsMark, result->ComponentIndex, result->ValueX,
                         result->ValueY);
  else
    AddAnchor(aGlyph, *master, *result->SelectedClass, result->IsMark, result->ComponentIndex, result->ValueX,
              result->ValueY);
  // Reached only after an anchor was added, so that the new anchor is shown even if the display of
  // anchors was switched off.
  if (fWritableAppSettings) fWritableAppSettings->ShowAnchors = true;
}

void TTrueTypeFontManager::EditAnchor(TGlyphContainer& aGlyph, TFontMaster& aFontMaster, int32_t aAnchorClassIndex,
                                      bool aMark, int32_t aComponentIndex, int32_t aX, int32_t aY) {
  const auto& form = DocumentForms().FormEditAnchor;
  if (!form) return ReportFormNotAvailable();
  // Only the position can be edited. Anchor class, mark flag and component index identify the
  // anchor and are passed on to ModifyAnchor unchanged.
  const std::optional<TEditAnchorFormResult> result = form({aX, aY});
  if (result)
    ModifyAnchor(aGlyph, aFontMaster, aAnchorClassIndex, aMark, aComponentIndex, result->ValueX, result->ValueY);
}

// ---- information and wizards

int32_t TTrueTypeFontManager::ShowUsedBy(const TSelectedGlyphList& aSelectedGlyphList) {
  const auto& form = DocumentForms().UsedByForm;
  if (!form) {
    ReportFormNotAvailable();
    return -1;
  }
  const std::optional<TUsedByFormResult> result = form({*fFontContainer, aSelectedGlyphList});
  // As in ShowProperties, -1 means that no new glyph is to be selected, whether the form was
  // missing or cancelled.
  return result ? result->NewSelectedGlyph : -1;
}

void TTrueTypeFontManager::ShowProblemReport() {
  const auto& form = DocumentForms().ValidationWizardForm;
  if (!form) return ReportFormNotAvailable();
  // Nothing is taken back from the form here; it receives the document itself, so anything it
  // changes has to go through the document's own methods.
  form({*this, fFileName});
}

void TTrueTypeFontManager::InstallFont() {
  const auto& form = DocumentForms().FontInstallWizardForm;
  if (!form) return ReportFormNotAvailable();
  // The wizard receives the project, not this document or its font container as the other forms
  // do.
  form({*fProject});
}

}  // namespace vc
