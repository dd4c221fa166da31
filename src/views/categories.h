#pragma once
// The category model behind the font overview's tree: a manager owning a
// tree of categories ("Glyphs", "Unmapped", a Unicode block, a search, ...),
// the base classes every category derives from, how a category is named,
// counted, shown or hidden, how it fills a result set, and the recalculation
// passes that bring the tree up to date after the font changed.
//
// A pass (RecalculateCategories) visits the tree parent first. A category is
// due in an outline pass when it carries cfImplicitCalculateOutline and in a
// full pass when it carries either implicit flag; a due category whose input
// fingerprint (GetInputFingerprint) equals the one of its last
// recalculation keeps its count. The manager's shared fingerprints (glyph
// names, anchor classes, anchors data, scripts) are computed at most once
// per pass. Everything runs on the main thread.
//
// Categories whose membership of a glyph depends on that glyph alone
// (IsGlyphLocal) follow edits: the manager keeps each glyph's membership of
// them (one bit per category) and a pass given the glyphs a cycle of font
// events named (TCategoryGlyphChanges) visits only those glyphs, adjusting
// the counts of every such category in one walk. A full rebuild (opening a
// font, a font-wide change, a change of the tree) counts them all in one
// walk of the glyphs. The other categories recalculate as before.
//
// Children are made by their parent (AddChild) and owned by its child list;
// a category without parent (a standalone one) belongs to its creator.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TCharacterContainer;
class TFontContainer;
class TGlyphContainer;
class TGlyphListEx;
class TExecutableCategory;
class TResultSet;
class TAbstractCategory;
class TCategoryManager;
class TRootCategory;

enum class TCategoryFlag : uint8_t {
  cfVirtual,                   // a grouping node never shown itself
  cfExecutable,                // computes a count and rows
  cfExplicitCalculate,         // executing recalculates first
  cfImplicitCalculateOutline,  // due in every pass
  cfImplicitCalculateFull,     // due in full passes
  cfCanDisableGroups,
  cfCounter,                   // the display progress is the count
  cfShowProgress,              // the display progress is available/total
  cfDynamicParent,
  cfDynamicChild,
  cfSymbolMode,                // visible only for symbol fonts
  cfUnicodeMode,               // visible only for Unicode fonts
  cfDoNotLocalize,             // the display name is the name itself
};
using TCategoryFlags = TSet<TCategoryFlag>;

enum class TCategoryImageIndex : uint8_t {
  ciiNone, ciiDefault, ciiCharacter, ciiWarning, ciiUnicode, ciiSearch, ciiSymbol, cciTagPurple, cciTagRed,
  cciTagBlue, cciTagGreen, cciTagOrange, cciTypeAuto, cciTypeUnassigned, cciTypeSimple, cciTypeLigature,
  cciTypeMark, cciTypeComponent, ciiColor, ciiColorMember,
};

using TCategoryChanged = std::function<void(TCategoryManager* aSender, TAbstractCategory* aCategory)>;

// The combining step of the fingerprints: (a xor b) times the 64-bit golden
// ratio, wrapping.
constexpr uint64_t FingerprintCombine(uint64_t a, uint64_t b) { return (a ^ b) * 0x9E3779B97F4A7C15ull; }
// A fingerprint never 0 (0 means "no fingerprint").
constexpr uint64_t FingerprintNonZero(uint64_t a) { return a == 0 ? 1 : a; }
// The string hash of the fingerprints (FNV-1a 64 over the UTF-8 bytes).
uint64_t FingerprintText(const std::string& aText);
// An object's identity for the fingerprints: its address.
inline uint64_t FingerprintIdentity(const void* aObject) { return reinterpret_cast<uintptr_t>(aObject); }

// A category's children, in creation order; owns them.
class TCategoryList {
public:
  TCategoryList() = default;
  TCategoryList(const TCategoryList&) = delete;
  TCategoryList& operator=(const TCategoryList&) = delete;
  ~TCategoryList();

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  TAbstractCategory* Items(int32_t aIndex) const;
  TAbstractCategory* operator[](int32_t aIndex) const { return Items(aIndex); }
  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }
  // Any child is visible.
  bool Visible() const;
  // Frees aCategory (and its subtree) when it is listed here.
  void Remove(TAbstractCategory* aCategory);

