/*
 * Lays out glyph rows as a scrolling grid split into groups, and handles painting, selection,
 * zoom, hints and dragging. Cells are addressed by a flat index running through all groups in
 * order; selection bits, focus, anchor and hot item are such indexes, so GroupsRebuilt resets them
 * and CellsReordered remaps them. Relayout derives the column count and group tops that
 * CellBounds, GetItemAt and paintEvent share, so it must run after a change to groups, cell size,
 * header height or viewport width. Selection callbacks and Repaint are held back between
 * BeginUpdate and EndUpdate. A separate helper restores the scroll position after the list
 * contents change.
 */
#include "views/qt/glyph_list_view.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QWheelEvent>
#include <QtEndian>

#include <algorithm>
#include <cmath>

#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "model/character_container.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_exceptions.h"
#include "variation/variation_metrics.h"
#include "views/resultset.h"

namespace vc {

namespace {

// Rounds to nearest with halves to the even neighbour.
int RoundHalfEven(double aValue) { return static_cast<int>(std::nearbyint(aValue)); }

}  // namespace

// ---------------------------------------------------------------- drag data

QMimeData* CreateGlyphListMimeData(const TDraggedGlyphs& aGlyphs) {
  // Layout, all little-endian: font id at byte 0, glyph count at byte 4, then one 32-bit index
  // each from byte 8. Three glyphs take 8 + 4 * 3 = 20 bytes. ReadGlyphListMimeData relies on
  // exactly this layout.
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(8 + 4 * aGlyphs.GlyphIndexes.size()));
  char* p = bytes.data();
  qToLittleEndian<quint32>(aGlyphs.FontId, p);
  qToLittleEndian<quint32>(static_cast<quint32>(aGlyphs.GlyphIndexes.size()), p + 4);
  for (size_t i = 0; i < aGlyphs.GlyphIndexes.size(); ++i)
    qToLittleEndian<qint32>(aGlyphs.GlyphIndexes[i], p + 8 + 4 * i);
  auto* data = new QMimeData;
  data->setData(kGlyphListMimeType, bytes);
  return data;
}

// Returns false before touching aGlyphs if the format is missing or the data is too short, so the
// caller's value survives a failed read.
bool ReadGlyphListMimeData(const QMimeData& aData, TDraggedGlyphs& aGlyphs) {
  if (!aData.hasFormat(kGlyphListMimeType)) return false;
  const QByteArray bytes = aData.data(kGlyphListMimeType);
  if (bytes.size() < 8) return false;
  const char* p = bytes.constData();
  quint32 count = qFromLittleEndian<quint32>(p + 4);
  // Checks the claimed count against the bytes present before resizing. 20 bytes hold (20 - 8) / 4
  // = 3 indexes, so a count of 4 is refused; surplus bytes after the last index are ignored.
  if (count > static_cast<quint32>((bytes.size() - 8) / 4)) return false;
  aGlyphs.FontId = qFromLittleEndian<quint32>(p);
  aGlyphs.GlyphIndexes.resize(count);
  for (quint32 i = 0; i < count; ++i) aGlyphs.GlyphIndexes[i] = qFromLittleEndian<qint32>(p + 8 + 4 * i);
  return true;
}

// ---------------------------------------------------------------- hint window

TGlyphListViewHintWindow::TGlyphListViewHintWindow(TGlyphListView* aGlyphListView)
    : QWidget(aGlyphListView, Qt::ToolTip | Qt::FramelessWindowHint), fGlyphListView(aGlyphListView) {
  setObjectName("GlyphListViewHint");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
}

// Fills the text fields from the row and then sizes the window to them. A null row leaves every
// field empty, and the window falls back to its minimum width. The row pointer is kept without
// ownership.
void TGlyphListViewHintWindow::BuildHintLines(const TAbstractRowData* aRowData) {
  fRowData = aRowData;
  fGlyphName.clear();
  fCharacterDescription.clear();
  fUnicodeBlockName.clear();
  fGlyphIndexInfo.clear();
  fCodepoints.clear();
  fAdditionalInfo.clear();
  if (aRowData) {
    fGlyphName = QString::fromStdString(aRowData->Name());
    int32_t index = aRowData->GlyphIndex();
    // A negative index means there is no glyph index to show; the label then stands alone.
    fGlyphIndexInfo = "Index: " + (index >= 0 ? QString::number(index) : QString());
    int32_t cp = aRowData->CodePoint();
    TFontContainer* font = fGlyphListView->FontContainer();
    bool symbol = font && font->IsSymbol();
    if (cp >= 0) {
      if (UnicodeNames) fCharacterDescription = QString::fromStdString(UnicodeNames->GetCharacterDescription(cp, symbol));
      if (UnicodeBlocks)
        if (TUnicodeBlock* block = UnicodeBlocks->GetUnicodeBlock(cp))
          fUnicodeBlockName = QString::fromStdString(block->BlockName);
    }
    std::string points = aRowData->CodePointsAsString();
    if (!points.empty()) {
      QString text = QString::fromStdString(points);
      fCodepoints = "Code-point(s): " + text.left(kMaxCodePointsLength);
    }
    // The undefined notice takes precedence over the general category, since both share the last
    // line.
    TCharacterContainer* character = aRowData->CharacterContainer();
    if (character && character->IsUndefined())
      fAdditionalInfo = QString("Character %1 is undefined.").arg(QString::fromStdString(points));
    else if (cp > 0 && UnicodeNames)
      fAdditionalInfo = QString::fromStdString(UnicodeNames->GetCharacterGeneralCategory(cp, symbol));
  }
  QFontMetrics fm(font());
  fLineHeight = fm.height();
  int width = 0;
  for (const QString& line : Lines()) width = std::max(width, fm.horizontalAdvance(line));
  const QMargins m = contentsMargins();
  // The 6 covers the 3 pixel inset on each side that paintEvent applies. The width is held between
  // 200 and 800 pixels, so a very long description is cut off instead of widening the window
  // further.
  width = std::clamp(width + m.left() + m.right() + 2 + 6, 200, 800);
  // The height doesn't depend on which lines are empty, so it stays the same from item to item
  // with the same font.
  resize(width, 7 * fLineHeight + 6);
}

std::vector<QString> TGlyphListViewHintWindow::Lines() const {
  return {fGlyphName, fUnicodeBlockName, fCharacterDescription, fGlyphIndexInfo, fCodepoints, fAdditionalInfo};
}

// BuildHintLines comes first because it also sets the window size and line height. The shift of 12
// and 16 pixels keeps the window clear of the given position.
void TGlyphListViewHintWindow::ActivateHint(const QPoint& aGlobalPos, const TAbstractRowData* aRowData) {
  BuildHintLines(aRowData);
  move(aGlobalPos + QPoint(12, 16));
  show();
  update();
}

void TGlyphListViewHintWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::ToolTipText));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  QRect r = rect().adjusted(3, 3, -3, -3);
  // An empty line still uses up its slot, so each kind of information stays at a fixed height in
  // the window.
  for (const QString& line : Lines()) {
    p.drawText(QRect(r.left(), r.top(), r.width(), fLineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               line);
    r.setTop(r.top() + fLineHeight);
  }
}

