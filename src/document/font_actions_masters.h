#pragma once
// Changing the font's list of masters: adding masters (a blank one, one at a
// location of the design space, or copies of another open font's masters),
// deleting the selected masters with their glyph layers, and choosing the
// default master. All of them work on the whole font (stFont).
//
// An addition and a deletion are exact inverses and share two helpers of
// TActionFontMastersGeneric:
// - the master index list: the indexes of the added or restored masters,
//   ascending (an int32 count, then the values);
// - the master deletion record (DeleteMasters): the index list, one master
//   project record per listed index, then the glyph layers of those masters
//   and the feature set's data for them (SaveToUndoStreamMasters).
// Masters are recreated from their project records, so their identifier,
// name, colour, location, metrics and note survive any number of replays.
// A recorded index that does not fit the master list raises the undo
// history misfit before anything changes.

#include "document/font_actions.h"

namespace vc {

class TFontMaster;
class TFontMasters;
class TIntegerList;
class TVarTuple;

class TActionFontMastersGeneric : public TActionBase {
public:
  using TActionBase::TActionBase;

protected:
  // Writes the deletion record of the listed masters (ascending indexes)
  // and deletes them with their glyph layers and feature data; the master
  // selection is then empty.
  void DeleteMasters(TStream& aStream, const TIntegerList& aList);
  // Reads a deletion record, puts the masters back at their positions with
  // their glyph layers, selects exactly them and writes the index list to
  // aOut.
  void RestoreMasters(TStream& aIn, TStream& aOut);
  // Reads an index list whose entries are ascending positions of existing
  // masters; raises the misfit otherwise.
  void ReadExistingMasters(TStream& aIn, TIntegerList& aList);
};

class TActionFontMastersAdd : public TActionFontMastersGeneric {
public:
  using TActionFontMastersGeneric::TActionFontMastersGeneric;

  // Set by the caller before the perform (none owned, each may be null):
  // all null adds a blank master; a source font alone copies all its
  // masters; with a source master only that one; a source font with a
  // tuple (the document's own font) adds a master at that location.
  TFontContainer* fFontContainerSrc = nullptr;
  TFontMaster* fFontMasterSrc = nullptr;
  TVarTuple* fTuple = nullptr;

  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;

  // A new master at the default master's location with its metrics,
  // selected and coloured.
  TFontMaster* AddSelectedMaster();
  // Copies aSourceMaster of aSourceMasters (another font's list) into this
  // font: location from the source's named instance and location, metrics,
  // note, a unique name, and the glyph layers (into empty layers only).
  void ImportSourceMaster(TFontMasters& aSourceMasters, TFontMaster& aSourceMaster);
  // A master at aTuple whose metrics, glyph layers and feature data are
  // interpolated from the other masters.
  void AddMasterAtTuple(const TVarTuple& aTuple);
};

class TActionFontMastersDelete : public TActionFontMastersGeneric {
public:
  using TActionFontMastersGeneric::TActionFontMastersGeneric;

  // Deletes the selected masters except the default master (an empty step
  // when only the default master is selected).
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;
};

class TActionFontMastersSetAsDefault : public TActionBase {
public:
  using TActionBase::TActionBase;

  // Refused (nothing recorded) when no master is selected.
  bool Perform() override;
  // Records the former default master's index, then makes the first
  // selected master the default (primary when it was intermediate).
  void PerformFont(TStream& aStream) override;
  // Swaps the recorded default with the current one; also the redo.
  void UndoFont(TStream& aIn, TStream& aOut) override;

private:
  void MakeDefault(TFontMaster& aMaster);
};

}  // namespace vc
