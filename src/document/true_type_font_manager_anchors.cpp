// The font document's anchor commands: adding, moving and deleting the
// anchors of one glyph in one master. They change the feature set's glyph
// anchors directly inside their own undo group; each callback swaps the
// recorded state with the current one.
//
// Records (little-endian), each after the anchor header (Int32 glyph index,
// Int32 master item index), a key being Int32 class index, Boolean mark,
// Int32 component index:
//   add:       key, Byte calculated type before the add;
//   insert:    key, Int32 X, Int32 Y, Byte calculated type;
//   replace:   key, Int32 X, Int32 Y, Boolean null flag, Byte calculated
//              type (an add on a key that held an anchor; swaps with itself);
//   position:  key, Int32 X, Int32 Y;
//   delete:    the anchor selection (stream form), then Int32 X and Y per
//              selected anchor;
//   reinsert:  the anchor selection.
//
// Every replay reads and checks its whole record against the font before it
// changes anything: a class, slot, coordinate or type that does not fit, or
// an anchor that should be there and is not, raises kUndoHistoryMisfit.

#include <string>
#include <vector>

#include "document/document_ui.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layer_selection.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/streams_stream.h"
#include "variation/font_master.h"

namespace vc {
namespace {

// The texts of the confirmation; the wide warning dialog knows them under
// the same names.
const TSnippetRec kConfirmDeleteAnchorsCaption{"Dialogs.ConfirmDeleteAnchorsCaption", "Confirm delete anchor"};
const TSnippetRec kConfirmDeleteAnchorsMessage{
    "Dialogs.ConfirmDeleteAnchorsMessage",
    "You are about to delete one or more anchors used by OpenType layout features. Do you want to continue?"};

// The initializer of a function-local static runs on the first call only, so the texts are
// registered once, just before ConfirmDeleteAnchor translates them. Later calls do nothing.
void RegisterAnchorTexts() {
  static const bool registered = [] {
    RegisterSnippet(kConfirmDeleteAnchorsCaption);
    RegisterSnippet(kConfirmDeleteAnchorsMessage);
    return true;
  }();
  (void)registered;
}

// The range of int16_t. Commands and records carry coordinates as Int32, but the anchors are given
// int16_t values: unchecked, 40000 would be stored as -25536.
constexpr int32_t kCoordMin = -32768;
constexpr int32_t kCoordMax = 32767;
// ReadFittingType accepts bytes from 0 up to this one, which relies on gotAuto being the highest
// enumerator. A type added behind it would be written to records but refused on undo.
constexpr uint8_t kLastOpenTypeType = static_cast<uint8_t>(TGlyphOpenTypeType::gotAuto);

bool CoordinateFits(int32_t aValue) { return aValue >= kCoordMin && aValue <= kCoordMax; }

// The check for values passed in by a caller. Values read back from a record go through
// ReadFittingCoordinate instead, which reports a misfit of the history rather than a bad argument.
void CheckCoordinates(int32_t aX, int32_t aY) {
  if (!CoordinateFits(aX) || !CoordinateFits(aY))
    throw EWriteException("An anchor coordinate must lie between -32768 and 32767 (" + std::to_string(aX) + ", " +
                          std::to_string(aY) + ")");
}

// Only negative indexes are refused; there is no upper bound here, so a caller has to know how
// many components make sense for the glyph.
void CheckComponentIndex(int32_t aComponentIndex) {
  if (aComponentIndex < 0)
    throw EListError("List index out of bounds (" + std::to_string(aComponentIndex) + ")");
}

// Names one anchor within a glyph and master. ClassIndex has the form IndexOf returns and may
// therefore be negative for a cursive class, while a negative ComponentIndex never names an
// anchor.
struct TAnchorKey {
  int32_t ClassIndex = 0;
  bool Mark = false;
  int32_t ComponentIndex = 0;
};

// Records carry no field tags, so ReadKey has to read these fields in the same order and width. A
// change on one side alone would shift whatever follows the key.
void WriteKey(TStream& aStream, const TAnchorKey& aKey) {
  WriteInt32(aStream, aKey.ClassIndex);
  WriteBoolean(aStream, aKey.Mark);
  WriteInt32(aStream, aKey.ComponentIndex);
}

// Checks nothing itself. The callbacks pass the key to FittingClass or FittingAnchor before they
// start the opposite record or change the glyph.
TAnchorKey ReadKey(TStream& aStream) {
  TAnchorKey key;
  key.ClassIndex = ReadInt32(aStream);
  key.Mark = ReadBoolean(aStream);
  key.ComponentIndex = ReadInt32(aStream);
  return key;
}

// Raising here, while the record is still being read, means the int16_t casts further down in the
// callbacks cannot change the value.
int32_t ReadFittingCoordinate(TStream& aStream) {
  const int32_t v = ReadInt32(aStream);
  if (!CoordinateFits(v)) RaiseUndoHistoryMisfit();
  return v;
}

// The byte is tested before the cast, as a larger one would give an enum value that no enumerator
// names.
TGlyphOpenTypeType ReadFittingType(TStream& aStream) {
  const uint8_t v = ReadUInt8(aStream);
  if (v > kLastOpenTypeType) RaiseUndoHistoryMisfit();
  return static_cast<TGlyphOpenTypeType>(v);
}

void WriteType(TStream& aStream, TGlyphOpenTypeType aType) { WriteUInt8(aStream, static_cast<uint8_t>(aType)); }

// What the records of one font's anchors need: its class list and anchor
// store.
struct TAnchorStore {
  // Both members are references into the font's feature set; the store owns nothing and must not
  // outlive the font. Each command builds its own on the stack.
  TGlyphAnchors& Anchors;
  TAnchorClassList& Classes;
  explicit TAnchorStore(TFontContainer& aFont)
      : Anchors(aFont.FeatureSet().Anchors()), Classes(aFont.FeatureSet().AnchorClasses()) {}

