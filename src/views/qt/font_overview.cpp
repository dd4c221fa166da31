/*
 * Shows one font document as a tab page: a category tree beside the glyph list that the chosen
 * category fills. The main window calls CreateFrameFont, SetFontManager and Initialize in that
 * order, because the later steps use what the earlier ones stored. Changes to the font arrive
 * through a forwarding listener between BeginDispatch and EndDispatch; the handlers in between
 * mostly collect flags and touched glyphs, and EndDispatch does the costly refresh once. The sets
 * of flags and glyphs and the in-dispatch flag are shared state, which CategoryChanged also reads
 * or alters when a category runs in the middle of a refresh. Zoom and splitter width go back into
 * the host's settings.
 */
#include "views/qt/font_overview.h"

#include <QApplication>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "document/true_type_font_manager.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/form_utils.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/utils_numbers.h"
#include "variation/base_layer.h"
#include "variation/variation_metrics.h"
#include "views/categories.h"
#include "fontdata/unicode_blocks.h"
#include "views/category_characters.h"
#include "views/category_masters_suffixes_anchors.h"
#include "views/qt/categoryframe.h"
#include "views/qt/font_overview_find.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/glyph_list_view.h"
#include "views/resultset.h"

namespace vc {

namespace {

// The %s takes the project name that CheckFormClose prepares; the escapes are curly quotation
// marks around it.
const TSnippetRec GlobalProjectSaveChanges{"GlobalProjectSaveChanges",
                                           "Do you want to save the changes you made to project \u201C%s\u201D?"};

// The constructor of the global below registers the text during static initialisation, so no call
// is needed. The text must stay defined above it: within one source file globals are initialised
// from top to bottom.
struct TSnippetRegistrar {
  TSnippetRegistrar() { RegisterSnippet(GlobalProjectSaveChanges); }
} gSnippetRegistrar;

using IE = TFontInvalidateEvent;

}  // namespace

// ---------------------------------------------------------------- window list and panels

void TFontOverviewWindowMgr::Remove(IOverviewGlyphWindow* aWindow) { std::erase(fItems, aWindow); }

void TFontOverviewWindowMgr::InvalidateAll() {
  // Walks a copy, so a window that adds or removes itself while repainting does not invalidate the
  // iteration.
  for (IOverviewGlyphWindow* w : std::vector<IOverviewGlyphWindow*>(fItems)) w->PublicInvalidateGlyph();
}

void TFontOverviewWindowMgr::CloseAll() {
  // A panel being freed may lead to Remove on fItems, so the loop needs its own copy. The final
  // clear drops whatever entries are still there.
  std::vector<IOverviewGlyphWindow*> windows = fItems;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->FreeDockPanel();
  fItems.clear();
}

void TFontPanels::Remove(TDockPanelFont* aPanel) { std::erase(fItems, aPanel); }

void TFontPanels::UpdateFrameFonts() {
  // A panel is listed from Add on and may not have its frame yet, hence the null test here and in
  // the next method.
  for (TDockPanelFont* p : fItems)
    if (p->FrameFont()) p->FrameFont()->UpdateTheOverview();
}

void TFontPanels::UpdateFrameGlyphs() {
  for (TDockPanelFont* p : fItems)
    if (p->FrameFont()) p->FrameFont()->InvalidateGlyphWindows();
}

void TFontPanels::UpdateAll() {
  UpdateFrameFonts();
  UpdateFrameGlyphs();
}

void TFontPanels::InvalidateValidationIssues() {
  for (TDockPanelFont* p : fItems)
    if (p->FontManager()) p->FontManager()->FontContainer().InvalidateValidationIssues();
}

// ---------------------------------------------------------------- dock panel

TDockPanelFont::TDockPanelFont(QWidget* aParent) : QWidget(aParent) {
  setObjectName("DockPanelFont");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

// This body runs before the QWidget destructor deletes the children, so the frame is still there
// for the handler of OnDestroy. It is marked unavailable first, so that a handler asking for
// Available already gets false.
TDockPanelFont::~TDockPanelFont() {
  if (fFrameFont) fFrameFont->SetAvailable(false);
  if (OnDestroy) OnDestroy(this);
}

TFrameFont* TDockPanelFont::CreateFrameFont(IFontDocumentHost& aHost) {
  fFrameFont = new TFrameFont(this, aHost);
  layout()->addWidget(fFrameFont);
  return fFrameFont;
}

void TDockPanelFont::SetFontManager(std::unique_ptr<TTrueTypeFontManager> aFontManager) {
  // The plain pointer has to be read before the move empties the argument. Call CreateFrameFont
  // beforehand: the frame is the one that keeps the document alive, the panel only refers to it.
  fFontManager = aFontManager.get();
  if (fFrameFont) fFrameFont->SetFontManager(std::move(aFontManager));
}

// A panel without a frame has nothing to save and may close at once.
bool TDockPanelFont::CanClose(bool aForce) { return !fFrameFont || fFrameFont->CheckFormClose(aForce); }

// ---------------------------------------------------------------- listener

// Forwards the font's events to the frame; the frame removes it first thing
// in its destructor, so the pointer never dangles.
class TFrameFont::TListener final : public IFontContainerEventListener {
public:
  explicit TListener(TFrameFont* aFrame) : fFrame(aFrame) {}
  void BeginDispatch(TFontContainerEventManager&) override { fFrame->BeginDispatch(); }
  void EndDispatch(TFontContainerEventManager&) override { fFrame->EndDispatch(); }
  void FontChanged(TFontContainerEventManager&, TFontChangeStates aStates) override { fFrame->FontChanged(aStates); }
  void GlyphsInserted(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) override {
    fFrame->GlyphsInserted(aGlyphs);
  }
  void GlyphsChanged(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) override {
    fFrame->GlyphsChanged(aGlyphs);
  }
  void GlyphsDeleted(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) override {
    fFrame->GlyphsDeleted(aGlyphs);
  }
  void GlyphPropertiesChanged(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) override {
    fFrame->GlyphPropertiesChanged(aGlyphs);
  }
  void GlyphOutlineSelectionChanged(TFontContainerEventManager&, const TGlyphListEx& aGlyphs) override {
    fFrame->GlyphOutlineSelectionChanged(aGlyphs);
  }
  void GlyphSyncSelection(TFontContainerEventManager&) override { fFrame->GlyphSyncSelection(); }

private:
  TFrameFont* fFrame;
};

// ---------------------------------------------------------------- frame

TFrameFont::TFrameFont(TDockPanelFont* aOwner, IFontDocumentHost& aHost)
    : TQMBaseFrame(aOwner), fHost(aHost), fDockPanelFont(aOwner) {
  setObjectName("FrameFont");
  // The splitter owns the category tree and Panel1, and Panel1 owns the glyph list; the destructor
  // takes them down in the reverse sense, list first.
  fSplitter = new QSplitter(Qt::Horizontal, this);
  fSplitter->setObjectName("splCategory");
  fSplitter->setOpaqueResize(true);
  fSplitter->setChildrenCollapsible(true);
  fFrameCategory = new TFrameCategory(fSplitter);
  fFrameCategory->SetSettings(&fHost.Settings());
  fPanel1 = new QWidget(fSplitter);
  fPanel1->setObjectName("Panel1");
  fSplitter->addWidget(fFrameCategory);
  fSplitter->addWidget(fPanel1);
  // Stretch 0 against 1 gives extra width to the glyph list when the window grows, while the
  // category tree keeps its width.
  fSplitter->setStretchFactor(0, 0);
  fSplitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fSplitter);

  fGlyphListView = new TGlyphListView(fPanel1);
  auto* panelLayout = new QVBoxLayout(fPanel1);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(fGlyphListView);
  // The callbacks below capture this without any guard, which holds because the list and the tree
  // are deleted in this frame's destructor.
  fGlyphListView->OnSelectionsChanged = [this] { OverviewSelectionChanged(); };
  fGlyphListView->OnZoomChanged = [this] { GlyphListZoomChanged(); };
  fGlyphListView->OnItemDblClick = [this](int32_t aItem) { GlyphListDblClick(aItem); };

  fFrameCategory->OnCategoryChange = [this](TFrameCategory*, TAbstractCategory* aCat) { CategoryChanged(aCat); };
  fFrameCategory->OnCategoryPopupInit = [this](TFrameCategory*, TAbstractCategory* aCat, TCategoryPopupAction,
                                               bool& aEnabled) { CategoryPopupInit(aCat, aEnabled); };
  fFrameCategory->OnCategoryPopupClick = [this](TFrameCategory*, TAbstractCategory* aCat, TCategoryPopupAction a) {
    CategoryPopupClick(aCat, static_cast<int>(a));
  };
  fFrameCategory->OnGlyphsDropped = [this](TFrameCategory*, const TCategoryGlyphDrop& aDrop) { GlyphsDropped(aDrop); };
  // The outer DragFontFiles is looked up when files are dropped, not now, so the owner may set it
  // after construction.
  fFrameCategory->DragFontFiles = [this](void*, const std::vector<std::string>& aFiles) {
    if (DragFontFiles) DragFontFiles(this, aFiles);
  };
  connect(fSplitter, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });
  fFocusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* aOld, QWidget* aNow) {
    // Activates only when the focus crosses the border of the frame. Moving from the category tree
    // to the glyph list has both widgets inside and does nothing; coming from another panel, or
    // from no widget at all, does.
    const bool inside = aNow && isAncestorOf(aNow);
    if (inside && !(aOld && isAncestorOf(aOld))) FocusEntered();
  });
  // Has to come last, as it passes the resolution on to the category frame and the glyph list.
  ReinitDPIAwareness(logicalDpiY());
}

