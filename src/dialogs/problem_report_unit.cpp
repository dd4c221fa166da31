/*
 * Builds a tree of report rows for the problems found in a glyph's layers, repairs the repairable
 * ones, and copies finished rows into and out of a report kept on the glyph. AddGlyphReport resets
 * the header state, then runs the interpolation, smart component and layer parts in that order.
 * Glyph, layer and interpolation rows are created when a first finding needs them, so a glyph
 * without findings adds nothing. The fReportItem pointers that make this work point into the
 * caller's tree and own nothing, so that tree must outlive the pass. A settings hash ties each
 * stored report to the options it was made with, and CanSkipGlyph tests it before
 * MergeCachedReportInto reuses the rows.
 */
#include "dialogs/problem_report_unit.h"

#include <cstring>
#include <set>

#include "fontdata/validation_details.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/kink_helpers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_issues.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_format.h"
#include "runtime/utils_hash.h"
#include "runtime/utils_textconv.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// Indexed by the numeric value of TLayerCompatibilityIssue, 0 to 5, so the order here must follow
// that enum. Value 1, for example, prints "Different number of contours". A new issue needs a
// caption here and a higher bound in the loop of AddGlyphInterpolationReport.
const char* const kCompatibilityCaptions[] = {
    "Outlines are incompatible",    "Different number of contours",         "Different contour structure",
    "Different node types",         "Different component transformations", "Different component glyph references",
};
// The same arrangement for TLayerCompatibilityIssueExtended; it has its own loop over 0 to 5.
const char* const kCompatibilityExtendedCaptions[] = {
    "Different contour direction",   "Different contour start point", "Different contour order",
    "Different smooth-point angles", "Different component order",     "Different anchors",
};

// Returns null for an index out of range and for an element that is not a path, so callers can
// walk all element indexes and test one pointer.
TContour* PathContourAt(TBaseGlyphLayer& aLayer, int32_t aIndex) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  TOutlinePath* path = nullptr;
  if (!elements.ValidIndex(aIndex) || !elements.ElementAsPath(aIndex, path) || !path) return nullptr;
  return &path->Contour();
}

// The element and point a finding names exist in the layer's outline.
bool PointExists(TBaseGlyphLayer& aLayer, int32_t aElementIndex, int32_t aPointIndex) {
  // A finding that names a component gets a null contour here and so counts as not existing.
  const TContour* contour = PathContourAt(aLayer, aElementIndex);
  return contour && aPointIndex >= 0 && aPointIndex < contour->Count();
}

// Whatever is not a path counts as a component; empty slots count as neither.
void CountElements(TBaseGlyphLayer& aLayer, int32_t& aContours, int32_t& aComponents) {
  aContours = aComponents = 0;
  for (const auto& element : aLayer.Outline().Elements()) {
    if (!element) continue;
    if (element->GetElementType() == TElementType::etPath)
      ++aContours;
    else
      ++aComponents;
  }
}

// Entries are numbered by path, not by element index: a path with 4 points, a component and a path
// with 7 points give {4, 7}, so entry 1 belongs to element 2.
std::vector<int32_t> ContourPointCounts(TBaseGlyphLayer& aLayer) {
  std::vector<int32_t> counts;
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlinePath* path = nullptr;
    if (elements.ElementAsPath(i, path) && path) counts.push_back(path->Contour().Count());
  }
  return counts;
}

// The lists of the layer's checks, computed once; a check that raised
// leaves its lists empty and the others readable.
TOutlineIssues& ReadIssues(TBaseGlyphLayer& aLayer) {
  TOutlineIssues& issues = aLayer.Issues();
  // The returned list is dropped on purpose: the call makes the checks run inside this try block,
  // so callers can read the lists afterwards without a handler of their own.
  try {
    (void)issues.DuplicateKnots();
  } catch (const std::exception&) {
    // Reported as far as the checks got.
  }
  return issues;
}

// Writes the exact bits of the value, so two settings that differ in the last bit still give
// different text, which rounded decimals could hide. 1.0 becomes "3FF0000000000000|".
void AppendHex64(std::string& aText, double aValue) {
  uint64_t bits = 0;
  static_assert(sizeof(bits) == sizeof(aValue));
  std::memcpy(&bits, &aValue, sizeof(bits));
  static const char* const kDigits = "0123456789ABCDEF";
  // Starts at the top four bits and keeps leading zeros, so the text always has 16 digits.
  for (int shift = 60; shift >= 0; shift -= 4) aText += kDigits[(bits >> shift) & 0xF];
  aText += '|';
}

// Depth first, each parent before its children. The node passed in is not listed itself; its
// children start at the given depth, with two spaces per level.
void ReportLines(const TRecurReportList& aNode, int aDepth, std::vector<std::string>& aLines) {
  for (int32_t i = 0; i < aNode.Count(); ++i) {
    const TRecurReportList* child = aNode.Items(i);
    aLines.push_back(std::string(static_cast<size_t>(aDepth) * 2, ' ') + child->DisplayString());
    ReportLines(*child, aDepth + 1, aLines);
  }
}

