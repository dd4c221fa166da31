#pragma once
// Placing the structures that layout subtables reach through offsets.
//
// A subtable writes its own fixed part into the output stream and, for each
// offset field, hands a TTableOptimizer the structure the field must point
// to (a Coverage, a ClassDef, a Sequence, an Anchor, a LigatureSet, ...).
// The optimizer answers a placeholder, which the subtable writes into the
// field. After all subtables of a region are written, ProcessAll lays out
// every handed-over structure behind them, shares identical ones and patches
// every offset field with the distance from the field's base (the subtable's
// start, SubOffset at the time of the call) to the placed structure.
//
// Structures come as entries. A leaf entry (TTableOptimizerBase) holds its
// bytes; with the option "Optimize storage of OpenType layout features" on,
// leaves are packed so that a leaf found inside the bytes placed just before
// it, or overlapping their end, shares them. Entries that own offsets of
// their own (TTableOptimizerRecursive: Anchor and CaretValue format 3,
// LigatureSet, rule sets, ConditionSet, BaseArray, LigatureAttach, GDEF
// LigGlyph, FeatureTableSubstitution) write themselves and hand their own fields to
// child entries; an entry equal to an earlier one points to it instead
// (TRecursiveRefs.FindSame, which looks entries up by a hash of their
// content), and the children built for it are dropped.
//
// An offset that does not fit its field raises TableOptimizerOffsetException
// naming the entry class; the message suggests the packing option while it
// is off. An optimizer belongs to one writer on one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "variation/variation_metrics.h"

namespace vc {

class TAnchorClass;
class TAppSettings;
class TChainedContextFormat2Helper;
class TContextRule;
class TGlyphClass;
class TGlyphContainer;
class TGSUBSimpleItem;
class TGSUBSimpleReferenceList;
class TMarkBaseSetAnchorPairList;
class TOpenTypeFeatureSet;
class TOpenTypeCoverageTable;
class TOpenTypeFeatureVariation;
class TOTClassDef;

VC_DECLARE_EXCEPTION(TableOptimizerOffsetException, Exception)

// What a store operation answers for the caller to write into its field.
constexpr uint16_t kOptimizerPlaceholder16 = 0x7337;
constexpr uint32_t kOptimizerPlaceholder32 = 426969104;

// ---- anchors --------------------------------------------------------------------

// One anchor as the font holds it at the default master, with the
// variation of each coordinate already stored in the font's item variation
// store (absent for a static font or a coordinate that does not vary).
struct TOptimizerAnchor {
  int16_t X = 0;
  int16_t Y = 0;
  bool HasXVariation = false;
  bool HasYVariation = false;
  TVarValueRecord XVariation;
  TVarValueRecord YVariation;
};

// One ligature caret as the font holds it at the default master (0 for a
// caret without a set anchor), with the variation of its coordinate stored
// in the font's item variation store (absent when it does not vary).
struct TOptimizerCaret {
  int16_t Coord = 0;
  bool HasVariation = false;
  TVarValueRecord Variation;
};
bool SameCaret(const TOptimizerCaret& a, const TOptimizerCaret& b);

// An anchor place of a table: the anchor, or none (a NULL offset).
struct TOptimizerAnchorSlot {
  bool Present = false;
  TOptimizerAnchor Anchor;
};
bool SameAnchor(const TOptimizerAnchor& a, const TOptimizerAnchor& b);

// Where the anchor store operations find anchors: the font's glyph anchors
// and its item variation store.
class IOptimizerAnchorSource {
public:
  virtual ~IOptimizerAnchorSource() = default;
  // The anchor of aGlyph for aClass (its mark anchor with aMark, else its
  // base anchor) at ligature component aComponent: false when the glyph has
  // no such anchor set.
  virtual bool FindAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aClass, bool aMark, int32_t aComponent,
                          TOptimizerAnchor& aAnchor) = 0;
};

