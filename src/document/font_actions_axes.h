#pragma once
// Editing the font's list of variation axes (stFont): adding an axis (a
// registered or custom one in use, or a global one that is not part of the
// design space), deleting the selected axes, and moving the selected axis
// one place up or down.
//
// Records (int32 little-endian; index list = int32 count and the values):
// - addition: the perform writes nothing; its undo writes the removed
//   axis's tag (4 bytes, blank padded) and a Boolean, true for a global
//   axis; the redo derives the coordinates again from the tag;
// - deletion (DeleteAxes): the index list (ascending); per listed axis a
//   Boolean global flag and its project record; then the font's axis undo
//   block (master locations, instance coordinates, the STAT values on the
//   deleted axes and the feature variations' conditions);
// - undo of a deletion: the index list;
// - move, both directions: int32 from-index, int32 to-index.
// A recorded index that does not fit the axis list raises the undo
// history misfit before anything changes.

#include "document/font_actions.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_stream_helpers.h"

namespace vc {

class TIntegerList;

class TActionFontAxesAdd : public TActionBase {
public:
  using TActionBase::TActionBase;

  // At most four characters; empty for a custom or global axis.
  TTag fAxisTag;
  bool fIsGlobal = false;

  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;

  // Appends the axis, selected, named from its tag. An axis in use gets a
  // coordinate in every master and instance; for "wght", "wdth", "opsz",
  // "ital" and "slnt" (compared exactly) it is derived from the instances'
  // classes, the italic angle and the masters' namesake instances; any
  // other tag leaves 0.
  void AddAxis(const TTag& aTag, bool aIsGlobal);
};

class TActionFontAxesDelete : public TActionBase {
public:
  using TActionBase::TActionBase;

  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;

  // Writes the deletion record of the listed axes (ascending indexes) and
  // deletes them with their coordinates and STAT values.
  void DeleteAxes(TStream& aStream, const TIntegerList& aList);
};

class TActionFontAxisOrder : public TActionBase {
public:
  using TActionBase::TActionBase;

  // oaUp moves the first selected axis one place up; any other value one
  // place down.
  TOrderAction fOrderAction = TOrderAction::oaUp;

  // "Axis " and the caption of fOrderAction ("Axis Move Up").
  std::string GetName() const override;
  // Refused (nothing recorded) without a selected axis, or when the axis
  // cannot move that way.
  bool Perform() override;
  void PerformFont(TStream& aStream) override;
  // Moves the axis back; also the redo.
  void UndoFont(TStream& aIn, TStream& aOut) override;

  void MoveAxis(int32_t aFrom, int32_t aTo);

private:
  // The positions of the step; false when there is none.
  bool Positions(int32_t& aFrom, int32_t& aTo) const;
};

}  // namespace vc
