#pragma once
// A script segment: the part of a glyph run shaped as one unit (consecutive
// glyphs of one script, one direction and one layer).
//
// It owns its positioned glyphs and refers to its trace node (owned by the
// run's trace root). The feature set drives lookups over it through the run
// index; the lookup subtables find glyphs with its searches and record what
// they did through its Store... operations, which change the glyphs, write
// one trace action, list the action on the glyphs it names and move the run
// index on.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "layout/otspec_features.h"
#include "runtime/types_mapping.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TBaseLayer;
class TBaseLayerInstance;
class TGlyphClass;
class TGlyphContainer;
class TGlyphPositioning;
class TGlyphRun;
class TSmartChar;
class TMetricsInstance;
class TOTGPOSAnchor;
class TOTGPOSValue;
class TOTLFDebugData;
class TAbstractFeatureSetObject;
class TOpenTypeFeatureTagRecList;
class TAnchorClass;
class TGlyphAnchors;
class TOTGPOSAnchorList;
class TVarAnchorLayerInstance;
class TVarAnchorLayers;

class TOTLFDebugActionBase;
class TVariationMetrics;

// A plain list of glyphs of a run (selections); it owns nothing.
class TGlyphPositioningList : public std::vector<TGlyphPositioning*> {
public:
  using std::vector<TGlyphPositioning*>::vector;
  // Each glyph of aOtherList in turn leaves this list when it is in it and
  // is appended otherwise (a selection toggled by another).
  void Merge(const TGlyphPositioningList& aOtherList);
};

enum class TWritingMode { wmHorizontalTB, wmVerticalRL, wmVerticalLR };

// Free room for entries (TGlyphPositioning): slots linked through their
// first bytes. A list is owned by one thread at a time.
class TEntrySlotList {
public:
  bool Empty() const { return fCount == 0; }
  size_t Count() const { return fCount; }
  void Push(void* aSlot);
  void* Pop();
  // Appends all of aOther and leaves it empty.
  void Splice(TEntrySlotList& aOther);

private:
  struct TFree {
    TFree* Next;
  };
  TFree* fHead = nullptr;
  TFree* fTail = nullptr;
  size_t fCount = 0;
};

// The room of a run's entries: chunks of slots that never move and are kept
// until the store goes, so that the entries of one run serve the next
// without an allocation per glyph. Segments take slots in batches and give
// them back when they go; segments shaped on threads take them under the
// store's lock. Every entry must be gone before the store.
class TEntryStore {
public:
  TEntryStore() = default;
  TEntryStore(const TEntryStore&) = delete;
  TEntryStore& operator=(const TEntryStore&) = delete;
  ~TEntryStore();

  // Moves aCount free slots into aList, adding a chunk when too few are
  // free.
  void Take(TEntrySlotList& aList, size_t aCount);
  // Takes all of aList back.
  void Give(TEntrySlotList& aList);
  // Slots in all chunks, in use or free, and the number of chunks.
  size_t SlotCount() const;
  size_t ChunkCount() const;

private:
  void Grow(size_t aAtLeast);

  struct TChunk {
    std::unique_ptr<std::byte[]> Room;
    size_t Slots = 0;
  };
  mutable std::mutex fLock;
  std::vector<TChunk> fChunks;
  TEntrySlotList fFree;
  size_t fSlots = 0;
};

class TScriptSegment;

// An entry taken out of its segment (to be put into another segment of the
// same run, or freed); freeing it gives its slot to the segment it came from.
struct TEntryRelease {
  TScriptSegment* Segment = nullptr;
  void operator()(TGlyphPositioning* aGlyph) const;
};
using TGlyphPositioningPtr = std::unique_ptr<TGlyphPositioning, TEntryRelease>;

// The 32-bit value of a four-letter tag, first letter in the high byte.
constexpr uint32_t ShapingTag(const char (&aText)[5]) {
  return (uint32_t(uint8_t(aText[0])) << 24) | (uint32_t(uint8_t(aText[1])) << 16) |
         (uint32_t(uint8_t(aText[2])) << 8) | uint32_t(uint8_t(aText[3]));
}
// Script values 0 (none), 1 (Common) and 2 (Inherited).
constexpr bool IsPseudoScript(uint32_t aScript) { return aScript <= 2; }

