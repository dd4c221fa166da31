/*
 * Lets the user browse the Unicode blocks in a grid, look characters up, and collect code points
 * to be added to the open font. Cells are numbered without gaps across the blocks, and
 * TUnicodeGridCells converts between cell and code point for painting, hit tests and jumps. A
 * click or key in the grid emits a signal; the form then stores the selection and refreshes name,
 * preview, title and row labels. Searches and the block and plane buttons meet in GoToCodePoint.
 * Selected characters are appended to a text field, which accept parses into the result. The font
 * manager must be set before Initialize runs.
 */
#include "dialogs/qt/add_characters_frm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "dialogs/qt/dialog_buttons.h"
#include "dialogs/utils_rtf.h"
#include "document/true_type_font_manager.h"
#include "fontdata/glyph_names.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"
#include "runtime/streams_stream.h"
#include "tables/true_type_collection.h"

namespace vc {

namespace {

constexpr int kHelpContext = 238;
// The column count enters each conversion between a cell and its row, here and in the form: cell
// 35 is row 2, column 3. The row labels show the code point of a row's first cell.
constexpr int kColumns = 16;
constexpr int kVisibleRows = 10;

const TSnippetRec kMappingExists{"AddCharactersForm.MappingExists",
                                 "Can't add this character because the font already contains a mapping to this "
                                 "character."};
const TSnippetRec kFinishedSearching{"AddCharactersForm.FinishedSearching", "Vellumcraft has finished searching."};
const TSnippetRec kNoCharacters{"AddCharactersForm.NoCharacters",
                                "No characters selected. Double-click a character or select a character and press "
                                "the Add button."};

// Green tones mark characters the edited font already maps and blue a selected character it lacks.
// The two light tones also serve as the preview's background.
const QColor kMappedSelected(0, 128, 0);
const QColor kUnmappedSelected(0, 0, 128);
const QColor kMapped(220, 255, 220);
const QColor kNoDisplayGlyph(240, 245, 240);

// The range D800 to DFFF is left out because surrogates are no characters by themselves, and a
// negative value, meaning no selection, fails both ranges.
bool IsScalar(int64_t aValue) { return (aValue >= 0 && aValue <= 0xD7FF) || (aValue >= 0xE000 && aValue <= 0x10FFFF); }

std::string Lower(const QString& aText) { return aText.toLower().toStdString(); }

// A face name as the enumerator compares it.
QString ComparedFaceName(const std::string& aName) {
  QString name = QString::fromStdString(aName);
  // Names of 32 or more UTF-16 units are cut to 31, so two long names that differ only after unit
  // 31 compare as equal. A name of exactly 31 units stays whole.
  if (name.size() >= 32) name.truncate(31);
  return name.toLower();
}

// The parent owns the returned button. The object name is for lookup and stays apart from the
// visible text; aHint may be null for a button without tool tip.
QToolButton* MakeToolButton(QWidget* aParent, const char* aName, const char* aText, const char* aHint) {
  auto* button = new QToolButton(aParent);
  button->setObjectName(QString::fromLatin1(aName));
  button->setText(QString::fromUtf8(aText));
  if (aHint) button->setToolTip(QString::fromUtf8(aHint));
  return button;
}

QGroupBox* MakeGroup(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* group = new QGroupBox(QString::fromUtf8(aCaption), aParent);
  group->setObjectName(QString::fromLatin1(aName));
  return group;
}

QPushButton* MakeButton(QWidget* aParent, const char* aName, const char* aText) {
  auto* button = new QPushButton(QString::fromUtf8(aText), aParent);
  button->setObjectName(QString::fromLatin1(aName));
  return button;
}

}  // namespace

// ---------------------------------------------------------------- TEnumFonts

TEnumFonts::TEnumFonts() {
  // Takes one entry per family and style, in case-insensitive family order. A family without
  // styles still gets one entry, with an empty style, so that it can be chosen.
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  for (const QString& family : families) {
    if (family.isEmpty() || family.startsWith(QLatin1Char('@'))) continue;
    const QStringList styles = QFontDatabase::styles(family);
    if (styles.isEmpty()) Add(family.toStdString(), std::string());
    for (const QString& style : styles) Add(family.toStdString(), style.toStdString());
  }
}

void TEnumFonts::Add(const std::string& aFaceName, const std::string& aStyle) {
  // Unusable names and repeats are dropped silently. The test runs through the whole list, so
  // filling it takes quadratic time in the number of entries.
  if (aFaceName.empty() || aFaceName.front() == '@' || Exists(aFaceName, aStyle)) return;
  fItems.push_back({aFaceName, aStyle});
}

// Both parts ignore case, but only the face name is shortened before comparing; styles are
// compared in full length.
bool TEnumFonts::Exists(const std::string& aFaceName, const std::string& aStyle) const {
  const QString face = ComparedFaceName(aFaceName);
  const std::string style = Lower(QString::fromStdString(aStyle));
  for (const TEnumFont& f : fItems)
    if (ComparedFaceName(f.FaceName) == face && Lower(QString::fromStdString(f.Style)) == style) return true;
  return false;
}

// ---------------------------------------------------------------- TUnicodeGridCells

void TUnicodeGridCells::Build() {
  // Offset i is the number of cells before block i, a running sum of the block sizes. Blocks of
  // 128, 128 and 256 characters give offsets 0, 128 and 256 and a total of 512. Code points
  // between two blocks get no cell, so a cell number is in general not a code point. The offsets
  // are a snapshot: a change to UnicodeBlocks needs a new Build.
  fOffsets.clear();
  fTotal = 0;
  if (!UnicodeBlocks) return;
  for (int32_t i = 0; i < UnicodeBlocks->Count(); ++i) {
    fOffsets.push_back(fTotal);
    fTotal += UnicodeBlocks->Get(i)->BlockSize();
  }
}

// Cells outside 0 to the total minus 1 give -1, which callers take as an empty cell.
int32_t TUnicodeGridCells::CodePointOfCell(int64_t aCell) const {
  if (aCell < 0 || aCell >= fTotal) return -1;
  // upper_bound finds the first block starting after the cell, so the block before it holds the
  // cell. With offsets 0, 128 and 256, cell 130 yields index 2, hence block 1, and the result is
  // that block's start plus 2. The range check above ensures a block exists before the iterator,
  // since the first offset is 0.
  const auto it = std::upper_bound(fOffsets.begin(), fOffsets.end(), aCell);
  const size_t block = static_cast<size_t>(it - fOffsets.begin()) - 1;
  return UnicodeBlocks->Get(static_cast<int32_t>(block))->StartCode + static_cast<int32_t>(aCell - fOffsets[block]);
}

int32_t TUnicodeGridCells::BlockIndexOf(int32_t aCodePoint) const {
  if (!UnicodeBlocks || aCodePoint < 0) return -1;
  // The smaller of the two counts keeps the result a valid index into fOffsets too, which
  // CellOfCodePoint relies on; before Build nothing is found. The search runs from the last block
  // down.
  for (int32_t i = std::min<int32_t>(UnicodeBlocks->Count(), static_cast<int32_t>(fOffsets.size())) - 1; i >= 0; --i)
    if (UnicodeBlocks->Get(i)->Contains(aCodePoint)) return i;
  return -1;
}

// The inverse of CodePointOfCell. A code point that belongs to no block has no cell and gives -1,
// which is how GoToCodePoint recognises a target it cannot show.
int64_t TUnicodeGridCells::CellOfCodePoint(int32_t aCodePoint) const {
  const int32_t block = BlockIndexOf(aCodePoint);
  if (block < 0) return -1;
  return fOffsets[static_cast<size_t>(block)] + (aCodePoint - UnicodeBlocks->Get(block)->StartCode);
}

// ---------------------------------------------------------------- TCharacterGrid

TCharacterGrid::TCharacterGrid(TAddCharactersForm& aForm, QWidget* aParent) : QAbstractScrollArea(aParent), fForm(aForm) {
  setObjectName(QStringLiteral("grdCharacters"));
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setContextMenuPolicy(Qt::CustomContextMenu);
  verticalScrollBar()->setSingleStep(1);
  // Scrolling by wheel, bar or code ends here. The form needs the signal because the row labels
  // beside the grid are its own widgets and must follow the top row.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    viewport()->update();
    emit Scrolled();
  });
  // The 16 and 10 repeat kColumns and kVisibleRows and have to follow them when those change.
  setMinimumSize(16 * 30 + 20, 10 * 30 + 4);
}

