#pragma once
// The glyph grid of the font overview: the rows of one result set as cells,
// in groups with a caption band, ordered by the list's sorter.
//
// Layout is arithmetic: every group is its header band (GroupTopMargin
// pixels) and then rows of max(1, viewport width div cell width) cells;
// group tops are prefix sums, so painting finds the first visible group by a
// binary search and touches visible cells only. Cells are addressed by
// their display position (0 .. CellCount - 1, groups in order); -1 is no
// cell. The selection is a bit per display position with a focused cell and
// an anchor; clicks (Shift, Ctrl, right button), arrows, Home/End and the
// page keys change it. Selection reports are deferred inside an update
// bracket and given once after the outermost EndUpdate.
//
// A cell's picture comes from the cell painter the overview installs
// (IGlyphListCellPainter); without one a cell shows its border, selection
// and focus only. Glyphs dragged out of the list carry kGlyphListMimeType
// (font id and glyph indexes), copy only. Main thread only.

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_options.h"
#include "views/glyph_list_view_sorter.h"

class QMimeData;

namespace vc {

class TAbstractRowData;
class TBaseLayerInstance;
class TFontContainer;
class TGlyphContainer;
class TGlyphListEx;
class TGlyphListView;
class TResultSet;
class TRow;

enum class TZoomAction { zaZoomIn, zaZoomOut, zaZoomReset };
// Where ForceNodeIntoViewByPosition puts a cell; only the top is supported.
enum class TItemViewPosition { ivpTop, ivpCenter, ivpBottom };

// The MIME type of glyphs dragged from a glyph list: the font id (uint32),
// the number of glyphs (uint32) and the glyph indexes (int32), little endian.
inline constexpr const char* kGlyphListMimeType = "application/x-vellumcraft-glyph-list";
struct TDraggedGlyphs {
  uint32_t FontId = 0;
  std::vector<int32_t> GlyphIndexes;
};
QMimeData* CreateGlyphListMimeData(const TDraggedGlyphs& aGlyphs);
// False when the data holds no glyph list or a damaged one.
bool ReadGlyphListMimeData(const QMimeData& aData, TDraggedGlyphs& aGlyphs);

struct TGlyphCellState {
  bool Selected = false;
  bool Focused = false;
  bool Hot = false;
};

// What draws a cell (glyph, caption, bars). The list asks it for the
// caption height when it computes the cell size.
class IGlyphListCellPainter {
public:
  virtual ~IGlyphListCellPainter() = default;
  // Height of the caption below the glyph (pixels), cached by the painter.
  virtual int CaptionHeight(TGlyphListView& aList) = 0;
  // Drops the cached caption height; the next CaptionHeight measures again.
  virtual void DropCaptionHeight() = 0;
  // Marks the cached text height as outdated (the cell size changed).
  virtual void MarkTextHeightDirty() = 0;
  // A display setting, the layer, the palette or the style changed, or the
  // font changed in a way that is not one of the glyph reports below: every
  // cached picture is outdated.
  virtual void SettingsChanged() {}
  // These glyphs changed (outline, properties) or were deleted: their cached
  // pictures are outdated. Called during the font's dispatch.
  virtual void GlyphsChanged(const TGlyphListEx& /*aGlyphs*/) {}
  virtual void PaintCell(QPainter& aPainter, const QRect& aRect, const TRow& aRow, const TGlyphCellState& aState,
                         TGlyphListView& aList) = 0;
};

// The six-line hint of a cell.
class TGlyphListViewHintWindow : public QWidget {
  Q_OBJECT
public:
  // Code-point texts are cut to this many characters.
  static constexpr int kMaxCodePointsLength = 512;

  explicit TGlyphListViewHintWindow(TGlyphListView* aGlyphListView);

