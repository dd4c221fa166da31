/*
 * Answers the icon, name and bold questions for item nodes by asking the item at the moment of the
 * call. Nothing is cached here, so the item has to be alive whenever a name, a bold flag or a
 * lookup icon is wanted.
 */
#include "designer/qt/featuresettree_nodes.h"

#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_lookuptypes.h"

namespace vc {

namespace {
// Images of the layout icon range.
constexpr int kScriptIcon = 180;
constexpr int kLanguageIcon = 181;
constexpr int kFeatureIcon = 182;
constexpr int kVariationIcon = 196;
}  // namespace

int TScriptNodeData::GetIcon() const { return kScriptIcon; }
std::string TScriptNodeData::GetDisplayName() const { return fScript->DisplayName(); }

int TLanguageNodeData::GetIcon() const { return kLanguageIcon; }
std::string TLanguageNodeData::GetDisplayName() const { return fLanguage->DisplayName(); }
bool TLanguageNodeData::GetShowBold() const { return fLanguage->IsDefault(); }

int TFeatureNodeData::GetIcon() const { return kFeatureIcon; }
std::string TFeatureNodeData::GetDisplayName() const { return fFeature->DisplayNameEx(); }

// Reads the image from the lookup on each call, so after ReplaceLookup the node answers with the
// new lookup's kind.
int TLookupNodeData::GetIcon() const { return LookupKindImageIndex(fLookup->GetLookupKind()); }
std::string TLookupNodeData::GetDisplayName() const { return fLookup->DisplayNameEx(); }

int TVariationNodeData::GetIcon() const { return kVariationIcon; }
std::string TVariationNodeData::GetDisplayName() const { return fVariation->DisplayNameEx(); }

}  // namespace vc