// ---------------------------------------------------------------- list

TGlyphListView::TGlyphListView(QWidget* aParent)
    : QAbstractScrollArea(aParent), fLayerInstance(std::make_unique<TBaseLayerInstance>()) {
  setObjectName("fGlyphListView");
  fSorter = std::make_unique<TGlyphListViewSorter>(this);
  fHintWindow = new TGlyphListViewHintWindow(this);
  fHintWindow->hide();
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setMouseTracking(true);
  viewport()->setBackgroundRole(QPalette::Base);
  setAcceptDrops(false);
  // The bracket holds back repaints while the first cell size and header height are worked out.
  // Both end in Relayout, so the geometry is valid before any result set arrives.
  BeginUpdate();
  ResetFontSize();
  UpdateGroupHeaderHeight();
  EndUpdate(false);
}

// Groups and cells refer to rows of the result set, and the group set was built on a pointer to
// it, so they are released before the result set is disposed of.
TGlyphListView::~TGlyphListView() {
  fDestroying = true;
  fGroups.clear();
  fCells.clear();
  fGroupSet.reset();
  if (fResultSet) DisposeResultSet(std::move(fResultSet));
}

// A null font is allowed and leaves the layer instance as it was. Cells aren't rebuilt here; they
// change through SetResultSet or the sorter.
void TGlyphListView::AssignFont(TFontContainer* aFontContainer) {
  fFontContainer = aFontContainer;
  if (aFontContainer) fLayerInstance->Assign(aFontContainer->LayerInstance());
  SettingChanged();
}

// Takes ownership of the new set and disposes of the old one, after dropping everything that
// points into it, as the destructor does. Null empties the list.
void TGlyphListView::SetResultSet(std::unique_ptr<TResultSet> aResultSet) {
  BeginUpdate();
  fGroups.clear();
  fCells.clear();
  fGroupSet.reset();
  if (fResultSet) DisposeResultSet(std::move(fResultSet));
  fResultSet = std::move(aResultSet);
  if (fResultSet) {
    fGroupSet = std::make_unique<TGroupedVirtualResultSet>(fResultSet.get());
    fSorter->Refresh();
  } else {
    // With no set there is nothing to sort, so the selection, focus and layout are reset directly.
    GroupsRebuilt();
  }
  EndUpdate(true);
}

void TGlyphListView::Rebuild() {
  RebuildCells();
  Relayout();
}

// Returns null for an index outside the list; GetRowData and CellGlyph pass that null on, so
// callers can hand them -1.
TRow* TGlyphListView::CellRow(int32_t aItem) const {
  return aItem >= 0 && aItem < CellCount() ? fCells[static_cast<size_t>(aItem)] : nullptr;
}

TAbstractRowData* TGlyphListView::GetRowData(int32_t aItem) const {
  TRow* row = CellRow(aItem);
  return row ? row->RowData() : nullptr;
}

TGlyphContainer* TGlyphListView::CellGlyph(int32_t aItem) const {
  TAbstractRowData* data = GetRowData(aItem);
  return data ? data->GlyphContainer() : nullptr;
}

int32_t TGlyphListView::GroupOfCell(int32_t aItem) const {
  if (aItem < 0 || aItem >= CellCount() || fGroupFirstCell.empty()) return -1;
  // Finds the last group that starts at or before the item. Group sizes 3, 0 and 2 give the starts
  // 0, 3, 3; item 3 yields group 2, not the empty group 1 that starts at the same index.
  auto it = std::upper_bound(fGroupFirstCell.begin(), fGroupFirstCell.end(), aItem);
  int32_t g = static_cast<int32_t>(it - fGroupFirstCell.begin()) - 1;
  // Skip back over empty groups that start at the same position.
  while (g > 0 && fGroups[static_cast<size_t>(g)]->Items.empty()) --g;
  return g;
}

// ---- update bracket

void TGlyphListView::BeginUpdate() {
  // Brackets nest, and only the outermost one resets the count of pending selection changes.
  if (fUpdateCount == 0) fSelUpdateCount = 0;
  ++fUpdateCount;
}

// Only the call that closes the outermost bracket acts, so its aInvalidate decides and the values
// passed by inner calls are ignored. However many changes were counted, the selection callback
// runs once. It runs after the counter has reached zero, because NotifySelectionChanged would
// otherwise just count again.
void TGlyphListView::EndUpdate(bool aInvalidate) {
  if (fUpdateCount > 0) --fUpdateCount;
  if (fUpdateCount > 0) return;
  if (fSelUpdateCount > 0) {
    fSelUpdateCount = 0;
    NotifySelectionChanged();
  }
  if (aInvalidate) Repaint();
}

void TGlyphListView::NotifySelectionChanged() {
  if (fUpdateCount > 0) {
    ++fSelUpdateCount;
    return;
  }
  if (OnSelectionsChanged) OnSelectionsChanged();
}

// ---- sort target

void TGlyphListView::RebuildCells() {
  // Flattens the groups into fCells and records where each group begins. An empty group gets the
  // same start as the one after it. Geometry isn't updated, so callers follow with Relayout.
  fCells.clear();
  fGroupFirstCell.clear();
  size_t total = 0;
  for (const auto& g : fGroups) total += g->Items.size();
  fCells.reserve(total);
  for (const auto& g : fGroups) {
    fGroupFirstCell.push_back(static_cast<int32_t>(fCells.size()));
    fCells.insert(fCells.end(), g->Items.begin(), g->Items.end());
  }
}

void TGlyphListView::GroupsRebuilt() {
  // Used when the old indexes no longer mean anything: selection, focus, anchor, hot item, pressed
  // item and active group are all dropped.
  ++fRebuildCount;
  RebuildCells();
  fSelected.assign(fCells.size(), false);
  // The callback is skipped if nothing was selected or focused, so listeners don't hear of a
  // change that didn't happen.
  if (fSelectedCount != 0 || fFocus != -1) {
    fSelectedCount = 0;
    fFocus = -1;
    NotifySelectionChanged();
  }
  fAnchor = -1;
  fHotItem = -1;
  fPressItem = -1;
  fActiveGroupIndex = -1;
  Relayout();
}

// Keeps the selection, focus, anchor and hot item on their cells after a sort. aOldPosition[n] is
// the former index of the cell now at n, so {2, 0, 1} inverts to newOf = {1, 2, 0} and a focus on
// 0 moves to 1. It must list each cell exactly once: fSelectedCount isn't recomputed. Fewer or
// repeated entries would leave it out of step with the bits.
void TGlyphListView::CellsReordered(const std::vector<int32_t>& aOldPosition) {
  RebuildCells();
  std::vector<int32_t> newOf(aOldPosition.size(), -1);
  std::vector<bool> selected(aOldPosition.size(), false);
  for (size_t n = 0; n < aOldPosition.size(); ++n) {
    size_t old = static_cast<size_t>(aOldPosition[n]);
    if (old < newOf.size()) newOf[old] = static_cast<int32_t>(n);
    if (old < fSelected.size()) selected[n] = fSelected[old];
  }
  fSelected = std::move(selected);
  auto remap = [&](int32_t& aItem) {
    if (aItem >= 0) aItem = static_cast<size_t>(aItem) < newOf.size() ? newOf[static_cast<size_t>(aItem)] : -1;
  };
  remap(fFocus);
  remap(fAnchor);
  remap(fHotItem);
  // A pending press is dropped instead of remapped, so a reorder between press and release starts
  // no drag and collapses no selection.
  fPressItem = -1;
  Relayout();
}

