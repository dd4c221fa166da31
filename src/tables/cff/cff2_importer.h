#pragma once
// The reader of a `CFF2` table (TCFF2Importer): it parses the header, the
// Top DICT, the global subroutines, the CharStrings, the FDSelect, the Font
// DICTs with their Private DICTs and local subroutines and the item
// variation store, makes sure the font has a master at every start, peak
// and end of the store's regions, and then runs every glyph's charstring
// once per master, so that each master layer receives the glyph's outline
// at that master's location with every `blend` resolved there.
//
// Only what outlines need is kept: hints are read past, the FontMatrix is
// only checked. Coordinates are font units as they come. Contours are
// cubic; a contour drawn back to its start loses the repeated point only
// when it repeats in every master, so the layers of a glyph stay
// compatible.
//
// The table is untrusted: every INDEX, offset and count is checked against
// the table before reading or allocating (EReadException otherwise),
// subroutines nest at most 10 deep and a glyph runs at most 100,000
// operators. The Part-specific failures raise FontException with the
// messages named at each member. Layers filled before a failure stay.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TContour;
class TFontContainer;
class TFontMaster;
class TGlyphLayerMaster;
class TItemVariationStore;
struct TCFFCursor;

// The operand stack of DICT data and charstrings: 1025 entries, each an
// integer or a real.
class TDictStack : public TObjectEx {
  VC_EXCEPTION_CLASS(FontException)

public:
  static constexpr int kCapacity = 1025;

  struct TItem {
    bool IsReal = false;
    int32_t Integer = 0;
    double Real = 0;
    double Value() const { return IsReal ? Real : Integer; }
  };

  int Count() const { return fNumberOfItems; }
  void Clear() { fNumberOfItems = 0; }
  // Raise FontException "Stack index out of bounds (%d)" (the count) when
  // the stack is full.
  void Push(int32_t aValue);
  void Push(double aValue);
  // Remove and return the top entry. Raise "Stack index out of bounds (%d)"
  // on an empty stack; PopInteger raises "Stack contains float, expect
  // Integer" for a real entry (the entry is removed all the same).
  int32_t PopInteger();
  double PopFloat();
  // The entry aIndex from the bottom (0 .. Count - 1, unchecked).
  const TItem& Item(int aIndex) const { return fItems[static_cast<size_t>(aIndex)]; }
  // Drops the top aCount entries (at most Count).
  void Drop(int aCount) { fNumberOfItems -= aCount < fNumberOfItems ? aCount : fNumberOfItems; }

private:
  [[noreturn]] void OutOfBounds() const;

  int fNumberOfItems = 0;
  std::array<TItem, kCapacity> fItems{};
};

// What DICT data and charstrings share: the operand stack and the operands
// of the operator being run, first operand first.
class TDataBlock : public TObjectEx {
  VC_EXCEPTION_CLASS(FontException)

public:
  TDataBlock();
  ~TDataBlock() override;

  TDictStack& Stack() { return *fStack; }
  // Runs operator aOperator (3072 + the second byte for escaped ones);
  // false when the block does not take it (its operands are dropped).
  virtual bool DoOperator(int aOperator) = 0;

protected:
  // Moves every operand from the stack into fNumbers, first one first.
  void TakeNumbers();

  std::unique_ptr<TDictStack> fStack;
  std::vector<double> fNumbers;
};

// A DICT: operands and operators until its size is used up.
class TDICT : public TDataBlock {
public:
  // Parses aSize bytes from the stream's position. Raises EReadException
  // when they run past the stream or an operand past the DICT, FontException
  // "Invalid CFFReal <text>" for a real that is no number, and whatever the
  // block's operators raise.
  void LoadFromStream(TStream& aStream, int64_t aSize);
  void LoadFromBytes(const uint8_t* aData, size_t aSize);
};

class TTopDICT : public TDICT {
public:
  // CharStrings, vstore, FDArray, FDSelect; FontMatrix is checked (raises
  // "Invalid matrix" unless a uniform scale).
  bool DoOperator(int aOperator) override;

  int32_t fCharStringINDEXOffset = 0;
  int32_t fVariationStoreOffset = 0;
  int32_t fFontDICTINDEXOffset = 0;
  int32_t fFontDICTSelectOffset = 0;
};

class TFontDICT : public TDICT {
public:
  // Private: size, then offset.
  bool DoOperator(int aOperator) override;

  int32_t fPrivateDICTSize = 0;
  int32_t fPrivateDICTOffset = 0;
};

class TIndex;

class TPrivateDICT : public TDICT {
public:
  TPrivateDICT();
  ~TPrivateDICT() override;
  // Subrs and vsindex.
  bool DoOperator(int aOperator) override;

  std::unique_ptr<TIndex> fLocalSubrINDEX;  // empty when the font has none
  int32_t fLocalSubrINDEXOffset = 0;        // from the Private DICT
  int32_t fVariationStoreIndex = 0;
  bool fHasLocalSubrs = false;
};

struct TIndexItemInfo {
  int64_t Position = 0;  // in the INDEX data
  int64_t Length = 0;
};

