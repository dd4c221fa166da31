// Optical kerning: the worker with scripted measurements (trim, exclusions,
// fonts without Latin, existing lookups), the wizard's pages, the kern
// wizard in the designer (twice gives one latn_kern, a cancel leaves the
// copy as it was), and the real measurements on DejaVu Sans against the
// font's own kerning as HarfBuzz applies it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "designer/qt/auto_kern_ex_frm.h"
#include "designer/qt/auto_kern_unit.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/open_type_designer_frm_kern.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer_qt_test_support.h"
#include "dialogs/qt/auto_metrics_frm.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/application_settings.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "runtime/streams_stream.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "tables/open_type_importer.h"
#include "tools/qt/auto_metrics_unit.h"
#include "variation/font_masters.h"

namespace vc::testing {
namespace {

constexpr const char* kArmenian = "/usr/share/fonts/truetype/noto/NotoSansArmenian-Regular.ttf";

// The scripted metrics add these bearings to the kerns they return. Both helpers read the
// whole-number bearing on the default master, the same master whose XAdvance PairsOf reads back.
int32_t Rsb(TGlyphContainer* aGlyph) { return aGlyph->Layers()->DefaultMaster()->Metrics().IntValueRSB(); }
int32_t Lsb(TGlyphContainer* aGlyph) { return aGlyph->Layers()->DefaultMaster()->Metrics().IntValueLSB(); }

// Measurements by script: Kerns gives the kern (after the bearings) of a
// pair of characters; any other pair has no value. Every glyph of
// Distinct gets a class of its own on both sides, all others share one.
class TScriptedMetrics : public IOpticalKerningMetrics {
public:
  explicit TScriptedMetrics(TFontContainer& aFont) : fFont(aFont) {}
  TFontContainer& FontContainer() const override { return fFont; }
  void Prepare(TOpticalProgressEvent, TOpticalCheckTerminatedEvent) override {}
  int32_t Figures() const override { return 0; }
  bool ExcludeLowerUpper() const override { return LowerUpper; }
  bool ExcludeLowerLower() const override { return LowerLower; }
  int32_t TrimValue() const override { return Trim; }
  void PrepareCharPairs(const std::vector<std::pair<int32_t, int32_t>>&) override {}
  // The table holds the kern that should end up in the lookup, so the bearings on either side of
  // the gap are added here and the worker takes them off again. With A/V scripted at -10 the call
  // returns -10 + Rsb(A) + Lsb(V), and the tests then expect plain -10 in the pair.
  std::optional<int32_t> KernValueOfChars(int32_t a, int32_t b) override {
    ++Calls;
    // Runs before the table is searched, so a hook sees pairs without a value too. It runs on the
    // measuring thread and may block it, which the cancel test relies on. The check is needed
    // because calling an empty std::function throws.
    if (OnMeasure) OnMeasure();
    const auto it = Kerns.find({a, b});
    // No value is not the same as a kern of 0: a pair of an existing lookup keeps its old advance
    // when nothing comes back.
    if (it == Kerns.end()) return std::nullopt;
    // Both glyphs are dereferenced below for their bearings, so Kerns may name only characters the
    // font has.
    TGlyphContainer *l = nullptr, *r = nullptr;
    fFont.GlyphByCodepoint(a, l);
    fFont.GlyphByCodepoint(b, r);
    return it->second + Rsb(l) + Lsb(r);
  }
  // The characters a and b still choose the scripted value; the glyph indexes only choose whose
  // bearings are added. OnMeasure is not called on this path.
  std::optional<int32_t> KernValueOfGlyphIndexes(int32_t g1, int32_t g2, int32_t a, int32_t b) override {
    ++Calls;
    const auto it = Kerns.find({a, b});
    if (it == Kerns.end()) return std::nullopt;
    return it->second + Rsb(fFont.Items(g1)) + Lsb(fFont.Items(g2));
  }
  TGlyphClass* FindMatchingGlyphClassLeft(const TGlyphClassReferenceList& aClasses, TGlyphContainer* aGlyph,
                                          const TCharList&, bool aSameBearings) override {
    // Only the left side checks the flag; the right side ignores it, so a changed argument there
    // would go unnoticed.
    EXPECT_TRUE(aSameBearings);
    return Match(aClasses, aGlyph);
  }
  TGlyphClass* FindMatchingGlyphClassRight(const TGlyphClassReferenceList& aClasses, TGlyphContainer* aGlyph,
                                           const TCharList&, bool) override {
    return Match(aClasses, aGlyph);
  }

