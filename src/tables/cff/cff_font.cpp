/*
 * Parses a CFF table into in-memory font objects and writes them back as a newly laid out table.
 * Loading walks the header and four consecutive INDEX structures with one cursor, then a DICT
 * reader gathers values and offsets from the Top DICT, and the parts those offsets point to are
 * loaded in dependency order. Saving renders each part into a memory stream first, so that the
 * sizes are known when the Top DICT with its absolute offsets is written. Strings are shared
 * through the font's string INDEX, so whatever registers a string has to run before that INDEX is
 * stored. The parts hold raw pointers to their font, which have to be renewed when contents move
 * between fonts.
 */
#include "tables/cff/cff_font.h"

#include <algorithm>
#include <unordered_set>

#include "fontdata/font_data_types.h"
#include "outline/base_glyph_layer.h"
#include "outline/outline_base.h"
#include "runtime/lists_integerlist.h"
#include "tables/cff/cff_charstrings.h"
#include "tables/dev_null_stream.h"
#include "tables/table_cmap.h"


namespace vc {

namespace {

[[noreturn]] void RaiseDamaged(const std::string& aWhat) { throw EReadException("Damaged CFF data: " + aWhat); }

[[noreturn]] void RaiseListIndex(int32_t aIndex) {
  throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
}

// A DICT offset operand as a position inside the table.
size_t TableOffset(double aOperand, size_t aTableSize, const char* aWhat) {
  // The operand may have been stored as a real number, so it is rounded before the range check. A
  // position equal to the table size still passes here, as it is the end of the data and not
  // beyond it.
  const int64_t v = RoundToInt(aOperand);
  if (v < 0 || static_cast<uint64_t>(v) > aTableSize) RaiseDamaged(std::string(aWhat) + " offset outside the table");
  return static_cast<size_t>(v);
}

// One DICT entry: the operands and the operator bytes that end it. False at
// the end of the DICT without an operator (operands left there are ignored).
struct TDictEntry {
  uint8_t Code = 0;
  // True when the operator was the two-byte form, 12 followed by Code. The same Code value means
  // different operators with and without the escape, so the two fields have to be looked up
  // together.
  bool Escaped = false;
};

}  // namespace

// ---- INDEX -------------------------------------------------------------------

void TAbstractCFFIndex::LoadFromData(const TCFFBytes& aData, TCFFCursor& aCursor) {
  Clear();
  const uint32_t count = aCursor.UInt16();
  // An empty INDEX consists of the two count bytes alone, with no offset size and no offsets. The
  // cursor is then already at whatever follows.
  if (count == 0) return;
  const int offSize = aCursor.Byte();
  if (offSize < 1 || offSize > 4) RaiseDamaged("INDEX offset size outside 1..4");
  // There is one offset more than there are items, since item i lies between offset i and offset i
  // + 1. With 3 items and 2-byte offsets this is 8 bytes.
  const size_t offsetBytes = (static_cast<size_t>(count) + 1) * static_cast<size_t>(offSize);
  // The lambda below reads through a raw pointer into the offset array, so the whole array has to
  // be known to be present first.
  aCursor.Need(offsetBytes);
  const uint8_t* offsets = aCursor.Pos;
  const size_t dataStart = aCursor.Position() + offsetBytes;
  auto offsetAt = [&](size_t i) {
    TCFFCursor c(offsets + i * static_cast<size_t>(offSize), static_cast<size_t>(offSize));
    return c.Offset(offSize);
  };
  // Check every offset before any item is made.
  uint32_t previous = offsetAt(0);
  // Offsets count from the byte before the item data, which makes 1 the first data byte.
  if (previous != 1) RaiseDamaged("INDEX does not start at offset 1");
  const uint32_t last = offsetAt(count);
  // The data length is last - 1. Comparing it with the bytes left after dataStart avoids adding an
  // unchecked 32-bit offset to a position.
  if (last < 1 || last - 1 > aCursor.Size() - dataStart) RaiseDamaged("INDEX runs past the data");
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t next = offsetAt(i);
    // Equal neighbours are allowed and give an empty item. Offsets 1, 4, 4, 9 describe items of 3,
    // 0 and 5 bytes, whereas a descending pair would make the size subtraction below wrap around.
    if (next < previous || next > last) RaiseDamaged("INDEX offsets descend");
    previous = next;
  }
  previous = 1;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t next = offsetAt(i + 1);
    // With dataStart 100 and offsets 4 and 9, the item starts at 100 + 4 - 1 = 103 and has 5
    // bytes. Items arrive in ascending order, which lets the implementations append without using
    // the index.
    LoadItem(static_cast<int32_t>(i), aData, dataStart + previous - 1, next - previous);
    previous = next;
  }
  // Leaves the cursor on the first byte after the item data. LoadFromBytes depends on this,
  // because the leading INDEX structures follow one another without any offsets to find them.
  aCursor.Seek(dataStart + last - 1);
}

// Writes count, offset size, offsets and items in one forward pass. GetItemSize has to return
// exactly the number of bytes SaveItem later writes, because the offsets are computed from it
// before any item is stored.
void TAbstractCFFIndex::SaveToStream(TStream& aStream) {
  const int32_t n = GetCount();
  if (n < 0 || n > 65535) RaiseFontException("Too many items to store");
  WriteUInt16BE(aStream, n);
  if (n == 0) return;
  int64_t total = 0;
  for (int32_t i = 0; i < n; ++i) total += GetItemSize(i);
  int offSize = 4;
  // The largest offset is total + 1, and these tests are slightly stricter than that, so the
  // chosen size is wide enough but not always the smallest. One item of 254 bytes gets 1-byte
  // offsets; ten items totalling 250 bytes get 2-byte ones, although the last offset is only 251.
  if (total + n < 256)
    offSize = 1;
  else if (total + 2 * int64_t(n) < 65536)
    offSize = 2;
  else if (total + 3 * int64_t(n) < 16777216)
    offSize = 3;
  if (total + 1 > 0xFFFFFFFFll) throw EWriteException("CFF INDEX data too large");
  WriteUInt8(aStream, offSize);
  uint32_t offset = 1;
  WriteOffset(aStream, offSize, offset);
  for (int32_t i = 0; i < n; ++i) {
    offset += static_cast<uint32_t>(GetItemSize(i));
    WriteOffset(aStream, offSize, offset);
  }
  for (int32_t i = 0; i < n; ++i) SaveItem(i, aStream);
}

// ---- byte-block INDEX ------------------------------------------------------------

TCFFSpan TCFFStreamIndex::Item(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= GetCount()) RaiseListIndex(aIndex);
  const TItemRef& r = fItems[static_cast<size_t>(aIndex)];
  // A negative Owned marks an item that is a range of the loaded table; otherwise it is the
  // position of a stream in fOwned. Either way the result is a view and not a copy, so it must not
  // outlive the index contents.
  if (r.Owned < 0) return {fSource->data() + r.Offset, r.Size};
  const TMemoryStream& s = *fOwned[static_cast<size_t>(r.Owned)];
  return {s.Memory(), s.Bytes().size()};
}

// Appends an empty item and returns the stream to fill it. The stream is held by pointer, so the
// reference stays good when later calls make fOwned grow, until Clear.
TMemoryStream& TCFFStreamIndex::AddItem() {
  fOwned.push_back(std::make_unique<TMemoryStream>());
  TItemRef r;
  r.Owned = static_cast<int32_t>(fOwned.size() - 1);
  fItems.push_back(r);
  return *fOwned.back();
}

