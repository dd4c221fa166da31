#pragma once
// The shaping trace: a tree of what shaping a glyph run did.
//
// A run owns one root ("Glyph Run"); each script segment has a node below it
// (TOTLFDebugData) through which the engine and the lookup subtables record
// the chosen script and language system, each feature, lookup and subtable
// that was tried, context rules with the lookups they called, messages and
// every glyph change (the action leaves, which are also listed on the glyphs
// they touched). Every node gets a number in creation order from its run;
// a break point set on the run stops glyph changes at a number, so a user
// can step through the shaping.
//
// Stores that find no place to go do nothing or write an error message;
// none raises.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/otspec_features.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TGlyphRun;
class TGlyphContainer;
class TAbstractFeatureSetObject;
class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TOpenTypeFeature;
class TOpenTypeFeatureEx;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureVariation;
class TOTLFDebugActionBase;

enum class TOTLFDebugMessageType { dmtPlain, dmtInfo, dmtHint, dmtWarning, dmtError };
enum class TBreakPointState { bpsNone, bpsProcessed, bpsAtBreakPoint, bpsIgnored };

class TOTLFDebugBase : public TObjectEx {
public:
  // With aNumbered the node takes the run's next number (none without a run).
  TOTLFDebugBase(TGlyphRun* aRoot, TOTLFDebugBase* aParent, bool aNumbered = true);
  TOTLFDebugBase(const TOTLFDebugBase&) = delete;
  TOTLFDebugBase& operator=(const TOTLFDebugBase&) = delete;

  TOTLFDebugBase* Parent() const { return fParent; }
  int32_t InternalIndex() const { return fInternalIndex; }
  TGlyphRun* Root() const { return fRoot; }

  virtual std::string DisplayName() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual void RemoveUnused() = 0;
  // Index into the shared image list; -1 for none.
  virtual int32_t GetIcon() const { return -1; }
  TBreakPointState BreakPointState() const;

protected:
  // The run's next number, as a new node would take.
  void Renumber();

  TGlyphRun* fRoot;
  TOTLFDebugBase* fParent;
  int32_t fInternalIndex = 0;
};

using TOTLFDebugBases = std::vector<std::unique_ptr<TOTLFDebugBase>>;

// A node with children.
class TOTLFDebugActions : public TOTLFDebugBase {
public:
  using TOTLFDebugBase::TOTLFDebugBase;

  const TOTLFDebugBases& Actions() const { return fActions; }
  int32_t Count() const { return static_cast<int32_t>(fActions.size()); }
  TOTLFDebugBase* Items(int32_t aIndex) const { return fActions.at(static_cast<size_t>(aIndex)).get(); }
  // Frees the children.
  void Clear() { fActions.clear(); }
  // True when every child is empty (so also without children).
  bool IsEmpty() const override;
  // Frees the empty children, last first, and recurses into the others.
  void RemoveUnused() override;
  void StoreInformation(const std::string& aInfo, TOTLFDebugMessageType aMessageType, bool aInsert);
  void StoreRootPlain(const std::string& aInfo) { StoreInformation(aInfo, TOTLFDebugMessageType::dmtPlain, false); }

  bool IsLast(const TOTLFDebugBase* aNode) const { return !fActions.empty() && fActions.back().get() == aNode; }
  // The last child, out of the list.
  std::unique_ptr<TOTLFDebugBase> TakeLast() {
    std::unique_ptr<TOTLFDebugBase> last = std::move(fActions.back());
    fActions.pop_back();
    return last;
  }
  // Takes the node as last (or first) child and returns it.
  template <class T>
  T* Append(std::unique_ptr<T> aNode, bool aInsert = false) {
    T* node = aNode.get();
    if (aInsert) fActions.insert(fActions.begin(), std::move(aNode));
    else fActions.push_back(std::move(aNode));
    return node;
  }

protected:
  TOTLFDebugBases fActions;
};