  std::map<std::pair<int32_t, int32_t>, int32_t> Kerns;
  std::set<int32_t> Distinct;
  bool LowerUpper = false, LowerLower = false;
  int32_t Trim = 0;
  // Atomic because the wizard's worker measures on a thread of its own while the test runs on the
  // main one.
  std::atomic<int> Calls{0};
  std::function<void()> OnMeasure;

private:
  // A null result means that no class fits, which is how a Distinct glyph ends up alone. With A
  // and V distinct and the classes [A] and [B], C gets [B] and V gets null. Looking at the first
  // glyph of a class is enough, since a distinct glyph is never matched into a class and no other
  // glyph is matched into a distinct one's class. Classes must not be empty.
  TGlyphClass* Match(const TGlyphClassReferenceList& aClasses, TGlyphContainer* aGlyph) {
    if (Distinct.count(aGlyph->FirstCodePoint())) return nullptr;
    for (TGlyphClass* c : aClasses.Items())
      if (!Distinct.count(c->Glyphs()[0]->FirstCodePoint())) return c;
    return nullptr;
  }
  TFontContainer& fFont;
};

// The pairs of a lookup as "first code point/second code point=XAdvance".
std::set<std::string> PairsOf(const TAbstractFeatureSetLookup& aLookup) {
  // Only the first glyph of each class is named, so a result is exact just for classes of one
  // glyph, which is what Distinct provides. Being a set, it ignores the order in which the worker
  // made the pairs. The cast is unchecked: pass pair lookups only.
  std::set<std::string> pairs;
  for (TAbstractFeatureSetLookupSub* sub : aLookup.SubTables())
    for (TGPOSPair* p : dynamic_cast<TGPOSPairLookupSub*>(sub)->Items())
      pairs.insert(std::to_string(p->ClassFirst()->Glyphs()[0]->FirstCodePoint()) + "/" +
                   std::to_string(p->ClassSecond()->Glyphs()[0]->FirstCodePoint()) + "=" +
                   std::to_string(p->LayersFirst().DefaultMaster()->Value().XAdvance()));
  return pairs;
}

// Builds the same text as PairsOf, so the two can be compared: Pair('A', 'V', -10) is "65/86=-10".
std::string Pair(char a, char b, int v) { return std::to_string(int(a)) + "/" + std::to_string(int(b)) + "=" + std::to_string(v); }

// Comparing the saved bytes catches a change in whatever the project stream stores, classes and
// scripts as well as lookups.
std::vector<uint8_t> ProjectStream(TOpenTypeFeatureSet& aSet) {
  TMemoryStream stream;
  aSet.SaveToProjectStreamRecent(stream);
  return stream.Bytes();
}

// A new lookup filled by the worker on this thread and taken into aSet.
std::unique_ptr<TAbstractFeatureSetLookup> KernNew(TOpenTypeFeatureSet& aSet, IOpticalKerningMetrics& aMetrics) {
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = TGPOSPairLookup::New(&aSet);
  // The tests look for the pairs in SubTables()[0], so this one subtable has to exist.
  lookup->AddSubTable();
  TOpticalKerningThread worker;
  // The worker holds plain pointers to the metrics and the lookup; both must live until TakeResult
  // is done.
  worker.OpticalMetrics = &aMetrics;
  worker.Lookup = lookup.get();
  // The run and the taking over are two steps: RunHere measures on the calling thread, and
  // TakeResult brings the outcome into the set and the lookup.
  worker.RunHere();
  worker.TakeResult(aSet);
  return lookup;
}

TEST(OpticalKerningWorker, MakesThePairsTheScriptAsksFor) {
  TFontContainer& font = SharedFont(kDejaVuSans);
  struct TCase {
    const char* Name;
    std::map<std::pair<int32_t, int32_t>, int32_t> Kerns;
    bool LowerUpper;
    int32_t Trim;
    std::set<std::string> Expected;
  };
  // The metrics only report the trim and the exclusion and still give values for such pairs, so it
  // is the worker that filters. Trim compares the size of the kern and keeps the limit itself: at
  // 10, -9 goes and -10 stays. The exclusion depends on order: a/V is lower before upper and goes,
  // V/a stays.
  const TCase cases[] = {
      {"trim 10 drops -9 and keeps -10", {{{'T', 'o'}, -9}, {{'A', 'V'}, -10}}, false, 10, {Pair('A', 'V', -10)}},
      {"trim 0 keeps both", {{{'T', 'o'}, -9}, {{'A', 'V'}, -10}}, false, 0,
       {Pair('A', 'V', -10), Pair('T', 'o', -9)}},
      {"lower-upper excluded drops a/V", {{{'a', 'V'}, -50}, {{'V', 'a'}, -40}}, true, 0, {Pair('V', 'a', -40)}},
      {"lower-upper allowed keeps a/V", {{{'a', 'V'}, -50}, {{'V', 'a'}, -40}}, false, 0,
       {Pair('a', 'V', -50), Pair('V', 'a', -40)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh copy for each case, so that classes joined by one case do not count in the next.
    std::unique_ptr<TOpenTypeFeatureSet> set = WorkingCopy(kDejaVuSans);
    const int32_t classesBefore = set->GlyphClasses().Count();
    TScriptedMetrics metrics(font);
    metrics.Kerns = c.Kerns;
    // Covers the characters of all cases. Were 'a' and 'o' left out, they would share a class with
    // other letters, and PairsOf would name that class by its first glyph.
    metrics.Distinct = {'A', 'V', 'T', 'o', 'a'};
    metrics.LowerUpper = c.LowerUpper;
    metrics.Trim = c.Trim;
    std::unique_ptr<TAbstractFeatureSetLookup> lookup = KernNew(*set, metrics);
    EXPECT_EQ(PairsOf(*lookup), c.Expected);
    // Only the classes the pairs use join the set, named by side.
    std::set<TGlyphClass*> used;
    for (TGPOSPair* p : dynamic_cast<TGPOSPairLookupSub*>(lookup->SubTables()[0])->Items()) {
      used.insert(p->ClassFirst());
      used.insert(p->ClassSecond());
      // rfind with position 0 matches at the start only, so this is a prefix test.
      EXPECT_EQ(p->ClassFirst()->Name().rfind("Kern_First", 0), 0u) << p->ClassFirst()->Name();
      EXPECT_EQ(p->ClassSecond()->Name().rfind("Kern_Second", 0), 0u) << p->ClassSecond()->Name();
    }
    // A class used by several pairs counts once, but a glyph used on both sides counts twice, as
    // its two classes carry different prefixes. a/V with V/a therefore adds four classes.
    EXPECT_EQ(set->GlyphClasses().Count(), classesBefore + static_cast<int32_t>(used.size()));
    for (TGlyphClass* u : used) EXPECT_GE(set->GlyphClasses().IndexOf(u), 0);
  }
}

TEST(OpticalKerningWorker, FontWithoutLatinGivesAnEmptyLookup) {
  VC_REQUIRE_FILE(kArmenian);
  TFontContainer& font = SharedFont(kArmenian);
  std::unique_ptr<TOpenTypeFeatureSet> set = WorkingCopy(kArmenian);
  const int32_t classesBefore = set->GlyphClasses().Count();
  TScriptedMetrics metrics(font);
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = KernNew(*set, metrics);
  EXPECT_EQ(lookup->ItemCount(), 0);
  EXPECT_EQ(set->GlyphClasses().Count(), classesBefore);
  // The script is empty here, so an empty lookup alone would prove little. No calls at all shows
  // that the worker found no pairs to measure.
  EXPECT_EQ(metrics.Calls.load(), 0);
}

TEST(OpticalKerningWorker, ExistingLookupTakesNewAdvancesAndAnEmptyOneNothing) {
  TFontContainer& font = SharedFont(kDejaVuSans);
  std::unique_ptr<TOpenTypeFeatureSet> set = WorkingCopy(kDejaVuSans);
  TScriptedMetrics metrics(font);
  metrics.Kerns = {{{'A', 'V'}, -77}};
  // Had the trim been applied, the -77 below would have been dropped, since 77 is less than 1000.
  metrics.Trim = 1000;  // not applied to an existing lookup

  std::unique_ptr<TAbstractFeatureSetLookup> empty = TGPOSPairLookup::New(set.get());
  empty->AddSubTable();
  TOpticalKerningThread worker;
  worker.OpticalMetrics = &metrics;
  worker.PerformOnExistingLookup = true;
  worker.Lookup = empty.get();
  worker.RunHere();
  // Has to be checked before the second run, which uses the same metrics and adds to the count.
  EXPECT_EQ(metrics.Calls.load(), 0);

  // A lookup with A/V at 5 and V/A at 9: only A/V has a value.
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = TGPOSPairLookup::New(set.get());
  auto* sub = dynamic_cast<TGPOSPairLookupSub*>(lookup->AddSubTable());
  TGlyphContainer *a = nullptr, *v = nullptr;
  font.GlyphByCodepoint('A', a);
  font.GlyphByCodepoint('V', v);
  TFontMaster* master = font.FontMasters().DefaultMaster();
  // The starting advances differ from each other and from -77, so a replaced value and a kept one
  // can be told apart.
  for (auto [l, r, x] : {std::tuple{a, v, 5}, std::tuple{v, a, 9}}) {
    auto* p = new TGPOSPair(set.get(), set->GlyphClasses().ForceByGlyph(l), set->GlyphClasses().ForceByGlyph(r));
    p->LayersFirst().AddMaster(master)->Value().SetXAdvance(static_cast<int16_t>(x));
    p->LayersSecond().AddMaster(master);
    sub->Items().Add(p);
  }
  worker.Lookup = lookup.get();
  worker.RunHere();
  // On an existing lookup the run only gathers values; the pairs change in TakeResult. That split
  // lets a run be dropped without undoing anything.
  EXPECT_EQ(PairsOf(*lookup), (std::set<std::string>{Pair('A', 'V', 5), Pair('V', 'A', 9)})) << "the worker changed the lookup";
  worker.TakeResult(*set);
  // V/A has no scripted value and keeps its 9 instead of falling to 0 or being removed.
  EXPECT_EQ(PairsOf(*lookup), (std::set<std::string>{Pair('A', 'V', -77), Pair('V', 'A', 9)}));
}

// ---------------------------------------------------------------- the wizard

class KernWizard : public ::testing::Test {
protected:
  void SetUp() override {
    InstallQtMainThreadSynchronizer();
    InstallOpenTypeDesignerForm(nullptr, Settings);
    Doc = LoadDocument(kDejaVuSans);
    // The factory is global, so the real one is kept here and put back in TearDown.
    fSaved = OpticalKerningMetricsFactory();
    OpticalKerningMetricsFactory() = [this](TFontContainer& aFont, const TOpticalKerningOptions& aOptions) {
      // One entry for each set of metrics made, so tests can count the runs and see which options
      // the wizard passed on.
      Options.push_back(aOptions);
      auto metrics = std::make_unique<TScriptedMetrics>(aFont);
      metrics->Kerns = {{{'A', 'V'}, -80}, {{'T', 'o'}, -60}};
      metrics->Distinct = {'A', 'V', 'T', 'o'};
      metrics->LowerUpper = aOptions.ExcludeLowerUpper;
      metrics->Trim = aOptions.TrimValue;
      // Read when the metrics are made, so a test must set the hook before it starts the wizard.
      if (OnMeasure) metrics->OnMeasure = OnMeasure;
      return metrics;
    };
  }
  void TearDown() override {
    // The scripted factory captures this fixture, so leaving it installed would give later tests a
    // dangling pointer.
    OpticalKerningMetricsFactory() = fSaved;
    DocumentForms().OpenTypeDesignerForm = nullptr;
    UninstallQtMainThreadSynchronizer();
  }

  // "Kern Wizard...": Next, then Finish.
  static void RunWizard(TOpenTypeDesignerForm& aForm) {
    // The click in the second function opens the modal wizard and is held up until it closes, so
    // the steps to take inside it are handed over first.
    DriveModal(
        [&](QWidget& aModal) {
          auto* wizard = dynamic_cast<TAutoKernExForm*>(&aModal);
          // A failed ASSERT leaves only this lambda, not the test that called RunWizard.
          ASSERT_NE(wizard, nullptr) << aModal.objectName().toStdString();
          // New settings start at factor 0; 25 is the value the test later looks for in Options.
          wizard->seOpticalFactor->setValue(25);
          // Both clicks go to the same button: the first turns the page, and the second, now
          // labelled Finish, accepts.
          QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
          QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
        },
        [&] { QTest::mouseClick(aForm.btnKernWizard, Qt::LeftButton); });
  }

  // aLookup gets the last match and is left alone when there is none, so callers set it to null
  // first.
  static int LatnKernCount(TOpenTypeFeatureSet& aSet, TAbstractFeatureSetLookup*& aLookup) {
    int count = 0;
    for (TAbstractFeatureSetLookup* l : aSet.Lookups())
      if (l->Name() == "latn_kern") {
        ++count;
        aLookup = l;
      }
    return count;
  }

  TAppSettings Settings;
  std::unique_ptr<TTrueTypeFontManager> Doc;
  std::vector<TOpticalKerningOptions> Options;
  std::function<void()> OnMeasure;
  TOpticalKerningMetricsFactory fSaved;
};

TEST_F(KernWizard, PagesBackFinishAndFirstUse) {
  TAutoKernExForm wizard(nullptr, *Doc, Settings);
  wizard.Initialize();
  wizard.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
  // A new settings object: factor 0, boxes unticked, trim 0, no preview text.
  EXPECT_EQ(wizard.seOpticalFactor->value(), 0);
  EXPECT_EQ(wizard.seTrimValue->value(), 0);
  for (QCheckBox* b : {wizard.cbUseGlyphMetrics, wizard.cbExcludeLowerUpper, wizard.cbExcludeLowerLower})
    EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
  EXPECT_EQ(wizard.PageControl1->currentWidget(), wizard.tsOpticalKerning);
  EXPECT_FALSE(wizard.btnBack->isVisible());
  EXPECT_EQ(wizard.btnNext->text().toStdString(), "&Next >");

  // Blanks draw "Preview Text": the same picture as the words themselves.
  wizard.seOpticalFactor->setValue(25);
  const auto picture = [&] {
    // The update button is clicked before the image is read, so the picture belongs to the text
    // just set.
    QTest::mouseClick(wizard.btnUpdatePreview, Qt::LeftButton);
    return wizard.imPreview->Image();
  };
  wizard.edPreview->setText("   ");
  const QImage blanks = picture();
  wizard.edPreview->setText("Preview Text");
  EXPECT_EQ(picture(), blanks);
  wizard.edPreview->setText("AVAVAV");
  // Guards the comparison above, which would also pass if the preview drew the same picture for
  // any text.
  EXPECT_NE(picture(), blanks);
  EXPECT_EQ(wizard.lblPreviewExplanation->text().toStdString(), "Preview based on glyph spacing factor: 25");
  SavePicture(wizard, "vc-kern-wizard-page1.png");

  QTest::mouseClick(wizard.btnNext, Qt::LeftButton);
  EXPECT_EQ(wizard.PageControl1->currentWidget(), wizard.tsKernParams);
  EXPECT_EQ(wizard.btnNext->text().toStdString(), "&Finish");
  EXPECT_TRUE(wizard.btnBack->isVisible());
  SavePicture(wizard, "vc-kern-wizard-page2.png");
  QTest::mouseClick(wizard.btnBack, Qt::LeftButton);
  EXPECT_EQ(wizard.PageControl1->currentWidget(), wizard.tsOpticalKerning);
  // After Back the caption has no " >", unlike on first opening.
  EXPECT_EQ(wizard.btnNext->text().toStdString(), "&Next");
  EXPECT_FALSE(wizard.btnBack->isVisible());
  QTest::mouseClick(wizard.btnNext, Qt::LeftButton);
  wizard.cbExcludeLowerUpper->setChecked(true);
  wizard.seTrimValue->setValue(7);
  QTest::mouseClick(wizard.btnNext, Qt::LeftButton);
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  // The settings are checked after Finalize, which follows an accepted result.
  wizard.Finalize();
  EXPECT_EQ(Settings.AutoMetricsOpticalFactor, 25);
  EXPECT_EQ(Settings.AutoKerningMinAbsKernValue, 7);
  EXPECT_TRUE(Settings.AutoKerningExcludeLowerUpper);
  EXPECT_EQ(Settings.AutoMetricsOpticalPreview, "AVAVAV");

  // On an existing lookup Next finishes at once.
  TAutoKernExForm one(nullptr, *Doc, Settings);
  // Set before Initialize, so that the first page already offers Finish when it appears.
  one.PerformOnExistingLookup = true;
  one.Initialize();
  one.show();
  EXPECT_EQ(one.btnNext->text().toStdString(), "&Finish");
  QTest::mouseClick(one.btnNext, Qt::LeftButton);
  EXPECT_EQ(one.result(), QDialog::Accepted);
}

TEST_F(KernWizard, TwiceGivesOneLatnKernUnderLatnKern) {
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    ASSERT_TRUE(f.btnKernWizard->isEnabled());
    RunWizard(f);
    RunWizard(f);
    // An ASSERT, since Options[1] is read next. Two entries also show that the second run measured
    // again and did not just find the first lookup.
    ASSERT_EQ(Options.size(), 2u);
    EXPECT_EQ(Options[1].OpticalFactor, 25);
    TAbstractFeatureSetLookup* lookup = nullptr;
    // Stops here unless exactly one was found, because lookup is dereferenced below.
    ASSERT_EQ(LatnKernCount(f.FeatureSet(), lookup), 1);
    EXPECT_EQ(PairsOf(*lookup), (std::set<std::string>{Pair('A', 'V', -80), Pair('T', 'o', -60)}));
    // Follows the path a shaper takes: script latn, its default language, the kern feature, then
    // the lookup. A lookup no feature refers to would have no effect on text.
    TOpenTypeFeatureScript* latn = f.FeatureSet().Scripts().FindByTag(TOpenTypeScriptTag(MakeOTTag("latn")));
    ASSERT_NE(latn, nullptr);
    TOpenTypeFeature* kern = latn->DefaultLanguage()->Features().FindByTag(TOpenTypeFeatureTagRec(MakeOTTag("kern")));
    ASSERT_NE(kern, nullptr);
    EXPECT_GE(kern->Lookups().IndexOf(lookup), 0);
    // The new lookup is the one shown.
    EXPECT_EQ(f.ActiveLookup(), lookup);
    EXPECT_EQ(f.FeaturesFrame().Tree().GetActiveLookup(), lookup);
    f.done(QDialog::Rejected);
  });
}

TEST_F(KernWizard, CancelMidRunLeavesTheCopyAsItWas) {
  // Shared by the worker, which sets started and waits for release, and the main thread, which
  // does the reverse.
  std::atomic<bool> started{false}, release{false};
  // Holds the worker inside its first measurement, as the scripted run could otherwise end before
  // Cancel is clicked. The wait is limited to 1000 times 10 ms, about 10 s a call, so a missed
  // cancel does not hang it for good. Once release is set, later calls pass at once.
  OnMeasure = [&] {
    started = true;
    for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    const std::vector<uint8_t> before = ProjectStream(f.FeatureSet());
    // Cancel of the progress dialog once the worker measures.
    bool cancelled = false;
    // The test's own code is stuck in the click on the wizard button while the dialogs are open,
    // so a timer, served by their event loop, has to do the cancelling.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // The wizard is modal as well, so the name is checked, and nothing is clicked until a
      // measurement has begun.
      if (cancelled || !started || !modal || modal->objectName() != "ProgressDialog") return;
      auto* cancel = modal->findChild<QPushButton*>("btnCancel");
      ASSERT_NE(cancel, nullptr);
      // Set before the click, so a timer tick that comes while the click is handled does not click
      // again.
      cancelled = true;
      QTest::mouseClick(cancel, Qt::LeftButton);
      // Only after the click: released earlier, the worker might finish before the cancel reaches
      // it.
      release = true;
    });
    watch.start();
    DriveModal(
        [&](QWidget& aModal) {
          auto* wizard = dynamic_cast<TAutoKernExForm*>(&aModal);
          ASSERT_NE(wizard, nullptr);
          // The factor is left as it is, since the scripted kerns do not depend on it.
          QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
          QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
        },
        [&] { QTest::mouseClick(f.btnKernWizard, Qt::LeftButton); });
    watch.stop();
    EXPECT_TRUE(cancelled);
    // Frees a worker still waiting if the cancel never took place.
    release = true;
    EXPECT_TRUE(started.load());
    // The bytes cover classes, scripts and features too, so a leftover other than the lookup also
    // shows up.
    EXPECT_EQ(ProjectStream(f.FeatureSet()), before);
    TAbstractFeatureSetLookup* lookup = nullptr;
    EXPECT_EQ(LatnKernCount(f.FeatureSet(), lookup), 0);
    f.done(QDialog::Rejected);
  });
}

}  // namespace
}  // namespace vc::testing