// Every layer a node of the subtree names is one of the font's masters.
bool LayersInDesignSpace(const TRecurReportList& aNode, TFontMasters& aMasters) {
  // A null layer means the row names none and passes. One foreign layer anywhere in the subtree is
  // enough to refuse the whole tree.
  for (TBaseLayer* layer : {aNode.InterpolationLayer1, aNode.InterpolationLayer2})
    if (layer && aMasters.IndexOf(layer) < 0) return false;
  for (int32_t i = 0; i < aNode.Count(); ++i)
    if (!LayersInDesignSpace(*aNode.Items(i), aMasters)) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- report nodes

TRecurReportList::TRecurReportList(int32_t aGlyphIndex, std::string aCaption, TValidationReportType aType)
    : fCaption(std::move(aCaption)), fValidationReportType(aType), GlyphIndex(aGlyphIndex) {}

// The pointer is borrowed; the list keeps ownership. With 3 children the indexes 0 to 2 are valid,
// and anything else raises EListError.
TRecurReportList* TRecurReportList::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return TheList[static_cast<size_t>(aIndex)].get();
}

// Every other overload goes through this one and then fills in its own fields. Each node is a
// separate heap object, so the returned pointer stays good when the list grows.
TRecurReportList* TRecurReportList::Add(int32_t aGlyphIndex, const std::string& aCaption,
                                        TValidationReportType aType) {
  auto node = std::make_unique<TRecurReportList>(aGlyphIndex, aCaption, aType);
  // Children start with the parent's layers. This is how a point row deep under a layer or kink
  // pair row still tells which layers it belongs to.
  node->InterpolationLayer1 = InterpolationLayer1;
  node->InterpolationLayer2 = InterpolationLayer2;
  TheList.push_back(std::move(node));
  return TheList.back().get();
}

TRecurReportList* TRecurReportList::Add(int32_t aGlyphIndex, const std::string& aCaption, TValidationReportType aType,
                                        const TCoordinatePoint& aCoordinate) {
  TRecurReportList* node = Add(aGlyphIndex, aCaption, aType);
  node->Coordinate = aCoordinate;
  // HasValidData tells a reader of the row which position fields were filled in; the other
  // overloads set it to match theirs.
  node->HasValidData = TValidationDetailType::dtCoordinate;
  return node;
}

TRecurReportList* TRecurReportList::Add(int32_t aGlyphIndex, const std::string& aCaption, TValidationReportType aType,
                                        int32_t aElementIndex, int32_t aPointIndex) {
  TRecurReportList* node = Add(aGlyphIndex, aCaption, aType);
  node->ElementIndex = aElementIndex;
  node->PointIndex = aPointIndex;
  node->HasValidData = TValidationDetailType::dtPoint;
  return node;
}

TRecurReportList* TRecurReportList::Add(int32_t aGlyphIndex, const std::string& aCaption, TValidationReportType aType,
                                        int32_t aElementIndex) {
  TRecurReportList* node = Add(aGlyphIndex, aCaption, aType);
  node->ElementIndex = aElementIndex;
  node->HasValidData = TValidationDetailType::dtElement;
  return node;
}

TRecurReportList* TRecurReportList::Add(int32_t aGlyphIndex, const std::string& aCaption, TValidationReportType aType,
                                        TBaseLayer* aInterpolationLayer1, TBaseLayer* aInterpolationLayer2) {
  // The layers given here replace the inherited pair, also when one is null: a layer row passes
  // null as the second, and its children then inherit just the first.
  TRecurReportList* node = Add(aGlyphIndex, aCaption, aType);
  node->InterpolationLayer1 = aInterpolationLayer1;
  node->InterpolationLayer2 = aInterpolationLayer2;
  return node;
}

void TRecurReportList::AddStringList(const std::vector<std::string>& aStrings) {
  for (const std::string& line : aStrings) Add(-1, line, TValidationReportType::vrtNone);
}

// Makes one row per detail even if it has several types, taking the most precise: point, then
// coordinate, then element. A detail with none of the three adds no row. The rows carry glyph
// index -1, as the glyph is named by a row above them.
void TRecurReportList::AddValidationDetails(const TValidationDetails& aValidationDetails) {
  for (int i = 0; i < aValidationDetails.Count(); ++i) {
    const TValidationDetail& detail = *aValidationDetails.Get(i);
    const TValidationDetailTypes types = detail.DetailTypes();
    if (types.Contains(TValidationDetailType::dtPoint))
      Add(-1, detail.TheCaption, TValidationReportType::vrtNone, detail.ElementIndex(), detail.PointIndex());
    else if (types.Contains(TValidationDetailType::dtCoordinate))
      Add(-1, detail.TheCaption, TValidationReportType::vrtNone, detail.Coordinate());
    else if (types.Contains(TValidationDetailType::dtElement))
      Add(-1, detail.TheCaption, TValidationReportType::vrtNone, detail.ElementIndex());
  }
}

// Deep copy: the row with all its fields, then its children recursively. The source is left as it
// was, so one tree can be cloned many times.
TRecurReportList* TRecurReportList::CloneAsChildOf(TRecurReportList& aParent) const {
  TRecurReportList* copy = aParent.Add(GlyphIndex, fCaption, fValidationReportType);
  copy->Coordinate = Coordinate;
  copy->ElementIndex = ElementIndex;
  copy->PointIndex = PointIndex;
  copy->HasValidData = HasValidData;
  // Add has just given the copy the new parent's layers; these two lines put the row's own back.
  // Without them a cloned row would name whatever layers its new parent has.
  copy->InterpolationLayer1 = InterpolationLayer1;
  copy->InterpolationLayer2 = InterpolationLayer2;
  copy->AppendCloneOfChildren(this);
  return copy;
}

