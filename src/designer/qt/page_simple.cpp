/*
 * Shows and edits the items of a simple substitution subtable (single, multiple, alternate or
 * ligature) as a list, an output box and two name fields. Refresh carries state to widgets, guided
 * by change flags; the handlers carry user input to fState inside an update bracket. fListed and
 * fOutputs mirror the rows of the list and the box by index, so each must be refilled together
 * with its widget. Typed names go through ResolveClassNames, which accepts or rejects the text as
 * a whole before an item is touched. The lookup kind decides how many names a side shows and
 * whether its button adds or replaces.
 */
#include "designer/qt/page_simple.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

#include "designer/opentypedesigner_gsub_activesimple.h"
#include "designer/qt/kerning_new_pair_frm.h"
#include "designer/qt/list_box_glyph_painter.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

const char* const kIncorrectNames = "Incorrect glyph names and/or glyph classes";
const char* const kInputNotValid = "The input is not valid for this lookup. Click the Help button for more information.";
const char* const kOutputNotValid =
    "The output is not valid for this lookup. Click the Help button for more information.";
// Shown after the output of a multiple substitution has been emptied; the change is still applied.
const char* const kAvoidDeletion = "Avoid using multiple substitution for deletion.";

// The display names of the classes, each after a blank, trimmed.
QString ClassNames(const TGlyphClassReferenceList& aList, bool aAll) {
  // Without aAll only entry 0 is looked at, so a null first entry gives an empty text. With aAll,
  // classes shown as a and b give " a b", trimmed to "a b".
  std::string text;
  for (int32_t i = 0; i < aList.Count() && (aAll || i < 1); ++i)
    if (const TGlyphClass* c = aList[i]) text += " " + c->DisplayName();
  return QString::fromStdString(text).trimmed();
}

// Null both for a null class and for a class without a primary glyph, so callers can pass the
// result straight to the state as "no glyph".
TGlyphContainer* PrimaryOf(const TGlyphClass* aClass) {
  TGlyphContainer* glyph = nullptr;
  return aClass && aClass->TryGetPrimaryGlyph(glyph) ? glyph : nullptr;
}

}  // namespace

// Turns a comma separated text into classes, keeping the typed order and any repeats. It works in
// two passes, first checking and then resolving. On failure it returns false with aResolved empty,
// so a caller never sees part of a list.
bool ResolveClassNames(TGlyphClassList& aClasses, const std::string& aText, std::vector<TGlyphClass*>& aResolved) {
  aResolved.clear();
  const std::vector<std::string> names = SplitDelimitedText(aText, ',');
  if (names.empty()) return false;
  // Full names of the real classes, looked up once for all names.
  std::unordered_map<std::string, TGlyphClass*> byFullName;
  // Walks backwards so that the lowest index wins when names repeat: with classes 2 and 5 both
  // called X, "@X" is first set to 5 and then overwritten by 2.
  for (int32_t i = aClasses.Count() - 1; i >= 0; --i)
    if (TGlyphClass* c = aClasses[i]; !c->IsSingleClass()) byFullName["@" + c->Name()] = c;
  // Without a feature set there is no font, and then only class names can be resolved; a plain
  // glyph name fails the check below.
  TFontContainer* font = aClasses.FeatureSet() ? aClasses.FeatureSet()->FontContainer() : nullptr;
  // Every name is checked before a one-glyph class is made for any.
  std::vector<TGlyphContainer*> glyphs(names.size(), nullptr);
  // A null entry left in glyphs means the name was found as a class, and the second pass relies on
  // that. For "a,nosuch" the loop fails at the second name, before anything has been made for a.
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) return false;
    if (byFullName.count(names[i]) || aClasses.GetClassByFullName(names[i])) continue;
    if (!font || !font->GlyphByName(names[i], glyphs[i]) || !glyphs[i]) return false;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    TGlyphClass* c = nullptr;
    // Follows the same precedence as the check: real classes by full name first, then
    // GetClassByFullName, and a glyph's own class last.
    if (auto found = byFullName.find(names[i]); found != byFullName.end()) {
      c = found->second;
    } else if (!glyphs[i]) {
      c = aClasses.GetClassByFullName(names[i]);
    } else if (!aClasses.ForceByGlyphName(names[i], c)) {
      c = nullptr;
    }
    // Reached when a class could not be had despite the check. Entries already resolved are
    // dropped to keep the all or nothing result.
    if (!c) {
      aResolved.clear();
      return false;
    }
    aResolved.push_back(c);
  }
  return true;
}