  // The class a recorded key names; misfit when none.
  TAnchorClass& FittingClass(const TAnchorKey& aKey) const {
    // The component index is tested first, so a negative one never reaches the class lookup and
    // ends in the same misfit as an unknown class.
    TAnchorClass* cls = aKey.ComponentIndex >= 0 ? Classes.FindClassByIndex(aKey.ClassIndex) : nullptr;
    if (!cls) RaiseUndoHistoryMisfit();
    return *cls;
  }
  // The anchor a recorded key names at aMaster, null ones too; misfit when
  // the key has no anchor there.
  TOTGPOSAnchor& FittingAnchor(TGlyphContainer& aGlyph, TFontMaster& aMaster, const TAnchorKey& aKey) const {
    TOTGPOSAnchor* anchor = Find(aGlyph, aMaster, aKey);
    if (!anchor) RaiseUndoHistoryMisfit();
    return *anchor;
  }
  // The anchor of the key at aMaster, or none (also for a key naming no
  // class).
  TOTGPOSAnchor* Find(TGlyphContainer& aGlyph, TFontMaster& aMaster, const TAnchorKey& aKey) const {
    // The quiet counterpart of FittingAnchor, for commands where a key without an anchor is an
    // ordinary case: DeleteAnchors skips it when counting and DoModifyAnchor returns.
    TAnchorClass* cls = aKey.ComponentIndex >= 0 ? Classes.FindClassByIndex(aKey.ClassIndex) : nullptr;
    return cls ? Anchors.FindAnchor(&aGlyph, cls, aKey.Mark, aKey.ComponentIndex, &aMaster) : nullptr;
  }
  // Demands only that the class exists, not the anchor. The insert callbacks rely on this, since
  // the anchors they bring back were deleted before.
  TOTGPOSAnchor& Force(TGlyphContainer& aGlyph, TFontMaster& aMaster, const TAnchorKey& aKey) const {
    return *Anchors.ForceAnchor(&aGlyph, &FittingClass(aKey), aKey.Mark, aKey.ComponentIndex, &aMaster);
  }
  void Delete(TGlyphContainer& aGlyph, TFontMaster& aMaster, const TAnchorKey& aKey) const {
    Anchors.DeleteAnchor(&aGlyph, &FittingClass(aKey), aKey.Mark, aKey.ComponentIndex, &aMaster);
  }
  // The index a class is recorded by: the id of a cursive class (-1, -2,
  // ...), else its position in the list. Raises EListError for a class of
  // another font.
  int32_t IndexOf(const TAnchorClass& aClass) const {
    // The lookup must lead back to this very object, not just to an equal id: both this font and
    // another may have a cursive class with id -1. The foreign one falls through to the list
    // search below. A cursive class of this font is recorded as -1, while an ordinary class in
    // third place is recorded as 2.
    if (aClass.IsCursive() && Classes.FindClassByIndex(aClass.Id()) == &aClass) return aClass.Id();
    const int32_t index = Classes.IndexOf(&aClass);
    if (index < 0) throw EListError("The anchor class " + aClass.Name() + " is not a class of this font");
    return index;
  }
};

TAnchorKey KeyOf(const TAnchorSelectionItem& aItem) { return {aItem.AnchorClassIndex, aItem.Mark, aItem.ComponentIndex}; }

// Clearing comes first because AddSelection adds to what is there. Keys left over from before
// would otherwise be deleted too by a following DeleteAnchors.
void SelectOnly(TGlyphContainer& aGlyph, const TAnchorKey& aKey) {
  aGlyph.ClearAnchorSelection();
  aGlyph.EditAnchorSelection().AddSelection(aKey.ClassIndex, aKey.Mark, aKey.ComponentIndex);
}

// A selection read from a record whose every key names a class.
void ReadFittingSelection(TStream& aStream, const TAnchorStore& aStore, TAnchorSelection& aSelection) {
  // Loads into the caller's local selection, not the glyph's own, so a misfit found in the loop
  // leaves the glyph's selection as it was. FittingClass is called for its exception only.
  aSelection.LoadFromStream(aStream);
  for (const TAnchorSelectionItem& item : aSelection.Items()) aStore.FittingClass(KeyOf(item));
}

}  // namespace

// ---------------------------------------------------------------------------
// Commands

void TTrueTypeFontManager::AddAnchor(TGlyphContainer& aGlyph, TFontMaster& aFontMaster, TAnchorClass& aClass,
                                     bool aMark, int32_t aComponentIndex, int32_t aX, int32_t aY) {
  // Called only for its exception. This and the two checks below run again in DoAddAnchor; here
  // they refuse a bad argument before an undo group is opened.
  TAnchorStore(*fFontContainer).IndexOf(aClass);
  CheckComponentIndex(aComponentIndex);
  CheckCoordinates(aX, aY);
  UndoBeginUpdateForGlyph(aGlyph, &aFontMaster, "Add Anchor");
  // The group has to be closed on both ways out. On failure it is closed before the exception goes
  // on to the caller.
  try {
    DoAddAnchor(aGlyph, aFontMaster, aClass, aMark, aComponentIndex, aX, aY);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::ModifyAnchor(TGlyphContainer& aGlyph, TFontMaster& aFontMaster, int32_t aAnchorClassIndex,
                                        bool aMark, int32_t aComponentIndex, int32_t aX, int32_t aY) {
  // Bad coordinates raise before the group opens. A key without an anchor is no error:
  // DoModifyAnchor then returns without a record.
  CheckCoordinates(aX, aY);
  UndoBeginUpdateForGlyph(aGlyph, &aFontMaster, "Modify Anchor");
  try {
    DoModifyAnchor(aGlyph, aFontMaster, aAnchorClassIndex, aMark, aComponentIndex, aX, aY);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

bool TTrueTypeFontManager::DeleteAnchors(TGlyphContainer& aGlyph, TFontMaster& aFontMaster) {
  const TAnchorStore store(*fFontContainer);
  // Counts the selected anchors that are set and still referenced. The count only decides whether
  // to ask, so with three anchors selected and one referenced there is a single question for all
  // three.
  int32_t referenced = 0;
  for (const TAnchorSelectionItem& item : aGlyph.AnchorSelection().Items()) {
    const TOTGPOSAnchor* anchor = store.Find(aGlyph, aFontMaster, KeyOf(item));
    if (TOTGPOSAnchor::IsSet(anchor) && anchor->RefCount() > 0) ++referenced;
  }
  // Asked before the undo group opens, so a refusal leaves no trace in the history. False tells
  // the caller that nothing was deleted; without referenced anchors there is no question at all.
  if (referenced > 0 && !ConfirmDeleteAnchor()) return false;
  UndoBeginUpdate("Delete Anchors");
  try {
    DoDeleteAnchors(aGlyph, aFontMaster);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
  return true;
}

bool TTrueTypeFontManager::ConfirmDeleteAnchor() {
  // The writable settings win when they are present; otherwise the application-wide ones decide.
  // With the warning off, the deletion counts as confirmed.
  const bool warn =
      fWritableAppSettings ? fWritableAppSettings->WarnBeforeAnchorDelete : AppSettings().WarnBeforeAnchorDelete;
  if (!warn) return true;
  RegisterAnchorTexts();
  const TWideWarningAnswer answer = DocumentUI().ShowWideWarning(
      TranslateSnippet(kConfirmDeleteAnchorsCaption), TranslateSnippet(kConfirmDeleteAnchorsMessage), true);
  // An answer other than Yes returns before the setting is stored, so the ShowAgain choice takes
  // effect only together with a confirmed deletion.
  if (answer.ModalResult != mrYes) return false;
  // Without writable settings the choice has nowhere to go, and the question comes up again next
  // time.
  if (fWritableAppSettings) fWritableAppSettings->WarnBeforeAnchorDelete = answer.ShowAgain;
  return true;
}

// ---------------------------------------------------------------------------
// Do steps

void TTrueTypeFontManager::DoAddAnchor(TGlyphContainer& aGlyph, TFontMaster& aFontMaster, TAnchorClass& aClass,
                                       bool aMark, int32_t aComponentIndex, int32_t aX, int32_t aY) {
  const TAnchorStore store(*fFontContainer);
  const TAnchorKey key{store.IndexOf(aClass), aMark, aComponentIndex};
  CheckComponentIndex(aComponentIndex);
  CheckCoordinates(aX, aY);
  // Looked up before ForceAnchor, after which the key holds an anchor in either case. The result
  // decides which callback undoes the add: removing the key or restoring its former anchor.
  TOTGPOSAnchor* existing = store.Anchors.FindAnchor(&aGlyph, &aClass, aMark, aComponentIndex, &aFontMaster);
  TMemoryStream* s = nullptr;
  if (existing) {
    // The key held an anchor: its undo puts that anchor back rather than
    // deleting the key.
    s = fUndoRedoRepeat->Add(
        [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestoreAnchorReplace(aSender, aRecord); });
    WriteHeaderAnchorLayer(*s, aGlyph, aFontMaster);
    WriteKey(*s, key);
    // The old values must be written before the setters below run, as those work on the anchor of
    // the same key. The null flag is kept too, because the add clears it.
    WriteInt32(*s, existing->XCoord());
    WriteInt32(*s, existing->YCoord());
    WriteBoolean(*s, existing->IsNULL());
  } else {
    s = fUndoRedoRepeat->Add(
        [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestoreAnchorRemove(aSender, aRecord); });
    WriteHeaderAnchorLayer(*s, aGlyph, aFontMaster);
    WriteKey(*s, key);
  }
  // Closes both record layouts. It has to come before the next statement, which may change the
  // calculated type that undo must bring back.
  WriteType(*s, aGlyph.OTTypeCalc());
  // A mark anchor makes a glyph of automatic type a mark by calculation. A glyph with an
  // explicitly chosen type, or an add with aMark false, keeps its calculated type.
  if (aMark && aGlyph.OTType() == TGlyphOpenTypeType::gotAuto) aGlyph.SetOTTypeCalc(TGlyphOpenTypeType::gotMark);
  TOTGPOSAnchor* anchor = store.Anchors.ForceAnchor(&aGlyph, &aClass, aMark, aComponentIndex, &aFontMaster);
  // The key may have held a null anchor; without this reset it would get the new coordinates and
  // still count as null.
  anchor->SetIsNULL(false);
  anchor->SetXCoord(static_cast<int16_t>(aX));
  anchor->SetYCoord(static_cast<int16_t>(aY));
  // Uses the recorded key, whose class index is in the form the selection stores, so the new
  // anchor can be found again through KeyOf.
  SelectOnly(aGlyph, key);
  aGlyph.AnchorsChanged();
  fFontContainer->AnchorsChanged();
}

void TTrueTypeFontManager::DoModifyAnchor(TGlyphContainer& aGlyph, TFontMaster& aFontMaster,
                                          int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex, int32_t aX,
                                          int32_t aY) {
  const TAnchorStore store(*fFontContainer);
  const TAnchorKey key{aAnchorClassIndex, aMark, aComponentIndex};
  TOTGPOSAnchor* anchor = store.Find(aGlyph, aFontMaster, key);
  // Returns before a record is added: a position record for a key without an anchor could only end
  // in a misfit when replayed.
  if (!anchor) return;
  CheckCoordinates(aX, aY);
  TMemoryStream* s = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestoreAnchorPosition(aSender, aRecord); });
  WriteHeaderAnchorLayer(*s, aGlyph, aFontMaster);
  WriteKey(*s, key);
  // Records the position before the move. Moving from (100, 200) to (120, 200) stores 100 and 200;
  // undo sets these and records 120 and 200 for redo. The null flag is neither recorded nor
  // changed.
  WriteInt32(*s, anchor->XCoord());
  WriteInt32(*s, anchor->YCoord());
  anchor->SetXCoord(static_cast<int16_t>(aX));
  anchor->SetYCoord(static_cast<int16_t>(aY));
  aGlyph.AnchorsChanged();
}

void TTrueTypeFontManager::DoDeleteAnchors(TGlyphContainer& aGlyph, TFontMaster& aFontMaster) {
  const TAnchorStore store(*fFontContainer);
  TAnchorSelection& selection = aGlyph.EditAnchorSelection();
  // Runs on the glyph's own selection before the keys are copied from it. Each key that remains
  // needs an anchor, as FittingAnchor below raises for one that has none.
  store.Anchors.ValidateSelection(&aGlyph, selection, &aFontMaster);
  // Keys whose class is gone have no anchor either.
  std::vector<TAnchorKey> keys;
  // The loops below walk this copy, so they do not depend on the glyph's selection staying
  // unchanged while its anchors are deleted.
  for (const TAnchorSelectionItem& item : selection.Items()) keys.push_back(KeyOf(item));
  TMemoryStream* s = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestoreAnchorsInsert(aSender, aRecord); });
  WriteHeaderAnchorLayer(*s, aGlyph, aFontMaster);
  // The selection goes first because its count tells RestoreAnchorsInsert how many pairs follow.
  // Two anchors give the selection, then X and Y of the first, then X and Y of the second; pairs
  // and items are matched by position alone.
  selection.SaveToStream(*s);
  for (const TAnchorKey& key : keys) {
    const TOTGPOSAnchor& anchor = store.FittingAnchor(aGlyph, aFontMaster, key);
    WriteInt32(*s, anchor.XCoord());
    WriteInt32(*s, anchor.YCoord());
  }
  // A separate loop, so that all positions are recorded before the first anchor goes. If
  // FittingAnchor raises above, no anchor has been deleted yet.
  for (const TAnchorKey& key : keys) store.Delete(aGlyph, aFontMaster, key);
  selection.Clear();
  fFontContainer->AnchorsChanged();
}

// ---------------------------------------------------------------------------
// Callbacks

void TTrueTypeFontManager::RestoreAnchorRemove(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  const TAnchorStore store(*fFontContainer);
  TGlyphContainer* glyph = nullptr;
  TFontMaster* master = nullptr;
  ReadHeaderAnchorLayer(aRecord, glyph, master);
  const TAnchorKey key = ReadKey(aRecord);
  const TGlyphOpenTypeType calc = ReadFittingType(aRecord);
  // Checked before Add, so a misfit leaves no opposite record behind. The reference is good only
  // until Delete below, which is why the coordinates are written first.
  const TOTGPOSAnchor& anchor = store.FittingAnchor(*glyph, *master, key);
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreAnchorInsert(aSender, aStream); });
  WriteHeaderAnchorLayer(*out, *glyph, *master);
  WriteKey(*out, key);
  WriteInt32(*out, anchor.XCoord());
  WriteInt32(*out, anchor.YCoord());
  // Current type out, recorded type in. If the add had turned the glyph into gotMark, the new
  // record carries gotMark for redo and the glyph gets its earlier type back.
  WriteType(*out, glyph->OTTypeCalc());
  glyph->SetOTTypeCalc(calc);
  store.Delete(*glyph, *master, key);
  glyph->ClearAnchorSelection();
  fFontContainer->AnchorsChanged();
}

