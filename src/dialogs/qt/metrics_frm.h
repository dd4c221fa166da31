#pragma once
// "Metrics Options": the project's metric and reference lines as the glyph
// editor draws them (shown or not, locked, colour, line style, and which
// of the twelve lines). The dialog edits a private copy; OK writes every
// control into it, also those of the disabled panel, and assigns the copy
// to the caller's settings (whose setters notify the project); Cancel
// changes nothing.

#include <array>

#include "model/metrics_settings.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vc {

class TSpTBXColorButton;

class TMetricsForm : public TQMBaseDialog {
public:
  // aSettings is not owned and must outlive the form.
  TMetricsForm(QWidget* aOwner, TMetricsSettings& aSettings);
  ~TMetricsForm() override;

  // The controls from the copy.
  void Initialize();

  // The line each item of clbInclude stands for, in list order.
  static const std::array<TMetricReferenceLine, 12> kIncludeLines;

  QCheckBox* cbShowFixedGridLines;
  QWidget* pnlFixedGridOptions;
  QGroupBox* gbColor;
  TSpTBXColorButton* btnColorRefLines;
  QGroupBox* gbLineStyle;
  QRadioButton* rbLineStyleSolid;
  QRadioButton* rbLineStyleDot;
  QRadioButton* rbLineStyleDashDotDot;
  QListWidget* clbInclude;
  QCheckBox* cbLockMetrics;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void reject() override;

private:
  TMetricsSettings& fSettings;
  TMetricsSettings* fGUISettings;

  void UpdateControls();
  void Accept();
};

// Shows the dialog modally on aSettings; true when it closed with OK (the
// settings then hold the dialog's values).
bool ExecuteMetricsForm(QWidget* aOwner, TMetricsSettings& aSettings);

}  // namespace vc
