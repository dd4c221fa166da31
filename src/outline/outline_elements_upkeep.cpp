// Whole-list edits, component upkeep, boxes, validation and clean-up of an
// element list.

#include <algorithm>
#include <cmath>
#include <optional>

#include "fontdata/glyph_names.h"
#include "geometry/coordinate_list.h"
#include "model/glyph_name_algebra.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/utils_format.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {

namespace {

// Builds the decomposition caches of every element and frees them at the end.
class TCacheBracket {
public:
  // The list is held by reference and walked again on destruction, so it must outlive the bracket.
  // An element added in between would be freed without having been built here.
  explicit TCacheBracket(TOutlineElements& aList) : fList(aList) {
    for (const auto& e : fList) e->BuildDecomposed();
  }
  // Runs on scope exit, so the caches are released on an early return and when a check throws as
  // well.
  ~TCacheBracket() {
    for (const auto& e : fList) e->FreeDecomposed();
  }
  // A copy would free the same caches a second time from its own destructor, so copying is ruled
  // out.
  TCacheBracket(const TCacheBracket&) = delete;
  TCacheBracket& operator=(const TCacheBracket&) = delete;

private:
  TOutlineElements& fList;
};

}  // namespace

// ---------------------------------------------------------------- edits

void TOutlineElements::TransMatrix(const TCM& aMatrix) {
  for (const auto& e : fItems) e->TransMatrix(aMatrix);
}

void TOutlineElements::TransMatrixEx(const TCM& aMatrix) {
  for (const auto& e : fItems) e->TransMatrixEx(aMatrix);
}

void TOutlineElements::SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance) {
  for (const auto& e : fItems) e->SetBezierCurve(aBezierCurve, aTolerance);
}

void TOutlineElements::OptimizeContours(double aTolerance) {
  for (const auto& e : fItems) e->OptimizeContour(aTolerance);
}

void TOutlineElements::ChangeContourDirections() {
  for (const auto& e : fItems) e->ChangeContourDirection();
}

void TOutlineElements::RoundCoordinates() {
  for (const auto& e : fItems) e->RoundCoordinates();
}

void TOutlineElements::RoundCoordinatesEx(int32_t aDecimals) {
  for (const auto& e : fItems) e->RoundCoordinatesEx(aDecimals);
}

void TOutlineElements::AddFlattened(TOutlineElements& aDest, const TCM& aMatrix) {
  for (const auto& e : fItems) e->AddFlattened(aDest, aMatrix);
}

// Reaches paths only. A component has no contour of its own here, so it keeps its shape unless the
// glyph it places is changed.
void TOutlineElements::ChangeThickness(int32_t SizeX, int32_t SizeY) {
  for (const auto& e : fItems)
    if (TOutlinePath* p = e->AsPath()) p->Contour().ChangeThickness(SizeX, SizeY);
}

// Components are passed over. Any value other than 0, 1 or 2 lands in the default branch and calls
// InitFlags instead of being rejected, so a new operation needs its own case.
void TOutlineElements::ApplyContourOperation(int aOperation) {
  bool any = false;
  for (const auto& e : fItems) {
    TOutlinePath* p = e->AsPath();
    if (!p) continue;
    any = true;
    TContour& c = p->Contour();
    switch (aOperation) {
      case 0: c.ExtendCorners(); break;
      case 1: c.PerformSingleStroke(); break;
      case 2: c.PerformDoubleStroke(); break;
      default: c.InitFlags(); break;
    }
  }
  // Notified once after the loop, and not at all for a list without paths.
  if (any) Changed();
}

void TOutlineElements::ForceFirstOnCurve() {
  for (const auto& e : fItems)
    if (TOutlinePath* p = e->AsPath()) p->Contour().StartWithON();
}