// A CFF2 INDEX: 32-bit count, offsets and the items' data.
class TIndex : public TObjectEx {
  VC_EXCEPTION_CLASS(FontException)

public:
  // Reads the INDEX at the stream's position; the stream may be read up to
  // its end. Raises FontException "Invalid INDEX OffsetSize" for an offset
  // size outside 1 to 4, EReadException for offsets that do not start at 1,
  // go down or run past the stream. The INDEX is unchanged then.
  void LoadFromStream(TStream& aStream);
  // Number of items (0 for an empty INDEX).
  int Count() const { return fOffsets.empty() ? 0 : static_cast<int>(fOffsets.size()) - 1; }
  int Bias() const { return fBias; }
  // Raises EReadException outside 0 .. Count - 1.
  TIndexItemInfo GetItemInfo(int aIndex) const;
  // GetItemInfo(aIndex + Bias).
  TIndexItemInfo GetSubrInfo(int aIndex) const { return GetItemInfo(aIndex + fBias); }
  const uint8_t* Data() const { return fData.data(); }

private:
  std::vector<uint32_t> fOffsets;
  std::vector<uint8_t> fData;
  int fBias = 107;
};

// The Font DICT of each glyph.
class TFontDICTSelect : public TObjectEx {
  VC_EXCEPTION_CLASS(FontException)

public:
  struct TRange {
    uint32_t First = 0;
    uint32_t FontDICTID = 0;
  };

  // Formats 0, 3 and 4; raises "Invalid FontDICTSelect Format" for others,
  // EReadException past the stream.
  void LoadFromStream(TStream& aStream, int aNumGlyphs);
  // Raises "Glyph index %d out of bounds" for a glyph outside the table,
  // "TFontDICTSelect.GetFontDICTIndex failed" when no range holds it.
  int GetFontDICTIndex(int aGlyph) const;

  uint8_t fFormat = 0;
  int fNumGlyphs = 0;
  std::vector<uint16_t> fMappings;
  std::vector<TRange> fRanges;
  uint32_t fSentinel = 0;
};

// The charstring interpreter, one object for every glyph and master.
class TCharString : public TDataBlock {
public:
  static constexpr int kMaxSubrDepth = 10;
  static constexpr int kMaxOperators = 100000;

  TCharString(const TIndex& aGlobalSubrINDEX, const TItemVariationStore* aItemVariationStore);
  ~TCharString() override;

  // The master whose location blends resolve at, with its scalars per
  // variation data subtable (empty for the default master).
  void SetMaster(TFontMaster* aMaster);
  // Runs aSize bytes from aData (a charstring) into aLayer with the Private
  // DICT's local subroutines and default vsindex. Raises FontException with
  // the operator errors ("Stack index out of bounds (%d)", "Subroutine stack
  // limit exceeded %d", "No subroutine for callsubr"), EReadException for
  // operands, mask bytes or subroutine numbers outside their data, a
  // vsindex beyond the store, more than 100,000 operators.
  void LoadFromBytes(const uint8_t* aData, size_t aSize, const TPrivateDICT& aPrivateDICT,
                     TGlyphLayerMaster& aLayer);
  bool DoOperator(int aOperator) override;

private:
  void Run(const uint8_t* aData, size_t aSize);
  void CallSubr(const TIndex& aIndex);
  void Blend();
  const std::vector<double>& Scalars();
  void MoveTo(double dx, double dy);
  void LineTo(double x, double y);
  void CurveTo(double ax, double ay, double bx, double by, double cx, double cy);
  void CloseContour();
  double Operand(size_t aIndex) const;

  const TIndex& fGlobalSubrINDEX;
  const TItemVariationStore* fItemVariationStore;
  const TPrivateDICT* fPrivateDICT = nullptr;
  const TIndex* fSubrINDEX = nullptr;
  int fVariationStoreIndex = 0;
  TFontMaster* fFontMaster = nullptr;
  std::vector<std::vector<double>> fScalars;  // per subtable, filled on first use
  std::vector<bool> fScalarsReady;
  TGlyphLayerMaster* fGlyphLayer = nullptr;
  TContour* fCurrentContour = nullptr;
  double fX = 0, fY = 0;  // the current point
  int fSubrDepth = 0;
  int fNumStems = 0;
  bool fMaskSeen = false;
  int fOperators = 0;
  TCFFCursor* fCursor = nullptr;
};

class TCFF2Importer : public TObjectEx {
  VC_EXCEPTION_CLASS(FontException)

public:
  explicit TCFF2Importer(TFontContainer& aFontContainer);
  ~TCFF2Importer() override;
  TCFF2Importer(const TCFF2Importer&) = delete;
  TCFF2Importer& operator=(const TCFF2Importer&) = delete;

  // Reads the table from the stream's position to its end and builds the
  // outlines of every glyph in every master (masters are added at the
  // store's regions). Raises FontException "Invalid CFF2 header", "Invalid
  // CharStringINDEXOffset", "Glyph count mismatch" and the messages of the
  // parts, EReadException for anything past the table.
  void LoadFromCFF2Table(TStream& aStream);

private:
  void BuildOutlines();

  TFontContainer& fFontContainer;
  std::unique_ptr<TTopDICT> fTopDICT;
  std::unique_ptr<TIndex> fGlobalSubrINDEX;
  std::unique_ptr<TIndex> fCharStringINDEX;
  std::unique_ptr<TIndex> fFontDICTINDEX;
  std::unique_ptr<TFontDICTSelect> fFontDICTSelect;
  std::vector<std::unique_ptr<TPrivateDICT>> fPrivateDICTs;
  std::unique_ptr<TItemVariationStore> fItemVariationStore;
};

}  // namespace vc
