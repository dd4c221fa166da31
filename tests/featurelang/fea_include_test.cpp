// Include statements of feature files, compiled through the front door
// over DejaVu Sans from files of a temporary folder: where a name is
// looked for (FEAPath, its folder, the including file's folder), what is
// refused (missing files, cycles, nesting past 50, FIFOs, devices, files
// over 64 MiB, an empty FEAPath), encodings, and that messages about an
// included file's tokens name that file with its own line and column.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "support/fea_harness.h"
#include "support/model_bytes.h"
#include "support/otlfd_fixture.h"
#include "support/requires.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

// Each test opens this one font, and Run and the nesting block begin with a VC_REQUIRE_FILE check
// on its path.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Replaces each occurrence from left to right. aFrom must not be empty, because an empty pattern
// matches at every position and the loop would not end.
std::string ReplaceAll(std::string aText, const std::string& aFrom, const std::string& aTo) {
  // The search resumes behind the inserted text, so an aTo that itself contains aFrom is not
  // expanded again.
  for (size_t at = aText.find(aFrom); at != std::string::npos; at = aText.find(aFrom, at + aTo.size()))
    aText.replace(at, aFrom.size(), aTo);
  return aText;
}

// One file to create before compiling. Name may contain subfolders, which Run creates first. Bytes
// is a std::string so that it can carry zero bytes, as the UTF-16 case needs; that case passes the
// length 14 explicitly, since a plain literal would end at the first zero.
struct TFile {
  std::string Name;  // relative to the folder
  std::string Bytes;
};

// One row of a table: the files on disk, the compiler's input and the complete expected outcome.
// "{dir}" is also replaced in Text, which lets a row include a file by absolute name. It is not
// replaced in the files' Bytes.
struct TCase {
  const char* Title;
  std::vector<TFile> Files;
  const char* FEAPath;  // "{dir}" is the folder
  const char* Text;
  bool Succeeds;
  // Compared as a whole with the run's messages, so order, line breaks and the absence of further
  // messages all count. A successful case still lists its hints.
  const char* Reports;  // "{dir}" is the folder
};

class FEAInclude : public ::testing::Test {
protected:
  // Compiles each case against the same opened font. That is sound only while a compile leaves the
  // font's own feature set alone, which the lookup count checks after every case.
  void Run(const std::vector<TCase>& aCases) {
    VC_REQUIRE_FILE(kDejaVu);
    test::TOpenedFont font(kDejaVu);
    const int32_t lookupsBefore = font->FeatureSet().Lookups().Count();
    for (const TCase& c : aCases) {
      // A new folder per case keeps files of an earlier case from satisfying an include that
      // should fail.
      testing::TTempFolder folder("vc-fea-include");
      const std::string dir = folder.Path();
      for (const TFile& f : c.Files) {
        // For a plain name such as "kern.fea" the parent is the temporary folder itself, which
        // already exists; create_directories accepts that without error.
        std::filesystem::create_directories(std::filesystem::path(dir + "/" + f.Name).parent_path());
        folder.Write(f.Name, f.Bytes);
      }
      test::TFEARun run = test::CompileFEA(*font, ReplaceAll(c.Text, "{dir}", dir), ReplaceAll(c.FEAPath, "{dir}", dir));
      EXPECT_EQ(run.Status, c.Succeeds ? TCompileStatus::csSucceeded : TCompileStatus::csFailed) << c.Title;
      // The result set must be present exactly when the status says success, so a failed compile
      // hands out no partial set.
      EXPECT_EQ(run.Set != nullptr, c.Succeeds) << c.Title;
      EXPECT_EQ(run.Reports, ReplaceAll(c.Reports, "{dir}", dir)) << c.Title;
      EXPECT_EQ(font->FeatureSet().Lookups().Count(), lookupsBefore) << c.Title;
    }
  }
};

