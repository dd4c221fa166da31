#include "tables/table_maxp.h"

#include "fontdata/fontglobalmetrics.h"
#include "runtime/debug_logging.h"

namespace vc {

namespace {

constexpr int64_t kHeaderSize = 6;
constexpr int64_t kMaximaSize = 26;

[[noreturn]] void RaiseUnknownVersion(uint32_t aVersion) {
  RaiseFontExceptionFmt("Unknown maxp table version (%d,%d)", {aVersion >> 16, aVersion & 0xFFFF});
}

}  // namespace

// The thirteen maxima in their stored order.
const std::array<uint16_t TTableMaxp::*, 13> TTableMaxp::kMaxima = {
    &TTableMaxp::maxPoints,          &TTableMaxp::maxContours,          &TTableMaxp::maxCompositePoints,
    &TTableMaxp::maxCompositeContours, &TTableMaxp::maxZones,           &TTableMaxp::maxTwilightPoints,
    &TTableMaxp::maxStorage,         &TTableMaxp::maxFunctionDefs,      &TTableMaxp::maxInstructionDefs,
    &TTableMaxp::maxStackElements,   &TTableMaxp::maxSizeOfInstructions, &TTableMaxp::maxComponentElements,
    &TTableMaxp::maxComponentDepth};

TTableMaxp::TTableMaxp(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("maxp"), "TTableMaxp"); }

void TTableMaxp::LoadFromStream(TStream& aStream) {
  aStream.CheckRemaining(kHeaderSize);
  const uint32_t version = ReadUInt32BE(aStream);
  const uint16_t major = static_cast<uint16_t>(version >> 16);
  if (major == 1) aStream.CheckRemaining(kMaximaSize + 2);
  fNumGlyphs = ReadUInt16BE(aStream);
  if (major == 0) {
    for (auto field : kMaxima) this->*field = 0;
  } else if (major == 1) {
    for (auto field : kMaxima) this->*field = ReadUInt16BE(aStream);
  } else {
    TLogCollector::LogString("Unknown maxp table version (%d,%d)", {major, version & 0xFFFF});
  }
  fVersion = kVersion10;
}

void TTableMaxp::SaveToStream(TStream& aStream) const {
  if (fVersion != kVersion05 && fVersion != kVersion10) RaiseUnknownVersion(fVersion);
  TMemoryStream table;
  WriteUInt32BE(table, fVersion);
  WriteUInt16BE(table, fNumGlyphs);
  if (fVersion == kVersion10)
    for (auto field : kMaxima) WriteUInt16BE(table, this->*field);
  table.SaveToStream(aStream);
}

void TTableMaxp::ExportData(const TGlobalMetrics& aGlobalMetrics, const TCalculatedProperties& aCalculatedProperties,
                            int32_t aGlyphCount, bool aAsCFF, bool aIncludeHinting) {
  const TCalculatedProperties& calc = aCalculatedProperties;
  const TGlobalMetrics& global = aGlobalMetrics;
  int32_t zones = aIncludeHinting ? global.fMaxZones : 1;
  if (zones != 1 && zones != 2) zones = 1;
  const struct {
    const char* Name;
    int32_t Value;
  } values[] = {
      {"numGlyphs", aGlyphCount},
      {"maxPoints", calc.MaxPoints},
      {"maxContours", calc.MaxContours},
      {"maxCompositePoints", calc.MaxCompositePoints},
      {"maxCompositeContours", calc.MaxCompositeContours},
      {"maxZones", zones},
      {"maxTwilightPoints", aIncludeHinting ? global.fMaxTwilightPoints : 0},
      {"maxStorage", aIncludeHinting ? global.fMaxStorage : 0},
      {"maxFunctionDefs", aIncludeHinting ? global.fMaxFunctionDefs : 0},
      {"maxInstructionDefs", aIncludeHinting ? global.fMaxInstructionDefs : 0},
      {"maxStackElements", aIncludeHinting ? global.fMaxStackElements : 0},
      {"maxSizeOfInstructions", aIncludeHinting ? calc.MaxSizeOfInstructions : 0},
      {"maxComponentElements", calc.MaxComponentElements},
      {"maxComponentDepth", calc.MaxComponentDepth},
  };
  for (const auto& v : values)
    if (!IsUInt16Range(v.Value)) RaiseFontExceptionFmt("maxp %s %d does not fit 16 bits", {v.Name, v.Value});
  fVersion = aAsCFF ? kVersion05 : kVersion10;
  fNumGlyphs = static_cast<uint16_t>(aGlyphCount);
  for (size_t i = 0; i < kMaxima.size(); ++i) this->*kMaxima[i] = static_cast<uint16_t>(values[i + 1].Value);
}

void TTableMaxp::GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const {
  aGlobalMetrics.fMaxZones = maxZones;
  aGlobalMetrics.fMaxTwilightPoints = maxTwilightPoints;
  aGlobalMetrics.fMaxStorage = maxStorage;
  aGlobalMetrics.fMaxFunctionDefs = maxFunctionDefs;
  aGlobalMetrics.fMaxInstructionDefs = maxInstructionDefs;
  aGlobalMetrics.fMaxStackElements = maxStackElements;
  aGlobalMetrics.fMaxSizeOfInstructions = maxSizeOfInstructions;
}

void TTableMaxp::Assign(const TTableMaxp& aTable) {
  fVersion = aTable.fVersion;
  fNumGlyphs = aTable.fNumGlyphs;
  for (auto field : kMaxima) this->*field = aTable.*field;
}

}  // namespace vc
