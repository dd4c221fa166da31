// The add-item wizard, the change-tag dialog, the rename dialog and the
// delete dialog, driven by clicks and keys on their widgets over working
// copies of DejaVu Sans' feature set.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include "designer/qt/add_opentype_item.h"
#include "designer/qt/change_tag_frm.h"
#include "designer/qt/form_delete_feature_lookup.h"
#include "designer/qt/otlf_rename_frm.h"
#include "designer_qt/designer_qt_test_support.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookuptypes.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_dialogs.h"

namespace vc::testing {
namespace {

// Finds a widget by its object name anywhere below aForm, for dialogs that are built inside a call
// and leave no member to reach their widgets through. A missing or wrongly typed child fails the
// test under its name, but the expectation does not return, so the caller still gets the null
// pointer.
template <class T>
T* Child(QWidget& aForm, const char* aName) {
  T* w = aForm.findChild<T*>(QString::fromLatin1(aName));
  EXPECT_TRUE(w) << aName;
  return w;
}

// A wide radio button takes no click past its text: click its indicator.
void Click(QAbstractButton* aButton) {
  // Without a point QTest clicks the middle of the widget, which on a stretched radio button can
  // lie beyond its text. x = 8 stays near the left end and half the height stays on the row, so a
  // button 20 pixels tall is clicked at (8, 10).
  if (qobject_cast<QRadioButton*>(aButton))
    QTest::mouseClick(aButton, Qt::LeftButton, {}, QPoint(8, aButton->height() / 2));
  else
    QTest::mouseClick(aButton, Qt::LeftButton);
}

// Replaces the text of an edit through mouse and key events, so the form reacts as it does to a
// user. Tests rely on that reaction: after typing they expect the radio button beside the edit to
// be checked without having clicked it.
void TypeInto(QLineEdit* aEdit, const QString& aText) {
  QTest::mouseClick(aEdit, Qt::LeftButton);
  // Key clicks insert at the cursor, so the old text has to go first. That lets a test type into
  // one edit several times, as when "TRK" is followed by two blanks.
  aEdit->selectAll();
  QTest::keyClick(aEdit, Qt::Key_Delete);
  // QTest types ASCII only; other text is pasted in as a whole.
  bool ascii = true;
  // One character from 128 up sends the whole text down the other path: U+00E9 is 233 and gets
  // inserted. An empty text counts as ASCII and presses no key, which leaves the edit cleared.
  for (QChar c : aText) ascii = ascii && c.unicode() < 128;
  if (ascii)
    QTest::keyClicks(aEdit, aText);
  else
    aEdit->insert(aText);
}

// Picks the entry of a combo box whose data is aTag, as a user would from the list.
void ChooseTag(QComboBox* aCombo, uint32_t aTag) {
  // The data is searched as a quintptr variant, the type the tag is cast to here; the entry's
  // visible text plays no part.
  const int index = aCombo->findData(QVariant::fromValue(static_cast<quintptr>(aTag)));
  // A failed assertion leaves only this helper. The calling test goes on with the old selection.
  ASSERT_GE(index, 0);
  aCombo->setCurrentIndex(index);
  // Qt emits activated for a choice by the user and not for setCurrentIndex, so handlers on that
  // signal run only if it is emitted here.
  emit aCombo->activated(index);
}

// Returns the set's own script object, or null when the tag is absent. Tests compare the pointer
// with what a form hands back and look again after each step to see whether the script exists yet.
TOpenTypeFeatureScript* ScriptOf(TOpenTypeFeatureSet& aSet, const char* aTag) {
  return aSet.Scripts().FindByTag(MakeOTTag(aTag));
}

// ---------------------------------------------------------------- wizard

struct Wizard {
  // The set is held by reference and must outlive the wizard.
  explicit Wizard(TOpenTypeFeatureSet& aSet) : Set(aSet) {}
  // Fields such as fScript, fLanguage, fFeature and fLookup have to be set on Form before this
  // call, because Initialize picks the start page from them: none gives the script page, a script
  // the language page, a script with a language the feature page, and a feature the lookup page.
  void Open() {
    Form.Initialize(&Set);
    Form.show();
    QApplication::processEvents();
  }
  // The same button moves on and finishes; on the last page its text is "&Finish".
  void Next() { Click(Form.btnNext); }
  // Closing only hides the form. It lives on as a member, so its result and the items it added can
  // still be read afterwards.
  bool Closed() const { return !Form.isVisible(); }
  QWidget* Page() const { return Form.pcPages->currentWidget(); }
  TOpenTypeFeatureSet& Set;
  TOpenTypeItemAddFrm Form;
};

TEST(AddItemWizard, ScriptPageFlows) {
  // Without DFLT and latn: Known script with Latin, Default allowed and it finishes on page one.
  {
    auto set = std::make_unique<TOpenTypeFeatureSet>(&SharedFont(kDejaVuSans));
    Wizard w(*set);
    w.Open();
    EXPECT_EQ(w.Form.windowTitle(), "Add Script");
    EXPECT_TRUE(w.Form.rbKnownScript->isChecked());
    EXPECT_TRUE(w.Form.cmbKnownScript->currentText().endsWith("(latn)")) << w.Form.cmbKnownScript->currentText().toStdString();
    EXPECT_FALSE(w.Form.btnBack->isVisible());
    // The default script takes no language but the default one, so the language page has nothing
    // to ask and the button turns from Next into Finish.
    Click(w.Form.rbDefaultScript);
    EXPECT_EQ(w.Form.btnNext->text(), "&Finish");
    EXPECT_EQ(w.Form.lbHintStep1->text(), "Click Finish to add the default script along with default language.");
    w.Next();
    ASSERT_TRUE(w.Closed());
    EXPECT_EQ(w.Form.result(), mrOk);
    TOpenTypeFeatureScript* dflt = ScriptOf(*set, "DFLT");
    ASSERT_TRUE(dflt);
    EXPECT_TRUE(dflt->DefaultLanguage());
    // The form reports the very objects now in the set, not copies of them.
    EXPECT_EQ(w.Form.fScript, dflt);
    EXPECT_EQ(w.Form.fLanguage, dflt->DefaultLanguage());
  }
  // DejaVu has DFLT: Default disabled; a new script with its default language in two pages.
  {
    auto set = WorkingCopy(kDejaVuSans);
    Wizard w(*set);
    w.Open();
    EXPECT_FALSE(w.Form.rbDefaultScript->isEnabled());
    EXPECT_EQ(w.Form.btnNext->text(), "&Next");
    TypeInto(w.Form.edCustomScript, "deva");
    EXPECT_TRUE(w.Form.rbCustomScript->isChecked());
    w.Next();
    EXPECT_EQ(w.Page(), w.Form.tsLanguage);
    // The set is changed only when the last page finishes, so going Back has nothing to undo.
    EXPECT_EQ(ScriptOf(*set, "deva"), nullptr);  // not yet
    EXPECT_EQ(w.Form.lblProgress->text(), "deva");
    EXPECT_TRUE(w.Form.btnBack->isVisible());
    Click(w.Form.btnBack);
    EXPECT_EQ(w.Page(), w.Form.tsScript);
    EXPECT_EQ(w.Form.btnNext->text(), "&Next");
    EXPECT_FALSE(w.Form.btnBack->isVisible());
    EXPECT_TRUE(w.Form.lblProgress->text().isEmpty());
    // The typed "deva" survived the way back, so the page can be left again without new input.
    w.Next();
    EXPECT_EQ(w.Page(), w.Form.tsLanguage);
    w.Next();  // "Default language"
    ASSERT_TRUE(w.Closed());
    TOpenTypeFeatureScript* deva = ScriptOf(*set, "deva");
    ASSERT_TRUE(deva);
    EXPECT_TRUE(deva->DefaultLanguage());
    // The default language sits in a slot of its own and is not counted among Languages(), hence 0
    // although the script has one.
    EXPECT_EQ(deva->Languages().Count(), 0);
  }
}

// Each row types one bad script tag into a fresh wizard: blanks only, a letter outside ASCII
// (bytes C3 A9, U+00E9) and a tag that is taken. A second working copy that no form touches serves
// as the measure for "nothing changed".
TEST(AddItemWizard, RefusedTagsKeepTheDialogOpen) {
  struct TRow {
    const char* Typed;
    const char* Message;
  };
  for (const TRow& r : {TRow{"   ", "Please provide a valid script."}, TRow{"\xC3\xA9", "Please provide a valid script."},
                        TRow{"latn", "This script already exists. Please provide another script."}}) {
    auto set = WorkingCopy(kDejaVuSans);
    auto untouched = WorkingCopy(kDejaVuSans);
    Wizard w(*set);
    w.Open();
    // Created anew for each row, so comparing the whole vector below also proves that exactly one
    // message came up.
    TScriptedMessages messages;
    TypeInto(w.Form.edCustomScript, QString::fromUtf8(r.Typed));
    w.Next();
    EXPECT_EQ(messages.Messages, std::vector<std::string>{r.Message}) << r.Typed;
    EXPECT_FALSE(w.Closed());
    EXPECT_EQ(w.Page(), w.Form.tsScript);
    EXPECT_TRUE(set->EqualContent(*untouched));
  }
  // Five characters cannot be typed.
  auto set = WorkingCopy(kDejaVuSans);
  Wizard w(*set);
  w.Open();
  // A tag has four characters, and the edit drops the fifth key: "abcde" leaves "abcd".
  TypeInto(w.Form.edCustomScript, "abcde");
  EXPECT_EQ(w.Form.edCustomScript->text(), "abcd");
}

// With a script given, the wizard starts at the language page and offers no way back to the script
// page. The rows share one set, so whatever one of them adds is there for the next.
TEST(AddItemWizard, LanguagePage) {
  auto set = WorkingCopy(kDejaVuSans);
  TOpenTypeFeatureScript* latn = ScriptOf(*set, "latn");
  struct TRow {
    const char* Typed;
    const char* Message;  // nullptr: added
  };
  // Three letters are enough: "ROM" collides with the existing tag, and "TRK" is stored padded
  // with a blank as "TRK ".
  for (const TRow& r : {TRow{"ROM", "This language already exists. Please provide another language."},
                        TRow{"TRK", nullptr}}) {
    Wizard w(*set);
    w.Form.fScript = latn;
    w.Open();
    EXPECT_EQ(w.Form.windowTitle(), "Add Language");
    EXPECT_EQ(w.Page(), w.Form.tsLanguage);
    EXPECT_FALSE(w.Form.btnBack->isVisible());
    EXPECT_FALSE(w.Form.rbDefaultLanguage->isEnabled());  // latn has its default language
    EXPECT_TRUE(w.Form.rbKnownLanguage->isChecked());
    TScriptedMessages messages;
    TypeInto(w.Form.edCustomLanguage, r.Typed);
    w.Next();
    if (r.Message) {
      EXPECT_EQ(messages.Messages, std::vector<std::string>{r.Message});
      EXPECT_FALSE(w.Closed());
    } else {
      EXPECT_TRUE(messages.Messages.empty());
      ASSERT_TRUE(w.Closed());
      ASSERT_TRUE(latn->Languages().FindByTag(MakeOTTag("TRK ")));
      EXPECT_EQ(w.Form.fLanguage, latn->Languages().FindByTag(MakeOTTag("TRK ")));
      // Languages stay in ascending order of tag after an insertion. The strict comparison of each
      // entry with the one before it also rules out two equal tags.
      for (int i = 1; i < latn->Languages().Count(); ++i)
        EXPECT_LT(latn->Languages()[i - 1]->Tag().Signature, latn->Languages()[i]->Tag().Signature);
    }
  }
  // DFLT takes no other language.
  Wizard w(*set);
  // DFLT still opens the language page; the refusal comes only when a language other than the
  // default is confirmed.
  w.Form.fScript = ScriptOf(*set, "DFLT");
  w.Open();
  TScriptedMessages messages;
  TypeInto(w.Form.edCustomLanguage, "TRK");
  w.Next();
  EXPECT_EQ(messages.Messages, std::vector<std::string>{"The default script is only allowed in combination with a "
                                                        "default language. No other languages are allowed."});
}

// Adds a feature twice: first below a language, where its tag must be new to that language, then
// on its own, where no language is involved.
TEST(AddItemWizard, FeaturePage) {
  auto set = WorkingCopy(kDejaVuSans);
  TOpenTypeFeatureScript* latn = ScriptOf(*set, "latn");
  TOpenTypeFeatureLanguage* language = latn->DefaultLanguage();
  {
    Wizard w(*set);
    w.Form.fScript = latn;
    w.Form.fLanguage = language;
    w.Open();
    EXPECT_EQ(w.Form.windowTitle(), "Add Feature");
    EXPECT_EQ(w.Form.lblProgress->text().toStdString(), latn->DisplayName() + " -> " + language->DisplayName());
    // Existing features: only tags the language lacks.
    for (int i = 0; i < w.Form.cmbExistingFeature->count(); ++i) {
      // Each entry carries the address of a feature as an integer; the cast back is valid while
      // the set still holds that feature.
      auto* f = reinterpret_cast<TOpenTypeFeature*>(w.Form.cmbExistingFeature->itemData(i).value<quintptr>());
      EXPECT_FALSE(language->ContainsFeature(f->Tag())) << f->DisplayName();
    }
    TScriptedMessages messages;
    Click(w.Form.rbKern);
    w.Next();
    EXPECT_EQ(messages.Messages, std::vector<std::string>{"This feature already exists. Please provide another feature."});
    // The refusal of kern left the wizard on its page, so the same form goes on with another tag.
    Click(w.Form.rbSmcp);
    // Counted after the refusal and before the adding click, so the difference of one belongs to
    // smcp alone.
    const int count = set->Features().Count();
    w.Next();
    ASSERT_TRUE(w.Closed());
    ASSERT_EQ(set->Features().Count(), count + 1);
    TOpenTypeFeature* smcp = w.Form.fFeature;
    EXPECT_EQ(smcp->Tag().Signature, MakeOTTag("smcp"));
    EXPECT_FALSE(smcp->Name().empty());
    EXPECT_TRUE(language->Features().Contains(smcp));
  }
  // From the Features category: no existing-feature choice; the feature stays unlinked.
  Wizard w(*set);
  // This flag replaces the script and language and leads straight to the feature page.
  w.Form.fAddingUnlinkedFeature = true;
  w.Open();
  EXPECT_EQ(w.Page(), w.Form.tsFeature);
  EXPECT_FALSE(w.Form.rbExistingFeature->isEnabled());
  EXPECT_TRUE(w.Form.rbKern->isChecked());
  w.Next();
  ASSERT_TRUE(w.Closed());
  EXPECT_EQ(w.Form.fFeature->Tag().Signature, MakeOTTag("kern"));
  // The language already has a kern feature, as the refusal above showed. The new one has the same
  // tag but is another object, and Contains looks for the object.
  EXPECT_EQ(language->Features().Contains(w.Form.fFeature), false);
}

TEST(AddItemWizard, LookupPage) {
  auto set = WorkingCopy(kDejaVuSans);
  TOpenTypeFeatureLanguage* latn = ScriptOf(*set, "latn")->DefaultLanguage();
  TOpenTypeFeature* kern = latn->Features().FindByTag(MakeOTTag("kern"));
  // The insertion test needs a feature that already has a lookup to select.
  ASSERT_TRUE(kern && kern->Lookups().Count() > 0);
  TAbstractFeatureSetLookup* selected = kern->Lookups()[0];
  {
    // A new lookup lands right after the selected one; the type follows the tag.
    Wizard w(*set);
    w.Form.fScript = ScriptOf(*set, "latn");
    w.Form.fLanguage = latn;
    w.Form.fFeature = kern;
    // fLookup works both ways: before Open it names the selected lookup, after finishing it holds
    // the added one.
    w.Form.fLookup = selected;
    w.Open();
    EXPECT_EQ(w.Form.windowTitle(), "Add Lookup");
    EXPECT_EQ(w.Form.btnNext->text(), "&Finish");
    Click(w.Form.rbPairAdjustment);  // the preselection, checked again by hand
    EXPECT_TRUE(w.Form.rbPairAdjustment->isChecked());
    EXPECT_FALSE(w.Form.rbExistingLookup->isChecked());
    w.Next();
    ASSERT_TRUE(w.Closed());
    TAbstractFeatureSetLookup* added = w.Form.fLookup;
    EXPECT_EQ(added->GetLookupKind(), lkGPOSPairAdjustment);
    // Both positions are read after the insertion. With the selected lookup at 4 the new one is at
    // 5.
    EXPECT_EQ(set->Lookups().IndexOf(added), set->Lookups().IndexOf(selected) + 1);
    EXPECT_TRUE(kern->Lookups().Contains(added));
    EXPECT_EQ(added->Flags() & lfRightToLeft, 0);
    EXPECT_EQ(added->SubTables().Count(), 1);
  }
  // The preselected type per feature tag, and the right-to-left bit under arab.
  struct TRow {
    const char* Tag;
    // A pointer to a member names a button before any form exists; each pass applies it to its own
    // form.
    QRadioButton* TOpenTypeItemAddFrm::*Button;
  };
  TOpenTypeFeatureLanguage* arab = ScriptOf(*set, "arab")->DefaultLanguage();
  // Each row pairs a feature tag with the lookup type the page should preselect. "zzzz" stands for
  // a tag without a type of its own, which falls back to single adjustment.
  for (const TRow& r : {TRow{"ss03", &TOpenTypeItemAddFrm::rbAlternateSubstitution},
                        TRow{"smcp", &TOpenTypeItemAddFrm::rbSingleSubstitution},
                        TRow{"liga", &TOpenTypeItemAddFrm::rbLigatureSubstitution},
                        TRow{"calt", &TOpenTypeItemAddFrm::rbChainedContextSubstitution},
                        TRow{"mkmk", &TOpenTypeItemAddFrm::rbMarkToMark},
                        TRow{"curs", &TOpenTypeItemAddFrm::rbCursiveAttachment},
                        TRow{"zzzz", &TOpenTypeItemAddFrm::rbSingleAdjustment}}) {
    TOpenTypeFeature* feature = set->AddFeature(MakeOTTag(r.Tag), false);
    set->Features().ForceUniqueName(feature);
    // The form below is given the feature alone, without script or language, so this link is what
    // ties the new lookup to arab and its right-to-left bit.
    arab->Features().Add(feature);
    Wizard w(*set);
    w.Form.fFeature = feature;
    w.Open();
    EXPECT_TRUE((w.Form.*r.Button)->isChecked()) << r.Tag;
    EXPECT_EQ(w.Form.fLookupButtons->checkedButton(), w.Form.*r.Button) << r.Tag;
    w.Next();
    ASSERT_TRUE(w.Closed());
    EXPECT_EQ(w.Form.fLookup->Flags() & lfRightToLeft, lfRightToLeft) << r.Tag;
  }
  // From the Lookups category: no existing lookup, single adjustment, unlinked.
  Wizard w(*set);
  w.Form.fCanAddUnlinkedLookup = true;
  w.Open();
  EXPECT_FALSE(w.Form.rbExistingLookup->isEnabled());
  EXPECT_TRUE(w.Form.rbSingleAdjustment->isChecked());
  const int count = set->Lookups().Count();
  w.Next();
  ASSERT_TRUE(w.Closed());
  EXPECT_EQ(set->Lookups().Count(), count + 1);
  EXPECT_FALSE(set->Features().IncludesLookup(w.Form.fLookup));
}

// ---------------------------------------------------------------- change tag

struct ChangeTag {
  ChangeTag() = default;
  // Form needs its feature set and the item to change before this call. A language set along with
  // its script means the language's tag is changed; a script alone means the script's own.
  void Open() {
    Form.Initialize();
    Form.show();
    QApplication::processEvents();
  }
  TChangeTagForm Form;
};

// The blocks share one set and build on each other, so their order matters: latn's default
// language leaves its slot and returns, and DFLT is deleted before another script tries to take
// its tag. The message list spans all blocks too, which is why the checks read its last entry.
TEST(ChangeTagDialog, EdgeCases) {
  auto set = WorkingCopy(kDejaVuSans);
  TOpenTypeFeatureScript* dflt = ScriptOf(*set, "DFLT");
  TOpenTypeFeatureScript* latn = ScriptOf(*set, "latn");
  TScriptedMessages messages;
  {
    // DFLT's only language may not leave the default slot.
    ChangeTag d;
    d.Form.fFeatureSet = set.get();
    d.Form.fScript = dflt;
    d.Form.fLanguage = dflt->DefaultLanguage();
    d.Open();
    EXPECT_TRUE(d.Form.rbDefault->isChecked());
    EXPECT_EQ(d.Form.rbDefault->text(), "Default");
    TypeInto(d.Form.edCustom, "TRK");
    EXPECT_TRUE(d.Form.rbCustom->isChecked());
    Click(d.Form.btnOK);
    EXPECT_EQ(messages.Messages.back(), "The default script is only allowed in combination with a default language.");
    EXPECT_TRUE(d.Form.isVisible());
    // An unparsable tag.
    TypeInto(d.Form.edCustom, "  ");
    Click(d.Form.btnOK);
    EXPECT_EQ(messages.Messages.back(), "The tag in invalid. Please provide a unique tag.");
    EXPECT_TRUE(dflt->DefaultLanguage());
  }
  {
    // The default language of latn moves into the list as TRK.
    TOpenTypeFeatureLanguage* language = latn->DefaultLanguage();
    ChangeTag d;
    d.Form.fFeatureSet = set.get();
    d.Form.fScript = latn;
    d.Form.fLanguage = language;
    d.Open();
    ChooseTag(d.Form.lbPredefined, MakeOTTag("TRK "));
    EXPECT_TRUE(d.Form.rbPredefined->isChecked());
    Click(d.Form.btnOK);
    EXPECT_FALSE(d.Form.isVisible());
    EXPECT_EQ(latn->DefaultLanguage(), nullptr);
    // Compared as a pointer: the language object itself has moved from the slot to the list,
    // keeping whatever hangs on it.
    EXPECT_EQ(latn->Languages().FindByTag(MakeOTTag("TRK ")), language);
  }
  {
    // ... and back: TRK becomes the default language and leaves the list.
    TOpenTypeFeatureLanguage* trk = latn->Languages().FindByTag(MakeOTTag("TRK "));
    ChangeTag d;
    d.Form.fFeatureSet = set.get();
    d.Form.fScript = latn;
    d.Form.fLanguage = trk;
    d.Open();
    EXPECT_TRUE(d.Form.rbPredefined->isChecked());
    EXPECT_TRUE(d.Form.lbPredefined->currentText().endsWith("(TRK)"));
    // The slot is free because the block before emptied it.
    Click(d.Form.rbDefault);
    Click(d.Form.btnOK);
    EXPECT_EQ(latn->DefaultLanguage(), trk);
    EXPECT_FALSE(latn->Languages().Contains(trk));
  }
  {
    // A taken language tag.
    ChangeTag d;
    d.Form.fFeatureSet = set.get();
    d.Form.fScript = latn;
    d.Form.fLanguage = latn->Languages().FindByTag(MakeOTTag("ROM "));
    d.Open();
    TypeInto(d.Form.edCustom, "ESP");
    Click(d.Form.btnOK);
    EXPECT_EQ(messages.Messages.back(), "A language with this tag already exist. Please provide a unique tag.");
  }
  {
    // A script with a default and other languages cannot become DFLT (once DFLT is gone).
    set->DeleteScript(dflt);
    TOpenTypeFeatureScript* cyrl = ScriptOf(*set, "cyrl");
    ChangeTag d;
    d.Form.fFeatureSet = set.get();
    d.Form.fScript = cyrl;
    d.Open();
    EXPECT_TRUE(d.Form.rbPredefined->isChecked());
    Click(d.Form.rbDefault);
    Click(d.Form.btnOK);
    EXPECT_EQ(messages.Messages.back(),
              "The default script is only allowed in combination with a default language. No other languages are "
              "allowed, so please first ensure the language requirement is fixed.");
    // A refusal keeps the dialog open, so the next tags are tried in the same form.
    TypeInto(d.Form.edCustom, "latn");
    Click(d.Form.btnOK);
    EXPECT_EQ(messages.Messages.back(), "A script with this tag already exist. Please provide a unique tag.");
    TypeInto(d.Form.edCustom, "ab");
    Click(d.Form.btnOK);
    EXPECT_FALSE(d.Form.isVisible());
    // A short tag is filled up with blanks to four characters: "ab" becomes "ab  ".
    EXPECT_EQ(cyrl->Tag().Signature, MakeOTTag("ab  "));
  }
  {
    // A registered tag renames the feature; another tag keeps the name.
    TOpenTypeFeature* feature = set->AddFeature(MakeOTTag("zzza"), false);
    // A name of its own, which shows whether a change of tag kept or replaced it.
    feature->SetName("Mine");
    ChangeTag d;
    d.Form.fFeatureSet = set.get();
    d.Form.fFeature = feature;
    d.Open();
    EXPECT_FALSE(d.Form.rbDefault->isVisible());
    EXPECT_TRUE(d.Form.rbCustom->isChecked());
    EXPECT_EQ(d.Form.edCustom->text(), "zzza");
    TypeInto(d.Form.edCustom, "zzzb");
    Click(d.Form.btnOK);
    EXPECT_EQ(feature->Name(), "Mine");
    // An accepted change closed the first dialog, so each further change gets a new form over the
    // same feature.
    ChangeTag e;
    e.Form.fFeatureSet = set.get();
    e.Form.fFeature = feature;
    e.Open();
    ChooseTag(e.Form.lbPredefined, MakeOTTag("smcp"));
    Click(e.Form.btnOK);
    EXPECT_EQ(feature->Tag().Signature, MakeOTTag("smcp"));
    EXPECT_NE(feature->Name(), "Mine");
    EXPECT_TRUE(set->Features().HasUniqueName(feature));
    ChangeTag g;
    g.Form.fFeatureSet = set.get();
    g.Form.fFeature = feature;
    g.Open();
    ChooseTag(g.Form.lbPredefined, MakeOTTag("kern"));
    Click(g.Form.btnOK);
    EXPECT_EQ(messages.Messages.back(), "A feature with this tag already exists. Please provide a unique tag.");
  }
}

// ---------------------------------------------------------------- rename, delete

TEST(RenameDialog, UniqueTrimmedNames) {
  auto set = WorkingCopy(kDejaVuSans);
  TAbstractFeatureSetLookup* first = set->Lookups()[0];
  TAbstractFeatureSetLookup* second = set->Lookups()[1];
  const std::string original = second->Name();
  struct TRow {
    QString Typed;
    bool Accepted;
    std::string Stored;
  };
  std::string other = first->Name();
  // Swaps the case of every ASCII letter, so "Abc" becomes "aBC". The refusal of this name shows
  // that uniqueness ignores case.
  for (char& c : other) c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
  for (const TRow& r : {TRow{QString::fromStdString(other), false, original}, TRow{"   ", false, original},
                        TRow{"two\nlines", false, original}, TRow{"  Fresh name  ", true, "Fresh name"}}) {
    TScriptedMessages messages;
    TOTLFRenameForm form;
    form.fFeatureSet = set.get();
    form.fLookup = second;
    form.Initialize();
    form.show();
    EXPECT_EQ(form.edCustom->text().toStdString(), second->Name());
    // Set directly and not typed, so that the line break arrives as part of the text; as a key,
    // Return confirms the dialog, as the end of this test shows.
    form.edCustom->setText(r.Typed);
    Click(form.btnOK);
    EXPECT_EQ(form.isVisible(), !r.Accepted) << r.Typed.toStdString();
    EXPECT_EQ(second->Name(), r.Stored);
    EXPECT_EQ(messages.Messages.size(), r.Accepted ? 0u : 1u);
    if (!r.Accepted) {
      EXPECT_EQ(messages.Messages[0], "Please provide a unique name.");
    }
    // The next row expects to start from the original name again.
    second->SetName(original);
  }
  // A feature's rename re-sorts the features by natural name.
  TOpenTypeFeature* feature = set->Features()[0];
  TOTLFRenameForm form;
  form.fFeatureSet = set.get();
  form.fFeature = feature;
  form.Initialize();
  form.show();
  form.edCustom->setText("zzz last");
  QTest::keyClick(form.edCustom, Qt::Key_Return);
  EXPECT_FALSE(form.isVisible());
  // The feature stood first, and its new name sorts behind the others, so the same object is now
  // last.
  EXPECT_EQ(set->Features()[set->Features().Count() - 1], feature);
}

// Answers are numbered by meaning, not by position. With every choice offered, radio 0 answers 0
// and radio 1 answers 1. With NoSingle the first choice is left out and the rest move up, so radio
// 0 answers 1 and radio 1 answers 2. Cancel answers -1.
TEST(DeleteDialog, ChoicesAndAnswers) {
  struct TRow {
    bool Lookup;
    bool NoSingle;
    int Click;  // radio to click, -1 keep the preselection, -2 cancel
    int Count;
    int Preselected;
    int Answer;
  };
  for (const TRow& r : {TRow{true, true, -1, 2, 1, 2}, TRow{true, false, -1, 3, 0, 0}, TRow{false, false, 1, 3, 0, 1},
                        TRow{false, true, 0, 2, 1, 1}, TRow{true, false, -2, 3, 0, -1}}) {
    // No row expects -3, so an answer that was never assigned shows up as a failure.
    int answer = -3;
    TDeleteConfirmationOpts opts;
    if (r.NoSingle) opts = {TDeleteConfirmationOpt::dcoNoSingleRefDelete};
    // The second function opens the dialog and waits for its answer; the first works on the dialog
    // while it is open.
    DriveModal(
        [&](QWidget& aDialog) {
          auto* group = Child<QGroupBox>(aDialog, "rgOptions");
          const auto radios = group->findChildren<QRadioButton*>();
          EXPECT_EQ(radios.size(), r.Count);
          EXPECT_TRUE(radios[r.Preselected]->isChecked());
          EXPECT_EQ(group->title(), r.Lookup ? "How to delete lookup?" : "How to delete feature?");
          EXPECT_EQ(aDialog.windowTitle(), group->title());
          if (r.Lookup && r.NoSingle) {
            EXPECT_EQ(radios[1]->text(), "Delete lookup (Note: this will also remove all Chained Context subtables "
                                         "referencing this lookup!)");
          }
          // Negative values press no radio button: -1 confirms the preselection and -2 goes to the
          // cancel button below.
          if (r.Click >= 0) Click(radios[r.Click]);
          Click(Child<QPushButton>(aDialog, r.Click == -2 ? "btnCancel" : "btnOK"));
        },
        [&] { answer = r.Lookup ? AskDeleteLookup(nullptr, opts) : AskDeleteFeature(nullptr, opts); });
    EXPECT_EQ(answer, r.Answer) << r.Lookup << r.NoSingle << r.Click;
  }
}

TEST(DeleteDialog, Confirmations) {
  struct TRow {
    bool (*Ask)();
    const char* Text;
  };
  for (const TRow& r : {TRow{&ConfirmDeleteScript, "Are you sure you want to delete this script?"},
                        TRow{&ConfirmDeleteLanguage, "Are you sure you want to delete this language?"},
                        TRow{&ConfirmDeleteVariation, "Are you sure you want to delete this variation?"}}) {
    // The scripted answers are used up in order: the first question gets yes and returns true, the
    // second gets no and returns false.
    TScriptedMessages messages({mrYes, mrNo});
    EXPECT_TRUE(r.Ask());
    EXPECT_FALSE(r.Ask());
    // Two entries for two calls: each call asks once, with the text of its row.
    EXPECT_EQ(messages.Messages, (std::vector<std::string>{r.Text, r.Text}));
  }
}

}  // namespace
}  // namespace vc::testing
