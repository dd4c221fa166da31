/*
 * Converts the OS/2 table between its stored bytes, the member fields and the metrics records
 * shared with the rest of the font. A load checks the size its version needs and then fills the
 * fields in file order; a save encodes them in the same order into a memory stream and passes the
 * result on. The import methods hand the fields to the global, variation and instance records, and
 * ExportData goes the other way, checking ranges before it stores anything. Version links export
 * and save: ExportData picks it, and SaveToStream derives from it which trailing fields are
 * written.
 */
#include "tables/table_os2.h"

#include <algorithm>

#include "fontdata/fontglobalmetrics.h"
#include "runtime/utils_format.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Bytes of the stored form of a version.
int64_t StoredSize(uint16_t aVersion) {
  // The common part takes 78 bytes; version 1 adds two 32-bit code-page words (86), version 2 five
  // 16-bit fields (96) and version 5 two more (100). These sums must agree with the reads in
  // LoadFromStream, whose single size check relies on them. Versions above 5 are treated like 5.
  if (aVersion == 0) return 78;
  if (aVersion == 1) return 86;
  if (aVersion < 5) return 96;
  return 100;
}

// Narrows a value or raises with the field's name, so that 32768 stops an export instead of
// wrapping to -32768.
int16_t SignedField(const char* aField, int64_t aValue) {
  if (!IsInt16Range(aValue)) throw EWriteException(SafeFormat("OS/2 %s %d does not fit 16 bits", {aField, aValue}));
  return static_cast<int16_t>(aValue);
}

// Unsigned counterpart of SignedField: 65535 passes, while 65536 and negative values raise.
uint16_t UnsignedField(const char* aField, int64_t aValue) {
  if (!IsUInt16Range(aValue)) throw EWriteException(SafeFormat("OS/2 %s %d does not fit 16 bits", {aField, aValue}));
  return static_cast<uint16_t>(aValue);
}

// Saturates where the two functions above raise, because a font may well hold characters beyond 16
// bits: U+1F600 is stored as 0xFFFF, and a negative value as 0.
uint16_t ClampUInt16(int64_t aValue) { return static_cast<uint16_t>(std::clamp<int64_t>(aValue, 0, 0xFFFF)); }

}  // namespace

TTableOS_2::TTableOS_2(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("OS/2"), "TTableOS_2"); }

void TTableOS_2::LoadFromStream(TStream& aStream) {
  aStream.CheckRemaining(2);
  const uint16_t version = ReadUInt16BE(aStream);
  // The 2 version bytes are already consumed, so version 3 needs 94 more. The check comes before
  // the first assignment, which is why a short stream leaves the old fields intact.
  aStream.CheckRemaining(StoredSize(version) - 2);
  Version = version;
  xAvgCharWidth = ReadInt16BE(aStream);
  usWeightClass = ReadUInt16BE(aStream);
  if (usWeightClass == 0 || usWeightClass > 1000) usWeightClass = 400;
  usWidthClass = ReadUInt16BE(aStream);
  fsType = ReadUInt16BE(aStream);
  // Eleven consecutive 16-bit words, read in the order of this list. SaveToStream lists the same
  // fields in the same order, and the two must change together.
  for (int16_t* value : {&ySubscriptXSize, &ySubscriptYSize, &ySubscriptXOffset, &ySubscriptYOffset,
                         &ySuperscriptXSize, &ySuperscriptYSize, &ySuperscriptXOffset, &ySuperscriptYOffset,
                         &yStrikeoutSize, &yStrikeoutPosition, &sFamilyClass})
    *value = ReadInt16BE(aStream);
  panose = ReadPanose(aStream);
  ulUnicodeRange1 = ReadUInt32BE(aStream);
  ulUnicodeRange2 = ReadUInt32BE(aStream);
  ulUnicodeRange3 = ReadUInt32BE(aStream);
  ulUnicodeRange4 = ReadUInt32BE(aStream);
  achVendID = ReadTag(aStream);
  fsSelection = ReadUInt16BE(aStream);
  usFirstCharIndex = ReadUInt16BE(aStream);
  usLastCharIndex = ReadUInt16BE(aStream);
  sTypoAscender = ReadInt16BE(aStream);
  sTypoDescender = ReadInt16BE(aStream);
  sTypoLineGap = ReadInt16BE(aStream);
  usWinAscent = ReadUInt16BE(aStream);
  usWinDescent = ReadUInt16BE(aStream);

  // From here on a field is read only if the stored version has it. The other branch matters too:
  // it resets the field, so loading into a table already in use leaves no stale value behind.
  ulCodePageRange1 = version >= 1 ? ReadUInt32BE(aStream) : 0;
  ulCodePageRange2 = version >= 1 ? ReadUInt32BE(aStream) : 0;
  sxHeight = version >= 2 ? ReadInt16BE(aStream) : 0;
  sCapHeight = version >= 2 ? ReadInt16BE(aStream) : 0;
  usDefaultChar = version >= 2 ? ReadUInt16BE(aStream) : 0;
  usBreakChar = version >= 2 ? ReadUInt16BE(aStream) : 0;
  usMaxContext = version >= 2 ? ReadUInt16BE(aStream) : 0;
  usLowerPointSize = version >= 5 ? ReadUInt16BE(aStream) : 0;
  usUpperPointSize = version >= 5 ? ReadUInt16BE(aStream) : 65535;
  // Raised last, once the fields are filled according to the stored version. A 78-byte version 0
  // table is thus saved with 96 bytes, its added fields 0, while version 5 stays as it is and
  // keeps its optical size range.
  if (Version < 4) Version = 4;
}

