// Damaged glyph files: the two committed fixtures give their exact
// messages; every committed glyph file cut at each element boundary, and
// seeded mutations of their attributes, either read or raise the readers'
// own exceptions (ASan and UBSan watch for the rest).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "sources/ufo_test_support.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(VC_TEST_DATA_DIR) + "/sources/";

std::string ReadText(const std::string& aPath) {
  std::string text;
  EXPECT_TRUE(platform::ReadFileBytes(aPath, text)) << aPath;
  return text;
}

std::vector<std::string> CommittedGlifs() {
  std::vector<std::string> paths;
  for (const auto& entry : fs::directory_iterator(kData + "glif"))
    if (entry.path().extension() == ".glif") paths.push_back(entry.path().string());
  // directory_iterator gives no fixed order, and SeededAttributeMutations picks files by index, so
  // without the sort one seed could pick different files on different machines.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Reads aText as the glyph file of "g" in a font of "g" and "base", as a
// full import; "read" or the message. Exceptions of other classes fail.
std::string ReadDamaged(const std::string& aText) {
  testing::TUFOFixture f;
  try {
    f.ImportGlyphs({{"g", aText}, {"base", testing::Glif("")}});
    return "read";
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not the readers' exception: " << e.what();
    return e.what();
  }
}

TEST(DamagedGlif, CommittedFixtures) {
  testing::TUFOFixture f;
  TUFOImporter importer(&f.font, kData + "damaged");
  importer.SetFullImport(true);
  // ImportGlifFile is called directly here, so the test prepares what it fills: one outline slot,
  // one glyph with a default master, and the slot tied to glyph 0.
  importer.GlyphOutlines().Init(1);
  f.font.SetGlyphCount(1);
  f.font.Items(0)->Layers()->AddMaster(f.font.FontMasters().DefaultMaster());
  importer.GlyphOutlines()[0]->fGlyphIndex = 0;
  // Both files go through the same importer and slot, so the second message also shows that the
  // first failure did not spoil them.
  const auto message = [&importer](const std::string& aFile) {
    try {
      importer.ImportGlifFile(0, kData + "damaged/" + aFile);
    } catch (const EUFOException& e) {
      return e.Message();
    }
    return std::string("read");
  };
  const std::string cut = message("cut.glif");
  // rfind with position 0 can match only at the start, so this is a prefix test. The parser's
  // wording between the prefix and the line number is left open.
  EXPECT_EQ(cut.rfind("Failed to import UFO cut.glif: ", 0), 0u) << cut;
  // The suffix is 8 characters long. The size check comes first because size() - 8 would wrap
  // around on a shorter message and substr would throw.
  EXPECT_TRUE(cut.size() > 8 && cut.substr(cut.size() - 8) == ", line 6") << cut;
  EXPECT_EQ(message("nan.glif"), "Expecting a value: x - nan in nan.glif, line 5");
}

TEST(DamagedGlif, FilesOverTheLimitRefusedUnread) {
  testing::TUFOFixture f;
  f.ImportGlyphs({{"g", testing::Glif("")}});
  const std::string path = f.Ufo() + "/glyphs/big.glif";
  {
    std::ofstream out(path, std::ios::binary);
    out << "<glyph format=\"2\">";
  }
  fs::resize_file(path, kUFOMaxFileSize + 1);
  try {
    f.importer.ImportGlifFile(0, path);
    ADD_FAILURE() << "read a file over the limit";
  } catch (const EUFOException& e) {
    // No parser reason and no line number follow the path, as they do for a syntax error: the file
    // is refused before parsing.
    EXPECT_EQ(e.Message(), "Failed to import UFO glyphs/big.glif");
  }
}

TEST(DamagedGlif, CutAtEveryElementBoundary) {
  for (const std::string& path : CommittedGlifs()) {
    const std::string text = ReadText(path);
    size_t cuts = 0, read = 0;
    for (size_t at = 0; at < text.size(); ++at) {
      if (text[at] != '<' && text[at] != '>') continue;
      // Cuts before a '<' and after a '>': "<a>b</a>" is cut at 0, 3, 4 and 8. Where one tag
      // directly follows another, the same prefix is tried twice.
      const size_t end = text[at] == '<' ? at : at + 1;
      ++cuts;
      if (ReadDamaged(text.substr(0, end)) == "read") ++read;
    }
    EXPECT_GT(cuts, 10u) << path;
    // Only the cut after the root's end tag is a whole document.
    EXPECT_EQ(read, 1u) << path;
    EXPECT_EQ(ReadDamaged(text), "read") << path;
  }
}

TEST(DamagedGlif, SeededAttributeMutations) {
  static const std::vector<std::string> kValues = {
      "1e308", "-1e309", "nan", "inf", "-inf", "2147483648", "-2147483649", "99999999999999999999", "", "x", "0x10",
      "$41", "1,5", " 7 ", "-0", "1e-400", "32768", "-32769", "yes", "move", "qcurve", "curve", "offcurve",
      "10FFFF", "110000", "D800", "FFFFFFFF", "-1", "g", "base", "\xC3\xA9", "&#0;", "1.5.5", "+-1"};
  // mt19937 yields the same sequence for a seed with every standard library, while the
  // distributions may differ; hence the plain remainders below.
  std::mt19937 random(20261230);
  std::vector<std::string> texts;
  for (const std::string& path : CommittedGlifs()) texts.push_back(ReadText(path));
  for (int round = 0; round < 2000; ++round) {
    std::string text = texts[random() % texts.size()];
    // Replace the value of one to three attributes.
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int c = 0; c < changes; ++c) {
      std::vector<size_t> quotes;
      // The position of the equals sign plus 2 is the value's first character. The list is rebuilt
      // for each change, because a replacement of another length moves the values after it.
      for (size_t at = text.find("=\""); at != std::string::npos; at = text.find("=\"", at + 1)) quotes.push_back(at + 2);
      if (quotes.empty()) break;
      const size_t start = quotes[random() % quotes.size()];
      const size_t end = text.find('"', start);
      if (end == std::string::npos) break;
      std::string value = kValues[random() % kValues.size()];
      // The "&#0;" entry becomes a character reference with a random number from 0 to 69999, which
      // takes in zero, the surrogates and numbers past 0xFFFF.
      if (value == "&#0;") value = "&#" + std::to_string(random() % 70000) + ";";
      text.replace(start, end - start, value);
    }
    SCOPED_TRACE(text);
    const std::string result = ReadDamaged(text);
    EXPECT_FALSE(result.empty());
  }
}

