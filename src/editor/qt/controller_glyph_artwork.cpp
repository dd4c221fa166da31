// Reference artwork in the glyph editor controller: selecting one item,
// the menu and panel commands on it, its hit tests and the pointer's
// move, scale and rotate-or-skew drags (geometry in
// editor/controller_glyph_artwork.h).

#include <QImage>

#include <algorithm>
#include <functional>
#include <string_view>

#include "document/true_type_font_manager.h"
#include "editor/controller_glyph_artwork.h"
#include "editor/editor_cursor_numbers.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/glyphedit_painter.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"

namespace vc {

namespace {

using M = TGlyphMode;

// Tests one flag of the shift state. The state is a bit set, so other modifiers held at the same
// time do not affect the answer.
bool Has(TShiftState aShift, TShiftStateItem aItem) { return (aShift & ShiftBit(aItem)) != 0; }

// Finds an item by address, not by content, so two items holding the same image stay distinct. The
// pointer is only compared and never read, which lets callers pass one whose item may already be
// gone. Gives -1 when it is not in the list.
int IndexOfItem(const TReferenceArtworkItems& aItems, const TReferenceArtworkItem* aItem) {
  for (int i = 0; i < aItems.Count(); ++i)
    if (&aItems[i] == aItem) return i;
  return -1;
}

// Hashes the raw image bytes through a string view, so nothing is copied. std::hash values may
// differ between runs of the program, so the result suits the in-memory size cache and must not be
// stored in a document.
size_t HashOf(const std::vector<uint8_t>& aBytes) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(aBytes.data()), aBytes.size()));
}

// Entries of items seen across glyphs; dropped all at once beyond this.
constexpr size_t kMaxArtworkSizes = 64;

}  // namespace

// ---------------------------------------------------------------- selection

TReferenceArtworkItem* TControllerGlyph::SelectedArtworkItem() {
  if (!fSelectedArtworkItem) return nullptr;
  // The remembered pointer is checked against the current glyph's list on each call. Once the
  // container is gone or no longer holds the item, the selection lapses here together with its
  // rotate mode. No refresh or notification is sent for that, so other methods should ask this one
  // rather than read the field.
  if (!fGlyphContainer || IndexOfItem(fGlyphContainer->ReferenceArtwork(), fSelectedArtworkItem) < 0) {
    fSelectedArtworkItem = nullptr;
    fArtworkRotateMode = false;
  }
  return fSelectedArtworkItem;
}

void TControllerGlyph::NotifySelectionChanged() {
  if (FSelectionChanged) FSelectionChanged();
}

void TControllerGlyph::ClearArtworkSelection() {
  // With nothing selected, or a selection that has just lapsed, this returns without redrawing or
  // notifying, so repeated calls cost little.
  if (!SelectedArtworkItem()) return;
  fSelectedArtworkItem = nullptr;
  fArtworkRotateMode = false;
  RefreshGlyph();
  NotifySelectionChanged();
}

// Null is accepted and means no artwork selected. A non-null item must belong to the current
// glyph, otherwise the call is ignored and the old selection stays. A newly selected item starts
// with scale handles, and the layer selection is cleared along with the change.
void TControllerGlyph::SelectArtworkItem(TReferenceArtworkItem* aItem) {
  if (aItem == SelectedArtworkItem()) return;
  if (aItem && (!fGlyphContainer || IndexOfItem(fGlyphContainer->ReferenceArtwork(), aItem) < 0)) return;
  fSelectedArtworkItem = aItem;
  fArtworkRotateMode = false;
  ClearLayerSelection();
  RefreshGlyph();
  NotifySelectionChanged();
}

// Artwork commands apply only to a visible item with image data, and selected outline elements
// take precedence: one selected element in the active layer is enough to make this false. Having
// no active layer does not block it.
bool TControllerGlyph::ArtworkContextActive() {
  const TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item || !item->Visible || !item->HasImage()) return false;
  TBaseGlyphLayer* layer = ActiveLayer();
  return !layer || layer->GetSelection().ElementSelection().Count() == 0;
}

