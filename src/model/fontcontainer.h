#pragma once
// One whole font in memory: the ordered, owning list of its glyphs (the
// glyph index of a glyph is its position), the character map and the
// font-wide collections, with update brackets and change events.
//
// Every change to a font happens inside an update bracket (BeginUpdate ...
// EndUpdate). Inside, changes only leave marks: change flags on the font and
// states on the glyphs. Deleted glyphs stay listed, marked gsDeletePending,
// until the outermost bracket ends; then they leave the list, the indexes are
// brought up to date, the derived data is recomputed and one cycle of events
// goes to the registered listeners (last registered first):
//   BeginDispatch, GlyphsDeleted, FontChanged, GlyphsInserted, GlyphsChanged,
//   GlyphPropertiesChanged, GlyphOutlineSelectionChanged, GlyphSyncSelection,
//   EndDispatch
// each event only when due. Afterwards every glyph state is cleared and the
// deleted glyphs and characters are freed.
//
// A font is used by one thread at a time; events are dispatched on the main
// thread only. Only the mutation depth (BeginMutation ... EndMutation, held
// by a worker that transforms a font on screen) is read across threads.
//
// The members are told by topic, one source each: fontcontainer.cpp
// (construction, identity counters, glyph sets and the name dictionary),
// fontcontainer_events.cpp (brackets and events), fontcontainer_characters
// .cpp (the character map and symbol encoding), fontcontainer_glyphs.cpp
// (inserting, moving, deleting and finding glyphs).

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/fontglobalmetrics.h"
#include "fontdata/glyph_tags.h"
#include "layout/otlf_featureset.h"
#include "model/character_container.h"
#include "model/gasp_ranges.h"
#include "model/glyphcontainer.h"
#include "model/table_stream.h"
#include "model/uni_var_sequences.h"
#include "runtime/utils_exceptions.h"
#include <string_view>
#include "variation/font_masters.h"
#include "variation/item_variation_store.h"
#include "variation/style_attributes.h"
#include "variation/variation_axes.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"
#include "variation/vf_subsets.h"

namespace vc {

struct TOutlineDrawOptions;

VC_DECLARE_EXCEPTION(EFontContainerException, Exception)

// A list of glyphs, owning them or not. Stand-alone glyph sets use Find,
// ExistsEx and AddUnique, which keep the items sorted by object identity; a
// font's own list is never sorted that way.
class TGlyphListEx : public TObjectEx {
  VC_EXCEPTION_CLASS(EFontContainerException)

public:
  explicit TGlyphListEx(bool aOwnsObjects) : fOwnsObjects(aOwnsObjects) {}
  TGlyphListEx(const TGlyphListEx&) = delete;
  TGlyphListEx& operator=(const TGlyphListEx&) = delete;
  ~TGlyphListEx() override { Clear(); }

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }
  // Raises EFontContainerException ("List index out of bounds (%d)") for a
  // bad index.
  TGlyphContainer* Items(int32_t aIndex) const;
  const std::vector<TGlyphContainer*>& List() const { return fItems; }
  bool OwnsObjects() const { return fOwnsObjects; }
  void SetOwnsObjects(bool aValue) { fOwnsObjects = aValue; }
  bool Sorted() const { return fSorted; }

  // Appends; clears Sorted. Returns the index.
  int32_t Add(TGlyphContainer* aGlyph);
  // Inserts at 0 <= aIndex <= Count (raises otherwise); clears Sorted.
  void Insert(int32_t aIndex, TGlyphContainer* aGlyph);
  // Removes the item at aIndex, freeing it when the list owns its items
  // (through Extract).
  void Delete(int32_t aIndex);
  // Removes the item at aIndex and returns it without freeing it.
  virtual TGlyphContainer* Extract(int32_t aIndex);
  // Removes every item, freeing them (last first) when the list owns them.
  virtual void Clear();
  int32_t IndexOf(const TGlyphContainer* aGlyph) const;

  // Sorts by identity when needed, then true with the glyph's index, or
  // false with the insertion index.
  bool Find(const TGlyphContainer* aGlyph, int32_t& aIndex);
  bool ExistsEx(const TGlyphContainer* aGlyph) {
    int32_t index;
    return Find(aGlyph, index);
  }
  // False when listed; otherwise inserts it in identity order.
  bool AddUnique(TGlyphContainer* aGlyph);

protected:
  void CheckIndex(int32_t aIndex) const;
  // Called after every change of the items or their order.
  virtual void ListChanged() {}

  std::vector<TGlyphContainer*> fItems;
  bool fOwnsObjects;
  bool fSorted = false;
};

// Glyphs by exact (ordinal, case-sensitive) name, for look-ups by the
// thousand: an open-addressing table whose keys are copies of the names
// taken when the glyphs were added, so the table answers with those names
// even after a glyph is renamed. When several glyphs share a name, the first
// added is the one found; the others follow in the order added, so a search
// that excludes the first finds the next.
class TGlyphDictByName {
public:
  void Clear();
  // Room for aCount names without growing on the way.
  void Reserve(size_t aCount);
  bool Empty() const { return fEntries.empty(); }
  // Adds aGlyph under aName (after any glyph already there).
  // aGlyphIndex is the glyph's index when it is added, which
  // FindGlyphIndex answers while the indexes have not changed since.
  void Add(std::string_view aName, TGlyphContainer* aGlyph, int32_t aGlyphIndex = -1);
  // The first glyph of that name other than aExclude; null when none.
  TGlyphContainer* Find(std::string_view aName, const TGlyphContainer* aExclude) const;
  // The index of the first glyph of that name: the one recorded by Add when
  // aIndexesUnchanged, else the glyph's own; -1 when none.
  int32_t FindGlyphIndex(std::string_view aName, bool aIndexesUnchanged) const;
  // Forgets the glyphs aForget answers true for.
  template <class P>
  void RemoveIf(const P& aForget) {
    for (TEntry& entry : fEntries)
      if (entry.Glyph && aForget(entry.Glyph)) entry.Glyph = nullptr;  // the key stays: probing goes on past it
  }

private:
  // The probe table holds 8 bytes per slot (the hash's upper half and the
  // entry's number), so that a look-up in a large font touches one small
  // slot before the entry it finds.
  struct TSlot {
    uint32_t Tag = 0;
    uint32_t Entry = 0;  // 1-based into fEntries; 0 for a free slot
  };
  struct TEntry {
    uint64_t Hash;
    uint32_t Offset;
    uint32_t Length;
    TGlyphContainer* Glyph;
    int32_t GlyphIndex;
  };
  static uint64_t HashOf(std::string_view aName) { return std::hash<std::string_view>{}(aName); }
  static uint32_t TagOf(uint64_t aHash) { return static_cast<uint32_t>(aHash >> 32); }
  std::string_view KeyOf(const TEntry& aEntry) const {
    return std::string_view(fArena).substr(aEntry.Offset, aEntry.Length);
  }
  void Place(uint64_t aHash, uint32_t aEntry);
  void Grow();
  const TEntry* FindEntry(std::string_view aName, const TGlyphContainer* aExclude) const;

  std::vector<TSlot> fSlots;     // a power of two, at most half full
  std::vector<TEntry> fEntries;  // in the order they were added
  std::string fArena;            // the keys, one after the other
};

// ---------------------------------------------------------------- events

enum class TFontChangeState : uint8_t {
  fsSettings, fsIndexes, fsEncoding, fsOpenTypeFeatures, fsOptions, fsValidation, fsMasters, fsAxes,
};
using TFontChangeStates = TSet<TFontChangeState>;

class TFontContainerEventManager;

// What a view of a font implements to hear its changes. The glyph lists may
// be read during the call but not kept or changed.
class IFontContainerEventListener {
public:
  virtual ~IFontContainerEventListener() = default;
  virtual void BeginDispatch(TFontContainerEventManager& aSender) = 0;
  virtual void EndDispatch(TFontContainerEventManager& aSender) = 0;
  virtual void FontChanged(TFontContainerEventManager& aSender, TFontChangeStates aStates) = 0;
  virtual void GlyphsInserted(TFontContainerEventManager& aSender, const TGlyphListEx& aGlyphs) = 0;
  virtual void GlyphsChanged(TFontContainerEventManager& aSender, const TGlyphListEx& aGlyphs) = 0;
  virtual void GlyphsDeleted(TFontContainerEventManager& aSender, const TGlyphListEx& aGlyphs) = 0;
  virtual void GlyphPropertiesChanged(TFontContainerEventManager& aSender, const TGlyphListEx& aGlyphs) = 0;
  virtual void GlyphOutlineSelectionChanged(TFontContainerEventManager& aSender, const TGlyphListEx& aGlyphs) = 0;
  virtual void GlyphSyncSelection(TFontContainerEventManager& aSender) = 0;
};

using IFontContainerEventListenerPtr = std::shared_ptr<IFontContainerEventListener>;

// The listeners of one font and the calls to them. Listeners are called
// from the last registered to the first; a listener registered twice is
// called twice. A call walks a snapshot of the list taken when it starts and
// skips listeners removed meanwhile, so a listener may remove itself or
// others during its call. Each dispatch opens its own dispatch bracket; only
// the outermost bracket tells the listeners BeginDispatch and EndDispatch.
class TFontContainerEventManager : public TObjectEx {
  VC_LOG_TAG("FontContainerEvents")

public:
  explicit TFontContainerEventManager(TFontContainer* aContainer) : fFontContainer(aContainer) {}
  // Reports "Not all listeners of TFontContainerEventManager have
  // unregistered!" through the check hook when listeners remain.
  ~TFontContainerEventManager() override;

