/*
 * Compresses bytes written to a stream into a destination with the brotli encoder, and decodes
 * brotli data from one stream into another. Write feeds the encoder and TakeOutput moves whatever
 * is ready to the destination; Finish marks the end of the data and drains the rest. In both
 * directions the library is given no output space and its own buffer is taken instead, so each
 * feeding step is followed by a drain. The decoder function shares no state with the compressing
 * class.
 */
#include "tables/brotli_stream.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/streams_memoryview.h"

namespace vc {

namespace {

constexpr const char* kCompressionError = "Brotli compression error";
constexpr const char* kDecompressionError = "Brotli decompression error";
constexpr const char* kInvalidOperation = "Invalid Brotli stream operation";

uint32_t QualityOf(TBrotliCompressionLevel aLevel) {
  switch (aLevel) {
    case TBrotliCompressionLevel::bcMin:
      return 0;
    case TBrotliCompressionLevel::bcGood:
      return 4;
    case TBrotliCompressionLevel::bcBetter:
      return 8;
    case TBrotliCompressionLevel::bcMax:
      return 11;
  }
  // Reached only by a value outside the enumeration, which gets the quality of bcGood.
  return 4;
}

struct TDecoderFree {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

}  // namespace

TBrotliCompressionStream::TBrotliCompressionStream(TStream& aDest)
    : TBrotliCompressionStream(aDest, TBrotliCompressionLevel::bcGood, 22) {}

TBrotliCompressionStream::TBrotliCompressionStream(TStream& aDest, TBrotliCompressionLevel aCompressionLevel,
                                                   int aWindowBits)
    : TCustomBrotliStream(aDest) {
  FState = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
  if (!FState) throw EBrotliCompressionError(kCompressionError);
  // The range is tested before the cast to unsigned, where a negative number would turn into a
  // huge one.
  if (aWindowBits < BROTLI_MIN_WINDOW_BITS || aWindowBits > BROTLI_LARGE_MAX_WINDOW_BITS ||
      !BrotliEncoderSetParameter(FState, BROTLI_PARAM_QUALITY, QualityOf(aCompressionLevel)) ||
      !BrotliEncoderSetParameter(FState, BROTLI_PARAM_LGWIN, static_cast<uint32_t>(aWindowBits))) {
    // The destructor does not run when this constructor throws, so the encoder has to be freed
    // here.
    BrotliEncoderDestroyInstance(FState);
    FState = nullptr;
    throw EBrotliCompressionError(kCompressionError);
  }
}

TBrotliCompressionStream::~TBrotliCompressionStream() {
  // An exception that left the destructor would end the program, and the encoder below must be
  // freed in any case.
  try {
    Finish();
  } catch (...) {
  }
  BrotliEncoderDestroyInstance(FState);
}

void TBrotliCompressionStream::TakeOutput() {
  while (BrotliEncoderHasMoreOutput(FState)) {
    // A size of 0 asks the encoder for everything it has ready, and the call sets it to the number
    // of bytes handed out.
    size_t size = 0;
    const uint8_t* out = BrotliEncoderTakeOutput(FState, &size);
    if (size == 0) break;
    // The destination may have been moved since the last output, so writing resumes at the
    // remembered place.
    if (FStream->Position() != FStreamPos) FStream->SetPosition(FStreamPos);
    FStream->WriteBuffer(out, static_cast<int64_t>(size));
    FStreamPos = FStream->Position();
    // Counted before Progress, so a handler that asks for the totals or the compression rate sees
    // this piece included.
    FTotalOut += size;
    Progress();
  }
}

int64_t TBrotliCompressionStream::Write(const void* aBuffer, int64_t aCount) {
  if (FFinished) throw EBrotliCompressionError(kInvalidOperation);
  if (aCount <= 0) return 0;
  size_t availableIn = static_cast<size_t>(aCount);
  const uint8_t* next = static_cast<const uint8_t*>(aBuffer);
  // With no output space the encoder may stop before it has taken all the input, so draining and
  // feeding alternate until nothing is left. A small write may produce no output at all: the bytes
  // then wait inside the encoder.
  while (availableIn > 0) {
    size_t availableOut = 0;
    const size_t before = availableIn;
    if (!BrotliEncoderCompressStream(FState, BROTLI_OPERATION_PROCESS, &availableIn, &next, &availableOut, nullptr,
                                     nullptr))
      throw EBrotliCompressionError(kCompressionError);
    FTotalIn += before - availableIn;
    TakeOutput();
  }
  return aCount;
}

void TBrotliCompressionStream::Finish() {
  if (FFinished || !FState) return;
  // Set before the encoding starts, so after a failure the Finish in the destructor returns at
  // once and does not run the failed encoder again.
  FFinished = true;
  while (!BrotliEncoderIsFinished(FState)) {
    size_t availableIn = 0;
    const uint8_t* next = nullptr;
    size_t availableOut = 0;
    if (!BrotliEncoderCompressStream(FState, BROTLI_OPERATION_FINISH, &availableIn, &next, &availableOut, nullptr,
                                     nullptr))
      throw EBrotliCompressionError(kCompressionError);
    TakeOutput();
  }
}

int64_t TBrotliCompressionStream::Read(void*, int64_t) { throw EBrotliCompressionError(kInvalidOperation); }

int64_t TBrotliCompressionStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  // Only the question "where am I" is answered, since compressed output cannot be rewound.
  if (aOffset != 0 || aOrigin != TSeekOrigin::soCurrent) throw EBrotliCompressionError(kInvalidOperation);
  return static_cast<int64_t>(FTotalIn);
}

float TBrotliCompressionStream::GetCompressionRate() const {
  // Avoids a division by zero. Otherwise 100 bytes in and 25 out give 75, and output larger than
  // the input gives a negative rate.
  if (FTotalIn == 0) return 0;
  return static_cast<float>((1.0 - static_cast<double>(FTotalOut) / static_cast<double>(FTotalIn)) * 100.0);
}

int64_t BrotliDecompressStream(TStream& aSource, TStream& aDest, int64_t aMaxOutput) {
  std::unique_ptr<BrotliDecoderState, TDecoderFree> state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!state) throw EBrotliDecompressionError(kDecompressionError);

