/*
 * Lays out the page's widgets and carries edits between them and the editing state. A user action
 * ends in a call to fState wrapped by fForm.EditInUpdate; the state then reports what changed as
 * bits, and Refresh redraws just the parts those bits name. fListed and fGlyphs run parallel to
 * the list rows and the combo entries, so a row or entry index is also an index into the vector.
 * Handlers reached by programmatic changes are kept quiet by signal blockers or by the
 * IsViewRefreshing test.
 */
#include "designer/qt/page_single.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "designer/opentypedesigner_gpos_activesingle.h"
#include "designer/qt/kerning_new_single_frm.h"
#include "designer/qt/list_box_glyph_painter.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// ValueFormat bits of the four fields.
constexpr uint16_t kXPlacement = 1, kYPlacement = 2, kXAdvance = 4, kYAdvance = 8;

}  // namespace

// Builds the widgets first, then the painter, then the connections, so that filling in the
// defaults cannot reach a handler before the page is complete.
TSinglePage::TSinglePage(TOpenTypeDesignerForm& aForm, TActiveGPOSSingleData& aState, QWidget* aParent)
    : QWidget(aParent), fForm(aForm), fState(aState) {
  setObjectName("SinglePage");
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  auto* spSingleVisual = new QSplitter(Qt::Horizontal, this);
  spSingleVisual->setObjectName("spSingleVisual");
  root->addWidget(spSingleVisual);

  pnlSingleVisualLeft = new QWidget(spSingleVisual);
  pnlSingleVisualLeft->setObjectName("pnlSingleVisualLeft");
  auto* left = new QVBoxLayout(pnlSingleVisualLeft);
  left->setContentsMargins(0, 0, 0, 0);
  edFilterSingle = new QLineEdit(pnlSingleVisualLeft);
  edFilterSingle->setObjectName("edFilterSingle");
  tbSingle = new QToolBar(pnlSingleVisualLeft);
  tbSingle->setObjectName("tbSingle");
  acSingleAdd = NamedAction(tbSingle, "acSingleAdd", "Add...");
  acSingleDelete = NamedAction(tbSingle, "acSingleDelete", "Delete");
  lbKerningSingle = new QListWidget(pnlSingleVisualLeft);
  lbKerningSingle->setObjectName("lbKerningSingle");
  // The page sees the list's key presses before the list does, which is how Insert and Delete
  // reach eventFilter.
  lbKerningSingle->installEventFilter(this);
  left->addWidget(edFilterSingle);
  left->addWidget(tbSingle);
  left->addWidget(lbKerningSingle, 1);

  auto* right = new QWidget(spSingleVisual);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* glyphRow = new QHBoxLayout;
  auto* glyphCaption = new QLabel("&Glyph:", right);
  cmbSingle = new QComboBox(right);
  cmbSingle->setObjectName("cmbSingle");
  glyphCaption->setBuddy(cmbSingle);
  glyphRow->addWidget(glyphCaption);
  glyphRow->addWidget(cmbSingle, 1);
  rightLayout->addLayout(glyphRow);
  pnlSingleVisualArea = new QWidget(right);
  pnlSingleVisualArea->setObjectName("pnlSingleVisualArea");
  auto* area = new QVBoxLayout(pnlSingleVisualArea);
  area->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(pnlSingleVisualArea, 1);

  auto* values = new QWidget(right);
  values->setObjectName("pnlSingleValues");
  auto* grid = new QGridLayout(values);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(new QLabel("Glyph:", values), 0, 1);
  seSingleXAdvance = NewValueField(values, "seSingleXAdvance");
  seSingleYAdvance = NewValueField(values, "seSingleYAdvance");
  seSingleXPlacement = NewValueField(values, "seSingleXPlacement");
  seSingleYPlacement = NewValueField(values, "seSingleYPlacement");
  // The table fixes the grid order: the fields land in rows 1 to 4, below the header in row 0,
  // each with its caption as buddy so that the underlined letter moves the focus to it.
  const struct {
    const char* Caption;
    QDoubleSpinBox* Field;
  } rows[] = {{"&XAdvance", seSingleXAdvance},
              {"&YAdvance", seSingleYAdvance},
              {"X&Placement", seSingleXPlacement},
              {"YPlacemen&t", seSingleYPlacement}};
  int row = 1;
  for (const auto& r : rows) {
    auto* caption = new QLabel(QString::fromUtf8(r.Caption), values);
    caption->setBuddy(r.Field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(r.Field, row, 1);
    ++row;
  }
  btnSingleReset = NamedButton(values, "btnSingleReset", "Reset");
  btnSingleClear = NamedButton(values, "btnSingleClear", "Clear");
  cbSingleHideUnused = NamedCheckBox(values, "cbSingleHideUnused", "Disable Unused Settings");
  cbSingleHideUnused->setChecked(true);
  grid->addWidget(btnSingleReset, 1, 2);
  grid->addWidget(btnSingleClear, 2, 2);
  grid->addWidget(cbSingleHideUnused, 3, 2);
  grid->setColumnStretch(3, 1);
  rightLayout->addWidget(values);
  spSingleVisual->addWidget(pnlSingleVisualLeft);
  spSingleVisual->addWidget(right);
  // Only the right pane has a stretch factor, so widening the window leaves the list at its width
  // and gives the extra room to the glyph area.
  spSingleVisual->setStretchFactor(1, 1);
  spSingleVisual->setSizes({220, 500});

  fPainter = std::make_unique<TListBoxGlyphPainterSingleGroup>(lbKerningSingle, &fForm.FontContainer(),
                                                                fForm.BaseLayerInstance().Layer());
  fPainter->SetItemHeight(40);
  // The list items carry no text, so the painter asks here for the class behind a row. While the
  // lookup is changing, or when the index lies outside fListed, the callback returns without
  // touching aGroup or aFound. A record without a class reports not found.
  fPainter->OnGetSingleGroup = [this](TAbstractGlyphPainter&, int32_t aIndex, TGlyphClass*& aGroup, bool& aFound) {
    if (fForm.IsLookupChanging() || !fState.SubTable() || aIndex < 0 ||
        aIndex >= static_cast<int32_t>(fListed.size()))
      return;
    aGroup = fListed[static_cast<size_t>(aIndex)]->GlyphClass();
    aFound = aGroup != nullptr;
  };

  connect(edFilterSingle, &QLineEdit::textChanged, this, [this] { FilterChanged(); });
  connect(lbKerningSingle, &QListWidget::currentRowChanged, this, [this](int) { ListClicked(); });
  // The activated signal comes from user choices only, so refilling the combo or setting its index
  // from code does not land here. The index is still checked, because fGlyphs is rebuilt
  // separately from this connection.
  connect(cmbSingle, &QComboBox::activated, this, [this](int aIndex) {
    if (!fState.Single() || aIndex < 0 || aIndex >= static_cast<int>(fGlyphs.size())) return;
    TGlyphContainer* glyph = fGlyphs[static_cast<size_t>(aIndex)];
    fForm.EditInUpdate([this, glyph] { fState.SetGlyph(glyph); });
  });
  // Unlike activated, valueChanged also fires when code sets a value, so ApplyKerningSingleValues
  // has to tell a refresh from typing by itself.
  for (QDoubleSpinBox* field : {seSingleXAdvance, seSingleYAdvance, seSingleXPlacement, seSingleYPlacement})
    connect(field, &QDoubleSpinBox::valueChanged, this, [this] { ApplyKerningSingleValues(); });
  connect(btnSingleReset, &QPushButton::clicked, this, [this] {
    if (fState.Value()) fForm.EditInUpdate([this] { fState.ResetValues(); });
  });
  connect(btnSingleClear, &QPushButton::clicked, this, [this] {
    if (fState.Value()) fForm.EditInUpdate([this] { fState.ClearValues(); });
  });
  // The check box state is not stored in fState. The click just flags the settings as changed, and
  // the refresh that follows reads the box in ShowValues.
  connect(cbSingleHideUnused, &QCheckBox::clicked, this,
          [this] { fForm.EditInUpdate([this] { fState.ForceHideSettingsFlag(); }); });
  connect(acSingleAdd, &QAction::triggered, this, [this] { AddSingle(); });
  connect(acSingleDelete, &QAction::triggered, this, [this] { DeleteSingle(); });
}

// Defined here, where the painter's full type is included; the header only forward-declares it,
// and the unique_ptr needs the complete type to delete it.
TSinglePage::~TSinglePage() = default;

// The guard must live for the whole method, since it marks the view as refreshing while the
// widgets are filled. The order matters too: FillCombo rebuilds fGlyphs and falls back to entry 0,
// so the state's glyph can be selected only afterwards, and the values come last.
void TSinglePage::Refresh() {
  TViewRefreshGuard guard(fForm.ViewRefreshCounter(), fState);
  fForm.RefreshCommonParts(fState);
  const TSingleDataChanges bits = fState.RequiredAdditionalUpdatesUI();
  if (bits.Contains(TSingleDataChange::sdcRebuildSingleListBox)) FillList();
  if (bits.Contains(TSingleDataChange::sdcRebuildSingleCombo)) FillCombo();
  if (bits.Contains(TSingleDataChange::sdcGlyph)) SelectGlyphItem(*cmbSingle, fGlyphs, fState.Glyph());
  // The value fields depend on more than the value itself: another glyph, a changed hide setting
  // or a repaint of the edit area can all alter what is shown or enabled.
  if (fState.RequiredUpdatesUI().Contains(TCommonDataChange::cdcRepaintEditArea) ||
      bits.Contains(TSingleDataChange::sdcHideSettings) || bits.Contains(TSingleDataChange::sdcGlyph) ||
      bits.Contains(TSingleDataChange::sdcValue))
    ShowValues();
  UpdateActions();
}

// Rebuilds fListed and the rows together. The blocker keeps clear and setCurrentRow from emitting
// currentRowChanged, which would otherwise select a record in the state while the list is half
// built.
void TSinglePage::FillList() {
  const QSignalBlocker block(lbKerningSingle);
  lbKerningSingle->clear();
  fListed.clear();
  TGPOSSingleLookupSub* sub = fState.SubTable();
  if (!sub) return;
  // A filter naming nothing lists every record.
  TGlyphContainer* glyph = FilterGlyph(fForm.FontContainer(), edFilterSingle->text());
  int selected = -1;
  const TGPOSSingleList& items = sub->Items();
  for (int32_t i = 0; i < items.Count(); ++i) {
    TGPOSSingle* single = items[i];
    // With a filter glyph, a record stays only if its class contains that glyph; a record without
    // a class is dropped.
    if (glyph && !(single->GlyphClass() && single->GlyphClass()->Glyphs().Contains(glyph))) continue;
    // The row is the position in the filtered list, not in the subtable. With records A, B, C, a
    // filter that matches B and C, and C selected, the row is 1. If the selected record is
    // filtered out, it stays -1 and no row is current.
    if (single == fState.Single()) selected = static_cast<int>(fListed.size());
    fListed.push_back(single);
  }
  for (size_t i = 0; i < fListed.size(); ++i) lbKerningSingle->addItem(QString());
  lbKerningSingle->setCurrentRow(selected);
}

// Without a selected record the class passed is null. Otherwise the first glyph becomes current,
// until Refresh selects the state's own glyph if that bit is set.
void TSinglePage::FillCombo() {
  FillGlyphCombo(*cmbSingle, fGlyphs, fState.Single() ? fState.GlyphClass() : nullptr, nullptr);
  if (!fGlyphs.empty()) {
    const QSignalBlocker block(cmbSingle);
    cmbSingle->setCurrentIndex(0);
  }
}

// Shows the four values and decides which can be edited. fMask is cleared first, so with no valid
// record nothing is left open to dragging from the previous one.
void TSinglePage::ShowValues() {
  QDoubleSpinBox* const fields[] = {seSingleXAdvance, seSingleYAdvance, seSingleXPlacement, seSingleYPlacement};
  TOTGPOSValue* value = fState.ValidSingle() ? fState.Value() : nullptr;
  fMask = {};
  if (!value) {
    for (QDoubleSpinBox* f : fields) ShowValueField(*f, 0, false);
  } else {
    // The mask stays 0 when the state is not on a master, so the values are shown but all four
    // fields are disabled.
    uint16_t mask = 0;
    if (fState.IsMaster()) {
      // With the box checked, just the fields present in the subtable's value format stay enabled:
      // format 5 is 4 + 1, so XAdvance and XPlacement. A result of 0, from an unchecked box, a
      // missing subtable or an empty format, opens all four; otherwise a new subtable could never
      // get its first value.
      mask = cbSingleHideUnused->isChecked() && fState.SubTable() ? fState.SubTable()->GetValueFormats() : 0;
      if (mask == 0) mask = kXPlacement | kYPlacement | kXAdvance | kYAdvance;
    }
    ShowValueField(*seSingleXAdvance, value->XAdvance(), (mask & kXAdvance) != 0);
    ShowValueField(*seSingleYAdvance, value->YAdvance(), (mask & kYAdvance) != 0);
    ShowValueField(*seSingleXPlacement, value->XPlacement(), (mask & kXPlacement) != 0);
    ShowValueField(*seSingleYPlacement, value->YPlacement(), (mask & kYPlacement) != 0);
    fMask.XAdvance = (mask & kXAdvance) != 0;
    fMask.XPlacement = (mask & kXPlacement) != 0;
    fMask.YPlacement = (mask & kYPlacement) != 0;
  }
  lbKerningSingle->viewport()->update();
  fForm.pbKerningMark->update();
}

void TSinglePage::UpdateActions() {
  const bool selected = fState.Single() != nullptr;
  cmbSingle->setEnabled(selected);
  cbSingleHideUnused->setEnabled(selected);
  btnSingleReset->setEnabled(fState.ValidSingle());
  btnSingleClear->setEnabled(fState.ValidSingle());
  acSingleAdd->setEnabled(fState.SubTable() != nullptr);
  acSingleDelete->setEnabled(selected);
}

// A selected record that still matches keeps its row, and the state is left alone. Otherwise the
// first match becomes selected, or none when the list is empty, so the state does not stay on a
// record the list no longer shows.
void TSinglePage::FilterChanged() {
  fForm.EditInUpdate([this] {
    FillList();
    if (lbKerningSingle->currentRow() >= 0) return;
    if (fListed.empty()) {
      fState.SetSingle(nullptr);
    } else {
      // The row is set silently because the state is updated directly on the next line; the signal
      // would start a second, nested edit through ListClicked.
      const QSignalBlocker block(lbKerningSingle);
      lbKerningSingle->setCurrentRow(0);
      fState.SetSingle(fListed.front());
    }
  });
}

void TSinglePage::ListClicked() {
  if (fForm.IsViewRefreshing()) return;
  const int row = lbKerningSingle->currentRow();
  if (row < 0 || row >= static_cast<int>(fListed.size())) return;
  fForm.EditInUpdate([this, row] { fState.SetSingle(fListed[static_cast<size_t>(row)]); });
}

void TSinglePage::ApplyKerningSingleValues() {
  // Stops values filled in by a refresh, or set during an open update, from being written back as
  // if they had been typed.
  if (fForm.IsUpdating() || fForm.IsViewRefreshing() || !fState.ValidSingle() || !fState.Value()) return;
  fForm.EditInUpdate([this] {
    // All four coordinates are written on each change, including those of disabled fields, which
    // still hold the value shown at the last refresh. The argument order is advances first, then
    // placements.
    fState.SetValueCoord(RoundValue(seSingleXAdvance->value()), RoundValue(seSingleYAdvance->value()),
                         RoundValue(seSingleXPlacement->value()), RoundValue(seSingleYPlacement->value()));
  });
}

// Nothing is created until the dialog is accepted and a class has been obtained from its
// selection; each earlier return leaves the feature set's records as they were.
void TSinglePage::AddSingle() {
  TGPOSSingleLookupSub* sub = fState.SubTable();
  if (!sub) return;
  TOpenTypeFeatureSet& set = fForm.FeatureSet();
  TKerningNewSingleForm dialog(&fForm, fForm.Settings(), &fForm.FontContainer(), &set);
  dialog.fSubSingle = sub;
  dialog.SetGlyphType(TFilterGlyphType::fgtBase);
  dialog.Initialize(TKerningNewSingleFormStyle::knsfSingleEntry, false, false);
  if (fState.Single()) dialog.SetSelected(fState.GlyphClass());
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.Finalize();
  TGlyphClass* glyphClass = ForceItemClass(set, dialog.GetSelected());
  if (!glyphClass) return;
  fForm.EditInUpdate([&] {
    // The record gets a layer for the default master before the state takes ownership of it. The
    // lambda captures locals by reference, so it has to run before this method returns.
    auto single = std::make_unique<TGPOSSingle>(&set, glyphClass);
    single->Layers().AddMaster(fForm.FontContainer().FontMasters().DefaultMaster());
    fState.AddSingle(std::move(single));
  });
}

void TSinglePage::DeleteSingle() {
  if (!fState.Single()) return;
  fForm.EditInUpdate([this] { fState.DeleteSingle(); });
}

// Returning true consumes the key, so the list does not handle it as well. The keys bypass the
// enabled state of the toolbar actions, which is why AddSingle and DeleteSingle check their own
// preconditions.
bool TSinglePage::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aObject == lbKerningSingle && aEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (key == Qt::Key_Insert) {
      AddSingle();
      return true;
    }
    if (key == Qt::Key_Delete) {
      DeleteSingle();
      return true;
    }
  }
  return QWidget::eventFilter(aObject, aEvent);
}

}  // namespace vc