// The counterpart of RestoreAnchorRemove: each reads the record the other writes, so undo and redo
// of an add alternate between the two.
void TTrueTypeFontManager::RestoreAnchorInsert(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  const TAnchorStore store(*fFontContainer);
  TGlyphContainer* glyph = nullptr;
  TFontMaster* master = nullptr;
  ReadHeaderAnchorLayer(aRecord, glyph, master);
  const TAnchorKey key = ReadKey(aRecord);
  const int32_t x = ReadFittingCoordinate(aRecord);
  const int32_t y = ReadFittingCoordinate(aRecord);
  const TGlyphOpenTypeType calc = ReadFittingType(aRecord);
  // Called for its exception. Force checks the class as well, but only after the opposite record
  // has been added and the glyph's type changed.
  store.FittingClass(key);
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreAnchorRemove(aSender, aStream); });
  WriteHeaderAnchorLayer(*out, *glyph, *master);
  WriteKey(*out, key);
  // This record needs no coordinates: RestoreAnchorRemove takes them from the anchor itself when
  // it runs.
  WriteType(*out, glyph->OTTypeCalc());
  glyph->SetOTTypeCalc(calc);
  TOTGPOSAnchor& anchor = store.Force(*glyph, *master, key);
  anchor.SetIsNULL(false);
  anchor.SetXCoord(static_cast<int16_t>(x));
  anchor.SetYCoord(static_cast<int16_t>(y));
  SelectOnly(*glyph, key);
  glyph->AnchorsChanged();
  fFontContainer->AnchorsChanged();
}