// ---- layout

int TGlyphListView::GroupHeight(int32_t aGroup) const {
  int n = static_cast<int>(fGroups[static_cast<size_t>(aGroup)]->Items.size());
  // Rounds up to whole rows: 10 items in 4 columns give (10 + 3) / 4 = 3 rows. An empty group has
  // 0 rows and keeps just its header margin.
  int rows = (n + fColumns - 1) / fColumns;
  return fGroupTopMargin + rows * fCellHeight;
}

void TGlyphListView::Relayout() {
  int width = viewport()->width();
  // At least one column is kept, even if the viewport is narrower than a cell, because fColumns is
  // used as a divisor. It must be set before the loop, since GroupHeight reads it. A width of 250
  // with 60 pixel cells gives 4 columns.
  fColumns = std::max(1, fCellWidth > 0 ? width / fCellWidth : 1);
  fGroupTop.resize(fGroups.size());
  int top = 0;
  for (size_t g = 0; g < fGroups.size(); ++g) {
    fGroupTop[g] = top;
    top += GroupHeight(static_cast<int32_t>(g));
  }
  fContentHeight = top;
  UpdateScrollBars();
}

void TGlyphListView::UpdateScrollBars() {
  QScrollBar* bar = verticalScrollBar();
  int page = viewport()->height();
  // The largest offset shows the last page: content of 1000 in a 300 pixel viewport scrolls to
  // 700. Shorter content gives a range of 0. QScrollBar pulls its value back into a reduced range.
  bar->setRange(0, std::max(0, fContentHeight - page));
  bar->setPageStep(std::max(1, page));
  bar->setSingleStep(std::max(1, fCellHeight / 4));
}

int TGlyphListView::VerticalOffset() const { return verticalScrollBar()->value(); }

void TGlyphListView::SetVerticalOffset(int aValue) { verticalScrollBar()->setValue(aValue); }

// Works in content coordinates, independent of scrolling; GetItemRect shifts the result to the
// viewport. In a group starting at item 4 with 4 columns, item 9 has i = 5, which is column 1 of
// row 1. An invalid index gives a null rectangle.
QRect TGlyphListView::CellBounds(int32_t aItem) const {
  int32_t g = GroupOfCell(aItem);
  if (g < 0) return {};
  int i = aItem - fGroupFirstCell[static_cast<size_t>(g)];
  int x = (i % fColumns) * fCellWidth;
  int y = fGroupTop[static_cast<size_t>(g)] + fGroupTopMargin + (i / fColumns) * fCellHeight;
  return QRect(x, y, fCellWidth, fCellHeight);
}

QRect TGlyphListView::GetItemRect(int32_t aItem) const {
  QRect r = CellBounds(aItem);
  return r.isNull() ? r : r.translated(0, -VerticalOffset());
}

// Takes viewport coordinates. Header bands, the strip right of the last column and unused places
// in a group's last row all give -1.
int32_t TGlyphListView::GetItemAt(int aX, int aY) const {
  int y = aY + VerticalOffset();
  if (fGroups.empty() || y < 0 || y >= fContentHeight || aX < 0) return -1;
  // The first top is 0 and y isn't negative, so the result is past begin() and subtracting 1 is
  // valid. Empty groups without headers have no height and share a top with the next group;
  // upper_bound picks the last of them, the one that has cells.
  auto it = std::upper_bound(fGroupTop.begin(), fGroupTop.end(), y);
  size_t g = static_cast<size_t>(it - fGroupTop.begin()) - 1;
  int dy = y - fGroupTop[g] - fGroupTopMargin;
  if (dy < 0) return -1;
  int col = aX / fCellWidth;
  if (col >= fColumns) return -1;
  int i = (dy / fCellHeight) * fColumns + col;
  if (i >= static_cast<int>(fGroups[g]->Items.size())) return -1;
  return fGroupFirstCell[g] + i;
}

int32_t TGlyphListView::GetItemNear(int aX, int aY) const {
  int32_t item = GetItemAt(aX, aY);
  if (item >= 0) return item;
  int y = aY + VerticalOffset();
  if (fGroups.empty() || y < 0 || y >= fContentHeight) return -1;
  // A point on a header band is retried one header height lower, which reaches the group's first
  // row: with a margin of 21, y = 5 in the band becomes 26, 5 pixels into the cells. The header of
  // an empty group leads into the next header and still gives -1.
  return GetItemAt(aX, aY + fGroupTopMargin);
}

bool TGlyphListView::IsItemInView(int32_t aItem, bool aAllowPartial) const {
  QRect r = GetItemRect(aItem);
  if (r.isNull()) return false;
  QRect view = viewport()->rect();
  return aAllowPartial ? r.intersects(view) : view.contains(r);
}

// Scrolls as little as possible to show the cell. A negative index stands for the focused cell,
// and nothing happens if there is none.
void TGlyphListView::ScrollNodeIntoView(int32_t aItem) {
  if (aItem < 0) aItem = fFocus;
  if (aItem < 0 || aItem >= CellCount()) return;
  QRect r = CellBounds(aItem);
  int offset = VerticalOffset();
  int height = viewport()->height();
  if (r.top() < offset) offset = r.top();
  else if (r.bottom() + 1 > offset + height) offset = r.bottom() + 1 - height;
  int32_t g = GroupOfCell(aItem);
  int headerTop = fGroupTop[static_cast<size_t>(g)];
  bool firstRow = aItem - fGroupFirstCell[static_cast<size_t>(g)] < fColumns;
  // Brings the header into view along with a first-row cell when it is near. With the header at
  // 500 and a margin of 21, scrolling up to the cell gives 521; that is within a 60 pixel cell
  // height of 500, so the offset becomes 500.
  if (firstRow && std::abs(offset - headerTop) < fCellHeight) offset = headerTop;
  SetVerticalOffset(offset);
}

// aOffset is how far the viewport's top edge lies below the cell's top; a negative value leaves
// space above the cell. Positions other than ivpTop throw, even for an invalid index.
void TGlyphListView::ForceNodeIntoViewByPosition(int32_t aItem, TItemViewPosition aPosition, int aOffset) {
  if (aPosition != TItemViewPosition::ivpTop)
    throw Exception("ForceNodeIntoViewByPosition: Only \"top\" is supported for now");
  if (aItem < 0 || aItem >= CellCount()) return;
  SetVerticalOffset(aOffset + CellBounds(aItem).top());
}