// The anchors of a font: its glyph anchors at the default master, the
// variation of a variable font's anchors stored into its item variation
// store (one row per coordinate that varies, equal rows shared).
// While a scope is open on its thread, TFontAnchorSource shares what the
// interpolation of anchor sets over the same masters has in common
// (TAnchorVariationPlans) and prepares the interpolator of a set whose
// headers might combine once, reusing it for every later look-up of that
// set (its components, and the subtables' measuring and writing). The
// anchor sets and the font's masters must neither change nor be freed, nor
// the store lose regions, while the scope is open: the table writer opens
// one for writing a prepared set. Scopes nest; the cache lives until the
// outermost one closes.
class TAnchorInterpolatorCacheScope {
public:
  TAnchorInterpolatorCacheScope();
  ~TAnchorInterpolatorCacheScope();
  TAnchorInterpolatorCacheScope(const TAnchorInterpolatorCacheScope&) = delete;
  TAnchorInterpolatorCacheScope& operator=(const TAnchorInterpolatorCacheScope&) = delete;

private:
  bool fOwner;
};

class TFontAnchorSource : public IOptimizerAnchorSource {
public:
  explicit TFontAnchorSource(TOpenTypeFeatureSet& aFeatureSet) : fFeatureSet(aFeatureSet) {}
  // False when the glyph has no such anchor set at the default master (or
  // it is null). In a variable font the anchor set's layers are
  // interpolated and each coordinate that varies gets its row in the
  // store.
  bool FindAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aClass, bool aMark, int32_t aComponent,
                  TOptimizerAnchor& aAnchor) override;

private:
  TOpenTypeFeatureSet& fFeatureSet;
};

// ---- entries --------------------------------------------------------------------

// One structure to be placed: a leaf holding its bytes.
class TTableOptimizerBase : public TObjectEx {
public:
  // An entry for the field at aPosition of width aOffsetFormat whose offset
  // counts from aSubOffset (0: the optimizer's Offset).
  TTableOptimizerBase(TOffsetFormat aOffsetFormat, int32_t aPosition, int32_t aSubOffset);

  TMemoryStream& Stream() { return fStream; }
  const TMemoryStream& Stream() const { return fStream; }
  TOffsetFormat OffsetFormat() const { return fOffsetFormat; }
  int32_t Position() const { return fPosition; }
  int32_t SubOffset() const { return fSubOffset; }
  // Where the entry's bytes were placed.
  int32_t Offset() const { return fOffset; }
  void SetOffset(int32_t aOffset) { fOffset = aOffset; }
  // An equal entry this one points to instead of having bytes of its own.
  TTableOptimizerBase* Use() const { return fUse; }
  // Also ends the entry's candidacy.
  void SetUse(TTableOptimizerBase* aEntry);
  // True until the entry is placed or shares another's bytes.
  bool RegularCandidate() const { return fRegularCandidate; }
  void SetRegularCandidate(bool aValue) { fRegularCandidate = aValue; }

  // Both byte streams have the same size and bytes.
  virtual bool Matches(const TTableOptimizerBase& aOther) const;
  virtual bool IsRecursive() const { return false; }

  // A parent entry gives its child the field at aPosition, counting from
  // aBase (the parent's own Offset), whatever aBase is.
  void SetField(int32_t aPosition, int32_t aBase);
  // Writes the distance from the base (SubOffset, or aDefaultBase for a
  // SubOffset of 0 on an entry that has no parent) to the target (the
  // Offset of Use, or of this entry) big-endian at Position. With aDummy
  // nothing is tested or written. Raises TableOptimizerOffsetException
  // "<class> Offset out of ofuint16 bounds (<distance>)!" (or ofuint32),
  // with aHint appended, for a distance the field cannot hold. The stream
  // position is restored.
  void StoreOffset(TStream& aDest, int32_t aDefaultBase, bool aDummy, const std::string& aHint) const;
  // Moves the field and its base by aShift: the entry was made for a
  // subtable written aShift bytes earlier than where it now lies.
  void Relocate(int32_t aShift);
  // Forgets where it was placed and whom it pointed to: a measuring pass
  // laid it out, and it is placed again.
  void ResetPlacement();

protected:
  TMemoryStream fStream;
  TOffsetFormat fOffsetFormat;
  int32_t fPosition;
  int32_t fSubOffset;
  bool fOwnBase = false;
  int32_t fOffset = 0;
  TTableOptimizerBase* fUse = nullptr;
  bool fRegularCandidate = true;
};

