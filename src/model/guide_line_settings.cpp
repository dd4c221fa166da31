/*
 * Keeps horizontal, vertical and diagonal guidelines in three lists, answers position queries on
 * them and stores them with their display settings. A change travels from a guideline through
 * fParent to its list, from there through the list's handler to TGuideLineSettings, and on to the
 * outside handler. Lists and settings each have an update counter, and a notification gets through
 * only when the counters on its way are zero. Loading fills the lists without notifying, so a
 * caller that needs a notification has to cause it, as Assign does.
 */
#include "model/guide_line_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "geometry/intersecting.h"
#include "model/project_stream_io.h"

namespace vc {

using namespace project_io;

namespace {

constexpr double cPi = 3.14159265358979323846;

std::string Int(int32_t aValue) { return std::to_string(aValue); }
// Three decimals with a "." whatever the locale.
std::string Fixed3(double aValue) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, aValue, std::chars_format::fixed, 3);
  return std::string(buf, result.ptr);
}

// A stored coordinate as a whole number; false when it is not finite or not
// a 32-bit integer once rounded.
bool StoredValueToInt(double aValue, int32_t& aInt) {
  // The finite test comes first because NaN and infinity have no integer value to round to. The
  // range is tested on the 64-bit result, since an overflow could not be seen after the cast:
  // 3000000000 is refused here.
  if (!std::isfinite(aValue)) return false;
  const int64_t v = RoundToInt(aValue);
  if (v < INT32_MIN || v > INT32_MAX) return false;
  aInt = static_cast<int32_t>(v);
  return true;
}

// Reads a double when the stream still holds one.
bool ReadDoubleIfAny(TStream& aStream, double& aValue) {
  // Testing the remaining bytes lets a list that is cut short end quietly with the values read so
  // far, instead of raising.
  if (aStream.Remaining() < 8) return false;
  aValue = ReadLE<double>(aStream);
  return true;
}

// A stream that ends before a list gives an empty list. Counts are big-endian, although the
// coordinates after them are little-endian.
uint16_t ReadCountIfAny(TStream& aStream) { return aStream.Remaining() < 2 ? 0 : ReadU16BE(aStream); }

void WriteCount(TStream& aStream, int32_t aCount) {
  // Tested before the cast to 16 bits, so a list over the limit raises instead of being written
  // with a truncated count.
  if (aCount > cMaxGuidelinesPerKind) throw EWriteException("Too many guidelines of one kind to be saved.");
  WriteU16BE(aStream, static_cast<uint16_t>(aCount));
}

}  // namespace

// ---- TGuideline ---------------------------------------------------------------

void TGuideline::Changed() {
  // A guideline without a parent list changes silently.
  if (fParent) fParent->Changed();
}

std::string TGuideline::TypeToStr() const {
  switch (fGuideType) {
    case TGuideType::gtHorizontal: return "Horizontal";
    case TGuideType::gtVertical: return "Vertical";
    default: return "Diagonal";
  }
}

bool TGuideline::CalcCrossPoint(const TDoubleRect& aLine, TCoordinatePoint& aCrossPoint) const {
  bool sameLine = false;
  // Coincident lines share no single crossing point, so sameLine turns the result into false.
  return TIntersecting::IntersectingFullLines(GetLine(), aLine, aCrossPoint, sameLine) && !sameLine;
}

TCoordinatePoint TGuideline::NearestPointOnGuideline(const TCoordinatePoint& aPoint) const {
  const TDoubleRect line = GetLine();
  // The second point is offset by the guideline's direction turned through 90 degrees. For the
  // guideline (0, 5)-(1, 5) and the point (3, 9) the perpendicular runs from (3, 9) to (3, 10) and
  // meets the guideline at (3, 5).
  const TDoubleRect perpendicular{aPoint.X, aPoint.Y, aPoint.X + (line.Top - line.Bottom),
                                  aPoint.Y + (line.Right - line.Left)};
  TCoordinatePoint foot;
  // Two equal end points give no direction and so no perpendicular; a diagonal defined by points
  // can be in that state. The shared point is the answer then.
  if (line.Left == line.Right && line.Top == line.Bottom) return line.TopLeft();
  if (!TIntersecting::IntersectingFullLines(line, perpendicular, foot)) return line.TopLeft();
  return foot;
}