// Builds the widgets, then the painter, then the connections. It fills in no data; the contents
// come with the first Refresh.
TSimplePage::TSimplePage(TOpenTypeDesignerForm& aForm, TActiveGSUBSimpleData& aState, QWidget* aParent)
    : QWidget(aParent), fForm(aForm), fState(aState) {
  setObjectName("SimplePage");
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  auto* spSimpleVisual = new QSplitter(Qt::Horizontal, this);
  spSimpleVisual->setObjectName("spSimpleVisual");
  root->addWidget(spSimpleVisual);

  pnlSimpleVisualLeft = new QWidget(spSimpleVisual);
  pnlSimpleVisualLeft->setObjectName("pnlSimpleVisualLeft");
  auto* left = new QVBoxLayout(pnlSimpleVisualLeft);
  left->setContentsMargins(0, 0, 0, 0);
  tbSimple = new QToolBar(pnlSimpleVisualLeft);
  tbSimple->setObjectName("tbSimple");
  acSubSingleAdd = NamedAction(tbSimple, "acSubSingleAdd", "Add...");
  acSubSingleDelete = NamedAction(tbSimple, "acSubSingleDelete", "Delete");
  lbSubSingle = new QListWidget(pnlSimpleVisualLeft);
  lbSubSingle->setObjectName("lbSubSingle");
  // Lets eventFilter see Insert and Delete pressed in the list.
  lbSubSingle->installEventFilter(this);
  left->addWidget(tbSimple);
  left->addWidget(lbSubSingle, 1);

  auto* right = new QWidget(spSimpleVisual);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* outputRow = new QHBoxLayout;
  lblSubOutput = NamedLabel(right, "lblSubOutput", "Output:");
  cbSubSingleOutput = new QComboBox(right);
  cbSubSingleOutput->setObjectName("cbSubSingleOutput");
  lblSubOutput->setBuddy(cbSubSingleOutput);
  outputRow->addWidget(lblSubOutput);
  outputRow->addWidget(cbSubSingleOutput, 1);
  rightLayout->addLayout(outputRow);
  pnlSimpleVisualArea = new QWidget(right);
  pnlSimpleVisualArea->setObjectName("pnlSimpleVisualArea");
  auto* area = new QVBoxLayout(pnlSimpleVisualArea);
  area->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(pnlSimpleVisualArea, 1);

  auto* values = new QWidget(right);
  values->setObjectName("pnlSimpleValues");
  auto* valuesLayout = new QVBoxLayout(values);
  valuesLayout->setContentsMargins(0, 0, 0, 0);
  // Builds one caption, field and toolbar row with its hint label below, and stores the widgets in
  // the page's members through the reference parameters. Input and output thereby get the same
  // structure.
  const auto addRow = [&](const char* aCaptionName, const char* aCaptionText, const char* aEditName, const char* aReplaceName,
                          const char* aReplaceHint, const char* aAddName, const char* aAddHint,
                          const char* aHintName, QLabel*& aCaption, QLineEdit*& aEdit, QAction*& aReplace,
                          QAction*& aAdd, QLabel*& aHint) {
    auto* row = new QHBoxLayout;
    aCaption = NamedLabel(values, aCaptionName, aCaptionText);
    aEdit = new QLineEdit(values);
    aEdit->setObjectName(QString::fromLatin1(aEditName));
    // The filter watches for the field losing focus, which is what applies the typed names. No
    // signal of the field itself is connected.
    aEdit->installEventFilter(this);
    aCaption->setBuddy(aEdit);
    auto* bar = new QToolBar(values);
    aReplace = NamedAction(bar, aReplaceName, "Replace...");
    aReplace->setToolTip(QString::fromUtf8(aReplaceHint));
    aAdd = NamedAction(bar, aAddName, "Add...");
    aAdd->setToolTip(QString::fromUtf8(aAddHint));
    row->addWidget(aCaption);
    row->addWidget(aEdit, 1);
    row->addWidget(bar);
    valuesLayout->addLayout(row);
    aHint = NamedLabel(values, aHintName, "");
    aHint->setWordWrap(true);
    // Hidden until ShowHint has a message, so an empty label takes no space in the layout.
    aHint->setVisible(false);
    valuesLayout->addWidget(aHint);
  };
  addRow("lblSubInput2", "Input:", "edSubInput", "acSubSingleInputReplace", "Replace input", "acSubSingleInputAdd",
         "Add to input", "lblSimpleHintInput", lblSubInput2, edSubInput, acSubSingleInputReplace, acSubSingleInputAdd,
         lblSimpleHintInput);
  addRow("lblSubOutput2", "Output:", "edSubOutput", "acSubSingleOutputReplace", "Replace output", "acSubSingleOutputAdd",
         "Add to output", "lblSimpleHintOutput", lblSubOutput2, edSubOutput, acSubSingleOutputReplace,
         acSubSingleOutputAdd, lblSimpleHintOutput);
  rightLayout->addWidget(values);
  spSimpleVisual->addWidget(pnlSimpleVisualLeft);
  spSimpleVisual->addWidget(right);
  // Index 1 is the right side, which takes the extra width when the window grows.
  spSimpleVisual->setStretchFactor(1, 1);
  spSimpleVisual->setSizes({220, 500});

  fPainter = std::make_unique<TListBoxGlyphPainterSubSingle>(lbSubSingle, &fForm.FontContainer(),
                                                              fForm.BaseLayerInstance().Layer());
  fPainter->SetItemHeight(40);
  // Maps a painted row to its item through fListed. The early return leaves aFound as the caller
  // set it, and covers the time a lookup is changing, when fListed may still hold the previous
  // rows. The pointers handed out refer to the item's own lists, not copies.
  fPainter->OnGetSubSingle = [this](TAbstractGlyphPainter&, int32_t aIndex, TGlyphClassReferenceList*& aInput,
                                    TGlyphClassReferenceList*& aOutput, bool& aRightToLeft, bool& aFound) {
    if (fForm.IsLookupChanging() || !fState.SubTable() || aIndex < 0 ||
        aIndex >= static_cast<int32_t>(fListed.size()))
      return;
    TGSUBSimpleItem* item = fListed[static_cast<size_t>(aIndex)];
    aInput = &item->Input();
    aOutput = &item->Output();
    aRightToLeft = fState.Valid() && (fState.GetFlags() & lfRightToLeft) != 0;
    aFound = true;
  };

  // currentRowChanged also fires when code changes the row, so the fill routines block the list's
  // signals. The box uses activated, which fires only on a choice by the user.
  connect(lbSubSingle, &QListWidget::currentRowChanged, this, [this](int) { ListClicked(); });
  connect(cbSubSingleOutput, &QComboBox::activated, this, [this](int aIndex) { OutputChosen(aIndex); });
  connect(acSubSingleAdd, &QAction::triggered, this, [this] { AddItem(); });
  connect(acSubSingleDelete, &QAction::triggered, this, [this] { DeleteItem(); });
  // The flag is aReplace: false appends to the side, true empties it first.
  connect(acSubSingleInputAdd, &QAction::triggered, this, [this] { PickInput(false); });
  connect(acSubSingleInputReplace, &QAction::triggered, this, [this] { PickInput(true); });
  connect(acSubSingleOutputAdd, &QAction::triggered, this, [this] { PickOutput(false); });
  connect(acSubSingleOutputReplace, &QAction::triggered, this, [this] { PickOutput(true); });
}