void TCFFStreamIndex::Clear() {
  fItems.clear();
  fOwned.clear();
  fSource.reset();
}

void TCFFStreamIndex::LoadItem(int32_t, const TCFFBytes& aData, size_t aOffset, size_t aSize) {
  // Sharing ownership of the table bytes keeps the stored ranges valid after the loader has let go
  // of its own reference. All loaded items of one index refer to this single block.
  fSource = aData;
  TItemRef r;
  r.Offset = aOffset;
  r.Size = aSize;
  fItems.push_back(r);
}

void TCFFStreamIndex::SaveItem(int32_t aIndex, TStream& aStream) {
  const TCFFSpan s = Item(aIndex);
  if (s.Size > 0) aStream.WriteBuffer(s.Data, static_cast<int64_t>(s.Size));
}

// Sets the number that Type 2 charstrings add to a subroutine operand, which lets small operands
// reach more subroutines. With 500 subroutines the bias is 107, so operand -107 calls subroutine
// 0. It depends on the count, so it has to be called again after the index is loaded.
void TCFFSubroutines::CalculateBias(int32_t aCharstringType) {
  if (aCharstringType == 1)
    fBias = 0;
  else if (Count() < 1240)
    fBias = 107;
  else if (Count() < 33900)
    fBias = 1131;
  else
    fBias = 32768;
}

void TCFFSubroutines::Clear() {
  TCFFStreamIndex::Clear();
  fBias = 0;
}

// ---- string INDEX ----------------------------------------------------------------

int64_t TCFFStringIndex::GetItemSize(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= GetCount()) RaiseListIndex(aIndex);
  return static_cast<int64_t>(fStrings[static_cast<size_t>(aIndex)].size());
}

std::string TCFFStringIndex::GetString(int32_t aIndex) const {
  // An index outside the list gives an empty string here, while GetItemSize raises. A DICT or
  // charset that names a missing string therefore loads with an empty text.
  if (aIndex < 0 || aIndex >= GetCount()) return {};
  return fStrings[static_cast<size_t>(aIndex)];
}

// Returns the position of the string, appending it only if fLookup does not know it yet. Repeated
// calls with the same text give the same index, which is what allows the Top DICT to be written
// twice with identical string numbers.
int32_t TCFFStringIndex::AddUnique(const std::string& aString) {
  const auto it = fLookup.find(aString);
  if (it != fLookup.end()) return it->second;
  const int32_t n = GetCount();
  fStrings.push_back(aString);
  fLookup.emplace(aString, n);
  return n;
}

void TCFFStringIndex::Clear() {
  fStrings.clear();
  fLookup.clear();
}

void TCFFStringIndex::LoadItem(int32_t, const TCFFBytes& aData, size_t aOffset, size_t aSize) {
  // Copies the characters, so unlike the byte-block index this one does not need the table bytes
  // afterwards.
  fStrings.emplace_back(reinterpret_cast<const char*>(aData->data() + aOffset), aSize);
}

void TCFFStringIndex::SaveItem(int32_t aIndex, TStream& aStream) {
  const std::string& s = fStrings.at(static_cast<size_t>(aIndex));
  if (!s.empty()) aStream.WriteBuffer(s.data(), static_cast<int64_t>(s.size()));
}

// ---- charset --------------------------------------------------------------------

std::string TCFFCharset::GetGlyphName(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) return {};
  return fGlyphNames[static_cast<size_t>(aIndex)];
}

void TCFFCharset::SetGlyphName(int32_t aIndex, const std::string& aName) {
  if (aIndex < 0 || aIndex >= Count()) RaiseListIndex(aIndex);
  fGlyphNames[static_cast<size_t>(aIndex)] = aName;
}

// Builds one name per glyph from the string numbers or CIDs in the charset. The names are
// collected locally and moved in at the end, so an exception on the way leaves the previous names
// in place. A format other than 0, 1 or 2 yields only .notdef.
void TCFFCharset::LoadFromData(TCFFCursor& aCursor, int32_t aGlyphCount, bool aIsCID) {
  std::vector<std::string> names;
  // Glyph 0 is never stored in a charset, so its name is supplied here and the loops start at
  // glyph 1.
  names.emplace_back(".notdef");
  auto nameOf = [&](int32_t aID) {
    // CIDs are numbers without a string, so CID 5 gets the made-up name "cid5". Otherwise the
    // number is a SID and the font's strings must already be loaded.
    return aIsCID ? "cid" + std::to_string(aID) : fParent->GetStringBySID(aID);
  };
  const uint8_t format = aCursor.Byte();
  if (format == 0) {
    const int32_t n = std::max(aGlyphCount - 1, 0);
    aCursor.Need(2 * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) names.push_back(nameOf(aCursor.UInt16()));
  } else if (format == 1 || format == 2) {
    while (static_cast<int32_t>(names.size()) < aGlyphCount) {
      const int32_t first = aCursor.UInt16();
      // Formats 1 and 2 differ only in the width of this field, which counts the glyphs after the
      // first. A range with first 34 and nLeft 2 names SIDs 34, 35 and 36.
      const int32_t nLeft = format == 1 ? aCursor.Byte() : aCursor.UInt16();
      // A range never names more glyphs than the font has.
      const int32_t take = std::min(nLeft + 1, aGlyphCount - static_cast<int32_t>(names.size()));
      for (int32_t k = 0; k < take; ++k) names.push_back(nameOf(first + k));
    }
  }
  fGlyphNames = std::move(names);
}

void TCFFCharset::LoadPredefined(TCFFPredefinedCharset aCharset, int32_t aGlyphCount) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(std::max(aGlyphCount, 0)));
  for (int32_t i = 0; i < aGlyphCount; ++i) {
    // A negative result means the predefined charset has no entry for this glyph; it then gets an
    // empty name, so the list still has one entry per glyph.
    const int32_t sid = CFFPredefinedCharsetSID(aCharset, i);
    names.emplace_back(sid < 0 ? std::string() : std::string(CFFStandardString(sid)));
  }
  fGlyphNames = std::move(names);
}

void TCFFEncoding::SaveToStream(TStream& aStream) const {
  // Format 0 followed by a code count of 0.
  WriteUInt8(aStream, 0);
  WriteUInt8(aStream, 0);
}

void TCFFCharset::SaveToStream(TStream& aStream) {
  WriteUInt8(aStream, 0);
  // Format 0 stores one SID per glyph and leaves out glyph 0. Looking up the SID also registers
  // names that are not standard strings, so this has to run before the string INDEX is written.
  for (size_t i = 1; i < fGlyphNames.size(); ++i)
    WriteUInt16BE(aStream, fParent->SetStringBySID(ValidPostScriptName(fGlyphNames[i])));
}

// Writes a charset that gives each glyph its own index as CID. One format 2 range is enough: for 5
// glyphs it starts at CID 1 and has 3 more, covering CIDs 1 to 4.
void TCFFCharset::SaveIdentityCIDsToStream(TStream& aStream) const {
  const size_t count = fGlyphNames.size();
  if (count > 0x10000) throw EWriteException("CFF fonts hold at most 65536 glyphs");
  // With at most .notdef there is nothing to list, and count - 2 would wrap around, so an empty
  // format 0 charset is written.
  if (count < 2) {
    WriteUInt8(aStream, 0);
    return;
  }
  WriteUInt8(aStream, 2);
  WriteUInt16BE(aStream, 1);
  WriteUInt16BE(aStream, static_cast<uint32_t>(count - 2));
}

