// SVG documents to contours: the document, its elements and transforms.

#include "sources/svg_unit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

constexpr double kPi = std::numbers::pi;

bool NameIs(const char* aName, std::string_view aWanted) { return SameTextAscii(aName, aWanted); }

// The first attribute named aName, ignoring case (empty when none).
pugi::xml_attribute FindAttribute(const pugi::xml_node& aNode, std::string_view aName) {
  // With no match the empty attribute is false in a test and gives "" as its value, so callers can
  // read it without a check.
  for (const pugi::xml_attribute& a : aNode.attributes())
    if (NameIs(a.name(), aName)) return a;
  return {};
}

// Matrices are stored by rows: elements 0 to 2 produce x and 3 to 5 produce y, with the shifts in
// 2 and 5 and the scales in 0 and 4.
TCM Identity() {
  TCM m;
  IdentityMatrix(m);
  return m;
}

// Restores the transformation and the depth when an element's conversion
// ends, also by an exception.
class TElementScope {
public:
  // The matrix is copied here, so the scope must be created before the element's own transform is
  // applied.
  TElementScope(TCM& aMatrix, int32_t& aDepth) : fMatrix(aMatrix), fSaved(aMatrix), fDepth(aDepth) { ++fDepth; }
  ~TElementScope() {
    fMatrix = fSaved;
    --fDepth;
  }
  // A copy would lower the depth a second time when destroyed.
  TElementScope(const TElementScope&) = delete;
  TElementScope& operator=(const TElementScope&) = delete;

private:
  TCM& fMatrix;
  TCM fSaved;
  int32_t& fDepth;
};

}  // namespace

TSVGConverter::TSVGConverter() : fContours(std::make_unique<TOutlineContours>()) {
  IdentityMatrix(fTransformationMatrix);
  IdentityMatrix(fRepositionMatrix);
}

TSVGConverter::~TSVGConverter() = default;

void TSVGConverter::LoadFromFile(const std::string& aFileName) {
  TFileStream stream(aFileName, TFileMode::fmOpenRead);
  const size_t slash = aFileName.find_last_of('/');
  // The name is set before loading because the error messages quote it. Only the part after the
  // last slash is kept: "/tmp/a.svg" gives "a.svg".
  SetSourceName(slash == std::string::npos ? aFileName : aFileName.substr(slash + 1));
  LoadFromStream(stream);
}

void TSVGConverter::LoadFromStream(TStream& aStream) {
  const int64_t remaining = aStream.Size() - aStream.Position();
  // Checked before the buffer is allocated, so an oversized stream costs no memory. Reading starts
  // at the stream's current position, not at its beginning.
  if (remaining > kSVGMaxDocumentSize)
    throw EReadException("SVG document too large" + (fSourceName.empty() ? "" : " (" + fSourceName + ")"));
  std::string text(static_cast<size_t>(std::max<int64_t>(remaining, 0)), '\0');
  if (remaining > 0) aStream.ReadBuffer(text.data(), remaining);
  LoadFromText(std::move(text));
}

