#pragma once
// The byte streams every reader and writer of the program works on: the
// abstract TStream, memory streams and file streams.
//
// Positions and sizes are 64-bit. Read and Write move at most the given
// count and return what they moved; ReadBuffer and WriteBuffer are the
// checked forms and raise when the stream cannot deliver or take every byte.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(EStreamError, Exception)
VC_DECLARE_EXCEPTION(EFOpenError, EStreamError)
VC_DECLARE_EXCEPTION(EFCreateError, EStreamError)

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Reads up to aCount bytes; returns the number read (0 at the end).
  virtual int64_t Read(void* aBuffer, int64_t aCount) = 0;
  // Writes up to aCount bytes; returns the number written.
  virtual int64_t Write(const void* aBuffer, int64_t aCount) = 0;
  // Moves the position; returns the new position.
  virtual int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) = 0;

  virtual int64_t GetSize();
  // Streams that cannot change their size raise EStreamError.
  virtual void SetSize(int64_t aSize);
  int64_t GetPosition() { return fView ? fViewPosition : Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t aPosition) {
    if (fView && aPosition >= 0 && aPosition <= fViewSize)
      fViewPosition = aPosition;
    else
      Seek(aPosition, TSeekOrigin::soBeginning);
  }

  int64_t Size() { return fView ? fViewSize : GetSize(); }
  // The bytes a stream over memory reads from its position 0 (see fView);
  // nullptr for other streams.
  const uint8_t* ViewMemory() const { return fView; }
  int64_t Position() { return GetPosition(); }
  // Bytes between the position and the end (0 when the position is past it).
  int64_t Remaining() { return fView ? fViewSize - fViewPosition : RemainingOf(); }

  // Reads exactly aCount bytes or raises EReadException "Stream read error".
  void ReadBuffer(void* aBuffer, int64_t aCount) {
    if (fView && aCount >= 0 && aCount <= fViewSize - fViewPosition) {
      if (aCount > 0) std::memcpy(aBuffer, fView + fViewPosition, static_cast<size_t>(aCount));
      fViewPosition += aCount;
      return;
    }
    ReadBufferFrom(aBuffer, aCount);
  }
  // Writes exactly aCount bytes or raises EWriteException "Stream write error".
  void WriteBuffer(const void* aBuffer, int64_t aCount);
  // Copies aCount bytes from aSource's position; aCount 0 copies the whole
  // source from its beginning. Raises like ReadBuffer/WriteBuffer.
  int64_t CopyFrom(TStream& aSource, int64_t aCount);
  // Raises EReadException unless at least aCount bytes remain. Readers of
  // untrusted data call it before allocating or looping over a stored count.
  void CheckRemaining(int64_t aCount) {
    if (aCount < 0 || aCount > Remaining()) throw EReadException("Stream read error");
  }

protected:
  // A read-only stream over bytes in memory sets these (fView non-null,
  // fViewPosition kept within 0 .. fViewSize), so that the checked reads
  // above, which readers call for every field, copy the bytes without a
  // virtual call.
  const uint8_t* fView = nullptr;
  int64_t fViewSize = 0;
  int64_t fViewPosition = 0;

private:
  int64_t RemainingOf();
  void ReadBufferFrom(void* aBuffer, int64_t aCount);
};

// A stream over a growable block of memory it owns.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;

  int64_t Read(void* aBuffer, int64_t aCount) override;
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t GetSize() override { return static_cast<int64_t>(fData.size()); }
  // Growing fills with zero bytes; the position is kept unless it lies past
  // the new end, where it moves to the end.
  void SetSize(int64_t aSize) override;

  uint8_t* Memory() { return fData.data(); }
  const uint8_t* Memory() const { return fData.data(); }
  const std::vector<uint8_t>& Bytes() const { return fData; }

  void Clear();
  // Replaces the contents with the whole of aStream (from its beginning);
  // the position becomes 0.
  void LoadFromStream(TStream& aStream);
  // Writes the whole contents to aStream at its position.
  void SaveToStream(TStream& aStream) const;
  void LoadFromFile(const std::string& aFileName);
  // Saves atomically: a temporary file in the target folder, flushed and
  // renamed over the target.
  void SaveToFile(const std::string& aFileName) const;

protected:
  std::vector<uint8_t> fData;
  int64_t fPosition = 0;
};

// A memory stream made from (and handing out) a byte array.
class TBytesStream : public TMemoryStream {
public:
  TBytesStream() = default;
  explicit TBytesStream(std::vector<uint8_t> aBytes) { fData = std::move(aBytes); }
  explicit TBytesStream(const std::string& aBytes) { fData.assign(aBytes.begin(), aBytes.end()); }
  std::vector<uint8_t> TakeBytes();
};

// File open modes.
enum class TFileMode {
  fmCreate,         // create or truncate, read and write
  fmOpenRead,       // existing file, read only
  fmOpenWrite,      // existing file, write only
  fmOpenReadWrite,  // existing file, read and write
};

// A stream on a file of the file system.
class TFileStream : public TStream {
public:
  // Raises EFCreateError "Cannot create file "<name>". <reason>" or
  // EFOpenError "Cannot open file "<name>". <reason>".
  TFileStream(const std::string& aFileName, TFileMode aMode);
  ~TFileStream() override;

  int64_t Read(void* aBuffer, int64_t aCount) override;
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t GetSize() override;
  void SetSize(int64_t aSize) override;

  const std::string& FileName() const { return fFileName; }
  // Flushes the file's data to the disk; raises EWriteException on failure.
  void Flush();

private:
  std::string fFileName;
  int fHandle = -1;
};

}  // namespace vc