void TTableOS_2::SaveToStream(TStream& aStream) const {
  // The table is assembled in memory first, so aStream is not touched until every field has been
  // encoded.
  TMemoryStream table;
  WriteUInt16BE(table, Version);
  WriteInt16BE(table, xAvgCharWidth);
  WriteUInt16BE(table, usWeightClass);
  WriteUInt16BE(table, usWidthClass);
  WriteUInt16BE(table, fsType);
  for (int16_t value : {ySubscriptXSize, ySubscriptYSize, ySubscriptXOffset, ySubscriptYOffset, ySuperscriptXSize,
                        ySuperscriptYSize, ySuperscriptXOffset, ySuperscriptYOffset, yStrikeoutSize,
                        yStrikeoutPosition, sFamilyClass})
    WriteInt16BE(table, value);
  WritePanose(table, panose);
  WriteUInt32BE(table, ulUnicodeRange1);
  WriteUInt32BE(table, ulUnicodeRange2);
  WriteUInt32BE(table, ulUnicodeRange3);
  WriteUInt32BE(table, ulUnicodeRange4);
  WriteTag(table, achVendID);
  WriteUInt16BE(table, fsSelection);
  WriteUInt16BE(table, usFirstCharIndex);
  WriteUInt16BE(table, usLastCharIndex);
  WriteInt16BE(table, sTypoAscender);
  WriteInt16BE(table, sTypoDescender);
  WriteInt16BE(table, sTypoLineGap);
  WriteUInt16BE(table, usWinAscent);
  WriteUInt16BE(table, usWinDescent);
  // The version blocks are cumulative: version 5 passes all three tests. A symbol font exported as
  // version 1 stops after the code-page words, even though x-height and the later members hold
  // values.
  if (Version >= 1) {
    WriteUInt32BE(table, ulCodePageRange1);
    WriteUInt32BE(table, ulCodePageRange2);
  }
  if (Version >= 2) {
    WriteInt16BE(table, sxHeight);
    WriteInt16BE(table, sCapHeight);
    WriteUInt16BE(table, usDefaultChar);
    WriteUInt16BE(table, usBreakChar);
    WriteUInt16BE(table, usMaxContext);
  }
  if (Version >= 5) {
    WriteUInt16BE(table, usLowerPointSize);
    WriteUInt16BE(table, usUpperPointSize);
  }
  table.SaveToStream(aStream);
}