// Copies the children, not the source node itself. Null is accepted and adds nothing, which lets
// callers pass the result of a failed cast. The source must not be this node, because the loop
// would then append to the list it is walking.
void TRecurReportList::AppendCloneOfChildren(const TRecurReportList* aSource) {
  if (!aSource) return;
  for (const auto& child : aSource->TheList) child->CloneAsChildOf(*this);
}

// Group rows get the number of their direct children, as in "Redundant points (3)". For kinks, the
// top row therefore counts layer pairs and each pair row counts points. The four types listed
// first show the bare caption.
std::string TRecurReportList::DisplayString() const {
  switch (fValidationReportType) {
    case TValidationReportType::vrtNone:
    case TValidationReportType::vrtGlyph:
    case TValidationReportType::vrtLayer:
    case TValidationReportType::vrtIncompatibleLayer: return fCaption;
    default: return SafeFormat("%s (%d)", {fCaption, Count()});
  }
}

int32_t TRecurReportList::ImageIndex() const { return ValidationReportImageIndex(fValidationReportType); }

// Several types may share one image, as glyph and scaled rows do. Types without a case of their
// own, such as layer, kink and incompatible layer rows, get -1.
int32_t ValidationReportImageIndex(TValidationReportType aType) {
  switch (aType) {
    case TValidationReportType::vrtNone: return 50;
    case TValidationReportType::vrtGlyph:
    case TValidationReportType::vrtScaled: return 127;
    case TValidationReportType::vrtDuplicateContour: return 117;
    case TValidationReportType::vrtContourFewPoints: return 115;
    case TValidationReportType::vrtMissingExtremes: return 113;
    case TValidationReportType::vrtRedundantPoints: return 114;
    case TValidationReportType::vrtDuplicateKnots: return 128;
    case TValidationReportType::vrtIntersecting: return 118;
    case TValidationReportType::vrtIncorrectContourDirection: return 123;
    case TValidationReportType::vrtNoProblems: return 46;
    default: return -1;
  }
}

std::vector<std::string> ReportTextLines(const TRecurReportList& aRoot) {
  std::vector<std::string> lines;
  ReportLines(aRoot, 0, lines);
  return lines;
}

// Writes UTF-16 with a byte order mark and CRLF line ends. The whole text is built in memory
// first, so the file is written in a single call.
void SaveReportAsText(const TRecurReportList& aRoot, const std::string& aFileName) {
  std::u16string text(1, u'\xFEFF');
  for (const std::string& line : ReportTextLines(aRoot)) {
    text += Utf8ToUtf16(line);
    text += u"\r\n";
  }
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    // Low byte first, whatever the byte order of the machine: the mark U+FEFF is stored as FF FE
    // and the letter A as 41 00.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  WriteFileAtomic(aFileName, bytes);
}

// Looks at the direct children of the root and counts different glyph indexes. Smart component
// rows sit beside the glyph's header row with the same index, so the set keeps that glyph from
// counting twice. Indexes 5, 5, -1 and 9 give 2.
int32_t ReportGlyphCount(const TRecurReportList& aRoot) {
  std::set<int32_t> glyphs;
  for (int32_t i = 0; i < aRoot.Count(); ++i)
    if (aRoot.Items(i)->GlyphIndex >= 0) glyphs.insert(aRoot.Items(i)->GlyphIndex);
  return static_cast<int32_t>(glyphs.size());
}

// ---------------------------------------------------------------- builder: headers

bool TProblemReportBuilder::IsMultiMaster() const { return FontContainer && FontContainer->FontMasters().Count() > 1; }

// Without a font container the layer's own name is used; a null layer gives an empty string.
std::string TProblemReportBuilder::LayerName(TBaseLayer* aLayer) const {
  if (!aLayer) return std::string();
  return FontContainer ? FontContainer->GetLayerName(aLayer) : aLayer->Name();
}

// Decides both whether a layer gets a compatibility row and whether FixLayer calls MakeCompatible.
// A difference in component transformations counts only while TestUnbalancedComponents is set;
// extended issues always count.
bool TProblemReportBuilder::HasCompatibilityIssues(TGlyphLayerNew& aLayer) {
  TInterpolationIssues issues = aLayer.CompatibilityIssues();
  if (!TestUnbalancedComponents) issues.Exclude(TLayerCompatibilityIssue::lciOutlineGlyphMatrix);
  return !issues.Empty() || !aLayer.CompatibilityIssuesExtended().Empty();
}

// Adds the glyph's row at its first finding. Later calls for the same glyph return at once, since
// the pointer is set and the flag cleared. A negative glyph index is kept in the row but left
// blank in the caption.
void TProblemReportBuilder::EnsureGlyphHeader(TBaseGlyphLayer& aLayer, TRecurReportList& aList) {
  if (fReportItemGlyph || !fNeedsHeaderGlyph) return;
  fNeedsHeaderGlyph = false;
  const int32_t index = aLayer.GlyphIndex();
  IComponentGlyph* glyph = aLayer.LayerGlyph();
  std::string type = aLayer.OutlineTypeString();
  if (type.empty()) type = "Unknown";
  const std::string caption = SafeFormat("%s glyph index: %s - Name: %s",
                                         {type, index >= 0 ? std::to_string(index) : std::string(),
                                          glyph ? glyph->GlyphName() : std::string()});
  fReportItemGlyph = aList.Add(index, caption, TValidationReportType::vrtGlyph);
  // Findings go under the active row. It starts as the glyph's row and stays so in a font with a
  // single master, where no layer rows are made.
  fReportItemActive = fReportItemGlyph;
}