void TGlyphListView::SetActiveGroupIndex(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= GroupCount()) return;
  // An empty group is still recorded as active, but there is no cell to select, so scroll position
  // and selection stay unchanged.
  fActiveGroupIndex = aIndex;
  if (fGroups[static_cast<size_t>(aIndex)]->Items.empty()) return;
  SetVerticalOffset(fGroupTop[static_cast<size_t>(aIndex)]);
  int32_t first = fGroupFirstCell[static_cast<size_t>(aIndex)];
  BeginUpdate();
  SelectOnly(first);
  // Set directly instead of through SetFocusedItem, which would also scroll and could move the
  // view off the group top chosen above.
  fFocus = first;
  fAnchor = first;
  NotifySelectionChanged();
  EndUpdate(true);
}

// ---- selection

bool TGlyphListView::IsSelected(int32_t aItem) const {
  return aItem >= 0 && static_cast<size_t>(aItem) < fSelected.size() && fSelected[static_cast<size_t>(aItem)];
}

// Changes one bit and keeps fSelectedCount equal to the number of set bits. An invalid index or an
// unchanged value returns early without a notification. Focus and anchor aren't touched.
void TGlyphListView::SetSelected(int32_t aItem, bool aValue) {
  if (aItem < 0 || static_cast<size_t>(aItem) >= fSelected.size()) return;
  if (fSelected[static_cast<size_t>(aItem)] == aValue) return;
  fSelected[static_cast<size_t>(aItem)] = aValue;
  fSelectedCount += aValue ? 1 : -1;
  NotifySelectionChanged();
  // Inside a bracket the cell isn't redrawn here; that is left to the EndUpdate(true) that closes
  // it.
  if (fUpdateCount == 0) viewport()->update(GetItemRect(aItem));
}

void TGlyphListView::ClearSelection() {
  if (fSelectedCount == 0) return;
  std::fill(fSelected.begin(), fSelected.end(), false);
  fSelectedCount = 0;
  NotifySelectionChanged();
  Repaint();
}

void TGlyphListView::SetMultiSelect(bool aValue) {
  fMultiSelect = aValue;
  // Leaving multi-select reduces the selection to the focused cell, even if that cell wasn't
  // selected, or to the first selected one if nothing has focus. The count check guarantees that
  // front() has an element.
  if (!fMultiSelect && fSelectedCount > 1) SelectOnly(fFocus >= 0 ? fFocus : SelectedItems().front());
}

void TGlyphListView::SelectAll() {
  if (!fMultiSelect) return;
  if (fSelectedCount == CellCount()) return;
  std::fill(fSelected.begin(), fSelected.end(), true);
  fSelectedCount = CellCount();
  NotifySelectionChanged();
  Repaint();
}

void TGlyphListView::InvertSelection() {
  if (fCells.empty()) return;
  fSelected.flip();
  fSelectedCount = CellCount() - fSelectedCount;
  NotifySelectionChanged();
  Repaint();
}

std::vector<int32_t> TGlyphListView::SelectedItems() const {
  std::vector<int32_t> result;
  result.reserve(static_cast<size_t>(fSelectedCount));
  // Stops as soon as fSelectedCount items are found, so a wrong count would cut the result short.
  // Indexes come out in ascending order.
  for (size_t i = 0; i < fSelected.size() && result.size() < static_cast<size_t>(fSelectedCount); ++i)
    if (fSelected[i]) result.push_back(static_cast<int32_t>(i));
  return result;
}

// An index past the end clears the focus. Focus changes are reported through the selection
// callback, and the new cell is scrolled into view even within an update bracket.
void TGlyphListView::SetFocusedItem(int32_t aItem) {
  if (aItem >= CellCount()) aItem = -1;
  if (aItem == fFocus) return;
  int32_t old = fFocus;
  fFocus = aItem;
  if (fUpdateCount == 0) {
    viewport()->update(GetItemRect(old));
    viewport()->update(GetItemRect(aItem));
  }
  if (aItem >= 0 && !fDestroying) ScrollNodeIntoView(aItem);
  NotifySelectionChanged();
}

// Clearing and selecting each notify; the bracket merges them into one callback. An invalid index
// just clears the selection.
void TGlyphListView::SelectOnly(int32_t aItem) {
  BeginUpdate();
  if (fSelectedCount > 0) {
    std::fill(fSelected.begin(), fSelected.end(), false);
    fSelectedCount = 0;
    NotifySelectionChanged();
  }
  SetSelected(aItem, true);
  EndUpdate(true);
}

// Accepts the ends in either order and replaces the old selection. Anchor and focus are left to
// the caller, so a range can be redrawn from the same anchor.
void TGlyphListView::SelectRange(int32_t aFrom, int32_t aTo) {
  if (aFrom > aTo) std::swap(aFrom, aTo);
  BeginUpdate();
  std::fill(fSelected.begin(), fSelected.end(), false);
  fSelectedCount = 0;
  for (int32_t i = std::max(aFrom, 0); i <= aTo && i < CellCount(); ++i) fSelected[static_cast<size_t>(i)] = true;
  // Counts the part of the range inside the list: 7 to 12 among 10 cells gives 9 - 7 + 1 = 3. A
  // range wholly outside would be negative and becomes 0.
  fSelectedCount = std::max(0, std::min(aTo, CellCount() - 1) - std::max(aFrom, 0) + 1);
  NotifySelectionChanged();
  EndUpdate(true);
}

void TGlyphListView::SelectFirst() {
  if (fCells.empty()) return;
  BeginUpdate();
  SelectOnly(0);
  SetFocusedItem(0);
  fAnchor = 0;
  EndUpdate(true);
}

// Shift selects from the anchor and leaves it in place, so later Shift moves grow or shrink the
// same range. Ctrl moves the focus alone. A plain move selects the cell and makes it the new
// anchor. Targets outside the list, such as the -1 CellBelow returns at an edge, are ignored.
void TGlyphListView::MoveFocus(int32_t aItem, Qt::KeyboardModifiers aModifiers) {
  if (aItem < 0 || aItem >= CellCount()) return;
  if (!fMultiSelect) aModifiers = Qt::NoModifier;
  BeginUpdate();
  if (aModifiers & Qt::ShiftModifier) {
    SelectRange(fAnchor >= 0 ? fAnchor : aItem, aItem);
  } else if (!(aModifiers & Qt::ControlModifier)) {
    SelectOnly(aItem);
    fAnchor = aItem;
  }
  SetFocusedItem(aItem);
  EndUpdate(true);
}