  TFontContainer* FontContainer() const { return fFontContainer; }
  int32_t ListenerCount() const { return static_cast<int32_t>(fListeners.size()); }
  int32_t UpdateCount() const { return fUpdateCount; }

  void AddListener(const IFontContainerEventListenerPtr& aListener);
  // Removes the first occurrence; nothing when not registered.
  void RemoveListener(const IFontContainerEventListener* aListener);

  void BeginDispatch();
  // Reports "Begin-End Dispatch out of order!" through the check hook when
  // no bracket is open (and changes nothing then).
  void EndDispatch();

  // Each opens a dispatch bracket, calls the listeners' method of that name
  // and closes the bracket, also when a listener raises.
  void DispatchFontChanged(TFontChangeStates aFontChangeStates);
  void DispatchGlyphsInserted(const TGlyphListEx& aGlyphs);
  void DispatchGlyphsChanged(const TGlyphListEx& aGlyphs);
  void DispatchGlyphsDeleted(const TGlyphListEx& aGlyphs);
  void DispatchGlyphPropertiesChanged(const TGlyphListEx& aGlyphs);
  void DispatchGlyphOutlineSelectionChanged(const TGlyphListEx& aGlyphs);
  void DispatchGlyphSyncSelection();

private:
  template <class F>
  void CallListeners(const F& aCall);
  template <class F>
  void Dispatch(const char* aTrace, const F& aCall);

  int32_t fUpdateCount = 0;
  TFontContainer* fFontContainer;  // not owned
  std::vector<IFontContainerEventListenerPtr> fListeners;
};

// ---------------------------------------------------------------- naming

// The case of a glyph name's letters.
enum class TGNCase : uint8_t { gncUndefined, gncUpper, gncLower, gncMixed };

struct TGlyphNameExtendedInfo {
  std::string GlyphName;
  TGNCase GNCase = TGNCase::gncUndefined;
  // The name with each letter part replaced by the glyph of the other case.
  std::string GNOtherCase;
  int32_t Members = 0;  // ligature parts
};

// ---------------------------------------------------------------- the font

class TFontContainer : public TGlyphListEx, public IComponentFont {
  VC_EXCEPTION_CLASS(EFontContainerException)

public:
  // An empty font: no glyphs, no characters, a random font id, linked
  // metrics updated automatically.
  TFontContainer();
  ~TFontContainer() override;

  // ---- identity and counters (fontcontainer.cpp) -------------------------

  uint32_t FontId() const { return fFontId; }
  int64_t CurrentMutationToken() const { return fNextMutationToken; }
  // Increments and returns the counter (the first token is 1).
  int64_t NewMutationToken() { return ++fNextMutationToken; }
  // Increments and returns the counter; every glyph takes one when made, so
  // stable ids start at 1 and never repeat within the font's life.
  int64_t NewStableGlyphId() { return ++fNextStableGlyphId; }
  void BeginMutation() { fMutationDepth.fetch_add(1); }
  void EndMutation() { fMutationDepth.fetch_sub(1); }
  bool IsMutating() const { return fMutationDepth.load() > 0; }

  bool IsReadOnly() const { return fIsReadOnly; }
  void SetIsReadOnly(bool aValue) { fIsReadOnly = aValue; }
  // Whether the glyf writer marks overlapping outlines (the user's
  // FontExportCalcOverlap setting, which the application hands to each font).
  bool ExportCalcOverlap() const { return fExportCalcOverlap; }
  void SetExportCalcOverlap(bool aValue) { fExportCalcOverlap = aValue; }
  bool IncludesVertical() const { return fIncludesVertical; }
  void SetIncludesVertical(bool aValue) { fIncludesVertical = aValue; }
  bool SyncCoordinates() const { return fSyncCoordinates; }
  void SetSyncCoordinates(bool aValue) { fSyncCoordinates = aValue; }
  const TOnExtendedProgress& OnProgress() const { return fOnProgress; }
  void SetOnProgress(TOnExtendedProgress aValue) { fOnProgress = std::move(aValue); }
  // Calls the progress handler (this font as sender, forced false) when set.
  void DoProgress(const std::string& aActivity, int aPercentage);

  TGlobalMetrics& GlobalMetrics() { return fGlobalMetrics; }
  TTagSettings& Tags() { return fTags; }
  TOpenTypeFeatureSet& FeatureSet() { return *fFeatureSet; }
  TCharacterList& Characters() { return *fCharacters; }
  TUniVarSequences& UniVarSequences() { return *fUniVarSequences; }
  // The gasp ranges, and the tables kept as raw bytes: the TrueType hinting
  // tables and the tables the program does not interpret.
  TGaspRanges& GaspRanges() { return fGaspRanges; }
  THintingTables& HintingTables() { return fHintingTables; }
  TUnknownTables& UnknownTables() { return fUnknownTables; }
  // What the font file held when the font was imported, for the exporter
  // to write back what the model does not carry: the tags of the file's
  // tables, the script tags of its GSUB and GPOS tables, and the control
  // characters (0, 8, 9, 13, 29) only its Macintosh character map mapped,
  // which the model maps like any character. Empty for a
  // font made otherwise, and for one loaded from a project older than the
  // field (which does not say); copied by AssignVL14 and saved in projects.
  struct TImportedTables {
    std::vector<std::string> Tables;
    std::vector<uint32_t> GSUBScripts;
    std::vector<uint32_t> GPOSScripts;
    std::vector<int32_t> MacintoshControlCodes;
  };
  TImportedTables& ImportedTables() { return fImportedTables; }
  const TImportedTables& ImportedTables() const { return fImportedTables; }
  TVariationAxes& VariationAxes() { return fVariationAxes; }
  TFontMasters& FontMasters() { return *fFontMasters; }
  // The font's item variation store: the deltas behind the variation
  // indexes of GDEF and GPOS.
  TItemVariationStore& ItemVariationStore() { return *fItemVariationStore; }
  // The named instances.
  TVarInstances& VarInstances() { return *fVarInstances; }
  // The STAT data: axis value records and the elided fallback name.
  TStyleAttributes& StyleAttributes() { return *fStyleAttributes; }
  // The font's current design-space location: a master or a tuple.
  TBaseLayerInstance& LayerInstance() { return fLayerInstance; }
  // At least one axis takes part in the design space.
  bool IsVariable() const { return fVariationAxes.Used() > 0; }
  TFontContainerEventManager& Events() { return *fEvents; }

  // Makes this a new font inside one dispatching update bracket: ClearAll,
  // the default master and instance, 2048 units per em, revision 1.0, dates
  // of now, aFontEmbedding, vendor "QM  ", PANOSE and code pages for the
  // encoding, glyphs ".notdef" (the missing-glyph outline) and "space"
  // (advance width 550, mapped from U+0020 and U+00A0, or U+F020 in a symbol
  // font), family "New Font" and typographic subfamily "Regular".
  void Init(bool aIsSymbol, int32_t aFontEmbedding);
  // Makes sure of a default master and of an instance at its coordinates
  // (added when missing: included only in a font without used axes, name
  // IDs 17 and 6, the axes' default coordinates), selects that instance and
  // makes the default master the current location.
  void ForceDefaultInstance();
  // The instance at the default master's coordinates; the instances'
  // placeholder when there is none (or no default master).
  const TVarInstance& GetDefaultVarInstance() const;
  // The trimmed family name, and for a static font a blank and the default
  // instance's trimmed style name unless it is empty or "Regular"; "Font"
  // when that gives nothing.
  std::string DisplayName() const;

  // A glyph of this font that is not listed and not marked new; the caller
  // owns it.
  std::unique_ptr<TGlyphContainer> CreateTempGlyph();
  // Empties the feature set, the character map, the variation sequences,
  // the axes and the masters, resets the tags, then deletes every glyph at
  // once. Callers run it on a font no view shows.
  void ClearAll();
  // Empties the feature set, the character map and the variation
  // sequences.
  void Empty();
  // Each glyph takes the calculated OpenType class of the glyph at its index
  // in aSource. Raises EFontContainerException when the glyph counts differ.
  void AssignOtherFields(const TFontContainer& aSource);
  // Replaces this font by a copy of aSource inside one update bracket that
  // does not dispatch (fontcontainer_assign.cpp): the font id, vertical and
  // symbol flags, axes, masters, instances, style attributes, the current
  // location (this font's master of the source's master name, else the
  // source's location), tags, global metrics, every glyph (AssignVL14), the
  // character map, the variation sequences and the feature set. Nothing
  // for aSource itself. Raises what the copies raise.
  void AssignVL14(TFontContainer& aSource);
  // The same with every glyph's layers through their streams (the master
  // layers are otherwise copied object to object where their records would
  // read back so): the reference the direct copy is measured against.
  void AssignVL14ThroughStreams(TFontContainer& aSource);

  // A counted bracket: entering at depth 0 takes a snapshot of every glyph's
  // name (the first glyph of a duplicated name wins); leaving at depth 0
  // stays at 0. Inside, name look-ups use the snapshot; outside they use the
  // glyphs' current names.
  void BeginFastGlyphNameSearch();
  void EndFastGlyphNameSearch();
  int32_t FastGlyphNameSearchCount() const { return static_cast<int32_t>(fFastGlyphNameSearchCount); }

