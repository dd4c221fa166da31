/*
 * Checks how the options of the feature code editor travel between the stored settings text and
 * the settings object. Stored texts are loaded and the outcome is compared as one line of text;
 * saved texts are compared directly and loaded again. The quick pick decides where the colours
 * come from: 0 reads the stored colour sections, 2 has a set of its own, and 1 or an unknown
 * number gives the Light colours.
 */
#include "designer/opentypedesigner_codesettings.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/application_settings.h"
#include "runtime/utils_format.h"

namespace vc {
namespace {

// Puts the font, both switches and the four colours on one line, so a single comparison covers
// them all. Colours are printed in hexadecimal but stored in decimal: a stored 16711680 shows as
// FF0000, which is pure blue with red in the low byte.
std::string Dump(const TOpenTypeFeatureEditorSettings& s) {
  return SafeFormat("pick %d font %s lines %d wrap %d editor %x/%x gutter %x/%x",
                    {static_cast<int>(s.QuickPick()), EditorFontToText(s.EditorFont()),
                     static_cast<int>(s.ShowLineNumbers()), static_cast<int>(s.UseLineWrapping()),
                     static_cast<int64_t>(s.EditorForeColor()), static_cast<int64_t>(s.EditorBackColor()),
                     static_cast<int64_t>(s.LineForeColor()), static_cast<int64_t>(s.LineBackColor())});
}

// Expected for pick 1, for an unknown pick, and for pick 0 when no colours are stored.
constexpr const char* kLight = "editor 0/FFFFFF gutter 808080/F4F4F4";

TEST(CodeEditorSettings, LoadsStoredText) {
  struct TCase {
    const char* Stored;
    std::string Loaded;
  };
  // The row with pick 5 stores a foreground of 255 and still expects the Light colours, because
  // the colour sections count only under pick 0. Empty and unreadable texts both end in the
  // defaults.
  const TCase cases[] = {
      {"", std::string("pick 1 font Courier New, 8 lines 1 wrap 1 ") + kLight},
      {"garbage\x01\n=[[\n", std::string("pick 1 font Courier New, 8 lines 1 wrap 1 ") + kLight},
      // A name alone keeps the size; an unreadable size too; blanks before
      // the size are allowed, further parts ignored.
      {"[options]\neditorfont=Mono\n", std::string("pick 1 font Mono, 8 lines 1 wrap 1 ") + kLight},
      {"[options]\neditorfont=Mono, big\n", std::string("pick 1 font Mono, 8 lines 1 wrap 1 ") + kLight},
      {"[options]\neditorfont=Mono,   12, 3\nshowlinenumbers=0\nuselinewrapping=0\n",
       std::string("pick 1 font Mono, 12 lines 0 wrap 0 ") + kLight},
      {"[options]\nquickpick=2\n", "pick 2 font Courier New, 8 lines 1 wrap 1 editor C0C0C0/0 gutter 0/C0C0C0"},
      {"[options]\nquickpick=5\n[colors.editor]\nforeground=255\n",
       std::string("pick 5 font Courier New, 8 lines 1 wrap 1 ") + kLight},
      // Custom reads the colour sections, Light where a key is missing;
      // colours are red in the low byte.
      {"[options]\nquickpick=0\n[colors.editor]\nforeground=255\n[colors.linenumbers]\nbackground=16711680\n",
       "pick 0 font Courier New, 8 lines 1 wrap 1 editor FF/FFFFFF gutter 808080/FF0000"},
  };
  for (const TCase& c : cases) {
    TAppSettings app;
    app.OTLFEditorSettings = c.Stored;
    // A new object for each case, so that no value can carry over from the text before.
    TOpenTypeFeatureEditorSettings settings;
    settings.LoadFromSettings(app);
    EXPECT_EQ(Dump(settings), c.Loaded) << c.Stored;
  }
}

TEST(CodeEditorSettings, SavesOnlyCustomColours) {
  TAppSettings app;
  TOpenTypeFeatureEditorSettings settings;
  settings.LoadFromSettings(app);
  settings.SetQuickPick(0, app);
  // The stored text has no colour sections yet, so pick 0 begins with the Light colours and only
  // this one differs in the saved text: 255 here, Light's numbers for the other three.
  settings.SetEditorForeColor(0x0000FF);
  settings.SaveToSettings(app);
  // The whole text is compared, including the CR LF line ends and the blank line after each
  // section. Colours are written in decimal: 16053492 is F4F4F4.
  EXPECT_EQ(app.OTLFEditorSettings,
            "[options]\r\nquickpick=0\r\neditorfont=Courier New, 8\r\nshowlinenumbers=1\r\nuselinewrapping=1\r\n\r\n"
            "[colors.editor]\r\nforeground=255\r\nbackground=16777215\r\n\r\n"
            "[colors.linenumbers]\r\nforeground=8421504\r\nbackground=16053492\r\n\r\n");
  TOpenTypeFeatureEditorSettings reloaded;
  reloaded.LoadFromSettings(app);
  EXPECT_EQ(Dump(reloaded), Dump(settings));

  // A Light save drops the custom colours: Custom again gives Light.
  reloaded.SetQuickPick(1, app);
  reloaded.SaveToSettings(app);
  EXPECT_EQ(app.OTLFEditorSettings.find("colors"), std::string::npos) << app.OTLFEditorSettings;
  reloaded.SetQuickPick(0, app);
  EXPECT_EQ(Dump(reloaded), std::string("pick 0 font Courier New, 8 lines 1 wrap 1 ") + kLight);

  // An unknown pick is stored back as it is, without colours.
  app.OTLFEditorSettings = "[options]\nquickpick=5\n";
  TOpenTypeFeatureEditorSettings five;
  five.LoadFromSettings(app);
  five.SaveToSettings(app);
  EXPECT_NE(app.OTLFEditorSettings.find("quickpick=5"), std::string::npos);
  EXPECT_EQ(app.OTLFEditorSettings.find("colors"), std::string::npos);
}

TEST(CodeEditorSettings, AssignCarriesThePick) {
  TAppSettings app;
  TOpenTypeFeatureEditorSettings source;
  source.LoadFromSettings(app);
  source.SetQuickPick(2, app);
  source.SetEditorFont({"Mono", 11});
  source.SetShowLineNumbers(false);
  TOpenTypeFeatureEditorSettings copy;
  copy.Assign(source);
  EXPECT_EQ(Dump(copy), Dump(source));
  // The copy is saved, not the source. A load with pick 2 takes its colours from the number alone,
  // so the reloaded line also shows that the copy stored the pick.
  copy.SaveToSettings(app);
  TOpenTypeFeatureEditorSettings reloaded;
  reloaded.LoadFromSettings(app);
  EXPECT_EQ(Dump(reloaded), "pick 2 font Mono, 11 lines 0 wrap 1 editor C0C0C0/0 gutter 0/C0C0C0");
  // ForceQuickPick marks the colours custom without changing them.
  reloaded.ForceQuickPick(0);
  EXPECT_EQ(Dump(reloaded), "pick 0 font Mono, 11 lines 0 wrap 1 editor C0C0C0/0 gutter 0/C0C0C0");
}

}  // namespace
}  // namespace vc
