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
#include <thread>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "tuple_variations_fixture.h"
#include "variation/tuple_variations.h"
#include "../support/oracle.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::TPlainVarOutline;

using testing::ParsePointList;
using testing::SplitFields;
using testing::TGvarWalk;
using testing::TOracleGlyph;
using testing::TOracleHeader;

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// Parses the dump and walks the font once for the whole suite; the tests share both results and
// leave them unchanged.
class InterVariations : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Without the font both pointers stay null, which is what SetUp tests for.
    if (!std::filesystem::exists(kInter)) return;
    const auto dump = vc::testing::RunOracleCached("variation/oracle/gvar_dump.py", {kInter});
    // A failed assertion returns from here before anything is allocated, so fGlyphs stays null in
    // that case as well.
    ASSERT_EQ(dump.Status, 0);
    fGlyphs = new std::vector<TOracleGlyph>(testing::ParseGvarDump(dump.Output));
    fWalk = new TGvarWalk(kInter);
  }
  static void TearDownTestSuite() {
    // Deleting null does nothing, so this also works when the set-up returned early.
    delete fGlyphs;
    delete fWalk;
    fGlyphs = nullptr;
    fWalk = nullptr;
  }
  void SetUp() override {
    VC_REQUIRE(fGlyphs, "fonts-inter-variable", "Inter");
  }
  // Builds new lists on every call, so a test may save or prepare its own without touching those
  // of another.
  static std::vector<std::unique_ptr<TTupleVariationHeaders>> ReadAll() { return fWalk->ReadAll(*fGlyphs); }

  // Owned by the suite: allocated in SetUpTestSuite, deleted in TearDownTestSuite.
  static std::vector<TOracleGlyph>* fGlyphs;
  static TGvarWalk* fWalk;
};

std::vector<TOracleGlyph>* InterVariations::fGlyphs = nullptr;
TGvarWalk* InterVariations::fWalk = nullptr;