  // ---- design space (fontcontainer_designspace.cpp) ---------------------
  // Coordinate lists of masters, instances, the spare instance and the
  // current location hold one value per axis in use, at the axis's location
  // index; every operation here keeps them so.

  // A new axis at aIndex (appended when negative). A used one (not
  // aIsGlobal) gets its default coordinate, at its location index, in every
  // coordinate list and tuple.
  TVariationAxis* AddVariationAxis(int aIndex, bool aIsGlobal);
  // Removes the axis at aIndex with its STAT values; a used one also takes
  // its coordinates and its feature-variation conditions along. Raises
  // EListError for a bad index.
  void DeleteVariationAxis(int aIndex);
  // Moves the axis in the list; the coordinates of a used axis follow its
  // new location index.
  void MoveVariationAxis(int aIndexFrom, int aIndexTo);
  // A new instance at the axes' default coordinates.
  TVarInstance* AddVarInstance();
  void DeleteInstance(int aIndex);
  // Every glyph (its master, helper and smart layers of the master and the
  // reference images bound to it) and the feature set drop the master's
  // data, then the master goes. Raises EListError for a bad index and FontException for the last
  // master, before anything changes.
  void DeleteMaster(int aIndex);
  // Makes aMaster the default of the feature set, the glyphs (whose layer
  // for it is made when missing) and the masters.
  void ForceDefault(TFontMaster* aMaster);
  // Every axis becomes global; every coordinate list and tuple empties and
  // the feature variations lose their conditions.
  void ForceGlobalAxes();
  // The feature set and every glyph drop their variation layers.
  void ForceSingleInstance();
  // Runs MoveCodepoints of the substitute lookups of the GSUB feature
  // variation that holds at the layer's location, when there is one.
  void ApplyVariations(TBaseLayer* aLayer);
  // A master's name; else the style name of an instance at the layer's
  // location, a master's name there, or the axes' display name of it.
  std::string GetLayerName(TBaseLayer* aLayer);
  // Adds the default master of the single-master font aSource as a master
  // at aCoordinates (the first master of an empty font copies the whole
  // font), with the instance there.
  void ImportMaster(TFontContainer& aSource, const TVarCoordinates& aCoordinates);
  // Fills the empty aDstMaster layers of the glyphs matched (by preferred
  // code point, else name) to aSrcContainer's glyphs from their aSrcMaster
  // layers, and imports the feature set's values of that master.
  void ImportMasterData(TFontMaster* aDstMaster, TFontContainer& aSrcContainer, TFontMaster* aSrcMaster);
  // Builds the named instances the STAT values describe into aVarInstances
  // (emptied first), sorted by their coordinates. Raises FontException
  // before adding when they would exceed 65,535.
  void GenerateInstancesFromAxisValues(TVarInstances& aVarInstances);

  // Reduces the font to the subspace of the variable font's subsets; an axis
  // without a subset is pinned at its default. Raises FontException for a
  // font without masters and for a subset that is not finite, lies outside
  // its axis or has min > default > max, and an exception when discrete
  // axes are pinned where no master lies; the font is unchanged then.
  void SubSet(TVFVariableFont& aVariableFont);
  // The reduction to three user locations (one value per axis in use):
  // masters are made at the box's corners, those outside and the instances
  // outside go, the feature variations and STAT values are restricted, and
  // axes whose range collapsed (and discrete ones) leave use.
  void ApplySubsetRanges(const TVarCoordinates& aUserMin, const TVarCoordinates& aUserDef,
                         const TVarCoordinates& aUserMax);
  // Removes the instances, feature-variation ranges and STAT values outside
  // the axes' current ranges; masters stay.
  void TruncateVariableFont();
  // Keeps the default master and the instance at its location, restricts
  // the feature variations and STAT values to that location, then
  // ForceGlobalAxes.
  void RemoveVar();
  // Every used axis's user range (and default, from the default master)
  // recomputed from its value map ends, its masters and the feature
  // variations' conditions; an axis with none of the first two keeps its
  // range. Then every master's tuple is recomputed.
  void UpdateAxesValues();
  // The instance's weight and width classes from its "wght" and "wdth" user
  // coordinates, and its PANOSE weight when a "wght" axis is in use.
  void UpdateAxisValues(TVarInstance& aVarInstance);

  // ---- STAT values and master names (fontcontainer_stat.cpp) -------------

  // Each appends a record to the STAT values when the value lies in the
  // axis range and answers it; null otherwise. Linked: format 3 when the
  // linked value is in range too, else 1. Range: format 2 with the 16.16
  // bounds. Combi: format 4 over two axes.
  TStatAxisValue* AddAxisValue(TVariationAxis* aAxis, double aValue, const std::string& aName, bool aElidable);
  TStatAxisValue* AddAxisValueLinked(TVariationAxis* aAxis, double aValue, double aLinkedValue,
                                     const std::string& aName, bool aElidable);
  TStatAxisValue* AddAxisValueRange(TVariationAxis* aAxis, int32_t aMinimum, double aValue, int32_t aMaximum,
                                    const std::string& aName, bool aElidable);
  TStatAxisValue* AddAxisValueCombi(TVariationAxis* aAxis1, double aValue1, TVariationAxis* aAxis2,
                                    double aValue2, const std::string& aName, bool aElidable);
  // Derives STAT values from the words of the included instances' names.
  void GenerateAxisValuesFromInstances();
  // Appends the usual values of the registered axes in use.
  void GenerateDefaultAxisValues();
  // Names the unnamed masters, then makes master names unique and gives the
  // masters colours.
  void ProcessFontMasters();
  void NameUnnamedMasters();
  // The registered name of a value ("Bold", "" for 400), else "wght=450.5"
  // (formatted the same everywhere).
  static std::string DefaultAxisValueName(const TVariationAxis& aAxis, double aValue);

  // ---- brackets and events (fontcontainer_events.cpp) --------------------

  bool IsUpdating() const { return fIsUpdating; }
  int32_t UpdateCount() const { return static_cast<int32_t>(fUpdateCount); }
  void BeginUpdate();
  // Closes a bracket. The outermost close (also one without an open
  // bracket) removes the glyphs pending deletion, updates the indexes,
  // dispatches one cycle of events when aDispatch (else the font flags stay
  // for the next dispatching bracket), clears every glyph state and frees
  // the deleted glyphs and characters. When a listener raises, the clean-up
  // still runs and the exception then passes on.
  void EndUpdate(bool aDispatch = true);
  // A state of aGlyph, of its layers or of its colour layers was entered
  // (the state setters call it): the glyph joins the glyphs that the end of
  // the outermost bracket visits, with the glyphs that place it and, for the
  // linked metrics, the glyphs whose formulas name it. A change the glyphs
  // cannot report (the glyph list, a rename, a font-wide flag, a state
  // entered on a worker thread) makes the end visit every glyph.
  void NoteGlyphTouched(TGlyphContainer& aGlyph);
  // How many glyphs the end of the last dispatching bracket visited in its
  // pass over the glyphs' states (every glyph when it could not narrow).
  size_t LastBracketVisitCount() const { return fLastVisitCount; }
  // For a walk over what may hold states without visiting every glyph: the
  // glyphs that entered a state since the states were last reset, by glyph
  // index. False when the font does not know them (any glyph may hold one).
  bool GlyphsWithStates(std::vector<TGlyphContainer*>& aGlyphs) const;
  // aGlyphs with every glyph that places one of them, directly or through
  // others (a superset: also glyphs that placed one until an edit not
  // ended yet), by glyph index. False when only a walk over every glyph
  // can tell.
  bool GlyphsPlacing(const std::vector<TGlyphContainer*>& aGlyphs, std::vector<TGlyphContainer*>& aResult) const;
  // The deleted-glyph and deleted-character lists of the open bracket; null
  // outside brackets.
  TGlyphListEx* DeletedGlyphList() const { return fDeletedGlyphList.get(); }
  TCharacterList* DeletedCharacters() const { return fDeletedCharacters.get(); }

  void AddListener(const IFontContainerEventListenerPtr& aListener);
  void RemoveListener(const IFontContainerEventListener* aListener);

  // Notifications: each sets a flag for the next dispatch.
  void FontOptionsChanged() { fHaveOptionsChanged = true; }
  void FontSettingsChanged() { fHaveSettingsChanged = true; }
  void EncodingChanged() { fHaveEncodingChanged = true; }
  void AnchorsChanged() { fHaveOpenTypeFeaturesChanged = true; }
  void ForceSyncSelection() { fHaveGlyphSelectionChanged = true; }
  // Sets the axes flag, drops the masters' cached instance and recomputes
  // the axis ranges (UpdateAxesValues).
  void AxesChanged();
  // Sets the masters flag, makes the default master the current location,
  // drops the masters' cached instance and recomputes the axis ranges.
  void MastersChanged();
  // Drops the masters' cached instance and recomputes the axis ranges (no
  // flag).
  void MastersLocationChanged();
  // Cached interpolation results that a change of masters or axes outdates:
  // every glyph's instance and compatibility. Inside a bracket the walk over
  // the glyphs runs at the first call; a later call in the same bracket only
  // marks it due, and it runs once more as the bracket ends, before the
  // dispatch (so that a selection's per-glyph master changes cost one walk,
  // not one per glyph).
  void InvalidateVariations();
  // OpenTypeFeaturesChanged sets the layout flag, then AxesChanged.
  void OpenTypeFeaturesChanged();
  // Sets the validation flag and clears every glyph's validation mark.
  void ClearValidationIssues();
  // Sets the index flags; outside brackets also updates the indexes and
  // dispatches at once.
  void GlyphIndexesChanged();