// Each hint shows the resolved path, which proves where the name was found. "../shared/kern.fea"
// under "{dir}/src/" must be reported as "{dir}/shared/kern.fea", with the parent reference folded
// away. Byte-order marks take no column: in the UTF-8 case the bad byte right after the mark is at
// 1: 1 and is shown as U+FFFD, the bytes EF BF BD.
TEST_F(FEAInclude, WhereNamesAreFound) {
  Run({
      {"UFO folder",
       {{"A.ufo/features.fea", "# kerning comes later\n"}},
       "{dir}/A.ufo",
       "include(features.fea);",
       true,
       "[Hint] (1: 1): processing include file: {dir}/A.ufo/features.fea\n"},
      {"family file beside the UFO",
       {{"family.fea", ""}, {"A.ufo/fontinfo.plist", ""}},
       "{dir}/A.ufo",
       "include(family.fea);",
       true,
       "[Hint] (1: 1): processing include file: {dir}/family.fea\n"},
      {"folder with a separator, parent reference, no semicolon, the next statement still read",
       {{"shared/kern.fea", "# one\n"}, {"src/more.fea", ""}},
       "{dir}/src/",
       "include(../shared/kern.fea)\ninclude(more.fea);",
       true,
       "[Hint] (1: 1): processing include file: {dir}/shared/kern.fea\n"
       "[Warning] (1: 1): An include file reference must end with \";\". Some programs may not accept this "
       "syntax.\n"
       "[Hint] (2: 1): processing include file: {dir}/src/more.fea\n"},
      {"absolute name",
       {{"x/abs.fea", ""}},
       "{dir}/y/",
       "include({dir}/x/abs.fea);",
       true,
       "[Hint] (1: 1): processing include file: {dir}/x/abs.fea\n"},
      {"nested include relative to the including file",
       {{"root/sub/a.fea", "\ninclude(b.fea);"}, {"root/sub/b.fea", "# b\n"}},
       "{dir}/root/",
       "include(sub/a.fea);",
       true,
       "[Hint] (1: 1): processing include file: {dir}/root/sub/a.fea\n"
       "{dir}/root/sub/a.fea: [Hint] (2: 1): processing include file: {dir}/root/sub/b.fea\n"},
      {"included statements are parsed in place, messages at the included file's place",
       {{"kern.fea", "# kerning\n\n  pos a b -80;\n"}},
       "{dir}/",
       "\n\ninclude(kern.fea);",
       false,
       "[Hint] (3: 1): processing include file: {dir}/kern.fea\n"
       "{dir}/kern.fea: [Error] (3: 3): Syntax error: Unexpected keyword \"pos\"\n"},
      {"UTF-16 with a byte-order mark",
       {{"wide.fea", std::string("\xFF\xFE\n\0 \0 \0p\0o\0s\0", 14)}},
       "{dir}/",
       "include(wide.fea);",
       false,
       "[Hint] (1: 1): processing include file: {dir}/wide.fea\n"
       "{dir}/wide.fea: [Error] (2: 3): Syntax error: Unexpected keyword \"pos\"\n"},
      {"UTF-8 with a byte-order mark and a bad byte",
       {{"bom.fea", "\xEF\xBB\xBF\xFF pos"}},
       "{dir}/",
       "include(bom.fea);",
       false,
       "[Hint] (1: 1): processing include file: {dir}/bom.fea\n"
       "{dir}/bom.fea: [Error] (1: 1): Syntax error: Unexpected \"\xEF\xBF\xBD\"\n"},
  });
}

