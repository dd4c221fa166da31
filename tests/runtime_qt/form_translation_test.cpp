/*
 * Shows a dialog with one control of each supported kind and follows its texts from the English
 * set in the constructor to the German applied on first show and on later language switches.
 * Translations are found by key, built from the class name and the object name, so the names set
 * in the constructors are part of what is tested. The language, the collector and the handler list
 * are global and shared by the tests; the fixture therefore goes back to English each time. The
 * later tests skip the form and ask the handlers directly what they collect from single controls,
 * then check text measuring.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "qt_test_environment.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "runtime/qt/vcl_forms_qmbase.h"
#include "runtime/qt/vcl_language_handlers.h"

namespace vc {
namespace {

// The key of its label is "Frames.PreviewFrame.lblSample": it comes from the class name, so
// neither the object name fraPreview nor the form around it appears in it.
class TPreviewFrame : public TQMBaseFrame {
public:
  explicit TPreviewFrame(QWidget* aParent) : TQMBaseFrame(aParent) {
    setObjectName("fraPreview");
    auto* l = new QLabel("Sample", this);
    l->setObjectName("lblSample");
    sample = l;
  }
  QLabel* sample;
};

// A dialog with one control of each kind the standard handlers serve.
class TOptionsForm : public TQMBaseDialog {
public:
  explicit TOptionsForm(QWidget* aParent = nullptr) : TQMBaseDialog(aParent) {
    setWindowTitle("Options");
    auto* layout = new QVBoxLayout(this);
    // From here on the object name is the last part of a control's key, so this one is
    // "Forms.OptionsForm.btnOK". Renaming an object cuts it off from its translation.
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    // Set so that the test can see that a new caption leaves the default button alone.
    btnOK->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    lblName = new QLabel("Name", this);
    lblName->setObjectName("lblName");
    // Unnamed container: its named contents still belong to the form.
    auto* panel = new QWidget(this);
    btnHelp = new QPushButton("Help", panel);
    btnHelp->setObjectName("btnHelp");
    cmbUnits = new QComboBox(this);
    cmbUnits->setObjectName("cmbUnits");
    // The item data is the lower-case English text, "inches" for "Inches", so it shows whether
    // translating touches more than the visible text.
    for (const char* s : {"Points", "Inches", "Millimetres", "Units"}) cmbUnits->addItem(s, QString(s).toLower());
    // Not the first item, so a combo that was cleared and refilled would be noticed by its lost
    // selection.
    cmbUnits->setCurrentIndex(2);
    cmbThree = new QComboBox(this);
    cmbThree->setObjectName("cmbThree");
    cmbThree->addItems({"one", "two", "three", "four"});
    grpMode = new QGroupBox("Mode", this);
    grpMode->setObjectName("grpMode");
    // The radio buttons get no object names on purpose: that lets the group box handler treat them
    // as the group's items, numbered from 0, instead of as components of their own.
    auto* fast = new QRadioButton("Fast", grpMode);
    accurate = new QRadioButton("Accurate", grpMode);
    accurate->setChecked(true);
    auto* modeLayout = new QVBoxLayout(grpMode);
    modeLayout->addWidget(fast);
    modeLayout->addWidget(accurate);
    tabs = new QTabWidget(this);
    // The tab has no name of its own, so the page carries it. The page needs no parent here
    // because addTab takes ownership.
    auto* page = new QWidget;
    page->setObjectName("tabGeneral");
    tabs->addTab(page, "General");
    edtSearch = new QLineEdit(page);
    edtSearch->setObjectName("edtSearch");
    edtSearch->setPlaceholderText("Search");
    actOpen = new QAction("&Open...", this);
    actOpen->setObjectName("actOpen");
    mnuFile = new QMenu("&File", this);
    mnuFile->setObjectName("mnuFile");
    mnuFile->addAction(actOpen);
    // Named on purpose: even with a name a separator must not end up in the collector.
    mnuFile->addSeparator()->setObjectName("sep1");
    itmExit = mnuFile->addAction("E&xit");
    itmExit->setObjectName("itmExit");
    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName("lvFiles");
    lvFiles->setHeaderLabels({"File", "Size"});
    new QTreeWidgetItem(lvFiles, QStringList{"one", "1"});
    lvHidden = new QTreeWidget(this);
    lvHidden->setObjectName("lvHidden");
    lvHidden->setHeaderLabels({"hidden"});
    lvHidden->setHeaderHidden(true);
    frame = new TPreviewFrame(this);
    // An unnamed object with a text is not translated.
    unnamed = new QPushButton("Unnamed", this);
    for (QWidget* w : std::initializer_list<QWidget*>{btnOK, btnCancel, lblName, panel, cmbUnits, cmbThree, grpMode,
                                                      tabs, lvFiles, lvHidden, frame, unnamed})
      layout->addWidget(w);
  }

  // Records each notification so that the tests can count them. The first translation, on showing
  // the form, is not a switch and must not add an entry.
  void LanguageChanged(const std::string& aLang) override {
    changes.push_back(aLang);
    btnOK->setProperty("computed", QString::fromStdString(TranslateSnippet({"Test.Computed", "computed"})));
  }

  QPushButton *btnOK, *btnCancel, *btnHelp, *unnamed;
  QLabel* lblName;
  QComboBox *cmbUnits, *cmbThree;
  QGroupBox* grpMode;
  QRadioButton* accurate;
  QTabWidget* tabs;
  QLineEdit* edtSearch;
  QAction *actOpen, *itmExit;
  QMenu* mnuFile;
  QTreeWidget *lvFiles, *lvHidden;
  TPreviewFrame* frame;
  std::vector<std::string> changes;
};

// Restores English after a test.
class FormTranslation : public ::testing::Test {
protected:
  // Runs even when a failed ASSERT ends the test early, so a German left behind cannot upset the
  // English texts expected by the next test.
  void TearDown() override { LanguageManager().TrySetLang("en"); }
};

TEST_F(FormTranslation, TranslatedWhenFirstShown) {
  // Switched before the form exists, so the German texts can only come from the translation on
  // first show, not from a notification.
  ASSERT_TRUE(LanguageManager().TrySetLang("de"));
  TOptionsForm form;
  EXPECT_EQ(form.btnOK->text(), "OK");  // nothing happens in the constructor
  EXPECT_FALSE(form.Localized());
  form.show();
  EXPECT_TRUE(form.Localized());
  EXPECT_EQ(form.windowTitle(), "Optionen");
  EXPECT_EQ(form.btnOK->text(), "Gut");
  EXPECT_EQ(form.btnOK->toolTip(), "Optionen annehmen");
  EXPECT_TRUE(form.btnOK->isDefault());
  EXPECT_EQ(form.btnCancel->text(), "Abbrechen");  // "Globals." entry
  EXPECT_EQ(form.btnHelp->text(), "Hilfe");        // inside an unnamed container
  EXPECT_EQ(form.unnamed->text(), "Unnamed");
  EXPECT_EQ(form.lblName->text(), "Name:");
  // Combo items replaced in place: selection and item data kept.
  EXPECT_EQ(form.cmbUnits->itemText(0), "Punkte");
  EXPECT_EQ(form.cmbUnits->itemText(3), "Einheiten");
  EXPECT_EQ(form.cmbUnits->currentIndex(), 2);
  EXPECT_EQ(form.cmbUnits->itemData(1).toString(), "inches");
  // Three translated items for four: the combo keeps its items.
  EXPECT_EQ(form.cmbThree->itemText(0), "one");
  EXPECT_EQ(form.grpMode->title(), "Modus");
  EXPECT_EQ(form.accurate->text(), "Genau");
  EXPECT_TRUE(form.accurate->isChecked());
  EXPECT_EQ(form.tabs->tabText(0), "Allgemein");
  EXPECT_EQ(form.tabs->tabToolTip(0), "Allgemeine Optionen");
  EXPECT_EQ(form.edtSearch->placeholderText(), "Suchen");
  // The bytes C3 96 are a capital O with umlaut in UTF-8; the mnemonic sits on the letter after
  // it.
  EXPECT_EQ(form.actOpen->text(), "\xC3\x96&ffnen...");
  // The literal is split because a hex escape takes in every hex digit that follows, and the f's
  // of the next letters are hex digits.
  EXPECT_EQ(form.actOpen->toolTip(), "Eine Datei \xC3\xB6" "ffnen");
  EXPECT_EQ(form.mnuFile->title(), "&Datei");
  EXPECT_EQ(form.itmExit->text(), "&Beenden");
  EXPECT_EQ(form.lvFiles->headerItem()->text(1), "Gr\xC3\xB6\xC3\x9F" "e");
  EXPECT_EQ(form.lvFiles->topLevelItem(0)->text(0), "eins");
  EXPECT_EQ(form.lvHidden->headerItem()->text(0), "hidden");  // headers not shown
  EXPECT_EQ(form.frame->sample->text(), "Beispiel");          // under "Frames."
  EXPECT_TRUE(form.changes.empty());

  // The collector met the components under the form's key.
  TTranslationRepository& repo = LanguageManager().Collector();
  for (const char* key : {"Forms.OptionsForm", "Forms.OptionsForm.btnOK", "Forms.OptionsForm.btnHelp",
                          "Forms.OptionsForm.cmbUnits", "Forms.OptionsForm.grpMode", "Forms.OptionsForm.actOpen",
                          "Frames.PreviewFrame.lblSample"})
    EXPECT_NE(repo.Find(key), nullptr) << key;
  EXPECT_EQ(repo.Find("Forms.OptionsForm.sep1"), nullptr);
  for (size_t i = 0; i < repo.Count(); ++i)  // Qt's own inner widgets are not components
    EXPECT_EQ(repo.Items(i).fName.find(".qt_"), std::string::npos) << repo.Items(i).fName;
  const TTranslationElement* ok = repo.Find("Forms.OptionsForm.btnOK");
  // Fatal, as the next line dereferences the pointer.
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->fProperties.Find("Text")->fText, "OK");  // what the control showed before translation
  // Items[1] is the second radio button. The collector holds "Accurate" although the button now
  // shows "Genau", because texts are read before they are replaced.
  EXPECT_EQ(repo.Find("Forms.OptionsForm.grpMode")->fProperties.Find("Items[1]")->fText, "Accurate");
}

TEST_F(FormTranslation, OneLanguageChangedPerSwitch) {
  TOptionsForm form;
  // Showing the form is what makes it listen; the switches below reach it because of this call.
  form.show();
  EXPECT_EQ(form.btnOK->text(), "OK");
  ASSERT_TRUE(LanguageManager().TrySetLang("de"));
  EXPECT_EQ(form.changes, (std::vector<std::string>{"de"}));
  EXPECT_EQ(form.btnOK->text(), "Gut");
  EXPECT_EQ(form.btnHelp->text(), "Hilfe");
  ASSERT_TRUE(LanguageManager().TrySetLang("en"));
  EXPECT_EQ(form.changes, (std::vector<std::string>{"de", "en"}));
  // Switching back brings the English texts again, so a form can change language any number of
  // times without being rebuilt.
  EXPECT_EQ(form.btnOK->text(), "OK");
  EXPECT_EQ(form.windowTitle(), "Options");
  EXPECT_EQ(form.cmbUnits->itemText(0), "Points");

  // A second form of the same class shares the keys; a closed and destroyed
  // form hears nothing more.
  auto second = std::make_unique<TOptionsForm>();
  second->show();
  LanguageManager().TrySetLang("de");
  EXPECT_EQ(second->btnOK->text(), "Gut");
  // The second form hears only the switch made after it was shown, while the first has by now
  // counted de, en and de.
  EXPECT_EQ(second->changes.size(), 1u);
  EXPECT_EQ(form.changes.size(), 3u);
  second.reset();
  // With the second form gone, this switch must reach the first one alone and bring its count to
  // four.
  LanguageManager().TrySetLang("en");
  EXPECT_EQ(form.changes.size(), 4u);
}

TEST_F(FormTranslation, AsynchronousSwitchAppliesOnTheEventLoop) {
  TOptionsForm form;
  form.show();
  // The true asks for a deferred switch: the call reports success, but the form keeps its English
  // texts until the event loop runs.
  ASSERT_TRUE(LanguageManager().TrySetLang("de", true));
  EXPECT_EQ(form.btnOK->text(), "OK");
  EXPECT_TRUE(form.changes.empty());
  // Stands in for the running event loop and delivers the queued switch.
  QCoreApplication::processEvents();
  EXPECT_EQ(form.btnOK->text(), "Gut");
  EXPECT_EQ(form.changes.size(), 1u);
}

// A data module has no window and so no first show that could start its translation; its owner has
// to call Localize() itself.
class TMediaModule : public TQMBaseDataModule {
public:
  TMediaModule() {
    actSave = new QAction("Save", this);
    actSave->setObjectName("actSave");
  }
  QAction* actSave;
};

TEST_F(FormTranslation, DataModulesTranslatedOnTheirOwn) {
  TMediaModule module;
  // After this one call the module follows language switches like a form, as the German caption
  // below shows.
  module.Localize();
  EXPECT_EQ(module.actSave->text(), "Save");
  ASSERT_TRUE(LanguageManager().TrySetLang("de"));
  EXPECT_EQ(module.actSave->text(), "Speichern");
  EXPECT_NE(LanguageManager().Collector().Find("DataModules.MediaModule.actSave"), nullptr);
}

TEST(ControlHandlers, ReadWhatTheyShouldCollect) {
  // Called here as well as in the next test, so that each can run alone.
  RegisterStandardHandlers();
  QWidget host;
  // Starts from empty properties each time and also fails if no handler serves the object, so a
  // later check that something is absent cannot pass merely because nothing was asked.
  auto collect = [](QObject* o) {
    TLocalizationProperties p;
    EXPECT_TRUE(TLocalizationHandlers::AddProperties(o, p)) << o->metaObject()->className();
    return p;
  };
  using P = TItemPropertyType;
  // Push buttons: no caption collected up to 22 pixels.
  auto* narrow = new QPushButton("X", &host);
  // The limit is tested from both sides: 22 pixels wide leaves the caption out, 23 takes it in.
  // The width itself is collected either way.
  narrow->setFixedSize(22, 22);
  auto* wide = new QPushButton("X", &host);
  wide->setFixedSize(23, 22);
  EXPECT_FALSE(collect(narrow).Has(P::Text));
  EXPECT_TRUE(collect(wide).Has(P::Text));
  EXPECT_EQ(collect(narrow).fWidth, 22);

  // A tool button showing an action collects only what differs from it.
  QAction action("Open", &host);
  action.setToolTip("Open a file");
  auto* tool = new QToolButton(&host);
  // This copies the action's text and tool tip to the button, so both equal the action's and are
  // left out; only the size is the button's own.
  tool->setDefaultAction(&action);
  tool->setFixedSize(60, 24);
  const TLocalizationProperties tp = collect(tool);
  EXPECT_TRUE(tp.Has(P::Size));
  EXPECT_FALSE(tp.Has(P::Text));
  EXPECT_FALSE(tp.Has(P::Hint));

  // Check box: the box itself is not part of the text's width.
  auto* check = new QCheckBox("Check", &host);
  check->setFixedSize(120, 20);
  // 18 pixels go to the box, which leaves 102 for the text.
  EXPECT_EQ(collect(check).fWidth, static_cast<int>(120 - 18));

  // Labels: size only when fixed; word wrap.
  auto* autoLabel = new QLabel("auto", &host);
  EXPECT_FALSE(collect(autoLabel).Has(P::Size));
  auto* fixedLabel = new QLabel("fixed", &host);
  fixedLabel->setFixedSize(100, 40);
  fixedLabel->setWordWrap(true);
  const TLocalizationProperties lp = collect(fixedLabel);
  EXPECT_TRUE(lp.Has(P::Size) && lp.Has(P::WordWrap));
  EXPECT_EQ(lp.fHeight, 40);

  // Menus: a separator is served but yields nothing; an action's default
  // tool tip is no hint.
  QMenu menu("&Edit", &host);
  QAction* sep = menu.addSeparator();
  QAction* item = menu.addAction("&Copy");
  EXPECT_TRUE(collect(sep).fFound.Empty());
  const TLocalizationProperties ip = collect(item);
  EXPECT_EQ(ip.fText, "&Copy");
  // QAction::toolTip() falls back to the text without its mnemonic, "Copy" here, so a non-empty
  // tool tip alone does not prove that a hint was set.
  EXPECT_FALSE(ip.Has(P::Hint));
  EXPECT_EQ(collect(&menu).fText, "&Edit");
  EXPECT_EQ(ToStd(ActionHint(&action)), "Open a file");

  // A group box with named radio buttons is a plain group box.
  auto* box = new QGroupBox("Box", &host);
  (new QRadioButton("A", box))->setObjectName("rbA");
  // Named radio buttons have keys of their own. Collecting them as Items too would list the same
  // text twice, unlike the unnamed ones in the form's grpMode.
  EXPECT_FALSE(IsRadioGroup(box));
  EXPECT_FALSE(collect(box).Has(P::Items));

  // Objects no handler serves.
  TLocalizationProperties none;
  // A plain QWidget has no text to translate, and the false return tells the caller that no
  // handler took it.
  EXPECT_FALSE(TLocalizationHandlers::AddProperties(&host, none));
}

TEST(ControlHandlers, RegisteredInOrderAtPriority500) {
  RegisterStandardHandlers();
  const auto handlers = TLocalizationHandlers::Handlers();
  // Guards the indexing below. More than ten is allowed, as further handlers may be registered
  // after the standard ones.
  ASSERT_GE(handlers.size(), 10u);
  EXPECT_NE(dynamic_cast<TControlHandlerForm*>(handlers[0]), nullptr);
  EXPECT_NE(dynamic_cast<TControlHandlerMenu*>(handlers[9]), nullptr);
  // With equal priorities the number cannot decide between them, so the positions checked above
  // rest on the order of registration.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(handlers[i]->Priority(), 500);
}

TEST(TextMeasuring, WrapsAtWords) {
  // Only relations are checked, because exact sizes depend on the installed font: the single line
  // is wider than 100, and the wrapped text stays within 80 and becomes taller for it.
  const TTextExtent line = MeasureText96("A rather long caption for a button", 400, 30, false);
  EXPECT_GT(line.Width, 100);
  const TTextExtent wrapped = MeasureText96("A rather long caption for a button", 80, 230, true);
  EXPECT_LE(wrapped.Width, 80);
  EXPECT_GT(wrapped.Height, line.Height);
}

}  // namespace
}  // namespace vc