// The call on each contour comes before the test of its result, so the loop does not stop at the
// first hit: every path gets the chance to add its points to aIntersectingPoints. With aPerform
// false the answer is only a report and no change is signalled.
bool TOutlineElements::InsertOnCurveExtremePoints(bool aPerform, TCoordinateList* aIntersectingPoints, bool aLocal,
                                                  bool aRound, const TDoubleRect& aBoundingBox) {
  bool any = false;
  for (const auto& e : fItems)
    if (TOutlinePath* p = e->AsPath())
      if (p->Contour().InsertOnCurveExtremePoints(aPerform, aIntersectingPoints, aLocal, aRound, aBoundingBox))
        any = true;
  if (aPerform && any) Changed();
  return any;
}

// An index that no longer fits the list is skipped silently, so a selection older than the last
// edit does not raise an error. The tolerance is fixed at 2.
void TOutlineElements::OptimizeSelectedContours(const TElementSelection& aSelection) {
  for (const TElementSelectionItem& item : aSelection.Items())
    if (ValidIndex(item.ElementIndex)) fItems[static_cast<size_t>(item.ElementIndex)]->OptimizeContour(2);
}

// Turns each path into a pair, one copy grown and the source shrunk by half the size each, with
// opposite directions so that the inner one can cut a hole. The halves are integer divisions:
// SizeX 5 gives +2 and -2, a total of 4.
void TOutlineElements::MakeHollow(int32_t SizeX, int32_t SizeY) {
  // Runs downwards because InsertPath(i) pushes the source to i + 1. The next step goes to i - 1,
  // so neither half of the new pair is visited again.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TOutlinePath* source = fItems[static_cast<size_t>(i)]->AsPath();
    if (!source) continue;
    TContour& s = source->Contour();
    // Source and copy must start out with the same direction, otherwise reversing one of them at
    // the end would not leave them opposed.
    if (!s.CommonDirection()) s.ChangeDirection();
    // The insertion may move the list's storage, but the elements live behind unique pointers, so
    // the reference s into the source stays usable.
    TContour& c = InsertPath(i, TBezierCurve::bcQuadraticTTF)->Contour();
    c.Assign(s);
    c.ChangeThickness(SizeX / 2, SizeY / 2);
    s.ChangeThickness(-(SizeX / 2), -(SizeY / 2));
    // Exactly one of the two is reversed. The test is made after the thickness change, on the
    // copy, and decides which.
    if (c.CommonDirection())
      s.ChangeDirection();
    else
      c.ChangeDirection();
  }
  Changed();
}

// Applies the matrix to each element about that element's own corner. The matrix is set between a
// translation by the corner p and one by -p, so scaling two elements resizes each in place instead
// of spreading them from the origin. The box is read anew for each element, before that element is
// transformed.
void TOutlineElements::TransMatrixSolo(const TCM& aMatrix, TCornerKind aCornerKind) {
  for (const auto& e : fItems) {
    const TCoordinatePoint p = CornerPointOfRect(e->VisualBoundingBox(), aCornerKind);
    TCM m;
    TranslationMatrix(m, p.X, p.Y);
    m = MatrixMultiply(m, aMatrix);
    MatrixTranslate(m, -p.X, -p.Y);
    e->TransMatrix(m);
  }
}

// Matches by pointer, not by glyph index, and moves every component that places aGlyph, so a glyph
// placed twice is moved twice, once per placement.
void TOutlineElements::MoveGlyph(const IComponentGlyph* aGlyph, double aDiffX, double aDiffY) {
  for (const auto& e : fItems)
    if (TOutlineComponent* c = e->AsComponent())
      if (c->Component().GetGlyph() == aGlyph) {
        c->Component().Move(aDiffX, aDiffY);
        c->Changed();
      }
}

// Replaces one element by its decomposed copies. These go to the end of the list rather than to
// aIndex, so the order of elements changes and indexes above aIndex drop by one.
void TOutlineElements::DecomposeElement(int32_t aIndex) {
  if (!ValidIndex(aIndex)) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  // The element is taken out of the list first but kept alive by this local pointer, because
  // CopyDecomposed still reads it while writing into the same list.
  std::unique_ptr<TOutlineElement> element = std::move(fItems[static_cast<size_t>(aIndex)]);
  fItems.erase(fItems.begin() + aIndex);
  Changed();
  element->CopyDecomposed(*this);
}