void TTableOS_2::GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const {
  aGlobalMetrics.fFontEmbedding = fsType;
  aGlobalMetrics.fCodePageRange1 = ulCodePageRange1;
  aGlobalMetrics.fCodePageRange2 = ulCodePageRange2;
  aGlobalMetrics.fUnicodeRange1 = ulUnicodeRange1;
  aGlobalMetrics.fUnicodeRange2 = ulUnicodeRange2;
  aGlobalMetrics.fUnicodeRange3 = ulUnicodeRange3;
  aGlobalMetrics.fUnicodeRange4 = ulUnicodeRange4;
  aGlobalMetrics.fVendID = achVendID;
  // Bit 7 travels separately here, while VarInstanceImport copies the whole selection word.
  // ExportData joins the two again, and this flag then decides the bit.
  aGlobalMetrics.fUseTypoMetrics = IsBitSet(fsSelection, 7);
}

void TTableOS_2::VariationMetricsImport(TVariationMetrics& aMetrics) const {
  aMetrics.f_hasc = sTypoAscender;
  aMetrics.f_hdsc = sTypoDescender;
  aMetrics.f_hlgp = sTypoLineGap;
  aMetrics.f_hcla = usWinAscent;
  // The table holds the descent as a positive distance, the metrics as a negative coordinate: 434
  // becomes -434. ExportData reverses the sign.
  aMetrics.f_hcld = -int32_t(usWinDescent);
  aMetrics.f_xhgt = sxHeight;
  aMetrics.f_cpht = sCapHeight;
  aMetrics.f_sbxs = ySubscriptXSize;
  aMetrics.f_sbys = ySubscriptYSize;
  aMetrics.f_sbxo = ySubscriptXOffset;
  aMetrics.f_sbyo = ySubscriptYOffset;
  aMetrics.f_spxs = ySuperscriptXSize;
  aMetrics.f_spys = ySuperscriptYSize;
  aMetrics.f_spxo = ySuperscriptXOffset;
  aMetrics.f_spyo = ySuperscriptYOffset;
  aMetrics.f_strs = yStrikeoutSize;
  aMetrics.f_stro = yStrikeoutPosition;
}

void TTableOS_2::VarInstanceImport(TVarInstance& aVarInstance) const {
  aVarInstance.WidthClass = usWidthClass;
  aVarInstance.WeightClass = usWeightClass;
  aVarInstance.Panose = panose;
  aVarInstance.FamilyClass = sFamilyClass;
  aVarInstance.Selection = fsSelection;
}

