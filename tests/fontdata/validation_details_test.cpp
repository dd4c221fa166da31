/*
 * Checks how validation details are built, both through a list that creates them and directly on
 * single records. The first test grows one list step by step, so every position it reads depends
 * on the adds before it, and it ends by clearing that list. The second works on standalone
 * records, where the order of the store calls decides which kinds remain set.
 */
#include <gtest/gtest.h>

#include "fontdata/validation_details.h"
#include "runtime/lists_integerlist.h"

namespace vc {
namespace {

using VT = TValidationDetailType;

TEST(ValidationDetails, AddForms) {
  TValidationDetails details;
  TValidationDetail* c = details.AddComponent(3);
  EXPECT_EQ(c->TheCaption, "Component index 3");
  EXPECT_EQ(c->DetailTypes(), TValidationDetailTypes{VT::dtElement});
  EXPECT_EQ(c->ElementIndex(), 3);

  // The coordinate handed in is not kept: the detail carries only the two indexes, and its
  // coordinate reads back as 0, 0 instead of 5, 6.
  details.AddPoint2(1, 7, TCoordinatePoint{5, 6});
  TValidationDetail* p = details.Get(1);
  EXPECT_EQ(p->TheCaption, "Contour index 1; point index 7");
  EXPECT_EQ(p->DetailTypes(), TValidationDetailTypes{VT::dtPoint});
  EXPECT_EQ(p->ElementIndex(), 1);
  EXPECT_EQ(p->PointIndex(), 7);
  EXPECT_EQ(p->Coordinate().X, 0);
  EXPECT_EQ(p->Coordinate().Y, 0);

  details.AddPoint(TCoordinatePoint{12.34, -3});
  details.AddPoint(TCoordinatePoint{5, 7});
  // Each number has one decimal and is padded to four characters, so 12.34 becomes "12.3" and 5
  // becomes " 5.0".
  EXPECT_EQ(details.Get(2)->TheCaption, "(12.3, -3.0)");
  EXPECT_EQ(details.Get(3)->TheCaption, "( 5.0,  7.0)");
  EXPECT_EQ(details.Get(3)->DetailTypes(), TValidationDetailTypes{VT::dtCoordinate});
  EXPECT_EQ(details.Get(3)->Coordinate().Y, 7);

  TValidationDetail* contour = details.AddContour("Open contour", 2);
  EXPECT_EQ(contour->TheCaption, "Open contour");
  EXPECT_EQ(contour->ElementIndex(), 2);
  TValidationDetail* plain = details.Add("Note");
  EXPECT_TRUE(plain->DetailTypes().Empty());
  EXPECT_EQ(details.Count(), 6);
  // Six entries occupy positions 0 to 5, so 6 is the first position past the end.
  EXPECT_THROW(details.Get(6), EListError);
  EXPECT_THROW(details.Get(-1), EListError);

  details.Clear();
  EXPECT_EQ(details.Count(), 0);
  details.Clear();
  EXPECT_EQ(details.Count(), 0);
}

TEST(ValidationDetails, StoreKinds) {
  TValidationDetail d;
  EXPECT_TRUE(d.DetailTypes().Empty());
  d.StorePoint(1, 2);
  // Storing a contour drops the point kind, whereas storing a component, as below, adds to the
  // kinds already there.
  d.StoreContour(4);
  EXPECT_EQ(d.DetailTypes(), TValidationDetailTypes{VT::dtElement});
  EXPECT_EQ(d.ElementIndex(), 4);

  TValidationDetail e;
  e.StorePoint(1, 2);
  e.StoreComponent(5);
  EXPECT_EQ(e.DetailTypes(), (TValidationDetailTypes{VT::dtElement, VT::dtPoint}));
  // Storing a point replaces the whole set, including the element kind left by the component.
  e.StorePoint(3, 4);
  EXPECT_EQ(e.DetailTypes(), TValidationDetailTypes{VT::dtPoint});

  TValidationDetail f;
  f.StoreContour(1);
  f.StoreCoordinate(TCoordinatePoint{1, 2});
  EXPECT_EQ(f.DetailTypes(), (TValidationDetailTypes{VT::dtElement, VT::dtCoordinate}));
}

}  // namespace
}  // namespace vc