// Returns the cell one row down for a positive aDirection, otherwise one row up, crossing group
// borders and passing over empty groups. -1 means there is no such row.
int32_t TGlyphListView::CellBelow(int32_t aItem, int aDirection) const {
  int32_t g = GroupOfCell(aItem);
  if (g < 0) return -1;
  int i = aItem - fGroupFirstCell[static_cast<size_t>(g)];
  int n = static_cast<int>(fGroups[static_cast<size_t>(g)]->Items.size());
  int col = i % fColumns;
  if (aDirection > 0) {
    if (i + fColumns < n) return aItem + fColumns;
    // With 10 items in 4 columns the last row starts at 8. Moving down from 7 finds no cell at 11,
    // but 7 lies before 8, so the result is the last cell, 9. From 9, already in the last row, the
    // move goes on to the next group that has cells.
    int lastRowStart = ((n - 1) / fColumns) * fColumns;
    if (i < lastRowStart) return fGroupFirstCell[static_cast<size_t>(g)] + n - 1;  // a shorter last row
    for (int32_t h = g + 1; h < GroupCount(); ++h) {
      int m = static_cast<int>(fGroups[static_cast<size_t>(h)]->Items.size());
      if (m > 0) return fGroupFirstCell[static_cast<size_t>(h)] + std::min(col, m - 1);
    }
    return -1;
  }
  if (i - fColumns >= 0) return aItem - fColumns;
  for (int32_t h = g - 1; h >= 0; --h) {
    int m = static_cast<int>(fGroups[static_cast<size_t>(h)]->Items.size());
    if (m == 0) continue;
    int lastRowStart = ((m - 1) / fColumns) * fColumns;
    // Lands in the last row of the group above, in the same column if it exists: for 10 items and
    // column 3, min(8 + 3, 9) gives 9.
    return fGroupFirstCell[static_cast<size_t>(h)] + std::min(lastRowStart + col, m - 1);
  }
  return -1;
}

// ---- zoom

int TGlyphListView::CurrentPPI() const { return fPixelsPerInch > 0 ? fPixelsPerInch : logicalDpiY(); }

void TGlyphListView::ReinitDPIAwareness(int aPixelsPerInch) {
  // Zero or a negative value returns to the widget's logical DPI, see CurrentPPI. Both cell and
  // header sizes need refreshing.
  fPixelsPerInch = aPixelsPerInch;
  UpdateCellSize();
  UpdateGroupHeaderHeight();
}

void TGlyphListView::CalcCellSize(int aFontZoom, double aGridZoom, int aPixelsPerInch, double& aWidth,
                                  double& aHeight) {
  // Size depends on the product of font and grid zoom, which is what lets ChangeFontZoom trade one
  // against the other. The 10 pixels are extra room at 96 PPI and scale with it, so 192 PPI
  // doubles the whole result.
  aWidth = (aFontZoom * kCellWidthFactor * aGridZoom + 10) * aPixelsPerInch / 96;
  aHeight = (aFontZoom * kCellHeightFactor * aGridZoom + 10) * aPixelsPerInch / 96;
}

// Recomputes the cell size from zoom, PPI and captions, and lays out again only if it really
// changed. Call it after changing any of these.
void TGlyphListView::UpdateCellSize() {
  double w, h;
  CalcCellSize(fFontZoomFactor, fGridZoomFactor, CurrentPPI(), w, h);
  if (fPainter) fPainter->DropCaptionHeight();
  if (fCaptionsVisible && fPainter) h += fPainter->CaptionHeight(*this);
  // The stored sizes are whole pixels, so rounding alone makes a difference of up to 0.5, which
  // must not count as a change. With a stored width of 60, 60.7 is left alone, while 60.8 gives
  // 61.
  if (std::abs(fCellWidth - w) > 0.75 || std::abs(fCellHeight - h) > 0.75) {
    // The minimum of 1 matters because hit testing and painting divide by these sizes.
    fCellWidth = std::max(1, RoundHalfEven(w));
    fCellHeight = std::max(1, RoundHalfEven(h));
    if (fPainter) fPainter->MarkTextHeightDirty();
    Relayout();
    // Keeps the user's place by putting the first selected cell, or else the focused one, at the
    // top. It has to follow Relayout, which renews the group tops and the scroll range.
    int32_t item = -1;
    for (size_t i = 0; i < fSelected.size() && item < 0; ++i)
      if (fSelected[i]) item = static_cast<int32_t>(i);
    if (item < 0) item = fFocus;
    if (item >= 0) SetVerticalOffset(CellBounds(item).top());
  }
}

int TGlyphListView::GroupHeaderHeightFor(int aTextHeight) {
  // Text height plus 2, but no less than 21: 18 gives 20 and becomes 21, while 25 gives 27.
  int h = aTextHeight + 2;
  return h > 20 ? h : 21;
}

void TGlyphListView::UpdateGroupHeaderHeight() {
  if (!fShowGroupHeaders) {
    // A zero margin is also what tells paintEvent to draw no bands.
    fGroupTopMargin = 0;
  } else {
    QFontMetrics fm(font());
    int textHeight = fm.boundingRect(QRect(0, 0, 10000, 1000), Qt::TextSingleLine, "VFIOGRTJ$tgkfdvs4~#)MF_=").height();
    fGroupTopMargin = GroupHeaderHeightFor(textHeight);
  }
  Relayout();
  Repaint();
}

// Enlarges the glyphs while the cells keep their size, by adjusting the grid factor the opposite
// way. Going from 20 to 25 with a grid factor of 1 gives 1 / 1.25 = 0.8, and 25 * 0.8 is still 20.
// A step that would push the grid factor outside 0.2 to 5 is dropped entirely.
void TGlyphListView::ChangeFontZoom(int aValue) {
  aValue = std::clamp(aValue, kMinFontZoom, kMaxFontZoom);
  double g = fGridZoomFactor / (static_cast<double>(aValue) / fFontZoomFactor);
  if (g < 0.2 || g > 5) return;
  // The grid factor goes first because only SetFontZoomFactor recomputes the cell size, and it
  // needs both new values.
  SetGridZoomFactor(g);
  SetFontZoomFactor(aValue);
}

void TGlyphListView::ZoomFont(TZoomAction aAction) {
  if (!fZoomEnabled) return;
  switch (aAction) {
    case TZoomAction::zaZoomIn: ChangeFontZoom(fFontZoomFactor + 1); break;
    case TZoomAction::zaZoomOut: ChangeFontZoom(fFontZoomFactor - 1); break;
    case TZoomAction::zaZoomReset: ResetFontSize(); break;
  }
  // Runs even if the zoom was already at its limit and nothing changed.
  if (OnZoomChanged) OnZoomChanged();
}

void TGlyphListView::ZoomGrid(TZoomAction aAction) {
  if (!fZoomEnabled) return;
  if (aAction == TZoomAction::zaZoomReset) {
    // ZoomFont already reports the change, so returning here avoids a second callback.
    ZoomFont(TZoomAction::zaZoomReset);
    return;
  }
  // Leaves the grid factor alone, so glyphs and cells grow or shrink together, unlike in ZoomFont.
  SetFontZoomFactor(fFontZoomFactor + (aAction == TZoomAction::zaZoomIn ? 1 : -1));
  if (OnZoomChanged) OnZoomChanged();
}

void TGlyphListView::ResetFontSize() {
  SetGridZoomFactor(1);
  // The cell size follows F even when F already is the default.
  if (fFontZoomFactor == kDefaultFontZoom) UpdateCellSize();
  SetFontZoomFactor(kDefaultFontZoom);
}

