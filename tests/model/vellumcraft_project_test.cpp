// Project load and save: the round trip of a rich font through two saves
// (blocks, their order and packing, the Python reader's view), the atomic
// save (a failing block keeps the old file and leaves no temporary file;
// mode, symbolic links), the backup copy, the export-setting defaults and
// upgrade, dirty flags, names and the NOTE encodings.

#include "model/vellumcraft_project.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/oracle.h"
#include "../support/temp_folder.h"
#include "project_section_fixture.h"
#include "runtime/helpers_inifiles.h"
#include "runtime/streams_stream.h"
#include "vellumcraft_project_test_support.h"

namespace vc {
namespace {

using testing::FindBlock;
using testing::ReadProjectBlocks;
using testing::TProjectWithFont;

class VellumcraftProject : public ::testing::Test {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  std::string Path(const std::string& aName) const { return folder.Path() + "/" + aName; }

  testing::TTempFolder folder{"vc-project"};
};

// The META ini of a block without its "current" section.
std::string MetaWithoutCurrent(const testing::TBlockInfo& aBlock) {
  TMemIniFile ini;
  TBytesStream s(aBlock.Content);
  TMemIniFileHelper::LoadFromStream(ini, s);
  EXPECT_TRUE(ini.SectionExists("current"));
  EXPECT_TRUE(ini.SectionExists("initial"));
  ini.EraseSection("current");
  return ini.GetText();
}

TEST_F(VellumcraftProject, RoundTripKeepsEveryBlock) {
  TProjectWithFont first(Path("first.vlp"));
  testing::FillRichFont(*first.Font);
  first.Project->ExportSettings().WriteString("options.ttf", "path", "/home/me/fonts");
  first.Project->Grid().SetMinGridUnits(37);
  first.Project->Grid().SetSnapToGrid(true);
  EXPECT_TRUE(first.Project->IsDirty());
  int cleared = 0;
  first.Project->SetOnFontModifiedClearNeeded([&](TVellumcraftProject&) { ++cleared; });
  EXPECT_TRUE(first.Project->SaveToFile());
  EXPECT_EQ(cleared, 1);
  EXPECT_FALSE(first.Project->IsDirty());
  EXPECT_EQ(first.Project->State(), TVLProjectState::psSavedProject);

  TProjectWithFont second(Path("first.vlp"));
  second.Project->LoadFromFile();
  EXPECT_FALSE(second.Project->ProjectIsLoading());
  EXPECT_FALSE(second.Font->IsUpdating());
  EXPECT_EQ(second.Project->State(), TVLProjectState::psSavedProject);
  EXPECT_FALSE(second.Project->HasWarnings());
  EXPECT_EQ(second.Font->Count(), first.Font->Count());
  EXPECT_EQ(second.Project->ExportSettings().ReadString("options.ttf", "path", ""), "/home/me/fonts");
  EXPECT_EQ(second.Project->Grid().MinGridUnits(), 37);
  EXPECT_TRUE(second.Project->Grid().SnapToGrid());
  // Reading replaces content without marking anything modified.
  EXPECT_FALSE(second.Project->IsDirty());
  second.Project->SetFileName(Path("second.vlp"));
  second.Project->SaveToFile();

  const auto a = ReadProjectBlocks(Path("first.vlp"));
  const auto b = ReadProjectBlocks(Path("second.vlp"));
  for (const auto* blocks : {&a, &b}) {
    ASSERT_EQ(blocks->size(), 4u);
    std::vector<std::string> tags;
    for (const auto& block : *blocks) tags.push_back(block.Tag + (block.Packed ? "+" : "-"));
    EXPECT_EQ(tags, (std::vector<std::string>{"META+", "FONT+", "XPRT-", "PSET-"}));
  }
  for (const char* tag : {"FONT", "XPRT", "PSET"}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(testing::FirstDifference(FindBlock(a, tag)->Content, FindBlock(b, tag)->Content), -1)
        << testing::DifferenceContext(FindBlock(a, tag)->Content, FindBlock(b, tag)->Content);
  }
  EXPECT_EQ(MetaWithoutCurrent(*FindBlock(a, "META")), MetaWithoutCurrent(*FindBlock(b, "META")));
  // The XPRT block is the UTF-16 ini text.
  ASSERT_GE(FindBlock(a, "XPRT")->Content.size(), 2u);
  EXPECT_EQ(FindBlock(a, "XPRT")->Content[0], 0xFF);
  EXPECT_EQ(FindBlock(a, "XPRT")->Content[1], 0xFE);

  // The independent reader accepts the file and sees the same blocks.
  const testing::TOracleResult parsed = testing::RunOracle("model/oracle/vlp_reference.py", {"parse", Path("second.vlp")});
  ASSERT_EQ(parsed.Status, 0) << parsed.Output;
  for (const char* tag : {"\"META\"", "\"FONT\"", "\"XPRT\"", "\"PSET\""})
    EXPECT_NE(parsed.Output.find(tag), std::string::npos) << tag;
}

// A project written by a failing save: the block callback raises (here the
// progress report after the font block), the old file stays byte for byte,
// no temporary file is left, and the font gets its own progress handler
// back.
TEST_F(VellumcraftProject, FailingSaveKeepsThePreviousFile) {
  TProjectWithFont p(Path("keep.vlp"));
  testing::FillRichFont(*p.Font);
  p.Project->SaveToFile();
  const std::string before = testing::FileText(Path("keep.vlp"));
  ASSERT_FALSE(before.empty());

  int fontProgress = 0;
  p.Font->SetOnProgress([&](void*, const std::string&, int, bool) { ++fontProgress; });
  p.Project->SetOnProgress([](void*, const std::string& aActivity, int aPercent, bool) {
    if (aActivity == "Processing" && aPercent >= 5) throw EWriteException("disk on fire");
  });
  p.Project->ExportSettings().WriteString("options.ttf", "path", "changed");
  EXPECT_THROW(p.Project->SaveToFile(), EWriteException);
  EXPECT_EQ(testing::FileText(Path("keep.vlp")), before);
  EXPECT_EQ(testing::FolderEntries(folder.Path()), std::vector<std::string>{"keep.vlp"});
  EXPECT_TRUE(p.Project->IsDirty());
  ASSERT_TRUE(p.Font->OnProgress());
  p.Font->OnProgress()(nullptr, "x", 1, false);
  EXPECT_EQ(fontProgress, 1);

  // A target that cannot be written (a folder by that name): an error,
  // nothing left behind.
  ASSERT_EQ(mkdir(Path("dir.vlp").c_str(), 0700), 0);
  p.Project->SetOnProgress({});
  p.Project->SetFileName(Path("dir.vlp"));
  EXPECT_THROW(p.Project->SaveToFile(), Exception);
  EXPECT_EQ(testing::FolderEntries(folder.Path()), (std::vector<std::string>{"dir.vlp", "keep.vlp"}));
}

TEST_F(VellumcraftProject, SaveKeepsModeAndLinks) {
  TProjectWithFont p(Path("mode.vlp"));
  p.Font->Init(false, 0);
  // A new file gets the usual mode of new files, not the temporary file's.
  const mode_t mask = umask(022);
  umask(mask);
  p.Project->SaveToFile();
  struct stat st {};
  ASSERT_EQ(stat(Path("mode.vlp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
  // A replaced file keeps its mode.
  ASSERT_EQ(chmod(Path("mode.vlp").c_str(), 0640), 0);
  p.Project->SaveToFile();
  ASSERT_EQ(stat(Path("mode.vlp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A link (relative, through a second link) stays a link; its target is
  // written.
  ASSERT_EQ(mkdir(Path("real").c_str(), 0700), 0);
  ASSERT_EQ(symlink("real/target.vlp", Path("hop.vlp").c_str()), 0);
  ASSERT_EQ(symlink("hop.vlp", Path("link.vlp").c_str()), 0);
  p.Project->SetFileName(Path("link.vlp"));
  p.Project->SaveToFile();
  ASSERT_EQ(lstat(Path("link.vlp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat(Path("hop.vlp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadProjectBlocks(Path("real/target.vlp")).size(), 4u);
  // Saved again through the links: the target is replaced, the links stay.
  // (Sizes may differ by a few bytes: the META block holds the save time.)
  ASSERT_EQ(truncate(Path("real/target.vlp").c_str(), 0), 0);
  p.Project->SaveToFile();
  ASSERT_EQ(lstat(Path("link.vlp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadProjectBlocks(Path("link.vlp")).size(), 4u);
  EXPECT_EQ(testing::FolderEntries(Path("real")), std::vector<std::string>{"target.vlp"});
}

TEST_F(VellumcraftProject, BackupIsACopy) {
  TProjectWithFont p(Path("b.project.vlp"));
  p.Font->Init(false, 0);
  p.Project->CreateBackup();  // nothing to back up yet
  EXPECT_TRUE(testing::FolderEntries(folder.Path()).empty());
  p.Project->SaveToFile();
  folder.Write("b.project.bck", std::string("an older backup"));
  p.Project->CreateBackup();
  EXPECT_EQ(testing::FileText(Path("b.project.bck")), testing::FileText(Path("b.project.vlp")));
  EXPECT_EQ(testing::FolderEntries(folder.Path()), (std::vector<std::string>{"b.project.bck", "b.project.vlp"}));
}

TEST_F(VellumcraftProject, ExportSettingsDefaultsDirtAndUpgrade) {
  TVellumcraftProject project;
  EXPECT_FALSE(project.IsDirty());
  TMemIniFileEx& ini = project.ExportSettings();
  EXPECT_EQ(ini.ReadInteger("options.ttf", "psnames", -1), 1);
  EXPECT_EQ(ini.ReadInteger("options.woff", "psnames", -1), 0);
  EXPECT_EQ(ini.ReadInteger("options.woff", "hinting", -1), 2);
  EXPECT_EQ(project.OpenContours(), TOpenContours::ocExclude);
  EXPECT_TRUE(project.ShowCompatibility().Contains(TCompatibilityOption::copOffset));
  EXPECT_FALSE(project.ShowCompatibility().Contains(TCompatibilityOption::copVisible));
  ini.WriteString("temp", "x", "1");
  EXPECT_FALSE(project.IsDirty());
  ini.WriteInteger("options.ttf", "opencontours", 3);
  EXPECT_TRUE(project.IsDirty());
  EXPECT_EQ(project.OpenContours(), TOpenContours::ocDoubleStroke);
  ini.WriteInteger("options.ttf", "opencontours", 9);
  EXPECT_EQ(project.OpenContours(), TOpenContours::ocExclude);
  project.ClearDirtyAfterLoad();
  EXPECT_FALSE(project.IsDirty());
  project.FontDirtyChanged(true);
  EXPECT_TRUE(project.IsDirty());
  project.FontDirtyChanged(false);
  EXPECT_FALSE(project.IsDirty());

  struct TCase {
    std::string Path, Folder;
  };
  for (const TCase& c : std::vector<TCase>{{"C:\\fonts\\a.ttf", "C:\\fonts"},
                                           {"/home/me/a.ttf", "/home/me"},
                                           {"C:\\a.ttf", "C:\\"},
                                           {"/a.ttf", "/"},
                                           {"a.ttf", ""},
                                           {"D:\\x/y\\z.otf", "D:\\x/y"}}) {
    ini.WriteString("options.ttf", "path", c.Path);
    ini.WriteString("options.woff", "path", c.Path);
    ini.WriteInteger("options.ttf", "components", 4);
    project.UpgradeExportSettings();
    EXPECT_EQ(ini.ReadString("options.ttf", "path", "?"), c.Folder) << c.Path;
    EXPECT_EQ(ini.ReadString("options.woff", "path", "?"), c.Folder) << c.Path;
  }
  EXPECT_EQ(ini.ReadInteger("options.ttf", "components", -1), 2);
  EXPECT_EQ(ini.ReadInteger("options.woff", "contours", -1), 0);
  EXPECT_EQ(ini.ReadInteger("options.woff", "files", -1), 0);
  // An empty path stays empty (and is not written).
  ini.EraseSection("options.woff");
  project.UpgradeExportSettings();
  EXPECT_FALSE(ini.ValueExists("options.woff", "path"));
}

TEST_F(VellumcraftProject, NameAndFileName) {
  TVellumcraftProject project;
  std::vector<std::string> names;
  project.SetOnNameChange([&](void*, const std::string& aName) { names.push_back(aName); });
  project.SetFileName("/work/Sans.vlp");
  project.SetFileName("/work/Sans.vlp");
  EXPECT_EQ(names, std::vector<std::string>{"/work/Sans.vlp"});
  project.SetState(TVLProjectState::psSavedProject);
  EXPECT_EQ(project.Name(), "Sans");
  project.SetFileName("/work/Sans.ttf");
  project.SetState(TVLProjectState::psProjectFromFont);
  EXPECT_EQ(project.Name(), "Sans.ttf");
  project.SetState(TVLProjectState::psProjectFromIges);
  EXPECT_EQ(project.Name(), "New Font Project");
  project.SetState(TVLProjectState::psNewProject);
  project.SetFileName("/my.fonts/Untitled");
  EXPECT_EQ(project.Name(), "Untitled");
}

TEST_F(VellumcraftProject, NoteEncodings) {
  struct TCase {
    std::vector<uint8_t> Bytes;
    std::vector<std::string> Lines;
  };
  const std::vector<TCase> cases{
      {{'a', 0xE9, '\r', '\n', 0x80, '\n', '\n', 'z'}, {"a\xC3\xA9", "\xE2\x82\xAC", "", "z"}},  // cp1252
      {{0xEF, 0xBB, 0xBF, 'x', 0xC3, 0xA9, '\r', 'y', '\r', '\n'}, {"x\xC3\xA9", "y"}},        // UTF-8
      {{0xEF, 0xBB, 0xBF, 0xFF, 'q'}, {"\xEF\xBF\xBDq"}},                                    // broken UTF-8
      {{0xFF, 0xFE, 'h', 0, 0xAC, 0x20, '\n', 0, 'i', 0}, {"h\xE2\x82\xAC", "i"}},          // UTF-16 LE
      {{0xFE, 0xFF, 0, 'h', 0xD8, 0x00, 0, '\n'}, {"h\xEF\xBF\xBD"}},                      // UTF-16 BE, lone surrogate
      {{}, {}},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(TVellumcraftProject::DecodeNoteLines(cases[i].Bytes), cases[i].Lines) << i;
}

TEST_F(VellumcraftProject, LoadErrors) {
  TProjectWithFont p(Path("missing.vlp"));
  EXPECT_THROW(p.Project->LoadFromFile(), Exception);
  EXPECT_FALSE(p.Project->ProjectIsLoading());
  // A container without FONT block.
  {
    TVellumcraftProjectFile file;
    TBytesStream note(std::string("hello"));
    file.AddFileFromStream(TBlockTagRec("NOTE"), note);
    file.SaveToFile(Path("nofont.vlp"));
    file.Close();
  }
  p.Project->SetFileName(Path("nofont.vlp"));
  try {
    p.Project->LoadFromFile();
    ADD_FAILURE() << "loaded";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Project does not contain a valid font!");
  }
  EXPECT_FALSE(p.Project->ProjectIsLoading());
  EXPECT_FALSE(p.Font->IsUpdating());
  // No font container to load into or save from.
  TVellumcraftProject bare;
  bare.SetFileName(Path("nofont.vlp"));
  EXPECT_THROW(bare.LoadFromFile(), Exception);
  EXPECT_THROW(bare.SaveToFile(), Exception);
}

}  // namespace
}  // namespace vc
