#pragma once
// The designer's drawing surface for the selected lookup item: the paint
// box pbKerningMark with its two scroll bars. It draws the bound editing
// state's item at the state's layer (a master or an interpolated location)
// with a grid, the baseline and bars showing advance widths and their
// adjustments, and on the single, pair and mark pages lets the user drag
// advances, placements and anchors.
//
// The host (the lookup-pages frame) owns the viewport (zoom and scroll
// positions), the designer settings and the editing states; the view
// borrows them. It binds one state at a time: the bound lookup's kind picks
// the painter (1 single, 2 pair, 3 4 6 7 mark, 11 to 14 simple
// substitution; anything else paints the background only). The page tells
// the view which value fields it has enabled and how its Lock boxes stand
// (SetValueMasks, SetLocks) in each refresh; the hit tests honour them.
//
// A running drag writes the state on every move (the states clamp),
// inside the host's EditBracket when one is set, and then emits
// valuesDragged(); the host's refresh of its page calls Invalidate. Painting goes into an off-screen image, skipped while
// IsUpdating answers true, so a burst of changes paints once.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "designer/anchor_object.h"
#include "designer/visual_glyph_view_drag.h"
#include "fontdata/font_data_types_records.h"

class QScrollBar;

namespace vc {

class TActiveData;
class TActiveGPOSMarkData;
class TActiveGPOSPairData;
class TActiveGPOSSingleData;
class TActiveGSUBSimpleData;
class TAppSettings;
class TDesignerSettings;
class TDesignerViewport;
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerNew;

class TVisualGlyphView : public QWidget {
  Q_OBJECT
public:
  // Borrows the font, the viewport and the two settings objects; all must
  // outlive the view.
  TVisualGlyphView(QWidget* aParent, TFontContainer& aFont, TDesignerViewport& aViewport,
                   const TDesignerSettings& aGUISettings, const TAppSettings& aSettings);
  ~TVisualGlyphView() override;

  // The state drawn and dragged (nullptr: none). Ends a drag in progress.
  void SetState(TActiveData* aState);
  TActiveData* State() const { return fState; }
  // The value fields the page has enabled: the single page's record in
  // aLeft; the pair page's left (first column) and right (second column)
  // values.
  void SetValueMasks(const TKerningValueMask& aLeft, const TKerningValueMask& aRight = {});
  // The mark page's two Lock boxes (ticked: that side is not dragged).
  void SetLocks(bool aLockFirst, bool aLockSecond);
  // Whether the mark page lets both anchors be edited (shown and own at
  // the current master); false: no mark drag starts.
  void SetAnchorsEditable(bool aEditable) { fAnchorsEditable = aEditable; }

  // The document's outline options at a pixel density; the font's own
  // defaults without it.
  std::function<void(TOutlineDrawOptions& aOptions, int32_t aPPI)> InitOutlineDrawOptions;
  // While it answers true nothing is painted (the host's update bracket).
  std::function<bool()> IsUpdating;
  // Runs one write of a drag (the host's update bracket with changes,
  // whose end refreshes the page); without it the write runs directly.
  std::function<void(const std::function<void()>& aWrite)> EditBracket;

  // The image is stale: repainted at the next paint event.
  void Invalidate();
  // Copies the viewport's scroll ranges and positions to the bars.
  void ShowScrollBars();
  // The mark page with a first anchor: centres the viewport on it, shows
  // the bars, repaints and answers true; otherwise false, nothing changes.
  bool CentreOnAnchor();

  int32_t PPI() const;
  TUserActionKerning UserAction() const { return fUserAction; }
  // The drawn glyphs' origins in pixels, as the last painting stored them.
  TViewPoint GlyphLeftOriginCanvas() const { return fGlyphLeftOriginCanvas; }
  TViewPoint GlyphRightOriginCanvas() const { return fGlyphRightOriginCanvas; }
  const TAnchorObject& AnchorObject() const { return fAnchorObject; }
  // The last painting (the paint box's size).
  const QImage& Bitmap() const { return fBitmap; }
  // Paints into the image now (unless IsUpdating) and answers whether it
  // did.
  bool RenderNow();

  QWidget* pbKerningMark;
  QScrollBar* ScrollBarWidth;
  QScrollBar* ScrollBarHeight;

signals:
  // A running drag wrote the state.
  void valuesDragged();
  // The user moved a scroll bar (the viewport holds the new position).
  void scrolled();

protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
  struct TGlyphBox;
  enum class TPage : uint8_t { None, Single, Pair, Mark, Simple };
  TPage Page() const;
  bool Updating() const { return IsUpdating && IsUpdating(); }

  // ---- painting
  void Paint();
  void PaintSingleView(QPainter& aPainter);
  void PaintPairView(QPainter& aPainter);
  void PaintMarkView(QPainter& aPainter);
  void PaintSimpleView(QPainter& aPainter);
  void PaintGrid(QPainter& aPainter);
  void PaintBaseLine(QPainter& aPainter);
  void PaintBar(QPainter& aPainter, int32_t aOrigin, int32_t aEnd, int32_t aAdjusted, int32_t aNumber, bool aTop);
  void DrawGlyph(TGlyphLayerNew& aLayer, TViewPoint aOrigin, uint32_t aLine, uint32_t aFill, bool aNormal);
  TOutlineDrawOptions DrawOptions() const;
  TGlyphBox BoxOf(TGlyphLayerNew* aLayer) const;
  int32_t X(double aX) const;
  int32_t Y(double aY) const;

  // ---- pointer
  bool OnGlyph(TGlyphLayerNew* aLayer, TViewPoint aOrigin, TViewPoint aPixel) const;
  TUserActionKerning HitTest(TViewPoint aPixel, Qt::KeyboardModifiers aModifiers) const;
  void MousePress(TViewPoint aPixel, Qt::KeyboardModifiers aModifiers);
  void MouseMove(TViewPoint aPixel, Qt::KeyboardModifiers aModifiers);
  void DragTo(TViewPoint aDelta);

  TFontContainer& fFont;
  TDesignerViewport& fViewport;
  const TDesignerSettings& fGUISettings;
  const TAppSettings& fSettings;
  TActiveData* fState = nullptr;
  TKerningValueMask fMaskLeft;
  TKerningValueMask fMaskRight;
  bool fLockFirst = true;
  bool fLockSecond = true;
  bool fAnchorsEditable = true;

  QImage fBitmap;
  // The outline options of the painting in progress.
  TOutlineDrawOptions fDrawOptions;
  bool fDirty = true;
  TAnchorObject fAnchorObject;
  TUserActionKerning fUserAction = TUserActionKerning::UA_KerningNone;
  TViewPoint fStartPoint;
  TViewPoint fInitialKerningValue;
  TViewPoint fInitialKerningValueLeft;
  TViewPoint fInitialKerningValueRight;
  TViewPoint fGlyphLeftOriginCanvas;
  TViewPoint fGlyphRightOriginCanvas;
};

}  // namespace vc
