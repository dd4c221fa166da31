#pragma once
// Brotli compression as a write-only stream, and decompression from one
// stream into another, on the brotli library.
//
// TBrotliCompressionStream compresses what is written to it into a
// destination stream it does not own; Finish (or the destructor) ends the
// compressed stream. The WOFF 2 writer compresses its whole table data
// through one of these; the WOFF 2 reader inflates the data with
// BrotliDecompressStream, bounded by the sizes its directory declares.
//
// The window is set on the streaming encoder only (BROTLI_PARAM_LGWIN);
// large-window mode is never switched on, so the library keeps a requested
// 30 bits at 24 and every standard decoder reads the result.

#include <cstdint>
#include <functional>

#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

struct BrotliEncoderStateStruct;

namespace vc {

VC_DECLARE_EXCEPTION(EBrotliError, Exception)
VC_DECLARE_EXCEPTION(EBrotliCompressionError, EBrotliError)
VC_DECLARE_EXCEPTION(EBrotliDecompressionError, EBrotliError)

// Encoder quality 0, 4, 8 and 11.
enum class TBrotliCompressionLevel { bcMin, bcGood, bcBetter, bcMax };

class TCustomBrotliStream : public TStream {
public:
  explicit TCustomBrotliStream(TStream& aStream) : FStream(&aStream), FStreamPos(aStream.Position()) {}

  // Called with the stream as sender after each piece of output.
  std::function<void(TCustomBrotliStream* aSender)> OnProgress;

protected:
  virtual void Progress() {
    if (OnProgress) OnProgress(this);
  }

  TStream* FStream;
  int64_t FStreamPos;
};

class TBrotliCompressionStream : public TCustomBrotliStream {
public:
  // Quality bcGood, 22 window bits.
  explicit TBrotliCompressionStream(TStream& aDest);
  // Raises EBrotliCompressionError "Brotli compression error" when the
  // encoder cannot be made or refuses the quality or the window.
  TBrotliCompressionStream(TStream& aDest, TBrotliCompressionLevel aCompressionLevel, int aWindowBits);
  // Finishes the stream when Finish was not called (errors are swallowed
  // there: call Finish to see them) and frees the encoder.
  ~TBrotliCompressionStream() override;

  // Compresses aCount bytes; the output produced so far goes to the
  // destination at the position where the previous output ended. Returns
  // aCount. Raises EBrotliCompressionError after Finish or on an encoder
  // failure.
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  // Always raises EBrotliCompressionError "Invalid Brotli stream operation".
  int64_t Read(void* aBuffer, int64_t aCount) override;
  // Only (0, soCurrent) is allowed; it returns the bytes taken so far.
  // Anything else raises EBrotliCompressionError "Invalid Brotli stream operation".
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FTotalIn); }

  // Ends the compressed stream and writes the rest of the output. A second
  // call does nothing. Raises EBrotliCompressionError on an encoder failure.
  void Finish();

  // (1 - output / input) x 100; 0 when nothing was written.
  float GetCompressionRate() const;
  uint64_t TotalIn() const { return FTotalIn; }
  uint64_t TotalOut() const { return FTotalOut; }

private:
  void TakeOutput();

  BrotliEncoderStateStruct* FState = nullptr;
  uint64_t FTotalIn = 0;
  uint64_t FTotalOut = 0;
  bool FFinished = false;
};

// Decompresses aSource from its position into aDest at its position, and
// returns the number of bytes the compressed data decoded to. A stream that
// ends early stops without an error, with the output produced so far.
// With aMaxOutput of 0 or more, at most aMaxOutput bytes are written: data
// that decode to more stop there and the result is aMaxOutput + 1, so that
// a caller that knows the size to expect never holds more than it.
// Raises EBrotliDecompressionError with the decoder's error text for damaged
// data, or "Brotli decompression error" when no decoder can be made.
int64_t BrotliDecompressStream(TStream& aSource, TStream& aDest, int64_t aMaxOutput = -1);

}  // namespace vc
