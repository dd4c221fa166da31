/*
 * Checks that a lock file admits one holder at a time, inside one process and between processes,
 * and that a machine's id file yields a hashed GUID. The lock tests use real files in a temporary
 * folder; where a second process is needed they fork one, and pipes or its exit code carry the
 * answer back. What the holder writes is read back from the file, which outlives the lock: the
 * lock ends with an unlock or with the holder's process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/digest.h"
#include "platform/file_io.h"
#include "runtime/qm_utils_process_lock.h"
#include "runtime/test_helpers.h"

namespace vc {
namespace {

using testing::TempDir;

// The text with every decimal digit turned into '9' (and with aHex, every
// lower-case hexadecimal digit into 'h'), to compare against a shape.
std::string Shape(const std::string& aText, bool aHex = false) {
  std::string r = aText;
  // Separators stay as they are: "3f-a0" becomes "9f-a9", or "hh-hh" with aHex.
  for (char& c : r) {
    if (aHex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      c = 'h';
    else if (!aHex && c >= '0' && c <= '9')
      c = '9';
  }
  return r;
}

// Runs aBody in a child process and returns its exit code.
template <class F>
int InChild(F aBody) {
  pid_t pid = fork();
  // _exit skips the exit handlers and the flushing of buffers that the child copied from the test
  // program, so nothing is printed or torn down twice. Only the low 8 bits of the result reach the
  // parent.
  if (pid == 0) _exit(aBody());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no exit code can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileProcessLock, TwoObjectsExcludeEachOther) {
  TempDir t;
  // Neither level exists yet, so taking the lock has to create both.
  const std::string folder = t / "locks/sub";
  TFileProcessLock a(folder, "error_uploader.lock", "Vellumcraft");
  TFileProcessLock b(folder, "error_uploader.lock", "Vellumcraft");
  EXPECT_EQ(a.LockFilePath(), folder + "/error_uploader.lock");
  ASSERT_TRUE(a.TryLock());
  EXPECT_TRUE(a.TryLock());  // already held
  EXPECT_TRUE(a.IsLocked());
  // The holder lives in this same process, so the lock has to belong to the object; one owned by
  // the process as a whole would let b in.
  EXPECT_FALSE(b.TryLock());
  EXPECT_FALSE(b.IsLocked());
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  a.Unlock();
  EXPECT_FALSE(a.IsLocked());
  EXPECT_TRUE(platform::FileExists(a.LockFilePath()));  // the file stays
  EXPECT_TRUE(b.TryLock());
}

TEST(FileProcessLock, HolderInAnotherProcessBlocksUntilItEnds) {
  TempDir t;
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  pid_t pid = fork();
  if (pid == 0) {
    TFileProcessLock lock(t.Path(), "job.lock", "child");
    char c = lock.TryLock() ? 'L' : 'F';
    if (write(fromChild[1], &c, 1) != 1) _exit(2);
    if (read(toChild[0], &c, 1) != 1) _exit(3);  // hold until told to end
    _exit(0);
  }
  char c = 0;
  // This read blocks until the child has tried the lock, so the parent's own attempt cannot come
  // first.
  ASSERT_EQ(read(fromChild[0], &c, 1), 1);
  ASSERT_EQ(c, 'L');
  TFileProcessLock mine(t.Path(), "job.lock", "parent");
  EXPECT_FALSE(mine.TryLock());
  // The content names the holder.
  std::string content;
  ASSERT_TRUE(platform::ReadFileBytes(mine.LockFilePath(), content));
  auto j = nlohmann::json::parse(content);
  EXPECT_EQ(j["pid"].get<long>(), static_cast<long>(pid));
  EXPECT_EQ(j["owner"], "child");
  // The holder ends without unlocking: the system drops its lock.
  c = 'x';
  ASSERT_EQ(write(toChild[1], &c, 1), 1);
  int status = 0;
  // The child's lock lasts until its process is gone, so the wait has to come before the next
  // attempt.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(mine.TryLock());
  ASSERT_TRUE(platform::ReadFileBytes(mine.LockFilePath(), content));
  EXPECT_EQ(nlohmann::json::parse(content)["owner"], "parent");
  // And now the other way round: a second process cannot take it.
  EXPECT_EQ(InChild([&] { return TFileProcessLock(t.Path(), "job.lock", "x").TryLock() ? 1 : 0; }), 0);
  mine.Unlock();
  EXPECT_EQ(InChild([&] { return TFileProcessLock(t.Path(), "job.lock", "x").TryLock() ? 1 : 0; }), 1);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
}

TEST(FileProcessLock, StaleContentIsReplacedAndUnlockedObjectsLeaveFilesAlone) {
  TempDir t;
  const std::string path = t / "x.lock";
  std::ofstream(path) << std::string(500, 'z');
  TFileProcessLock idle(t.Path(), "x.lock", "idle");
  idle.Unlock();
  std::string content;
  ASSERT_TRUE(platform::ReadFileBytes(path, content));
  EXPECT_EQ(content, std::string(500, 'z'));

  // The new content is far shorter than the 500 bytes already there: without truncation a tail of
  // z would follow the closing brace and spoil the comparison of the stamp.
  TFileProcessLock lock(t.Path(), "x.lock", "Owner \xc3\xa9\t");
  ASSERT_TRUE(lock.TryLock());
  ASSERT_TRUE(platform::ReadFileBytes(path, content));
  // Key order, ASCII-only text with \u escapes, local time with offset.
  const std::string head = "{\"pid\":" + std::to_string(getpid()) + ",\"owner\":\"Owner \\u00e9\\t\",\"started_utc\":\"";
  ASSERT_EQ(content.substr(0, head.size()), head) << content;
  const std::string stamp = Shape(content.substr(head.size()));
  EXPECT_TRUE(stamp == "9999-99-99T99:99:99.999Z\"}" || stamp == "9999-99-99T99:99:99.999+99:99\"}" ||
              stamp == "9999-99-99T99:99:99.999-99:99\"}")
      << content;
}

TEST(FileProcessLock, RefusesLinksAndUnusableFolders) {
  TempDir t;
  std::ofstream(t / "target") << "keep";
  ASSERT_EQ(symlink((t / "target").c_str(), (t / "l.lock").c_str()), 0);
  // Taking a lock writes to its file, so following the link would replace the target's text.
  TFileProcessLock viaLink(t.Path(), "l.lock", "x");
  EXPECT_FALSE(viaLink.TryLock());
  std::string content;
  ASSERT_TRUE(platform::ReadFileBytes(t / "target", content));
  EXPECT_EQ(content, "keep");
  std::ofstream(t / "file") << "x";
  // A regular file stands where the folder should be, so no lock file can be created under it.
  TFileProcessLock badFolder(t / "file", "a.lock", "x");
  EXPECT_FALSE(badFolder.TryLock());
}

TEST(MachineGuid, IsASaltedHashShapedAsAGuid) {
  TempDir t;
  std::ofstream(t / "machine-id") << "0123456789abcdef0123456789abcdef\n";
  const std::string id = MachineGuidFromFile(t / "machine-id");
  ASSERT_EQ(Shape(id, true), "hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh") << id;
  // Index 14 opens the third group (8+1+4+1) and index 19 the fourth (14+4+1); they hold the
  // GUID's version and variant digits.
  EXPECT_EQ(id[14], '4');
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
  EXPECT_EQ(id.find("0123456789"), std::string::npos);
  // Derived with the HMAC, not the raw id.
  std::string h = platform::ToHex(platform::HmacSha256("0123456789abcdef0123456789abcdef", "Quillmark Vellumcraft machine id 1"));
  // The first group lies before those two fixed digits, so it shows the hash unaltered. The id
  // hashed above has no newline although the file ends with one.
  EXPECT_EQ(id.substr(0, 8), h.substr(0, 8));
  EXPECT_EQ(MachineGuidFromFile(t / "missing"), "");
  std::ofstream(t / "empty") << "\n";
  // A file holding just a newline counts as having no id, the same as a missing one.
  EXPECT_EQ(MachineGuidFromFile(t / "empty"), "");
  EXPECT_EQ(GetMachineGuidText(), GetMachineGuid());
}

}  // namespace
}  // namespace vc
