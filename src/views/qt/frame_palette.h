#pragma once
// The "Palette" panel: the colour palettes of the active font. The user
// picks the font's active palette, an entry (or the palette's foreground
// colour) in the swatch grid, edits a working colour with sliders, spin
// boxes, a hex field or the colour dialog, and applies it to the entry. Every
// change of font data is one undoable command of the font document. The grid
// highlights the entries the colour glyph in edit uses.
//
// The panel never listens to the font: the main window calls SetData
// whenever the active document or its selection changes.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "fontdata/color_utils.h"
#include "runtime/qt/kbl_language_manager_qt.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QToolButton;

namespace vc {

class TColorGrid;
class TFontPalette;
class TGlyphContainer;
class TSpTBXColorButton;
class TTrueTypeFontManager;

// "#RRGGBB", "$RRGGBB", "0xRRGGBB" or "RRGGBB" in either case: the opaque
// colour (0xFFRRGGBB); false for anything else.
bool TryParseHexColor(const std::string& aText, TAlphaColor& aColor);

class TFramePalette : public TQMBaseFrame {
  Q_OBJECT
public:
  explicit TFramePalette(QWidget* aParent = nullptr);
  ~TFramePalette() override;

  // The font document of the active document (null without one) and, when
  // a glyph window edits a colour glyph, that glyph (its members' entries
  // are highlighted).
  void SetData(TTrueTypeFontManager* aManager, TGlyphContainer* aColorEditGlyph);
  TTrueTypeFontManager* Manager() const { return fManager; }
  // The grid's background follows the style's button face.
  void StyleChanged();

  // The font's active entry: 0 .. count - 1, 0xFFFF for the foreground, -1
  // for none (and without a document or palette).
  int32_t GetActiveEntryIndex() const;
  void SetActiveEntryIndex(int32_t aValue);
  TAlphaColor WorkingColor() const { return fWorkingColor; }
  TColorGrid& ColorGrid() const { return *fColorGrid; }
  void UpdateHighlights(TGlyphContainer* aGlyph);

  // Raised when the user picks an entry.
  std::function<void(int32_t aNewIndex)> OnPaletteColorIndexChanged;
  // A colour slider or spin box changed; the owner routes it back to
  // ColorValueChanged. Empty: the panel handles it directly.
  std::function<void(QObject* aSender)> OnColorValueChange;
  // Puts the sending slider's or spin box's value into its channel of the
  // working colour.
  void ColorValueChanged(QObject* aSender);
  // The help button asks for its topic.
  std::function<void(int aTopic)> OnHelp;
  // The colour dialog, started on an opaque user-interface colour; true
  // with the choice on OK. Empty: the program's colour dialog.
  std::function<bool(TColor& aColor)> ChooseColor;

  // The controls, by their names.
  QWidget* pnlPreviewTop = nullptr;
  QComboBox* cmbPalettes = nullptr;
  QToolButton* btnDeletePalette = nullptr;
  QToolButton* btnAddPalette = nullptr;
  TSpTBXColorButton* btnColorBackground = nullptr;
  TSpTBXColorButton* btnColorForeground = nullptr;
  QToolButton* btnHelp = nullptr;
  QToolButton* sbLoad = nullptr;
  QToolButton* sbSave = nullptr;
  QGroupBox* gbEntries = nullptr;
  QFrame* shpForeground = nullptr;
  QFrame* shpForegroundInner = nullptr;
  QLabel* pnlForeground = nullptr;
  QToolButton* btnAddColor = nullptr;
  QToolButton* btnDeleteColor = nullptr;
  QGroupBox* gbColor = nullptr;
  QWidget* Panel1 = nullptr;
  QFrame* Shape1 = nullptr;
  QSlider* tbRed = nullptr;
  QSlider* tbGreen = nullptr;
  QSlider* tbBlue = nullptr;
  QSlider* tbAlpha = nullptr;
  QSpinBox* seRed = nullptr;
  QSpinBox* seGreen = nullptr;
  QSpinBox* seBlue = nullptr;
  QSpinBox* seAlpha = nullptr;
  QLineEdit* edHexColor = nullptr;
  QToolButton* btnSelectColor = nullptr;
  QToolButton* btnApply = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* lblForegroundInfo = nullptr;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  TFontPalette* ActivePalette() const { return fPalette; }
  int32_t ListPaletteIndex() const;
  void BeginRebuild();
  void EndRebuild();
  void FillPaletteList();
  void Rebuild();
  void ActivePaletteChanged();
  void UpdatePaletteView();
  void SelectGridItem();
  void GridSelectionChanged();
  void ColorValueChangeRequested(QObject* aSender);
  void edHexColorChange();
  void btnSelectColorClick();
  void btnApplyClick();
  void ColorButtonChanged(bool aForeground);
  void ForegroundMouseDown();
  void UpdateControls();
  // Runs a document command; a refusal or failure is shown to the user.
  void RunCommand(const std::function<void()>& aCommand);

  TTrueTypeFontManager* fManager = nullptr;
  TFontPalette* fPalette = nullptr;
  TColorGrid* fColorGrid = nullptr;
  TAlphaColor fWorkingColor = 0xFF000000u;
  int fRebuilding = 0;
  bool fLoading = true;
  bool fSettingControls = false;
  bool fNoEntry = false;
};

}  // namespace vc
