#pragma once
// The categories that select glyphs by a property of the glyph: all glyphs,
// components, use and mapping, colour, export options, tags and the
// troubleshooting section; and the almost-all-glyphs category that the
// composite-member picker executes standalone. The outline kinds are in
// category_glyphs_simple.h, the OpenType classes in
// category_glyphs_glyphtype.h.
//
// Categories that hang together make their children in their constructors:
// the outline-kind node the kinds and "Components", "Components" its five
// children, "Color" "COLR" (with "Member") and "SVG", "Export" its three
// options, "Tags" "No Tag", 256 tag places and "Custom", "Troubleshooting"
// its four checks.

#include <array>
#include <memory>
#include <string>
#include <unordered_set>

#include "model/export_glyph_filter.h"
#include "model/glyph_container_list.h"
#include "views/categories.h"

namespace vc {

class TAnchorClass;
class TTagEntry;

// "Glyphs": every glyph; the default category.
class TAllGlyphCategory : public TExecutableCategory {
public:
  TAllGlyphCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsGlyph(TGlyphContainer*, bool&) override { return true; }
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "Glyphs"; }
};

// Never shown: holds the four outline kinds, then "Components".
class TGlyphTypeVirtualCategory : public TVirtualCategory {
public:
  TGlyphTypeVirtualCategory(TAbstractCategory* aParent, TCategoryManager* aManager);

protected:
  std::string GetName() const override { return "TGlyphTypeVirtualCategory"; }
};

// "Components": path components (names beginning "_corner.", "_cap.",
// "_segment.") and smart components (a smart layer); shown with a count.
class TComponentsCategory : public TExecutableCategory {
public:
  TComponentsCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "Components"; }
  bool GetVisible() const override { return fCount > 0; }
};

// "Corner", "Cap", "Segment": names beginning with the prefix
// (case-sensitive).
class TPathComponentTypeCategory : public TExecutableCategory {
public:
  TPathComponentTypeCategory(TAbstractCategory* aParent, TCategoryManager* aManager, const std::string& aPrefix,
                             const std::string& aDisplayName);
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return fDisplayName; }
  bool GetVisible() const override { return fCount > 0; }

private:
  std::string fPrefix;
  std::string fDisplayName;
};

// "Smart": glyphs with a smart layer.
class TSmartComponentsCategory : public TExecutableCategory {
public:
  using TExecutableCategory::TExecutableCategory;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "Smart"; }
  bool GetVisible() const override { return fCount > 0; }
};

// "Used By": a layer with path decorations, or a layer (or its background)
// placing a glyph that has a smart layer.
class TComponentUsersCategory : public TExecutableCategory {
public:
  using TExecutableCategory::TExecutableCategory;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;

protected:
  std::string GetName() const override { return "Used By"; }
  bool GetVisible() const override { return fCount > 0; }
};

// "Auto Attach": a main outline with components and auto-attach set.
class TAutoAttachGlyphsCategory : public TExecutableCategory {
public:
  using TExecutableCategory::TExecutableCategory;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "Auto Attach"; }
  bool GetVisible() const override { return fCount > 0; }
};

// "Unused": glyphs not used (TGlyphContainer::IsUsed); a ".notdef" that is
// not the first glyph is never listed.
class TUnusedGlyphsCategory : public TExecutableCategory {
public:
  using TExecutableCategory::TExecutableCategory;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;

protected:
  std::string GetName() const override { return "Unused"; }
  bool GetVisible() const override { return fCount > 0; }
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  bool fFirstIsNotdef = false;
};

class TUnmappedGlyphsCategory : public TExecutableCategory {
public:
  using TExecutableCategory::TExecutableCategory;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "Unmapped"; }
};

class TMultiMappedGlyphsCategory : public TExecutableCategory {
public:
  using TExecutableCategory::TExecutableCategory;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "Multi Mapped"; }
};

// "Color": a COLR layer or a non-empty SVG document.
class TColorGlyphsCategory : public TExecutableCategory {
public:
  TColorGlyphsCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "Color"; }
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiColor; }
};

class TColorCOLRGlyphsCategory : public TExecutableCategory {
public:
  TColorCOLRGlyphsCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "COLR"; }
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiColor; }
};

// "Member" under "COLR": glyphs painted as a layer by some COLR glyph.
class TColorGlyphMembersCategory : public TExecutableCategory {
public:
  using TExecutableCategory::TExecutableCategory;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;

protected:
  std::string GetName() const override { return "Member"; }
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiColorMember; }
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  std::unordered_set<const TGlyphContainer*> fMembers;
};

class TColorSVGGlyphsCategory : public TExecutableCategory {
public:
  using TExecutableCategory::TExecutableCategory;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "SVG"; }
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiColor; }
};

// ---------------------------------------------------------------- export

// "Desktop" (eoDesktop), "Web" (eoWeb): the glyphs that export writes
// (TExportGlyphFilter: the option or eoAll, and while the application
// settings leave unused glyphs out, used or referenced by a kept table);
// the tree's drop target for the option (ExportTag).
class TExportCategory : public TExecutableCategory {
public:
  TExportCategory(TAbstractCategory* aParent, TCategoryManager* aManager, TGlyphExportOption aExportOption);
  TGlyphExportOption ExportOption() const { return fExportOption; }
  // 1, 2, 3 for eoNone, eoDesktop, eoWeb; 0 otherwise.
  int32_t ExportTag() const;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;

protected:
  std::string GetName() const override;
  // Both read the font's kept tables first (a new filter).
  void DoRecalculate(TFontContainer& aFontContainer) override;
  void DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) override;

private:
  TGlyphExportOption fExportOption;
  std::unique_ptr<TExportGlyphFilter> fFilter;
};