TFrameFont::~TFrameFont() {
  // Freeing the widgets below moves the focus; a dying frame is not activated.
  disconnect(fFocusConnection);
  // The listener holds a plain pointer to this frame, so it goes before anything is torn down;
  // otherwise an event raised by closing windows would reach half-destroyed parts.
  if (fFontManager && fListener) fFontManager->FontContainer().RemoveListener(fListener.get());
  fListener.reset();
  fAvailable = false;
  fWindowManager.CloseAll();
  // Both helpers were given the glyph list, so they are released before it is deleted.
  fPosition.reset();
  fSelection.reset();
  // Deleting a child widget takes it off its parent, so deleting the splitter afterwards does not
  // free the list a second time.
  delete fGlyphListView;
  fGlyphListView = nullptr;
  delete fSplitter;  // the category tree and its categories
  fSplitter = nullptr;
  // The run was built on the font container of the document, so it is handed over before the
  // document.
  if (fGlyphRun) TGarbageCollector::Collect(std::move(fGlyphRun));
  if (fFontManager) TGarbageCollector::Collect(std::move(fFontManager));
  if (fChromeTab) fHost.DeleteDocumentTab(fChromeTab);
}

void TFrameFont::SetFontManager(std::unique_ptr<TTrueTypeFontManager> aFontManager) {
  // A document being replaced loses its listener first, since the assignment below destroys it.
  // The new document gets a fresh listener.
  if (fFontManager && fListener) fFontManager->FontContainer().RemoveListener(fListener.get());
  fFontManager = std::move(aFontManager);
  if (!fFontManager) return;
  fListener = std::make_shared<TListener>(this);
  fFontManager->FontContainer().AddListener(fListener);
  // Comes before Initialize builds the categories, so the tree already knows which font it belongs
  // to.
  fFrameCategory->SetFontId(fFontManager->FontContainer().FontId());
}

