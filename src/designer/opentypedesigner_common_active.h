#pragma once
// The editing state behind a lookup page of the OpenType designer.
//
// The designer edits one subtable of one lookup of its working copy of the
// feature set at a time. A state object knows which lookup and subtable are
// bound, which item of the subtable is selected and at which design-space
// layer (a master or an interpolated location) values are shown. A page
// never edits the model for what it shows itself: it calls an operation of
// its state, which edits the working copy and records change flags. The
// page's refresh then reads RequiredUpdatesUI (and the subclass's own set),
// refreshes the controls those flags name and calls ClearChanges, also when
// the refresh fails. Operations only ever add flags.
//
// Lookups, subtables, items, classes and glyphs are borrowed from the
// working copy: the designer calls SetLookup(nullptr) (or binds another
// lookup) before it frees a lookup or subtable a state is bound to.
//
// TFeatureSetPosition locates a place of the feature set from a node of the
// shaping trace or of the where-used explorer, so that the designer can
// select it in its tree and bind the matching state.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "layout/otlf_featureset_lookups.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractFeatureSetObject;
class TBaseLayer;
class TBaseLayerInstance;
class TFontMaster;
class TGlyphClass;
class TGlyphContainer;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureVariation;
class TOTLFDebugBase;
class TOTLFExplorerBase;

// Refresh requests of the parts every lookup page shares; bit n is the
// member of ordinal n.
enum class TCommonDataChange : uint8_t {
  cdcRepaintEditArea,     // 1: repaint the visual editing area
  cdcRebuildSubTableList, // 2: refill the subtable chooser
  cdcInvalidateTree,      // 4: refresh the feature tree's captions
  cdcFlags,               // 8: show the lookup flags
  cdcFilterClass,         // 16: show the mark filtering class
  cdcRebuildFilterClass,  // 32: refill the mark filtering choice
};
using TCommonDataChanges = TSet<TCommonDataChange>;

// Signed 16-bit design values: a drag or a typed value stops at the limits.
int16_t ClampInt16(int aValue);

// The list pages' selections: an index into a list, -1 for none.
// Deletes the entry at aSelected (nothing when negative or outside) and
// answers the selection after: the same index, or the new last one when the
// last was deleted (-1 once the list is empty).
template <class TList>
int32_t DeleteListEntry(TList& aList, int32_t aSelected) {
  if (aSelected < 0 || aSelected >= aList.Count()) return aSelected;
  aList.Delete(aSelected);
  return aSelected < aList.Count() ? aSelected : aList.Count() - 1;
}
// Moves the entry at aIndex one place towards the start (aUp) or the end
// and answers where it went; aIndex and its neighbour must exist.
template <class TList>
int32_t MoveListEntry(TList& aList, int32_t aIndex, bool aUp) {
  const int32_t target = aUp ? aIndex - 1 : aIndex + 1;
  aList.Move(aIndex, target);
  return target;
}
// The backtrack list is stored nearest-first and shown in reading order:
// display position d is stored index count - 1 - d (-1 stays -1).
inline int32_t ReverseBackTrackIndex(int32_t aCount, int32_t aIndex) {
  return aIndex < 0 ? -1 : aCount - aIndex - 1;
}
// The class's first glyph; nullptr for a class without glyphs or no class.
TGlyphContainer* PrimaryGlyphOf(const TGlyphClass* aClass);
// "/" and the name of the class's first glyph; empty for a class without
// glyphs or no class.
std::string PrimaryGlyphPreview(const TGlyphClass* aClass);

class TActiveData : public TObjectEx {
public:
  // A state showing values at aLayer (which may be nullptr: no layer yet);
  // nothing bound, no change flag set.
  explicit TActiveData(TBaseLayer* aLayer);
  ~TActiveData() override;
  TActiveData(const TActiveData&) = delete;
  TActiveData& operator=(const TActiveData&) = delete;

  // A lookup is bound.
  bool Valid() const { return fLookup != nullptr; }
  TCommonDataChanges RequiredUpdatesUI() const { return fRequiredUpdatesUI; }
  TAbstractFeatureSetLookup* Lookup() const { return fLookup; }
  TAbstractFeatureSetLookupSub* LookupSub() const { return fLookupSub; }
  // The designer's layer values are shown at (nullptr when none).
  TBaseLayer* BaseLayer() const;
  // The objects the page has multi-selected, not owned; filled by the page
  // and consumed (emptied) by SelectionDelete.
  std::vector<TAbstractFeatureSetObject*>& Selection() { return fSelection; }

