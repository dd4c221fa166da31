#pragma once
// The variations panel: one row per axis in use of a variable font (a
// caption with the range, a slider in integer steps and a number box), and
// a second part, normally hidden, with one row per axis of a smart
// component. Moving a slider or entering a number reports the complete set
// of coordinates to the owner; the box itself changes nothing.
//
// Rows are made on demand and kept: another font with fewer axes only
// hides rows. The box ignores the change events that its own writes cause
// (TUpdateStatus).

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/var_tuple.h"
#include "views/variationaxis_rows.h"

class QDoubleSpinBox;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace vc {

class TCompositeMember;
class TSmartAxes;
class TVariationAxes;
class TVariationBox;

// One row of the box.
class TVariationPanel : public QWidget {
  Q_OBJECT
public:
  TVariationPanel(TVariationBox& aBox, QWidget* aParent);

  // Shows the row with its caption, range and value.
  void SetValues(const std::string& aName, double aMinimum, double aDefault, double aMaximum, double aValue);
  double Value() const;
  int Factor() const { return fFactor; }
  QSlider& Trackbar() const { return *fTrackbar; }
  QDoubleSpinBox& Edit() const { return *fEdit; }
  QLabel& Label() const { return *fLabel; }
  // The box's row handler.
  std::function<void(TVariationPanel&)> OnValueChanged;

protected:
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  void TrackbarChanged();
  void EditChanged();
  void PlaceControls();
  int Scaled(int aPixels) const;

  TVariationBox& fVariationBox;
  QLabel* fLabel = nullptr;
  QSlider* fTrackbar = nullptr;
  QDoubleSpinBox* fEdit = nullptr;
  int fPosition = 0;
  int fFactor = 1;
};

using TVariationPanels = std::vector<TVariationPanel*>;
// Sender, coordinates: the list lives while the handler runs.
using TSmartCoordinatesChangedEvent = std::function<void(QObject* aSender, const TVarCoordinates& aCoordinates)>;

class TVariationBox : public QScrollArea {
  Q_OBJECT
public:
  explicit TVariationBox(QWidget* aParent = nullptr);

  // Normalised coordinates, shown as design coordinates (extrapolated).
  void SetData(const TVarTuple& aTuple, TVariationAxes* aVariationAxes);
  // Design coordinates at the axes' location indexes. Raises EListError
  // when the list is shorter than a used axis's location index.
  void SetData(const TVarCoordinates& aCoordinates, TVariationAxes* aVariationAxes);
  void HideData();
  // The axes of the component's smart glyph; hidden for none.
  void SetSmartData(const TCompositeMember* aComponent);
  void HideSmartData();
  void ReinitDPIAwareness();

  TDisplayMode DisplayMode() const { return fDisplayMode; }
  void SetDisplayMode(TDisplayMode aMode) { fDisplayMode = aMode; }
  TUpdateStatus UpdateStatus() const { return fUpdateStatus; }
  void SetUpdateStatus(TUpdateStatus aStatus) { fUpdateStatus = aStatus; }

  // The rows by location index (hidden ones included) and the smart rows.
  const TVariationPanels& VariationPanels() const { return fVariationPanels; }
  const TVariationPanels& SmartPanels() const { return fSmartPanels; }
  QWidget& MainPanel() const { return *fMainPanel; }
  QWidget& SmartContainer() const { return *fSmartContainer; }
  QLabel& SmartLabel() const { return *fSmartLabel; }

  TSmartCoordinatesChangedEvent OnCoordinatesChanged;
  TSmartCoordinatesChangedEvent OnSmartCoordinatesChanged;

  int Scaled(int aPixels) const;

protected:
  void wheelEvent(QWheelEvent* aEvent) override;

private:
  friend class TVariationPanel;
  TVariationPanel* AppendRow(QWidget& aParent, QVBoxLayout& aLayout, TVariationPanels& aRows, bool aSmart);
  void AxisRowChanged();
  void SmartRowChanged();
  void PlaceSmartContainer();

  QWidget* fContent = nullptr;
  QWidget* fMainPanel = nullptr;
  QVBoxLayout* fMainLayout = nullptr;
  TVariationPanels fVariationPanels;
  TDisplayMode fDisplayMode = TDisplayMode::dmDesign;
  TVariationAxes* fVariationAxes = nullptr;
  QWidget* fSmartContainer = nullptr;
  QWidget* fSmartMainPanel = nullptr;
  QVBoxLayout* fSmartLayout = nullptr;
  TVariationPanels fSmartPanels;
  const TSmartAxes* fSmartAxes = nullptr;
  QLabel* fSmartLabel = nullptr;
  TUpdateStatus fUpdateStatus = TUpdateStatus::usIdle;
};

}  // namespace vc
