/*
 * Checks a stream that discards its data but keeps position and size, so it can measure output:
 * writes advance both, reads deliver nothing, and invalid seeks throw.
 */
#include "tables/dev_null_stream.h"

#include <gtest/gtest.h>

#include "fontdata/font_stream_helpers.h"

namespace vc {
namespace {

TEST(DevNullStream, CountsWrittenBytesAndDeliversNothing) {
  TDevNullStream sink;
  WriteUInt32BE(sink, 0xDEADBEEF);
  WriteUInt16BE(sink, 7);
  const char text[] = "discarded";
  sink.WriteBuffer(text, 9);
  EXPECT_EQ(sink.Position(), 15);
  EXPECT_EQ(sink.Size(), 15);

  // Seeking back and writing over counts no new bytes; writing past the end grows the size.
  sink.SetPosition(4);
  WriteUInt16BE(sink, 1);
  EXPECT_EQ(sink.Size(), 15);
  // Seeking past the end is allowed, and the gap counts once something is written: 15 + 10 = 25,
  // plus one byte makes 26.
  sink.Seek(10, TSeekOrigin::soEnd);
  WriteByte(sink, 1);
  EXPECT_EQ(sink.Size(), 26);

  sink.SetPosition(0);
  uint8_t buffer[4] = {1, 2, 3, 4};
  EXPECT_EQ(sink.Read(buffer, 4), 0);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_THROW(ReadUInt32BE(sink), EReadException);
  EXPECT_EQ(sink.Position(), 0);
  EXPECT_THROW(sink.Seek(-1, TSeekOrigin::soBeginning), EStreamError);

  sink.SetSize(3);
  EXPECT_EQ(sink.Size(), 3);
  EXPECT_EQ(sink.Write(text, -5), 0);
  EXPECT_EQ(sink.Position(), 0);
}

}  // namespace
}  // namespace vc