class TScriptSegment : public TObjectEx {
public:
  // An empty segment of aRun (not owned) in aLayer; its trace node is added
  // to the run's trace root.
  TScriptSegment(TGlyphRun* aRun, uint32_t aScript, TBidiClass aBidiClass, TBaseLayer* aLayer);
  ~TScriptSegment() override;
  TScriptSegment(const TScriptSegment&) = delete;
  TScriptSegment& operator=(const TScriptSegment&) = delete;
  // Frees the glyphs; their slots stay with the segment for the glyphs of
  // the next run (a run keeps its segments for Reset), and go back to the
  // store with the segment.
  void Clear();
  // As new for aScript, aBidiClass and aLayer (with a new trace node in a
  // traced run); the lists keep their room.
  void Reset(uint32_t aScript, TBidiClass aBidiClass, TBaseLayer* aLayer);

  // ---- the glyphs
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TGlyphPositioning* Items(int32_t aIndex) const;
  int32_t IndexOf(const TGlyphPositioning* aGlyph) const;
  // A new entry at the end for aGlyph in aLayer; aSmartChar (or none)
  // becomes its source item.
  TGlyphPositioning* AddGlyphPositioning(TGlyphContainer* aGlyph, TBaseLayer* aLayer, TSmartChar* aSmartChar,
                                         int32_t aOriginalCodepoint);
  // Takes in at aIndex (0 ... Count) an entry extracted from a segment of
  // the same run; it moves to this segment.
  TGlyphPositioning* Insert(int32_t aIndex, TGlyphPositioningPtr aGlyph);
  // Frees the entry at aIndex.
  void Delete(int32_t aIndex);
  // Takes the entry at aIndex out of the list.
  TGlyphPositioningPtr Extract(int32_t aIndex);
  // Ends the entry and keeps its slot for the next one.
  void FreeEntry(TGlyphPositioning* aGlyph);

  // ---- settings
  TGlyphRun* Root() const { return fRoot; }
  uint32_t Script() const { return fScript; }
  TBidiClass BidiClass() const { return fBidiClass; }
  // Keeps 1, 2 or 3; any other class is stored as bcUnknown.
  void SetBidiClass(TBidiClass aBidiClass);
  bool IsLTR() const { return fBidiClass != TBidiClass::bcRightToLeft && fBidiClass != TBidiClass::bcArabicLetter; }
  void UpdateScriptAndDirection(uint32_t aScript, TBidiClass aBidiClass);
  // A segment without a strong class takes its first strong glyph's; an
  // 'arab' segment without any becomes bcArabicLetter.
  void FixBidi();
  TBaseLayerInstance& LayerInstance() const { return *fLayerInstance; }
  TMetricsInstance* MetricsInstance() const { return fMetricsInstance.get(); }
  TOTLFDebugData* DebugData() const { return fDebugData; }
  bool OutOfTime() const;

  // Feature-settings segments (no glyphs).
  bool FeatureTagsOnly() const { return fFeatureTagsOnly; }
  void SetFeatureTagsOnly(bool aValue) { fFeatureTagsOnly = aValue; }
  bool ClearCurrentFeatureTags() const { return fClearCurrentFeatureTags; }
  void SetClearCurrentFeatureTags(bool aValue) { fClearCurrentFeatureTags = aValue; }
  TOpenTypeFeatureTagRecList& FeatureTagsInclude() const { return *fFeatureTagsInclude; }
  TOpenTypeFeatureTagRecList& FeatureTagsExclude() const { return *fFeatureTagsExclude; }
  // Applies this segment's settings to the callers' list (only a
  // feature-settings segment changes it).
  void OverrideFeatureSettings(TOpenTypeFeatureTagRecList& aFeatureTags) const;

  bool EndsWithNewLine() const;
  std::string ToText() const;
  // The first entry of the smart text's current item, or none.
  TGlyphPositioning* GetCurrent() const;

  // ---- pre-shaping
  // Mirroring (right to left), the Thai and Lao sara am split and the
  // invalid-mark pass (unless the run shows all instances) and normalisation (not for Hebrew). Entries
  // replaced hand their smart-text items to the first entry made for them.
  void ScriptShapeOpenType();
  void MirrorCharacters();
  void DecomposeSaraAm();
  void NormalizeClusters();

