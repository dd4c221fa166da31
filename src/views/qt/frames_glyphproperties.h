#pragma once
// The glyph properties panel: name, code points, OpenType glyph type with
// the ligature component count, glyph and layer tag, note, and the metrics
// of the active layer (AW, LSB, RSB, and AH, TSB, BSB for fonts with
// vertical metrics) of the glyphs selected in the active document; a field
// whose values differ over the selection is empty with the hint "Multiple".
//
// The panel only shows and checks: the name and code-point fields carry a
// warning marker whose hint is the problem; every change is committed by
// the main window, one document command per field (CommitControl).

#include <QWidget>

#include <array>
#include <string>

#include "fontdata/font_data_types.h"
#include "runtime/qt/kbl_language_manager_qt.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;

namespace vc {

class TBaseLayer;
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerNew;
class TTrueTypeFontManager;

// What the panel asks of the main window about the active document.
class IGlyphPropertiesHost {
public:
  virtual ~IGlyphPropertiesHost() = default;
  virtual TTrueTypeFontManager* FontManager() = 0;
  virtual TGlyphContainer* SelectedGlyph() = 0;
  // The active layer of the selected glyph, and the layer shown.
  virtual TGlyphLayerNew* Layer() = 0;
  virtual TBaseLayer* BaseLayer() = 0;
  // The document takes the active document's selection / selected glyph.
  virtual void SyncActiveSelection() = 0;
  virtual void SyncSelectedGlyph() = 0;
  // The name and code points made from each other (the main window's).
  virtual void GenerateName() = 0;
  virtual void GenerateCodePoint() = 0;
};

// The character picker the code-point button opens; installed by the
// dialogs library. Without one the button answers "This command is not
// available yet.".
class ISelectCharacterDialog {
public:
  virtual ~ISelectCharacterDialog() = default;
  // aCodePoint: in the preset (-1 for none), out the choice; true on OK.
  virtual bool Execute(QWidget* aOwner, TFontContainer& aFont, int32_t& aCodePoint) = 0;
};
void InstallSelectCharacterDialog(ISelectCharacterDialog* aDialog);

class TGlyphPropertiesFrame : public TQMBaseFrame {
  Q_OBJECT
public:
  explicit TGlyphPropertiesFrame(IGlyphPropertiesHost& aHost, QWidget* aParent = nullptr);

  void SetData();
  // The type of cbGlyphType: item 0 gotAuto, item k the type k - 1, no
  // item gotUnassigned.
  TGlyphOpenTypeType GetOTType() const;
  // The commit of a control of the panel (its document command); false for
  // a widget that is no field of the panel.
  bool CommitControl(QWidget* aControl);
  // The fields whose edits the main window commits.
  std::vector<QWidget*> CommitControls() const;

  void NameCheck();
  void CodePointCheck();
  void SelectCodePoint();

protected:
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  enum TMetricField { mfLSB, mfRSB, mfAW, mfTSB, mfBSB, mfAH, mfCount };
  void ClearAll();
  void ShowGlyphType(TGlyphContainer& aGlyph, TGlyphOpenTypeType aType);
  void FillTagList(QComboBox& aList, const std::string& aNone);
  void PlacePanels();
  void SetMarker(QLineEdit& aEdit, QAction& aMarker, const std::string& aProblem);

  IGlyphPropertiesHost& fHost;
  bool fEnabled = true;

public:
  QWidget* pnlTop = nullptr;
  QWidget* pnlVertMet = nullptr;
  QWidget* pnlBottom = nullptr;
  QLineEdit* edName = nullptr;
  QAction* fNameMarker = nullptr;
  QToolButton* btnGenerateName = nullptr;
  QLineEdit* edCodePoints = nullptr;
  QAction* fCodePointsMarker = nullptr;
  QToolButton* btnSelectCodepoint = nullptr;
  QToolButton* btnGenerateCodePoint = nullptr;
  QLabel* lblUnicodeName = nullptr;
  QComboBox* cbGlyphType = nullptr;
  QLabel* lblComponent = nullptr;
  QSpinBox* seLigaCompCount = nullptr;
  std::array<QLineEdit*, mfCount> fMetricEdits{};
  std::array<QAction*, mfCount> fMetricMarkers{};
  std::array<QLabel*, mfCount> fMetricValues{};
  QComboBox* cbTagGlyph = nullptr;
  QComboBox* cbTagLayer = nullptr;
  QPlainTextEdit* mmGlyphNote = nullptr;
  QLabel* lblGlyphNoteMultiple = nullptr;
};

}  // namespace vc