void TGlyphListView::SetFontZoomFactor(int aValue) {
  // The width check lets the first call through while no cell size exists yet, even if the zoom
  // value is unchanged.
  if (aValue == fFontZoomFactor && fCellWidth > 0) return;
  fFontZoomFactor = std::clamp(aValue, kMinFontZoom, kMaxFontZoom);
  UpdateCellSize();
  Repaint();
}

// Doesn't recompute the cell size. ChangeFontZoom and ResetFontSize do that afterwards, and a new
// caller must do the same.
void TGlyphListView::SetGridZoomFactor(double aValue) {
  if (aValue == fGridZoomFactor) return;
  fGridZoomFactor = aValue;
  SettingChanged();
}

// ---- display properties

void TGlyphListView::Repaint() {
  // A request made inside a bracket isn't remembered; it takes effect only if the outermost
  // EndUpdate is given true.
  if (fUpdateCount == 0) viewport()->update();
}

void TGlyphListView::SettingChanged() {
  if (fPainter) fPainter->SettingsChanged();
  Repaint();
}

void TGlyphListView::SetAutoCaption(bool aValue) {
  if (aValue != fAutoCaption) fAutoCaption = aValue, SettingChanged();
}
void TGlyphListView::SetCaptionType(TGlyphCaptionType aValue) {
  if (aValue != fCaptionType) fCaptionType = aValue, SettingChanged();
}
// A symbol font hides the samples without changing the setting, so they return with the next font
// that isn't one.
bool TGlyphListView::ShowSamples() const { return fShowSamples && !(fFontContainer && fFontContainer->IsSymbol()); }
int32_t TGlyphListView::PaletteIndex() const { return fFontContainer ? fFontContainer->ColorPaletteIndex() : 0; }

// Uses the background of the font's current palette, and white if there is no font or the palette
// index isn't valid.
QColor TGlyphListView::ColorBackground() const {
  if (!fFontContainer) return Qt::white;
  TPalettesList& palettes = fFontContainer->Palettes();
  const int32_t index = fFontContainer->ColorPaletteIndex();
  return palettes.ValidIndex(index) ? QColor::fromRgba(palettes.Items(index).BackgroundColor) : QColor(Qt::white);
}

void TGlyphListView::SetShowSamples(bool aValue) {
  if (aValue != fShowSamples) fShowSamples = aValue, SettingChanged();
}
void TGlyphListView::SetFilledOutlines(bool aValue) {
  if (aValue != fFilledOutlines) fFilledOutlines = aValue, SettingChanged();
}
void TGlyphListView::SetGlyphDrawMode(TGlyphDrawMode aValue) {
  if (aValue != fGlyphDrawMode) fGlyphDrawMode = aValue, SettingChanged();
}
void TGlyphListView::SetGlyphOutlineMode(TGlyphOutlineMode aValue) {
  if (aValue != fGlyphOutlineMode) fGlyphOutlineMode = aValue, SettingChanged();
}
void TGlyphListView::SetSampleFont(const std::string& aValue) {
  if (aValue != fSampleFont) fSampleFont = aValue, SettingChanged();
}
void TGlyphListView::SetCaptionsVisible(bool aValue) {
  if (aValue == fCaptionsVisible) return;
  fCaptionsVisible = aValue;
  // The caption height is part of the cell height, so rows move when captions are switched.
  UpdateCellSize();
  Repaint();
}
void TGlyphListView::SetShowGroupHeaders(bool aValue) {
  if (aValue == fShowGroupHeaders) return;
  fShowGroupHeaders = aValue;
  UpdateGroupHeaderHeight();
}
// Also sets the outline mode, replacing whatever SetGlyphOutlineMode chose before. There is no
// check for an equal value, so a repeated call still resets the mode and notifies the painter.
void TGlyphListView::SetOpenContours(TOpenContours aValue) {
  fOpenContours = aValue;
  if (aValue == TOpenContours::ocSingleStroke || aValue == TOpenContours::ocDoubleStroke)
    SetGlyphOutlineMode(TGlyphOutlineMode::gomFMX_OpenContours);
  else
    fGlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
  SettingChanged();
}

void TGlyphListView::StyleChanged() {
  setPalette(QApplication::palette());
  SettingChanged();
}

QColor TGlyphListView::TextColor(const QColor& aColor) {
  // Compares without alpha, because rgb() reports every colour as opaque. A translucent white is
  // therefore replaced too, by an opaque 0xFEFEFE.
  return aColor.rgb() == QColor(Qt::white).rgb() ? QColor(0xFE, 0xFE, 0xFE) : aColor;
}

void TGlyphListView::SetPainter(std::unique_ptr<IGlyphListCellPainter> aPainter) {
  fPainter = std::move(aPainter);
  // The painter supplies the caption height, so a new one can change the cell size. Null is
  // accepted, and paintEvent then draws plain frames.
  UpdateCellSize();
  Repaint();
}

std::string TGlyphListView::CellHint(int32_t aItem) const {
  TAbstractRowData* data = GetRowData(aItem);
  return data ? data->GetHint(fLayerInstance->Layer()) : std::string();
}

// ---- painting

void TGlyphListView::PaintGroupBand(QPainter& aPainter, const QRect& aRect, const TEasyGroupUnicodeBlock& aGroup) {
  QStyleOptionHeader option;
  option.initFrom(this);
  // The section is drawn one pixel taller than the band, reaching into the first cell row, which
  // is painted after it. The caption uses the original rectangle.
  option.rect = aRect.adjusted(0, 0, 0, 1);
  option.state |= QStyle::State_Raised;
  option.position = QStyleOptionHeader::OnlyOneSection;
  style()->drawControl(QStyle::CE_HeaderSection, &option, &aPainter, this);
  aPainter.setPen(TextColor(palette().color(QPalette::ButtonText)));
  aPainter.drawText(aRect.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QString::fromStdString(aGroup.Caption));
}