int64_t TCharacterGrid::TopRow() const { return verticalScrollBar()->value(); }

void TCharacterGrid::SetTopRow(int64_t aRow) {
  // Near the end of the table the wanted row cannot become the top one: with 100 rows the maximum
  // is 90, so asking for row 97 shows rows 90 to 99.
  verticalScrollBar()->setValue(static_cast<int>(std::clamp<int64_t>(aRow, 0, verticalScrollBar()->maximum())));
}

void TCharacterGrid::SetRowCount(int64_t aRows) {
  fRows = aRows;
  UpdateScrollBar();
}

void TCharacterGrid::UpdateScrollBar() {
  // The maximum leaves a full page in view: 25 rows give a range of 0 to 15. With ten rows or
  // fewer the range is empty and the grid does not scroll.
  verticalScrollBar()->setRange(0, static_cast<int>(std::max<int64_t>(0, fRows - kVisibleRows)));
  verticalScrollBar()->setPageStep(kVisibleRows);
}

void TCharacterGrid::SetSelectedCell(int64_t aCell) {
  // No signal is sent for the cell already selected, so a caller that needs a refresh in that case
  // must do it itself, as GoToCodePoint does. The new cell is stored before the signal goes out,
  // so a handler that sets the same cell again returns here. A cell of -1 clears the selection.
  if (aCell == fSelectedCell) return;
  fSelectedCell = aCell;
  viewport()->update();
  emit CellSelected(aCell);
}

QSize TCharacterGrid::CellSize() const {
  // The lower limit of 1 keeps CellAt from dividing by zero while the viewport is tiny. Height
  // left over by the division stays unused below the tenth row.
  return {std::max(1, viewport()->width() / kColumns), std::max(1, viewport()->height() / kVisibleRows)};
}

QRect TCharacterGrid::CellRect(int64_t aCell) const {
  const int64_t row = aCell / kColumns - TopRow();
  // The test for a negative cell is needed beside the row test, because integer division rounds
  // towards zero: -1 / 16 is 0 and would pass as the first row.
  if (aCell < 0 || row < 0 || row >= kVisibleRows) return {};
  const QSize size = CellSize();
  // The columns fill the width exactly: the spare pixels go to the last ones.
  const int column = static_cast<int>(aCell % kColumns);
  const int width = viewport()->width();
  // Both edges come from the same formula, so neighbours meet without gap or overlap. At a width
  // of 500, column 0 runs from 0 to 31 and column 15 from 468 to 500. The grid lines in paintEvent
  // use this formula as well and must stay in step with it.
  const int left = column * width / kColumns, right = (column + 1) * width / kColumns;
  return {left, static_cast<int>(row) * size.height(), right - left, size.height()};
}

int64_t TCharacterGrid::CellAt(const QPoint& aPoint) const {
  const QSize size = CellSize();
  if (aPoint.x() < 0 || aPoint.y() < 0 || aPoint.x() >= viewport()->width()) return -1;
  const int row = aPoint.y() / size.height();
  // A point in the strip left over below the tenth row belongs to no cell.
  if (row >= kVisibleRows) return -1;
  const int column = std::min(kColumns - 1, aPoint.x() * kColumns / viewport()->width());
  const int64_t cell = (TopRow() + row) * kColumns + column;
  // The last row may be only partly filled, so positions after the final cell of the table are
  // refused too.
  return cell < fForm.Cells().CellCount() ? cell : -1;
}

void TCharacterGrid::resizeEvent(QResizeEvent* aEvent) {
  QAbstractScrollArea::resizeEvent(aEvent);
  UpdateScrollBar();
}

