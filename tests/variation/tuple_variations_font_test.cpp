// Glyph variations of a real variable font (Inter) against fontTools: every
// glyph's record read, completed by inference, and compared point for point;
// every glyph written again and decoded by fontTools; instances computed from
// the headers against fontTools' instancer; damaged real records.
//
// The default outlines come from fontTools (a dump of the glyf table) until
// the glyph layers read them; the gvar table is walked by a small reader here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "tuple_variations_double.h"
#include "variation/tuple_variations.h"
#include "../support/oracle.h"

namespace vc {
namespace {

using testing::TPlainVarOutline;

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

std::vector<std::string> Split(const std::string& aText, char aSep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(aText);
  while (std::getline(in, part, aSep)) parts.push_back(part);
  return parts;
}

std::vector<TCoordinatePoint> ParsePoints(const std::string& aText) {
  std::vector<TCoordinatePoint> points;
  if (aText == "-") return points;
  for (const std::string& p : Split(aText, ';')) {
    const auto xy = Split(p, ',');
    points.push_back({std::stod(xy.at(0)), std::stod(xy.at(1))});
  }
  return points;
}

TVarTuple ParseTuple(const std::string& aText) {
  TVarTuple t;
  for (const std::string& v : Split(aText, ',')) t.Add(std::stod(v));
  return t;
}

struct TOracleHeader {
  TVarTuple Start, Peak, End;
  std::vector<TCoordinatePoint> Deltas;
  bool AllZero() const {
    for (const auto& d : Deltas)
      if (d.X != 0 || d.Y != 0) return false;
    return true;
  }
};

struct TOracleGlyph {
  TPlainVarOutline Outline;
  int Advance = 0;
  std::vector<TOracleHeader> Headers;
};

// Parses gvar_dump.py output.
std::vector<TOracleGlyph> ParseDump(const std::string& aOutput) {
  std::vector<TOracleGlyph> glyphs;
  std::istringstream in(aOutput);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    const auto f = Split(line, ' ');
    if (f[0] == "G") {
      TOracleGlyph g;
      g.Outline.Glyph = std::stoi(f.at(1));
      g.Outline.Type = f.at(2) == "c" ? TGlyphType::gtComposite : f[2] == "s" ? TGlyphType::gtSimple : TGlyphType::gtEmpty;
      g.Outline.Offsets.resize(size_t(std::stoi(f.at(3))));
      g.Advance = std::stoi(f.at(4));
      if (f.at(5) != "-") {
        const std::vector<TCoordinatePoint> points = ParsePoints(f.at(6));
        size_t at = 0;
        for (const std::string& c : Split(f[5], ',')) {
          const size_t n = size_t(std::stoi(c));
          g.Outline.Contours.emplace_back(points.begin() + long(at), points.begin() + long(at + n));
          at += n;
        }
      }
      glyphs.push_back(std::move(g));
    } else if (f[0] == "H") {
      glyphs.back().Headers.push_back({ParseTuple(f.at(1)), ParseTuple(f.at(2)), ParseTuple(f.at(3)), {}});
    } else if (f[0] == "D") {
      glyphs.back().Headers.back().Deltas = ParsePoints(f.at(1));
    }
  }
  return glyphs;
}

std::vector<uint8_t> FileBytes(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The gvar table of a font file, walked far enough to hand out glyph windows.
struct TGvarWalk {
  std::vector<uint8_t> Font;
  int64_t TableStart = 0;
  int AxisCount = 0;
  TVarTuples Shared;
  std::vector<uint32_t> Offsets;  // glyphCount + 1, from the table start
  int64_t DataStart = 0;

  explicit TGvarWalk(const std::string& aPath) : Font(FileBytes(aPath)) {
    TBytesStream s(Font);
    s.SetPosition(4);
    const int tables = ReadUInt16BE(s);
    s.SetPosition(12);
    for (int k = 0; k < tables; ++k) {
      const TTag tag = ReadTag(s);
      ReadUInt32BE(s);
      const uint32_t offset = ReadUInt32BE(s);
      ReadUInt32BE(s);
      if (tag == TTag("gvar")) TableStart = offset;
    }
    s.SetPosition(TableStart + 4);
    AxisCount = ReadUInt16BE(s);
    const int sharedCount = ReadUInt16BE(s);
    const uint32_t sharedOffset = ReadUInt32BE(s);
    const int glyphCount = ReadUInt16BE(s);
    const int flags = ReadUInt16BE(s);
    DataStart = TableStart + ReadUInt32BE(s);
    for (int k = 0; k <= glyphCount; ++k)
      Offsets.push_back(flags & 1 ? ReadUInt32BE(s) : uint32_t(ReadUInt16BE(s)) * 2);
    s.SetPosition(TableStart + sharedOffset);
    Shared.LoadFromStream(s, sharedCount, AxisCount);
  }
  int64_t WindowStart(int aGlyph) const { return DataStart + Offsets.at(size_t(aGlyph)); }
  int64_t WindowLength(int aGlyph) const { return Offsets.at(size_t(aGlyph) + 1) - Offsets.at(size_t(aGlyph)); }
  std::vector<uint8_t> Window(int aGlyph) const {
    return std::vector<uint8_t>(Font.begin() + WindowStart(aGlyph), Font.begin() + WindowStart(aGlyph) + WindowLength(aGlyph));
  }
};

class InterVariations : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kInter)) return;
    const auto dump = vc::testing::RunOracleCached("variation/oracle/gvar_dump.py", {kInter});
    ASSERT_EQ(dump.Status, 0);
    fGlyphs = new std::vector<TOracleGlyph>(ParseDump(dump.Output));
    fWalk = new TGvarWalk(kInter);
  }
  static void TearDownTestSuite() {
    delete fGlyphs;
    delete fWalk;
    fGlyphs = nullptr;
    fWalk = nullptr;
  }
  void SetUp() override {
    if (!fGlyphs) GTEST_SKIP() << "fonts-inter-variable is not installed";
  }
  // Reads every glyph's record into a header list over its oracle outline.
  static std::vector<std::unique_ptr<TTupleVariationHeaders>> ReadAll() {
    std::vector<std::unique_ptr<TTupleVariationHeaders>> lists;
    TBytesStream s(fWalk->Font);
    for (const TOracleGlyph& g : *fGlyphs) {
      auto list = std::make_unique<TTupleVariationHeaders>(&g.Outline);
      s.SetPosition(fWalk->WindowStart(g.Outline.Glyph));
      list->LoadFromStream(s, fWalk->WindowLength(g.Outline.Glyph), fWalk->AxisCount, fWalk->Shared);
      lists.push_back(std::move(list));
    }
    return lists;
  }

  static std::vector<TOracleGlyph>* fGlyphs;
  static TGvarWalk* fWalk;
};

