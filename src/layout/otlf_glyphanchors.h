#pragma once
// The font-wide store of glyph anchors.
//
// Anchors belong to glyphs, not to lookups: every mark-to-base,
// mark-to-ligature, mark-to-mark and cursive subtable reads the same glyph
// anchors. The feature set owns one TGlyphAnchors: one TAnchorContainer per
// glyph that has anchors, each with a TVarAnchorSetList holding one
// TVarAnchorSet per anchor class and side (base or mark; entry or exit for
// the cursive class), each with its per-master layers (TVarAnchorLayers).
// Design-helper and smart layers keep free-standing set lists that resolve
// classes through the feature set given to them.
//
// Streams refer to classes by id (-1 the cursive class) and to glyphs and
// masters by index: the class list's ids must be current (RebuildIds). The
// clipboard ("universal") forms carry class names and design locations so
// that a glyph's anchors can travel between fonts.
//
// The store also carries the auto-attachment operations (copying the
// anchors of a composite's components into the composite, offset to where
// each component sits) and the anchor editing helpers of the glyph editor.
//
// Readers check every count, index and id before they use it and raise
// EReadException on damaged data; they read into scratch objects and change
// the store only after a complete read.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/font_data_types_geometry.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"

namespace vc {

class TAnchorContainer;
class TAnchorSelection;
class TBaseGlyphLayer;
class TGlyphAnchors;
class TGlyphContainer;
class TVarAnchorSetList;

enum class TAnchorType : uint8_t { atEntry, atExit, atBase, atMark };

// The anchors of one glyph for one class and side, per master.
class TVarAnchorSet : public TObjectEx {
public:
  VC_POOLED_OBJECT(TVarAnchorSet)

  // A set without layers, for the parent list's feature set.
  TVarAnchorSet(TVarAnchorSetList* aParent, TAnchorClass* aAnchorClass, bool aMark);
  TVarAnchorSet(const TVarAnchorSet&) = delete;
  TVarAnchorSet& operator=(const TVarAnchorSet&) = delete;
  ~TVarAnchorSet() override;

  TVarAnchorSetList* Parent() const { return fParent; }
  bool Mark() const { return fMark; }
  TVarAnchorLayers& AnchorsLayers() const { return *fAnchorsLayers; }
  TAnchorClass* AnchorClass() const { return fAnchorClass; }
  void SetAnchorClass(TAnchorClass* aClass) { fAnchorClass = aClass; }
  // Exchanges the layer sets of the two sets (both of one feature set).
  void SwapLayers(TVarAnchorSet& aOther) { fAnchorsLayers.swap(aOther.fAnchorsLayers); }

  // Cursive class: atEntry for the mark side, else atExit; any other
  // class atMark or atBase.
  TAnchorType AnchorType() const;
  // "Entry", "Exit", "Base" or "Mark".
  std::string AnchorClassTypeName() const;
  // Slot aIndex of the layer of aLayer; none without such a layer. Raises
  // EListError for an index outside that layer's list.
  TOTGPOSAnchor* FindAnchor(int aIndex, const TBaseLayer* aLayer) const;
  // For a base set of a glyph used as a ligature, its ligature component
  // count in use; otherwise 1.
  int UsedAnchorCount() const;
  // int32 class id, byte mark flag, the layers' project form.
  void SaveToProjectStream(TStream& aStream) const;

private:
  friend class TVarAnchorSetList;
  TVarAnchorSetList* fParent;
  bool fMark;
  std::unique_ptr<TVarAnchorLayers> fAnchorsLayers;
  TAnchorClass* fAnchorClass;
};

// The anchor sets of one glyph (or of a free-standing layer): at most one
// set per class and side.
class TVarAnchorSetList : public TObjectEx {
public:
  VC_POOLED_OBJECT(TVarAnchorSetList)

  // A list inside aParent (which gives it the feature set).
  explicit TVarAnchorSetList(TAnchorContainer* aParent);
  // A free-standing list resolving classes through aFeatureSet.
  explicit TVarAnchorSetList(TOpenTypeFeatureSet* aFeatureSet);
  TVarAnchorSetList(const TVarAnchorSetList&) = delete;
  TVarAnchorSetList& operator=(const TVarAnchorSetList&) = delete;
  ~TVarAnchorSetList() override;

