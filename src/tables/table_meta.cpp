#include "tables/table_meta.h"

#include "fontdata/fontglobalmetrics.h"
#include "runtime/debug_logging.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

constexpr int64_t kHeaderSize = 16;
constexpr int64_t kMapRecordSize = 12;

}  // namespace

TTableMeta::TTableMeta(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("meta"), "TTableMeta"); }

void TTableMeta::LoadFromStream(TStream& aStream) {
  const int64_t start = aStream.Position();
  const int64_t tableSize = aStream.Size() - start;
  aStream.CheckRemaining(kHeaderSize);
  const uint32_t version = ReadUInt32BE(aStream);
  ReadUInt32BE(aStream);  // flags
  ReadUInt32BE(aStream);  // data offset
  const uint32_t count = ReadUInt32BE(aStream);

  std::string dlng, slng;
  if (version == 1) {
    aStream.CheckRemaining(kMapRecordSize * count);
    for (uint32_t i = 0; i < count; ++i) {
      aStream.SetPosition(start + kHeaderSize + kMapRecordSize * i);
      const TTag tag = ReadTag(aStream);
      const uint32_t offset = ReadUInt32BE(aStream);
      const uint32_t length = ReadUInt32BE(aStream);
      if (int64_t(offset) + length > tableSize)
        throw EReadException(SafeFormat("meta map %d lies outside the table", {i}));
      const bool isDlng = tag == TTag("dlng");
      if (length > kMaxMapLength || (!isDlng && tag != TTag("slng"))) continue;
      std::string bytes(length, '\0');
      aStream.SetPosition(start + offset);
      if (length > 0) aStream.ReadBuffer(bytes.data(), length);
      (isDlng ? dlng : slng) = Utf16ToUtf8(Utf8ToUtf16(bytes));
    }
  } else {
    TLogCollector::LogString("Unknown meta table version (%d)", TVarRecs{version});
  }
  fDataDlng = std::move(dlng);
  fDataSlng = std::move(slng);
  fVersion = 1;
  fFlags = 0;
}

void TTableMeta::GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const {
  aGlobalMetrics.fDataDlng = fDataDlng;
  aGlobalMetrics.fDataSlng = fDataSlng;
}

void TTableMeta::GlobalMetricsExport(const TGlobalMetrics& aGlobalMetrics) {
  fDataDlng = aGlobalMetrics.fDataDlng;
  fDataSlng = aGlobalMetrics.fDataSlng;
}

void TTableMeta::SaveToStream(TStream& aStream) const {
  const int64_t maps = NumDataMaps();
  const int64_t dataOffset = kHeaderSize + kMapRecordSize * maps;
  TMemoryStream table;
  WriteUInt32BE(table, fVersion);
  WriteUInt32BE(table, fFlags);
  WriteUInt32BE(table, dataOffset);
  WriteUInt32BE(table, maps);
  int64_t offset = dataOffset;
  for (const auto& [tag, text] : {std::pair<const char*, const std::string*>{"dlng", &fDataDlng}, {"slng", &fDataSlng}}) {
    if (text->empty()) continue;
    WriteTag(table, TTag(tag));
    WriteUInt32BE(table, offset);
    WriteUInt32BE(table, static_cast<int64_t>(text->size()));
    offset += static_cast<int64_t>(text->size());
  }
  for (const std::string* text : {&fDataDlng, &fDataSlng})
    table.WriteBuffer(text->data(), static_cast<int64_t>(text->size()));
  table.SaveToStream(aStream);
}

}  // namespace vc
