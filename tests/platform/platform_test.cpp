#include <gtest/gtest.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/digest.h"
#include "platform/file_io.h"
#include "platform/process.h"
#include "platform/registry_store.h"
#include "platform/user_folders.h"

namespace vc::platform {
namespace {

// A private temporary folder, removed with its contents afterwards.
class TempDir {
public:
  TempDir() {
    // mkdtemp writes the generated name over the X characters, so the template has to be a
    // writable array and not a pointer to a literal.
    char tmpl[] = "/tmp/vc-platform-XXXXXX";
    fPath = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + fPath + "'").c_str()); }
  const std::string& Path() const { return fPath; }
  std::string operator/(const std::string& aName) const { return fPath + "/" + aName; }

private:
  std::string fPath;
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
  // A null value removes the variable for the scope. The old value is copied first, because the
  // pointer from getenv may not survive the change.
  ScopedEnv(const char* aName, const char* aValue) : fName(aName) {
    if (const char* old = std::getenv(aName)) fOld = old, fHad = true;
    if (aValue)
      setenv(aName, aValue, 1);
    else
      unsetenv(aName);
  }
  ~ScopedEnv() {
    if (fHad)
      setenv(fName.c_str(), fOld.c_str(), 1);
    else
      unsetenv(fName.c_str());
  }

private:
  std::string fName, fOld;
  // Tells a variable that was unset from one that was set but empty; the destructor must unset the
  // first and restore the second.
  bool fHad = false;
};