// Trims and parses the text, then converts it in a fixed order: root attributes first, because
// percentage lengths need the viewBox size; the elements next; the final mapping last, because a
// clipboard element inside a group can still replace fRepositionMatrix.
void TSVGConverter::LoadFromText(std::string aText) {
  if (static_cast<int64_t>(aText.size()) > kSVGMaxDocumentSize)
    throw EReadException("SVG document too large" + (fSourceName.empty() ? "" : " (" + fSourceName + ")"));
  fText = std::move(aText);
  if (fText.compare(0, 3, "\xEF\xBB\xBF") == 0) fText.erase(0, 3);
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  size_t first = 0;
  while (first < fText.size() && space(fText[first])) ++first;
  // Newlines cut off at the front are remembered, so that reported line numbers still count from
  // the start of the given text.
  fLinesTrimmed = static_cast<size_t>(std::count(fText.begin(), fText.begin() + first, '\n'));
  size_t last = fText.size();
  while (last > first && space(fText[last - 1])) --last;
  fText = fText.substr(first, last - first);

  // No DTD handling: a DOCTYPE is skipped, unknown entities stay as text.
  const pugi::xml_parse_result parsed =
      fDocument.load_buffer(fText.data(), fText.size(), pugi::parse_default, pugi::encoding_utf8);
  // Builds the place for an error message and leaves out what is unknown (no name, or a negative
  // number). With two lines trimmed and one newline before the offset the line is 1 + 2 + 1 = 4;
  // index 7 becomes character 8. Offsets are bytes of fText, which must therefore stay as it was
  // parsed.
  auto where = [this](std::ptrdiff_t aOffset, int64_t aIndex) {
    std::string s;
    auto part = [&s](const std::string& p) { s += (s.empty() ? " (" : ", ") + p; };
    if (!fSourceName.empty()) part(fSourceName);
    if (aOffset >= 0 && static_cast<size_t>(aOffset) <= fText.size())
      part("line " + std::to_string(1 + fLinesTrimmed +
                                    static_cast<size_t>(std::count(fText.begin(), fText.begin() + aOffset, '\n'))));
    if (aIndex >= 0) part("path data character " + std::to_string(aIndex + 1));
    return s.empty() ? s : s + ")";
  };
  if (!parsed) throw EReadException(std::string(parsed.description()) + where(parsed.offset, -1));
  fRoot = fDocument.document_element();
  // A document with another root element is no error; it simply yields no contours.
  if (!fRoot || !NameIs(fRoot.name(), "svg")) return;
  try {
    ProcessRootAttributes(fRoot);
    ProcessGroup(fRoot);
    MapContours();
  } catch (const EConvertError& e) {
    // Thrown anew with the place of the innermost element that failed, which the handlers below
    // have stored in fErrorNode.
    throw EConvertError(e.Message() + where(fErrorNode ? fErrorNode.offset_debug() : -1, fErrorIndex));
  }
}

void TSVGConverter::RaiseTooComplex() { throw EConvertError("SVG document too complex"); }

// Contour i belongs to entry i of fTransformationMatrixList, so both lists must stay in step.
// fRepositionMatrix is the left factor, as an outer transform is in ApplyTransformList.
void TSVGConverter::MapContours() {
  for (int32_t i = 0; i < fContours->Count(); ++i) {
    TContour& contour = *(*fContours)[i];
    contour.TransMatrix(
        MatrixMultiply(fRepositionMatrix, fTransformationMatrixList[static_cast<size_t>(i)].fTransformationMatrix));
    // Finite input can still overflow in the matrix products, so the check looks at the mapped
    // points.
    for (const TTrueTypePoint* p : contour)
      if (!std::isfinite(p->Coordinate.X) || !std::isfinite(p->Coordinate.Y))
        throw EConvertError("SVG coordinates out of range");
  }
}

// ---------------------------------------------------------------------------
// root, groups, elements

void TSVGConverter::ProcessRootAttributes(const pugi::xml_node& aRoot) {
  // A viewBox replaces what height has set, and height is used only while nothing else is, so the
  // order of the two attributes does not matter.
  try {
    for (const pugi::xml_attribute& a : aRoot.attributes()) {
      if (NameIs(a.name(), "viewBox")) {
        if (fInitialCoordinateSystem == TInitialCoordinateSystem::icsBasedOnInkscapeClipboard) continue;
        // A viewBox that does not hold four numbers is ignored.
        TSVGTextReader reader(a.value());
        double v[4];
        try {
          // All four numbers are read before a member changes, so a bad viewBox leaves the earlier
          // state whole.
          for (double& x : v) x = reader.Number();
        } catch (const EConvertError&) {
          continue;
        }
        TCM m = Identity();
        // Moves the box to the origin and turns y upwards. For "10 20 100 50" the shifts are -10
        // and 70, so (10, 20) goes to (0, 50) and (110, 70) to (100, 0).
        m[2] = -v[0];
        m[4] = -1;
        m[5] = v[1] + v[3];
        fRepositionMatrix = m;
        fViewBoxWidth = v[2];
        fViewBoxHeight = v[3];
        fInitialCoordinateSystem = TInitialCoordinateSystem::icsBasedOnViewBox;
      } else if (NameIs(a.name(), "height")) {
        if (fInitialCoordinateSystem != TInitialCoordinateSystem::icsNone) continue;
        // The leading number; a unit after it is not used.
        TSVGTextReader reader(a.value());
        const double height = reader.NumberKeepCommas();
        TCM m = Identity();
        m[4] = -1;
        m[5] = height / 2;
        fRepositionMatrix = m;
        fInitialCoordinateSystem = TInitialCoordinateSystem::icsBasedOnHeight;
      }
    }
  } catch (...) {
    // The exception passes the innermost handler first and later ones find the node already set,
    // so the message names the most specific element.
    if (!fErrorNode) fErrorNode = aRoot;
    throw;
  }
}

