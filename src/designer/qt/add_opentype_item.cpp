/*
 * Runs a modal wizard that adds a script, language, feature or lookup to a feature set. The
 * constructor builds four pages with empty lists; Initialize fills them and picks the start page
 * from the context members (fScript, fLanguage, fFeature, fLookup and the two unlinked flags), so
 * these must be set before it. Next passes the current page to its own handler, which checks the
 * input and either refuses, moves on or writes to the feature set and closes with mrOk. Only the
 * script page leads on to another page. The chosen or created objects stay in the context members.
 */
#include "designer/qt/add_opentype_item.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "designer/qt/radio_choices.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_helpers.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otspec_features.h"
#include "runtime/kbl_dialogs.h"

namespace vc {

namespace {

constexpr uint32_t kDFLT = MakeOTTag("DFLT");

// Qt makes radio buttons with the same parent exclude each other, so aParent also decides which
// buttons form one choice.
QRadioButton* Radio(QWidget* aParent, const char* aName, const char* aCaption) {
  auto* b = new QRadioButton(QString::fromUtf8(aCaption), aParent);
  b->setObjectName(QString::fromLatin1(aName));
  return b;
}

QComboBox* Combo(QWidget* aParent, const char* aName) {
  auto* c = new QComboBox(aParent);
  c->setObjectName(QString::fromLatin1(aName));
  c->setMaxVisibleItems(20);
  c->setMinimumContentsLength(28);
  return c;
}

// An OpenType tag has four bytes, hence the length limit; whether the text is a valid tag is
// checked only when Next reads it.
QLineEdit* TagEdit(QWidget* aParent, const char* aName) {
  auto* e = new QLineEdit(aParent);
  e->setObjectName(QString::fromLatin1(aName));
  e->setMaxLength(4);
  e->setMaximumWidth(80);
  return e;
}

// The item data is one integer type for two uses: a tag in the "known" combos, an object's address
// in the "existing" ones. The caller casts it back. With nothing selected the result is 0, which
// reads as nullptr for the address combos.
quintptr ItemPointer(const QComboBox* aCombo) {
  return aCombo->currentIndex() < 0 ? 0 : aCombo->currentData().value<quintptr>();
}

bool ReadCustomTag(const QLineEdit* aEdit, uint32_t& aTag) {
  return TryStringToLayoutTag(aEdit->text().toStdString(), aTag);
}

// The lookup type preselected for a feature tag.
int PreselectedKind(uint32_t aTag) {
  // The tag is compared as text. Tag 0, passed when there is no feature, matches none of the lists
  // and ends at the default on the last line.
  const std::string t = OTTagBytes(aTag);
  auto in = [&](std::initializer_list<const char*> aTags) {
    return std::any_of(aTags.begin(), aTags.end(), [&](const char* x) { return t == x; });
  };
  // Matches a two-letter prefix and a two-digit number within the limits: "ss07" gives 7 and fits
  // 1 to 20, while "ss00" and "ss21" do not and go on to the later tests.
  auto numbered = [&](const char* aPrefix, int aLow, int aHigh) {
    if (t.compare(0, 2, aPrefix) != 0 || !std::isdigit(static_cast<unsigned char>(t[2])) ||
        !std::isdigit(static_cast<unsigned char>(t[3])))
      return false;
    const int n = (t[2] - '0') * 10 + (t[3] - '0');
    return n >= aLow && n <= aHigh;
  };
  // The tag lists do not overlap, so the order of these tests does not matter; a tag added to two
  // of them would take the first.
  if (numbered("ss", 1, 20) || in({"trad", "rand", "ornm"})) return lkGSUBAlternate;
  if (numbered("cv", 1, 99) ||
      in({"fina", "flac", "unic", "c2pc", "c2sc", "sinf", "swsh", "medi", "ital", "locl", "isol", "titl", "tnam",
          "dnom", "lnum", "onum", "pnum", "tnum", "rvrn", "zero", "pcap", "smcp", "numr", "subs", "dtls", "sups",
          "init", "nalt", "salt", "expt", "hist", "ruby"}))
    return lkGSUBSingle;
  if (in({"liga", "frac", "afrc", "dlig", "hlig", "rlig", "ccmp"})) return lkGSUBLigature;
  if (in({"cswh", "ordn", "calt", "rclt"})) return lkGSUBChainedContext;
  if (in({"mkmk"})) return lkGPOSMarkToMark;
  if (in({"mark"})) return lkGPOSMarkToBase;
  if (in({"kern", "vkrn"})) return lkGPOSPairAdjustment;
  if (in({"curs"})) return lkGPOSCursive;
  return lkGPOSSingleAdjustment;
}

}  // namespace

// Builds the widgets and connects them but leaves every combo empty and does not choose the start
// page. Initialize has to run before the dialog is shown, because the handlers also use the
// feature set it stores.
TOpenTypeItemAddFrm::TOpenTypeItemAddFrm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName("OpenTypeItemAddFrm");
  setWindowTitle("Add");
  setModal(true);
  lblProgress = new QLabel(this);
  lblProgress->setObjectName("lblProgress");
  pcPages = new QStackedWidget(this);
  pcPages->setObjectName("pcPages");