  // Fills the lines from aRowData (null empties them) and sizes the window.
  void BuildHintLines(const TAbstractRowData* aRowData);
  // Name, block name, description, index line, code points, additional info.
  std::vector<QString> Lines() const;
  void ActivateHint(const QPoint& aGlobalPos, const TAbstractRowData* aRowData);

protected:
  void paintEvent(QPaintEvent* aEvent) override;

private:
  const TAbstractRowData* fRowData = nullptr;
  TGlyphListView* fGlyphListView;
  int fLineHeight = 0;
  QString fGlyphName, fCharacterDescription, fUnicodeBlockName, fGlyphIndexInfo, fCodepoints, fAdditionalInfo;
};

class TGlyphListView : public QAbstractScrollArea, public IGlyphListSortTarget {
  Q_OBJECT
public:
  static constexpr int kMinFontZoom = 12;
  static constexpr int kMaxFontZoom = 128;
  static constexpr int kDefaultFontZoom = 48;
  // The two cell-size factors: the doubles just below 99/64 and 561/320.
  static constexpr double kCellWidthFactor = 1.5468749999999998;
  static constexpr double kCellHeightFactor = 1.7531249999999998;

  explicit TGlyphListView(QWidget* aParent = nullptr);
  ~TGlyphListView() override;

  // ---- content
  // Shows aFontContainer's glyphs; copies its layer instance.
  void AssignFont(TFontContainer* aFontContainer);
  TFontContainer* FontContainer() const { return fFontContainer; }
  TResultSet* ResultSet() const { return fResultSet.get(); }
  // Takes the set, hands the previous one to the garbage collector, groups
  // and sorts the new one and fills the grid; null empties the grid.
  void SetResultSet(std::unique_ptr<TResultSet> aResultSet);
  TGlyphListViewSorter& Sorter() const { return *fSorter; }
  // Grows by one every time the groups are rebuilt.
  int64_t RebuildCount() const { return fRebuildCount; }
  TBaseLayerInstance& LayerInstance() const { return *fLayerInstance; }
  // Re-lays the grid.
  void Rebuild();

  // ---- cells
  int32_t CellCount() const { return static_cast<int32_t>(fCells.size()); }
  TRow* CellRow(int32_t aItem) const;
  // The row data of a cell; null for -1.
  TAbstractRowData* GetRowData(int32_t aItem) const;
  TGlyphContainer* CellGlyph(int32_t aItem) const;
  int32_t GroupCount() const { return static_cast<int32_t>(fGroups.size()); }
  const TEasyGroupUnicodeBlock& Group(int32_t aIndex) const { return *fGroups.at(static_cast<size_t>(aIndex)); }
  // The group holding a cell.
  int32_t GroupOfCell(int32_t aItem) const;
  int32_t FirstCellOfGroup(int32_t aGroup) const { return fGroupFirstCell.at(static_cast<size_t>(aGroup)); }

  // ---- update bracket
  void BeginUpdate() override;
  void EndUpdate(bool aInvalidate = true) override;
  int UpdateCount() const { return fUpdateCount; }

  // ---- selection
  int32_t SelectedCount() const { return fSelectedCount; }
  bool IsSelected(int32_t aItem) const;
  void SetSelected(int32_t aItem, bool aValue);
  void ClearSelection();
  void SelectAll();
  void InvertSelection();
  // The selected cells in display order.
  std::vector<int32_t> SelectedItems() const;
  int32_t FocusedItem() const { return fFocus; }
  // Focuses the cell (-1 none) and scrolls it into view.
  void SetFocusedItem(int32_t aItem);
  int32_t AnchorItem() const { return fAnchor; }
  void SetAnchorItem(int32_t aItem) { fAnchor = aItem; }
  // Selects only the first cell; it becomes focused and the anchor.
  void SelectFirst();
  // Without multiple selection a click, a key or a select-all never selects
  // more than the one cell (on by default).
  bool MultiSelect() const { return fMultiSelect; }
  void SetMultiSelect(bool aValue);
  // A selection-change bracket: one report at its end.
  void BeginSelectionUpdate() { BeginUpdate(); }
  void EndSelectionUpdate() { EndUpdate(true); }

