#pragma once
// The project file container (".vlp"): a 20-byte header with the program
// and format versions, a directory of up to 12 blocks (tag, CRC-32 of the
// content, flags, stored size, offset from the header), then the blocks.
// The project layer writes and reads each block as an opaque stream.
//
// The blocks META, GLYF, LUTL and FONT are stored packed: their zlib stream
// is cut into chunks of a power-of-two size that are stored in a shuffled
// order, the last chunk last, behind a table of the order. Other blocks are
// stored as they are.
//
// An object is used once: for reading (LoadFromFile/LoadFromStream, then
// GetStream, then Close) or for writing (AddFileFrom..., then
// SaveToFile/SaveToStream, then Close). Project files are outside input: the
// reader checks every count, size and offset before it allocates or seeks,
// and caps what a packed block may inflate to.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/vellumcraft_project_data_types.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(EVellumcraftProjectException, Exception)

class TVellumcraftProjectFile;
class TUnpackedBlockStream;

// The current format version.
inline constexpr uint16_t cVLPFormatMajor = 21;
inline constexpr uint16_t cVLPFormatMinor = 0;
inline constexpr uint32_t cVLPMaxBlocks = 12;
inline constexpr size_t cVLPHeaderSize = 20;
inline constexpr size_t cVLPDirectoryEntrySize = 17;
// The most bytes a block may hold unpacked (reading and writing).
inline constexpr int64_t cVLPDefaultMaxBlockSize = int64_t(1) << 30;

// Whether blocks of this tag are stored packed.
bool IsPackedBlockTag(const TBlockTagRec& aTag);
// The chunk size of a packed block whose zlib stream has aCompressedLength
// bytes.
uint32_t ChunkSizeForCompressedLength(uint64_t aCompressedLength);
// The order in which the chunks of a packed block are stored: a permutation
// of 0 ... aCount - 1 that keeps the last chunk last, the same for the same
// seed.
std::vector<uint32_t> ShuffleChunkTable(uint32_t aCount, uint32_t aSeed);

// One block of a project file.
class TVLPFileBlock : public TObjectEx {
public:
  // aStream is the stored stream (a window onto the file when reading, the
  // content when writing); the block frees it when aOwnStream.
  TVLPFileBlock(TVellumcraftProjectFile& aProject, const TBlockTagRec& aTag, TBlockFlags aFlags, TStream* aStream,
                bool aOwnStream);
  ~TVLPFileBlock() override;
  TVLPFileBlock(const TVLPFileBlock&) = delete;
  TVLPFileBlock& operator=(const TVLPFileBlock&) = delete;

  const TBlockTagRec& BlockTag() const { return fBlockTag; }
  TBlockFlags BlockFlags() const { return fBlockFlags; }
  TVellumcraftProjectFile& Project() const { return *fProject; }
  const TVellumcraftProjectCallback& Callback() const { return fCallback; }
  void SetCallback(TVellumcraftProjectCallback aCallback) { fCallback = std::move(aCallback); }

  // Unpacks a packed block into its data stream. Raises Exception with the
  // reason when the stored form is damaged or inflates beyond the size
  // limit; the data stream is then left empty.
  void Initialize();
  // Runs the callback (when set) on the stored stream and returns it.
  TStream& GetSavableStream();
  // The unpacked data of a packed block, else the stored stream; at
  // position 0.
  TStream& Stream();
  // The CRC-32 of the unpacked data, taken while unpacking; none for a
  // block stored unpacked or not unpacked.
  const std::optional<uint32_t>& DataCrc() const { return fDataCrc; }

private:
  void Unpack();

  TBlockTagRec fBlockTag;
  TBlockFlags fBlockFlags;
  TVellumcraftProjectFile* fProject;
  TStream* fStream;
  std::unique_ptr<TUnpackedBlockStream> fDataStream;
  bool fOwnStream;
  TVellumcraftProjectCallback fCallback;
  std::optional<uint32_t> fDataCrc;
};

// The blocks in directory order.
class TVLPFileBlockList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TVLPFileBlock& Get(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  bool BlockExists(const TBlockTagRec& aTag) const;
  // The first block with the tag, or nullptr.
  TVLPFileBlock* Find(const TBlockTagRec& aTag) const;
  TVLPFileBlock& Add(std::unique_ptr<TVLPFileBlock> aBlock);
  void Clear() { fItems.clear(); }

private:
  std::vector<std::unique_ptr<TVLPFileBlock>> fItems;
};

