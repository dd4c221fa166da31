/*
 * Builds the checked transfers of the stream base class on the virtual Read, Write and Seek, and
 * supplies those for memory and for files. The checked forms repeat partial transfers until the
 * count is reached and turn a transfer of nothing into an exception. A memory stream keeps its own
 * position, which may lie past its last byte, while a file stream leaves the position to the
 * operating system. Loading a memory stream from a file goes through a TFileStream, but saving
 * hands the bytes to an atomic file writer.
 */
#include "runtime/streams_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/file_io.h"

namespace vc {

// ---- TStream -----------------------------------------------------------

int64_t TStream::GetSize() {
  // The position is noted first because finding the size by seeking to the end loses it.
  const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

int64_t TStream::RemainingOf() {
  const int64_t pos = GetPosition();
  const int64_t size = GetSize();
  return pos < size ? size - pos : 0;
}

// Slow path of ReadBuffer. A view with too few bytes left also comes here: with 3 left and 5 asked
// for, the first pass copies 3, the second gets 0 and raises. The bytes copied by then stay in the
// buffer and the position stays advanced.
void TStream::ReadBufferFrom(void* aBuffer, int64_t aCount) {
  if (aCount < 0) throw EReadException("Stream read error");
  auto* p = static_cast<uint8_t*>(aBuffer);
  int64_t done = 0;
  while (done < aCount) {
    const int64_t n = Read(p + done, aCount - done);
    // Without this test the loop would spin forever at the end of the stream, where Read keeps
    // returning 0.
    if (n <= 0) throw EReadException("Stream read error");
    done += n;
  }
}

void TStream::WriteBuffer(const void* aBuffer, int64_t aCount) {
  if (aCount < 0) throw EWriteException("Stream write error");
  const auto* p = static_cast<const uint8_t*>(aBuffer);
  int64_t done = 0;
  while (done < aCount) {
    const int64_t n = Write(p + done, aCount - done);
    if (n <= 0) throw EWriteException("Stream write error");
    done += n;
  }
}

int64_t TStream::CopyFrom(TStream& aSource, int64_t aCount) {
  if (aCount == 0) {
    aSource.SetPosition(0);
    // From here on the count is the real size, which is also what the method returns; an empty
    // source gives 0 and copies nothing.
    aCount = aSource.GetSize();
  }
  if (aCount < 0) throw EReadException("Stream read error");
  constexpr int64_t kBlock = 1 << 20;
  // Copying in blocks bounds the memory used: 2.5 MiB pass through a 1 MiB buffer in three rounds.
  // If a round raises, the blocks written before it remain in the target.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(aCount, kBlock)));
  int64_t left = aCount;
  while (left > 0) {
    const int64_t n = std::min(left, kBlock);
    aSource.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return aCount;
}

// ---- TMemoryStream -----------------------------------------------------

int64_t TMemoryStream::Read(void* aBuffer, int64_t aCount) {
  const int64_t size = GetSize();
  // Seek accepts positions below 0 and past the end, so both are ruled out before the subtraction
  // and the pointer arithmetic.
  if (aCount <= 0 || fPosition < 0 || fPosition >= size) return 0;
  const int64_t n = std::min(aCount, size - fPosition);
  std::memcpy(aBuffer, fData.data() + fPosition, static_cast<size_t>(n));
  fPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* aBuffer, int64_t aCount) {
  // Refusals return 0 instead of raising; WriteBuffer turns that into EWriteException.
  if (aCount <= 0 || fPosition < 0) return 0;
  int64_t end = 0;
  if (__builtin_add_overflow(fPosition, aCount, &end)) return 0;
  if (fPosition == GetSize() && static_cast<uint64_t>(end) <= fData.max_size()) {
    // Appending: no zero fill of the new bytes first. A stream that grows
    // starts with room for a few hundred bytes (most streams written piece
    // by piece are buffers of a record or more), then doubles.
    constexpr size_t kFirstCapacity = 256;
    // Reserving just the needed size would copy the whole block again on nearly every small
    // append, hence the doubling. A full block of 256 bytes that gets 10 more grows to 512; one
    // that gets 300 more grows to 556, as doubling is not enough.
    if (fData.capacity() - fData.size() < static_cast<size_t>(aCount))
      fData.reserve(
          std::min(std::max({fData.capacity() * 2, static_cast<size_t>(end), kFirstCapacity}), fData.max_size()));
    const auto* bytes = static_cast<const uint8_t*>(aBuffer);
    fData.insert(fData.end(), bytes, bytes + aCount);
    fPosition = end;
    return aCount;
  }
  // Writes that cross the end or start beyond it. With 10 bytes stored, 5 bytes at position 8
  // resize to 13; 2 bytes at position 15 resize to 17, and bytes 10 to 14 become zero. A write
  // inside the stored bytes skips the resize.
  if (end > GetSize()) {
    if (static_cast<uint64_t>(end) > fData.max_size()) return 0;
    fData.resize(static_cast<size_t>(end));
  }
  std::memcpy(fData.data() + fPosition, aBuffer, static_cast<size_t>(aCount));
  fPosition = end;
  return aCount;
}

int64_t TMemoryStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  int64_t base = 0;
  switch (aOrigin) {
    case TSeekOrigin::soBeginning: base = 0; break;
    case TSeekOrigin::soCurrent: base = fPosition; break;
    case TSeekOrigin::soEnd: base = GetSize(); break;
  }
  int64_t pos = 0;
  // Overflow of the sum is the sole refusal. Unlike a window, the result is not clamped, so a
  // caller may place the position past the end and write there.
  if (__builtin_add_overflow(base, aOffset, &pos)) throw EStreamError("Stream seek out of range");
  fPosition = pos;
  return fPosition;
}

void TMemoryStream::SetSize(int64_t aSize) {
  if (aSize < 0) throw EStreamError("Invalid stream size");
  fData.resize(static_cast<size_t>(aSize));
  if (fPosition > aSize) fPosition = aSize;
}

void TMemoryStream::Clear() {
  fData.clear();
  // Clearing a vector keeps its capacity; this asks for the memory to be given back.
  fData.shrink_to_fit();
  fPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& aStream) {
  aStream.SetPosition(0);
  const int64_t size = aStream.GetSize();
  // The block must have its full size before the read below copies into it. The old contents are
  // therefore gone even if that read raises.
  SetSize(size);
  fPosition = 0;
  if (size > 0) aStream.ReadBuffer(fData.data(), size);
}

void TMemoryStream::SaveToStream(TStream& aStream) const {
  if (!fData.empty()) aStream.WriteBuffer(fData.data(), static_cast<int64_t>(fData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& aFileName) {
  TFileStream f(aFileName, TFileMode::fmOpenRead);
  LoadFromStream(f);
}

void TMemoryStream::SaveToFile(const std::string& aFileName) const {
  // Keep the permissions of a file that is replaced; a new file gets the usual 0644.
  struct stat st {};
  // The mask strips the file type and keeps the permission bits: 0100755 becomes 0755.
  const unsigned mode = stat(aFileName.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  std::string error;
  const std::string_view bytes(reinterpret_cast<const char*>(fData.data()), fData.size());
  if (!platform::WriteFileAtomic(aFileName, bytes, mode, &error))
    throw EFCreateError(Format("Cannot create file \"%s\". %s", {aFileName, error}));
}

std::vector<uint8_t> TBytesStream::TakeBytes() {
  std::vector<uint8_t> r = std::move(fData);
  // A moved-from vector has no specified contents, so it is emptied explicitly. The stream can
  // then be written again from position 0.
  fData.clear();
  fPosition = 0;
  return r;
}

// ---- TFileStream -------------------------------------------------------

TFileStream::TFileStream(const std::string& aFileName, TFileMode aMode) : fFileName(aFileName) {
  // Keeps the descriptor from leaking into programs started through exec.
  int flags = O_CLOEXEC;
  switch (aMode) {
    case TFileMode::fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case TFileMode::fmOpenRead: flags |= O_RDONLY; break;
    case TFileMode::fmOpenWrite: flags |= O_WRONLY; break;
    case TFileMode::fmOpenReadWrite: flags |= O_RDWR; break;
  }
  do {
    // The mode matters just when fmCreate makes a new file, and the process's umask still reduces
    // it. A call interrupted by a signal is repeated.
    fHandle = ::open(aFileName.c_str(), flags, 0666);
  } while (fHandle < 0 && errno == EINTR);
  if (fHandle < 0) {
    // The reason is taken at once, since later library calls may overwrite errno.
    const std::string reason = std::strerror(errno);
    if (aMode == TFileMode::fmCreate)
      throw EFCreateError(Format("Cannot create file \"%s\". %s", {aFileName, reason}));
    throw EFOpenError(Format("Cannot open file \"%s\". %s", {aFileName, reason}));
  }
  struct stat st {};
  // Opening a directory for reading succeeds on Linux and would fail at the first read, so it is
  // refused here. The handle has to be closed by hand, because the destructor does not run for an
  // object whose constructor raises.
  if (fstat(fHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fHandle);
    fHandle = -1;
    throw EFOpenError(Format("Cannot open file \"%s\". %s", {aFileName, std::strerror(EISDIR)}));
  }
}

TFileStream::~TFileStream() {
  if (fHandle >= 0) ::close(fHandle);
}

int64_t TFileStream::Read(void* aBuffer, int64_t aCount) {
  if (aCount <= 0) return 0;
  auto* p = static_cast<uint8_t*>(aBuffer);
  int64_t done = 0;
  while (done < aCount) {
    // One call asks for at most 1 GiB, and the loop gathers the pieces, so a short count means the
    // end of the file or an error. Both look the same to the caller; ReadBuffer raises for either.
    const ssize_t n = ::read(fHandle, p + done, static_cast<size_t>(std::min<int64_t>(aCount - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* aBuffer, int64_t aCount) {
  if (aCount <= 0) return 0;
  const auto* p = static_cast<const uint8_t*>(aBuffer);
  int64_t done = 0;
  while (done < aCount) {
    const ssize_t n = ::write(fHandle, p + done, static_cast<size_t>(std::min<int64_t>(aCount - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    // On a full disk the count written so far is returned; WriteBuffer then tries the rest, gets 0
    // and raises.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  int whence = SEEK_SET;
  if (aOrigin == TSeekOrigin::soCurrent) whence = SEEK_CUR;
  else if (aOrigin == TSeekOrigin::soEnd) whence = SEEK_END;
  const off_t r = ::lseek(fHandle, static_cast<off_t>(aOffset), whence);
  if (r < 0) throw EStreamError(Format("Cannot seek in file \"%s\". %s", {fFileName, std::strerror(errno)}));
  return r;
}

int64_t TFileStream::GetSize() {
  struct stat st {};
  // Asking the descriptor leaves the file position alone; the seeking version of the base class is
  // the fallback.
  if (fstat(fHandle, &st) != 0) return TStream::GetSize();
  return st.st_size;
}

void TFileStream::SetSize(int64_t aSize) {
  if (aSize < 0 || ftruncate(fHandle, static_cast<off_t>(aSize)) != 0)
    throw EStreamError(Format("Cannot change the size of file \"%s\"", {fFileName}));
  // Truncating does not move the file position. Left past the new end, it would make the next
  // write leave a gap of zeros.
  if (GetPosition() > aSize) SetPosition(aSize);
}

void TFileStream::Flush() {
  if (fsync(fHandle) != 0)
    throw EWriteException(Format("Cannot flush file \"%s\". %s", {fFileName, std::strerror(errno)}));
}

}  // namespace vc