// Tells whether the glyph names would need more string numbers than a 16-bit SID can hold. If so,
// the font has to be saved with CIDs in place of names.
bool TCFFCharset::NeedsCIDKeys() const {
  // Room for the strings of the Top DICT (its texts and the ROS strings).
  constexpr size_t kTopDictStrings = 16;
  std::unordered_set<std::string> strings;
  for (size_t i = 1; i < fGlyphNames.size(); ++i) {
    // Names pass through the same cleaning as in SaveToStream and duplicates collapse in the set,
    // so the count matches the strings that would really be added. Standard strings cost nothing.
    std::string name = ValidPostScriptName(fGlyphNames[i]);
    if (CFFStandardStringSID(name) < 0) strings.insert(std::move(name));
  }
  return size_t{kCFFStandardStringCount} + strings.size() + kTopDictStrings > 0xFFFF;
}

// ---- FDSelect and FDArray -----------------------------------------------------------

int32_t TCFFFDSelect::GetItem(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseListIndex(aIndex);
  return fEntries[static_cast<size_t>(aIndex)];
}

// Expands the FDSelect data into one Font DICT index per glyph. The FDArray must be loaded first,
// because aFDCount is the limit each index is checked against; GlyphMatrix and GetFDSubroutines
// later use the entries as FDArray indexes.
void TCFFFDSelect::LoadFromData(TCFFCursor& aCursor, int32_t aGlyphCount, int32_t aFDCount) {
  std::vector<int32_t> entries;
  auto checkFD = [&](int32_t fd) {
    if (fd >= aFDCount) RaiseDamaged("FDSelect names a Font DICT outside the FDArray");
    return fd;
  };
  const uint8_t format = aCursor.Byte();
  if (format == 0) {
    aCursor.Need(static_cast<size_t>(std::max(aGlyphCount, 0)));
    entries.reserve(static_cast<size_t>(std::max(aGlyphCount, 0)));
    for (int32_t i = 0; i < aGlyphCount; ++i) entries.push_back(checkFD(aCursor.Byte()));
  } else if (format == 3) {
    const int32_t nRanges = aCursor.UInt16();
    // Each range is a 2-byte first glyph and a 1-byte Font DICT index, and a 2-byte end glyph
    // follows the last one. Checking the whole size once covers the reads in the loop.
    aCursor.Need(static_cast<size_t>(nRanges) * 3 + 2);
    int32_t first = aCursor.UInt16();
    if (first != 0) RaiseDamaged("FDSelect does not start at glyph 0");
    for (int32_t r = 0; r < nRanges; ++r) {
      const int32_t fd = checkFD(aCursor.Byte());
      // This value is both the end of the current range and the start of the next. Starts 0 and 10
      // with Font DICTs 1 and 0 and end glyph 25 give glyphs 0 to 9 index 1 and glyphs 10 to 24
      // index 0.
      const int32_t next = aCursor.UInt16();
      if (next < first) RaiseDamaged("FDSelect ranges descend");
      // Ranges may reach beyond the font's last glyph; the surplus is dropped.
      for (int32_t g = first; g < std::min(next, aGlyphCount); ++g) entries.push_back(fd);
      first = next;
    }
    if (static_cast<int32_t>(entries.size()) < aGlyphCount) RaiseDamaged("FDSelect does not cover every glyph");
  } else {
    RaiseError("Unsupported FDSelect format!");
  }
  fEntries = std::move(entries);
}

TCFFFontEntry* TCFFFDArray::GetItem(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= EntryCount()) RaiseListIndex(aIndex);
  return fEntries[static_cast<size_t>(aIndex)].get();
}

void TCFFFDArray::Clear() { fEntries.clear(); }

void TCFFFDArray::LoadItem(int32_t, const TCFFBytes& aData, size_t aOffset, size_t aSize) {
  auto entry = std::make_unique<TCFFFontEntry>(fParent);
  // The Font DICT takes over the charstring type of the entry that owns the array, because the
  // bias of its local subroutines is computed while its Private DICT is being read.
  entry->fCharStringType = fEntry->fCharStringType;
  entry->LoadFromData(aData, {aData->data() + aOffset, aSize}, true);
  // The Font DICT's matrix applies before the Top DICT's; the product is
  // scaled to font units once.
  if (entry->fHasMatrix || fEntry->fHasMatrix) {
    entry->Matrix2 = MatrixMultiply(fEntry->fRawMatrix, entry->fRawMatrix);
    MatrixScale(entry->Matrix2, fParent->UnitsPerEm(), fParent->UnitsPerEm());
    RoundMatrix(entry->Matrix2);
  }
  fEntries.push_back(std::move(entry));
}

// Saving does not go through this class: a CID-keyed font gets its single Font DICT written
// directly in TCFFFontEntry::SaveToStream.
void TCFFFDArray::SaveItem(int32_t, TStream&) { RaiseError("Not supported!"); }

// ---- DICT reading --------------------------------------------------------------------

// Reads the entries of one DICT block.
class TCFFDictReader {
public:
  TCFFDictReader(TCFFSpan aDict) : fCursor(aDict.Cursor()) {}

  // The next entry's operands on Stack and its operator; false at the end of
  // the block (operands left without an operator are dropped). aKnown says
  // whether a one-byte code is an operator of this DICT kind.
  template <class KnownFn, class SkipFn>
  bool Next(TDictEntry& aEntry, KnownFn aKnown, SkipFn aSkip, bool aStopAtFullStack) {
    // Operands belong to one operator, so those the caller left unread from the previous entry are
    // dropped.
    Stack.Clear();
    while (!fCursor.AtEnd()) {
      // With this option the DICT ends quietly once the stack is full and no operator has come,
      // instead of pushing beyond its capacity.
      if (aStopAtFullStack && Stack.Count >= TCFFOperandStack::kMaxItems) return false;
      const uint8_t b0 = fCursor.Byte();
      // These are the integer encodings: 28 and 29 announce 2 and 4 following bytes, and from 32
      // on the value starts in the byte itself. They have to be tested before the operators.
      if (b0 == 28 || b0 == 29 || (b0 >= 32 && b0 <= 254)) {
        Stack.Push(ReadDictInteger(b0, fCursor));
      } else if (b0 == 30) {
        Stack.Push(ReadDictReal(fCursor));
      } else if (b0 == 12) {
        // An escaped operator is returned whatever its second byte is; the callers reject codes
        // they cannot map.
        aEntry.Code = fCursor.Byte();
        aEntry.Escaped = true;
        return true;
      } else if (aKnown(b0)) {
        aEntry.Code = b0;
        aEntry.Escaped = false;
        return true;
      } else {
        // The callback decides whether a stray byte is an error. If it returns, reading goes on
        // with the operands gathered so far still on Stack.
        aSkip(b0);
      }
    }
    return false;
  }

  TCFFOperandStack Stack;

private:
  TCFFCursor fCursor;
};