class TVellumcraftProjectFile : public TObjectEx {
public:
  using ExceptionClass = EVellumcraftProjectException;

  TVellumcraftProjectFile();
  ~TVellumcraftProjectFile() override;
  TVellumcraftProjectFile(const TVellumcraftProjectFile&) = delete;
  TVellumcraftProjectFile& operator=(const TVellumcraftProjectFile&) = delete;

  // Opens the file read-only and reads the header and directory, unpacking
  // the packed blocks. Raises EVellumcraftProjectException for a file that is
  // no project file or ends early, Exception "Substream offset is out of
  // range" for a block outside the file, and the file stream's exceptions.
  // False for a refused newer version, a file without blocks, and when a
  // block could not be unpacked (LastError "The project file is corrupt.";
  // the other blocks stay readable).
  bool LoadFromFile(const std::string& aFileName);
  // The same over the whole of aStream, which must outlive the object;
  // EVellumcraftProjectException becomes LastError and a false result.
  bool LoadFromStream(TStream& aStream);

  bool FileExists(const TBlockTagRec& aTag) const { return fBlocks.BlockExists(aTag); }
  // The content of the first block with the tag, at position 0; nullptr
  // when there is none. Valid until Close.
  TStream* GetStream(const TBlockTagRec& aTag);

  // Adds a block whose content the callback writes at save time. Equal tags
  // are not refused.
  TVLPFileBlock& AddFileFromCallback(const TBlockTagRec& aTag, TVellumcraftProjectCallback aCallback);
  // Adds a block with the content of a file. Raises
  // EVellumcraftProjectException "A file with tag "XXXX" already exists!"
  // when the tag is taken.
  TVLPFileBlock& AddFileFromFile(const TBlockTagRec& aTag, const std::string& aFileName);
  // Adds a block with the content of aStream, which must outlive the save.
  // Raises like AddFileFromFile.
  TVLPFileBlock& AddFileFromStream(const TBlockTagRec& aTag, TStream& aStream);

  // Writes the project atomically (temporary file renamed over the target).
  // Raises EWriteException when a block exceeds the size limit or a size or
  // offset its 32-bit field; nothing is written then.
  void SaveToFile(const std::string& aFileName);
  // Writes at the stream's position; offsets are relative to it. The whole
  // file is built aside first, so a failure writes nothing.
  void SaveToStream(TStream& aStream);
  // Frees the blocks and the streams.
  void Close();

  void AddWarning(const std::string& aText) { fWarnings.push_back(aText); }
  bool HasWarnings() const { return !fWarnings.empty(); }
  const std::vector<std::string>& Warnings() const { return fWarnings; }
  const std::string& LastError() const { return fLastError; }
  const TVLPVersionRec& Version() const { return fVersion; }
  TVLPFileBlockList& Blocks() { return fBlocks; }

  // The web address the newer-version dialog offers (an application
  // setting); only an https address is opened.
  void SetNewVersionWebsite(const std::string& aAddress) { fNewVersionWebsite = aAddress; }

  // The size limit of a block, for all objects (tests lower it).
  static int64_t MaxBlockSize() { return sMaxBlockSize.load(); }
  static void SetMaxBlockSize(int64_t aSize) { sMaxBlockSize.store(aSize); }

private:
  bool ReadDirectory();
  void WriteFile(TStream& aStream);
  TVLPFileBlock& AddBlock(const TBlockTagRec& aTag, TBlockFlags aFlags, TStream* aStream, bool aOwnStream);

  std::vector<std::string> fWarnings;
  std::unique_ptr<TStream> fBaseStream;
  std::unique_ptr<TStream> fStream;
  TVLPFileBlockList fBlocks;
  std::string fLastError;
  TVLPVersionRec fVersion;
  std::string fNewVersionWebsite;

  static std::atomic<int64_t> sMaxBlockSize;
};

// Asks whether a project of a newer format is opened, on the main thread
// (from a worker through the main-thread queue, which waits). aMinor: a
// newer minor version, which may be opened: true only when the user answers
// No. A newer major version: always false. "Yes" opens aWebsite when it is
// an https address. Without a dialog installed the answer is false.
bool ShowNewVersionRequiredDialog(bool aMinor, const std::string& aWebsite);

}  // namespace vc
