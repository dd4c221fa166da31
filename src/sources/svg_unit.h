#pragma once
// Turning an SVG document into outline contours, for the artwork import of
// the outline editor (an .svg file, or SVG data on the clipboard).
//
// A converter reads one document: LoadFromFile or LoadFromStream, then take
// Contours. The element tree is walked from the svg root: path, rect,
// circle, ellipse and polygon become contours, g and use are followed, and
// transform attributes apply to what they hold. Styles, fills, strokes,
// text, images and clipping are ignored; every shape becomes contours as
// drawn. At the end each contour is mapped by the transformation current
// when it was made and then by the reposition matrix the root chose (viewBox,
// height or an Inkscape clipboard element), which turns SVG's downward y
// axis upward.
//
// The document is outside data. It is read without DTD handling (a DOCTYPE
// is skipped unexpanded, unknown entity references stay as text, nothing
// external is read), at most kSVGMaxDocumentSize bytes, with the nesting,
// element and point limits below. A conversion error (EConvertError) keeps
// the reader's text and adds where it happened: "… (x.svg, line 5, path
// data character 17)". The contours made before an error stay in Contours;
// callers discard them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "fontdata/font_data_types_geometry.h"

namespace vc {

class TContour;
class TOutlineContours;
class TStream;

// Documents larger than this are refused (EReadException).
inline constexpr int64_t kSVGMaxDocumentSize = int64_t{256} << 20;
// Elements nested deeper than this below the root are ignored with their
// subtree; this also ends use loops.
inline constexpr int32_t kSVGMaxDepth = 17;
// Element conversions (use references counted each time) and points per
// document; past either the conversion error "SVG document too complex".
// One and a half million points is half as much again as a whole font's
// outlines (20,000 DejaVu Sans glyphs as paths give about a million, their
// quadratic segments drawn as cubic ones); nested uses of a few kilobytes
// reach any cap, so the cap bounds the time such a document takes.
inline constexpr int64_t kSVGMaxElementConversions = 1000000;
inline constexpr int64_t kSVGMaxPoints = 1500000;

// Which rule set the reposition matrix.
enum class TInitialCoordinateSystem : uint8_t {
  icsNone,
  icsBasedOnViewBox,
  icsBasedOnHeight,
  icsBasedOnInkscapeClipboard,
};

// The transformation current when one contour was made.
class TTransformationMatrix {
public:
  explicit TTransformationMatrix(const TCM& aMatrix) : fTransformationMatrix(aMatrix) {}
  TCM fTransformationMatrix;
};
using TTransformationMatrixList = std::vector<TTransformationMatrix>;

// The tokenizer of path data, point lists, transform lists and lengths,
// following SVG's number grammar: an optional sign, digits with at most one
// ".", an exponent "e" or "E" with its own optional sign; a "-", "+" or a
// second "." starts the next number ("10-5", ".5.5"). Separators are spaces
// (space, tab, CR, LF, FF) and commas. Positions are byte indexes into the
// text.
class TSVGTextReader {
public:
  explicit TSVGTextReader(std::string_view aText) : fText(aText) {}

  bool AtEnd() const { return fPos >= fText.size(); }
  char Peek() const { return AtEnd() ? '\0' : fText[fPos]; }
  size_t Position() const { return fPos; }
  void SetPosition(size_t aPosition) { fPos = aPosition < fText.size() ? aPosition : fText.size(); }
  // Where the last number (or flag) read began.
  size_t TokenStart() const { return fTokenStart; }
  std::string_view Rest() const { return fText.substr(fPos); }

  void SkipSpaces();
  // Spaces and commas, any number of them.
  void SkipSeparators();
  // The next character can start a number: a digit, a sign or ".".
  bool NumberFollows() const;
  // Skips spaces, reads one number and the separators after it. Raises
  // EConvertError for text that is not a number (also at the end) and for
  // a value out of range.
  double Number();
  // Like Number, but only the spaces after it are skipped.
  double NumberKeepCommas();
  // Two numbers; (0, 0) without reading anything at the end of the text.
  TCoordinatePoint Point();
  // An arc flag: the single character "0" or "1" (raises otherwise), then
  // the separators.
  bool Flag();

private:
  // The number's text from the current position (after spaces).
  std::string_view NumberText();

  std::string_view fText;
  size_t fPos = 0;
  size_t fTokenStart = 0;
};

class TSVGConverter {
public:
  TSVGConverter();
  ~TSVGConverter();
  TSVGConverter(const TSVGConverter&) = delete;
  TSVGConverter& operator=(const TSVGConverter&) = delete;

  // The result: one contour per subpath or shape, in document order.
  TOutlineContours& Contours() { return *fContours; }

  // Names the document's origin in error messages ("x.svg", "clipboard");
  // LoadFromFile sets it to the file's name without its folder.
  const std::string& SourceName() const { return fSourceName; }
  void SetSourceName(std::string aValue) { fSourceName = std::move(aValue); }