  TAnchorContainer* Parent() const { return fParent; }
  TOpenTypeFeatureSet* GetFeatureSet() const;
  void SetFeatureSet(TOpenTypeFeatureSet* aFeatureSet) { fFeatureSet = aFeatureSet; }
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError "List index out of bounds (%d)" outside the list.
  TVarAnchorSet& Items(int aIndex) const;
  // Removes and frees the set at aIndex.
  void Delete(int aIndex);

  // The set of that very class object and side, or none.
  TVarAnchorSet* FindAnchorSet(const TAnchorClass* aAnchorClass, bool aMark) const;
  // The same, appending a new empty set when missing.
  TVarAnchorSet* ForceAnchorSet(TAnchorClass* aAnchorClass, bool aMark);

  // Replaces the sets by copies of aSource's; classes are resolved by name
  // in this list's feature set (missing ones created there), masters by
  // position.
  void Assign(const TVarAnchorSetList& aSource);
  // As Assign without clearing: an existing set takes the source's layers.
  void Merge(const TVarAnchorSetList& aSource);
  // From the last set to the first: compacts the layers and drops sets left
  // without layers.
  void Compact();
  void DeleteClassReferences(const TAnchorClass* aClass);
  // Removes every set's layer of aBaseLayer, then compacts.
  void DeleteLayer(const TBaseLayer* aBaseLayer);
  void DeleteMaster(const TFontMaster* aFontMaster);
  void DeleteVarLayers();
  void ForceDefault(TFontMaster* aMaster);
  void ForceIntersections();
  void ClearInternalFlags();
  void ClearReferences();
  bool HasMarkAnchors() const;
  // Stable, by ascending class id (the cursive class, -1, first).
  void SortByAnchorClass();

  // int32 count, then the sets' project form.
  void SaveToProjectStream(TStream& aStream) const;
  // Reads the sets (classes by id through aGlyphAnchors) and replaces the
  // layers of each named set; sets not named stay. Raises EReadException
  // on damaged data, the list unchanged then.
  void LoadFromStreamVL14(TStream& aStream, const TGlyphAnchors& aGlyphAnchors);

private:
  friend class TGlyphAnchors;
  TVarAnchorSet* FindOrAdd(TAnchorClass* aAnchorClass, bool aMark, bool& aAdded);
  // Takes aSource's sets over (this list has none), leaving it empty.
  void TakeSets(TVarAnchorSetList& aSource);
  // The class of this list's feature set standing for aSource's class.
  TAnchorClass* ResolveClass(const TAnchorClass* aSource) const;
  void CopyFrom(const TVarAnchorSetList& aSource);

  TAnchorContainer* fParent = nullptr;
  TOpenTypeFeatureSet* fFeatureSet = nullptr;
  TPoolVector<std::unique_ptr<TVarAnchorSet>> fItems;
};

// A list of sets that does not own them (entries may be none).
class TVarAnchorSetRefList {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  TVarAnchorSet* Items(int aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  void Add(TVarAnchorSet* aSet) { fItems.push_back(aSet); }
  // Same length and, position by position, both absent or both present
  // with layers that answer SameEx.
  bool SameEx(const TVarAnchorSetRefList& aOther) const;

private:
  std::vector<TVarAnchorSet*> fItems;
};

// The anchors of one glyph.
class TAnchorContainer : public TObjectEx {
public:
  VC_POOLED_OBJECT(TAnchorContainer)

  TAnchorContainer(TOpenTypeFeatureSet* aFeatureSet, TGlyphContainer* aGlyph);
  ~TAnchorContainer() override;
  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  TGlyphContainer* Glyph() const { return fGlyph; }
  TVarAnchorSetList& VarAnchorSetList() const { return *fVarAnchorSetList; }

private:
  TOpenTypeFeatureSet* fFeatureSet;
  TGlyphContainer* fGlyph;
  std::unique_ptr<TVarAnchorSetList> fVarAnchorSetList;
};

class TGlyphAnchors : public TObjectEx {
public:
  explicit TGlyphAnchors(TOpenTypeFeatureSet* aFeatureSet);
  TGlyphAnchors(const TGlyphAnchors&) = delete;
  TGlyphAnchors& operator=(const TGlyphAnchors&) = delete;
  ~TGlyphAnchors() override;

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError "List index out of bounds (%d)" outside the list.
  TAnchorContainer& Items(int aIndex) const;
  void Clear();

