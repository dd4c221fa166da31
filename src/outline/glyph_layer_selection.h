#pragma once
// What is selected on a glyph layer: elements, contours and points of the
// layer's outline, with the selection mode the user works in, plus access to
// the two selections of the whole glyph (colour layers and anchors); and the
// cached boxes of what is selected with the transform handles' control point.
//
// Selections hold indexes, never references: nothing keeps them valid, the
// operations that change an outline repair them. Each list calls OnChange
// once per item that enters or leaves it.
//
// The layer that owns a selection is reached through ISelectionLayer, which
// the glyph layer implements.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/font_data_types.h"
#include "geometry/point_selection.h"
#include "layout/otlf_block_pool.h"
#include "runtime/lists_integerlist.h"

namespace vc {

class TStream;
class TOutlineElements;
class TGlyphLayerSelection;
class TElementSelection;
class TAnchorSelection;

struct TElementSelectionItem {
  int32_t ElementIndex = 0;
  friend bool operator==(const TElementSelectionItem&, const TElementSelectionItem&) = default;
};

struct TContourSelectionItem {
  int32_t ContourIndex = 0;
  friend bool operator==(const TContourSelectionItem&, const TContourSelectionItem&) = default;
};

struct TAnchorSelectionItem {
  int32_t AnchorClassIndex = 0;
  bool Mark = false;
  int32_t ComponentIndex = 0;
  friend bool operator==(const TAnchorSelectionItem&, const TAnchorSelectionItem&) = default;
};

// The list behaviour the selections share: items in selection order,
// membership by equality of all fields.
template <class TItem>
class TSelectionList {
public:
  TSelectionList() = default;
  TSelectionList(const TSelectionList&) = delete;
  TSelectionList& operator=(const TSelectionList&) = delete;
  virtual ~TSelectionList() = default;

  // Called after every insertion or removal of an item.
  std::function<void()> OnChange;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  const TItem& operator[](int32_t aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
    return fItems[static_cast<size_t>(aIndex)];
  }
  const std::vector<TItem>& Items() const { return fItems; }
  bool Exists(const TItem& aItem) const { return IndexOf(aItem) >= 0; }
  // Appends unless an equal item exists.
  void Add(const TItem& aItem) {
    if (!Exists(aItem)) InsertAt(Count(), aItem);
  }
  // Removes the first equal item, if any.
  void Remove(const TItem& aItem) {
    const int32_t i = IndexOf(aItem);
    if (i >= 0) RemoveAt(i);
  }
  // Removes the equal item when present, else appends.
  void Toggle(const TItem& aItem) {
    const int32_t i = IndexOf(aItem);
    if (i >= 0)
      RemoveAt(i);
    else
      InsertAt(Count(), aItem);
  }
  // Position of the first item that aOther holds too; -1 when none.
  int32_t FindFirst(const TSelectionList& aOther) const {
    for (int32_t i = 0; i < Count(); ++i)
      if (aOther.Exists(fItems[static_cast<size_t>(i)])) return i;
    return -1;
  }
  // Empties the list, one notification per item.
  void Clear() {
    while (!fItems.empty()) RemoveAt(Count() - 1);
  }

protected:
  int32_t IndexOf(const TItem& aItem) const {
    auto it = std::find(fItems.begin(), fItems.end(), aItem);
    return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
  }
  void InsertAt(int32_t aIndex, const TItem& aItem) {
    fItems.insert(fItems.begin() + aIndex, aItem);
    Changed();
  }
  void RemoveAt(int32_t aIndex) {
    fItems.erase(fItems.begin() + aIndex);
    Changed();
  }
  // Replaces the items by aItems: one notification per item removed and added.
  void Replace(const std::vector<TItem>& aItems) {
    Clear();
    for (const TItem& item : aItems) InsertAt(Count(), item);
  }
  void Changed() {
    if (OnChange) OnChange();
  }