// Fills a font entry from a Private DICT and loads the local subroutines it refers to. It serves
// both the Top DICT's own Private DICT and those of the Font DICTs, as each of them is read into a
// TCFFFontEntry.
class TCFFPrivateDictReader {
public:
  // Reads the Private DICT of aSize bytes at aStart of the table into aEntry.
  static void Load(TCFFFontEntry& aEntry, const TCFFBytes& aData, size_t aStart, size_t aSize) {
    // The caller has checked that aStart is not beyond the table, so the subtraction cannot wrap,
    // and the test needs no sum that might overflow.
    if (aSize > aData->size() - aStart) RaiseDamaged("Private DICT outside the table");
    TCFFDictReader reader({aData->data() + aStart, aSize});
    TDictEntry e;
    auto known = [](uint8_t b) { return (b >= 6 && b <= 11) || (b >= 19 && b <= 21); };
    auto skip = [](uint8_t b) { RaiseFontExceptionFmt("Wrong DICT byte %d", {static_cast<int>(b)}); };
    while (reader.Next(e, known, skip, true)) {
      const TCFFPrivateDictOperator op = PrivateDictOperatorOf(e.Code, e.Escaped);
      if (op == TCFFPrivateDictOperator::pdoUnknown)
        RaiseFontExceptionFmt("Wrong DICT bytes %d %d", {12, static_cast<int>(e.Code)});
      TCFFOperandStack& k = reader.Stack;
      switch (op) {
        case TCFFPrivateDictOperator::pdoBlueScale: aEntry.fBlueScale = k.Shift(); break;
        case TCFFPrivateDictOperator::pdoForceBold: aEntry.fForceBold = RoundToInt(k.Shift()) == 1; break;
        case TCFFPrivateDictOperator::pdoSubrs: {
          // The Subrs offset counts from the start of the Private DICT and not from the table. A
          // Private DICT at 2000 with operand 120 has its subroutines at 2120.
          const int64_t rel = RoundToInt(k.Shift());
          if (rel < 0 || static_cast<uint64_t>(rel) > aData->size() - aStart)
            RaiseDamaged("Subrs offset outside the table");
          TCFFCursor c(aData->data(), aData->size());
          c.Seek(aStart + static_cast<size_t>(rel));
          aEntry.fSubr->LoadFromData(aData, c);
          aEntry.fSubr->CalculateBias(aEntry.fCharStringType);
          break;
        }
        case TCFFPrivateDictOperator::pdoDefaultWidthX:
          aEntry.fDefaultWidthX = static_cast<int32_t>(RoundToInt(k.Shift()));
          break;
        case TCFFPrivateDictOperator::pdoNominalWidthX:
          aEntry.fNominalWidthX = static_cast<int32_t>(RoundToInt(k.Shift()));
          break;
        // Other valid operators, such as BlueValues, are accepted and their operands ignored.
        default: break;
      }
    }
  }
};

// Reads a Top DICT or a Font DICT in two passes. The first stores plain values and only remembers
// offsets, since the operators may come in nearly any order; the second loads the parts in the
// order in which they depend on each other.
class TCFFTopDictReader {
public:
  static void Load(TCFFFontEntry& aEntry, const TCFFBytes& aData, TCFFSpan aDict, bool aIsFontDict) {
    TCFFFont& font = *aEntry.fParent;
    const size_t tableSize = aData->size();
    size_t offsetCharSet = 0, offsetCharStrings = 0, offsetFDArray = 0, offsetFDSelect = 0;
    TCFFDictReader reader(aDict);
    TDictEntry e;
    auto known = [](uint8_t b) { return b <= 5 || (b >= 13 && b <= 18); };
    auto skip = [](uint8_t) {};
    while (reader.Next(e, known, skip, false)) {
      const TCFFTopDictOperator op = TopDictOperatorOf(e.Code, e.Escaped);
      if (op == TCFFTopDictOperator::tdoUnknown)
        RaiseFontExceptionFmt("Wrong DICT bytes %d %d", {12, static_cast<int>(e.Code)});
      TCFFOperandStack& k = reader.Stack;
      // Takes the oldest operand still on the stack, so repeated calls return the operands in the
      // order they were written.
      auto integer = [&k] { return static_cast<int32_t>(RoundToInt(k.Shift())); };
      switch (op) {
        case TCFFTopDictOperator::tdoVersion: aEntry.fVersion = font.GetStringBySID(integer()); break;
        case TCFFTopDictOperator::tdoIsFixedPitch: aEntry.fIsFixedPitch = integer() == 1; break;
        case TCFFTopDictOperator::tdoItalicAngle: aEntry.fItalicAngle = k.Shift(); break;
        case TCFFTopDictOperator::tdoUnderlinePosition: aEntry.fUnderlinePosition = integer(); break;
        case TCFFTopDictOperator::tdoUnderlineThickness: aEntry.fUnderlineThickness = integer(); break;
        case TCFFTopDictOperator::tdoCharstringType: aEntry.fCharStringType = integer(); break;
        case TCFFTopDictOperator::tdoFontMatrix: {
          // The operands arrive as a, b, c, d, e, f, while the matrix is stored row by row as a,
          // c, e, b, d, f. WriteTopDict reverses this order.
          double v[6];
          for (double& x : v) x = k.Shift();
          // x' = a x + c y + e, y' = b x + d y + f
          aEntry.fRawMatrix = {v[0], v[2], v[4], v[1], v[3], v[5], 0, 0, 1};
          aEntry.fHasMatrix = true;
          aEntry.Matrix2 = aEntry.fRawMatrix;
          // fRawMatrix keeps the unscaled values, because a Font DICT matrix has to be multiplied
          // with them before the scaling. Matrix2 is the form in font units: 0.001 becomes 1 at
          // 1000 units per em.
          MatrixScale(aEntry.Matrix2, font.UnitsPerEm(), font.UnitsPerEm());
          RoundMatrix(aEntry.Matrix2);
          break;
        }
        case TCFFTopDictOperator::tdoCharset:
          // Charset, CharStrings, FDArray and FDSelect belong to the whole font, so a Font DICT
          // that carries them has them ignored. This also stops a Font DICT from loading a further
          // FDArray.
          if (!aIsFontDict) offsetCharSet = TableOffset(k.Shift(), tableSize, "charset");
          break;
        case TCFFTopDictOperator::tdoCharStrings:
          if (!aIsFontDict) offsetCharStrings = TableOffset(k.Shift(), tableSize, "CharStrings");
          break;
        case TCFFTopDictOperator::tdoPrivate: {
          // The size operand comes before the offset, so these two reads must stay in this order.
          const int64_t size = RoundToInt(k.Shift());
          const size_t offset = TableOffset(k.Shift(), tableSize, "Private DICT");
          if (size < 0) RaiseDamaged("negative Private DICT size");
          // An empty Private DICT is not read at all, which leaves the defaults from SetDefaults
          // in force.
          if (size > 0) TCFFPrivateDictReader::Load(aEntry, aData, offset, static_cast<size_t>(size));
          break;
        }
        case TCFFTopDictOperator::tdoROS:
          if (!aIsFontDict) aEntry.fIsCID = true;
          break;
        case TCFFTopDictOperator::tdoFDArray:
        case TCFFTopDictOperator::tdoFDSelect: {
          if (aIsFontDict) break;
          // ROS opens the Top DICT of a CID-keyed font, so fIsCID is already set when these
          // operators are met in a valid font.
          if (!aEntry.fIsCID) aEntry.RaiseError("CFF font not marked containing CID data, yet an FDSelect operator exists");
          const size_t offset = TableOffset(k.Shift(), tableSize, "FDArray");
          (op == TCFFTopDictOperator::tdoFDArray ? offsetFDArray : offsetFDSelect) = offset;
          break;
        }
        default: break;
      }
    }

    TCFFCursor c(aData->data(), tableSize);
    // Zero stands for an operator that was not present; offset 0 would be the table header.
    if (offsetCharStrings > 0) {
      c.Seek(offsetCharStrings);
      aEntry.fCharStrings->LoadFromData(aData, c);
    }
    // The number of charstrings defines the glyph count, and both FDSelect and charset need it to
    // know how many entries to read.
    const int32_t glyphCount = aEntry.GlyphCount();
    if (offsetFDArray > 0) {
      c.Seek(offsetFDArray);
      // Loading the array reads each Font DICT recursively through LoadItem. The Top DICT's matrix
      // and charstring type are complete by now, wherever they stood in the DICT.
      aEntry.fFDArray->LoadFromData(aData, c);
    }
    if (offsetFDSelect > 0) {
      c.Seek(offsetFDSelect);
      aEntry.fFDSelect->LoadFromData(c, glyphCount, aEntry.fFDArray->EntryCount());
    } else if (aEntry.fIsCID && offsetFDArray > 0 && glyphCount > 0) {
      RaiseDamaged("CID-keyed font without FDSelect");
    }
    if (aIsFontDict) return;
    // The values 0, 1 and 2 are not positions but name the predefined charsets. A DICT without a
    // charset operator leaves 0 and so gets the first of them.
    if (offsetCharSet > 2) {
      c.Seek(offsetCharSet);
      aEntry.fCharSet->LoadFromData(c, glyphCount, aEntry.fIsCID);
    } else {
      aEntry.fCharSet->LoadPredefined(static_cast<TCFFPredefinedCharset>(offsetCharSet), glyphCount);
    }
  }
};

