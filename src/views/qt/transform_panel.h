#pragma once
// The transform panel: position, size, scale, rotation and skew of the
// selection in the active glyph window, measured at the reference point of
// the nine position buttons. A value is applied when its box's edit is
// committed (the main window calls the Apply steps then); each apply is one
// transformation of the selection, by the difference to the value shown.
//
// X and Y accept formulas ("100+20"); W and H are whole units; scales are
// percent, rotation and skew degrees. A zero-extent selection (one point)
// shows X and Y only.

#include <QWidget>

#include <array>

#include "editor/controller_glyph_transform.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "views/transform_panel_math.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace vc {

// What the panel asks of the main window about the active glyph window.
class ITransformPanelHost {
public:
  virtual ~ITransformPanelHost() = default;
  // A glyph window with a valid glyph is the active document.
  virtual bool GlyphWindowActive() = 0;
  virtual TElementSelectionMode SelectionMode() = 0;
  virtual TSelectionMetrics CalcSelectionMetrics(TWorkingPoint aWorkingPoint) = 0;
  // One undoable transformation of the glyph window's selection.
  virtual void ApplyTransform(const TTransformRequest& aRequest) = 0;

  // The glyph window has a selected reference image: the panel measures it
  // and its edits go to ApplyArtworkTransform instead (its placement
  // changes in place; a skew is not clamped).
  virtual bool ArtworkSelected() = 0;
  virtual void ApplyArtworkTransform(const TTransformRequest& aRequest) = 0;
};

class TTransformPanel : public QWidget {
  Q_OBJECT
public:
  explicit TTransformPanel(ITransformPanelHost& aHost, QWidget* aParent = nullptr);

  // The menu refresh: fills the panel from the active glyph window, or
  // disables and empties it (colour modes, no glyph window); an unknown
  // selection mode leaves it as it is.
  void UpdateTransformPanel();
  // Measures the selection at the reference point and fills the boxes.
  void FillTransformPanel();

  TWorkingPoint GetWorkingPoint() const;
  // Checks the button of the point; none for wpNone and above.
  void SetWorkingPoint(TWorkingPoint aPoint);
  bool LockAspectRatio() const;
  void SetLockAspectRatio(bool aLock);
  const TSelectionMetrics& SelectionMetrics() const { return fSelectionMetrics; }

  // The commits of the boxes (each nothing without a glyph window, or when
  // the value equals the one shown).
  void ApplyPanelPosition();
  void ApplyPanelSize();
  void ApplyPanelScale();
  void ApplyPanelRotation();
  void ApplyPanelSkew();
  // The box's commit: the step above that belongs to aBox; false for a
  // widget that is no box of the panel.
  bool ApplyBox(QWidget* aBox);
  // The eight boxes (their commits are registered with the main window).
  std::array<QWidget*, 8> Boxes() const;

private:
  void EnableAll(bool aEnabled);
  void EnableExtent(bool aEnabled);
  void ClearExtentBoxes();
  void ClearAll();
  void LockChanged(QWidget* aEdited);
  // To the selected reference image when there is one, else to the
  // selection.
  void Apply(const TTransformRequest& aRequest);

  ITransformPanelHost& fHost;
  TSelectionMetrics fSelectionMetrics;
  bool fUpdatingUI = false;
  // The values as filled, so that committing an unchanged box applies
  // nothing even where the box shows fewer decimals than the measure has.
  std::array<double, 4> fShownDoubles{};

  QLineEdit* edTransformPosX = nullptr;
  QLineEdit* edTransformPosY = nullptr;
  QSpinBox* edTransformSizeH = nullptr;
  QSpinBox* edTransformSizeV = nullptr;
  QDoubleSpinBox* edTransformScaleH = nullptr;
  QDoubleSpinBox* edTransformScaleV = nullptr;
  QDoubleSpinBox* edTransformRotate = nullptr;
  QDoubleSpinBox* edTransformSkewH = nullptr;
  QCheckBox* cbTransformLockAspectRatio = nullptr;
  QWidget* pnlPositionCorners = nullptr;
  std::array<QRadioButton*, kPositionButtonCount> fPositionButtons{};
};

}  // namespace vc