// Tells where the item stands among those with the same MasterRef. For three siblings, the middle
// one yields false and false; an only child yields true and true. Both flags are also true when
// the method returns false, so check the result before using them.
bool TControllerGlyph::SelectedArtworkSiblingInfo(bool& aIsFirst, bool& aIsLast) {
  aIsFirst = true;
  aIsLast = true;
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item || !fGlyphContainer) return false;
  const std::vector<TReferenceArtworkItem*> siblings =
      fGlyphContainer->ReferenceArtwork().FindByMaster(item->MasterRef);
  const auto at = std::find(siblings.begin(), siblings.end(), item);
  if (at == siblings.end()) return false;
  aIsFirst = at == siblings.begin();
  aIsLast = at + 1 == siblings.end();
  return true;
}

void TControllerGlyph::HideSelectedArtwork() {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item) return;
  // The flag is set while the item is still selected; ClearArtworkSelection then does the redraw
  // and the notification, so neither is repeated here.
  item->Visible = false;
  fFontManager.MarkChangedWithoutUndo();
  ClearArtworkSelection();
}

void TControllerGlyph::LockSelectedArtwork() {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item) return;
  // A locked item is skipped by ArtworkItemAt, so once deselected here it can no longer be picked
  // by a press on the canvas.
  item->Locked = true;
  fFontManager.MarkChangedWithoutUndo();
  ClearArtworkSelection();
}

void TControllerGlyph::DeleteSelectedArtwork() {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item || !fGlyphContainer) return;
  TReferenceArtworkItems& all = fGlyphContainer->EditReferenceArtwork();
  // The size cache is keyed by item address, so the entry has to go with the item; otherwise it
  // would stay under a key that a later item could reuse.
  fArtworkSizes.erase(item);
  // The selection is dropped before the item is freed, so nothing reads it.
  fSelectedArtworkItem = nullptr;
  fArtworkRotateMode = false;
  all.Delete(IndexOfItem(all, item));
  fFontManager.MarkChangedWithoutUndo();
  RefreshGlyph();
  NotifySelectionChanged();
}

void TControllerGlyph::OrderSelectedArtwork(TOrderAction aOrderAction) {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item || !fGlyphContainer) return;
  fFontManager.ReferenceArtworkOrder(fGlyphContainer, item, aOrderAction);
  NotifyArtworkChanged();
}

// Redraws and notifies without calling MarkChangedWithoutUndo, which is the one difference from
// ArtworkChanged. It follows the reordering done through the font manager.
void TControllerGlyph::NotifyArtworkChanged() {
  RefreshGlyph();
  NotifySelectionChanged();
}

// Common ending of the panel edits: they replace the item's matrix first, then come here, so the
// redraw and the listeners see the new placement.
void TControllerGlyph::ArtworkChanged() {
  fFontManager.MarkChangedWithoutUndo();
  RefreshGlyph();
  NotifySelectionChanged();
}

// ---------------------------------------------------------------- panel

void TControllerGlyph::ApplyArtworkPosition(double aValueX, double aValueY, const TCoordinatePoint& aPerformPoint) {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item) return;
  item->Matrix = ArtworkPositionMatrix(item->Matrix, aValueX, aValueY, aPerformPoint);
  ArtworkChanged();
}

void TControllerGlyph::ApplyArtworkScaleFromPanel(double aScaleX, double aScaleY,
                                                  const TCoordinatePoint& aPerformPoint) {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item) return;
  item->Matrix = ArtworkScaleAboutMatrix(item->Matrix, aScaleX, aScaleY, aPerformPoint);
  ArtworkChanged();
}

void TControllerGlyph::ApplyArtworkRotationFromPanel(double aAngle, const TCoordinatePoint& aPerformPoint) {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item) return;
  item->Matrix = ArtworkRotationAboutMatrix(item->Matrix, aAngle, aPerformPoint);
  ArtworkChanged();
}

void TControllerGlyph::ApplyArtworkSkewFromPanel(double aAngleX, const TCoordinatePoint& aPerformPoint) {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item) return;
  item->Matrix = ArtworkSkewAboutMatrix(item->Matrix, aAngleX, aPerformPoint);
  ArtworkChanged();
}

// Routes a panel request to the matching edit with the request's PerformPoint. Actions outside
// these four leave the artwork as it is.
void TControllerGlyph::ApplyArtworkTransform(const TTransformRequest& aRequest) {
  const TCoordinatePoint& p = aRequest.PerformPoint;
  switch (aRequest.Action) {
    case TTransformAction::taPos: ApplyArtworkPosition(aRequest.PosX, aRequest.PosY, p); break;
    case TTransformAction::taScale: ApplyArtworkScaleFromPanel(aRequest.ScaleX, aRequest.ScaleY, p); break;
    case TTransformAction::taRotate: ApplyArtworkRotationFromPanel(aRequest.Rotate, p); break;
    case TTransformAction::taSkew: ApplyArtworkSkewFromPanel(aRequest.SkewX, p); break;
    default: break;
  }
}