// ---- font entry ----------------------------------------------------------------------

TCFFFontEntry::TCFFFontEntry(TCFFFont* aParent) : TCFFObject(aParent, this) {
  fEncoding = std::make_unique<TCFFEncoding>(aParent, this);
  fCharSet = std::make_unique<TCFFCharset>(aParent, this);
  fCharStrings = std::make_unique<TCFFCharStrings>(aParent, this);
  fSubr = std::make_unique<TCFFSubroutines>(aParent, this);
  fFDSelect = std::make_unique<TCFFFDSelect>(aParent, this);
  fFDArray = std::make_unique<TCFFFDArray>(aParent, this);
  IdentityMatrix(Matrix2);
  IdentityMatrix(fRawMatrix);
  SetDefaults();
}

TCFFFontEntry::~TCFFFontEntry() = default;

// Sets the values a DICT implies by leaving an operator out. WriteTopDict and SavePrivateDict omit
// values equal to these same numbers, so a change here has to be made there too, or a saved font
// would load differently.
void TCFFFontEntry::SetDefaults() {
  fBlueScale = 0.039625;
  fBlueShift = 7;
  fBlueFuzz = 1;
  fExpansionFactor = 0.06;
  fForceBold = false;
  fUnderlinePosition = -100;
  fUnderlineThickness = 50;
}

int32_t TCFFFontEntry::GlyphCount() const { return fCharStrings->Count(); }

const TCM& TCFFFontEntry::GlyphMatrix(int32_t aGlyphIndex) const {
  // In a CID-keyed font the matrix comes from the glyph's Font DICT, where it already includes the
  // Top DICT's matrix, so the caller applies only this one. The returned reference lives as long
  // as the entry's contents.
  if (fIsCID && fFDArray->EntryCount() > 0) return fFDArray->GetItem(fFDSelect->GetItem(aGlyphIndex))->Matrix2;
  return Matrix2;
}

const TCFFSubroutines& TCFFFontEntry::GetFDSubroutines(int32_t aGlyphIndex) const {
  // Local subroutines follow the same choice as the matrix: from the glyph's Font DICT if there is
  // one, else from the entry itself.
  if (fIsCID && fFDArray->EntryCount() > 0)
    return *fFDArray->GetItem(fFDSelect->GetItem(aGlyphIndex))->fSubr;
  return *fSubr;
}

void TCFFFontEntry::GetGlyphOutline(int32_t aIndex, const TTableCmap* aCMAPTable, TBaseGlyphLayer& aLayer) {
  TCFFStandardCodeLookup lookup;
  // Without a cmap the lookup stays an empty function. With one, it maps a code of the Adobe
  // standard encoding to a glyph index.
  if (aCMAPTable)
    lookup = [aCMAPTable](int32_t aCode) { return aCMAPTable->GetGlyphIndexFromAdobeStandardEncodingVector(aCode); };
  TCFFElementsSink sink(aLayer.Outline().Elements());
  fCharStrings->GetGlyphOutline(aIndex, sink, lookup);
}

void TCFFFontEntry::DrawGlyph(int32_t aIndex, const TTableCmap* aCMAPTable, ICFFOutlineSink& aSink,
                              TCFFGlyphState& aState) const {
  TCFFStandardCodeLookup lookup;
  if (aCMAPTable)
    lookup = [aCMAPTable](int32_t aCode) { return aCMAPTable->GetGlyphIndexFromAdobeStandardEncodingVector(aCode); };
  // Does the same as GetGlyphOutline, but the caller supplies both the sink and the working state.
  fCharStrings->GetGlyphOutline(aIndex, aSink, lookup, aState);
}

void TCFFFontEntry::LoadFromData(const TCFFBytes& aData, TCFFSpan aDict, bool aIsFontDict) {
  TCFFTopDictReader::Load(*this, aData, aDict, aIsFontDict);
}

// Points the entry and its parts at another font after Swap has moved it. Font DICT entries are
// font entries themselves, so the call repeats for each of them.
void TCFFFontEntry::Reparent(TCFFFont* aParent) {
  fParent = aParent;
  fCharSet->fParent = aParent;
  fCharStrings->fParent = aParent;
  fSubr->fParent = aParent;
  fFDSelect->fParent = aParent;
  fFDArray->fParent = aParent;
  for (auto& e : fFDArray->fEntries) e->Reparent(aParent);
}

// ---- writing ---------------------------------------------------------------------------

void TCFFFontEntrySaveStreams::Rewind() {
  CharSetStream.SetPosition(0);
  CharStringStream.SetPosition(0);
  EncodingStream.SetPosition(0);
  SubroutineStream.SetPosition(0);
  PrivateDictStream.SetPosition(0);
  FDSelectStream.SetPosition(0);
}

void TCFFFontSaveStreams::Clear() {
  NonStdStringStream.Clear();
  SubrsGlobalStream.Clear();
}

void TCFFFontSaveStreams::Rewind() {
  NonStdStringStream.SetPosition(0);
  SubrsGlobalStream.SetPosition(0);
}

namespace {

void WriteTopOperator(TStream& aStream, TCFFTopDictOperator aOperator) {
  uint8_t code = 0;
  bool escaped = false;
  // An operator without a byte form writes nothing.
  if (!TopDictOperatorBytes(aOperator, code, escaped)) return;
  if (escaped) WriteUInt8(aStream, 12);
  WriteUInt8(aStream, code);
}

void WritePrivateOperator(TStream& aStream, TCFFPrivateDictOperator aOperator) {
  uint8_t code = 0;
  bool escaped = false;
  if (!PrivateDictOperatorBytes(aOperator, code, escaped)) return;
  if (escaped) WriteUInt8(aStream, 12);
  WriteUInt8(aStream, code);
}

int64_t StreamSize(TMemoryStream& s) { return s.Size(); }

}  // namespace