void TTableOS_2::ExportData(const TGlobalMetrics& aGlobalMetrics, const TVariationMetrics& aVariationMetrics,
                            const TVarInstance& aVarInstance, const TCalculatedProperties& aCalculatedProperties,
                            bool aIsSymbol) {
  const TVariationMetrics& m = aVariationMetrics;
  // Everything is checked before the first field changes.
  const int16_t avgCharWidth = SignedField("xAvgCharWidth", aCalculatedProperties.AvgCharWidth);
  // Checked for symbol fonts as well, although their version 1 layout does not write the field.
  const uint16_t breakChar = UnsignedField("usBreakChar", aCalculatedProperties.BreakChar);
  const uint16_t weightClass = UnsignedField("usWeightClass", aVarInstance.WeightClass);
  const uint16_t widthClass = UnsignedField("usWidthClass", aVarInstance.WidthClass);
  const int16_t familyClass = SignedField("sFamilyClass", aVarInstance.FamilyClass);
  uint16_t selection = UnsignedField("fsSelection", aVarInstance.Selection);
  // Replaces bit 7 and keeps the other bits: 0x0040 becomes 0x00C0 with the flag set, and 0x00C0
  // becomes 0x0040 with it clear.
  selection = aGlobalMetrics.fUseTypoMetrics ? (selection | 0x80) : (selection & ~0x80);
  const uint16_t embedding = UnsignedField("fsType", aGlobalMetrics.fFontEmbedding);
  const int16_t typoAscender = SignedField("sTypoAscender", m.f_hasc);
  const int16_t typoDescender = SignedField("sTypoDescender", m.f_hdsc);
  const int16_t typoLineGap = SignedField("sTypoLineGap", m.f_hlgp);
  const uint16_t winAscent = UnsignedField("usWinAscent", m.f_hcla);
  // Widened to 64 bits before the negation, so that even the lowest 32-bit value cannot overflow.
  // A descent of -434 gives 434; one of 10 gives -10 and raises.
  const uint16_t winDescent = UnsignedField("usWinDescent", -int64_t(m.f_hcld));
  const int16_t xHeight = SignedField("sxHeight", m.f_xhgt);
  const int16_t capHeight = SignedField("sCapHeight", m.f_cpht);
  // Each value is paired with its name for the error text. The order must match scriptFields
  // below, as the two arrays are joined by index alone.
  const std::pair<const char*, int32_t> scriptValues[] = {
      {"ySubscriptXSize", m.f_sbxs},   {"ySubscriptYSize", m.f_sbys},     {"ySubscriptXOffset", m.f_sbxo},
      {"ySubscriptYOffset", m.f_sbyo}, {"ySuperscriptXSize", m.f_spxs},   {"ySuperscriptYSize", m.f_spys},
      {"ySuperscriptXOffset", m.f_spxo}, {"ySuperscriptYOffset", m.f_spyo}, {"yStrikeoutSize", m.f_strs},
      {"yStrikeoutPosition", m.f_stro}};
  int16_t scripts[10];
  for (size_t i = 0; i < 10; ++i) scripts[i] = SignedField(scriptValues[i].first, scriptValues[i].second);

  // The range checks are done; what follows only stores or clamps values, so a rejected export
  // never leaves a half-filled table.
  Version = aIsSymbol ? 1 : 4;
  xAvgCharWidth = avgCharWidth;
  usFirstCharIndex = ClampUInt16(aCalculatedProperties.FirstCharacter);
  usLastCharIndex = ClampUInt16(aCalculatedProperties.LastCharacter);
  usBreakChar = breakChar;
  // Both are reset by every export, so a context length taken from the layout tables has to be
  // stored after this call.
  usDefaultChar = 0;
  usMaxContext = 0;
  usWeightClass = weightClass;
  usWidthClass = widthClass;
  sFamilyClass = familyClass;
  panose = aVarInstance.Panose;
  fsSelection = selection;
  fsType = embedding;
  ulUnicodeRange1 = aGlobalMetrics.fUnicodeRange1;
  ulUnicodeRange2 = aGlobalMetrics.fUnicodeRange2;
  ulUnicodeRange3 = aGlobalMetrics.fUnicodeRange3;
  ulUnicodeRange4 = aGlobalMetrics.fUnicodeRange4;
  ulCodePageRange1 = aGlobalMetrics.fCodePageRange1;
  ulCodePageRange2 = aGlobalMetrics.fCodePageRange2;
  achVendID = aGlobalMetrics.fVendID;
  sTypoAscender = typoAscender;
  sTypoDescender = typoDescender;
  sTypoLineGap = typoLineGap;
  usWinAscent = winAscent;
  usWinDescent = winDescent;
  sxHeight = xHeight;
  sCapHeight = capHeight;
  // Same order as scriptValues: index 3, for example, is ySubscriptYOffset in both.
  int16_t* const scriptFields[] = {&ySubscriptXSize,   &ySubscriptYSize,     &ySubscriptXOffset,   &ySubscriptYOffset,
                                   &ySuperscriptXSize, &ySuperscriptYSize,   &ySuperscriptXOffset, &ySuperscriptYOffset,
                                   &yStrikeoutSize,    &yStrikeoutPosition};
  for (size_t i = 0; i < 10; ++i) *scriptFields[i] = scripts[i];
}

void TTableOS_2::AddGeneralFontInfo(TGeneralFontInfoItem& aItem) const {
  aItem.Weight = usWeightClass;
  aItem.FontSelection = fsSelection;
  aItem.IsRegular = IsBitSet(fsSelection, 6);
  aItem.Italic = IsBitSet(fsSelection, 0) ? 1 : 0;
  // A version 0 table has no code-page words, so its member value must not count. The flag is only
  // ever raised here, which preserves one that was set before the call.
  if (Version > 0 && IsBitSet(ulCodePageRange1, 31)) aItem.IsSymbol = true;
}

}  // namespace vc
