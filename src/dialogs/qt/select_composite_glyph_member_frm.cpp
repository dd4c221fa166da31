/*
 * Shows the font's glyphs in a grid, narrows them by name text, tag and anchor, and hands the
 * selected glyph indexes to the caller. Initialize turns the public fields into grid and combo box
 * state and ends in Filter, which the filter controls also run on user input. Filter builds a new
 * result set each time and passes it to the grid. View settings travel both ways:
 * ApplyViewSettings pushes them from fSettings into the grid, while SetCaptionType and ZoomChanged
 * store what the user changes.
 */
#include "dialogs/qt/select_composite_glyph_member_frm.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "fontdata/font_data_types_records.h"
#include "fontdata/glyph_tags.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/application_settings.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_numbers.h"
#include "views/category_glyphs.h"
#include "views/qt/glyph_list_view.h"
#include "views/qt/glyph_list_view_painter.h"
#include "views/resultset.h"
#include "variation/variation_metrics.h"

namespace vc {

// The grid's callbacks use btnOK, which is created further down, so nothing before that point may
// trigger them. ApplyViewSettings comes last, when the widgets the callbacks touch exist.
TSelectCompositeGlyphMemberForm::TSelectCompositeGlyphMemberForm(TAppSettings& aSettings,
                                                                 TFormPlacementHooks aPlacement, QWidget* aOwner)
    : TQMBaseDialog(aOwner), fSettings(aSettings), fPlacement(std::move(aPlacement)) {
  setObjectName("SelectCompositeGlyphMemberForm");
  setWindowTitle("Select Composite Glyph Member");
  setSizeGripEnabled(true);
  ApplySystemFont(*this, 0);

  fGlyphListView = new TGlyphListView(this);
  fGlyphListView->setObjectName("fGlyphListView");
  fGlyphListView->SetShowGroupHeaders(false);
  fGlyphListView->SetPainter(std::make_unique<TGlyphListCellPainter>(*fGlyphListView, &fSettings));
  pmCaption = new QMenu("Ca&ption", this);
  pmCaption->setObjectName("pmCaption");
  auto* captions = new QActionGroup(pmCaption);
  const std::pair<const char*, TGlyphCaptionType> items[] = {{"&Glyph Name", TGlyphCaptionType::gctGlyphName},
                                                             {"&Glyph Index", TGlyphCaptionType::gctGlyphIndex},
                                                             {"&Code-points", TGlyphCaptionType::gctCodePoint}};
  // Runs parallel to items: names[i] belongs to items[i]. The context menu handler below finds the
  // actions by these names, so a changed name must be changed there too.
  const char* names[] = {"miCaptionGlyphName", "miCaptionGlyphIndex", "miCaptionCodepoints"};
  for (size_t i = 0; i < std::size(items); ++i) {
    QAction* action = pmCaption->addAction(items[i].first);
    action->setObjectName(names[i]);
    action->setCheckable(true);
    captions->addAction(action);
    // A copy for the lambda to capture by value; items is a local array and is gone when the
    // action is triggered.
    const TGlyphCaptionType type = items[i].second;
    connect(action, &QAction::triggered, this, [this, type] { SetCaptionType(type); });
  }
  // The check mark is worked out from the settings each time the menu opens. A caption type other
  // than glyph index or code-point marks the glyph name entry. setChecked does not emit triggered,
  // so this does not run SetCaptionType.
  fGlyphListView->OnContextMenu = [this](const QPoint& aPos) {
    for (QAction* a : pmCaption->actions())
      a->setChecked(a->objectName() == QString::fromLatin1(
                                            fSettings.SelectCompositeGlyphCaptionType == TGlyphCaptionType::gctGlyphIndex
                                                ? "miCaptionGlyphIndex"
                                            : fSettings.SelectCompositeGlyphCaptionType == TGlyphCaptionType::gctCodePoint
                                                ? "miCaptionCodepoints"
                                                : "miCaptionGlyphName"));
    pmCaption->popup(fGlyphListView->viewport()->mapToGlobal(aPos));
  };
  fGlyphListView->OnSelectionsChanged = [this] { btnOK->setEnabled(fGlyphListView->SelectedCount() > 0); };
  // A double click stands for OK, but only under the condition OK itself has: at least one
  // selected cell.
  fGlyphListView->OnItemDblClick = [this](int32_t) {
    if (btnOK->isEnabled()) accept();
  };
  fGlyphListView->OnZoomChanged = [this] { ZoomChanged(); };

  lblFilter = new QLabel("Filter:", this);
  lblFilter->setObjectName("lblFilter");
  cbPostscriptName = new QLineEdit(this);
  cbPostscriptName->setObjectName("cbPostscriptName");
  lblFilter->setBuddy(cbPostscriptName);
  cbTags = new QComboBox(this);
  cbTags->setObjectName("cbTags");
  cbAnchors = new QComboBox(this);
  cbAnchors->setObjectName("cbAnchors");
  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnOK->setEnabled(false);
  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  btnHelp->setVisible(false);

  auto* filters = new QHBoxLayout;
  filters->setSpacing(4);
  filters->addWidget(lblFilter);
  filters->addWidget(cbPostscriptName, 1);
  filters->addWidget(cbTags);
  filters->addWidget(cbAnchors);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fGlyphListView, 1);
  layout->addLayout(filters);
  layout->addLayout(buttons);
  resize(560, 440);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // textChanged also fires when the program sets the text, so Initialize has to block it. The
  // combo boxes use activated, which only user choices emit, so filling them does not run Filter.
  connect(cbPostscriptName, &QLineEdit::textChanged, this, [this] { Filter(); });
  connect(cbTags, &QComboBox::activated, this, [this] { Filter(); });
  connect(cbAnchors, &QComboBox::activated, this, [this] { Filter(); });
  ApplyViewSettings();
}

