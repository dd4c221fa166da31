#pragma once
// Glyph rows in the designer's lists: a painter attaches itself to a list
// view as its item delegate, asks its owner for the data of each row through
// an event, draws the row (glyphs filled at a design-space layer of the
// font, super-sampled, and a caption) into one reused image and copies that
// image into the list in one operation. Under the mouse the list shows the
// row's full text as its tool tip; typing a digit or a letter selects the
// first row whose glyph's lowest code point is that character.
//
// The owner fills the list with one item per row (the items' own texts are
// not shown) and keeps the painter alive while the list shows rows; the
// painter does not own the list, the font or anything an event hands it.
// Rows are drawn on demand at a fixed height (ItemHeight, 40 by default).
//
// Four painters draw the four kinds of rows: a glyph and its name
// (TListBoxGlyphPainterSingle), the first glyph of a class and the class's
// name (TListBoxGlyphPainterSingleGroup), a pair adjustment kerned as the
// pair's values place it (TListBoxGlyphPainterPairGroup), and a
// substitution rule (TListBoxGlyphPainterSubSingle).

#include <QImage>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/color_utils.h"
#include "layout/otlf_lookuptypes.h"
#include "outline/qt/direct_drawing.h"
#include "runtime/utils_exceptions.h"

class QAbstractItemDelegate;


namespace vc {

class TBaseLayer;
class TBaseLayerInstance;
class TFontContainer;
class TGlyphClass;
class TGlyphClassReferenceList;
class TGlyphContainer;
class TGPOSPair;
class TOTGPOSValue;

class TAbstractGlyphPainter;

// Data events: the owner fills the references of row aIndex and sets aFound
// (which starts false). Nothing handed over is owned by the painter; it must
// stay valid until the row is drawn.
using TOnListBoxGlyphPainterGetSingle = std::function<void(TAbstractGlyphPainter& aSender, int32_t aIndex,
                                                           TGlyphContainer*& aGlyph, TOTGPOSValue*& aValue,
                                                           bool& aFound)>;
using TOnListBoxGlyphPainterGetSingleGroup =
    std::function<void(TAbstractGlyphPainter& aSender, int32_t aIndex, TGlyphClass*& aGroup, bool& aFound)>;
using TOnListBoxGlyphPainterGetPairGroup = std::function<void(TAbstractGlyphPainter& aSender, int32_t aIndex,
                                                              TGPOSPair*& aPair, bool& aRightToLeft, bool& aFound)>;
using TOnListBoxGlyphPainterGetSubSingle =
    std::function<void(TAbstractGlyphPainter& aSender, int32_t aIndex, TGlyphClassReferenceList*& aInput,
                       TGlyphClassReferenceList*& aOutput, bool& aRightToLeft, bool& aFound)>;
// Called after each row is painted, with the list's painter, the row's
// rectangle, the row and whether it is selected.
using TOnListBoxGlyphPainterDrawItem =
    std::function<void(QPainter& aPainter, const QRect& aRect, int32_t aIndex, bool aSelected)>;

class TAbstractGlyphPainter : public QStyledItemDelegate, public TObjectEx {
  Q_OBJECT
public:
  // Attaches to aListBox (its item delegate, uniform rows, tool tips and
  // type-ahead) and draws aFont's glyphs at aLayer (the font's default
  // master for none). Raises Exception "aListBox is nil" / "aFont is nil".
  TAbstractGlyphPainter(QListView* aListBox, TFontContainer* aFont, TBaseLayer* aLayer);
  // Gives the list its former delegate back and removes the filters (when
  // the list still exists).
  ~TAbstractGlyphPainter() override;

  QListView* ListBox() const { return fListBox; }
  TFontContainer& fontcontainer() const { return *fFontContainer; }
  TBaseLayer* Layer() const;
  // Draws rows at another layer (the list repaints).
  void SetLayer(TBaseLayer* aLayer);
  bool ShowCaption() const { return fShowCaption; }
  void SetShowCaption(bool aValue);
  // Whether the list shows a row's hint under the mouse (default true).
  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool aValue) { fShowHint = aValue; }
  // The row height in pixels; the list lays its rows out again.
  int ItemHeight() const { return fItemHeight; }
  void SetItemHeight(int aValue);
  // The hint last set for the row under the mouse (empty outside the rows).
  const std::string& Hint() const { return fHint; }
  // The row last fetched has data.
  bool Valid() const { return fValid; }
  // The owner's drawing after the painter's, for each row.
  TOnListBoxGlyphPainterDrawItem OnDrawItem;

