/*
 * Builds point lists from literal coordinates and prints them as short text, so a test can compare
 * a whole list with one string. Points are allocated on adding and deleted through the list's
 * removal notification.
 */
#pragma once
// Test fixture: a point list that owns its points, as a contour does.

#include <initializer_list>
#include <string>

#include "geometry/contour_editing.h"
#include "geometry/true_type_point.h"

namespace vc {

struct TPt {
  double x, y;
  bool on;
};

class TOwningPointList : public TOutlinePointList {
public:
  explicit TOwningPointList(TBezierCurve aKind, std::initializer_list<TPt> aPoints = {}) : TOutlinePointList(aKind) {
    for (const TPt& p : aPoints) Add(new TTrueTypePoint(CoordinatePoint(p.x, p.y), p.on));
  }
  // The list must be emptied here, while the Notify below is still in effect; in the base
  // destructor a virtual call no longer reaches it.
  ~TOwningPointList() override { Clear(); }
  void AddPt(double x, double y, bool on) { Add(new TTrueTypePoint(CoordinatePoint(x, y), on)); }
  // "on(0,0) off(10,10)" with coordinates printed to three decimals when not whole.
  std::string Text() const {
    std::string s;
    for (const TTrueTypePoint* p : *this) {
      if (!s.empty()) s += ' ';
      s += p->OnCurve ? "on(" : "off(";
      s += Num(p->Coordinate.X) + "," + Num(p->Coordinate.Y) + ")";
    }
    return s;
  }
  // Whole values print without decimals, so 2.0 gives "2" and 2.5 gives "2.500".
  static std::string Num(double v) {
    char buf[64];
    if (v == static_cast<double>(static_cast<long long>(v)))
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    else
      std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
  }

protected:
  // Only removal deletes the point; other actions leave it alive.
  void Notify(TTrueTypePoint* aItem, TCollectionNotification aAction) override {
    if (aAction == TCollectionNotification::cnRemoved) delete aItem;
  }
};

// The list is built directly in the caller's variable, so no second list ever holds the same point
// pointers.
inline TOwningPointList Quad(std::initializer_list<TPt> aPoints) {
  return TOwningPointList(TBezierCurve::bcQuadraticTTF, aPoints);
}
inline TOwningPointList Cubic(std::initializer_list<TPt> aPoints) {
  return TOwningPointList(TBezierCurve::bcCubicCFF, aPoints);
}

}  // namespace vc
