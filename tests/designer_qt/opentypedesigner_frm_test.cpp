// The designer window opened through the document over DejaVu Sans, as the
// font command opens it: caption and selection chain, the update brackets,
// navigation to a place of the set, the feature-parameter pages, Clear,
// Apply, OK and Cancel with the close question, and a picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QElapsedTimer>

#include <cmath>
#include <filesystem>

#include "designer/opentypedesigner_common_active.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/masters_list.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "designer/qt/opentypedesigner_preview.h"
#include "designer_qt/designer_qt_test_support.h"
#include "dialogs/qt/wide_warning_frm.h"
#include "fontdata/opentype_script_tags.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"
#include "views/qt/preview_paint_box.h"
#include "views/qt/variationaxis.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"
#include <QSlider>

namespace vc::testing {
namespace {

std::vector<uint8_t> FeatureSetBytes(TFontContainer& aFont) {
  TMemoryStream stream;
  aFont.FeatureSet().SaveToProjectStreamRecent(stream);
  return stream.Bytes();
}

// Answers the next wide warning (the close question) from a timer while a
// click runs its modal loop; fails when none shows within 10 seconds.
void AnswerWideWarning(bool aYes, bool aShowAgain) {
  auto* poll = new QTimer;
  auto* started = new QElapsedTimer;
  started->start();
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* warning = modal ? dynamic_cast<TWideWarningForm*>(modal) : nullptr;
    if (!warning && started->elapsed() < 10000) return;
    poll->stop();
    poll->deleteLater();
    delete started;
    if (!warning) {
      ADD_FAILURE() << "no close question appeared";
      return;
    }
    warning->cbDontShowAgain->setChecked(!aShowAgain);
    QTest::mouseClick(aYes ? warning->btnYes : warning->btnNo, Qt::LeftButton);
  });
  poll->start();
}

