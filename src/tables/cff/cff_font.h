#pragma once
// The object model of a `CFF ` table (CFF version 1): the font set with its
// string tables and global subroutines (TCFFFont), one font with its Top
// DICT and Private DICT values, charset, charstrings and local subroutines
// (TCFFFontEntry), the CID-keyed structures (TCFFFDArray, TCFFFDSelect), and
// the code that reads a whole table into this model and writes one back.
//
// Reading takes the table's bytes once and builds aside: a damaged table
// raises (EReadException for data that points outside itself or contradicts
// itself, FontException or Exception for the format errors named below) and
// leaves the font set as it was. Loaded INDEX items are views into the
// table's bytes, which the items keep alive. Only the first font of a set is
// read.
//
// Writing produces exactly one name-keyed font: header, Name INDEX, Top DICT
// INDEX, String INDEX, an empty Global Subr INDEX, charset (format 0),
// CharStrings INDEX and Private DICT. It writes into a scratch buffer and
// raises before anything reaches the destination. The glyphs come from an
// ICFFGlyphSource (cff_charstrings.h) that the caller sets on the entry.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/font_data_types_geometry.h"
#include "runtime/streams_stream.h"
#include "tables/cff/cff_primitives.h"

namespace vc {

class TCFFFont;
class TCFFFontEntry;
class TCFFCharStrings;
class ICFFGlyphSource;
class TBaseGlyphLayer;
class TTableCmap;
class ICFFOutlineSink;
struct TCFFGlyphState;

// The bytes of a CFF table being read; INDEX items made from them share them.
using TCFFBytes = std::shared_ptr<const std::vector<uint8_t>>;

// A run of bytes of an INDEX item.
struct TCFFSpan {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  TCFFCursor Cursor() const { return TCFFCursor(Data, Size); }
};

// Base of the CFF structures: the font set and the font entry they belong to.
class TCFFObject : public TObjectEx {
  VC_LOG_TAG("CFF")

public:
  TCFFObject(TCFFFont* aParent, TCFFFontEntry* aEntry) : fParent(aParent), fEntry(aEntry) {}
  TCFFObject(const TCFFObject&) = delete;
  TCFFObject& operator=(const TCFFObject&) = delete;

  TCFFFont* Parent() const { return fParent; }
  TCFFFontEntry* Entry() const { return fEntry; }
  virtual void Clear() {}

protected:
  friend class TCFFFont;
  friend class TCFFFontEntry;
  TCFFFont* fParent;
  TCFFFontEntry* fEntry;
};

// A CFF INDEX: a count, an offset size, count + 1 offsets and the items.
class TAbstractCFFIndex : public TCFFObject {
public:
  using TCFFObject::TCFFObject;

  virtual int32_t GetCount() const { return 0; }
  int32_t Count() const { return GetCount(); }
  virtual int64_t GetItemSize(int32_t /*aIndex*/) const { return 0; }

  // Clears, then reads the INDEX at aCursor's position inside aData; the
  // cursor ends just after the INDEX. Raises EReadException when the offset
  // size is outside 1..4, the first offset is not 1, offsets descend or the
  // items run past the data.
  void LoadFromData(const TCFFBytes& aData, TCFFCursor& aCursor);
  // Writes the INDEX with the smallest offset size that holds it. Raises
  // FontException "Too many items to store" above 65535 items.
  void SaveToStream(TStream& aStream);

protected:
  // aSize bytes at aOffset of aData are item aIndex (items arrive in order).
  virtual void LoadItem(int32_t aIndex, const TCFFBytes& aData, size_t aOffset, size_t aSize) = 0;
  virtual void SaveItem(int32_t aIndex, TStream& aStream) = 0;
};

// An INDEX whose items are byte blocks: views into loaded table bytes, or
// memory streams added for writing.
class TCFFStreamIndex : public TAbstractCFFIndex {
public:
  using TAbstractCFFIndex::TAbstractCFFIndex;

