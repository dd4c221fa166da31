#pragma once
// Two font-wide actions on values every primary master holds in its
// metrics: recomputing one group of font metrics from the glyphs, and
// editing the font's gasp ranges, whose upper limits of the first ten
// ranges every primary master keeps in its slots f_gsp0 ... f_gsp9 (so a
// variable font can vary them). Intermediate masters are never touched.
//
// Records (int32 little-endian), the same in both directions:
// - metrics state: per primary master in list order its TVariationMetrics
//   and then its TMetricsExtended project record;
// - gasp state: the range list (TGaspRanges::SaveToStream), then per
//   primary master in list order its ten slots.
// Undo and redo swap the recorded state with the current one.

#include "document/font_actions.h"

namespace vc {

class TActionFontMastersCalc : public TActionBase {
public:
  using TActionBase::TActionBase;

  TCalcProperty fCalcProperty = TCalcProperty::cpMetricsHorizontal;

  // "Calculate " and the group's caption.
  std::string GetName() const override;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

class TActionFontMastersGaspRange : public TActionBase {
public:
  using TActionBase::TActionBase;

  int32_t fRangeMaxPPEM = 0;
  TRangeAction fRangeAction = TRangeAction::raAdd;
  int32_t fRangeGaspBehavior = 0;
  int32_t fRangeIndex = 0;

  // Refuses raChange with fRangeIndex outside the ranges.
  bool Perform() override;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;

  void SaveGaspState(TStream& aStream);
  // Replaces the ranges and the primary masters' slots by the recorded
  // ones; raises EReadException, with nothing changed, on a short record.
  void LoadGaspState(TStream& aStream);
  // The selected new range (fRangeMaxPPEM, fRangeGaspBehavior) appended
  // and sorted in, for every master.
  void AddNewRange();
  // The range at fRangeIndex gets fRangeGaspBehavior; its limit the font's
  // list takes when the default master is selected, the selected primary
  // masters take in their slots.
  void ChangeRange();
  // Deletes the selected ranges, then FixLastRange.
  void DeleteSelectedRanges();
  // Deletes the range at aIndex; every primary master's slots above it
  // move down one (slot 9 keeps its value).
  void DeleteRange(int32_t aIndex);
  // The default ranges: 8, 17 and 65535 pixels per em with behaviours 10,
  // 5 and 15, copied into every primary master's slots.
  void GenerateRanges();
  // The last range's limit becomes 65535, in the list and in every primary
  // master's slot of that position.
  void FixLastRange();
  // The range at aIndex gets limit aValue in the list (when aForAll or the
  // default master is selected) and in the slot of every selected primary
  // master (of every primary master when aForAll); then the ranges are
  // sorted by limit and every primary master's slots follow the new order.
  void SetRangeLimit(int32_t aIndex, int32_t aValue, bool aForAll);
};

}  // namespace vc