  bool AutoUpdateLinkedMetrics() const { return fAutoUpdateLinkedMetrics; }
  // Turning it on inside a dispatching bracket marks every glyph for a new
  // linked-metrics pass and runs it.
  void SetAutoUpdateLinkedMetrics(bool aValue);
  // Positions the components of auto-attached glyphs and recomputes linked
  // metrics (nothing for a read-only font).
  void ProcessAutoAttach();
  // Passes over the glyphs marked gsChanging until a pass processes none; a
  // glyph waits while a glyph it is built from is still changing, so glyphs
  // on a cycle of components are left out.
  void ProcessLinkedMetrics();
  // Inside ProcessLinkedMetrics: the glyph's layers take the boxes the pass
  // measured for them ahead (a glyph calls it once its boxes are marked
  // stale, before its formulas run).
  void TakeMeasuredLinkedBoxes(const TGlyphContainer& aGlyph);
  // Every glyph's usage flags gfIsCompositeGlyphMember, gfIsColorGlyphMember
  // and gfUVS are recomputed: cleared, then entered on every glyph a main
  // outline places and on the glyph of every variation sequence.
  void UpdateGlyphMemberFlags();
  // With a non-empty set removes those flags from every glyph, with an empty
  // one all of them.
  void ClearFlags(TGlyphContainerFlags aFlags);
  // The automatic OpenType type of every glyph (fontcontainer_ottype.cpp).
  // Without aRecalcOTType only every LigaCompCountCalc becomes 0. With it,
  // each glyph is typed from its first code point (a non-spacing mark a
  // mark; a letter a base, or a ligature of the letters its decomposition
  // lists when they count 2 or more; anything else unassigned), then each
  // glyph still unassigned from its name's ligature parts: the parts'
  // glyphs (with the name's suffixes, without, the bare part) that are
  // bases or ligatures add up their component counts, a sum of 1 making a
  // base and more a ligature; names of fewer parts are typed first.
  void InitOTTypeCalc(bool aRecalcOTType);
  // The feature set marks the glyphs its layout uses (MarkGlyphFlags, which
  // recalculates the OpenType types with aRecalcOTType), then
  // UpdateGlyphMemberFlags.
  void UpdateUsageFlags(bool aRecalcOTType);

  // ---- outline checks over all glyphs ---------------------------------------

  // True when some glyph's layer (or its background) holds an open contour.
  bool HasOpenContours() const;
  // Every glyph's layers (and backgrounds) lose their open contours.
  void DeleteOpenContours();
  // Every glyph's layers drop their cached outline issues.
  void InvalidateValidationIssues();
  // Every glyph's ExpandStrokes, ForceCubicBezierCurves or
  // ForceQuadraticBezierCurves, in glyph order.
  void ExpandStrokes();
  // After ExpandStrokes: the master layers' paths still stroked gave no ink
  // and are deleted, so that no writer fills them.
  void DeleteInklessStrokedPaths();
  void ForceCubicBezierCurves();
  void ForceQuadraticBezierCurves();

  // ---- values computed from the glyphs (fontcontainer_calculated.cpp) -----

  // The maxima, extremes, average width, character range, break character
  // and font box of the glyphs at aLayer (a master or any design-space
  // layer; each glyph's layer instance there). Maxima keep the first glyph
  // reaching them; the side-bearing and extent extremes are taken from the
  // hmtx/vmtx values of glyphs with outlines (the vertical ones of every
  // glyph). AvgCharWidth averages the advances above 0; a monospaced font
  // (PANOSE proportion 9) whose "a" is narrower than 0.7 of that average
  // reports the width of "a". Raises what measuring the outlines raises.
  TCalculatedProperties CalcCalculatedProperties(TBaseLayer* aLayer);
  // The point box of every glyph with outlines at aLayer, with the glyph
  // that gives each side (the first in glyph order); 0, 0, 0, 0 and indexes
  // -1 without such a glyph.
  TBoundingBoxInfo CalculateFontBoundingBox(TBaseLayer* aLayer);

  // ---- metric calculations (fontcontainer_metrics.cpp) --------------------
  // Ink boxes are taken at aLayer (each glyph's layer instance there); y
  // grows upwards, a box's Top is its smallest y.

  // CalcCalculatedProperties(default master).AvgCharWidth.
  int32_t CalculateAvgCharWidth();
  // The union of the ink boxes of the glyphs with outlines mapped from code
  // points 20 to 127 and 160 to 255 (decimal); a symbol font measures all
  // glyphs (CalculateMetricsBoundingBoxAll). 0, 0, 0, 0 when none.
  TDoubleRect CalculateMetricsBoundingBox(TBaseLayer* aLayer);
  // The union of the ink boxes of every glyph with outlines but those named
  // ".notdef"; 0, 0, 0, 0 when none.
  TDoubleRect CalculateMetricsBoundingBoxAll(TBaseLayer* aLayer);
  // The rounded average of the rounded ink tops (largest y) of the glyphs
  // with outlines mapped from A to Z (a to z without the ascender letters
  // b d f h i j k l t); units per em x 0.7 rounded when there are none.
  int32_t CalcCapHeightAverage(TBaseLayer* aLayer);
  int32_t CalcxHeightAverage(TBaseLayer* aLayer);
  // A primary master with a non-zero italic angle whose layer of aGlyph has
  // outlines: its caret offset f_hcof becomes half the difference of the
  // glyph's slanted side bearings, rounded. Nothing otherwise.
  void CalcCaretOffset(TFontMaster& aMaster, TGlyphContainer& aGlyph);
  // When U+0049 is mapped and the default master's caret offset is 0:
  // CalcCaretOffset of that glyph for every master it has a layer for.
  void CalcCaretOffsets();
  // Suggested sub- and superscript sizes and offsets, strikeout and
  // underline values for every primary master (up to the first one that is
  // not), measured from the digit, superscript and subscript glyphs, "_" and
  // the em dash where the font has them. The subscript y offset is a
  // downward distance (positive below the baseline), as OS/2 stores it.
  void AutoCalcAdditionalMetrics();
  // The guide heights a suffixed glyph's siblings give (the glyph's layer
  // aLayer): cap height and base from "H" (or "h" for small or petite
  // capitals) with the same suffixes, else x-height and base from "x".
  // Empty for a name without suffixes.
  TGlyphMetrics GetMetricsByGlyphName(TBaseGlyphLayer& aLayer);
  // The same, falling back to the master metrics' x-height and cap height
  // at the layer's location when no sibling gave either.
  TGlyphMetrics GetMetricsByGlyphNameEx(TBaseGlyphLayer& aLayer);
  // The OS/2 Unicode-range bits of the character map (none for a symbol
  // font): a bit is set when at least 1% of one of its blocks is mapped and
  // defined (one character for bits 57, 60 and 90); bit 38 needs bit 7.
  TUnicodeRanges CalculatedUnicodeRanges();
  // Stores the calculated Unicode ranges and code-page ranges (the current
  // range 1 deciding its bits 17 to 21) into the global metrics.
  void AutoCalcCharRanges();

  // ---- glyph order (fontcontainer_sort.cpp) ------------------------------
  // Sort keys are UTF-8 texts compared in UTF-16 code-unit order
  // (CompareUtf16Order). Every comparer is a strict weak order that ends in
  // the glyph index, so equal glyphs never meet by chance.

  // Reorders the glyph list in one dispatching update bracket. The glyphs
  // keep their stored indexes (the positions before the sort) until the
  // outermost bracket closes, when they are renumbered and fsIndexes is
  // reported. The kinds:
  //   gsbRecommended: by a text key per glyph (GlyphSortKey, then the name
  //     and the old index); unencoded colour-layer glyphs of a colour glyph
  //     move right behind the glyph its name's first part names.
  //   gsbCodepoint: special glyphs first (CompareSpecialGlyphs), then
  //     mapped glyphs by their lowest code point, then unmapped ones.
  //   gsbName: special glyphs, then CompareGlyphNames.
  //   gsbGlyphType: special glyphs, then by the default master outline's
  //     glyph type (none counts as gtEmpty), then CompareGlyphNames.
  //   gsbAlphanumeric: special glyphs, then glyphs whose lowest code point
  //     is a Unicode scalar value, compared as UTF-16 text with a to z read
  //     as A to Z, then the rest.
  //   gsbGlyphReorderIndex: by the reorder index.
  // Equal glyphs go by their old index. Without the Unicode database the
  // recommended keys stop after the script (a coarse but valid order).
  void SortGlyphs(TGlyphSortBy aSortBy);
  // The special rank of a glyph: by name, ignoring case, "space" 3,
  // "nonmarkingreturn" 2, ".null" and "null" 1, ".notdef" 0; other names by
  // code point (U+0000 1, U+000D 2), an unmapped glyph 0 at index 0 ranks
  // 0; -1 for a glyph that is not special.
  static int32_t GetSpecialGlyphRank(const TGlyphContainer& aGlyph);
  // True when at least one of the two is special; aResult (-1, 0, 1) puts
  // special glyphs first, by rank, then by glyph index.
  static bool CompareSpecialGlyphs(const TGlyphContainer& aA, const TGlyphContainer& aB, int32_t& aResult);
  // Ordinal (UTF-16) order of the names, a named glyph before an unnamed
  // one, equal names by glyph index.
  static int32_t CompareGlyphNames(const TGlyphContainer& aA, const TGlyphContainer& aB);
  // The recommended-order key of a glyph: from its preferred code point, or
  // for an unmapped glyph from its special name, its name's ligature parts
  // (the glyphs they name), its mark class, else "90-" and its index.
  std::string GlyphSortKey(TGlyphContainer& aGlyph);
  // The key of aCodePoint for aGlyph, whose code point (or name part) was
  // found in aSource, with the name's suffix text aSuffix.
  std::string CodePointSortKey(TGlyphContainer& aGlyph, int32_t aCodePoint, TGlyphContainer& aSource,
                               const std::string& aSuffix, bool aIsLigature);
  // "10-1" for ".notdef", "10-2" for ".null", "null" and "NULL", "10-3" for
  // "nonmarkingreturn" and "CR" (exact names); empty otherwise.
  static std::string SpecialNameSortKey(const TGlyphContainer& aGlyph);