  // The class of that id: -1 the cursive class, else the class at that
  // position of the feature set's class list (EListError outside it).
  TAnchorClass* ClassById(int aId) const;
  // The same for an id read from a stream: EReadException when it names
  // no class.
  TAnchorClass* StoredClass(int32_t aId) const;

  // ---- containers
  TAnchorContainer* ByGlyph(const TGlyphContainer* aGlyph) const;
  bool FindByGlyph(const TGlyphContainer* aGlyph, TVarAnchorSetList*& aVarAnchorSetList) const;
  TVarAnchorSetList& ForceByGlyph(TGlyphContainer* aGlyph);
  void DeleteByGlyph(const TGlyphContainer* aGlyph);
  // Removes the containers of glyphs whose state holds gsDeletePending.
  void DeleteMarkedGlyphs();
  // The position of aGlyph's container, -1 when it has none.
  int IndexOfGlyph(const TGlyphContainer* aGlyph) const;
  // Moves one container (both indexes clamped to the list).
  void MoveContainer(int aCurIndex, int aNewIndex);

  // ---- sets
  TVarAnchorSet* FindAnchorSet(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark) const;
  // The set of the layer's glyph, the class by id (none for an id that
  // names no class).
  TVarAnchorSet* FindAnchorSet(const TBaseGlyphLayer& aGlyphLayer, int aAnchorClassId, bool aMark) const;
  TVarAnchorSet* FindAnchorSetBase(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass) const {
    return FindAnchorSet(aGlyph, aAnchorClass, false);
  }
  TVarAnchorSet* FindAnchorSetMark(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass) const {
    return FindAnchorSet(aGlyph, aAnchorClass, true);
  }
  TVarAnchorSet* FindAnchorSetEntry(const TGlyphContainer* aGlyph) const;
  TVarAnchorSet* FindAnchorSetExit(const TGlyphContainer* aGlyph) const;
  TVarAnchorSet* ForceAnchorSet(TGlyphContainer* aGlyph, TAnchorClass* aAnchorClass, bool aMark);
  TVarAnchorSet* ForceAnchorSetEntry(TGlyphContainer* aGlyph);
  TVarAnchorSet* ForceAnchorSetExit(TGlyphContainer* aGlyph);

  // ---- anchors (a layer or master given as none means the font's default
  // master)
  // The slot's anchor (null ones too) of the set's layer of aLayer; none
  // when any step is missing or the slot lies outside the list.
  TOTGPOSAnchor* FindAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                            int aComponentIndex, const TBaseLayer* aLayer) const;
  TOTGPOSAnchor* FindAnchor(const TGlyphContainer* aGlyph, int aAnchorClassId, bool aMark, int aComponentIndex,
                            const TBaseLayer* aLayer) const;
  TOTGPOSAnchorList* FindBaseAnchors(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass,
                                     const TBaseLayer* aLayer) const;
  TOTGPOSAnchor* FindEntry(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer) const;
  TOTGPOSAnchor* FindExit(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer) const;
  // Forces container, set, the master's layer (not interpolated) and the
  // slot; answers the anchor, now set.
  TOTGPOSAnchor* ForceAnchor(TGlyphContainer* aGlyph, TAnchorClass* aAnchorClass, bool aMark, int aComponentIndex,
                             TFontMaster* aMaster);
  // The same for the layer's glyph and master (FontException when the
  // layer is not a master's or has no glyph of this font).
  TOTGPOSAnchor* ForceAnchor(const TBaseGlyphLayer& aGlyphLayer, TAnchorClass* aAnchorClass, bool aMark,
                             int aComponentIndex);
  TOTGPOSAnchorList& ForceAnchors(TGlyphContainer* aGlyph, TAnchorClass* aAnchorClass, bool aMark,
                                  TFontMaster* aMaster);
  TOTGPOSAnchor* ForceEntry(TGlyphContainer* aGlyph, TFontMaster* aLayer);
  TOTGPOSAnchor* ForceExit(TGlyphContainer* aGlyph, TFontMaster* aLayer);
  // Makes the slot null, compacts the glyph's anchors and tells the glyph;
  // nothing when the set or its layer of aActiveLayer is missing.
  void DeleteAnchor(TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark, int aComponentIndex,
                    const TBaseLayer* aActiveLayer);
  // The anchors of the set at aLayer, or an empty instance when the glyph
  // has no such set. The caller frees it.
  std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededEx(const TGlyphContainer* aGlyph,
                                                            const TAnchorClass* aAnchorClass, bool aMark,
                                                            TBaseLayer* aLayer) const;
  std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededEntry(const TGlyphContainer* aGlyph,
                                                               TBaseLayer* aLayer) const;
  std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededExit(const TGlyphContainer* aGlyph,
                                                              TBaseLayer* aLayer) const;

