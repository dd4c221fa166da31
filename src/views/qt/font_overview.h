#pragma once
// The font overview document: one per open font, a page of the main
// window's document area (TDockPanelFont) holding TFrameFont, which shows
// the category tree (FrameCategory1) beside the glyph list of the selected
// category (fGlyphListView in Panel1), split by splCategory.
//
// The frame owns the font document (TTrueTypeFontManager) from the moment
// it is given one (SetFontManager) and listens to its font's change events
// through a forwarding listener registered then and removed first in the
// destructor. The handlers collect what has to be refreshed
// (TFontInvalidateEvents); EndDispatch brings categories, list, selection,
// scroll position and caption up to date once per outermost change.
//
// The frame reaches the main window only through IFontDocumentHost (tabs,
// docking, queued close, saving its project, activation, settings) and its
// glyph windows through IOverviewGlyphWindow. Main thread only.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/activepanelinfo.h"
#include "fontdata/font_data_types.h"
#include "model/fontcontainer.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "views/category_search.h"
#include "views/glyph_list_view_sorter.h"

class QSplitter;

namespace vc {

class TAbstractCategory;
class TAppSettings;
class TBaseLayer;
class TChromeTab;
class TDockPanelFont;
class TFontContainer;
class TFontOverViewFrmPositionHelper;
class TFontOverViewFrmSelectionHelper;
class TFontOverViewFrmSearchHelper;
class TFrameFontSearch;
class TFrameCategory;
struct TCategoryGlyphDrop;
class TFrameFont;
class TFrameGlyph;
class IGlyphWindowHost;
class TGlyphListEx;
class TGlyphListView;
class TGlyphRun;
class TTrueTypeFontManager;
class TVarTuple;

// What an overview needs of the main window. TChromeTab is the main
// window's record of one document tab; the overview only keeps it.
class IFontDocumentHost {
public:
  virtual ~IFontDocumentHost() = default;
  // The program settings the overview reads and writes (zoom, widths, the
  // collapsed categories).
  virtual TAppSettings& Settings() = 0;
  // Adds the panel's tab (one update of the tab bar; no image) and answers it.
  virtual TChromeTab* AddDocumentTab(TDockPanelFont& aPanel) = 0;
  // Deletes the tab and repaints the tab bar.
  virtual void DeleteDocumentTab(TChromeTab* aTab) = 0;
  virtual void SetDocumentTabCaption(TChromeTab* aTab, const std::string& aCaption) = 0;
  // The modified mark of tab and panel: aImageIndex 208 when modified, -1 otherwise.
  virtual void SetDocumentTabModified(TChromeTab* aTab, bool aModified, int aImageIndex) = 0;
  virtual void DockAsTabbedDoc(QWidget& aPanel) = 0;
  // Closes the panel after the current event.
  virtual void QueueDockPanelClose(QWidget& aPanel) = 0;
  // Saves the project of this frame's document (never "the active one");
  // false when cancelled or failed.
  virtual bool SaveToProject(TFrameFont& aFrame) = 0;
  // The focus entered the frame: start activating it, and post the message
  // that finishes the activation.
  virtual void BeginActivate(TFrameFont& aFrame) = 0;
  virtual void PostActivate() = 0;

  // The overview's commands that reach into the window; a host without
  // them does nothing.
  // Pastes the clipboard into the active overview's selection.
  virtual void FrameFontPaste() {}
  // After colourising: glyphs are drawn in colour where they have it.
  virtual void SetDrawModeToColorIfAvailable() {}
  // The glyph properties panel: shown, and whether it is visible.
  virtual void ShowGlyphPropertiesPanel() {}
  virtual bool GlyphPropertiesPanelVisible() const { return false; }
};

// A glyph window opened from an overview, as the overview sees it.
class IOverviewGlyphWindow {
public:
  virtual ~IOverviewGlyphWindow() = default;
  virtual void PublicInvalidateGlyph() = 0;
  // Its pending events say that its glyph was deleted.
  virtual bool GlyphDeletedPending() const = 0;
  // Closes the window's panel (queued through the main window).
  virtual void CloseDockPanel() = 0;
  // Frees the panel owning the window now.
  virtual void FreeDockPanel() = 0;
};

// The glyph windows of one overview (not owned), in opening order.
class TFontOverviewWindowMgr {
public:
  void Add(IOverviewGlyphWindow* aWindow) { fItems.push_back(aWindow); }
  void Remove(IOverviewGlyphWindow* aWindow);
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const std::vector<IOverviewGlyphWindow*>& Items() const { return fItems; }
  // Repaints every window, first to last.
  void InvalidateAll();
  // Frees the panels from the last to the first, then empties the list.
  void CloseAll();

private:
  std::vector<IOverviewGlyphWindow*> fItems;
};

// The main window's open overviews (not owned).
class TFontPanels {
public:
  void Add(TDockPanelFont* aPanel) { fItems.push_back(aPanel); }
  void Remove(TDockPanelFont* aPanel);
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const std::vector<TDockPanelFont*>& Items() const { return fItems; }
  void UpdateFrameFonts();
  void UpdateFrameGlyphs();
  void UpdateAll();
  void InvalidateValidationIssues();

private:
  std::vector<TDockPanelFont*> fItems;
};

// The page of the overview's tab.
class TDockPanelFont : public QWidget {
  Q_OBJECT
public:
  explicit TDockPanelFont(QWidget* aParent = nullptr);
  // Clears the frame's availability and raises OnDestroy first.
  ~TDockPanelFont() override;