// Replaces selected components by the placed outline of their glyphs, one level deep: the elements
// are taken as the glyph's layer holds them, so nested components can remain components. Originals
// are only marked during the loop and deleted at the end, which keeps the selection's indexes
// valid throughout.
void TOutlineElements::DecomposeSelectedComponents(const TElementSelection& aSelection) {
  // Marks left from earlier work would otherwise be deleted along with the components marked here.
  ClearMarks();
  TBaseLayer* base = Owner().GetBaseLayer();
  // Taken before anything is appended, so an index that lay beyond the original list cannot hit an
  // element added by this loop.
  const int32_t count = Count();
  for (const TElementSelectionItem& item : aSelection.Items()) {
    if (item.ElementIndex < 0 || item.ElementIndex >= count) continue;
    TOutlineElement* element = fItems[static_cast<size_t>(item.ElementIndex)].get();
    TOutlineComponent* component = element->AsComponent();
    // The mark also serves as a visited flag: an index selected twice is expanded once.
    if (!component || element->Flags.Contains(TElementFlag::efMarkedForDeletion)) continue;
    const TCompositeMember& member = component->Component();
    IComponentGlyph* glyph = member.GetGlyph();
    TGlyphLayers* layers = glyph ? glyph->Layers() : nullptr;
    // Without a glyph or its layers there is nothing to put in its place, so the component stays
    // unmarked and survives.
    if (!layers) continue;
    component->MarkForDeletion();
    // Both instance and smart own the layer that source points to, so they must live until Assign
    // has copied its elements.
    std::unique_ptr<TLayerInstance> instance = layers->InstanceNeededEx(base);
    TBaseGlyphLayer* source = instance->Layer();
    std::unique_ptr<TGlyphLayerSmart> smart;
    if (member.HasSmartCoordinates() && glyph->IsSmartComponent()) {
      smart = layers->SmartInstanceFromBase(*source, member.SmartCoordinates());
      source = smart.get();
    }
    TOutlineElements placed(fParent, fOwner);
    // Works on a copy, so the matrix and the reversal below do not touch the placed glyph's own
    // outline.
    placed.Assign(source->Outline().Elements());
    placed.TransMatrix(member.GetMatrix());
    if (member.OppositeDirection) placed.ChangeContourDirections();
    for (const auto& e : placed.fItems) {
      if (component->Mask()) e->SetMask(true);
      e->MarkSelected();
    }
    AddElements(placed);
  }
  DeleteMarkedElements();
}

bool TOutlineElements::ForceSupportedComponents() {
  bool changed = RemoveEmptyComponents();
  // Downwards, because DecomposeElement removes at i and appends at the end. In a list of four,
  // decomposing index 2 moves the old 3 to 2, which was already visited, while 0 and 1 keep their
  // places.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TOutlineComponent* c = fItems[static_cast<size_t>(i)]->AsComponent();
    if (c && (c->Component().ScaleOutOfBounds() || c->Component().OppositeDirection)) {
      DecomposeElement(i);
      changed = true;
    }
  }
  return changed;
}

// Resolves stored glyph indexes to glyphs. An index beyond the font, or a glyph that MayPlaceGlyph
// refuses, gives null, and elements that are then invalid are deleted. Without a font nothing is
// resolved and nothing is deleted.
void TOutlineElements::InitCompositeConnections() {
  IComponentFont* font = ListFont();
  if (!font) return;
  IComponentGlyph* own = ListGlyph();
  for (const auto& e : fItems)
    if (TOutlineComponent* c = e->AsComponent()) {
      TCompositeMember& m = c->Component();
      IComponentGlyph* glyph = m.GlyphIndexOrg < font->GlyphCount() ? font->GlyphAt(m.GlyphIndexOrg) : nullptr;
      // Saved and written back around SetGlyph, so the index read from the component is kept
      // whatever that call does to it, even when the glyph is refused.
      const uint16_t stored = m.GlyphIndexOrg;
      m.SetGlyph(MayPlaceGlyph(own, glyph) ? glyph : nullptr);
      m.GlyphIndexOrg = stored;
    }
  DeleteInvalidElements();
}

