#include "model/vellumcraft_project_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"
#include "runtime/streams_substream.h"
#include "runtime/threading_threadex.h"

namespace vc {

std::atomic<int64_t> TVellumcraftProjectFile::sMaxBlockSize{cVLPDefaultMaxBlockSize};

namespace {

constexpr uint8_t cSignature[8] = {0x89, 'V', 'L', 'P', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int64_t cCrcPiece = 32 * 1024;
constexpr size_t cZlibPiece = 1 << 20;
const char* const cCorruptProject = "The project file is corrupt.";

uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void WriteU32(TStream& aStream, uint32_t aValue) {
  uint8_t b[4];
  PutU32(b, aValue);
  aStream.WriteBuffer(b, 4);
}

// zlib's CRC-32 of the whole stream; the position is restored.
uint32_t StreamCrc32(TStream& aStream) {
  const int64_t saved = aStream.Position();
  aStream.SetPosition(0);
  std::vector<uint8_t> piece(cCrcPiece);
  uLong crc = crc32(0, nullptr, 0);
  for (int64_t n; (n = aStream.Read(piece.data(), cCrcPiece)) > 0;) crc = crc32(crc, piece.data(), static_cast<uInt>(n));
  aStream.SetPosition(saved);
  return static_cast<uint32_t>(crc);
}

uint32_t CheckedU32(uint64_t aValue, const char* aWhat) {
  if (aValue > std::numeric_limits<uint32_t>::max())
    throw EWriteException(std::string("The project file cannot hold the block: its ") + aWhat +
                          " exceeds 4 GiB.");
  return static_cast<uint32_t>(aValue);
}

// The zlib stream (default level) of the whole of aSource.
std::vector<uint8_t> Deflate(TStream& aSource) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EWriteException("Compression failed.");
  std::vector<uint8_t> out;
  std::vector<uint8_t> in(cZlibPiece);
  std::vector<uint8_t> buffer(cZlibPiece);
  aSource.SetPosition(0);
  int flush = Z_NO_FLUSH;
  int rc = Z_OK;
  do {
    const int64_t n = aSource.Read(in.data(), static_cast<int64_t>(in.size()));
    flush = n <= 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(std::max<int64_t>(n, 0));
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      rc = deflate(&z, flush);
      out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw EWriteException("Compression failed.");
  return out;
}

// Inflates a whole zlib stream into aOut; raises when it is damaged or
// yields more than aLimit bytes.
void InflateCapped(const std::vector<uint8_t>& aCompressed, TMemoryStream& aOut, int64_t aLimit) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw Exception("Project file is corrupt: out of memory");
  std::vector<uint8_t> buffer(cZlibPiece);
  size_t consumed = 0;
  int rc = Z_OK;
  try {
    while (rc != Z_STREAM_END) {
      if (z.avail_in == 0 && consumed < aCompressed.size()) {
        const size_t n = std::min<size_t>(aCompressed.size() - consumed, std::numeric_limits<uInt>::max());
        z.next_in = const_cast<Bytef*>(aCompressed.data() + consumed);
        z.avail_in = static_cast<uInt>(n);
        consumed += n;
      }
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END)
        throw Exception(std::string("Project file is corrupt: ") + (z.msg ? z.msg : "the packed data is damaged"));
      const int64_t produced = static_cast<int64_t>(buffer.size() - z.avail_out);
      if (aOut.Size() + produced > aLimit) throw Exception("Project file is corrupt: the block is too large");
      aOut.WriteBuffer(buffer.data(), produced);
      if (rc == Z_OK && produced == 0 && z.avail_in == 0 && consumed >= aCompressed.size())
        throw Exception("Project file is corrupt: Unexpected end of stream");
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
}

}  // namespace

bool IsPackedBlockTag(const TBlockTagRec& aTag) {
  return aTag == TBlockTagRec("META") || aTag == TBlockTagRec("GLYF") || aTag == TBlockTagRec("LUTL") ||
         aTag == TBlockTagRec("FONT");
}

uint32_t ChunkSizeForCompressedLength(uint64_t aCompressedLength) {
  if (aCompressedLength < 10240) return 1024;
  if (aCompressedLength < 51200) return 2048;
  if (aCompressedLength < 102400) return 8192;
  if (aCompressedLength < 1024000) return 32768;
  return 524288;
}

std::vector<uint32_t> ShuffleChunkTable(uint32_t aCount, uint32_t aSeed) {
  std::vector<uint32_t> table(aCount);
  for (uint32_t i = 0; i < aCount; ++i) table[i] = i;
  std::mt19937 random(aSeed);
  auto pick = [&random](uint32_t aLimit) { return aLimit == 0 ? 0u : static_cast<uint32_t>(random() % aLimit); };
  for (uint32_t k = 0; k < aCount; ++k) {
    const uint32_t a = table[pick(aCount - 1)];
    const uint32_t b = table[pick(aCount - 1)];
    std::swap(table[a], table[b]);
  }
  return table;
}

// ---- TVLPFileBlock --------------------------------------------------------

TVLPFileBlock::TVLPFileBlock(TVellumcraftProjectFile& aProject, const TBlockTagRec& aTag, TBlockFlags aFlags,
                             TStream* aStream, bool aOwnStream)
    : fBlockTag(aTag),
      fBlockFlags(aFlags),
      fProject(&aProject),
      fStream(aStream),
      fDataStream(std::make_unique<TMemoryStream>()),
      fOwnStream(aOwnStream) {}

TVLPFileBlock::~TVLPFileBlock() {
  if (fOwnStream) delete fStream;
}

void TVLPFileBlock::Initialize() {
  if (!fBlockFlags.Contains(TBlockFlag::bfZlibScrambled)) return;
  try {
    Unpack();
  } catch (...) {
    fDataStream->Clear();
    throw;
  }
}

void TVLPFileBlock::Unpack() {
  TStream& stored = *fStream;
  const uint64_t storedSize = static_cast<uint64_t>(stored.Size());
  stored.SetPosition(0);
  uint8_t head[8];
  if (storedSize < 8 || stored.Read(head, 8) != 8) throw Exception("Project file is corrupt: Unexpected end of stream");
  const uint32_t count = GetU32(head);
  const uint32_t chunkSize = GetU32(head + 4);
  if (chunkSize == 0 || (chunkSize & (chunkSize - 1)) != 0)
    throw Exception("Project file is corrupt (blocksize is not a power of 2)");
  if (count == 0) throw Exception("Project file is corrupt: the block has no chunks");
  if (8 + 4 * uint64_t(count) > storedSize) throw Exception("Project file is corrupt: Unexpected end of stream");

  std::vector<uint8_t> tableBytes(4 * size_t(count));
  stored.ReadBuffer(tableBytes.data(), static_cast<int64_t>(tableBytes.size()));
  std::vector<uint32_t> table(count);
  std::vector<bool> seen(count, false);
  for (uint32_t i = 0; i < count; ++i) {
    table[i] = GetU32(tableBytes.data() + 4 * size_t(i));
    if (table[i] >= count) throw Exception("Project file is corrupt: Block index out of bounds");
    if (seen[table[i]]) throw Exception("Project file is corrupt: a chunk is stored twice");
    seen[table[i]] = true;
  }
  if (table[count - 1] != count - 1) throw Exception("Project file is corrupt: the last chunk is out of place");

  const uint64_t compressedSize = storedSize - 8 - 4 * uint64_t(count);
  if (compressedSize <= uint64_t(count - 1) * chunkSize || compressedSize > uint64_t(count) * chunkSize)
    throw Exception("Project file is corrupt: Unexpected end of stream");
  const uint64_t lastLength = compressedSize - uint64_t(count - 1) * chunkSize;

  std::vector<uint8_t> compressed(static_cast<size_t>(compressedSize));
  for (uint32_t i = 0; i + 1 < count; ++i)
    stored.ReadBuffer(compressed.data() + size_t(table[i]) * chunkSize, chunkSize);
  stored.ReadBuffer(compressed.data() + size_t(count - 1) * chunkSize, static_cast<int64_t>(lastLength));

  fDataStream->Clear();
  InflateCapped(compressed, *fDataStream, TVellumcraftProjectFile::MaxBlockSize());
  fDataStream->SetPosition(0);
}

TStream& TVLPFileBlock::GetSavableStream() {
  if (fCallback) fCallback(fBlockTag, *fStream);
  return *fStream;
}

TStream& TVLPFileBlock::Stream() {
  TStream& s = fBlockFlags.Contains(TBlockFlag::bfZlibScrambled) ? static_cast<TStream&>(*fDataStream) : *fStream;
  s.SetPosition(0);
  return s;
}

// ---- TVLPFileBlockList ----------------------------------------------------

bool TVLPFileBlockList::BlockExists(const TBlockTagRec& aTag) const { return Find(aTag) != nullptr; }

TVLPFileBlock* TVLPFileBlockList::Find(const TBlockTagRec& aTag) const {
  for (const auto& block : fItems)
    if (block->BlockTag() == aTag) return block.get();
  return nullptr;
}

TVLPFileBlock& TVLPFileBlockList::Add(std::unique_ptr<TVLPFileBlock> aBlock) {
  fItems.push_back(std::move(aBlock));
  return *fItems.back();
}

// ---- TVellumcraftProjectFile ----------------------------------------------

TVellumcraftProjectFile::TVellumcraftProjectFile() = default;

TVellumcraftProjectFile::~TVellumcraftProjectFile() { Close(); }

void TVellumcraftProjectFile::Close() {
  fBlocks.Clear();
  fStream.reset();
  fBaseStream.reset();
}

TVLPFileBlock& TVellumcraftProjectFile::AddBlock(const TBlockTagRec& aTag, TBlockFlags aFlags, TStream* aStream,
                                                 bool aOwnStream) {
  std::unique_ptr<TStream> owned(aOwnStream ? aStream : nullptr);
  auto block = std::make_unique<TVLPFileBlock>(*this, aTag, aFlags, aStream, aOwnStream);
  owned.release();
  return fBlocks.Add(std::move(block));
}

bool TVellumcraftProjectFile::LoadFromFile(const std::string& aFileName) {
  fBaseStream = std::make_unique<TFileStream>(aFileName, TFileMode::fmOpenRead);
  fStream = std::make_unique<TSubStream>(*fBaseStream, 0, fBaseStream->Size());
  return ReadDirectory();
}

bool TVellumcraftProjectFile::LoadFromStream(TStream& aStream) {
  fStream = std::make_unique<TSubStream>(aStream, 0, aStream.Size());
  try {
    return ReadDirectory();
  } catch (const EVellumcraftProjectException& e) {
    fLastError = e.what();
    return false;
  }
}

bool TVellumcraftProjectFile::ReadDirectory() {
  TStream& file = *fStream;
  file.SetPosition(0);
  uint8_t header[cVLPHeaderSize];
  if (file.Read(header, cVLPHeaderSize) != int64_t(cVLPHeaderSize))
    throw EVellumcraftProjectException("Unexpected end of file");
  if (std::memcmp(header, cSignature, sizeof cSignature) != 0)
    throw EVellumcraftProjectException("File is not a Vellumcraft Project File");
  fVersion.VerMajor = GetU16(header + 12);
  fVersion.VerMinor = GetU16(header + 14);
  if (fVersion.VerMajor > cVLPFormatMajor) {
    ShowNewVersionRequiredDialog(false, fNewVersionWebsite);
    return false;
  }
  if (fVersion.VerMajor == cVLPFormatMajor && fVersion.VerMinor > cVLPFormatMinor) {
    if (!ShowNewVersionRequiredDialog(true, fNewVersionWebsite)) return false;
    AddWarning("Project file is stored in a newer format and might contain unsupported features");
  }
  const uint32_t count = GetU32(header + 16);
  if (count == 0) {
    LogDebug("Project file does not contain any blocks!", {});
    return false;
  }
  if (count > cVLPMaxBlocks) throw EVellumcraftProjectException("File is not a Vellumcraft Project File");
  std::vector<uint8_t> directory(cVLPDirectoryEntrySize * count);
  if (file.Read(directory.data(), static_cast<int64_t>(directory.size())) != int64_t(directory.size()))
    throw EVellumcraftProjectException("Unexpected end of file");

  bool ok = true;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = directory.data() + cVLPDirectoryEntrySize * i;
    const TBlockTagRec tag = TBlockTagRec::FromSig(GetU32(entry));
    const uint32_t crc = GetU32(entry + 4);
    const TBlockFlags flags{entry[8]};
    const uint32_t size = GetU32(entry + 9);
    const uint32_t offset = GetU32(entry + 13);
    TVLPFileBlock& block = AddBlock(tag, flags, new TSubStream(file, offset, size), true);
    try {
      block.Initialize();
    } catch (const std::exception&) {
      fLastError = cCorruptProject;
      ok = false;
      continue;
    }
    // Other versions may store the complement of the CRC.
    const uint32_t actual = StreamCrc32(block.Stream());
    if (actual != crc && ~actual != crc)
      AddWarning("The block \"" + tag.ToString() + "\" does not match its checksum.");
  }
  return ok;
}

TStream* TVellumcraftProjectFile::GetStream(const TBlockTagRec& aTag) {
  TVLPFileBlock* block = fBlocks.Find(aTag);
  return block ? &block->Stream() : nullptr;
}

TVLPFileBlock& TVellumcraftProjectFile::AddFileFromCallback(const TBlockTagRec& aTag,
                                                            TVellumcraftProjectCallback aCallback) {
  TVLPFileBlock& block = AddBlock(aTag, TBlockFlags{}, new TMemoryStream(), true);
  block.SetCallback(std::move(aCallback));
  return block;
}

TVLPFileBlock& TVellumcraftProjectFile::AddFileFromFile(const TBlockTagRec& aTag, const std::string& aFileName) {
  if (fBlocks.BlockExists(aTag))
    throw EVellumcraftProjectException("A file with tag \"" + aTag.ToString() + "\" already exists!");
  return AddBlock(aTag, TBlockFlags{}, new TFileStream(aFileName, TFileMode::fmOpenRead), true);
}

TVLPFileBlock& TVellumcraftProjectFile::AddFileFromStream(const TBlockTagRec& aTag, TStream& aStream) {
  if (fBlocks.BlockExists(aTag))
    throw EVellumcraftProjectException("A file with tag \"" + aTag.ToString() + "\" already exists!");
  return AddBlock(aTag, TBlockFlags{}, &aStream, false);
}

void TVellumcraftProjectFile::WriteFile(TStream& aOut) {
  const uint32_t count = static_cast<uint32_t>(fBlocks.Count());
  if (count == 0 || count > cVLPMaxBlocks)
    throw EWriteException("A project file holds 1 to 12 blocks, not " + std::to_string(count) + ".");
  TMemoryStream file;
  uint8_t header[cVLPHeaderSize] = {};
  std::memcpy(header, cSignature, sizeof cSignature);
  int major = 16, minor = 0, build = 0;
  TSystemUtils::AppVersion(major, minor, build);
  PutU16(header + 8, static_cast<uint16_t>(std::clamp(major, 0, 0xFFFF)));
  PutU16(header + 10, static_cast<uint16_t>(std::clamp(minor, 0, 0xFFFF)));
  PutU16(header + 12, cVLPFormatMajor);
  PutU16(header + 14, cVLPFormatMinor);
  PutU32(header + 16, count);
  file.WriteBuffer(header, cVLPHeaderSize);
  std::vector<uint8_t> directory(cVLPDirectoryEntrySize * count);
  file.WriteBuffer(directory.data(), static_cast<int64_t>(directory.size()));

  for (uint32_t i = 0; i < count; ++i) {
    TVLPFileBlock& block = fBlocks.Get(static_cast<int32_t>(i));
    TStream& content = block.GetSavableStream();
    uint8_t* entry = directory.data() + cVLPDirectoryEntrySize * i;
    const uint32_t crc = StreamCrc32(content);
    PutU32(entry, block.BlockTag().Sig());
    PutU32(entry + 4, crc);
    const uint32_t offset = CheckedU32(static_cast<uint64_t>(file.Position()), "offset");
    PutU32(entry + 13, offset);
    if (IsPackedBlockTag(block.BlockTag())) {
      if (content.Size() > MaxBlockSize())
        throw EWriteException("The block \"" + block.BlockTag().ToString() + "\" is too large to be saved.");
      const std::vector<uint8_t> compressed = Deflate(content);
      const uint64_t length = compressed.size();
      const uint32_t chunkSize = ChunkSizeForCompressedLength(length);
      const uint32_t chunks = static_cast<uint32_t>((length + chunkSize - 1) / chunkSize);
      const uint64_t lastLength = length - uint64_t(chunks - 1) * chunkSize;
      const std::vector<uint32_t> table = ShuffleChunkTable(chunks, crc);
      entry[8] = 1;
      PutU32(entry + 9, CheckedU32(length + 4 * uint64_t(chunks) + 8, "size"));
      WriteU32(file, chunks);
      WriteU32(file, chunkSize);
      std::vector<uint8_t> tableBytes(4 * size_t(chunks));
      for (uint32_t k = 0; k < chunks; ++k) PutU32(tableBytes.data() + 4 * size_t(k), table[k]);
      file.WriteBuffer(tableBytes.data(), static_cast<int64_t>(tableBytes.size()));
      for (uint32_t k = 0; k + 1 < chunks; ++k) file.WriteBuffer(compressed.data() + size_t(table[k]) * chunkSize, chunkSize);
      file.WriteBuffer(compressed.data() + size_t(chunks - 1) * chunkSize, static_cast<int64_t>(lastLength));
    } else {
      entry[8] = 0;
      PutU32(entry + 9, CheckedU32(static_cast<uint64_t>(content.Size()), "size"));
      file.CopyFrom(content, 0);
    }
    CheckedU32(static_cast<uint64_t>(file.Position()), "offset");
  }
  file.SetPosition(cVLPHeaderSize);
  file.WriteBuffer(directory.data(), static_cast<int64_t>(directory.size()));

  const int64_t start = aOut.Position();
  file.SaveToStream(aOut);
  aOut.SetPosition(start + int64_t(cVLPHeaderSize + directory.size()));
}

void TVellumcraftProjectFile::SaveToStream(TStream& aStream) { WriteFile(aStream); }

void TVellumcraftProjectFile::SaveToFile(const std::string& aFileName) {
  TMemoryStream file;
  WriteFile(file);
  file.SaveToFile(aFileName);
}

bool ShowNewVersionRequiredDialog(bool aMinor, const std::string& aWebsite) {
  int answer = mrNone;
  TMainThreadSynchronizer::Synchronize([&] {
    if (aMinor)
      answer = MessageDlgTranslated(
          "This project was created with a newer version of Vellumcraft and contains features not supported by "
          "this version. Do you want to visit our website to check for a newer version of Vellumcraft?",
          TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
    else
      answer = MessageDlgTranslated(
          "This project was created with a newer version of Vellumcraft and cannot be opened. Do you want to visit "
          "our website to check for a newer version of Vellumcraft?",
          TMsgDlgType::mtError, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
  });
  if (answer == mrYes && aWebsite.rfind("https://", 0) == 0) TSystemUtils::LaunchFile(aWebsite);
  return aMinor && answer == mrNo;
}

}  // namespace vc