// Returns the names in the order readdir gives them, which is not sorted, and an empty list when
// the folder cannot be opened.
std::vector<std::string> ListDir(const std::string& aPath) {
  std::vector<std::string> r;
  if (DIR* d = opendir(aPath.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") r.push_back(e->d_name);
    closedir(d);
  }
  return r;
}

TEST(UserFolders, FollowEnvironmentAndIgnoreRelativeValues) {
  TempDir t;
  // HOME stays redirected for the whole test, so the fallbacks checked at the end land in the
  // temporary folder and not in the user's own.
  ScopedEnv home("HOME", t.Path().c_str());
  {
    ScopedEnv c("XDG_CONFIG_HOME", (t / "cfg").c_str());
    ScopedEnv d("XDG_DATA_HOME", (t / "data").c_str());
    ScopedEnv r("XDG_RUNTIME_DIR", (t / "run").c_str());
    EXPECT_EQ(UserConfigFolder(), t / "cfg");
    EXPECT_EQ(ProductConfigFolder(), t / "cfg/Quillmark/Vellumcraft/16.0");
    EXPECT_EQ(ProductDataFolder(), t / "data/Quillmark/Vellumcraft/16.0");
    EXPECT_EQ(ProductRuntimeFolder(), t / "run/Vellumcraft");
  }
  // The XDG rules allow only absolute paths, so this value is treated as if it were unset and the
  // folder falls back to .config under HOME.
  ScopedEnv c("XDG_CONFIG_HOME", "relative/cfg");
  ScopedEnv d("XDG_DATA_HOME", nullptr);
  ScopedEnv r("XDG_RUNTIME_DIR", nullptr);
  // The last expectation falls back to the cache folder, so a value from the caller's environment
  // has to be out of the way.
  ScopedEnv k("XDG_CACHE_HOME", nullptr);
  EXPECT_EQ(UserConfigFolder(), t / ".config");
  EXPECT_EQ(UserDataFolder(), t / ".local/share");
  // The plain runtime folder has no fallback and is empty, while the product's runtime folder
  // moves to the cache folder.
  EXPECT_EQ(UserRuntimeFolder(), "");
  EXPECT_EQ(ProductRuntimeFolder(), t / ".cache/Quillmark/Vellumcraft/run");
}

TEST(UserFolders, PrivateFolderIsCreatedTightenedAndRefusesLinks) {
  TempDir t;
  const std::string p = t / "a/b/c";
  ASSERT_TRUE(ForcePrivateFolder(p));
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Loosens the existing folder, so the next call has to tighten it and not merely find it there.
  // That call also passes a trailing slash.
  chmod(p.c_str(), 0755);
  ASSERT_TRUE(ForcePrivateFolder(p + "/"));
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The link leads to a folder that was accepted a moment ago, so the refusal can only be due to
  // the link itself.
  ASSERT_EQ(symlink(p.c_str(), (t / "link").c_str()), 0);
  EXPECT_FALSE(ForcePrivateFolder(t / "link"));
  // A plain file is in the way, first as the folder itself and then as a parent. The unnamed
  // stream closes at the end of the statement, so the file is complete before the checks.
  std::ofstream(t / "file") << "x";
  EXPECT_FALSE(ForceFolders(t / "file"));
  EXPECT_FALSE(ForceFolders(t / "file/sub"));
}

TEST(FileIo, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries) {
  TempDir t;
  const std::string f = t / "data.json";
  ASSERT_TRUE(WriteFileAtomic(f, "first version, longer"));
  // The explicit length of 8 keeps the zero byte and the x after it; without it the string would
  // end at "second". The new content is also shorter than the old, so a leftover tail would show
  // up.
  ASSERT_TRUE(WriteFileAtomic(f, std::string("second\0x", 8)));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(f, bytes));
  EXPECT_EQ(bytes, std::string("second\0x", 8));
  EXPECT_EQ(ListDir(t.Path()), std::vector<std::string>{"data.json"});
  struct stat st;
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  // No mode was passed, so this checks the default: readable and writable by the owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A folder that does not exist: failure, with a reason.
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(t / "missing/x", "y", 0600, &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST(FileIo, KeepAsideNeverOverwritesEarlierCopies) {
  TempDir t;
  const std::string f = t / "s.json";
  std::ofstream(f) << "one";
  EXPECT_EQ(KeepAside(f), f + ".damaged");
  // KeepAside has moved the first file away, so this creates a new one under the same name. As
  // ".damaged" is now taken, the next copy gets ".damaged.1".
  std::ofstream(f) << "two";
  EXPECT_EQ(KeepAside(f), f + ".damaged.1");
  std::string a, b;
  ASSERT_TRUE(ReadFileBytes(f + ".damaged", a));
  ASSERT_TRUE(ReadFileBytes(f + ".damaged.1", b));
  EXPECT_EQ(a, "one");
  EXPECT_EQ(b, "two");
  EXPECT_FALSE(FileExists(f));
}

TEST(Process, SplitCommandLineQuotesWithoutExpansion) {
  // Quoted and plain pieces that touch form one argument: x'y z'w gives "xy zw". Within double
  // quotes a backslash escapes a quote or a dollar sign, but \n stays as two characters. Empty
  // quotes still give an empty argument, and a missing closing quote takes the rest of the text.
  struct Case {
    const char* text;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"'a b' \"c d\"", {"a b", "c d"}},
      {"x'y z'w", {"xy zw"}},
      {"\"a \\\"q\\\" \\$HOME \\n\"", {"a \"q\" $HOME \\n"}},
      {"'it''s'", {"its"}},
      {"a\\ b c\\\\d", {"a b", "c\\d"}},
      {"$HOME * ~ `id` $(id) ; | &&", {"$HOME", "*", "~", "`id`", "$(id)", ";", "|", "&&"}},
      {"''", {""}},
      {"\"unterminated arg", {"unterminated arg"}},
      {"tab\tsep\nnl", {"tab", "sep", "nl"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.text), c.args) << c.text;
}

TEST(Process, SpawnPassesArgumentsUnchanged) {
  TempDir t;
  // The shell receives this path as $0 and the remaining arguments as $@, so the path names the
  // output file and is not itself among the lines printed.
  const std::string out = t / "args.txt";
  // printf writes each argument on its own line; a shell would have
  // expanded $HOME and the glob.
  int rc = SpawnAndWait({"/bin/sh", "-c", "printf '%s\\n' \"$@\" > \"$0\"", out, "$HOME", "*", "a b"});
  ASSERT_EQ(rc, 0);
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(out, bytes));
  EXPECT_EQ(bytes, "$HOME\n*\na b\n");
  // A program that cannot be found gives -1, which is distinct from the 0 of a successful run.
  EXPECT_EQ(SpawnAndWait({"no-such-program-here"}), -1);
  EXPECT_EQ(FindProgram("sh").empty(), false);
  EXPECT_EQ(FindProgram("no-such-program-here"), "");
}

TEST(Digest, KnownVectors) {
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  // RFC 4231, test case 2.
  EXPECT_EQ(ToHex(HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  TempDir t;
  // Written without a line break, so the file has the same digest as the string "abc" above.
  std::ofstream(t / "f") << "abc";
  EXPECT_EQ(Md5HexOfFile(t / "f"), "900150983cd24fb0d6963f7d28e17f72");
  // A file that cannot be read gives an empty string, unlike an empty input, which has a digest of
  // its own.
  EXPECT_EQ(Md5HexOfFile(t / "missing"), "");
}

TEST(Registry, ValuesRoundTripThroughTheStoreFile) {
  TempDir t;
  // The cfg folder does not exist yet, so writing the store has to create it.
  const std::string store = t / "cfg/registry.json";
  {
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quillmark\\Vellumcraft\\16.0\\Forms", true));
    reg.WriteString("Caption", "Glyphs – Ü");
    reg.WriteInteger("Left", -120);
    reg.WriteBool("Maximized", true);
    reg.WriteFloat("Zoom", 1.25);
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end at once.
    reg.WriteBinaryData("Placement", std::string("\x00\x01\xff\x7f", 4));
  }
  struct stat st;
  ASSERT_EQ(stat(store.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A new object has to load everything from the file, as the one that wrote the values is gone.
  TRegistry reg(store);
  // With false, a missing key is not created and the call fails.
  EXPECT_FALSE(reg.OpenKey("\\Software\\Quillmark\\Other", false));
  // Key and value names compare without case, as in the registry.
  ASSERT_TRUE(reg.OpenKeyReadOnly("software\\QUILLMARK\\vellumcraft\\16.0\\forms"));
  // The path comes back in the spelling used when the key was created, without the leading
  // backslash, and not as typed in the call above.
  EXPECT_EQ(reg.CurrentPath(), "Software\\Quillmark\\Vellumcraft\\16.0\\Forms");
  EXPECT_EQ(reg.ReadString("caption"), "Glyphs – Ü");
  EXPECT_EQ(reg.ReadInteger("LEFT"), -120);
  EXPECT_TRUE(reg.ReadBool("Maximized"));
  EXPECT_EQ(reg.ReadFloat("Zoom"), 1.25);
  EXPECT_EQ(reg.ReadBinaryData("Placement"), std::string("\x00\x01\xff\x7f", 4));
  EXPECT_EQ(reg.GetDataType("Left"), TRegDataType::rdInteger);
  EXPECT_EQ(reg.GetDataSize("Placement"), 4);
  EXPECT_EQ(reg.GetValueNames().size(), 5u);
  // Missing values and wrong types.
  EXPECT_EQ(reg.ReadString("Nothing"), "");
  // A missing string reads as empty, but a missing integer throws. Types are not converted either:
  // even reading an integer as a float is an error.
  EXPECT_THROW(reg.ReadInteger("Nothing"), ERegistryException);
  EXPECT_THROW(reg.ReadInteger("Caption"), ERegistryException);
  EXPECT_THROW(reg.ReadString("Left"), ERegistryException);
  EXPECT_THROW(reg.ReadFloat("Left"), ERegistryException);
  // Opened read-only: writes refuse.
  EXPECT_THROW(reg.WriteInteger("Left", 1), ERegistryException);
  EXPECT_EQ(reg.ReadInteger("Left"), -120);
}

TEST(Registry, KeysNestAndDeleteWithTheirSubKeys) {
  TempDir t;
  TRegistry reg(t / "registry.json");
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quillmark\\Vellumcraft", true));
  ASSERT_TRUE(reg.OpenKey("Toolbars\\Main", true));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), "Software\\Quillmark\\Vellumcraft\\Toolbars\\Main");
  reg.WriteInteger("Visible", 1);
  // The leading backslash makes the path start at the root key, whatever key is open. Edit gets no
  // values, yet it is listed below.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quillmark\\Vellumcraft\\Toolbars\\Edit", true));
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quillmark", false));
  EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"Vellumcraft"});
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quillmark\\Vellumcraft\\Toolbars", false));
  // Edit comes before Main although it was created later, so the names are not in creation order.
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Edit", "Main"}));
  EXPECT_TRUE(reg.KeyExists("\\software\\quillmark"));
  // Deleting a key takes its sub keys along and leaves its parent alone. A second attempt returns
  // false.
  EXPECT_TRUE(reg.DeleteKey("\\Software\\Quillmark\\Vellumcraft\\Toolbars"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Quillmark\\Vellumcraft\\Toolbars\\Main"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\Quillmark\\Vellumcraft"));
  EXPECT_FALSE(reg.DeleteKey("\\Software\\Quillmark\\Vellumcraft\\Toolbars"));
  // Root keys are separate trees.
  reg.SetRootKey(TRegRootKey::HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.OpenKey("\\Software\\Quillmark\\Vellumcraft", false));
}

TEST(Registry, TwoWritersKeepEachOthersValuesAndDamagedStoresAreKeptAside) {
  TempDir t;
  const std::string store = t / "registry.json";
  // Both objects are created before anything is written, so neither can know the other's value
  // from its own first load.
  TRegistry a(store), b(store);
  ASSERT_TRUE(a.OpenKey("\\K", true));
  ASSERT_TRUE(b.OpenKey("\\K", true));
  a.WriteInteger("A", 1);
  b.WriteInteger("B", 2);  // b's snapshot predates A: the write re-reads the store
  TRegistry c(store);
  ASSERT_TRUE(c.OpenKey("\\K", false));
  EXPECT_EQ(c.ReadInteger("A"), 1);
  EXPECT_EQ(c.ReadInteger("B"), 2);
  // Deleting ignores case as well: "a" removes the value written as "A".
  EXPECT_TRUE(c.DeleteValue("a"));
  EXPECT_FALSE(c.ValueExists("A"));

  // Replaces the whole store with text that does not parse.
  std::ofstream(store, std::ios::trunc) << "{ not json";
  TRegistry d(store);
  // A damaged store acts as an empty one: the key is gone, so it opens only when creating is
  // allowed.
  EXPECT_FALSE(d.OpenKey("\\K", false));
  ASSERT_TRUE(d.OpenKey("\\K", true));
  d.WriteString("S", "x");
  std::string kept;
  ASSERT_TRUE(ReadFileBytes(store + ".damaged", kept));
  // The copy holds the damaged text byte for byte, so what was in the store can still be examined.
  EXPECT_EQ(kept, "{ not json");
  // Reading through another object shows that a valid store has taken the place of the damaged
  // one.
  TRegistry e(store);
  ASSERT_TRUE(e.OpenKey("\\K", false));
  EXPECT_EQ(e.ReadString("S"), "x");
}

}  // namespace
}  // namespace vc::platform