// ---------------------------------------------------------------- hit tests

TDoubleRect TControllerGlyph::ArtworkBounds(const TReferenceArtworkItem& aItem, const TCM& aMatrix) {
  // Items without data and SVG items get an empty rectangle, so the callers that test or draw a
  // box treat them as having none.
  if (!aItem.HasImage() || aItem.Format == TReferenceArtworkFormat::rafSVG) return {};
  const std::vector<uint8_t>& bytes = aItem.ImageData.Bytes();
  const size_t hash = HashOf(bytes);
  auto it = fArtworkSizes.find(&aItem);
  // Decoding is the costly step, so the pixel size is kept per item and reused while both hash and
  // byte count match. The bytes are still hashed on each call, which is how replaced image data is
  // noticed without any explicit invalidation.
  if (it == fArtworkSizes.end() || it->second.DataHash != hash || it->second.DataSize != bytes.size()) {
    // Only a new key can trigger the purge. With 64 entries held, a 65th item empties the map and
    // is then stored alone, while a known item with changed bytes just overwrites its own entry.
    if (it == fArtworkSizes.end() && fArtworkSizes.size() >= kMaxArtworkSizes) fArtworkSizes.clear();
    TArtworkSize size;
    size.DataHash = hash;
    size.DataSize = bytes.size();
    QImage image;
    // A failed decode is cached too, so a broken image is not decoded again on every mouse move,
    // only after its bytes change.
    size.Decodable = DecodeReferenceArtwork(aItem, image);
    size.Width = image.width();
    size.Height = image.height();
    it = fArtworkSizes.insert_or_assign(&aItem, size).first;
  }
  if (!it->second.Decodable) return {};
  return ArtworkBox(aMatrix, it->second.Width, it->second.Height);
}

TRect TControllerGlyph::ArtworkCanvasRect() {
  const TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item || !fControllerGlyphActions) return {};
  return ArtworkCanvasRectOf(*fControllerGlyphActions, ArtworkBounds(*item, item->Matrix));
}

// Collects the items of the active master plus those with a null MasterRef, which belong to every
// master. List order is kept, and ArtworkItemAt depends on that to find the front item first.
std::vector<TReferenceArtworkItem*> TControllerGlyph::ActiveMasterArtwork() {
  std::vector<TReferenceArtworkItem*> items;
  // The result is discarded; the call is made for its effect before fActiveLayerMaster is read
  // below.
  ActiveLayer();
  if (!fGlyphContainer || !fActiveLayerMaster) return items;
  const TFontMaster* master = fActiveLayerMaster->Master();
  const TReferenceArtworkItems& all = fGlyphContainer->ReferenceArtwork();
  for (int i = 0; i < all.Count(); ++i)
    if (all[i].MasterRef == nullptr || all[i].MasterRef == master) items.push_back(&all[i]);
  return items;
}

// Index 0 is the front item, drawn last, so the search starts there: a
// press on overlapping images takes the one on top.
TReferenceArtworkItem* TControllerGlyph::ArtworkItemAt(int32_t aX, int32_t aY) {
  if (!fControllerGlyphActions) return nullptr;
  const std::vector<TReferenceArtworkItem*> items = ActiveMasterArtwork();
  if (items.empty()) return nullptr;
  const TCoordinatePoint p = CanvasToUnits(static_cast<float>(aX), static_cast<float>(aY));
  for (TReferenceArtworkItem* item : items) {
    // Hidden, locked and empty items are passed over rather than ending the search, so a press
    // goes through them to an item underneath.
    if (!item->Visible || item->Locked || !item->HasImage()) continue;
    const TDoubleRect box = ArtworkBounds(*item, item->Matrix);
    if (box.GetWidth() <= 0 && box.GetHeight() <= 0) continue;
    // The comparison is made in glyph units against the upright box, edges included, so the empty
    // corners around a rotated image also count as a hit.
    if (p.X >= box.Left && p.X <= box.Right && p.Y >= box.Top && p.Y <= box.Bottom) return item;
  }
  return nullptr;
}

