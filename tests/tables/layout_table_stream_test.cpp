/*
 * Runs the same steps on a TLayoutTableStream and on a TMemoryStream with the same bytes, and
 * compares the two after each step. A step is a closure that folds its outcome into one number;
 * Guarded turns the stream exceptions into numbers too, so both streams must fail at the same
 * steps and in the same way. Position, size and remaining bytes are compared after each step, the
 * whole contents at the end of a case.
 */
#include "tables/layout_table_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_substream.h"

namespace vc {
namespace {

// One step done to both streams; what it answers (or -1 for a raise).
using TStep = std::function<int64_t(TStream&)>;

// The two exception types give different numbers, so raising the wrong one counts as a difference.
// Other exceptions pass through and fail the test.
int64_t Guarded(TStream& aStream, const TStep& aStep) {
  try {
    return aStep(aStream);
  } catch (const EReadException&) {
    return -1;
  } catch (const EStreamError&) {
    return -2;
  }
}

// The table's copy answers every step, and ends up in every state, as a
// memory stream holding the same bytes does.
TEST(LayoutTableStream, BehavesAsAMemoryStreamOfTheTable) {
  TMemoryStream table;
  // Ten values from 0x0102 to 0x0A14 make 20 bytes, so position 18 is the last full value and 20
  // the end.
  for (int i = 0; i < 10; ++i) WriteUInt16BE(table, static_cast<uint16_t>(0x0102 * (i + 1)));

  const auto read16 = [](TStream& s) -> int64_t { return ReadUInt16BE(s); };
  const auto readVirtual = [](int64_t aCount) {
    return [aCount](TStream& s) -> int64_t {
      uint8_t bytes[8] = {};
      const int64_t n = s.Read(bytes, aCount);
      // The first byte is below 1000, so count and content stay apart: three bytes read from the
      // start give 3001. The zeroed buffer makes a read of nothing give 0.
      return n * 1000 + bytes[0];
    };
  };
  const auto at = [](int64_t aPosition) {
    return [aPosition](TStream& s) -> int64_t {
      s.SetPosition(aPosition);
      return s.Position();
    };
  };
  const auto seek = [](int64_t aOffset, TSeekOrigin aOrigin) {
    return [aOffset, aOrigin](TStream& s) -> int64_t { return s.Seek(aOffset, aOrigin); };
  };
  const auto write16 = [](uint16_t aValue) {
    return [aValue](TStream& s) -> int64_t {
      WriteUInt16BE(s, aValue);
      return s.Position();
    };
  };
  const auto resize = [](int64_t aSize) {
    return [aSize](TStream& s) -> int64_t {
      s.SetSize(aSize);
      return s.Position();
    };
  };
  // Reading through the sub stream may move the outer one; the loop's position check compares that
  // as well.
  const auto window = [](TStream& s) -> int64_t {
    TSubStream sub(s, 4, 6);
    sub.SetPosition(2);
    return ReadUInt32BE(sub);
  };
  const struct {
    const char* Name;
    std::vector<TStep> Steps;
  } kCases[] = {
      {"reads in order, to the end and past it", {read16, read16, at(18), read16, read16, readVirtual(4)}},
      {"positions past the end and before the start",
       {at(25), read16, readVirtual(2), seek(-10, TSeekOrigin::soCurrent), read16, at(-3), read16, at(3), read16}},
      {"virtual reads and seeks from each origin",
       {readVirtual(3), seek(2, TSeekOrigin::soCurrent), read16, seek(-4, TSeekOrigin::soEnd), readVirtual(8),
        seek(5, TSeekOrigin::soEnd), read16, seek(1, TSeekOrigin::soBeginning), read16}},
      {"writes over, appends and resizes",
       {at(2), write16(0xAAAA), at(0), read16, read16, at(20), write16(0xBBBB), at(18), read16, read16,
        resize(5), read16, at(3), read16, resize(30), at(28), read16, readVirtual(4)}},
      {"windows read through it", {at(11), window, read16, at(30), window, readVirtual(2)}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    // A position inside the table shows that the constructor copies from the start and puts the
    // position back.
    table.SetPosition(7);
    TLayoutTableStream actual(table);
    EXPECT_EQ(table.Position(), 7);
    TMemoryStream expected;
    expected.LoadFromStream(table);
    // Both streams have to start at 0, or the first relative step would already differ.
    expected.SetPosition(0);
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      EXPECT_EQ(Guarded(actual, c.Steps[i]), Guarded(expected, c.Steps[i]));
      EXPECT_EQ(actual.Position(), expected.Position());
      EXPECT_EQ(actual.Size(), expected.Size());
      EXPECT_EQ(actual.Remaining(), expected.Remaining());
    }
    EXPECT_EQ(actual.Bytes(), expected.Bytes());
  }
}

}  // namespace
}  // namespace vc