void TFrameFont::Initialize() {
  TAppSettings& settings = fHost.Settings();
  int width = settings.OverviewCategoryWidth;
  // A stored width below 250 is replaced by 250 scaled to the screen: a stored 180 becomes 375 at
  // 144 dpi. A stored width of 250 or more is taken as it is, in pixels, without scaling.
  if (width < kMinCategoryWidth) width = MulDivInt(kMinCategoryWidth, fPixelsPerInch, 96);
  fSplitter->setSizes({width, std::max(1, this->width() - width)});
  ApplyOverviewSettings();
  // The helper receives the document pointer as it is at this moment, so SetFontManager must have
  // run before. Until this line fSelection is null, and the event handlers and EndDispatch test
  // for that.
  fSelection = std::make_unique<TFontOverViewFrmSelectionHelper>(fFrameCategory, fFontManager.get(), fGlyphListView);
  fPosition = std::make_unique<TFontOverViewFrmPositionHelper>(fGlyphListView);
  InstallCellsAndSearch();
  // InvalidateCaption does nothing while the frame is unavailable and sets the tab's text only
  // when there is a tab, so both are put in place before it is called.
  fAvailable = true;
  fChromeTab = fHost.AddDocumentTab(*fDockPanelFont);
  InvalidateCaption();
  if (fFontManager) {
    fFontManager->SetUpdateFileName([this](void*, const std::string&) { InvalidateCaption(); });
    fGlyphListView->AssignFont(&fFontManager->FontContainer());
    fFrameCategory->Initialize();
    fFrameCategory->CategoryManager().SetExportExcludesUnused(
        fFontManager->AppSettings().FontExportExcludeUnusedGlyphs);
    // Runs after the exclusion setting is in place, since that setting belongs to the category
    // manager whose categories are calculated here.
    fFrameCategory->RecalculateCategories(fFontManager->FontContainer(), true);
  }
}

void TFrameFont::ApplyOverviewSettings() {
  const TAppSettings& s = fHost.Settings();
  // The update lock turns the many setters into one refresh at EndUpdate. OverviewSelectionChanged
  // is also silent while the lock is held.
  fGlyphListView->BeginUpdate();
  fGlyphListView->StyleChanged();
  fGlyphListView->SetGridZoomFactor(s.OverviewGridZoom);
  fGlyphListView->SetFontZoomFactor(s.OverviewFontZoom);
  fGlyphListView->SetSampleFont(s.OverviewSampleFont);
  fGlyphListView->SetShowSamples(s.OverviewShowSample);
  fGlyphListView->SetAutoCaption(s.GlyphCaptionAuto);
  fGlyphListView->SetCaptionType(s.GlyphCaptionType);
  fGlyphListView->SetGlyphDrawMode(s.GlyphDrawMode);
  fGlyphListView->SetFilledOutlines(true);
  // Outline mode and open contours come from the document, not from the program settings, so
  // without a document the list keeps its own values.
  if (fFontManager) {
    fGlyphListView->SetGlyphOutlineMode(fFontManager->OutlineMode());
    fGlyphListView->SetOpenContours(fFontManager->OpenContours());
  }
  fGlyphListView->EndUpdate(true);
}

