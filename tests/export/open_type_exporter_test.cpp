// The sfnt assembly and the output step of the font exporter: real fonts'
// tables written again must pass fontTools' checksum checks and
// ots-sanitize byte for byte; the offset table, the records, padding,
// checksums and the table order on small fixtures; the existing-file
// policy, aborts at every check, and hinting through a fake ttfautohint.

#include "export/open_type_exporter.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_test_support.h"
#include "platform/file_io.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_garbagecollector.h"
#include "fake_hinter_program.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/table_font_files.h"
#include "tables/font_table_registry.h"
#include "tables/table_var_streams.h"
#include "tables/var_exporter.h"
#include "tables/var_fixture_font.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "support/requires.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

// One font with TrueType outlines and one with CFF outlines, so both settings of ExportAsCFF meet
// a real file.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";

std::string ReadFile(const std::string& aPath) {
  std::string bytes;
  platform::ReadFileBytes(aPath, bytes);
  return bytes;
}

// Reads n bytes, at most four, as one big-endian number: bytes 00 05 with n = 2 give 5. The at()
// call throws past the end, so a font that came out too short fails the test instead of yielding a
// stray number.
uint32_t BE(const std::string& b, size_t at, int n = 4) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(b.at(at + size_t(i)));
  return v;
}

// Adds the file up as big-endian 32-bit words modulo 2^32, as sfnt checksums do. A tail of one to
// three bytes is left out, which doesn't matter for fonts padded to a multiple of four.
uint32_t WholeSum(const std::string& aFont) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 4 <= aFont.size(); i += 4) sum += BE(aFont, i);
  return sum;
}

void AddRawTable(TFontTables& aTables, const std::string& aTag, const std::string& aBytes) {
  auto table = std::make_unique<TStreamTable>(TTag(aTag));
  if (!aBytes.empty()) table->MemoryStream().WriteBuffer(aBytes.data(), int64_t(aBytes.size()));
  aTables.Add(std::move(table));
}