std::vector<TOracleGlyph>* InterVariations::fGlyphs = nullptr;
TGvarWalk* InterVariations::fWalk = nullptr;

// Compares a header list with the oracle's headers, leaving out headers whose
// deltas are all zero on the oracle side when aSkipZero is set.
void ExpectSameHeaders(const TOracleGlyph& aGlyph, const std::vector<TOracleHeader>& aExpected,
                       const TTupleVariationHeaders& aList, int& aFailures) {
  const int glyph = aGlyph.Outline.Glyph;
  if (int(aExpected.size()) != aList.Count()) {
    ADD_FAILURE() << "glyph " << glyph << ": " << aList.Count() << " headers, fontTools " << aExpected.size();
    ++aFailures;
    return;
  }
  for (int h = 0; h < aList.Count(); ++h) {
    const TTupleVariationHeader& ours = *aList[h];
    const TOracleHeader& theirs = aExpected[size_t(h)];
    if (!ours.StartTuple().Equals(&theirs.Start) || !ours.PeakTuple().Equals(&theirs.Peak) ||
        !ours.EndTuple().Equals(&theirs.End)) {
      ADD_FAILURE() << "glyph " << glyph << " header " << h << ": region " << ours.StartTuple().ToLogString() << " / "
                    << ours.PeakTuple().ToLogString() << " / " << ours.EndTuple().ToLogString();
      ++aFailures;
    }
    if (ours.Deltas().Count() != int(theirs.Deltas.size())) {
      ADD_FAILURE() << "glyph " << glyph << " header " << h << ": " << ours.Deltas().Count() << " deltas, fontTools "
                    << theirs.Deltas.size();
      ++aFailures;
      continue;
    }
    for (int k = 0; k < ours.Deltas().Count(); ++k) {
      const TCoordinatePoint d = ours.Deltas()[k].delta;
      const TCoordinatePoint e = theirs.Deltas[size_t(k)];
      if (double(RoundToInt(d.X)) != e.X || double(RoundToInt(d.Y)) != e.Y) {
        if (++aFailures < 20)
          ADD_FAILURE() << "glyph " << glyph << " header " << h << " point " << k << ": " << d.X << "," << d.Y
                        << " fontTools " << e.X << "," << e.Y;
      }
    }
  }
}