void TCharacterGrid::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QSize size = CellSize();
  // The font is sized once per paint, not per cell. A cell 30 pixels high gets an 18 pixel font.
  const QRawFont font = fForm.SizedDisplayFont(static_cast<int>(std::lround(0.6 * size.height())));
  const int64_t first = TopRow() * kColumns;
  // Visits the 160 visible positions. Positions beyond the table yield code point -1 and are still
  // filled, in white, which wipes what was there before scrolling.
  for (int64_t cell = first; cell < first + kVisibleRows * kColumns; ++cell) {
    const QRect rect = CellRect(cell);
    const int32_t codePoint = fForm.Cells().CodePointOfCell(cell);
    const bool maps = codePoint >= 0 && fForm.FontMaps(codePoint);
    QColor background = Qt::white;
    QColor ink = Qt::black;
    // The selection outranks the other colours, then comes the mapping in the edited font. The
    // display font is asked only for characters that font does not map.
    if (cell == fSelectedCell && codePoint >= 0) {
      background = maps ? kMappedSelected : kUnmappedSelected;
      ink = Qt::white;
    } else if (maps) {
      background = kMapped;
    } else if (codePoint >= 0 && fForm.DisplayGlyphIndex(codePoint) < 0) {
      background = kNoDisplayGlyph;
    }
    painter.fillRect(rect, background);
    fForm.DrawCharacter(painter, rect, codePoint, font, ink);
  }
  // The grid lines.
  painter.setPen(palette().color(QPalette::Mid));
  for (int column = 1; column < kColumns; ++column) {
    const int x = column * viewport()->width() / kColumns;
    painter.drawLine(x, 0, x, kVisibleRows * size.height());
  }
  for (int row = 1; row <= kVisibleRows; ++row) painter.drawLine(0, row * size.height(), viewport()->width(), row * size.height());
}

// A press outside the cells keeps the present selection. The selection changes before the menu is
// requested, so the menu's commands act on the character under the pointer.
void TCharacterGrid::mousePressEvent(QMouseEvent* aEvent) {
  setFocus();
  const int64_t cell = CellAt(aEvent->position().toPoint());
  if (cell >= 0) SetSelectedCell(cell);
  if (aEvent->button() == Qt::RightButton) emit customContextMenuRequested(aEvent->position().toPoint());
}

void TCharacterGrid::mouseDoubleClickEvent(QMouseEvent* aEvent) {
  const int64_t cell = CellAt(aEvent->position().toPoint());
  if (cell < 0 || aEvent->button() != Qt::LeftButton) return;
  // Selecting first matters: the form's double-click handler appends the last selected character
  // and not the cell passed with the signal. The flag for Shift makes the form join it to the
  // previous entry as a range.
  SetSelectedCell(cell);
  emit CellDoubleClicked(cell, aEvent->modifiers().testFlag(Qt::ShiftModifier));
}

void TCharacterGrid::keyPressEvent(QKeyEvent* aEvent) {
  int64_t step = 0;
  switch (aEvent->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -kColumns; break;
    case Qt::Key_Down: step = kColumns; break;
    case Qt::Key_PageUp: step = -kColumns * kVisibleRows; break;
    case Qt::Key_PageDown: step = kColumns * kVisibleRows; break;
    // Other keys must reach the base class, or the dialog would lose its usual handling of them.
    default: QAbstractScrollArea::keyPressEvent(aEvent); return;
  }
  // Without a selection the step starts from cell 0, so Right selects cell 1. Steps past either
  // end stop at the first or last cell: Up from cell 5 gives -11, hence cell 0. The inner maximum
  // keeps the limits in order for an empty table.
  const int64_t cell = std::clamp<int64_t>(std::max<int64_t>(fSelectedCell, 0) + step, 0,
                                           std::max<int64_t>(0, fForm.Cells().CellCount() - 1));
  const int64_t row = cell / kColumns;
  // Scrolls just far enough to show the new cell. With top row 5, rows 5 to 14 are visible, and
  // moving to row 15 makes 6 the top row.
  if (row < TopRow()) SetTopRow(row);
  else if (row >= TopRow() + kVisibleRows) SetTopRow(row - kVisibleRows + 1);
  SetSelectedCell(cell);
}

// ---------------------------------------------------------------- TAddCharactersForm