// Gives each test an exporter over an empty font, with settings, temporary and output folders of
// its own. Tests change options after SetUp and expect the next export to follow, so the exporter
// has to read this member and not an early copy. font and options are declared before exporter
// because members are destroyed in reverse order.
class OpenTypeExporter : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
    // The old value is copied before TMPDIR is replaced. With TMPDIR pointing at a private folder,
    // TempEntries counts just what an export left behind.
    if (const char* t = std::getenv("TMPDIR")) oldTemp = t;
    setenv("TMPDIR", temp.Path().c_str(), 1);
    exporter = std::make_unique<TOpenTypeExporter>(font, options, nullptr);
    exporter->SetOnProgress([this](TOpenTypeExporter*, const std::string& aActivity, int aPercent, bool) {
      progress.push_back(aPercent);
      activities.push_back(aActivity);
      // The report is counted before the comparison, so abortAt = 1 aborts within the first
      // report; -1 turns this off.
      if (abortAt >= 0 && int(progress.size()) == abortAt) exporter->Abort();
    });
  }
  void TearDown() override {
    if (oldTemp) {
      setenv("TMPDIR", oldTemp->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  // The tables of a font file as raw table objects.
  void LoadTables(const std::string& aFont) {
    for (const auto& [tag, bytes] : testing::ReadFontTables(aFont)) AddRawTable(exporter->FontTables(), tag, bytes);
  }
  // Assembles into memory and returns the font's bytes alone. With aAt > 0 that many 0xAB bytes
  // come first and are cut off again, so a caller can show that offsets and padding count from the
  // start of the font, not of the stream. The stream must also be left at its end.
  std::string Assemble(int64_t aAt = 0) {
    TMemoryStream stream;
    const std::vector<uint8_t> lead(size_t(aAt), 0xAB);
    if (aAt > 0) stream.WriteBuffer(lead.data(), aAt);
    exporter->SaveTablesToStream(stream);
    EXPECT_EQ(stream.Position(), stream.Size());
    return std::string(reinterpret_cast<const char*>(stream.Memory()) + aAt, size_t(stream.Size() - aAt));
  }
  void WriteOrderFile(const std::string& aName, const std::string& aText) {
    const std::string folder = TSystemUtils::GetSettingsFolder();
    fs::create_directories(folder);
    std::ofstream(folder + "/" + aName) << aText;
  }
  // The files left in the private temporary folder.
  int TempEntries() const {
    int n = 0;
    for (auto it = fs::recursive_directory_iterator(temp.Path()); it != fs::recursive_directory_iterator(); ++it) ++n;
    return n;
  }

  testing::TTempFolder home{"vc-export-home"};
  testing::TTempFolder temp{"vc-export-tmp"};
  testing::TTempFolder out{"vc-export-out"};
  TFontContainer font;
  TCustomTTFExportOptions options;
  std::unique_ptr<TOpenTypeExporter> exporter;
  std::vector<int> progress;
  std::vector<std::string> activities;
  int abortAt = -1;
  std::optional<std::string> oldTemp;
};

TEST_F(OpenTypeExporter, RealFontsAssembleToFilesThatToolsAccept) {
  for (const char* path : {kDejaVu, kCantarell}) {
    if (!::vc::testing::Installed(path)) continue;
    SCOPED_TRACE(path);
    // Both rounds share the exporter; without this the second font would get the first one's
    // tables as well.
    exporter->FontTables().Clear();
    LoadTables(path);
    options.ExportAsCFF = std::string(path) == kCantarell;
    exporter->SetVersion(BE(ReadFile(path), 0));
    const std::string font = Assemble();
    // The adjustment field in head is chosen to bring the whole file to this constant, so the sum
    // comes out right only if it was computed over the final bytes, records and padding included.
    EXPECT_EQ(WholeSum(font), 0xB1B0AFBAu);
    // Thirteen is no multiple of four, so padding counted from the stream's start would move the
    // tables and change the bytes.
    EXPECT_EQ(Assemble(13), font) << "written at position 13";
    const std::string file = out.Write(fs::path(path).filename().string(), font);
    const auto check = testing::RunOracle("export/oracle/sfnt_check.py", {file, path});
    EXPECT_EQ(check.Status, 0);
    EXPECT_EQ(check.Output, "ok\n");
  }
}

TEST_F(OpenTypeExporter, AVariableFontWithOurVariationTablesPassesTheTools) {
  TVariationAxis *wght = nullptr, *wdth = nullptr;
  TFontContainer model;
  // Sets the two axis pointers that the STAT step below needs, so it has to come first.
  testing::AddVarFixtureAxes(model, wght, wdth);
  testing::AddVarFixtureGlyphs(model);
  testing::AddVarFixtureStat(model, wght, wdth);
  TVarExporter writer(model);
  const std::pair<const char*, void (TVarExporter::*)(TStream&)> ours[] = {
      {"fvar", &TVarExporter::SaveToStreamFvar}, {"avar", &TVarExporter::SaveToStreamAvar},
      {"gvar", &TVarExporter::SaveToStreamGvar}, {"HVAR", &TVarExporter::SaveToStreamHVAR},
      {"MVAR", &TVarExporter::SaveToStreamMVAR}, {"STAT", &TVarExporter::SaveToStreamSTAT}};
  std::string replaced;
  for (const auto& [tag, save] : ours) {
    // Made through the registry instead of AddRawTable, so the exporter gets the class registered
    // for the tag; FontTableGvar below must find one. The cast needs these tags to be registered
    // with stream tables.
    auto table = CreateFontTableByTag(tag);
    (writer.*save)(static_cast<TStreamTable&>(*table).MemoryStream());
    exporter->FontTables().Add(std::move(table));
    replaced += (replaced.empty() ? "" : ",") + std::string(tag);
  }
  // The remaining tables come from the fixture file. Tags already present are passed over, or the
  // font would carry two fvar tables, for instance.
  for (const auto& [tag, bytes] : testing::ReadFontTables(testing::VarFixturePath()))
    if (!exporter->FontTables().TableByName(TTag(tag))) AddRawTable(exporter->FontTables(), tag, bytes);
  ASSERT_NE(exporter->FontTableGvar(), nullptr);
  const std::string file = out.Write("variable.ttf", Assemble());
  const auto check = testing::RunOracle("export/oracle/sfnt_check.py", {file, testing::VarFixturePath(), replaced});
  EXPECT_EQ(check.Status, 0);
  EXPECT_EQ(check.Output, "ok\n");
}

TEST_F(OpenTypeExporter, OffsetTableSearchFields) {
  // SearchRange is 16 times the largest power of two not above the table count, EntrySelector that
  // power's exponent, RangeShift what is left of the records. For five tables: 4 * 16 = 64,
  // exponent 2, 5 * 16 - 64 = 16. With no tables there is no such power, and the three fields are
  // zero.
  struct TCase {
    int Tables;
    uint16_t SearchRange, EntrySelector, RangeShift;
  } cases[] = {{0, 0, 0, 0}, {1, 16, 0, 0}, {5, 64, 2, 16}, {16, 256, 4, 0}};
  for (const TCase& c : cases) {
    exporter->FontTables().Clear();
    for (int i = 0; i < c.Tables; ++i) AddRawTable(exporter->FontTables(), "t" + std::to_string(100 + i), "abcd");
    const std::string font = Assemble();
    EXPECT_EQ(BE(font, 4, 2), uint32_t(c.Tables));
    EXPECT_EQ(BE(font, 6, 2), c.SearchRange) << c.Tables;
    EXPECT_EQ(BE(font, 8, 2), c.EntrySelector) << c.Tables;
    EXPECT_EQ(BE(font, 10, 2), c.RangeShift) << c.Tables;
    // 12 bytes of header, then a 16-byte record and 4 bytes of data per table; five tables give
    // 112. Data of exactly four bytes gets no padding.
    EXPECT_EQ(font.size(), 12u + 20u * c.Tables);
  }
}

TEST_F(OpenTypeExporter, ShortTablesArePaddedAndSummedWithTheirFill) {
  // Added against the tag order, so the order found below can't come from the order of adding.
  AddRawTable(exporter->FontTables(), "zzz7", std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
  AddRawTable(exporter->FontTables(), "aaa1", "\x10");
  const std::string font = Assemble();
  // Records in tag order: aaa1 then zzz7; data in container order too.
  EXPECT_EQ(BE(font, 12), 0x61616131u);
  // The data starts after the header and two records, 12 + 2 * 16 = 44. The recorded length stays
  // 1, without the fill, while the checksum takes the byte as the word 0x10000000.
  EXPECT_EQ(BE(font, 12 + 8), 44u);
  EXPECT_EQ(BE(font, 12 + 12), 1u);
  EXPECT_EQ(BE(font, 12 + 4), 0x10000000u);
  // The byte at 44 is filled up to 48, where the second table begins. Its seven bytes sum as two
  // words, the second with a zero at its end, 0x06080A04 in total. They end at 55, so one fill
  // byte brings the file to 56.
  EXPECT_EQ(BE(font, 28 + 8), 48u);
  EXPECT_EQ(BE(font, 28 + 12), 7u);
  EXPECT_EQ(BE(font, 28 + 4), 0x01020304u + 0x05060700u);
  EXPECT_EQ(font.size(), 56u);
  EXPECT_EQ(font.substr(45, 3), std::string(3, '\0'));
  EXPECT_EQ(font.substr(55, 1), std::string(1, '\0'));
}

TEST_F(OpenTypeExporter, DirectoryInTagOrderDataInTheOrderFilesOrder) {
  // The comment line is skipped, and the empty line stands for a blank tag that matches no table
  // here. cvt has three letters and is widened to a full tag with a space.
  WriteOrderFile("TableOffsetOrder.txt", "; data order\nglyf\n\ncvt\n");
  // The content is the four-byte tag itself, so no table is empty and no two share an offset,
  // which the map keyed by offset relies on.
  for (const char* tag : {"cmap", "OS/2", "GDEF", "CFF ", "cvt ", "glyf"}) AddRawTable(exporter->FontTables(), tag, tag);
  const std::string font = Assemble();
  std::vector<std::string> directory;
  std::map<uint32_t, std::string> byOffset;
  for (int i = 0; i < 6; ++i) {
    const std::string tag = font.substr(12 + 16 * size_t(i), 4);
    directory.push_back(tag);
    byOffset[BE(font, 12 + 16 * size_t(i) + 8)] = tag;
  }
  EXPECT_EQ(directory, (std::vector<std::string>{"CFF ", "GDEF", "OS/2", "cmap", "cvt ", "glyf"}));
  std::vector<std::string> data;
  for (const auto& [offset, tag] : byOffset) data.push_back(tag);
  // Tables named in the order file lead, in its order; the others follow in tag order, capitals
  // before small letters.
  EXPECT_EQ(data, (std::vector<std::string>{"glyf", "cvt ", "CFF ", "GDEF", "OS/2", "cmap"}));
  // A line starting with ; is dropped, an empty one becomes four spaces, shorter tags are filled
  // with spaces and longer ones cut to four characters.
  EXPECT_EQ(TOpenTypeExporter::ParseTableOrder({";x", "glyf", "", "cvt", "toolong"}),
            (std::vector<std::string>{"glyf", "    ", "cvt ", "tool"}));
  // Without an order file the built-in lists hold.
  fs::remove(TSystemUtils::GetSettingsFolder() + "/TableOffsetOrder.txt");
  EXPECT_EQ(TOpenTypeExporter::PreferredTableOrder(true).at(7), "CFF ");
  EXPECT_EQ(TOpenTypeExporter::PreferredTableOrder(false).size(), 20u);
}

TEST_F(OpenTypeExporter, ProgressOfOneFileAndOfTheSecondOfThree) {
  for (const char* tag : {"aaaa", "bbbb", "cccc"}) AddRawTable(exporter->FontTables(), tag, tag);
  Assemble();
  // The assembly ends at 90; what SaveFontToFile does afterwards reports above that, as the 91, 99
  // and 100 in the hinting test show.
  EXPECT_EQ(progress, (std::vector<int>{67, 68, 70, 71, 74, 77, 80, 90}));
  progress.clear();
  // Three files, the second one by zero-based index. The finished file counts 100, so 67 becomes
  // (67 + 100) / 3 = 55 and 90 becomes 63 in whole numbers.
  exporter->SetExportCount(3, 1);
  Assemble();
  EXPECT_EQ(progress.front(), (67 + 100) / 3);
  EXPECT_EQ(progress.back(), (90 + 100) / 3);
}

class OpenTypeExporterFiles : public OpenTypeExporter {
protected:
  void SetUp() override {
    OpenTypeExporter::SetUp();
    // head takes 54 bytes in a real font, enough to hold the adjustment field, so the whole-file
    // sum can be checked although the content is filler.
    for (const char* tag : {"head", "name"}) AddRawTable(exporter->FontTables(), tag, std::string(54, 'x'));
    target = out.Path() + "/Font-Regular.ttf";
  }
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string target;
};

TEST_F(OpenTypeExporterFiles, ExistingFilePolicies) {
  struct TCase {
    TExistingFileAction Action;
    bool FromProject, Confirmed;
    std::string Written;                 // the path written, "" when skipped
    std::vector<std::string> Files;      // the folder afterwards
    std::string OldContentAt;            // where the old file's bytes are
  } cases[] = {
      {TExistingFileAction::efaSkip, false, false, "", {"Font-Regular.ttf"}, "Font-Regular.ttf"},
      {TExistingFileAction::efaOverwrite, false, false, "Font-Regular.ttf", {"Font-Regular.ttf"}, ""},
      {TExistingFileAction::efaRenameExisting, false, false, "Font-Regular.ttf",
       {"Font-Regular(1).ttf", "Font-Regular.ttf"}, "Font-Regular(1).ttf"},
      {TExistingFileAction::efaForceUnique, false, false, "Font-Regular(1).ttf",
       {"Font-Regular(1).ttf", "Font-Regular.ttf"}, "Font-Regular.ttf"},
      // A project's overwrite acts as a rename until the folder is confirmed.
      {TExistingFileAction::efaOverwrite, true, false, "Font-Regular.ttf",
       {"Font-Regular(1).ttf", "Font-Regular.ttf"}, "Font-Regular(1).ttf"},
      {TExistingFileAction::efaOverwrite, true, true, "Font-Regular.ttf", {"Font-Regular.ttf"}, ""},
  };
  for (const TCase& c : cases) {
    // FolderFiles returns a finished list, so removing files doesn't disturb the walk. Without the
    // clearing, a renamed copy from one case would still be there in the next.
    for (const std::string& name : FolderFiles()) fs::remove(out.Path() + "/" + name);
    out.Write("Font-Regular.ttf", std::string("old font"));
    options.ExistingFiles = c.Action;
    options.FromProject = c.FromProject;
    // The confirmation isn't taken back between cases, so the confirmed row has to stay after the
    // unconfirmed one.
    if (c.Confirmed) ConfirmExportFolder(out.Path());
    const std::string written = exporter->SaveFontToFile(target);
    EXPECT_EQ(written, c.Written.empty() ? "" : out.Path() + "/" + c.Written) << int(c.Action);
    EXPECT_EQ(FolderFiles(), c.Files) << int(c.Action);
    if (!c.OldContentAt.empty()) {
      EXPECT_EQ(ReadFile(out.Path() + "/" + c.OldContentAt), "old font");
    }
    if (!written.empty()) {
      EXPECT_EQ(WholeSum(ReadFile(written)), 0xB1B0AFBAu);
      // perms::all masks the mode down to the nine access bits; the result has to be 0644, so
      // other users can read the font as well.
      EXPECT_EQ(fs::status(written).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    }
  }
  EXPECT_EQ(TempEntries(), 0);
}

TEST_F(OpenTypeExporterFiles, AnInstalledFontIsNotRenamed) {
  // fontconfig sees the output folder as a font folder.
  const std::string config = home.Write("fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + out.Path() +
                                                          "</dir><cachedir>" + home.Path() +
                                                          "/fc-cache</cachedir></fontconfig>");
  // Makes fontconfig read this configuration in place of the system's, with its cache in the
  // private home. The path takes effect when the library loads its configuration again.
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  FcInitReinitialize();
  // A real font is needed, since fontconfig lists just the files it can read as fonts.
  const std::string original = ReadFile(kDejaVu);
  out.Write("Font-Regular.ttf", original);
  // Loaded again now that the file exists; the first pass saw an empty folder.
  FcInitReinitialize();
  ASSERT_TRUE(IsInstalledFontFile(target));
  EXPECT_FALSE(IsInstalledFontFile(out.Path() + "/Other.ttf"));
  options.ExistingFiles = TExistingFileAction::efaRenameExisting;
  // Written as try and catch instead of EXPECT_THROW because the full message, with its CRLF
  // breaks and the path, is compared.
  try {
    exporter->SaveFontToFile(target);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "You can't rename a font file that is currently installed. Uninstall the currently installed "
              "file\r\n\r\n\"" + target + "\"\r\n\r\nor try to save the font file under a different name.");
  }
  EXPECT_EQ(ReadFile(target), original);
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"Font-Regular.ttf"}));
}