void TFrameFont::UpdateTheOverview() {
  ApplyOverviewSettings();
  fFrameCategory->StyleChanged();
}

void TFrameFont::ReinitDPIAwareness(int aPixelsPerInch) {
  // A resolution of zero or less falls back to 96, so the scaling in Initialize and SplitterMoved
  // gets a positive number.
  fPixelsPerInch = aPixelsPerInch > 0 ? aPixelsPerInch : 96;
  fFrameCategory->ReinitDPIAwareness(fPixelsPerInch);
  fGlyphListView->ReinitDPIAwareness(fPixelsPerInch);
}

void TFrameFont::LanguageChanged(const std::string&) { fFrameCategory->update(); }

QWidget* TFrameFont::DockPanel() const { return fDockPanelFont; }

void TFrameFont::FocusEntered() {
  fHost.BeginActivate(*this);
  fHost.PostActivate();
}

// ---- captions

void TFrameFont::InvalidateCaption() {
  // The document can report a new file name or a font change before Initialize or after a close
  // was accepted; there is no caption to keep up to date then.
  if (!fAvailable || !fFontManager) return;
  const TVellumcraftProject& document = fFontManager->Project();
  const std::string project = document.Name();
  const std::string face = fFontManager->FontContainer().DisplayName();
  setWindowTitle(QString::fromStdString(project + " - " + face));
  // The members of a collection share its file name: each is told by its
  // face (the host puts the file into the tab's tooltip).
  const bool member = fFontManager->FontIndex() >= 0 && document.State() == TVLProjectState::psProjectFromFont;
  const std::string caption = member ? face : project;
  fDockPanelFont->setWindowTitle(QString::fromStdString(caption));
  if (fChromeTab) fHost.SetDocumentTabCaption(fChromeTab, caption);
}

void TFrameFont::InvalidateFontModified() {
  // Needs the tab, so a call before Initialize has no effect.
  if (!fFontManager || !fChromeTab) return;
  const bool dirty = fFontManager->Project().IsDirty();
  fHost.SetDocumentTabModified(fChromeTab, dirty, dirty ? 208 : -1);
}

TGlyphRun* TFrameFont::RenewGlyphRun() {
  // Without a document no new run is made.
  if (fGlyphRun) TGarbageCollector::Collect(std::move(fGlyphRun));
  if (fFontManager) fGlyphRun = std::make_unique<TGlyphRun>(&fFontManager->FontContainer());
  return fGlyphRun.get();
}

// ---- selection and layers

void TFrameFont::SyncNeeded() {
  if (fSelection) fSelection->SyncNeeded();
}

TGlyphContainer* TFrameFont::BestSelectedGlyph() const {
  // The focused cell wins if it is also selected; otherwise the first selected cell in list order
  // is used. Null means that nothing is selected.
  const int32_t focus = fGlyphListView->FocusedItem();
  if (fGlyphListView->IsSelected(focus)) return fGlyphListView->CellGlyph(focus);
  for (int32_t i = 0; i < fGlyphListView->CellCount(); ++i)
    if (fGlyphListView->IsSelected(i)) return fGlyphListView->CellGlyph(i);
  return nullptr;
}

void TFrameFont::AssignLayerInstances() {
  if (!fFontManager) return;
  // The font's layer instance is the source; the document's selected instance and the list's
  // instance are brought in line with it. The painter must hear of it before the repaint, so that
  // it does not draw with its earlier settings.
  TBaseLayerInstance& font = fFontManager->FontContainer().LayerInstance();
  fFontManager->SelectedLayerInstance().Assign(font);
  fGlyphListView->LayerInstance().Assign(font);
  if (IGlyphListCellPainter* painter = fGlyphListView->Painter()) painter->SettingsChanged();
  fGlyphListView->viewport()->update();
}

void TFrameFont::UpdateLayer(TBaseLayer* aLayer) {
  if (!fFontManager) return;
  TBaseLayerInstance& font = fFontManager->FontContainer().LayerInstance();
  // Leaves early when the font already shows this layer, which spares the painter reset and the
  // repaint.
  if (font.Matches(aLayer)) return;
  font.SetLayer(aLayer);
  fGlyphListView->LayerInstance().SetLayer(aLayer);
  if (IGlyphListCellPainter* painter = fGlyphListView->Painter()) painter->SettingsChanged();
  fGlyphListView->viewport()->update();
}