// "None": glyphs not exported; shown with a count.
class TExportNonCategory : public TExportCategory {
public:
  TExportNonCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "None"; }
  bool GetVisible() const override { return fCount > 0; }
};

// "Export": glyphs whose options lack eoNone; makes "Desktop", "Web", "None".
class TAllExportsCategory : public TDynamicParentCategory {
public:
  TAllExportsCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "Export"; }
};

// ---------------------------------------------------------------- tags

// The drop targets among the tag categories.
class TTagCategoryBase : public TExecutableCategory {
public:
  using TExecutableCategory::TExecutableCategory;
};

class TTagCategoryNone : public TTagCategoryBase {
public:
  using TTagCategoryBase::TTagCategoryBase;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "No Tag"; }
};

// One indexed tag, named by the description of the font's tag entry of its
// index; hidden while the font has no such entry.
class TTagCategory : public TTagCategoryBase {
public:
  TTagCategory(TAbstractCategory* aParent, TCategoryManager* aManager, int32_t aTagIndex);
  int32_t TagIndex() const { return fTagIndex; }
  TTagEntry* TagEntry() const { return fTagEntry; }
  void SetTagEntry(TTagEntry* aValue) { fTagEntry = aValue; }
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;

protected:
  std::string GetName() const override;
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiNone; }
  bool GetVisible() const override { return fTagEntry != nullptr; }
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  int32_t fTagIndex;
  TTagEntry* fTagEntry = nullptr;  // not owned
};

// "Custom": custom tags and indexes above 255; shown with a count.
class TTagCategoryCustom : public TExecutableCategory {
public:
  using TExecutableCategory::TExecutableCategory;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "Custom"; }
  bool GetVisible() const override { return fCount > 0; }
};

// "Tags": every tagged glyph. Its recalculation hands the font's tag
// entries to the 256 places and counts the glyphs per index once, which the
// places take over in the same pass instead of each walking the glyphs.
class TAllTagsCategory : public TExecutableCategory {
public:
  static constexpr int32_t kTagPlaces = 256;
  TAllTagsCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  // The glyphs tagged with index aTagIndex as counted by the recalculation
  // of pass aPassToken; -1 when that pass did not count them.
  int32_t IndexCount(int32_t aTagIndex, uint64_t aPassToken) const;

protected:
  std::string GetName() const override { return "Tags"; }
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  std::array<int32_t, kTagPlaces> fIndexCounts{};
  uint64_t fCountedPass = 0;
};

// ---------------------------------------------------------------- troubleshooting

// "Troubleshooting": shows no count and lists nothing itself; visible while
// a check is.
class TTroubleShootingSection : public TExecutableCategory {
public:
  TTroubleShootingSection(TAbstractCategory* aParent, TCategoryManager* aManager);

protected:
  std::string GetName() const override { return "Troubleshooting"; }
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiWarning; }
  bool GetVisible() const override { return SubCategories().Visible(); }
};

// A check: recalculated in every pass, shown with a count.
class TTroubleShootingCategory : public TDynamicChildCategory {
public:
  TTroubleShootingCategory(TAbstractCategory* aParent, TCategoryManager* aManager);

protected:
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiWarning; }
  bool GetVisible() const override { return fCount > 0; }
};

class TIncompleteCharsCategory : public TTroubleShootingCategory {
public:
  using TTroubleShootingCategory::TTroubleShootingCategory;
  bool AcceptsCharacter(TCharacterContainer* aChar, bool& aStop) override;

protected:
  std::string GetName() const override { return "Incomplete Characters"; }
};

class TInvalidCharsCategory : public TTroubleShootingCategory {
public:
  using TTroubleShootingCategory::TTroubleShootingCategory;
  bool AcceptsCharacter(TCharacterContainer* aChar, bool& aStop) override;

protected:
  std::string GetName() const override { return "Invalid Characters"; }
};

class TCompatibilityIssueCategory : public TTroubleShootingCategory {
public:
  using TTroubleShootingCategory::TTroubleShootingCategory;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "Compatibility Issues"; }
};

class TValidationIssueCategory : public TTroubleShootingCategory {
public:
  using TTroubleShootingCategory::TTroubleShootingCategory;
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override { return "Validation Issues"; }
};

// ---------------------------------------------------------------- almost all

struct TAnchorClassInfo {
  TAnchorClass* fClass = nullptr;
  bool fMark = false;
};

// Not in the tree: the composite-member picker's filtered glyph list. A
// glyph is listed when it is not hidden, carries the tag index TagIndex
// (when TagIndex >= -1; -1: no index tag), its name contains Filter ignoring
// case (when Filter is not empty) and it has an anchor set of the anchor
// class and side (when a class is given).
class TAlmostAllGlyphCategory : public TExecutableCategory {
public:
  TAlmostAllGlyphCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  const std::string& Filter() const { return fFilter; }
  void SetFilter(const std::string& aValue) { fFilter = aValue; }
  const TAnchorClassInfo& AnchorClassInfo() const { return fAnchorClassInfo; }
  void SetAnchorClassInfo(const TAnchorClassInfo& aValue) { fAnchorClassInfo = aValue; }
  int32_t TagIndex() const { return fTagIndex; }
  void SetTagIndex(int32_t aValue) { fTagIndex = aValue; }
  TGlyphContainerList& HiddenGlyphs() { return fHiddenGlyphs; }
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;

protected:
  std::string GetName() const override { return "Glyphs"; }
  void DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) override;
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  void PrepareHidden();

  std::string fFilter;
  TAnchorClassInfo fAnchorClassInfo;
  int32_t fTagIndex = -2;
  TGlyphContainerList fHiddenGlyphs;
  std::unordered_set<const TGlyphContainer*> fHiddenSet;  // fHiddenGlyphs while executing
};

}  // namespace vc