  int32_t GetCount() const override { return static_cast<int32_t>(fItems.size()); }
  int64_t GetItemSize(int32_t aIndex) const override { return static_cast<int64_t>(Item(aIndex).Size); }
  // The bytes of item aIndex; raises EListError outside 0 .. Count - 1. The
  // view stays valid until the index changes.
  TCFFSpan Item(int32_t aIndex) const;
  // Appends an empty item and returns its stream.
  TMemoryStream& AddItem();
  void Clear() override;

protected:
  void LoadItem(int32_t aIndex, const TCFFBytes& aData, size_t aOffset, size_t aSize) override;
  void SaveItem(int32_t aIndex, TStream& aStream) override;

private:
  struct TItemRef {
    size_t Offset = 0;  // into fSource, or unused for owned items
    size_t Size = 0;
    int32_t Owned = -1;  // index into fOwned, -1 for a view
  };
  TCFFBytes fSource;
  std::vector<TItemRef> fItems;
  std::vector<std::unique_ptr<TMemoryStream>> fOwned;
};

class TCFFTopDictIndex : public TCFFStreamIndex {
public:
  using TCFFStreamIndex::TCFFStreamIndex;
};

// A Global or Local Subr INDEX with its subroutine-number bias.
class TCFFSubroutines : public TCFFStreamIndex {
public:
  using TCFFStreamIndex::TCFFStreamIndex;

  int32_t Bias() const { return fBias; }
  // 0 for Type 1 charstrings; else 107 below 1240 items, 1131 below 33900,
  // 32768 from there on.
  void CalculateBias(int32_t aCharstringType);
  void Clear() override;

private:
  int32_t fBias = 0;
};

// An INDEX of strings (the Name INDEX and the String INDEX). Made in save
// mode, where equal strings (case-sensitive) share one entry; InitForLoading
// switches to load mode, which keeps every string read.
class TCFFStringIndex : public TAbstractCFFIndex {
public:
  using TAbstractCFFIndex::TAbstractCFFIndex;

  void InitForLoading() { fLoadMode = true; }
  int32_t GetCount() const override { return static_cast<int32_t>(fStrings.size()); }
  int64_t GetItemSize(int32_t aIndex) const override;
  // The string of insertion number aIndex; empty outside the list.
  std::string GetString(int32_t aIndex) const;
  // The insertion number of aString: the existing one for a string already
  // held, else the next number, with the string added.
  int32_t AddUnique(const std::string& aString);
  void Clear() override;

protected:
  void LoadItem(int32_t aIndex, const TCFFBytes& aData, size_t aOffset, size_t aSize) override;
  void SaveItem(int32_t aIndex, TStream& aStream) override;

private:
  bool fLoadMode = false;
  std::vector<std::string> fStrings;  // in insertion order
  std::unordered_map<std::string, int32_t> fLookup;
};

// The glyph names of a font entry; position = glyph index.
class TCFFCharset : public TCFFObject {
public:
  using TCFFObject::TCFFObject;

  int32_t Count() const { return static_cast<int32_t>(fGlyphNames.size()); }
  // Empty outside 0 .. Count - 1.
  std::string GetGlyphName(int32_t aIndex) const;
  // Raises EListError outside 0 .. Count - 1.
  void SetGlyphName(int32_t aIndex, const std::string& aName);
  void Add(const std::string& aValue) { fGlyphNames.push_back(aValue); }
  const std::vector<std::string>& Names() const { return fGlyphNames; }
  void Clear() override { fGlyphNames.clear(); }

  // Reads the charset at the cursor for aGlyphCount glyphs: ".notdef", then
  // SIDs (format 0) or ranges (1, 2) as names, "cid" + number for a
  // CID-keyed font. Raises EReadException when the data ends early.
  void LoadFromData(TCFFCursor& aCursor, int32_t aGlyphCount, bool aIsCID);
  // The names of a predefined charset for aGlyphCount glyphs; glyphs past
  // its end get empty names.
  void LoadPredefined(TCFFPredefinedCharset aCharset, int32_t aGlyphCount);
  // Format 0: the byte 0, then the SID of every name from index 1 on, each
  // name made a valid PostScript name first.
  void SaveToStream(TStream& aStream);
  // The charset of a CID-keyed font whose glyph i has CID i: format 2 with
  // one range from CID 1 (the format byte alone for a single glyph).
  void SaveIdentityCIDsToStream(TStream& aStream) const;
  // The names from index 1 on, made valid PostScript names, need more
  // strings than SIDs can number (beside the standard strings and room for
  // the Top DICT's): only a CID-keyed font can hold that many glyphs.
  bool NeedsCIDKeys() const;

private:
  std::vector<std::string> fGlyphNames;
};

// The Encoding of a font entry. Fonts in OpenType use the glyph order and the
// cmap, so only the format byte is read and an empty encoding is written;
// neither the font reader nor the writer asks for it.
class TCFFEncoding : public TCFFObject {
public:
  using TCFFObject::TCFFObject;