  // Rows drawn since the painter was made (a repaint draws the visible
  // rows only).
  int64_t DrawnRows() const { return fDrawnRows; }

  // QStyledItemDelegate
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

protected:
  // The row's full text for the hint; empty in the base.
  virtual std::string GetRowHint(int32_t aRow);
  // The caption onto the row image (row-local coordinates; aRect is the
  // row's rectangle in the list).
  virtual void DrawCaption(int32_t aRow, const QRect& aRect) = 0;
  // The glyphs into the row image (aRect the image's rectangle).
  virtual void DrawGlyphs(int32_t aRow, const QRect& aRect, bool aSelected) = 0;
  // Asks the owner for row aRow; sets fValid.
  virtual void FetchRow(int32_t aRow) = 0;
  // The row's glyph has aChar as its lowest code point; false in the base.
  virtual bool MatchesKey(int32_t aRow, char32_t aChar);

  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

  // ---- drawing helpers for the painters
  // Caption text at (aX, aY) (the top of the text), red when aRed, else
  // the row's text colour; font height Round(h * 0.275) pixels.
  void DrawCaptionText(int aX, int aY, const std::string& aText, bool aRed);
  // The font's outline options for the list's pixel density, filled only,
  // super-sampled, in aFillColor.
  TOutlineDrawOptions DrawingOptions(TAlphaColor aFillColor) const;
  // The transform at the painter's layer with origin (aX, aY) in row pixels
  // and the row's scale.
  TOutlinePositionScaleTransformData TransformAt(int aX, int aY) const;
  // The glyph at the painter's layer drawn with its origin at (aX, aY);
  // nothing for a glyph without layers.
  void DrawGlyphAt(TGlyphContainer& aGlyph, int aX, int aY, TAlphaColor aColor);
  // The glyph's metrics at the painter's layer in font units: ink box left
  // and right (by the drawing mode), left side bearing and advance width.
  struct TGlyphMetrics {
    double InkLeft = 0;
    double InkRight = 0;
    int32_t LSB = 0;
    int32_t AW = 0;
  };
  TGlyphMetrics MetricsOf(TGlyphContainer& aGlyph) const;
  // Scale from font units to row pixels: h * 0.65 / units per em.
  double Scale() const;
  // One-glyph row origin: centred in the h x h square at the left.
  int CentredGlyphX(TGlyphContainer& aGlyph) const;
  int Baseline() const;
  // Round halves to even.
  static int Round(double aValue);
  // The row being drawn.
  QImage& Bitmap() { return fSmoothBitmap; }
  TColor ItemTextColor() const { return fItemTextColor; }
  TAlphaColor ItemTextARGB() const;

  bool fValid = false;

private:
  void PaintRow(QPainter& aPainter, const QRect& aRect, int32_t aRow, bool aSelected);
  bool HandleToolTip(QEvent* aEvent);
  bool HandleKeyPress(QEvent* aEvent);

  bool fShowCaption = true;
  bool fShowHint = true;
  int fItemHeight = 40;
  std::unique_ptr<TBaseLayerInstance> fLayerInstance;
  QPointer<QListView> fListBox;
  QPointer<QAbstractItemDelegate> fOriginalDelegate;
  TFontContainer* fFontContainer;
  QImage fSmoothBitmap;
  QImage fGlyphBitmap;
  qreal fPixelRatio = 1;
  int32_t fOldIndex = -1;
  TAlphaColor fItemBackgroundColor = 0;
  TColor fItemTextColor = 0;
  std::string fHint;
  int64_t fDrawnRows = 0;
};

// One glyph and its name per row. Without OnGetSingle row i shows glyph i
// of the font.
class TListBoxGlyphPainterSingle : public TAbstractGlyphPainter {
  Q_OBJECT
public:
  using TAbstractGlyphPainter::TAbstractGlyphPainter;
  TOnListBoxGlyphPainterGetSingle OnGetSingle;
  TGlyphContainer* Glyph() const { return fGlyph; }
  // Fetched with the glyph; not drawn.
  TOTGPOSValue* Value() const { return fValue; }

protected:
  std::string GetRowHint(int32_t aRow) override;
  void DrawCaption(int32_t aRow, const QRect& aRect) override;
  void DrawGlyphs(int32_t aRow, const QRect& aRect, bool aSelected) override;
  void FetchRow(int32_t aRow) override;
  bool MatchesKey(int32_t aRow, char32_t aChar) override;

private:
  TGlyphContainer* fGlyph = nullptr;
  TOTGPOSValue* fValue = nullptr;
};