// For findings about the glyph as a whole: the first layer supplies index, type and name. A glyph
// without layers gets no header, and fReportItemGlyph then stays null.
void TProblemReportBuilder::EnsureGlyphHeader(TGlyphContainer& aGlyph, TRecurReportList& aList) {
  TGlyphLayers* layers = aGlyph.Layers();
  if (!layers || layers->Count() == 0) return;
  EnsureGlyphHeader(*layers->Items(0), aList);
  // No layer row is wanted for such findings. AddGlyphReport sets the flag again before each
  // layer, so the layer checks are not affected.
  fNeedsHeaderLayer = false;
}

void TProblemReportBuilder::EnsureLayerHeader(TBaseGlyphLayer& aLayer, TRecurReportList& aList) {
  if (!fNeedsHeaderLayer) return;
  // The glyph row must come first: creating it makes it the active row, and it is the parent of
  // the layer row added below, which then takes over as active.
  EnsureGlyphHeader(aLayer, aList);
  fNeedsHeaderLayer = false;
  TBaseLayer* base = aLayer.GetBaseLayer();
  TRecurReportList& parent = fReportItemGlyph ? *fReportItemGlyph : aList;
  // The layer is passed as the first interpolation layer, so every finding added below this row
  // inherits it.
  fReportItemActive = parent.Add(aLayer.GlyphIndex(), LayerName(base), TValidationReportType::vrtLayer, base, nullptr);
}

// Compatibility issues and kinks share this one row, made by whichever comes first. Returns null
// if no interpolation row is wanted or the glyph row could not be made, so callers must test the
// result.
TRecurReportList* TProblemReportBuilder::EnsureInterpolationNode(TGlyphContainer& aGlyph, TRecurReportList& aList) {
  if (fReportItemInterpolation) return fReportItemInterpolation;
  if (!fNeedsInterpolation) return nullptr;
  EnsureGlyphHeader(aGlyph, aList);
  if (!fReportItemGlyph) return nullptr;
  fNeedsInterpolation = false;
  fReportItemInterpolation = fReportItemGlyph->Add(aGlyph.GlyphIndex(), "Interpolation", TValidationReportType::vrtNone);
  return fReportItemInterpolation;
}

// ---------------------------------------------------------------- builder: reports

void TProblemReportBuilder::AddGlyphReport(TGlyphContainer* aGlyphContainer, TRecurReportList& aReportList) {
  // Counted before the test below, so calls for a null or empty glyph are included.
  ++fAddGlyphReportCalls;
  if (!aGlyphContainer || !aGlyphContainer->Layers() || aGlyphContainer->Layers()->Count() == 0) return;
  const bool multiMaster = IsMultiMaster();
  fNeedsHeaderGlyph = true;
  fNeedsHeaderLayer = multiMaster;
  fNeedsInterpolation = multiMaster;
  // Clearing the pointers separates the glyphs: left set, they would hang this glyph's findings
  // under the previous glyph's row.
  fReportItemGlyph = fReportItemActive = fReportItemInterpolation = nullptr;
  // A damaged outline (a component chain beyond the depth limit) ends the
  // part that met it; the others are still reported.
  auto guarded = [](auto&& aPart) {
    // Each part runs in its own try block, so rows added before the failure stay and the next part
    // still starts. Exceptions not derived from Exception go on to the caller.
    try {
      aPart();
    } catch (const Exception&) {
      // Reported as far as it could be read.
    }
  };
  if (multiMaster) guarded([&] { AddGlyphInterpolationReport(aGlyphContainer, aReportList); });
  // These findings are added to the list directly, next to the glyph's header row and not under
  // it.
  guarded([&] { AddSmartComponentReport(aGlyphContainer, aReportList); });
  TGlyphLayers& layers = *aGlyphContainer->Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) {
    TGlyphLayerNew* layer = layers.Items(i);
    // Smart layers skip the outline checks; AddSmartComponentReport has already compared them with
    // the default master.
    if (layer->LayerKind() == TGlyphLayerKind::glkSmart) continue;
    // Set again for every layer. Otherwise the findings of a second master would land under the
    // first master's row, which is still the active one. A master without findings gets no row: if
    // just the second of two has some, the glyph row holds that one layer row.
    fNeedsHeaderLayer = multiMaster;
    guarded([&] { AddLayerChecks(*layer, aReportList); });
  }
}

// With the layer flag off, EnsureLayerHeader returns at once and no row naming the layer is added.
// An exception raised while the rows are built reaches the caller, unlike in AddGlyphReport.
void TProblemReportBuilder::AddLayerReport(TBaseGlyphLayer* aLayer, TRecurReportList& aReportList) {
  if (!aLayer) return;
  fNeedsHeaderGlyph = true;
  fNeedsHeaderLayer = false;
  AddLayerChecks(*aLayer, aReportList);
}