TSimplePage::~TSimplePage() = default;

// Reads the change flags and updates only the parts they name. The painter learns the lookup kind
// before the list is repainted or rebuilt, and UpdateActions runs last on every refresh.
void TSimplePage::Refresh() {
  TViewRefreshGuard guard(fForm.ViewRefreshCounter(), fState);
  fForm.RefreshCommonParts(fState);
  const TSubSingleDataChanges bits = fState.RequiredAdditionalUpdatesUI();
  if (fState.Lookup()) fPainter->SetLookupType(fState.Lookup()->GetLookupKind());
  if (bits.Contains(TSubSingleDataChange::dcRepaintListBox)) lbSubSingle->viewport()->update();
  // A rebuild also sets the current row, so the selection flag matters only when the rows stay.
  if (bits.Contains(TSubSingleDataChange::dcRebuildListBox)) {
    FillList();
  } else if (bits.Contains(TSubSingleDataChange::dcSelectedItem)) {
    const QSignalBlocker block(lbSubSingle);
    const auto found = std::find(fListed.begin(), fListed.end(), fState.SelectedItem());
    // An item that is not listed, or no selected item, gives row -1, which clears the selection.
    lbSubSingle->setCurrentRow(found == fListed.end() ? -1 : static_cast<int>(found - fListed.begin()));
  }
  if (bits.Contains(TSubSingleDataChange::dcRebuildPairCombos)) FillOutputBox();
  const bool input = bits.Contains(TSubSingleDataChange::dcGlyphInput);
  const bool output = bits.Contains(TSubSingleDataChange::dcGlyphOutput);
  // A plain repaint request arrives with both flags false. ShowEditArea then updates visibility
  // and enabling but leaves the texts of the fields alone.
  if (input || output || fState.RequiredUpdatesUI().Contains(TCommonDataChange::cdcRepaintEditArea))
    ShowEditArea(input, output);
  UpdateActions();
}

