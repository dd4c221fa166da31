/*
 * Checks the stream classes against small inputs whose bytes equal their own offsets, so a value
 * read back shows where it came from. Memory and file streams are written, moved and read first;
 * windows and a guard are then laid over such streams. The tests fix what happens at the edges:
 * plain reads come back short, checked reads raise, and windows clamp positions where the guard
 * refuses them. Windows and guards work on a stream owned by the test, which has to outlive them.
 * Steps within a test build on each other, since each starts at the position the previous one
 * left.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "runtime/streams_memoryview.h"
#include "runtime/streams_stream.h"
#include "runtime/streams_streamguard.h"
#include "runtime/streams_substream.h"

namespace vc {
namespace {

// Byte i holds i, which is unambiguous up to 256 bytes; after 255 the values start again at 0.
std::vector<uint8_t> Iota(size_t n) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), uint8_t{0});
  return v;
}

// A private folder for one test, deleted with everything in it. Tests declare it before the
// streams on its files, so those are destroyed, and their files closed, first.
class TempDir {
public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "vc_streams_XXXXXX").string();
    // mkdtemp replaces the X characters inside t and returns a pointer into that same buffer, so
    // fPath takes its own copy before t goes out of scope.
    fPath = mkdtemp(t.data());
  }
  ~TempDir() { std::filesystem::remove_all(fPath); }
  std::string File(const std::string& name) const { return fPath + "/" + name; }
  const std::string& Path() const { return fPath; }

private:
  std::string fPath;
};

TEST(MemoryStream, ReadWriteSeekAndCheckedReads) {
  TMemoryStream m;
  const auto data = Iota(10);
  m.WriteBuffer(data.data(), 10);
  EXPECT_EQ(m.Size(), 10);
  EXPECT_EQ(m.Position(), 10);
  // 10 - 4 = 6, which leaves four bytes for the read of eight that follows.
  EXPECT_EQ(m.Seek(-4, TSeekOrigin::soEnd), 6);
  uint8_t buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 4);  // short plain read
  EXPECT_EQ(buf[0], 6);
  EXPECT_EQ(m.Read(buf, 8), 0);
  m.SetPosition(8);
  EXPECT_THROW(m.ReadBuffer(buf, 3), EReadException);
  m.SetPosition(7);
  EXPECT_NO_THROW(m.ReadBuffer(buf, 3));  // exactly up to the end
  EXPECT_EQ(m.Remaining(), 0);

  // Writing past the end zero-fills the gap.
  m.SetPosition(12);
  const uint8_t x = 0xAB;
  // Writing at 12 in a stream of 10 bytes fills bytes 10 and 11 with zeros and makes the size 13.
  m.WriteBuffer(&x, 1);
  EXPECT_EQ(m.Size(), 13);
  EXPECT_EQ(m.Memory()[10], 0);
  EXPECT_EQ(m.Memory()[12], 0xAB);

  // A position before the start reads and writes nothing.
  m.Seek(-20, TSeekOrigin::soCurrent);
  // The write left the position at 13, so it is now 13 - 20 = -7. A memory stream does not pull
  // this back to 0 as a window does; otherwise the read would return a byte.
  EXPECT_EQ(m.Read(buf, 1), 0);
  EXPECT_THROW(m.WriteBuffer(&x, 1), EWriteException);

  m.SetSize(3);
  EXPECT_EQ(m.Size(), 3);
  m.SetPosition(1);
  // With size 3 and position 1, two bytes remain: asking for exactly two passes, three raises, and
  // so does a negative count.
  m.CheckRemaining(2);
  EXPECT_THROW(m.CheckRemaining(3), EReadException);
  EXPECT_THROW(m.CheckRemaining(-1), EReadException);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Position(), 0);
}

TEST(MemoryStream, CopyAndFiles) {
  TempDir dir;
  TMemoryStream src;
  const auto data = Iota(200);
  src.WriteBuffer(data.data(), 200);
  TMemoryStream dst;
  src.SetPosition(150);
  EXPECT_EQ(dst.CopyFrom(src, 0), 200);  // 0 = whole source from its start
  EXPECT_EQ(dst.Bytes(), data);
  src.SetPosition(190);
  // A count other than 0 copies from the current position, and only ten bytes follow 190. The
  // failed copy must also leave dst's contents alone: dst is saved below, and the file it writes
  // is compared with data.
  EXPECT_THROW(dst.CopyFrom(src, 20), EReadException);

  const std::string f = dir.File("a.bin");
  src.SaveToFile(f);
  EXPECT_EQ(std::filesystem::file_size(f), 200u);
  // Replacing a file keeps its permissions and leaves no temporary behind.
  chmod(f.c_str(), 0600);
  dst.SaveToFile(f);
  struct stat st {};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  TMemoryStream back;
  back.LoadFromFile(f);
  EXPECT_EQ(back.Bytes(), data);
  EXPECT_EQ(back.Position(), 0);

  EXPECT_THROW(back.LoadFromFile(dir.File("missing")), EFOpenError);
  // A missing parent folder is a failure to create, with its own exception type, not a failure to
  // open.
  EXPECT_THROW(src.SaveToFile(dir.File("no/such/folder/x")), EFCreateError);
  try {
    TFileStream fs(dir.File("missing"), TFileMode::fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    // rfind with start position 0 can match only at the front, so this checks the beginning of the
    // message and leaves the text after it open.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + dir.File("missing") + "\". ", 0), 0u);
  }
}

TEST(FileStream, ReadWriteSeekSize) {
  TempDir dir;
  const std::string f = dir.File("f.bin");
  {
    // The inner block closes the writing stream before the file is opened again for reading.
    TFileStream fs(f, TFileMode::fmCreate);
    const auto data = Iota(16);
    fs.WriteBuffer(data.data(), 16);
    EXPECT_EQ(fs.Size(), 16);
    fs.SetSize(8);
    EXPECT_EQ(fs.Size(), 8);
    // Shrinking the file from 16 to 8 bytes also brings the position back from 16 to the new end.
    EXPECT_EQ(fs.Position(), 8);
    fs.Flush();
  }
  TFileStream fs(f, TFileMode::fmOpenRead);
  uint8_t buf[16];
  EXPECT_EQ(fs.Seek(2, TSeekOrigin::soBeginning), 2);
  EXPECT_EQ(fs.Read(buf, 16), 6);
  EXPECT_EQ(buf[0], 2);
  fs.SetPosition(7);
  EXPECT_THROW(fs.ReadBuffer(buf, 2), EReadException);
  EXPECT_THROW(fs.WriteBuffer(buf, 1), EWriteException);  // opened read-only
  // A folder is refused as a file, even for reading.
  EXPECT_THROW(TFileStream(dir.Path(), TFileMode::fmOpenRead), EFOpenError);
}

TEST(SubStream, WindowRules) {
  TBytesStream parent(Iota(20));
  // Size 0 at the parent's end is accepted; one byte more is refused.
  EXPECT_NO_THROW(TSubStream(parent, 20, 0));
  struct Bad { int64_t offset, size; };
  // The first two start or end past byte 20, the next two are negative. In the last two offset +
  // size does not fit in int64_t, so a bounds check that simply added them could overflow and let
  // them through.
  for (const Bad& b : {Bad{20, 1}, Bad{21, 0}, Bad{-1, 5}, Bad{5, -1}, Bad{INT64_MAX, 2}, Bad{2, INT64_MAX}}) {
    try {
      TSubStream s(parent, b.offset, b.size);
      FAIL() << b.offset << "," << b.size;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Substream offset is out of range");
    }
  }

  TSubStream sub(parent, 5, 10);
  EXPECT_EQ(sub.Size(), 10);
  sub.SetPosition(6);
  uint8_t buf[10] = {};
  // The window covers parent bytes 5 ... 14. Position 6 is parent byte 11, so four bytes are left,
  // 11 ... 14.
  EXPECT_EQ(sub.Read(buf, 10), 4);  // shortened at the window's end
  EXPECT_EQ(buf[0], 11);
  EXPECT_EQ(buf[3], 14);
  EXPECT_EQ(sub.Position(), 10);
  EXPECT_EQ(parent.Position(), 15);  // parent left where the read ended
  EXPECT_EQ(sub.Read(buf, 1), 0);

  EXPECT_EQ(sub.Seek(-5, TSeekOrigin::soBeginning), 0);
  EXPECT_EQ(sub.Seek(0, TSeekOrigin::soEnd), 10);
  EXPECT_EQ(sub.Seek(-3, TSeekOrigin::soEnd), 7);  // end + offset
  // Positions are clamped to 0 ... 10: 7 + 100 becomes 10, and the INT64_MIN step after it becomes
  // 0.
  EXPECT_EQ(sub.Seek(100, TSeekOrigin::soCurrent), 10);
  EXPECT_EQ(sub.Seek(INT64_MIN, TSeekOrigin::soCurrent), 0);
  sub.SetPosition(8);
  EXPECT_THROW(sub.ReadBuffer(buf, 3), EReadException);
  try {
    sub.Write(buf, 1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Substream writing is not supported");
  }
}

// A TReadWindow over memory (a view, at any depth of windows) follows the
// rules of a TSubStream, except that it leaves its parent's position alone;
// over other streams it is a TSubStream.
TEST(ReadWindow, ViewsFollowTheSubStreamRules) {
  TBytesStream parent(Iota(20));
  TSubStream middle(parent, 2, 16);
  TReadWindow outer(middle, 1, 14);  // bytes 3 ... 16 of the parent
  // A window on a window on memory comes down to a plain view, not a chain of substreams.
  ASSERT_NE(dynamic_cast<TMemoryViewStream*>(&outer.Stream()), nullptr);
  // The view points into the parent's own bytes, with the offsets added up: 2 + 1 = 3.
  EXPECT_EQ(StreamMemory(outer), parent.Memory() + 3);
  EXPECT_NO_THROW(TReadWindow(outer, 14, 0));
  struct Bad { int64_t offset, size; };
  for (const Bad& b : {Bad{14, 1}, Bad{15, 0}, Bad{-1, 5}, Bad{5, -1}, Bad{INT64_MAX, 2}, Bad{2, INT64_MAX}}) {
    try {
      TReadWindow w(outer, b.offset, b.size);
      FAIL() << b.offset << "," << b.size;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Substream offset is out of range");
    }
  }

  TReadWindow window(outer, 2, 10);  // bytes 5 ... 14
  TStream& sub = window;
  EXPECT_EQ(sub.Size(), 10);
  // Puts the parent at a position the read would not produce, so that the check for 1 below shows
  // it was not moved. A TSubStream would leave it at 15.
  parent.SetPosition(1);
  sub.SetPosition(6);
  uint8_t buf[10] = {};
  EXPECT_EQ(sub.Read(buf, 10), 4);  // shortened at the window's end
  EXPECT_EQ(buf[0], 11);
  EXPECT_EQ(buf[3], 14);
  EXPECT_EQ(sub.Position(), 10);
  EXPECT_EQ(parent.Position(), 1);
  EXPECT_EQ(sub.Read(buf, 1), 0);
  EXPECT_EQ(sub.Seek(-5, TSeekOrigin::soBeginning), 0);
  EXPECT_EQ(sub.Seek(-3, TSeekOrigin::soEnd), 7);
  EXPECT_EQ(sub.Seek(100, TSeekOrigin::soCurrent), 10);
  EXPECT_EQ(sub.Seek(INT64_MIN, TSeekOrigin::soCurrent), 0);
  sub.SetPosition(8);
  EXPECT_THROW(sub.ReadBuffer(buf, 3), EReadException);
  try {
    sub.Write(buf, 1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Substream writing is not supported");
  }

  TempDir dir;
  {
    TFileStream out(dir.File("w.bin"), TFileMode::fmCreate);
    // The temporary vector lives until the end of the full statement, so its data is valid
    // throughout the write.
    out.WriteBuffer(Iota(20).data(), 20);
  }
  TFileStream file(dir.File("w.bin"), TFileMode::fmOpenRead);
  TReadWindow onFile(file, 4, 8);
  // A file stream has no memory to point at, which is why the window on it is a TSubStream.
  EXPECT_EQ(StreamMemory(file), nullptr);
  ASSERT_NE(dynamic_cast<TSubStream*>(&onFile.Stream()), nullptr);
  onFile.Stream().ReadBuffer(buf, 2);
  EXPECT_EQ(buf[1], 5);
  // 15 + 6 = 21 is one byte past the file's 20.
  EXPECT_THROW(TReadWindow(file, 15, 6), Exception);
}

// The checked reads of a view: exact reads move the position, a read past
// the end raises and leaves the position at the end (as the Read loop
// does), positions outside the view are clamped.
TEST(ReadWindow, CheckedReadsOfAView) {
  const std::vector<uint8_t> bytes = Iota(12);
  TMemoryViewStream view(bytes.data(), 12);
  TStream& s = view;
  uint8_t buf[16] = {};
  s.ReadBuffer(buf, 0);
  s.ReadBuffer(buf, 5);
  EXPECT_EQ(buf[4], 4);
  EXPECT_EQ(s.Position(), 5);
  EXPECT_EQ(s.Remaining(), 7);
  EXPECT_NO_THROW(s.CheckRemaining(7));
  EXPECT_THROW(s.CheckRemaining(8), EReadException);
  EXPECT_THROW(s.CheckRemaining(-1), EReadException);
  // A negative count is refused before anything is read, so the position stays at 5.
  EXPECT_THROW(s.ReadBuffer(buf, -1), EReadException);
  EXPECT_EQ(s.Position(), 5);
  EXPECT_THROW(s.ReadBuffer(buf, 8), EReadException);
  // The seven bytes that were left, 5 ... 11, are copied before the exception, so buf[6] holds the
  // last one.
  EXPECT_EQ(buf[6], 11);
  EXPECT_EQ(s.Position(), 12);
  EXPECT_EQ(s.Remaining(), 0);
  // Reading nothing is accepted even at the end.
  s.ReadBuffer(buf, 0);
  s.SetPosition(20);
  EXPECT_EQ(s.Position(), 12);
  s.SetPosition(-3);
  EXPECT_EQ(s.Position(), 0);
  s.SetPosition(12);
  EXPECT_EQ(s.Size(), 12);
  EXPECT_EQ(StreamMemory(s), bytes.data());
}

TEST(StreamGuard, RefusesLeavingTheExtent) {
  TBytesStream s(Iota(10));
  // The guard has no position of its own: the test moves s directly and the guard's next call
  // starts from there.
  TStreamGuard g(s);
  uint8_t buf[10] = {};
  s.SetPosition(6);
  EXPECT_EQ(g.Read(buf, 4), 4);
  s.SetPosition(6);
  try {
    // 6 + 5 = 11 passes the end at 10. Where a plain read would return four bytes, the guard
    // raises.
    g.Read(buf, 5);
    FAIL();
  } catch (const EStreamGuardException& e) {
    EXPECT_STREQ(e.what(), "Stream index out of bounds");
  }
  EXPECT_EQ(s.Position(), 6);  // untouched by the refusal
  try {
    g.Seek(4, TSeekOrigin::soCurrent);
    FAIL();
  } catch (const EStreamGuardException& e) {
    // The message quotes the offset passed in, not the position it leads to. From 6 that position
    // is 10, the end itself, which a relative seek may not reach, though 3 more, to 9, is allowed
    // and an absolute seek to 10 is too.
    EXPECT_STREQ(e.what(), "Stream index out of bounds \"4\"");
  }
  EXPECT_EQ(g.Seek(0, TSeekOrigin::soCurrent), 6);
  EXPECT_EQ(g.Seek(3, TSeekOrigin::soCurrent), 9);
  EXPECT_EQ(g.Seek(10, TSeekOrigin::soBeginning), 10);
  EXPECT_THROW(g.Seek(11, TSeekOrigin::soBeginning), EStreamGuardException);
  EXPECT_THROW(g.Seek(-1, TSeekOrigin::soBeginning), EStreamGuardException);
  // The position is 10 here, as refused seeks did not move it, so this would lead to -1.
  EXPECT_THROW(g.Seek(-11, TSeekOrigin::soCurrent), EStreamGuardException);

  s.SetPosition(9);
  // A write has to end before the last byte's end: 9 + 1 = 10 is refused, while 8 + 1 = 9 below is
  // accepted and leaves the size at 10.
  EXPECT_THROW(g.Write(buf, 1), EStreamGuardException);
  s.SetPosition(8);
  EXPECT_EQ(g.Write(buf, 1), 1);
  EXPECT_EQ(s.Size(), 10);
  // Checked reads through the guard raise the guard's error.
  s.SetPosition(8);
  EXPECT_THROW(g.ReadBuffer(buf, 3), EStreamGuardException);
}

}  // namespace
}  // namespace vc