  // The bound lookup's flag word; requires a bound lookup.
  TOTLFLookupFlags GetFlags() const;
  TOTLFLookupFlags Flags() const { return GetFlags(); }
  // When aValue differs from the lookup's word: cdcRepaintEditArea and
  // cdcFlags, and the lookup takes it. Requires a bound lookup.
  virtual void SetFlags(TOTLFLookupFlags aValue);
  // The lookup's mark filtering class; requires a bound lookup.
  TGlyphClass* GetFilterClass() const;
  TGlyphClass* FilterClass() const { return GetFilterClass(); }
  // When aClass differs from the lookup's: cdcFilterClass, and the lookup
  // takes it (its setter keeps flag bit 4 in step). Requires a bound lookup.
  void SetFilterClass(TGlyphClass* aClass);

  // Empties the common set; subclasses empty their own too.
  virtual void ClearChanges();
  // cdcRepaintEditArea, cdcInvalidateTree, cdcFlags, cdcRebuildFilterClass;
  // subclasses then select the first item of the subtable (none without a
  // subtable of their kind).
  virtual void Init();
  // Values are shown at aLayer from now on; subclasses rebuild their
  // instances.
  virtual void UpdateTuple(TBaseLayer* aLayer);
  // The GPOS states give the selected item its own layer for aMaster (add)
  // or take it away (delete); the others do nothing.
  virtual void AddLayer(TFontMaster* aMaster);
  virtual void DeleteLayer(TFontMaster* aMaster);
  // The glyph-name sequence ("/a/b") the preview shows for the selection;
  // the base: empty.
  virtual std::string SelectionToPreviewText();
  // Removes every object of Selection from the subtable and empties
  // Selection; the base removes nothing.
  virtual void SelectionDelete();

  // Binds aLookup (nullptr: none) and calls Invalidate.
  void SetLookup(TAbstractFeatureSetLookup* aLookup);
  // cdcRebuildSubTableList; binds the lookup's first subtable (none for a
  // lookup without subtables or no lookup), then Init.
  void Invalidate();
  // Binds aLookupSub and calls Init.
  void SetLookupSub(TAbstractFeatureSetLookupSub* aLookupSub);
  // Binds both and calls Init (no cdcRebuildSubTableList).
  void SetSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aLookupSub);
  // Empties the bound subtable (its Clear) and calls Init; nothing is
  // emptied without a subtable.
  void ClearLookupSub();
  void ForceInvalidateTree() { Include(TCommonDataChange::cdcInvalidateTree); }
  void ForceRepaint() { Include(TCommonDataChange::cdcRepaintEditArea); }

protected:
  void Include(TCommonDataChange aChange) { fRequiredUpdatesUI.Include(aChange); }
  // The bound lookup is set and its right-to-left bit is set.
  bool RightToLeft() const;
  // The bound subtable when it is an instance of T (or derived); nullptr
  // without lookup.
  template <class T>
  T* SubTableAs() const {
    return fLookup ? dynamic_cast<T*>(fLookupSub) : nullptr;
  }
  // The designer's layer as a master, or nullptr for a location.
  TFontMaster* CurrentMaster() const;

  TCommonDataChanges fRequiredUpdatesUI;
  TAbstractFeatureSetLookup* fLookup = nullptr;
  TAbstractFeatureSetLookupSub* fLookupSub = nullptr;
  std::unique_ptr<TBaseLayerInstance> fBaseLayerInstance;
  std::vector<TAbstractFeatureSetObject*> fSelection;
};

// A place of the feature set; every reference nullptr when empty. Owns
// nothing.
struct TFeatureSetPosition {
  TOpenTypeFeatureScript* Script = nullptr;
  TOpenTypeFeatureLanguage* Language = nullptr;
  TOpenTypeFeature* Feature = nullptr;
  TAbstractFeatureSetLookup* Lookup = nullptr;
  TAbstractFeatureSetLookupSub* LookupSub = nullptr;
  TOpenTypeFeatureVariation* Variation = nullptr;

  void Clear() { *this = TFeatureSetPosition(); }
};

// From a node of the shaping trace, walking to the root: the nearest lookup
// node gives Lookup, a subtable node gives LookupSub only below every
// lookup node; variation, feature (its target feature, else its source)
// and the trace root (script and language of the segment) are taken at
// every node of theirs, so nodes nearer the root overwrite nearer ones.
// aPosition is cleared first; a null node leaves it empty.
void FillFeatureSetPosition(TFeatureSetPosition& aPosition, const TOTLFDebugBase* aNode);
// From a node of the where-used explorer, walking to the root: explorer
// lookup nodes give Lookup, subtable nodes LookupSub; the rest stays empty.
void FillFeatureSetPosition(TFeatureSetPosition& aPosition, const TOTLFExplorerBase* aNode);

}  // namespace vc