void TFrameFont::UpdateTupleEx(const TVarTuple& aTuple) {
  if (!fFontManager) return;
  TBaseLayerInstance& font = fFontManager->FontContainer().LayerInstance();
  // With no current layer there is nothing to compare, so the instance is set in any case.
  if (font.Layer() && font.Layer()->Tuple().Equals(&aTuple)) return;
  font.SetInstance(aTuple);
  fGlyphListView->LayerInstance().SetInstance(aTuple);
  if (IGlyphListCellPainter* painter = fGlyphListView->Painter()) painter->SettingsChanged();
  fGlyphListView->viewport()->update();
}

void TFrameFont::InvalidateGlyphWindows() { fWindowManager.InvalidateAll(); }

void TFrameFont::OverviewSelectionChanged() {
  // While the list is locked, storing and restoring the selection passes through states the user
  // never chose; those are not reported.
  if (fGlyphListView->UpdateCount() > 0) return;
  if (OnGlyphSelectionChanged) OnGlyphSelectionChanged(this);
}

// ---- ordering

void TFrameFont::ScrollSelectionIntoView() {
  const int32_t focus = fGlyphListView->FocusedItem();
  // Prefers the focused cell if selected, like BestSelectedGlyph, and falls back to the first
  // entry of the selection. With nothing selected the list stays where it is.
  if (fGlyphListView->IsSelected(focus)) {
    fGlyphListView->ScrollNodeIntoView(focus);
    return;
  }
  std::vector<int32_t> selected = fGlyphListView->SelectedItems();
  if (!selected.empty()) fGlyphListView->ScrollNodeIntoView(selected.front());
}

void TFrameFont::SetGroupColumn(TGroupColumn aGroup) {
  fGlyphListView->BeginUpdate();
  // The selection is stored before and restored after the regrouping, inside one update lock, so
  // listeners do not see the steps between. Scrolling waits until the lock is released and the
  // cells have their new places.
  if (fSelection) fSelection->Store(true);
  fGlyphListView->Sorter().SetGroupColumn(aGroup);
  if (fSelection) fSelection->Restore();
  fGlyphListView->EndUpdate(true);
  ScrollSelectionIntoView();
}

void TFrameFont::SetSortColumn(TSortColumn aColumn) {
  fGlyphListView->BeginUpdate();
  fGlyphListView->Sorter().SetSortColumn(aColumn);
  fGlyphListView->EndUpdate(true);
  ScrollSelectionIntoView();
}

void TFrameFont::ReverseSorting() {
  TGlyphListViewSorter& sorter = fGlyphListView->Sorter();
  sorter.SetItemSortDirection(sorter.ItemSortDirection() == TSortDirection::sdAscending
                                  ? TSortDirection::sdDescending
                                  : TSortDirection::sdAscending);
  fGlyphListView->ScrollNodeIntoView(-1);
}

// ---- queries and commands

bool TFrameFont::IsFirstGlyph(int32_t aIndex) const {
  // First and last refer to the cells shown now, in their current order, not to the font's glyph
  // order. With cells for glyphs 5, 9 and 12, glyph 5 is the first although its index is not 0.
  TGlyphContainer* g = fGlyphListView->CellGlyph(0);
  return g && g->GlyphIndex() == aIndex;
}

bool TFrameFont::IsLastGlyph(int32_t aIndex) const {
  TGlyphContainer* g = fGlyphListView->CellGlyph(fGlyphListView->CellCount() - 1);
  return g && g->GlyphIndex() == aIndex;
}

void TFrameFont::PerformUndo(int32_t aCount) {
  if (fFontManager) fFontManager->PerformUndo(aCount);
}

void TFrameFont::PerformRedo(int32_t aCount) {
  if (fFontManager) fFontManager->PerformRedo(aCount);
}

void TFrameFont::ChangeGlyphNames(bool aFreeEdit) {
  if (!fFontManager) return;
  SyncNeeded();
  fFontManager->ChangeGlyphNames(aFreeEdit);
}

void TFrameFont::ExportGlyphProperties() {
  if (!fFontManager) return;
  SyncNeeded();
  fFontManager->ExportGlyphProperties();
}

void TFrameFont::PrintFont() {
  if (!fFontManager) return;
  SyncNeeded();
  fFontManager->PrintFont();
}

void TFrameFont::GetNextGlyphIndex(int32_t aIndex, int32_t& aNewIndex) const {
  // This default stands when the glyph is not in the list. With cells 5, 9, 12 the next of 5 is 9,
  // the next of 12 beeps and stays 12, and the next of the absent 7 is 8.
  aNewIndex = aIndex + 1;
  const int32_t n = fGlyphListView->CellCount();
  for (int32_t i = 0; i < n; ++i) {
    TGlyphContainer* g = fGlyphListView->CellGlyph(i);
    if (!g || g->GlyphIndex() != aIndex) continue;
    if (i + 1 >= n) {
      QApplication::beep();
      aNewIndex = aIndex;
      return;
    }
    TGlyphContainer* next = fGlyphListView->CellGlyph(i + 1);
    // A glyph can occupy several cells in a row. With cells 5, 5, 9 the first cell is passed over,
    // and the second one leads to 9.
    if (next && next->GlyphIndex() != aIndex) {
      aNewIndex = next->GlyphIndex();
      return;
    }
  }
}

