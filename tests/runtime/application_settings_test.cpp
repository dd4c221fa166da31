/*
 * Saves and loads TAppSettings through a settings.json in a ScopedUserFolders tree and checks what
 * survives. A test either lets the object write the file or plants raw bytes with WriteSettings,
 * then compares fields, the JSON from ToJson or the files on disk. Loading must end with usable
 * values whatever the file holds: a misfit member costs just that member, while an unreadable
 * document is moved aside whole. Each test creates its user folders before its settings objects,
 * because the paths those objects use are expected inside that tree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "runtime/application_settings.h"
#include "runtime/test_helpers.h"

namespace vc {
namespace {

using nlohmann::json;
using testing::ScopedUserFolders;

std::string SettingsFile(const ScopedUserFolders& u) { return u / "config/Quillmark/Vellumcraft/16.0/settings.json"; }

// The temporary stream closes at the end of its statement, so the bytes are on disk before the
// caller loads them. Binary mode keeps byte-order marks and invalid bytes exactly as given.
void WriteSettings(const ScopedUserFolders& u, const std::string& aText) {
  ASSERT_TRUE(platform::ForceFolders(u / "config/Quillmark/Vellumcraft/16.0"));
  std::ofstream(SettingsFile(u), std::ios::binary) << aText;
}

// A saved file must begin with the UTF-8 byte-order mark, which is cut off before parsing. EXPECT
// is used because ASSERT cannot return from a function with a result; a file shorter than three
// bytes makes substr(3) throw, which fails the test as well.
json ReadSettings(const ScopedUserFolders& u) {
  std::string bytes;
  EXPECT_TRUE(platform::ReadFileBytes(SettingsFile(u), bytes));
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  return json::parse(bytes.substr(3));
}

TEST(AppSettings, DefaultsWithoutAFile) {
  ScopedUserFolders u;
  TAppSettings s;
  s.LoadFromFile();
  // Loading counts the session itself, so the first load already gives 1; the round-trip test
  // saves 5 and reads back 6.
  EXPECT_EQ(s.SessionCount, 1);
  EXPECT_EQ(s.ThemeIndex, 3);
  EXPECT_TRUE(s.ShowRulers);
  EXPECT_FALSE(s.LockToolbars);
  EXPECT_EQ(s.CodePointNotation, 1);
  EXPECT_EQ(s.PreviewSampleText, "The quick brown fox.");
  // The trailing blanks belong to the value and pad it to four characters.
  EXPECT_EQ(s.DefaultPersVendorIDText, "QM  ");
  EXPECT_EQ(s.DefaultNamingCopyrightText, "Typeface © (your company). <year>. All Rights Reserved");
  EXPECT_EQ(s.ExportGlyphPropertiesDelimiter, u'\t');
  EXPECT_EQ(s.KerningColorGridLines, 0xFFC0C0C0u);
  EXPECT_EQ(s.VectorImageEPSOriginY, 600.0);
  EXPECT_EQ(s.OverviewCategoryWidth, -250);
  EXPECT_EQ(s.TransformWorkingPoint, TWorkingPoint::wpCenter);
  EXPECT_EQ(s.GlyphDrawMode, TGlyphDrawMode::gdmColorIfAvailable);
  EXPECT_EQ(s.ImportImageBitmapPositionOrigin, TBitmapPositionOrigin::bpoLeftBottom);
  EXPECT_EQ(s.ImportImageBitmapPositionType, TBitmapPositionType::bptContours);
  EXPECT_FALSE(s.OpenTypeGeneratorIncludeFractionsAdv);
  EXPECT_TRUE(s.OpenTypeGeneratorIncludeIsol);
  // The four dialog folders get per-user defaults, created on the way.
  const std::string fonts = u / "data/fonts";
  EXPECT_EQ(s.SaveDialogInitialDirNew, fonts);
  EXPECT_EQ(s.OpenDialogInitialDir, fonts);
  EXPECT_EQ(s.OpenDialogInitialDirUVS, fonts);
  EXPECT_EQ(s.OpenDialogInitialDirTransform, u / "data/Quillmark/Vellumcraft/16.0/Transform");
  EXPECT_TRUE(platform::DirectoryExists(fonts));
  EXPECT_TRUE(platform::DirectoryExists(s.OpenDialogInitialDirTransform));
  EXPECT_EQ(s.OpenDialogInitialDirNew, "");
  EXPECT_FALSE(platform::FileExists(SettingsFile(u)));  // loading writes nothing
}

TEST(AppSettings, SaveWritesEveryFieldInItsJsonForm) {
  ScopedUserFolders u;
  TAppSettings s;
  s.LoadFromFile();
  ASSERT_TRUE(s.SaveToFile());
  struct stat st;
  ASSERT_EQ(stat(SettingsFile(u).c_str(), &st), 0);
  // The mask drops the file-type bits of st_mode; what remains must be read and write for the
  // owner and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const json j = ReadSettings(u);
  ASSERT_TRUE(j.is_object());
  // An equal count together with the presence of each name also rules out extra members in the
  // file.
  EXPECT_EQ(j.size(), TAppSettings::FieldNames().size());
  for (const auto& name : TAppSettings::FieldNames()) EXPECT_TRUE(j.contains(name)) << name;
  // Colours are written as signed 32-bit numbers: 0xFFFFFFFF becomes -1, and 0xFFC0C0C0, which is
  // 4290822336, becomes 4290822336 - 4294967296 = -4144960.
  EXPECT_EQ(j["KerningColorBackground"], -1);
  EXPECT_EQ(j["KerningColorGridLines"], -4144960);
  // Enumerations are stored as their ordinal, so reordering the members of TWorkingPoint would
  // change the meaning of existing files.
  EXPECT_EQ(j["TransformWorkingPoint"], 8);
  EXPECT_EQ(j["ExportGlyphPropertiesDelimiter"], "\t");
  EXPECT_EQ(j["SessionCount"], 1);
  EXPECT_EQ(j["ShowRulers"], true);
  EXPECT_EQ(j["ImportImageResize"], 1.0);
  EXPECT_EQ(j["DefaultNamingTrademarkText"], "<font family>™ Trademark of (your company).");
}

TEST(AppSettings, RoundTripAndSessionCount) {
  ScopedUserFolders u;
  {
    TAppSettings s;
    s.LoadFromFile();
    s.SessionCount = 5;
    s.Language = "de";
    s.ShowRulers = false;
    s.OverviewGridZoom = 2.75;
    // The top bit is set, so the file holds the negative number -2146360781, and reading must
    // restore the unsigned value.
    s.KerningColorBackground = 0x80112233u;
    // One UTF-16 unit but two bytes in the UTF-8 file, so a length check in bytes would reject it.
    s.ExportGlyphPropertiesDelimiter = u'é';
    s.GlyphCaptionType = TGlyphCaptionType::gctCharacter;
    s.OpenDialogInitialDir = "/elsewhere";
    s.ExternalsTitle2 = "quote \" and \\ and \xF0\x9F\x98\x80";
    ASSERT_TRUE(s.SaveToFile());
  }
  TAppSettings r;
  r.LoadFromFile();
  EXPECT_EQ(r.SessionCount, 6);
  EXPECT_EQ(r.Language, "de");
  EXPECT_FALSE(r.ShowRulers);
  EXPECT_EQ(r.OverviewGridZoom, 2.75);
  EXPECT_EQ(r.KerningColorBackground, 0x80112233u);
  EXPECT_EQ(r.ExportGlyphPropertiesDelimiter, u'é');
  EXPECT_EQ(r.GlyphCaptionType, TGlyphCaptionType::gctCharacter);
  EXPECT_EQ(r.OpenDialogInitialDir, "/elsewhere");
  EXPECT_EQ(r.ExternalsTitle2, "quote \" and \\ and \xF0\x9F\x98\x80");
}

TEST(AppSettings, OneMemberChangesOneFieldAndUnknownMembersAreIgnored) {
  ScopedUserFolders u;
  TAppSettings defaults;
  // Loaded as well, so that the session count and the folder defaults filled in by loading are
  // equal on both sides of the comparison.
  defaults.LoadFromFile();
  // The null for Language leaves the default in place, just like a value of the wrong type.
  WriteSettings(u, R"({"ShowRulers": false, "NoSuchField": [1, 2], "Language": null})");
  TAppSettings s;
  s.LoadFromFile();
  EXPECT_FALSE(s.ShowRulers);
  auto a = defaults.ToJson(), b = s.ToJson();
  a.erase("ShowRulers");
  b.erase("ShowRulers");
  EXPECT_EQ(a, b);
}

TEST(AppSettings, MisfitMembersKeepTheirDefaultsAndTheRestLoads) {
  ScopedUserFolders u;
  // The value is JSON text as it will stand in the file, so a JSON string brings its own quotes.
  struct Case {
    const char* member;
    const char* value;
  } cases[] = {
      {"ThemeIndex", "\"7\""},              // string for an integer
      {"ThemeIndex", "2.5"},                // fraction for an integer
      {"ThemeIndex", "4294967296"},         // beyond 32 bits
      {"ShowRulers", "0"},                  // number for a Boolean
      {"Language", "12"},                   // number for a string
      {"OverviewGridZoom", "\"x\""},        // string for a real
      {"TransformWorkingPoint", "11"},      // past the last member
      {"TransformWorkingPoint", "-1"},
      {"GlyphDrawMode", "true"},
      {"ExportGlyphPropertiesDelimiter", "\"ab\""},  // not one character
      {"ExportGlyphPropertiesDelimiter", "\"\xF0\x9F\x98\x80\""},  // two UTF-16 units
      {"KerningColorBackground", "-2147483649"},
      {"KerningColorBackground", "{}"},
  };
  TAppSettings defaults;
  for (const auto& c : cases) {
    // The valid second member shows that loading goes on after the misfit, for example
    // {"ThemeIndex": 2.5, "FreeDrawBrushWidth": 17}.
    WriteSettings(u, std::string("{\"") + c.member + "\": " + c.value + ", \"FreeDrawBrushWidth\": 17}");
    TAppSettings s;
    s.LoadFromFile();
    EXPECT_EQ(s.ToJson()[c.member], defaults.ToJson()[c.member]) << c.member << " " << c.value;
    EXPECT_EQ(s.FreeDrawBrushWidth, 17) << c.member << " " << c.value;
  }
  // The unsigned form of a colour is the same 32 bits.
  WriteSettings(u, R"({"KerningColorBaseLine": 4294901760})");
  TAppSettings s;
  s.LoadFromFile();
  // 4294901760 is too large for a signed 32-bit number but fits an unsigned one; the signed
  // spelling of the same colour would be -65536.
  EXPECT_EQ(s.KerningColorBaseLine, 0xFFFF0000u);
}

TEST(AppSettings, DamagedFileIsKeptAsideAndDefaultsStay) {
  ScopedUserFolders u;
  // Three kinds of damage: JSON that breaks off, valid JSON that is not an object, and a string
  // with invalid UTF-8, where C3 needs a continuation byte and 28 is none.
  for (const char* text : {"{\"ShowRulers\": false,", "[1, 2]", "\xEF\xBB\xBF{\"Language\": \"\xC3\x28\"}"}) {
    WriteSettings(u, text);
    TAppSettings s;
    s.LoadFromFile();
    EXPECT_TRUE(s.ShowRulers) << text;
    EXPECT_EQ(s.SessionCount, 1) << text;  // AfterLoad ran
    // The damaged file has left its place, so the save that follows creates a new one and cannot
    // overwrite the user's data.
    EXPECT_FALSE(platform::FileExists(SettingsFile(u))) << text;
    ASSERT_TRUE(s.SaveToFile());
    EXPECT_EQ(ReadSettings(u)["ShowRulers"], true);
  }
  std::string kept;
  // The folders live across the three rounds, so the copies pile up: the first gets the plain
  // suffix, later ones a number, and none replaces an earlier one.
  ASSERT_TRUE(platform::ReadFileBytes(SettingsFile(u) + ".damaged", kept));
  EXPECT_EQ(kept, "{\"ShowRulers\": false,");
  ASSERT_TRUE(platform::ReadFileBytes(SettingsFile(u) + ".damaged.1", kept));
  EXPECT_EQ(kept, "[1, 2]");
  EXPECT_TRUE(platform::FileExists(SettingsFile(u) + ".damaged.2"));
}

TEST(AppSettings, ByteOrderMarkChoosesTheEncoding) {
  ScopedUserFolders u;
  const std::u16string text = u"{\"Language\": \"Grüße\", \"ShowRulers\": false}";
  for (bool little : {true, false}) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : text) {
      // The unit is split by hand so that the result does not depend on the byte order of the
      // machine: '{' becomes 7B 00 in the first round and 00 7B in the second.
      const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
      bytes += little ? lo : hi;
      bytes += little ? hi : lo;
    }
    WriteSettings(u, bytes);
    TAppSettings s;
    s.LoadFromFile();
    EXPECT_EQ(s.Language, "Grüße");
    EXPECT_FALSE(s.ShowRulers);
  }
}

TEST(AppSettings, SavingIntoAnUnusableFolderFailsQuietly) {
  ScopedUserFolders u;
  ASSERT_TRUE(platform::ForceFolders(u / "config/Quillmark/Vellumcraft"));
  // A regular file blocks the name of the folder, so creating the folder fails whatever rights the
  // test runs with. Loading must cope with this too, and saving reports it by its result instead
  // of an exception.
  std::ofstream(u / "config/Quillmark/Vellumcraft/16.0") << "a file where the folder belongs";
  TAppSettings s;
  s.LoadFromFile();
  EXPECT_FALSE(s.SaveToFile());
}

}  // namespace
}  // namespace vc