// Builds three levels: "Compatibility issues", a row per master that has any, and a caption per
// issue. The top row is made at the first affected master, so compatible glyphs add none. Kinks
// follow at the end.
void TProblemReportBuilder::AddGlyphInterpolationReport(TGlyphContainer* aGlyphContainer,
                                                        TRecurReportList& aReportList) {
  if (!aGlyphContainer || !IsMultiMaster() || !aGlyphContainer->Layers()) return;
  TGlyphLayers& layers = *aGlyphContainer->Layers();
  TRecurReportList* compatibility = nullptr;
  for (int32_t i = 0; i < layers.Count(); ++i) {
    TGlyphLayerNew* layer = layers.Items(i);
    if (layer->LayerKind() != TGlyphLayerKind::glkMaster || !HasCompatibilityIssues(*layer)) continue;
    if (!compatibility) {
      // During AddGlyphReport the rows go under the shared "Interpolation" row. With no such row
      // present or wanted, they go straight into the caller's list.
      TRecurReportList* parent = (fReportItemInterpolation || fNeedsInterpolation)
                                     ? EnsureInterpolationNode(*aGlyphContainer, aReportList)
                                     : &aReportList;
      if (!parent) return;
      compatibility = parent->Add(aGlyphContainer->GlyphIndex(), "Compatibility issues",
                                  TValidationReportType::vrtIncompatibleLayer);
    }
    TBaseLayer* base = layer->GetBaseLayer();
    TRecurReportList* layerNode = compatibility->Add(aGlyphContainer->GlyphIndex(), LayerName(base),
                                                     TValidationReportType::vrtLayer, base, nullptr);
    TInterpolationIssues issues = layer->CompatibilityIssues();
    // Must match the exclusion in HasCompatibilityIssues; if the two differed, a master could get
    // a row with no issue below it, or show an issue whose option is off.
    if (!TestUnbalancedComponents) issues.Exclude(TLayerCompatibilityIssue::lciOutlineGlyphMatrix);
    for (int m = 0; m < 6; ++m)
      if (issues.Contains(static_cast<TLayerCompatibilityIssue>(m)))
        layerNode->Add(aGlyphContainer->GlyphIndex(), kCompatibilityCaptions[m],
                       TValidationReportType::vrtIncompatibleLayer);
    const TInterpolationIssuesExtended extended = layer->CompatibilityIssuesExtended();
    for (int m = 0; m < 6; ++m)
      if (extended.Contains(static_cast<TLayerCompatibilityIssueExtended>(m)))
        layerNode->Add(aGlyphContainer->GlyphIndex(), kCompatibilityExtendedCaptions[m],
                       TValidationReportType::vrtIncompatibleLayer);
  }
  AddKinkReport(*aGlyphContainer, aReportList);
}

// Compares each pair of master layers once, as j starts after i: three masters give 0-1, 0-2 and
// 1-2, and pairs not adjacent in the design space are dropped. Point rows are collected per pair
// before any row is made, so pairs without kinks leave no trace.
void TProblemReportBuilder::AddKinkReport(TGlyphContainer& aGlyph, TRecurReportList& aReportList) {
  if (!IsMultiMaster() || !aGlyph.Layers()) return;
  TGlyphLayers& layers = *aGlyph.Layers();
  TRecurReportList* kinks = nullptr;
  for (int32_t i = 0; i < layers.Count(); ++i) {
    TGlyphLayerMaster* l1 = AsLayerMaster(layers.Items(i));
    if (!l1) continue;
    for (int32_t j = i + 1; j < layers.Count(); ++j) {
      TGlyphLayerMaster* l2 = AsLayerMaster(layers.Items(j));
      if (!l2 || !layers.KinkLayersAreAdjacentInDesignSpace(l1, l2)) continue;
      const int32_t elementCount = l1->Outline().Elements().Count();
      // Element e of one layer is compared with element e of the other, which makes sense only for
      // equal element counts.
      if (l2->Outline().Elements().Count() != elementCount) continue;
      TValidationDetails details;
      for (int32_t e = 0; e < elementCount; ++e) {
        const TContour* c1 = PathContourAt(*l1, e);
        const TContour* c2 = PathContourAt(*l2, e);
        // A null contour means the element is a component in at least one layer. The point counts
        // must agree because k indexes both contours below.
        if (!c1 || !c2 || c1->Count() != c2->Count()) continue;
        if (!c1->CompatibleNodes(*c2) || !c1->CompatibleFlavour(*c2)) continue;
        for (int32_t k = 0; k < c1->Count(); ++k)
          if (ContoursHaveInterpolationKink(c1, c2, k))
            details.AddPoint2(e, k, TCoordinatePoint{});
      }
      if (details.Count() == 0) continue;
      if (!kinks) {
        TRecurReportList* parent = (fReportItemInterpolation || fNeedsInterpolation)
                                       ? EnsureInterpolationNode(aGlyph, aReportList)
                                       : &aReportList;
        if (!parent) return;
        kinks = parent->Add(aGlyph.GlyphIndex(), "Kinks", TValidationReportType::vrtKinks);
      }
      TBaseLayer* b1 = l1->GetBaseLayer();
      TBaseLayer* b2 = l2->GetBaseLayer();
      // Naming both layers here hands them down to all the point rows added next.
      TRecurReportList* pair = kinks->Add(aGlyph.GlyphIndex(), SafeFormat("%s <-> %s", {LayerName(b1), LayerName(b2)}),
                                          TValidationReportType::vrtKinks, b1, b2);
      pair->AddValidationDetails(details);
    }
  }
}