// The expected columns follow from the text. "include(a.fea);" has 15 characters, so after one
// space the second include starts at column 17; "include(kern" has 12, so its end is reported at
// column 13. In the missing file case the name is reported beside A.ufo, not inside it.
TEST_F(FEAInclude, WhatIsRefused) {
  // f1 includes f2 and so on up to f50, which includes the empty f51.
  std::vector<TFile> chain;
  for (int i = 1; i <= 51; ++i)
    chain.push_back({"f" + std::to_string(i) + ".fea", i < 51 ? "include(f" + std::to_string(i + 1) + ".fea);" : ""});
  // The shorter chain drops f51 and empties f50, which would otherwise fail for naming a missing
  // file instead of passing at the limit.
  std::vector<TFile> chain50(chain.begin(), chain.end() - 1);
  chain50.back().Bytes = "";
  Run({
      {"missing file",
       {},
       "{dir}/A.ufo",
       "\n  include(nothere.fea);",
       false,
       "[Error] (2: 3): Syntax error: include file not found: {dir}/nothere.fea\n"},
      {"empty FEAPath resolves nothing, not even the current folder",
       {},
       "",
       "include(x.fea);",
       false,
       "[Error] (1: 1): Syntax error: include file not found: x.fea\n"},
      {"a file including itself",
       {{"a.fea", "include(a.fea);"}},
       "{dir}/",
       "include(a.fea);",
       false,
       "[Hint] (1: 1): processing include file: {dir}/a.fea\n"
       "{dir}/a.fea: [Error] (1: 1): Syntax error: include files form a cycle: {dir}/a.fea\n"},
      {"two files including each other",
       {{"a.fea", "include(b.fea);"}, {"b.fea", "\ninclude(a.fea);"}},
       "{dir}/",
       "include(a.fea);",
       false,
       "[Hint] (1: 1): processing include file: {dir}/a.fea\n"
       "{dir}/a.fea: [Hint] (1: 1): processing include file: {dir}/b.fea\n"
       "{dir}/b.fea: [Error] (2: 1): Syntax error: include files form a cycle: {dir}/a.fea\n"},
      {"the same file twice in a row is no cycle",
       {{"a.fea", ""}},
       "{dir}/",
       "include(a.fea); include(a.fea);",
       true,
       "[Hint] (1: 1): processing include file: {dir}/a.fea\n[Hint] (1: 17): processing include file: {dir}/a.fea\n"},
      {"cut inside the include", {}, "{dir}/", "include(kern", false,
       "[Error] (1: 13): Syntax error: Declaration expected but end of file found\n"},
  });
  // Nesting: 50 files deep is read, the 51st refused.
  {
    VC_REQUIRE_FILE(kDejaVu);
    test::TOpenedFont font(kDejaVu);
    // Both chains are run through the same checks; the flag says whether the depth limit must be
    // hit.
    for (const auto& [files, refused] : {std::pair{chain50, false}, std::pair{chain, true}}) {
      testing::TTempFolder folder("vc-fea-include");
      for (const TFile& f : files) folder.Write(f.Name, f.Bytes);
      test::TFEARun run = test::CompileFEA(*font, "include(f1.fea);", folder.Path() + "/");
      EXPECT_EQ(run.Status, refused ? TCompileStatus::csFailed : TCompileStatus::csSucceeded);
      // The refusal is placed at the include statement inside f50, the deepest file read, and
      // names f51 as the file not opened.
      const std::string last = folder.Path() + "/f50.fea: [Error] (1: 1): Syntax error: include files nested deeper "
                                               "than 50: " + folder.Path() + "/f51.fea\n";
      // Only the end of the messages is compared, since a hint for every level precedes it. For
      // the chain of 50 the same comparison must be false. On failure just the last 300 characters
      // are printed.
      EXPECT_EQ(run.Reports.ends_with(last), refused) << run.Reports.substr(run.Reports.size() > 300 ? run.Reports.size() - 300 : 0);
    }
  }
}