class TOTLFDebugRoot : public TOTLFDebugActions {
public:
  explicit TOTLFDebugRoot(TGlyphRun* aRoot) : TOTLFDebugActions(aRoot, nullptr, false) {}
  std::string DisplayName() const override { return "Glyph Run"; }
};

class TOTLFDebugInfo : public TOTLFDebugBase {
public:
  TOTLFDebugInfo(TGlyphRun* aRoot, TOTLFDebugBase* aParent, std::string aInfo, TOTLFDebugMessageType aType)
      : TOTLFDebugBase(aRoot, aParent), fInfo(std::move(aInfo)), fMessageType(aType) {}
  const std::string& Info() const { return fInfo; }
  TOTLFDebugMessageType MessageType() const { return fMessageType; }
  std::string DisplayName() const override;
  bool IsEmpty() const override { return false; }
  void RemoveUnused() override {}
  int32_t GetIcon() const override;

private:
  std::string fInfo;
  TOTLFDebugMessageType fMessageType;
};

class TOTLFDebugGeneric : public TOTLFDebugActions {
public:
  TOTLFDebugGeneric(TGlyphRun* aRoot, TOTLFDebugBase* aParent, std::string aName)
      : TOTLFDebugActions(aRoot, aParent), fDisplayName(std::move(aName)) {}
  std::string DisplayName() const override { return fDisplayName; }

private:
  std::string fDisplayName;
};

// A glyph change (a leaf, never empty).
class TOTLFDebugActionBase : public TOTLFDebugBase {
public:
  using TOTLFDebugBase::TOTLFDebugBase;
  bool IsEmpty() const override { return false; }
  void RemoveUnused() override {}
};

class TOTLFDebugActionSingle : public TOTLFDebugActionBase {
public:
  TOTLFDebugActionSingle(TGlyphRun* aRoot, TOTLFDebugBase* aParent, int32_t aIndex,
                         const TAbstractFeatureSetObject* aItem, const TGlyphContainer* aGlyph, std::string aInfo)
      : TOTLFDebugActionBase(aRoot, aParent), fGPOSSingle(aItem), fGlyph(aGlyph), fInfo(std::move(aInfo)),
        fIndex(aIndex) {}
  const TAbstractFeatureSetObject* GPOSSingle() const { return fGPOSSingle; }
  const TGlyphContainer* Glyph() const { return fGlyph; }
  std::string DisplayName() const override;

private:
  const TAbstractFeatureSetObject* fGPOSSingle;
  const TGlyphContainer* fGlyph;
  std::string fInfo;
  int32_t fIndex;
};

class TOTLFDebugActionPair : public TOTLFDebugActionBase {
public:
  TOTLFDebugActionPair(TGlyphRun* aRoot, TOTLFDebugBase* aParent, int32_t aIndex, int32_t aNextIndex,
                       const TAbstractFeatureSetObject* aItem, const TGlyphContainer* aFirst,
                       const TGlyphContainer* aSecond, std::string aInfo)
      : TOTLFDebugActionBase(aRoot, aParent), fGPOSPair(aItem), fGlyphFirst(aFirst), fGlyphSecond(aSecond),
        fInfo(std::move(aInfo)), fIndex(aIndex), fNextIndex(aNextIndex) {}
  const TAbstractFeatureSetObject* GPOSPair() const { return fGPOSPair; }
  const TGlyphContainer* GlyphFirst() const { return fGlyphFirst; }
  const TGlyphContainer* GlyphSecond() const { return fGlyphSecond; }
  std::string DisplayName() const override;

private:
  const TAbstractFeatureSetObject* fGPOSPair;
  const TGlyphContainer* fGlyphFirst;
  const TGlyphContainer* fGlyphSecond;
  std::string fInfo;
  int32_t fIndex, fNextIndex;
};