  std::vector<TItem> fItems;
};

// Selected elements; also the selected colour layers of a glyph and the
// element findings of validation.
class TElementSelection : public TSelectionList<TElementSelectionItem> {
public:
  void AddSelection(int32_t aIndex) { Add({aIndex}); }
  // Removes an equal item, then inserts the index at position 0.
  void AddFirstSelection(int32_t aIndex);
  void RemoveSelection(int32_t aIndex) { Remove({aIndex}); }
  void ToggleSelection(int32_t aIndex) { Toggle({aIndex}); }
  bool SelectionExists(int32_t aIndex) const { return Exists({aIndex}); }
  int32_t ElementIndex(int32_t aPosition) const { return (*this)[aPosition].ElementIndex; }
  void SortByIndex();
  void Assign(const TElementSelection& aSource);
  // Count (32-bit), then the element indexes (32-bit), little-endian.
  void SaveToStream(TStream& aStream) const;
  // Raises EReadException for a short stream; the list is unchanged then.
  void LoadFromStream(TStream& aStream);
  // The element indexes of the points' items in point order, without repeats.
  void FromPoints(const TPointSelection& aPointSelection);
};

class TContourSelection : public TSelectionList<TContourSelectionItem> {
public:
  TContourSelectionMode ContourSelectionMode() const { return fContourSelectionMode; }
  void SetContourSelectionMode(TContourSelectionMode aMode) { fContourSelectionMode = aMode; }

  void AddSelection(int32_t aIndex) { Add({aIndex}); }
  // Inserts at position 0 only when the contour is not selected yet.
  void AddFirstSelection(int32_t aIndex);
  void RemoveSelection(int32_t aIndex) { Remove({aIndex}); }
  void ToggleSelection(int32_t aIndex) { Toggle({aIndex}); }
  bool ContourSelectionExists(int32_t aIndex) const { return Exists({aIndex}); }
  void SortByIndex();
  void Assign(const TContourSelection& aSource);
  // Mode (1 byte), count (32-bit), then the contour indexes (32-bit).
  void SaveToStream(TStream& aStream) const;
  // Raises EReadException for a short stream or an unknown mode; the list
  // is unchanged then.
  void LoadFromStream(TStream& aStream);

private:
  TContourSelectionMode fContourSelectionMode = TContourSelectionMode::csmResize;
};

class TAnchorSelection : public TSelectionList<TAnchorSelectionItem> {
public:
  void AddSelection(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex) {
    Add({aAnchorClassIndex, aMark, aComponentIndex});
  }
  void RemoveSelection(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex) {
    Remove({aAnchorClassIndex, aMark, aComponentIndex});
  }
  void ToggleSelection(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex) {
    Toggle({aAnchorClassIndex, aMark, aComponentIndex});
  }
  bool AnchorSelectionExists(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex) const {
    return Exists({aAnchorClassIndex, aMark, aComponentIndex});
  }
  // By anchor class index, then mark (false first), then component index.
  void SortByIndex();
  // Same items in any order; sorts both lists.
  bool EqualAnchorSelection(TAnchorSelection& aAnchorSelection);
  void Assign(const TAnchorSelection& aSource);
  // Count (32-bit), then per item class index (32-bit), mark (1 byte) and
  // component index (32-bit).
  void SaveToStream(TStream& aStream) const;
  // Raises EReadException for a short stream; the list is unchanged then.
  void LoadFromStream(TStream& aStream);
};

// The layer that owns a selection, as the selection sees it.
class ISelectionLayer {
public:
  virtual ~ISelectionLayer() = default;
  // The element list of the layer's outline.
  virtual TOutlineElements& SelectionElements() = 0;
  // The selection the layer uses (a layer may share the default master's).
  virtual TGlyphLayerSelection& GetSelection() = 0;
  // The glyph's colour-layer selection and its number of colour layers.
  virtual TElementSelection& ColorGlyphSelection() = 0;
  virtual int32_t ColorLayerCount() const = 0;
  // The glyph's anchor selection.
  virtual TAnchorSelection& AnchorSelection() = 0;
  // Empty the glyph's colour-layer and anchor selections; a glyph that
  // makes its selections on first use makes nothing here.
  virtual void ClearColorGlyphSelection() { ColorGlyphSelection().Clear(); }
  virtual void ClearAnchorSelection() { AnchorSelection().Clear(); }
  // The glyph's draw mode resolved for "colour if available": smElement,
  // smColorCOLR or smColorSVG.
  virtual TElementSelectionMode GlyphSelectionMode() const = 0;
  // Makes the control point of every layer of the glyph follow the element box.
  virtual void ResetControlPointContour() = 0;
  // The ink box of the glyph that colour layer aIndex shows, at this layer's
  // base layer; false when aIndex names no colour layer.
  virtual bool ColorLayerBoundingBox(int32_t aIndex, TDoubleRect& aBox) = 0;
};

class TGlyphLayerSelection {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TGlyphLayerSelection)
  // aOwner may be null; operations that need the layer then raise EInvalidCast.
  explicit TGlyphLayerSelection(ISelectionLayer* aOwner);
  ~TGlyphLayerSelection();
  TGlyphLayerSelection(const TGlyphLayerSelection&) = delete;
  TGlyphLayerSelection& operator=(const TGlyphLayerSelection&) = delete;