// An entry that writes itself into the output and owns child entries for
// its own offset fields.
class TTableOptimizerRecursive : public TTableOptimizerBase {
public:
  TTableOptimizerRecursive(TOffsetFormat aOffsetFormat, int32_t aPosition, int32_t aSubOffset, bool aComplex)
      : TTableOptimizerBase(aOffsetFormat, aPosition, aSubOffset), fComplex(aComplex) {}

  bool IsRecursive() const override { return true; }
  // Complex entries are written before the others.
  bool Complex() const { return fComplex; }
  // The stream position becomes Offset; writes the content and ends the
  // candidacy.
  void SaveToStream(TStream& aStream);
  // The entry's table with a placeholder (0 for an absent child) in every
  // child field; each child learns its field and base.
  virtual void WriteContent(TStream& aStream) = 0;
  // Equal content: an entry for which this holds can point to aOther.
  virtual bool SameEx(const TTableOptimizerRecursive& aOther) const = 0;
  // Equal for entries that are SameEx.
  virtual size_t SameHash() const = 0;
  // The child entries, absent ones as nullptr.
  virtual std::vector<TTableOptimizerBase*> Children() const = 0;
  // Forgets the children (they were dropped).
  virtual void DropChildren() = 0;

protected:
  // Writes the placeholder of aFormat at the stream position and gives
  // aChild that field, counting from this entry's Offset; writes 0 for
  // nullptr.
  void WriteChildOffset(TStream& aStream, TTableOptimizerBase* aChild, TOffsetFormat aFormat);

  bool fComplex;
};

// Both parts absent, or both present with the same bytes.
bool SameLeaf(const TTableOptimizerBase* a, const TTableOptimizerBase* b);

// Anchor format 3: format, x and y, then the offsets of the two
// VariationIndex leaves (either may be absent).
class TTableOptimizerAnchorFmt3 : public TTableOptimizerRecursive {
public:
  TTableOptimizerAnchorFmt3(TOffsetFormat aOffsetFormat, int32_t aPosition, int32_t aSubOffset, int16_t aX,
                            int16_t aY, TTableOptimizerBase* aVariationX, TTableOptimizerBase* aVariationY)
      : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset, false),
        fXCoord(aX), fYCoord(aY), fVariationX(aVariationX), fVariationY(aVariationY) {}
  void WriteContent(TStream& aStream) override;
  bool SameEx(const TTableOptimizerRecursive& aOther) const override;
  size_t SameHash() const override;
  std::vector<TTableOptimizerBase*> Children() const override { return {fVariationX, fVariationY}; }
  void DropChildren() override { fVariationX = fVariationY = nullptr; }

private:
  int16_t fXCoord;
  int16_t fYCoord;
  TTableOptimizerBase* fVariationX;
  TTableOptimizerBase* fVariationY;
};

// CaretValue format 3: format, coordinate, the offset of a VariationIndex
// leaf.
class TTableOptimizerCaretFmt3 : public TTableOptimizerRecursive {
public:
  TTableOptimizerCaretFmt3(TOffsetFormat aOffsetFormat, int32_t aPosition, int32_t aSubOffset, int16_t aCoord,
                           TTableOptimizerBase* aVariation)
      : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset, false), fCoord(aCoord), fVariation(aVariation) {}
  void WriteContent(TStream& aStream) override;
  bool SameEx(const TTableOptimizerRecursive& aOther) const override;
  size_t SameHash() const override;
  std::vector<TTableOptimizerBase*> Children() const override { return {fVariation}; }
  void DropChildren() override { fVariation = nullptr; }

private:
  int16_t fCoord;
  TTableOptimizerBase* fVariation;
};

using TBaseRefs = std::vector<TTableOptimizerBase*>;