  // ---- queries
  bool GlyphHasMarkAnchors(const TGlyphContainer* aGlyph) const;
  // Every master with a layer in one of the glyph's sets, each once.
  void CollectMasters(const TGlyphContainer* aGlyph, std::vector<TFontMaster*>& aFontMasters) const;

  // ---- class maintenance
  // Every set list drops its sets of aClass, then CompactAll.
  void DeleteClassReferences(const TAnchorClass* aClass);
  // Sets of aAnchorClassFrom take aAnchorClassTo; per glyph and side only
  // the first set of aAnchorClassTo met walking backwards stays.
  void ReplaceAnchorClass(const TAnchorClass* aAnchorClassFrom, TAnchorClass* aAnchorClassTo);

  // ---- master maintenance
  void DeleteMaster(const TFontMaster* aFontMaster);
  void DeleteVarLayers();
  void ForceDefault(TFontMaster* aMaster);
  void ForceIntersections();
  void Reinterpolate(TFontMaster* aFontMaster);
  // Copies aSource's anchors at aSrcMaster into master aDstMaster of this
  // font, matching glyphs by name and classes by name (missing classes are
  // created); every existing set gets a layer for aDstMaster.
  void ImportMaster(TFontMaster* aDstMaster, const TGlyphAnchors& aSource, TFontMaster* aSrcMaster);

  // From the last container to the first: compacts the set lists and drops
  // containers left without sets.
  void CompactAll();
  void ClearInternalFlags();
  void ClearReferences();
  void ReferenceAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                       int aComponentIndex);

  // Replaces the store by copies of aSource's, glyphs matched by index
  // (EListError for an index this font lacks).
  void Assign(const TGlyphAnchors& aSource);
  // Merges aSource's containers into this store, glyphs by index.
  void Merge(const TGlyphAnchors& aSource);
  // Containers by ascending glyph index, each set list by class id.
  void SortEx();

  // ---- streams
  // int32 container count; per container int32 glyph index and the set
  // list's project form.
  void SaveToProjectStream(TStream& aStream) const;
  // Replaces the store by the stored one (all or nothing).
  void LoadFromStreamVL14(TStream& aStream);
  // The records of glyphs marked gsDeletePending (count filled in after).
  void SaveToUndoStream(TStream& aStream) const;
  // Gives the named glyphs their stored sets back; other anchors stay.
  void LoadFromUndoStream(TStream& aStream);
  // Per set whose layers' masters are (partly) marked for deletion: glyph
  // index and the set's project form (count filled in after).
  void SaveToUndoStreamMasters(TStream& aStream) const;
  void LoadFromUndoStreamMasters(TStream& aStream);
  // The glyph's sets with class names and master locations.
  void SaveToUniversalStream(TStream& aStream, const TGlyphContainer* aGlyph) const;
  // Replaces the glyph's anchors by the stored ones (scaled by aScale);
  // missing classes and masters are created in this font. On damaged data
  // raises EReadException and leaves the glyph's anchors as they were.
  void LoadFromUniversalStream(TStream& aStream, TGlyphContainer* aGlyph, double aScale);
  // The glyph's sets at aBaseLayer only (interpolated where needed).
  void SaveToUniversalStreamInstance(TStream& aStream, const TGlyphContainer* aGlyph, TBaseLayer* aBaseLayer) const;
  // Replaces the glyph's anchors at aBaseLayer by the stored ones.
  void LoadFromUniversalStreamInstance(TStream& aStream, TGlyphContainer* aGlyph, double aScale,
                                       TBaseLayer* aBaseLayer);