// Draws only the groups and rows that touch the exposed rectangle, so the cost follows the visible
// area and not the number of glyphs.
void TGlyphListView::paintEvent(QPaintEvent* aEvent) {
  QPainter p(viewport());
  const QRect clip = aEvent->rect();
  p.fillRect(clip, palette().color(QPalette::Base));
  if (fGroups.empty()) return;
  const int offset = VerticalOffset();
  const int top = clip.top() + offset, bottom = clip.bottom() + offset;
  // Starts at the last group whose top is at or above the exposed area; the groups before it end
  // above that area.
  auto it = std::upper_bound(fGroupTop.begin(), fGroupTop.end(), top);
  size_t g = it == fGroupTop.begin() ? 0 : static_cast<size_t>(it - fGroupTop.begin()) - 1;
  const QColor border = palette().color(QPalette::Mid);
  const QColor highlight = palette().color(QPalette::Highlight);
  for (; g < fGroups.size() && fGroupTop[g] <= bottom; ++g) {
    const TEasyGroupUnicodeBlock& group = *fGroups[g];
    const int groupTop = fGroupTop[g] - offset;
    if (fGroupTopMargin > 0) PaintGroupBand(p, QRect(0, groupTop, viewport()->width(), fGroupTopMargin), group);
    const int n = static_cast<int>(group.Items.size());
    if (n == 0) continue;
    const int cellsTop = fGroupTop[g] + fGroupTopMargin;
    // With cells starting at 521, a cell height of 60 and an exposed range of 600 to 799, the rows
    // run from 79 / 60 = 1 to 278 / 60 = 4. The lower bound of 0 covers an exposed area that
    // begins above the cells.
    int firstRow = std::max(0, (top - cellsTop) / fCellHeight);
    int lastRow = std::min((n - 1) / fColumns, (bottom - cellsTop) / fCellHeight);
    for (int row = firstRow; row <= lastRow; ++row) {
      for (int col = 0; col < fColumns; ++col) {
        int i = row * fColumns + col;
        if (i >= n) break;
        int32_t item = fGroupFirstCell[g] + i;
        QRect r(col * fCellWidth, cellsTop + row * fCellHeight - offset, fCellWidth, fCellHeight);
        TGlyphCellState state{IsSelected(item), item == fFocus, item == fHotItem};
        // While the font is mutating on another thread only borders and focus are drawn.
        bool mutating = fFontContainer && fFontContainer->IsMutating();
        if (fPainter && !mutating) {
          fPainter->PaintCell(p, r, *group.Items[static_cast<size_t>(i)], state, *this);
          continue;
        }
        // The plain drawing also serves when no painter is set.
        QRect inner = r.adjusted(2, 2, -3, -3);
        if (state.Selected) p.fillRect(inner, highlight.lighter(160));
        p.setPen(state.Selected ? highlight : border);
        p.drawRect(inner);
        if (state.Focused) {
          QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
          p.setPen(pen);
          p.drawRect(r.adjusted(1, 1, -2, -2));
        }
      }
    }
  }
}

void TGlyphListView::resizeEvent(QResizeEvent* aEvent) {
  QAbstractScrollArea::resizeEvent(aEvent);
  Relayout();
}

// Repaints the whole viewport instead of shifting its pixels. This bypasses Repaint, so scrolling
// shows even within an update bracket.
void TGlyphListView::scrollContentsBy(int, int) { viewport()->update(); }

void TGlyphListView::changeEvent(QEvent* aEvent) {
  QAbstractScrollArea::changeEvent(aEvent);
  if (aEvent->type() == QEvent::FontChange) {
    // A font change can affect both the caption part of a cell and the group header.
    UpdateCellSize();
    UpdateGroupHeaderHeight();
  }
}

// ---- mouse and keys

void TGlyphListView::mousePressEvent(QMouseEvent* aEvent) {
  setFocus(Qt::MouseFocusReason);
  fHintWindow->hide();
  const QPoint pos = aEvent->position().toPoint();
  int32_t item = GetItemAt(pos.x(), pos.y());
  fPressPos = pos;
  fPressItem = -1;
  const Qt::KeyboardModifiers mods = fMultiSelect ? aEvent->modifiers() : Qt::NoModifier;
  if (aEvent->button() == Qt::RightButton) {
    if (item >= 0) {
      BeginUpdate();
      // A right click on a selected cell keeps the whole selection, so a menu can act on all of
      // it. A click elsewhere selects just that cell, and one on empty space changes nothing.
      if (!IsSelected(item)) {
        SelectOnly(item);
        fAnchor = item;
      }
      SetFocusedItem(item);
      EndUpdate(true);
    }
    // Called after the bracket is closed, so the selection callback has already run when the menu
    // handler starts.
    if (OnContextMenu) OnContextMenu(pos);
    return;
  }
  if (aEvent->button() != Qt::LeftButton) return;
  BeginUpdate();
  if (item < 0) {
    if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier))) ClearSelection();
  } else if (mods & Qt::ShiftModifier) {
    SelectRange(fAnchor >= 0 ? fAnchor : item, item);
    SetFocusedItem(item);
  } else if (mods & Qt::ControlModifier) {
    SetSelected(item, !IsSelected(item));
    fAnchor = item;
    SetFocusedItem(item);
  } else {
    // A click inside a multiple selection must not reduce it yet, or several glyphs could never be
    // dragged together; mouseReleaseEvent does so if no drag followed.
    if (!IsSelected(item)) SelectOnly(item);
    fPressItem = item;  // a plain click on a selected cell may start a drag; the release selects it alone
    fAnchor = item;
    SetFocusedItem(item);
  }
  EndUpdate(true);
}

void TGlyphListView::mouseMoveEvent(QMouseEvent* aEvent) {
  const QPoint pos = aEvent->position().toPoint();
  if ((aEvent->buttons() & Qt::LeftButton) && fPressItem >= 0 &&
      (pos - fPressPos).manhattanLength() >= QApplication::startDragDistance()) {
    int32_t item = fPressItem;
    // Cleared before the drag starts, so the same press can't start another, and the release
    // handler won't collapse the dragged selection.
    fPressItem = -1;
    if (IsSelected(item)) StartDrag();
    return;
  }
  int32_t item = GetItemAt(pos.x(), pos.y());
  // The hint belongs to the previous cell, so it is hidden as soon as the pointer reaches another
  // one or leaves the cells.
  if (item != fHotItem) {
    fHotItem = item;
    setToolTip(QString());
    fHintWindow->hide();
  }
}

void TGlyphListView::mouseReleaseEvent(QMouseEvent* aEvent) {
  if (aEvent->button() == Qt::LeftButton && fPressItem >= 0 && !(aEvent->modifiers() & Qt::ControlModifier)) {
    // fPressItem is still set only after a plain press that led to no drag, so the click now
    // selects its cell alone.
    if (fSelectedCount > 1) SelectOnly(fPressItem);
  }
  fPressItem = -1;
}

void TGlyphListView::mouseDoubleClickEvent(QMouseEvent* aEvent) {
  const QPoint pos = aEvent->position().toPoint();
  int32_t item = GetItemAt(pos.x(), pos.y());
  if (aEvent->button() == Qt::LeftButton && item >= 0 && OnItemDblClick) OnItemDblClick(item);
}

void TGlyphListView::StartDrag() {
  TDraggedGlyphs glyphs;
  glyphs.FontId = fFontContainer ? fFontContainer->FontId() : 0;
  // Cells without a glyph are left out, so the drag may carry fewer entries than there are
  // selected cells. A glyph shown in several selected cells is listed once for each.
  for (int32_t item : SelectedItems())
    if (TGlyphContainer* g = CellGlyph(item)) glyphs.GlyphIndexes.push_back(g->GlyphIndex());
  auto* drag = new QDrag(this);
  drag->setMimeData(CreateGlyphListMimeData(glyphs));
  // exec() returns only when the drag is over, so the flag is set for exactly that time.
  fIsDragging = true;
  drag->exec(Qt::CopyAction, Qt::CopyAction);
  fIsDragging = false;
}