  // ---- passes over every glyph and font-wide suggestions
  // (fontcontainer_glyphops.cpp, fontcontainer_fontwide.cpp) ---------------

  // Each the glyph's (or its layer stack's) operation of that name, in
  // glyph order.
  void ClearAnchorSelections();
  void ClearColorGlyphs();
  void RemoveDeletedGlyphsFromColor();
  void ClearReferences();
  void CalcCombinedStates();
  void DecomposeHybrids();
  void ForceSupportedComponents();
  void FlattenComponents();
  // Every glyph's layers FlattenMasks; raises at the first layer that fails
  // (the glyphs before it keep their change).
  void FlattenMasks();
  void ProcessElementsOutOfBounds();
  void RemoveAllGlyphOutlines();
  void ConvertVariableComposites();
  void PerformSingleStroke();
  void PerformDoubleStroke();
  void SetUseMetricsExpressions();
  void UpdateUseMyMetrics();
  // The default master's metrics of every glyph.
  void FixLSB();
  // Every glyph's reorder index becomes its index + 1008197300.
  void InitGlyphReordering();
  // Some glyph's layers place the glyph of that index.
  bool HasDependancy(int32_t aGlyphIndex) const;
  // Run after loading, in an update bracket: every glyph links its layers'
  // components to the glyphs at their stored indexes, then every glyph
  // breaks the component references that would make it contain itself,
  // then every glyph leaves the state gsLoading.
  void InitCompositeConnections();
  // Has no effect: kerning values do not follow side-bearing changes.
  void AdjustKerningPairs(int32_t aGlyphIndex, int32_t aLeftAdjustment, int32_t aRightAdjustment);
  // Every layer's outline reports a change, so slant-dependent caches are
  // rebuilt.
  void ItalicAngleChanged();
  // Decomposes the layers of every glyph that the action asks for: all
  // (comDecomposeAll), those of a stack holding a scaled component
  // (comDecomposeScaled, comDecomposeOverScal) or overlapping components
  // (comDecomposeOverlapping, comDecomposeOverScal); nothing for
  // comNoChange.
  void ProcessComponentAction(TComponentAction aComponentAction);
  // Decomposes the default master layer of every glyph that places the
  // glyph of aGlyphIndex there.
  void DecomposeCompositesThatUseGlyph(int32_t aGlyphIndex);
  // A glyph whose main outline is missing or empty loses all its layers and
  // gets, per master, the missing-glyph box: height H = the master's cap
  // height (units per em x 0.7 when that is below a quarter em), width
  // H x 3 div 4, stroke and bearings 10 x (H x 0.0125 rounded).
  void ForceNotdefOutline(TGlyphContainer& aGlyph);
  // gomFMX_OpenContours for stroked open contours, else the alternate or
  // winding fill rule.
  static TGlyphOutlineMode OutlineMode(TOpenContours aOpenContours, bool aGlyphOutlineFillMode);

  // Default gasp ranges (limit 400) for a font without any; the primary
  // masters take the first ten upper limits as f_gsp0 ... f_gsp9.
  void UpdateGasp();
  // The rounded ink top of "H" ("x") at aLayer, interpolated where the
  // glyph has no layer; units per em x 0.7 (0.5) rounded without the glyph
  // or for a top of 0.
  int32_t SuggestedAdditionalMetricsCapHeight(TBaseLayer* aLayer);
  int32_t SuggestedAdditionalMetricsxHeight(TBaseLayer* aLayer);
  // Every primary master takes the suggested cap height and x-height.
  void PerformMetricsCapx();
  // Typographic and clipping ascender and descender of the primary masters
  // from the metric boxes over all masters: the clipping values hold every
  // glyph, the typographic ones the basic character set stretched to one
  // em, the line gap what is left (at most a fifth of an em). A font
  // without any outline keeps its values.
  void PerformMetricsHorizontal();
  // The clipping height of aMetrics; units per em when that is below a
  // tenth of an em.
  int32_t GetSafeLineHeight(const TVariationMetrics& aMetrics) const;
  // Caret offset and italic angle at aLayer (interpolated where needed);
  // a used "slnt" axis gives the angle instead; the angle is kept within
  // -60 ... 60. Zeros without a layer.
  TSlantData SlantData(TBaseLayer* aLayer);
  double ItalicAngle(TBaseLayer* aLayer) { return SlantData(aLayer).SlantAngle; }
  // Moves every component that places aMember, in each glyph's default
  // master layer, by aDistance horizontally.
  void MoveCompositeMembers(TGlyphContainer* aMember, double aDistance);
  // Deletes (in an update bracket that does not dispatch) every glyph
  // without a layer for aLayer that no kept glyph places there.
  void RemoveGlyphsWithoutLayer(TBaseLayer* aLayer);
  // Every name of name IDs 0 to 25 takes its text with the placeholders
  // expanded for the default instance.
  void ReplaceNameVariables();
  // The default family name and the default instance's full and PostScript
  // names become aName.
  void SetFontTestName(const std::string& aName);
  // The PostScript-style name of the default family and style names.
  std::string CalcFileName() const;

  // ---- glyph naming (fontcontainer_naming.cpp) ---------------------------

  // The name the glyph's preferred code point gives (DefaultGlyphName); for
  // an unmapped glyph with a default master layer ".notdef" at index 0, and
  // without outlines ".null" at index 1 with advance width 0 and
  // "nonmarkingreturn" at index 2 with a positive one; else empty. Raises
  // for an index outside the list.
  std::string GenerateGlyphNameBasic(int32_t aIndex);
  // For an unmapped glyph with a default master layer, the name merged
  // from the glyphs that layer's components place ("f_i"); else empty.
  std::string GenerateGlyphNameBasicCo(int32_t aIndex);
  // Every glyph's name becomes empty.
  void ClearGlyphNames();
  // Names every glyph anew, in an update bracket: generated names from code
  // points first (their suffixed variants follow a changed base), then the
  // previous names, then names derived from the substitutions that produce
  // a glyph ("a.smcp", "f_i"), and the previous or a generated name for the
  // rest. The names are unique.
  void AutoNameGlyphs();
  // Trims every name and makes the names usable (not empty, shorter than 64
  // characters) and unique: valid names are reserved first in glyph order;
  // the rest take generated, component, release or "glyph<index>" names.
  void ForceBasicUniqueGlyphNames();
  // Every name becomes a valid PostScript name ("Glyph.%.3d" when nothing
  // is left), unique with mapped glyphs keeping theirs and unmapped ones
  // taking ".1", ".2" ...; then the feature set's names are made valid.
  // Names are stored without the glyph's name-changed mark.
  void ForceValidNames();
  // The names a font file is written with: the first ".notdef" kept, the
  // rest the release names (a symbol font's names made valid), made valid
  // PostScript names for CFF, "_<n>" for empty ones, unique by ".1" ...
  // Stored without the name-changed mark.
  void ForceValidPostScriptNames(bool aAsCFF);
  // aName when no other glyph has it ("Glyph." and the index as at least
  // three digits for an empty one); else the name's base (without a "."
  // and three-digit number it ends in) with the next free number from there.
  std::string ForceUniqueGlyphName(TGlyphContainer* aGlyph, const std::string& aName);
  // aName when aNames lacks it, else the first of aName.1, aName.2, ... it
  // lacks.
  static std::string MakeUniqueName(const std::set<std::string>& aNames, const std::string& aName);
  // The case of the name's ligature parts (the letters their glyphs' first
  // code points are) and the name with each letter part swapped for the
  // glyph mapped from the other case, suffix kept.
  TGlyphNameExtendedInfo GetGlyphNameInfo(const std::string& aName);

  // ---- font naming (fontcontainer_fontnames.cpp) -------------------------
  // Name IDs 0 to 25 map to the global metrics' font-wide lists and to the
  // default instance's lists (font_name_lists.h). A font without a default
  // instance has no instance lists: their IDs answer nullptr, and the
  // operations below leave instance names alone.