void TGuidelineHorizontal::SetYValue(int32_t aValue) {
  if (fYValue == aValue) return;
  fYValue = aValue;
  Changed();
}
// Two points with the same Y are enough to give the direction; the X values 0 and 1 only keep them
// apart.
TDoubleRect TGuidelineHorizontal::GetLine() const { return {0, double(fYValue), 1, double(fYValue)}; }
std::string TGuidelineHorizontal::ToString() const { return "Horizontal: Y = " + Int(fYValue); }
std::string TGuidelineHorizontal::LocationToStr() const { return "Y = " + Int(fYValue); }
// Writes the field directly, so unlike SetYValue it does not notify. The caller has to announce
// the move if observers must know of it.
void TGuidelineHorizontal::Move(int32_t, int32_t aDy) { fYValue += aDy; }

void TGuidelineVertical::SetXValue(int32_t aValue) {
  if (fXValue == aValue) return;
  fXValue = aValue;
  Changed();
}
TDoubleRect TGuidelineVertical::GetLine() const { return {double(fXValue), 0, double(fXValue), 1}; }
std::string TGuidelineVertical::ToString() const { return "Vertical: X = " + Int(fXValue); }
std::string TGuidelineVertical::LocationToStr() const { return "X = " + Int(fXValue); }
void TGuidelineVertical::Move(int32_t aDx, int32_t) { fXValue += aDx; }

double TGuidelineDiagonal::Angle() const {
  // In the other modes the stored angle counts; with two points it is derived from them and fAngle
  // is ignored.
  if (fGuideType != TGuideType::gtDiagonalPoints) return fAngle;
  // Converting to double before subtracting keeps far-apart 32-bit coordinates from overflowing.
  const double dx = double(fPoint2.X) - fPoint1.X;
  const double dy = double(fPoint2.Y) - fPoint1.Y;
  double bearing;
  // The bearing is measured clockwise from the positive Y axis. The cases with dy == 0 are split
  // off because of the division, and 180 is added for dy < 0 because atan cannot tell opposite
  // directions apart.
  if (dx == 0 && dy == 0) bearing = 0;
  else if (dy == 0) bearing = dx > 0 ? 90 : 270;
  else bearing = std::atan(dx / dy) * 180 / cPi + (dy < 0 ? 180 : 0);
  // Turns the bearing into an angle counterclockwise from the positive X axis, from 0 up to but
  // not including 360. For dx = 1, dy = -1 the bearing is -45 + 180 = 135, and 90 - 135 = -45
  // becomes 315. Coinciding points give 90.
  double angle = 90 - bearing;
  if (angle < 0) angle += 360;
  return angle;
}

void TGuidelineDiagonal::SetAngle(double aValue) {
  if (fAngle == aValue) return;
  fAngle = aValue;
  // A new angle also switches the guideline to angle mode, so code that sets both angle and type
  // must set the type last.
  fGuideType = TGuideType::gtDiagonalAngle;
  Changed();
}

void TGuidelineDiagonal::SetPoint1(const TPoint& aValue) {
  if (fPoint1 == aValue) return;
  fPoint1 = aValue;
  Changed();
}

void TGuidelineDiagonal::SetPoint2(const TPoint& aValue) {
  if (fPoint2 == aValue) return;
  fPoint2 = aValue;
  Changed();
}

void TGuidelineDiagonal::SetGuideType(TGuideType aValue) {
  if (fGuideType == aValue) return;
  // Nothing is converted: fPoint2 and fAngle keep their last values, so the line can turn when the
  // mode changes.
  fGuideType = aValue;
  Changed();
}