TAddCharactersForm::TAddCharactersForm(TAppSettings& aSettings, QWidget* aOwner)
    : TQMBaseDialog(aOwner), fSettings(aSettings) {
  for (const TSnippetRec* s : {&kMappingExists, &kFinishedSearching, &kNoCharacters}) RegisterSnippet(*s);
  setObjectName(QStringLiteral("AddCharactersForm"));
  setWindowTitle(QStringLiteral("Insert Characters"));
  ApplySystemFont(*this, 0);
  // Must come before the grid is used, as its painting and hit tests read these cells through the
  // form.
  fCells.Build();

  gbDisplayFont = MakeGroup(this, "gbDisplayFont", " &Display Font ");
  cbDisplayFont = new QComboBox(gbDisplayFont);
  cbDisplayFont->setObjectName(QStringLiteral("cbDisplayFont"));
  cbDisplayFont->setMaxVisibleItems(30);
  btnBold = MakeToolButton(gbDisplayFont, "btnBold", "B", "Bold");
  btnItalic = MakeToolButton(gbDisplayFont, "btnItalic", "I", "Italic");
  for (QToolButton* b : {btnBold, btnItalic}) b->setCheckable(true);
  auto* fontLayout = new QHBoxLayout(gbDisplayFont);
  fontLayout->addWidget(cbDisplayFont, 1);
  fontLayout->addWidget(btnBold);
  fontLayout->addWidget(btnItalic);

  gbUnicodeBlock = MakeGroup(this, "gbUnicodeBlock", " &Unicode Block ");
  cbUnicodeBlock = new QComboBox(gbUnicodeBlock);
  cbUnicodeBlock->setObjectName(QStringLiteral("cbUnicodeBlock"));
  cbUnicodeBlock->setMaxVisibleItems(30);
  btnSort = MakeToolButton(gbUnicodeBlock, "btnSort", "A-Z", "Sort");
  btnSort->setCheckable(true);
  auto* blockLayout = new QHBoxLayout(gbUnicodeBlock);
  blockLayout->addWidget(cbUnicodeBlock, 1);
  blockLayout->addWidget(btnSort);

  gbCharacters = MakeGroup(this, "gbCharacters", " Characters ");
  grdCharacters = new TCharacterGrid(*this, gbCharacters);
  auto* labels = new QVBoxLayout;
  labels->setSpacing(0);
  // One label per visible row, in order. The zero spacing and equal stretch let them divide their
  // height evenly beside the rows, and UpdateNavigation indexes fRowLabels up to kVisibleRows.
  for (int k = 1; k <= kVisibleRows; ++k) {
    auto* label = new QLabel(gbCharacters);
    label->setObjectName(QStringLiteral("lblRow%1").arg(k));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(64);
    labels->addWidget(label, 1);
    fRowLabels.push_back(label);
  }
  btnPlanePrevious = MakeToolButton(gbCharacters, "btnPlanePrevious", "<<", "Plane");
  btnPlaneNext = MakeToolButton(gbCharacters, "btnPlaneNext", ">>", "Plane");
  btnBlockPrevious = MakeToolButton(gbCharacters, "btnBlockPrevious", "<", "Block");
  btnBlockNext = MakeToolButton(gbCharacters, "btnBlockNext", ">", "Block");
  auto* navigation = new QHBoxLayout;
  navigation->addWidget(new QLabel(QStringLiteral("Plane"), gbCharacters));
  navigation->addWidget(btnPlanePrevious);
  navigation->addWidget(btnPlaneNext);
  navigation->addStretch(1);
  navigation->addWidget(new QLabel(QStringLiteral("Block"), gbCharacters));
  navigation->addWidget(btnBlockPrevious);
  navigation->addWidget(btnBlockNext);
  auto* gridLayout = new QGridLayout(gbCharacters);
  gridLayout->addLayout(labels, 0, 0);
  gridLayout->addWidget(grdCharacters, 0, 1);
  gridLayout->addLayout(navigation, 1, 1);

  gbFindByName = MakeGroup(this, "gbFindByName", " &Find by Character (Name) ");
  edFindByName = new QLineEdit(gbFindByName);
  edFindByName->setObjectName(QStringLiteral("edFindByName"));
  btnFindNext = MakeButton(gbFindByName, "btnFindNext", "Find Next");
  auto* findLayout = new QHBoxLayout(gbFindByName);
  findLayout->addWidget(edFindByName, 1);
  findLayout->addWidget(btnFindNext);

  gbGoToCodePoint = MakeGroup(this, "gbGoToCodePoint", " &Go to Code-point ");
  edGoToCodePoint = new QLineEdit(gbGoToCodePoint);
  edGoToCodePoint->setObjectName(QStringLiteral("edGoToCodePoint"));
  btnGo = MakeButton(gbGoToCodePoint, "btnGo", "Go");
  auto* goLayout = new QHBoxLayout(gbGoToCodePoint);
  goLayout->addWidget(edGoToCodePoint, 1);
  goLayout->addWidget(btnGo);

  gbSelectedCharacter = MakeGroup(this, "gbSelectedCharacter", " Selected Character ");
  lblCharacterName = new QLabel(QStringLiteral("Character Name"), gbSelectedCharacter);
  lblCharacterName->setObjectName(QStringLiteral("lblCharacterName"));
  // With the default format Qt could take a name containing angle brackets for rich text and
  // swallow part of it.
  lblCharacterName->setTextFormat(Qt::PlainText);
  lblCharacterName->setWordWrap(true);
  btnAdd = MakeButton(gbSelectedCharacter, "btnAdd", "&Add");
  imgPreview = new QLabel(gbSelectedCharacter);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setFixedSize(96, 96);
  imgPreview->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* selectedLayout = new QGridLayout(gbSelectedCharacter);
  selectedLayout->addWidget(lblCharacterName, 0, 0);
  selectedLayout->addWidget(btnAdd, 1, 0, Qt::AlignLeft | Qt::AlignBottom);
  selectedLayout->addWidget(imgPreview, 0, 1, 2, 1);
  selectedLayout->setColumnStretch(0, 1);

  gbCodePoints = MakeGroup(
      this, "gbCodePoints",
      " Add these characters and/or character ranges. For example: 8364, $FB50 - $FBFF, $FFFC ");
  lblCodePoints = new QLabel(QStringLiteral("&Code-point(s)"), gbCodePoints);
  lblCodePoints->setObjectName(QStringLiteral("lblCodePoints"));
  edCodePoints = new QLineEdit(gbCodePoints);
  edCodePoints->setObjectName(QStringLiteral("edCodePoints"));
  lblCodePoints->setBuddy(edCodePoints);
  auto* codeLayout = new QHBoxLayout(gbCodePoints);
  codeLayout->addWidget(lblCodePoints);
  codeLayout->addWidget(edCodePoints, 1);

  // The call also supplies the three button pointers, so the lines that use them have to follow
  // it.
  auto* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  btnHelp->setProperty("HelpContext", kHelpContext);
  // Enter in the search boxes searches; only the buttons close the dialog.
  btnOK->setDefault(false);
  for (QPushButton* b : {btnOK, btnCancel, btnFindNext, btnGo, btnAdd}) b->setAutoDefault(false);

  pmCharacter = new QMenu(this);
  pmCharacter->setObjectName(QStringLiteral("pmCharacter"));
  actAdd = pmCharacter->addAction(QStringLiteral("Add"));
  actAdd->setObjectName(QStringLiteral("actAdd"));
  actCopyToClipboard = pmCharacter->addAction(QStringLiteral("Copy to Clipboard"));
  actCopyToClipboard->setObjectName(QStringLiteral("actCopyToClipboard"));

  auto* top = new QHBoxLayout;
  top->addWidget(gbDisplayFont, 1);
  top->addWidget(gbUnicodeBlock, 1);
  auto* searches = new QHBoxLayout;
  searches->addWidget(gbFindByName, 1);
  searches->addWidget(gbGoToCodePoint, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(gbCharacters, 1);
  layout->addLayout(searches);
  layout->addWidget(gbSelectedCharacter);
  layout->addWidget(gbCodePoints);
  layout->addLayout(buttons);

  // The enumeration holds one entry per style, while the list shows a face once; bold and italic
  // are chosen with the two buttons. The list is filled before the signals are connected, so the
  // first item does not load a font yet. Initialize does that.
  for (int i = 0; i < TheEnumFonts.GetFontCount(); ++i) {
    const QString face = QString::fromStdString(TheEnumFonts.GetEnumFont(i).FaceName);
    if (cbDisplayFont->findText(face, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) cbDisplayFont->addItem(face);
  }

  connect(grdCharacters, &TCharacterGrid::CellSelected, this, [this](qint64 aCell) { CellSelected(aCell); });
  connect(grdCharacters, &TCharacterGrid::CellDoubleClicked, this,
          [this](qint64 aCell, bool aShift) { CellDoubleClicked(aCell, aShift); });
  connect(grdCharacters, &TCharacterGrid::Scrolled, this, [this] { UpdateNavigation(); });
  connect(grdCharacters, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& aPos) { pmCharacter->popup(grdCharacters->mapToGlobal(aPos)); });
  connect(imgPreview, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& aPos) { pmCharacter->popup(imgPreview->mapToGlobal(aPos)); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AppendSelected(','); });
  connect(actAdd, &QAction::triggered, this, [this] { AppendSelected(','); });
  connect(actCopyToClipboard, &QAction::triggered, this, [this] { CopyToClipboard(); });
  connect(cbDisplayFont, &QComboBox::currentIndexChanged, this, [this] { DisplayFontChanged(); });
  connect(btnBold, &QToolButton::toggled, this, [this] { DisplayFontChanged(); });
  connect(btnItalic, &QToolButton::toggled, this, [this] { DisplayFontChanged(); });
  // The activated signal comes from the user's choice and not from setCurrentIndex, so
  // UpdateNavigation can move the current item without starting a jump. The block index is read
  // from the item's data because the position differs when the list is sorted.
  connect(cbUnicodeBlock, &QComboBox::activated, this, [this](int aIndex) {
    GoToBlock(cbUnicodeBlock->itemData(aIndex).toInt());
  });
  connect(btnSort, &QToolButton::toggled, this, [this] { FillBlockList(); });
  // Steps from the last valid character, so the button still works after a failed search has
  // cleared the selection. GoToBlock rejects an index below 0 or past the end.
  connect(btnBlockPrevious, &QToolButton::clicked, this, [this] {
    if (UnicodeBlocks) GoToBlock(fCells.BlockIndexOf(LastKnownCorrectSelectedCharacter) - 1);
  });
  connect(btnBlockNext, &QToolButton::clicked, this, [this] {
    if (UnicodeBlocks) GoToBlock(fCells.BlockIndexOf(LastKnownCorrectSelectedCharacter) + 1);
  });
  connect(btnPlanePrevious, &QToolButton::clicked, this, [this] { GoToPlane(-1); });
  connect(btnPlaneNext, &QToolButton::clicked, this, [this] { GoToPlane(1); });
  connect(btnFindNext, &QPushButton::clicked, this, [this] { FindNext(); });
  connect(edFindByName, &QLineEdit::returnPressed, this, [this] {
    try {
      FindNext();
    } catch (const std::exception&) {
      // A search started from the keyboard ends quietly.
    }
  });
  connect(btnGo, &QPushButton::clicked, this, [this] { GoClick(); });
  connect(edGoToCodePoint, &QLineEdit::returnPressed, this, [this] { GoClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
  resize(760, 720);
}

// Font and character are remembered however the dialog was closed, including Cancel. The settings
// object must therefore outlive the form.
TAddCharactersForm::~TAddCharactersForm() {
  fSettings.AddCharactersSelectedFont = cbDisplayFont->currentText().toStdString();
  fSettings.AddCharactersSelectedCharacter = LastKnownCorrectSelectedCharacter;
}

// Call after TheFontManager is set, since the steps below ask it which characters are mapped. The
// row count comes first because SetTopRow limits its argument to the scroll bar's range, which
// depends on it.
void TAddCharactersForm::Initialize(int32_t aCodePoint) {
  CurrentGlyphIndex = -1;
  grdCharacters->SetRowCount(fCells.RowCount());
  FillBlockList();
  const bool haveBlocks = fCells.CellCount() > 0;
  const int stored = cbDisplayFont->findText(QString::fromStdString(fSettings.AddCharactersSelectedFont),
                                             Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (stored >= 0) cbDisplayFont->setCurrentIndex(stored);
  // Called directly because setting the index that is already current sends no signal, and the
  // font would then stay unloaded.
  DisplayFontChanged();
  // Code point 0 is the fallback selection in case the start character below belongs to no block.
  SelectCodePoint(haveBlocks ? 0 : -1);
  if (haveBlocks) grdCharacters->SetSelectedCell(fCells.CellOfCodePoint(0));
  UpdateSelectedCharacter();
  UpdateNavigation();
  // Only a positive argument overrides the remembered character; 0 and negative values mean the
  // caller has no wish.
  const int32_t start = aCodePoint > 0 ? aCodePoint : fSettings.AddCharactersSelectedCharacter;
  if (start >= 0) GoToCodePoint(start);
}

bool TAddCharactersForm::FontMaps(int32_t aCodePoint) const {
  // Glyph index 0 counts as mapped here, unlike in DisplayGlyphIndex.
  return TheFontManager && TheFontManager->FontContainer().GlyphIndexByCodepoint(aCodePoint) >= 0;
}

int32_t TAddCharactersForm::DisplayGlyphIndex(int32_t aCodePoint) const {
  const int32_t glyph = TheFontCharacterMappings.GetGlyphIndexFromStream(aCodePoint).GlyphIndex;
  // Glyph 0 is the missing-glyph shape of a TrueType font, so it is reported as no glyph instead
  // of being drawn.
  return glyph > 0 ? glyph : -1;
}

QRawFont TAddCharactersForm::SizedDisplayFont(int aPixelHeight) const {
  // QRawFont shares its data until written to, so resizing this copy leaves fRawFont untouched. An
  // invalid font is passed on as it is, and DrawCharacter then draws nothing.
  QRawFont font = fRawFont;
  if (font.isValid()) font.setPixelSize(aPixelHeight);
  return font;
}

void TAddCharactersForm::DrawCharacter(QPainter& aPainter, const QRect& aRect, int32_t aCodePoint,
                                       const QRawFont& aFont, const QColor& aColor) const {
  // Code point 0 is refused along with -1, so neither the first cell nor empty cells show a shape.
  if (aCodePoint <= 0 || !aFont.isValid()) return;
  const int32_t glyph = DisplayGlyphIndex(aCodePoint);
  if (glyph < 0) return;
  const quint32 index = static_cast<quint32>(glyph);
  const QList<QPointF> advances = aFont.advancesForGlyphIndexes(QList<quint32>{index});
  const double advance = advances.isEmpty() ? 0.0 : advances.front().x();
  const double height = aFont.ascent() + aFont.descent();
  QGlyphRun run;
  run.setRawFont(aFont);
  run.setGlyphIndexes({index});
  run.setPositions({QPointF(0, 0)});
  aPainter.setPen(aColor);
  // The position is the left end of the baseline, with the glyph centred by its advance and by
  // ascent plus descent. In a cell 30 by 30 with advance 14, ascent 14 and descent 4, x is 8 and y
  // is 6 + 14 = 20 from the corner.
  aPainter.drawGlyphRun(QPointF(aRect.left() + (aRect.width() - advance) / 2.0,
                                aRect.top() + (aRect.height() - height) / 2.0 + aFont.ascent()),
                        run);
}

namespace {

// Face aFace of the collection file as a stand-alone font; empty when the
// file is no valid collection, has no such face, or the face cannot be read.
QByteArray CollectionFaceBytes(const std::string& aFile, int32_t aFace) {
  uint32_t faces = 0;
  if (aFace < 0 || !TTrueTypeCollection::IsValidTrueTypeCollection(aFile, faces) ||
      static_cast<uint32_t>(aFace) >= faces)
    return {};
  try {
    TMemoryStream file;
    file.LoadFromFile(aFile);
    // The face offsets follow the tag, the version and the face count.
    file.SetPosition(12 + 4 * static_cast<int64_t>(aFace));
    // The offset counts from the start of the collection, as do the table offsets inside the face.
    // The face is therefore read from the stream of the whole file and not from a cut-out piece.
    file.SetPosition(ReadUInt32BE(file));
    TTrueTypeCollectionFont face;
    face.LoadFromStream(file);
    TMemoryStream font;
    face.SaveToStream(font);
    // This constructor copies the bytes, so the result stays valid after the stream is gone.
    return QByteArray(reinterpret_cast<const char*>(font.Memory()), static_cast<qsizetype>(font.GetSize()));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// Loads two things that must belong to the same face: the character mappings, which give glyph
// indexes, and the raw font, which draws them. Indexes from one face would pick wrong shapes in
// another.
void TAddCharactersForm::DisplayFontChanged() {
  const std::string name = cbDisplayFont->currentText().toStdString();
  const bool bold = btnBold->isChecked(), italic = btnItalic->isChecked();
  std::string file;
  int32_t face = 0;
  // Reset first, so a font that cannot be found or read leaves no shapes of the previous one.
  fRawFont = QRawFont();
  if (!name.empty() && FindInstalledFontFile(name, bold, italic, file, face)) {
    TheFontCharacterMappings.GetFontDataMappingsFromFile(file, face);
    // The grid draws by glyph index: the raw font must be the face whose
    // cmap was read. A raw font loads the first face of a file, so a later
    // face of a collection is taken out as a font of its own.
    if (face == 0) {
      // The size of 20 is provisional; the grid and the preview draw with copies from
      // SizedDisplayFont.
      fRawFont = QRawFont(QString::fromStdString(file), 20);
    } else {
      const QByteArray bytes = CollectionFaceBytes(file, face);
      if (!bytes.isEmpty()) fRawFont = QRawFont(bytes, 20);
    }
  } else {
    TheFontCharacterMappings.Clear();
  }
  grdCharacters->viewport()->update();
  UpdatePreview();
}

// Uses the last valid character and not the selection, so title and navigation keep their block
// after a failed search. The block belongs to UnicodeBlocks; the result is null when no block
// holds the character.
const TUnicodeBlock* TAddCharactersForm::CurrentBlock() const {
  const int32_t index = fCells.BlockIndexOf(LastKnownCorrectSelectedCharacter);
  return index >= 0 ? UnicodeBlocks->Get(index) : nullptr;
}

void TAddCharactersForm::FillBlockList() {
  if (!UnicodeBlocks) return;
  // While this is set, UpdateNavigation leaves the current item of the half-filled list alone.
  fUpdatingBlockList = true;
  const QString current = cbUnicodeBlock->currentText();
  // Sorts a list of indexes and leaves UnicodeBlocks itself alone, because the cell offsets depend
  // on its order. Sorting therefore affects the drop-down and not the grid.
  std::vector<int32_t> order(static_cast<size_t>(UnicodeBlocks->Count()));
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  if (btnSort->isChecked())
    std::stable_sort(order.begin(), order.end(), [](int32_t a, int32_t b) {
      return QString::fromStdString(UnicodeBlocks->Get(a)->BlockName)
                 .compare(QString::fromStdString(UnicodeBlocks->Get(b)->BlockName), Qt::CaseInsensitive) < 0;
    });
  cbUnicodeBlock->clear();
  for (int32_t i : order) cbUnicodeBlock->addItem(QString::fromStdString(UnicodeBlocks->Get(i)->BlockName), i);
  // Looks the previous block up by name, as its position may have changed. A name not found gives
  // -1, which the next line turns into the first item.
  const int again = current.isEmpty() ? 0 : cbUnicodeBlock->findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  cbUnicodeBlock->setCurrentIndex(std::max(0, again));
  fUpdatingBlockList = false;
}

// Keeps two values: FSelectedCharacter becomes -1 when nothing is selected, while
// LastKnownCorrectSelectedCharacter holds the last valid one. Adding is enabled only for
// characters the font does not map. Grid, preview and navigation are left to the callers.
void TAddCharactersForm::SelectCodePoint(int32_t aCodePoint) {
  FSelectedCharacter = aCodePoint;
  if (aCodePoint >= 0) {
    LastKnownCorrectSelectedCharacter = aCodePoint;
    CurrentGlyphIndex = TheFontManager ? TheFontManager->FontContainer().GlyphIndexByCodepoint(aCodePoint) : -1;
    btnAdd->setEnabled(CurrentGlyphIndex < 0);
    actAdd->setEnabled(CurrentGlyphIndex < 0);
  } else {
    CurrentGlyphIndex = -1;
    lblCharacterName->clear();
    btnAdd->setEnabled(false);
    actAdd->setEnabled(false);
  }
}

bool TAddCharactersForm::GoToCodePoint(int32_t aCodePoint) {
  const int64_t cell = fCells.CellOfCodePoint(aCodePoint);
  // Returns before anything changes, so a failed jump keeps the present selection and the caller
  // decides what to show.
  if (cell < 0) return false;
  SelectCodePoint(aCodePoint);
  grdCharacters->SetTopRow(cell / kColumns);
  grdCharacters->SetSelectedCell(cell);
  grdCharacters->setFocus();
  // Needed although selecting a cell normally triggers the same refresh: if the cell was selected
  // already, the grid sends no signal.
  UpdateSelectedCharacter();
  UpdateNavigation();
  return true;
}

void TAddCharactersForm::CellSelected(int64_t aCell) {
  SelectCodePoint(fCells.CodePointOfCell(aCell));
  UpdateSelectedCharacter();
  UpdateNavigation();
}

void TAddCharactersForm::CellDoubleClicked(int64_t aCell, bool aShift) {
  const int32_t codePoint = fCells.CodePointOfCell(aCell);
  if (codePoint < 0) return;
  // Mapped characters are refused here because a double click bypasses the disabled Add button.
  if (FontMaps(codePoint)) {
    MessageDlgTranslated(TranslateSnippet(kMappingExists), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  AppendSelected(aShift ? '-' : ',');
}

// Builds the list the user could also type. A comma starts a new entry, while a hyphen joins the
// character to the one before: a double click on one character and a Shift double click on a later
// one give a range. The first entry gets no separator.
void TAddCharactersForm::AppendSelected(char aSeparator) {
  if (LastKnownCorrectSelectedCharacter < 0) return;
  std::string text = edCodePoints->text().toStdString();
  if (!text.empty()) text += aSeparator;
  text += CodePointToStr(LastKnownCorrectSelectedCharacter);
  edCodePoints->setText(QString::fromStdString(text));
}

void TAddCharactersForm::UpdateSelectedCharacter() {
  if (FSelectedCharacter < 0) {
    lblCharacterName->clear();
  } else {
    std::string text = CodePointToStr(FSelectedCharacter);
    // The name table is optional; without it, or for a character without name, the label shows the
    // code point alone.
    const std::string name = UnicodeNames ? Trim(UnicodeNames->GetUnicode(FSelectedCharacter)) : std::string();
    if (!name.empty()) text += " - " + name;
    lblCharacterName->setText(QString::fromStdString(text));
  }
  UpdatePreview();
}

void TAddCharactersForm::UpdatePreview() {
  const QSize size = imgPreview->size();
  QPixmap picture(size);
  // A new pixmap has undefined content, so it is filled even when no character is selected.
  picture.fill(Qt::white);
  if (FSelectedCharacter >= 0) {
    // The painter lives in this inner block so that it has finished with the pixmap before the
    // label receives it.
    QPainter painter(&picture);
    const QRect rect(QPoint(0, 0), size);
    if (FontMaps(FSelectedCharacter)) painter.fillRect(rect, kMapped);
    else if (DisplayGlyphIndex(FSelectedCharacter) < 0) painter.fillRect(rect, kNoDisplayGlyph);
    DrawCharacter(painter, rect, FSelectedCharacter, SizedDisplayFont(static_cast<int>(std::lround(0.5 * size.height()))),
                  Qt::black);
  }
  imgPreview->setPixmap(picture);
}

void TAddCharactersForm::UpdateNavigation() {
  const TUnicodeBlock* block = CurrentBlock();
  // Without a block there is nothing to describe, and title, labels and buttons keep their
  // previous state.
  if (!block) return;
  const int32_t first = block->StartCode, last = block->EndCode;
  // Planes are 65536 code points each.
  const int32_t plane = first / 65536;
  gbCharacters->setTitle(QString::fromStdString(" " + TUnicodePlanes::GetPlaneName(first) + " - " + block->BlockName +
                                                " [" + CodePointToStr(first) + ".." + CodePointToStr(last) + "] - " +
                                                std::to_string(last - first + 1) + " Characters "));
  const int32_t blockIndex = fCells.BlockIndexOf(LastKnownCorrectSelectedCharacter);
  if (!fUpdatingBlockList) {
    // Searches by block index, since a sorted list has another order than UnicodeBlocks.
    const int item = cbUnicodeBlock->findData(blockIndex);
    if (item >= 0) cbUnicodeBlock->setCurrentIndex(item);
  }
  for (int k = 0; k < kVisibleRows; ++k) {
    // A row past the end of the table gives -1 and a blank label. Rows starting inside the current
    // block are blue. The others get the form's own text colour back, because the labels are
    // reused when the grid scrolls.
    const int32_t codePoint = fCells.CodePointOfCell((grdCharacters->TopRow() + k) * kColumns);
    QLabel* label = fRowLabels[static_cast<size_t>(k)];
    label->setText(codePoint >= 0 ? QString::fromStdString(CodePointToStr(codePoint)) : QString());
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, block->Contains(codePoint) ? QColor(Qt::blue)
                                                                      : palette().color(QPalette::WindowText));
    label->setPalette(colours);
  }
  const bool planes = UnicodePlanes && UnicodePlanes->Count() > 0;
  btnPlanePrevious->setEnabled(planes && plane > UnicodePlanes->MinPlane());
  btnPlaneNext->setEnabled(planes && plane < UnicodePlanes->MaxPlane());
  btnBlockPrevious->setEnabled(blockIndex > 0);
  btnBlockNext->setEnabled(blockIndex >= 0 && blockIndex + 1 < UnicodeBlocks->Count());
}

void TAddCharactersForm::GoToBlock(int32_t aBlockIndex) {
  // The previous and next buttons pass their computed index unchecked, so both ends are caught
  // here.
  if (!UnicodeBlocks || aBlockIndex < 0 || aBlockIndex >= UnicodeBlocks->Count()) return;
  GoToCodePoint(UnicodeBlocks->Get(aBlockIndex)->StartCode);
}

void TAddCharactersForm::GoToPlane(int aDirection) {
  const TUnicodeBlock* block = CurrentBlock();
  if (!block || !UnicodePlanes) return;
  // Steps through the plane table by position and not by plane number, so numbers without an entry
  // are skipped.
  const int32_t index = UnicodePlanes->GetPlaneIndex(block->StartCode / 65536) + aDirection;
  if (index < 0 || index >= UnicodePlanes->Count()) return;
  GoToCodePoint(UnicodePlanes->Get(index).StartCode);
}

void TAddCharactersForm::FindNext() {
  const std::string text = edFindByName->text().toStdString();
  if (text.empty()) return;
  const std::u16string units = Utf8ToUtf16(text);
  // One character may take two UTF-16 units, the first of them a high surrogate. Such input is
  // taken as the character itself, and longer text as part of a name.
  const bool oneCharacter =
      units.size() == 1 || (units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF);
  int32_t found = -1;
  if (oneCharacter) {
    // Joins a surrogate pair: D83D DE00 gives 10000 + (3D shifted left by 10 bits = F400) + 200 =
    // 1F600, in hexadecimal.
    found = units.size() == 1 ? units[0] : 0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00);
  } else {
    // Glyph names are tried first and Unicode names only if they yield nothing. Both searches
    // receive the present selection, which is -1 after a failed search.
    if (DefaultGlyphNames) found = DefaultGlyphNames->SearchPartOfName(text, FSelectedCharacter, false, false, false);
    if (found < 0 && UnicodeNames) found = UnicodeNames->SearchPartOfName(text, FSelectedCharacter, false, false, false);
  }
  // A character that is found but lies in no block has no cell to go to and is treated like a
  // failed search.
  if (found < 0 || !GoToCodePoint(found)) {
    SelectCodePoint(-1);
    grdCharacters->SetSelectedCell(-1);
    MessageDlgTranslated(TranslateSnippet(kFinishedSearching), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
  }
}

void TAddCharactersForm::GoClick() {
  const int32_t codePoint = CodePointFromStr(Trim(edGoToCodePoint->text().toStdString()));
  // A negative value and a code point outside the blocks end alike: the selection is cleared,
  // while the last valid character stays known to the block and plane buttons.
  if (codePoint < 0 || !GoToCodePoint(codePoint)) {
    SelectCodePoint(-1);
    grdCharacters->SetSelectedCell(-1);
    MessageDlgTranslated(TranslateSnippet(kFinishedSearching), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
  }
}

void TAddCharactersForm::CopyToClipboard() {
  const int32_t codePoint = FSelectedCharacter;
  // Refuses an empty selection and the surrogates, which the grid can select if a block covers
  // them but which cannot be encoded as text on their own.
  if (!IsScalar(codePoint)) return;
  const char32_t character = static_cast<char32_t>(codePoint);
  const std::string text = QString::fromUcs4(&character, 1).toStdString();
  TRtfTextOptions options;
  options.FontName = cbDisplayFont->currentText().toStdString();
  options.Bold = btnBold->isChecked();
  options.Italic = btnItalic->isChecked();
  auto* data = new QMimeData;
  // Offers two forms: RTF, which carries the chosen font and style, and plain text for programs
  // that do not read RTF.
  data->setData(QStringLiteral("text/rtf"), QByteArray::fromStdString(TextToRtf(text, options)));
  data->setText(QString::fromStdString(text));
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  QApplication::clipboard()->setMimeData(data);
}

// Removes single entries that are surrogates or lie above 10FFFF, so they do not reach the parser
// in accept. If 55296 is read as decimal, the list 65,55296,66 becomes 65,66. Kept entries retain
// their spacing.
std::string SkipNonScalarItems(uint8_t aNotation, const std::string& aText) {
  std::string kept;
  size_t start = 0;
  // The comparison includes the size itself so that the empty text after a trailing comma is still
  // visited. The loop ends because the last entry sets start to the size plus 1.
  while (start <= aText.size()) {
    size_t end = aText.find(',', start);
    if (end == std::string::npos) end = aText.size();
    const std::string item = aText.substr(start, end - start);
    const std::string trimmed = Trim(item);
    bool skip = false;
    // Entries with a hyphen pass unexamined, as do entries that yield a negative value; both are
    // left for AssignCharactersEx to judge.
    if (trimmed.find('-') == std::string::npos && !trimmed.empty()) {
      const int32_t value = CodePointFromStrEx(aNotation, trimmed);
      skip = value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF);
    }
    if (!skip) {
      if (!kept.empty()) kept += ',';
      kept += item;
    }
    start = end + 1;
  }
  return kept;
}

// Replaces the dialog's normal closing on OK. The base method runs only after the text has been
// parsed and yields at least one character; otherwise a message appears and the dialog stays open
// with the text intact.
void TAddCharactersForm::accept() {
  TheCharacterSelection.Clear();
  const std::string text = SkipNonScalarItems(GetCodePointNotation(), edCodePoints->text().toStdString());
  try {
    TheCharacterSelection.AssignCharactersEx(text);
  } catch (const Exception& e) {
    // Parsing may have stored some characters before it raised, so the partial result is dropped.
    TheCharacterSelection.Clear();
    MessageDlgTranslated(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  // Entries and ranges can overlap, and the caller should get a character once.
  TheCharacterSelection.RemoveDuplicates();
  if (TheCharacterSelection.Count() == 0) {
    MessageDlgTranslated(TranslateSnippet(kNoCharacters), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  TQMBaseDialog::accept();
}

bool ExecuteAddCharacters(QWidget* aOwner, TTrueTypeFontManager& aDocument, TAppSettings& aSettings,
                          int32_t aCodePoint, std::vector<int32_t>& aCodePoints) {
  TAddCharactersForm form(aSettings, aOwner);
  // Has to precede Initialize, which already looks up mappings in this document.
  form.TheFontManager = &aDocument;
  form.Initialize(aCodePoint);
  // On Cancel aCodePoints keeps its former content; the form's destructor still stores font and
  // character in the settings.
  if (form.exec() != QDialog::Accepted) return false;
  form.Finalize();
  // The list is copied out of the form, which is destroyed on return, and replaces what the
  // caller's vector held.
  aCodePoints = form.TheCharacterSelection.Items();
  return true;
}

}  // namespace vc