private:
  friend class TAbstractCategory;
  void Add(std::unique_ptr<TAbstractCategory> aCategory);
  std::vector<TAbstractCategory*> fItems;  // owned
};

class TAbstractCategory : public TObjectEx {
public:
  // Both may be null for a standalone category that is only executed. The
  // new category is not listed anywhere: a parent lists the children it
  // makes with AddChild.
  TAbstractCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  ~TAbstractCategory() override;
  TAbstractCategory(const TAbstractCategory&) = delete;
  TAbstractCategory& operator=(const TAbstractCategory&) = delete;

  // Makes a child T(this, Manager(), aArgs...) and appends it to the
  // children.
  template <class T, class... A>
  T* AddChild(A&&... aArgs) {
    auto child = std::make_unique<T>(this, fManager, std::forward<A>(aArgs)...);
    T* result = child.get();
    fSubCategories.Add(std::move(child));
    return result;
  }

  TAbstractCategory* Parent() const { return fParent; }
  TCategoryList& SubCategories() { return fSubCategories; }
  const TCategoryList& SubCategories() const { return fSubCategories; }
  TCategoryManager* Manager() const { return fManager; }
  TCategoryFlags Properties() const { return fProperties; }
  void SetProperties(TCategoryFlags aValue) { fProperties = aValue; }
  bool IsDefaultCategory() const { return fIsDefaultCategory; }
  bool HasFingerprint() const { return fHasFingerprint; }
  uint64_t LastFingerprint() const { return fLastFingerprint; }
  // Unique among all categories made in this process (never reused).
  uint64_t Serial() const { return fSerial; }

  int32_t Count() const { return GetCount(); }
  std::string Name() const { return GetName(); }
  // Name itself with cfDoNotLocalize; otherwise its translation under
  // SnippetCategory() + "." + Name, Name being the default text.
  std::string DisplayName() const;
  // "FontCategories", then a dot and the names of the shown, named ancestors
  // below the root, outermost first.
  std::string SnippetCategory() const;
  // Empty unless executable; "p/m" or "p(u!)/m" with cfShowProgress; the
  // count with cfCounter; else empty.
  virtual std::string DisplayProgress() const;
  TCategoryImageIndex ImageIndex() const { return GetImageIndex(); }
  bool Visible() const { return GetVisible(); }

  // The result set's caption becomes DisplayName, then DoExecute.
  void Execute(TResultSet& aResultSet, TFontContainer& aFontContainer);
  void Recalculate(TFontContainer& aFontContainer) { DoRecalculate(aFontContainer); }
  // Fires the manager's OnChange with this category (when both exist).
  virtual void NeedExecute();
  // Available, undefined and total counts (all 0 in the base).
  virtual void GetProgress(int32_t& aProgress, int32_t& aUndefined, int32_t& aMax) const;
  // 0 (no fingerprint: always recalculated when due).
  virtual uint64_t GetInputFingerprint(TFontContainer& aFontContainer);

protected:
  virtual int32_t GetCount() const { return 0; }
  virtual std::string GetName() const;
  virtual TCategoryImageIndex GetImageIndex() const { return TCategoryImageIndex::ciiDefault; }
  virtual bool GetVisible() const { return fVisible; }
  virtual void DoExecute(TResultSet&, TFontContainer&) {}
  virtual void DoRecalculate(TFontContainer&) {}

  void Include(TCategoryFlag aFlag) { fProperties.Include(aFlag); }
  void Exclude(TCategoryFlag aFlag) { fProperties.Exclude(aFlag); }

  bool fIsDefaultCategory = false;
  bool fVisible = true;

private:
  friend class TCategoryManager;