TDoubleRect TGuidelineDiagonal::GetLine() const {
  if (fGuideType == TGuideType::gtDiagonalPoints)
    return {double(fPoint1.X), double(fPoint1.Y), double(fPoint2.X), double(fPoint2.Y)};
  const double radians = fAngle * cPi / 180;
  double c = std::cos(radians), s = std::sin(radians);
  // Removes rounding residue, so that axis-parallel angles give exactly parallel lines. At 90
  // degrees cos yields about 6e-17 instead of 0, and with fPoint1.X = 0 the two X values would
  // differ.
  if (std::fabs(c) < 1e-5) c = 0;
  if (std::fabs(s) < 1e-5) s = 0;
  return {double(fPoint1.X), double(fPoint1.Y), fPoint1.X + c, fPoint1.Y + s};
}

std::string TGuidelineDiagonal::ToString() const {
  if (fGuideType == TGuideType::gtDiagonalAngle)
    return "Diagonal: point(" + Int(fPoint1.X) + ", " + Int(fPoint1.Y) + ") angle(" + Fixed3(Angle()) + ")";
  if (fGuideType == TGuideType::gtDiagonalPoints)
    return "Diagonal: point1(" + Int(fPoint1.X) + ", " + Int(fPoint1.Y) + ") point2(" + Int(fPoint2.X) + ", " +
           Int(fPoint2.Y) + ")";
  return "Unknown guideline";
}

std::string TGuidelineDiagonal::LocationToStr() const {
  if (fGuideType == TGuideType::gtDiagonalAngle)
    return "Point(" + Int(fPoint1.X) + ", " + Int(fPoint1.Y) + ") Angle(" + Fixed3(Angle()) + ")";
  if (fGuideType == TGuideType::gtDiagonalPoints)
    return "Point1(" + Int(fPoint1.X) + ", " + Int(fPoint1.Y) + ") Point2(" + Int(fPoint2.X) + ", " +
           Int(fPoint2.Y) + ")";
  return {};
}

// Both points shift in either mode, which keeps the slope and leaves fPoint2 in the same relation
// to fPoint1 if the mode changes later. Does not notify.
void TGuidelineDiagonal::Move(int32_t aDx, int32_t aDy) {
  fPoint1.X += aDx;
  fPoint1.Y += aDy;
  fPoint2.X += aDx;
  fPoint2.Y += aDy;
}

// ---- lists -----------------------------------------------------------------------

void TGuideLineList::EndUpdate() {
  // The counter stops at zero, so an unmatched call merely notifies. Inside a nested update
  // Changed stays silent, and the outermost call notifies even if nothing was altered.
  if (fUpdateCount > 0) --fUpdateCount;
  Changed();
}

// For loading: changes made since BeginUpdate are not reported afterwards.
void TGuideLineList::EndUpdateNoNotify() {
  if (fUpdateCount > 0) --fUpdateCount;
}

void TGuideLineList::Changed() {
  if (fUpdateCount == 0 && fOnChange) fOnChange();
}

template <typename TItem>
TItem* TGuidelinesAxis<TItem>::Add(double aValue) {
  int32_t value = 0;
  // Null means that the value does not fit a 32-bit integer or that the list is full; nothing is
  // changed or reported then.
  if (!StoredValueToInt(aValue, value) || Count() >= cMaxGuidelinesPerKind) return nullptr;
  auto item = std::make_unique<TItem>(this);
  // The new item already has this list as its parent, so its setter would notify before the item
  // is in the list. Holding the update until after push_back gives one notification, in which the
  // handler can find the new guideline.
  BeginUpdate();
  if constexpr (std::is_same_v<TItem, TGuidelineHorizontal>) item->SetYValue(value);
  else item->SetXValue(value);
  fGuideLineList.push_back(std::move(item));
  EndUpdate();
  return fGuideLineList.back().get();
}