// The first glyph of a class and the class's name: red for a real class,
// the text colour for a one-glyph class; class 0 and empty classes draw no
// glyph.
class TListBoxGlyphPainterSingleGroup : public TAbstractGlyphPainter {
  Q_OBJECT
public:
  using TAbstractGlyphPainter::TAbstractGlyphPainter;
  TOnListBoxGlyphPainterGetSingleGroup OnGetSingleGroup;
  TGlyphClass* Group() const { return fGroup; }

protected:
  std::string GetRowHint(int32_t aRow) override;
  void DrawCaption(int32_t aRow, const QRect& aRect) override;
  void DrawGlyphs(int32_t aRow, const QRect& aRect, bool aSelected) override;
  void FetchRow(int32_t aRow) override;
  bool MatchesKey(int32_t aRow, char32_t aChar) override;

private:
  TGlyphClass* fGroup = nullptr;
};

// A pair adjustment: both primary glyphs placed by the pair's values at the
// painter's layer, in dark green for a plain negative kerning, dark blue
// for a positive one and red for anything else; both class names.
class TListBoxGlyphPainterPairGroup : public TAbstractGlyphPainter {
  Q_OBJECT
public:
  using TAbstractGlyphPainter::TAbstractGlyphPainter;
  TOnListBoxGlyphPainterGetPairGroup OnGetPairGroup;
  TGPOSPair* GPOSPair() const { return fGPOSPair; }
  bool RTL() const { return fRTL; }

  // The plain kerning the values stand for (0 when they do more than kern):
  // right to left, an empty left value and a right value with XPlacement =
  // XAdvance and no Y; left to right, an empty right value and a left value
  // that only moves the advance.
  static int KerningAmount(const TOTGPOSValue& aLeft, const TOTGPOSValue& aRight, bool aRightToLeft);

protected:
  std::string GetRowHint(int32_t aRow) override;
  void DrawCaption(int32_t aRow, const QRect& aRect) override;
  void DrawGlyphs(int32_t aRow, const QRect& aRect, bool aSelected) override;
  void FetchRow(int32_t aRow) override;
  bool MatchesKey(int32_t aRow, char32_t aChar) override;

private:
  TGPOSPair* fGPOSPair = nullptr;
  bool fRTL = false;
};

// A substitution rule: the input glyphs, an arrow and the output glyphs
// (by lookup kind), and the rule's text.
class TListBoxGlyphPainterSubSingle : public TAbstractGlyphPainter {
  Q_OBJECT
public:
  using TAbstractGlyphPainter::TAbstractGlyphPainter;
  TOnListBoxGlyphPainterGetSubSingle OnGetSubSingle;
  // The rule rows' lookup kind: lkGSUBSingle, lkGSUBMultiple,
  // lkGSUBAlternate or lkGSUBLigature (any other draws as single).
  TLookupKind LookupType() const { return fLookupType; }
  void SetLookupType(TLookupKind aValue) { fLookupType = aValue; }
  // Where the last row's glyph drawing ended (row pixels).
  int OffsetX() const { return fOffsetX; }

  // Line 1 and line 2 of a rule's caption (aForHint: as its hint, see the
  // header of the source).
  void CaptionLines(std::string& aLine1, std::string& aLine2, bool aForHint) const;

protected:
  std::string GetRowHint(int32_t aRow) override;
  void DrawCaption(int32_t aRow, const QRect& aRect) override;
  void DrawGlyphs(int32_t aRow, const QRect& aRect, bool aSelected) override;
  void FetchRow(int32_t aRow) override;
  bool MatchesKey(int32_t aRow, char32_t aChar) override;

private:
  // The classes drawn for the lookup kind: input and output sequences.
  void Sequences(std::vector<TGlyphClass*>& aInput, std::vector<TGlyphClass*>& aOutput) const;
  void DrawClass(TGlyphClass* aClass, int& aX);
  void DrawArrow(int& aX, bool aRightPointing);

  int fOffsetX = 0;
  TGlyphClassReferenceList* fGlyphClassRef1 = nullptr;
  TGlyphClassReferenceList* fGlyphClassRef2 = nullptr;
  bool fRightToLeft = false;
  TLookupKind fLookupType = lkGSUBSingle;
};

}  // namespace vc