  // Step 2 of the pre-shaping for Arabic, Hebrew, Thai and Lao: a dotted
  // circle goes before every combining mark without a base and every mark
  // that repeats a mark class already on its base.
  void CheckInvalidCombiningMarks();
  // A new entry for the font's U+25CC (its glyph 0 without one) at aIndex,
  // without a smart item; none when the font has no glyph.
  TGlyphPositioning* InsertDottedCircle(int32_t aIndex);

  // ---- layout (device units; y grows downwards)
  // Lays the glyphs out from aCurrentPos (left, top: the pen; right,
  // bottom: the limits of the current line) in aRect and leaves in NextPos
  // where the next segment starts. aIsNewLine is shared by the segments of
  // one layout: true while the current line holds no glyph that may
  // overflow. aAlign: 0 left, 1 right.
  void CalcPositions(const TRect& aRect, double aScale, const TPointF& aOrigin, const TDoubleRect& aCurrentPos,
                     bool aFirst, bool aSingleLine, bool aAutoWrap, TWritingMode aWritingMode, int32_t aAlign,
                     const TVariationMetrics& aActiveMetrics, TGlyphDrawMode aGlyphDrawMode, bool& aIsNewLine);
  const TDoubleRect& NextPos() const { return fNextPos; }
  // 0 (left) or 1 (right): the first strong glyph decides, else the
  // segment's direction.
  int32_t GetAlignment() const;
  // Adds aDX to the left and right edges and aDY to the baseline, top and
  // bottom of the glyphs aFirst ... aLast.
  void MoveGlyphs(int32_t aFirst, int32_t aLast, double aDX, double aDY);
  // Smallest left and largest right edge of aFirst ... aLast; top and
  // bottom are aFirst's top and baseline.
  TDoubleRect GetExtent(int32_t aFirst, int32_t aLast) const;
  // The glyph under aPos (device position divided by the scale): marks
  // with outlines first, then other glyphs with outlines, then the cells
  // of glyphs without outlines; none when nothing is hit.
  TGlyphPositioning* GlyphAtPos(const TPointF& aPos, bool aPrecise) const;

  // ---- trace helpers
  void Start();
  void StoreInstance();
  void StoreGlyphNames(const std::string& aTitle, bool aShowOriginal);
  void ValidateGlyphType();
  // Marks the default-ignorable glyphs that mark and cursive attachment
  // skip: all but the joiners (U+200C, U+200D) and a grapheme joiner that
  // keeps two marks from reordering (the mark after it has a lower, non-zero
  // combining class than the one before).
  void MarkSkippedIgnorables();
  // Every default-ignorable glyph shows the font's space glyph (when it has
  // one) without advance or adjustment.
  void HideDefaultIgnorables();

  // ---- run index
  void SetRunMode(bool aIsReverse) { fRunModeIsReverse = aIsReverse; }
  void ResetRunIndex() { fRunIndex = fRunModeIsReverse ? Count() - 1 : 0; }
  bool Running() const { return fRunModeIsReverse ? fRunIndex >= 0 : fRunIndex < Count(); }
  void NextRunIndex() { fRunIndex += fRunModeIsReverse ? -1 : 1; }
  // Moves the index forward to aIndex; a move back is refused with a trace
  // warning.
  void AdvanceRunIndex(int32_t aIndex);
  int32_t RunIndex() const { return fRunIndex; }
  void SetRunIndex(int32_t aIndex) { fRunIndex = aIndex; }
  int32_t Depth() const { return fDepth; }
  void SetDepth(int32_t aDepth) { fDepth = aDepth; }
  int32_t OperateRangeLength() const { return fOperateRangeLength; }
  void SetOperateRangeLength(int32_t aLength) { fOperateRangeLength = aLength; }
  bool OperateRangeActive() const { return fOperateRangeLength > 0; }
  bool AtBreakPoint() const;
  // Whether the feature applies at the glyph (positional forms).
  bool DoProcess(uint32_t aFeatureTag, int32_t aIndex) const;
  // The tag of the feature whose lookup is being applied (0: none): the
  // positional forms and 'rand' depend on it, with or without a trace.
  uint32_t FeatureTag() const { return fFeatureTag; }
  void SetFeatureTag(uint32_t aTag) { fFeatureTag = aTag; }
  // 0 none, 1 non-joining, 2 isolated, 3 initial, 4 medial, 5 final.
  int32_t JoiningForm(int32_t aIndex) const;