  TAbstractCategory* fParent;   // not owned
  TCategoryManager* fManager;   // not owned
  TCategoryList fSubCategories;
  TCategoryFlags fProperties;
  uint64_t fLastFingerprint = 0;
  bool fHasFingerprint = false;
  uint64_t fSerial;
};

// The top of the tree.
class TRootCategory : public TAbstractCategory {
public:
  using TAbstractCategory::TAbstractCategory;
};

// A grouping node: the tree shows its children in its place.
class TVirtualCategory : public TAbstractCategory {
public:
  TVirtualCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
};

// A category that counts and lists glyphs and characters through its two
// predicates. Each predicate may set aStop to end its loop after the
// current element; the base predicates accept nothing and stop at once, so
// a category overriding only one skips the other list.
class TExecutableCategory : public TAbstractCategory {
public:
  TExecutableCategory(TAbstractCategory* aParent, TCategoryManager* aManager);

  virtual bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop);
  virtual bool AcceptsCharacter(TCharacterContainer* aChar, bool& aStop);
  // Whether the category lists glyphs only, each by a property of that
  // glyph alone (its name, outline, code points, tag, layers, flags), its
  // count being the number of glyphs accepted: the manager then keeps its
  // count by the glyphs that changed. False in the base.
  virtual bool IsGlyphLocal() const { return false; }

protected:
  int32_t GetCount() const override { return fCount; }
  // The visibility of the symbol and Unicode mode flags.
  void UpdateModeVisibility(TFontContainer& aFontContainer);
  // Recalculates first with cfExplicitCalculate; then a glyph row for every
  // accepted glyph (glyph order), a character row for every accepted
  // character (character-list order).
  void DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) override;
  // Visibility from the symbol/Unicode mode flags, then fCount := the
  // number of accepted glyphs and characters.
  void DoRecalculate(TFontContainer& aFontContainer) override;
  // The two loops of DoExecute and DoRecalculate: aGlyph for each accepted
  // glyph, then aChar for each accepted character (defined in the unit).
  template <class G, class C>
  void ForEachAccepted(TFontContainer& aFontContainer, const G& aGlyph, const C& aChar);

  int32_t fCount = 0;

private:
  friend class TCategoryManager;
};

class TDynamicParentCategory : public TExecutableCategory {
public:
  TDynamicParentCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
};

// Recalculated only through its parent: not due in full passes by itself.
class TDynamicChildCategory : public TExecutableCategory {
public:
  TDynamicChildCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
};

// The glyphs one or more cycles of font events named, gathered for the next
// pass: inserted and changed glyphs (outline, properties, tags) and deleted
// ones (only their identity is kept; they may be freed after the cycle).
// FontWide marks a change no glyph list describes: the next pass rebuilds.
class TCategoryGlyphChanges {
public:
  void AddTouched(const TGlyphListEx& aGlyphs);
  void AddTouched(TGlyphContainer* aGlyph);
  void AddDeleted(const TGlyphListEx& aGlyphs);
  void SetFontWide() { fFontWide = true; }
  bool FontWide() const { return fFontWide; }
  bool Empty() const { return !fFontWide && fTouched.empty() && fDeleted.empty(); }
  const std::vector<TGlyphContainer*>& Touched() const { return fTouched; }
  const std::unordered_set<const TGlyphContainer*>& Deleted() const { return fDeleted; }
  void Clear();

private:
  std::vector<TGlyphContainer*> fTouched;
  std::unordered_set<const TGlyphContainer*> fTouchedSet;
  std::unordered_set<const TGlyphContainer*> fDeleted;
  bool fFontWide = false;
};

class TCategoryManager : public TObjectEx {
public:
  TCategoryManager();
  ~TCategoryManager() override;
  TCategoryManager(const TCategoryManager&) = delete;
  TCategoryManager& operator=(const TCategoryManager&) = delete;