// Two separate checks. A glyph that is a smart component has its smart layers compared with its
// default master; then, for any glyph with a default master, the components in that master are
// checked against the glyphs they refer to.
void TProblemReportBuilder::AddSmartComponentReport(TGlyphContainer* aGlyphContainer, TRecurReportList& aReportList) {
  if (!aGlyphContainer || !aGlyphContainer->Layers()) return;
  TGlyphLayers& layers = *aGlyphContainer->Layers();
  TGlyphLayerMaster* defaultMaster = layers.DefaultMaster();
  const int32_t glyphIndex = aGlyphContainer->GlyphIndex();
  if (aGlyphContainer->IsSmartComponent()) {
    if (!defaultMaster) return;
    TRecurReportList* issues = nullptr;
    // Creates the group row at the first issue and returns the same row afterwards, so a glyph in
    // order adds no empty group.
    auto issueNode = [&]() -> TRecurReportList& {
      if (!issues)
        issues = aReportList.Add(glyphIndex, "Smart component issues", TValidationReportType::vrtIncompatibleLayer);
      return *issues;
    };
    int32_t defaultContours = 0, defaultComponents = 0;
    CountElements(*defaultMaster, defaultContours, defaultComponents);
    const std::vector<int32_t> defaultPoints = ContourPointCounts(*defaultMaster);
    bool anySmartLayer = false;
    for (int32_t i = 0; i < layers.Count(); ++i) {
      auto* smart = dynamic_cast<TGlyphLayerSmart*>(layers.Items(i));
      if (!smart) continue;
      anySmartLayer = true;
      int32_t contours = 0, components = 0;
      CountElements(*smart, contours, components);
      std::string message;
      // Reports the first mismatch per smart layer, testing contour count, then points per
      // contour, then component count. Point counts are compared only when the contour counts
      // agree, since otherwise the contours would not pair up.
      if (contours != defaultContours) {
        message = SafeFormat("Contour count mismatch: default has %d, smart layer has %d", {defaultContours, contours});
      } else {
        const std::vector<int32_t> points = ContourPointCounts(*smart);
        for (size_t c = 0; c < points.size() && c < defaultPoints.size(); ++c)
          if (points[c] != defaultPoints[c]) {
            // The contour number starts at 1 and counts paths only. Default {4, 7} against smart
            // {4, 6} gives "Point count mismatch in contour 2: default has 7, smart layer has 6".
            message = SafeFormat("Point count mismatch in contour %d: default has %d, smart layer has %d",
                                 {static_cast<int32_t>(c + 1), defaultPoints[c], points[c]});
            break;
          }
        if (message.empty() && components != defaultComponents)
          message = SafeFormat("Component count mismatch: default has %d, smart layer has %d",
                               {defaultComponents, components});
      }
      if (!message.empty())
        issueNode().Add(glyphIndex, smart->Name() + ": " + message, TValidationReportType::vrtLayer);
    }
    // A smart component without any smart layer has nothing to compare, so the loop above stays
    // silent and this row reports it instead.
    if (!anySmartLayer)
      issueNode().Add(glyphIndex, SafeFormat("Has %d smart axes but no smart layers", {aGlyphContainer->SmartAxes().Count()}),
                      TValidationReportType::vrtLayer);
  }
  if (!defaultMaster) return;
  TOutlineElements& elements = defaultMaster->Outline().Elements();
  for (int32_t e = 0; e < elements.Count(); ++e) {
    TOutlineComponent* component = nullptr;
    if (!elements.ElementAsComponent(e, component) || !component) continue;
    const TCompositeMember& member = component->Component();
    // Null if the component refers to no glyph or to one that is not a TGlyphContainer; such
    // components are passed over, as are those without smart coordinates.
    auto* referenced = dynamic_cast<TGlyphContainer*>(member.GetGlyph());
    if (!member.HasSmartCoordinates() || !referenced) continue;
    if (!referenced->IsSmartComponent())
      aReportList.Add(glyphIndex,
                      SafeFormat("Component \"%s\" has smart coordinates but referenced glyph is not a smart component",
                                 {referenced->Name()}),
                      TValidationReportType::vrtGlyph);
    else if (member.SmartCoordinates().Count() != referenced->SmartAxes().Count())
      aReportList.Add(glyphIndex,
                      SafeFormat("Component \"%s\" has %d smart coordinates but referenced glyph has %d smart axes",
                                 {referenced->Name(), static_cast<int32_t>(member.SmartCoordinates().Count()),
                                  static_cast<int32_t>(referenced->SmartAxes().Count())}),
                      TValidationReportType::vrtGlyph);
  }
}

// Every finding of the layer checks passes through here, which is what creates the headers on
// demand. Call it only once there is something to report, because it always adds a row. The
// reference points into the tree owned by the list.
TRecurReportList& TProblemReportBuilder::GroupNode(TBaseGlyphLayer& aLayer, TRecurReportList& aList,
                                                   const std::string& aCaption, TValidationReportType aType) {
  EnsureGlyphHeader(aLayer, aList);
  EnsureLayerHeader(aLayer, aList);
  TRecurReportList& parent = fReportItemActive ? *fReportItemActive : aList;
  return *parent.Add(aLayer.GlyphIndex(), aCaption, aType);
}