class TOTLFDebugActionMark : public TOTLFDebugActionBase {
public:
  TOTLFDebugActionMark(TGlyphRun* aRoot, TOTLFDebugBase* aParent, int32_t aIndex, int32_t aNextIndex,
                       const TAbstractFeatureSetObject* aBase, const TAbstractFeatureSetObject* aMark,
                       const TGlyphContainer* aFirst, const TGlyphContainer* aSecond, int32_t aComponentIndex,
                       std::string aInfo)
      : TOTLFDebugActionBase(aRoot, aParent), fGroupFirst(aBase), fGroupSecond(aMark), fGlyphFirst(aFirst),
        fGlyphSecond(aSecond), fComponentIndex(aComponentIndex), fInfo(std::move(aInfo)), fIndex(aIndex),
        fNextIndex(aNextIndex) {}
  const TAbstractFeatureSetObject* GroupFirst() const { return fGroupFirst; }
  const TAbstractFeatureSetObject* GroupSecond() const { return fGroupSecond; }
  const TGlyphContainer* GlyphFirst() const { return fGlyphFirst; }
  const TGlyphContainer* GlyphSecond() const { return fGlyphSecond; }
  std::string DisplayName() const override;

private:
  const TAbstractFeatureSetObject* fGroupFirst;
  const TAbstractFeatureSetObject* fGroupSecond;
  const TGlyphContainer* fGlyphFirst;
  const TGlyphContainer* fGlyphSecond;
  int32_t fComponentIndex;
  std::string fInfo;
  int32_t fIndex, fNextIndex;
};

class TOTLFDebugActionSubstitution : public TOTLFDebugActionBase {
public:
  TOTLFDebugActionSubstitution(TGlyphRun* aRoot, TOTLFDebugBase* aParent, int32_t aIndex,
                               const TAbstractFeatureSetObject* aItem, const TGlyphContainer* aInput,
                               const TGlyphContainer* aOutput, std::string aInputText, std::string aOutputText)
      : TOTLFDebugActionBase(aRoot, aParent), fGSUBSimpleItem(aItem), fGlyphInput(aInput), fGlyphOutput(aOutput),
        fInput(std::move(aInputText)), fOutput(std::move(aOutputText)), fIndex(aIndex) {}
  const TAbstractFeatureSetObject* GSUBSimpleItem() const { return fGSUBSimpleItem; }
  const TGlyphContainer* GlyphInput() const { return fGlyphInput; }
  const TGlyphContainer* GlyphOutput() const { return fGlyphOutput; }
  std::string DisplayName() const override;

private:
  const TAbstractFeatureSetObject* fGSUBSimpleItem;
  const TGlyphContainer* fGlyphInput;
  const TGlyphContainer* fGlyphOutput;
  std::string fInput, fOutput;
  int32_t fIndex;
};

class TOTLFDebugActionRuleMatch : public TOTLFDebugActions {
public:
  TOTLFDebugActionRuleMatch(TGlyphRun* aRoot, TOTLFDebugBase* aParent, std::string aInfo)
      : TOTLFDebugActions(aRoot, aParent), fInfo(std::move(aInfo)) {}
  std::string DisplayName() const override { return fInfo; }
  bool IsEmpty() const override { return false; }

private:
  std::string fInfo;
};

class TOTLFDebugContextRule;

class TOTLFDebugLookupSub : public TOTLFDebugActions {
public:
  TOTLFDebugLookupSub(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TAbstractFeatureSetLookupSub* aLookupSub)
      : TOTLFDebugActions(aRoot, aParent), fLookupSub(aLookupSub) {}
  TAbstractFeatureSetLookupSub* LookupSub() const { return fLookupSub; }
  std::string DisplayName() const override;

