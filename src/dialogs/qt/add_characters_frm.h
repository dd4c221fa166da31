#pragma once
// The "Insert Characters" dialog: a character map of every Unicode block in
// one grid of 16 columns, drawn in an installed display font and coloured
// by whether the edited font maps each code point; the user collects code
// points and ranges into the "Code-point(s)" field, and OK parses it into
// TheCharacterSelection (duplicates removed, input order). The caller sets
// TheFontManager, calls Initialize, shows the dialog modally and after OK
// reads TheCharacterSelection. The display font and the last selected
// code point are stored in the settings when the dialog goes, after OK and
// Cancel alike.
//
// Also here: TEnumFonts, the installed font families and their styles, and
// TCharacterGrid, the grid itself.

#include <QAbstractScrollArea>
#include <QRawFont>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/character_mappings.h"
#include "fontdata/character_selection.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace vc {

class TAppSettings;
class TTrueTypeFontManager;
class TUnicodeBlock;

struct TEnumFont {
  std::string FaceName;
  std::string Style;
};

// The installed font families (sorted) with their styles, enumerated on
// creation. Empty family names and names beginning with "@" are left out,
// and a family/style pair is held once (compared without case).
class TEnumFonts {
public:
  TEnumFonts();
  // Adds the pair unless an equal one is held.
  void Add(const std::string& aFaceName, const std::string& aStyle);
  void Clear() { fItems.clear(); }
  int32_t GetFontCount() const { return static_cast<int32_t>(fItems.size()); }
  const TEnumFont& GetEnumFont(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  // Both compared without case; a face name of 32 characters or more is
  // compared by its first 31.
  bool Exists(const std::string& aFaceName, const std::string& aStyle) const;

private:
  std::vector<TEnumFont> fItems;
};

// Every code point of every block, laid end to end in cells of 16 columns.
class TUnicodeGridCells {
public:
  // From the program's block list.
  void Build();
  int64_t CellCount() const { return fTotal; }
  int64_t RowCount() const { return (fTotal + 15) / 16; }
  // The cell's code point; -1 beyond the last block.
  int32_t CodePointOfCell(int64_t aCell) const;
  // The cell of the last block holding the code point; -1 when none does.
  int64_t CellOfCodePoint(int32_t aCodePoint) const;
  // The index of the last block holding the code point; -1 when none.
  int32_t BlockIndexOf(int32_t aCodePoint) const;

private:
  std::vector<int64_t> fOffsets;  // the first cell of each block
  int64_t fTotal = 0;
};

class TAddCharactersForm;

// The character grid: 16 columns, 10 visible rows, painted from the
// form's state; only the visible cells are drawn.
class TCharacterGrid : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TCharacterGrid(TAddCharactersForm& aForm, QWidget* aParent);
  int64_t TopRow() const;
  void SetTopRow(int64_t aRow);
  void SetRowCount(int64_t aRows);
  int64_t SelectedCell() const { return fSelectedCell; }
  void SetSelectedCell(int64_t aCell);
  // The cell's rectangle in viewport coordinates (empty when not visible).
  QRect CellRect(int64_t aCell) const;
  int64_t CellAt(const QPoint& aPoint) const;
  QSize CellSize() const;

signals:
  void CellSelected(qint64 aCell);
  void CellDoubleClicked(qint64 aCell, bool aShift);
  void Scrolled();

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;

private:
  void UpdateScrollBar();
  TAddCharactersForm& fForm;
  int64_t fRows = 0;
  int64_t fSelectedCell = -1;
};

class TAddCharactersForm : public TQMBaseDialog {
  Q_OBJECT
public:
  TAddCharactersForm(TAppSettings& aSettings, QWidget* aOwner = nullptr);
  ~TAddCharactersForm() override;

  // aCodePoint <= 0: start at the stored character.
  void Initialize(int32_t aCodePoint);
  void Finalize() {}

