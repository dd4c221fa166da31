#pragma once
// The "Preview" panel of the main window: a typed text shaped with the
// active font's OpenType features at a chosen size, wrapped into lines and
// drawn into one picture; or, in instances mode, the selected glyph once per
// named instance. The glyph names of the shaped result are listed under the
// picture. The main window's preview operations (main_frm_preview.cpp) fill
// and draw it; the panel itself holds only its controls and the last picture.

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

#include "layout/otlf_featureset_helpers.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QScrollBar;
class QSpinBox;
class QSplitter;
class QToolButton;

namespace vc {

class TOpenTypeFeatureSet;

// The script and language chosen in the two boxes, looked up by display name
// in aFeatureSet: aScriptIndex 0 ("Auto") or a script the set lacks gives
// none; the language is the script's default language when its display name
// matches, else the language of that display name.
TScriptLanguageInfo GetScriptLanguageInfo(TOpenTypeFeatureSet& aFeatureSet, int aScriptIndex,
                                          const std::string& aScriptText, const std::string& aLanguageText);

// The picture's margins at aPPI: 4 and 3 px at 96 dpi, each plus
// Round(size / 12) above size 12.
struct TPreviewMargins {
  int Horizontal = 0;
  int Vertical = 0;
};
TPreviewMargins PreviewMargins(int aSize, int aPPI);

// The scroll bar for aLines lines of aLineHeight px in a box aBoxHeight px
// high: Min, Max (the last unit), page, small and large change; 0, 1, 1, 1, 1
// (disabled) when everything fits. A line height of 0 or less shows one
// line.
struct TPreviewScrollRange {
  int Min = 0;
  int Max = 1;
  int PageSize = 1;
  int SmallChange = 1;
  int LargeChange = 1;
  bool Enabled = false;
};
TPreviewScrollRange PreviewScrollRange(int aLines, int aLineHeight, int aBoxHeight, int aVerticalMargin);

// The picture: draws the last image the preview made; mouse, wheel and
// resizes go to the owner.
class TPreviewPaintBox : public QWidget {
  Q_OBJECT
public:
  explicit TPreviewPaintBox(QWidget* aParent = nullptr);
  const QImage& Image() const { return fImage; }
  void SetImage(QImage aImage);

  std::function<void(QMouseEvent&)> OnMouseDown;
  std::function<void(QMouseEvent&)> OnMouseMove;
  // True when the wheel event was handled.
  std::function<bool(QWheelEvent&)> OnWheel;
  std::function<void()> OnResize;

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void wheelEvent(QWheelEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  QImage fImage;
};

// The panel's controls, by their names.
class TPreviewPanel : public QWidget {
  Q_OBJECT
public:
  explicit TPreviewPanel(QWidget* aParent = nullptr);

  QWidget* pnlPreviewTop = nullptr;
  QToolButton* btnPreviewInstances = nullptr;
  QToolButton* btnUnderline = nullptr;
  QToolButton* btnStrikeThrough = nullptr;
  QComboBox* cbOTLFScripts = nullptr;
  QComboBox* cbOTLFLanguages = nullptr;
  QComboBox* cbFeatures = nullptr;
  QSpinBox* seAlternates = nullptr;
  QSpinBox* sePreviewSize = nullptr;
  QComboBox* edPreviewText = nullptr;
  QSplitter* SpTBXSplitter1 = nullptr;
  QListWidget* clbFeatures = nullptr;
  QWidget* pnlPreviewContentRight = nullptr;
  TPreviewPaintBox* pbPreview = nullptr;
  QScrollBar* sbPreview = nullptr;
  QLineEdit* edPreviewOutput = nullptr;
  QMenu* pmPreview = nullptr;
  QAction* miAddToPreviewText = nullptr;
  QAction* miEditPreviewText = nullptr;
  QAction* miCopyInputAsText = nullptr;
  QMenu* miWritingDirection = nullptr;
  QAction* miHorizontal = nullptr;
  QAction* miVertical = nullptr;

  // The alternate substitution index: the box's value minus 1.
  int AlternateIndex() const;
  // The feature list's columns for its width: width div 70 px (scaled), at
  // least 1.
  void LayoutFeatureColumns(int aPPI);
  // The splitter's proposed width snapped: at most 500 px, below 120 px 0
  // under half of it, else 120 (both scaled from 96 dpi).
  static int SnapFeaturesWidth(int aWidth, int aPPI);
};

}  // namespace vc