  // Script page.
  tsScript = new QWidget;
  tsScript->setObjectName("tsScript");
  tsScript->setWindowTitle("Script");
  gbScript = new QGroupBox(" Script ", tsScript);
  gbScript->setObjectName("gbScript");
  rbDefaultScript = Radio(gbScript, "rbDefaultScript", "Default script (comes with default language)");
  rbKnownScript = Radio(gbScript, "rbKnownScript", "Known script");
  cmbKnownScript = Combo(gbScript, "cmbKnownScript");
  rbCustomScript = Radio(gbScript, "rbCustomScript", "Custom");
  edCustomScript = TagEdit(gbScript, "edCustomScript");
  // Only a starting choice: Initialize moves it to the known scripts when the set has a default
  // script already or has no latn script.
  rbDefaultScript->setChecked(true);
  {
    auto* g = new QGridLayout(gbScript);
    g->addWidget(rbDefaultScript, 0, 0, 1, 2);
    g->addWidget(rbKnownScript, 1, 0);
    g->addWidget(cmbKnownScript, 1, 1);
    g->addWidget(rbCustomScript, 2, 0);
    g->addWidget(edCustomScript, 2, 1, Qt::AlignLeft);
  }
  lbHintStep1 = new QLabel("Click Next to continue, or click Cancel to exit.", tsScript);
  lbHintStep1->setObjectName("lbHintStep1");
  {
    auto* v = new QVBoxLayout(tsScript);
    v->addWidget(gbScript);
    v->addWidget(lbHintStep1);
    v->addStretch(1);
  }

  // Language page.
  tsLanguage = new QWidget;
  tsLanguage->setObjectName("tsLanguage");
  tsLanguage->setWindowTitle("Language");
  gbLanguage = new QGroupBox(" Language ", tsLanguage);
  gbLanguage->setObjectName("gbLanguage");
  rbDefaultLanguage = Radio(gbLanguage, "rbDefaultLanguage", "Default language");
  rbKnownLanguage = Radio(gbLanguage, "rbKnownLanguage", "Known language");
  cmbKnownLanguage = Combo(gbLanguage, "cmbKnownLanguage");
  rbCustomLanguage = Radio(gbLanguage, "rbCustomLanguage", "Custom");
  edCustomLanguage = TagEdit(gbLanguage, "edCustomLanguage");
  rbDefaultLanguage->setChecked(true);
  {
    auto* g = new QGridLayout(gbLanguage);
    g->addWidget(rbDefaultLanguage, 0, 0, 1, 2);
    g->addWidget(rbKnownLanguage, 1, 0);
    g->addWidget(cmbKnownLanguage, 1, 1);
    g->addWidget(rbCustomLanguage, 2, 0);
    g->addWidget(edCustomLanguage, 2, 1, Qt::AlignLeft);
    auto* v = new QVBoxLayout(tsLanguage);
    v->addWidget(gbLanguage);
    v->addStretch(1);
  }