template <typename TItem>
TItem* TGuidelinesAxis<TItem>::Find(double aValue) const {
  // The first match wins. The comparison has a tolerance because callers pass a double.
  for (const auto& g : fGuideLineList)
    if (SameValueE7(g->Value(), aValue)) return g.get();
  return nullptr;
}

template <typename TItem>
TItem* TGuidelinesAxis<TItem>::Force(double aValue) {
  TItem* found = Find(aValue);
  return found ? found : Add(aValue);
}

template <typename TItem>
void TGuidelinesAxis<TItem>::Delete(int32_t aIndex) {
  Get(aIndex);  // raises outside the list
  fGuideLineList.erase(fGuideLineList.begin() + aIndex);
  Changed();
}

template <typename TItem>
bool TGuidelinesAxis<TItem>::Remove(const TGuideline* aGuideline) {
  // Compares addresses, not values, so another guideline at the same position stays. The list owns
  // its items: after a true result aGuideline points to a destroyed object.
  for (size_t i = 0; i < fGuideLineList.size(); ++i)
    if (fGuideLineList[i].get() == aGuideline) {
      Delete(static_cast<int32_t>(i));
      return true;
    }
  return false;
}

template <typename TItem>
void TGuidelinesAxis<TItem>::Clear() {
  fGuideLineList.clear();
  Changed();
}

template <typename TItem>
int32_t TGuidelinesAxis<TItem>::PositionAtGuideLine(double aLow, double aHigh) const {
  int32_t result = -1;
  for (size_t i = 0; i < fGuideLineList.size(); ++i) {
    const double v = fGuideLineList[i]->Value();
    // Both bounds are exclusive and the last match wins. With guidelines at 10 and 20, the range 5
    // to 25 gives index 1, while 10 to 20 gives -1.
    if (v > aLow && v < aHigh) result = static_cast<int32_t>(i);
  }
  return result;
}

template <typename TItem>
void TGuidelinesAxis<TItem>::LoadFromStream(TStream& aStream) {
  BeginUpdate();
  fGuideLineList.clear();
  const uint16_t count = ReadCountIfAny(aStream);
  double value = 0;
  // The count is tested before the read, so the bytes of the next list are left alone. A value
  // that Add refuses has already been consumed and is just left out, and the next read still
  // starts at the right place.
  for (uint16_t i = 0; i < count && ReadDoubleIfAny(aStream, value); ++i) Add(value);
  EndUpdateNoNotify();
}

template <typename TItem>
void TGuidelinesAxis<TItem>::SaveToStream(TStream& aStream) const {
  WriteCount(aStream, Count());
  for (const auto& g : fGuideLineList) WriteLE<double>(aStream, g->Value());
}

// The member templates are defined in this source file, so other units can link to them only
// through these instantiations. A further item type needs its own line here.
template class TGuidelinesAxis<TGuidelineHorizontal>;
template class TGuidelinesAxis<TGuidelineVertical>;

void TGuidelinesHorizontal::SortByValue() {
  // Highest Y first, equal values in their old order. Sorting moves items without notifying, so
  // indexes taken before it may name other guidelines, while item pointers stay valid.
  std::stable_sort(fGuideLineList.begin(), fGuideLineList.end(),
                   [](const auto& a, const auto& b) { return a->YValue() > b->YValue(); });
}

void TGuidelinesVertical::SortByValue() {
  std::stable_sort(fGuideLineList.begin(), fGuideLineList.end(),
                   [](const auto& a, const auto& b) { return a->XValue() < b->XValue(); });
}

TGuidelineDiagonal* TGuidelinesDiagonal::Add(const TPoint& aPoint1, const TPoint& aPoint2, double aAngle,
                                             TGuideType aGuideType) {
  if (Count() >= cMaxGuidelinesPerKind) return nullptr;
  auto item = std::make_unique<TGuidelineDiagonal>(this);
  BeginUpdate();
  item->SetPoint1(aPoint1);
  item->SetPoint2(aPoint2);
  item->SetAngle(aAngle);
  // Has to follow SetAngle, which switches the item to angle mode; in the other order a guideline
  // defined by two points would lose its type.
  item->SetGuideType(aGuideType);
  fGuideLineList.push_back(std::move(item));
  EndUpdate();
  return fGuideLineList.back().get();
}

