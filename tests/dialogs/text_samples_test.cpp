/*
 * Checks the text sample list against files that a reference script writes, comparing whole byte
 * strings in both directions. Each test gets a temporary folder and a message hook from the
 * fixture, so a load that reports damage shows up as an entry in a vector and no dialog opens. The
 * file layout the tests rely on is a version, an item index, a current title and text, a sample
 * count and then the samples, with two-byte numbers stored high byte first.
 */
#include "dialogs/text_samples.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/kbl_dialogs.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_textconv.h"
#include "support/file_whole.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using testing::TTempFolder;

// A file the reference script writes.
std::string ScriptFile(const TTempFolder& aFolder, const std::vector<std::string>& aArgs) {
  // Each call writes to the same path, so the bytes are returned and a later call may overwrite
  // the file.
  const std::string path = aFolder.Path() + "/samples.dat";
  // The script takes its mode first and the output path second, so the path goes in after the
  // first argument; aArgs must hold at least the mode.
  std::vector<std::string> args{aArgs.front(), path};
  args.insert(args.end(), aArgs.begin() + 1, aArgs.end());
  EXPECT_EQ(testing::RunOracle("dialogs/oracle/text_samples.py", args).Status, 0);
  return testing::ReadFileWhole(path);
}

std::vector<std::string> Titles(const TTextSamples& aSamples) {
  std::vector<std::string> titles;
  for (int i = 0; i < aSamples.Count(); ++i) titles.push_back(aSamples.TextSample(i).Title);
  return titles;
}

// The hook captures this, so TearDown has to remove it before the fixture is destroyed.
class TextSamples : public ::testing::Test {
protected:
  void SetUp() override {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      messages.push_back(aMessage);
      return int(mrOk);
    });
  }
  void TearDown() override { SetMessageDlgFunction({}); }
  TTempFolder folder{"vc-text-samples"};
  std::vector<std::string> messages;
};

TEST_F(TextSamples, BuiltInSamplesAreTheReferenceFile) {
  TTextSamples samples;
  samples.RebuildTextSamples();
  EXPECT_EQ(Titles(samples), (std::vector<std::string>{"Default", "Lorem Ipsum", "Pangrams", "From Any to Zanily",
                                                       "Greek", "Geometric Shapes"}));
  EXPECT_EQ(samples.ItemIndex(), 0);
  EXPECT_EQ(samples.CurrentTitle, "Default");
  // Counts UTF-16 code units, not the bytes of the string.
  EXPECT_EQ(Utf16Length(samples.TextSample(0).TextString()), 219u);
  EXPECT_EQ(samples.SaveToBytes(), ScriptFile(folder, {"builtin"}));
}

TEST_F(TextSamples, FilesRoundTripAndLongTextsUseTheWideForm) {
  // A version-1 file of the script reads equal and is written back
  // byte for byte.
  const std::string reference =
      ScriptFile(folder, {"file", "-1", "Free*", "one\r\ntwo", "First", "a\r\n\r\nb\r\n", "Second", "x\ny"});
  TTextSamples samples;
  ASSERT_TRUE(samples.LoadFromBytes(reference));
  // With index -1 no sample is chosen, so the current title and text are the file's own and match
  // none of the samples.
  EXPECT_EQ(samples.ItemIndex(), -1);
  EXPECT_EQ(samples.CurrentTitle, "Free*");
  EXPECT_EQ(samples.CurrentText, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Titles(samples), (std::vector<std::string>{"First", "Second"}));
  // The final line break ends "b" and does not start a fourth, empty line.
  EXPECT_EQ(samples.TextSample(0).Text, (std::vector<std::string>{"a", "", "b"}));
  // TextString joins lines with CR LF whatever break the source had, and puts none after the last
  // line.
  EXPECT_EQ(samples.TextSample(1).TextString(), "x\r\ny");
  EXPECT_EQ(samples.SaveToBytes(), reference);

  // A text past 32,767 code units: version 2, read back equal, and the
  // sample after it intact.
  const std::string longText(40000, 'W');
  samples.TextSample(0).Text = {longText};
  const std::string wide = samples.SaveToBytes();
  // The explicit length is needed because the literal starts with a zero byte and would otherwise
  // make an empty string.
  EXPECT_EQ(wide.substr(0, 2), std::string("\0\2", 2));
  const std::string path = folder.Path() + "/TextSamples.dat";
  samples.SaveToFile(path);
  TTextSamples again;
  again.LoadFromFile(path);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.TextSample(0).Text, std::vector<std::string>{longText});
  EXPECT_EQ(again.TextSample(1).Text, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(again.SaveToBytes(), wide);

  // A save that cannot be made is reported, not swallowed.
  EXPECT_THROW(samples.SaveToFile(folder.Path() + "/missing/TextSamples.dat"), Exception);
}

TEST_F(TextSamples, ShortAndDamagedFiles) {
  // The count says 5, three samples follow: three are read, silently.
  std::string bytes = ScriptFile(folder, {"file", "1", "B", "b", "A", "a", "B", "b", "C", "c"});
  // Version 2 bytes, index 2, title "B" as a length and one code unit, text "b" as a length and 6
  // bytes (the letter, CR and LF): the count is at offset 16, its low byte at 17.
  const size_t countAt = 2 + 2 + (2 + 2) + (2 + 6);
  ASSERT_EQ(bytes.substr(countAt, 2), std::string("\0\3", 2));
  bytes[countAt + 1] = 5;
  const std::string shortFile = folder.Write("short.dat", bytes);
  TTextSamples samples;
  samples.LoadFromFile(shortFile);
  EXPECT_EQ(Titles(samples), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(samples.ItemIndex(), 1);
  EXPECT_TRUE(messages.empty());

  // The second sample's text claims more bytes than are left: the first
  // sample stays and the damage is shown once, with the path.
  std::string damaged = ScriptFile(folder, {"file", "0", "A", "a", "A", "a", "B", "bbbb"});
  // Four bytes are two UTF-16 code units, taken off the end while the stored length stays as it
  // was.
  damaged.resize(damaged.size() - 4);
  const std::string damagedFile = folder.Write("damaged.dat", damaged);
  samples.LoadFromFile(damagedFile);
  // The same object held A, B and C before, so this also shows that a load replaces the old list.
  EXPECT_EQ(Titles(samples), std::vector<std::string>{"A"});
  EXPECT_EQ(messages, std::vector<std::string>{"The text samples file " + damagedFile + " is damaged."});

  // A missing file changes nothing.
  samples.LoadFromFile(folder.Path() + "/none.dat");
  EXPECT_EQ(samples.Count(), 1);
}

TEST_F(TextSamples, ItemIndexCopiesTheChosenSample) {
  TTextSamples samples;
  samples.RebuildTextSamples();
  samples.SetItemIndex(2);
  EXPECT_EQ(samples.CurrentTitle, "Pangrams");
  EXPECT_EQ(samples.CurrentText.size(), 5u);
  // Two negative values and 6, one past the last of the six built-in samples: each ends as -1 and
  // leaves the current title alone.
  for (int value : {-1, -7, 6}) {
    samples.SetItemIndex(value);
    EXPECT_EQ(samples.ItemIndex(), -1);
    EXPECT_EQ(samples.CurrentTitle, "Pangrams");
  }
  const TTextSamples copy(samples);
  // Changing the original after the copy shows that the two lists share no samples.
  samples.TextSample(0).Title = "Changed";
  EXPECT_EQ(copy.TextSample(0).Title, "Default");
  EXPECT_EQ(copy.CurrentTitle, "Pangrams");
}

}  // namespace
}  // namespace vc