// Two passes: clipboard elements are looked for among all children before one of them is
// converted. This runs for the root and for nested groups alike, and the last clipboard element
// with both attributes decides.
void TSVGConverter::ProcessGroup(const pugi::xml_node& aNode) {
  for (const pugi::xml_node& child : aNode.children()) {
    if (child.type() != pugi::node_element || !NameIs(child.name(), "inkscape:clipboard")) continue;
    try {
      const pugi::xml_attribute minAttr = FindAttribute(child, "min");
      const pugi::xml_attribute maxAttr = FindAttribute(child, "max");
      if (!minAttr || !maxAttr) continue;
      TSVGTextReader minReader(minAttr.value());
      TSVGTextReader maxReader(maxAttr.value());
      const TCoordinatePoint lo = minReader.Point();
      const TCoordinatePoint hi = maxReader.Point();
      TCM m = Identity();
      m[2] = lo.X;
      m[4] = -1;
      m[5] = hi.Y;
      fRepositionMatrix = m;
      fInitialCoordinateSystem = TInitialCoordinateSystem::icsBasedOnInkscapeClipboard;
    } catch (...) {
      if (!fErrorNode) fErrorNode = child;
      throw;
    }
  }
  for (const pugi::xml_node& child : aNode.children()) ConvertElement(child);
}

void TSVGConverter::ConvertElement(const pugi::xml_node& aNode) {
  // Counts conversions, not elements of the document. A few nested levels of use elements that
  // each refer to several others can multiply into a huge amount of work, which the depth limit
  // alone would not stop.
  if (++fConversions > kSVGMaxElementConversions) {
    // This lies outside the try block below, so the node is recorded by hand; otherwise the
    // enclosing element would be blamed.
    if (!fErrorNode) fErrorNode = aNode;
    RaiseTooComplex();
  }
  // Nesting that is too deep ends quietly, unlike too many conversions. It also stops a use
  // element that leads back to itself.
  if (fDepth >= kSVGMaxDepth || aNode.type() != pugi::node_element) return;
  TElementScope scope(fTransformationMatrix, fDepth);
  try {
    // This loop finishes before a shape is read, so a transform written after the d attribute
    // still applies to it.
    for (const pugi::xml_attribute& a : aNode.attributes())
      if (NameIs(a.name(), "transform")) ApplyTransformList(a.value());
    // Other elements are skipped together with their children. The content of defs therefore shows
    // up only where a use element refers to it.
    const char* name = aNode.name();
    if (NameIs(name, "path")) {
      for (const pugi::xml_attribute& a : aNode.attributes())
        if (NameIs(a.name(), "d")) ParsePathData(a.value());
    } else if (NameIs(name, "rect")) {
      ConvertRect(aNode);
    } else if (NameIs(name, "circle")) {
      ConvertCircle(aNode, false);
    } else if (NameIs(name, "ellipse")) {
      ConvertCircle(aNode, true);
    } else if (NameIs(name, "polygon")) {
      ConvertPolygon(aNode);
    } else if (NameIs(name, "g")) {
      ProcessGroup(aNode);
    } else if (NameIs(name, "use")) {
      ConvertUse(aNode);
    }
  } catch (...) {
    if (!fErrorNode) fErrorNode = aNode;
    throw;
  }
}