  // Creates the frame (owned by the panel, filling it).
  TFrameFont* CreateFrameFont(IFontDocumentHost& aHost);
  TFrameFont* FrameFont() const { return fFrameFont; }
  // Hands the document to the frame, which owns it from now on and listens
  // to its font.
  void SetFontManager(std::unique_ptr<TTrueTypeFontManager> aFontManager);
  TTrueTypeFontManager* FontManager() const { return fFontManager; }
  bool CanClose(bool aForce);

  std::function<void(TDockPanelFont* aSender)> OnDestroy;

private:
  TFrameFont* fFrameFont = nullptr;
  TTrueTypeFontManager* fFontManager = nullptr;  // owned by the frame
};

using TFrameFontNotify = std::function<void(TFrameFont* aSender)>;
using TLayerChangedEvent = std::function<void(TFrameFont* aSender, TBaseLayer* aLayer)>;

class TFrameFont : public TQMBaseFrame, public IActiveFontFrame {
  Q_OBJECT
public:
  // The glyph windows an Edit command opens at most per font.
  static constexpr int kMaxGlyphWindows = 10;
  static constexpr int kMinCategoryWidth = 250;

  TFrameFont(TDockPanelFont* aOwner, IFontDocumentHost& aHost);
  // Unregisters first; then closes the glyph windows, frees helpers and
  // list, and hands glyph run and document to the garbage collector.
  ~TFrameFont() override;

  // ---- life
  // Takes the document and registers the frame as a listener of its font.
  void SetFontManager(std::unique_ptr<TTrueTypeFontManager> aFontManager);
  void Initialize();
  // Asks to save a modified project; true when the document may close.
  bool CheckFormClose(bool aForce);
  void ReinitDPIAwareness(int aPixelsPerInch);
  void ApplyOverviewSettings();

  // ---- IActiveFontFrame
  bool Available() const override { return fAvailable; }
  void SetAvailable(bool aValue) { fAvailable = aValue; }
  TTrueTypeFontManager* FontManager() const override { return fFontManager.get(); }
  void SyncNeeded() override;
  TGlyphContainer* BestSelectedGlyph() const override;
  void UpdateLayer(TBaseLayer* aLayer) override;
  void UpdateTupleEx(const TVarTuple& aTuple) override;
  void UpdateTheOverview() override;
  void InvalidateGlyphWindows() override;
  QWidget* DockPanel() const override;

  // ---- display
  void InvalidateCaption();
  void InvalidateFontModified();
  // A new shaped run for the preview; the previous one goes to the collector.
  TGlyphRun* RenewGlyphRun();
  TGlyphRun* GlyphRun() const { return fGlyphRun.get(); }

  // ---- ordering
  void SetGroupColumn(TGroupColumn aGroup);
  void SetSortColumn(TSortColumn aColumn);
  void ReverseSorting();

  // ---- queries
  bool IsFirstGlyph(int32_t aIndex) const;
  bool IsLastGlyph(int32_t aIndex) const;
  void PerformUndo(int32_t aCount);
  void PerformRedo(int32_t aCount);
  // The document's commands of the same name, on the overview's selection
  // (synced first).
  void ChangeGlyphNames(bool aFreeEdit);
  void ExportGlyphProperties();
  void PrintFont();
  // ---- find (font_overview_find.cpp)
  void Find(const std::string& aQuery, TSearchFields aFields, TSearchFlags aFlags, TSearchScope aScope,
            TSearchPerformAction aAction);
  // Finds "#<index>" by glyph index over the whole font and selects its first cell.
  void SelectGlyph(int32_t aGlyphIndex);
  TFontOverViewFrmSearchHelper* SearchHelper() const;
  // For the glyph windows' previous/next commands.
  void GetNextGlyphIndex(int32_t aIndex, int32_t& aNewIndex) const;
  void GetPrevGlyphIndex(int32_t aIndex, int32_t& aNewIndex) const;

  // ---- glyph windows (frame_glyph_open.cpp)
  // Where the glyph windows' tabs and editing commands come from; unset,
  // no glyph window opens.
  void SetGlyphWindowHost(IGlyphWindowHost* aHost) { fGlyphWindowHost = aHost; }
  // Opens aGlyph in a new glyph window whose tab goes at place aIndex after
  // aParentTab (this overview's tab when null); null when none opens.
  TFrameGlyph* OpenGlyphEditWindow(TGlyphContainer* aGlyph, TChromeTab* aParentTab = nullptr, int32_t aIndex = 0);
  // The Edit command: the selected glyphs in list order, each in a new
  // window, their tabs after this overview's, while fewer than
  // kMaxGlyphWindows are open.
  void EditSelectedGlyphs();