TSelectCompositeGlyphMemberForm::~TSelectCompositeGlyphMemberForm() {
  // A dialog that was built but never shown has loaded no placement, and it must not overwrite the
  // stored one.
  if (fPlaced && fPlacement.Save) fPlacement.Save(*this);
}

void TSelectCompositeGlyphMemberForm::showEvent(QShowEvent* aEvent) {
  // A dialog can be shown again after being hidden; the flag keeps a later show from moving the
  // window back to the stored placement.
  if (!fPlaced) {
    fPlaced = true;
    if (fPlacement.Load) fPlacement.Load(*this);
  }
  TQMBaseDialog::showEvent(aEvent);
}

void TSelectCompositeGlyphMemberForm::ApplyViewSettings() {
  fGlyphListView->BeginUpdate();
  fGlyphListView->SetGridZoomFactor(fSettings.SelectCompositeGridZoom);
  fGlyphListView->SetFontZoomFactor(fSettings.SelectCompositeFontZoom);
  fGlyphListView->SetCaptionType(fSettings.SelectCompositeGlyphCaptionType);
  fGlyphListView->SetShowGroupHeaders(false);
  fGlyphListView->EndUpdate(true);
}

void TSelectCompositeGlyphMemberForm::SetCaptionType(TGlyphCaptionType aType) {
  fSettings.SelectCompositeGlyphCaptionType = aType;
  ApplyViewSettings();
}

void TSelectCompositeGlyphMemberForm::ZoomChanged() {
  fSettings.SelectCompositeGridZoom = fGlyphListView->GridZoomFactor();
  fSettings.SelectCompositeFontZoom = fGlyphListView->FontZoomFactor();
}

