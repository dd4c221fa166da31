/*
 * Saves, loads, copies and compares the font-wide values as one binary block. Saving builds the
 * whole block in memory before passing it on; loading fills a scratch object and copies it back
 * once the entire block has been read. The saved bytes also decide equality, so a value left out
 * of the block would not count in a comparison. Copying, saving and loading each walk the same
 * fields in their own code, so a new field needs a place in all three.
 */
#include "fontdata/fontglobalmetrics.h"

#include <cmath>

#include "runtime/streams_stream.h"

namespace vc {

namespace {

// The maxp limits of blocks written before version 5.
constexpr int32_t kOldMaxZones = 2;
constexpr int32_t kOldMaxTwilightPoints = 500;
constexpr int32_t kOldMaxStorage = 1000;
constexpr int32_t kOldMaxFunctionDefs = 300;
constexpr int32_t kOldMaxInstructionDefs = 0;
constexpr int32_t kOldMaxStackElements = 10000;
constexpr int32_t kOldMaxSizeOfInstructions = 30000;

void Skip(TStream& aStream, int64_t aCount) {
  // Checking first makes a block that ends inside the skipped bytes fail here, before the position
  // moves.
  aStream.CheckRemaining(aCount);
  aStream.Seek(aCount, TSeekOrigin::soCurrent);
}

// A 16-bit big-endian byte length, then UTF-16BE text of that many bytes.
std::string ReadLanguageText(TStream& aStream) {
  const uint16_t length = ReadUInt16BE(aStream);
  // The length counts bytes and a UTF-16 unit takes two: 6 bytes hold three units, while 5 would
  // end in half a unit.
  if (length % 2 != 0) throw EReadException(Format("Odd byte length %d of a UTF-16 text", {length}));
  return ReadWideCharsBE(aStream, length);
}

}  // namespace

void TGlobalMetrics::Assign(const TGlobalMetrics& aSource) {
  if (&aSource == this) return;
  fFontRevision = aSource.fFontRevision;
  fUnitsPerEm = aSource.fUnitsPerEm;
  fCreated = aSource.fCreated;
  fModified = aSource.fModified;
  fLowestRecPPEM = aSource.fLowestRecPPEM;
  fFlags = aSource.fFlags;
  fDataDlng = aSource.fDataDlng;
  fDataSlng = aSource.fDataSlng;
  fMaxZones = aSource.fMaxZones;
  fMaxTwilightPoints = aSource.fMaxTwilightPoints;
  fMaxStorage = aSource.fMaxStorage;
  fMaxFunctionDefs = aSource.fMaxFunctionDefs;
  fMaxInstructionDefs = aSource.fMaxInstructionDefs;
  fMaxStackElements = aSource.fMaxStackElements;
  fMaxSizeOfInstructions = aSource.fMaxSizeOfInstructions;
  fFontEmbedding = aSource.fFontEmbedding;
  fCodePageRange1 = aSource.fCodePageRange1;
  fCodePageRange2 = aSource.fCodePageRange2;
  fUnicodeRange1 = aSource.fUnicodeRange1;
  fUnicodeRange2 = aSource.fUnicodeRange2;
  fUnicodeRange3 = aSource.fUnicodeRange3;
  fUnicodeRange4 = aSource.fUnicodeRange4;
  fVendID = aSource.fVendID;
  fUseTypoMetrics = aSource.fUseTypoMetrics;
  fLowerOpticalPointSize = aSource.fLowerOpticalPointSize;
  fUpperOpticalPointSize = aSource.fUpperOpticalPointSize;
  // Both arrays list the members in the same order, so index i means the same name on either side.
  const auto source = aSource.NameLists();
  const auto target = NameLists();
  for (size_t i = 0; i < target.size(); ++i) target[i]->Assign(*source[i]);
}

bool TGlobalMetrics::Equals(const TGlobalMetrics& aOther) const {
  TMemoryStream mine;
  TMemoryStream other;
  // An exception from either save passes to the caller, so an object that cannot be saved cannot
  // be compared either.
  aOther.SaveToStream(other);
  SaveToStream(mine);
  return SameStreamContent(mine, other);
}

void TGlobalMetrics::SetLastResort(bool aValue) {
  // The bit is changed on the unsigned form of the flags: 0x0003 becomes 0x4003 when set and goes
  // back to 0x0003 when cleared.
  fFlags = static_cast<int32_t>(ChangeBit(static_cast<uint32_t>(fFlags), 14, aValue));
}

// The order is part of the stream format: the lists are written and read back purely by position,
// so moving or inserting one would load existing blocks into the wrong names.
std::array<TSingleNameList*, 14> TGlobalMetrics::NameLists() {
  return {&fFontName,    &fNameCopyright, &fNameTrademark,   &fNameDescription, &fNameLicense,
          &fNameLicenseURL, &fNameVendor, &fNameVendorURL,   &fNameDesigner,    &fNameDesignerURL,
          &fNameSample,  &fNamePaletteBackgroundLight, &fNamePaletteBackgroundDark, &fNameVarPostScriptPrefix};
}

std::array<const TSingleNameList*, 14> TGlobalMetrics::NameLists() const {
  // The other overload only takes addresses, so casting const away modifies nothing; the loop then
  // puts const back on each pointer.
  const auto lists = const_cast<TGlobalMetrics*>(this)->NameLists();
  std::array<const TSingleNameList*, 14> result{};
  for (size_t i = 0; i < lists.size(); ++i) result[i] = lists[i];
  return result;
}

void TGlobalMetrics::SaveToStream(TStream& aStream) const {
  // Collects the block so that a failure part way leaves aStream as it was.
  TMemoryStream s;
  WriteInteger(s, kBlockVersion);
  WriteInt32BE(s, fFontRevision.AsInt32());
  WriteInteger(s, fUnitsPerEm);
  WriteInt64BE(s, fCreated);
  WriteInt64BE(s, fModified);
  WriteInteger(s, fLowestRecPPEM);
  WriteInteger(s, fFlags);
  WriteWideStringBE(s, fDataDlng);
  WriteWideStringBE(s, fDataSlng);
  // The seven limits have no markers in the stream, so this order must match the one in LoadInto.
  for (int32_t v : {fMaxZones, fMaxTwilightPoints, fMaxStorage, fMaxFunctionDefs, fMaxInstructionDefs,
                    fMaxStackElements, fMaxSizeOfInstructions})
    WriteInteger(s, v);
  WriteInteger(s, fFontEmbedding);
  for (uint32_t v : {fCodePageRange1, fCodePageRange2, fUnicodeRange1, fUnicodeRange2, fUnicodeRange3, fUnicodeRange4})
    WriteCardinal(s, v);
  WriteTag(s, fVendID);
  WriteBoolean(s, fUseTypoMetrics);
  WriteInteger(s, fLowerOpticalPointSize);
  WriteInteger(s, fUpperOpticalPointSize);
  for (const TSingleNameList* list : NameLists()) list->SaveToStream(s);
  s.SaveToStream(aStream);
}

void TGlobalMetrics::LoadFromStream(TStream& aStream, int32_t aProjectVersion) {
  // Fields an old block does not hold keep their values: start from a copy.
  TGlobalMetrics aside;
  aside.Assign(*this);
  // An exception leaves from here, before the second Assign, which is what keeps this object
  // unchanged on a bad block.
  aside.LoadInto(aStream, aProjectVersion);
  Assign(aside);
}

void TGlobalMetrics::LoadInto(TStream& s, int32_t aProjectVersion) {
  // Projects whose block has no version stay at 0, so the tests below treat them as the oldest
  // layout.
  int32_t block = 0;
  if (aProjectVersion >= kFirstDoubleRevisionProject && aProjectVersion <= kLastDoubleRevisionProject) {
    const double revision = ReadDouble(s);
    const double scaled = revision * 65536;
    // The bounds reach half a step of 1/65536 past the 32-bit range. A revision of 1.5 scales to
    // 98304 and passes; 32768 scales to 2147483648 and is refused.
    if (!std::isfinite(revision) || !(scaled >= -2147483648.5 && scaled <= 2147483647.5))
      throw EReadException(Format("Font revision %g does not fit a 16.16 fixed value", {revision}));
    fFontRevision.SetValue(revision);
  } else {
    block = ReadInteger(s);
    if (block > kBlockVersion) block = kBlockVersion;
    fFontRevision = TFixedRec::FromInt32(ReadInt32BE(s));
  }
  fUnitsPerEm = ReadInteger(s);
  fCreated = ReadInt64BE(s);
  fModified = ReadInt64BE(s);
  fLowestRecPPEM = ReadInteger(s);
  fFlags = ReadInteger(s);
  // Blocks before version 3 hold bytes with no field here, and they must be stepped over in place
  // or every later read starts at the wrong offset. A version 2 block skips 12, 4 and 4 bytes;
  // versions 0 and 1 skip another 18.
  if (block < 3) Skip(s, 12);
  fDataDlng = ReadLanguageText(s);
  fDataSlng = ReadLanguageText(s);
  if (block < 5) {
    // The limits are replaced by fixed values here rather than kept from the object, and no bytes
    // are read for them.
    fMaxZones = kOldMaxZones;
    fMaxTwilightPoints = kOldMaxTwilightPoints;
    fMaxStorage = kOldMaxStorage;
    fMaxFunctionDefs = kOldMaxFunctionDefs;
    fMaxInstructionDefs = kOldMaxInstructionDefs;
    fMaxStackElements = kOldMaxStackElements;
    fMaxSizeOfInstructions = kOldMaxSizeOfInstructions;
  } else {
    for (int32_t* v : {&fMaxZones, &fMaxTwilightPoints, &fMaxStorage, &fMaxFunctionDefs, &fMaxInstructionDefs,
                       &fMaxStackElements, &fMaxSizeOfInstructions})
      *v = ReadInteger(s);
  }
  if (block < 3) Skip(s, 4);
  if (block < 2) Skip(s, 18);
  fFontEmbedding = ReadInteger(s);
  if (block < 3) Skip(s, 4);
  for (uint32_t* v : {&fCodePageRange1, &fCodePageRange2, &fUnicodeRange1, &fUnicodeRange2, &fUnicodeRange3,
                      &fUnicodeRange4})
    *v = ReadCardinal(s);
  fVendID = ReadTag(s);
  if (block >= 4) fUseTypoMetrics = ReadBoolean(s);
  fLowerOpticalPointSize = ReadInteger(s);
  fUpperOpticalPointSize = ReadInteger(s);
  if (block >= 2)
    for (TSingleNameList* list : NameLists()) list->LoadFromStream(s);
}

}  // namespace vc
