#pragma once
// The objects the feature-set tree's nodes carry: one per node, naming the
// category or the script, language system, feature, lookup or feature
// variation the node shows. A node-data object never owns the item it
// names; the tree frees the item nodes' objects, the views (which are the
// category nodes' objects) belong to the tree's view list.
//
// Qt-free: the tree and its model only read the display name, icon and
// bold flag through the virtual members.

#include <string>

#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;
class TOpenTypeFeatureVariation;

// What a node shows, for the tests the tree makes on nodes.
enum class TFeatureNodeKind { fnkCategory, fnkScript, fnkLanguage, fnkFeature, fnkLookup, fnkVariation };

class TAbstractNodeData : public TObjectEx {
public:
  // Image index into the icon lists; -1 for none.
  virtual int GetIcon() const = 0;
  virtual std::string GetDisplayName() const = 0;
  // False; the default language answers true.
  virtual bool GetShowBold() const { return false; }
  virtual TFeatureNodeKind Kind() const = 0;

  // Set on the node of an item that is being deleted: storing node states
  // skips the node and everything below it.
  bool fIgnore = false;
};

class TCategoryNodeData : public TAbstractNodeData {
public:
  explicit TCategoryNodeData(std::string aName) : fName(std::move(aName)) {}
  int GetIcon() const override { return -1; }
  std::string GetDisplayName() const override { return fName; }
  TFeatureNodeKind Kind() const override { return TFeatureNodeKind::fnkCategory; }

protected:
  std::string fName;
};

class TRootCategoryNodeData : public TCategoryNodeData {
public:
  using TCategoryNodeData::TCategoryNodeData;
};

// Marks the nodes that show an item of the feature set.
class TFeatureSetNode : public TAbstractNodeData {};

class TScriptNodeData : public TFeatureSetNode {
public:
  explicit TScriptNodeData(TOpenTypeFeatureScript* aScript) : fScript(aScript) {}
  int GetIcon() const override;
  std::string GetDisplayName() const override;
  TFeatureNodeKind Kind() const override { return TFeatureNodeKind::fnkScript; }
  TOpenTypeFeatureScript* fScript;
};

class TLanguageNodeData : public TFeatureSetNode {
public:
  explicit TLanguageNodeData(TOpenTypeFeatureLanguage* aLanguage) : fLanguage(aLanguage) {}
  int GetIcon() const override;
  std::string GetDisplayName() const override;
  bool GetShowBold() const override;
  TFeatureNodeKind Kind() const override { return TFeatureNodeKind::fnkLanguage; }
  TOpenTypeFeatureLanguage* fLanguage;
};

class TFeatureNodeData : public TFeatureSetNode {
public:
  // aLanguage is nullptr for a node of the Features category.
  TFeatureNodeData(TOpenTypeFeatureLanguage* aLanguage, TOpenTypeFeature* aFeature)
      : fFeature(aFeature), fLanguage(aLanguage) {}
  int GetIcon() const override;
  std::string GetDisplayName() const override;
  TFeatureNodeKind Kind() const override { return TFeatureNodeKind::fnkFeature; }
  TOpenTypeFeature* fFeature;
  TOpenTypeFeatureLanguage* fLanguage;
};

class TLookupNodeData : public TFeatureSetNode {
public:
  // aFeatureSet is given only in the Lookups category, aFeature only below
  // a feature.
  TLookupNodeData(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeature* aFeature, TAbstractFeatureSetLookup* aLookup)
      : fLookup(aLookup), fFeatureSet(aFeatureSet), fFeature(aFeature) {}
  // The icon of the lookup's kind (LookupKindImageIndex).
  int GetIcon() const override;
  std::string GetDisplayName() const override;
  TFeatureNodeKind Kind() const override { return TFeatureNodeKind::fnkLookup; }
  // Points the node at another lookup object.
  void ReplaceLookup(TAbstractFeatureSetLookup* aLookupNew) { fLookup = aLookupNew; }
  TAbstractFeatureSetLookup* fLookup;
  TOpenTypeFeatureSet* fFeatureSet;
  TOpenTypeFeature* fFeature;
};

class TVariationNodeData : public TFeatureSetNode {
public:
  explicit TVariationNodeData(TOpenTypeFeatureVariation* aVariation) : fVariation(aVariation) {}
  int GetIcon() const override;
  std::string GetDisplayName() const override;
  TFeatureNodeKind Kind() const override { return TFeatureNodeKind::fnkVariation; }
  TOpenTypeFeatureVariation* fVariation;
};

}  // namespace vc