void TGlyphListView::wheelEvent(QWheelEvent* aEvent) {
  if (aEvent->modifiers() & Qt::ControlModifier) {
    TZoomAction action = aEvent->angleDelta().y() < 1 ? TZoomAction::zaZoomOut : TZoomAction::zaZoomIn;
    // Ctrl with the wheel resizes glyphs and cells together; adding Shift resizes the glyphs
    // within cells of the same size. The plus and minus keys use Shift the same way.
    if (aEvent->modifiers() & Qt::ShiftModifier) ZoomFont(action);
    else ZoomGrid(action);
    aEvent->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(aEvent);
}

void TGlyphListView::keyPressEvent(QKeyEvent* aEvent) {
  const int key = aEvent->key();
  const bool shift = aEvent->modifiers() & Qt::ShiftModifier;
  // The zoom keys are used up here, before OnKeyAction, so that callback never sees them.
  if (key == Qt::Key_0) {
    ZoomFont(TZoomAction::zaZoomReset);
    return;
  }
  if (key == Qt::Key_Plus || key == Qt::Key_Equal) {
    shift ? ZoomFont(TZoomAction::zaZoomIn) : ZoomGrid(TZoomAction::zaZoomIn);
    return;
  }
  if (key == Qt::Key_Minus || key == Qt::Key_Underscore) {
    shift ? ZoomFont(TZoomAction::zaZoomOut) : ZoomGrid(TZoomAction::zaZoomOut);
    return;
  }
  // The callback doesn't end the handling: the navigation keys below still act after it returns.
  if (OnKeyAction) OnKeyAction(*aEvent);
  const Qt::KeyboardModifiers mods = aEvent->modifiers();
  const int32_t focus = fFocus >= 0 ? fFocus : 0;
  if (fCells.empty()) return QAbstractScrollArea::keyPressEvent(aEvent);
  switch (key) {
    case Qt::Key_Left: MoveFocus(std::max(0, focus - 1), mods); return;
    case Qt::Key_Right: MoveFocus(std::min(CellCount() - 1, focus + 1), mods); return;
    // Without a focus, both Down and Up go to the first cell.
    case Qt::Key_Down: MoveFocus(fFocus < 0 ? 0 : CellBelow(focus, 1), mods); return;
    case Qt::Key_Up: MoveFocus(fFocus < 0 ? 0 : CellBelow(focus, -1), mods); return;
    case Qt::Key_Home: MoveFocus(0, mods); return;
    case Qt::Key_End: MoveFocus(CellCount() - 1, mods); return;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
      QRect r = CellBounds(focus);
      // Moves by whole rows, at least one: a 250 pixel viewport with 60 pixel cells gives a step
      // of 240. Starting from the cell's centre keeps the target point away from cell edges.
      int step = std::max(fCellHeight, (viewport()->height() / fCellHeight) * fCellHeight);
      int y = r.center().y() + (key == Qt::Key_PageDown ? step : -step);
      y = std::clamp(y, 0, std::max(0, fContentHeight - 1));
      int32_t target = GetItemNear(r.center().x(), y - VerticalOffset());
      // If the target point hits no cell, page down goes to the last cell of the list and page up
      // to the first.
      if (target < 0) target = key == Qt::Key_PageDown ? CellCount() - 1 : 0;
      MoveFocus(target, mods);
      return;
    }
    case Qt::Key_Space:
      if ((mods & Qt::ControlModifier) && fMultiSelect) {
        // Toggles the focused cell without moving focus or anchor, which lets Ctrl with the arrows
        // and Space pick scattered cells.
        SetSelected(focus, !IsSelected(focus));
        return;
      }
      break;
    case Qt::Key_A:
      if (mods & Qt::ControlModifier) {
        SelectAll();
        return;
      }
      break;
    default: break;
  }
  QAbstractScrollArea::keyPressEvent(aEvent);
}

bool TGlyphListView::viewportEvent(QEvent* aEvent) {
  if (aEvent->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(aEvent);
    int32_t item = GetItemAt(help->pos().x(), help->pos().y());
    fHotItem = item;
    if (item >= 0) {
      setToolTip(QString::fromStdString(CellHint(item)));
      fHintWindow->ActivateHint(help->globalPos(), GetRowData(item));
    } else {
      setToolTip(QString());
      fHintWindow->hide();
    }
    // Marks the event as handled, so Qt's default tooltip doesn't appear next to the hint window.
    return true;
  }
  if (aEvent->type() == QEvent::Leave) fHintWindow->hide();
  return QAbstractScrollArea::viewportEvent(aEvent);
}

// ---------------------------------------------------------------- position helper

void TFontOverViewFrmPositionHelper::Store(bool aStoreFocus) {
  if (aStoreFocus) fFocusStore = true;
  fOffset = 0;
  fStored = nullptr;
  int32_t item = fListView->GetItemNear(0, 0);
  if (item < 0) return;
  int32_t found = -1;
  // Looks for an unselected cell from the top one onwards, then backwards. If all cells are
  // selected, nothing is stored and Restore leaves the view alone.
  for (int32_t i = item; i < fListView->CellCount(); ++i)
    if (!fListView->IsSelected(i)) {
      found = i;
      break;
    }
  if (found < 0)
    for (int32_t i = item; i >= 0; --i)
      if (!fListView->IsSelected(i)) {
        found = i;
        break;
      }
  if (found < 0) return;
  // Scrolled to 530 with the cell's top at 521 gives 9. An anchor cell lower down, at 581, gives
  // -51, and Restore puts it back 51 pixels below the top edge.
  fOffset = fListView->VerticalOffset() - fListView->CellBounds(found).top();
  fStored = fListView->CellGlyph(found);
}

// Finds the stored glyph by comparing pointers and scrolls it back to its old distance from the
// top. If the glyph is gone, the scroll step is skipped but the focus step still runs. The stored
// state is cleared at the end, so each Store serves one Restore.
void TFontOverViewFrmPositionHelper::Restore() {
  if (fStored) {
    for (int32_t i = 0; i < fListView->CellCount(); ++i)
      if (fListView->CellGlyph(i) == fStored) {
        fListView->ForceNodeIntoViewByPosition(i, TItemViewPosition::ivpTop, fOffset);
        break;
      }
    if (fFocusStore) {
      // GroupsRebuilt drops the selection, so after a rebuild this step works only if cells were
      // selected again before Restore.
      int32_t first = -1;
      for (int32_t i = 0; i < fListView->CellCount() && first < 0; ++i)
        if (fListView->IsSelected(i)) first = i;
      if (first >= 0) {
        fListView->ScrollNodeIntoView(first);
        // An existing focus is kept; only a missing one, together with the anchor, is set to the
        // first selected cell.
        if (fListView->FocusedItem() < 0) {
          fListView->SetFocusedItem(first);
          fListView->SetAnchorItem(first);
        }
      }
    }
  }
  fStored = nullptr;
  fFocusStore = false;
}

}  // namespace vc