  // Reads the file and converts it; a missing file raises EFOpenError.
  void LoadFromFile(const std::string& aFileName);
  // Converts the document from the stream's position to its end. Raises
  // EReadException for malformed XML or a document over the size limit,
  // EConvertError for a value that does not convert or a document past the
  // work limits. A document whose root is not svg gives no contours.
  void LoadFromStream(TStream& aStream);
  // Converts a document held in memory (as LoadFromStream).
  void LoadFromText(std::string aText);

  // Appends the subpaths of one path's data as contours, in the element's
  // own coordinates (the transformation current now is recorded for them).
  void ParsePathData(std::string_view aData);

  TInitialCoordinateSystem InitialCoordinateSystem() const { return fInitialCoordinateSystem; }
  const TCM& RepositionMatrix() const { return fRepositionMatrix; }

private:
  // ---- document and elements (svg_unit.cpp)
  void ProcessRootAttributes(const pugi::xml_node& aRoot);
  void ProcessGroup(const pugi::xml_node& aNode);
  void ConvertElement(const pugi::xml_node& aNode);
  void ConvertRect(const pugi::xml_node& aNode);
  void ConvertCircle(const pugi::xml_node& aNode, bool aEllipse);
  void ConvertPolygon(const pugi::xml_node& aNode);
  void ConvertUse(const pugi::xml_node& aNode);
  void ApplyTransformList(std::string_view aText);
  // A length attribute in user units; aDefault when absent. aAxis: 0 width,
  // 1 height, 2 the diagonal (what a percentage refers to).
  double Length(const pugi::xml_node& aNode, const char* aName, double aDefault, int aAxis) const;
  pugi::xml_node ReferencedElement(const std::string& aReference);
  void MapContours();
  [[noreturn]] void RaiseTooComplex();

  // ---- path data and drawing (svg_unit_path.cpp)
  TCoordinatePoint CurrentPoint() const;
  void StartContour();
  void EnsureContour();
  void Append(const TCoordinatePoint& aPoint, bool aOnCurve);
  void AppendCubic(const TCoordinatePoint& c1, const TCoordinatePoint& c2, const TCoordinatePoint& aEnd);
  void Charge(int64_t aPoints);
  void MoveTo(const TCoordinatePoint& p);
  void LineTo(const TCoordinatePoint& p);
  void CurveTo(const TCoordinatePoint& c1, const TCoordinatePoint& c2, const TCoordinatePoint& aEnd);
  void SmoothCurveTo(const TCoordinatePoint& c2, const TCoordinatePoint& aEnd, bool aRelative);
  void QuadTo(const TCoordinatePoint& q, const TCoordinatePoint& aEnd);
  void SmoothQuadTo(const TCoordinatePoint& aEnd);
  void ClosePath();
  void ExecuteCommand(char aCommand, TSVGTextReader& aReader);
  // The elliptical arc from aStart to aEnd (radii, rotation in degrees,
  // flags as in SVG) appended as cubic pieces of at most 90 degrees.
  void ArcTo(const TCoordinatePoint& aStart, double rx, double ry, double aAngle, bool aLargeArc, bool aSweep,
             const TCoordinatePoint& aEnd);
  // The arc of the ellipse (centre, radii) from aStart over aSweep, both in
  // radians, appended to aContour (its start point is not appended).
  static void AddArc(TContour& aContour, const TCoordinatePoint& aCentre, double rx, double ry, double aStart,
                     double aSweep);
  static void AddArcSegment(TContour& aContour, const TCoordinatePoint& aCentre, double rx, double ry, double a,
                            double b);

  std::unique_ptr<TOutlineContours> fContours;
  pugi::xml_document fDocument;
  pugi::xml_node fRoot;
  char fPrevCommand = '-';
  TInitialCoordinateSystem fInitialCoordinateSystem = TInitialCoordinateSystem::icsNone;
  TCM fTransformationMatrix{};
  TContour* fCurrentContour = nullptr;
  bool fCurrentContourClosed = false;
  TTransformationMatrixList fTransformationMatrixList;
  TCM fRepositionMatrix{};
  int32_t fDepth = 0;

  TCoordinatePoint fLastQuadControl{};
  std::string fSourceName;
  std::string fText;  // the document, for line numbers in errors
  size_t fLinesTrimmed = 0;
  // The viewBox size that percentages refer to (0 without a viewBox).
  double fViewBoxWidth = 0;
  double fViewBoxHeight = 0;
  int64_t fConversions = 0;
  int64_t fPoints = 0;
  // Where an error happened: the innermost element and, in path data, the
  // byte index of the token (-1: none).
  pugi::xml_node fErrorNode;
  int64_t fErrorIndex = -1;
  // Element ids reachable by use, built on the first use.
  std::unordered_map<std::string, pugi::xml_node> fReferences;
  bool fReferencesBuilt = false;
};

}  // namespace vc