bool TControllerGlyph::ArtworkAt(int32_t aX, int32_t aY) { return ArtworkItemAt(aX, aY) != nullptr; }

bool TControllerGlyph::SelectArtworkAt(int32_t aX, int32_t aY) {
  TReferenceArtworkItem* item = ArtworkItemAt(aX, aY);
  if (!item) return false;
  // This must be worked out before the selection is overwritten below. ReleaseArtwork uses it to
  // tell a second click, which switches the handles, from the click that first selected the image.
  fArtworkAlreadySelected = item == SelectedArtworkItem();
  if (!fArtworkAlreadySelected) fArtworkRotateMode = false;
  fSelectedArtworkItem = item;
  // The matrix at the press is the base for the whole drag; each drag step computes from it
  // instead of from the previous step.
  fArtworkOriginalMatrix = item->Matrix;
  SetGlyphMode(M::GM_MoveArtworkStart);
  SetCanvasCursor(cursors::crSizeAll);
  return true;
}

TWorkingPoint TControllerGlyph::ArtworkHandleAt(int32_t aX, int32_t aY) {
  if (!SelectedArtworkItem()) return TWorkingPoint::wpNone;
  // The vc:: prefix is needed to reach the free function, because the member of the same name
  // hides it here.
  return vc::ArtworkHandleAt(ArtworkCanvasRect(), aX, aY, fSelectionMargin);
}

// ---------------------------------------------------------------- drags

void TControllerGlyph::DragMoveArtwork() {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item) return;
  // The offset runs from the press point, not from the last event. With a start at X 100, ends at
  // 130 and then 150 give offsets of 30 and 50 from the original matrix; adding to the current
  // matrix would give 80.
  item->Matrix =
      ArtworkMoveMatrix(fArtworkOriginalMatrix, {fDragData->PointEndUnits().X - fDragData->PointStartUnits().X,
                                                 fDragData->PointEndUnits().Y - fDragData->PointStartUnits().Y});
  NotifySelectionChanged();
}

void TControllerGlyph::DragScaleArtwork() {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item) return;
  // The box comes from the matrix at the press. Using the current one would feed each step's
  // scaling back into the next.
  const TDoubleRect box = ArtworkBounds(*item, fArtworkOriginalMatrix);
  ArtworkScaleMatrix(box, fArtworkWorkingPoint, fDragData->PointEndUnits(),
                     Has(fDragData->Shift(), TShiftStateItem::ssShift), fArtworkOriginalMatrix, item->Matrix);
}