  // Called on every change of the owned lists and of the modes.
  std::function<void()> OnChange;

  TElementSelection& ElementSelection() { return fElementSelection; }
  TPointSelection& PointSelection() { return fPointSelection; }
  const TElementSelection& ElementSelection() const { return fElementSelection; }
  const TPointSelection& PointSelection() const { return fPointSelection; }
  TElementSelection& ColorGlyphSelection() { return Owner().ColorGlyphSelection(); }
  TAnchorSelection& AnchorSelection() { return Owner().AnchorSelection(); }

  // ---- modes
  // An unknown mode is settled from the glyph's draw mode on reading.
  TElementSelectionMode SelectionModeForw();
  // Empties the selections the new mode does not use, then notifies.
  void SetSelectionModeForw(TElementSelectionMode aMode);
  TContourSelectionMode ContourSelectionModeForw() const { return fContourSelection.ContourSelectionMode(); }
  void SetContourSelectionModeForw(TContourSelectionMode aMode);
  TPointSelectionMode PointSelectionMode() const { return fPointSelection.PointSelectionMode(); }
  void SetPointSelectionMode(TPointSelectionMode aMode);
  // The transform tool for the current selection.
  TUserSelector UserSelector();

  // ---- colour layers (the glyph's selection)
  void AddColorGlyphSelection(int32_t aIndex) { ColorGlyphSelection().AddSelection(aIndex); }
  void RemoveColorGlyphSelection(int32_t aIndex) { ColorGlyphSelection().RemoveSelection(aIndex); }
  bool ColorGlyphSelectionExists(int32_t aIndex) { return ColorGlyphSelection().SelectionExists(aIndex); }
  void ClearColorGlyphSelection() { Owner().ClearColorGlyphSelection(); }
  void SelectAllColorGlyphs();
  void InvertAllColorGlyphs();

  // ---- elements
  void AddElementSelection(int32_t aIndex) { fElementSelection.AddSelection(aIndex); }
  void AddFirstElementSelection(int32_t aIndex) { fElementSelection.AddFirstSelection(aIndex); }
  void RemoveElementSelection(int32_t aIndex) { fElementSelection.RemoveSelection(aIndex); }
  bool ElementSelectionExists(int32_t aIndex) const { return fElementSelection.SelectionExists(aIndex); }
  void ClearElementSelection() { fElementSelection.Clear(); }
  void SelectAllElements();
  void InvertAllElements();
  void SelectFirstElement();
  void SelectFirstContour();
  void SelectFirstComponent();
  void SelectAllContours();
  // Syncs the elements' selected marks with the element selection, then:
  // every path selected and no component. Raises EListError for a selected
  // index outside the outline.
  bool AllContoursSelected();

