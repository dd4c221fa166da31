#pragma once
// The automatic kerning wizard: two pages that collect the optical kerning
// options (the spacing factor with a preview of a sample text on the first,
// the exclusions and the trim value on the second). On an existing lookup
// only the first page is shown and Next finishes.
//
// The wizard changes nothing in the font; the preview works on an
// optical-metrics engine of its own over the font's default master.
//
// Use: construct for the document, set PerformOnExistingLookup, Initialize,
// exec; on OK Finalize (stores the values in the settings) and Options.

#include <memory>

#include "designer/qt/auto_kern_unit.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace vc {

class TAppSettings;
class TAutoMetricsPreview;
class TBaseLayerInstance;
class TFontContainer;
class TOpenTypeFeatureTagRecList;
class TOpticalMetrics;
class TTrueTypeFontManager;

class TAutoKernExForm : public TQMBaseDialog {
public:
  TAutoKernExForm(QWidget* aOwner, TTrueTypeFontManager& aFontManager, TAppSettings& aSettings);
  ~TAutoKernExForm() override;

  bool PerformOnExistingLookup = false;

  // Page 1, Back hidden, the controls from the settings, the preview drawn.
  void Initialize();
  // Stores the controls' values in the settings.
  void Finalize();
  // The options as the controls hold them.
  TOpticalKerningOptions Options() const;
  // Page aIndex for a screenshot: 0 page 1 with the factor 27, 1 as Next.
  void PrepareScreenshot(int aIndex);
  void UpdatePreview();

  QStackedWidget* PageControl1;
  QWidget* tsOpticalKerning;
  QWidget* tsKernParams;
  QLabel* lblSpacingFactor;
  QSpinBox* seOpticalFactor;
  QGroupBox* gbPreview;
  QLabel* lblPreviewText;
  QLineEdit* edPreview;
  TAutoMetricsPreview* imPreview;
  QLabel* lblPreviewExplanation;
  QPushButton* btnUpdatePreview;
  QLabel* lblInfo;
  QCheckBox* cbUseGlyphMetrics;
  QCheckBox* cbExcludeLowerUpper;
  QCheckBox* cbExcludeLowerLower;
  QLabel* lblWhiteSpace;
  QSpinBox* seTrimValue;
  QPushButton* btnHelp;
  QPushButton* btnCancel;
  QPushButton* btnNext;
  QPushButton* btnBack;

protected:
  void showEvent(QShowEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;

private:
  void NextClick();
  void BackClick();

  TTrueTypeFontManager& fFontManager;
  TFontContainer& fFontContainer;
  TAppSettings& fSettings;
  std::unique_ptr<TBaseLayerInstance> fLayerInstance;
  std::unique_ptr<TOpticalMetrics> fOpticalMetrics;
  std::unique_ptr<TOpenTypeFeatureTagRecList> fFeatureTags;
  bool fScreenWatched = false;
};

}  // namespace vc