// Row i of the list stands for fListed[i]. Both are cleared before the subtable is checked, so
// without one no pointers to old items remain.
void TSimplePage::FillList() {
  const QSignalBlocker block(lbSubSingle);
  lbSubSingle->clear();
  fListed.clear();
  TAbstractGSUBSimpleLookupSub* sub = fState.SubTable();
  if (!sub) return;
  int selected = -1;
  for (TGSUBSimpleItem* item : sub->Items()) {
    if (item == fState.SelectedItem()) selected = static_cast<int>(fListed.size());
    fListed.push_back(item);
  }
  // The rows carry no text because the painter draws them from the item; they only need to exist
  // in the right number.
  for (size_t i = 0; i < fListed.size(); ++i) lbSubSingle->addItem(QString());
  lbSubSingle->setCurrentRow(selected);
}

// Offers the concrete results of the selected item: glyph pairs for single substitution, output
// glyphs for alternate. For other kinds the box stays empty. Box index and fOutputs index must
// match, as OutputChosen looks the entry up by index.
void TSimplePage::FillOutputBox() {
  const QSignalBlocker block(cbSubSingleOutput);
  cbSubSingleOutput->clear();
  fOutputs.clear();
  TGSUBSimpleItem* item = fState.SelectedItem();
  if (!item || !fState.Lookup()) return;
  int selected = -1;
  const TLookupKind kind = fState.Lookup()->GetLookupKind();
  if (kind == lkGSUBSingle) {
    for (const TFlatListItem& pair : fState.SingleSubsList().Items()) {
      // Both sides must match, since one output glyph may belong to several inputs.
      if (pair.Left == fState.GlyphInput() && pair.Right == fState.GlyphOutput())
        selected = static_cast<int>(fOutputs.size());
      fOutputs.push_back({pair.Left, pair.Right});
      cbSubSingleOutput->addItem(QString::fromStdString(pair.Left->Name() + " -> " + pair.Right->Name()));
    }
  } else if (kind == lkGSUBAlternate) {
    for (const TGlyphClass* c : item->Output()) {
      if (!c) continue;
      TGlyphContainerList glyphs;
      c->GetRecursiveGlyphsList(glyphs);
      for (TGlyphContainer* g : glyphs.Items()) {
        // A glyph contained in two output classes is listed twice, and the first occurrence is the
        // one selected.
        if (g == fState.GlyphOutput() && selected < 0) selected = static_cast<int>(fOutputs.size());
        // The null input tells OutputChosen to change only the output glyph.
        fOutputs.push_back({nullptr, g});
        cbSubSingleOutput->addItem(QString::fromStdString(g->Name()));
      }
    }
  }
  cbSubSingleOutput->setCurrentIndex(selected);
}