  // ---- glyph searches (-1: none)
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  bool IgnoreGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const;
  int32_t GetNextCompGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const;
  int32_t GetPrevCompGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aFilterClass) const;
  int32_t GetPrecedingBaseGlyph(int32_t aIndex, uint16_t aFlags, const TGlyphClass* aGlyphClass, int32_t aType) const;
  TGlyphPositioning* GetNonMarkGlyphNext(int32_t aIndex) const;
  TGlyphPositioning* GetNonMarkGlyphPrev(int32_t aIndex) const;
  bool ValidInputCount(int32_t aCount) const {
    return aCount > 0 && (!OperateRangeActive() || fOperateRangeLength >= aCount);
  }
  bool ValidInputCountExact(int32_t aCount) const {
    return aCount > 0 && (!OperateRangeActive() || aCount == fOperateRangeLength);
  }

  // ---- recording what a lookup did
  void StoreSingle(int32_t aIndex, const TAbstractFeatureSetObject* aItem, TGlyphContainer* aGlyph,
                   const TOTGPOSValue& aValue);
  void StorePair(int32_t aIndex, int32_t aNextIndex, const TAbstractFeatureSetObject* aItem, TGlyphContainer* aFirst,
                 TGlyphContainer* aSecond, const TOTGPOSValue& aValueFirst, const TOTGPOSValue& aValueSecond,
                 bool aValueFormat2IsAvailable);
  // The glyph at aNextIndex attached to the one at aIndex by their anchors:
  // as a mark, or with aIsCursive as the entry side of a cursive join
  // (aRightToLeftFlag: the lookup's RightToLeft flag).
  void StoreMark(int32_t aIndex, int32_t aNextIndex, const TAbstractFeatureSetObject* aBase,
                 const TAbstractFeatureSetObject* aMark, TGlyphContainer* aFirst, TGlyphContainer* aSecond,
                 int32_t aComponentIndex, const TOTGPOSAnchor* aAnchorFirst, const TOTGPOSAnchor* aAnchorSecond,
                 bool aIsCursive, bool aRightToLeftFlag);
  void StoreSubstitutionSingle(int32_t aIndex, const TAbstractFeatureSetObject* aItem, TGlyphContainer* aInput,
                               TGlyphContainer* aOutput);
  // aOutputs in output order (may be empty: the glyph is deleted).
  void StoreSubstitutionMultiple(int32_t aIndex, const TAbstractFeatureSetObject* aItem, TGlyphContainer* aInput,
                                 const std::vector<TGlyphContainer*>& aOutputs);
  void StoreSubstitutionLigature(int32_t aIndex, const TAbstractFeatureSetObject* aItem,
                                 const TGlyphPositioningList& aComponents, bool aIsMarkLigature,
                                 TGlyphContainer* aGlyphOutput);

  // ---- anchors at the segment's layer
  // aGlyph's anchors of aAnchorClass (mark or base side) as
  // TGlyphAnchors::InstanceNeededEx answers them, without an instance per
  // call: a master's own anchors as they stand, anchors interpolated at the
  // layer made once per anchor set and kept while the segment lives (the
  // model is not edited while a segment is shaped); none when the glyph has
  // no such anchors. Raises FontException without a layer or default
  // master.
  const TOTGPOSAnchorList* AnchorsAt(const TGlyphAnchors& aAnchors, const TGlyphContainer* aGlyph,
                                     const TAnchorClass* aAnchorClass, bool aMark);

  // ---- ligature bookkeeping
  // A new entry at aIndex: from aOrgGlyphPositioning (its smart item, code
  // point data) when given, else with no item and code point -1.
  TGlyphPositioning* InsertSubGlyph(int32_t aIndex, TGlyphContainer* aGlyph, TGlyphPositioning* aOrgGlyphPositioning);
  void IncLigatureIndex() { ++fLigatureIndex; }
  int32_t LigatureIndex() const { return fLigatureIndex; }
  // The new ligature's number, its component count, and the numbers of the
  // marks inside it (and after it, when they stood on its last component).
  void NumberLigatureMarks(const TGlyphPositioningList& aComponents, TGlyphPositioning& aLigature);
  void CalcComponentIndex() {}
  // Per glyph its offset across the line (font units, y up): its own
  // fYPlacement plus those of the glyphs it hangs from along a cursive
  // chain, summed once for the whole segment (valid until the next call).
  const std::vector<int32_t>& ChainOffsetsY() const;
  // Whether an empty multiple substitution removed the current glyph: the
  // lookup loop then does not step past the glyph that took its place.
  bool TakeDeletedCurrent();