  // Feature page.
  tsFeature = new QWidget;
  tsFeature->setObjectName("tsFeature");
  tsFeature->setWindowTitle("Feature");
  gbFeature = new QGroupBox(" Feature ", tsFeature);
  gbFeature->setObjectName("gbFeature");
  rbExistingFeature = Radio(gbFeature, "rbExistingFeature", "Existing feature");
  cmbExistingFeature = Combo(gbFeature, "cmbExistingFeature");
  rbKern = Radio(gbFeature, "rbKern", "Kerning (kern)");
  rbMark = Radio(gbFeature, "rbMark", "Mark positioning (mark)");
  rbMkmk = Radio(gbFeature, "rbMkmk", "Mark to mark positioning (mkmk)");
  rbLiga = Radio(gbFeature, "rbLiga", "Standard ligatures (liga)");
  rbSmcp = Radio(gbFeature, "rbSmcp", "Small capitals (smcp)");
  rbSubs = Radio(gbFeature, "rbSubs", "Subscript (subs)");
  rbKnownFeature = Radio(gbFeature, "rbKnownFeature", "Known feature");
  cmbKnownFeature = Combo(gbFeature, "cmbKnownFeature");
  rbCustomFeature = Radio(gbFeature, "rbCustomFeature", "Custom");
  edCustomFeature = TagEdit(gbFeature, "edCustomFeature");
  // Holds only while there is a feature to offer; FillExistingFeatures switches to rbKern when its
  // list stays empty.
  rbExistingFeature->setChecked(true);
  {
    auto* g = new QGridLayout(gbFeature);
    // The counter advances on the call that places the last widget of a row, so a radio button and
    // its combo share one row.
    int row = 0;
    g->addWidget(rbExistingFeature, row, 0);
    g->addWidget(cmbExistingFeature, row++, 1);
    for (QRadioButton* b : {rbKern, rbMark, rbMkmk, rbLiga, rbSmcp, rbSubs}) g->addWidget(b, row++, 0, 1, 2);
    g->addWidget(rbKnownFeature, row, 0);
    g->addWidget(cmbKnownFeature, row++, 1);
    g->addWidget(rbCustomFeature, row, 0);
    g->addWidget(edCustomFeature, row, 1, Qt::AlignLeft);
    auto* v = new QVBoxLayout(tsFeature);
    v->addWidget(gbFeature);
    v->addStretch(1);
  }

  // Lookup page.
  tsLookup = new QWidget;
  tsLookup->setObjectName("tsLookup");
  tsLookup->setWindowTitle("Lookup");
  gbLookup = new QGroupBox(" Lookup ", tsLookup);
  gbLookup->setObjectName("gbLookup");
  rbExistingLookup = Radio(gbLookup, "rbExistingLookup", "Existing lookup");
  cmbExistingLookup = Combo(gbLookup, "cmbExistingLookup");
  gbGPOS = new QGroupBox(" Glyph Positioning (GPOS) ", gbLookup);
  gbGPOS->setObjectName("gbGPOS");
  rbSingleAdjustment = Radio(gbGPOS, "rbSingleAdjustment", "Single adjustment");
  rbPairAdjustment = Radio(gbGPOS, "rbPairAdjustment", "Pair adjustment");
  rbCursiveAttachment = Radio(gbGPOS, "rbCursiveAttachment", "Cursive attachment");
  rbMarkToBase = Radio(gbGPOS, "rbMarkToBase", "Mark to base attachment");
  rbMarkToLigature = Radio(gbGPOS, "rbMarkToLigature", "Mark to ligature attachment");
  rbMarkToMark = Radio(gbGPOS, "rbMarkToMark", "Mark to mark attachment");
  rbChainedContextPositioning = Radio(gbGPOS, "rbChainedContextPositioning", "Chained context positioning");
  gbGSUB = new QGroupBox(" Glyph Substitution (GSUB) ", gbLookup);
  gbGSUB->setObjectName("gbGSUB");
  rbSingleSubstitution = Radio(gbGSUB, "rbSingleSubstitution", "Single substitution");
  rbMultipleSubstitution = Radio(gbGSUB, "rbMultipleSubstitution", "Multiple substitution (decompose)");
  rbAlternateSubstitution = Radio(gbGSUB, "rbAlternateSubstitution", "Alternate substitution");
  rbLigatureSubstitution = Radio(gbGSUB, "rbLigatureSubstitution", "Ligature substitution");
  rbChainedContextSubstitution = Radio(gbGSUB, "rbChainedContextSubstitution", "Chained context substitution");
  rbReverseChaining = Radio(gbGSUB, "rbReverseChaining", "Reverse chaining context substitution");
  // The lookup buttons have three different parents (gbLookup, gbGPOS and gbGSUB), so Qt would let
  // one be checked in each box. The button group makes them a single choice across the boxes.
  fLookupButtons = new QButtonGroup(this);
  fLookupButtons->setExclusive(true);
  // Id 0 marks the existing lookup and must stay apart from the lookup kinds used as ids below.
  // CheckedLookupKind relies on it to report that no new lookup was asked for.
  fLookupButtons->addButton(rbExistingLookup, 0);
  // Each button's id is its lookup kind. NextLookup casts the checked id straight back to
  // TLookupKind, and FillExistingLookups finds the button to preselect by the same id, so a new
  // kind needs an entry here to be selectable.
  const std::pair<QRadioButton*, int> kinds[] = {
      {rbSingleAdjustment, lkGPOSSingleAdjustment}, {rbPairAdjustment, lkGPOSPairAdjustment},
      {rbCursiveAttachment, lkGPOSCursive},         {rbMarkToBase, lkGPOSMarkToBase},
      {rbMarkToLigature, lkGPOSMarkToLigature},     {rbMarkToMark, lkGPOSMarkToMark},
      {rbChainedContextPositioning, lkGPOSChainedContext}, {rbSingleSubstitution, lkGSUBSingle},
      {rbMultipleSubstitution, lkGSUBMultiple},     {rbAlternateSubstitution, lkGSUBAlternate},
      {rbLigatureSubstitution, lkGSUBLigature},     {rbChainedContextSubstitution, lkGSUBChainedContext},
      {rbReverseChaining, lkGSUBReverseChainingContext}};
  for (const auto& [button, kind] : kinds) fLookupButtons->addButton(button, kind);
  rbExistingLookup->setChecked(true);
  {
    auto* gp = new QVBoxLayout(gbGPOS);
    for (QRadioButton* b : {rbSingleAdjustment, rbPairAdjustment, rbCursiveAttachment, rbMarkToBase,
                            rbMarkToLigature, rbMarkToMark, rbChainedContextPositioning})
      gp->addWidget(b);
    auto* gs = new QVBoxLayout(gbGSUB);
    for (QRadioButton* b : {rbSingleSubstitution, rbMultipleSubstitution, rbAlternateSubstitution,
                            rbLigatureSubstitution, rbChainedContextSubstitution, rbReverseChaining})
      gs->addWidget(b);
    auto* g = new QGridLayout(gbLookup);
    g->addWidget(rbExistingLookup, 0, 0);
    g->addWidget(cmbExistingLookup, 0, 1);
    g->addWidget(gbGPOS, 1, 0, Qt::AlignTop);
    g->addWidget(gbGSUB, 1, 1, Qt::AlignTop);
    auto* v = new QVBoxLayout(tsLookup);
    v->addWidget(gbLookup);
    v->addStretch(1);
  }
  // Pages are shown by pointer, not by index, so their order in the stack has no effect on the
  // wizard's steps.
  for (QWidget* page : {tsScript, tsLanguage, tsFeature, tsLookup}) pcPages->addWidget(page);