// Compares a header list with the oracle's headers: regions, and every delta
// rounded half to even.
void ExpectSameHeaders(const TOracleGlyph& aGlyph, const std::vector<TOracleHeader>& aExpected,
                       const TTupleVariationHeaders& aList, int& aFailures) {
  const int glyph = aGlyph.Outline.Glyph;
  // Headers are paired by index, so with different counts the rest of the comparison has no
  // meaning and is left out.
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
    // The loop below indexes both delta lists with one counter; a header with a different count is
    // reported and the next one is tried.
    if (ours.Deltas().Count() != int(theirs.Deltas.size())) {
      ADD_FAILURE() << "glyph " << glyph << " header " << h << ": " << ours.Deltas().Count() << " deltas, fontTools "
                    << theirs.Deltas.size();
      ++aFailures;
      continue;
    }
    for (int k = 0; k < ours.Deltas().Count(); ++k) {
      const TCoordinatePoint d = ours.Deltas()[k].delta;
      const TCoordinatePoint e = theirs.Deltas[size_t(k)];
      // Our deltas may carry fractions after inference, while the expected ones are compared as
      // whole numbers, hence the rounding on our side only.
      if (double(RoundToInt(d.X)) != e.X || double(RoundToInt(d.Y)) != e.Y) {
        // The counter runs on across glyphs, but only the first 19 failures may print a message
        // here. The caller's check for zero catches the rest.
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
  // Keeps the test from passing on a dump or table that yields few or no headers.
  EXPECT_GT(headers, 10000);
}

TEST_F(InterVariations, EveryRecordWrittenDecodesToTheSameDeltas) {
  auto lists = ReadAll();
  // One list for all glyphs: each save may add tuples to it, so it is complete only after the last
  // record has been written.
  TVarTuples shared;
  std::vector<std::vector<uint8_t>> records;
  for (auto& list : lists) {
    TMemoryStream out;
    const TGlyphVariationsSaved saved = list->SaveToStream(out, shared);
    EXPECT_NE(saved, TGlyphVariationsSaved::gvsIncompatible);
    // Bytes appear in the stream exactly when the outcome says that a record was written.
    EXPECT_EQ(saved == TGlyphVariationsSaved::gvsWritten, out.Size() > 0);
    // Glyphs without a record are kept as empty entries, so the index still stands for the glyph.
    records.push_back(out.Bytes());
  }
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "gvar_blob";
  std::filesystem::create_directories(dir);
  // The process id keeps test runs going on at the same time from using the same file.
  const std::string blob = (dir / ("inter_" + std::to_string(getpid()) + ".bin")).string();
  {
    TMemoryStream b;
    // Layout of the blob: the number of shared tuples, the tuples, then for each glyph a 32-bit
    // length and its bytes. An empty record still writes its length of 0, or the following glyphs
    // would shift by one.
    WriteUInt32BE(b, shared.Count());
    shared.SaveToStream(b);
    for (const auto& r : records) {
      WriteUInt32BE(b, int64_t(r.size()));
      if (!r.empty()) b.WriteBuffer(r.data(), int64_t(r.size()));
    }
    b.SaveToFile(blob);
  }
  const auto decoded = vc::testing::RunOracle("variation/oracle/gvar_dump.py", {kInter, blob});
  // Removed before the status is asserted, since a failed assertion leaves the test and the file
  // would stay behind.
  std::filesystem::remove(blob);
  ASSERT_EQ(decoded.Status, 0);
  const std::vector<TOracleGlyph> back = testing::ParseGvarDump(decoded.Output);
  ASSERT_EQ(back.size(), fGlyphs->size());
  int failures = 0;
  for (size_t g = 0; g < back.size(); ++g) {
    // Saving is expected to drop headers whose deltas are all zero. With three headers of which
    // the second is all zero, the decoded record must hold the first and the third.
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
      // Asserted, not just expected, because the loop below reads both lists up to the expected
      // size.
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

// Every glyph's list prepared beforehand, on two threads at once, and then
// written in glyph order gives the records and shared tuples that writing
// each list straight away gives.
TEST_F(InterVariations, RecordsPreparedOnThreadsAreTheSame) {
  // Two separate readings of the same records, so preparing one set cannot influence the other.
  auto straight = ReadAll();
  auto prepared = ReadAll();
  ASSERT_EQ(straight.size(), prepared.size());
  // Sized before the threads start: each thread then writes only its own elements and the vector
  // never reallocates.
  std::vector<TGlyphVariationsSaved> outcomes(prepared.size());
  const auto prepare = [&](size_t aFirst) {
    // Starting at 0 takes the even glyphs, starting at 1 the odd ones, so no list is prepared by
    // both threads.
    for (size_t g = aFirst; g < prepared.size(); g += 2) outcomes[g] = prepared[g]->PrepareForSave();
  };
  std::thread other(prepare, 1);
  prepare(0);
  // The outcomes of the other thread may be read only after this join.
  other.join();
  TVarTuples sharedStraight, sharedPrepared;
  // Saving stays on one thread and in glyph order, because both shared lists grow as the glyphs
  // are written.
  for (size_t g = 0; g < straight.size(); ++g) {
    TMemoryStream a, b;
    const TGlyphVariationsSaved savedStraight = straight[g]->SaveToStream(a, sharedStraight);
    EXPECT_EQ(prepared[g]->SaveToStream(b, sharedPrepared), savedStraight) << "glyph " << g;
    EXPECT_EQ(outcomes[g], savedStraight) << "glyph " << g;
    ASSERT_EQ(a.Bytes(), b.Bytes()) << "glyph " << g;
  }
  TMemoryStream a, b;
  // Records can refer to shared tuples by index, so the lists must agree in order as well as in
  // content.
  sharedStraight.SaveToStream(a);
  sharedPrepared.SaveToStream(b);
  EXPECT_EQ(a.Bytes(), b.Bytes());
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
    const auto f = SplitFields(line, ' ');
    if (f[0] == "L") {
      // An L line sets the location for all glyph lines up to the next L line.
      location = TVarTuple{std::stod(f.at(3)), std::stod(f.at(4))};
      continue;
    }
    const int g = std::stoi(f.at(1));
    // The glyph number serves directly as an index, so the dump has to list every glyph in order
    // from 0.
    const TOracleGlyph& glyph = (*fGlyphs)[size_t(g)];
    // A new layer for each line, so deltas from one location never add to those of another.
    // Default names the outline that the layer's copying operations take their data from.
    TPlainVarOutline layer;
    layer.Default = &glyph.Outline;
    ASSERT_TRUE(lists[size_t(g)]->InterpolateFromDeltas(layer, location, false));
    // The instancer rounds the advance (its phantom points) to an integer.
    if (std::fabs(layer.AdvanceWidth - std::stod(f.at(2))) > 1 && ++failures < 20)
      ADD_FAILURE() << "glyph " << g << " at " << location.ToLogString() << ": advance " << layer.AdvanceWidth
                    << " instancer " << f[2];
    // An empty glyph has only its advance to compare, which was done above.
    if (glyph.Outline.Type == TGlyphType::gtEmpty) continue;
    // Points of a simple glyph, component offsets of a composite one.
    const std::vector<TCoordinatePoint> expected = ParsePointList(f.at(3));
    std::vector<TCoordinatePoint> ours = layer.Offsets;
    for (const auto& c : layer.Contours) ours.insert(ours.end(), c.begin(), c.end());
    ASSERT_EQ(ours.size(), expected.size()) << "glyph " << g;
    for (size_t k = 0; k < ours.size(); ++k) {
      ++compared;
      // A difference of up to 1 passes: 120.6 against 120 is accepted, 122 against 120 is not. A
      // failure is counted only for a point outside that range.
      if ((std::fabs(ours[k].X - expected[k].X) > 1 || std::fabs(ours[k].Y - expected[k].Y) > 1) && ++failures < 20)
        ADD_FAILURE() << "glyph " << g << " point " << k << " at " << location.ToLogString() << ": " << ours[k].X
                      << "," << ours[k].Y << " instancer " << expected[k].X << "," << expected[k].Y;
    }
  }
  EXPECT_EQ(failures, 0);
  // Guards against an instancer output with hardly any points, which would otherwise pass.
  EXPECT_GT(compared, 5000);
}

TEST_F(InterVariations, EveryPrefixOfRealRecordsIsRefused) {
  int tested = 0;
  for (const TOracleGlyph& g : *fGlyphs) {
    // Takes a sample, glyphs 36, 436, 836 and so on, as each chosen record is loaded once for
    // nearly every length.
    if (g.Outline.Glyph % 400 != 36) continue;
    const std::vector<uint8_t> window = fWalk->Window(g.Outline.Glyph);
    // Also drops glyphs without a record, whose window is empty.
    if (window.size() < 8) continue;
    ++tested;
    // The last byte may be padding; every shorter prefix lacks data.
    for (size_t len = 1; len + 1 < window.size(); ++len) {
      // The stream holds just the prefix, so the stream and the length passed to the load end at
      // the same byte.
      std::vector<uint8_t> prefix(window.begin(), window.begin() + long(len));
      TBytesStream s(prefix);
      TTupleVariationHeaders list(&g.Outline);
      EXPECT_THROW(list.LoadFromStream(s, int64_t(len), fWalk->AxisCount, fWalk->Shared), EReadException)
          << "glyph " << g.Outline.Glyph << " prefix " << len;
      // A refused load must not leave behind the headers it had read before the data ran out.
      EXPECT_EQ(list.Count(), 0);
    }
  }
  // Makes sure the sampling found enough records to test.
  EXPECT_GE(tested, 3);
}

}  // namespace
}  // namespace vc