  uint8_t Format() const { return fFormat; }
  void Clear() override { fFormat = 0; }
  // Reads the format byte; raises EReadException at the end of the data.
  void LoadFromData(TCFFCursor& aCursor) { fFormat = aCursor.Byte(); }
  // Format 0 without codes: two zero bytes.
  void SaveToStream(TStream& aStream) const;

private:
  uint8_t fFormat = 0;
};

// The FDSelect of a CID-keyed font: the Font DICT index of each glyph.
class TCFFFDSelect : public TCFFObject {
public:
  using TCFFObject::TCFFObject;

  int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }
  // Raises EListError outside 0 .. Count - 1.
  int32_t GetItem(int32_t aIndex) const;
  const std::vector<int32_t>& Items() const { return fEntries; }
  void Clear() override { fEntries.clear(); }
  // Reads format 0 or 3 for aGlyphCount glyphs. Raises Exception
  // "Unsupported FDSelect format!" for other formats, EReadException when
  // the data ends early, ranges do not ascend from glyph 0, do not cover
  // every glyph, or name a Font DICT at or above aFDCount.
  void LoadFromData(TCFFCursor& aCursor, int32_t aGlyphCount, int32_t aFDCount);

private:
  std::vector<int32_t> fEntries;
};

// The Font DICT INDEX of a CID-keyed font: one font entry per Font DICT.
class TCFFFDArray : public TAbstractCFFIndex {
public:
  using TAbstractCFFIndex::TAbstractCFFIndex;

  int32_t EntryCount() const { return static_cast<int32_t>(fEntries.size()); }
  // Raises EListError outside 0 .. EntryCount - 1.
  TCFFFontEntry* GetItem(int32_t aIndex) const;
  void Clear() override;

protected:
  friend class TCFFFontEntry;
  // Reads one Font DICT (with its Private DICT and local subroutines) into
  // a new entry.
  void LoadItem(int32_t aIndex, const TCFFBytes& aData, size_t aOffset, size_t aSize) override;
  // Raises Exception "Not supported!".
  void SaveItem(int32_t aIndex, TStream& aStream) override;

private:
  std::vector<std::unique_ptr<TCFFFontEntry>> fEntries;
};

// The pieces of one font entry prepared for writing.
struct TCFFFontEntrySaveStreams {
  TMemoryStream CharSetStream;
  TMemoryStream CharStringStream;
  TMemoryStream EncodingStream;
  TMemoryStream SubroutineStream;
  TMemoryStream PrivateDictStream;
  // CID-keyed fonts only.
  TMemoryStream FDSelectStream;
  void Rewind();
};

// The font-set pieces prepared for writing.
struct TCFFFontSaveStreams {
  TMemoryStream NonStdStringStream;
  TMemoryStream SubrsGlobalStream;
  void Clear();
  void Rewind();
};

// One font: a Top DICT with its Private DICT, or a Font DICT of a CID-keyed
// font. The fields hold what the DICTs say (defaults where they are silent).
class TCFFFontEntry : public TCFFObject {
public:
  explicit TCFFFontEntry(TCFFFont* aParent);
  ~TCFFFontEntry() override;

