// The outline content of a `.glyphs` layer: paths with their nodes,
// components with their transforms and smart settings, anchors, hints.

#include <cmath>

#include "geometry/contour.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "sources/glyphs/glyphs_compiler.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"

namespace vc {

namespace {

// Holds the nodes of either format before they reach the contour, so the start point can still be
// moved while they are plain values.
struct TNode {
  double X;
  double Y;
  bool OnCurve;
};

// A closed contour that starts off-curve starts at its last on-curve node.
void NormalizeStartPoint(std::vector<TNode>& aNodes, bool aClosed) {
  // An open contour keeps its order because its first node is a real end point. A closed one with
  // no on-curve node at all also stays as it is, since the loop finds nothing to start from.
  if (!aClosed || aNodes.empty() || aNodes.front().OnCurve) return;
  for (size_t i = aNodes.size(); i-- > 0;)
    if (aNodes[i].OnCurve) {
      // Rotating keeps the cyclic order, so the shape is unchanged. Nodes off A, off B, on C, on D
      // become D, A, B, C: the leading off-curve nodes now follow the on-curve node that precedes
      // them around the contour.
      std::rotate(aNodes.begin(), aNodes.begin() + static_cast<std::ptrdiff_t>(i), aNodes.end());
      return;
    }
}

void AddNodes(TContour& aContour, const std::vector<TNode>& aNodes) {
  for (const TNode& node : aNodes) aContour.AddNewPointDouble(node.X, node.Y, node.OnCurve);
}

// Parses the whole trimmed text or raises at aItem, so the error points into the source.
// Infinities and NaN are refused too, which keeps them out of coordinates and transforms.
double InvariantNumber(const TGlyphsItem& aItem, const std::string& aText) {
  double value = 0;
  if (!TryStrToFloatInvariant(Trim(aText), value) || !std::isfinite(value))
    aItem.RaiseAt(SafeFormat("'%s' is not a valid floating point value", {aText}));
  return value;
}

// The parts of a format-2 braced text "{a, b, ...}", at least aCount.
std::vector<std::string> BracedParts(const TGlyphsItem& aItem, size_t aCount) {
  std::vector<std::string> parts = SplitDelimitedText(aItem.ValueUncurled(), ',');
  // After this check callers may index parts 0 to aCount - 1 without testing. Extra parts are let
  // through and ignored by the callers.
  if (parts.size() < aCount) aItem.RaiseAt(SafeFormat("%d numbers expected", {static_cast<int>(aCount)}));
  return parts;
}

// Zero and values outside 1 to 4 give a butt cap.
TCapKind CapKind(int32_t aValue) {
  switch (aValue) {
    case 1: return TCapKind::ckRound;
    case 2: return TCapKind::ckInsetRound;
    case 3: return TCapKind::ckSquare;
    case 4: return TCapKind::ckCalligraphic;
    default: return TCapKind::ckButt;
  }
}

using TMatrix = std::array<std::array<double, 3>, 3>;

// Computes a times b. With points as column vectors the product applies b first and then a, which
// decides the order of the calls in ReadShapeComponent.
TMatrix Multiply(const TMatrix& a, const TMatrix& b) {
  TMatrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

// The curve kinds the node texts of a format-2 path name: QCURVE is a
// quadratic curve, CURVE a cubic one.
void Format2CurveKinds(const TGlyphsItem& aNodes, bool& aCubic, bool& aQuadratic) {
  aCubic = aQuadratic = false;
  for (const TGlyphsItem* node : aNodes.Children()) {
    const std::string_view text = node->Value();
    // The type is the third word. In "10 20 QCURVE SMOOTH" the second space is at index 5, so the
    // type starts at 6 and is cut at the next space to "QCURVE". If there is no space, npos + 1
    // wraps to 0, the search fails again and the node is skipped.
    const size_t second = text.find(' ', text.find(' ') + 1);
    if (second == std::string_view::npos) continue;
    std::string_view type = text.substr(second + 1);
    type = type.substr(0, type.find(' '));
    // The whole word is compared, so "QCURVE" does not also count as "CURVE", and line or
    // off-curve nodes set neither flag. Both flags can end up true; callers treat that as an
    // error.
    if (type == "QCURVE") aQuadratic = true;
    else if (type == "CURVE") aCubic = true;
  }
}

constexpr TMatrix kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

}  // namespace

// Looks at the first letter of the type only, so a longer type starting with "c" or "q" counts as
// well. A path of straight lines names no kind and takes fFallbackBezierCurve, so
// DetectFallbackCurveType has to run before shapes are read.
TBezierCurve TGlyphsParser::ContourCurveType(const TGlyphsItem& aNodes) const {
  bool cubic = false;
  bool quadratic = false;
  for (const TGlyphsItem* node : aNodes.Children()) {
    // Nodes with fewer than three elements have no type to look at.
    if (node->Children().Count() < 3) continue;
    const std::string_view type = node->Children()[2]->Value();
    if (!type.empty() && type[0] == 'c') cubic = true;
    if (!type.empty() && type[0] == 'q') quadratic = true;
  }
  if (cubic && quadratic) throw EInternalParserError("Can not mix cubic with quadratic bezier curves");
  if (cubic) return TBezierCurve::bcCubicCFF;
  if (quadratic) return TBezierCurve::bcQuadraticTTF;
  return fFallbackBezierCurve;
}

// Scans glyphs and layers in source order and stops at the first path that names a curve kind; a
// source with no curves stays cubic. Contours made only of lines then get the same kind as the
// curves found here. Mixing is tested within one path, not between paths.
void TGlyphsParser::DetectFallbackCurveType(const TGlyphsItem& aGlyphsItem) {
  fFallbackBezierCurve = TBezierCurve::bcCubicCFF;
  for (const TGlyphsItem* glyph : aGlyphsItem.Children())
    for (const TGlyphsItem* layer : glyph->Children().Needed("layers")->Children()) {
      // Format 2 keeps "paths" whose node texts name the curve kind.
      TGlyphsItem* paths = nullptr;
      if (fFormatVersion == 2 && layer->Children().Find("paths", paths)) {
        for (const TGlyphsItem* path : paths->Children()) {
          TGlyphsItem* nodes = nullptr;
          if (!path->Children().Find("nodes", nodes)) continue;
          bool cubic = false, quadratic = false;
          Format2CurveKinds(*nodes, cubic, quadratic);
          if (cubic && quadratic) throw EInternalParserError("Can not mix cubic with quadratic bezier curves");
          if (cubic || quadratic) {
            fFallbackBezierCurve = cubic ? TBezierCurve::bcCubicCFF : TBezierCurve::bcQuadraticTTF;
            return;
          }
        }
        // A format 2 layer with "paths" is done at this point. One without them still goes on to
        // the "shapes" search below.
        continue;
      }
      TGlyphsItem* shapes = nullptr;
      if (!layer->Children().Find("shapes", shapes)) continue;
      for (const TGlyphsItem* shape : shapes->Children()) {
        TGlyphsItem* nodes = nullptr;
        if (!shape->Children().Find("nodes", nodes)) continue;
        bool cubic = false, quadratic = false;
        // Same test as in ContourCurveType, but that method can't be used here because it answers
        // with the fallback for line-only paths, which would end the search too early.
        for (const TGlyphsItem* node : nodes->Children()) {
          if (node->Children().Count() < 3) continue;
          const std::string_view type = node->Children()[2]->Value();
          cubic = cubic || (!type.empty() && type[0] == 'c');
          quadratic = quadratic || (!type.empty() && type[0] == 'q');
        }
        if (cubic && quadratic) throw EInternalParserError("Can not mix cubic with quadratic bezier curves");
        if (cubic || quadratic) {
          fFallbackBezierCurve = cubic ? TBezierCurve::bcCubicCFF : TBezierCurve::bcQuadraticTTF;
          return;
        }
      }
    }
}

// The keys decide what a shape is: "nodes" makes it a path and "ref" a component. A shape with
// neither is skipped. The elements are added in source order, and hints refer to them by index.
void TGlyphsParser::ReadShapes(const TGlyphsItem& aShapesItem, TOutlineBase& aOutline) {
  for (const TGlyphsItem* shape : aShapesItem.Children()) {
    TGlyphsItem* item = nullptr;
    const bool isPath = shape->Children().Find("nodes", item);
    const bool isComponent = shape->Children().Find("ref", item);
    if (isPath) ReadShapePath(*shape, aOutline);
    if (isComponent) ReadShapeComponent(*shape, aOutline);
  }
}

// Reads nodes stored as lists of X, Y and type, where "o" is the off-curve type and other types
// count as on-curve. The contour's closed flag must be set beforehand, because it decides whether
// the start point may move.
void TGlyphsParser::ReadNodes(const TGlyphsItem& aNodes, TContour& aContour) {
  std::vector<TNode> nodes;
  nodes.reserve(static_cast<size_t>(aNodes.Children().Count()));
  for (const TGlyphsItem* node : aNodes.Children()) {
    const TGlyphsItem* type = node->Element(2);
    nodes.push_back({node->Element(0)->ValueAsFloat(), node->Element(1)->ValueAsFloat(), type->Value() != "o"});
  }
  NormalizeStartPoint(nodes, aContour.Closed());
  AddNodes(aContour, nodes);
}

// The contour is built on its own and handed to the outline only when it has points. The
// attributes are collected first and applied to the path once it exists.
void TGlyphsParser::ReadShapePath(const TGlyphsItem& aShape, TOutlineBase& aOutline) {
  const TGlyphsItems& keys = aShape.Children();
  const TGlyphsItem& nodes = *keys.Needed("nodes");
  auto contour = std::make_unique<TContour>(ContourCurveType(nodes));
  TStrokeAttrs attrs = TStrokeAttrs::Default();
  bool mask = false;
  TGlyphsItem* attr = nullptr;
  TGlyphsItem* item = nullptr;
  if (keys.Find("attr", attr)) {
    const TGlyphsItems& a = attr->Children();
    if (a.Find("strokeWidth", item)) attrs.Width = item->ValueAsFloat();
    // Has to follow the width: without "strokeHeight" the pen is as high as it is wide, so a width
    // of 40 alone gives 40 by 40.
    attrs.Height = a.Find("strokeHeight", item) ? item->ValueAsFloat() : attrs.Width;
    if (a.Find("strokePos", item)) attrs.Pos = item->ValueAsInteger();
    if (a.Find("lineCapStart", item)) attrs.CapStart = CapKind(item->ValueAsInteger());
    if (a.Find("lineCapEnd", item)) attrs.CapEnd = CapKind(item->ValueAsInteger());
    if (a.Find("fill", item)) attrs.Fill = item->ValueAsBoolean();
    if (a.Find("mask", item)) mask = item->ValueAsBoolean();
  }
  // Must come before ReadNodes, which looks at the closed flag when it normalizes the start point.
  if (keys.Find("closed", item)) contour->SetClosed(item->ValueAsBoolean());
  ReadNodes(nodes, *contour);
  // A shape without points adds no element; the unique_ptr frees the contour.
  if (contour->Count() == 0) return;
  TOutlinePath* path = aOutline.Elements().AddPath(std::move(contour));
  path->SetMask(mask);
  // Stroke settings count only with a positive width. Cap, position or fill values without one are
  // dropped.
  if (attrs.Width > 0) path->SetStrokeAttrs(attrs);
}

void TGlyphsParser::ReadShapeComponent(const TGlyphsItem& aShape, TOutlineBase& aOutline) {
  const TGlyphsItems& keys = aShape.Children();
  TGlyphContainer* glyph = GlyphNamed(keys.ValueAsText("ref"));
  // The glyph is looked up before the element is added, so a reference that can't be resolved
  // leaves no empty component behind.
  if (!glyph) return;
  TOutlineComponent* element = aOutline.Elements().AddComponent();
  TCompositeMember& member = element->Component();
  member.SetGlyph(glyph);
  TGlyphsItem* item = nullptr;
  TGlyphsItem* attr = nullptr;
  if (keys.Find("attr", attr) && attr->Children().Find("mask", item)) element->SetMask(item->ValueAsBoolean());
  // The product is built as move times scale times rotate, so a point is rotated first, then
  // scaled, then moved. Changing the order of the three blocks changes the result whenever the
  // scale is uneven or the offset is not zero.
  TMatrix m = kIdentity;
  if (keys.Find("pos", item)) {
    const TMatrix t{{{1, 0, item->Element(0)->ValueAsFloat()}, {0, 1, item->Element(1)->ValueAsFloat()}, {0, 0, 1}}};
    m = Multiply(m, t);
  }
  if (keys.Find("scale", item)) {
    const TMatrix s{{{item->Element(0)->ValueAsFloat(), 0, 0}, {0, item->Element(1)->ValueAsFloat(), 0}, {0, 0, 1}}};
    m = Multiply(m, s);
  }
  if (keys.Find("angle", item)) {
    // The source angle is in degrees, while std::cos and std::sin take radians.
    const double a = item->ValueAsFloat() * 0.017453292519943295;
    const TMatrix r{{{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}};
    m = Multiply(m, r);
  }
  // scale01 is the share of x that goes into y, and scale10 the share of y that goes into x.
  // Position (10, 20), scale (2, 1) and angle 90 give xScale and yScale of about 0, scale01 = 1,
  // scale10 = -2 and offsets 10 and 20.
  member.xScale = m[0][0];
  member.scale01 = m[1][0];
  member.scale10 = m[0][1];
  member.yScale = m[1][1];
  member.offsetX = m[0][2];
  member.offsetY = m[1][2];
  // A negative determinant means the component is mirrored, which reverses the contour direction.
  // Scale (-1, 1) gives -1 and sets the flag; (-1, -1) gives 1, a half turn, and doesn't. The
  // tolerance keeps rounding noise of a collapsed transform from counting as a mirror.
  const double det = member.xScale * member.yScale - member.scale01 * member.scale10;
  member.OppositeDirection = det < 0 && std::fabs(det) > 1e-7;
  // Needs the member's glyph, which was set above, to know the smart axes.
  ReadSmartSettings(aShape, member);
  // The member was filled through a reference after it was added, so the element list is told once
  // the values are final.
  aOutline.Elements().Changed();
}

// Applies only if the component has a "piece" and its glyph is a smart component; otherwise the
// member's coordinates are not touched. The glyph must be set on the member, and its smart axes
// known, before this is called.
void TGlyphsParser::ReadSmartSettings(const TGlyphsItem& aComponent, TCompositeMember& aMember) {
  TGlyphsItem* piece = nullptr;
  if (!aComponent.Children().Find("piece", piece)) return;
  auto* glyph = dynamic_cast<TGlyphContainer*>(aMember.GetGlyph());
  if (!glyph || !glyph->IsSmartComponent()) return;
  TVarCoordinates coordinates;
  const TSmartAxes& axes = glyph->SmartAxes();
  for (int i = 0; i < axes.Count(); ++i) {
    const TSmartAxis& axis = axes.Items(i);
    TGlyphsItem* value = nullptr;
    // Coordinates are matched to axes by position, so an axis the piece doesn't name still adds
    // its default. With axes Width and Height and a piece that gives only Height = 50, the list is
    // Width's default, then 50.
    const double v = piece->Children().Find(axis.Name(), value) ? value->ValueAsFloat() : axis.DefaultValue();
    coordinates.Add(static_cast<float>(v));
  }
  aMember.SetSmartCoordinates(coordinates);
}

// The format 2 counterpart of ReadNodes: each node is one text such as "10 20 LINE", split at
// spaces. Words after the third are ignored. As there, the closed flag must already be set.
void TGlyphsParser::ReadPathNodes(const TGlyphsItem& aNodes, TContour& aContour) {
  std::vector<TNode> nodes;
  nodes.reserve(static_cast<size_t>(aNodes.Children().Count()));
  for (const TGlyphsItem* node : aNodes.Children()) {
    const std::vector<std::string> words = SplitDelimitedText(node->ValueString(), ' ');
    if (words.size() < 3) node->RaiseAt("A node needs X, Y and a type");
    nodes.push_back({InvariantNumber(*node, words[0]), InvariantNumber(*node, words[1]), words[2] != "OFFCURVE"});
  }
  NormalizeStartPoint(nodes, aContour.Closed());
  AddNodes(aContour, nodes);
}

void TGlyphsParser::ReadPaths(const TGlyphsItem& aPathsItem, TOutlineBase& aOutline) {
  for (const TGlyphsItem* path : aPathsItem.Children()) {
    // The node types give the curve kind: a quadratic source written in
    // format 2 has QCURVE nodes, which a cubic contour would misread.
    TGlyphsItem* item = nullptr;
    // A path whose nodes name no curve keeps the fallback kind found for the whole source.
    TBezierCurve kind = fFallbackBezierCurve;
    if (path->Children().Find("nodes", item)) {
      bool cubic = false, quadratic = false;
      Format2CurveKinds(*item, cubic, quadratic);
      if (cubic && quadratic) throw EInternalParserError("Can not mix cubic with quadratic bezier curves");
      if (cubic) kind = TBezierCurve::bcCubicCFF;
      else if (quadratic) kind = TBezierCurve::bcQuadraticTTF;
    }
    TOutlinePath* element = aOutline.Elements().AddPath(kind);
    TContour& contour = element->Contour();
    // A path without "closed" counts as closed. This has to be settled before ReadPathNodes, which
    // moves the start point of closed contours only.
    contour.SetClosed(!path->Children().Find("closed", item) || item->ValueAsBoolean());
    if (path->Children().Find("nodes", item)) ReadPathNodes(*item, contour);
  }
  // Called once after the loop, since contours were filled after their elements had been added.
  aOutline.Elements().Changed();
}

// Format 2 names the glyph with "name" and gives the transform as one braced text. A component
// whose glyph isn't found is skipped before an element is added.
void TGlyphsParser::ReadComponents(const TGlyphsItem& aComponentsItem, TOutlineBase& aOutline) {
  for (const TGlyphsItem* component : aComponentsItem.Children()) {
    TGlyphContainer* glyph = GlyphNamed(component->Children().ValueAsText("name"));
    if (!glyph) continue;
    TCompositeMember& member = aOutline.Elements().AddComponent()->Component();
    member.SetGlyph(glyph);
    TGlyphsItem* item = nullptr;
    if (component->Children().Find("transform", item)) {
      // The six numbers are the finished matrix, so nothing is multiplied here. "{1, 0, 0, 1, 30,
      // 0}" is a plain move of 30 units to the right. Without "transform" the member keeps its
      // initial values.
      const std::vector<std::string> parts = BracedParts(*item, 6);
      member.xScale = InvariantNumber(*item, parts[0]);
      member.scale01 = InvariantNumber(*item, parts[1]);
      member.scale10 = InvariantNumber(*item, parts[2]);
      member.yScale = InvariantNumber(*item, parts[3]);
      member.offsetX = InvariantNumber(*item, parts[4]);
      member.offsetY = InvariantNumber(*item, parts[5]);
    }
    ReadSmartSettings(*component, member);
  }
  aOutline.Elements().Changed();
}

// Splits a name into class, mark flag and zero-based ligature component. "top" gives class "top",
// component 0; "_top" is the mark of the same class; "top_2" gives class "top", component 1.
void TGlyphsParser::SplitAnchorName(const std::string& aName, std::string& aClass, bool& aMark,
                                    int32_t& aComponent) const {
  aMark = false;
  aComponent = 0;
  aClass = aName;
  if (aName == "entry" || aName == "exit" || (fFormatVersion != 2 && (aName == "#entry" || aName == "#exit"))) {
    // An empty class is how callers recognise cursive attachment; they then use the entry/exit
    // class. The mark flag tells entry (true) from exit (false).
    aClass.clear();
    aMark = aName == "entry" || aName == "#entry";
    return;
  }
  // The leading underscore goes first, so that the search for a number suffix below can't mistake
  // it for the separator.
  if (!aClass.empty() && aClass[0] == '_') {
    aMark = true;
    aClass.erase(0, 1);
  }
  const size_t last = aClass.rfind('_');
  // An underscore at index 0 is not a separator, because cutting there would leave an empty class
  // name, which stands for entry/exit.
  if (last != std::string::npos && last > 0) {
    int32_t n = 0;
    if (!TryStrToInt(aClass.substr(last + 1), n)) n = 0;
    // Only a suffix of 1 or more is a component number. "top_alt" and "top_0" both yield 0 here
    // and keep their full name as the class.
    if (n >= 1) {
      aComponent = n - 1;
      aClass.resize(last);
    }
  }
}

// Stores a master layer's anchors in the font's feature set, keyed by glyph, class, mark flag,
// component and master. Classes are created on demand, so an anchor may be the first to mention
// its class.
void TGlyphsParser::ReadAnchors(const TGlyphsItem& aAnchorsItem, TGlyphLayerMaster& aLayer) {
  TOpenTypeFeatureSet& set = fFontContainer->FeatureSet();
  auto* glyph = dynamic_cast<TGlyphContainer*>(aLayer.LayerGlyph());
  TFontMaster* master = aLayer.Master();
  for (const TGlyphsItem* anchor : aAnchorsItem.Children()) {
    const std::string name = anchor->Children().ValueAsText("name");
    std::string className;
    bool mark = false;
    int32_t component = 0;
    SplitAnchorName(name, className, mark, component);
    TAnchorClass* anchorClass =
        className.empty() ? set.AnchorClasses().EntryExitClass() : set.AnchorClasses().ForceClass(className);
    // The anchor is requested even when no position follows; in that case its coordinates are left
    // alone.
    TOTGPOSAnchor* target = set.Anchors().ForceAnchor(glyph, anchorClass, mark, component, master);
    TGlyphsItem* item = nullptr;
    double x = 0, y = 0;
    bool has = false;
    if (fFormatVersion == 2) {
      // Format 2 needs a "position" text with at least two numbers, and BracedParts raises if
      // there are fewer. In the other formats "pos" may be missing.
      const std::vector<std::string> parts = BracedParts(*anchor->Children().Needed("position"), 2);
      x = InvariantNumber(*anchor, parts[0]);
      y = InvariantNumber(*anchor, parts[1]);
      has = true;
    } else if (anchor->Children().Find("pos", item)) {
      x = item->Element(0)->ValueAsFloat();
      y = item->Element(1)->ValueAsFloat();
      has = true;
    }
    if (has) {
      // Fractions are rounded to whole units; in the default rounding mode halves go to the even
      // number, so 10.5 becomes 10 and 11.5 becomes 12.
      target->SetXCoord(static_cast<int16_t>(std::nearbyint(x)));
      target->SetYCoord(static_cast<int16_t>(std::nearbyint(y)));
    }
  }
}

// Like ReadAnchors, but the positions go into the caller's anchor sets under aMaster. The classes
// still come from the font's feature set, so both kinds of anchors share them.
void TGlyphsParser::ReadLayerAnchors(const TGlyphsItem& aAnchorsItem, TVarAnchorSetList& aAnchors,
                                     TFontMaster& aMaster) {
  TOpenTypeFeatureSet& set = fFontContainer->FeatureSet();
  for (const TGlyphsItem* anchor : aAnchorsItem.Children()) {
    std::string className;
    bool mark = false;
    int32_t component = 0;
    SplitAnchorName(anchor->Children().ValueAsText("name"), className, mark, component);
    TAnchorClass* anchorClass =
        className.empty() ? set.AnchorClasses().EntryExitClass() : set.AnchorClasses().ForceClass(className);
    TVarAnchorSet* anchorSet = aAnchors.ForceAnchorSet(anchorClass, mark);
    TOTGPOSAnchor* target = anchorSet->AnchorsLayers().ForceMaster(&aMaster, false)->Anchors().ForceAnchor(component);
    TGlyphsItem* item = nullptr;
    // The key that is present selects the form here, not the format version: "pos" is a list,
    // "position" a braced text.
    if (anchor->Children().Find("pos", item)) {
      target->SetXCoord(static_cast<int16_t>(std::nearbyint(item->Element(0)->ValueAsFloat())));
      target->SetYCoord(static_cast<int16_t>(std::nearbyint(item->Element(1)->ValueAsFloat())));
    } else if (anchor->Children().Find("position", item)) {
      std::string text = item->ValueString();
      std::erase(text, '{');
      std::erase(text, '}');
      const std::vector<std::string> parts = SplitDelimitedText(text, ',');
      // A text with fewer than two parts leaves the coordinates untouched instead of raising as
      // ReadAnchors does.
      if (parts.size() >= 2) {
        target->SetXCoord(static_cast<int16_t>(std::nearbyint(InvariantNumber(*item, parts[0]))));
        target->SetYCoord(static_cast<int16_t>(std::nearbyint(InvariantNumber(*item, parts[1]))));
      }
    }
  }
}

// Turns hints that attach a corner, cap, segment or brush glyph into path decorations. Origins are
// resolved against the layer's outline, so its paths must be read first.
void TGlyphsParser::ReadHints(const TGlyphsItem& aHintsItem, TGlyphLayerNew& aLayer) {
  const TOutlineElements& elements = aLayer.Outline().Elements();
  // Strips braces, blanks and commas from both ends only, then splits: "{3, 1}" becomes "3" and "
  // 1". The inner blank stays, which is why the callers trim each part.
  const auto parts = [](const TGlyphsItem& aItem) {
    std::string text = aItem.ValueString();
    const auto strip = [](char c) { return c == '{' || c == '}' || c == ' ' || c == ','; };
    size_t b = 0, e = text.size();
    while (b < e && strip(text[b])) ++b;
    while (e > b && strip(text[e - 1])) --e;
    return SplitDelimitedText(text.substr(b, e - b), ',');
  };
  for (const TGlyphsItem* hint : aHintsItem.Children()) {
    const TGlyphsItems& keys = hint->Children();
    TGlyphsItem* type = nullptr;
    TGlyphsItem* name = nullptr;
    if (!keys.Find("type", type) || !keys.Find("name", name)) continue;
    TPathDecorationType kind;
    const std::string_view t = type->Value();
    // Other hint types are skipped, since they have no path decoration kind.
    if (t == "Corner") kind = TPathDecorationType::pdCorner;
    else if (t == "Cap") kind = TPathDecorationType::pdCap;
    else if (t == "Segment") kind = TPathDecorationType::pdSegment;
    else if (t == "Brush") kind = TPathDecorationType::pdBrush;
    else continue;
    TPathDecoration decoration;
    decoration.DecorationType = kind;
    decoration.SetGlyphName(name->ValueString());
    // The name is stored in any case; the glyph pointer is added only if the lookup succeeds.
    if (TGlyphContainer* glyph = GlyphNamed(name->ValueString())) decoration.Glyph = glyph;
    TGlyphsItem* item = nullptr;
    int32_t elementIndex = 0, nodeIndex = 0;
    if (keys.Find("origin", item)) {
      // An origin is either a list of two elements or a braced text: element index, then node
      // index. Without a usable origin both stay 0, the first node of the first element.
      if (item->Children().Count() >= 2) {
        elementIndex = item->Children()[0]->ValueAsInteger();
        nodeIndex = item->Children()[1]->ValueAsInteger();
      } else {
        const std::vector<std::string> p = parts(*item);
        if (p.size() >= 2) {
          elementIndex = StrToIntDef(Trim(p[0]), 0);
          nodeIndex = StrToIntDef(Trim(p[1]), 0);
        }
      }
    }
    TOutlinePath* path = nullptr;
    // The bounds test guards the Items access. If the element is not a path or the node index is
    // out of range, NodeId keeps its initial value and the decoration is still added.
    if (elements.ElementAsPath(elementIndex, path) && nodeIndex >= 0 && nodeIndex < path->Contour().Count())
      decoration.NodeId = path->Contour().Items(nodeIndex)->NodeId();
    if (keys.Find("scale", item)) {
      if (item->Children().Count() >= 2) {
        decoration.ScaleX = item->Children()[0]->ValueAsFloat();
        decoration.ScaleY = item->Children()[1]->ValueAsFloat();
      } else {
        const std::vector<std::string> p = parts(*item);
        if (p.size() >= 2) {
          // A part that can't be read as a number counts as 1, that is, unscaled.
          decoration.ScaleX = StrToFloatDefInvariant(Trim(p[0]), 1);
          decoration.ScaleY = StrToFloatDefInvariant(Trim(p[1]), 1);
        }
      }
    }
    if (keys.Find("options", item)) decoration.Options = item->ValueAsInteger();
    // The decoration is a local value, so its content is assigned to a new entry of the layer's
    // list.
    aLayer.EditPathDecorations().Add()->Assign(decoration);
  }
}

}  // namespace vc