  // The list of aNameID, or nullptr (ID 15, IDs above 25, an instance ID
  // without a default instance).
  TSingleNameList* GetSingleNameListByNameID(int32_t aNameID);
  // Sets aContent as the aLanguageID text of aNameID's list; nothing when
  // the ID has no list.
  void ForceNamingRecord(int32_t aLanguageID, int32_t aNameID, const std::string& aContent);
  // aSingleNameList becomes a copy of aNameID's list; unchanged when the ID
  // has no list.
  void AssignNameValuesByID(TSingleNameList& aSingleNameList, int32_t aNameID);
  // aSingleName's text with every name placeholder ("<Year>", "<Family>",
  // ..., "<Full Font Localized>") replaced, ignoring case, in a fixed order;
  // the instance placeholders only when aVarInstance is given. "Localized"
  // placeholders take the text in aSingleName's language, else the default.
  std::string GetSingleNameOutput(const TVarInstance* aVarInstance, const TSingleName& aSingleName,
                                  int32_t aNameID) const;
  // True for the empty subfamily and exactly "Regular".
  static bool ExcludeSubfamily(const std::string& aSubfamily, bool aAsVariable);
  // Fills an empty default family (style) name from the default instance's
  // name ID 1 (2) list and empties that list where it then equals the
  // family (style) list; the default master takes the default style name.
  void FixFontNames();
  // Rebuilds the default instance's derived names (typographic and
  // style-map names, and with aExtendedNames PostScript, full name, unique
  // id and version) from the family and style names in every language.
  void AutoCalcNaming(bool aAsVariable, bool aFamilyNames, bool aExtendedNames);
  // "Version 1.000;March 3, 2026;" followed by the program's name and
  // version: the version text AutoCalcNaming writes for the font's revision
  // and modification date (local time).
  std::string NameVersionString() const;

  // ---- the project file's font section (fontcontainer_section.cpp) ------
  // A header (version, font id, symbol and vertical flags, 19 offsets from
  // the section start), then the sub-streams of the font's objects and the
  // container's own: glyph records, characters, variation sequences,
  // helper layers and background anchors. Numbers are little-endian unless
  // named BE.

  // The variable fonts the font defines (subsets of its design space).
  TVFVariableFonts& VariableFonts() { return fVariableFonts; }
  // Writes the section (version 27) at the position and leaves the
  // position at the stream's end. The section is built aside: a failure
  // (EWriteException for an offset beyond 32 bits, or what a sub-stream
  // writer raises) writes nothing.
  void SaveToProjectStreamEx(TStream& aStream);
  // Reads a section that starts at the position and runs to the stream's
  // end into this empty font, inside its own update bracket (closed without
  // dispatch). Every sub-stream is read within the bytes up to the next
  // one. Raises EReadException (or a sub-stream's own exception) on a
  // damaged section: offsets outside the section, a missing sub-stream,
  // glyph-record ends that do not ascend, counts beyond the bytes, a
  // character of a negative code point or a glyph outside the font; the
  // font is then emptied again (font id and flags as before).
  void LoadFromProjectStreamEx(TStream& aStream);
  // The glyph section: int32 format 21, int32 count n, the offset list
  // (int32 n and, per glyph, the end of its record from the section's
  // start), then the glyph records, each padded to a multiple of 4.
  void SaveGlyphOutlinesToProjectStream(TStream& aStream);
  // Reads a glyph section that runs to the stream's end into an empty font.
  void LoadGlyphOutlinesFromStreamVL14(TStream& aStream);
  // int32 BE count, then per character (in list order) BE code point and
  // BE glyph index. The reader replaces the character map.
  void SaveCharactersToStream(TStream& aStream);
  void LoadChararactersFromStream(TStream& aStream);
  // BE uint32 count, then per sequence BE uint32 base, selector and glyph
  // index. The reader replaces the sequences and skips entries whose glyph
  // the font lacks.
  void SaveUVSToStream(TStream& aStream);
  void LoadUVSFromStream(TStream& aStream);
  // int32 glyph count, then every glyph's helper layers (the layer stack's
  // auxiliary form). The reader reads the first min(count, glyph count)
  // glyphs, with aVersion the section version.
  void SaveHelperLayersToStream(TStream& aStream);
  void LoadHelperLayersFromStream(TStream& aStream, int32_t aVersion);
  // int32 glyph count, then every glyph's background-anchor record
  // (TGlyphContainer::SaveBackgroundAnchorsToUndoStream).
  void SaveBackgroundAnchorsToStream(TStream& aStream);
  void LoadBackgroundAnchorsFromStream(TStream& aStream);
  // The names of older project files (a legacy names sub-stream or the
  // block PROP) into the global metrics and the default instance (added
  // at the default master's location when there is none), then
  // FixFontNames.
  void LoadFontNamesFromStream(TStream& aStream);
  // The block LUTL of version-13 projects: BE format, BE offset list, then
  // the outlines of the first n glyphs of this font (which must have them);
  // the bracket closes dispatching when aDispatch.
  void LoadGlyphOutlinesFromStreamVL13(TStream& aStream, bool aDispatch);
  // The block GLYF of version-13 projects: int32 format (0: nothing
  // more), an unused int32, then the properties of the first aGlyphCount
  // glyphs.
  void LoadGlyphPropsFromStreamVL13(TStream& aStream, int32_t aGlyphCount);

  // ---- character map (fontcontainer_characters.cpp) ----------------------

  bool IsSymbol() const { return fIsSymbol; }

  // ---- undo and snapshot streams (fontcontainer_undo.cpp; the palette ----
  // ---- pair in fontcontainer_palettes.cpp) -------------------------------
  //
  // Pairs of writers and readers for the font-wide part of undo steps and
  // for snapshots of one aspect of the font. The streams carry no header or
  // version: a reader reads what its writer wrote in the same program, so
  // beyond the checked readers (a short stream raises EReadException) they
  // trust their input; palette files, which come from outside, go through
  // LoadPalettesFromStream only after ReadPaletteFileHeader, on the bounded
  // palette reader.

  // int32 BE count, then per character whose glyph has gsStoreDataForUndo,
  // from the last character to the first, its int32 BE code point and the
  // glyph's current index.
  void SaveCharactersMarkedForDeletion(TStream& aStream);
  // Adds the characters read (AddCharacter, which raises for a bad glyph
  // index or code point) without clearing the list.
  void LoadChararactersUndo(TStream& aStream);
  // The sequences whose glyph has gsStoreDataForUndo, in list order, in
  // the sequence list's stream form.
  void SaveUVSMarkedForDeletion(TStream& aStream);
  // Appends the sequences read; those whose glyph index is not a glyph of
  // the font are skipped.
  void LoadUVSUndo(TStream& aStream);
  // The feature set's glyph-deletion record (SaveToUndoStream) and its
  // reader.
  void SaveOTLFMarkedForDeletion(TStream& aStream);
  void LoadKerningPairsUndo(TStream& aStream);
  // What deleting the axes marked for deletion loses: every master's tuple,
  // every named instance's coordinates, the STAT values on those axes with
  // their positions, and the feature variations' conditions. The reader
  // expects the axes back in place (the masters' coordinates follow their
  // tuples) and raises EReadException on a damaged block.
  void SaveToUndoStreamAxis(TStream& aStream);
  void LoadFromUndoStreamAxis(TStream& aStream);
  // Per-master data of the masters marked for deletion: every glyph's layer
  // stack in glyph-list order, then the feature set. The glyph list must
  // not change between writing and reading.
  void SaveToUndoStreamMasters(TStream& aStream);
  void LoadFromUndoStreamMasters(TStream& aStream);
  // One int32 per glyph in glyph-list order, no count: the glyph's stored
  // index (renumbered only when the outermost update bracket closes, so a
  // reorder inside a bracket records each glyph's former index).
  void SaveGlyphOrderToStream(TStream& aStream);
  // Reads one value per glyph, in glyph-list order, into its reorder
  // index; sorting by reorder index then restores the recorded order.
  void RestoreGlyphOrderFromStream(TStream& aStream);
  // Every glyph's name in glyph-list order (uint16 BE byte length, UTF-16BE),
  // no count.
  void SaveGlyphNamesToStream(TStream& aStream);
  // One name per glyph of the font, set through SetName.
  void LoadGlyphNamesFromStream(TStream& aStream);
  // The palette list (palette stream form of the current version).
  void SavePalettesToStream(TStream& aStream);
  // Replaces the palettes with the list read in the current form for a
  // palette-file version of 2 or more, the older form below; then palette
  // 0 is current and the current entry the first palette's colour closest
  // to opaque blue (0 without palettes). Raises EReadException, with the
  // palettes unchanged, for a damaged list.
  void LoadPalettesFromStream(TStream& aStream, int32_t aPaletteFileVersion);

  // ---- palettes and colour layers (fontcontainer_palettes.cpp) ----------

