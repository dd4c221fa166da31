// The CFF glyph source over a font container: DejaVu Sans, read into glyph
// layers as the importer reads it, written as a `CFF ` table. CFF has no
// components, so every composite must come out as the contours it draws:
// fontTools finds the same contour count and the same bounds (within the
// rounding of the converted control points) in our table as in the
// TrueType original.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/cff/cff_font_glyph_source.h"
#include "tables/cff/table_cff.h"
#include "variation/font_masters.h"

namespace vc {
namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TRow {
  std::string Name;
  int64_t Start = 0, End = 0, AW = 0, LSB = 0, Contours = 0;
};

// "contours xMin yMin xMax yMax" (or "contours none") as numbers.
std::vector<int64_t> Numbers(const std::string& aText) {
  std::istringstream in(aText);
  std::vector<int64_t> numbers;
  for (std::string word; in >> word;) numbers.push_back(word == "none" ? 0 : std::stoll(word));
  return numbers;
}

TEST(CFFFontGlyphSource, DejaVuSansCompositesAreWrittenDecomposed) {
  const auto dump = testing::RunOracleCached("model/oracle/glyph_components.py", {kDejaVu});
  ASSERT_EQ(dump.Status, 0);
  const auto lines = dump.Lines();
  ASSERT_GT(lines.size(), 1000u);
  std::ifstream in(kDejaVu, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TBytesStream stream(file);
  const int64_t glyf = std::stoll(lines[0].substr(5));
  std::vector<TRow> rows;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::istringstream line(lines[i]);
    TRow r;
    int64_t gid = 0;
    line >> gid >> r.Name >> r.Start >> r.End >> r.AW >> r.LSB >> r.Contours;
    rows.push_back(r);
  }

  TGarbageCollector::SetActive(false);
  TFontContainer font;
  font.GlobalMetrics().fUnitsPerEm = 2048;
  font.ForceDefaultInstance();
  font.BeginUpdate();
  for (const TRow& r : rows) {
    TGlyphContainer* g = font.AddGlyph();
    g->SetName(r.Name);
    if (r.End > r.Start) g->MainOutline()->LoadFromGlyfStream(stream, g->GlyphIndex(), glyf + r.Start, glyf + r.End);
  }
  for (TGlyphContainer* g : font.List()) g->InitCompositeConnections();
  for (size_t i = 0; i < rows.size(); ++i) {
    TGlyphLayerMaster* layer = font.Items(static_cast<int32_t>(i))->Layers()->DefaultMaster();
    layer->Metrics().InitHmtxMetrics(double(rows[i].LSB), double(rows[i].AW));
  }
  font.EndUpdate(false);
  font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());

  TCFFFontGlyphSource glyphs(font, font.LayerInstance());
  ASSERT_EQ(glyphs.GlyphCount(), static_cast<int32_t>(rows.size()));
  TTableCFF table(TTag("CFF "));
  TCFFFontEntry* entry = table.CFFFont().AddEntry();
  entry->fFontName = "DejaVuSans";
  IdentityMatrix(entry->Matrix2);
  for (const TRow& r : rows) entry->CharSet().Add(r.Name);
  entry->SetGlyphSource(&glyphs);
  TMemoryStream written;
  table.SaveToStream(written);
  TGarbageCollector::SetActive(true);

  const testing::TTempFolder dir("vc-cff-composites");
  const std::string cffPath = dir.Path() + "/dejavu.cff";
  written.SaveToFile(cffPath);
  std::vector<std::string> args{kDejaVu, cffPath};
  for (const TRow& r : rows)
    if (r.Contours < 0) args.push_back(r.Name);
  ASSERT_GT(args.size(), 2000u);
  const auto result = testing::RunOracle("tables/oracle/cff_composites.py", args);
  ASSERT_EQ(result.Status, 0);
  const auto compared = result.Lines();
  ASSERT_EQ(compared.size(), args.size() - 2);
  int differing = 0;
  for (const std::string& line : compared) {
    const size_t name = line.find(' '), slash = line.find(" / ");
    const std::vector<int64_t> original = Numbers(line.substr(name, slash - name));
    const std::vector<int64_t> ours = Numbers(line.substr(slash + 3));
    bool same = original.size() == ours.size() && original[0] == ours[0] && original[0] > 0;
    for (size_t k = 1; same && k < original.size(); ++k) same = std::llabs(original[k] - ours[k]) <= 1;
    if (!same && ++differing <= 5) ADD_FAILURE() << line;
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace vc
