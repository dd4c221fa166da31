#pragma once
// The layout explorer: where a glyph or a glyph class is used in the layout
// features. For a search text the root builds a tree: a group of the glyph
// classes that hold the glyph, and a group of every lookup and subtable
// with one leaf per rule that mentions the glyph or the class (each shown
// as one line of text). Groups left without rules are pruned; when nothing
// is left an info leaf says why.
//
// Nodes hold plain pointers into the feature set (lookups, subtables,
// rules, classes), valid until the set changes: the designer rebuilds the
// tree (Update) after every edit. Each subtable kind adds its own leaves
// (TAbstractFeatureSetLookupSub::BuildExplorer).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TContextRule;
class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TGPOSPair;
class TGPOSSingle;
class TGSUBSimpleItem;
class TOpenTypeFeatureSet;
class TOTLFExplorerGroup;

class TOTLFExplorerBase : public TObjectEx {
public:
  explicit TOTLFExplorerBase(TOTLFExplorerGroup* aParent) : fParent(aParent) {}
  TOTLFExplorerBase(const TOTLFExplorerBase&) = delete;
  TOTLFExplorerBase& operator=(const TOTLFExplorerBase&) = delete;

  // The group holding the node; nullptr for the root.
  TOTLFExplorerGroup* Parent() const { return fParent; }
  // The line the tree shows.
  virtual std::string DisplayName() const = 0;
  // A group without anything but empty groups below it; a leaf never is.
  virtual bool IsEmpty() const { return false; }
  // Deletes the empty groups below the node.
  virtual void RemoveUnused() {}
  // The image index of the node's icon; -1 for none.
  virtual int32_t GetIcon() const { return -1; }

protected:
  TOTLFExplorerGroup* fParent;
};

class TOTLFExplorerGroup : public TOTLFExplorerBase {
public:
  TOTLFExplorerGroup(TFontContainer* aFontContainer, TOpenTypeFeatureSet* aFeatureSet, TOTLFExplorerGroup* aParent)
      : TOTLFExplorerBase(aParent), fFontContainer(aFontContainer), fFeatureSet(aFeatureSet) {}

  TFontContainer* FontContainer() const { return fFontContainer; }
  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside the list.
  TOTLFExplorerBase* Items(int32_t aIndex) const;
  // Appends a node whose parent is this group; answers it.
  template <class T>
  T* Add(std::unique_ptr<T> aNode) {
    T* raw = aNode.get();
    fItems.push_back(std::move(aNode));
    return raw;
  }
  // A new leaf of class T (made with this group as parent), appended.
  template <class T>
  T* AddLeaf() {
    return Add(std::make_unique<T>(this));
  }
  // True when every child is empty (also without children).
  bool IsEmpty() const override;
  // Last to first: deletes an empty child, prunes any other.
  void RemoveUnused() override;
  // Deletes every child.
  void Clear() { fItems.clear(); }

protected:
  std::vector<std::unique_ptr<TOTLFExplorerBase>> fItems;
  TFontContainer* fFontContainer;
  TOpenTypeFeatureSet* fFeatureSet;
};

class TOTLFExplorerRoot : public TOTLFExplorerGroup {
public:
  TOTLFExplorerRoot(TFontContainer* aFontContainer, TOpenTypeFeatureSet* aFeatureSet)
      : TOTLFExplorerGroup(aFontContainer, aFeatureSet, nullptr) {}

  const std::string& SearchString() const { return fSearchString; }
  // Stores the text trimmed.
  void SetSearchString(const std::string& aText);
  // Rebuilds the tree for the search text: nothing for an empty text; the
  // classes holding the glyph of exactly that name and every rule using it;
  // else, for "@name", every rule using the class of that name. Pruned;
  // when nothing is left, one info leaf: "Glyph not used", "Glyph class not
  // used" or "Search string not found".
  void Update();
  std::string DisplayName() const override { return "Root"; }

private:
  std::string fSearchString;
};

class TOTLFExplorerClasses : public TOTLFExplorerGroup {
public:
  using TOTLFExplorerGroup::TOTLFExplorerGroup;
  // A class leaf per class of the set that holds aGlyph (not the one-glyph
  // classes).
  void Find(TGlyphContainer* aGlyph);
  std::string DisplayName() const override { return "Glyph Classes"; }
};

