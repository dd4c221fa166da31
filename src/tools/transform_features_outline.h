#pragma once
// The outline operations of transform scripts: position, move, rotate,
// scale, mirror, skew, on/off curve, optimise, contour direction, rounding
// and joining contours.

#include "fontdata/font_data_types_geometry.h"
#include "tools/transform_program.h"

namespace vc {

// A reference point: 0 the centre of the bearings, 1 a corner (or the
// middle) of the ink box, 2 a fixed point, 3 a corner of each contour
// (scale only).
class TTransformFeatureAround : public TBaseTransformFeature {
public:
  using TBaseTransformFeature::TBaseTransformFeature;
  int32_t AroundYPos = 0;
  int32_t AroundXPos = 0;
  int32_t AroundCorner = 0;
  int32_t AroundType = 0;
  // "Center", the corner's abbreviation, "(x, y)" or empty.
  std::string AroundString() const;

protected:
  void AppendAroundXML(std::string& aText) const;
  bool ReadAroundProperty(const pugi::xml_node& aNode);
  // The point of types 0 ... 2; (0, 0) for another type.
  TCoordinatePoint ReferencePoint() const;
};

// The abbreviation of a corner kind 0 ... 8 ("LT" ... "RB"); empty otherwise.
std::string CornerAbbreviation(int32_t aCorner);

class TTransformFeatureOutlinePosition : public TBaseTransformFeature {
public:
  TTransformFeatureOutlinePosition() : TBaseTransformFeature(TFeature::fOutlinePosition) {}
  int32_t Vertical = 0;
  int32_t Horizontal = 0;
  int32_t AroundCorner = 0;
  // 0 both axes, 1 horizontal only, 2 vertical only, other neither.
  int32_t Coverage = 0;
  std::string AroundString() const { return CornerAbbreviation(AroundCorner); }
  std::string ToFullString() const override;
  std::string GetName() const override { return "OutlinePosition"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;
};

class TTransformFeatureOutlineMove : public TBaseTransformFeature {
public:
  TTransformFeatureOutlineMove() : TBaseTransformFeature(TFeature::fOutlineMove) {}
  int32_t Vertical = 0;
  int32_t Horizontal = 0;
  std::string ToFullString() const override;
  std::string GetName() const override { return "OutlineMove"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;
};

// A positive angle turns clockwise (the dialog stores the user's
// counterclockwise angle negated).
class TTransformFeatureOutlineRotate : public TTransformFeatureAround {
public:
  TTransformFeatureOutlineRotate() : TTransformFeatureAround(TFeature::fOutlineRotate) {}
  double Angle = 10.0;
  std::string ToFullString() const override;
  std::string GetName() const override { return "OutlineRotate"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;
};

class TTransformFeatureOutlineScale : public TTransformFeatureAround {
public:
  TTransformFeatureOutlineScale() : TTransformFeatureAround(TFeature::fOutlineScale) {}
  double Vertical = 100.0;
  double Horizontal = 100.0;
  bool PreserveBearings = false;
  std::string ToFullString() const override;
  std::string GetName() const override { return "OutlineScale"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;
};

class TTransformFeatureOutlineMirror : public TBaseTransformFeature {
public:
  TTransformFeatureOutlineMirror() : TBaseTransformFeature(TFeature::fOutlineMirror) {}
  bool Vertical = false;
  bool Horizontal = true;
  bool PreserveBearings = false;
  std::string ToFullString() const override;
  std::string GetName() const override { return "OutlineMirror"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;
};

// Angles in degrees; the setters take values above 180 as negative and
// clamp to -75 ... 75 (values read from a file are stored as they are).
class TTransformFeatureOutlineSkew : public TTransformFeatureAround {
public:
  TTransformFeatureOutlineSkew() : TTransformFeatureAround(TFeature::fOutlineSkew) {}
  double Vertical() const { return fVertical; }
  double Horizontal() const { return fHorizontal; }
  void SetVertical(double aValue) { fVertical = ClampSetter(aValue); }
  void SetHorizontal(double aValue) { fHorizontal = ClampSetter(aValue); }
  std::string ToFullString() const override;
  std::string GetName() const override { return "OutlineSkew"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;

private:
  static double ClampSetter(double aValue);
  double fVertical = 0;
  double fHorizontal = 20.0;
};

class TTransformFeatureOutlineOnOffCurve : public TBaseTransformFeature {
public:
  TTransformFeatureOutlineOnOffCurve() : TBaseTransformFeature(TFeature::fOutlineOnOffCurve) {}
  bool OnCurve = false;
  std::string ToFullString() const override;
  std::string GetName() const override { return "OutlineOnOffCurve"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
  void DoPerform() override;
};

class TTransformFeatureOutlineOptimize : public TTransformFeatureNoSettings {
public:
  TTransformFeatureOutlineOptimize() : TTransformFeatureNoSettings(TFeature::fOutlineOptimize) {}
  std::string GetName() const override { return "OutlineOptimize"; }

protected:
  void DoPerform() override;
};

class TTransformFeatureOutlineFixContourDirection : public TTransformFeatureNoSettings {
public:
  TTransformFeatureOutlineFixContourDirection()
      : TTransformFeatureNoSettings(TFeature::fOutlineFixContourDirection) {}
  std::string GetName() const override { return "OutlineFixContourDirection"; }

protected:
  void DoPerform() override;
};

class TTransformFeatureOutlineRound : public TTransformFeatureNoSettings {
public:
  TTransformFeatureOutlineRound() : TTransformFeatureNoSettings(TFeature::fOutlineRound) {}
  std::string GetName() const override { return "OutlineRound"; }

protected:
  void DoPerform() override;
};

// Unites the closed paths without mask or stroke and replaces them by the
// result; other paths and components stay. A failed union changes nothing.
class TTransformFeatureOutlineJoinContours : public TTransformFeatureNoSettings {
public:
  TTransformFeatureOutlineJoinContours() : TTransformFeatureNoSettings(TFeature::fOutlineJoinContours) {}
  std::string GetName() const override { return "OutlineJoinContours"; }

protected:
  void DoPerform() override;
};

}  // namespace vc