  TRootCategory* RootItem() const { return fRootItem.get(); }
  const TCategoryChanged& OnChange() const { return fOnChange; }
  void SetOnChange(TCategoryChanged aValue) { fOnChange = std::move(aValue); }
  // Called with every category a pass recalculates (for diagnostics).
  void SetOnRecalculated(std::function<void(TAbstractCategory*)> aValue) { fOnRecalculated = std::move(aValue); }
  uint64_t CurrentPassToken() const { return fCurrentPassToken; }
  // Whether the export categories count unused glyphs out, as the
  // application setting FontExportExcludeUnusedGlyphs does (true, its
  // default, until set).
  bool ExportExcludesUnused() const { return fExportExcludesUnused; }
  void SetExportExcludesUnused(bool aValue) { fExportExcludesUnused = aValue; }

  // One pass over the whole tree: an outline pass without aFull.
  void RecalculateCategories(TFontContainer& aFontContainer, bool aFull);
  // The same pass after the edits aChanges names: the glyph-local
  // categories visit only those glyphs (in an outline pass only the
  // outline-due ones; the others catch up in the next full pass). Rebuilds
  // in full when aChanges is font-wide, when no full pass built the glyphs'
  // memberships yet, or when the tree's glyph-local categories changed.
  void RecalculateCategories(TFontContainer& aFontContainer, bool aFull, const TCategoryGlyphChanges& aChanges);
  // Whether the last pass kept the glyph-local counts by the glyphs named
  // (true) or rebuilt them (false).
  bool LastPassWasIncremental() const { return fLastPassIncremental; }

  // The shared inputs of the categories' fingerprints, each computed at
  // most once per pass (never 0).
  uint64_t GetGlyphNamesFingerprint(TFontContainer& aFontContainer);
  uint64_t GetAnchorClassesFingerprint(TFontContainer& aFontContainer);
  uint64_t GetAnchorsDataFingerprint(TFontContainer& aFontContainer);
  uint64_t GetScriptEnumsFingerprint(TFontContainer& aFontContainer);

private:
  friend class TAbstractCategory;
  // aLocal: glyph-local categories are collected into fSeenLocal and left
  // to the membership table instead of recalculating.
  void Visit(TAbstractCategory& aCategory, TFontContainer& aFontContainer, bool aFull, bool aLocal);
  // Every glyph's membership of the fSeenLocal categories, and their
  // counts, in one walk.
  void RebuildLocal(TFontContainer& aFontContainer);
  // The glyph-local categories of the tree into fSeenLocal, tree order,
  // each marked due when it is due in this pass.
  void CollectLocal(TAbstractCategory& aCategory, bool aFull);
  bool IsTableCategory(const TAbstractCategory& aCategory) const;
  // The memberships of aGlyph in the due local categories brought up to
  // date, with their counts.
  void UpdateLocal(TGlyphContainer* aGlyph, uint64_t aDue);
  void DropLocal(const TGlyphContainer* aGlyph);

  struct TLocalEntry {
    TExecutableCategory* Category;
    uint64_t Serial;
    bool Due;
  };
  // At most this many glyph-local categories are kept by the table; any
  // further ones recalculate as the others do.
  static constexpr size_t kMaxLocal = 64;
  std::vector<TLocalEntry> fSeenLocal;          // of the current pass
  std::vector<uint64_t> fLocalSerials;          // the categories the table describes, by bit
  std::unordered_map<const TGlyphContainer*, uint64_t> fMembership;
  // Glyphs an outline pass updated for the outline-due categories only.
  std::unordered_set<TGlyphContainer*> fPendingFull;
  const TFontContainer* fLocalFont = nullptr;  // whose glyphs the table holds
  bool fLocalValid = false;
  bool fLastPassIncremental = false;

  std::unique_ptr<TRootCategory> fRootItem;
  TCategoryChanged fOnChange;
  std::function<void(TAbstractCategory*)> fOnRecalculated;
  uint64_t fCurrentPassToken = 0;
  bool fExportExcludesUnused = true;
  struct TCachedFingerprint {
    uint64_t Hash = 0;
    uint64_t Token = 0;
  };
  TCachedFingerprint fGlyphNamesHash, fAnchorClassesHash, fAnchorsDataHash, fScriptEnumsHash;
};

}  // namespace vc
