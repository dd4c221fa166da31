/*
 * Moves the font header between its file form, the table's fields and the font model. After a
 * load, GlobalMetricsImport hands part of the fields to the model; before a save, MetricsExport
 * refills the table from it. MetricsExport leaves CheckSumAdjustment and IndexToLocFormat alone,
 * so their values must be set on the table itself. LoadFromStream and SaveToStream walk the fields
 * in the same order, and a change to one needs the same change in the other.
 */
#include "tables/table_head.h"

#include <algorithm>
#include <ctime>

#include "runtime/utils_format.h"
#include "variation/var_instances.h"

namespace vc {

namespace {

uint16_t UnsignedField(const char* aField, int64_t aValue) {
  // The test sees the full 64-bit value, before the cast could wrap it: 65536 raises here instead
  // of being stored as 0.
  if (!IsUInt16Range(aValue)) throw EWriteException(SafeFormat("head %s %d does not fit 16 bits", {aField, aValue}));
  return static_cast<uint16_t>(aValue);
}

// The head macStyle bits of an OS/2 fsSelection word.
uint16_t MacStyleOfSelection(int64_t aSelection) {
  uint16_t style = 0;
  // The two words number their bits differently, so each flag is moved by itself: 0x21 (bold and
  // italic) gives 0x1 | 0x2 = 0x3. Other selection bits are dropped.
  if (aSelection & 0x20) style |= 0x1;  // bold
  if (aSelection & 0x01) style |= 0x2;  // italic
  if (aSelection & 0x02) style |= 0x4;  // underscore
  if (aSelection & 0x08) style |= 0x8;  // outlined
  return style;
}

// Seconds from 1904-01-01 to 1970-01-01.
constexpr int64_t kSecondsFrom1904To1970 = 2082844800;

}  // namespace

// The offset is 24,107 days (66 years with 17 leap days) of 86,400 seconds. Present-day sums
// exceed a signed 32-bit integer, hence the 64-bit type.
int64_t CurrentLongDateTime() { return static_cast<int64_t>(std::time(nullptr)) + kSecondsFrom1904To1970; }

TTableHead::TTableHead(const TTag& aTag) : TFontTable(aTag) {
  CheckTableTag(TTag("head"), "TTableHead");
  Created = CurrentLongDateTime();
  Modified = Created;
}

void TTableHead::GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const {
  aGlobalMetrics.fFontRevision = FontRevision;
  aGlobalMetrics.fUnitsPerEm = UnitsPerEm;
  aGlobalMetrics.fCreated = Created;
  aGlobalMetrics.fModified = Modified;
  aGlobalMetrics.fLowestRecPPEM = LowestRecPPEM;
  aGlobalMetrics.fFlags = Flags;
}

void TTableHead::MetricsExport(const TGlobalMetrics& aGlobalMetrics, const TVarInstance& aVarInstance,
                               const TCalculatedProperties& aCalculatedProperties) {
  // Every conversion that can raise comes before the first assignment; a new checked field belongs
  // in this block too.
  const uint16_t unitsPerEm = UnsignedField("unitsPerEm", aGlobalMetrics.fUnitsPerEm);
  const uint16_t flags = UnsignedField("flags", aGlobalMetrics.fFlags);
  const uint16_t lowestRecPPEM =
      UnsignedField("lowestRecPPEM", std::max<int64_t>(aGlobalMetrics.fLowestRecPPEM, 7));
  const TRect box = DoubleRectToRect(aCalculatedProperties.BoundingBoxInfo.BoundingBox);

  FontRevision = aGlobalMetrics.fFontRevision;
  Created = aGlobalMetrics.fCreated;
  Modified = aGlobalMetrics.fModified;
  UnitsPerEm = unitsPerEm;
  Flags = flags;
  LowestRecPPEM = lowestRecPPEM;
  MacStyle = MacStyleOfSelection(aVarInstance.Selection);
  // An oversized box does not stop the export, unlike the checked fields: a side at 40000 is
  // stored as 32767.
  xMin = ClampInt16(box.Left);
  xMax = ClampInt16(box.Right);
  yMin = ClampInt16(box.Top);
  yMax = ClampInt16(box.Bottom);
}

void TTableHead::LoadFromStream(TStream& aStream) {
  // Testing the whole size once means the reads below cannot run out of data halfway and leave a
  // mix of old and new fields.
  aStream.CheckRemaining(kSize);
  fVersion = TFixedRec::FromInt32(ReadInt32BE(aStream));
  FontRevision = TFixedRec::FromInt32(ReadInt32BE(aStream));
  CheckSumAdjustment = ReadUInt32BE(aStream);
  fMagicNumber = ReadUInt32BE(aStream);
  Flags = ReadUInt16BE(aStream);
  UnitsPerEm = ReadUInt16BE(aStream);
  Created = ReadInt64BE(aStream);
  Modified = ReadInt64BE(aStream);
  xMin = ReadInt16BE(aStream);
  yMin = ReadInt16BE(aStream);
  xMax = ReadInt16BE(aStream);
  yMax = ReadInt16BE(aStream);
  MacStyle = ReadUInt16BE(aStream);
  LowestRecPPEM = ReadUInt16BE(aStream);
  fFontDirectionHint = ReadInt16BE(aStream);
  IndexToLocFormat = ReadInt16BE(aStream);
  fGlyphDataFormat = ReadInt16BE(aStream);
}

void TTableHead::SaveToStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteUInt32BE(scratch, 0x00010000);
  WriteInt32BE(scratch, FontRevision.AsInt32());
  WriteUInt32BE(scratch, CheckSumAdjustment);
  WriteUInt32BE(scratch, kMagicNumber);
  WriteUInt16BE(scratch, Flags);
  WriteUInt16BE(scratch, UnitsPerEm);
  WriteInt64BE(scratch, Created);
  WriteInt64BE(scratch, Modified);
  WriteInt16BE(scratch, xMin);
  WriteInt16BE(scratch, yMin);
  WriteInt16BE(scratch, xMax);
  WriteInt16BE(scratch, yMax);
  WriteUInt16BE(scratch, MacStyle);
  WriteUInt16BE(scratch, LowestRecPPEM);
  WriteInt16BE(scratch, 2);
  WriteInt16BE(scratch, IndexToLocFormat);
  WriteInt16BE(scratch, 0);
  scratch.SaveToStream(aStream);
}

}  // namespace vc