// Side handles skew and corner handles rotate, both starting from the matrix saved at the press.
// Skewing takes the pointer positions converted to glyph units.
void TControllerGlyph::DragRotateSkewArtwork() {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item || !fControllerGlyphActions) return;
  const TDoubleRect box = ArtworkBounds(*item, fArtworkOriginalMatrix);
  switch (fArtworkWorkingPoint) {
    case TWorkingPoint::wpTop:
    case TWorkingPoint::wpBottom:
    case TWorkingPoint::wpRight:
    case TWorkingPoint::wpLeft:
      ArtworkSkewMatrix(box, fArtworkWorkingPoint, CanvasToUnitsCP(MouseMoveData.fPointFirst),
                        CanvasToUnitsCP(MouseMoveData.fPointLast), fArtworkOriginalMatrix, item->Matrix);
      break;
    case TWorkingPoint::wpLeftTop:
    case TWorkingPoint::wpRightTop:
    case TWorkingPoint::wpRightBottom:
    case TWorkingPoint::wpLeftBottom: {
      const TCoordinatePoint centre = box.CenterPoint();
      // The angle is measured on the canvas, where the pointer positions already are, so the
      // centre is converted to match. The rotation itself is then applied about the centre in
      // glyph units.
      const double angle =
          ArtworkRotationAngle(UnitsToCanvas(centre), MouseMoveData.fPointFirst, MouseMoveData.fPointLast,
                               Has(MouseMoveData.fShiftLast, TShiftStateItem::ssShift));
      item->Matrix = ArtworkRotateMatrix(centre, angle, fArtworkOriginalMatrix);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------- pointer steps

bool TControllerGlyph::PressArtworkContextMenu(TMouseButton aButton, int32_t aX, int32_t aY) {
  if (aButton != TMouseButton::mbRight || !ArtworkContextActive()) return false;
  const TRect r = ArtworkCanvasRect();
  // The minimum and maximum make the test independent of edge order: with Top 300 and Bottom 100,
  // a press at 200 still counts as inside.
  return aX >= std::min(r.Left, r.Right) && aX <= std::max(r.Left, r.Right) && aY >= std::min(r.Top, r.Bottom) &&
         aY <= std::max(r.Top, r.Bottom);
}

bool TControllerGlyph::PressArtworkHandle(int32_t aX, int32_t aY) {
  TReferenceArtworkItem* item = SelectedArtworkItem();
  if (!item) return false;
  const TWorkingPoint handle = ArtworkHandleAt(aX, aY);
  if (handle == TWorkingPoint::wpNone) return false;
  // Handle and starting matrix are saved before the mode changes, as the drag steps read both. The
  // rotate flag decides here whether the drag will scale or rotate and skew.
  fArtworkWorkingPoint = handle;
  fArtworkOriginalMatrix = item->Matrix;
  SetGlyphMode(fArtworkRotateMode ? M::GM_ArtworkRotateStart : M::GM_ArtworkWorkingPointStart);
  return true;
}

bool TControllerGlyph::PressArtworkImage(int32_t aX, int32_t aY) {
  if (!SelectArtworkAt(aX, aY)) return false;
  ClearLayerSelection();
  RefreshGlyph();
  return true;
}

// Keeps the selection only if the press hit something and left one of the three artwork start
// modes set. Any other press, even one that hit something else, deselects the artwork.
void TControllerGlyph::PressArtworkDone(bool aHit) {
  if (aHit && (fGlyphMode == M::GM_MoveArtworkStart || fGlyphMode == M::GM_ArtworkWorkingPointStart ||
               fGlyphMode == M::GM_ArtworkRotateStart))
    return;
  ClearArtworkSelection();
}

// Leaves aCursor untouched when no handle is under the pointer, so the caller's own choice stands.
bool TControllerGlyph::HoverArtworkHandle(int32_t aX, int32_t aY, int32_t& aCursor) {
  const TWorkingPoint handle = ArtworkHandleAt(aX, aY);
  if (handle == TWorkingPoint::wpNone) return false;
  aCursor = fArtworkRotateMode ? RotateSkewHandleCursor(handle) : ScaleHandleCursor(handle);
  return true;
}

// Handles only the two handle drags; for a move it returns false, although ReleaseArtwork does
// finish moves.
bool TControllerGlyph::DragArtwork() {
  switch (fGlyphMode) {
    case M::GM_ArtworkWorkingPointStarted: DragScaleArtwork(); break;
    case M::GM_ArtworkRotateStarted: DragRotateSkewArtwork(); break;
    default: return false;
  }
  InvalidateCanvas();
  return true;
}

bool TControllerGlyph::ReleaseArtwork() {
  switch (fGlyphMode) {
    case M::GM_MoveArtworkStart:
      // A second click on the selected image switches its handles.
      if (fArtworkAlreadySelected && SelectedArtworkItem()) fArtworkRotateMode = !fArtworkRotateMode;
      SetGlyphMode(M::GM_None);
      RefreshGlyph();
      NotifySelectionChanged();
      return true;
    case M::GM_MoveArtworkStarted:
      // The drag step runs once more so that the final matrix matches the release position, even
      // if the pointer moved after the last drag event. DragMoveArtwork also sends the
      // notification, so none follows here.
      DragMoveArtwork();
      SetGlyphMode(M::GM_None);
      fFontManager.MarkChangedWithoutUndo();
      RefreshGlyph();
      return true;
    case M::GM_ArtworkWorkingPointStarted:
    case M::GM_ArtworkRotateStarted:
      // The mode selects the last drag step, so it has to be read before it is reset to GM_None.
      if (fGlyphMode == M::GM_ArtworkWorkingPointStarted)
        DragScaleArtwork();
      else
        DragRotateSkewArtwork();
      SetGlyphMode(M::GM_None);
      fFontManager.MarkChangedWithoutUndo();
      RefreshGlyph();
      NotifySelectionChanged();
      return true;
    case M::GM_ArtworkWorkingPointStart:
    // A handle pressed and released without a drag changed no matrix, so the document is not
    // marked as changed and nothing is redrawn.
    case M::GM_ArtworkRotateStart: SetGlyphMode(M::GM_None); return true;
    default: return false;
  }
}

}  // namespace vc