class TOTLFExplorerLookups : public TOTLFExplorerGroup {
public:
  using TOTLFExplorerGroup::TOTLFExplorerGroup;
  // A lookup group per lookup of the set, in order, each searched. Either
  // argument may be nullptr.
  void Find(TGlyphContainer* aGlyph, TGlyphClass* aClass);
  std::string DisplayName() const override { return "Lookups"; }
};

class TOTLFExplorerLookup : public TOTLFExplorerGroup {
public:
  TOTLFExplorerLookup(TFontContainer* aFontContainer, TOpenTypeFeatureSet* aFeatureSet, TOTLFExplorerGroup* aParent,
                      TAbstractFeatureSetLookup* aLookup)
      : TOTLFExplorerGroup(aFontContainer, aFeatureSet, aParent), fLookup(aLookup) {}
  TAbstractFeatureSetLookup* Lookup() const { return fLookup; }
  // A subtable group per subtable, in order, each searched.
  void Find(TGlyphContainer* aGlyph, TGlyphClass* aClass);
  std::string DisplayName() const override;
  // The icon of the lookup's kind.
  int32_t GetIcon() const override;

private:
  TAbstractFeatureSetLookup* fLookup;
};

class TOTLFExplorerLookupSub : public TOTLFExplorerGroup {
public:
  TOTLFExplorerLookupSub(TFontContainer* aFontContainer, TOpenTypeFeatureSet* aFeatureSet, TOTLFExplorerGroup* aParent,
                         TAbstractFeatureSetLookupSub* aLookupSub)
      : TOTLFExplorerGroup(aFontContainer, aFeatureSet, aParent), fLookupSub(aLookupSub) {}
  TAbstractFeatureSetLookupSub* LookupSub() const { return fLookupSub; }
  // The subtable's leaves for the rules that mention aGlyph or aClass.
  void Find(TGlyphContainer* aGlyph, TGlyphClass* aClass);
  std::string DisplayName() const override;

private:
  TAbstractFeatureSetLookupSub* fLookupSub;
};

// ---- leaves ------------------------------------------------------------------------

class TOTLFExplorerInfo : public TOTLFExplorerBase {
public:
  using TOTLFExplorerBase::TOTLFExplorerBase;
  std::string DisplayName() const override { return "Info: " + fInfo; }
  std::string fInfo;
};

class TOTLFExplorerClass : public TOTLFExplorerBase {
public:
  using TOTLFExplorerBase::TOTLFExplorerBase;
  std::string DisplayName() const override;
  TGlyphClass* fGlyphClass = nullptr;
};

// The base of the rule leaves.
class TOTLFExplorerAction : public TOTLFExplorerBase {
public:
  using TOTLFExplorerBase::TOTLFExplorerBase;
};

class TOTLFExplorerGSUBSimple : public TOTLFExplorerAction {
public:
  using TOTLFExplorerAction::TOTLFExplorerAction;
  // "input -> output", the sequences described.
  std::string DisplayName() const override;
  TGSUBSimpleItem* fGSUBSimple = nullptr;
};

class TOTLFExplorerGPOSSingle : public TOTLFExplorerAction {
public:
  using TOTLFExplorerAction::TOTLFExplorerAction;
  // "class - value" (the default master's value).
  std::string DisplayName() const override;
  TGPOSSingle* fGPOSSingle = nullptr;
};

class TOTLFExplorerGPOSPair : public TOTLFExplorerAction {
public:
  using TOTLFExplorerAction::TOTLFExplorerAction;
  // "first second - value1 value2" (the default master's values).
  std::string DisplayName() const override;
  TGPOSPair* fGPOSPair = nullptr;
};

class TOTLFExplorerContextRule : public TOTLFExplorerAction {
public:
  using TOTLFExplorerAction::TOTLFExplorerAction;
  // "rule -> Backtrack: ... Input: ... Lookahead: ...", the backtrack in
  // reading order.
  std::string DisplayName() const override;
  TContextRule* fContextRule = nullptr;
};

// An attachment rule: a class of the first side (bases, ligatures, marks
// attached to, exit glyphs) or of the second (marks, entry glyphs).
class TOTLFExplorerGPOSXXX : public TOTLFExplorerAction {
public:
  using TOTLFExplorerAction::TOTLFExplorerAction;
  // "first - ..." or "... - second".
  std::string DisplayName() const override;
  TGlyphClass* fGlyphClassFirst = nullptr;
  TGlyphContainer* fGlyphFirst = nullptr;
  TGlyphClass* fGlyphClassSecond = nullptr;
  TGlyphContainer* fGlyphSecond = nullptr;
};

}  // namespace vc
