/*
 * Shows the combined properties of the selected glyphs and layers and writes edited controls back
 * to the document. SetData reads everything through the host and fills the controls with signals
 * blocked where typing would start a check; ClearAll is its counterpart for no selection. While
 * the user types, NameCheck and CodePointCheck only set warning markers. Nothing typed reaches the
 * document until CommitControl is called with one of the widgets from CommitControls, and it syncs
 * the selection through the host before each document action.
 */
#include "views/qt/frames_glyphproperties.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/true_type_font_manager.h"
#include "fontdata/character_selection.h"
#include "fontdata/combinedproperties.h"
#include "fontdata/glyph_tags.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_metrics.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_numbers.h"
#include "variation/base_layer.h"
#include "views/glyph_properties_checks.h"

namespace vc {

namespace {

constexpr const char* kNotAvailable = "This command is not available yet.";
constexpr const char* kMultiple = "Multiple";
// Shared by all frames and not owned here; null means that no dialog is installed, which
// SelectCodePoint reports to the user.
ISelectCharacterDialog* gSelectCharacterDialog = nullptr;

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// The object name is for lookups; the parent widget owns the label.
QLabel* MakeLabel(QWidget* aParent, const char* aName, const char* aText) {
  auto* label = new QLabel(QString::fromUtf8(aText), aParent);
  label->setObjectName(QString::fromLatin1(aName));
  return label;
}

// A line edit with a warning marker at its right end, hidden unless a
// problem is shown.
QLineEdit* MakeButtonedEdit(QWidget* aParent, const char* aName, QAction*& aMarker) {
  auto* edit = new QLineEdit(aParent);
  edit->setObjectName(QString::fromLatin1(aName));
  // The line edit creates and owns the action, so aMarker is only a reference to it. For "edName"
  // the marker is named "edNameMarker".
  aMarker = edit->addAction(aParent->style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
  aMarker->setObjectName(QString::fromLatin1(aName) + QStringLiteral("Marker"));
  aMarker->setVisible(false);
  return edit;
}

QToolButton* MakeButton(QWidget* aParent, const char* aName, const char* aText, const char* aHint) {
  auto* button = new QToolButton(aParent);
  button->setObjectName(QString::fromLatin1(aName));
  button->setText(QString::fromUtf8(aText));
  button->setToolTip(QString::fromUtf8(aHint));
  return button;
}

// The order is shared with kMetricNames, the mf indexes and the two arrays in SetData, and the
// index is also cast to TOutlineMetrics::TMetric. A change of order has to be made in all of them.
constexpr TGlyphProperty kMetricProperties[] = {TGlyphProperty::gpLSB, TGlyphProperty::gpRSB, TGlyphProperty::gpAW,
                                                TGlyphProperty::gpTSB, TGlyphProperty::gpBSB, TGlyphProperty::gpAH};
constexpr const char* kMetricNames[] = {"LSB", "RSB", "AW", "TSB", "BSB", "AH"};

}  // namespace

// Stores the pointer only, so the dialog must outlive its use here; passing null removes it again.
void InstallSelectCharacterDialog(ISelectCharacterDialog* aDialog) { gSelectCharacterDialog = aDialog; }

TGlyphPropertiesFrame::TGlyphPropertiesFrame(IGlyphPropertiesHost& aHost, QWidget* aParent)
    : TQMBaseFrame(aParent), fHost(aHost) {
  setObjectName(QStringLiteral("GlyphPropertiesFrame1"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  pnlTop = new QWidget(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  // Column 0 holds the captions, columns 1 to 4 the fields and column 5 the completion buttons;
  // fields span columns to leave room for what stands beside them.
  auto* top = new QGridLayout(pnlTop);
  top->setContentsMargins(8, 4, 8, 2);
  top->addWidget(MakeLabel(pnlTop, "lblGlyphName", "Name"), 0, 0);
  edName = MakeButtonedEdit(pnlTop, "edName", fNameMarker);
  top->addWidget(edName, 0, 1, 1, 4);
  btnGenerateName = MakeButton(pnlTop, "btnGenerateName", "…", "Auto complete glyph name based on code-points");
  top->addWidget(btnGenerateName, 0, 5);
  top->addWidget(MakeLabel(pnlTop, "lblGlyphCodePoints", "Code-points"), 1, 0);
  edCodePoints = MakeButtonedEdit(pnlTop, "edCodePoints", fCodePointsMarker);
  top->addWidget(edCodePoints, 1, 1, 1, 3);
  btnSelectCodepoint = MakeButton(pnlTop, "btnSelectCodepoint", "U+", "Select Unicode character");
  top->addWidget(btnSelectCodepoint, 1, 4);
  btnGenerateCodePoint = MakeButton(pnlTop, "btnGenerateCodePoint", "…", "Auto complete code-points based on glyphname");
  top->addWidget(btnGenerateCodePoint, 1, 5);
  lblUnicodeName = MakeLabel(pnlTop, "lblUnicodeName", "");
  top->addWidget(lblUnicodeName, 2, 1, 1, 5);
  top->addWidget(MakeLabel(pnlTop, "lblOTClass", "OT Class"), 3, 0);
  cbGlyphType = new QComboBox(pnlTop);
  cbGlyphType->setObjectName(QStringLiteral("cbGlyphType"));
  // The order is fixed by GetOTType and ShowGlyphType: item 0 is automatic, and the items after it
  // are the enum value plus one, so "Ligature", item 3, is value 2.
  for (const char* item : {"Automatic", "Unassigned", "Base", "Ligature", "Mark", "Component"})
    cbGlyphType->addItem(QString::fromLatin1(item));
  top->addWidget(cbGlyphType, 3, 1, 1, 2);
  lblComponent = MakeLabel(pnlTop, "lblComponent", "Comp.");
  top->addWidget(lblComponent, 3, 3);
  seLigaCompCount = new QSpinBox(pnlTop);
  seLigaCompCount->setObjectName(QStringLiteral("seLigaCompCount"));
  // The spin box clamps to this range, so a larger count from a glyph would be shown as 999.
  seLigaCompCount->setRange(1, 999);
  seLigaCompCount->setValue(1);
  top->addWidget(seLigaCompCount, 3, 4, 1, 2);

  // Builds one metric row and files its edit, marker and value label under the mf index, which
  // SetData and CommitControl use to reach them. For LSB the widgets are "lblLSB", "edLSB" and
  // "lblValueLSB".
  auto addMetric = [this](QWidget* aPanel, QGridLayout* aGrid, int aRow, int aField) {
    const std::string name = kMetricNames[aField];
    aGrid->addWidget(MakeLabel(aPanel, ("lbl" + name).c_str(), name.c_str()), aRow, 0);
    QAction* marker = nullptr;
    QLineEdit* edit = MakeButtonedEdit(aPanel, ("ed" + name).c_str(), marker);
    aGrid->addWidget(edit, aRow, 1, 1, 3);
    QLabel* value = MakeLabel(aPanel, ("lblValue" + name).c_str(), "--");
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    aGrid->addWidget(value, aRow, 4, 1, 2);
    fMetricEdits[static_cast<size_t>(aField)] = edit;
    fMetricMarkers[static_cast<size_t>(aField)] = marker;
    fMetricValues[static_cast<size_t>(aField)] = value;
  };
  addMetric(pnlTop, top, 4, mfLSB);
  addMetric(pnlTop, top, 5, mfRSB);
  addMetric(pnlTop, top, 6, mfAW);
  top->setColumnStretch(1, 1);
  top->setColumnStretch(2, 1);
  outer->addWidget(pnlTop);

  // The vertical metrics have a panel of their own, so SetData can hide all three rows at once for
  // fonts without them.
  pnlVertMet = new QWidget(this);
  pnlVertMet->setObjectName(QStringLiteral("pnlVertMet"));
  auto* vertical = new QGridLayout(pnlVertMet);
  vertical->setContentsMargins(8, 2, 8, 2);
  addMetric(pnlVertMet, vertical, 0, mfTSB);
  addMetric(pnlVertMet, vertical, 1, mfBSB);
  addMetric(pnlVertMet, vertical, 2, mfAH);
  vertical->setColumnStretch(1, 1);
  vertical->setColumnStretch(2, 1);
  outer->addWidget(pnlVertMet);

  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto* bottom = new QGridLayout(pnlBottom);
  bottom->setContentsMargins(8, 2, 8, 4);
  bottom->addWidget(MakeLabel(pnlBottom, "lblTag", "Tag"), 0, 0);
  cbTagGlyph = new QComboBox(pnlBottom);
  cbTagGlyph->setObjectName(QStringLiteral("cbTagGlyph"));
  cbTagLayer = new QComboBox(pnlBottom);
  cbTagLayer->setObjectName(QStringLiteral("cbTagLayer"));
  bottom->addWidget(cbTagGlyph, 0, 1);
  bottom->addWidget(cbTagLayer, 0, 2);
  bottom->addWidget(MakeLabel(pnlBottom, "lblGlyphNote", "Note"), 1, 0, Qt::AlignTop);
  mmGlyphNote = new QPlainTextEdit(pnlBottom);
  mmGlyphNote->setObjectName(QStringLiteral("mmGlyphNote"));
  mmGlyphNote->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab types a tab character into the note instead of moving the focus on.
  mmGlyphNote->setTabChangesFocus(false);
  mmGlyphNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmGlyphNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The fixed height enters pnlBottom's size hint, from which PlacePanels works out the height of
  // the frame.
  mmGlyphNote->setFixedHeight(80);
  bottom->addWidget(mmGlyphNote, 1, 1, 1, 2);
  lblGlyphNoteMultiple = MakeLabel(pnlBottom, "lblGlyphNoteMultiple", "(Multiple)");
  lblGlyphNoteMultiple->hide();
  bottom->addWidget(lblGlyphNoteMultiple, 2, 1);
  bottom->setColumnStretch(1, 1);
  bottom->setColumnStretch(2, 1);
  outer->addWidget(pnlBottom);
  outer->addStretch(1);

  connect(btnGenerateName, &QToolButton::clicked, this, [this] { fHost.GenerateName(); });
  connect(btnGenerateCodePoint, &QToolButton::clicked, this, [this] { fHost.GenerateCodePoint(); });
  connect(btnSelectCodepoint, &QToolButton::clicked, this, [this] { SelectCodePoint(); });
  // textChanged is also emitted for setText and clear, not only for typing; that is why SetData
  // and ClearAll block the signals of these two edits.
  connect(edName, &QLineEdit::textChanged, this, [this] { NameCheck(); });
  connect(edCodePoints, &QLineEdit::textChanged, this, [this] { CodePointCheck(); });
  // activated is emitted for a user's choice only, so SetData can set the index without coming
  // through here. The handler just previews the component controls for the chosen type; the glyph
  // is changed by CommitControl.
  connect(cbGlyphType, &QComboBox::activated, this, [this] {
    if (!cbGlyphType->hasFocus()) cbGlyphType->setFocus();
    if (TGlyphContainer* glyph = fHost.SelectedGlyph()) ShowGlyphType(*glyph, GetOTType());
  });
  for (QComboBox* list : {cbTagGlyph, cbTagLayer})
    connect(list, &QComboBox::activated, this, [list] {
      if (!list->hasFocus()) list->setFocus();
    });
  // Needs every control to exist, so it stays at the end of the constructor.
  ClearAll();
}

// Each widget listed here needs a branch in CommitControl, or its edits would be refused there.
std::vector<QWidget*> TGlyphPropertiesFrame::CommitControls() const {
  std::vector<QWidget*> controls{edName, edCodePoints, cbGlyphType, seLigaCompCount, cbTagGlyph, cbTagLayer, mmGlyphNote};
  for (QLineEdit* edit : fMetricEdits) controls.push_back(edit);
  return controls;
}

// Undoes the shift by one of the list: item 1 gives value 0 and item 5 gives value 4. No current
// item, as for a mixed selection, falls through to unassigned, so CommitControl tests for that
// before calling.
TGlyphOpenTypeType TGlyphPropertiesFrame::GetOTType() const {
  const int item = cbGlyphType->currentIndex();
  if (item == 0) return TGlyphOpenTypeType::gotAuto;
  if (item >= 1 && item <= 5) return static_cast<TGlyphOpenTypeType>(item - 1);
  return TGlyphOpenTypeType::gotUnassigned;
}

// An empty problem hides the marker and also removes the tooltips of an earlier problem.
void TGlyphPropertiesFrame::SetMarker(QLineEdit& aEdit, QAction& aMarker, const std::string& aProblem) {
  aMarker.setVisible(!aProblem.empty());
  aMarker.setToolTip(Q(aProblem));
  aEdit.setToolTip(Q(aProblem));
}

void TGlyphPropertiesFrame::ClearAll() {
  // Without the blockers, clearing the two edits would run both checks in the middle of the reset.
  // The metric edits have no such connection and need none.
  const QSignalBlocker blockName(edName), blockCodes(edCodePoints);
  edName->clear();
  edCodePoints->clear();
  lblUnicodeName->clear();
  cbGlyphType->setCurrentIndex(-1);
  cbGlyphType->setToolTip(QString());
  seLigaCompCount->hide();
  lblComponent->clear();
  for (QComboBox* list : {cbTagGlyph, cbTagLayer}) {
    // Drops the tag items as well; FillTagList builds them again on the next SetData with a glyph.
    list->clear();
    list->setCurrentIndex(-1);
    list->setToolTip(QString());
  }
  mmGlyphNote->clear();
  mmGlyphNote->setToolTip(QString());
  lblGlyphNoteMultiple->hide();
  for (int m = 0; m < mfCount; ++m) {
    fMetricEdits[static_cast<size_t>(m)]->clear();
    fMetricEdits[static_cast<size_t>(m)]->setPlaceholderText(QString());
    fMetricMarkers[static_cast<size_t>(m)]->setVisible(false);
    fMetricValues[static_cast<size_t>(m)]->setText(QStringLiteral("--"));
  }
  SetMarker(*edName, *fNameMarker, {});
  SetMarker(*edCodePoints, *fCodePointsMarker, {});
}

// Used both for the document's value and for a choice not yet committed, so the type is passed in
// and not read from the glyph.
void TGlyphPropertiesFrame::ShowGlyphType(TGlyphContainer& aGlyph, TGlyphOpenTypeType aType) {
  if (aType == TGlyphOpenTypeType::gotAuto) {
    cbGlyphType->setCurrentIndex(0);
    seLigaCompCount->hide();
  } else {
    cbGlyphType->setCurrentIndex(static_cast<int>(aType) + 1);
    seLigaCompCount->setVisible(aType == TGlyphOpenTypeType::gotLigature);
    // A count of 0 is raised to 1, the lowest value of the spin box.
    seLigaCompCount->setValue(std::max(1, aGlyph.LigaCompCount()));
  }
  lblComponent->setText(Q(GlyphTypeComponentText(aGlyph, aType)));
}

// Item 0 stands for no tag, so tag i of the font is item i + 1. Without a document only item 0 is
// listed.
void TGlyphPropertiesFrame::FillTagList(QComboBox& aList, const std::string& aNone) {
  aList.clear();
  aList.addItem(Q("No " + aNone));
  if (TTrueTypeFontManager* document = fHost.FontManager()) {
    TTagSettings& tags = document->FontContainer().Tags();
    for (int i = 0; i < tags.Count(); ++i) aList.addItem(Q(tags.Items(i).TagDescription()));
  }
}

namespace {

// Call it after FillTagList, whose clear would lose the index. Mixed tags show as no current item
// with a tooltip.
void ShowCombinedTag(QComboBox& aList, const TCombinedTag& aTag) {
  aList.setToolTip(QString());
  if (aTag.fTag == TCombinedProperty::cpMultiple) {
    aList.setCurrentIndex(-1);
    aList.setToolTip(QString::fromLatin1(kMultiple));
    return;
  }
  if (aTag.fTagType == TTagType::ttNone) aList.setCurrentIndex(0);
  if (aTag.fTagType == TTagType::ttCustom) {
    aList.setCurrentIndex(-1);
    aList.setToolTip(QStringLiteral("Custom"));
  }
  // Comes last so that a valid index wins over what the tag type has set: index 2 selects item 3
  // and removes the tooltip.
  if (aTag.fTagIndex >= 0) {
    aList.setCurrentIndex(aTag.fTagIndex + 1);
    aList.setToolTip(QString());
  }
}

}  // namespace

void TGlyphPropertiesFrame::SetData() {
  TTrueTypeFontManager* document = fHost.FontManager();
  TGlyphLayerNew* layer = fHost.Layer();
  const bool enabled = layer != nullptr;
  // setEnabled is called only on a change, so refreshing the same state does not touch the child
  // widgets.
  if (enabled != fEnabled) {
    fEnabled = enabled;
    setEnabled(enabled);
  }
  // Cleared by hand because the blocked setText below does not run CodePointCheck; the marker then
  // stays hidden until the user edits the field.
  SetMarker(*edCodePoints, *fCodePointsMarker, {});
  TGlyphContainer* glyph = fHost.SelectedGlyph();
  if (glyph && document) {
    TFontContainer& font = document->FontContainer();
    const QSignalBlocker blockName(edName), blockCodes(edCodePoints);
    edName->setText(Q(glyph->Name()));
    edCodePoints->setText(Q(glyph->CodePoints().ToStringEx(true)));
    // Reads the text of the edit, so it has to follow the setText above.
    lblUnicodeName->setText(Q(UnicodeDescriptionLine(*glyph, edCodePoints->text().toStdString(), font.IsSymbol())));
    // From here on the values cover the whole selection, while the name and code points above come
    // from the one selected glyph.
    const TCombinedGlyphProperties properties = document->CalcCombinedGlyphProperties();
    if (properties.fCombinedOTType == TCombinedProperty::cpMultiple) {
      cbGlyphType->setCurrentIndex(-1);
      cbGlyphType->setToolTip(QString::fromLatin1(kMultiple));
    } else {
      cbGlyphType->setToolTip(QString());
      ShowGlyphType(*glyph, properties.fOTType);
    }
    FillTagList(*cbTagGlyph, "Glyph Tag");
    FillTagList(*cbTagLayer, "Layer Tag");
    ShowCombinedTag(*cbTagGlyph, properties.fTagGlyph);
    ShowCombinedTag(*cbTagLayer, properties.fTagLayer);
    // Differing notes leave the field blank and show the "(Multiple)" label in their place.
    const bool notesDiffer = properties.fNote.fCombined == TCombinedProperty::cpMultiple;
    mmGlyphNote->setPlainText(notesDiffer ? QString() : Q(properties.fNote.fValue));
    lblGlyphNoteMultiple->setVisible(notesDiffer);
    seLigaCompCount->setSpecialValueText(QString());
    // Must come after ShowGlyphType, which sets a number and would overwrite the blank text that
    // stands for differing counts.
    if (properties.fOTType == TGlyphOpenTypeType::gotLigature &&
        properties.fZIZavi.fCombined == TCombinedProperty::cpMultiple) {
      seLigaCompCount->clear();
      seLigaCompCount->setToolTip(QString::fromLatin1(kMultiple));
    } else {
      seLigaCompCount->setToolTip(QString());
    }
    const TCombinedPairStringInteger* pairs[mfCount] = {&properties.fLSB, &properties.fRSB, &properties.fAW,
                                                         &properties.fTSB, &properties.fBSB, &properties.fAH};
    // Applies only when the selection agrees on being interpolated; a mixed selection keeps its
    // metric fields editable according to each metric.
    const bool allInterpolated =
        HasCommonValue(properties.fInterpolated.fCombined) && properties.fInterpolated.fValue;
    TOutlineMetrics* metrics = layer ? &layer->Metrics() : nullptr;
    // The numbers of the layer shown, in the order of pairs. They are not combined over the
    // selection, unlike the texts in the edits.
    const int32_t current[mfCount] = {
        metrics ? metrics->IntValueLSBSlanted() : 0, metrics ? metrics->IntValueRSBSlanted() : 0,
        metrics ? metrics->IntValueAW() : 0,         metrics ? metrics->IntValueTSB() : 0,
        metrics ? metrics->IntValueBSB() : 0,        metrics ? metrics->IntValueAH() : 0};
    TBaseLayer* base = fHost.BaseLayer();
    const bool master = base && base->IsMaster();
    for (int m = 0; m < mfCount; ++m) {
      QLineEdit& edit = *fMetricEdits[static_cast<size_t>(m)];
      QLabel& value = *fMetricValues[static_cast<size_t>(m)];
      const TCombinedPairStringInteger& pair = *pairs[m];
      edit.setPlaceholderText(QString());
      if (allInterpolated) {
        edit.setEnabled(false);
        edit.setText(QStringLiteral("Interpolated"));
      } else {
        // No value disables the field, one or equal values show their text, and differing values
        // keep the field open for a common entry.
        switch (pair.fCombined) {
          case TCombinedProperty::cpNone:
            edit.setEnabled(false);
            edit.clear();
            break;
          case TCombinedProperty::cpSingle:
          case TCombinedProperty::cpSame:
            edit.setEnabled(true);
            edit.setText(Q(pair.fValStr.fValue));
            break;
          case TCombinedProperty::cpMultiple:
            edit.setEnabled(true);
            // The number and its text are combined separately: layers may share one text and still
            // differ in the resulting number, and then the shared text is shown.
            if (pair.fValStr.fCombined == TCombinedProperty::cpMultiple) {
              edit.clear();
              edit.setPlaceholderText(QString::fromLatin1(kMultiple));
            } else {
              edit.setText(Q(pair.fValStr.fValue));
            }
            break;
        }
      }
      value.setText(pair.fCombined == TCombinedProperty::cpNone ? QStringLiteral("--")
                                                                : QString::number(current[m]));
      // Expressions are checked only when the layer shown is a master; on other layers the marker
      // stays hidden.
      const bool invalid = master && metrics && !metrics->ExpressionValid(static_cast<TOutlineMetrics::TMetric>(m));
      fMetricMarkers[static_cast<size_t>(m)]->setVisible(invalid);
    }
  } else {
    ClearAll();
  }
  // Has to precede PlacePanels, which counts this panel only when it is not hidden.
  pnlVertMet->setVisible(document && document->FontContainer().IncludesVertical());
  PlacePanels();
  // Run explicitly because the name was set with its signals blocked. Without a glyph or document
  // it just clears the marker.
  NameCheck();
}

// Fixes the frame's height to the sum of its panels. With hints of 200 for the top, 60 for the
// vertical and 130 for the bottom panel that is 390, or 330 when the vertical one is hidden.
void TGlyphPropertiesFrame::PlacePanels() {
  int height = pnlTop->sizeHint().height() + pnlBottom->sizeHint().height();
  // isHidden tells only whether the panel itself was hidden; isVisible would also be false while a
  // parent is not shown yet and would make the frame too low.
  if (!pnlVertMet->isHidden()) height += pnlVertMet->sizeHint().height();
  setFixedHeight(height);
}

void TGlyphPropertiesFrame::resizeEvent(QResizeEvent* aEvent) { TQMBaseFrame::resizeEvent(aEvent); }

// Checks the text in the edit, not the stored name. The result is advice only: CommitControl does
// not look at the marker.
void TGlyphPropertiesFrame::NameCheck() {
  TGlyphContainer* glyph = fHost.SelectedGlyph();
  TTrueTypeFontManager* document = fHost.FontManager();
  if (!glyph || !document) {
    SetMarker(*edName, *fNameMarker, {});
    return;
  }
  SetMarker(*edName, *fNameMarker, GlyphNameProblem(document->FontContainer(), *glyph, edName->text().toStdString()));
}

void TGlyphPropertiesFrame::CodePointCheck() {
  TGlyphContainer* glyph = fHost.SelectedGlyph();
  TTrueTypeFontManager* document = fHost.FontManager();
  if (!glyph || !document) {
    SetMarker(*edCodePoints, *fCodePointsMarker, {});
    return;
  }
  SetMarker(*edCodePoints, *fCodePointsMarker,
            CodePointsProblem(document->FontContainer(), *glyph, edCodePoints->text().toStdString()));
}

void TGlyphPropertiesFrame::SelectCodePoint() {
  TTrueTypeFontManager* document = fHost.FontManager();
  // Tested before the document, so the message appears even when no glyph is selected.
  if (!gSelectCharacterDialog) {
    ShowErrorMessage(kNotAvailable);
    return;
  }
  if (!document || !fHost.SelectedGlyph()) return;
  // The dialog starts at the first code point of the current text, including text not yet
  // committed, and returns the choice in the same variable.
  int32_t codePoint = FirstCodePointOfText(edCodePoints->text().toStdString());
  // A cancelled dialog or a negative result leaves the glyph as it is.
  if (!gSelectCharacterDialog->Execute(this, document->FontContainer(), codePoint) || codePoint < 0) return;
  fHost.SyncSelectedGlyph();
  document->ActionGlyphCodepointsChange(CodePointToStr(codePoint));
}

// Returns whether the control was dealt with. With no document or glyph there is nothing to write,
// and any control but null counts as dealt with; otherwise an unknown widget gives false.
bool TGlyphPropertiesFrame::CommitControl(QWidget* aControl) {
  TTrueTypeFontManager* document = fHost.FontManager();
  if (!document || !fHost.SelectedGlyph()) return aControl != nullptr;
  if (aControl == edName) {
    // Name, code points and component count sync the selected glyph, while type, tags, note and
    // metrics sync the active selection. The sync has to come before the document action.
    fHost.SyncSelectedGlyph();
    document->ActionGlyphPropertyChange(TGlyphProperty::gpName, edName->text().toStdString());
  } else if (aControl == edCodePoints) {
    fHost.SyncSelectedGlyph();
    document->ActionGlyphCodepointsChange(edCodePoints->text().toStdString());
  } else if (aControl == cbGlyphType) {
    // No current item stands for differing types, so leaving the list untouched writes nothing and
    // keeps each glyph's own type.
    if (cbGlyphType->currentIndex() < 0) return true;
    fHost.SyncActiveSelection();
    document->ActionGlyphType(GetOTType());
  } else if (aControl == seLigaCompCount) {
    fHost.SyncSelectedGlyph();
    document->ActionGlyphPropertyChange(TGlyphProperty::gpLigaCount, static_cast<int32_t>(seLigaCompCount->value()));
  } else if (aControl == cbTagGlyph || aControl == cbTagLayer) {
    auto* list = static_cast<QComboBox*>(aControl);
    // Mixed and custom tags are both shown without a current item; they too are left as they are.
    if (list->currentIndex() < 0) return true;
    fHost.SyncActiveSelection();
    // Reverses the shift of FillTagList: item 3 commits tag 2, and item 0 commits -1 for no tag.
    // The glyph list targets the glyphs, the layer list all layers.
    document->ActionGlyphTagIndex(list->currentIndex() - 1, false,
                                  list == cbTagGlyph ? TSelectionTarget::stGlyphs : TSelectionTarget::stAllLayers);
  } else if (aControl == mmGlyphNote) {
    fHost.SyncActiveSelection();
    document->ActionGlyphPropertyChange(TGlyphProperty::gpNote, mmGlyphNote->toPlainText().toStdString());
  } else {
    for (int m = 0; m < mfCount; ++m)
      if (aControl == fMetricEdits[static_cast<size_t>(m)]) {
        fHost.SyncActiveSelection();
        // The text is passed on as typed, not converted to a number, so an expression reaches the
        // document unchanged.
        document->ActionLayerPropertyChange(kMetricProperties[m], fMetricEdits[static_cast<size_t>(m)]->text().toStdString());
        return true;
      }
    return false;
  }
  return true;
}

}  // namespace vc