TEST_F(InterVariations, EveryRecordReadsAsFontToolsSeesIt) {
  const auto lists = ReadAll();
  int failures = 0;
  int headers = 0;
  for (size_t g = 0; g < lists.size(); ++g) {
    ExpectSameHeaders((*fGlyphs)[g], (*fGlyphs)[g].Headers, *lists[g], failures);
    headers += lists[g]->Count();
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(headers, 10000);
}

TEST_F(InterVariations, EveryRecordWrittenDecodesToTheSameDeltas) {
  auto lists = ReadAll();
  TVarTuples shared;
  std::vector<std::vector<uint8_t>> records;
  for (auto& list : lists) {
    TMemoryStream out;
    const TGlyphVariationsSaved saved = list->SaveToStream(out, shared);
    EXPECT_NE(saved, TGlyphVariationsSaved::gvsIncompatible);
    EXPECT_EQ(saved == TGlyphVariationsSaved::gvsWritten, out.Size() > 0);
    records.push_back(out.Bytes());
  }
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "gvar_blob";
  std::filesystem::create_directories(dir);
  const std::string blob = (dir / ("inter_" + std::to_string(getpid()) + ".bin")).string();
  {
    TMemoryStream b;
    WriteUInt32BE(b, shared.Count());
    shared.SaveToStream(b);
    for (const auto& r : records) {
      WriteUInt32BE(b, int64_t(r.size()));
      if (!r.empty()) b.WriteBuffer(r.data(), int64_t(r.size()));
    }
    b.SaveToFile(blob);
  }
  const auto decoded = vc::testing::RunOracle("variation/oracle/gvar_dump.py", {kInter, blob});
  std::filesystem::remove(blob);
  ASSERT_EQ(decoded.Status, 0);
  const std::vector<TOracleGlyph> back = ParseDump(decoded.Output);
  ASSERT_EQ(back.size(), fGlyphs->size());
  int failures = 0;
  for (size_t g = 0; g < back.size(); ++g) {
    std::vector<TOracleHeader> expected;
    for (const TOracleHeader& h : (*fGlyphs)[g].Headers)
      if (!h.AllZero()) expected.push_back(h);
    // Compare fontTools' decoding of our record with fontTools' reading of
    // the original, header by header.
    ASSERT_EQ(back[g].Headers.size(), expected.size()) << "glyph " << g;
    for (size_t h = 0; h < expected.size(); ++h) {
      EXPECT_TRUE(back[g].Headers[h].Peak.Equals(&expected[h].Peak)) << "glyph " << g;
      EXPECT_TRUE(back[g].Headers[h].Start.Equals(&expected[h].Start)) << "glyph " << g;
      EXPECT_TRUE(back[g].Headers[h].End.Equals(&expected[h].End)) << "glyph " << g;
      ASSERT_EQ(back[g].Headers[h].Deltas.size(), expected[h].Deltas.size());
      for (size_t k = 0; k < expected[h].Deltas.size(); ++k)
        if (!back[g].Headers[h].Deltas[k].IsEqual(expected[h].Deltas[k]) && ++failures < 20)
          ADD_FAILURE() << "glyph " << g << " header " << h << " point " << k << ": " << back[g].Headers[h].Deltas[k].X
                        << "," << back[g].Headers[h].Deltas[k].Y << " expected " << expected[h].Deltas[k].X << ","
                        << expected[h].Deltas[k].Y;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(InterVariations, InstancesMatchTheInstancer) {
  const int step = 7;
  const auto inst = vc::testing::RunOracleCached(
      "variation/oracle/gvar_instances.py",
      {kInter, std::to_string(step), "100,0", "900,-10", "650,-5", "250,-10", "400,-3", "900,0"});
  ASSERT_EQ(inst.Status, 0);
  const auto lists = ReadAll();
  TVarTuple location;
  int compared = 0, failures = 0;
  for (const std::string& line : inst.Lines()) {
    const auto f = Split(line, ' ');
    if (f[0] == "L") {
      location = TVarTuple{std::stod(f.at(3)), std::stod(f.at(4))};
      continue;
    }
    const int g = std::stoi(f.at(1));
    const TOracleGlyph& glyph = (*fGlyphs)[size_t(g)];
    TPlainVarOutline layer = glyph.Outline;
    layer.AdvanceWidth = glyph.Advance;
    for (int h = 0; h < lists[size_t(g)]->Count(); ++h) ASSERT_TRUE((*lists[size_t(g)])[h]->Apply(layer, location, false));
    // The instancer rounds the advance (its phantom points) to an integer.
    if (std::fabs(layer.AdvanceWidth - std::stod(f.at(2))) > 1 && ++failures < 20)
      ADD_FAILURE() << "glyph " << g << " at " << location.ToLogString() << ": advance " << layer.AdvanceWidth
                    << " instancer " << f[2];
    if (glyph.Outline.Type != TGlyphType::gtSimple) continue;
    const std::vector<TCoordinatePoint> expected = ParsePoints(f.at(3));
    std::vector<TCoordinatePoint> ours;
    for (const auto& c : layer.Contours) ours.insert(ours.end(), c.begin(), c.end());
    ASSERT_EQ(ours.size(), expected.size()) << "glyph " << g;
    for (size_t k = 0; k < ours.size(); ++k) {
      ++compared;
      if ((std::fabs(ours[k].X - expected[k].X) > 1 || std::fabs(ours[k].Y - expected[k].Y) > 1) && ++failures < 20)
        ADD_FAILURE() << "glyph " << g << " point " << k << " at " << location.ToLogString() << ": " << ours[k].X
                      << "," << ours[k].Y << " instancer " << expected[k].X << "," << expected[k].Y;
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(compared, 5000);
}

TEST_F(InterVariations, EveryPrefixOfRealRecordsIsRefused) {
  int tested = 0;
  for (const TOracleGlyph& g : *fGlyphs) {
    if (g.Outline.Glyph % 400 != 36) continue;
    const std::vector<uint8_t> window = fWalk->Window(g.Outline.Glyph);
    if (window.size() < 8) continue;
    ++tested;
    // The last byte may be padding; every shorter prefix lacks data.
    for (size_t len = 1; len + 1 < window.size(); ++len) {
      std::vector<uint8_t> prefix(window.begin(), window.begin() + long(len));
      TBytesStream s(prefix);
      TTupleVariationHeaders list(&g.Outline);
      EXPECT_THROW(list.LoadFromStream(s, int64_t(len), fWalk->AxisCount, fWalk->Shared), EReadException)
          << "glyph " << g.Outline.Glyph << " prefix " << len;
      EXPECT_EQ(list.Count(), 0);
    }
  }
  EXPECT_GE(tested, 3);
}

}  // namespace
}  // namespace vc