void TFrameFont::GetPrevGlyphIndex(int32_t aIndex, int32_t& aNewIndex) const {
  aNewIndex = aIndex - 1;
  // Mirrors GetNextGlyphIndex but searches from the end, so for a glyph shown in several places
  // the last one counts. With cells 5, 9, 12 the previous of 9 is 5, and the previous of 5 beeps
  // and stays 5.
  for (int32_t i = fGlyphListView->CellCount() - 1; i >= 0; --i) {
    TGlyphContainer* g = fGlyphListView->CellGlyph(i);
    if (!g || g->GlyphIndex() != aIndex) continue;
    if (i == 0) {
      QApplication::beep();
      aNewIndex = aIndex;
      return;
    }
    TGlyphContainer* prev = fGlyphListView->CellGlyph(i - 1);
    if (prev && prev->GlyphIndex() != aIndex) {
      aNewIndex = prev->GlyphIndex();
      return;
    }
  }
}

// ---- categories

void TFrameFont::CategoryChanged(TAbstractCategory* aCategory) {
  // EndDispatch refers to this same set. When recalculating the categories leads here, its later
  // test for ieGlyphs fails and the separate sorter refresh is skipped.
  fInvalidateEvents.Exclude(IE::ieGlyphs);
  // A category without cfExecutable yields no glyphs of its own; choosing it leaves the current
  // list untouched.
  if (!aCategory || !fFontManager || !aCategory->Properties().Contains(TCategoryFlag::cfExecutable)) return;
  fGlyphListView->BeginUpdate();
  auto set = std::make_unique<TResultSet>(true);
  aCategory->Execute(*set, fFontManager->FontContainer());
  fGlyphListView->SetResultSet(std::move(set));
  // During a dispatch EndDispatch restores the stored selection, so picking the first cell or
  // switching the layer is left to changes made outside one.
  if (!fInDispatch) {
    fGlyphListView->SelectFirst();
    if (auto* master = dynamic_cast<TMasterCategory*>(aCategory); master && OnLayerChanged)
      OnLayerChanged(this, master->FontMaster());
  }
  fGlyphListView->EndUpdate(true);
}

void TFrameFont::CategoryPopupInit(TAbstractCategory* aCategory, bool& aEnabled) {
  auto* block = dynamic_cast<TUnicodeBlockCategory*>(aCategory);
  // The popup commands are offered only on Unicode blocks that still lack characters.
  aEnabled = block && !block->IsComplete();
}

void TFrameFont::CategoryPopupClick(TAbstractCategory* aCategory, int aAction) {
  auto* category = dynamic_cast<TUnicodeBlockCategory*>(aCategory);
  if (!category || !category->UnicodeBlock() || !fFontManager) return;
  const TUnicodeBlock& block = *category->UnicodeBlock();
  if (aAction == static_cast<int>(TCategoryPopupAction::cpaAddCharacters))
    fFontManager->ShowAddCharacter(block.StartCode);
  else if (aAction == static_cast<int>(TCategoryPopupAction::cpaCompleteCategory))
    fFontManager->CompleteUnicodeBlock(block);
}

void TFrameFont::GlyphsDropped(const TCategoryGlyphDrop& aDrop) {
  // The selection helper exists only from Initialize on. The meaning of Value depends on Kind: it
  // is passed on as it is for exports and tags, and cast to the OpenType class for types.
  if (!fSelection) return;
  using K = TCategoryGlyphDrop::TKind;
  switch (aDrop.Kind) {
    case K::cgdIncludeExports: fSelection->IncludeExports(aDrop.Value); break;
    case K::cgdTag: fSelection->Tag(aDrop.Value, false, TSelectionTarget::stGlyphs); break;
    case K::cgdSetType: fSelection->SetType(static_cast<TGlyphOpenTypeType>(aDrop.Value)); break;
  }
}

// ---- zoom and splitter

void TFrameFont::GlyphListZoomChanged() {
  TAppSettings& s = fHost.Settings();
  // The factors are written to the shared settings first, because ApplyOverviewSettings reads them
  // from there when the other overviews are updated.
  s.OverviewGridZoom = fGlyphListView->GridZoomFactor();
  s.OverviewFontZoom = fGlyphListView->FontZoomFactor();
  if (UpdateAllOverviewForms) UpdateAllOverviewForms();
}