// A 16-bit count and one offset per child leaf, in child order (16-bit
// offsets unless the kind says otherwise). Equal: same class, same number
// of children, child i Matches child i.
class TTableOptimizerRefs : public TTableOptimizerRecursive {
public:
  TTableOptimizerRefs(TOffsetFormat aOffsetFormat, int32_t aPosition, int32_t aSubOffset)
      : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset, false) {}
  TBaseRefs& BaseRefs() { return fBaseRefs; }
  void WriteContent(TStream& aStream) override;
  bool SameEx(const TTableOptimizerRecursive& aOther) const override;
  size_t SameHash() const override;
  std::vector<TTableOptimizerBase*> Children() const override { return fBaseRefs; }
  void DropChildren() override { fBaseRefs.clear(); }

protected:
  virtual TOffsetFormat ChildOffsetFormat() const { return TOffsetFormat::ofuint16; }
  TBaseRefs fBaseRefs;
};

// A (Chained) SequenceRuleSet or ClassSequenceRuleSet of rule leaves.
class TTableOptimizerRuleSet : public TTableOptimizerRefs {
public:
  using TTableOptimizerRefs::TTableOptimizerRefs;
};

// A LigatureSet of Ligature leaves.
class TTableOptimizerLigatureSet : public TTableOptimizerRefs {
public:
  using TTableOptimizerRefs::TTableOptimizerRefs;
};

// A ConditionSet of Condition leaves, with 32-bit offsets.
class TTableOptimizerConditionSet : public TTableOptimizerRefs {
public:
  using TTableOptimizerRefs::TTableOptimizerRefs;

protected:
  TOffsetFormat ChildOffsetFormat() const override { return TOffsetFormat::ofuint32; }
};

// A BaseArray: baseCount, then per glyph one anchor offset per referenced
// anchor class (NULL for a glyph without that anchor). Equal: same glyphs
// and same anchor classes, in order.
class TTableOptimizerBaseArrayTable : public TTableOptimizerRecursive {
public:
  TTableOptimizerBaseArrayTable(TOffsetFormat aOffsetFormat, int32_t aPosition, int32_t aSubOffset,
                                std::vector<const TGlyphContainer*> aGlyphs,
                                std::vector<const TAnchorClass*> aRefAnchors)
      : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset, true),
        fGlyphs(std::move(aGlyphs)), fRefAnchors(std::move(aRefAnchors)) {}
  TBaseRefs& BaseRefs() { return fBaseRefs; }
  void WriteContent(TStream& aStream) override;
  bool SameEx(const TTableOptimizerRecursive& aOther) const override;
  size_t SameHash() const override;
  std::vector<TTableOptimizerBase*> Children() const override { return fBaseRefs; }
  void DropChildren() override { fBaseRefs.clear(); }

private:
  std::vector<const TGlyphContainer*> fGlyphs;
  std::vector<const TAnchorClass*> fRefAnchors;
  TBaseRefs fBaseRefs;
};

// A LigatureAttach: componentCount, then per component one anchor offset
// per mark class (NULL for a component without that anchor). Equal: same
// component count and equal anchors at every place.
class TTableOptimizerLigatureAttach : public TTableOptimizerRecursive {
public:
  // aAnchors: per component and mark class, the anchor or none.
  TTableOptimizerLigatureAttach(TOffsetFormat aOffsetFormat, int32_t aPosition, int32_t aSubOffset,
                                int32_t aComponentCount, std::vector<TOptimizerAnchorSlot> aAnchors)
      : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset, true),
        fComponentCount(aComponentCount), fAnchors(std::move(aAnchors)) {}
  TBaseRefs& BaseRefs() { return fBaseRefs; }
  void WriteContent(TStream& aStream) override;
  bool SameEx(const TTableOptimizerRecursive& aOther) const override;
  size_t SameHash() const override;
  std::vector<TTableOptimizerBase*> Children() const override { return fBaseRefs; }
  void DropChildren() override { fBaseRefs.clear(); }

private:
  int32_t fComponentCount;
  std::vector<TOptimizerAnchorSlot> fAnchors;
  TBaseRefs fBaseRefs;
};

// One mark of a MarkArray: the glyph, its anchor class and that class's
// mark class number.
struct TMarkRecord {
  const TGlyphContainer* Glyph = nullptr;
  const TAnchorClass* AnchorClass = nullptr;
  int32_t AnchorClassId = 0;
  bool operator==(const TMarkRecord&) const = default;
};

