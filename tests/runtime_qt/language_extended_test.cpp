// The handlers for tool bars, dock panels, tree views and the program's own
// text widgets: what they collect, and a translation from a language file
// applied to a real form.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "qt_test_environment.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "runtime/qt/vcl_forms_qmbase.h"
#include "runtime/qt/vcl_language_extended.h"
#include "runtime/qt/vcl_language_handlers.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using P = TItemPropertyType;

// A widget that draws its own caption, as the program's panels do.
class TCaptionWidget : public QWidget {
public:
  using QWidget::QWidget;
  // Public, so that the registered functions and the checks can reach it. It is a plain field, so
  // a new text causes no repaint and no signal.
  QString Caption;
};

// The fixture calls this before each of its tests and the collecting test calls it too, in an
// order that gtest may change. The static flag lets the first call register the class and turns
// later ones into nothing, so the class is registered once per process.
void RegisterCaptionWidget() {
  static bool done = false;
  if (done) return;
  done = true;
  // The three functions recognise an object, read its text and write its text. The last two cast
  // without a check, so they hold only for objects that the first one has accepted.
  RegisterTextObjectClass({[](const QObject* o) { return dynamic_cast<const TCaptionWidget*>(o) != nullptr; },
                           [](const QObject* o) { return static_cast<const TCaptionWidget*>(o)->Caption; },
                           [](QObject* o, const QString& s) { static_cast<TCaptionWidget*>(o)->Caption = s; }});
}

// The model has the columns but no rows, since only header texts matter here. A view does not own
// the model it is given, so the parent, here the tree itself, is what deletes it.
QStandardItemModel* HeaderModel(QObject* aParent, const QStringList& aColumns) {
  auto* model = new QStandardItemModel(0, static_cast<int>(aColumns.size()), aParent);
  model->setHorizontalHeaderLabels(aColumns);
  return model;
}

// Reads the text back from the model, so a translation counts only if it has reached the header
// data. It works for a hidden header too. The tree must already have a model.
QString Header(const QTreeView* aTree, int aColumn) {
  return aTree->model()->headerData(aColumn, Qt::Horizontal).toString();
}

// The object names set here are the last part of the keys in kFrench, such as
// Forms.PanelsForm.dpFind. A name changed in one place must change in the other, or the widget
// keeps its English text.
class TPanelsForm : public TQMBaseDialog {
public:
  TPanelsForm() {
    auto* layout = new QVBoxLayout(this);
    dpFind = new QDockWidget("Find", this);
    dpFind->setObjectName("dpFind");
    dpFind->setToolTip("Find glyphs");
    tbTools = new QToolBar("Tools", this);
    tbTools->setObjectName("tbTools");
    tvFiles = new QTreeView(this);
    tvFiles->setObjectName("tvFiles");
    tvFiles->setToolTip("Files");
    tvFiles->setModel(HeaderModel(tvFiles, {"Name", "Size"}));
    // Two columns, while kFrench holds three entries for this tree; the difference in count is
    // what this tree is for.
    tvNarrow = new QTreeView(this);
    tvNarrow->setObjectName("tvNarrow");
    tvNarrow->setModel(HeaderModel(tvNarrow, {"Name", "Size"}));
    tvHidden = new QTreeView(this);
    tvHidden->setObjectName("tvHidden");
    tvHidden->setToolTip("Hidden");
    // kFrench has one column text for this tree and its model has one column, so the counts agree.
    // What keeps the text unchanged is the hidden header alone.
    tvHidden->setHeaderHidden(true);
    tvHidden->setModel(HeaderModel(tvHidden, {"Name"}));
    pnlCaption = new TCaptionWidget(this);
    pnlCaption->setObjectName("pnlCaption");
    pnlCaption->Caption = "Preview";
    for (QWidget* w : std::initializer_list<QWidget*>{dpFind, tbTools, tvFiles, tvNarrow, tvHidden, pnlCaption})
      layout->addWidget(w);
  }
  QDockWidget* dpFind;
  QToolBar* tbTools;
  QTreeView *tvFiles, *tvNarrow, *tvHidden;
  TCaptionWidget* pnlCaption;
};