// An empty list also yields true, since no element fails the test.
bool TOutlineElements::HoldsOnlyValidPaths() const {
  return std::all_of(fItems.begin(), fItems.end(), [](const auto& e) {
    const TOutlinePath* p = e->AsPath();
    return p && !p->IsInvalid();
  });
}

// Turns point-matched placement into plain offsets. Going upwards matters: a later component may
// match a point of an earlier one, which must have its final offset by then.
void TOutlineElements::FixAllNotAreXYValues() {
  for (int32_t i = 0; i < Count(); ++i) {
    TOutlineComponent* c = fItems[static_cast<size_t>(i)]->AsComponent();
    if (!c || c->Component().AreXYValues) continue;
    TCompositeMember& m = c->Component();
    // Set before the lookups, so a component whose match point is not found still ends up as
    // offset-placed, with the offsets it had.
    m.AreXYValues = true;
    // The points so far, with every earlier point-matched component already placed.
    TOutlineElements before(fParent, fOwner);
    for (int32_t k = 0; k < i; ++k) fItems[static_cast<size_t>(k)]->CopyDecomposed(before);
    TTrueTypePoint* target;
    // The cast reads the low byte as unsigned, so a stored -56 asks for point 200.
    if (!before.GetNode(static_cast<int32_t>(static_cast<uint8_t>(m.Match1)), target)) continue;
    TOutlineElements placed(fParent, fOwner);
    c->CopyDecomposed(placed);
    TTrueTypePoint* source;
    if (!placed.GetNode(static_cast<int32_t>(static_cast<uint8_t>(m.Match2)), source)) continue;
    // Target minus source: a target at X 300 and a source at X 120 give an offset of 180. Both
    // pointers lead into the temporary lists, which live until the end of this pass.
    m.offsetX = target->Coordinate.X - source->Coordinate.X;
    m.offsetY = target->Coordinate.Y - source->Coordinate.Y;
  }
}

void TOutlineElements::ProcessMemberHorDiff() {
  for (const auto& e : fItems) {
    TOutlineComponent* c = e->AsComponent();
    IComponentGlyph* glyph = c ? c->Component().GetGlyph() : nullptr;
    TGlyphLayers* layers = glyph ? glyph->Layers() : nullptr;
    const TGlyphLayerMaster* main = layers ? layers->DefaultMaster() : nullptr;
    if (!main) continue;
    // The placed glyph's outline moved by its pending shift: the component
    // moves back, so the composite keeps its look.
    const double d = main->Metrics().HorDiff();
    // Shifts of a ten-thousandth of a unit or less count as zero, so rounding noise does not mark
    // the component as changed.
    if (std::fabs(d) <= 1e-4) continue;
    c->Component().Move(-d, 0);
    c->Changed();
  }
}

void TOutlineElements::ResetComposites() {
  for (const auto& e : fItems)
    if (TOutlineComponent* c = e->AsComponent()) c->Component().Reset();
}

namespace {

// Counts the nested calls of ComponentsAutoAttach on this thread. Being thread-local, it does not
// let work on one thread use up the depth of another.
thread_local int tAutoAttachDepth = 0;

}  // namespace

void TOutlineElements::ComponentsAutoAttach() {
  // Tested before the counter is raised, so this throw leaves the count balanced for the callers
  // further up.
  if (tAutoAttachDepth >= kMaxComponentDepth)
    throw FontException(Format("Components are nested deeper than %d levels", {kMaxComponentDepth}));
  ++tAutoAttachDepth;
  try {
    // A nested glyph may change this list's boxes, not the list itself.
    for (int32_t i = 0; i < Count(); ++i)
      if (TOutlineComponent* c = fItems[static_cast<size_t>(i)]->AsComponent())
        if (auto* glyph = dynamic_cast<TGlyphContainer*>(c->Component().GetGlyph()); glyph && glyph->AutoAttach())
          glyph->DoPositionGlyphMembers();
  } catch (...) {
    // The catch exists to undo the increment; without it one failure would shorten the permitted
    // depth for all later calls on this thread.
    --tAutoAttachDepth;
    throw;
  }
  --tAutoAttachDepth;
}