// The marks of one MarkArray, in order.
class TMarkArrayList {
public:
  std::vector<TMarkRecord>& Items() { return fItems; }
  const std::vector<TMarkRecord>& Items() const { return fItems; }
  // Same count and, record by record, the same glyph, anchor class and
  // class number.
  bool SameEx(const TMarkArrayList& aOther) const { return fItems == aOther.fItems; }

private:
  std::vector<TMarkRecord> fItems;
};

// A MarkArray: markCount, then per mark its class number and the offset of
// its mark anchor. Equal: the same mark records.
class TTableOptimizerMarkArrayTable : public TTableOptimizerRecursive {
public:
  TTableOptimizerMarkArrayTable(TOffsetFormat aOffsetFormat, int32_t aPosition, int32_t aSubOffset,
                                TMarkArrayList aMarkArrayList)
      : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset, true),
        fMarkArrayList(std::move(aMarkArrayList)) {}
  const TMarkArrayList& MarkArrayList() const { return fMarkArrayList; }
  TBaseRefs& BaseRefs() { return fBaseRefs; }
  void WriteContent(TStream& aStream) override;
  bool SameEx(const TTableOptimizerRecursive& aOther) const override;
  size_t SameHash() const override;
  std::vector<TTableOptimizerBase*> Children() const override { return fBaseRefs; }
  void DropChildren() override { fBaseRefs.clear(); }

private:
  TMarkArrayList fMarkArrayList;
  TBaseRefs fBaseRefs;
};

// A GDEF LigGlyph: caretCount, then one CaretValue offset per caret.
// Equal: the same carets.
class TTableOptimizerLigatureGlyph : public TTableOptimizerRecursive {
public:
  TTableOptimizerLigatureGlyph(TOffsetFormat aOffsetFormat, int32_t aPosition, int32_t aSubOffset,
                               std::vector<TOptimizerCaret> aCarets)
      : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset, true), fCarets(std::move(aCarets)) {}
  TBaseRefs& BaseRefs() { return fBaseRefs; }
  void WriteContent(TStream& aStream) override;
  bool SameEx(const TTableOptimizerRecursive& aOther) const override;
  size_t SameHash() const override;
  std::vector<TTableOptimizerBase*> Children() const override { return fBaseRefs; }
  void DropChildren() override { fBaseRefs.clear(); }

private:
  std::vector<TOptimizerCaret> fCarets;
  TBaseRefs fBaseRefs;
};

// An alternate Feature table of a FeatureTableSubstitution (a leaf).
class TTableOptimizerFeatSubst : public TTableOptimizerBase {
public:
  using TTableOptimizerBase::TTableOptimizerBase;
};

// One substitution of a FeatureTableSubstitution: the replaced feature's
// index and the bytes of the alternate Feature table.
struct TFeatureSubstRecord {
  uint16_t FeatureIndex = 0;
  std::vector<uint8_t> AlternateFeature;
  bool operator==(const TFeatureSubstRecord&) const = default;
};

// FeatureTableSubstitution 1.0: version, substitutionCount, then per
// substitution the replaced feature's index and the 32-bit offset of its
// alternate Feature table. Equal: the same replaced features with the same
// alternate Feature tables, in order.
class TTableOptimizerFeatureSubsts : public TTableOptimizerRecursive {
public:
  TTableOptimizerFeatureSubsts(TOffsetFormat aOffsetFormat, int32_t aPosition, int32_t aSubOffset,
                               std::vector<TFeatureSubstRecord> aSubstitutions)
      : TTableOptimizerRecursive(aOffsetFormat, aPosition, aSubOffset, true),
        fSubstitutions(std::move(aSubstitutions)) {}
  const std::vector<TFeatureSubstRecord>& Substitutions() const { return fSubstitutions; }
  TBaseRefs& BaseRefs() { return fBaseRefs; }
  void WriteContent(TStream& aStream) override;
  bool SameEx(const TTableOptimizerRecursive& aOther) const override;
  size_t SameHash() const override;
  std::vector<TTableOptimizerBase*> Children() const override { return fBaseRefs; }
  void DropChildren() override { fBaseRefs.clear(); }

private:
  std::vector<TFeatureSubstRecord> fSubstitutions;
  TBaseRefs fBaseRefs;
};