// Renders all parts of the entry into memory streams, so that WriteTopDict can compute offsets
// from their sizes. It has to run before the string INDEX is stored, since glyph names and Top
// DICT texts get their SIDs here.
void TCFFFontEntry::PrepareForSave() {
  fSaveStreams = std::make_unique<TCFFFontEntrySaveStreams>();
  // This comes first because it decides the charset's form and whether ROS, FDSelect and FDArray
  // are written.
  fSaveAsCID = fCharSet->NeedsCIDKeys();
  if (fSaveAsCID) {
    fCharSet->SaveIdentityCIDsToStream(fSaveStreams->CharSetStream);
    // FDSelect format 3: one range, every glyph in Font DICT 0.
    TMemoryStream& select = fSaveStreams->FDSelectStream;
    WriteUInt8(select, 3);
    WriteUInt16BE(select, 1);
    WriteUInt16BE(select, 0);
    WriteUInt8(select, 0);
    WriteUInt16BE(select, static_cast<uint32_t>(fCharSet->Count()));
  } else {
    fCharSet->SaveToStream(fSaveStreams->CharSetStream);
  }
  fCharStrings->SaveToStream(fSaveStreams->CharStringStream);
  fSubr->SaveToStream(fSaveStreams->SubroutineStream);
  // Written once for its side effect: every string the Top DICT needs gets
  // its SID now, so the String INDEX is complete before it is sized.
  TDevNullStream sink;
  // The offsets computed in this pass are meaningless, as the Private DICT is still empty and the
  // start is taken as 0. SaveDictToStream sets them again.
  WriteTopDict(sink, 0);
  SavePrivateDict(fSaveStreams->PrivateDictStream);
  fSaveStreams->Rewind();
}

void TCFFFontEntry::SaveDictToStream(TStream& aStream, int64_t aAssumedOffset) {
  CheckCondition(fSaveStreams != nullptr, "You forgot to call PrepareForSave!");
  if (!fSaveStreams) RaiseError("You forgot to call PrepareForSave!");
  WriteTopDict(aStream, aAssumedOffset);
}

// Writes the Top DICT and records in the fOffset fields where each part must begin. Both calls
// during a save have to ask for the same strings, or the second would add some after the string
// INDEX was already stored.
void TCFFFontEntry::WriteTopDict(TStream& aStream, int64_t aAssumedOffset) {
  const int64_t start = aStream.Position();
  if (fSaveAsCID) {
    // ROS comes first in a CID-keyed font's Top DICT.
    WriteDictInteger(aStream, fParent->SetStringBySID("Adobe"));
    WriteDictInteger(aStream, fParent->SetStringBySID("Identity"));
    WriteDictInteger(aStream, 0);
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoROS);
    WriteDictInteger(aStream, fCharSet->Count());
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoCIDCount);
  }
  const std::pair<const std::string*, TCFFTopDictOperator> strings[] = {
      {&fVersion, TCFFTopDictOperator::tdoVersion},
      {&fCopyright, TCFFTopDictOperator::tdoCopyright},
      {&fFullFontName, TCFFTopDictOperator::tdoFullName},
      {&fFamilyName, TCFFTopDictOperator::tdoFamilyName},
      {&fWeight, TCFFTopDictOperator::tdoWeight},
  };
  for (const auto& [text, op] : strings) {
    const std::string cleaned = CleanAsciiText(*text);
    // Texts with nothing left after cleaning are omitted, so they use no SID.
    if (cleaned.empty()) continue;
    WriteDictInteger(aStream, fParent->SetStringBySID(cleaned));
    WriteTopOperator(aStream, op);
  }
  if (fIsFixedPitch) {
    WriteDictInteger(aStream, 1);
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoIsFixedPitch);
  }
  if (fItalicAngle != 0) {
    WriteDictReal(aStream, fItalicAngle);
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoItalicAngle);
  }
  if (fUnderlinePosition != -100) {
    WriteDictInteger(aStream, fUnderlinePosition);
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoUnderlinePosition);
  }
  if (fUnderlineThickness != 50) {
    WriteDictInteger(aStream, fUnderlineThickness);
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoUnderlineThickness);
  }
  if (fFontBBox.Right > fFontBBox.Left && fFontBBox.Bottom > fFontBBox.Top) {
    // The order is left, lower, right, upper edge: the test above requires Top to be smaller than
    // Bottom, so Top holds the lower y value.
    for (int32_t v : {fFontBBox.Left, fFontBBox.Top, fFontBBox.Right, fFontBBox.Bottom}) WriteDictInteger(aStream, v);
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoFontBBox);
  }
  if (!IsDefaultFontMatrix(Matrix2)) {
    // Picks a, b, c, d, e, f out of the row-wise matrix, which is the operand order the reader
    // expects.
    for (int i : {0, 3, 1, 4, 2, 5}) WriteDictReal(aStream, Matrix2[static_cast<size_t>(i)]);
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoFontMatrix);
  }

  // The offsets: every piece's size is known, and room is kept for the
  // longest encodings the three entries can need.
  TCFFFontSaveStreams* globals = fParent->fSaveStreams.get();
  // The string and global subroutine INDEX stand between the Top DICT and the parts placed below,
  // so their sizes shift every offset.
  const int64_t sStr = globals ? StreamSize(globals->NonStdStringStream) : 0;
  const int64_t sGsubr = globals ? StreamSize(globals->SubrsGlobalStream) : 0;
  const int64_t sCs = StreamSize(fSaveStreams->CharSetStream);
  const int64_t sChars = StreamSize(fSaveStreams->CharStringStream);
  const int64_t sPriv = StreamSize(fSaveStreams->PrivateDictStream);
  const int64_t d = aStream.Position() - start;
  // The 5 is the header of the Top DICT INDEX: two count bytes, the offset size and two one-byte
  // offsets. TCFFFont::SaveToStream checks that this held.
  const int64_t base = aAssumedOffset + sStr + sGsubr + 5;
  // The offsets' own encoded length depends on their values, so an upper estimate breaks the
  // circle. The three entries take at most 6 + 6 + 11 = 23 bytes, which keeps e1, e2 and e3 above
  // the real offsets.
  const int64_t e1 = base + d + 25;
  const int64_t e2 = e1 + sCs;
  const int64_t e3 = e2 + sChars;
  // A DICT integer up to 1131 takes at most 2 bytes, making 3 with the operator. Anything larger
  // is given the longest form, 5 bytes plus the operator, even where 3 bytes would do; the unused
  // room becomes padding.
  const int64_t r1 = e1 < 1132 ? 3 : 6;
  const int64_t r2 = e2 < 1132 ? 3 : 6;
  // The Private entry has two operands, so the size's own length is added: 1 byte up to 107, 2 up
  // to 1131, otherwise 5.
  const int64_t r3 = (e3 < 1132 ? 3 : 6) + (sPriv < 108 ? 1 : sPriv < 1132 ? 2 : 5);
  if (fSaveAsCID) {
    // Charset, CharStrings, FDSelect, the FDArray INDEX (one Font DICT of
    // kFontDictSize bytes) and the Private DICT, in that order; room is
    // kept for the longest integers (5 bytes) before each operator.
    constexpr int64_t kFontDictSize = 11;
    // Count, offset size and two one-byte offsets precede the Font DICT, whose 11 bytes are two
    // 5-byte integers and one operator byte.
    constexpr int64_t kFDArraySize = 2 + 1 + 2 + kFontDictSize;
    // Charset and CharStrings have one-byte operators and need up to 6 bytes each; FDSelect and
    // FDArray have escaped ones and need up to 7.
    const int64_t offsetCharset = base + d + 6 + 6 + 7 + 7;
    const int64_t offsetCharStrings = offsetCharset + sCs;
    const int64_t offsetFDSelect = offsetCharStrings + sChars;
    const int64_t offsetFDArray = offsetFDSelect + StreamSize(fSaveStreams->FDSelectStream);
    const int64_t offsetPrivate = offsetFDArray + kFDArraySize;
    if (offsetPrivate + sPriv > 0x7FFFFFFF) throw EWriteException("CFF table too large");
    WriteDictInteger(aStream, static_cast<int32_t>(offsetCharset));
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoCharset);
    WriteDictInteger(aStream, static_cast<int32_t>(offsetCharStrings));
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoCharStrings);
    WriteDictInteger(aStream, static_cast<int32_t>(offsetFDSelect));
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoFDSelect);
    WriteDictInteger(aStream, static_cast<int32_t>(offsetFDArray));
    WriteTopOperator(aStream, TCFFTopDictOperator::tdoFDArray);
    // SaveToStream places the parts at these recorded positions, so they must be the very values
    // just written into the DICT.
    fOffsetCharset = static_cast<int32_t>(offsetCharset);
    fOffsetCharStrings = static_cast<int32_t>(offsetCharStrings);
    fOffsetFDSelect = static_cast<int32_t>(offsetFDSelect);
    fOffsetFDArray = static_cast<int32_t>(offsetFDArray);
    fOffsetPrivate = static_cast<int32_t>(offsetPrivate);
    return;
  }
  // With base 37, d 30, a 50-byte charset, 2000 bytes of charstrings and a 10-byte Private DICT,
  // the room is 3 + 3 + 7. The charset goes to 80, the charstrings to 130 and the Private DICT to
  // 2130. The entries really take 2 + 3 + 5 bytes, so 3 bytes of padding remain.
  const int64_t offsetCharset = base + d + r1 + r2 + r3;
  const int64_t offsetCharStrings = offsetCharset + sCs;
  const int64_t offsetPrivate = offsetCharStrings + sChars;
  if (offsetPrivate + sPriv > 0x7FFFFFFF) throw EWriteException("CFF table too large");
  WriteDictInteger(aStream, static_cast<int32_t>(offsetCharset));
  WriteTopOperator(aStream, TCFFTopDictOperator::tdoCharset);
  WriteDictInteger(aStream, static_cast<int32_t>(offsetCharStrings));
  WriteTopOperator(aStream, TCFFTopDictOperator::tdoCharStrings);
  WriteDictInteger(aStream, static_cast<int32_t>(sPriv));
  WriteDictInteger(aStream, static_cast<int32_t>(offsetPrivate));
  WriteTopOperator(aStream, TCFFTopDictOperator::tdoPrivate);
  fOffsetCharset = static_cast<int32_t>(offsetCharset);
  fOffsetCharStrings = static_cast<int32_t>(offsetCharStrings);
  fOffsetPrivate = static_cast<int32_t>(offsetPrivate);
}

