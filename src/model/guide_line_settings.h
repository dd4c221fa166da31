#pragma once
// The guidelines of the glyph editor, kept per project: horizontal lines
// (a y value), vertical lines (an x value) and diagonal lines (through a
// point at an angle, or through two points), with the look and behaviour
// of all of them (shown, snapped to, locked, style, colour). The editor
// paints and snaps with them; the guideline dialogs change them. Stored in
// section GUID of the project's PSET block, or as a file of its own.
//
// Every change of a list or of a guideline in it reports to the list's
// OnChange, and the lists report to TGuideLineSettings, which reports to
// its own OnChange; update brackets gather reports into one. Values are
// whole font units; at most 65,535 guidelines of each kind are kept.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;
class TGuideLineList;
class TGuideLineSettings;

// The most guidelines of one kind.
inline constexpr int32_t cMaxGuidelinesPerKind = 65535;

class TGuideline {
public:
  TGuideline(TGuideLineList* aParent, TGuideType aGuideType) : fParent(aParent), fGuideType(aGuideType) {}
  virtual ~TGuideline() = default;
  TGuideline(const TGuideline&) = delete;
  TGuideline& operator=(const TGuideline&) = delete;

  TGuideType GuideType() const { return fGuideType; }
  // The guideline as the line through two points (Left, Top) and (Right,
  // Bottom).
  virtual TDoubleRect GetLine() const = 0;
  // "Horizontal: Y = 100" and the like.
  virtual std::string ToString() const = 0;
  // "Y = 100" and the like.
  virtual std::string LocationToStr() const = 0;
  // Moves the guideline without reporting a change.
  virtual void Move(int32_t aDx, int32_t aDy) = 0;
  // "Horizontal", "Vertical" or "Diagonal".
  std::string TypeToStr() const;
  // The intersection with a line; false when there is none or both lie on
  // one line.
  bool CalcCrossPoint(const TDoubleRect& aLine, TCoordinatePoint& aCrossPoint) const;
  // The foot of the perpendicular from aPoint; the line's first point when
  // the line is degenerate (a diagonal through two equal points).
  TCoordinatePoint NearestPointOnGuideline(const TCoordinatePoint& aPoint) const;

protected:
  void Changed();

  TGuideLineList* fParent;
  TGuideType fGuideType;
};

class TGuidelineHorizontal : public TGuideline {
public:
  explicit TGuidelineHorizontal(TGuideLineList* aParent) : TGuideline(aParent, TGuideType::gtHorizontal) {}
  int32_t YValue() const { return fYValue; }
  void SetYValue(int32_t aValue);
  int32_t Value() const { return fYValue; }
  TDoubleRect GetLine() const override;
  std::string ToString() const override;
  std::string LocationToStr() const override;
  void Move(int32_t aDx, int32_t aDy) override;

private:
  int32_t fYValue = 0;
};

class TGuidelineVertical : public TGuideline {
public:
  explicit TGuidelineVertical(TGuideLineList* aParent) : TGuideline(aParent, TGuideType::gtVertical) {}
  int32_t XValue() const { return fXValue; }
  void SetXValue(int32_t aValue);
  int32_t Value() const { return fXValue; }
  TDoubleRect GetLine() const override;
  std::string ToString() const override;
  std::string LocationToStr() const override;
  void Move(int32_t aDx, int32_t aDy) override;

private:
  int32_t fXValue = 0;
};

class TGuidelineDiagonal : public TGuideline {
public:
  explicit TGuidelineDiagonal(TGuideLineList* aParent) : TGuideline(aParent, TGuideType::gtDiagonalAngle) {}

  // gtDiagonalAngle: the stored angle; gtDiagonalPoints: the direction from
  // Point1 to Point2 in degrees counter-clockwise from the x axis, in
  // [0, 360) (90 for equal points).
  double Angle() const;
  // A different value is stored, makes the type gtDiagonalAngle and
  // reports.
  void SetAngle(double aValue);
  const TPoint& Point1() const { return fPoint1; }
  const TPoint& Point2() const { return fPoint2; }
  void SetPoint1(const TPoint& aValue);
  void SetPoint2(const TPoint& aValue);
  void SetGuideType(TGuideType aValue);
  TDoubleRect GetLine() const override;
  std::string ToString() const override;
  std::string LocationToStr() const override;
  void Move(int32_t aDx, int32_t aDy) override;

private:
  double fAngle = 0;
  TPoint fPoint1;
  TPoint fPoint2;
};

// The base of the three lists: an update bracket and the change report.
class TGuideLineList {
public:
  using TOnGuideLineChanged = std::function<void()>;

  virtual ~TGuideLineList() = default;

  void SetOnChange(TOnGuideLineChanged aHandler) { fOnChange = std::move(aHandler); }
  void BeginUpdate() { ++fUpdateCount; }
  // Closes a bracket; reports when the last one closes.
  void EndUpdate();
  void EndUpdateNoNotify();
  // Reports unless a bracket is open.
  void Changed();

private:
  TOnGuideLineChanged fOnChange;
  int32_t fUpdateCount = 0;
};