  btnBack = new QPushButton("< &Back", this);
  btnBack->setObjectName("btnBack");
  btnNext = new QPushButton("&Next >", this);
  btnNext->setObjectName("btnNext");
  btnNext->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  btnHelp->hide();  // no help system
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {btnBack, btnNext, btnCancel, btnHelp}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblProgress);
  layout->addWidget(pcPages, 1);
  layout->addLayout(buttons);

  // The Next handlers read a combo or edit only while its radio button is checked, so each of
  // these inputs is paired with its button.
  CheckOnChoice(cmbKnownScript, rbKnownScript);
  CheckOnChoice(cmbKnownLanguage, rbKnownLanguage);
  CheckOnChoice(cmbExistingFeature, rbExistingFeature);
  CheckOnChoice(cmbKnownFeature, rbKnownFeature);
  CheckOnChoice(cmbExistingLookup, rbExistingLookup);
  CheckOnEdit(edCustomScript, rbCustomScript);
  CheckOnEdit(edCustomLanguage, rbCustomLanguage);
  CheckOnEdit(edCustomFeature, rbCustomFeature);
  // One change of choice toggles two buttons and so can update the hint twice. That does no harm,
  // as the hint is worked out afresh from the current state.
  for (QRadioButton* b : {rbDefaultScript, rbKnownScript, rbCustomScript})
    connect(b, &QRadioButton::toggled, this, [this] { UpdateScriptHint(); });
  connect(cmbKnownScript, &QComboBox::currentIndexChanged, this, [this] { UpdateScriptHint(); });
  connect(edCustomScript, &QLineEdit::textChanged, this, [this] { UpdateScriptHint(); });
  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
  // Nothing has to be rolled back here: the Next handlers write to the feature set only in the
  // step that closes the dialog.
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Call it after the context members are set: they decide the start page, which choices are
// disabled and which entries the lists leave out.
void TOpenTypeItemAddFrm::Initialize(TOpenTypeFeatureSet* aFeatureSet) {
  fFeatureSet = aFeatureSet;
  // Remembers where the given lookup stands, because NextLookup overwrites fLookup with its
  // result. A negative value, such as -2 when no lookup was given, leaves a new lookup at the end
  // of the list.
  fLookupIndex = fLookup ? fFeatureSet->Lookups().IndexOf(fLookup) : -2;

  // Known scripts, sorted by text.
  struct TEntry {
    QString Text;
    uint32_t Tag;
  };
  // Takes the entries by value, so sorting leaves the caller's vector alone. Natural comparison
  // puts a name ending in 2 before one ending in 10, which plain text order would reverse; it is
  // used for the features. An empty list gets index -1, which the Next handlers treat as no
  // choice.
  auto fill = [](QComboBox* aCombo, std::vector<TEntry> aEntries, bool aNatural) {
    if (aNatural)
      std::stable_sort(aEntries.begin(), aEntries.end(), [](const TEntry& a, const TEntry& b) {
        return NaturalCompareText(a.Text.toStdString(), b.Text.toStdString()) < 0;
      });
    else
      std::stable_sort(aEntries.begin(), aEntries.end(), [](const TEntry& a, const TEntry& b) {
        return QString::compare(a.Text, b.Text, Qt::CaseInsensitive) < 0;
      });
    aCombo->clear();
    for (const TEntry& e : aEntries) aCombo->addItem(e.Text, QVariant::fromValue(static_cast<quintptr>(e.Tag)));
    aCombo->setCurrentIndex(aCombo->count() > 0 ? 0 : -1);
  };
  std::vector<TEntry> entries;
  for (const TOpenTypeScriptDesc& d : OpenTypeScriptTable())
    entries.push_back({QString::fromStdString(std::string(d.Description) + " (" + ScriptTagToText(d.Script.Signature) + ")"),
                       d.Script.Signature});
  fill(cmbKnownScript, entries, false);
  // A set without a latn script gets it proposed, replacing the constructor's choice of the
  // default script. If latn is there, that choice stands unless the default script exists too.
  if (!fFeatureSet->Scripts().FindByTag(MakeOTTag("latn"))) {
    rbKnownScript->setChecked(true);
    // The tag is wrapped as quintptr exactly as fill stored it, because findData compares the
    // variants.
    const int latn = cmbKnownScript->findData(QVariant::fromValue(static_cast<quintptr>(MakeOTTag("latn"))));
    if (latn >= 0) cmbKnownScript->setCurrentIndex(latn);
  }
  entries.clear();
  for (const TOpenTypeLanguageDesc& d : OpenTypeLanguageTable())
    entries.push_back({QString::fromStdString(std::string(d.Description) + " (" + OTTagToTrimmedString(d.Language.Signature) + ")"),
                       d.Language.Signature});
  fill(cmbKnownLanguage, entries, false);
  entries.clear();
  for (const TOpenTypeFeatureDesc& d : OpenTypeFeatureTable())
    if (!d.Deprecated)
      entries.push_back({QString::fromStdString(std::string(d.Description) + " (" + FeatureTagToTrimmedString(d.Feature) + ")"),
                         d.Feature.Signature});
  fill(cmbKnownFeature, entries, true);

  // Tested from the deepest context upwards, since a given feature may come with its script and
  // language. With fScript and fLanguage set but no fFeature, for example, the wizard starts at
  // the feature page. The two unlinked flags select their page without any parent.
  if (fFeature || fCanAddUnlinkedLookup) {
    setWindowTitle("Add Lookup");
    fStartTab = tsLookup;
  } else if (fLanguage || fAddingUnlinkedFeature) {
    setWindowTitle("Add Feature");
    fStartTab = tsFeature;
  } else if (fScript) {
    setWindowTitle("Add Language");
    fStartTab = tsLanguage;
  } else {
    setWindowTitle("Add Script");
    fStartTab = tsScript;
  }
  btnBack->hide();
  // Disabling a radio button does not uncheck it, so another one is checked as well. The Next
  // handlers test isEnabled besides isChecked for the same reason.
  if (fFeatureSet->Scripts().FindByTag(kDFLT)) {
    rbDefaultScript->setEnabled(false);
    rbKnownScript->setChecked(true);
  }
  // Applies only when the wizard adds a language to a given script. A script chosen on the first
  // page does not exist yet, so its default language is still free.
  if (fScript && fScript->DefaultLanguage()) {
    rbDefaultLanguage->setEnabled(false);
    rbKnownLanguage->setChecked(true);
  }
  // Filling the list of the start page is enough, because Next never leads to the feature or
  // lookup page from another one.
  if (fStartTab == tsFeature) FillExistingFeatures();
  if (fStartTab == tsLookup) FillExistingLookups();
  // Set before ShowPage, which changes the caption to Finish for the lookup page and, through
  // UpdateScriptHint, for the default script.
  btnNext->setText("&Next");
  ShowPage(fStartTab);
}