// Searches depth first: the placed glyph itself, then whatever its main outline places. If A
// places B and B places C, asking A for C gives true. Components without a glyph are ignored.
bool TOutlineElements::UsesGlyph(int32_t aGlyphIndex) const {
  for (const auto& e : fItems) {
    const TOutlineComponent* c = e->AsComponent();
    if (!c || !c->Component().GetGlyph()) continue;
    const IComponentGlyph* g = c->Component().GetGlyph();
    if (g->GlyphIndex() == aGlyphIndex) return true;
    if (const TOutlineBase* main = g->MainOutline())
      if (main->UsesGlyph(aGlyphIndex)) return true;
  }
  return false;
}

// Measures contours directly when there are no components, otherwise on a temporary decomposed
// copy. With aFirstInk set, the contour calculation is also told how many leading contours belong
// to the first element.
TBoundingRects TOutlineElements::CalcBoundings(double aAngle, TDoubleRect* aFirstInk) {
  if (OutlineComponents().Count() == 0) {
    // Without components each element is a path of one contour (or draws none).
    const int32_t first = !fItems.empty() && fItems[0]->AsPath() ? 1 : 0;
    return OutlineContours().CalcBoundings(aAngle, first, aFirstInk);
  }
  std::unique_ptr<TOutlineElements> temp(new TOutlineElements(fParent, fOwner));
  TBoundingRects r;
  try {
    if (aFirstInk) {
      // As Decompose, noting where the first element's copies end.
      fItems[0]->CopyDecomposed(*temp);
      const int32_t firstElements = temp->Count();
      for (size_t i = 1; i < fItems.size(); ++i) fItems[i]->CopyDecomposed(*temp);
      int32_t firstContours = 0;
      // Counts paths only, matching what OutlineContours works on: a first component that yields
      // three paths gives 3.
      for (int32_t i = 0; i < firstElements; ++i)
        if (temp->Items(i)->AsPath()) ++firstContours;
      r = temp->OutlineContours().CalcBoundings(aAngle, firstContours, aFirstInk);
    } else {
      Decompose(*temp);
      r = temp->OutlineContours().CalcBoundings(aAngle);
    }
  } catch (...) {
    // The temporary list is handed to the collector on both ways out, on failure before the
    // exception goes on.
    TGarbageCollector::Collect(std::move(temp));
    throw;
  }
  TGarbageCollector::Collect(std::move(temp));
  return r;
}

// ---------------------------------------------------------------- validation and clean-up

void TOutlineElements::DeleteInvalidElements() {
  // From the end, so a deletion does not shift elements still to be checked.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (fItems[static_cast<size_t>(i)]->IsInvalid()) Delete(i);
}

bool TOutlineElements::CheckEmptyComposites(TElementSelection& aSelection) {
  aSelection.Clear();
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->AsComponent() && fItems[static_cast<size_t>(i)]->IsEmpty())
      aSelection.AddSelection(i);
  return aSelection.Count() > 0;
}

bool TOutlineElements::RemoveEmptyComponents() {
  TElementSelection scratch;
  if (!CheckEmptyComposites(scratch)) return false;
  DeleteElements(scratch);
  return true;
}

// Without a selection the first scaled component settles the answer and the scan stops; with one,
// it is cleared and the whole list is gone through.
bool TOutlineElements::CheckScaledComponents(TElementSelection* aSelection) {
  if (aSelection) aSelection->Clear();
  bool any = false;
  for (int32_t i = 0; i < Count(); ++i) {
    const TOutlineComponent* c = fItems[static_cast<size_t>(i)]->AsComponent();
    if (!c || !c->Component().IsScaled()) continue;
    any = true;
    if (!aSelection) return true;
    aSelection->AddSelection(i);
  }
  return any;
}