// The entries that own children, in creation order, looked up by content.
class TRecursiveRefs {
public:
  void Add(TTableOptimizerRecursive* aEntry);
  void Clear();
  const std::vector<TTableOptimizerRecursive*>& Items() const { return fItems; }
  // The first entry (in creation order, other than aEntry and not itself
  // pointing elsewhere) for which aEntry.SameEx holds: true and aSame set,
  // or false and aSame nullptr.
  bool FindSame(const TTableOptimizerRecursive& aEntry, TTableOptimizerRecursive*& aSame) const;

private:
  std::vector<TTableOptimizerRecursive*> fItems;
  std::unordered_map<size_t, std::vector<TTableOptimizerRecursive*>> fByHash;
};

// ---- the optimizer ----------------------------------------------------------------

class TTableOptimizer : public TObjectEx {
public:
  // A measuring optimizer without output stream.
  TTableOptimizer();
  // Entries are laid out in aStreamDest; offsets of entries without their
  // own base count from aOffset. aSettings (not owned, may be nullptr for
  // "off") is read for FontExportCompressOTLF whenever leaves are placed.
  TTableOptimizer(TStream* aStreamDest, int32_t aOffset, const TAppSettings* aSettings = nullptr);
  ~TTableOptimizer() override;
  TTableOptimizer(const TTableOptimizer&) = delete;
  TTableOptimizer& operator=(const TTableOptimizer&) = delete;