// aInput and aOutput say which field may be overwritten. Everything else, such as enabling,
// captions and the visibility of the output box, is worked out again on each call from the
// selected item and the lookup kind.
void TSimplePage::ShowEditArea(bool aInput, bool aOutput) {
  TGSUBSimpleItem* item = fState.SelectedItem();
  const TLookupKind kind = fState.Lookup() ? fState.Lookup()->GetLookupKind() : lkUnknown;
  if (item) {
    // Single: one name each side; multiple and alternate: one input and
    // every output; ligature: every input and one output.
    const QString input = ClassNames(item->Input(), kind == lkGSUBLigature);
    const QString output = ClassNames(item->Output(), kind == lkGSUBMultiple || kind == lkGSUBAlternate);
    edSubInput->setEnabled(true);
    edSubOutput->setEnabled(true);
    if (aInput) {
      edSubInput->setText(input);
      lblSimpleHintInput->setVisible(false);
    }
    if (aOutput) {
      edSubOutput->setText(output);
      lblSimpleHintOutput->setVisible(false);
    }
  } else {
    // Without an item the fields are disabled but keep their text; only the hints are hidden.
    edSubInput->setEnabled(false);
    edSubOutput->setEnabled(false);
    lblSimpleHintInput->setVisible(false);
    lblSimpleHintOutput->setVisible(false);
  }
  // Takes back the red that ShowHint may have given a caption.
  for (QLabel* caption : {lblSubInput2, lblSubOutput2}) caption->setPalette(palette());
  const bool outputBox = kind == lkGSUBSingle || kind == lkGSUBAlternate;
  lblSubOutput->setVisible(outputBox);
  cbSubSingleOutput->setVisible(outputBox);
  // Each side has at most one of its two actions enabled. A ligature adds inputs and replaces its
  // output; multiple and alternate replace the input and add outputs; single replaces both.
  // Without an item all four are off.
  acSubSingleInputReplace->setEnabled(item && kind != lkGSUBLigature);
  acSubSingleInputAdd->setEnabled(item && kind == lkGSUBLigature);
  acSubSingleOutputReplace->setEnabled(item && (kind == lkGSUBSingle || kind == lkGSUBLigature));
  acSubSingleOutputAdd->setEnabled(item && (kind == lkGSUBMultiple || kind == lkGSUBAlternate));
  lbSubSingle->viewport()->update();
  fForm.pbKerningMark->update();
}

void TSimplePage::UpdateActions() {
  const bool selected = fState.SelectedItem() != nullptr;
  cbSubSingleOutput->setEnabled(selected);
  acSubSingleAdd->setEnabled(fState.SubTable() != nullptr);
  acSubSingleDelete->setEnabled(selected);
}

// Makes the clicked row's item the selected one. Row -1, as after clearing the list, is ignored,
// and choosing the item already selected opens no update.
void TSimplePage::ListClicked() {
  if (fForm.IsViewRefreshing()) return;
  const int row = lbSubSingle->currentRow();
  if (row < 0 || row >= static_cast<int>(fListed.size())) return;
  TGSUBSimpleItem* item = fListed[static_cast<size_t>(row)];
  if (item == fState.SelectedItem()) return;
  fForm.BeginUpdate();
  fState.SetSelectedItem(item);
  fForm.EndUpdate(false);
}