  TPalettesList& Palettes() { return fPalettes; }
  const TPalettesList& Palettes() const { return fPalettes; }
  // The first palette's colour count; 0 without palettes.
  int32_t PaletteColorsCount() const { return fPalettes.Count() > 0 ? fPalettes.Items(0).Count() : 0; }
  // The palette shown and the entry given to new colour layers; each is
  // reset to 0 first when the palettes do not hold it.
  // Drawing options for this font: the defaults for aCurrentPPI, then the
  // draw mode, outline mode, fill flag and the font's palette. Open
  // contours get a stroke width of em/128 (em/256 outside the editor) at
  // 96 PPI, scaled to aCurrentPPI, rounded halves away from zero, at least 1.
  void InitOutlineDrawOptions(TOutlineDrawOptions& aOutlineDrawOptions, int32_t aCurrentPPI,
                              TGlyphDrawMode aGlyphDrawMode, TGlyphOutlineMode aGlyphOutlineMode,
                              bool aFilledOutline, bool aInEditor);
  int32_t ColorPaletteIndex();
  // When different: sets it inside an update bracket and reports a
  // settings change.
  void SetColorPaletteIndex(int32_t aValue);
  int32_t ColorPaletteEntryIndex();
  void SetColorPaletteEntryIndex(int32_t aValue) { fColorPaletteEntryIndex = aValue; }
  // 0 <= aIndex < PaletteColorsCount, or the foreground entry 0xFFFF.
  bool ValidPaletteId(int32_t aIndex) const {
    return (aIndex >= 0 && aIndex < PaletteColorsCount()) || aIndex == kForegroundPaletteEntry;
  }
  // A new palette without colours at aIndex (0 .. count); the caller fills it.
  TFontPalette& InsertPalette(int32_t aIndex);
  // Appends the palette of the 19 default colours.
  void AddDefaultPalette();
  // The default palette when there is none; then palette 0 and the entry
  // of the first palette closest to opaque blue.
  void InitPalette();
  void DeletePalette(int32_t aIndex);
  // Inserts aColor at aIndex in every palette; every colour layer's entry
  // index at or above aIndex (but the foreground entry) moves up by one.
  void InsertPaletteColor(int32_t aIndex, TAlphaColor aColor);
  // Every colour layer's entry index above aIndex (but the foreground
  // entry) moves down by one, then every palette loses its colour at
  // aIndex. Layers on the deleted entry keep their index.
  void DeletePaletteColor(int32_t aIndex);
  // Raises EFontContainerException for a bad glyph index.
  void AddColorLayer(int32_t aBaseGlyphIndex, int32_t aGlyphIndex, int32_t aPaletteIndex);
  // Appends every glyph with a colour layer on the entry to aGlyphList;
  // true when the list is not empty afterwards.
  bool ColorInUse(int32_t aColorIndex, TGlyphListEx& aGlyphList) const;
  // The entry of the first colour layer (glyph order, then layer order)
  // that paints the glyph; otherwise the first palette's entry closest to
  // opaque blue (0 without palettes).
  int32_t GetBestColorIndex(int32_t aGlyphIndex) const;
  // In an update bracket: every glyph with colour layers whose SVG document
  // is empty draws one from them (TGlyphContainer::ConvertCOLRtoSVG) with a
  // stroke width of units per em div 32 and the palette ColorPaletteIndex
  // (glyphcontainer_colour.cpp). Raises what the glyphs raise.
  void ConvertCOLRtoSVG(bool aIncludeCPAL, bool aSingleLine);
  // Inside an update bracket: remaps every code point between the Unicode
  // and the symbol encoding (characters without a counterpart are removed).
  void SetIsSymbol(bool aValue);
  // In an update bracket: SetIsSymbol(true), every instance gets the symbol
  // PANOSE (5, 0, 1, 0, 1, 0, 0, 0, 0, 0) and family class 0x0C00, then the
  // Unicode and code-page ranges are calculated anew (AutoCalcCharRanges).
  void ConvertToSymbolEx();
  // The same back to Unicode: PANOSE 2 and nine zeros, family class 0.
  void ConvertToUnicodeEx();
  // Raise ECharacterException for a bad glyph index or code point.
  void AddCharacter(int64_t aCodepoint, int32_t aGlyphIndex);
  // A new glyph at the end for aCodepoint: named "u" and at least four
  // lower-case hex digits in a symbol font, else by the glyph-name list;
  // in a Unicode font a character the Unicode data knows makes a mark
  // (gotMark) or a base glyph (gotBase, advance width 0.6 em). Then maps the
  // code point to it. Raises ECharacterException for a bad code point
  // before anything changes.
  TGlyphContainer* AddCharacterEx(int64_t aCodepoint);
  void AddCharacters(const std::vector<int32_t>& aCodepoints, int32_t aGlyphIndex);
  // Unmaps the character and moves it to the deleted-character list, freed
  // at the end of the bracket. Outside a bracket it reports "RemoveCharacter
  // outside begin-end-updates!" through the check hook and frees it at once.
  void RemoveCharacter(TCharacterContainer* aCharacterContainer);
  // Frees every character of aGlyph and empties its code-point list.
  void DeleteByGlyph(TGlyphContainer* aGlyph);
  // RemoveCharacter on the first character of each code point.
  void DeleteCharactersByCodepoint(const std::vector<int32_t>& aCodepoints);
  TCharacterContainer* CharacterByCodepoint(int64_t aCodepoint);
  // The index of the first character of the code point; else with aUp the
  // insertion index (possibly Count), without it the index before that (or
  // -1).
  int32_t CharacterIndexByCodepoint(int64_t aCodepoint, bool aUp);
  // (0, 0) for a symbol font; otherwise the characters from max(aStart, 32)
  // to aEnd counted as defined or undefined and appended to aRange when given.
  TCharRangeInfo GetCharacterRangeEx(int64_t aCodepointStart, int64_t aCodepointEnd, TCharacterRange* aRange);
  int32_t GetCharacterRange(int64_t aCodepointStart, int64_t aCodepointEnd, TCharacterRange* aRange) {
    return GetCharacterRangeEx(aCodepointStart, aCodepointEnd, aRange).CountDefined;
  }
  int32_t CharacterRangeCount(int64_t aCodepointStart, int64_t aCodepointEnd) {
    return GetCharacterRange(aCodepointStart, aCodepointEnd, nullptr);
  }
  // At least 1% of the range's code points are defined characters.
  bool SupportsCharacterRange(int64_t aCodepointStart, int64_t aCodepointEnd);
  // The lowest and highest code points mapped to a glyph above 0 with their
  // glyph indexes; 0, 0, -1, -1 when none.
  void GetMinMaxIndexValues(int32_t& aFirstIndex, int32_t& aLastIndex, int32_t& aFirstCharIndexIndex,
                            int32_t& aLastCharIndexIndex);

  // ---- glyph list and look-up (fontcontainer_glyphs.cpp) -----------------

  int32_t GlyphCount() const override { return Count(); }
  // IComponentFont: the glyph at aIndex, null outside the list; the glyph of
  // exactly that name (first in glyph order), null when none.
  IComponentGlyph* GlyphAt(int32_t aIndex) const override {
    return ValidGlyphId(aIndex) ? fItems[static_cast<size_t>(aIndex)] : nullptr;
  }
  IComponentGlyph* GlyphByName(const std::string& aName) const override;
  bool ValidGlyphId(int32_t aGlyphIndex) const { return aGlyphIndex >= 0 && aGlyphIndex < Count(); }
  // A new glyph (marked new: call inside a bracket) at 0 <= aGlyphIndex <=
  // Count, with a master layer for the default master when the font has
  // one; raises EFontContainerException otherwise.
  TGlyphContainer* InsertGlyph(int32_t aGlyphIndex);
  TGlyphContainer* AddGlyph() { return InsertGlyph(Count()); }
  // InsertGlyph named "_" and the index, with a default-master advance
  // width of 0.6 em (rounded).
  TGlyphContainer* InsertGlyphEx(int32_t aGlyphIndex);
  // The glyph's default-master advance width becomes units per em times
  // aFactor, rounded; nothing for a glyph without a default master layer.
  void SetDefaultAdvanceWidth(TGlyphContainer& aGlyph, double aFactor);
  // The glyph list's own removals, which the font makes safe: first every
  // character, variation sequence, glyph anchor set, class or lookup entry,
  // name look-up entry and (of the glyphs that stay) component and colour
  // layer that refers to a glyph leaving goes, as when deleted glyphs leave
  // at the end of a bracket; then the glyphs leave the list. Clear leaves
  // the lookups and features themselves; Extract hands the glyph out
  // without code points. Neither sends events.
  void Clear() override;
  TGlyphContainer* Extract(int32_t aIndex) override;
  // Appends aCount glyphs to an empty font (not marked new). Raises
  // EFontContainerException on a font that has glyphs or a negative count.
  void SetGlyphCount(int32_t aCount);
  // Moves one glyph; raises for an index outside the list.
  void MoveGlyph(int32_t aCurIndex, int32_t aNewIndex);
  // Stores each glyph's position as its index when they may be stale.
  void UpdateIndexes();
  bool DirtyGlyphIndexes() const { return fDirtyGlyphIndexes; }
  // Moves on whenever the glyphs' stored indexes are set anew (an unchanged
  // value: no glyph of the font has changed its index).
  uint64_t IndexEpoch() const { return fIndexEpoch; }

  // The feature set prepares for removing the glyphs pending deletion (its
  // classes and lookups compute their deletion flags).
  void PrepareForGlyphDeletion();
  // Frees the characters and variation sequences of the glyphs pending
  // deletion and removes those glyphs from the feature set (preparing it
  // again first, so no class or lookup keeps one); the glyphs stay listed
  // until the bracket ends.
  void DeleteMarkedGlyphs();
  // Moves every glyph pending deletion to the end of the list.
  void MoveGlyphsMarkedForDeletion();
  // Moves the pending glyphs to the end, clears gsStoreDataForUndo, then
  // DeleteMarkedGlyphs and UpdateIndexes.
  void DataForUndoStored();