TEST_F(OpenTypeExporterFiles, AnAbortAtAnyCheckLeavesTheTargetAlone) {
  // Hinting is on so that the reports around the external program are among the points aborted at.
  options.IncludeHinting = TTTFETriStateValue::tsvAlways;
  options.ExistingFiles = TExistingFileAction::efaOverwrite;
  testing::TFakeHinterProgram hinter(home.Path(), "ttfautohint");
  // An undisturbed run comes first: its number of reports is the bound of the loop, which then
  // aborts at report 1, 2 and so on.
  exporter->SaveFontToFile(target);
  const size_t reports = progress.size();
  ASSERT_GT(reports, 8u);
  for (int k = 1; k <= int(reports); ++k) {
    out.Write("Font-Regular.ttf", std::string("old font"));
    // A new exporter starts without the last round's abort. Tables and callback belonged to the
    // old object and have to be set up again.
    exporter = std::make_unique<TOpenTypeExporter>(font, options, nullptr);
    for (const char* tag : {"head", "name"}) AddRawTable(exporter->FontTables(), tag, std::string(54, 'x'));
    progress.clear();
    abortAt = k;
    exporter->SetOnProgress([this](TOpenTypeExporter*, const std::string&, int aPercent, bool) {
      progress.push_back(aPercent);
      if (int(progress.size()) == abortAt) exporter->Abort();
    });
    // Up to the last report but one, an abort must throw and leave the old bytes in place.
    if (k < int(reports)) {
      EXPECT_THROW(exporter->SaveFontToFile(target), ETTFExportAborted) << k;
      EXPECT_EQ(ReadFile(target), "old font") << k;
    } else {
      exporter->SaveFontToFile(target);  // the last report follows the write
    }
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"Font-Regular.ttf"})) << k;
    EXPECT_EQ(TempEntries(), 0) << k;
  }
}