// A missing attribute gives aDefault, while one that is present but malformed raises. aAxis
// chooses what a percentage refers to: 0 the viewBox width, 1 its height, other values the
// diagonal divided by the square root of 2.
double TSVGConverter::Length(const pugi::xml_node& aNode, const char* aName, double aDefault, int aAxis) const {
  const pugi::xml_attribute a = FindAttribute(aNode, aName);
  if (!a) return aDefault;
  const std::string_view text = a.value();
  auto invalid = [&] { return EConvertError("'" + std::string(text) + "' is not a valid length"); };
  std::string_view number = text;
  while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
  double factor = 1;
  // Removes a matching suffix from number and sets the factor. The chain of || below stops at the
  // first match, so at most one unit is taken off: "72pt" becomes 72 times 96/72, which is 96.
  auto unit = [&](std::string_view aUnit, double aFactor) {
    if (number.size() < aUnit.size() || !SameTextAscii(number.substr(number.size() - aUnit.size()), aUnit))
      return false;
    number.remove_suffix(aUnit.size());
    factor = aFactor;
    return true;
  };
  // The 0 is only a placeholder, replaced at once by the real factor. "25%" of a width of 200
  // gives 25 * 2 = 50.
  if (unit("%", 0)) {
    const double base = aAxis == 0   ? fViewBoxWidth
                        : aAxis == 1 ? fViewBoxHeight
                                     : std::hypot(fViewBoxWidth, fViewBoxHeight) / std::numbers::sqrt2;
    factor = base / 100;
  } else {
    (void)(unit("px", 1) || unit("pt", 96.0 / 72.0) || unit("pc", 16) || unit("mm", 96.0 / 25.4) ||
           unit("cm", 96.0 / 2.54) || unit("in", 96));
  }
  TSVGTextReader reader(number);
  double v = 0;
  try {
    v = reader.NumberKeepCommas();
  } catch (const EConvertError&) {
    throw invalid();
  }
  const double result = v * factor;
  // An unknown unit such as "em" is still in the text, so the reader is not at its end and the
  // length is refused.
  if (!reader.AtEnd() || !std::isfinite(result)) throw invalid();
  return result;
}

void TSVGConverter::ConvertRect(const pugi::xml_node& aNode) {
  const double x = Length(aNode, "x", 0, 0);
  const double y = Length(aNode, "y", 0, 1);
  // The default of -1 fails the test below, so a missing width or height draws nothing, just like
  // zero.
  const double w = Length(aNode, "width", -1, 0);
  const double h = Length(aNode, "height", -1, 1);
  if (!(w > 0 && h > 0)) return;
  StartContour();
  Append({x, y}, true);
  Append({x + w, y}, true);
  Append({x + w, y + h}, true);
  Append({x, y + h}, true);
}

void TSVGConverter::ConvertCircle(const pugi::xml_node& aNode, bool aEllipse) {
  const double cx = Length(aNode, "cx", 0, 0);
  const double cy = Length(aNode, "cy", 0, 1);
  double rx = 0, ry = 0;
  if (aEllipse) {
    rx = Length(aNode, "rx", 0, 0);
    ry = Length(aNode, "ry", 0, 1);
  } else {
    rx = ry = Length(aNode, "r", 0, 2);
  }
  if (!(rx > 0 && ry > 0)) return;
  StartContour();
  fCurrentContour->AsEllipse(cx, cy, rx, ry);
  // Has to follow AsEllipse, because the number of points is known only then.
  Charge(fCurrentContour->Count());
}

void TSVGConverter::ConvertPolygon(const pugi::xml_node& aNode) {
  TSVGTextReader reader(FindAttribute(aNode, "points").value());
  // The first point starts the contour and the others are joined by lines, the same calls a path
  // of one move, some lines and a close needs.
  MoveTo(reader.Point());
  while (reader.NumberFollows()) LineTo(reader.Point());
  ClosePath();
}

pugi::xml_node TSVGConverter::ReferencedElement(const std::string& aReference) {
  if (!fReferencesBuilt) {
    // Set before the walk, so the table is built once, at the first use element, and serves the
    // later ones.
    fReferencesBuilt = true;
    // Depth first in document order; inside a defs element only its
    // direct children can be referenced, and the search does not go deeper.
    pugi::xml_node node = fRoot.first_child();
    while (node) {
      bool descend = false;
      if (node.type() == pugi::node_element) {
        if (NameIs(node.name(), "defs")) {
          // The key includes the "#", so a reference can be looked up as written. emplace leaves
          // an existing entry alone: of two elements with the same id the first one counts.
          for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_element)
              if (const pugi::xml_attribute id = FindAttribute(child, "id"))
                fReferences.emplace(std::string("#") + id.value(), child);
        } else {
          descend = true;
        }
      }
      // The walk steps through children, siblings and parents in a loop instead of recursing, so
      // deep nesting takes no call stack.
      if (descend && node.first_child()) {
        node = node.first_child();
        continue;
      }
      while (node && node != fRoot && !node.next_sibling()) node = node.parent();
      // Climbing has come back to the root, so no element is left to visit.
      if (!node || node == fRoot) break;
      node = node.next_sibling();
    }
  }
  const auto found = fReferences.find(aReference);
  return found == fReferences.end() ? pugi::xml_node() : found->second;
}