  // ---- Top DICT values
  std::string fVersion;
  std::string fCopyright;
  std::string fFullFontName;
  std::string fFamilyName;
  std::string fWeight;
  std::string fFontName;  // the name in the Name INDEX
  bool fIsFixedPitch = false;
  double fItalicAngle = 0;
  int32_t fUnderlinePosition = -100;
  int32_t fUnderlineThickness = 50;
  int32_t fCharStringType = 2;
  TRect fFontBBox;  // xMin, yMin, xMax, yMax in Left, Top, Right, Bottom
  bool fIsCID = false;
  // ---- Private DICT values
  double fBlueScale = 0.039625;
  double fBlueShift = 7;
  double fBlueFuzz = 1;
  double fExpansionFactor = 0.06;
  bool fForceBold = false;
  int32_t fDefaultWidthX = 0;
  int32_t fNominalWidthX = 0;
  // The font matrix in font units: identity unless a FontMatrix was read
  // (then scaled by the units per em and rounded to 5 decimals). Writing
  // stores it as FontMatrix unless it is the default 0.001 matrix.
  TCM Matrix2{};

  TCFFEncoding& Encoding() { return *fEncoding; }
  TCFFCharset& CharSet() { return *fCharSet; }
  const TCFFCharset& CharSet() const { return *fCharSet; }
  TCFFCharStrings& CharStrings() { return *fCharStrings; }
  const TCFFCharStrings& CharStrings() const { return *fCharStrings; }
  TCFFSubroutines& SubRoutines() { return *fSubr; }
  const TCFFSubroutines& SubRoutines() const { return *fSubr; }
  TCFFFDArray& FDArray() { return *fFDArray; }
  const TCFFFDArray& FDArray() const { return *fFDArray; }
  TCFFFDSelect& FDSelect() { return *fFDSelect; }
  const TCFFFDSelect& FDSelect() const { return *fFDSelect; }
  bool IsCIDFont() const { return fIsCID; }
  int32_t GlyphCount() const;
  // The matrix a glyph is drawn with: the entry's, or for a CID-keyed font
  // that of the glyph's Font DICT.
  const TCM& GlyphMatrix(int32_t aGlyphIndex) const;

  // BlueScale 0.039625, BlueShift 7, BlueFuzz 1, ExpansionFactor 0.06,
  // ForceBold false, UnderlinePosition -100, UnderlineThickness 50.
  void SetDefaults();
  void SetFullFontName(const std::string& aName) { fFullFontName = aName; }

  // The local subroutines of a glyph: for a CID-keyed font those of the
  // Font DICT its FDSelect entry names, else the entry's own. Raises
  // EListError for a glyph the FDSelect does not cover.
  const TCFFSubroutines& GetFDSubroutines(int32_t aGlyphIndex) const;

  // Draws glyph aIndex into aLayer's outline: contours as cubic paths, an
  // accented glyph of the endchar composite form as two components whose
  // glyphs aCMAPTable finds by their standard-encoding codes (null: no
  // look-up, so such a glyph raises). Raises as
  // TCFFCharStrings::GetGlyphOutline; what was drawn before a failure stays.
  void GetGlyphOutline(int32_t aIndex, const TTableCmap* aCMAPTable, TBaseGlyphLayer& aLayer);
  // Draws glyph aIndex as GetGlyphOutline does, into aSink with the
  // interpreter state in aState; it changes nothing here, so several threads
  // may draw glyphs at once, each with its own sink and state.
  void DrawGlyph(int32_t aIndex, const TTableCmap* aCMAPTable, ICFFOutlineSink& aSink, TCFFGlyphState& aState) const;

  // What the CharStrings writer draws (not owned; set before writing).
  ICFFGlyphSource* GlyphSource() const { return fGlyphSource; }
  void SetGlyphSource(ICFFGlyphSource* aSource) { fGlyphSource = aSource; }

  // Reads the Top DICT (or, with aIsFontDict, a Font DICT) in aDict, whose
  // offsets point into aData, and everything it references. A Font DICT's
  // charset, CharStrings, FDArray and FDSelect entries are ignored.
  void LoadFromData(const TCFFBytes& aData, TCFFSpan aDict, bool aIsFontDict);

