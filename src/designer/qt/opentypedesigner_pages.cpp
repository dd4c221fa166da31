/*
 * Builds the lookup pages of the designer form, picks the page that fits the active lookup's kind
 * and keeps the page, flags row, subtable box and shared glyph view in step with it. A choice of
 * lookup or subtable binds the page states to it and raises one page of the stack; a refresh then
 * fills that page, feeds the view and, if asked, the preview. Edits run inside an update bracket
 * whose end triggers the refresh, so handlers change data and leave the widgets to it. Work that
 * frees lookups or subtables also holds a lookup-change bracket, and the states must be unbound
 * before the freeing and bound again after it.
 */
#include "designer/qt/opentypedesigner_pages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "designer/opentypedesigner_common_activechain.h"
#include "designer/opentypedesigner_gpos_activemark.h"
#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/opentypedesigner_gpos_activesingle.h"
#include "designer/opentypedesigner_gsub_activereverse.h"
#include "designer/opentypedesigner_gsub_activesimple.h"
#include "designer/qt/code_editor_frm.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/kern_group_manager_frm.h"
#include "designer/qt/kerning_new_single_frm.h"
#include "designer/qt/list_context_menu.h"
#include "designer/qt/masters_list.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_preview.h"
#include "designer/qt/page_chained.h"
#include "designer/qt/page_mark.h"
#include "designer/qt/page_pair.h"
#include "designer/qt/page_reverse.h"
#include "designer/qt/page_simple.h"
#include "designer/qt/page_single.h"
#include "designer/qt/sub_lookup_manager.h"
#include "designer/qt/visual_glyph_view.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "variation/font_masters.h"