TEST_F(FEAInclude, OnlyRegularFilesOfAtMost64MiB) {
  VC_REQUIRE_FILE(kDejaVu);
  test::TOpenedFont font(kDejaVu);
  testing::TTempFolder folder("vc-fea-include");
  const std::string dir = folder.Path();
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
  ASSERT_EQ(mkfifo((dir + "/pipe.fea").c_str(), 0600), 0);
  folder.Write("big.fea", "");
  // 65 shifted left by 20 is 65 MiB, one more than the limit. Growing the empty file sets its size
  // without writing the content.
  std::filesystem::resize_file(dir + "/big.fea", (uintmax_t{65} << 20));
  std::filesystem::create_directory(dir + "/folder.fea");
  // /dev/zero never reaches an end, so reading it whole could not finish. All names are absolute
  // and therefore independent of the FEAPath.
  for (const std::string& name : {dir + "/pipe.fea", std::string("/dev/zero"), dir + "/big.fea", dir + "/folder.fea"}) {
    const auto start = std::chrono::steady_clock::now();
    test::TFEARun run = test::CompileFEA(*font, "include(" + name + ");", dir + "/");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << name;
    EXPECT_EQ(run.Status, TCompileStatus::csFailed) << name;
    EXPECT_NE(run.Reports.find("[Error] (1: 1): Syntax error: include file could not be read: " + name + "\n"),
              std::string::npos)
        << name << "\n" << run.Reports;
  }
}

TEST_F(FEAInclude, NoiseBytesFailWithThePlaceInTheFile) {
  VC_REQUIRE_FILE(kDejaVu);
  test::TOpenedFont font(kDejaVu);
  const std::string noise = std::string(VC_TEST_DATA_DIR) + "/featurelang/damaged/noise.otlfd";
  // Both snapshots must be taken before the compile; they are compared afterwards to show that the
  // failure changed neither the feature set nor the font.
  const std::vector<uint8_t> set = test::SetBytes(font->FeatureSet());
  const std::vector<uint8_t> bytes = test::FontBytes(*font);
  {
    // The FEAPath plays no part in finding the noise file, because its name is expected to be
    // absolute.
    test::TFEARun run = test::CompileFEA(*font, "include(" + noise + ");", "/nonexistent/");
    EXPECT_EQ(run.Status, TCompileStatus::csFailed);
    EXPECT_EQ(run.Set, nullptr);
    // Only the file name and the start of a position are matched, not the line, column or wording.
    EXPECT_NE(run.Reports.find(noise + ": [Error] ("), std::string::npos) << run.Reports;
    EXPECT_EQ(test::SetBytes(font->FeatureSet()), set);
    EXPECT_EQ(test::FontBytes(*font), bytes);
  }
}

TEST_F(FEAInclude, ThousandIncludesCompileInLinearTimeAndProgressCountsRootLines) {
  VC_REQUIRE_FILE(kDejaVu);
  test::TOpenedFont font(kDejaVu);
  testing::TTempFolder folder("vc-fea-include");
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    // Every part has several lines but takes one line in the root text. If lines of included files
    // counted toward progress, the percentage would run past 100.
    folder.Write("p" + std::to_string(i) + ".fea", "# part " + std::to_string(i) + "\n\n\n\n\n\n\n\n\n\n# end\n");
    text += "include(p" + std::to_string(i) + ".fea);\n";
  }
  TOpenTypeCompiler compiler(&font->FeatureSet());
  // The path and the callback must be set before CompileFeatureSet, which uses them during the
  // run.
  compiler.FEAPath = folder.Path() + "/";
  std::vector<int> progress;
  // The lambda captures progress by reference, so the vector has to outlive the compile.
  compiler.OnUpdateProgress = [&](TObjectEx*, const std::string&, int aPercentage) { progress.push_back(aPercentage); };
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(TOpenTypeCompilerType::dcFEA, text);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(compiler.Status(), TCompileStatus::csSucceeded);
  // An assertion that ends the test here, because back() on an empty vector is undefined.
  ASSERT_FALSE(progress.empty());
  for (int p : progress) EXPECT_LE(p, 100);
  EXPECT_EQ(progress.back(), 100);
}

}  // namespace
}  // namespace vc