  // ---- geometry (view coordinates: the viewport's)
  int CellWidth() const { return fCellWidth; }
  int CellHeight() const { return fCellHeight; }
  int GroupTopMargin() const { return fGroupTopMargin; }
  int ColumnCount() const { return fColumns; }
  int VerticalOffset() const;
  void SetVerticalOffset(int aValue);
  // The cell's rectangle in content coordinates (offset 0).
  QRect CellBounds(int32_t aItem) const;
  // The cell's rectangle in view coordinates.
  QRect GetItemRect(int32_t aItem) const;
  int32_t GetItemAt(int aX, int aY) const;
  // GetItemAt, and when the point is in a group but on no cell, once more
  // one header height lower.
  int32_t GetItemNear(int aX, int aY) const;
  bool IsItemInView(int32_t aItem, bool aAllowPartial) const;
  // -1 means the focused cell. Makes the cell visible; a cell of a group's
  // first row near the header brings the header into view too.
  void ScrollNodeIntoView(int32_t aItem = -1);
  // Raises Exception for any position but the top.
  void ForceNodeIntoViewByPosition(int32_t aItem, TItemViewPosition aPosition, int aOffset);
  int32_t ActiveGroupIndex() const { return fActiveGroupIndex; }
  void SetActiveGroupIndex(int32_t aIndex);

  // ---- zoom and cell size
  int FontZoomFactor() const { return fFontZoomFactor; }
  void SetFontZoomFactor(int aValue);
  double GridZoomFactor() const { return fGridZoomFactor; }
  void SetGridZoomFactor(double aValue);
  void ZoomFont(TZoomAction aAction);
  void ZoomGrid(TZoomAction aAction);
  void ResetFontSize();
  bool ZoomEnabled() const { return fZoomEnabled; }
  void SetZoomEnabled(bool aValue) { fZoomEnabled = aValue; }
  // The pixels per inch the sizes follow (the screen's until set).
  int CurrentPPI() const;
  void ReinitDPIAwareness(int aPixelsPerInch);
  void UpdateCellSize();
  void UpdateGroupHeaderHeight();
  // The cell size for the factors at a density, before caption height and
  // rounding: w = (F * 1.547 * G + 10) * PPI / 96 and the same for h.
  static void CalcCellSize(int aFontZoom, double aGridZoom, int aPixelsPerInch, double& aWidth, double& aHeight);
  // The header margin for a measured caption text height.
  static int GroupHeaderHeightFor(int aTextHeight);
  // Pure white text is drawn in 0xFEFEFE.
  static QColor TextColor(const QColor& aColor);

  // ---- display properties (each repaints on a change)
  bool AutoCaption() const { return fAutoCaption; }
  void SetAutoCaption(bool aValue);
  TGlyphCaptionType CaptionType() const { return fCaptionType; }
  void SetCaptionType(TGlyphCaptionType aValue);
  bool ShowSamples() const;
  // The font's colour palette index (0 without a font).
  int32_t PaletteIndex() const;
  // The background colour of that palette; white when the font has none.
  QColor ColorBackground() const;
  void SetShowSamples(bool aValue);
  bool FilledOutlines() const { return fFilledOutlines; }
  void SetFilledOutlines(bool aValue);
  TGlyphDrawMode GlyphDrawMode() const { return fGlyphDrawMode; }
  void SetGlyphDrawMode(TGlyphDrawMode aValue);
  TGlyphOutlineMode GlyphOutlineMode() const { return fGlyphOutlineMode; }
  void SetGlyphOutlineMode(TGlyphOutlineMode aValue);
  const std::string& SampleFont() const { return fSampleFont; }
  void SetSampleFont(const std::string& aValue);
  bool CaptionsVisible() const { return fCaptionsVisible; }
  void SetCaptionsVisible(bool aValue);
  bool ShowGroupHeaders() const { return fShowGroupHeaders; }
  void SetShowGroupHeaders(bool aValue);
  TOpenContours OpenContours() const { return fOpenContours; }
  void SetOpenContours(TOpenContours aValue);
  void StyleChanged();

  // ---- painter and events
  IGlyphListCellPainter* Painter() const { return fPainter.get(); }
  void SetPainter(std::unique_ptr<IGlyphListCellPainter> aPainter);
  // Selection or focus changed (outside update brackets).
  std::function<void()> OnSelectionsChanged;
  std::function<void(int32_t aItem)> OnItemDblClick;
  std::function<void()> OnZoomChanged;
  // Keys the list does not handle for zoom, before its own navigation.
  std::function<void(QKeyEvent& aEvent)> OnKeyAction;
  // A right click or the menu key, at a viewport position.
  std::function<void(const QPoint& aPos)> OnContextMenu;
  bool IsDragging() const { return fIsDragging; }
  TGlyphListViewHintWindow& HintWindow() const { return *fHintWindow; }
  // The hint text of a cell (its row's hint for the current layer).
  std::string CellHint(int32_t aItem) const;

