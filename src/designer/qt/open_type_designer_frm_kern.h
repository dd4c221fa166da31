#pragma once
// The designer's kern wizard: "Kern Wizard..." (and the delayed start of a
// designer opened to kern automatically) builds a "latn_kern" lookup by
// optical kerning; the tree's auto-kern command recomputes the pairs of an
// existing pair lookup. Each run happens under the progress dialog with
// the font in an update bracket; only a successful run changes the copy.

#include <functional>
#include <memory>

#include "designer/qt/auto_kern_unit.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TFontContainer;
class TOpenTypeDesignerForm;

// Makes the optical measurements of a run on the font's default master,
// set up from the options. Tests put their scripted measurements here.
using TOpticalKerningMetricsFactory =
    std::function<std::unique_ptr<IOpticalKerningMetrics>(TFontContainer&, const TOpticalKerningOptions&)>;
TOpticalKerningMetricsFactory& OpticalKerningMetricsFactory();

// Connects btnKernWizard, the delayed start and the tree's auto-kern.
void ConnectKernWizard(TOpenTypeDesignerForm& aForm);

void btnKernWizardClick(TOpenTypeDesignerForm& aForm);
// Refuses symbol fonts; the wizard, and on OK CreateKerningLookup.
void StartKernWizard(TOpenTypeDesignerForm& aForm);
// A new "latn_kern" (replacing every lookup of that name) under latn/kern,
// selected afterwards; true when the run succeeded.
bool CreateKerningLookup(TOpenTypeDesignerForm& aForm, const TOpticalKerningOptions& aOptions);
// The wizard on one page, and on OK RunOpticalKerningOnLookup.
void AutoKernLookup(TOpenTypeDesignerForm& aForm, TAbstractFeatureSetLookup* aLookup);
bool RunOpticalKerningOnLookup(TOpenTypeDesignerForm& aForm, TAbstractFeatureSetLookup* aLookup,
                               const TOpticalKerningOptions& aOptions);

}  // namespace vc