void TOutlineElements::ProcessElementsOutOfBounds() {
  // Old marks must go first, or DeleteMarkedElements would also remove elements that are within
  // bounds.
  ClearMarks();
  for (const auto& e : fItems)
    if (e->OutOfBounds()) e->MarkForDeletion();
  DeleteMarkedElements();
}

// Selects the later element of each equal pair, so the first one is kept. With equal elements at
// 0, 2 and 5, the result is 2 and 5. The selection is added to, not cleared first.
bool TOutlineElements::CheckDuplicateElements(TElementSelection& aSelection, TElementTypes aElementTypes) {
  bool any = false;
  for (int32_t i = 0; i < Count(); ++i) {
    const TOutlineElement& a = *fItems[static_cast<size_t>(i)];
    if (!aElementTypes.Contains(a.GetElementType())) continue;
    for (int32_t j = i + 1; j < Count(); ++j) {
      const TOutlineElement& b = *fItems[static_cast<size_t>(j)];
      if (!aElementTypes.Contains(b.GetElementType()) || !a.IsEqual(b)) continue;
      aSelection.AddSelection(j);
      any = true;
    }
  }
  return any;
}

// Compares each pair once. Two components report into the component selection and points; a pair
// with at least one path reports into the element ones. Self-intersection is tested for paths
// only.
bool TOutlineElements::CheckIntersectingElements(TElementSelection& aIntersectingElements,
                                                 TElementSelection& aIntersectingComponents,
                                                 TCoordinateList* aContoursPoints,
                                                 TCoordinateList* aComponentsPoints) {
  // Built once for the whole quadratic comparison instead of per pair, so the list must not be
  // edited while this runs.
  TCacheBracket bracket(*this);
  TElementSelection duplicates;
  CheckDuplicateElements(duplicates, {TElementType::etPath, TElementType::etComponent});
  bool any = false;
  for (int32_t i = 0; i < Count(); ++i) {
    // Later copies of an equal element are left out; otherwise a shape and its duplicate would be
    // tested against each other, and each crossing with a third element would be found twice.
    if (duplicates.SelectionExists(i)) continue;
    TOutlineElement& a = *fItems[static_cast<size_t>(i)];
    if (TOutlinePath* p = a.AsPath())
      if (p->Contour().SelfIntersecting(aContoursPoints)) {
        aIntersectingElements.AddSelection(i);
        any = true;
      }
    for (int32_t j = i + 1; j < Count(); ++j) {
      if (duplicates.SelectionExists(j)) continue;
      TOutlineElement& b = *fItems[static_cast<size_t>(j)];
      const bool components = a.AsComponent() && b.AsComponent();
      if (!a.IntersectsWithElement(b, components ? aComponentsPoints : aContoursPoints)) continue;
      TElementSelection& target = components ? aIntersectingComponents : aIntersectingElements;
      target.AddSelection(i);
      target.AddSelection(j);
      any = true;
    }
  }
  return any;
}

// Joins the names of all placed glyphs in component order. One unresolved glyph or one name that
// AddGlyph refuses voids the result, so callers get a complete name or an empty string; a list
// without components also gives an empty one.
std::string TOutlineElements::GenerateGlyphName() {
  std::optional<TComplexGlyphName> combined;
  for (TCompositeMember* member : OutlineComponents()) {
    IComponentGlyph* glyph = member->GetGlyph();
    if (!glyph) return std::string();
    const std::string name = DefaultGlyphNameEx(glyph->PreferredCodePoint(), glyph->GlyphName());
    if (!combined)
      combined.emplace(name);
    else if (!combined->AddGlyph(name))
      return std::string();
  }
  return combined ? combined->GlyphName() : std::string();
}

}  // namespace vc