// Its own inverse. Suppose a null anchor at (10, 20) was overwritten by an add at (50, 60): undo
// records 50, 60, false and restores 10, 20, true; redo runs the same code and swaps them back.
void TTrueTypeFontManager::RestoreAnchorReplace(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  const TAnchorStore store(*fFontContainer);
  TGlyphContainer* glyph = nullptr;
  TFontMaster* master = nullptr;
  ReadHeaderAnchorLayer(aRecord, glyph, master);
  const TAnchorKey key = ReadKey(aRecord);
  const int32_t x = ReadFittingCoordinate(aRecord);
  const int32_t y = ReadFittingCoordinate(aRecord);
  const bool isNull = ReadBoolean(aRecord);
  const TGlyphOpenTypeType calc = ReadFittingType(aRecord);
  TOTGPOSAnchor& anchor = store.FittingAnchor(*glyph, *master, key);
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreAnchorReplace(aSender, aStream); });
  WriteHeaderAnchorLayer(*out, *glyph, *master);
  WriteKey(*out, key);
  // The present state has to be written before the setters below overwrite the same anchor, or the
  // next replay would restore the values just set.
  WriteInt32(*out, anchor.XCoord());
  WriteInt32(*out, anchor.YCoord());
  WriteBoolean(*out, anchor.IsNULL());
  WriteType(*out, glyph->OTTypeCalc());
  anchor.SetXCoord(static_cast<int16_t>(x));
  anchor.SetYCoord(static_cast<int16_t>(y));
  anchor.SetIsNULL(isNull);
  glyph->SetOTTypeCalc(calc);
  SelectOnly(*glyph, key);
  glyph->AnchorsChanged();
  fFontContainer->AnchorsChanged();
}