TEST_F(OpenTypeExporterFiles, HintingRunsTheHintingProgram) {
  testing::TFakeHinterProgram hinter(home.Path(), "ttfautohint");
  // Rows without tsvAlways expect no run for this font. A hinter that fails or can't be found
  // doesn't cost the export: the font is written unhinted, and DidHintingFail and HintErrorMsg
  // tell of the failure.
  struct TCase {
    TTTFETriStateValue Hinting;
    const char* Mode;
    size_t Runs;
    bool Hinted, Failed;
    std::string Message;
  } cases[] = {
      {TTTFETriStateValue::tsvAlways, "ttfautohint", 1, true, false, ""},
      {TTTFETriStateValue::tsvAlways, "fail", 1, false, true, "x"},
      {TTTFETriStateValue::tsvAlways, "missing", 0, false, true, "ttfautohint not found"},
      {TTTFETriStateValue::tsvHVF, "ttfautohint", 0, false, false, ""},
      {TTTFETriStateValue::tsvDefault, "ttfautohint", 0, false, false, ""},
  };
  for (const TCase& c : cases) {
    hinter.ClearRuns();
    hinter.SetMode(c.Mode);
    // Copied into a string, since a later setenv may invalidate the pointer getenv returned.
    const std::string path = std::getenv("PATH");
    if (std::string(c.Mode) == "missing") setenv("PATH", (home.Path() + "/nothing-here").c_str(), 1);
    options.IncludeHinting = c.Hinting;
    options.ExistingFiles = TExistingFileAction::efaOverwrite;
    progress.clear();
    exporter->SaveFontToFile(target);
    // Restored before the checks, as a failed ASSERT leaves the function at once.
    setenv("PATH", path.c_str(), 1);
    const std::string written = ReadFile(target);
    const auto runs = hinter.Runs();
    ASSERT_EQ(runs.size(), c.Runs) << c.Mode << int(c.Hinting);
    // The fake marks its output with these eight bytes at the end. The length test comes first
    // because size() - 8 would wrap round for a shorter file.
    EXPECT_EQ(written.size() > 8 && written.substr(written.size() - 8) == "HINTED!!", c.Hinted) << c.Mode;
    // The rows share one exporter, so the rows without failure after the missing one also show
    // that this state is reset for a new export.
    EXPECT_EQ(exporter->DidHintingFail(), c.Failed) << c.Mode;
    EXPECT_EQ(exporter->HintErrorMsg(), c.Message) << c.Mode;
    if (std::string(c.Mode) == "missing") {
      // No process ran, so there is no exit code to report, and this value takes its place.
      EXPECT_EQ(exporter->HintExitCode(), 0xFFFFFFFFu);
    }
    if (c.Runs > 0) {
      // The working copy has no glyph for U+006F: hinted as a symbol font,
      // the settings' parameters after it, the two files last.
      const std::vector<std::string>& args = runs[0];
      ASSERT_EQ(args.size(), 11u);
      EXPECT_EQ(args[0], "--symbol");
      EXPECT_EQ(args[1], "--verbose");
      EXPECT_EQ(ReadFile(args[9]), written.substr(0, ReadFile(args[9]).size()));
      EXPECT_EQ(progress.back(), 100);
    }
    if (c.Hinted) {
      // ttfautohint's progress never completes a percentage: only the end
      // reports, 91 + 8 * 100%.
      const auto at91 = std::find(progress.begin(), progress.end(), 91);
      // Reports before 91 come from the assembly, so the comparison starts at that entry, which
      // therefore has to exist.
      ASSERT_NE(at91, progress.end());
      EXPECT_EQ(std::vector<int>(at91, progress.end()), (std::vector<int>{91, 99, 100}));
    }
    EXPECT_EQ(TempEntries(), 0);
  }
  // CFF outlines are never hinted.
  hinter.ClearRuns();
  hinter.SetMode("ttfautohint");
  // Hinting is asked for and the fake would work, so the CFF switch alone must keep the program
  // from being started.
  options.IncludeHinting = TTTFETriStateValue::tsvAlways;
  options.ExportAsCFF = true;
  exporter->SaveFontToFile(out.Path() + "/Font-Regular.otf");
  EXPECT_EQ(hinter.Runs().size(), 0u);
}