// Next is shared by all pages, so a signal from the script page's inputs must not change its
// caption while another page is showing.
void TOpenTypeItemAddFrm::UpdateScriptHint() {
  if (pcPages->currentWidget() != tsScript) return;
  // The default script needs no language page: NextScript adds it with its default language and
  // closes, hence Finish.
  if (rbDefaultScript->isChecked() && rbDefaultScript->isEnabled()) {
    lbHintStep1->setText("Click Finish to add the default script along with default language.");
    btnNext->setText("&Finish");
  } else {
    lbHintStep1->setText("Click Next to continue, or click Cancel to exit.");
    btnNext->setText("&Next");
  }
}

void TOpenTypeItemAddFrm::FillExistingFeatures() {
  cmbExistingFeature->clear();
  // An unlinked feature is always a new one, so there is nothing to pick from and a fixed choice
  // takes over.
  if (fAddingUnlinkedFeature) {
    rbExistingFeature->setEnabled(false);
    rbKern->setChecked(true);
    return;
  }
  // Features are left out by tag, not by object: if the set holds two kern features and the
  // language has one of them, neither is listed. Without a language all features are listed.
  for (TOpenTypeFeature* f : fFeatureSet->Features())
    if (!fLanguage || !fLanguage->ContainsFeature(f->Tag()))
      cmbExistingFeature->addItem(QString::fromStdString(f->DisplayName()),
                                  QVariant::fromValue(reinterpret_cast<quintptr>(f)));
  if (cmbExistingFeature->count() == 0) {
    rbExistingFeature->setEnabled(false);
    rbKern->setChecked(true);
  } else {
    rbExistingFeature->setEnabled(true);
    cmbExistingFeature->setCurrentIndex(0);
  }
}