// The options choose which finding lists are shown; the checks themselves are triggered by
// ReadIssues before any option is read. The groups appear in the report in the order of the calls
// below.
void TProblemReportBuilder::AddLayerChecks(TBaseGlyphLayer& aLayer, TRecurReportList& aList) {
  using T = TValidationReportType;
  TOutlineIssues& issues = ReadIssues(aLayer);
  auto elementGroup = [&](bool aOption, const TElementSelection& aFindings, const char* aCaption, T aType,
                          bool aComponents) {
    if (!aOption || aFindings.Count() == 0) return;
    TValidationDetails details;
    for (int32_t i = 0; i < aFindings.Count(); ++i) {
      // The finding stores the element's index in the outline, where paths and components are
      // numbered together, so "Element index 2" may be the second contour.
      const int32_t e = aFindings.ElementIndex(i);
      if (aComponents)
        details.AddComponent(e);
      else
        details.AddContour(SafeFormat("Element index %d", {e}), e);
    }
    GroupNode(aLayer, aList, aCaption, aType).AddValidationDetails(details);
  };
  auto coordinateGroup = [&](bool aOption, const TCoordinateList& aPoints, const char* aCaption, T aType) {
    if (!aOption || aPoints.Empty()) return;
    TValidationDetails details;
    for (int32_t i = 0; i < aPoints.Count(); ++i) details.AddPoint(aPoints[i]);
    GroupNode(aLayer, aList, aCaption, aType).AddValidationDetails(details);
  };
  auto pointGroup = [&](bool aOption, const TPointSelection& aPoints, const char* aCaption, T aType) {
    if (!aOption || aPoints.Count() == 0) return;
    TValidationDetails details;
    // Points that cannot be found in the outline are left out, so each point row leads to an
    // existing point.
    for (const TPointSelectionItem& item : aPoints.Items())
      if (PointExists(aLayer, item.ElementIndex, item.PointIndex))
        details.AddPoint2(item.ElementIndex, item.PointIndex, TCoordinatePoint{});
    GroupNode(aLayer, aList, aCaption, aType).AddValidationDetails(details);
  };
  elementGroup(TestContoursWithIncorrectDirection, issues.ContoursWrongDirection(),
               "Contours with incorrect direction", T::vrtIncorrectContourDirection, false);
  elementGroup(TestDuplicateComponents, issues.DuplicateGlyphs(), "Duplicate components", T::vrtDuplicateContour, true);
  elementGroup(TestEmptyComponents, issues.EmptyComposites(), "Empty components", T::vrtContourFewPoints, true);
  elementGroup(TestScaledComponents, issues.ScaledComponents(), "Scaled components", T::vrtScaled, true);
  elementGroup(TestDuplicateContours, issues.DuplicateContours(), "Duplicate contours", T::vrtDuplicateContour, false);
  elementGroup(TestContoursWithOneOrTwoPoints, issues.OneAndTwoPointsContours(), "Contours with one or two points",
               T::vrtContourFewPoints, false);
  coordinateGroup(TestOffCurveExtremeCoordinates, issues.OffCurveExtremePoints(), "Off-curve extreme coordinates",
                  T::vrtMissingExtremes);
  pointGroup(TestRedundantPoints, issues.RedundantPoints(), "Redundant points", T::vrtRedundantPoints);
  pointGroup(TestSuspiciousPoints, issues.SuspiciousPoints(), "Suspicious points", T::vrtRedundantPoints);
  pointGroup(TestDuplicateKnots, issues.DuplicateKnots(), "Duplicate knots", T::vrtDuplicateKnots);
  // Only the intersection points are shown; the components add no lines.
  if (issues.IntersectingComponents().Count() > 0)
    coordinateGroup(TestIntersectingComponents, issues.IntersectingComponentsPoints(), "Overlapping components",
                    T::vrtIntersecting);
  coordinateGroup(TestIntersectingContours, issues.IntersectingContoursPoints(), "Intersecting coordinates",
                  T::vrtIntersecting);
}

// ---------------------------------------------------------------- builder: repairs

bool TProblemReportBuilder::FixLayer(TBaseGlyphLayer* aLayer) {
  // Repairs run only with FixValidations set, and each one also needs the option of its check. The
  // result tells whether anything was changed.
  if (!aLayer || !FixValidations) return false;
  bool changed = false;
  if (auto* layer = dynamic_cast<TGlyphLayerNew*>(aLayer); TestIncompatibleLayers && layer && HasCompatibilityIssues(*layer)) {
    layer->MakeCompatible(nullptr);
    changed = true;
  }
  // In these lines the repair stands left of the || on purpose. With changed in front, the first
  // successful repair would short-circuit all later ones.
  if (TestContoursWithOneOrTwoPoints) changed = aLayer->RemoveContoursWithOneAndTwoPoints() || changed;
  // Comes before the removal of duplicate knots and redundant points, so the points added here go
  // through those steps too.
  if (TestOffCurveExtremeCoordinates)
    changed = aLayer->Outline().AddOnCurveExtremes(LocalExtremeCoordinatesDetection) || changed;
  if (TestDuplicateKnots) changed = aLayer->FixDuplicateKnots() || changed;
  if (TestRedundantPoints)
    changed = aLayer->RemoveRedundantPoints(AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                                            TheMaximumRedundantOnCurvePointDistance,
                                            TheMaximumRedundantOffCurvePointDistance) ||
              changed;
  if (TestEmptyComponents) changed = aLayer->RemoveEmptyComponents() || changed;
  if (TestDuplicateComponents) changed = aLayer->RemoveDuplicateComponents() || changed;
  if (TestDuplicateContours) changed = aLayer->RemoveDuplicateContours() || changed;
  // Runs last, so directions are corrected on the contours that are left after the removals.
  if (TestContoursWithIncorrectDirection) changed = aLayer->CorrectContourDirections() || changed;
  if (changed) {
    // Hinting made for the old points does not fit the changed outline. It is removed before the
    // callback, which therefore sees the layer in its final state.
    aLayer->Outline().RemoveHintingData();
    if (OnAfterFixLayer) OnAfterFixLayer(*aLayer);
  }
  return changed;
}

// Kinks arise between layers, so this works on the whole glyph and needs at least two of them. It
// reads none of the options; the caller decides whether to run it.
bool TProblemReportBuilder::FixKinks(TGlyphContainer* aGlyphContainer) {
  if (!aGlyphContainer || !aGlyphContainer->Layers() || aGlyphContainer->Layers()->Count() < 2) return false;
  return aGlyphContainer->Layers()->FixKinks();
}