  TOTLFDebugActionSingle* StoreSingle(int32_t aIndex, const TAbstractFeatureSetObject* aItem,
                                      const TGlyphContainer* aGlyph, const std::string& aInfo);
  TOTLFDebugActionPair* StorePair(int32_t aIndex, int32_t aNextIndex, const TAbstractFeatureSetObject* aItem,
                                  const TGlyphContainer* aFirst, const TGlyphContainer* aSecond,
                                  const std::string& aInfo);
  TOTLFDebugActionSubstitution* StoreSubstitution(int32_t aIndex, const TAbstractFeatureSetObject* aItem,
                                                  const TGlyphContainer* aInput, const TGlyphContainer* aOutput,
                                                  const std::string& aInputText, const std::string& aOutputText);
  TOTLFDebugActionMark* StoreMark(int32_t aIndex, int32_t aNextIndex, const TAbstractFeatureSetObject* aBase,
                                  const TAbstractFeatureSetObject* aMark, const TGlyphContainer* aFirst,
                                  const TGlyphContainer* aSecond, int32_t aComponentIndex, const std::string& aInfo);
  TOTLFDebugContextRule* StoreBeginContextRule(const TAbstractFeatureSetObject* aContextRule, bool aFromReverse);
  // A node left empty stands for the next subtable tried instead (with the
  // number a new node would take): one node, not one per subtable and
  // glyph, while nothing applies.
  void Retarget(TAbstractFeatureSetLookupSub* aLookupSub) {
    fLookupSub = aLookupSub;
    Renumber();
  }
  // An empty rule node closed last, kept to stand for the next rule tried.
  std::unique_ptr<TOTLFDebugContextRule> fSpareRule;

private:
  TAbstractFeatureSetLookupSub* fLookupSub;
};

class TOTLFDebugLookup : public TOTLFDebugActions {
public:
  TOTLFDebugLookup(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TAbstractFeatureSetLookup* aLookup, int32_t aSequence)
      : TOTLFDebugActions(aRoot, aParent), fLookup(aLookup), fSequence(aSequence) {}
  TAbstractFeatureSetLookup* Lookup() const { return fLookup; }
  int32_t Sequence() const { return fSequence; }
  std::string DisplayName() const override;
  int32_t GetIcon() const override;
  TOTLFDebugLookupSub* StoreLookupSub(TAbstractFeatureSetLookupSub* aLookupSub);

private:
  TAbstractFeatureSetLookup* fLookup;
  int32_t fSequence;
};

class TOTLFDebugContextRule : public TOTLFDebugActions {
public:
  TOTLFDebugContextRule(TGlyphRun* aRoot, TOTLFDebugBase* aParent, const TAbstractFeatureSetObject* aContextRule,
                        bool aFromReverse)
      : TOTLFDebugActions(aRoot, aParent), fFromReverse(aFromReverse), fContextRule(aContextRule) {}
  const TAbstractFeatureSetObject* ContextRule() const { return fContextRule; }
  bool FromReverse() const { return fFromReverse; }
  std::string DisplayName() const override;

  TOTLFDebugActionRuleMatch* StoreRuleMatch(const std::string& aInfo);
  // The node stands, empty, for another rule tried (with the number a new
  // node would take).
  void Reuse(const TAbstractFeatureSetObject* aContextRule, bool aFromReverse) {
    fContextRule = aContextRule;
    fFromReverse = aFromReverse;
    Renumber();
  }
  // Only with an open match: a lookup node below it, now the rule's open
  // lookup.
  TOTLFDebugLookup* StoreLookup(TAbstractFeatureSetLookup* aLookup, int32_t aSequence);
  TOTLFDebugLookupSub* StoreLookupSub(TAbstractFeatureSetLookupSub* aLookupSub);

  TOTLFDebugLookup* fLastLookup = nullptr;
  TOTLFDebugLookupSub* fLastLookupSub = nullptr;
  TOTLFDebugActionRuleMatch* fLastRuleMatch = nullptr;

private:
  bool fFromReverse;
  const TAbstractFeatureSetObject* fContextRule;
};