// Unlike features, lookups are left out by object, so a feature can be offered another lookup of a
// type it already uses. The combo stores the lookups' addresses, which NextLookup casts back; they
// must stay valid while the dialog is open.
void TOpenTypeItemAddFrm::FillExistingLookups() {
  cmbExistingLookup->clear();
  if (fCanAddUnlinkedLookup) {
    rbExistingLookup->setEnabled(false);
    rbSingleAdjustment->setChecked(true);
    return;
  }
  std::vector<TAbstractFeatureSetLookup*> lookups;
  for (TAbstractFeatureSetLookup* l : fFeatureSet->Lookups())
    if (!fFeature || !fFeature->Lookups().Contains(l)) lookups.push_back(l);
  std::stable_sort(lookups.begin(), lookups.end(), [](const auto* a, const auto* b) {
    return QString::compare(QString::fromStdString(a->Name()), QString::fromStdString(b->Name()),
                            Qt::CaseInsensitive) < 0;
  });
  for (TAbstractFeatureSetLookup* l : lookups)
    cmbExistingLookup->addItem(QString::fromStdString(l->Name()), QVariant::fromValue(reinterpret_cast<quintptr>(l)));
  rbExistingLookup->setEnabled(!lookups.empty());
  if (!lookups.empty()) cmbExistingLookup->setCurrentIndex(0);
  // A new lookup of the kind that suits the feature is preselected even when existing ones could
  // be chosen: liga checks the ligature button, and no feature checks single adjustment. This has
  // to follow the setup of the existing choice, which it replaces.
  const int kind = PreselectedKind(fFeature ? fFeature->Tag().Signature : 0);
  if (QAbstractButton* b = fLookupButtons->button(kind)) b->setChecked(true);
}

void TOpenTypeItemAddFrm::ShowPage(QWidget* aPage) {
  pcPages->setCurrentWidget(aPage);
  // On the way from the script page there is no script object yet, only the tag kept in fEnumS, so
  // the text is made from that.
  auto scriptText = [&] {
    return fScript ? fScript->DisplayName() : ScriptTagToText(fEnumS);
  };
  auto languageText = [&] {
    return fLanguage ? fLanguage->DisplayName() : std::string();
  };
  if (aPage == tsScript) {
    lblProgress->clear();
    btnBack->hide();
    UpdateScriptHint();
  } else if (aPage == tsLanguage) {
    // Back is hidden on the start page, since whatever lies before it was fixed by the given
    // context.
    btnBack->setVisible(fStartTab != tsLanguage);
    lblProgress->setText(QString::fromStdString(scriptText()));
  } else if (aPage == tsFeature) {
    btnBack->setVisible(fStartTab != tsFeature);
    lblProgress->setText(fScript ? QString::fromStdString(scriptText() + " -> " + languageText()) : QString());
  } else if (aPage == tsLookup) {
    btnBack->setVisible(fStartTab != tsLookup);
    btnNext->setText("&Finish");
    if (fScript)
      lblProgress->setText(QString::fromStdString(scriptText() + " -> " + languageText() + " -> " +
                                                  (fFeature ? fFeature->DisplayName() : std::string())));
    else if (fFeature)
      lblProgress->setText(QString::fromStdString(fFeature->DisplayName()));
    else
      lblProgress->clear();
  }
}