  int32_t Offset() const { return fOffset; }
  void SetOffset(int32_t aOffset) { fOffset = aOffset; }
  // The base of every entry created from now on (0: Offset).
  int32_t SubOffset() const { return fSubOffset; }
  void SetSubOffset(int32_t aSubOffset) { fSubOffset = aSubOffset; }
  // Offsets are neither tested nor written while set.
  bool DummyMode() const { return fDummyMode; }
  void SetDummyMode(bool aValue) { fDummyMode = aValue; }
  void SetSettings(const TAppSettings* aSettings) { fSettings = aSettings; }
  const TRecursiveRefs& RecursiveRefs() const { return fRecursiveRefs; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TTableOptimizerBase* Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)).get(); }

  // Places every entry in aStreamDest (which becomes the output stream)
  // behind what it holds, shares equal entries, patches every offset field
  // and leaves the stream at its end. Nothing happens without entries.
  // Raises TableOptimizerOffsetException for an offset that does not fit.
  // aOffset is not used: offsets count from Offset.
  void ProcessAll(TStream& aStreamDest, int32_t aOffset);
  // The number of bytes ProcessAll would add, found in dummy mode on a
  // scratch stream. Consumes the entries: free the optimizer afterwards.
  int64_t StreamSize();
  // Frees every entry.
  void ClearFull();
  // Takes over the entries aSource made while one subtable was written
  // into a stream of its own (its entries from aFrom to aTo, with their
  // children), now that the subtable's bytes lie aShift bytes further on in
  // this optimizer's stream: the entries end up as writing the subtable
  // here would have made them, equal recursive entries shared with this
  // optimizer's as its store operations share them. aSource is a measuring
  // optimizer whose StreamSize may have been taken; entries of a later
  // subtable of it may point to entries taken over before. Its remaining
  // entries are only kept for that: use it for nothing else afterwards.
  void TakeOver(TTableOptimizer& aSource, int32_t aFrom, int32_t aTo, int32_t aShift);
  // Among the entries from aFrom to aTo: one for a 16-bit field of the
  // subtable itself (not of a parent entry).
  bool HasField16(int32_t aFrom, int32_t aTo);
  // Among the entries from aFrom to aTo: one shared with an entry before
  // aFrom (which another optimizer may have taken and freed).
  bool SharesEarlierEntry(int32_t aFrom, int32_t aTo);

  // ---- store operations ------------------------------------------------------------
  // Each takes the stream the subtable writes (the output stream when one
  // is set; another raises Exception "TTableOptimizer.CheckStream
  // Mismatch!"), the position of the offset field and its width, makes an
  // entry from the source as it is now and returns the placeholder for the
  // caller to write into the field.

  uint32_t OptStoreCoverage(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                            const TOpenTypeCoverageTable& aCoverage);
  // Sorts the ClassDef's classes on the way (as its writer does).
  uint32_t OptStoreClassDefinition(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                   TOTClassDef& aClassDef);
  // A Sequence: glyphCount (output classes), then each output class's
  // first glyph id (0 for an empty class).
  uint32_t OptStoreSequence(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat, const TGSUBSimpleItem& aItem);
  // An AlternateSet: the glyph count of all output classes, then every
  // glyph of every output class, class by class.
  uint32_t OptStoreAlternateSet(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                const TGSUBSimpleItem& aItem);
  // A LigatureSet with one Ligature leaf per rule: the first glyph of the
  // first output class (0 when none), componentCount (input classes), then
  // the first glyph of each input class from the second on. Shared with an
  // equal earlier LigatureSet.
  uint32_t OptStoreLigatureSet(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                               const TGSUBSimpleReferenceList& aItems);
  // A VariationIndex table (outer, inner, 0x8000).
  uint32_t OptStoreVariationIndex(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                  const TVarValueRecord& aRecord);
  // The anchor of aGlyph for aClass from aSource: Anchor format 1 without
  // variation, else an Anchor format 3 (shared with an equal earlier one).
  // A glyph without the anchor gets 0 (a NULL offset, no entry) with
  // aAllowNull, else an Anchor format 1 at (0, 0).
  uint32_t OptStoreAnchorEx(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                            IOptimizerAnchorSource& aSource, const TGlyphContainer* aGlyph,
                            const TAnchorClass* aClass, bool aMark, int32_t aComponent, bool aAllowNull);
  // A BaseArray over the glyphs of aGlyphs in class order and the anchor
  // classes in order: each glyph's base anchor, NULL where it has none.
  // Shared with an equal earlier BaseArray, whose anchors are then not
  // built.
  uint32_t OptStoreBaseArray(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                             IOptimizerAnchorSource& aSource, const TGlyphClass& aGlyphs,
                             const std::vector<const TAnchorClass*>& aAnchorClasses);
  // A LigatureAttach of aComponentCount components: per component and
  // anchor class, the ligature's base anchor of that component, NULL where
  // it has none. Shared with an equal earlier LigatureAttach.
  uint32_t OptStoreLigatureAttach(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                  IOptimizerAnchorSource& aSource, const TGlyphContainer* aLigature,
                                  int32_t aComponentCount, const std::vector<const TAnchorClass*>& aAnchorClasses);
  // A MarkArray with one record per glyph of aMarks, in class order: the
  // anchor class of the first pair holding the glyph, its position in
  // aAnchorClasses as the class number (0 for a glyph no pair holds or an
  // anchor class not listed) and the glyph's mark anchor of that class
  // (at (0, 0) when the glyph has none: a NULL mark anchor is read the
  // same way). Shared with an equal earlier MarkArray, whose anchors are
  // then not built.
  uint32_t OptStoreMarkArray(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                             IOptimizerAnchorSource& aSource, const TMarkBaseSetAnchorPairList& aPairs,
                             const TGlyphClass& aMarks, const std::vector<const TAnchorClass*>& aAnchorClasses);
  // A LigGlyph with one CaretValue per caret: format 1 without
  // variation, else a format 3 with its VariationIndex (shared with an
  // equal earlier caret). Shared with an equal earlier LigGlyph, whose
  // carets are then not built.
  uint32_t OptStoreLigatureGlyph(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                 const std::vector<TOptimizerCaret>& aCarets);
  // A ConditionSet with a Condition leaf (format 1, the axis's location
  // index, the normalised bounds as F2Dot14) per condition. Always 32-bit
  // offsets.
  uint32_t OptStoreFeatVarConditionSet(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                       const TOpenTypeFeatureVariation& aVariation);
  // Sorts the variation's substitutions and drops repeated replaced
  // features first; then a FeatureTableSubstitution whose alternate Feature
  // tables list the substitute's lookups and parameter bytes. Shared with
  // an equal earlier one. Always 32-bit offsets.
  uint32_t OptStoreFeatVarFeatureSubst(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                       TOpenTypeFeatureVariation& aVariation);

  // A (chained) rule set with one ChainedSequenceRule leaf per rule:
  // backtrackGlyphCount and the first glyph of each backtrack class,
  // inputGlyphCount and the first glyph of each input class from the
  // second on, the same for the lookahead, then seqLookupCount and per
  // record with a lookup its sequence index and the lookup's Id234. Shared
  // with an equal earlier rule set.
  uint32_t OptStoreChainedSequenceRuleSet(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                          const std::vector<TContextRule*>& aRules);
  // The same with ChainedClassSequenceRule leaves: each class is written as
  // its position in aClasses' list of that sequence (class 0 at 0). Raises
  // FontException when a class is missing from its list.
  uint32_t OptStoreFormat2ClassSet(TStream& aStream, int32_t aPosition, TOffsetFormat aFormat,
                                   const TChainedContextFormat2Helper& aClasses,
                                   const std::vector<TContextRule*>& aRules);

  // Store at the stream's position as a 16-bit field, writing the
  // placeholder there.
  void OptStoreInstantCoverage(TStream& aStream, const TOpenTypeCoverageTable& aCoverage);
  void OptStoreInstantClassDefinition(TStream& aStream, TOTClassDef& aClassDef);
  void OptStoreInstantFormat2ClassSet(TStream& aStream, const TChainedContextFormat2Helper& aClasses,
                                      const std::vector<TContextRule*>& aRules);