class TOTLFDebugFeature : public TOTLFDebugActions {
public:
  // Checks both tags: unknown or deprecated tags add warnings.
  TOTLFDebugFeature(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TOpenTypeFeature* aSource, TOpenTypeFeature* aTarget);
  TOpenTypeFeature* SourceFeature() const { return fSourceFeature; }
  TOpenTypeFeature* TargetFeature() const { return fTargetFeature; }
  std::string DisplayName() const override;
  int32_t GetIcon() const override;
  TOTLFDebugLookup* StoreLookup(TAbstractFeatureSetLookup* aLookup, int32_t aSequence);

private:
  void CheckTag(const TOpenTypeFeature* aFeature);
  TOpenTypeFeature* fSourceFeature;
  TOpenTypeFeature* fTargetFeature;
};

class TOTLFDebugVariationSubstitution : public TOTLFDebugActions {
public:
  TOTLFDebugVariationSubstitution(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TOpenTypeFeature* aFrom,
                                  TOpenTypeFeature* aTo)
      : TOTLFDebugActions(aRoot, aParent), fFeatureFrom(aFrom), fFeatureTo(aTo) {}
  std::string DisplayName() const override;
  bool IsEmpty() const override { return false; }

private:
  TOpenTypeFeature* fFeatureFrom;
  TOpenTypeFeature* fFeatureTo;
};

class TOTLFDebugVariation : public TOTLFDebugActions {
public:
  TOTLFDebugVariation(TGlyphRun* aRoot, TOTLFDebugBase* aParent, TOpenTypeFeatureVariation* aVariation)
      : TOTLFDebugActions(aRoot, aParent), fVariation(aVariation) {}
  TOpenTypeFeatureVariation* Variation() const { return fVariation; }
  std::string DisplayName() const override;
  TOTLFDebugVariationSubstitution* StoreSubstitution(TOpenTypeFeature* aFrom, TOpenTypeFeature* aTo);

private:
  TOpenTypeFeatureVariation* fVariation;
};

// The trace of one script segment, with the open nodes of its shaping.
class TOTLFDebugData : public TOTLFDebugActions {
public:
  // Numbered by Start.
  TOTLFDebugData(TGlyphRun* aRoot, TOTLFDebugBase* aParent) : TOTLFDebugActions(aRoot, aParent, false) {}

  TOpenTypeFeatureScript* Script() const { return fScript; }
  TOpenTypeFeatureLanguage* Language() const { return fLanguage; }
  std::string DisplayName() const override;
  int32_t GetIcon() const override;