  // ---- parts
  TDockPanelFont* DockPanelFont() const { return fDockPanelFont; }
  TFrameCategory* FrameCategory() const { return fFrameCategory; }
  TGlyphListView* GlyphListView() const { return fGlyphListView; }
  QSplitter* Splitter() const { return fSplitter; }
  TFontOverViewFrmSelectionHelper* Selection() const { return fSelection.get(); }
  TFontOverViewFrmPositionHelper* Position() const { return fPosition.get(); }
  TFontOverviewWindowMgr& WindowManager() { return fWindowManager; }
  TChromeTab* ChromeTab() const { return fChromeTab; }
  IFontDocumentHost& Host() const { return fHost; }
  bool InDispatch() const { return fInDispatch; }
  TFontInvalidateEvents InvalidateEvents() const { return fInvalidateEvents; }
  bool IsTemplate() const { return fIsTemplate; }
  void SetIsTemplate(bool aValue) { fIsTemplate = aValue; }

  // ---- change notification (called by the font's listener)
  void BeginDispatch();
  void EndDispatch();
  void FontChanged(TFontChangeStates aStates);
  void GlyphsInserted(const TGlyphListEx& aGlyphs);
  void GlyphsChanged(const TGlyphListEx& aGlyphs);
  void GlyphsDeleted(const TGlyphListEx& aGlyphs);
  void GlyphPropertiesChanged(const TGlyphListEx& aGlyphs);
  void GlyphOutlineSelectionChanged(const TGlyphListEx& aGlyphs);
  void GlyphSyncSelection();

  // ---- events
  TFrameFontNotify OnGlyphSelectionChanged;
  TFrameFontNotify OnElementSelectionChanged;
  TFontChanged OnFontChanged;
  TSetPreviewText SetPreviewText;
  TUpdateAllOverviewForms UpdateAllOverviewForms;
  TDragFontFiles DragFontFiles;
  TLayerChangedEvent OnLayerChanged;
  // Imports image files dropped on cells into those cells' glyphs (the main
  // window's import); unset, dropped images are not imported.
  std::function<bool(const std::vector<int32_t>& aGlyphIndexes, const std::vector<std::string>& aFileNames)>
      OnImportImageFiles;
  TUpdateStatusBar UpdateStatusBar;
  TUpdateZoomFactor UpdateZoomFactor;
  TFrameFontNotify ResetToolBar;
  TFrameFontNotify OnGlyphChanged;
  TFrameFontNotify OnTextToolChange;

  void LanguageChanged(const std::string& aLanguage) override;

private:
  void CategoryChanged(TAbstractCategory* aCategory);
  void CategoryPopupInit(TAbstractCategory* aCategory, bool& aEnabled);
  void CategoryPopupClick(TAbstractCategory* aCategory, int aAction);
  // Cells of this overview dropped on an export, tag or OpenType-class
  // node: the selection helper's command of that kind, one undo step.
  void GlyphsDropped(const TCategoryGlyphDrop& aDrop);
  void OverviewSelectionChanged();
  void GlyphListZoomChanged();
  void SplitterMoved();
  void ScrollSelectionIntoView();
  void FocusEntered();
  void AssignLayerInstances();
  void GlyphListDblClick(int32_t aItem);

  class TListener;

  IFontDocumentHost& fHost;
  TFontInvalidateEvents fInvalidateEvents;
  // The glyphs this cycle of events named, for the category pass.
  TCategoryGlyphChanges fCategoryChanges;
  TGlyphListView* fGlyphListView = nullptr;
  bool fIsTemplate = false;
  bool fAvailable = false;
  std::unique_ptr<TFontOverViewFrmSelectionHelper> fSelection;
  std::unique_ptr<TFontOverViewFrmPositionHelper> fPosition;
  // The cell painter and the search helper (font_overview_find.cpp).
  void InstallCellsAndSearch();
  std::unique_ptr<TFrameFontSearch> fSearch;
  std::unique_ptr<TTrueTypeFontManager> fFontManager;
  std::shared_ptr<TListener> fListener;
  std::unique_ptr<TGlyphRun> fGlyphRun;
  TFontOverviewWindowMgr fWindowManager;
  bool fInDispatch = false;
  TDockPanelFont* fDockPanelFont;
  TChromeTab* fChromeTab = nullptr;
  QSplitter* fSplitter = nullptr;
  TFrameCategory* fFrameCategory = nullptr;
  QWidget* fPanel1 = nullptr;
  int fPixelsPerInch = 96;
  QMetaObject::Connection fFocusConnection;
  IGlyphWindowHost* fGlyphWindowHost = nullptr;
};

}  // namespace vc