TEST_F(OpenTypeExporterFiles, AbortDuringTheHintingWaitStopsTheProgram) {
  testing::TFakeHinterProgram hinter(home.Path(), "sleep");
  options.IncludeHinting = TTTFETriStateValue::tsvAlways;
  out.Write("Font-Regular.ttf", std::string("old font"));
  // The abort comes from a second thread because the exporting one is busy waiting for the
  // program. A recorded run is the sign that the program has started, so the abort can't land in
  // an earlier step.
  std::thread aborter([&] {
    while (hinter.Runs().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    exporter->Abort();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(exporter->SaveFontToFile(target), ETTFExportAborted);
  // The lambda holds locals by reference, so the thread has to end before they do.
  aborter.join();
  // The sleeping program was stopped, not waited for.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
  EXPECT_EQ(ReadFile(target), "old font");
  EXPECT_EQ(TempEntries(), 0);
}

// A web destination writes the web fonts WOFFVersions asks for beside each
// other, in place of the font file, and leaves no temporary file.
TEST_F(OpenTypeExporter, WebDestinationWritesTheAskedWebFonts) {
  LoadTables(kDejaVu);
  exporter->SetVersion(0x00010000);
  options.FontDestination = TFontDestination::fdWeb;
  struct TCase {
    // 0 asks for both formats, 1 for WOFF alone, 2 for WOFF2 alone.
    int32_t Versions;
    std::vector<std::string> Files;
  } cases[] = {{0, {"DejaVuSans.woff", "DejaVuSans.woff2"}}, {1, {"DejaVuSans.woff"}}, {2, {"DejaVuSans.woff2"}}};
  for (const TCase& c : cases) {
    options.WOFFVersions = c.Versions;
    const std::string folder = out.Path() + "/v" + std::to_string(c.Versions);
    fs::create_directories(folder);
    const std::string written = exporter->SaveFontToFile(folder + "/DejaVuSans.ttf");
    // The returned path is that of the last file in the row: with both formats, the .woff2 one.
    // The .ttf name passed in just supplies folder and stem.
    EXPECT_EQ(written, folder + "/" + c.Files.back());
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.Files);
    // The last character of the name picks the expected signature, wOF2 or wOFF.
    for (const std::string& f : files) EXPECT_EQ(BE(ReadFile(folder + "/" + f), 0), f.back() == '2' ? 0x774F4632u : 0x774F4646u);
    EXPECT_EQ(TempEntries(), 0);
  }
}

TEST(OpenTypeExporterNames, DefaultFileNames) {
  // Spaces go, and so does a hyphen in the family, which leaves one hyphen between family and
  // style. An empty family becomes Font, a blank style Regular. A null Expected marks names with
  // path parts, which are checked for their slashes alone.
  struct TCase {
    const char *Family, *Style, *Extension, *Expected;
  } cases[] = {
      {"My Font", "Semi Bold", ".ttf", "/f/MyFont-SemiBold.ttf"},
      {"", "Bold", ".otf", "/f/Font-Bold.otf"},
      {"Sans-Serif", " ", ".ttf", "/f/SansSerif-Regular.ttf"},
      {"../../etc/x", "a/b", ".ttf", nullptr},
  };
  for (const TCase& c : cases) {
    const std::string name = TOpenTypeExporter::DefaultFileName("/f/", c.Family, c.Style, c.Extension);
    if (c.Expected) {
      EXPECT_EQ(name, c.Expected);
    } else {
      // Index 2 is the slash that closes /f/; a later one would mean that a separator from the
      // names survived.
      EXPECT_EQ(name.rfind('/'), 2u) << name;  // nothing leaves the folder
    }
  }
  EXPECT_EQ(TOpenTypeExporter::DefaultFileName("/f", "A", "B", ".ttf"), "/f/A-B.ttf");
}

TEST(OpenTypeExporterNames, DefaultStyleNames) {
  TGarbageCollector::SetActive(false);
  TFontContainer font;
  TVariationAxis* wght = font.VariationAxes().AddVariationAxis(-1);
  wght->InitByTag("wght");
  wght->minValue = 100, wght->defaultValue = 400, wght->maxValue = 900;
  font.VariationAxes().RebuildIds();
  font.ForceDefaultInstance();
  TFontMaster* regular = font.FontMasters().DefaultMaster();
  regular->SetName("Regular Master");
  TFontMaster* bold = font.FontMasters().AddMasterAt(TVarTuple{1}, false);
  bold->SetName("Bold Master");
  TVarInstance* named = font.VarInstances().AddInstance();
  named->Coordinates = TVarCoordinates{900};
  named->StyleName.SetDefaultName("Black");
  font.VarInstances().Items(0).StyleName.SetDefaultName("Book");
  // Puts the master at the same place as the Black instance, the upper end of the axis.
  bold->Coordinates() = TVarCoordinates{900};
  // With the same bold master the export kind decides the name: a fixed VF, the master's own name,
  // the first instance's name, or the name of the instance at the master's coordinates, here 900.
  EXPECT_EQ(TOpenTypeExporter::DefaultStyleName(font, TExportVar::evVariable, bold), "VF");
  EXPECT_EQ(TOpenTypeExporter::DefaultStyleName(font, TExportVar::evAllMasters, bold), "Bold Master");
  EXPECT_EQ(TOpenTypeExporter::DefaultStyleName(font, TExportVar::evAllInstances, bold), "Book");
  EXPECT_EQ(TOpenTypeExporter::DefaultStyleName(font, TExportVar::evSingleInstance, bold), "Black");
  // No instance sits at 700, so the master's name is the fallback.
  bold->Coordinates() = TVarCoordinates{700};
  EXPECT_EQ(TOpenTypeExporter::DefaultStyleName(font, TExportVar::evSingleInstance, bold), "Bold Master");
}

TEST(OpenTypeExporterNames, SymbolFontsForTheHinter) {
  TGarbageCollector::SetActive(false);
  // The height relative to the em decides: 0.5 counts as text, 0.29 is too low and 0.81 too high.
  // A missing character or the font's own symbol flag gives true as well.
  struct TCase {
    double Height;  // of the U+006F glyph in em; 0: no such glyph
    bool Symbol;    // the font itself is a symbol font
    bool Expected;
  } cases[] = {{0.29, false, true}, {0.5, false, false}, {0.81, false, true}, {0, false, true}, {0.5, true, true}};
  for (const TCase& c : cases) {
    TFontContainer font;
    font.GlobalMetrics().fUnitsPerEm = 1000;
    font.ForceDefaultInstance();
    font.SetIsSymbol(c.Symbol);
    TGlyphContainer* o = font.AddGlyph();
    o->SetName("o");
    // The glyph named o exists in every row. At height 0 it gets neither outline nor character
    // mapping, and the expected true shows that the name alone doesn't help.
    if (c.Height > 0) {
      o->Layers()->DefaultMaster()->Outline().Elements().AddPath(testing::MakeContour(
          TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {0, c.Height * 1000, true}, {400, c.Height * 1000, true}, {400, 0, true}}));
      font.AddCharacter(0x6F, 0);
    }
    EXPECT_EQ(TOpenTypeExporter::HintAsSymbolFont(font, nullptr), c.Expected) << c.Height;
  }
}

TEST(OpenTypeExporterStreams, PadStreamSizeToMultiple) {
  // A full multiple gets no fill, and a multiple of 1 adds nothing. 0x104 is 260, yet three bytes
  // grow to 4, as they would for its low byte alone.
  struct TCase {
    int Size, Multiple, Expected;
  } cases[] = {{0, 4, 0}, {5, 4, 8}, {8, 4, 8}, {7, 1, 7}, {3, 0x104, 4}};
  for (const TCase& c : cases) {
    TMemoryStream stream;
    const std::vector<uint8_t> bytes(size_t(c.Size), 0x11);
    if (c.Size) stream.WriteBuffer(bytes.data(), c.Size);
    TOpenTypeExporter::PadStreamSizeToMultiple(stream, c.Multiple);
    EXPECT_EQ(stream.Size(), c.Expected) << c.Size << " " << c.Multiple;
    for (int i = c.Size; i < c.Expected; ++i) EXPECT_EQ(stream.Bytes()[size_t(i)], 0);
  }
}

}  // namespace
}  // namespace vc