  // The first glyph of that exact (trimmed) name in glyph order, never
  // aCurrentGlyph; false and null when none. Inside a fast-search bracket
  // the snapshot of names answers.
  bool GlyphByNameEx(const std::string& aName, const TGlyphContainer* aCurrentGlyph, TGlyphContainer*& aGlyph);
  bool GlyphByName(const std::string& aName, TGlyphContainer*& aGlyph) {
    return GlyphByNameEx(aName, nullptr, aGlyph);
  }
  int32_t GlyphIndexByName(const std::string& aName);
  // The glyph of the first character of the code point.
  bool GlyphByCodepoint(int64_t aCodePoint, TGlyphContainer*& aGlyph);
  int32_t GlyphIndexByCodepoint(int64_t aCodepoint);
  bool GlyphFromStableId(int64_t aStableId, TGlyphContainer*& aGlyph) const;
  bool GetGlyphNameByStableId(int64_t aStableId, std::string& aName) const;
  bool GetStableIdByGlyphName(const std::string& aName, int64_t& aStableId);
  // A glyph by name, else by the code point the text stands for (a glyph
  // name, a decimal number, "uniXXXX" or "uXXXX" to "uXXXXXX").
  bool GlyphFromDefinition(const std::string& aText, TGlyphContainer*& aGlyph);
  // Expands the definitions (with name ranges when aRanges) and counts those
  // without a glyph name plus those whose glyph is missing (aKeepMissing) or
  // exists. When the expansion stopped at its limit and aUpdateInput,
  // aStrings becomes the expansion in range form.
  int32_t CheckGlyphDefinitions(std::vector<std::string>& aStrings, bool aUpdateInput, bool aKeepMissing,
                                bool aRanges);
  // Builds the glyph of a definition ("name" or "name = part + part ...").
  // With aNew a glyph of that name is inserted at aIndex (inside an update
  // bracket), placed by anchors when it has parts, and takes the code point
  // the glyph-name list gives its name (and that code point's standard
  // name) when no glyph is mapped from it yet; otherwise the glyph at aIndex
  // is rebuilt. Its main outline is emptied and gets one component per part
  // found (GlyphFromDefinition; a part that would make a cycle is left
  // out); then its class follows the components, they are positioned and
  // its linked metrics updated. A glyph left without components takes its
  // calculated class and, as a base or ligature, an advance of 0.8 em.
  TGlyphContainer* DoAddGlyphByDefinition(const std::string& aDefinition, int32_t aIndex, bool aNew);

private:
  friend class TGlyphContainer;

  // The axes leave use: each one's coordinate leaves every coordinate list
  // and tuple (highest location index first) and its conditions leave the
  // feature variations; then the axes are renumbered.
  void TakeAxesOutOfUse(const std::vector<TVariationAxis*>& aAxes);
  // Inside an open bracket, into an empty font: every glyph (with its
  // layers by master index), the character map, the variation sequences,
  // the raw tables, gasp and the feature set of aSource.
  void AssignGlyphsAndTables(TFontContainer& aSource);
  void AssignGlyphsAndTables(TFontContainer& aSource, bool aThroughStreams);
  void AssignVL14(TFontContainer& aSource, bool aThroughStreams);

  void RemoveDeletePendingGlyphs(TGlyphListEx& aDeleted);
  // Everything that refers to aGlyph (null: to any glyph of the font) lets
  // go of it (see Clear); the glyphs stay listed and keep their states.
  void ReleaseLeavingGlyphs(const TGlyphContainer* aGlyph);
  void DispatchChanges(const TGlyphListEx& aDeleted);
  void ResetGlyphStates();
  // ---- the glyphs touched since the last reset of the states
  // (fontcontainer_touched.cpp)
  struct TGlyphDependants;
  // The next end of a bracket visits every glyph; the dependants' index is
  // rebuilt at the next full pass.
  void TouchEverything();
  // Whether this end may visit only the touched glyphs and their dependants.
  bool NarrowBracketEnd();
  // Brings the dependants' index up to date for the glyphs touched since the
  // last call; the glyphs they placed before or place now (whose member
  // flags may change) join fMemberFlagsDue.
  void IndexTouchedGlyphs();
  // The touched glyphs and every glyph that places one of them, directly or
  // through others (with aFormulas also through metric formulas naming
  // them), by glyph index.
  std::vector<TGlyphContainer*> TouchedDependants(bool aFormulas) const;
  // The index of every glyph afresh; needs the element lists built.
  void RebuildDependants();
  // ProcessAutoAttach on the touched glyphs and their dependants alone;
  // falls back to every glyph when a glyph of the font is auto-attached.
  void ProcessTouchedAutoAttach();
  void ProcessAutoAttachOf(const std::vector<TGlyphContainer*>* aGlyphs);
  void ProcessLinkedMetricsOf(const std::vector<TGlyphContainer*>& aGlyphs, bool aListsBuilt);
  // The walk of InvalidateVariations over every glyph.
  void InvalidateGlyphVariations();
  // Runs the walk a bracket left due, and starts the next bracket afresh.
  void FlushDueVariations();
  // Before glyphs pending deletion are freed: the components of aGlyph's
  // layers and backgrounds that place one are decomposed (dropped when that
  // fails) and its decorations bound to one keep only the glyph's name.
  static void ReleasePendingGlyphs(TGlyphContainer& aGlyph);
  // A path decoration of a layer binds a glyph in gsOutlineChanged.
  static bool DecorationsOfChangedGlyphs(TGlyphLayers& aLayers);
  void RemapCodepoints(bool aToSymbol);
  void NameIndexChanged() {
    fNameIndexValid = false;
    TouchEverything();
  }
  // Stores aName as the glyph's name without the name-changed mark (its
  // cached script is recomputed on the next question).
  void StoreGlyphName(TGlyphContainer* aGlyph, const std::string& aName);
  void ListChanged() override {
    fNameIndexValid = false;
    TouchEverything();
  }
  void FillGlyphNameSearcher();

  bool fIsUpdating = false;
  uint32_t fFontId;
  int64_t fNextStableGlyphId = 0;
  int64_t fNextMutationToken = 0;
  bool fDirtyGlyphIndexes = false;
  bool fHaveOptionsChanged = false;
  bool fHaveSettingsChanged = false;
  bool fHaveGlyphIndexesChanged = false;
  bool fHaveEncodingChanged = false;
  bool fHaveOpenTypeFeaturesChanged = false;
  bool fHaveMastersChanged = false;
  bool fHaveAxesChanged = false;
  bool fHaveGlyphSelectionChanged = false;
  bool fHaveValidationChanged = false;
  // Of the current bracket: the glyphs' variations were invalidated once;
  // another invalidation came after that walk.
  bool fVariationsWalked = false;
  bool fVariationsDue = false;
  uint32_t fUpdateCount = 0;
  std::atomic<int32_t> fMutationDepth{0};
  uint32_t fFastGlyphNameSearchCount = 0;
  std::unique_ptr<TGlyphListEx> fDeletedGlyphList;
  std::unique_ptr<TCharacterList> fDeletedCharacters;
  std::unique_ptr<TCharacterList> fCharacters;
  std::unique_ptr<TUniVarSequences> fUniVarSequences;
  TGlobalMetrics fGlobalMetrics;
  TGaspRanges fGaspRanges;
  TUnknownTables fUnknownTables;
  TImportedTables fImportedTables;
  THintingTables fHintingTables;
  TTagSettings fTags;
  TBaseLayerInstance fLayerInstance;
  TVariationAxes fVariationAxes;
  std::unique_ptr<TFontMasters> fFontMasters;
  std::unique_ptr<TItemVariationStore> fItemVariationStore;
  std::unique_ptr<TVarInstances> fVarInstances;
  std::unique_ptr<TStyleAttributes> fStyleAttributes;
  TVFVariableFonts fVariableFonts;
  std::unique_ptr<TFontContainerEventManager> fEvents;
  bool fIsSymbol = false;
  TPalettesList fPalettes;
  int32_t fColorPaletteIndex = 0;
  int32_t fColorPaletteEntryIndex = 0;
  TOnExtendedProgress fOnProgress;
  // The names of the glyphs, in glyph order, as they were when it was filled.
  // Outside fast-search brackets it is filled again before a look-up after a
  // rename or a change of the list; inside, it stays the snapshot taken when
  // the outermost bracket opened (only glyphs removed from the font leave
  // it).
  TGlyphDictByName fGlyphNameSearcher2;
  bool fNameIndexValid = false;
  // Counts the re-indexings of the glyphs; the name table's recorded
  // indexes hold while it equals fNameIndexEpoch.
  uint64_t fIndexEpoch = 0;
  uint64_t fNameIndexEpoch = UINT64_MAX;
  bool fSyncCoordinates = false;
  bool fIncludesVertical = false;
  bool fExportCalcOverlap = false;
  bool fAutoUpdateLinkedMetrics = true;
  // The boxes measured for the linked-metrics pass running (null outside).
  struct TMeasuredLinkedBoxes* fMeasuredLinkedBoxes = nullptr;
  bool fIsReadOnly = false;
  std::unique_ptr<TOpenTypeFeatureSet> fFeatureSet;
  // The glyphs touched since the last reset of the states, in touch order
  // (unused while fTouchedAll); the first fTouchedIndexed are in the index.
  std::vector<TGlyphContainer*> fTouched;
  size_t fTouchedIndexed = 0;
  std::atomic<bool> fTouchedAll{true};
  std::unique_ptr<TGlyphDependants> fDependants;
  // The glyphs whose member flags the next dispatch with a member-flag pass
  // sets afresh; fMemberFlagsDueAll: some were dropped, every glyph's are.
  std::vector<TGlyphContainer*> fMemberFlagsDue;
  bool fMemberFlagsDueAll = false;
  size_t fLastVisitCount = 0;
};

}  // namespace vc