  // ---- IGlyphListSortTarget
  TGroupedVirtualResultSet* GroupSet() const override { return fGroupSet.get(); }
  TEasyGroups& EasyGroups() override { return fGroups; }
  void GroupsRebuilt() override;
  void CellsReordered(const std::vector<int32_t>& aOldPosition) override;

protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void mouseReleaseEvent(QMouseEvent* aEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* aEvent) override;
  void wheelEvent(QWheelEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;
  bool viewportEvent(QEvent* aEvent) override;
  void changeEvent(QEvent* aEvent) override;
  void scrollContentsBy(int aDx, int aDy) override;

private:
  void Relayout();
  void UpdateScrollBars();
  void RebuildCells();
  void ChangeFontZoom(int aValue);
  void NotifySelectionChanged();
  void SelectRange(int32_t aFrom, int32_t aTo);
  void SelectOnly(int32_t aItem);
  void MoveFocus(int32_t aItem, Qt::KeyboardModifiers aModifiers);
  int32_t CellBelow(int32_t aItem, int aDirection) const;
  int GroupHeight(int32_t aGroup) const;
  void StartDrag();
  void PaintGroupBand(QPainter& aPainter, const QRect& aRect, const TEasyGroupUnicodeBlock& aGroup);
  void Repaint();
  // A display setting changed: the painter drops its cached values, then a repaint.
  void SettingChanged();

  TFontContainer* fFontContainer = nullptr;  // not owned
  std::unique_ptr<TResultSet> fResultSet;
  std::unique_ptr<TGroupedVirtualResultSet> fGroupSet;
  std::unique_ptr<TGlyphListViewSorter> fSorter;
  std::unique_ptr<IGlyphListCellPainter> fPainter;
  std::unique_ptr<TBaseLayerInstance> fLayerInstance;
  TGlyphListViewHintWindow* fHintWindow;  // a child window

  TEasyGroups fGroups;
  std::vector<TRow*> fCells;              // display order
  std::vector<int32_t> fGroupFirstCell;   // per group, its first display position
  std::vector<int> fGroupTop;             // per group, its top (content coordinates)
  int fContentHeight = 0;
  int fColumns = 1;

  std::vector<bool> fSelected;
  int32_t fSelectedCount = 0;
  int32_t fFocus = -1;
  int32_t fAnchor = -1;
  int32_t fHotItem = -1;
  int32_t fActiveGroupIndex = -1;

  int64_t fRebuildCount = 0;
  int fUpdateCount = 0;
  bool fMultiSelect = true;
  int fSelUpdateCount = 0;
  bool fDestroying = false;

  bool fAutoCaption = false;
  double fGridZoomFactor = 1.0;
  int fFontZoomFactor = kDefaultFontZoom;
  bool fFilledOutlines = true;
  TGlyphDrawMode fGlyphDrawMode = TGlyphDrawMode::gdmColorIfAvailable;
  bool fShowSamples = true;
  TGlyphCaptionType fCaptionType = TGlyphCaptionType::gctGlyphName;
  bool fCaptionsVisible = true;
  bool fShowGroupHeaders = true;
  bool fZoomEnabled = true;
  TGlyphOutlineMode fGlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
  TOpenContours fOpenContours = TOpenContours::ocClose;
  std::string fSampleFont;
  int fPixelsPerInch = 0;  // 0: the screen's
  int fCellWidth = 0;
  int fCellHeight = 0;
  int fGroupTopMargin = 21;

  QPoint fPressPos;
  int32_t fPressItem = -1;
  bool fIsDragging = false;
};

// Keeps the first visible glyph in place across a rebuild of the list: an
// unselected cell near the top (commands act on the selected glyphs, whose
// cells may move or go) and its distance to the scroll offset.
class TFontOverViewFrmPositionHelper {
public:
  explicit TFontOverViewFrmPositionHelper(TGlyphListView* aListView) : fListView(aListView) {}

  void Store(bool aStoreFocus);
  void Restore();
  TGlyphContainer* StoredGlyph() const { return fStored; }
  int Offset() const { return fOffset; }

private:
  TGlyphListView* fListView;  // not owned
  bool fFocusStore = false;
  TGlyphContainer* fStored = nullptr;
  int fOffset = 0;
};

}  // namespace vc
