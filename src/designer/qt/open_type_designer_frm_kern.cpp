// The kern wizard of the OpenType designer.

#include "designer/qt/open_type_designer_frm_kern.h"

#include <QPushButton>

#include "designer/qt/auto_kern_ex_frm.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "model/fontcontainer.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/dialogs_progress.h"
#include "tools/qt/auto_metrics_unit.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// StartKernWizard translates this text through TranslateSnippet, and ConnectKernWizard registers
// it beforehand.
const TSnippetRec KernWizardUnicodeOnly{"OpenTypeDesigner.KernWizardUnicodeOnly",
                                        "This feature works with Unicode fonts only."};

// The measurements of the program: TOpticalMetrics on the default master.
class TOwnedOpticalKerningMetrics : public TOpticalKerningMetrics {
public:
  // The base is constructed before fOwned, so *aMetrics is read while aMetrics still holds the
  // object. Moving the pointer afterwards leaves the object at its address, and the reference
  // given to the base stays good.
  explicit TOwnedOpticalKerningMetrics(std::unique_ptr<TOpticalMetrics> aMetrics)
      : TOpticalKerningMetrics(*aMetrics), fOwned(std::move(aMetrics)) {}

private:
  // Keeps the measurements alive as long as the adapter built on them.
  std::unique_ptr<TOpticalMetrics> fOwned;
};

std::unique_ptr<IOpticalKerningMetrics> RealMetrics(TFontContainer& aFont, const TOpticalKerningOptions& aOptions) {
  auto metrics = std::make_unique<TOpticalMetrics>(aFont, aFont.FontMasters().DefaultMaster());
  SetUpOpticalKerningMetrics(*metrics, aOptions);
  return std::make_unique<TOwnedOpticalKerningMetrics>(std::move(metrics));
}

// The font in an update bracket while the worker runs.
class TFontUpdate {
public:
  // The destructor closes the bracket, so the font leaves the update on a normal return and on an
  // exception alike. A copy would end the same update twice, hence the deleted copy operations.
  explicit TFontUpdate(TFontContainer& aFont) : fFont(aFont) { fFont.BeginUpdate(); }
  ~TFontUpdate() { fFont.EndUpdate(); }
  TFontUpdate(const TFontUpdate&) = delete;
  TFontUpdate& operator=(const TFontUpdate&) = delete;

private:
  TFontContainer& fFont;
};

// Runs the worker over aLookup under the progress dialog; true when it
// succeeded.
bool RunWorker(TOpenTypeDesignerForm& aForm, TOpticalKerningThread& aWorker, TAbstractFeatureSetLookup* aLookup,
               bool aExisting, const TOpticalKerningOptions& aOptions) {
  TOpticalKerningMetricsFactory& factory = OpticalKerningMetricsFactory();
  // The measurements are owned here and aWorker gets a bare pointer, so aWorker.OpticalMetrics
  // must not be used after the return. As metrics is declared before update, the font's bracket
  // closes first and the measurements are freed after it.
  std::unique_ptr<IOpticalKerningMetrics> metrics = factory(aForm.FontContainer(), aOptions);
  aWorker.OpticalMetrics = metrics.get();
  aWorker.Lookup = aLookup;
  aWorker.PerformOnExistingLookup = aExisting;
  TFontUpdate update(aForm.FontContainer());
  return ExecuteWithProgressDialog(&aForm, &aWorker, TranslateSnippet(GlobalTextGeneratingKerning))
      .StatusSucceeded();
}

}  // namespace

TOpticalKerningMetricsFactory& OpticalKerningMetricsFactory() {
  // Created on the first call and returned by reference: assigning to the result replaces the
  // factory for later runs, because RunWorker asks for it anew each time.
  static TOpticalKerningMetricsFactory factory = RealMetrics;
  return factory;
}

void ConnectKernWizard(TOpenTypeDesignerForm& aForm) {
  RegisterSnippet(KernWizardUnicodeOnly);
  aForm.btnKernWizard->setEnabled(true);
  // With aForm as the context object Qt drops this connection when the form goes, so the captured
  // reference can't be used after it.
  QObject::connect(aForm.btnKernWizard, &QPushButton::clicked, &aForm, [&aForm] { btnKernWizardClick(aForm); });
  aForm.OnStartKernWizard = [&aForm] { StartKernWizard(aForm); };
  aForm.FeaturesFrame().Tree().OnDoAutokern = [&aForm](TAbstractFeatureSetLookup* aLookup) {
    AutoKernLookup(aForm, aLookup);
  };
}