private:
  void CheckGrowth();
  // A new entry in a slot of the run's store (not yet in the list): the
  // first for a glyph of the text, the second replacing aOrgGlyphPositioning
  // (or none).
  TGlyphPositioning* MakeEntry(TGlyphContainer* aGlyph, TBaseLayer* aLayer, TSmartChar* aSmartChar,
                               int32_t aOriginalCodepoint);
  TGlyphPositioning* MakeEntry(TGlyphContainer* aGlyph, TBaseLayer* aLayer, TGlyphPositioning* aOrgGlyphPositioning);
  void* TakeSlot();
  // Puts the new aGlyph in at aIndex; frees it when that fails.
  TGlyphPositioning* InsertMade(int32_t aIndex, TGlyphPositioning* aGlyph);
  void LayoutLines(const TDoubleRect& aArea, const TPointF& aOrigin, const TDoubleRect& aCurrentPos, bool aFirst,
                   bool aSingleLine, bool aAutoWrap, int32_t aAlign, double aLineHeight, double& aPenY,
                   bool& aIsNewLine);
  void LayoutColumns(const TDoubleRect& aArea, const TDoubleRect& aCurrentPos, bool aSingleLine, bool aAutoWrap,
                     double aLineHeight, bool& aIsNewLine);
  // Trace action on the glyphs named.
  static void Attach(TOTLFDebugActionBase* aAction, std::initializer_list<TGlyphPositioning*> aGlyphs);

  // The run's store (or the segment's own without a run) and the free slots
  // this segment holds.
  TEntryStore* fStore;
  std::unique_ptr<TEntryStore> fOwnStore;
  TEntrySlotList fSlots;
  std::vector<TGlyphPositioning*> fItems;
  TBidiClass fBidiClass = TBidiClass::bcUnknown;
  TGlyphRun* fRoot;
  uint32_t fScript;
  int32_t fDepth = 0;
  bool fRunModeIsReverse = false;
  int32_t fRunIndex = 0;
  uint32_t fFeatureTag = 0;
  int32_t fOperateRangeLength = 0;
  int32_t fLigatureIndex = 1;
  bool fClearCurrentFeatureTags = false;
  std::unique_ptr<TOpenTypeFeatureTagRecList> fFeatureTagsInclude;
  std::unique_ptr<TOpenTypeFeatureTagRecList> fFeatureTagsExclude;
  bool fFeatureTagsOnly = false;
  TOTLFDebugData* fDebugData = nullptr;
  std::unique_ptr<TBaseLayerInstance> fLayerInstance;
  std::unique_ptr<TMetricsInstance> fMetricsInstance;
  int32_t fInputCount = 0;
  bool fDeletedCurrent = false;
  TDoubleRect fNextPos{};
  // All-instances layout: how far each glyph's left edge lies right of its
  // cell's left (margin minus the ink's left), while the lines are laid out.
  std::vector<double> fCellLead;
  // ChainOffsetsY's answer and working lists, kept for the next layout.
  mutable std::vector<int32_t> fChainOffsets;
  mutable std::vector<std::pair<const TGlyphPositioning*, size_t>> fChainIndex;
  mutable std::vector<char> fChainDone;
  mutable std::vector<size_t> fChainPath;
  // Anchors interpolated at the layer, by anchor set (AnchorsAt).
  std::unordered_map<const TVarAnchorLayers*, std::unique_ptr<TVarAnchorLayerInstance>> fInterpolatedAnchors;
};

}  // namespace vc
