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
#include "views/preview_layout.h"
#include "views/qt/preview_paint_box.h"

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