void TFrameFont::SplitterMoved() {
  QList<int> sizes = fSplitter->sizes();
  if (sizes.size() < 2) return;
  const int total = sizes[0] + sizes[1];
  const int snapped = SnapSplitterSize(fPixelsPerInch, sizes[0], 100, width() / 3);
  // The total is kept, so the glyph list gives or takes the difference: sizes 180 and 820 with a
  // snapped width of 200 become 200 and 800.
  if (snapped != sizes[0]) fSplitter->setSizes({snapped, std::max(0, total - snapped)});
  fHost.Settings().OverviewCategoryWidth = snapped;
}

// ---- closing

bool TFrameFont::CheckFormClose(bool aForce) {
  // A document without changes, or no document, closes without a question.
  bool result = true;
  if (fFontManager && fFontManager->Project().IsDirty()) {
    TVellumcraftProject& project = fFontManager->Project();
    std::string name = project.Name();
    if (project.State() == TVLProjectState::psProjectFromFont) {
      // For a project made from a font the question shows the name without its extension:
      // "Sample.ttf" becomes "Sample". A name whose only dot comes first stays whole.
      const size_t dot = name.rfind('.');
      if (dot != std::string::npos && dot > 0) name.erase(dot);
    }
    const std::string question = TranslateSnippetFmt(GlobalProjectSaveChanges, {name});
    // A forced close cannot be refused, so Cancel is not offered.
    TMsgDlgButtons buttons = aForce ? TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}
                                    : TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel};
    const int answer = MessageDlgTranslated(question, TMsgDlgType::mtConfirmation, buttons);
    if (answer == mrYes) result = fHost.SaveToProject(*this);
    else if (answer == mrNo) result = true;
    else result = false;  // Cancel, or the dialog closed
    // When forced, the answer is true even if saving was cancelled or failed.
    if (aForce) result = true;
  }
  // An accepted close makes the frame unavailable at once, before it is destroyed; a refused one
  // leaves it available.
  fAvailable = !result;
  return result;
}

// ---------------------------------------------------------------- dispatch

void TFrameFont::BeginDispatch() {
  // Starts a new cycle: whatever the last cycle collected is dropped here, since EndDispatch
  // leaves its event flags standing.
  fInDispatch = true;
  fInvalidateEvents.Clear();
  fCategoryChanges.Clear();
}

void TFrameFont::FontChanged(TFontChangeStates aStates) {
  using FS = TFontChangeState;
  if (IGlyphListCellPainter* painter = fGlyphListView->Painter()) painter->SettingsChanged();
  fInvalidateEvents += {IE::ieFont, IE::ieGlyphs, IE::ieMenuItems};
  if (aStates.Contains(FS::fsOptions) || aStates.Contains(FS::fsSettings)) fInvalidateEvents.Include(IE::ieCaption);
  // These states can change which glyphs a category holds anywhere in the font, so the pass is
  // marked font-wide instead of naming glyphs. A change of axes alone is not among them and only
  // renews the layer instances below.
  for (FS s : {FS::fsOptions, FS::fsSettings, FS::fsEncoding, FS::fsValidation, FS::fsOpenTypeFeatures, FS::fsMasters})
    if (aStates.Contains(s)) {
      fInvalidateEvents.Include(IE::ieCategoriesFull);
      fCategoryChanges.SetFontWide();
    }
  if (aStates.Contains(FS::fsMasters) || aStates.Contains(FS::fsAxes)) AssignLayerInstances();
}

void TFrameFont::GlyphsInserted(const TGlyphListEx& aGlyphs) {
  fInvalidateEvents += {IE::ieCategoriesFull, IE::ieGlyphSelection, IE::iePosition};
  fCategoryChanges.AddTouched(aGlyphs);
  // Gives the helper the new glyphs rather than the current selection, unlike the handlers for
  // changed glyphs, which leave the selection alone.
  if (fSelection) fSelection->Store(aGlyphs);
  if (fPosition) fPosition->Store(true);
}

void TFrameFont::GlyphsChanged(const TGlyphListEx& aGlyphs) {
  if (IGlyphListCellPainter* painter = fGlyphListView->Painter()) painter->GlyphsChanged(aGlyphs);
  fInvalidateEvents +=
      {IE::ieGlyphs, IE::ieGlyphsChange, IE::ieMenuItems, IE::ieCategoriesOutlines, IE::iePosition};
  fCategoryChanges.AddTouched(aGlyphs);
  if (fPosition) fPosition->Store(false);
}

void TFrameFont::GlyphsDeleted(const TGlyphListEx& aGlyphs) {
  // The painter is told about the glyphs right away rather than in EndDispatch, so that it can let
  // go of what it keeps for them before the next drawing.
  if (IGlyphListCellPainter* painter = fGlyphListView->Painter()) painter->GlyphsChanged(aGlyphs);
  fInvalidateEvents += {IE::ieGlyphsChange, IE::ieCategoriesFull, IE::iePosition};
  fCategoryChanges.AddDeleted(aGlyphs);
  // The stored selection is emptied, as it could name glyphs that are now gone.
  if (fSelection) fSelection->StoreEmpty();
  if (fPosition) fPosition->Store(false);
}