void TCFFFontEntry::SavePrivateDict(TStream& aStream) {
  WriteDictInteger(aStream, -15);
  WriteDictInteger(aStream, 0);
  WritePrivateOperator(aStream, TCFFPrivateDictOperator::pdoBlueValues);
  // Each row holds the current value, the default and the operator. A value equal to its default
  // is left out, because a reader assumes it anyway.
  const std::pair<double, std::pair<double, TCFFPrivateDictOperator>> reals[] = {
      {fBlueScale, {0.039625, TCFFPrivateDictOperator::pdoBlueScale}},
      {fBlueShift, {7, TCFFPrivateDictOperator::pdoBlueShift}},
      {fBlueFuzz, {1, TCFFPrivateDictOperator::pdoBlueFuzz}},
      {fExpansionFactor, {0.06, TCFFPrivateDictOperator::pdoExpansionFactor}},
  };
  for (const auto& [value, def] : reals) {
    if (value == def.first) continue;
    WriteDictReal(aStream, value);
    WritePrivateOperator(aStream, def.second);
  }
  if (fDefaultWidthX != 0) {
    WriteDictInteger(aStream, fDefaultWidthX);
    WritePrivateOperator(aStream, TCFFPrivateDictOperator::pdoDefaultWidthX);
  }
  if (fNominalWidthX != 0) {
    WriteDictInteger(aStream, fNominalWidthX);
    WritePrivateOperator(aStream, TCFFPrivateDictOperator::pdoNominalWidthX);
  }
  if (fForceBold) {
    WriteDictInteger(aStream, 1);
    WritePrivateOperator(aStream, TCFFPrivateDictOperator::pdoForceBold);
  }
}

// Appends the parts at the offsets recorded by WriteTopDict. Those offsets count from the start of
// the table, so aStream must have begun with the table header at position 0.
void TCFFFontEntry::SaveToStream(TStream& aStream) {
  auto place = [&aStream](int64_t aOffset, TMemoryStream& aPiece) {
    const int64_t pos = aStream.Position();
    // The gap before a part can only be filled and never shrunk. Being past the offset means the
    // DICT already points to the wrong place, so the save fails here.
    if (pos > aOffset) RaiseFontException("CFF Top DICT outgrew the room kept for it");
    static const uint8_t zeros[32] = {};
    // Fills the gap in blocks of at most 32 zeros; a gap of 40 takes one block of 32 and one of 8.
    for (int64_t gap = aOffset - pos; gap > 0;) {
      const int64_t n = std::min<int64_t>(gap, sizeof zeros);
      aStream.WriteBuffer(zeros, n);
      gap -= n;
    }
    aPiece.SaveToStream(aStream);
  };
  // Parts have to be placed in ascending order of offset, the same order in which WriteTopDict
  // laid them out.
  place(fOffsetCharset, fSaveStreams->CharSetStream);
  place(fOffsetCharStrings, fSaveStreams->CharStringStream);
  if (fSaveAsCID) {
    place(fOffsetFDSelect, fSaveStreams->FDSelectStream);
    // The FDArray INDEX: one Font DICT with the Private DICT's size and
    // offset as 5-byte integers.
    TMemoryStream fdArray;
    // The fixed 5-byte form keeps the Font DICT at 11 bytes whatever the values are, which
    // WriteTopDict counted on.
    const auto int32 = [&fdArray](int32_t aValue) {
      WriteUInt8(fdArray, 29);
      WriteUInt32BE(fdArray, static_cast<uint32_t>(aValue));
    };
    // The INDEX header: one item, one-byte offsets, and the offsets 1 and 12, which enclose 11
    // bytes of data.
    WriteUInt16BE(fdArray, 1);
    WriteUInt8(fdArray, 1);
    WriteUInt8(fdArray, 1);
    WriteUInt8(fdArray, 12);
    int32(static_cast<int32_t>(fSaveStreams->PrivateDictStream.Size()));
    int32(fOffsetPrivate);
    WriteTopOperator(fdArray, TCFFTopDictOperator::tdoPrivate);
    place(fOffsetFDArray, fdArray);
  }
  place(fOffsetPrivate, fSaveStreams->PrivateDictStream);
}

// ---- font set ------------------------------------------------------------------------------

TCFFFont::TCFFFont()
    : fNonStdStrings(std::make_unique<TCFFStringIndex>(this, nullptr)),
      fSubrsGlobal(std::make_unique<TCFFSubroutines>(this, nullptr)) {}