void TSimplePage::OutputChosen(int aIndex) {
  if (fForm.IsUpdating() || fForm.IsViewRefreshing() || !fState.SelectedItem() || aIndex < 0 ||
      aIndex >= static_cast<int>(fOutputs.size()))
    return;
  // Copied, not referenced: a refresh following the edit may refill fOutputs and would invalidate
  // a reference into it.
  const TOutputEntry entry = fOutputs[static_cast<size_t>(aIndex)];
  fForm.EditInUpdate([this, entry] {
    // Single substitution entries move the shown input glyph along with the output, so the pair in
    // view stays one the item contains.
    if (entry.Input) fState.SetGlyphInput(entry.Input);
    fState.SetGlyphOutput(entry.Output);
  });
}

// Starts from the page's palette each time, so a call without aRedCaption also removes an earlier
// red. A null message clears and hides the hint.
void TSimplePage::ShowHint(QLabel& aCaption, QLabel& aHint, const char* aMessage, bool aRedCaption) {
  QPalette colours = palette();
  if (aRedCaption) colours.setColor(QPalette::WindowText, Qt::red);
  aCaption.setPalette(colours);
  aHint.setText(aMessage ? QString::fromUtf8(aMessage) : QString());
  aHint.setVisible(aMessage != nullptr);
}

void TSimplePage::InputEdited() { ApplyNames(true); }

void TSimplePage::OutputEdited() { ApplyNames(false); }

// Applies one field's text to the selected item. Text that cannot be used leaves the item as it
// was, with the typed text still in the field and a hint below it. The update and refresh checks
// keep it from acting on changes the page makes itself.
void TSimplePage::ApplyNames(bool aInput) {
  TGSUBSimpleItem* item = fState.SelectedItem();
  if (fForm.IsUpdating() || fForm.IsViewRefreshing() || !item || !fState.Lookup()) return;
  const TLookupKind kind = fState.Lookup()->GetLookupKind();
  QLineEdit& edit = aInput ? *edSubInput : *edSubOutput;
  QLabel& caption = aInput ? *lblSubInput2 : *lblSubOutput2;
  QLabel& hint = aInput ? *lblSimpleHintInput : *lblSimpleHintOutput;
  const std::string text = edit.text().trimmed().toStdString();
  // Handled before name resolving, because an empty output is accepted here for a multiple
  // substitution alone.
  if (!aInput && kind == lkGSUBMultiple && text.empty()) {
    fForm.EditInUpdate([&] {
      item->Output().Clear();
      fState.SetGlyphOutput(nullptr);
      fState.OutputChanged();
    });
    // Shown after the edit, because a refresh that refills the output field hides this hint.
    ShowHint(caption, hint, kAvoidDeletion, false);
    return;
  }
  std::vector<TGlyphClass*> classes;
  if (!ResolveClassNames(fForm.FeatureSet().GlyphClasses(), text, classes)) {
    ShowHint(caption, hint, kIncorrectNames, true);
    return;
  }
  // The last input of a multiple substitution, the last output of a
  // multiple or a ligature substitution, is one glyph.
  const bool needsSingle = aInput ? kind == lkGSUBMultiple : kind == lkGSUBMultiple || kind == lkGSUBLigature;
  if (needsSingle && !classes.back()->IsSingleClass()) {
    ShowHint(caption, hint, aInput ? kInputNotValid : kOutputNotValid, false);
    return;
  }
  ShowHint(caption, hint, nullptr, false);
  fForm.EditInUpdate([&] {
    TGlyphClassReferenceList& list = aInput ? item->Input() : item->Output();
    // The side is replaced as a whole, in typed order. This is reached only once every name has
    // been resolved, so the list cannot end up partly filled.
    list.Clear();
    for (TGlyphClass* c : classes) list.Add(c);
    if (aInput) {
      // The glyph in view becomes the primary glyph of the last class, or none if that class has
      // no primary glyph.
      fState.SetGlyphInput(PrimaryOf(classes.back()));
      fState.InputChanged();
    } else {
      fState.SetGlyphOutput(PrimaryOf(classes.back()));
      fState.OutputChanged();
    }
  });
}