// Horizontal or vertical guidelines: one whole value each.
template <typename TItem>
class TGuidelinesAxis : public TGuideLineList {
public:
  int32_t Count() const { return static_cast<int32_t>(fGuideLineList.size()); }
  // Raises std::out_of_range outside the list.
  TItem& Get(int32_t aIndex) const { return *fGuideLineList.at(static_cast<size_t>(aIndex)); }
  // Appends a guideline at aValue rounded to the nearest integer (halves to
  // even) and reports once. nullptr (and no change) for a value that is not
  // finite or not a 32-bit integer, and when the list is full.
  TItem* Add(double aValue);
  // The first guideline whose value equals aValue within 1e-7, or nullptr.
  TItem* Find(double aValue) const;
  TItem* Force(double aValue);
  void Delete(int32_t aIndex);
  bool Remove(const TGuideline* aGuideline);
  void Clear();
  // The index of the last guideline strictly between the bounds; -1 when
  // none.
  int32_t PositionAtGuideLine(double aLow, double aHigh) const;
  // Clears, then reads a 16-bit big-endian count and as many doubles as the
  // stream still holds of them; values that are not finite or not 32-bit
  // integers are skipped. Never raises and does not report.
  void LoadFromStream(TStream& aStream);
  // Raises EWriteException above cMaxGuidelinesPerKind guidelines.
  void SaveToStream(TStream& aStream) const;

protected:
  std::vector<std::unique_ptr<TItem>> fGuideLineList;
};

class TGuidelinesHorizontal : public TGuidelinesAxis<TGuidelineHorizontal> {
public:
  // By YValue, highest first.
  void SortByValue();
};

class TGuidelinesVertical : public TGuidelinesAxis<TGuidelineVertical> {
public:
  // By XValue, lowest first.
  void SortByValue();
};

class TGuidelinesDiagonal : public TGuideLineList {
public:
  int32_t Count() const { return static_cast<int32_t>(fGuideLineList.size()); }
  TGuidelineDiagonal& Get(int32_t aIndex) const { return *fGuideLineList.at(static_cast<size_t>(aIndex)); }
  // Appends a guideline (points, then angle, then type) and reports once;
  // nullptr when the list is full.
  TGuidelineDiagonal* Add(const TPoint& aPoint1, const TPoint& aPoint2, double aAngle, TGuideType aGuideType);
  TGuidelineDiagonal* Duplicate(int32_t aIndex);
  void Delete(int32_t aIndex);
  bool Remove(const TGuideline* aGuideline);
  void Clear();
  // The guideline whose closest point to aPoint is nearest and nearer than
  // aMaxDistance, with that point; false when none.
  bool GuidelineAtPos(const TCoordinatePoint& aPoint, double aMaxDistance, int32_t& aIndex,
                      TCoordinatePoint& aCrossPoint) const;
  // The index of the guideline nearest to aPoint when below aMaxDistance;
  // -1 when none. Earlier guidelines win ties.
  int32_t PositionAtGuideLine(const TCoordinatePoint& aPoint, double aMaxDistance) const;
  // Angle guidelines before point guidelines; angles ascending; points by
  // Point1.X up, Point1.Y down, Point2.X up, Point2.Y down.
  void SortByValue();
  // Like the axis lists; entries with values that are not finite, not
  // 32-bit integers or of no guideline type are skipped.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

private:
  std::vector<std::unique_ptr<TGuidelineDiagonal>> fGuideLineList;
};

using TGuideLineSettingChanged = std::function<void(TGuideLineSettings& aSender)>;

class TGuideLineSettings : public TObjectEx {
public:
  TGuideLineSettings();
  ~TGuideLineSettings() override;
  TGuideLineSettings(const TGuideLineSettings&) = delete;
  TGuideLineSettings& operator=(const TGuideLineSettings&) = delete;

  TGuidelinesDiagonal& GuidelinesDiagonal() { return fGuidelinesDiagonal; }
  TGuidelinesHorizontal& GuidelinesHorizontal() { return fGuidelinesHorizontal; }
  TGuidelinesVertical& GuidelinesVertical() { return fGuidelinesVertical; }
  bool ShowGuideLines() const { return fShowGuidelines; }
  bool SnapGuideLines() const { return fSnapGuideLines; }
  bool LockGuideLines() const { return fLockGuideLines; }
  TGuideLineStyle GuideLineStyle() const { return fGuideLineStyle; }
  int32_t GuideColor() const { return fGuideColor; }
  // Setters store a changed value and report.
  void SetShowGuideLines(bool aValue);
  void SetSnapGuideLines(bool aValue);
  void SetLockGuideLines(bool aValue);
  void SetGuideLineStyle(TGuideLineStyle aValue);
  void SetGuideColor(int32_t aValue);
  void SetOnChange(TGuideLineSettingChanged aHandler) { fOnChange = std::move(aHandler); }

  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();
  // Reports unless a bracket is open.
  void Changed();

  // Copies the other settings through their stored form; reports once.
  void Assign(TGuideLineSettings& aSource);
  // Removes and frees the guideline from the list of its kind.
  bool RemoveGuideline(const TGuideline* aGuideline);
  void Clear();

  // The GUID section. Reading raises EReadException when the header is
  // short (nothing changes then); the lists read what the stream holds.
  // Does not report.
  void LoadFromStream(TStream& aStream);
  // Raises EWriteException when a list holds too many guidelines.
  void SaveToStream(TStream& aStream);
  void LoadFromFile(const std::string& aFileName);
  // Saves atomically.
  void SaveToFile(const std::string& aFileName);

private:
  TGuidelinesDiagonal fGuidelinesDiagonal;
  TGuidelinesHorizontal fGuidelinesHorizontal;
  TGuidelinesVertical fGuidelinesVertical;
  bool fShowGuidelines = true;
  bool fSnapGuideLines = false;
  bool fLockGuideLines = false;
  TGuideLineStyle fGuideLineStyle = TGuideLineStyle::glsLine;
  int32_t fGuideColor = 0;
  TGuideLineSettingChanged fOnChange;
  int32_t fUpdateCount = 0;
};

}  // namespace vc