TGuidelineDiagonal* TGuidelinesDiagonal::Duplicate(int32_t aIndex) {
  // The reference is to the item itself, which stays where it is when Add grows the vector. The
  // copy lies exactly on the original, and null comes back when the list is full.
  const TGuidelineDiagonal& g = Get(aIndex);
  return Add(g.Point1(), g.Point2(), g.Angle(), g.GuideType());
}

void TGuidelinesDiagonal::Delete(int32_t aIndex) {
  Get(aIndex);
  fGuideLineList.erase(fGuideLineList.begin() + aIndex);
  Changed();
}

bool TGuidelinesDiagonal::Remove(const TGuideline* aGuideline) {
  for (size_t i = 0; i < fGuideLineList.size(); ++i)
    if (fGuideLineList[i].get() == aGuideline) {
      Delete(static_cast<int32_t>(i));
      return true;
    }
  return false;
}

void TGuidelinesDiagonal::Clear() {
  fGuideLineList.clear();
  Changed();
}

bool TGuidelinesDiagonal::GuidelineAtPos(const TCoordinatePoint& aPoint, double aMaxDistance, int32_t& aIndex,
                                         TCoordinatePoint& aCrossPoint) const {
  aIndex = -1;
  // The limit shrinks to the best distance found so far. The comparison is strict, so a guideline
  // exactly aMaxDistance away does not count and the lower index wins a tie: distances 3, 2, 2
  // with a limit of 5 give index 1. Without a hit aCrossPoint is not written.
  double best = aMaxDistance;
  for (size_t i = 0; i < fGuideLineList.size(); ++i) {
    const TCoordinatePoint closest = TIntersecting::ClosestPointOnLine(fGuideLineList[i]->GetLine(), aPoint);
    const double d = TIntersecting::DistanceBetweenPoints(aPoint, closest);
    if (d < best) {
      best = d;
      aIndex = static_cast<int32_t>(i);
      aCrossPoint = closest;
    }
  }
  return aIndex >= 0;
}

int32_t TGuidelinesDiagonal::PositionAtGuideLine(const TCoordinatePoint& aPoint, double aMaxDistance) const {
  int32_t result = -1;
  // Same search as in GuidelineAtPos, with the same strict limit, but by distance alone and
  // without a nearest point.
  double best = aMaxDistance;
  for (size_t i = 0; i < fGuideLineList.size(); ++i) {
    const TDoubleRect line = fGuideLineList[i]->GetLine();
    const double d =
        TIntersecting::DistancePointToLine(aPoint, TLineDouble{line.TopLeft(), line.BottomRight()});
    if (d < best) {
      best = d;
      result = static_cast<int32_t>(i);
    }
  }
  return result;
}

void TGuidelinesDiagonal::SortByValue() {
  std::stable_sort(fGuideLineList.begin(), fGuideLineList.end(), [](const auto& pa, const auto& pb) {
    const TGuidelineDiagonal& a = *pa;
    const TGuidelineDiagonal& b = *pb;
    // Groups by type first, because angles and point pairs cannot be compared with each other.
    // Within the angle type the smaller angle comes first; otherwise X ascends and Y descends,
    // with Point2 deciding between equal first points.
    if (a.GuideType() != b.GuideType()) return a.GuideType() < b.GuideType();
    if (a.GuideType() == TGuideType::gtDiagonalAngle) return a.Angle() < b.Angle();
    if (a.Point1().X != b.Point1().X) return a.Point1().X < b.Point1().X;
    if (a.Point1().Y != b.Point1().Y) return a.Point1().Y > b.Point1().Y;
    if (a.Point2().X != b.Point2().X) return a.Point2().X < b.Point2().X;
    return a.Point2().Y > b.Point2().Y;
  });
}