TCFFFont::~TCFFFont() = default;

TCFFFontEntry* TCFFFont::GetItem(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseListIndex(aIndex);
  return fFonts[static_cast<size_t>(aIndex)].get();
}

// SIDs below kCFFStandardStringCount name the built-in strings; the rest index the font's own list
// after subtracting that count. Numbers outside both give an empty string.
std::string TCFFFont::GetStringBySID(int32_t aSID) const {
  if (aSID < 0) return {};
  if (aSID < kCFFStandardStringCount) return std::string(CFFStandardString(aSID));
  return fNonStdStrings->GetString(aSID - kCFFStandardStringCount);
}

// The inverse of GetStringBySID, which adds the string to the font's list if it is neither
// standard nor listed. The first string in that list has the SID kCFFStandardStringCount.
int32_t TCFFFont::SetStringBySID(const std::string& aString) {
  const int32_t sid = CFFStandardStringSID(aString);
  if (sid >= 0) return sid;
  return kCFFStandardStringCount + fNonStdStrings->AddUnique(aString);
}

// The font owns the new entry. The pointer stays valid while further entries are added, because
// the list holds pointers and not the entries themselves.
TCFFFontEntry* TCFFFont::AddEntry() {
  fFonts.push_back(std::make_unique<TCFFFontEntry>(this));
  return fFonts.back().get();
}

void TCFFFont::Clear() { fFonts.clear(); }

// Exchanges the contents of two fonts and then corrects the parent pointers on both sides, which
// would otherwise still name the other font. The units per em are not exchanged, so LoadFromBytes
// copies them beforehand.
void TCFFFont::Swap(TCFFFont& aOther) {
  std::swap(fFonts, aOther.fFonts);
  std::swap(fNonStdStrings, aOther.fNonStdStrings);
  std::swap(fSubrsGlobal, aOther.fSubrsGlobal);
  for (TCFFFont* f : {this, &aOther}) {
    for (auto& e : f->fFonts) e->Reparent(f);
    f->fNonStdStrings->fParent = f;
    f->fSubrsGlobal->fParent = f;
  }
}

void TCFFFont::LoadFromStream(TStream& aStream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(aStream.Size(), 0)));
  // The table is taken from the start of the stream, whatever its current position.
  aStream.SetPosition(0);
  if (!bytes.empty()) aStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  LoadFromBytes(std::move(bytes));
}

// Parses into a separate font and swaps it in as the last step, so an exception anywhere leaves
// this font as it was.
void TCFFFont::LoadFromBytes(std::vector<uint8_t> aBytes) {
  const TCFFBytes data = std::make_shared<const std::vector<uint8_t>>(std::move(aBytes));
  TCFFFont loaded;
  // Font matrices are scaled during loading, so the value is needed before any DICT is read.
  loaded.fUnitsPerEm = fUnitsPerEm;
  TCFFCursor c(data->data(), data->size());
  const uint8_t major = c.Byte();
  c.Byte();  // minor
  const uint8_t hdrSize = c.Byte();
  const uint8_t offSize = c.Byte();
  if (major > 1 || hdrSize < 4 || offSize > 4) RaiseError("Invalid CFF header");
  // The header states its own length, and bytes beyond the four known ones are skipped.
  c.Skip(hdrSize - 4u);

  // The Name, Top DICT, String and Global Subr INDEX follow one another directly, so they have to
  // be read in exactly this order, even though the names are used only later.
  TCFFStringIndex names(&loaded, nullptr);
  names.InitForLoading();
  names.LoadFromData(data, c);
  TCFFTopDictIndex topDicts(&loaded, nullptr);
  topDicts.LoadFromData(data, c);
  loaded.fNonStdStrings->InitForLoading();
  loaded.fNonStdStrings->LoadFromData(data, c);
  loaded.fSubrsGlobal->LoadFromData(data, c);
  if (names.Count() != topDicts.Count())
    RaiseError("Invalid CFF data, name index count does not match top dictionary count");
  // Only the first font of the set is loaded. Its Top DICT is parsed after the String INDEX is in
  // place, since SIDs are turned into texts right away.
  if (names.Count() > 0) {
    TCFFFontEntry* entry = loaded.AddEntry();
    entry->fFontName = names.GetString(0);
    entry->LoadFromData(data, topDicts.Item(0), false);
    // The bias depends on the charstring type, which is known only after the Top DICT has been
    // read.
    loaded.fSubrsGlobal->CalculateBias(entry->fCharStringType);
  }
  Swap(loaded);
}

// Builds the complete table in memory and copies it to aStream at the end. Positions in the buffer
// are therefore table offsets wherever aStream stands, and a failed save writes nothing to it.
void TCFFFont::SaveToStream(TStream& aStream) {
  if (Count() != 1) RaiseError("OpenType fonts with CFF based outlines require exactly one font!");
  TCFFFontEntry& entry = *fFonts[0];
  TMemoryStream out;
  // Drops the temporary streams on every way out, including an exception, so that the next save
  // starts afresh.
  struct TCleanUp {
    TCFFFont& Font;
    TCFFFontEntry& Entry;
    ~TCleanUp() {
      Font.fSaveStreams.reset();
      Entry.FinishSave();
    }
  } cleanUp{*this, entry};

  // Major version 1, minor version 0, a header of 4 bytes and an offset size of 4.
  const uint8_t header[4] = {1, 0, 4, 4};
  out.WriteBuffer(header, 4);
  {
    TCFFStringIndex names(this, nullptr);
    names.AddUnique(ValidPostScriptName(entry.fFontName));
    names.SaveToStream(out);
  }
  fSaveStreams = std::make_unique<TCFFFontSaveStreams>();
  // This registers all strings, so the String INDEX two lines below is complete, and its final
  // size enters the offsets written by SaveDictToStream.
  entry.PrepareForSave();
  fSaveStreams->Clear();
  fNonStdStrings->SaveToStream(fSaveStreams->NonStdStringStream);
  // The format requires a Global Subr INDEX in this place; an empty one is written, which is just
  // the two bytes of a zero count.
  TCFFSubroutines noGlobals(this, nullptr);
  noGlobals.SaveToStream(fSaveStreams->SubrsGlobalStream);
  fSaveStreams->Rewind();

  TCFFTopDictIndex topDicts(this, nullptr);
  TMemoryStream& dict = topDicts.AddItem();
  // The position where the Top DICT INDEX begins, from which WriteTopDict counts forward.
  const int64_t assumedOffset = out.Position();
  entry.SaveDictToStream(dict, assumedOffset);
  // One-byte offsets are chosen for a DICT of up to 254 bytes. A DICT of 255 bytes would get
  // two-byte offsets and a header of 7 bytes, making every offset in it wrong by 2.
  topDicts.SaveToStream(out);
  // The offsets in the Top DICT assume an INDEX header of 5 bytes (one item,
  // one-byte offsets).
  if (out.Position() - assumedOffset != 5 + dict.Size())
    RaiseFontException("CFF Top DICT too large for the room kept for it");
  fSaveStreams->NonStdStringStream.SaveToStream(out);
  fSaveStreams->SubrsGlobalStream.SaveToStream(out);
  // The entry continues directly after the two INDEX structures and pads with zeros up to its
  // first offset.
  entry.SaveToStream(out);
  out.SaveToStream(aStream);
}

}  // namespace vc
