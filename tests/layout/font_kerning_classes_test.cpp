#include "layout/font_kerning_classes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/utils_textconv.h"

namespace vc {
namespace {

// Glyphs .notdef, A, Agrave, Aacute, Acircumflex, B, C mapped from their
// characters; "Z" has a glyph without a code point.
class KerningClassesTest : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    fFont.BeginUpdate();
    for (const char* name : {".notdef", "A", "Agrave", "Aacute", "Acircumflex", "B", "C", "Z"})
      fFont.AddGlyph()->SetName(name);
    const int64_t cps[] = {0x41, 0xC0, 0xC1, 0xC2, 0x42, 0x43};
    for (int i = 0; i < 6; ++i) fFont.AddCharacter(cps[i], i + 1);
    fFont.EndUpdate(false);
  }
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }

  // Every class as "name/side: glyphs | @subclasses".
  static std::vector<std::string> Dump(const TFontKerningClasses& aList) {
    std::vector<std::string> out;
    for (const TFontKerningClass* c : aList.Items()) {
      std::string s = c->Name + "/" + std::to_string(static_cast<int>(c->Direction)) + ":";
      for (const TGlyphContainer* g : c->Glyphs.Items()) s += " " + g->Name();
      if (c->SubClasses.Count() > 0) {
        s += " |";
        for (const TFontKerningClass* sub : c->SubClasses.Items()) s += " @" + sub->Name;
      }
      out.push_back(s);
    }
    return out;
  }
  std::vector<std::string> Load(const std::string& aBytes, bool aStrict = false) {
    fList = std::make_unique<TFontKerningClasses>(&fFont);
    fList->SetStrict(aStrict);
    TMemoryStream stream;
    stream.Write(aBytes.data(), static_cast<int64_t>(aBytes.size()));
    stream.SetPosition(0);
    fList->LoadFromStream(stream);
    return Dump(*fList);
  }
  // The message a strict load raises, "" when it raises none.
  std::string StrictError(const std::string& aBytes) {
    try {
      Load(aBytes, true);
    } catch (const Exception& e) {
      return e.what();
    }
    return {};
  }

  TFontContainer fFont;
  std::unique_ptr<TFontKerningClasses> fList;
};

// The definition file the examples share, in UTF-8 without a mark.
const std::string kSample =
    "# kerning classes\n"
    "A;l;A,\xC3\x80,\xC3\x81,\xC3\x82;x\n"
    "single;b;B;x\n"
    "\n"
    "empty;b;;x\n"
    "B;R;$00C0 \xC3\x80 B;x\n"
    "C;r;@A,@B;x\n"
    "three;l;A,B\n";

const std::vector<std::string> kSampleClasses = {"A/1: A Agrave Aacute Acircumflex", "empty/0:",
                                                 "B/2: Agrave B", "C/2: | @A @B"};

std::string Utf16Bytes(const std::string& aUtf8, bool aLittle) {
  std::string out = aLittle ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t u : Utf8ToUtf16(aUtf8)) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += aLittle ? std::string{lo, hi} : std::string{hi, lo};
  }
  return out;
}

TEST_F(KerningClassesTest, EveryEncodingGivesTheSameClasses) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8 with mark", "\xEF\xBB\xBF" + kSample},
      {"UTF-16 LE", Utf16Bytes(kSample, true)},
      {"UTF-16 BE", Utf16Bytes(kSample, false)},
      {"Windows-1252", Utf8ToAnsi(kSample)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.bytes), kSampleClasses) << c.name;
    EXPECT_EQ(fList->LineNumber(), 8) << c.name;
  }
  // Without a mark UTF-8 bytes are Windows-1252: "Ã€" is two characters,
  // neither a member.
  EXPECT_EQ(Load("A;l;A,\xC3\x80,B;x\n"), (std::vector<std::string>{"A/1: A B"}));
}

