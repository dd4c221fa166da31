#pragma once
// The automatic metrics wizard: two pages in which the user chooses how the
// side bearings and advances of glyphs are set automatically (optical
// spacing, fixed side bearings, a fixed advance width, or a fixed vertical
// offset and advance height) and, for optical spacing, sees a preview of a
// sample text: the first line with the font's current metrics and kerning,
// the second spaced with the chosen factor.
//
// The wizard changes nothing in the font. The preview works on a copy of
// the font's current layer instance and an optical-metrics engine of its
// own, on the GUI thread; the font document runs the metrics action with
// the answers after OK.
//
// Use: construct for the document, Initialize, exec; on OK Finalize (stores
// the choices in the settings), then AutoMetricsOption, GetTarget,
// AutoMetricsData and RangeGlyphs. Cancel stores nothing.

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_records.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace vc {

class TAppSettings;
class TBaseLayer;
class TBaseLayerInstance;
class TFontContainer;
class TOpenTypeFeatureTagRecList;
class TOpticalMetrics;
class TTrueTypeFontManager;

// Shows a picture painted elsewhere, at its top left, over the window colour.
class TAutoMetricsPreview : public QWidget {
public:
  using QWidget::QWidget;
  void SetImage(QImage aImage);
  const QImage& Image() const { return fImage; }

protected:
  void paintEvent(QPaintEvent* aEvent) override;

private:
  QImage fImage;
};

// The two preview lines of optical spacing drawn into a picture of Size:
// the text (blank: "Preview Text") with the font's metrics and the
// features of FeatureTags, then with every neighbouring pair as far apart
// as OpticalMetrics finds at Factor (its upem share Factor / 100 ×
// UpemScale), the figures set as Figures asks (-1: left alone).
struct TOpticalSpacingPreview {
  TTrueTypeFontManager& Document;
  TOpticalMetrics& OpticalMetrics;
  const TOpenTypeFeatureTagRecList& FeatureTags;
  TBaseLayer* Layer;
  std::string Text;
  int32_t Factor;
  double UpemScale;
  int32_t Figures;
  QSize Size;
  int PixelsPerInch;
  const QPalette& Palette;
};
QImage DrawOpticalSpacingPreview(const TOpticalSpacingPreview& aPreview);

class TAutoMetricsForm : public TQMBaseDialog {
public:
  // Copies the font's current layer instance, makes the optical-metrics
  // engine for it and draws the preview once.
  TAutoMetricsForm(TTrueTypeFontManager& aFontManager, TAppSettings& aSettings, QWidget* aOwner = nullptr);
  ~TAutoMetricsForm() override;

  // Shows the first page and fills the controls from the settings and the
  // layer's metrics.
  void Initialize();
  // Stores the controls' values in the settings.
  void Finalize();

  TAutoMetricsOption AutoMetricsOption() const;
  TAutoMetricsData AutoMetricsData() const;
  // Always the active layer.
  TSelectionTarget GetTarget() const;
  // 0 "All", 1 "Selected".
  int32_t RangeGlyphs() const;

  // Paints both preview lines into imPreview.
  void UpdatePreview();

  void LanguageChanged(const std::string& aLang) override;

  QStackedWidget* pcPages;
  QWidget* tsParameters;
  QWidget* tsSelectGlyphList;
  QWidget* tsOpticalMetrics;
  QRadioButton* rbOptical;
  QRadioButton* rbFixedBearings;
  QRadioButton* rbFixed;
  QRadioButton* rbFixedHeight;
  QWidget* pnlOptical;
  QWidget* pnlFixedBearings;
  QWidget* pnlFixed;
  QWidget* pnlFixedHeight;
  QSpinBox* seWhiteSpaceBefore;
  QSpinBox* seWhiteSpaceAfter;
  QLabel* lblCurrentAdvanceWidth;
  QSpinBox* edAdvanceWidth;
  QSpinBox* edVerticalOffset;
  QSpinBox* edAdvanceHeight;
  QComboBox* cbRangeGlyphs;
  QSpinBox* seOpticalFactor;
  QComboBox* cbFigures;
  TAutoMetricsPreview* imPreview;
  QLabel* lblPreviewExplanation;
  QLineEdit* edPreview;
  QPushButton* btnUpdate;
  QPushButton* btnBack;
  QPushButton* btnNext;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  TTrueTypeFontManager& fFontManager;
  TFontContainer& fFontContainer;
  TAppSettings& fSettings;
  std::unique_ptr<TBaseLayerInstance> fLayerInstance;
  std::unique_ptr<TOpticalMetrics> fOpticalMetrics;
  std::unique_ptr<TOpenTypeFeatureTagRecList> fFeatureTags;
  bool fCameBack = false;  // "< &Back" was used: the first page's Next reads "&Next"
  bool fScreenWatched = false;

  TBaseLayer* Layer() const;
  void UpdatePanels();
  void NextClick();
  void BackClick();
  void ShowFinishCaption();
};

}  // namespace vc
