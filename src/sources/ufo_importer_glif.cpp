// Glyph files (.glif): reading them into intermediate outlines, deciding
// curve kinds, assembling the outlines into the font's glyph layers and
// turning UFO anchors into anchor classes and glyph anchors.

#include <algorithm>
#include <cstring>

#include "fontdata/font_data_types_geometry.h"
#include "geometry/contour.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/character_container.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "platform/file_io.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "sources/ufo_importer.h"

namespace vc {

namespace {

bool Named(pugi::xml_node aNode, const char* aName) { return std::strcmp(aNode.name(), aName) == 0; }

// Tests the value before rounding, with bounds that suit halves going upward: 2147483647.5 would
// become 2147483648 and is refused, while -2147483648.5 would become -2147483648 and is accepted.
// NaN fails both comparisons.
bool RoundsIntoInt32(double aValue) { return aValue >= -2147483648.5 && aValue < 2147483647.5; }

}  // namespace

// ---------------------------------------------------------------------------
// Points

bool TUFOPoint::TypeFromString(const std::string& aText) {
  // The position in this table is cast to UFOPointType, so the names must stay in the order of the
  // enumerators. Unknown text returns false and leaves tp unchanged.
  static constexpr const char* kNames[] = {"move", "line", "offcurve", "curve", "qcurve"};
  for (uint8_t i = 0; i < 5; ++i)
    if (aText == kNames[i]) {
      tp = static_cast<UFOPointType>(i);
      return true;
    }
  return false;
}

// Accepts just the two literal words. Other text leaves the flag alone and returns false, which
// ReadContour turns into an error at the point.
bool TUFOPoint::SmoothFromString(const std::string& aText) {
  if (aText == "yes") smooth = true;
  else if (aText == "no") smooth = false;
  else return false;
  return true;
}

// Names live in the list and a point holds an index into it, negative when it has no name. Naming
// a point again overwrites its slot, so the indexes of other points stay valid.
void TUFOPointList::SetName(TUFOPoint& aPoint, const std::string& aName) {
  if (aPoint.fNameIndex >= 0) {
    fNames[static_cast<size_t>(aPoint.fNameIndex)] = aName;
    return;
  }
  aPoint.fNameIndex = static_cast<int32_t>(fNames.size());
  fNames.push_back(aName);
}

const std::string& TUFOPointList::Name(const TUFOPoint& aPoint) const {
  // The result is a reference, so an unnamed point needs a string that outlives the call; the
  // static one provides it.
  static const std::string kNone;
  return aPoint.fNameIndex < 0 ? kNone : fNames[static_cast<size_t>(aPoint.fNameIndex)];
}

// Counts the unbroken run of off-curve points before aIndex, wrapping from the first point to the
// last. For curve, line, offcurve, offcurve and index 0 the result is 2. The list must not be
// empty, because its size is the divisor.
int32_t TUFOPointList::OffCurveSequenceBefore(int32_t aIndex) const {
  const int32_t n = Count();
  int32_t count = 0;
  // The count < n limit ends the walk when all points are off-curve; without it the loop would
  // circle forever.
  for (int32_t i = (aIndex + n - 1) % n; count < n && fItems[static_cast<size_t>(i)].tp == UFOPointType::ufo_pt_offcurve;
       i = (i + n - 1) % n)
    ++count;
  return count;
}

// ---------------------------------------------------------------------------
// Contours and components

void TUFOGlyphContour::DetectCurves() {
  // Starting from an empty set makes the call repeatable: a second run gives the kinds of the
  // current points, not a union with older ones.
  fBezierCurves.Clear();
  int32_t offCurves = 0;
  for (int32_t i = 0; i < fPoints.Count(); ++i) {
    switch (fPoints[i].tp) {
      case UFOPointType::ufo_pt_offcurve: ++offCurves; break;
      case UFOPointType::ufo_pt_curve: {
        // The type "curve" does not settle the kind by itself; the number of control points before
        // it does. One means quadratic and two mean cubic. Any other count, such as 0 for a
        // straight segment, adds no kind.
        const int32_t before = fPoints.OffCurveSequenceBefore(i);
        if (before == 1) fBezierCurves.Include(TBezierCurve::bcQuadraticTTF);
        else if (before == 2) fBezierCurves.Include(TBezierCurve::bcCubicCFF);
        break;
      }
      case UFOPointType::ufo_pt_qcurve: fBezierCurves.Include(TBezierCurve::bcQuadraticTTF); break;
      case UFOPointType::ufo_pt_move:
      case UFOPointType::ufo_pt_line: break;
    }
  }
  // A closed contour may consist of off-curve points alone, with the on-curve points implied
  // between them. That form exists for quadratic curves, so the contour counts as such although no
  // point names a curve type.
  if (offCurves > 0 && offCurves == fPoints.Count()) fBezierCurves.Include(TBezierCurve::bcQuadraticTTF);
}

void TUFOGlyphContour::AddToElements(TOutlineElements& aElements) {
  const int32_t n = fPoints.Count();
  if (n == 0) return;
  // A contour without curves fits either kind and takes the preferred one. That is why the
  // preference has to be settled by TUFOGlyphOutlines::PreProcess before contours are assembled.
  const bool quadratic = fBezierCurves.Contains(TBezierCurve::bcQuadraticTTF);
  const bool cubic = fBezierCurves.Contains(TBezierCurve::bcCubicCFF);
  if (quadratic && cubic) RaiseError("Unsupported mixed curves in contour");
  const TBezierCurve kind = quadratic ? TBezierCurve::bcQuadraticTTF
                            : cubic   ? TBezierCurve::bcCubicCFF
                                      : Root->fPreferredBezierCurve;
  auto contour = std::make_unique<TContour>(kind);
  // A contour that starts with a move point is open; any other first point means it is closed.
  contour->SetClosed(fPoints[0].tp != UFOPointType::ufo_pt_move);
  contour->AddNewPoints(n, [this](size_t aIndex, TTrueTypePoint& aPoint) {
    const TUFOPoint& p = fPoints[static_cast<int32_t>(aIndex)];
    // The model receives whole coordinates here, so 10.6 becomes 11. Contours read from a file
    // have had their range checked by ReadContour.
    aPoint.Coordinate = {static_cast<double>(RoundToInt(p.x)), static_cast<double>(RoundToInt(p.y))};
    aPoint.OnCurve = p.tp != UFOPointType::ufo_pt_offcurve;
  });
  aElements.AddPath(std::move(contour));
}

// A contour of a single move point is the older way to write an anchor. On the background layer
// the result is still true although nothing is added, so the point is dropped and does not become
// a one-point path.
bool TUFOGlyphContour::TryAddAsAnchor(TGlyphContainer& aGlyph) {
  if (fPoints.Count() != 1 || fPoints[0].tp != UFOPointType::ufo_pt_move) return false;
  if (!Root->fIsBackground) Root->AddGlyphAnchor(aGlyph, fPoints.Name(fPoints[0]), fPoints[0].x, fPoints[0].y);
  return true;
}

void TUFOGlyphContour::AddToGlyph(int32_t aGlyphIndex) {
  // The anchor test must come first; otherwise the single point would be added to the glyph as a
  // path as well.
  if (TryAddAsAnchor(Root->Glyph(aGlyphIndex))) return;
  AddToElements(Root->TargetElements(aGlyphIndex));
}

// A component has to wait until the outline it places has been assembled into its glyph, which
// TryProcessing records in Processed.
bool TUFOGlyphComponent::IsReady() const { return GlyphOutline->Processed; }

void TUFOGlyphComponent::AddToElements(TOutlineElements& aElements) {
  TCompositeMember& member = aElements.AddComponent()->Component();
  // The member refers to the placed glyph itself, translated here from an outline to its glyph
  // index. The contours are not copied at this point.
  member.SetGlyph(&Root->Glyph(GlyphOutline->fGlyphIndex));
  member.xScale = xScale;
  member.yScale = yScale;
  member.scale01 = xyScale;
  member.scale10 = yxScale;
  member.offsetX = xOffset;
  member.offsetY = yOffset;
  aElements.Changed();
}

void TUFOGlyphComponent::AddToGlyph(int32_t aGlyphIndex) {
  TOutlineElements& elements = Root->TargetElements(aGlyphIndex);
  AddToElements(elements);
  // On the background layer the component just appended, which is the last element, is broken up
  // at once. This needs the placed glyph's outline to be there already, hence the ordering in
  // ProcessOutlines.
  if (Root->fIsBackground) elements.DecomposeElement(elements.Count() - 1);
}

// ---------------------------------------------------------------------------
// Outlines

TUFOGlyphContour* TUFOGlyphOutline::AddContour() {
  // The outline owns the part and the caller gets a plain pointer. It stays valid while fParts
  // grows, because the vector moves the owning pointers and not the parts themselves.
  auto part = std::make_unique<TUFOGlyphContour>(Parent);
  TUFOGlyphContour* result = part.get();
  fParts.push_back(std::move(part));
  return result;
}

TUFOGlyphComponent* TUFOGlyphOutline::AddComponent() {
  auto part = std::make_unique<TUFOGlyphComponent>(Parent);
  TUFOGlyphComponent* result = part.get();
  fParts.push_back(std::move(part));
  return result;
}

void TUFOGlyphOutline::PreProcess() {
  // Gathers the union of the curve kinds of all parts. Two contours of different kinds can
  // therefore give a set holding both, even though a single contour may not mix them.
  fBezierCurves.Clear();
  for (const auto& part : fParts) {
    part->PreProcess();
    fBezierCurves += part->fBezierCurves;
  }
}

bool TUFOGlyphOutline::TryProcessing() {
  // Readiness of all parts is checked before the first is added. Checking and adding in one loop
  // could return false halfway, and a later retry would add the first parts twice.
  for (const auto& part : fParts)
    if (!part->IsReady()) return false;
  for (const auto& part : fParts) part->AddToGlyph(fGlyphIndex);
  // Advances are written for the foreground only, and just when positive, so an advance that is
  // missing or 0 leaves the layer's own metrics untouched.
  if (!Parent->fIsBackground && (AdvanceWidth > 0 || AdvanceHeight > 0)) {
    TGlyphLayerMaster* layer = Parent->Glyph(fGlyphIndex).Layers()->DefaultMaster();
    if (layer) {
      if (AdvanceWidth > 0) layer->Metrics().InitAW(AdvanceWidth);
      if (AdvanceHeight > 0) layer->Metrics().InitAH(AdvanceHeight);
    }
  }
  // Set last, after the parts are in the glyph, because components in other outlines take it as
  // the sign that they may place this one.
  Processed = true;
  return true;
}

void TUFOGlyphOutline::AddToContours(TOutlineElements& aElements) {
  // Writes into the elements supplied by the caller and bypasses AddToGlyph, so there is no anchor
  // conversion and no background decomposition on this path.
  for (const auto& part : fParts) part->AddToElements(aElements);
}

void TUFOGlyphOutlines::Init(int32_t aCount) {
  Clear();
  // The size is clamped before the cast, since a negative count would turn into a huge unsigned
  // number. With a negative count the loop does not run and the list stays empty.
  fItems.reserve(static_cast<size_t>(std::max(aCount, 0)));
  for (int32_t i = 0; i < aCount; ++i) fItems.push_back(std::make_unique<TUFOGlyphOutline>(this, i));
}

void TUFOGlyphOutlines::Clear() {
  fItems.clear();
  // The name index holds positions in the old list, so it is dropped together with the items and
  // rebuilt at the next lookup.
  fIndexByName.clear();
  fIndexByNameBuilt = false;
}

// Returns a position in the outline list, not a glyph index, or -1 when the name is unknown. The
// index is built at the first call, so glyphs renamed later are not found under their new names
// until Clear resets it.
int32_t TUFOGlyphOutlines::IndexByName(const std::string& aName) {
  if (!fIndexByNameBuilt) {
    fIndexByName.reserve(fItems.size());
    for (int32_t i = 0; i < Count(); ++i) {
      // Outlines without a valid glyph have no name and are skipped. With duplicate names emplace
      // keeps the first entry, so the lowest list position wins.
      const int32_t g = fItems[static_cast<size_t>(i)]->fGlyphIndex;
      if (g >= 0 && fFontContainer->ValidGlyphId(g)) fIndexByName.emplace(Glyph(g).GlyphName(), i);
    }
    fIndexByNameBuilt = true;
  }
  const auto found = fIndexByName.find(aName);
  return found == fIndexByName.end() ? -1 : found->second;
}

void TUFOGlyphOutlines::PreProcess() {
  for (const auto& outline : fItems) outline->PreProcess();
  // When the curve kind has been fixed beforehand, the outlines still collect their own kinds but
  // do not alter the preference.
  if (fBezierCurveIsKnown) return;
  // The first outline with a curve decides for the font, and quadratic wins if that outline has
  // both kinds. If no outline has curves, the preference stays as it was.
  for (const auto& outline : fItems)
    if (!outline->fBezierCurves.Empty()) {
      fPreferredBezierCurve = outline->fBezierCurves.Contains(TBezierCurve::bcQuadraticTTF)
                                  ? TBezierCurve::bcQuadraticTTF
                                  : TBezierCurve::bcCubicCFF;
      return;
    }
}

TGlyphContainer& TUFOGlyphOutlines::Glyph(int32_t aGlyphIndex) const { return *fFontContainer->Items(aGlyphIndex); }

TOutlineElements& TUFOGlyphOutlines::TargetElements(int32_t aGlyphIndex) const {
  // Finds the default master's layer of the glyph, or that master's background when the background
  // is being read. A glyph without layers and one without a default master layer end in the same
  // error, as there is nowhere to put the outline.
  TGlyphContainer& glyph = Glyph(aGlyphIndex);
  TGlyphLayerMaster* master = glyph.Layers() ? glyph.Layers()->DefaultMaster() : nullptr;
  if (!master)
    TObjectEx::RaiseErrorOf<TUFOImporter>("Glyph '%s' has no layer of the default master", {glyph.GlyphName()});
  TGlyphLayerNew* layer = fIsBackground ? master->Background() : master;
  return layer->Outline().Elements();
}

// The name encodes the role. "top" is an attachment point of class top, "_top" the mark side of
// that class, and "top_ligComponent_2" the point on the second ligature component. An empty name
// and a lone underscore both fall back to class noname.
void TUFOGlyphOutlines::AddGlyphAnchor(TGlyphContainer& aGlyph, const std::string& aName, double aX, double aY) {
  std::string className = aName;
  bool mark = false;
  int32_t componentIndex = 0;
  if (aName.empty()) {
    className = "noname";
  } else if (aName == "_") {
    className = "noname";
    mark = true;
  } else if (aName[0] == '_') {
    className = aName.substr(1);
    mark = true;
  } else {
    std::vector<std::string> parts = SplitDelimitedText(aName, '_');
    // More than two parts are required so that something is left for the class name. If the last
    // part is not a positive number, the whole text remains the class name.
    if (parts.size() > 2 && parts[parts.size() - 2] == "ligComponent") {
      int32_t n = 0;
      if (!TryStrToInt(parts.back(), n)) n = 0;
      if (n > 0) {
        // Component numbers start at 1 in names and at 0 in the model. "a_b_ligComponent_3" gives
        // index 2, and the remaining parts are joined again as class "a_b".
        componentIndex = n - 1;
        parts.resize(parts.size() - 2);
        className.clear();
        for (size_t i = 0; i < parts.size(); ++i) className += (i ? "_" : "") + parts[i];
        // Component 1 alone does not turn the glyph into a ligature. The component count is only
        // raised, so the order in which anchors arrive does not matter: 3 followed by 2 leaves 3.
        if (n > 1) {
          aGlyph.SetOTType(TGlyphOpenTypeType::gotLigature);
          if (aGlyph.LigaCompCount() < n) aGlyph.SetLigaCompCount(n);
        }
      }
    }
  }
  TOpenTypeFeatureSet& set = fFontContainer->FeatureSet();
  TAnchorClass* anchorClass = set.AnchorClasses().ForceClass(className);
  TOTGPOSAnchor* anchor = set.Anchors().ForceAnchor(&aGlyph, anchorClass, mark, componentIndex, nullptr);
  // The narrowing casts depend on the 16-bit range checks made earlier, in ReadAnchor for anchor
  // elements and in ReadContour for one-point contours.
  anchor->SetXCoord(static_cast<int16_t>(RoundToInt(aX)));
  anchor->SetYCoord(static_cast<int16_t>(RoundToInt(aY)));
}

// ---------------------------------------------------------------------------
// The glyph lib

void TDictGlyphLib::ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) {
  const std::string key = NodeText(aKey);
  TFontContainer& font = *fUFOImporter->FontContainer();
  if (key == "public.markColor") {
    const int index = font.Tags().ForceColor(ReadColor(aValue));
    // A negative index means there is no tag for the colour, and the glyph's tag is then left
    // alone.
    if (index >= 0) fGlyph->EditTagObject().SetTagIndex(index);
  } else if (key == "public.verticalOrigin" && fUFOImporter->FullImport()) {
    const double origin = ReadNumber(aValue);
    if (TGlyphLayerMaster* layer = fGlyph->Layers()->DefaultMaster()) layer->Metrics().SetVerticalOffset(origin);
  }
}