void TFrameFont::GlyphPropertiesChanged(const TGlyphListEx& aGlyphs) {
  if (IGlyphListCellPainter* painter = fGlyphListView->Painter()) painter->GlyphsChanged(aGlyphs);
  fInvalidateEvents += {IE::ieGlyphs, IE::ieCategoriesFull, IE::iePosition, IE::ieMenuItems};
  fCategoryChanges.AddTouched(aGlyphs);
  if (fPosition) fPosition->Store(false);
}

void TFrameFont::GlyphOutlineSelectionChanged(const TGlyphListEx&) {
  fInvalidateEvents.Include(IE::ieElementSelection);
}

void TFrameFont::GlyphSyncSelection() {
  fInvalidateEvents.Include(IE::ieGlyphSelection);
  if (fSelection) fSelection->ReverseSync();
}

void TFrameFont::EndDispatch() {
  // Clears fInDispatch on every way out, the early returns and a thrown exception included; a flag
  // left standing would keep CategoryChanged from selecting the first cell.
  struct TLeave {
    bool& Flag;
    ~TLeave() { Flag = false; }
  } leave{fInDispatch};

  // Runs before any early return, so windows of deleted glyphs are closed even if nothing else was
  // collected. The copy protects the loop against changes to the window list.
  for (IOverviewGlyphWindow* w : std::vector<IOverviewGlyphWindow*>(fWindowManager.Items()))
    if (w->GlyphDeletedPending()) w->CloseDockPanel();

  TFontInvalidateEvents& events = fInvalidateEvents;
  if (events.Empty()) return;
  // Selecting points or contours changes no category and no cell, so this case reports and skips
  // the whole refresh.
  if (events == TFontInvalidateEvents{IE::ieElementSelection}) {
    if (OnElementSelectionChanged) OnElementSelectionChanged(this);
    return;
  }
  // Reports only when the selection is the sole event, then goes on to the refresh below.
  if (events == TFontInvalidateEvents{IE::ieGlyphSelection} && OnGlyphSelectionChanged)
    OnGlyphSelectionChanged(this);
  // Before Initialize there is no list to refresh: the handlers only collected.
  if (!fSelection || !fFontManager) return;

  TFontContainer& font = fFontManager->FontContainer();
  // Remembered before the rebuild, which can move the list, and set again once the selection is
  // back.
  const int offset = fGlyphListView->VerticalOffset();
  fGlyphListView->BeginUpdate();
  try {
    events.Include(IE::ieGlyphSelection);
    fSelection->Store(true);
    const int64_t rebuilds = fGlyphListView->RebuildCount();
    fFrameCategory->CategoryManager().SetExportExcludesUnused(
        fFontManager->AppSettings().FontExportExcludeUnusedGlyphs);
    // The full pass takes precedence when both flags are set. Both passes receive the collected
    // glyphs, so those are cleared only afterwards.
    if (events.Contains(IE::ieCategoriesFull)) fFrameCategory->RecalculateCategories(font, true, &fCategoryChanges);
    else if (events.Contains(IE::ieCategoriesOutlines))
      fFrameCategory->RecalculateCategories(font, false, &fCategoryChanges);
    fCategoryChanges.Clear();
    // Tested after the category pass on purpose, because CategoryChanged may have removed the flag
    // during it.
    if (events.Contains(IE::ieGlyphs)) fGlyphListView->Sorter().Refresh();
    fGlyphListView->Rebuild();
    // A rebuild sorted already; the order is total, so sorting again would change nothing.
    if (fGlyphListView->RebuildCount() == rebuilds) fGlyphListView->Sorter().SortAll();
    fSelection->Restore();
    fGlyphListView->SetVerticalOffset(offset);
    TModelChanges changes;
    if (events.Contains(IE::ieFont)) changes.Include(TModelChange::mcFontProperties);
    if (events.Contains(IE::ieMenuItems)) changes.Include(TModelChange::mcGlyph);
    if (!changes.Empty() && OnFontChanged) OnFontChanged(this, changes);
    if (events.Contains(IE::ieCaption)) InvalidateCaption();
    // Comes after the plain offset was set, so the position helper has the last word when glyphs
    // were inserted, changed or deleted.
    if (events.Contains(IE::iePosition)) fPosition->Restore();
  } catch (...) {
    // Releases the update lock before passing the exception on; a lock left behind would silence
    // OverviewSelectionChanged for good.
    fGlyphListView->EndUpdate(true);
    throw;
  }
  fGlyphListView->EndUpdate(true);
}

}  // namespace vc