// Also its own inverse, but for a move: only the coordinates are swapped, while the glyph's type
// and the null flag stay as they are.
void TTrueTypeFontManager::RestoreAnchorPosition(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  const TAnchorStore store(*fFontContainer);
  TGlyphContainer* glyph = nullptr;
  TFontMaster* master = nullptr;
  ReadHeaderAnchorLayer(aRecord, glyph, master);
  const TAnchorKey key = ReadKey(aRecord);
  const int32_t x = ReadFittingCoordinate(aRecord);
  const int32_t y = ReadFittingCoordinate(aRecord);
  // A history that names an anchor no longer there does not fit the font.
  TOTGPOSAnchor& anchor = store.FittingAnchor(*glyph, *master, key);
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreAnchorPosition(aSender, aStream); });
  WriteHeaderAnchorLayer(*out, *glyph, *master);
  WriteKey(*out, key);
  WriteInt32(*out, anchor.XCoord());
  WriteInt32(*out, anchor.YCoord());
  SelectOnly(*glyph, key);
  anchor.SetXCoord(static_cast<int16_t>(x));
  anchor.SetYCoord(static_cast<int16_t>(y));
  glyph->AnchorsChanged();
}

void TTrueTypeFontManager::RestoreAnchorsInsert(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  const TAnchorStore store(*fFontContainer);
  TGlyphContainer* glyph = nullptr;
  TFontMaster* master = nullptr;
  ReadHeaderAnchorLayer(aRecord, glyph, master);
  TAnchorSelection selection;
  ReadFittingSelection(aRecord, store, selection);
  std::vector<std::pair<int32_t, int32_t>> positions;
  // The record has no count of its own for the pairs; there is one per selected item. They are all
  // read and range-checked before the opposite record is added.
  for (int32_t i = 0; i < selection.Count(); ++i) {
    const int32_t x = ReadFittingCoordinate(aRecord);
    const int32_t y = ReadFittingCoordinate(aRecord);
    positions.emplace_back(x, y);
  }
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreAnchorsRemove(aSender, aStream); });
  WriteHeaderAnchorLayer(*out, *glyph, *master);
  // The selection alone is enough for RestoreAnchorsRemove, which reads the positions from the
  // live anchors.
  selection.SaveToStream(*out);
  glyph->EditAnchorSelection().Assign(selection);
  for (int32_t i = 0; i < selection.Count(); ++i) {
    // Item i belongs to pair i, the order in which DoDeleteAnchors and RestoreAnchorsRemove write
    // them.
    TOTGPOSAnchor& anchor = store.Force(*glyph, *master, KeyOf(selection[i]));
    anchor.SetIsNULL(false);
    anchor.SetXCoord(static_cast<int16_t>(positions[static_cast<size_t>(i)].first));
    anchor.SetYCoord(static_cast<int16_t>(positions[static_cast<size_t>(i)].second));
  }
  glyph->AnchorsChanged();
  fFontContainer->AnchorsChanged();
}