// The caption is reset first because ShowPage may turn it into Finish again when the default
// script is checked. Nothing else needs undoing: the script page has only stored a tag, which the
// next click overwrites.
void TOpenTypeItemAddFrm::btnBackClick() {
  btnNext->setText("&Next");
  QWidget* page = pcPages->currentWidget();
  if (page == tsLanguage)
    ShowPage(tsScript);
  else if (page == tsFeature)
    ShowPage(tsLanguage);
  else if (page == tsLookup)
    ShowPage(tsFeature);
}

// Only reports. The handlers return false right after it, so the page stays open with its input
// unchanged.
void TOpenTypeItemAddFrm::Refuse(const char* aMessage) {
  MessageDlgTranslated(aMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

// A handler returns true only when its work is done and the dialog may close. False means either
// that the input was refused or that the handler has already shown the next page.
void TOpenTypeItemAddFrm::btnNextClick() {
  QWidget* page = pcPages->currentWidget();
  bool finished = false;
  if (page == tsScript)
    finished = NextScript();
  else if (page == tsLanguage)
    finished = NextLanguage();
  else if (page == tsFeature)
    finished = NextFeature();
  else if (page == tsLookup)
    finished = NextLookup();
  if (finished) done(mrOk);
}

// Finishes at once for the default script; for any other it goes on to the language page.
bool TOpenTypeItemAddFrm::NextScript() {
  uint32_t tag = 0;
  bool valid = false;
  if (rbDefaultScript->isChecked() && rbDefaultScript->isEnabled()) {
    tag = kDFLT;
    valid = true;
  } else if (rbKnownScript->isChecked() && cmbKnownScript->currentIndex() >= 0) {
    tag = static_cast<uint32_t>(ItemPointer(cmbKnownScript));
    valid = true;
  } else if (rbCustomScript->isChecked()) {
    valid = ReadCustomTag(edCustomScript, tag);
  }
  if (!valid) {
    Refuse("Please provide a valid script.");
    return false;
  }
  // Checked on the tag, so a script typed as custom is refused just like one picked from the list.
  if (fFeatureSet->Scripts().FindByTag(tag)) {
    Refuse("This script already exists. Please provide another script.");
    return false;
  }
  // This branch also catches the tag typed as custom. The script and its default language (tag 0)
  // are added together, as the default script may have no other language.
  if (tag == kDFLT) {
    fScript = fFeatureSet->AddScript(tag);
    fFeatureSet->Scripts().SortByName();
    fLanguage = fFeatureSet->AddLanguage(fScript, 0);
    return true;
  }
  // Only the tag is kept. NextLanguage creates the script together with its first language, so
  // Back and Cancel at this point leave the set unchanged.
  fEnumS = tag;
  ShowPage(tsLanguage);
  return false;
}

bool TOpenTypeItemAddFrm::NextLanguage() {
  // Tag 0 is a real choice here, the default language, so it cannot also mean "nothing entered";
  // valid carries that instead.
  uint32_t tag = 0;
  bool valid = false;
  if (rbDefaultLanguage->isChecked() && rbDefaultLanguage->isEnabled()) {
    tag = 0;
    valid = true;
  } else if (rbKnownLanguage->isChecked() && cmbKnownLanguage->currentIndex() >= 0) {
    tag = static_cast<uint32_t>(ItemPointer(cmbKnownLanguage));
    valid = true;
  } else if (rbCustomLanguage->isChecked()) {
    valid = ReadCustomTag(edCustomLanguage, tag);
  }
  if (!valid) {
    Refuse("Please provide a valid language.");
    return false;
  }
  // No script object means the user came from the script page. The script is created now and gets
  // the chosen language; the checks below are for a script that was given to the wizard.
  if (!fScript) {
    fScript = fFeatureSet->AddScript(fEnumS);
    fFeatureSet->Scripts().SortByName();
    fLanguage = fFeatureSet->AddLanguage(fScript, tag);
    fScript->Languages().SortByName();
    return true;
  }
  // The default language is asked for through DefaultLanguage, while the languages with a tag are
  // searched by it, so each case has its own check and message.
  if (tag == 0 && fScript->DefaultLanguage()) {
    Refuse("The default language already exists. Please provide another language.");
    return false;
  }
  if (tag != 0 && fScript->Languages().FindByTag(tag)) {
    Refuse("This language already exists. Please provide another language.");
    return false;
  }
  if (tag != 0 && fScript->Tag().Signature == kDFLT) {
    Refuse("The default script is only allowed in combination with a default language. No other languages are "
           "allowed.");
    return false;
  }
  fLanguage = fFeatureSet->AddLanguage(fScript, tag);
  fScript->Languages().SortByName();
  return true;
}

// Links an existing feature to the language or creates a new one. Linking is skipped for an
// unlinked feature or when no language is given.
bool TOpenTypeItemAddFrm::NextFeature() {
  if (rbExistingFeature->isChecked() && rbExistingFeature->isEnabled()) {
    auto* feature = reinterpret_cast<TOpenTypeFeature*>(ItemPointer(cmbExistingFeature));
    if (!feature) {
      Refuse("Please provide a valid feature.");
      return false;
    }
    // No check for a duplicate is needed, as FillExistingFeatures listed only features whose tag
    // the language does not have.
    fFeature = feature;
    if (!fAddingUnlinkedFeature && fLanguage) fLanguage->Features().Add(fFeature);
    return true;
  }
  uint32_t tag = 0;
  // Starts as true, unlike in the script and language handlers, because the fixed choices only set
  // a tag; a failed custom tag or no usable choice clears it.
  bool valid = true;
  if (rbKern->isChecked())
    tag = MakeOTTag("kern");
  else if (rbMark->isChecked())
    tag = MakeOTTag("mark");
  else if (rbMkmk->isChecked())
    tag = MakeOTTag("mkmk");
  else if (rbLiga->isChecked())
    tag = MakeOTTag("liga");
  else if (rbSmcp->isChecked())
    tag = MakeOTTag("smcp");
  else if (rbSubs->isChecked())
    tag = MakeOTTag("subs");
  else if (rbKnownFeature->isChecked() && cmbKnownFeature->currentIndex() >= 0)
    tag = static_cast<uint32_t>(ItemPointer(cmbKnownFeature));
  else if (rbCustomFeature->isChecked())
    valid = ReadCustomTag(edCustomFeature, tag);
  else
    valid = false;
  if (!valid) {
    Refuse("Please provide a valid feature.");
    return false;
  }
  // A language takes one feature per tag. The set itself may hold several with the same tag, so an
  // unlinked feature skips this check.
  if (!fAddingUnlinkedFeature && fLanguage && fLanguage->ContainsFeature(tag)) {
    Refuse("This feature already exists. Please provide another feature.");
    return false;
  }
  fFeature = fFeatureSet->AddFeature(tag, false);
  // The name is made unique before sorting, because the sort goes by name.
  fFeatureSet->Features().ForceUniqueName(fFeature);
  fFeatureSet->Features().SortByNaturalName();
  if (!fAddingUnlinkedFeature && fLanguage) fLanguage->Features().Add(fFeature);
  return true;
}

// Id 0 is the existing lookup and -1 is Qt's answer when no button is checked; both give 0,
// meaning no new lookup.
int TOpenTypeItemAddFrm::CheckedLookupKind() const {
  const int id = fLookupButtons->checkedId();
  return id > 0 ? id : 0;
}

bool TOpenTypeItemAddFrm::NextLookup() {
  TAbstractFeatureSetLookup* lookup = nullptr;
  if (rbExistingLookup->isChecked() && rbExistingLookup->isEnabled())
    lookup = reinterpret_cast<TAbstractFeatureSetLookup*>(ItemPointer(cmbExistingLookup));
  if (!lookup) {
    const int kind = CheckedLookupKind();
    // Reached when the existing lookup is checked but none is selected. The page stays open
    // without a message.
    if (kind == 0) return false;
    lookup = fFeatureSet->AddLookup(static_cast<TLookupKind>(kind));
    auto& lookups = fFeatureSet->Lookups();
    lookups.InitForFirstUse(lookup);
    // The new lookup is last in the list and moves to just behind the given one. With five lookups
    // and index 1, Count is now 6 and the new one goes from 5 to 2. Behind the last one, index 4,
    // it goes from 5 to 5 and stays put.
    if (fLookupIndex >= 0 && fLookupIndex + 1 < lookups.Count()) lookups.Move(lookups.Count() - 1, fLookupIndex + 1);
  }
  // The link comes before ForceFeatureLookupOrder, so that call already finds the lookup in its
  // feature and at its final place in the list. The right-to-left flag is combined with the flags
  // the lookup has, so those are kept; an existing lookup gets it too.
  if (!fCanAddUnlinkedLookup && fFeature) {
    fFeature->Lookups().Add(lookup);
    if (fFeatureSet->FeatureInRTL(fFeature)) lookup->SetFlags(static_cast<TOTLFLookupFlags>(lookup->Flags() | lfRightToLeft));
    fFeatureSet->ForceFeatureLookupOrder();
  }
  // Hands the result to the caller. The old value is no longer needed, as its position was saved
  // in fLookupIndex.
  fLookup = lookup;
  return true;
}

}  // namespace vc