namespace vc {

// ---------------------------------------------------------------- shared helpers

TLookupPage LookupPageOf(TLookupKind aKind) {
  // The result doubles as an index into the pcEditor stack, so a kind without an editor gives
  // lpNone, the empty page, rather than an error. Cursive attachment shares the mark page because
  // it too edits a pair of anchors.
  switch (aKind) {
    case lkGPOSSingleAdjustment: return lpSingle;
    case lkGPOSPairAdjustment: return lpPair;
    case lkGPOSMarkToBase:
    case lkGPOSMarkToMark:
    case lkGPOSMarkToLigature:
    case lkGPOSCursive: return lpMark;
    case lkGPOSChainedContext:
    case lkGSUBChainedContext: return lpChainedContext;
    case lkGSUBSingle:
    case lkGSUBMultiple:
    case lkGSUBAlternate:
    case lkGSUBLigature: return lpSimple;
    case lkGSUBReverseChainingContext: return lpReverse;
    default: return lpNone;
  }
}

TMarkPageCaptions MarkPageCaptions(TLookupKind aKind) {
  switch (aKind) {
    case lkGPOSMarkToBase: return {"Base", "Mark", "Base", "Mark", false};
    case lkGPOSMarkToMark: return {"First Mark", "Second Mark", "First", "Second", false};
    case lkGPOSMarkToLigature: return {"Ligature", "Mark", "Ligature", "Mark", true};
    // Cursive attachment has no marks, so its exit anchor takes the first side of the page and its
    // entry anchor the second.
    case lkGPOSCursive: return {"Exit", "Entry", "Exit", "Entry", false};
    default: return {};
  }
}

// The counter is raised for the guard's lifetime, which lets handlers tell a refresh from a user's
// edit. It is a count and not a flag, so guards can nest. Both arguments are held by reference and
// must outlive the guard.
TViewRefreshGuard::TViewRefreshGuard(int& aCounter, TActiveData& aState) : fCounter(aCounter), fState(aState) {
  ++fCounter;
}

TViewRefreshGuard::~TViewRefreshGuard() {
  // The recorded changes are dropped while the counter is still raised, so the refresh counts as
  // running until the state is clear. This also happens when the refresh leaves by an exception.
  fState.ClearChanges();
  --fCounter;
}

// A glyph name wins over a character. The text "A" is first looked up as a name and, failing that,
// as code point U+0041, while "ab" can match only as a name because it holds two code points.
// Blank text and no match both give null.
TGlyphContainer* FilterGlyph(TFontContainer& aFont, const QString& aText) {
  const QString text = aText.trimmed();
  if (text.isEmpty()) return nullptr;
  TGlyphContainer* glyph = nullptr;
  if (aFont.GlyphByName(text.toStdString(), glyph) && glyph) return glyph;
  // UCS-4 is used so that a character outside the basic plane, which takes two QChars, still
  // counts as one code point.
  const QList<uint> codePoints = text.toUcs4();
  if (codePoints.size() == 1 && aFont.GlyphByCodepoint(codePoints.front(), glyph)) return glyph;
  return nullptr;
}

// Gives an int for any double: 2.5 becomes 2, 3.5 becomes 4, and NaN or an infinity becomes 0. The
// limits are checked before the cast because converting an out-of-range double to int is undefined
// behaviour.
int RoundValue(double aValue) {
  if (!std::isfinite(aValue)) return 0;
  const double rounded = std::nearbyint(aValue);  // the default mode rounds halves to even
  if (rounded >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (rounded <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

QLabel* NamedLabel(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* label = new QLabel(QString::fromUtf8(aCaption), aParent);
  label->setObjectName(QString::fromLatin1(aName));
  return label;
}

QPushButton* NamedButton(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* button = new QPushButton(QString::fromUtf8(aCaption), aParent);
  button->setObjectName(QString::fromLatin1(aName));
  // Buttons inside a QDialog are auto-default unless told otherwise, and Enter in an edit field
  // could then press one of them.
  button->setAutoDefault(false);
  return button;
}

QCheckBox* NamedCheckBox(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* box = new QCheckBox(QString::fromUtf8(aCaption), aParent);
  box->setObjectName(QString::fromLatin1(aName));
  return box;
}

// The tool bar creates the action and is its parent, so the returned pointer lives no longer than
// the bar.
QAction* NamedAction(QToolBar* aBar, const char* aName, const char* aCaption) {
  QAction* action = aBar->addAction(QString::fromUtf8(aCaption));
  action->setObjectName(QString::fromLatin1(aName));
  return action;
}

QDoubleSpinBox* NewValueField(QWidget* aParent, const char* aName) {
  auto* field = new QDoubleSpinBox(aParent);
  field->setObjectName(QString::fromLatin1(aName));
  // The range is that of a signed 16-bit integer. The spin box clamps to it, so 40000 passed to
  // setValue shows as 32767.
  field->setRange(-32768, 32767);
  field->setDecimals(0);
  field->setSingleStep(1);
  field->setAccelerated(true);
  return field;
}

// Signals are blocked only around setValue, so showing a stored value does not come back through
// valueChanged as a user's edit. With the field's zero decimals a fractional value is shown
// rounded.
void ShowValueField(QDoubleSpinBox& aField, double aValue, bool aEnabled) {
  {
    const QSignalBlocker block(&aField);
    aField.setValue(aValue);
  }
  aField.setEnabled(aEnabled);
}

// Keeps aGlyphs parallel to the combo: row i shows the name of aGlyphs[i], so a row can be turned
// back into its glyph. Both are emptied first, and a null class leaves them empty. The vector
// holds plain pointers and does not own the glyphs.
void FillGlyphCombo(QComboBox& aCombo, std::vector<TGlyphContainer*>& aGlyphs, const TGlyphClass* aClass,
                    TGlyphContainer* aSelected) {
  const QSignalBlocker block(&aCombo);
  aCombo.clear();
  aGlyphs.clear();
  if (!aClass) return;
  TGlyphContainerList glyphs;
  aClass->GetRecursiveGlyphsList(glyphs);
  aGlyphs.assign(glyphs.Items().begin(), glyphs.Items().end());
  for (TGlyphContainer* g : aGlyphs) aCombo.addItem(QString::fromStdString(g->Name()));
  // Runs last because it looks the glyph up in the rows just added. If aSelected is null or not in
  // the class, the combo keeps the row Qt chose while filling, which is the first one.
  SelectGlyphItem(aCombo, aGlyphs, aSelected);
}

// Compares pointers, not names, and selects the first match without sending a signal. A null or
// unlisted glyph leaves the current row as it was.
void SelectGlyphItem(QComboBox& aCombo, const std::vector<TGlyphContainer*>& aGlyphs, TGlyphContainer* aGlyph) {
  if (!aGlyph) return;
  for (size_t i = 0; i < aGlyphs.size(); ++i)
    if (aGlyphs[i] == aGlyph) {
      const QSignalBlocker block(&aCombo);
      aCombo.setCurrentIndex(static_cast<int>(i));
      return;
    }
}

// An item's own class is preferred; an item that stands for a lone glyph is answered with the
// class ForceByGlyphId gives for its glyph id. The result is null for a null item and for one with
// neither, so callers must check it.
TGlyphClass* ForceItemClass(TOpenTypeFeatureSet& aSet, const TKernListBoxItem* aItem) {
  if (!aItem) return nullptr;
  if (aItem->GlyphClass()) return aItem->GlyphClass();
  return aItem->Glyph() ? aSet.GlyphClasses().ForceByGlyphId(aItem->Glyph()->GlyphIndex()) : nullptr;
}

TCodeEditorOutput ExecuteCodeEditor(const TCodeEditorInput& aInput) {
  TCodeEditorForm editor(aInput.Owner, aInput.Document, aInput.FeatureSet, aInput.Settings, aInput.Placement);
  editor.SetActiveLookup(aInput.Lookup);
  TCodeEditorOutput output;
  // A failed Initialize skips exec altogether. In that case, and when the user cancels, the output
  // goes back as constructed and the editor's results are not read.
  if (!editor.Initialize() || editor.exec() != QDialog::Accepted) return output;
  // Finalize comes before the two outputs are read, and only on an accepted dialog.
  editor.Finalize();
  output.Lookup = editor.LookupOutput();
  output.FontChanges = editor.FontChangesOutput();
  return output;
}

// Returns a reference to one slot shared by all callers, so assigning to it swaps the editor that
// later calls run. It is set to ExecuteCodeEditor on first use; an emptied slot makes
// OpenLookupInCodeEditor show the notice instead.
TCodeEditorSlot& CodeEditorSlot() {
  static TCodeEditorSlot slot = ExecuteCodeEditor;
  return slot;
}

namespace {

void NotAvailableYet() {
  MessageDlgTranslated(TranslateSnippet(GlobalTextNotAvailableYet), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
                       0);
}

// The subtable box's caption and items for aLookup (each item carries its
// subtable); answers the row of aSelected (-1 when not listed).
int FillSubTableItems(QLabel& aCaption, QComboBox& aBox, TAbstractFeatureSetLookup* aLookup,
                      const TAbstractFeatureSetLookupSub* aSelected) {
  // The box stays silent while it is cleared and refilled. The blocker ends with this function and
  // the row is only returned, so the caller has to select it.
  const QSignalBlocker block(&aBox);
  aBox.clear();
  if (!aLookup) {
    aCaption.setText("Subtable");
    return -1;
  }
  const int32_t count = aLookup->SubTables().Count();
  // A count of 1 gives "1 subtable", while 0 and 3 give "0 subtables" and "3 subtables".
  aCaption.setText(QString("%1 subtable%2").arg(count).arg(count == 1 ? "" : "s"));
  int selected = -1;
  for (int32_t i = 0; i < count; ++i) {
    TAbstractFeatureSetLookupSub* sub = aLookup->SubTables()[i];
    // The item keeps a raw pointer, so the box must be refilled whenever subtables are freed or
    // replaced; otherwise choosing a row would hand on a dangling pointer.
    aBox.addItem(QString::fromStdString(sub->DisplayName()), QVariant::fromValue(static_cast<void*>(sub)));
    if (sub == aSelected) selected = i;
  }
  return selected;
}

}  // namespace

// ---------------------------------------------------------------- building

void TOpenTypeDesignerForm::BuildLookupPagesTop(QWidget* aDesign) {
  // Stacks three rows: the tool bar, the subtable row and the flags row. The connections come
  // last, after the widgets they use exist.
  pnlVisualDesignerTop = new QWidget(aDesign);
  pnlVisualDesignerTop->setObjectName("pnlVisualDesignerTop");
  auto* top = new QVBoxLayout(pnlVisualDesignerTop);
  top->setContentsMargins(0, 0, 0, 0);

  tbMain = new QToolBar(pnlVisualDesignerTop);
  tbMain->setObjectName("tbMain");
  edZoomFactor = new QComboBox(tbMain);
  edZoomFactor->setObjectName("edZoomFactor");
  edZoomFactor->setEditable(true);
  // Without a completer and with NoInsert, typed zoom text is neither completed to a preset nor
  // added to the list.
  edZoomFactor->setCompleter(nullptr);
  edZoomFactor->setInsertPolicy(QComboBox::NoInsert);
  edZoomFactor->setToolTip("Current zooming factor");
  for (const char* preset : {"5%", "10%", "15%", "20%", "25%", "35%", "50%", "75%", "100%", "200%", "400%", "1000%"})
    edZoomFactor->addItem(QString::fromLatin1(preset));
  edZoomFactor->setEditText("100%");
  // lineEdit() is null until the combo is editable, so this has to follow setEditable(true).
  edZoomFactor->lineEdit()->installEventFilter(this);
  tbMain->addWidget(edZoomFactor);
  acZoomReset = NamedAction(tbMain, "acZoomReset", "Zoom Reset");
  acZoomAnchor = NamedAction(tbMain, "acZoomAnchor", "Center to anchor");
  acClassManager = NamedAction(tbMain, "acClassManager", "&Class Manager");
  acCodeEditor = NamedAction(tbMain, "acDesignCodeEditor", "&Code Editor");
  acAnchorCloud = NamedAction(tbMain, "acAnchorCloud", "Anchor Cloud");
  acAnchorCloud->setCheckable(true);
  auto* spacer = new QWidget(tbMain);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  tbMain->addWidget(spacer);
  acSettings = NamedAction(tbMain, "acSettings", "&Settings");
  top->addWidget(tbMain);

  auto* subRow = new QHBoxLayout;
  lblSubtables = NamedLabel(pnlVisualDesignerTop, "lblSubtables", "SubTable");
  cmbSubTable = new QComboBox(pnlVisualDesignerTop);
  cmbSubTable->setObjectName("cmbSubTable");
  cmbSubTable->setMinimumWidth(200);
  // The subtable controls start disabled as no lookup is active yet. ChooseLookupPage later
  // switches this box, and RefreshLookupPage the clear button.
  cmbSubTable->setEnabled(false);
  spbManageSubtables = NamedButton(pnlVisualDesignerTop, "spbManageSubtables", "...");
  spbManageSubtables->setToolTip("Manage subtables");
  spbManageSubtables->setEnabled(false);
  btnClearSubTable = NamedButton(pnlVisualDesignerTop, "btnClearSubTable", "Clear Subtable");
  btnClearSubTable->setEnabled(false);
  subRow->addWidget(lblSubtables);
  subRow->addWidget(cmbSubTable);
  subRow->addWidget(spbManageSubtables);
  subRow->addWidget(btnClearSubTable);
  subRow->addStretch(1);
  top->addLayout(subRow);

  auto* flagsRow = new QHBoxLayout;
  cbRightToLeft = NamedCheckBox(pnlVisualDesignerTop, "cbRightToLeft", "&Right to Left");
  cbIgnoreBase = NamedCheckBox(pnlVisualDesignerTop, "cbIgnoreBase", "Ignore &Base Glyphs");
  cbIgnoreLigatures = NamedCheckBox(pnlVisualDesignerTop, "cbIgnoreLigatures", "Ignore &Ligatures");
  cbIgnoreMarks = NamedCheckBox(pnlVisualDesignerTop, "cbIgnoreMarks", "Ignore &Marks");
  lblMarkFilter = NamedLabel(pnlVisualDesignerTop, "lblMarkFilter", "Mark Filtering Set:");
  cbMarkFilter = new QComboBox(pnlVisualDesignerTop);
  cbMarkFilter->setObjectName("cbMarkFilter");
  cbMarkFilter->addItem("None");
  lblMarkAttachNM = NamedLabel(pnlVisualDesignerTop, "lblMarkAttachNM", "Process Marks:");
  cbMarkAttachNM = new QComboBox(pnlVisualDesignerTop);
  cbMarkAttachNM->setObjectName("cbMarkAttachNM");
  cbMarkAttachNM->addItems({"All", "None"});
  // Editing the mark-attachment type is not offered.
  lblMarkAttachNM->setVisible(false);
  cbMarkAttachNM->setVisible(false);
  cbPairPosFormat1 = NamedCheckBox(pnlVisualDesignerTop, "cbPairPosFormat1", "Pair Pos Format 1");
  cbPairPosFormat1->setEnabled(false);
  // The element type is spelled out because check boxes, labels and combos have different pointer
  // types, from which a plain braced list cannot deduce a common one.
  for (QWidget* w : std::initializer_list<QWidget*>{cbRightToLeft, cbIgnoreBase, cbIgnoreLigatures, cbIgnoreMarks,
                                                    lblMarkFilter, cbMarkFilter, lblMarkAttachNM, cbMarkAttachNM,
                                                    cbPairPosFormat1})
    flagsRow->addWidget(w);
  flagsRow->addStretch(1);
  top->addLayout(flagsRow);

  // clicked is sent for user clicks and not for setChecked, so ShowLookupFlags can set these boxes
  // without writing the flags back. The combos below use activated for the same effect, as
  // setCurrentIndex does not send it.
  for (QCheckBox* box : {cbRightToLeft, cbIgnoreBase, cbIgnoreLigatures, cbIgnoreMarks})
    connect(box, &QCheckBox::clicked, this, [this] { CheckBoxFlagChanged(); });
  connect(cbMarkFilter, &QComboBox::activated, this, [this] { ApplyLookupFlags(); });
  connect(cbMarkAttachNM, &QComboBox::activated, this, [this] { ApplyLookupFlags(); });
  connect(cmbSubTable, &QComboBox::activated, this, [this](int aIndex) {
    // The row's pointer is handed on only while a lookup is active. The index check keeps out a
    // call without a row.
    if (!fActiveLookup || aIndex < 0) return;
    LookupSubChanged(fActiveLookup,
                     static_cast<TAbstractFeatureSetLookupSub*>(cmbSubTable->itemData(aIndex).value<void*>()));
  });
  connect(spbManageSubtables, &QPushButton::clicked, this, [this] { ManageSubtables(); });
  connect(btnClearSubTable, &QPushButton::clicked, this, [this] { ClearSubTable(); });
  connect(acZoomReset, &QAction::triggered, this, [this] { ResetZoom(); });
  connect(acClassManager, &QAction::triggered, this, [this] { OpenClassManager(nullptr); });
  connect(acCodeEditor, &QAction::triggered, this, [this] { OpenLookupInCodeEditor(fActiveLookup, true); });
  connect(acZoomAnchor, &QAction::triggered, this, [this] { ZoomToAnchor(); });
  connect(acAnchorCloud, &QAction::triggered, this, [this] { ToggleAnchorCloud(); });
  connect(acSettings, &QAction::triggered, this, [this] { OpenDesignerSettings(); });
}

// Needs Panel14 with its grid layout and an existing fPreview, whose drawing options are copied
// here.
void TOpenTypeDesignerForm::BuildVisualView() {
  fVisualView = new TVisualGlyphView(Panel14, *fFontContainer, fViewport, *fGUISettings, fSettings);
  fVisualView->setObjectName("VisualGlyphView");
  fVisualView->setMinimumSize(120, 80);
  static_cast<QGridLayout*>(Panel14->layout())->addWidget(fVisualView, 0, 0);
  // These members alias widgets that belong to the view, so the form can reach them directly and
  // must not delete them. The event filter lets the form see the paint box's events first.
  pbKerningMark = fVisualView->pbKerningMark;
  pbKerningMark->installEventFilter(this);
  ScrollBarWidth = fVisualView->ScrollBarWidth;
  ScrollBarHeight = fVisualView->ScrollBarHeight;
  // The document's outline options, as the preview draws with them.
  fVisualView->InitOutlineDrawOptions = fPreview->InitOutlineDrawOptions;
  // Nothing is painted while a bracket is open or a lookup changes.
  fVisualView->IsUpdating = [this] { return fUpdateCount > 0 || fIsLookupChanging; };
  // Each write of a drag is one edit: its bracket's end refreshes the page
  // (which repaints the view) and re-shapes the preview.
  fVisualView->EditBracket = [this](const std::function<void()>& aWrite) { EditInUpdate(aWrite); };
  // Scrolling edits nothing, so the bracket is empty: its end brings the page up to date, and it
  // passes false where edits pass true.
  connect(fVisualView, &TVisualGlyphView::scrolled, this, [this] {
    BeginUpdate();
    EndUpdate(false);
  });
}

// Binds the view to the state of the page shown and then passes on what that page lets the user
// edit. Pages without a visual area pass a null state, which detaches the view from the previous
// lookup.
void TOpenTypeDesignerForm::FeedVisualView(int aPage) {
  TActiveData* state = aPage == lpSingle || aPage == lpPair || aPage == lpMark || aPage == lpSimple
                           ? CurrentPageState()
                           : nullptr;
  // Binding again would end a drag in progress.
  if (fVisualView->State() != state) fVisualView->SetState(state);
  if (aPage == lpSingle) {
    // Masks, locks and editability are read from the page on each call, so the page must have been
    // refreshed first.
    fVisualView->SetValueMasks(fSinglePage->Mask());
  } else if (aPage == lpPair) {
    fVisualView->SetValueMasks(fPairPage->MaskLeft(), fPairPage->MaskRight());
  } else if (aPage == lpMark) {
    fVisualView->SetLocks(fMarkPage->LockFirst(), fMarkPage->LockSecond());
    fVisualView->SetAnchorsEditable(fMarkPage->AnchorsEditable());
  }
  fVisualView->Invalidate();
}

// The pcEditor stack must already hold one widget for each page value, since the pages are created
// inside those widgets. Each page gets the form and a reference to its own state, so the states
// must exist before this runs and outlive the pages.
void TOpenTypeDesignerForm::BuildLookupPages() {
  BuildVisualView();
  fSinglePage = new TSinglePage(*this, *fActiveGPOSSingle, pcEditor->widget(lpSingle));
  fPairPage = new TPairPage(*this, *fActiveGPOSPair, pcEditor->widget(lpPair));
  fMarkPage = new TMarkPage(*this, *fActiveGPOSMark, pcEditor->widget(lpMark));
  fChainedPage = new TChainedPage(*this, *fActiveChain, pcEditor->widget(lpChainedContext));
  fSimplePage = new TSimplePage(*this, *fActiveGSUBSimple, pcEditor->widget(lpSimple));
  fReversePage = new TReversePage(*this, *fActiveReverse, pcEditor->widget(lpReverse));
  // The order must follow the TLookupPage values, because the loop uses one number for this array
  // and for the pcEditor stack. lpNone has a null entry: its widget gets a layout but no page.
  QWidget* const pages[] = {nullptr, fSinglePage, fPairPage, fMarkPage, fChainedPage, fSimplePage, fReversePage};
  for (int page = lpNone; page <= lpReverse; ++page) {
    auto* layout = new QVBoxLayout(pcEditor->widget(page));
    layout->setContentsMargins(0, 0, 0, 0);
    if (pages[page]) layout->addWidget(pages[page]);
  }
  // The pages' lists share one context menu.
  (new TListContextMenu(*this))->AttachWindowLists();
  // The masters list's toolbar.
  auto* tbMasters = new QToolBar(pnlPreview);
  tbMasters->setObjectName("tbMasters");
  tbMasters->setOrientation(Qt::Vertical);
  acLayerAdd = NamedAction(tbMasters, "acLayerAdd", "Add...");
  acLayerDelete = NamedAction(tbMasters, "acLayerDelete", "Delete");
  static_cast<QBoxLayout*>(pnlPreview->layout())->insertWidget(0, tbMasters);
  // Masters can be added or removed only in a variable font, so the bar is hidden for others. This
  // is decided once, when the pages are built.
  tbMasters->setVisible(fFontContainer->IsVariable());
  connect(acLayerAdd, &QAction::triggered, this, [this] { LayerAdd(); });
  connect(acLayerDelete, &QAction::triggered, this, [this] { LayerDelete(); });

  // The tree reports its commands through these callbacks. They capture the form, so the tree must
  // not call them after the form is gone.
  TVirtualKerningFeatureTree& tree = FeaturesFrame1->Tree();
  tree.OnDoAutoClass = [this](TAbstractFeatureSetLookup* aLookup) { TreeAutoClass(aLookup); };
  tree.OnDoBreakClasses = [this](TAbstractFeatureSetLookup* aLookup) { TreeBreakClasses(aLookup); };
  tree.OnDoClearLookup = [this](TAbstractFeatureSetLookup* aLookup) { TreeClearLookup(aLookup); };
  tree.OnDoOpenInCodeEditor = [this](TAbstractFeatureSetLookup* aLookup) { TreeOpenInCodeEditor(aLookup); };
  tree.OnOpenTypeDataChange = [this](TVirtualKerningFeatureTree&) { TreeDataChanged(); };
}

// ---------------------------------------------------------------- page choice and refresh

void TOpenTypeDesignerForm::ChooseLookupPage() {
  // Shows the page for the active lookup and subtable. Without a subtable the page stays lpNone
  // even if a lookup is active, since the pages edit subtables and not lookups.
  cmbSubTable->setEnabled(fActiveLookupSub != nullptr);
  TLookupPage page = lpNone;
  if (!fActiveLookupSub) {
    // With no subtable to lead to it, the lookup itself is handed to the states first; the call
    // below then clears their subtable.
    ForEachState([this](TActiveData& s) { s.SetLookup(fActiveLookup); });
  } else if (fActiveLookup) {
    page = LookupPageOf(fActiveLookup->GetLookupKind());
    if (page == lpMark) fMarkPage->ShowCaptions(fActiveLookup->GetLookupKind());
  }
  // All states are bound, not just the one about to be shown, so none keeps a pointer to the
  // previous subtable.
  ForEachState([this](TActiveData& s) { s.SetSubTable(fActiveLookup, fActiveLookupSub); });
  pcEditor->setCurrentIndex(page);
  // The shared visual area moves into the page shown.
  QWidget* area = page == lpSingle ? fSinglePage->pnlSingleVisualArea
                  : page == lpPair ? fPairPage->pnlPairVisualArea
                  : page == lpMark ? fMarkPage->pnlMarkVisualArea
                  : page == lpSimple ? fSimplePage->pnlSimpleVisualArea
                                     : nullptr;
  // Only one glyph view exists, so its panel is moved between pages. Nothing is moved when it is
  // already in place, as between two pair lookups.
  if (area && Panel14->parentWidget() != area) {
    Panel14->setParent(area);
    area->layout()->addWidget(Panel14);
  }
  // Must follow the move, because setParent hides a widget. For the chained, reverse and empty
  // pages the panel stays where it was, hidden.
  Panel14->setVisible(area != nullptr);
  // The design tab comes forward only when there is a page to show; otherwise the user stays on
  // the current tab.
  if (page != lpNone) pcMain->setCurrentIndex(mpDesign);
}

// Refreshes only the page on top of the stack. The flags row is enabled first, then the page fills
// itself, and the view comes after it because it reads the page's masks and locks.
void TOpenTypeDesignerForm::RefreshLookupPage(bool aPreview) {
  const int page = pcEditor->currentIndex();
  EnableLookupFlags(page != lpNone);
  // Disabled before the page's own refresh, so it stays off unless later code turns it on for the
  // subtable shown.
  cbPairPosFormat1->setEnabled(false);
  if (page == lpSingle) {
    fSinglePage->Refresh();
  } else if (page == lpPair) {
    fPairPage->Refresh();
  } else if (page == lpMark) {
    fMarkPage->Refresh();
  } else if (page == lpSimple) {
    fSimplePage->Refresh();
  } else if (page == lpChainedContext) {
    fChainedPage->Refresh();
  } else if (page == lpReverse) {
    fReversePage->Refresh();
  }
  FeedVisualView(page);
  if (page == lpSingle || page == lpPair || page == lpMark) vstMasters->viewport()->update();
  btnClearSubTable->setEnabled(cmbSubTable->currentIndex() >= 0);
  if (OnRefreshPage) OnRefreshPage();
  // The page and OnRefreshPage have been served by now; only the preview is skipped when the
  // caller does not want it or the form is not ready.
  if (!aPreview || !fReadyToRock) return;
  fPreview->RefreshPreview(true, true);
  if (OnUpdatePreview) OnUpdatePreview();
}

// Updates the parts all pages share, and only those the state has marked as changed. The flags
// need a valid state, while the filter box copes with an invalid one by selecting "None".
void TOpenTypeDesignerForm::RefreshCommonParts(TActiveData& aState) {
  const TCommonDataChanges changes = aState.RequiredUpdatesUI();
  if (changes.Contains(TCommonDataChange::cdcRebuildFilterClass)) FillMarkFilterBox(aState);
  if (changes.Contains(TCommonDataChange::cdcFlags) && aState.Valid()) ShowLookupFlags(aState.GetFlags());
  if (changes.Contains(TCommonDataChange::cdcInvalidateTree)) {
    RefillSubTableBox();
    FeaturesFrame1->Tree().viewport()->update();
  }
}

// ---------------------------------------------------------------- subtable box

void TOpenTypeDesignerForm::FillSubTableBox() {
  // No row is looked for, because this always moves on to the lookup's first subtable.
  // RefillSubTableBox is the variant that keeps the active one.
  FillSubTableItems(*lblSubtables, *cmbSubTable, fActiveLookup, nullptr);
  if (fActiveLookup && fActiveLookup->SubTables().Count() > 0) {
    LookupSubChanged(fActiveLookup, fActiveLookup->SubTables()[0]);
    cmbSubTable->setCurrentIndex(0);
  } else {
    // Reached without a lookup and also for a lookup with no subtables; either way the active
    // subtable becomes null.
    LookupSubChanged(fActiveLookup, nullptr);
    cmbSubTable->setCurrentIndex(-1);
  }
}

// Renews names and count without changing the active subtable. The row is set even when it is -1,
// because adding the first item to an empty box makes Qt select row 0.
void TOpenTypeDesignerForm::RefillSubTableBox() {
  const int row = FillSubTableItems(*lblSubtables, *cmbSubTable, fActiveLookup, fActiveLookupSub);
  const QSignalBlocker block(cmbSubTable);
  cmbSubTable->setCurrentIndex(row);
}

void TOpenTypeDesignerForm::ManageSubtables() {
  if (!fActiveLookup) return;
  // Subtables the manager frees stay unreachable: no painter answers and
  // no page refreshes until every state is bound again.
  BeginLookupChange();
  try {
    TSubLookupMgr manager(this, fActiveLookup);
    manager.Initialize();
    manager.exec();
    // The dialog's result is not looked at: the box, reference counters and tree are brought up to
    // date however it was closed. FillSubTableBox binds the states to the first subtable, since
    // the one active before may be gone.
    BeginUpdate();
    FillSubTableBox();
    fFeatureSet->UpdateReferenceCounters();
    RebuildTree(true, false);
    EndUpdate(true);
    manager.Finalize();
  } catch (...) {
    EndLookupChange();
    throw;
  }
  EndLookupChange();
}

void TOpenTypeDesignerForm::ClearSubTable() {
  if (!fActiveLookupSub) return;
  if (MessageDlgTranslated("Are you sure you want to clear the subtable?", TMsgDlgType::mtConfirmation,
                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) != mrYes)
    return;
  EditInUpdate([this] {
    // The subtable object survives and only its content goes, so the states can stay bound and
    // just need to read it again.
    fActiveLookupSub->Clear();
    ReinitPageStates();
  });
}

// ---------------------------------------------------------------- flags row

void TOpenTypeDesignerForm::FillMarkFilterBox(TActiveData& aState) {
  const QSignalBlocker block(cbMarkFilter);
  cbMarkFilter->clear();
  // Row 0 carries a null pointer, so choosing it clears the filter class without a special case in
  // ApplyLookupFlags.
  cbMarkFilter->addItem("None", QVariant::fromValue(static_cast<void*>(nullptr)));
  TGlyphClass* current = aState.Valid() ? aState.GetFilterClass() : nullptr;
  int selected = 0;
  const TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  for (int32_t i = 0; i < classes.Count(); ++i) {
    TGlyphClass* c = classes[i];
    // Single classes are left out, so a row number does not match an index in the class list; the
    // pointer in the item data links the two.
    if (c->IsSingleClass()) continue;
    // The count is taken before the class is added, which makes it the row the class will get:
    // with "None" and two classes listed, count() is 3 and the next item lands in row 3.
    if (c == current) selected = cbMarkFilter->count();
    cbMarkFilter->addItem(QString::fromStdString(c->Name()), QVariant::fromValue(static_cast<void*>(c)));
  }
  cbMarkFilter->setCurrentIndex(selected);
}

void TOpenTypeDesignerForm::ShowLookupFlags(TOTLFLookupFlags aFlags) {
  cbRightToLeft->setChecked((aFlags & lfRightToLeft) != 0);
  cbIgnoreBase->setChecked((aFlags & lfIgnoreBaseGlyphs) != 0);
  cbIgnoreLigatures->setChecked((aFlags & lfIgnoreLigatures) != 0);
  cbIgnoreMarks->setChecked((aFlags & lfIgnoreMarks) != 0);
  // The pair page's captions depend on the direction, so they follow the right-to-left flag here.
  fPairPage->ShowGlyphCaptions((aFlags & lfRightToLeft) != 0);
}

// Disabling also empties the controls, so no flags of an earlier lookup stay on view. Enabling
// does not restore them; the values come from ShowLookupFlags and FillMarkFilterBox.
void TOpenTypeDesignerForm::EnableLookupFlags(bool aEnabled) {
  if (!aEnabled) {
    for (QCheckBox* box : {cbRightToLeft, cbIgnoreBase, cbIgnoreLigatures, cbIgnoreMarks}) box->setChecked(false);
    const QSignalBlocker block(cbMarkFilter);
    cbMarkFilter->setCurrentIndex(-1);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{cbRightToLeft, cbIgnoreBase, cbIgnoreLigatures, cbIgnoreMarks,
                                                    cbMarkFilter, lblMarkAttachNM, cbMarkAttachNM, lblMarkFilter})
    w->setEnabled(aEnabled);
}

void TOpenTypeDesignerForm::ApplyLookupFlags() {
  // While an update or a view refresh runs, the controls may be only partly filled, and writing
  // them back would overwrite the lookup's flags with stale values.
  if (fIsUpdating || IsViewRefreshing()) return;
  TActiveData* state = CurrentPageState();
  if (!state || !state->Valid()) return;
  EditInUpdate([this, state] {
    const int row = cbMarkFilter->currentIndex();
    state->SetFilterClass(row >= 0 ? static_cast<TGlyphClass*>(cbMarkFilter->itemData(row).value<void*>()) : nullptr);
    // Read after the filter class is set, so any flag bits SetFilterClass touches are taken into
    // account instead of being overwritten with an older copy.
    TOTLFLookupFlags flags = state->GetFlags();
    // Clears only the four bits that have a check box and keeps the rest. If lfIgnoreMarks was set
    // and only Right to Left is now checked, lfIgnoreMarks goes, lfRightToLeft is added and the
    // other bits survive. The cast is there because ~ yields a wider integer.
    flags &= static_cast<TOTLFLookupFlags>(~(lfRightToLeft | lfIgnoreBaseGlyphs | lfIgnoreLigatures | lfIgnoreMarks));
    if (cbRightToLeft->isChecked()) flags |= lfRightToLeft;
    if (cbIgnoreBase->isChecked()) flags |= lfIgnoreBaseGlyphs;
    if (cbIgnoreLigatures->isChecked()) flags |= lfIgnoreLigatures;
    if (cbIgnoreMarks->isChecked()) flags |= lfIgnoreMarks;
    state->SetFlags(flags);
  });
}

// ---------------------------------------------------------------- edits of the whole lookup

void TOpenTypeDesignerForm::EditInUpdate(const std::function<void()>& aEdit) {
  // The bracket is closed by hand on both paths, so a throwing edit does not leave the form stuck
  // in an update; the exception then goes on to the caller. Brackets nest, as edits that call
  // ReinitPageStates show.
  BeginUpdate();
  try {
    aEdit();
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

// For edits that changed a lookup's content behind the states' backs. The states keep their
// binding and read their data anew, and the box and tree are redrawn as names or counts may
// differ.
void TOpenTypeDesignerForm::ReinitPageStates() {
  EditInUpdate([this] {
    ForEachState([](TActiveData& s) { s.Init(); });
    RefillSubTableBox();
    FeaturesFrame1->Tree().viewport()->update();
  });
}

void TOpenTypeDesignerForm::TreeAutoClass(TAbstractFeatureSetLookup* aLookup) {
  if (!aLookup) return;
  EditInUpdate([this, aLookup] {
    // The lookup comes from the tree and need not be the active one; the states are read again in
    // either case.
    aLookup->AutoClass();
    ReinitPageStates();
  });
}

void TOpenTypeDesignerForm::TreeBreakClasses(TAbstractFeatureSetLookup* aLookup) {
  if (!aLookup) return;
  EditInUpdate([this, aLookup] {
    aLookup->BreakReferencedClasses();
    ReinitPageStates();
  });
}

void TOpenTypeDesignerForm::TreeClearLookup(TAbstractFeatureSetLookup* aLookup) {
  if (!aLookup) return;
  if (MessageDlgTranslated("Are you sure you want to clear this lookup table?", TMsgDlgType::mtConfirmation,
                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) != mrYes)
    return;
  EditInUpdate([this, aLookup] {
    // The states let go of the subtables before they are freed.
    const bool active = aLookup == fActiveLookup;
    if (active) {
      // Another lookup's subtables are not bound to the states, so only the active lookup needs
      // this.
      fActiveLookupSub = nullptr;
      ForEachState([](TActiveData& s) { s.SetLookup(nullptr); });
    }
    aLookup->Clear();
    // Gives the cleared lookup one empty subtable, which FillSubTableBox then finds at index 0 and
    // makes active.
    aLookup->AddSubTable();
    if (active) FillSubTableBox();
    ReinitPageStates();
  });
}

void TOpenTypeDesignerForm::LayerAdd() {
  TFontMaster* master = nullptr;
  TBaseLayer* layer = fBaseLayerInstance->Layer();
  // The current layer is matched to a master by its tuple, so nothing happens at a position
  // between masters.
  if (!layer || !fFontContainer->FontMasters().FindByTuple(layer->Tuple(), master) || !master) return;
  const int page = pcEditor->currentIndex();
  // Only these three pages edit values that vary by master. The check also ensures that
  // CurrentPageState is asked only on a page that has such a state.
  if (page != lpSingle && page != lpPair && page != lpMark) return;
  EditInUpdate([this, master] { CurrentPageState()->AddLayer(master); });
}

void TOpenTypeDesignerForm::LayerDelete() {
  TFontMaster* master = nullptr;
  TBaseLayer* layer = fBaseLayerInstance->Layer();
  if (!layer || !fFontContainer->FontMasters().FindByTuple(layer->Tuple(), master) || !master) return;
  // The default master's values are the base the other masters vary from, so they cannot be
  // deleted.
  if (master == fFontContainer->FontMasters().DefaultMaster()) return;
  const int page = pcEditor->currentIndex();
  if (page != lpSingle && page != lpPair && page != lpMark) return;
  EditInUpdate([this, master] { CurrentPageState()->DeleteLayer(master); });
}

// ---------------------------------------------------------------- dialogs

namespace {

// aClass is both input and output: it is preselected in the dialog and replaced only when a class
// was really chosen. On cancel or an empty selection it keeps its value and the result is false.
bool RunClassPicker(TOpenTypeDesignerForm& aForm, TGlyphClass*& aClass, bool aAllGlyphs, bool aAllowClass0) {
  TKerningNewSingleForm dialog(&aForm, aForm.Settings(), &aForm.FontContainer(), &aForm.FeatureSet());
  if (aAllGlyphs) dialog.SetGlyphType(TFilterGlyphType::fgtAll);
  dialog.Initialize(TKerningNewSingleFormStyle::knsfItemSelect, false, aAllowClass0);
  dialog.SetSelected(aClass);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The selection is read after Finalize and while the dialog still exists, since the item belongs
  // to it.
  dialog.Finalize();
  TGlyphClass* chosen = ForceItemClass(aForm.FeatureSet(), dialog.GetSelected());
  if (!chosen) return false;
  aClass = chosen;
  return true;
}

}  // namespace

bool TOpenTypeDesignerForm::PickGlyphOrClass(TGlyphClass*& aClass, bool aAllowClass0) {
  return RunClassPicker(*this, aClass, true, aAllowClass0);
}

// Differs from PickGlyphOrClass in keeping the dialog's own glyph filter and in not offering class
// 0.
bool TOpenTypeDesignerForm::PickSubstitutionClass(TGlyphClass*& aClass) {
  return RunClassPicker(*this, aClass, false, false);
}

// Turns positions back into pointers after the objects were replaced. An index of -1 or past the
// end gives null: with 4 lookups, index 4 yields no lookup, hence no subtable, row -1 and the
// empty page.
void TOpenTypeDesignerForm::RebindAfterReplace(int32_t aLookupIndex, int32_t aSubIndex) {
  TFeatureSetLookupList& lookups = fFeatureSet->Lookups();
  TAbstractFeatureSetLookup* lookup =
      aLookupIndex >= 0 && aLookupIndex < lookups.Count() ? lookups[aLookupIndex] : nullptr;
  TAbstractFeatureSetLookupSub* sub =
      lookup && aSubIndex >= 0 && aSubIndex < lookup->SubTables().Count() ? lookup->SubTables()[aSubIndex] : nullptr;
  fActiveLookup = lookup;
  const int row = FillSubTableItems(*lblSubtables, *cmbSubTable, lookup, sub);
  {
    const QSignalBlocker block(cmbSubTable);
    cmbSubTable->setCurrentIndex(row);
  }
  LookupSubChanged(lookup, sub);
}

void TOpenTypeDesignerForm::ReplaceSetContent(const std::function<void()>& aReplace) {
  // aReplace frees every lookup, subtable and class: the states let go
  // first and are bound again by position afterwards.
  const int32_t lookupIndex = fActiveLookup ? fFeatureSet->Lookups().IndexOf(fActiveLookup) : -1;
  // Taken before anything is freed, as the old pointers are useless afterwards. If the second
  // subtable of the third lookup is active, 2 and 1 are kept, and whatever stands there after the
  // replacement becomes active.
  const int32_t subIndex = fActiveLookup && fActiveLookupSub ? fActiveLookup->SubTables().IndexOf(fActiveLookupSub) : -1;
  TVirtualKerningFeatureTree& tree = FeaturesFrame1->Tree();
  BeginLookupChange();
  try {
    // The tree's state is stored while its nodes still match the old content and restored only
    // after the rebuild.
    tree.StoreState();
    fActiveLookup = nullptr;
    fActiveLookupSub = nullptr;
    UnbindStates();
    aReplace();
    BeginUpdate();
    RebuildTree(false, false);
    tree.RestoreState();
    RebindAfterReplace(lookupIndex, subIndex);
    EndUpdate(true);
  } catch (...) {
    EndLookupChange();
    throw;
  }
  EndLookupChange();
}

void TOpenTypeDesignerForm::OpenClassManager(TGlyphClass* aClass) {
  TClassManagerForm manager(this, fSettings, fFontManager, fFeatureSet);
  manager.SetActiveGroup(aClass);
  manager.Initialize();
  if (manager.exec() != QDialog::Accepted) return;
  // Finalize is deferred into the callback because it replaces the set's content, and that may
  // happen only once the states are unbound. Capturing by reference works since the callback runs
  // before this call returns.
  ReplaceSetContent([&manager] { manager.Finalize(); });
}

void TOpenTypeDesignerForm::OpenLookupInCodeEditor(TAbstractFeatureSetLookup* aLookup, bool aMakeActive) {
  if (!aLookup || aLookup->SubTables().Count() == 0) return;
  if (!CodeEditorSlot()) {
    NotAvailableYet();
    return;
  }
  TCodeEditorOutput output =
      CodeEditorSlot()({this, *fFontManager, *fFeatureSet, aLookup, fSettings, fCodeEditorPlacement});
  TAbstractFeatureSetLookup* result = output.Lookup;
  // No lookup, or the same one, means there is nothing to swap.
  if (!result || result == aLookup) return;
  AddPendingFontChanges(output.FontChanges);
  BeginLookupChange();
  try {
    // If another lookup is active, its states do not point into the one being replaced and can
    // stay bound.
    if (aLookup == fActiveLookup) {
      fActiveLookup = nullptr;
      fActiveLookupSub = nullptr;
      UnbindStates();
    }
    // The order matters: references in the feature set and then the tree are moved to the new
    // lookup while the old one still exists, and only then is the old one deleted.
    fFeatureSet->ReplaceLookup(aLookup, result, true, true);
    FeaturesFrame1->Tree().ReplaceLookup(aLookup, result);
    fFeatureSet->DeleteLookup(aLookup);
    FeaturesFrame1->Tree().viewport()->update();
    // The previous lookup is passed as null because it has just been deleted.
    if (aMakeActive) LookupChanged(nullptr, result);
  } catch (...) {
    EndLookupChange();
    throw;
  }
  EndLookupChange();
}

}  // namespace vc