  // ---- writing steps (TCFFFont::SaveToStream runs them)
  void PrepareForSave();
  // Writes the Top DICT into aStream as if the Top DICT INDEX started at
  // aAssumedOffset of the table, and keeps the offsets it computed.
  void SaveDictToStream(TStream& aStream, int64_t aAssumedOffset);
  void SavePrivateDict(TStream& aStream);
  // Pads aStream with zeros up to each prepared piece's offset and copies it.
  // Raises FontException when a piece would overlap what precedes it.
  void SaveToStream(TStream& aStream);
  void FinishSave() { fSaveStreams.reset(); }
  // The last PrepareForSave chose a CID-keyed font (ROS Adobe-Identity-0,
  // CID = glyph index, one Font DICT): the glyph names did not fit the
  // String INDEX (TCFFCharset::NeedsCIDKeys). The glyph names are not
  // written then.
  bool SavedAsCID() const { return fSaveAsCID; }

private:
  friend class TCFFFont;
  friend class TCFFFDArray;
  friend class TCFFTopDictReader;
  friend class TCFFPrivateDictReader;

  void Reparent(TCFFFont* aParent);
  void WriteTopDict(TStream& aStream, int64_t aAssumedOffset);

  std::unique_ptr<TCFFEncoding> fEncoding;
  std::unique_ptr<TCFFCharset> fCharSet;
  std::unique_ptr<TCFFCharStrings> fCharStrings;
  std::unique_ptr<TCFFSubroutines> fSubr;
  std::unique_ptr<TCFFFDSelect> fFDSelect;
  std::unique_ptr<TCFFFDArray> fFDArray;
  std::unique_ptr<TCFFFontEntrySaveStreams> fSaveStreams;
  ICFFGlyphSource* fGlyphSource = nullptr;
  // The FontMatrix as read (identity when absent), and whether one was read.
  TCM fRawMatrix{};
  bool fHasMatrix = false;
  int32_t fOffsetCharset = 0;
  int32_t fOffsetCharStrings = 0;
  int32_t fOffsetPrivate = 0;
  bool fSaveAsCID = false;
  int32_t fOffsetFDSelect = 0;
  int32_t fOffsetFDArray = 0;
};

// The font set: the model of a whole `CFF ` table.
class TCFFFont : public TObjectEx {
  VC_LOG_TAG("CFF")

public:
  TCFFFont();
  ~TCFFFont() override;
  TCFFFont(const TCFFFont&) = delete;
  TCFFFont& operator=(const TCFFFont&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fFonts.size()); }
  // Raises EListError outside 0 .. Count - 1.
  TCFFFontEntry* GetItem(int32_t aIndex) const;
  int32_t UnitsPerEm() const { return fUnitsPerEm; }
  void SetUnitsPerEm(int32_t aValue) { fUnitsPerEm = aValue; }
  TCFFSubroutines& SubrsGlobal() { return *fSubrsGlobal; }
  const TCFFSubroutines& SubrsGlobal() const { return *fSubrsGlobal; }
  const TCFFStringIndex& NonStdStrings() const { return *fNonStdStrings; }

  // The string of a SID: a standard string below 391, else entry SID - 391
  // of the String INDEX; empty for a negative SID or one past the INDEX.
  std::string GetStringBySID(int32_t aSID) const;
  // The SID of a text: its standard SID, else 391 + its String INDEX entry
  // (added when new). The same text always gets the same SID.
  int32_t SetStringBySID(const std::string& aString);
  // Appends a new font entry and returns it.
  TCFFFontEntry* AddEntry();
  // Frees all entries.
  void Clear();

  // Reads a whole table. Raises Exception "Invalid CFF header" or "Invalid
  // CFF data, name index count does not match top dictionary count", the
  // DICT and INDEX errors, and EReadException for damaged data; on failure
  // the font set is unchanged.
  void LoadFromStream(TStream& aStream);
  void LoadFromBytes(std::vector<uint8_t> aBytes);
  // Writes a whole table at aStream's position. Raises Exception "OpenType
  // fonts with CFF based outlines require exactly one font!" unless the set
  // holds one entry; nothing reaches aStream when writing fails.
  void SaveToStream(TStream& aStream);

private:
  friend class TCFFFontEntry;
  void Swap(TCFFFont& aOther);

  std::vector<std::unique_ptr<TCFFFontEntry>> fFonts;
  std::unique_ptr<TCFFStringIndex> fNonStdStrings;
  std::unique_ptr<TCFFSubroutines> fSubrsGlobal;
  std::unique_ptr<TCFFFontSaveStreams> fSaveStreams;
  int32_t fUnitsPerEm = 1000;
};

}  // namespace vc
