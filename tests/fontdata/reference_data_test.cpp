/*
 * Tests the module that loads the font reference lists and publishes them through global pointers
 * while it lives. Constructing TdmGlobalNon creates empty lists, InitFontData fills them, and the
 * destructor sets the pointers back to null. Data comes from the settings folder if a file is
 * there, otherwise from the system's Unicode files or the built-in texts. Tests that place their
 * own files do so through SettingsFiles, before InitFontData reads them.
 */
#include "fontdata/reference_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "fontdata/character_mappings.h"
#include "fontdata/font_vendors.h"
#include "fontdata/glyph_names.h"
#include "fontdata/reference_resources.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "layout/otspec_features.h"
#include "reference_test_support.h"
#include "runtime/kbl_system.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

// Reference files placed in a settings folder of this test's own: the
// configuration home points at a fresh temporary folder while the object
// lives, so tests running at the same time never see each other's files.
class SettingsFiles {
public:
  // The Unicode subfolder is made here because WriteFile creates no folders and returns silently
  // if it cannot open its file.
  SettingsFiles() : fHome(MakeTempHome()), fFolder(TSystemUtils::GetSettingsFolder()) {
    fs::create_directories(fFolder + "/Unicode");
  }
  ~SettingsFiles() {
    // An unset variable and an empty one are different states, so the optional decides whether to
    // restore the value or remove the variable.
    if (fOldHome) setenv("XDG_CONFIG_HOME", fOldHome->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(fHome, ec);
  }
  void Put(const std::string& aRelative, const std::string& aText) {
    const std::string path = fFolder + "/" + aRelative;
    testing::WriteFile(path, aText);
  }
  std::string Path(const std::string& aRelative) const { return fFolder + "/" + aRelative; }

private:
  std::string MakeTempHome() {
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // not survive the change.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) fOldHome = old;
    std::string tmpl = (fs::temp_directory_path() / "vc-refdata-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the writable buffer of the string. A
    // failure throws before the environment has been changed, so there is nothing to restore.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    setenv("XDG_CONFIG_HOME", tmpl.c_str(), 1);
    return tmpl;
  }

  // The order of these members matters, because they are initialised as declared. MakeTempHome,
  // which initialises fHome, stores into fOldHome, so that one must exist already. fFolder comes
  // last because the settings folder must be asked for after the variable points at the new home.
  std::optional<std::string> fOldHome;
  std::string fHome;
  std::string fFolder;
};

// The inner block ends the module's life inside the test, so that the pointers can be checked both
// during and after it.
TEST(ReferenceData, LoadsSystemUnicodeFilesAndBuiltinLists) {
  ASSERT_EQ(dmGlobalNon, nullptr);
  {
    TdmGlobalNon module;
    EXPECT_EQ(dmGlobalNon, &module);
    ASSERT_NE(UnicodeNames, nullptr);
    EXPECT_EQ(UnicodeNames->Count(), 0);  // empty until InitFontData
    module.InitFontData();

    EXPECT_GT(UnicodeNames->Count(), 34000);
    EXPECT_GT(UnicodeBlocks->Count(), 300);
    EXPECT_GE(UnicodePlanes->Count(), 6);
    EXPECT_EQ(UnicodePlanes->MaxPlane(), 16);
    EXPECT_GT(UnicodeScripts->Count(), 2000);
    EXPECT_EQ(ArabicJoiningTypes->GetArabicShapingEntry(0x628), TOpenTypeJoiningTypes::OTJTDualJoining);
    int32_t mirror = 0;
    EXPECT_TRUE(UnicodeMirrorPairs->Exists(0x5B, mirror));
    EXPECT_EQ(mirror, 0x5D);
    // Vendor ids are four characters long, so a two-letter id is looked up with two trailing
    // blanks.
    EXPECT_EQ(FontVendorList->GetVendor("QM  "), "Quillmark / Made with Vellumcraft");
    EXPECT_EQ(FontVendorList->GetVendor("ADBE"), "Adobe");
    EXPECT_GT(AglfnGlyphNames->Count(), 580);
    EXPECT_GT(LegacyGlyphNames->Count(), 50);
    EXPECT_EQ(NewGlyphNameOfLegacy("Dslash"), "Dcroat");

    // Default names: one per named entry, sorted for the binary search.
    EXPECT_TRUE(DefaultGlyphNames->SortedByCodepoint());
    EXPECT_EQ(DefaultGlyphName(0xE9), "eacute");
    EXPECT_EQ(DefaultGlyphName(0x416), "Zhe-cyrl");
    EXPECT_EQ(DefaultGlyphName(0x2D), "hyphenminus");
    EXPECT_EQ(DefaultGlyphNames->GetGlyphName(0x7), "");   // control
    EXPECT_EQ(DefaultGlyphNames->GetGlyphName(0x4E00), "");  // range marker
    EXPECT_EQ(CodePointOfGlyphName("Zhe-cyrl"), 0x416);
    EXPECT_TRUE(IsNonPrintingCodePoint(0x7));
    EXPECT_TRUE(module.FeatureTags().Empty());
  }
  EXPECT_EQ(dmGlobalNon, nullptr);
  EXPECT_EQ(UnicodeNames, nullptr);
  EXPECT_EQ(DefaultGlyphNames, nullptr);
  // Without a module the free function still answers, with an empty name, and does not read
  // through the null list.
  EXPECT_EQ(DefaultGlyphName(0x41), "");
}

TEST(ReferenceData, FilesInTheSettingsFolderOverrideTheBuiltinCopies) {
  // Declared before the module, so the module is destroyed first and the temporary folder outlives
  // it.
  SettingsFiles files;
  files.Put("Unicode/UnicodeData.txt",
            "0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;;0061;\n"
            "0416;CYRILLIC CAPITAL LETTER ZHE;Lu;0;L;;;;;N;;;;0436;\n");
  files.Put("vendor.dat", "ZZZZ\tA vendor of the file\nQM  \tNot the maker\n");
  files.Put("glyphnamesnew.dat", "0416;Zhe.override\n");
  files.Put("preview.txt", "The quick brown fox\r\nSecond line");

  TdmGlobalNon module;
  module.InitFontData();
  EXPECT_EQ(UnicodeNames->Count(), 2);
  EXPECT_EQ(FontVendorList->GetVendor("ZZZZ"), "A vendor of the file");
  // A row of the file cannot rename this vendor, whose own name wins over "Not the maker".
  EXPECT_EQ(FontVendorList->GetVendor("QM  "), "Quillmark / Made with Vellumcraft");
  EXPECT_EQ(FontVendorList->Count(), 1 + 8);
  // There is one default name for each of the two entries in the small UnicodeData.txt. 0416 takes
  // its name from glyphnamesnew.dat, while 0041 is not listed there and still gets "A".
  EXPECT_EQ(DefaultGlyphNames->Count(), 2);
  EXPECT_EQ(DefaultGlyphName(0x416), "Zhe.override");
  EXPECT_EQ(DefaultGlyphName(0x41), "A");
  // Blocks still come from the system copy, sized by the small database.
  EXPECT_EQ(UnicodeBlocks->GetUnicodeBlock(0x41)->Size, 1);
  // The CR LF in the file ends one line and leaves no CR behind, so there are exactly two lines.
  // The size is asserted because the next check reads index 1.
  ASSERT_EQ(module.PreviewText().size(), 2u);
  EXPECT_EQ(module.PreviewText()[1], "Second line");

  // PreviewText gives access to the module's own list, so the added line is what SaveSettings
  // writes.
  module.PreviewText().push_back("Third line");
  module.SaveSettings();
  TStringList saved;
  LoadStringsUTF8(saved, files.Path("preview.txt"));
  EXPECT_EQ(saved, module.PreviewText());
}

// The system copy is found first because the settings folder has no Blocks.txt yet. Once one is
// put there, the same call returns that path, so the search runs anew on each call.
TEST(ReferenceData, DataFileLookUp) {
  SettingsFiles files;
  std::string path;
  EXPECT_TRUE(TdmGlobalNon::FindDataFile("Unicode", "Blocks.txt", path));
  EXPECT_EQ(path, "/usr/share/unicode/Blocks.txt");
  files.Put("Unicode/Blocks.txt", "0000..007F; Basic Latin\n");
  EXPECT_TRUE(TdmGlobalNon::FindDataFile("Unicode", "Blocks.txt", path));
  EXPECT_EQ(path, files.Path("Unicode/Blocks.txt"));
  // A name that exists neither in the settings folder nor among the system files gives false.
  EXPECT_FALSE(TdmGlobalNon::FindDataFile("", "glyphlist.dat", path));
  EXPECT_FALSE(TdmGlobalNon::FindDataFile("Unicode", "NoSuchFile.txt", path));
}

TEST(ReferenceData, BuiltinCodePageTables) {
  const auto files = BuiltinCodePageFiles();
  ASSERT_EQ(files.size(), 33u);
  size_t found = 0;
  for (const TBuiltinFile& f : files) {
    EXPECT_FALSE(f.Data.empty()) << f.Name;
    if (f.Name == "MSWC1252.dat") {
      ++found;
      // The Euro sign at 80.
      EXPECT_NE(f.Data.find("\n80;20AC\n"), std::string_view::npos);
    }
  }
  EXPECT_EQ(found, 1u);
  // The vendor text keeps its three-byte UTF-8 byte order mark, so a reader of the raw text has to
  // skip it.
  EXPECT_EQ(BuiltinVendorList().substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(BuiltinAglfnList().find("00E9;eacute;"), std::string_view::npos);
}

}  // namespace
}  // namespace vc