void TTrueTypeFontManager::RestoreAnchorsRemove(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  const TAnchorStore store(*fFontContainer);
  TGlyphContainer* glyph = nullptr;
  TFontMaster* master = nullptr;
  ReadHeaderAnchorLayer(aRecord, glyph, master);
  TAnchorSelection selection;
  ReadFittingSelection(aRecord, store, selection);
  // Finding all anchors first proves that each exists before the opposite record is started. The
  // pointers are used only up to the delete loop, which ends the life of what they point to.
  std::vector<const TOTGPOSAnchor*> anchors;
  for (const TAnchorSelectionItem& item : selection.Items())
    anchors.push_back(&store.FittingAnchor(*glyph, *master, KeyOf(item)));
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreAnchorsInsert(aSender, aStream); });
  WriteHeaderAnchorLayer(*out, *glyph, *master);
  selection.SaveToStream(*out);
  for (const TOTGPOSAnchor* anchor : anchors) {
    WriteInt32(*out, anchor->XCoord());
    WriteInt32(*out, anchor->YCoord());
  }
  // Walks the local selection read from the record, so the glyph's own selection plays no part in
  // what is deleted and can be cleared afterwards.
  for (const TAnchorSelectionItem& item : selection.Items()) store.Delete(*glyph, *master, KeyOf(item));
  glyph->ClearAnchorSelection();
  fFontContainer->AnchorsChanged();
}

}  // namespace vc