class DesignerWindow : public ::testing::Test {
protected:
  void SetUp() override {
    Doc = std::make_unique<TTrueTypeFontManager>();
    TOpenTypeImporter importer(&Doc->FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
    Doc->Project().SetState(TVLProjectState::psProjectFromFont);
    Doc->Project().SetFileName(kDejaVuSans);
    Settings.WarnBeforeCloseOpenTypeDesigner = true;
    InstallOpenTypeDesignerForm(nullptr, Settings);
  }
  void TearDown() override { DocumentForms().OpenTypeDesignerForm = nullptr; }

  // Opens the designer through the document and runs aDrive inside its
  // modal loop; aDrive must close it. A window still open after 30 seconds
  // is closed without applying, and the test fails.
  void Open(const std::function<void(TOpenTypeDesignerForm&)>& aDrive) { OpenDesigner(*Doc, aDrive); }

  static QPushButton* Button(QWidget& aForm, const char* aName) {
    auto* b = aForm.findChild<QPushButton*>(QString::fromLatin1(aName));
    EXPECT_TRUE(b) << aName;
    return b;
  }

  TAppSettings Settings;
  std::unique_ptr<TTrueTypeFontManager> Doc;
};

TEST_F(DesignerWindow, OpensOnFirstLookupAndCancelUneditedChangesNothing) {
  const std::vector<uint8_t> before = FeatureSetBytes(Doc->FontContainer());
  const std::string firstName = Doc->FontContainer().FeatureSet().Lookups()[0]->Name();
  Open([&](TOpenTypeDesignerForm& f) {
    const std::string caption = f.windowTitle().toStdString();
    ASSERT_TRUE(f.ActiveLookup());
    // The first lookup is selected once the window shows; the caption names it.
    EXPECT_EQ(f.ActiveLookup()->Name(), firstName);
    EXPECT_EQ(caption, "OpenType Designer - " + Doc->Project().Name() + " : " + firstName + " (" +
                           LookupTypeToString(f.ActiveLookup()->GetLookupKind()) + ")");
    EXPECT_EQ(f.ActiveLookupSub(), f.ActiveLookup()->SubTables()[0]);
    EXPECT_EQ(f.pcMain->currentWidget()->objectName(), "tsDesign");
    // A static font shows no masters list.
    EXPECT_FALSE(f.vstMasters->isVisible());
    EXPECT_FALSE(Button(f, "btnHelp")->isVisible());
    EXPECT_TRUE(Button(f, "btnKernWizard")->isEnabled());
    // Ctrl+L hides the tree and brings it back.
    QTest::keyClick(&f, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(f.splTop->sizes().value(0), 0);
    QTest::keyClick(&f, Qt::Key_L, Qt::ControlModifier);
    EXPECT_GT(f.splTop->sizes().value(0), 0);
    // Selecting nothing restores the caption the window opened with.
    f.LookupChanged(nullptr, nullptr);
    EXPECT_EQ(f.windowTitle().toStdString(), "OpenType Designer - " + Doc->Project().Name());
    // Unedited: closing asks nothing.
    QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
  });
  EXPECT_EQ(Doc->UndoRedoRepeat().UndoCount(), 0);
  EXPECT_EQ(FeatureSetBytes(Doc->FontContainer()), before);
}

TEST_F(DesignerWindow, BracketsRefreshOnceAndSelectionSkipsThePreview) {
  Open([&](TOpenTypeDesignerForm& f) {
    int refreshes = 0, previews = 0;
    f.OnRefreshPage = [&] { ++refreshes; };
    f.OnUpdatePreview = [&] { ++previews; };
    TOpenTypeFeatureSet& set = f.FeatureSet();
    struct Case {
      const char* Name;
      std::function<void()> Run;
      int Refreshes, Previews;
    };
    const std::vector<Case> cases = {
        {"selection only", [&] { f.LookupChanged(nullptr, set.Lookups()[1]); }, 1, 0},
        {"change in a bracket",
         [&] {
           f.BeginUpdate();
           f.EndUpdate(true);
         },
         1, 1},
        {"nested selections in a lookup change",
         [&] {
           f.BeginLookupChange();
           f.BeginLookupChange();
           f.LookupChanged(nullptr, set.Lookups()[2]);
           f.LookupChanged(nullptr, set.Lookups()[3]);
           f.EndLookupChange();
           EXPECT_TRUE(f.IsLookupChanging());
           f.EndLookupChange();
           EXPECT_FALSE(f.IsLookupChanging());
         },
         1, 1},
        {"nested update brackets",
         [&] {
           f.BeginUpdate();
           f.BeginUpdate();
           f.EndUpdate(true);
           EXPECT_TRUE(f.IsUpdating());
           f.EndUpdate(true);
           EXPECT_FALSE(f.IsUpdating());
         },
         1, 1},
        {"tree click on a lookup", [&] {
           TVirtualKerningFeatureTree& tree = f.FeaturesFrame().Tree();
           ASSERT_TRUE(tree.SetActiveLookupInLookupsCategory(set.Lookups()[4]));
         },
         1, 1},
    };
    for (const Case& c : cases) {
      refreshes = previews = 0;
      c.Run();
      EXPECT_EQ(refreshes, c.Refreshes) << c.Name;
      EXPECT_EQ(previews, c.Previews) << c.Name;
    }
    EXPECT_EQ(f.ActiveLookup(), set.Lookups()[4]);
    f.OnRefreshPage = nullptr;
    f.OnUpdatePreview = nullptr;
    QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
  });
}

TEST_F(DesignerWindow, NavigationSelectsThePlaceAndFeaturePages) {
  Open([&](TOpenTypeDesignerForm& f) {
    TOpenTypeFeatureSet& set = f.FeatureSet();
    TVirtualKerningFeatureTree& tree = f.FeaturesFrame().Tree();
    // A trace place under latn/dflt: feature and lookup of DejaVu's liga.
    TFeatureSetPosition trace;
    for (int i = 0; i < set.Scripts().Count() && !trace.Script; ++i)
      if (set.Scripts()[i]->Tag().Signature == MakeOTTag("latn")) trace.Script = set.Scripts()[i];
    ASSERT_TRUE(trace.Script);
    trace.Language = trace.Script->DefaultLanguage();
    ASSERT_TRUE(trace.Language);
    for (int i = 0; i < trace.Language->Features().Count() && !trace.Feature; ++i)
      if (trace.Language->Features()[i]->Tag().Signature == MakeOTTag("liga")) trace.Feature = trace.Language->Features()[i];
    ASSERT_TRUE(trace.Feature);
    trace.Lookup = trace.Feature->Lookups()[0];
    trace.LookupSub = trace.Lookup->SubTables()[trace.Lookup->SubTables().Count() - 1];
    f.GoToTraceItem(trace);
    EXPECT_EQ(f.ActiveLookup(), trace.Lookup);
    EXPECT_EQ(f.ActiveLookupSub(), trace.LookupSub);
    EXPECT_EQ(tree.GetActiveLookup(), trace.Lookup);
    EXPECT_EQ(f.FeaturesFrame().GetActiveFeature(), trace.Feature);

    // An explorer place: the lookup in the Lookups category.
    TFeatureSetPosition explorer;
    explorer.Lookup = set.Lookups()[set.Lookups().Count() - 1];
    f.GoToExplorerItem(explorer);
    EXPECT_EQ(f.ActiveLookup(), explorer.Lookup);
    EXPECT_EQ(tree.GetActiveLookup(), explorer.Lookup);
    f.GoToExplorerItem(TFeatureSetPosition{});
    EXPECT_EQ(f.ActiveLookup(), explorer.Lookup);

    // The feature's tag chooses the page.
    struct Case {
      const char* Tag;
      const char* Page;
      int Variant;  // the active character-variant entry, -1 for none
    };
    const Case cases[] = {{"size", "tsFPSZ", -1}, {"ss03", "tsFPSS", -1}, {"cv05", "tsFPCV", 4},
                          {"cv99", "tsFPCV", 98}, {"cv00", "tsFPCV", -1}, {"liga", "tsDesign", -1}};
    TFeatureParamCharacterVariants& variants = set.FeatureParams().CharacterVariants();
    for (const Case& c : cases) {
      TOpenTypeFeature* feature = set.AddFeature(MakeOTTag(c.Tag), false);
      f.FeatureChanged(nullptr, feature);
      EXPECT_EQ(f.pcMain->currentWidget()->objectName().toStdString(), c.Page) << c.Tag;
      EXPECT_EQ(f.ActiveCharacterVariant(), c.Variant < 0 ? nullptr : &variants.Items(c.Variant)) << c.Tag;
    }
    f.FeatureChanged(nullptr, nullptr);
    EXPECT_EQ(f.pcMain->currentWidget()->objectName(), "tsDesign");
    // The features were edits of the copy: Cancel asks; Yes closes.
    AnswerWideWarning(true, true);
    QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
  });
}

TEST_F(DesignerWindow, ClearApplyOkAndCancel) {
  const std::vector<uint8_t> before = FeatureSetBytes(Doc->FontContainer());
  const int anchorClasses = Doc->FontContainer().FeatureSet().AnchorClasses().Count();
  ASSERT_GT(anchorClasses, 0);
  // Clear answered Cancel changes nothing; Cancel closes without a question.
  {
    TScriptedMessages answers({mrCancel});
    Open([&](TOpenTypeDesignerForm& f) {
      QTest::mouseClick(Button(f, "btnClear"), Qt::LeftButton);
      EXPECT_GT(f.FeatureSet().Lookups().Count(), 0);
      QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(answers.Messages.size(), 1u);
  }
  EXPECT_EQ(FeatureSetBytes(Doc->FontContainer()), before);

  // Clear (No: anchors kept), then Cancel: No keeps the window, Yes closes
  // and stores the show-again tick; nothing reaches the font.
  {
    TScriptedMessages answers({mrNo});
    Open([&](TOpenTypeDesignerForm& f) {
      QTest::mouseClick(Button(f, "btnClear"), Qt::LeftButton);
      EXPECT_EQ(f.FeatureSet().Lookups().Count(), 0);
      EXPECT_EQ(f.FeatureSet().AnchorClasses().Count(), anchorClasses);
      EXPECT_EQ(f.ActiveLookup(), nullptr);
      AnswerWideWarning(false, true);
      QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
      EXPECT_TRUE(f.isVisible());
      f.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
      AnswerWideWarning(true, false);
      QTest::keyClick(&f, Qt::Key_W, Qt::ControlModifier);
    });
  }
  EXPECT_FALSE(Settings.WarnBeforeCloseOpenTypeDesigner);
  EXPECT_EQ(Doc->UndoRedoRepeat().UndoCount(), 0);
  EXPECT_EQ(FeatureSetBytes(Doc->FontContainer()), before);

  // Clear (Yes: anchors too), Apply twice, then Cancel keeps what Apply did.
  {
    TScriptedMessages answers({mrYes});
    Open([&](TOpenTypeDesignerForm& f) {
      QTest::mouseClick(Button(f, "btnClear"), Qt::LeftButton);
      EXPECT_EQ(f.FeatureSet().AnchorClasses().Count(), 0);
      QTest::mouseClick(Button(f, "btnApply"), Qt::LeftButton);
      QTest::mouseClick(Button(f, "btnApply"), Qt::LeftButton);
      QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
    });
    ASSERT_EQ(answers.Messages.size(), 3u);
    EXPECT_EQ(answers.Messages[1], "The changes have been applied.");
    EXPECT_EQ(answers.Messages[2], "No changes have been found.");
  }
  ASSERT_EQ(Doc->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(Doc->UndoRedoRepeat().GetCurrentUndoName(), "OpenType Designer Changes");
  EXPECT_EQ(Doc->FontContainer().FeatureSet().Lookups().Count(), 0);
  Doc->PerformUndo(1);
  EXPECT_EQ(FeatureSetBytes(Doc->FontContainer()), before);

  // An edit then OK: one step; undo restores the set.
  {
    TScriptedMessages answers({mrNo});
    Open([&](TOpenTypeDesignerForm& f) {
      QTest::mouseClick(Button(f, "btnClear"), Qt::LeftButton);
      QTest::mouseClick(Button(f, "btnOK"), Qt::LeftButton);
    });
  }
  ASSERT_EQ(Doc->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(Doc->FontContainer().FeatureSet().Lookups().Count(), 0);
  EXPECT_EQ(Doc->FontContainer().FeatureSet().AnchorClasses().Count(), anchorClasses);
  Doc->PerformUndo(1);
  EXPECT_EQ(FeatureSetBytes(Doc->FontContainer()), before);
}

TEST_F(DesignerWindow, ZoomBoxTakesTypedAndPresetFactors) {
  Settings.OpenTypeDesignerZoomFactor = 0.123;
  Open([&](TOpenTypeDesignerForm& f) {
    // The stored factor, rounded to two decimals.
    EXPECT_DOUBLE_EQ(f.ActualZoomFactor(), 0.12);
    auto* box = f.findChild<QComboBox*>("edZoomFactor");
    ASSERT_TRUE(box);
    const auto percent = [](double aZoom, int aDecimals) {
      return (QLocale().toString(aZoom * 100, 'f', aDecimals) + "%").toStdString();
    };
    struct Case {
      const char* Typed;
      double Zoom;
      std::string Text;
    };
    const Case cases[] = {{"250%", 2.5, percent(2.5, 2)},   {"letters", 2.5, percent(2.5, 2)},
                          {" 0 ", 0.001, percent(0.001, 2)}, {"5000%", 10, percent(10, 0)},
                          {"-20", 10, percent(10, 0)},       {"75", 0.75, percent(0.75, 2)}};
    for (const Case& c : cases) {
      box->lineEdit()->selectAll();
      QTest::keyClicks(box->lineEdit(), QString::fromLatin1(c.Typed));
      QTest::keyClick(box->lineEdit(), Qt::Key_Return);
      EXPECT_DOUBLE_EQ(f.ActualZoomFactor(), c.Zoom) << c.Typed;
      EXPECT_EQ(box->currentText().toStdString(), c.Text) << c.Typed;
    }
    // The presets by index.
    box->activated(9);
    EXPECT_DOUBLE_EQ(f.ActualZoomFactor(), 2);
    QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
  });
  // The factor goes back into the settings.
  EXPECT_DOUBLE_EQ(Settings.OpenTypeDesignerZoomFactor, 2);
}

// With no stored factor the zoom is half the drawing surface's height per
// em, taken once the surface is shown at its size (before the window is
// laid out the surface has no height and the factor would round to
// nothing); a zoom chosen first stays.
TEST_F(DesignerWindow, DefaultZoomWaitsForTheSurfacesHeight) {
  const int32_t upm = Doc->FontContainer().GlobalMetrics().fUnitsPerEm;
  for (bool chosenFirst : {false, true}) {
    SCOPED_TRACE(chosenFirst ? "chosen first" : "default");
    Settings.OpenTypeDesignerZoomFactor = 0;
    Open([&](TOpenTypeDesignerForm& f) {
      if (chosenFirst) f.SetZoom(0.5);
      // The first lookup's page holds the surface.
      QApplication::processEvents();
      ASSERT_TRUE(f.pbKerningMark->isVisible());
      const int height = f.pbKerningMark->height();
      ASSERT_GT(height, 200);
      EXPECT_DOUBLE_EQ(f.ActualZoomFactor(), chosenFirst ? 0.5 : std::nearbyint(height * 0.5 / upm * 100) / 100);
      EXPECT_NE(f.edZoomFactor->currentText().toStdString(), QLocale().toString(0.1, 'f', 2).toStdString() + "%");
      QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
    });
  }
}

// A page's list takes its stored width once the page is laid out, drags
// snap (a third of the window at most, a collapsed list stays so), and the
// width goes back; a page never shown keeps its
// stored width.
TEST_F(DesignerWindow, ListWidthsRestoreSnapAndStore) {
  Settings.OpenTypeDesignerPairWidth = 200;
  Settings.OpenTypeDesignerMarkWidth = 230;
  Open([&](TOpenTypeDesignerForm& f) {
    TAbstractFeatureSetLookup* pair = nullptr;
    for (TAbstractFeatureSetLookup* l : f.FeatureSet().Lookups())
      if (!pair && l->GetLookupKind() == lkGPOSPairAdjustment) pair = l;
    ASSERT_TRUE(pair);
    f.FeaturesFrame().Tree().SetActiveLookupInLookupsCategory(pair);
    auto* list = f.findChild<QSplitter*>("spPairVisual");
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->sizes().value(0), 200);
    const int ppi = f.logicalDpiX();
    struct Case {
      int Dragged, Snapped;
    };
    // (Qt keeps a pane at its minimum size hint or collapsed already, so
    // sizes between 0 and the minimum never reach the rule from a drag.)
    for (const Case c : {Case{0, 0}, Case{150, 150}, Case{500, f.width() / 3 * 96 / ppi * ppi / 96}}) {
      const int total = list->sizes().value(0) + list->sizes().value(1);
      list->setSizes({c.Dragged, total - c.Dragged});
      emit list->splitterMoved(c.Dragged, 1);
      EXPECT_EQ(list->sizes().value(0), c.Snapped) << c.Dragged;
    }
    const int total = list->sizes().value(0) + list->sizes().value(1);
    list->setSizes({180, total - 180});
    QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
  });
  EXPECT_EQ(Settings.OpenTypeDesignerPairWidth, 180);
  EXPECT_EQ(Settings.OpenTypeDesignerMarkWidth, 230);
}

TEST_F(DesignerWindow, Picture) {
  Open([&](TOpenTypeDesignerForm& f) {
    const std::string path = SavePicture(f, "vc_designer_window.png");
    EXPECT_TRUE(std::filesystem::exists(path));
    // The first lookup's page shows.
    ASSERT_TRUE(f.ActiveLookup());
    EXPECT_EQ(f.pcEditor->currentIndex(), LookupPageOf(f.ActiveLookup()->GetLookupKind()));
    QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
  });
}

TEST_F(DesignerWindow, PreviewShapesTheCopyAndClickSelectsTheLigature) {
  Open([&](TOpenTypeDesignerForm& f) {
    TOpenTypeDesignerPreview& p = f.Preview();
    p.cbFeatures->setCurrentIndex(TOpenTypeDesignerPreview::fcDefault);
    emit p.cbFeatures->activated(TOpenTypeDesignerPreview::fcDefault);
    p.edPreviewText->setEditText("fi");
    EXPECT_EQ(p.edPreviewOutput->text().toStdString(), "/fi");
    // An edit bracket shapes both runs once at its end; a selection none.
    const int64_t shaped = p.ShapeCount();
    f.BeginUpdate();
    f.BeginUpdate();
    f.EndUpdate(true);
    f.EndUpdate(true);
    EXPECT_EQ(p.ShapeCount(), shaped + 2);
    f.LookupChanged(nullptr, f.FeatureSet().Lookups()[0]);
    EXPECT_EQ(p.ShapeCount(), shaped + 2);
    // The shaped ligature's last action is the liga lookup under latn.
    const int size = p.PreviewSize();
    QTest::mouseClick(p.pbPreview, Qt::LeftButton, {}, QPoint(8 + size / 4, 4 + size * 2 / 3));
    ASSERT_TRUE(f.ActiveLookup());
    EXPECT_EQ(f.ActiveLookup()->GetLookupKind(), lkGSUBLigature);
    ASSERT_TRUE(f.FeaturesFrame().GetActiveFeature());
    EXPECT_EQ(FeatureTagToString(f.FeaturesFrame().GetActiveFeature()->Tag()), "liga");
    EXPECT_EQ(f.FeaturesFrame().Tree().GetActiveLookup(), f.ActiveLookup());
    SavePicture(f, "vc_designer_preview_window.png");
    QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
  });
  // The text and size stay for the next window.
  EXPECT_EQ(Settings.OpenTypeDesignerPreviewSampleText, "fi");
}

// A variable font: the masters list and the sliders move the instance
// layer, every editing state follows and the preview shapes again.
class DesignerWindowVariable : public DesignerWindow {
protected:
  void SetUp() override {
    Doc = std::make_unique<TTrueTypeFontManager>();
    TOpenTypeImporter importer(&Doc->FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf");
    Doc->Project().SetState(TVLProjectState::psProjectFromFont);
    InstallOpenTypeDesignerForm(nullptr, Settings);
  }
};

TEST_F(DesignerWindowVariable, MastersAndSlidersMoveTheLocation) {
  Open([&](TOpenTypeDesignerForm& f) {
    TFontMasters& masters = Doc->FontContainer().FontMasters();
    ASSERT_GT(masters.Count(), 1);
    EXPECT_TRUE(f.vstMasters->isVisible());
    EXPECT_TRUE(f.VariationBox().isVisible());
    EXPECT_EQ(f.BaseLayerInstance().Layer(), masters.DefaultMaster());
    const int64_t shaped = f.Preview().ShapeCount();
    // Another master row: the instance, the states and the preview follow.
    const int row = &masters.Items(0) == masters.DefaultMaster() ? 1 : 0;
    QTest::mouseClick(f.vstMasters->viewport(), Qt::LeftButton, {},
                      f.vstMasters->visualItemRect(f.vstMasters->topLevelItem(row)).center());
    EXPECT_EQ(f.BaseLayerInstance().Layer(), &masters.Items(row));
    EXPECT_GT(f.Preview().ShapeCount(), shaped);
    // A slider between the masters: an interpolated location, no master row.
    TVariationPanel& panel = *f.VariationBox().VariationPanels().at(0);
    QSlider& slider = panel.Trackbar();
    slider.setValue((slider.minimum() + slider.maximum()) / 2 + 1);
    EXPECT_TRUE(f.BaseLayerInstance().OwnsLayer());
    EXPECT_TRUE(f.vstMasters->selectedItems().isEmpty());
    QTest::mouseClick(Button(f, "btnCancel"), Qt::LeftButton);
  });
}

}  // namespace
}  // namespace vc::testing
