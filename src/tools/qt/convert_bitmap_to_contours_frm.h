#pragma once
// "Import Raster Image": load or paste a picture, choose the tracing
// options, see the binarised image tracing will use, and place the traced
// contours in the glyph. The import itself traces the dialog's source
// picture afterwards with ConfigureTracer's settings.

#include <QTimer>
#include <QUrl>
#include <functional>
#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"
#include "tools/bitmap32.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace vc {

class TAppSettings;
class TBitmapToContours;

// The small-image hint: shows the warning and answers whether it is to be
// shown again. Installed at start-up; without one the hint is skipped.
using TImportSmallImageWarning =
    std::function<bool(QWidget* aOwner, const std::string& aTitle, const std::string& aMessage)>;
void SetImportSmallImageWarning(TImportSmallImageWarning aWarning);

class TConvertBitmapToContoursForm : public TQMBaseDialog {
public:
  explicit TConvertBitmapToContoursForm(TAppSettings& aSettings, QWidget* aOwner = nullptr);
  ~TConvertBitmapToContoursForm() override;

  const std::string& Filename() const { return fFilename; }
  // Stores the name and loads the picture (errors raise).
  void SetFilename(const std::string& aFileName);
  void Initialize();
  void Finalize() {}

  // The chosen factor, limited to the tracer's budget for the picture.
  double UsedZoomFactor() const;
  double ActualZoomFactor() const { return fActualZoomFactor; }
  const TBitmap32& SourcePicture() const { return fSource; }
  // 0, -count for "Dilate", +count for "Erode".
  int32_t ErodeValue() const;
  // The tracing settings of the controls; with aForImport also the
  // multiplier, position, origin and bounding.
  void ConfigureTracer(TBitmapToContours& aTracer, bool aForImport) const;

  // What the picture dialog's choice leads to: vector files are refused
  // with a message, others loaded; false when nothing was loaded.
  bool LoadImageFile(const std::string& aFileName);
  void LoadImageFromDialog();
  void PasteImage();
  void ApplyZoomText();
  void ShowZoomFactor();
  void RefreshTracingPreview();
  void SmallImageTimer();
  void StoreDefaults();
  // A drop: the first local file is loaded (no vector test); an error is
  // shown. True when a local file was among them.
  bool DropFiles(const QList<QUrl>& aUrls);

  QTabWidget* pcPages;
  QLabel* imSource;
  QLabel* imDest;
  QPushButton* btnLoad;
  QSlider* TrackBarThreshold;
  QSpinBox* nbThreshold;
  QButtonGroup* rgImportMode;  // Trace 0, Pixels 1
  QButtonGroup* rgSmoothFilter;  // None 0, Smooth 1, Super 2
  QComboBox* cbDilateErode;
  QSpinBox* nbErode;
  QComboBox* edZoomFactor = nullptr;
  QLabel* lblResize;
  QCheckBox* cbInvertBitmap;
  QSpinBox* nbPosX;
  QSpinBox* nbPosY;
  QRadioButton* rbOrigins[9];
  QDoubleSpinBox* nbMultiplier;
  QButtonGroup* rgBounding;  // Image 0, Contours 1
  QCheckBox* cbDefault;
  QPushButton* btnGenerate;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  QTimer tmApply;
  QTimer tmrSmallImage;

protected:
  void dragEnterEvent(QDragEnterEvent* aEvent) override;
  void dropEvent(QDropEvent* aEvent) override;
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
  void LoadSourceImage(const std::string& aFileName);
  void RestartApply();

  TAppSettings& fSettings;
  std::string fFilename;
  double fActualZoomFactor = 1.0;
  TBitmap32 fSource;
};

}  // namespace vc
