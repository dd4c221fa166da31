#pragma once
// The font-wide values that do not vary between masters: the `head` values
// (revision, units per em, dates, flags), the TrueType `maxp` limits, the
// `OS/2` embedding, ranges, vendor and optical-size values, the `meta`
// design and supported languages, and fourteen localised name texts.
//
// One object belongs to each font. The font model saves it in its project
// stream and in undo steps and compares two of them to detect a change; the
// importer and the exporter copy it into and out of the tables. Fields are
// public and read and written directly.

#include <array>
#include <cstdint>
#include <string>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/name_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;

class TGlobalMetrics : public TObjectEx {
public:
  // The block version SaveToStream writes.
  static constexpr int32_t kBlockVersion = 5;
  // Project versions whose block has no version and an 8-byte real revision.
  static constexpr int32_t kFirstDoubleRevisionProject = 1;
  static constexpr int32_t kLastDoubleRevisionProject = 14;

  // Use typo metrics, embedding 8, lowest PPEM 7, empty names, all else 0.
  TGlobalMetrics() = default;

  // Copies every field and name list.
  void Assign(const TGlobalMetrics& aSource);
  // True when both objects save to the same bytes.
  using TObjectEx::Equals;
  bool Equals(const TGlobalMetrics& aOther) const;

  // Bit 14 of the flags; writing leaves the other bits alone.
  bool GetLastResort() const { return (static_cast<uint32_t>(fFlags) & 0x4000u) != 0; }
  void SetLastResort(bool aValue);

  // Writes the current block (version 5). Raises EWriteException for a
  // language text longer than 65535 bytes; nothing reaches aStream then.
  void SaveToStream(TStream& aStream) const;
  // Reads the block of a project of aProjectVersion: versions 1 to 14 have
  // no block version and an 8-byte real revision; every other version starts
  // with the 32-bit block version (above 5 read as 5) and a 16.16 revision.
  // Raises EReadException on a short block, an odd text length or a real
  // revision that is not a finite 16.16 value; the object is unchanged then.
  void LoadFromStream(TStream& aStream, int32_t aProjectVersion);

  // The fourteen name lists in stream order (fFontName first).
  std::array<TSingleNameList*, 14> NameLists();
  std::array<const TSingleNameList*, 14> NameLists() const;

  TFixedRec fFontRevision{};
  int32_t fUnitsPerEm = 0;
  int64_t fCreated = 0;  // seconds since 1904-01-01 00:00 UTC
  int64_t fModified = 0;
  int32_t fLowestRecPPEM = 7;
  int32_t fFlags = 0;
  std::string fDataDlng;  // meta dlng
  std::string fDataSlng;  // meta slng
  int32_t fMaxZones = 0;
  int32_t fMaxTwilightPoints = 0;
  int32_t fMaxStorage = 0;
  int32_t fMaxFunctionDefs = 0;
  int32_t fMaxInstructionDefs = 0;
  int32_t fMaxStackElements = 0;
  int32_t fMaxSizeOfInstructions = 0;
  int32_t fFontEmbedding = 8;  // OS/2 fsType
  uint32_t fCodePageRange1 = 0;
  uint32_t fCodePageRange2 = 0;
  uint32_t fUnicodeRange1 = 0;
  uint32_t fUnicodeRange2 = 0;
  uint32_t fUnicodeRange3 = 0;
  uint32_t fUnicodeRange4 = 0;
  TTag fVendID;
  bool fUseTypoMetrics = true;
  int32_t fLowerOpticalPointSize = 0;
  int32_t fUpperOpticalPointSize = 0;
  TSingleNameList fFontName;                    // name ID 16
  TSingleNameList fNameCopyright;               // 0
  TSingleNameList fNameTrademark;               // 7
  TSingleNameList fNameDescription;             // 10
  TSingleNameList fNameLicense;                 // 13
  TSingleNameList fNameLicenseURL;              // 14
  TSingleNameList fNameVendor;                  // 8
  TSingleNameList fNameVendorURL;               // 11
  TSingleNameList fNameDesigner;                // 9
  TSingleNameList fNameDesignerURL;             // 12
  TSingleNameList fNameSample;                  // 19
  TSingleNameList fNamePaletteBackgroundLight;  // 23
  TSingleNameList fNamePaletteBackgroundDark;   // 24
  TSingleNameList fNameVarPostScriptPrefix;     // 25

private:
  void LoadInto(TStream& aStream, int32_t aProjectVersion);
};

}  // namespace vc