private:
  void CheckStream(TStream& aStream) const;
  static uint32_t Placeholder(TOffsetFormat aFormat);
  // Takes a new entry into the list.
  template <class T>
  T* Adopt(std::unique_ptr<T> aEntry);
  // A new leaf for a child field (no field yet) or a stored field.
  TTableOptimizerBase* NewLeaf(TOffsetFormat aFormat, int32_t aPosition);
  // An anchor entry for aAnchor: a leaf of format 1 or a format-3 entry,
  // the latter shared with an equal earlier one. aPosition -1: a child.
  TTableOptimizerBase* AnchorEntry(const TOptimizerAnchor& aAnchor, TOffsetFormat aFormat, int32_t aPosition);
  // A caret entry: a leaf of format 1 or a shared format-3 entry; a child.
  TTableOptimizerBase* CaretEntry(const TOptimizerCaret& aCaret);
  // Registers a complex entry whose children were built aside: shares an
  // equal earlier entry (dropping the children) or takes the children in.
  TTableOptimizerRecursive* CommitComplex(std::unique_ptr<TTableOptimizerRecursive> aEntry,
                                          std::vector<std::unique_ptr<TTableOptimizerBase>> aChildren);
  bool CompressOn() const;
  // The take-over state of this optimizer as a source, made on first use.
  void PrepareTakeOver();
  // TakeOver of one entry of aSource with its children.
  void TakeOverEntry(TTableOptimizer& aSource, TTableOptimizerBase* aEntry, int32_t aShift);
  // The entry of this optimizer that aSource's recursive entry aEntry
  // (which aSource kept, not pointing elsewhere) is shared as.
  TTableOptimizerRecursive* TakenOverAs(TTableOptimizer& aSource, TTableOptimizerRecursive* aEntry);
  void PackLeaves(TStream& aStream, std::vector<TTableOptimizerBase*>& aCandidates);

  TStream* fStreamDest = nullptr;
  int32_t fOffset = 0;
  int32_t fSubOffset = 0;
  bool fDummyMode = false;
  const TAppSettings* fSettings = nullptr;
  std::vector<std::unique_ptr<TTableOptimizerBase>> fItems;
  TRecursiveRefs fRecursiveRefs;
  // While entries are taken over from this optimizer: the position in
  // fItems of each entry, the entries that are another's child, and the
  // entry of the taking optimizer each recursive entry became.
  struct TTakeOverState {
    std::unordered_map<const TTableOptimizerBase*, size_t> Index;
    std::unordered_map<const TTableOptimizerBase*, bool> Children;
    std::unordered_map<const TTableOptimizerRecursive*, TTableOptimizerRecursive*> Resolved;
  };
  std::unique_ptr<TTakeOverState> fTakeOver;
};

}  // namespace vc