  // ---- contours
  void AddContourSelection(int32_t aIndex) { fContourSelection.AddSelection(aIndex); }
  void RemoveContourSelection(int32_t aIndex) { fContourSelection.RemoveSelection(aIndex); }
  bool ContourSelectionExists(int32_t aIndex) const { return fContourSelection.ContourSelectionExists(aIndex); }
  void ClearContourSelection() { fContourSelection.Clear(); }
  const TContourSelection& ContourSelection() const { return fContourSelection; }

  // ---- points
  void AddPointSelection(int32_t aElementIndex, int32_t aPointIndex) {
    fPointSelection.AddSelection(aElementIndex, aPointIndex);
  }
  void AddFirstPointSelection(int32_t aElementIndex, int32_t aPointIndex) {
    fPointSelection.AddFirstSelection(aElementIndex, aPointIndex);
  }
  void RemovePointSelection(int32_t aElementIndex, int32_t aPointIndex) {
    fPointSelection.RemoveSelection(aElementIndex, aPointIndex);
  }
  bool PointSelectionExists(int32_t aElementIndex, int32_t aPointIndex) const {
    return fPointSelection.PointSelectionExists(aElementIndex, aPointIndex);
  }
  void ClearPointSelection() { fPointSelection.Clear(); }
  // Adds every point of every path, without emptying first.
  void SelectAllPoints();
  void InvertAllPoints();
  void SelectFirstPoint();

  // Empties the colour-layer, element, contour, point and anchor selections.
  void ClearSelections();
  // ClearSelections, then contour mode csmResize and point mode psmMove
  // without a notification of its own.
  void Clear();
  // Colour-layer, element and point selection (with its mode) and the
  // selection mode; not the contour or anchor selection.
  void Assign(TGlyphLayerSelection& aSource);

private:
  ISelectionLayer& Owner() const;
  void Changed() {
    if (OnChange) OnChange();
  }

  ISelectionLayer* fOwner;
  TElementSelection fElementSelection;
  TContourSelection fContourSelection;
  TPointSelection fPointSelection;
  TElementSelectionMode fSelectionMode = TElementSelectionMode::smUnknown;
};

// The boxes of what is selected on a layer, computed on the first read after
// Invalidate, and the control point of the rotate and skew handles.
class TSelectionBoundingBoxes {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TSelectionBoundingBoxes)
  // aOwner may be null; reading a box then raises EInvalidCast.
  explicit TSelectionBoundingBoxes(ISelectionLayer* aOwner) : fOwner(aOwner) {}

  std::function<void()> OnChange;

  void Invalidate() { fFieldsCalculated = false; }
  const TDoubleRect& ColorGlyph();
  const TDoubleRect& Elements();
  const TDoubleRect& Point();
  TCoordinatePoint ElementCorner(TCornerKind aCornerKind);
  TCoordinatePoint PointCorner(TCornerKind aCornerKind);
  // Reading takes the centre of the element box (then of the point box) when
  // a reset asked for it; writing another value notifies.
  TCoordinatePoint ControlPoint();
  void SetControlPoint(const TCoordinatePoint& aPoint);
  void ResetControlPointContour() {
    fRecalcControlPointContour = true;
    fRecalcControlPointPoint = false;
  }
  void ResetControlPointPoint() {
    fRecalcControlPointPoint = true;
    fRecalcControlPointContour = false;
  }

private:
  void Calculate();

  ISelectionLayer* fOwner;
  bool fFieldsCalculated = false;
  bool fRecalcControlPointContour = false;
  bool fRecalcControlPointPoint = false;
  TDoubleRect fColorGlyphSelectionBoundingBoxUnits;
  TDoubleRect fSelectionBoundingBoxUnitsElements;
  TDoubleRect fPointSelectionBoundingBoxUnits;
  TCoordinatePoint fControlPointUnits;
};

}  // namespace vc
