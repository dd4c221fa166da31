#pragma once
// The axis location panel: a location in the design space as text, one
// row per axis in use (the axis name and an edit box). It shows the
// location of one item or the combined location of several ("Multiple"
// as a placeholder where they differ) and writes nothing itself: its host
// asks which value a focused edit box holds when that box is committed.

#include <QWidget>

#include <functional>
#include <vector>

#include "fontdata/combinedproperties.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_records.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vc {

class TAxisLocationBox;
class TVariationAxes;
class TVariationAxis;

class TAxisPanel : public QWidget {
  Q_OBJECT
public:
  TAxisPanel(TAxisLocationBox& aBox, QWidget* aParent);
  void SetAxis(const TVariationAxis& aAxis);
  void SetAxisValue(const TCombinedDouble& aValue);
  QLabel& Label() const { return *fLabel; }
  QLineEdit& Edit() const { return *fEdit; }
  // Enter in the edit box (the key does not reach the box).
  std::function<void(QObject* aSender)> OnForceValueChanged;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  TAxisLocationBox& fVariationBox;
  QLabel* fLabel = nullptr;
  QLineEdit* fEdit = nullptr;
};

using TAxisPanels = std::vector<TAxisPanel*>;

class TAxisLocationBox : public QWidget {
  Q_OBJECT
public:
  explicit TAxisLocationBox(QWidget* aParent = nullptr);

  // One row per axis in use, at its location index; the box is 7 + 26 px
  // per used axis high (at 96 dots per inch).
  void SetAxes(const TVariationAxes& aVariationAxes);
  // Row i shows element i. Raises EListError for an array longer than the
  // rows.
  void SetAxesLocation(const TAxesLocation& aAxesLocation);
  // Whether aControl is the edit box of a visible row whose text is a
  // number; then the record holds the number (fptFloat) and the row index.
  bool DetermineChangedFontData(const QObject* aControl, TChangedFontData& aChangedFontData) const;
  void ReinitDPIAwareness();

  const TAxisPanels& AxisPanels() const { return fAxisPanels; }
  // Copied into each row when the row is made: assign it before SetAxes.
  std::function<void(QObject* aSender)> OnForceValueChanged;
  int Scaled(int aPixels) const;

private:
  QWidget* fMainPanel = nullptr;
  QVBoxLayout* fMainLayout = nullptr;
  TAxisPanels fAxisPanels;
  TUpdateStatus fUpdateStatus = TUpdateStatus::usIdle;
};

}  // namespace vc