  void Start();
  void StoreScriptLanguage(TOpenTypeFeatureScript* aScript, TOpenTypeFeatureLanguage* aLanguage, uint32_t aClusterScript);
  void StoreVariation(TOpenTypeFeatureVariation* aVariation);
  void StoreVariationSubstitution(TOpenTypeFeature* aFrom, TOpenTypeFeature* aTo);
  void StoreFeature(const TOpenTypeFeatureEx& aFeatureEx);
  void StoreLookup(TAbstractFeatureSetLookup* aLookup, int32_t aSequence);
  void StoreLookupSub(TAbstractFeatureSetLookupSub* aLookupSub);
  void StoreLookupDone();
  void StoreBeginContextRule(const TAbstractFeatureSetObject* aContextRule);
  void StoreBeginContextRuleRev(const TAbstractFeatureSetObject* aContextRule);
  void StoreEndContextRule();
  void StoreRuleMatch(const std::string& aInfo);
  void StorePlain(const std::string& aInfo) { Current()->StoreInformation(aInfo, TOTLFDebugMessageType::dmtPlain, false); }
  void StoreInfo(const std::string& aInfo) { Current()->StoreInformation(aInfo, TOTLFDebugMessageType::dmtInfo, false); }
  void StoreWarning(const std::string& aInfo) {
    Current()->StoreInformation(aInfo, TOTLFDebugMessageType::dmtWarning, false);
  }
  void StoreError(const std::string& aInfo) { Current()->StoreInformation(aInfo, TOTLFDebugMessageType::dmtError, false); }
  void StoreNormalization(const std::string& aInfo) { Group(fNormalization, "Normalization")->StoreRootPlain(aInfo); }
  void StoreInvalidCombiningMarks(const std::string& aInfo) {
    Group(fInvalidCombiningMarks, "Invalid mark combinations")->StoreRootPlain(aInfo);
  }
  void StoreCharacterLevelMirroring(const std::string& aInfo) {
    Group(fCharacterLevelMirroring, "Character Level Mirroring")->StoreRootPlain(aInfo);
  }
  // The action of the current subtable, or none (and an error message).
  TOTLFDebugActionSingle* StoreSingle(int32_t aIndex, const TAbstractFeatureSetObject* aItem,
                                      const TGlyphContainer* aGlyph, const std::string& aInfo);
  TOTLFDebugActionPair* StorePair(int32_t aIndex, int32_t aNextIndex, const TAbstractFeatureSetObject* aItem,
                                  const TGlyphContainer* aFirst, const TGlyphContainer* aSecond,
                                  const std::string& aInfo);
  TOTLFDebugActionMark* StoreMark(int32_t aIndex, int32_t aNextIndex, const TAbstractFeatureSetObject* aBase,
                                  const TAbstractFeatureSetObject* aMark, const TGlyphContainer* aFirst,
                                  const TGlyphContainer* aSecond, int32_t aComponentIndex, const std::string& aInfo);
  TOTLFDebugActionSubstitution* StoreSubstitution(int32_t aIndex, const TAbstractFeatureSetObject* aItem,
                                                  const TGlyphContainer* aInput, const TGlyphContainer* aOutput,
                                                  const std::string& aInputText, const std::string& aOutputText);
  // The tag of the open feature's source feature; 0 without one.
  uint32_t GetLastFeatureTag() const;

  // The node messages go to (see the trace's rules), and the subtable
  // actions go to (none without one).
  TOTLFDebugActions* Current() const;
  TOTLFDebugLookupSub* CurrentLookupSub() const;

private:
  TOTLFDebugGeneric* Group(TOTLFDebugGeneric*& aGroup, const char* aName);
  void BeginRule(const TAbstractFeatureSetObject* aContextRule, bool aFromReverse);

  TOpenTypeFeatureScript* fScript = nullptr;
  TOpenTypeFeatureLanguage* fLanguage = nullptr;
  uint32_t fClusterScript = 0;
  TOTLFDebugFeature* fLastFeature = nullptr;
  TOTLFDebugLookup* fLastLookup = nullptr;
  TOTLFDebugLookupSub* fLastLookupSub = nullptr;
  TOTLFDebugContextRule* fLastContextRule = nullptr;
  TOTLFDebugVariation* fLastVariation = nullptr;
  TOTLFDebugGeneric* fNormalization = nullptr;
  TOTLFDebugGeneric* fInvalidCombiningMarks = nullptr;
  TOTLFDebugGeneric* fCharacterLevelMirroring = nullptr;
  std::vector<TOTLFDebugContextRule*> fStack;
};

// The trace actions that touched one glyph (not owned).
class TOTLFDebugActionList {
public:
  void Add(TOTLFDebugActionBase* aAction) { fItems.push_back(aAction); }
  void AddRange(const TOTLFDebugActionList& aOther) { fItems.insert(fItems.end(), aOther.fItems.begin(), aOther.fItems.end()); }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TOTLFDebugActionBase* Items(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  TOTLFDebugActionBase* Last() const { return fItems.empty() ? nullptr : fItems.back(); }
  // An action of the list has the node's number.
  bool Involve(const TOTLFDebugBase* aNode) const;

private:
  std::vector<TOTLFDebugActionBase*> fItems;
};

}  // namespace vc
