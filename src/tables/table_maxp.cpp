#include "tables/table_maxp.h"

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

void TTableMaxp::Assign(const TTableMaxp& aTable) {
  fVersion = aTable.fVersion;
  fNumGlyphs = aTable.fNumGlyphs;
  for (auto field : kMaxima) this->*field = aTable.*field;
}

}  // namespace vc
