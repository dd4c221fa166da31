#pragma once
// Editing the named instances of a variable font (stFont): adding one at a
// location, deleting the selected ones, and regenerating the whole list
// from the STAT axis values.
//
// Records (int32 little-endian; index list = int32 count and the values):
// - addition: the perform writes nothing; its undo writes the removed
//   instance's coordinates (int32 count, single-precision values), from
//   which the redo derives the names and classes again;
// - deletion (DeleteInstances): the index list (ascending), then the
//   project record of each listed instance; its undo writes the index list;
// - generation, both directions: the whole instance list (project form).
// A recorded index that does not fit the instance list raises the undo
// history misfit before anything changes.

#include "document/font_actions.h"
#include "fontdata/var_tuple.h"

namespace vc {

class TIntegerList;

class TActionFontInstancesAdd : public TActionBase {
public:
  using TActionBase::TActionBase;

  // The design coordinates of the new instance, one per axis in use.
  TVarCoordinates fCoordinates;

  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;

  // Appends the instance at fCoordinates, selected and included, named
  // after the master there (else the coordinates' display name), with
  // weight and width classes from its "wght" and "wdth" coordinates; the
  // font then shows that location.
  void AddInstanceAtCoordinates();
};

class TActionFontInstancesDelete : public TActionBase {
public:
  using TActionBase::TActionBase;

  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;

  // Writes the deletion record of the listed instances (ascending indexes)
  // and deletes them.
  void DeleteInstances(TStream& aStream, const TIntegerList& aList);
};

class TActionFontInstancesGenerate : public TActionBase {
public:
  using TActionBase::TActionBase;

  void PerformFont(TStream& aStream) override;
  // Swaps the recorded list with the current one; also the redo.
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