  TTrueTypeFontManager* TheFontManager = nullptr;
  TCharacterSelection TheCharacterSelection;
  TEnumFonts TheEnumFonts;
  TFontCharacterMappings TheFontCharacterMappings;
  int32_t FSelectedCharacter = -1;
  int32_t LastKnownCorrectSelectedCharacter = 0;
  int32_t CurrentGlyphIndex = -1;

  // Selects the code point, scrolls its row to the top and focuses its
  // cell; false when it lies in no block.
  bool GoToCodePoint(int32_t aCodePoint);
  // Appends the last selected code point to the field, after aSeparator
  // when the field is not empty.
  void AppendSelected(char aSeparator);
  // Puts the selected character on the clipboard as plain and rich text.
  void CopyToClipboard();
  const TUnicodeGridCells& Cells() const { return fCells; }

  // The display font's glyph of a code point: >= 0 its index, -1 none.
  int32_t DisplayGlyphIndex(int32_t aCodePoint) const;
  // Whether the edited font maps the code point.
  bool FontMaps(int32_t aCodePoint) const;
  // The display font at a character height in pixels (invalid when the
  // display font cannot be drawn by glyph index).
  QRawFont SizedDisplayFont(int aPixelHeight) const;
  // Draws the character centred in aRect in aFont (nothing for 0 and -1).
  void DrawCharacter(QPainter& aPainter, const QRect& aRect, int32_t aCodePoint, const QRawFont& aFont,
                     const QColor& aColor) const;

  QGroupBox* gbDisplayFont;
  QComboBox* cbDisplayFont;
  QToolButton* btnBold;
  QToolButton* btnItalic;
  QGroupBox* gbUnicodeBlock;
  QComboBox* cbUnicodeBlock;
  QToolButton* btnSort;
  QGroupBox* gbCharacters;
  TCharacterGrid* grdCharacters;
  std::vector<QLabel*> fRowLabels;
  QToolButton* btnPlanePrevious;
  QToolButton* btnPlaneNext;
  QToolButton* btnBlockPrevious;
  QToolButton* btnBlockNext;
  QGroupBox* gbFindByName;
  QLineEdit* edFindByName;
  QPushButton* btnFindNext;
  QGroupBox* gbGoToCodePoint;
  QLineEdit* edGoToCodePoint;
  QPushButton* btnGo;
  QGroupBox* gbSelectedCharacter;
  QLabel* lblCharacterName;
  QPushButton* btnAdd;
  QLabel* imgPreview;
  QGroupBox* gbCodePoints;
  QLabel* lblCodePoints;
  QLineEdit* edCodePoints;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  QMenu* pmCharacter;
  QAction* actAdd;
  QAction* actCopyToClipboard;

protected:
  void accept() override;

private:
  void SelectCodePoint(int32_t aCodePoint);
  void CellSelected(int64_t aCell);
  void CellDoubleClicked(int64_t aCell, bool aShift);
  void UpdateNavigation();
  void UpdateSelectedCharacter();
  void UpdatePreview();
  void DisplayFontChanged();
  void FillBlockList();
  void GoToBlock(int32_t aBlockIndex);
  void GoToPlane(int aDirection);
  void FindNext();
  void GoClick();
  const TUnicodeBlock* CurrentBlock() const;

  TAppSettings& fSettings;
  TUnicodeGridCells fCells;
  QRawFont fRawFont;
  bool fUpdatingBlockList = false;
};

// Runs the dialog for the document: true and aCodePoints filled on OK.
bool ExecuteAddCharacters(QWidget* aOwner, TTrueTypeFontManager& aDocument, TAppSettings& aSettings,
                          int32_t aCodePoint, std::vector<int32_t>& aCodePoints);

// The code-point field's text without its single items that read as a
// number but are no Unicode scalar value (above U+10FFFF, surrogates): those
// are skipped rather than refused.
std::string SkipNonScalarItems(uint8_t aNotation, const std::string& aText);

}  // namespace vc