TEST(DamagedGlif, DeepNestingAndManyPoints) {
  std::string nested = "<outline>";
  for (int i = 0; i < 20000; ++i) nested += "<contour>";
  EXPECT_EQ(ReadDamaged(testing::Glif(nested + "</outline>")).rfind("Failed to import UFO glyphs/g.glif: ", 0), 0u);
  // Continues the string from above, so the 20000 opening tags now have their closing ones. The
  // XML is well formed, and the refusal moves from the parser to the reader, which finds a contour
  // where a point belongs.
  for (int i = 0; i < 20000; ++i) nested += "</contour>";
  EXPECT_EQ(ReadDamaged(testing::Glif(nested + "</outline>\n")), "point not found in glyphs/g.glif, line 3");

  std::string points = "<outline><contour>\n";
  points.reserve(30u << 20);
  for (int i = 0; i < 1000000; ++i) points += "<point x=\"" + std::to_string(i % 2000) + "\" y=\"5\" type=\"line\"/>\n";
  points += "</contour></outline>\n";
  testing::TUFOFixture f;
  f.ImportGlyphs({{"g", testing::Glif(points)}});
  const TOutlineElements& elements = f.font.Items(0)->Layers()->DefaultMaster()->Outline().Elements();
  ASSERT_EQ(elements.Count(), 1);
  EXPECT_EQ(elements[0]->AsPath()->Contour().Count(), 1000000);
}

}  // namespace
}  // namespace vc