// The UTF-8 bytes are written as hex escapes. The literal is split after \xA7 because a hex escape
// takes every hex digit that follows, and the "a" of "ais" would become part of it.
const char* kFrench =
    "_meta.locale = \"fr\";\n_meta.language = \"Fran\xC3\xA7" "ais\";\n"
    "Forms.PanelsForm.dpFind = \"Rechercher\";\n"
    "Forms.PanelsForm.dpFind.Hint = \"Rechercher des glyphes\";\n"
    "Forms.PanelsForm.tbTools = \"Outils\";\n"
    "Forms.PanelsForm.tvFiles.Hint = \"Fichiers\";\n"
    "Forms.PanelsForm.tvFiles.Columns[0] = \"Nom\";\n"
    "Forms.PanelsForm.tvFiles.Columns[1] = \"Taille\";\n"
    "Forms.PanelsForm.tvNarrow.Columns[0] = \"Nom\";\n"
    "Forms.PanelsForm.tvNarrow.Columns[1] = \"Taille\";\n"
    "Forms.PanelsForm.tvNarrow.Columns[2] = \"Date\";\n"
    "Forms.PanelsForm.tvHidden.Hint = \"Cach\xC3\xA9\";\n"
    "Forms.PanelsForm.tvHidden.Columns[0] = \"Nom\";\n"
    "Forms.PanelsForm.pnlCaption = \"Aper\xC3\xA7u\";\n";

// Loads a folder of its own with a French file; the shared files come back
// afterwards.
class ExtendedHandlers : public ::testing::Test {
protected:
  // The caption class is registered and both files are written before Load reads the folder. The
  // streams are temporaries, so each file is closed at the end of its statement.
  void SetUp() override {
    RegisterCaptionWidget();
    std::ofstream(std::filesystem::path(fFolder.Path()) / "lang.en")
        << "_meta.locale = \"en\";\n_meta.language = \"English\";\n";
    std::ofstream(std::filesystem::path(fFolder.Path()) / "lang.fr") << kFrench;
    LanguageManager().Load(fFolder.Path());
  }
  // English comes back before the shared folder is loaded, so the next test does not start in
  // French. The temporary folder is a member and still exists here, as gtest destroys the fixture
  // after TearDown.
  void TearDown() override {
    LanguageManager().TrySetLang("en");
    LanguageManager().Load(testing::LanguageFolder());
  }
  vc::testing::TTempFolder fFolder{"vc-lang-extended"};
};

// The form is already shown when the language changes. The checks follow without running the event
// loop, so the switch itself has to have updated the open form.
TEST_F(ExtendedHandlers, DockToolbarTreesAndOwnTextsTranslateFromALanguageFile) {
  TPanelsForm form;
  form.show();
  ASSERT_TRUE(LanguageManager().TrySetLang("fr"));
  EXPECT_EQ(form.dpFind->windowTitle(), "Rechercher");
  EXPECT_EQ(form.dpFind->toolTip(), "Rechercher des glyphes");
  EXPECT_EQ(form.tbTools->windowTitle(), "Outils");
  EXPECT_EQ(form.tvFiles->toolTip(), "Fichiers");
  EXPECT_EQ(Header(form.tvFiles, 0), "Nom");
  EXPECT_EQ(Header(form.tvFiles, 1), "Taille");
  // Three translated columns for a tree of two change nothing.
  EXPECT_EQ(Header(form.tvNarrow, 0), "Name");
  // Both columns are checked, as a translation that filled the first two and dropped the third
  // would show here.
  EXPECT_EQ(Header(form.tvNarrow, 1), "Size");
  // A hidden header keeps its texts; the hint still changes.
  EXPECT_EQ(form.tvHidden->toolTip(), QString::fromUtf8("Cach\xC3\xA9"));
  EXPECT_EQ(Header(form.tvHidden, 0), "Name");
  EXPECT_EQ(form.pnlCaption->Caption, QString::fromUtf8("Aper\xC3\xA7u"));
}