  // Input in memory is decoded where it lies; other streams through a buffer.
  constexpr size_t kBufferSize = 65536;
  const uint8_t* memory = StreamMemory(aSource);
  const int64_t start = aSource.Position();
  const int64_t sourceSize = aSource.Size();
  std::vector<uint8_t> buffer;
  if (!memory) buffer.resize(kBufferSize);

  int64_t produced = 0;
  size_t availableIn = 0;
  const uint8_t* next = nullptr;
  bool inMemoryTaken = false;
  // Starting with "needs more input" makes the first round fetch data before the decoder is
  // called.
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  for (;;) {
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) {
      if (memory) {
        // Memory is offered whole and once. If the decoder asks again, the data ended early and
        // the loop stops with what was produced.
        if (inMemoryTaken || start >= sourceSize) break;
        next = memory + start;
        availableIn = static_cast<size_t>(sourceSize - start);
        inMemoryTaken = true;
      } else {
        const int64_t n = aSource.Read(buffer.data(), static_cast<int64_t>(kBufferSize));
        if (n <= 0) break;
        next = buffer.data();
        availableIn = static_cast<size_t>(n);
      }
    } else if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      // Taken below.
    } else if (result == BROTLI_DECODER_RESULT_ERROR) {
      throw EBrotliDecompressionError(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get())));
    } else {
      break;
    }
    size_t availableOut = 0;
    result = BrotliDecoderDecompressStream(state.get(), &availableIn, &next, &availableOut, nullptr, nullptr);
    while (BrotliDecoderHasMoreOutput(state.get())) {
      // Asks for one byte more than still fits, at most 1 MiB, so that an excess is noticed. With
      // a limit of 10 and 8 produced it asks for 3; if 3 come, 2 are written and 11 is returned.
      // At the limit it still asks for 1, because 0 would mean no limit to the library.
      size_t size = aMaxOutput >= 0 ? static_cast<size_t>(std::min<int64_t>(aMaxOutput - produced + 1, 1 << 20))
                                    : size_t(0);
      const uint8_t* out = BrotliDecoderTakeOutput(state.get(), &size);
      if (size == 0) break;
      if (aMaxOutput >= 0 && produced + static_cast<int64_t>(size) > aMaxOutput) {
        const int64_t fits = aMaxOutput - produced;
        if (fits > 0) aDest.WriteBuffer(out, fits);
        if (memory) aSource.SetPosition(sourceSize - static_cast<int64_t>(availableIn));
        return aMaxOutput + 1;
      }
      aDest.WriteBuffer(out, static_cast<int64_t>(size));
      produced += static_cast<int64_t>(size);
    }
  }
  // Leaves a memory source just behind the last byte the decoder used: size 100 with 20 bytes
  // unread gives position 80. A buffered source stays where its last Read ended, which may be
  // further on.
  if (memory) aSource.SetPosition(sourceSize - static_cast<int64_t>(availableIn));
  return produced;
}

}  // namespace vc