  // ---- auto-attachment
  // Copies the component's base anchors at aMaster into the composite's
  // slots aComponentIndex + i, offset by (aOffsetX, aOffsetY).
  void AssignKnownBaseMarks(const TGlyphContainer* aGlyphFrom, TGlyphContainer* aGlyphTo, int aComponentIndex,
                            double aOffsetX, double aOffsetY, TFontMaster* aMaster);
  // Copies the component's entry (exit) anchor at aLayer into the
  // composite's, offset.
  void AssignKnownCursiveEntry(const TGlyphContainer* aGlyphFrom, TGlyphContainer* aGlyphTo, double aOffsetX,
                               double aOffsetY, TFontMaster* aLayer);
  void AssignKnownCursiveExit(const TGlyphContainer* aGlyphFrom, TGlyphContainer* aGlyphTo, double aOffsetX,
                              double aOffsetY, TFontMaster* aLayer);
  // For every master of aMasters: where the mark attaches to the
  // composite's base anchor of aAnchorClass in slot aComponentIndex, the
  // mark's own base anchors are copied into the composite's slot
  // aComponentIndex, offset to that place.
  void AssignKnownMarkMarksCool(const TGlyphContainer* aGlyphFrom, TGlyphContainer* aGlyphTo,
                                const TAnchorClass* aAnchorClass, int aComponentIndex,
                                const std::vector<TFontMaster*>& aMasters);
  // The most important class the mark has a mark set of and the base a base
  // set of; none when they share none. Compacts both glyphs' sets.
  TAnchorClass* GetBestMarkAnchorClass(const TGlyphContainer* aGlyphBase, const TGlyphContainer* aGlyphMark);
  // For a glyph with base and mark sets: the first base class that also has
  // a mark set (else the last base class and no mark class).
  TMarkAnchorClasses GetMarkAnchorClassesFallback(const TGlyphContainer* aGlyph) const;
  void LockAnchors(const TGlyphContainer* aGlyph, bool aLock);
  // Makes null every anchor inherited before the current pass, then
  // compacts the glyph's anchors.
  void RemoveInheritedAnchors(const TGlyphContainer* aGlyph);
  // Transforms the glyph's anchors at aLayer with the outline: only
  // auto-attached ones while an auto-attach glyph's linked metrics are
  // processed, else every unlocked one.
  void TransMatrix(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer, const TCM& aMatrix);
  // Whether a set anchor of the layer's glyph at its base layer lies inside
  // aRect (edges included; the rectangle is normalised first); with
  // aAnchors every such anchor is selected there (emptied first).
  bool AnchorsInRectangle(const TBaseGlyphLayer& aGlyphLayer, const TRect& aRect, TAnchorSelection* aAnchors) const;
  // Removes from aSelection every item whose anchor in aLayer is absent or
  // null.
  void ValidateSelection(const TGlyphContainer* aGlyph, TAnchorSelection& aSelection,
                         const TBaseLayer* aLayer) const;

private:
  TFontMaster* MasterOrDefault(TFontMaster* aMaster) const;
  const TBaseLayer* LayerOrDefault(const TBaseLayer* aLayer) const;
  TGlyphContainer* GlyphAt(int aIndex) const;
  TGlyphContainer* GlyphOfLayer(const TBaseGlyphLayer& aGlyphLayer) const;
  TAnchorClassList& Classes() const;
  TAnchorContainer* AddContainer(TGlyphContainer* aGlyph);
  void DeleteContainerAt(int aIndex);
  // Copies aSource into aTarget (used-by mark on the source, target
  // unlocked, copied, moved, marked auto-attached).
  static void CopyInto(TOTGPOSAnchor& aSource, TOTGPOSAnchor& aTarget, double aOffsetX, double aOffsetY);
  void AssignKnownCursive(const TGlyphContainer* aGlyphFrom, TGlyphContainer* aGlyphTo, double aOffsetX,
                          double aOffsetY, TFontMaster* aLayer, bool aEntry);

  TOpenTypeFeatureSet* fFeatureSet;
  std::vector<std::unique_ptr<TAnchorContainer>> fItems;
  // Its nodes come from the small-block pools (one per glyph with anchors).
  std::unordered_map<const TGlyphContainer*, TAnchorContainer*, std::hash<const TGlyphContainer*>,
                     std::equal_to<const TGlyphContainer*>,
                     TPoolAllocator<std::pair<const TGlyphContainer* const, TAnchorContainer*>>>
      fByGlyph;
};

}  // namespace vc