void btnKernWizardClick(TOpenTypeDesignerForm& aForm) { StartKernWizard(aForm); }

void StartKernWizard(TOpenTypeDesignerForm& aForm) {
  // Checked before the wizard is built, so a symbol font gets the message and no dialog.
  if (aForm.FontContainer().IsSymbol()) {
    MessageDlgTranslated(TranslateSnippet(KernWizardUnicodeOnly), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  TAutoKernExForm wizard(&aForm, aForm.FontManager(), aForm.Settings());
  wizard.Initialize();
  if (wizard.exec() != QDialog::Accepted) return;
  // The options are read after Finalize, and a cancelled wizard returns before either.
  wizard.Finalize();
  CreateKerningLookup(aForm, wizard.Options());
}

bool CreateKerningLookup(TOpenTypeDesignerForm& aForm, const TOpticalKerningOptions& aOptions) {
  TOpenTypeFeatureSet& set = aForm.FeatureSet();
  // The new lookup stays outside the copy until the run succeeded.
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = TGPOSPairLookup::New(&set);
  // LookupSubChanged below takes SubTables()[0], so the lookup needs a sub table from the start.
  lookup->AddSubTable();
  lookup->SetName("latn_kern");
  TOpticalKerningThread worker;
  // On failure the unique_ptr frees the new lookup, and the existing "latn_kern" lookups stay as
  // they were.
  if (!RunWorker(aForm, worker, lookup.get(), false, aOptions)) return false;

  const uint32_t latn = MakeOTTag("latn"), kern = MakeOTTag("kern");
  // Kept because release() empties lookup inside the edit, while the selection below still needs
  // the address.
  TAbstractFeatureSetLookup* added = lookup.get();
  // Old lookups go before the new one is added; otherwise the loop, which runs until FindByName
  // returns null, would delete the new "latn_kern" as well.
  aForm.ReplaceSetContent([&] {
    while (TAbstractFeatureSetLookup* old = set.Lookups().FindByName("latn_kern")) set.DeleteLookup(old);
    worker.TakeResult(set);
    set.Lookups().Add(lookup.release());
    set.AddLookupToFeature(latn, kern, added, false);
    set.UpdateReferenceCounters();
  });
  // The two notifications below close their own brackets with false; this outer one holds them
  // back and ends in one refresh that includes the preview.
  aForm.BeginUpdate();
  TOpenTypeFeatureScript* script = set.Scripts().FindByTag(TOpenTypeScriptTag(latn));
  TOpenTypeFeatureLanguage* language = script ? script->DefaultLanguage() : nullptr;
  TOpenTypeFeature* feature = language ? language->Features().FindByTag(TOpenTypeFeatureTagRec(kern)) : nullptr;
  // If script, default language or feature isn't found, the selection is skipped, yet the result
  // is still true because the lookup was added.
  if (feature) {
    aForm.FeaturesFrame().Tree().SetActiveLookup(latn, language->Tag().Signature, feature, added);
    aForm.LookupChanged(nullptr, added);
    aForm.LookupSubChanged(added, added->SubTables()[0]);
  }
  aForm.EndUpdate(true);
  return true;
}

void AutoKernLookup(TOpenTypeDesignerForm& aForm, TAbstractFeatureSetLookup* aLookup) {
  // No lookup, or one of another kind, ends the command without a message.
  if (!aLookup || aLookup->GetLookupKind() != lkGPOSPairAdjustment) return;
  TAutoKernExForm wizard(&aForm, aForm.FontManager(), aForm.Settings());
  wizard.PerformOnExistingLookup = true;
  wizard.Initialize();
  if (wizard.exec() != QDialog::Accepted) return;
  wizard.Finalize();
  RunOpticalKerningOnLookup(aForm, aLookup, wizard.Options());
}

bool RunOpticalKerningOnLookup(TOpenTypeDesignerForm& aForm, TAbstractFeatureSetLookup* aLookup,
                               const TOpticalKerningOptions& aOptions) {
  TOpticalKerningThread worker;
  // The worker gets aLookup itself, but its result enters the feature set in the edit below, which
  // a failed run never reaches.
  if (!RunWorker(aForm, worker, aLookup, true, aOptions)) return false;
  aForm.EditInUpdate([&] {
    worker.TakeResult(aForm.FeatureSet());
    aForm.ReinitPageStates();
  });
  return true;
}

}  // namespace vc