void TGuidelinesDiagonal::LoadFromStream(TStream& aStream) {
  BeginUpdate();
  fGuideLineList.clear();
  const uint16_t count = ReadCountIfAny(aStream);
  // A record takes 44 bytes: five doubles of 8 and a 4-byte type. An incomplete last record is not
  // started.
  for (uint16_t i = 0; i < count && aStream.Remaining() >= 44; ++i) {
    double v[5];
    for (double& d : v) d = ReadLE<double>(aStream);
    const int32_t type = ReadI32BE(aStream);
    TPoint p1, p2;
    // The whole record has been read by now, so skipping a bad one leaves the stream at the next.
    // A NaN angle must not get in, since it would break the ordering that SortByValue needs, and
    // the type is checked before it is cast to the enum.
    if (!StoredValueToInt(v[0], p1.X) || !StoredValueToInt(v[1], p1.Y) || !StoredValueToInt(v[2], p2.X) ||
        !StoredValueToInt(v[3], p2.Y) || !std::isfinite(v[4]) || type < 0 || type > 3)
      continue;
    Add(p1, p2, v[4], static_cast<TGuideType>(type));
  }
  EndUpdateNoNotify();
}

void TGuidelinesDiagonal::SaveToStream(TStream& aStream) const {
  WriteCount(aStream, Count());
  for (const auto& g : fGuideLineList) {
    WriteLE<double>(aStream, g->Point1().X);
    WriteLE<double>(aStream, g->Point1().Y);
    WriteLE<double>(aStream, g->Point2().X);
    WriteLE<double>(aStream, g->Point2().Y);
    // For a guideline defined by points this is the computed angle, so after loading fAngle holds
    // the direction of the two points.
    WriteLE<double>(aStream, g->Angle());
    WriteI32BE(aStream, static_cast<int32_t>(g->GuideType()));
  }
}

// ---- TGuideLineSettings -----------------------------------------------------------

TGuideLineSettings::TGuideLineSettings() {
  // The handlers capture the address of this object, so it must not be relocated while its lists
  // can still call them.
  fGuidelinesDiagonal.SetOnChange([this] { Changed(); });
  fGuidelinesHorizontal.SetOnChange([this] { Changed(); });
  fGuidelinesVertical.SetOnChange([this] { Changed(); });
}

TGuideLineSettings::~TGuideLineSettings() = default;

void TGuideLineSettings::EndUpdate() {
  if (fUpdateCount > 0) --fUpdateCount;
  Changed();
}

void TGuideLineSettings::Changed() {
  // Changes in the lists arrive here too, so one BeginUpdate on the settings also holds back
  // notifications from all three lists.
  if (fUpdateCount == 0 && fOnChange) fOnChange(*this);
}

#define VC_GUIDE_SETTER(Name, Type, Field) \
  void TGuideLineSettings::Set##Name(Type aValue) { \
    if (Field == aValue) return;                    \
    Field = aValue;                                 \
    Changed();                                      \
  }
VC_GUIDE_SETTER(ShowGuideLines, bool, fShowGuidelines)
VC_GUIDE_SETTER(SnapGuideLines, bool, fSnapGuideLines)
VC_GUIDE_SETTER(LockGuideLines, bool, fLockGuideLines)
VC_GUIDE_SETTER(GuideLineStyle, TGuideLineStyle, fGuideLineStyle)
VC_GUIDE_SETTER(GuideColor, int32_t, fGuideColor)
#undef VC_GUIDE_SETTER