// Works on single objects without a form or a language file: it looks at what the handlers
// collect, not at what they write back.
TEST(ExtendedHandlersCollect, TakeOnlyWhatTheStandardHandlersLeave) {
  RegisterCaptionWidget();
  InstallQtLocalization();
  QWidget host;
  // Being taken by a handler and giving a text are separate results. The tool button and the
  // separator below are taken, so the call returns true, yet they have no Text or Hint. The object
  // name in the failure message tells which call failed.
  auto collect = [](QObject* o) {
    TLocalizationProperties p;
    EXPECT_TRUE(TLocalizationHandlers::AddProperties(o, p)) << o->objectName().toStdString();
    return p;
  };

  QTreeView tree;
  tree.setToolTip("Files");
  tree.setModel(HeaderModel(&tree, {"Name", "Size", "Date"}));
  TLocalizationProperties visible = collect(&tree);
  EXPECT_EQ(visible.fHint, "Files");
  EXPECT_EQ(visible.fColumns, (TStringList{"Name", "Size", "Date"}));
  // The same tree is collected again with one thing changed, so the missing columns can come only
  // from the hidden header. The hint does not depend on it.
  tree.setHeaderHidden(true);
  TLocalizationProperties hidden = collect(&tree);
  EXPECT_TRUE(hidden.Has(P::Hint));
  EXPECT_FALSE(hidden.Has(P::Columns));

  QDockWidget dock("Preview");
  EXPECT_EQ(collect(&dock).fText, "Preview");

  // A tool button showing an action whose hint it shares gives nothing: the
  // action is collected on its own.
  QToolBar bar("Tools");
  // The action is on the stack and also a child of host. It is declared after host and so
  // destroyed first, which takes it off host's list of children before host deletes the rest.
  QAction action("Open", &host);
  action.setToolTip("Open a file");
  auto* button = new QToolButton(&bar);
  // The button takes its text and tool tip from the action, so both are present on the button and
  // leaving them out is a choice of the handler.
  button->setDefaultAction(&action);
  button->resize(24, 24);
  TLocalizationProperties fromButton = collect(button);
  EXPECT_FALSE(fromButton.Has(P::Text));
  EXPECT_FALSE(fromButton.Has(P::Hint));
  EXPECT_EQ(collect(&bar).fText, "Tools");
  // A separator gives no entry.
  QAction* separator = bar.addSeparator();
  TLocalizationProperties fromSeparator = collect(separator);
  EXPECT_FALSE(fromSeparator.Has(P::Text));
  EXPECT_FALSE(fromSeparator.Has(P::Hint));

  TCaptionWidget caption;
  caption.Caption = "Glyph";
  // Gives the widget an explicit size, as Size is expected among the collected properties beside
  // the text.
  caption.resize(120, 30);
  TLocalizationProperties fromCaption = collect(&caption);
  EXPECT_EQ(fromCaption.fText, "Glyph");
  EXPECT_TRUE(fromCaption.Has(P::Size));

  // A tree widget is the list handler's: not collected twice.
  QTreeWidget list;
  // QTreeWidget derives from QTreeView, so a check for QTreeView alone would take it. The handler
  // is called directly, past the registered list, where another handler could hide the result.
  TLocalizationProperties p;
  EXPECT_FALSE(TControlHandlerVirtualTree(800).AddProperties(&list, p));
  // Objects of other kinds are not taken.
  for (QObject* other : std::initializer_list<QObject*>{&host, &action}) {
    // A plain widget and an ordinary action must be refused by each of the four handlers. One that
    // took them would collect objects that belong to another handler.
    TLocalizationProperties none;
    EXPECT_FALSE(TControlHandlerTB2K(800).AddProperties(other, none));
    EXPECT_FALSE(TControlHandlerDockPanel(800).AddProperties(other, none));
    EXPECT_FALSE(TControlHandlerSpTBXText(800).AddProperties(other, none));
    EXPECT_FALSE(TControlHandlerVirtualTree(800).AddProperties(other, none));
  }
}

TEST(ExtendedHandlersCollect, RegisteredAfterTheStandardOnesAt800) {
  InstallQtLocalization();
  const auto handlers = TLocalizationHandlers::Handlers();
  ASSERT_GE(handlers.size(), 14u);
  // Finds the first of the four extended handlers. If there is none, the index ends at the size of
  // the list.
  size_t at = 0;
  while (at < handlers.size() && !dynamic_cast<TControlHandlerTB2K*>(handlers[at])) ++at;
  // Guards the three accesses below. With 14 handlers the first may stand at index 10 at most, as
  // 10 + 4 = 14; when none was found, the index equals the size and the test stops here.
  ASSERT_LE(at + 4, handlers.size());
  EXPECT_NE(dynamic_cast<TControlHandlerSpTBXText*>(handlers[at + 1]), nullptr);
  EXPECT_NE(dynamic_cast<TControlHandlerDockPanel*>(handlers[at + 2]), nullptr);
  EXPECT_NE(dynamic_cast<TControlHandlerVirtualTree*>(handlers[at + 3]), nullptr);
  // Every handler before the first extended one must have priority 500, and every one from there
  // to the end of the list 800, including any that follow these four.
  for (size_t i = 0; i < handlers.size(); ++i) EXPECT_EQ(handlers[i]->Priority(), i < at ? 500 : 800) << i;
}

}  // namespace
}  // namespace vc