void TSelectCompositeGlyphMemberForm::Initialize() {
  // With an empty name filter the edit keeps its text. The signal is blocked because Filter would
  // otherwise run here, before the font is assigned and the combo boxes are filled; it runs once
  // at the end instead.
  if (!fNameFilter.empty()) {
    const QSignalBlocker block(cbPostscriptName);
    cbPostscriptName->setText(QString::fromStdString(fNameFilter));
  }
  const bool open = fOpenContours == TOpenContours::ocSingleStroke || fOpenContours == TOpenContours::ocDoubleStroke;
  fGlyphListView->SetOpenContours(fOpenContours);
  fGlyphListView->SetGlyphOutlineMode(open ? TGlyphOutlineMode::gomFMX_OpenContours : DefaultGlyphOutlineMode());
  // Multiple selection is the rule, and just the single member style turns it off. A style without
  // a case of its own keeps the default caption.
  bool multiple = true;
  const char* caption = "Select Composite Glyph Member";
  switch (fStyle) {
    case TGlyphMemberFormStyle::gmfsCompositeMemberSingle: multiple = false; break;
    case TGlyphMemberFormStyle::gmfsCompositeMemberMultiple: caption = "Select Composite Glyph Member(s)"; break;
    case TGlyphMemberFormStyle::gmfsColorSelection: caption = "Select Color Glyph Member"; break;
    case TGlyphMemberFormStyle::gmfsKerningGroup: caption = "Select Class Members"; break;
    case TGlyphMemberFormStyle::gmfsGlyphsAutoMetrics:
    case TGlyphMemberFormStyle::gmfsTextTool: caption = "Select Glyphs"; break;
    default: break;
  }
  setWindowTitle(caption);
  fGlyphListView->SetMultiSelect(multiple);
  if (fFontContainer) {
    fGlyphListView->AssignFont(fFontContainer);
    if (fLayer) fGlyphListView->LayerInstance().SetLayer(fLayer);
  }
  cbTags->clear();
  // These two fixed rows come before the tags, so tag i sits at row i + 2. Filter relies on this
  // offset.
  cbTags->addItems({"Filter by Tag", "No Tag"});
  cbAnchors->clear();
  cbAnchors->addItem("Filter by Anchor");
  if (fFontContainer) {
    TTagSettings& tags = fFontContainer->Tags();
    for (int i = 0; i < tags.Count(); ++i) cbTags->addItem(QString::fromStdString(tags.Items(i).TagDescription()));
    const TAnchorClassList& classes = fFontContainer->FeatureSet().AnchorClasses();
    // Each class takes two adjacent rows after the fixed row 0: class 0 has rows 1 and 2, class 1
    // has rows 3 and 4. Filter reverses this by arithmetic, so the order within the pair matters.
    for (int i = 0; i < classes.Count(); ++i) {
      const TAnchorClass* c = classes.Items(i);
      const QString name = QString::fromStdString(c->Name());
      cbAnchors->addItem(name + (c->IsCursive() ? " Exit" : " Base"));
      cbAnchors->addItem(name + (c->IsCursive() ? " Entry" : " Mark"));
    }
  }
  cbTags->setCurrentIndex(0);
  cbAnchors->setCurrentIndex(0);
  Filter();
}

void TSelectCompositeGlyphMemberForm::Filter() {
  if (!fFontContainer) return;
  TAlmostAllGlyphCategory category(nullptr, nullptr);
  for (TGlyphContainer* glyph : fHiddenGlyphs.Items()) category.HiddenGlyphs().Add(glyph);
  category.SetFilter(Trim(cbPostscriptName->text().toStdString()));
  // Row 0 (no tag filter) gives -2, row 1 ("No Tag") gives -1, and the first real tag gives 0.
  category.SetTagIndex(cbTags->currentIndex() - 2);
  const int anchor = cbAnchors->currentIndex();
  const TAnchorClassList& classes = fFontContainer->FeatureSet().AnchorClasses();
  // Row 3 gives class (3 - 1) / 2 = 1 with false, its Base or Exit; row 4 gives class 1 with true,
  // its Mark or Entry. Row 0 sets no anchor filter.
  if (anchor >= 1 && (anchor - 1) / 2 < classes.Count())
    category.SetAnchorClassInfo({classes.Items((anchor - 1) / 2), anchor % 2 == 0});
  auto set = std::make_unique<TResultSet>(true);
  category.Execute(*set, *fFontContainer);
  fGlyphListView->BeginUpdate();
  fGlyphListView->SetResultSet(std::move(set));
  fGlyphListView->EndUpdate(true);
  fGlyphListView->SelectFirst();
  // Set directly, so the button is right even if the selection callback did not fire. When no
  // glyph passes the filter, nothing is selected and OK is disabled.
  btnOK->setEnabled(fGlyphListView->SelectedCount() > 0);
}

void TSelectCompositeGlyphMemberForm::GetMultiGlyphSelection(TSelectedGlyphList& aGlyphs) const {
  aGlyphs.Clear();
  // Earlier contents of the list are dropped first, and cells without a glyph are skipped, so the
  // result can be empty.
  for (int32_t item : fGlyphListView->SelectedItems())
    if (TGlyphContainer* glyph = fGlyphListView->CellGlyph(item)) aGlyphs.SetSelected(glyph->GlyphIndex(), true);
}

}  // namespace vc