void TGuideLineSettings::Assign(TGuideLineSettings& aSource) {
  // Copies by saving and loading, which creates new items that belong to this object's lists. The
  // load is silent; the one notification comes from EndUpdate.
  BeginUpdate();
  try {
    TMemoryStream stream;
    aSource.SaveToStream(stream);
    // Writing left the position at the end, where the load would find nothing to read.
    stream.SetPosition(0);
    LoadFromStream(stream);
  } catch (...) {
    // Without this the counter would stay raised after an exception and suppress later
    // notifications.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TGuideLineSettings::RemoveGuideline(const TGuideline* aGuideline) {
  if (!aGuideline) return false;
  // The type only picks the list, which then looks for the address. The pointer must still be
  // valid, as it is dereferenced here.
  switch (aGuideline->GuideType()) {
    case TGuideType::gtHorizontal: return fGuidelinesHorizontal.Remove(aGuideline);
    case TGuideType::gtVertical: return fGuidelinesVertical.Remove(aGuideline);
    default: return fGuidelinesDiagonal.Remove(aGuideline);
  }
}

void TGuideLineSettings::Clear() {
  // Each list reports its own clearing; the counter merges the three reports into one.
  BeginUpdate();
  fGuidelinesDiagonal.Clear();
  fGuidelinesHorizontal.Clear();
  fGuidelinesVertical.Clear();
  EndUpdate();
}

void TGuideLineSettings::LoadFromStream(TStream& aStream) {
  ReadLE<uint8_t>(aStream);  // version
  // The nine bytes up to the colour are read into locals, so a stream too short for them raises
  // before a setting changes. The lists after them tolerate a short stream.
  const bool show = ReadLE<uint8_t>(aStream) != 0;
  const bool snap = ReadLE<uint8_t>(aStream) != 0;
  const bool lock = ReadLE<uint8_t>(aStream) != 0;
  const uint8_t style = ReadLE<uint8_t>(aStream);
  const int32_t color = ReadLE<int32_t>(aStream);
  // The counter is changed directly, because EndUpdate would notify.
  ++fUpdateCount;
  fShowGuidelines = show;
  fSnapGuideLines = snap;
  fLockGuideLines = lock;
  // An unknown style leaves the current one in place, so the field holds no value beyond the
  // enum's last one checked here.
  if (style <= static_cast<uint8_t>(TGuideLineStyle::glsCompSelectedPoint))
    fGuideLineStyle = static_cast<TGuideLineStyle>(style);
  fGuideColor = color;
  // The lists carry no tag of their own, so this order must match SaveToStream.
  fGuidelinesHorizontal.LoadFromStream(aStream);
  fGuidelinesVertical.LoadFromStream(aStream);
  fGuidelinesDiagonal.LoadFromStream(aStream);
  --fUpdateCount;
}

void TGuideLineSettings::SaveToStream(TStream& aStream) {
  // Built in memory first: if a list is over the limit and WriteCount raises, nothing has reached
  // aStream yet.
  TMemoryStream section;
  WriteLE<uint8_t>(section, 1);
  WriteLE<uint8_t>(section, fShowGuidelines ? 1 : 0);
  WriteLE<uint8_t>(section, fSnapGuideLines ? 1 : 0);
  WriteLE<uint8_t>(section, fLockGuideLines ? 1 : 0);
  WriteLE<uint8_t>(section, static_cast<uint8_t>(fGuideLineStyle));
  WriteLE<int32_t>(section, fGuideColor);
  fGuidelinesHorizontal.SaveToStream(section);
  fGuidelinesVertical.SaveToStream(section);
  fGuidelinesDiagonal.SaveToStream(section);
  section.SaveToStream(aStream);
}

void TGuideLineSettings::LoadFromFile(const std::string& aFileName) {
  TFileStream file(aFileName, TFileMode::fmOpenRead);
  LoadFromStream(file);
}

void TGuideLineSettings::SaveToFile(const std::string& aFileName) {
  TMemoryStream data;
  // The data is complete before the file is touched, so an exception here leaves an existing file
  // as it was.
  SaveToStream(data);
  data.SaveToFile(aFileName);
}

}  // namespace vc