TEST_F(KerningClassesTest, MembersAndTheirProblems) {
  const struct {
    const char* line;
    std::vector<std::string> classes;  // read without Strict
    std::string strictError;           // "" when Strict reads it too
  } cases[] = {
      // Code points the font has no character for: as the first member the
      // rest of the line is not read; later nothing is added.
      {"a;l;$110000,A,B;x", {}, ""},
      {"a;l;A,$110000,B;x", {"a/1: A B"}, ""},
      {"a;l;$FFFFFFFF,A,B;x", {}, ""},
      {"a;l;$7FFFFFFF,A,B;x", {}, ""},
      {"a;l;$5A,A,B;x", {}, ""},
      {"a;l;A,B,$5A;x", {"a/1: A B"}, ""},
      // Members that are no number are reported and skipped.
      {"a;l;$ZZ,A,B;x", {"a/1: A B"}, "Invalid unicode value \"$ZZ\" on line 1"},
      {"a;l;A,$FFFFFFFFFF,B;x", {"a/1: A B"}, "Invalid unicode value \"$FFFFFFFFFF\" on line 1"},
      {"a;l;$;x", {}, "Invalid unicode value \"$\" on line 1"},
      // Empty members.
      {"a;l;A,,B;x", {"a/1: A B"}, "Invalid fileformat! Empty item in members on line 1"},
      {"a;l;A,B,;x", {"a/1: A B"}, "Invalid fileformat! Empty item in members on line 1"},
      // Blanks separate too; a quoted member keeps them (and is ignored).
      {"a;l; A  B ;x", {"a/1: A B"}, ""},
      {"a;l;A,\"B C\",C;x", {"a/1: A C"}, ""},
      // A missing class as the first member ends the line.
      {"a;l;@missing,A,B;x", {}, ""},
      {"a;l;A,@missing,B;x", {"a/1: A B"}, ""},
      // Longer members and a character without a glyph are ignored.
      {"a;l;AB,A,C;x", {"a/1: A C"}, ""},
      {"a;l;A,x,C;x", {"a/1: A C"}, ""},
      {"a;l;x,A,C;x", {}, ""},
      // Fields: quotes may hold semicolons; blanks do not split.
      {"\"a;b\";L;A,B;x", {"a;b/1: A B"}, ""},
      {"a b;l;A,B;x", {"a b/1: A B"}, ""},
      {"a;left;A,B;x", {"a/0: A B"}, ""},
      {"\"a;l;A,B;x", {}, "Line 1 does not contain the right amount of columns (1 found 4 expected)"},
      {"a;l;A,B;x;y", {}, "Line 1 does not contain the right amount of columns (5 found 4 expected)"},
      {"a;l;A,B;", {"a/1: A B"}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.line), c.classes) << c.line;
    EXPECT_EQ(StrictError(c.line), c.strictError) << c.line;
  }
}

TEST_F(KerningClassesTest, StrictStopsAtTheFirstProblemAndKeepsWhatWasRead) {
  const std::string text = "a;l;A,B;x\nb;l;A,B\nc;l;A,C;x\n";
  EXPECT_EQ(Load(text), (std::vector<std::string>{"a/1: A B", "c/1: A C"}));
  EXPECT_EQ(StrictError(text), "Line 2 does not contain the right amount of columns (3 found 4 expected)");
  EXPECT_EQ(Dump(*fList), (std::vector<std::string>{"a/1: A B"}));
  EXPECT_EQ(fList->LineNumber(), 2);
}

TEST_F(KerningClassesTest, ManyColumnsAndExistingClasses) {
  std::string wide = "wide";
  for (int i = 1; i < 300; ++i) wide += ";A";
  EXPECT_EQ(StrictError(wide), "Line 1 does not contain the right amount of columns (300 found 4 expected)");
  EXPECT_TRUE(Load(wide).empty());

  // A second load appends; sub-classes refer to classes of earlier loads,
  // and the first class of a name wins.
  Load("A;l;A,B;x\nA;r;B,C;x\n");
  TMemoryStream stream;
  const std::string more = "D;b;@A,C;x\n";
  stream.Write(more.data(), static_cast<int64_t>(more.size()));
  stream.SetPosition(0);
  fList->LoadFromStream(stream);
  EXPECT_EQ(Dump(*fList), (std::vector<std::string>{"A/1: A B", "A/2: B C", "D/0: C | @A"}));
  EXPECT_EQ(fList->FindByName("D")->SubClasses[0], fList->FindByName("A"));
  EXPECT_EQ((*fList)[0], fList->FindByName("A"));
  EXPECT_EQ(fList->FindByName("d"), nullptr);
}

TEST_F(KerningClassesTest, DamagedFilesReadWithoutFault) {
  // Truncations of a UTF-16 file (odd lengths cut a unit, even ones may cut
  // a surrogate pair) and seeded random bytes, strict and not.
  const std::string full = Utf16Bytes(kSample + "s;l;\xF0\x9F\x98\x80,A,B;x\n", true);
  for (size_t n = 0; n <= full.size(); ++n) {
    // Every class read from a cut file is one of the full file's or its
    // cut last line's: the lines before the cut read as before.
    const std::vector<std::string> got = Load(full.substr(0, n));
    const std::vector<std::string> all = Load(full);
    for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], all[i]) << n;
    StrictError(full.substr(0, n));
  }
  std::mt19937 random(79);
  std::uniform_int_distribution<int> byte(0, 255);
  const char alphabet[] = "AB$@;,\" \n\r\t#0F\xC0\xFF\xFE";
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const int length = byte(random) * 2;
    for (int i = 0; i < length; ++i)
      bytes += round % 2 ? static_cast<char>(byte(random)) : alphabet[byte(random) % (sizeof alphabet - 1)];
    Load(bytes);
    StrictError(bytes);
  }
  // A lone surrogate becomes U+FFFD, which no glyph has.
  EXPECT_EQ(Load(std::string("\xFF\xFE", 2) + std::string("a\0;\0l\0;\0\x00\xD8,\0A\0,\0B\0;\0x\0", 22)),
            (std::vector<std::string>{}));
}

TEST_F(KerningClassesTest, WithoutAFontOnlyEmptyAndSubClassesAreMade) {
  TFontKerningClasses list(nullptr);
  const std::string text = "A;l;A,B;x\nE;l;;x\nS;l;@E;x\n";
  TMemoryStream stream;
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
  stream.SetPosition(0);
  list.LoadFromStream(stream);
  EXPECT_EQ(Dump(list), (std::vector<std::string>{"E/1:", "S/1: | @E"}));
}

}  // namespace
}  // namespace vc