void TSVGConverter::ConvertUse(const pugi::xml_node& aNode) {
  const double x = Length(aNode, "x", 0, 0);
  const double y = Length(aNode, "y", 0, 1);
  std::string reference;
  // If several such attributes are present, the last one is used.
  for (const pugi::xml_attribute& a : aNode.attributes())
    if (NameIs(a.name(), "xlink:href") || NameIs(a.name(), "href")) reference = a.value();
  const pugi::xml_node target = ReferencedElement(reference);
  if (!target) return;
  // ConvertElement has already applied the transform of the use element, so x and y shift within
  // it. The target then adds its own transform on top, and the scope of the use element undoes the
  // shift afterwards.
  MatrixTranslate(fTransformationMatrix, x, y);
  ConvertElement(target);
}

// ---------------------------------------------------------------------------
// transform lists

void TSVGConverter::ApplyTransformList(std::string_view aText) {
  // Each function is multiplied onto the matrix from the right, so the last one written acts on
  // the points first. With "translate(10,20) scale(2)" the point (1, 1) becomes (2, 2) and then
  // (12, 22).
  TSVGTextReader reader(aText);
  auto invalid = [&]() -> EConvertError {
    return EConvertError("'" + std::string(aText) + "' is not a valid transform list");
  };
  for (;;) {
    reader.SkipSeparators();
    if (reader.AtEnd()) break;
    const size_t nameStart = reader.Position();
    while (!reader.AtEnd() && reader.Peek() != '(' && reader.Peek() != ' ' && reader.Peek() != '\t' &&
           reader.Peek() != '\n' && reader.Peek() != '\r')
      reader.SetPosition(reader.Position() + 1);
    const std::string_view name = aText.substr(nameStart, reader.Position() - nameStart);
    reader.SkipSpaces();
    if (reader.Peek() != '(') throw invalid();
    reader.SetPosition(reader.Position() + 1);
    // Function names must match in case, unlike element names. An unknown function is skipped up
    // to its ")" and leaves the matrix as it is, because m remains the identity.
    const bool known = name == "matrix" || name == "translate" || name == "scale" || name == "rotate" ||
                       name == "skewX" || name == "skewY";
    // Up to six arguments are kept; more are read and not used.
    double args[6] = {0, 0, 0, 0, 0, 0};
    size_t count = 0;
    reader.SkipSeparators();
    if (known) {
      while (reader.NumberFollows()) {
        const double v = reader.Number();
        if (count < 6) args[count] = v;
        ++count;
      }
    } else {
      while (!reader.AtEnd() && reader.Peek() != ')') reader.SetPosition(reader.Position() + 1);
    }
    if (reader.Peek() != ')') throw invalid();
    reader.SetPosition(reader.Position() + 1);

    TCM m = Identity();
    auto need = [&](size_t aCount) {
      if (count < aCount) throw invalid();
    };
    if (name == "matrix") {
      need(6);
      // The arguments come column by column and are stored by rows: matrix(1 2 3 4 5 6) has the
      // rows 1 3 5 and 2 4 6.
      m = {args[0], args[2], args[4], args[1], args[3], args[5], 0, 0, 1};
    } else if (name == "translate") {
      need(1);
      m[2] = args[0];
      m[5] = count > 1 ? args[1] : 0;
    } else if (name == "scale") {
      need(1);
      m[0] = args[0];
      // A single factor scales both axes, whereas a single translate argument leaves y unshifted.
      m[4] = count > 1 ? args[1] : args[0];
    } else if (name == "rotate") {
      need(1);
      const double a = args[0] * kPi / 180;
      const double c = std::cos(a), s = std::sin(a);
      // The centre counts only when both its coordinates are given. For rotate(90 10 0) the shifts
      // are 10 and -10, so the point (10, 0) stays where it is.
      const double cx = count >= 3 ? args[1] : 0, cy = count >= 3 ? args[2] : 0;
      // About (cx, cy): translate(cx, cy) rotate(a) translate(-cx, -cy).
      m = {c, -s, cx - c * cx + s * cy, s, c, cy - s * cx - c * cy, 0, 0, 1};
    } else if (name == "skewX" || name == "skewY") {
      need(1);
      // The tangent grows without bound towards 90 degrees, so angles outside this range leave the
      // identity. skewX(45) puts 1 in element 1, which adds y to x.
      if (args[0] > -89.9 && args[0] < 89.9) m[name == "skewX" ? 1 : 3] = std::tan(args[0] * kPi / 180);
    }
    fTransformationMatrix = MatrixMultiply(fTransformationMatrix, m);
  }
}

}  // namespace vc
