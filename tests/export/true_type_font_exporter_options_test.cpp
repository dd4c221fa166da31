/*
 * Checks how export options are kept in ini text and read back from it. The tests build up from
 * the container: first the in-memory ini with its text form and look-ups, then the change notices
 * of its extended class, then the stored UTF-16 form, which is exchanged both ways with an outside
 * script. The last test constructs options from small inis and covers defaults, out-of-range
 * values and the split between a format's own section and the shared options section.
 */
#include "export/true_type_font_exporter_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/application_settings.h"
#include "runtime/helpers_inifiles.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_meminifileex.h"
#include "support/oracle.h"

namespace vc {
namespace {

// Two commands are used below: dump prints an ini file as JSON, write makes an ini file from a
// JSON file.
const char* const cOracle = "export/oracle/ini_reference.py";

// mkdtemp replaces the six X in place, hence the non-const path, and creates the folder; the
// caller has to remove it.
std::string TempFolder() {
  std::string path = (std::filesystem::temp_directory_path() / "vc-ini-XXXXXX").string();
  if (!mkdtemp(path.data())) throw std::runtime_error("mkdtemp failed");
  return path;
}

TEST(MemIniFile, TextFormAndLookUps) {
  TMemIniFile ini;
  ini.WriteString("options.ttf", "path", "/home/me/fonts");
  // Section names match without regard to case, so this lands in options.ttf, and the spelling of
  // the first write is kept.
  ini.WriteInteger("Options.TTF", "Hinting", 2);
  ini.WriteBool("options", "autometrics", true);
  ini.WriteInt64("options", "big", int64_t(1) << 40);
  // CR and LF in a value become one space each. Otherwise this value would open another
  // options.ttf section when the text is read again, and set files there.
  ini.WriteString("options", "evil", "x\r\n[options.ttf]\r\nfiles=1");
  EXPECT_EQ(ini.GetText(),
            "[options.ttf]\r\npath=/home/me/fonts\r\nHinting=2\r\n\r\n"
            "[options]\r\nautometrics=1\r\nbig=1099511627776\r\nevil=x  [options.ttf]  files=1\r\n\r\n");
  EXPECT_EQ(ini.ReadInteger("OPTIONS.ttf", "hinting", 0), 2);
  EXPECT_EQ(ini.ReadInt64("options", "big", 0), int64_t(1) << 40);
  EXPECT_TRUE(ini.ReadBool("options", "AutoMetrics", false));
  EXPECT_EQ(ini.ReadInteger("options.ttf", "path", -7), -7);  // no number
  EXPECT_FALSE(ini.ValueExists("options.ttf", "files"));

  // Spaces around key and value are trimmed; the comment, the line without = and the one with an
  // empty key are dropped; [a] continues [A] because case doesn't count.
  ini.SetText("; comment\n[A]\nk = v \r\nk=second\nnot a line\n[b]\nx=1\n[a]\nj=2\nk=third\n=novalue\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"k", "j"}));
  EXPECT_EQ(ini.ReadString("a", "K", ""), "v");  // the first occurrence wins
  EXPECT_EQ(ini.ReadInteger("b", "x", 0), 1);
  // Removing k must not bring back second or third, as the text below shows.
  ini.DeleteKey("a", "k");
  ini.EraseSection("B");
  EXPECT_EQ(ini.GetText(), "[A]\r\nj=2\r\n\r\n");
}

TEST(MemIniFile, ChangesAreReportedOutsideBracketsAndTemp) {
  TMemIniFileEx ini;
  int changes = 0;
  ini.SetOnChange([&](TMemIniFileEx& aSender) {
    EXPECT_EQ(&aSender, &ini);
    ++changes;
  });
  ini.WriteInteger("options.ttf", "hinting", 1);
  EXPECT_EQ(changes, 1);
  ini.WriteString("temp", "x", "1");
  ini.WriteBool("temp", "y", true);
  EXPECT_EQ(changes, 1);
  ini.WriteString("Temp", "x", "1");  // only "temp" itself is scratch
  EXPECT_EQ(changes, 2);
  // Ten writes inside the bracket lead to a single notice, sent at EndUpdate.
  ini.BeginUpdate();
  for (int i = 0; i < 10; ++i) ini.WriteInteger("options", "k" + std::to_string(i), i);
  EXPECT_EQ(changes, 2);
  ini.EndUpdate();
  EXPECT_EQ(changes, 3);
  // Brackets nest: the inner EndUpdate stays quiet while the outer one is open, and closing that
  // with EndUpdateNoNotify drops the pending notice.
  ini.BeginUpdate();
  ini.BeginUpdate();
  ini.WriteInteger("options", "a", 1);
  ini.EndUpdate();
  EXPECT_EQ(changes, 3);
  ini.EndUpdateNoNotify();
  EXPECT_EQ(changes, 3);
  // Deleting, erasing and setting the whole text send no notice, even outside a bracket.
  ini.DeleteKey("options", "a");
  ini.EraseSection("options");
  TMemIniFileHelper::SetText(ini, "[x]\r\ny=1\r\n");
  EXPECT_EQ(changes, 3);
}

TEST(MemIniFile, StoredFormAgreesWithConfigParser) {
  const std::string folder = TempFolder();
  TMemIniFileEx ini;
  // Holds a letter of two UTF-8 bytes and a character beyond U+FFFF, which takes a surrogate pair
  // in UTF-16.
  ini.WriteString("options.ttf", "path", "/tmp/Caf\xC3\xA9 \xF0\x9F\x98\x80");
  ini.WriteInteger("options.ttf", "Hinting", 3);
  ini.WriteBool("options", "autometrics", false);
  ini.WriteString("options.woff", "filename", "a=b.woff");
  TMemoryStream stored;
  TMemIniFileHelper::SaveToStream(ini, stored);
  // FF FE, checked next, is the byte order mark of little-endian UTF-16; without two bytes there
  // would be nothing to read.
  ASSERT_GE(stored.Size(), 2);
  EXPECT_EQ(stored.Memory()[0], 0xFF);
  EXPECT_EQ(stored.Memory()[1], 0xFE);
  stored.SaveToFile(folder + "/ours.ini");

  const testing::TOracleResult dump = testing::RunOracle(cOracle, {"dump", folder + "/ours.ini"});
  ASSERT_EQ(dump.Status, 0);
  // An ini has no types, so the number and the boolean come back as strings, false as 0. Hinting
  // keeps its capital.
  const nlohmann::json expected = {
      {"options.ttf", {{"path", "/tmp/Caf\xC3\xA9 \xF0\x9F\x98\x80"}, {"Hinting", "3"}}},
      {"options", {{"autometrics", "0"}}},
      {"options.woff", {{"filename", "a=b.woff"}}},
  };
  EXPECT_EQ(nlohmann::json::parse(dump.Output), expected);

  // Its files read back to the same keys and values.
  std::ofstream(folder + "/spec.json") << expected.dump();
  ASSERT_EQ(testing::RunOracle(cOracle, {"write", folder + "/theirs.ini", folder + "/spec.json"}).Status, 0);
  TMemoryStream theirs;
  theirs.LoadFromFile(folder + "/theirs.ini");
  TMemIniFileEx back;
  int changes = 0;
  back.SetOnChange([&](TMemIniFileEx&) { ++changes; });
  TMemIniFileHelper::LoadFromStream(back, theirs);
  EXPECT_EQ(changes, 0);
  for (const auto& [section, keys] : expected.items())
    for (const auto& [key, value] : keys.items()) EXPECT_EQ(back.ReadString(section, key, "?"), value) << key;

  // Our own stored form reads back whole; a lone surrogate becomes U+FFFD.
  stored.SetPosition(0);
  TMemIniFile again;
  TMemIniFileHelper::LoadFromStream(again, stored);
  EXPECT_EQ(again.GetText(), ini.GetText());
  // After the mark come [s], a line break, k=, then D800 without its second half, x, and a single
  // stray byte. The half pair turns into U+FFFD, EF BF BD in UTF-8, x survives, and the odd byte
  // at the end is ignored.
  const uint8_t lone[] = {0xFF, 0xFE, '[', 0, 's', 0, ']', 0, '\n', 0, 'k', 0, '=', 0, 0x00, 0xD8, 'x', 0, 'z'};
  TBytesStream loneStream(std::string(reinterpret_cast<const char*>(lone), sizeof lone));
  TMemIniFileHelper::LoadFromStream(again, loneStream);
  EXPECT_EQ(again.ReadString("s", "k", ""), "\xEF\xBF\xBDx");
  std::filesystem::remove_all(folder);
}

TEST(ExportOptions, DefaultsAndKeyTable) {
  TMemIniFile empty;
  // With no keys at all these defaults hold. A missing hinting key means tsvNever, while an
  // unknown number, such as 9 in the table below, gives tsvDefault.
  const TIniFileTTFExportOptions d(empty, "options.ttf");
  EXPECT_EQ(d.ExportVar, TExportVar::evVariable);
  EXPECT_FALSE(d.ExportAsCFF);
  EXPECT_EQ(d.ComponentAction, TComponentAction::comDecomposeScaled);
  EXPECT_EQ(d.ContourAction, TContourAction::conNoChange);
  EXPECT_EQ(d.ColorFormat, TColorFormat::cfNone);
  EXPECT_EQ(d.IncludeGlyphNames, TGlyphNameStyle::gnsNone);
  EXPECT_EQ(d.IncludeHinting, TTTFETriStateValue::tsvNever);  // "hinting" missing
  EXPECT_EQ(d.OpenContours, TOpenContours::ocExclude);
  EXPECT_EQ(d.ExistingFiles, TExistingFileAction::efaRenameExisting);
  EXPECT_EQ(d.AutoCalcs, (TExportAutoCalcs{TExportAutoCalc::eacModified, TExportAutoCalc::eacCharRanges,
                                           TExportAutoCalc::eacExtendedNames, TExportAutoCalc::eacFamilyNames}));
  EXPECT_EQ(d.ExportOption, TGlyphExportOption::eoAll);
  EXPECT_EQ(d.FontDestination, TFontDestination::fdDesktop);
  EXPECT_FALSE(d.ExcludeDSIG);
  EXPECT_TRUE(d.ExcludeLegacyFontData);
  EXPECT_EQ(d.FileExtension(), ".ttf");
  // Options read from an ini count as a project's, ones built in code don't; the existing-file
  // policy of the exporter depends on this.
  EXPECT_TRUE(d.FromProject);
  EXPECT_FALSE(TCustomTTFExportOptions().FromProject);

  // The application settings supply the legacy flag when they are passed; without them it is true.
  TAppSettings settings;
  settings.FontExportExcludeLegacy = false;
  const TIniFileTTFExportOptions s(empty, "options.woff", settings);
  EXPECT_FALSE(s.ExcludeLegacyFontData);
  EXPECT_FALSE(s.ExcludeMacMappings);

  // Each row sets one key and checks what it leads to. Numbers outside a key's range fall back, as
  // with color 7, components 5 and -1 or files 4. A file name is cut down to its last part, with
  // slash and backslash both as separators, so ../../etc/x.ttf leaves x.ttf.
  const struct {
    const char* key;
    const char* value;
    std::function<bool(const TAbstractTTFExportOptions&)> holds;
  } cases[] = {
      {"color", "1", [](auto& o) { return o.ColorFormat == TColorFormat::cfCOLR; }},
      {"color", "2", [](auto& o) { return o.ColorFormat == TColorFormat::cfSVG; }},
      {"color", "3", [](auto& o) { return o.ColorFormat == TColorFormat::cfSVGCPAL; }},
      {"color", "4", [](auto& o) { return o.ColorFormat == TColorFormat::cfBoth; }},
      {"color", "7", [](auto& o) { return o.ColorFormat == TColorFormat::cfNone; }},
      {"hinting", "1", [](auto& o) { return o.IncludeHinting == TTTFETriStateValue::tsvAlways; }},
      {"hinting", "2", [](auto& o) { return o.IncludeHinting == TTTFETriStateValue::tsvDefault; }},
      {"hinting", "3", [](auto& o) { return o.IncludeHinting == TTTFETriStateValue::tsvHVF; }},
      {"hinting", "9", [](auto& o) { return o.IncludeHinting == TTTFETriStateValue::tsvDefault; }},
      {"instances", "1", [](auto& o) { return o.ExportVar == TExportVar::evAllMasters; }},
      {"instances", "2", [](auto& o) { return o.ExportVar == TExportVar::evAllInstances; }},
      {"instances", "3", [](auto& o) { return o.ExportVar == TExportVar::evSingleInstance; }},
      {"instances", "4", [](auto& o) { return o.ExportVar == TExportVar::evFromAxisValues; }},
      {"instances", "5", [](auto& o) { return o.ExportVar == TExportVar::evVariable; }},
      {"outlinefmt", "1", [](auto& o) { return o.ExportAsCFF && o.FileExtension() == ".otf"; }},
      {"outlinefmt", "2", [](auto& o) { return !o.ExportAsCFF && o.FileExtension() == ".ttf"; }},
      {"components", "4", [](auto& o) { return o.ComponentAction == TComponentAction::comDecomposeAll; }},
      {"components", "5", [](auto& o) { return o.ComponentAction == TComponentAction::comDecomposeScaled; }},
      {"components", "-1", [](auto& o) { return o.ComponentAction == TComponentAction::comDecomposeScaled; }},
      {"contours", "1", [](auto& o) { return o.ContourAction == TContourAction::conRemoveOverlap; }},
      {"contours", "2", [](auto& o) { return o.ContourAction == TContourAction::conNoChange; }},
      {"psnames", "2", [](auto& o) { return o.IncludeGlyphNames == TGlyphNameStyle::gnsProduction; }},
      {"psnames", "3", [](auto& o) { return o.IncludeGlyphNames == TGlyphNameStyle::gnsNone; }},
      {"opencontours", "3", [](auto& o) { return o.OpenContours == TOpenContours::ocDoubleStroke; }},
      {"opencontours", "4", [](auto& o) { return o.OpenContours == TOpenContours::ocExclude; }},
      {"files", "1", [](auto& o) { return o.ExistingFiles == TExistingFileAction::efaOverwrite; }},
      {"files", "4", [](auto& o) { return o.ExistingFiles == TExistingFileAction::efaRenameExisting; }},
      {"versions", "2", [](auto& o) { return o.WOFFVersions == 2; }},
      {"path", "/srv/out", [](auto& o) { return o.Folder == "/srv/out"; }},
      {"filename", "../../etc/x.ttf", [](auto& o) { return o.FileName == "x.ttf"; }},
      {"filename", "C:\\fonts\\y.otf", [](auto& o) { return o.FileName == "y.otf"; }},
  };
  for (const auto& c : cases) {
    TMemIniFile ini;
    ini.WriteString("options.ttf", c.key, c.value);
    ini.WriteString("options.woff", c.key, "0");  // another export kind's section is not read
    EXPECT_TRUE(c.holds(TIniFileTTFExportOptions(ini, "options.ttf"))) << c.key << "=" << c.value;
  }

  // These flags sit in the shared options section, so options.woff sees them too. The three false
  // ones take out eacModified, eacCharRanges and eacExtendedNames, autometrics adds eacMetrics,
  // and eacFamilyNames stays although autocalcnaming is off.
  TMemIniFile flags;
  flags.WriteBool("options", "automodified", false);
  flags.WriteBool("options", "autocharranges", false);
  flags.WriteBool("options", "autocalcnaming", false);
  flags.WriteBool("options", "autometrics", true);
  EXPECT_EQ(TIniFileTTFExportOptions(flags, "options.woff").AutoCalcs,
            (TExportAutoCalcs{TExportAutoCalc::eacFamilyNames, TExportAutoCalc::eacMetrics}));
}

}  // namespace
}  // namespace vc