void TSimplePage::PickInput(bool aReplace) { Pick(true, aReplace); }

void TSimplePage::PickOutput(bool aReplace) { Pick(false, aReplace); }

// Adds or replaces a class on one side through the class dialog, which starts from the side's last
// class. Cancelling leaves the item unchanged. With outputs a and b, picking c gives a, b, c when
// adding and just c when replacing.
void TSimplePage::Pick(bool aInput, bool aReplace) {
  TGSUBSimpleItem* item = fState.SelectedItem();
  if (!item) return;
  TGlyphClassReferenceList& list = aInput ? item->Input() : item->Output();
  TGlyphClass* chosen = list.Count() > 0 ? list[list.Count() - 1] : nullptr;
  if (!fForm.PickSubstitutionClass(chosen) || !chosen) return;
  fForm.EditInUpdate([&] {
    if (aReplace) list.Clear();
    list.Add(chosen);
    // The view shows the class just placed.
    if (aInput) {
      fState.SetGlyphInput(PrimaryOf(chosen));
      fState.InputChanged();
    } else {
      fState.SetGlyphOutput(PrimaryOf(chosen));
      fState.OutputChanged();
    }
  });
}

// Creates an item from the new-pair dialog, whose left choice becomes the input and right choice
// the output. The dialog needs its direction and state set before Initialize, and Finalize has to
// run before the choices are read.
void TSimplePage::AddItem() {
  TAbstractGSUBSimpleLookupSub* sub = fState.SubTable();
  if (!sub) return;
  TOpenTypeFeatureSet& set = fForm.FeatureSet();
  TKerningNewPairForm dialog(&fForm, fForm.Settings(), &fForm.FontContainer(), &set, sub);
  dialog.TextDirection =
      fForm.cbRightToLeft->isChecked() ? TTextDirection::tdRightToLeft : TTextDirection::tdLeftToRight;
  dialog.ActiveGSUBSimple = &fState;
  dialog.Initialize();
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.Finalize();
  TGlyphClass* input = ForceItemClass(set, dialog.GetLeftSelected());
  TGlyphClass* output = ForceItemClass(set, dialog.GetRightSelected());
  // Both classes are needed; if either is missing, no item is created and no update starts.
  if (!input || !output) return;
  fForm.EditInUpdate([&] {
    auto item = std::make_unique<TGSUBSimpleItem>(&set);
    item->Input().Add(input);
    item->Output().Add(output);
    // Ownership of the new item passes to the state, so the local pointer must not be used after
    // this.
    fState.AddItem(std::move(item));
  });
}

void TSimplePage::DeleteItem() {
  if (!fState.SelectedItem()) return;
  fForm.EditInUpdate([this] { fState.DeleteSelectedItem(); });
}

// Handles keys for the list and focus loss for the two name fields. Insert and Delete are consumed
// only when they come from the list, so Delete typed in a name field still edits the text.
bool TSimplePage::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aObject == lbSubSingle && aEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (key == Qt::Key_Insert) {
      AddItem();
      return true;
    }
    if (key == Qt::Key_Delete) {
      DeleteItem();
      return true;
    }
  }
  // Leaving the box for another control of the window; not the window
  // losing the focus or a menu opening over it.
  if (aEvent->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(aEvent)->reason() != Qt::ActiveWindowFocusReason &&
      static_cast<QFocusEvent*>(aEvent)->reason() != Qt::PopupFocusReason) {
    // The event is not consumed: it goes on to the base class below, so the field still handles
    // its own loss of focus.
    if (aObject == edSubInput) InputEdited();
    if (aObject == edSubOutput) OutputEdited();
  }
  return QWidget::eventFilter(aObject, aEvent);
}

}  // namespace vc