// Mirrors the repairs in FixLayer, option by option, and must change along with them. Scaled
// components, suspicious points and intersections are missing because FixLayer has no repair for
// them. FixValidations is not consulted, and kinks are not covered.
bool TProblemReportBuilder::HasFixableIssuesOnLayer(TBaseGlyphLayer* aLayer) {
  if (!aLayer) return false;
  if (auto* layer = dynamic_cast<TGlyphLayerNew*>(aLayer); TestIncompatibleLayers && layer && HasCompatibilityIssues(*layer))
    return true;
  TOutlineIssues& issues = ReadIssues(*aLayer);
  return (TestContoursWithOneOrTwoPoints && issues.OneAndTwoPointsContours().Count() > 0) ||
         (TestOffCurveExtremeCoordinates && !issues.OffCurveExtremePoints().Empty()) ||
         (TestDuplicateKnots && issues.DuplicateKnots().Count() > 0) ||
         (TestRedundantPoints && issues.RedundantPoints().Count() > 0) ||
         (TestEmptyComponents && issues.EmptyComposites().Count() > 0) ||
         (TestDuplicateComponents && issues.DuplicateGlyphs().Count() > 0) ||
         (TestDuplicateContours && issues.DuplicateContours().Count() > 0) ||
         (TestContoursWithIncorrectDirection && issues.ContoursWrongDirection().Count() > 0);
}

// ---------------------------------------------------------------- builder: signature and cache

uint32_t TProblemReportBuilder::ComputeSettingsHash() const {
  // The options are joined as text in a fixed order, for example "1|0|1|" for the first three, and
  // then hashed. Any new option that affects the report must be added here, or a report stored
  // under the old choice would still pass as fresh.
  std::string text;
  for (bool option : {FixValidations, TestDuplicateComponents, TestEmptyComponents, TestScaledComponents,
                      TestIntersectingComponents, TestDuplicateContours, TestContoursWithOneOrTwoPoints,
                      TestOffCurveExtremeCoordinates, TestRedundantPoints, TestSuspiciousPoints, TestDuplicateKnots,
                      TestIntersectingContours, TestContoursWithIncorrectDirection, TestIncompatibleLayers,
                      TestUnbalancedComponents, TestInterpolationKinks, AllowOnCurveDiagonals,
                      AllowOffCurveDiagonals}) {
    text += option ? '1' : '0';
    text += '|';
  }
  AppendHex64(text, TheMaximumRedundantOnCurvePointDistance);
  AppendHex64(text, TheMaximumRedundantOffCurvePointDistance);
  text += LocalExtremeCoordinatesDetection ? '1' : '0';
  text += '|';
  text += std::to_string(Ord(OpenContours));
  text += '|';
  return HashLittle(text);
}

// Tells whether the stored report can stand in for a new check: it must be fresh for these
// settings, be a TRecurReportList and still describe this glyph.
bool TProblemReportBuilder::CanSkipGlyph(TGlyphContainer* aGlyph, uint32_t aSettingsHash) const {
  if (!aGlyph || !aGlyph->IsValidationCacheFresh(aSettingsHash)) return false;
  const auto* cached = dynamic_cast<const TRecurReportList*>(aGlyph->CachedValidationReport());
  // The stored rows contain the glyph's index, and the header caption its name. After a move or a
  // rename they would show the old ones, so the report is refused.
  if (!cached || cached->GlyphIndex != aGlyph->GlyphIndex() || cached->fCaption != aGlyph->Name()) return false;
  // Stored rows hold plain layer pointers, so each must still be among the font's masters before
  // the rows are used. Without a font container there is no list to compare with.
  return !FontContainer || LayersInDesignSpace(*cached, FontContainer->FontMasters());
}

// Adds the stored rows but not the stored root, which serves only to carry the glyph's index and
// name. The stored tree is cloned and can be merged again. Without a usable report nothing is
// added.
void TProblemReportBuilder::MergeCachedReportInto(TGlyphContainer* aGlyph, TRecurReportList& aDestList) const {
  if (!aGlyph) return;
  aDestList.AppendCloneOfChildren(dynamic_cast<const TRecurReportList*>(aGlyph->CachedValidationReport()));
}

// Copies the rows from aFirstChildIndex to the end of the list, so the caller passes the row count
// from before this glyph was reported. If the list had 12 rows and the glyph added 2, passing 12
// stores rows 12 and 13. A negative index counts as 0.
void TProblemReportBuilder::CaptureGlyphReport(TGlyphContainer* aGlyph, uint32_t aSettingsHash,
                                               int64_t aHighWaterToken, const TRecurReportList& aSourceList,
                                               int32_t aFirstChildIndex) const {
  if (!aGlyph) return;
  auto root = std::make_unique<TRecurReportList>(aGlyph->GlyphIndex(), aGlyph->Name(), TValidationReportType::vrtNone);
  for (int32_t i = std::max(aFirstChildIndex, 0); i < aSourceList.Count(); ++i)
    aSourceList.Items(i)->CloneAsChildOf(*root);
  // The glyph takes ownership of the copy, which shares no nodes with the caller's list. A glyph
  // without findings stores a root with no children, and CanSkipGlyph accepts that like any other
  // report.
  aGlyph->StoreValidationCache(aSettingsHash, aHighWaterToken, std::move(root));
}

}  // namespace vc
