// Font ▸ Unicode Variation Sequences… and Tools ▸ Auto Kern… in the real
// main window, offscreen. Noto Sans CJK JP (face 0 of the collection): OK
// on the unchanged list records nothing; Save, Clear and Load give the same
// list; a sequence added with the sequence dialog is one undo step that the
// exported cmap format 14 holds (fontTools) and undo takes back. DejaVu
// Sans (its letters): the kern wizard opens over the designer, Finish makes latn_kern
// under latn/kern, and the designer's OK is one undo step.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "designer/qt/add_uvs_frm.h"
#include "designer/qt/auto_kern_ex_frm.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/uvs_frm.h"
#include "document/true_type_font_manager.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "main_window_font_fixture.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/uni_var_sequences.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_numbers.h"
#include "support/fixture_files.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"

namespace vc::testing {
namespace {

const std::string kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::vector<uint8_t> Bytes(const TUniVarSequences& aList) {
  TMemoryStream stream;
  aList.SaveToStream(stream);
  return stream.Bytes();
}

std::vector<std::string> Lines(const TUniVarSequences& aList) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < aList.Count(); ++i) {
    const TUniVarSequence& s = aList.Items(i);
    lines.push_back(std::to_string(s.Base) + " " + std::to_string(s.Selector) + " " +
                    std::to_string(s.Glyph->GlyphIndex()));
  }
  std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return std::make_pair(std::stoll(a), std::stoll(a.substr(a.find(' ') + 1))) <
           std::make_pair(std::stoll(b), std::stoll(b.substr(b.find(' ') + 1)));
  });
  return lines;
}

void ChooseFile(const std::string& aPath, const std::function<void()>& aOpen) {
  TModalDriver driver([&](QWidget& aModal) {
    auto* dialog = qobject_cast<QFileDialog*>(&aModal);
    ASSERT_NE(dialog, nullptr) << aModal.objectName().toStdString();
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(aPath));
    static_cast<QDialog*>(dialog)->accept();
  });
  aOpen();
  EXPECT_EQ(driver.Seen, 1);
}

// Noto Sans CJK JP, face 0 of its collection, opened in the main window.
class UVSInMainWindow : public TMainWindowWithFont {
protected:
  std::string FontFile() const override { return kCJK; }
  void SetUp() override {
    VC_REQUIRE_FILE(kCJK);
    EnsureFontData();
    InstallQtMainThreadSynchronizer();
    SetCodePointNotation(1);
    fSettings.OnStartupOpenFonts = false;
    fSettings.OnStartupShowWelcome = false;
    fSettings.FontOpenFriendlyGlyphNames = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1200, 800);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
    fWindow->LoadFontFile(kCJK, 0);
    ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 1; }, 120000));
    fOverview = qobject_cast<TDockPanelFont*>(Documents().currentWidget());
    ASSERT_NE(fOverview, nullptr);
  }
  void TearDown() override {
    TMainWindowWithFont::TearDown();
    UninstallQtMainThreadSynchronizer();
  }
  // Font ▸ Unicode Variation Sequences… with aDrive on the list dialog.
  void OpenUVS(const std::function<void(TUVSForm&)>& aDrive) {
    QAction* action = fWindow->Action("acFontUVS");
    ASSERT_TRUE(WaitFor([&] {
      fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
      return action->isEnabled();
    }));
    bool opened = false;
    {
      TModalDriver driver([&](QWidget& aModal) {
        if (opened) return;
        auto* form = dynamic_cast<TUVSForm*>(&aModal);
        ASSERT_NE(form, nullptr) << aModal.objectName().toStdString();
        opened = true;
        aDrive(*form);
        if (form->isVisible()) form->reject();
      });
      action->trigger();
    }
    EXPECT_TRUE(opened);
  }
};