// ---------------------------------------------------------------------------
// The importer's glyph reading

TUFOImporter::TUFOImporter(TFontContainer* aFontContainer, const std::string& aFolder)
    : fFontContainer(aFontContainer),
      fFolder(aFolder),
      fGlyphOutlines(std::make_unique<TUFOGlyphOutlines>(aFontContainer)) {}

TUFOImporter::~TUFOImporter() = default;

void TUFOImporter::Warn(const std::string& aText) {
  LogWarning(aText);
  fWarnings.push_back(aText);
}

// aIndex is the position in the outline list; ReadGlyph derives the glyph index from it. The file
// must exist and have a glyph element as its root, otherwise the import stops with an error.
void TUFOImporter::ImportGlifFile(int32_t aIndex, const std::string& aFileName) {
  if (!platform::FileExists(aFileName)) RaiseError("Required file is missing: " + aFileName);
  pugi::xml_document document;
  LoadDocument(aFileName, document);
  const pugi::xml_node root = document.document_element();
  CheckNodeName(root, "glyph");
  ReadGlyph(aIndex, root);
}

void TUFOImporter::ReadGlyph(int32_t aIndex, pugi::xml_node aGlyph) {
  TUFOGlyphOutline& outline = *(*fGlyphOutlines)[aIndex];
  const int32_t g = outline.fGlyphIndex;
  TGlyphContainer& glyph = fGlyphOutlines->Glyph(g);
  const std::string format = RequireAttribute(aGlyph, "format").value();
  // The version is compared as text, so a form such as "2.0" is refused as well.
  if (format != "1" && format != "2") RaiseAt(aGlyph, "Unsupported Glyph Interchange Format: %s", {format});
  int32_t advanceWidth = 0, advanceHeight = 0;
  for (pugi::xml_node child = aGlyph.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    // This test stands before the one for a full import, so outlines are read in both modes while
    // the other elements are skipped unless the import is full.
    if (Named(child, "outline")) {
      ReadOutline(aIndex, child);
    } else if (!fFullImport) {
      continue;
    } else if (Named(child, "advance")) {
      if (const pugi::xml_attribute w = child.attribute("width"))
        advanceWidth = AttributeRounded(w, child, INT32_MIN, INT32_MAX);
      if (const pugi::xml_attribute h = child.attribute("height"))
        advanceHeight = AttributeRounded(h, child, INT32_MIN, INT32_MAX);
    } else if (Named(child, "unicode")) {
      const pugi::xml_attribute hex = RequireAttribute(child, "hex");
      int32_t code = 0;
      const std::string text = hex.value();
      // The "$" prefix makes the conversion read hexadecimal, so "0041" becomes 65. Values above
      // 10FFFF and the surrogates D800 to DFFF are not characters and are refused.
      if (!TryStrToInt("$" + text, code) || code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        RaiseAt(child, "Expecting a value: %s - %s", {std::string("hex"), text});
      int32_t at = 0;
      // A code that is already mapped keeps its glyph, so when two glyphs claim the same code the
      // one read first gets it.
      if (!fFontContainer->Characters().Find(code, at)) fFontContainer->AddCharacter(code, g);
    } else if (Named(child, "note")) {
      glyph.SetGlyphNote(NodeText(child));
    } else if (Named(child, "anchor")) {
      ReadAnchor(g, child);
    } else if (Named(child, "lib")) {
      TDictGlyphLib(this, &glyph).Process(RequireChild(child, "dict"));
    }
  }
  // A partial import leaves the outline's advances alone. In a full import an absent advance is
  // stored as 0, which TryProcessing takes as nothing to set.
  if (fFullImport) {
    outline.AdvanceWidth = advanceWidth;
    outline.AdvanceHeight = advanceHeight;
  }
}

void TUFOImporter::ReadOutline(int32_t aIndex, pugi::xml_node aOutline) {
  for (pugi::xml_node child = aOutline.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (Named(child, "component")) ReadComponent(aIndex, child);
    else if (Named(child, "contour")) ReadContour(aIndex, child);
  }
}

TUFOGlyphAnchor& TUFOImporter::AddAnchor(int32_t aGlyphIndex) {
  TUFOGlyphAnchor& anchor = fGlyphAnchors.emplace_back();
  anchor.GlyphIndex = aGlyphIndex;
  return anchor;
}

void TUFOImporter::ReadAnchor(int32_t aGlyphIndex, pugi::xml_node aElement) {
  // Anchors are only collected at this stage; ApplyAnchors adds them to the glyphs. Those of a
  // background layer are skipped, as for one-point contours.
  if (fGlyphOutlines->fIsBackground) return;
  TUFOGlyphAnchor& anchor = AddAnchor(aGlyphIndex);
  for (const pugi::xml_attribute a : aElement.attributes()) {
    const bool x = std::strcmp(a.name(), "x") == 0;
    if (x || std::strcmp(a.name(), "y") == 0) {
      // Glyph anchors hold 16-bit coordinates.
      const double v = AttributeNumber(a, aElement);
      if (!RoundsIntoInt16(v))
        RaiseAt(aElement, "Expecting a value: %s - %s", {std::string(a.name()), std::string(a.value())});
      (x ? anchor.x : anchor.y) = v;
    } else if (std::strcmp(a.name(), "name") == 0) anchor.name = a.value();
  }
}

void TUFOImporter::ReadComponent(int32_t aIndex, pugi::xml_node aElement) {
  const std::string base = RequireAttribute(aElement, "base").value();
  // The base is looked up among all outlines of the list, so it may refer to a glyph whose file
  // has not been read yet.
  const int32_t j = fGlyphOutlines->IndexByName(base);
  TUFOGlyphOutline& outline = *(*fGlyphOutlines)[aIndex];
  if (j < 0) {
    Warn(SafeFormat("Component '%s' referenced in glyph '%s' does not exist in the font",
                    {base, fGlyphOutlines->Glyph(outline.fGlyphIndex).GlyphName()}));
    return;
  }
  // A direct self-reference loses just this component, and the rest of the glyph is still
  // imported. Longer cycles cannot be seen from one glyph and are left to ProcessOutlines.
  if (j == aIndex) {
    Warn(SafeFormat("Component '%s' references itself", {base}));
    return;
  }
  TUFOGlyphComponent& component = *outline.AddComponent();
  component.GlyphOutline = (*fGlyphOutlines)[j];
  for (const pugi::xml_attribute a : aElement.attributes()) {
    const char* name = a.name();
    // Attributes that match no field, including base itself, give nullptr and are passed over. A
    // transformation value that is not written keeps the default of the new component.
    double* field = std::strcmp(name, "xScale") == 0    ? &component.xScale
                    : std::strcmp(name, "xyScale") == 0 ? &component.xyScale
                    : std::strcmp(name, "yxScale") == 0 ? &component.yxScale
                    : std::strcmp(name, "yScale") == 0  ? &component.yScale
                    : std::strcmp(name, "xOffset") == 0 ? &component.xOffset
                    : std::strcmp(name, "yOffset") == 0 ? &component.yOffset
                                                        : nullptr;
    if (field) *field = AttributeNumber(a, aElement);
  }
}

void TUFOImporter::ReadContour(int32_t aIndex, pugi::xml_node aElement) {
  TUFOGlyphContour& contour = *(*fGlyphOutlines)[aIndex]->AddContour();
  pugi::xml_node last;
  for (pugi::xml_node child = aElement.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    CheckNodeName(child, "point");
    // Remembered for the anchor check at the end, which needs an element to report. With exactly
    // one point in the contour, the last element is that point.
    last = child;
    TUFOPoint& point = contour.AddPoint();
    for (const pugi::xml_attribute a : child.attributes()) {
      const char* name = a.name();
      if (std::strcmp(name, "x") == 0 || std::strcmp(name, "y") == 0) {
        const double v = AttributeNumber(a, child);
        if (!RoundsIntoInt32(v))
          RaiseAt(child, "Expecting a value: %s - %s", {std::string(name), std::string(a.value())});
        (name[0] == 'x' ? point.x : point.y) = v;
      } else if (std::strcmp(name, "type") == 0) {
        if (!point.TypeFromString(a.value())) RaiseAt(child, "Unknown point type: %s", {std::string(a.value())});
      } else if (std::strcmp(name, "smooth") == 0) {
        if (!point.SmoothFromString(a.value())) RaiseAt(child, "Unknown point smooth: %s", {std::string(a.value())});
      } else if (std::strcmp(name, "name") == 0) {
        contour.fPoints.SetName(point, a.value());
      }
    }
  }
  // The curve kinds are the contour's own: a contour mixing them is refused
  // here, where the file and line are known.
  contour.DetectCurves();
  if (contour.fBezierCurves.Contains(TBezierCurve::bcQuadraticTTF) &&
      contour.fBezierCurves.Contains(TBezierCurve::bcCubicCFF))
    RaiseAt(aElement, "Unsupported mixed curves in contour");
  // A one-point move contour becomes an anchor, whose coordinates are 16-bit.
  if (contour.fPoints.Count() == 1 && contour.fPoints[0].tp == UFOPointType::ufo_pt_move) {
    const TUFOPoint& p = contour.fPoints[0];
    // Contour points may use the 32-bit range, but a lone move point ends up as a 16-bit anchor.
    // Checking here lets the error name the element, which is no longer known when the outline is
    // assembled.
    for (const char* axis : {"x", "y"}) {
      const double v = axis[0] == 'x' ? p.x : p.y;
      if (!RoundsIntoInt16(v))
        RaiseAt(last, "Expecting a value: %s - %s", {std::string(axis), std::string(last.attribute(axis).value())});
    }
  }
}

// Adds the collected anchors in the order they were read. The list is not emptied, so a second
// call would process the same anchors again.
void TUFOImporter::ApplyAnchors() {
  for (const TUFOGlyphAnchor& anchor : fGlyphAnchors)
    fGlyphOutlines->AddGlyphAnchor(fGlyphOutlines->Glyph(anchor.GlyphIndex), anchor.name, anchor.x, anchor.y);
}

void TUFOImporter::ProcessOutlines() {
  TUFOGlyphOutlines& outlines = *fGlyphOutlines;
  const int32_t n = outlines.Count();
  if (n == 0) return;
  // The pass in which repeated passes over the list (each assembling, in
  // list order, every outline whose components' glyphs are assembled)
  // would assemble outline i: the largest of 1, the pass of each placed
  // outline before it and one more than the pass of each placed outline
  // after it. Members of a component cycle, and outlines placing one,
  // never assemble.
  constexpr int32_t kUnvisited = 0, kVisiting = -1, kNever = -2;
  // The passes are worked out by a depth-first walk over the components. An explicit stack
  // replaces recursion, so a long chain of nested components does not use up the call stack.
  std::vector<int32_t> pass(static_cast<size_t>(n), kUnvisited);
  // Node is the list position, Part the next part to examine, and Value the pass found so far,
  // starting at 1.
  struct TFrame {
    int32_t Node;
    int32_t Part;
    int32_t Value;
  };
  std::vector<TFrame> stack;
  for (int32_t root = 0; root < n; ++root) {
    if (pass[static_cast<size_t>(root)] != kUnvisited) continue;
    pass[static_cast<size_t>(root)] = kVisiting;
    stack.push_back({root, 0, 1});
    while (!stack.empty()) {
      TFrame& f = stack.back();
      const TUFOGlyphOutline& outline = *outlines[f.Node];
      bool descended = false;
      for (; f.Part < outline.Count(); ++f.Part) {
        const TUFOGlyphOutline* placed = outline[f.Part]->Referenced();
        if (!placed) continue;
        const int32_t j = placed->fListIndex;
        const int32_t pj = pass[static_cast<size_t>(j)];
        if (pj == kUnvisited) {
          pass[static_cast<size_t>(j)] = kVisiting;
          // The push may move the frames and invalidate f, so the loop leaves without touching it
          // again. Part has not been advanced, so the same component is examined once more when
          // its outline has a result.
          stack.push_back({j, 0, 1});
          descended = true;
          break;
        }
        // Meeting an outline that is still being visited means the walk has come back to its own
        // path, which is a cycle. The result kNever then sticks and spreads to outlines that place
        // this one.
        if (pj == kVisiting || pj == kNever) f.Value = kNever;
        else if (f.Value != kNever) f.Value = std::max(f.Value, j < f.Node ? pj : pj + 1);
      }
      if (descended) continue;
      pass[static_cast<size_t>(f.Node)] = f.Value;
      stack.pop_back();
    }
  }
  std::vector<std::pair<int32_t, int32_t>> order;
  order.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    if (pass[static_cast<size_t>(i)] > 0) order.emplace_back(pass[static_cast<size_t>(i)], i);
  // Pairs sort by pass and then by list position. Passes 2, 1, 1 for outlines 0, 1, 2 give the
  // order 1, 2, 0, so a placed outline comes before those that use it.
  std::sort(order.begin(), order.end());
  for (const auto& entry : order) outlines[entry.second]->TryProcessing();
  // The warning covers both the members of a cycle and the outlines that merely place one, since
  // neither kind was assembled.
  for (int32_t i = 0; i < n; ++i)
    if (pass[static_cast<size_t>(i)] == kNever)
      Warn(SafeFormat("Glyph '%s' was not imported: its components form a cycle",
                      {outlines.Glyph(outlines[i]->fGlyphIndex).GlyphName()}));
  fFontWasCFF = outlines.fPreferredBezierCurve == TBezierCurve::bcCubicCFF;
}

}  // namespace vc