TEST_F(UVSInMainWindow, EditSaveLoadAddExportAndUndo) {
  TFontContainer& font = Document().FontContainer();
  TUniVarSequences& own = font.UniVarSequences();
  ASSERT_GT(own.Count(), 10000);
  // The document shows the list sorted by base and keeps it so.
  own.SortByBase();
  const std::vector<uint8_t> original = Bytes(own);
  const int steps = Undo().UndoCount();

  // OK on the unchanged list: no step.
  OpenUVS([&](TUVSForm& f) {
    EXPECT_EQ(f.windowTitle().toStdString(), "Unicode Variation Sequences");
    EXPECT_EQ(f.vstGlyphNames->model()->rowCount(), own.Count());
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  EXPECT_EQ(Undo().UndoCount(), steps);

  // Save, Clear, Load: the same list.
  TTempFolder folder("vc-app-uvs");
  const std::string file = folder.Path() + "/cjk.uvs";
  OpenUVS([&](TUVSForm& f) {
    ChooseFile(file, [&] { QTest::mouseClick(f.btnSave, Qt::LeftButton); });
    fMessages.Answers.push_back(mrYes);
    QTest::mouseClick(f.btnClear, Qt::LeftButton);
    EXPECT_EQ(f.UniVarSequences().Count(), 0);
    ChooseFile(file, [&] { QTest::mouseClick(f.btnLoad, Qt::LeftButton); });
    EXPECT_EQ(Bytes(f.UniVarSequences()), original);
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  EXPECT_EQ(Undo().UndoCount(), steps);
  EXPECT_EQ(Bytes(own), original);

  // U+82A6 U+E0100 onto another glyph: delete its row, add it anew.
  TGlyphContainer* other = nullptr;
  ASSERT_TRUE(font.GlyphByName("cid33707", other));
  OpenUVS([&](TUVSForm& f) {
    int row = -1;
    for (int32_t i = 0; i < f.UniVarSequences().Count() && row < 0; ++i)
      if (f.UniVarSequences().Items(i).IsSame(0x82A6, 0xE0100)) row = i;
    ASSERT_GE(row, 0);
    QTreeView& tree = *f.vstGlyphNames;
    tree.scrollTo(tree.model()->index(row, 0));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(tree.model()->index(row, 1)).center());
    QTest::mouseClick(f.btnDelete, Qt::LeftButton);
    EXPECT_FALSE(f.UniVarSequences().Exists(0x82A6, 0xE0100));
    {
      TModalDriver driver([&](QWidget& aModal) {
        auto* add = dynamic_cast<TAddUVSForm*>(&aModal);
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->windowTitle().toStdString(), "Add Unicode Variation Sequence");
        add->edBase->setText("$82A6");
        add->edSelector->setText("$0E0100");
        add->edGlyphName->setText("cid33707");
        QTest::mouseClick(add->btnOK, Qt::LeftButton);
      });
      QTest::mouseClick(f.btnInsert, Qt::LeftButton);
      EXPECT_EQ(driver.Seen, 1);
    }
    const int last = f.UniVarSequences().Count() - 1;
    EXPECT_TRUE(f.UniVarSequences().Items(last).IsSame(0x82A6, 0xE0100));
    tree.scrollTo(tree.model()->index(last, 0));
    tree.selectionModel()->clearSelection();
    const QString picture = QString::fromStdString((std::filesystem::temp_directory_path() / "vc-app-uvs.png").string());
    EXPECT_TRUE(tree.grab().save(picture));
    const QImage image = tree.viewport()->grab().toImage();
    const QRect cell = tree.visualRect(tree.model()->index(last, 0));
    int dark = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x < cell.left() + 30; ++x) dark += qGray(image.pixel(x, y)) < 80;
    EXPECT_GT(dark, 20) << "no glyph picture in the Index column";
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  ASSERT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetCurrentUndoName(), "Unicode Variation Sequences");
  TGlyphContainer* added = nullptr;
  for (int32_t i = 0; i < own.Count(); ++i)
    if (own.Items(i).IsSame(0x82A6, 0xE0100)) added = own.Items(i).Glyph;
  EXPECT_EQ(added, other);

  // The exported cmap format 14 holds exactly the list.
  const std::string exported = folder.Path() + "/cjk.otf";
  {
    TCustomTTFExportOptions options;
    options.ExcludeUnusedGlyphs = false;
    TOpenTypeExporter exporter(font, options, nullptr);
    exporter.ExportToFile(exported);
  }
  const TOracleResult cmap = RunOracle("app/oracle/cmap14_sequences.py", {exported});
  ASSERT_EQ(cmap.Status, 0) << cmap.Output;
  EXPECT_EQ(cmap.Lines(), Lines(own));
  EXPECT_NE(cmap.Output.find("33446 917760 " + std::to_string(other->GlyphIndex()) + "\n"), std::string::npos);

  ASSERT_TRUE(WaitFor([&] {
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
    return fWindow->Action("acEditUndo")->isEnabled();
  }));
  fWindow->Action("acEditUndo")->trigger();
  EXPECT_EQ(Bytes(own), original);
  ASSERT_EQ(fMessages.Messages.size(), 1u) << fMessages.Messages.back();
  EXPECT_EQ(fMessages.Messages[0], "Are you sure you want to clear all Unicode Variation Sequences?");
}

// DejaVu Sans cut to its ASCII letters (the whole font measures for
// minutes under the sanitizers; the bench times it); Tools ▸ Auto Kern….
class AutoKernInMainWindow : public TMainWindowWithFont {
protected:
  std::string FontFile() const override {
    static const std::string file = OracleFixtureFile("app/oracle/dejavu_letters.py", "dejavu_letters.ttf");
    return file;
  }
  void SetUp() override {
    InstallQtMainThreadSynchronizer();
    TMainWindowWithFont::SetUp();
  }
  void TearDown() override {
    TMainWindowWithFont::TearDown();
    UninstallQtMainThreadSynchronizer();
  }
};

TEST_F(AutoKernInMainWindow, WizardOverTheDesignerMakesLatnKernAndOkIsOneStep) {
  TFontContainer& font = Document().FontContainer();
  const int steps = Undo().UndoCount();
  QAction* action = fWindow->Action("acToolsAutoKern");
  ASSERT_TRUE(WaitFor([&] {
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
    return action->isEnabled();
  }));
  TOpenTypeDesignerForm* designer = nullptr;
  bool wizardSeen = false, checked = false;
  {
    TModalDriver driver([&](QWidget& aModal) {
      if (auto* wizard = dynamic_cast<TAutoKernExForm*>(&aModal)) {
        // Over the shown designer.
        designer = qobject_cast<TOpenTypeDesignerForm*>(wizard->parentWidget());
        EXPECT_NE(designer, nullptr);
        EXPECT_TRUE(designer && designer->isVisible());
        wizardSeen = true;
        wizard->seOpticalFactor->setValue(25);
        QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
        QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
      }
      // The designer and the progress dialog run by themselves.
    });
    // The designer is checked once the kerning run has put its lookup in and
    // the designer is the modal window again: it may become the modal window
    // before the run's progress dialog shows, so a look at its first return
    // could come before the run's end.
    QTimer check;
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, [&] {
      auto* form = qobject_cast<TOpenTypeDesignerForm*>(QApplication::activeModalWidget());
      if (!wizardSeen || checked || !form || form != designer) return;
      std::vector<TAbstractFeatureSetLookup*> kern;
      for (TAbstractFeatureSetLookup* l : form->FeatureSet().Lookups())
        if (l->Name() == "latn_kern") kern.push_back(l);
      if (kern.empty()) return;
      checked = true;
      EXPECT_EQ(kern.size(), 1u);
      TAbstractFeatureSetLookup* lookup = kern.front();
      EXPECT_GT(lookup->ItemCount(), 50);
      TOpenTypeFeatureScript* latn = form->FeatureSet().Scripts().FindByTag(TOpenTypeScriptTag(MakeOTTag("latn")));
      TOpenTypeFeature* feature =
          latn ? latn->DefaultLanguage()->Features().FindByTag(TOpenTypeFeatureTagRec(MakeOTTag("kern"))) : nullptr;
      EXPECT_NE(feature, nullptr);
      if (feature) {
        EXPECT_GE(feature->Lookups().IndexOf(lookup), 0);
      }
      QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    check.start();
    action->trigger();
    ASSERT_TRUE(WaitFor([&] { return checked && !QApplication::activeModalWidget(); }, 120000));
  }
  EXPECT_TRUE(wizardSeen);
  ASSERT_TRUE(checked);
  ASSERT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetCurrentUndoName(), "OpenType Designer Changes");
  EXPECT_NE(font.FeatureSet().Lookups().FindByName("latn_kern"), nullptr);
  EXPECT_TRUE(fMessages.Messages.empty()) << fMessages.Messages.front();
}

}  // namespace
}  // namespace vc::testing
