/*
 * Drives a table optimizer through its real stream interface and checks the bytes it leaves
 * behind. Each case writes 16- or 32-bit offset fields holding placeholders into a memory stream,
 * registers with the optimizer what those fields point to, and then calls ProcessAll, which
 * appends the tables and patches the fields. Registration therefore has to come before ProcessAll,
 * and field positions must be noted while writing, because the checks follow the patched offsets.
 * Results are compared as hex strings, as single words, or as the output of a Python script run
 * over the bytes. Several cases run both with and without compression, since that setting changes
 * which tables are shared.
 */
#include "layout/binary/otlf_table_optimizer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"

namespace vc {
namespace {

// Renders bytes aFrom up to but not including aTo as lowercase hex, two digits per byte. aTo is
// clamped to the size, so the default npos means up to the end, and an aFrom past the end gives an
// empty string.
std::string Hex(const std::vector<uint8_t>& aBytes, size_t aFrom = 0, size_t aTo = std::string::npos) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (size_t i = aFrom; i < std::min(aTo, aBytes.size()); ++i) {
    hex += digits[aBytes[i] >> 4];
    hex += digits[aBytes[i] & 15];
  }
  return hex;
}

// Reads a big-endian 16-bit value: bytes 01 02 give 258. Both reads use at(), so a bad offset
// throws instead of reading beyond the buffer.
int Word(const TMemoryStream& aStream, size_t aAt) { return (aStream.Bytes().at(aAt) << 8) | aStream.Bytes().at(aAt + 1); }

// Adds the ids in the order given, without sorting; the packing test relies on this to get a table
// that ends in chosen bytes.
TOpenTypeCoverageTable Coverage(const std::vector<int>& aIds) {
  TOpenTypeCoverageTable coverage;
  for (const int id : aIds) coverage.Add(static_cast<GlyphID>(id));
  return coverage;
}

// A region as a writer makes it: a subtable writes aFields 16-bit offset
// fields (with the optimizer's placeholders) after a 2-byte format word, and
// the optimizer places what they point to behind it.
struct TRegion {
  // The body runs after the member initializers, so fOptimizer already exists at this point and
  // sees the flag through the settings pointer it was given.
  explicit TRegion(bool aCompress) { fSettings.FontExportCompressOTLF = aCompress; }
  // Stores a coverage for the next field; returns the field's position.
  int32_t AddCoverage(const std::vector<int>& aIds) {
    // Taken before the call, because OptStoreInstantCoverage itself writes the two-byte field at
    // the current position and moves the stream on.
    const int32_t position = static_cast<int32_t>(fStream.Position());
    fOptimizer.OptStoreInstantCoverage(fStream, Coverage(aIds));
    return position;
  }
  // The order of these three members matters: fOptimizer is built from the addresses of the other
  // two, so they must be declared first, and they are then also destroyed after it.
  TAppSettings fSettings;
  TMemoryStream fStream;
  TTableOptimizer fOptimizer{&fStream, 0, &fSettings};
};

// The format word and two fields take 6 bytes, so the first leaf lands at 6. A coverage of three
// glyphs takes 2 + 2 + 3 * 2 = 10 bytes. With packing both fields point to 6 and the stream ends
// at 16; without it the second copy starts at 16 and the stream ends at 26.
TEST(TableOptimizer, IdenticalLeavesAreSharedOnlyWhenPacking) {
  for (const bool compress : {false, true}) {
    TRegion region(compress);
    WriteUInt16BE(region.fStream, 1);
    const int32_t first = region.AddCoverage({4, 9, 12});
    const int32_t second = region.AddCoverage({4, 9, 12});
    // Until ProcessAll runs, the field holds only the placeholder; real offsets are not known
    // before all leaves have been placed.
    EXPECT_EQ(Word(region.fStream, first), kOptimizerPlaceholder16);
    region.fOptimizer.ProcessAll(region.fStream, 0);
    const int a = Word(region.fStream, first);
    const int b = Word(region.fStream, second);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, compress ? 6 : 6 + 10) << compress;
    EXPECT_EQ(region.fStream.Size(), compress ? 16 : 26);
    // ProcessAll has to leave the position at the end, so that a caller can go on appending the
    // next subtable.
    EXPECT_EQ(region.fStream.Position(), region.fStream.Size());
    EXPECT_EQ(Hex(region.fStream.Bytes(), 6, 16), "00010003000400090" "00c");
  }
}

TEST(TableOptimizer, PackingOverlapsTheEndOfThePreviousLeaf) {
  TRegion region(true);
  // 12 bytes ending in 0001 0002, then a coverage of two glyphs that begins
  // with them; the larger is placed first.
  const int32_t small = region.AddCoverage({9, 11});
  // The ids are deliberately out of order: the last two, 1 and 2, encode as 0001 0002, the same
  // bytes as the format word and glyph count of the small coverage.
  const int32_t large = region.AddCoverage({3, 7, 1, 2});
  region.fOptimizer.ProcessAll(region.fStream, 0);
  EXPECT_EQ(Word(region.fStream, large), 4);
  // There is no format word here, so the two fields take 4 bytes and the large leaf fills 4 to 16.
  // The small one starts 4 bytes before that end, at 12, and adds only its two glyph ids, which
  // makes the stream 20 bytes long.
  EXPECT_EQ(Word(region.fStream, small), 4 + 12 - 4);
  EXPECT_EQ(Hex(region.fStream.Bytes(), 4), "000100040003000700010002" "0009000b");
  // Read back through the offsets, both are whole.
  for (const auto& [field, ids] : std::vector<std::pair<int32_t, std::vector<int>>>{{small, {9, 11}}, {large, {3, 7, 1, 2}}}) {
    TBytesStream bytes(region.fStream.Bytes());
    bytes.SetPosition(Word(region.fStream, static_cast<size_t>(field)));
    TOpenTypeCoverageTable read;
    read.LoadFromStream(bytes);
    EXPECT_EQ(std::vector<int>(read.Items().begin(), read.Items().end()), ids);
  }
}

TEST(TableOptimizer, OffsetsCountFromTheSubtableStart) {
  TRegion region(false);
  WriteUInt32BE(region.fStream, 0);  // something before the subtable
  // Must be set before the fields are registered: from here on, offsets are measured from byte 4,
  // where the subtable begins.
  region.fOptimizer.SetSubOffset(4);
  WriteUInt16BE(region.fStream, 1);
  const int32_t field = region.AddCoverage({5});
  region.fOptimizer.ProcessAll(region.fStream, 0);
  // The field sits at 6 and the leaf at 8 in the stream, but the stored offset is 8 - 4 = 4.
  EXPECT_EQ(Word(region.fStream, field), 8 - 4);
}

TEST(TableOptimizer, OffsetsThatDoNotFitNameTheEntryClass) {
  for (const bool compress : {false, true}) {
    TRegion region(compress);
    const int32_t field = region.AddCoverage({1});
    // Growing the stream pushes the leaf to offset 65536, one more than the 65535 a 16-bit field
    // can hold, without having to write that much real data.
    region.fStream.SetSize(65536);  // the subtable's own bytes end at 65536
    region.fStream.Seek(0, TSeekOrigin::soEnd);
    try {
      region.fOptimizer.ProcessAll(region.fStream, 0);
      FAIL() << "no exception";
    } catch (const TableOptimizerOffsetException& e) {
      std::string expected = "TTableOptimizerBase Offset out of ofuint16 bounds (65536)!";
      // The hint to switch on compression appears only when it is off; with compression on, the
      // message ends after the bounds text.
      if (!compress)
        expected +=
            " Do consider enabling Optimize storage of OpenType layout features from the Options dialog, and then try "
            "again.";
      EXPECT_EQ(e.Message(), expected);
    }
    (void)field;
  }
  // Measuring the same layout raises nothing.
  TAppSettings settings;
  TMemoryStream stream;
  // Built without a stream or settings, the optimizer accepts the stream passed with each call and
  // only adds up sizes. The result is 2 + 2 + 2 * 2 = 8 bytes for the two-glyph coverage, so the
  // 65536 bytes of the stream itself do not count.
  TTableOptimizer measuring;
  measuring.OptStoreCoverage(stream, 0, TOffsetFormat::ofuint16, Coverage({1, 3}));
  stream.SetSize(65536);
  EXPECT_EQ(measuring.StreamSize(), 8);
}

TEST(TableOptimizer, EmptyOptimizerAndForeignStreams) {
  TRegion region(true);
  WriteUInt16BE(region.fStream, 0xBEEF);
  // The position is moved to the start on purpose: with nothing registered, ProcessAll must not
  // overwrite the existing bytes.
  region.fStream.SetPosition(0);
  region.fOptimizer.ProcessAll(region.fStream, 0);
  EXPECT_EQ(Hex(region.fStream.Bytes()), "beef");
  TMemoryStream other;
  try {
    // An optimizer bound to one stream refuses another, because the field positions it records
    // would refer to the wrong bytes.
    region.fOptimizer.OptStoreCoverage(other, 0, TOffsetFormat::ofuint16, Coverage({1}));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TTableOptimizer.CheckStream Mismatch!");
  }
}

TEST(TableOptimizer, VariationIndexLeavesAndWideFields) {
  TRegion region(false);
  TVarValueRecord record;
  record.deltaSetOuterIndex = 2;
  record.deltaSetInnerIndex = 7;
  // Unlike OptStoreInstantCoverage, this call only registers the table for the field at the given
  // position and returns the value to put there; the caller has to write the field, at exactly
  // that position and in the width named by the offset format.
  WriteUInt32BE(region.fStream, region.fOptimizer.OptStoreVariationIndex(region.fStream, 0, TOffsetFormat::ofuint32,
                                                                           record));
  region.fOptimizer.ProcessAll(region.fStream, 0);
  // The 32-bit field takes 4 bytes, so the VariationIndex follows at 4: outer index 2, inner index
  // 7, and the delta format 0x8000 that marks such a table in OpenType.
  EXPECT_EQ(Hex(region.fStream.Bytes()), "00000004" "000200078000");
}

// ---- anchors -------------------------------------------------------------------------

// Anchors of a test font by (glyph, class, component); anchor classes are
// identities only.
class TTestAnchors : public IOptimizerAnchorSource {
public:
  // A missing key returns false and leaves aAnchor untouched; the optimizer then writes a NULL
  // offset or a zero anchor, depending on the call. Mark anchors are not expected in these tests,
  // so a request for one fails the test.
  bool FindAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aClass, bool aMark, int32_t aComponent,
                  TOptimizerAnchor& aAnchor) override {
    EXPECT_FALSE(aMark);
    const auto it = fAnchors.find({aGlyph, aClass, aComponent});
    if (it == fAnchors.end()) return false;
    aAnchor = it->second;
    return true;
  }
  std::map<std::tuple<const TGlyphContainer*, const TAnchorClass*, int32_t>, TOptimizerAnchor> fAnchors;
};

// A negative aXVariation means no variation; 0 is a valid inner index. The outer index is 0 in
// either case, and Y is given no variation.
TOptimizerAnchor Anchor(int16_t aX, int16_t aY, int aXVariation = -1) {
  TOptimizerAnchor anchor;
  anchor.X = aX;
  anchor.Y = aY;
  if (aXVariation >= 0) {
    anchor.HasXVariation = true;
    anchor.XVariation.deltaSetOuterIndex = 0;
    anchor.XVariation.deltaSetInnerIndex = static_cast<uint16_t>(aXVariation);
  }
  return anchor;
}

// Supplies a four-glyph font and an anchor source. Glyph ids follow the order of the names, so
// G(0) is .notdef and G(1) to G(3) are a, b and c.
class TableOptimizerAnchors : public ::testing::Test {
protected:
  void SetUp() override {
    // The collector is off for the whole life of the font: it is stopped before the font is built
    // and started again only after TearDown has destroyed it.
    TGarbageCollector::SetActive(false);
    fFont = std::make_unique<TFontContainer>();
    fFont->BeginUpdate();
    for (const char* name : {".notdef", "a", "b", "c"}) fFont->AddGlyph()->SetName(name);
    fFont->EndUpdate(false);
  }
  void TearDown() override {
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }
  const TGlyphContainer* G(int aIndex) { return fFont->Items(aIndex); }
  // The pointer serves as a map key alone and must not be dereferenced: an int lies behind it, not
  // a TAnchorClass. The two array elements have different addresses, which is what makes the
  // classes distinct.
  const TAnchorClass* Cls(int aIndex) { return reinterpret_cast<const TAnchorClass*>(&fClassTags[aIndex]); }
  // The new class is entered in the feature set's list and is not deleted here; use the returned
  // reference only while fFont exists.
  TGlyphClass& Bases(std::initializer_list<int> aIds) {
    auto* cls = new TGlyphClass(&fFont->FeatureSet(), TGlyphClassSource::gcsFont);
    fFont->FeatureSet().GlyphClasses().Add(cls);
    for (const int id : aIds) cls->AddGlyphByID(id);
    return *cls;
  }

  std::unique_ptr<TFontContainer> fFont;
  int fClassTags[2] = {0, 0};
  TTestAnchors fAnchors;
};

TEST_F(TableOptimizerAnchors, BaseArraysWithNullAnchorsReadByFontTools) {
  fAnchors.fAnchors[{G(1), Cls(0), 0}] = Anchor(100, 500);
  fAnchors.fAnchors[{G(1), Cls(1), 0}] = Anchor(120, -20, 3);
  fAnchors.fAnchors[{G(2), Cls(0), 0}] = Anchor(120, -20, 3);  // equal to a's second: shared
  // c has no anchor of class 1: NULL.
  fAnchors.fAnchors[{G(3), Cls(0), 0}] = Anchor(120, -20);  // no variation: another table
  TRegion region(false);
  const std::vector<const TAnchorClass*> classes{Cls(0), Cls(1)};
  TGlyphClass& bases = Bases({1, 2, 3});
  WriteUInt16BE(region.fStream, region.fOptimizer.OptStoreBaseArray(region.fStream, 0, TOffsetFormat::ofuint16,
                                                                      fAnchors, bases, classes));
  // The same BaseArray again is shared whole.
  WriteUInt16BE(region.fStream, region.fOptimizer.OptStoreBaseArray(region.fStream, 2, TOffsetFormat::ofuint16,
                                                                      fAnchors, bases, classes));
  region.fOptimizer.ProcessAll(region.fStream, 0);
  const int array = Word(region.fStream, 0);
  EXPECT_EQ(Word(region.fStream, 2), array);
  const std::vector<uint8_t> bytes(region.fStream.Bytes().begin() + array, region.fStream.Bytes().end());
  // baseCount 3 and six offsets, one NULL; three Anchor tables of their own
  // (one format 3 with its VariationIndex) follow.
  EXPECT_EQ(Word(region.fStream, static_cast<size_t>(array)), 3);
  // Offsets run base by base and class by class within a base, so glyph c (row 2) with class 1 is
  // slot 2 * 2 + 1 = 5. Glyph b has no anchor of class 1 either, so slot 3 is NULL too, as the
  // second expected line shows.
  EXPECT_EQ(Word(region.fStream, static_cast<size_t>(array) + 2 + 5 * 2), 0);
  // The array takes 2 + 3 * 2 * 2 = 14 bytes. The format 3 anchor takes 10, its VariationIndex 6,
  // and the two format 1 anchors, 100/500 and 120/-20, take 6 each, 42 in all. A missed sharing of
  // b's anchor would show up here as extra bytes.
  EXPECT_EQ(static_cast<int>(bytes.size()), 14 + 10 + 6 + 6 + 6);

  const auto result = testing::RunOracle("layout/oracle/optimizer_oracle.py", {"basearray", "2", Hex(bytes)});
  ASSERT_EQ(result.Status, 0);
  EXPECT_EQ(result.Lines(), (std::vector<std::string>{
                                "[[1, 100, 500, null, null], [3, 120, -20, [0, 3], null]]",
                                "[[3, 120, -20, [0, 3], null], null]",
                                "[[1, 120, -20, null, null], null]",
                            }));
}

TEST_F(TableOptimizerAnchors, AnchorsAndLigatureAttachments) {
  fAnchors.fAnchors[{G(1), Cls(0), 0}] = Anchor(10, 20, 1);
  fAnchors.fAnchors[{G(2), Cls(0), 0}] = Anchor(10, 20, 1);
  fAnchors.fAnchors[{G(3), Cls(0), 0}] = Anchor(10, 20, 1);
  fAnchors.fAnchors[{G(3), Cls(0), 1}] = Anchor(30, 20);
  fAnchors.fAnchors[{G(2), Cls(0), 1}] = Anchor(30, 20);
  TRegion region(false);
  TTableOptimizer& optimizer = region.fOptimizer;
  // Registers the class 0 anchor of component 0 for a field at the current position and returns
  // that position. aAllowNull decides what a missing anchor becomes: a zero offset, or an offset
  // to a real anchor at 0/0.
  const auto store = [&](const TGlyphContainer* aGlyph, bool aAllowNull) {
    const int32_t position = static_cast<int32_t>(region.fStream.Position());
    WriteUInt16BE(region.fStream, optimizer.OptStoreAnchorEx(region.fStream, position, TOffsetFormat::ofuint16,
                                                              fAnchors, aGlyph, Cls(0), false, 0, aAllowNull));
    return position;
  };
  const int32_t a = store(G(1), false);
  const int32_t b = store(G(2), false);  // equal format 3: shared, its VariationIndex dropped
  const int32_t none = store(G(0), true);
  // The same missing anchor as above, but NULL is not allowed, so a format 1 table with both
  // coordinates 0 is written.
  const int32_t zero = store(G(0), false);
  const int32_t ligC = static_cast<int32_t>(region.fStream.Position());
  WriteUInt16BE(region.fStream, optimizer.OptStoreLigatureAttach(region.fStream, ligC, TOffsetFormat::ofuint16,
                                                                  fAnchors, G(3), 3, {Cls(0)}));
  const int32_t ligB = static_cast<int32_t>(region.fStream.Position());
  WriteUInt16BE(region.fStream, optimizer.OptStoreLigatureAttach(region.fStream, ligB, TOffsetFormat::ofuint16,
                                                                  fAnchors, G(2), 3, {Cls(0)}));
  optimizer.ProcessAll(region.fStream, 0);
  const TMemoryStream& s = region.fStream;
  EXPECT_EQ(Word(s, static_cast<size_t>(a)), Word(s, static_cast<size_t>(b)));
  EXPECT_EQ(Word(s, static_cast<size_t>(none)), 0);
  EXPECT_EQ(Hex(s.Bytes(), static_cast<size_t>(Word(s, static_cast<size_t>(zero))),
                static_cast<size_t>(Word(s, static_cast<size_t>(zero))) + 6),
            "000100000000");
  // The LigatureAttach holds a component count and three offsets, one per component since only one
  // class is used. Glyphs b and c have equal anchors for components 0 and 1 and none for 2, so
  // both fields lead to the same table.
  const size_t attach = static_cast<size_t>(Word(s, static_cast<size_t>(ligC)));
  EXPECT_EQ(Word(s, static_cast<size_t>(ligB)), static_cast<int>(attach)) << "equal anchors: one LigatureAttach";
  EXPECT_EQ(Word(s, attach), 3);
  EXPECT_EQ(Word(s, attach + 2 + 2 * 2), 0) << "the third component has no anchor";
  // The first component's anchor is the format-3 anchor stored first.
  EXPECT_EQ(attach + Word(s, attach + 2), static_cast<size_t>(Word(s, static_cast<size_t>(a))));
  // One format-3 anchor and one VariationIndex in all: 6 + 10 + 6.
  int format3 = 0;
  for (int32_t i = 0; i < optimizer.Count(); ++i)
    if (dynamic_cast<TTableOptimizerAnchorFmt3*>(optimizer.Get(i)) && !optimizer.Get(i)->Use()) ++format3;
  EXPECT_EQ(format3, 1);
}

// A caret at aCoord; with a variation (outer index 1, inner aVariation)
// unless aVariation is negative.
TOptimizerCaret Caret(int16_t aCoord, int aVariation) {
  TOptimizerCaret c;
  c.Coord = aCoord;
  if (aVariation >= 0) {
    c.HasVariation = true;
    c.Variation.deltaSetOuterIndex = 1;
    c.Variation.deltaSetInnerIndex = static_cast<uint16_t>(aVariation);
  }
  return c;
}

TEST(TableOptimizerCarets, LigatureGlyphsReadByFontTools) {
  TRegion region(false);
  TTableOptimizer& optimizer = region.fOptimizer;
  const std::vector<TOptimizerCaret> fi = {Caret(300, 4), Caret(0, -1)};
  const std::vector<TOptimizerCaret> ffi = {Caret(300, 4), Caret(600, 5), Caret(900, -1)};
  // The first list is stored a second time at the end, so the fields at 0 and 4 must agree while
  // the one at 2 differs.
  for (const auto* carets : {&fi, &ffi, &fi}) {
    const int32_t position = static_cast<int32_t>(region.fStream.Position());
    WriteUInt16BE(region.fStream, optimizer.OptStoreLigatureGlyph(region.fStream, position, TOffsetFormat::ofuint16, *carets));
  }
  optimizer.ProcessAll(region.fStream, 0);
  const TMemoryStream& s = region.fStream;
  EXPECT_EQ(Word(s, 4), Word(s, 0)) << "equal carets: one LigGlyph";
  // The caret at 300 with its variation is one CaretValue shared by both
  // ligatures.
  const size_t first = static_cast<size_t>(Word(s, 0));
  const size_t second = static_cast<size_t>(Word(s, 2));
  EXPECT_EQ(first + Word(s, first + 2), second + Word(s, second + 2));
  // Two LigGlyphs (6 + 8), CaretValues 300 (format 3), 600 (format 3),
  // 0 and 900 (format 1), and two VariationIndex tables.
  EXPECT_EQ(s.Bytes().size() - 6, 6u + 8 + 6 + 6 + 4 + 4 + 6 + 6);
  for (const auto& [at, expected] : std::vector<std::pair<size_t, std::string>>{
           {first, "[[3, 300, [1, 4]], [1, 0, null]]"},
           {second, "[[3, 300, [1, 4]], [3, 600, [1, 5]], [1, 900, null]]"}}) {
    // Everything from the LigGlyph to the end of the stream is passed on, because its offsets
    // count from its start and the carets it uses may lie behind other tables.
    const std::vector<uint8_t> bytes(s.Bytes().begin() + static_cast<long>(at), s.Bytes().end());
    const auto result = testing::RunOracle("layout/oracle/optimizer_oracle.py", {"ligglyph", Hex(bytes)});
    ASSERT_EQ(result.Status, 0);
    EXPECT_EQ(result.Lines(), std::vector<std::string>{expected});
  }
}

// Subtables measured in streams of their own by one optimizer and then
// taken over behind an earlier subtable give the bytes of writing all of
// them into one stream: entries equal to the earlier subtable's are
// shared with its entries (also a caret left behind with a LigGlyph shared
// that way), entries shared within the measured ones stay shared.
TEST(TableOptimizerCarets, TakenOverSubtablesMatchWritingThemInPlace) {
  using TCarets = std::vector<TOptimizerCaret>;
  const TCarets a = {Caret(100, 2), Caret(200, -1)};
  const TCarets b = {Caret(300, 3), Caret(100, 2)};
  // A subtable: a format word, one LigGlyph field per caret list, then a
  // coverage field.
  const std::vector<std::vector<const TCarets*>> subtables = {{&a}, {&a, &b}, {&b, &b}};
  // Writes one subtable at the current position. The second coverage glyph depends on aIndex, 6, 7
  // or 8, so the three coverages differ and cannot be shared whole.
  const auto write = [&](TMemoryStream& aStream, TTableOptimizer& aOptimizer, size_t aIndex) {
    WriteUInt16BE(aStream, 1);
    for (const TCarets* carets : subtables[aIndex]) {
      const int32_t position = static_cast<int32_t>(aStream.Position());
      WriteUInt16BE(aStream, aOptimizer.OptStoreLigatureGlyph(aStream, position, TOffsetFormat::ofuint16, *carets));
    }
    aOptimizer.OptStoreInstantCoverage(aStream, Coverage({5, static_cast<int>(6 + aIndex)}));
  };
  for (const bool compress : {false, true}) {
    TAppSettings settings;
    settings.FontExportCompressOTLF = compress;
    TMemoryStream direct;
    TTableOptimizer inPlace(&direct, 0, &settings);
    for (size_t i = 0; i < subtables.size(); ++i) {
      // Moves the base to the start of the next subtable. This must come before write, since the
      // fields registered there are relative to it.
      inPlace.SetSubOffset(static_cast<int32_t>(direct.Size()));
      write(direct, inPlace, i);
    }
    inPlace.ProcessAll(direct, 0);

    // Subtable 0 in place, 1 and 2 measured and taken over.
    TMemoryStream taken;
    TTableOptimizer target(&taken, 0, &settings);
    write(taken, target, 0);
    TTableOptimizer measuring;
    measuring.SetSettings(&settings);
    TMemoryStream own[2];
    int32_t ranges[2][2];
    for (size_t i = 1; i < subtables.size(); ++i) {
      // The entry counts before and after writing form a half-open range, which lets TakeOver pick
      // out this subtable's entries although both subtables share one optimizer.
      ranges[i - 1][0] = measuring.Count();
      write(own[i - 1], measuring, i);
      ranges[i - 1][1] = measuring.Count();
    }
    EXPECT_GT(measuring.StreamSize(), 0);
    for (size_t i = 0; i < 2; ++i) {
      // The shift is the size before the bytes are appended; it turns positions in the subtable's
      // own stream into positions in taken. Subtable 0 has 2 + 2 + 2 = 6 bytes, so subtable 1
      // shifts by 6; that one has 8 bytes, so subtable 2 shifts by 14.
      const int32_t shift = static_cast<int32_t>(taken.Size());
      taken.WriteBuffer(own[i].Bytes().data(), static_cast<int64_t>(own[i].Bytes().size()));
      target.TakeOver(measuring, ranges[i][0], ranges[i][1], shift);
    }
    target.ProcessAll(taken, 0);
    EXPECT_EQ(Hex(taken.Bytes()), Hex(direct.Bytes())) << compress;
    EXPECT_EQ(target.RecursiveRefs().Items().size(), inPlace.RecursiveRefs().Items().size());
  }
}

// ---- feature variations ------------------------------------------------------------------

class TPlainLookup : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  TLookupKind GetLookupKind() const override { return lkGSUBSingle; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TPlainLookup>(aSet);
  }
};

TEST(TableOptimizerFeatureVariations, ConditionSetsAndSubstitutionsAreShared) {
  TGarbageCollector::SetActive(false);
  {
    TFontContainer font;
    TOpenTypeFeatureSet& set = font.FeatureSet();
    constexpr uint32_t liga = 0x6C696761;
    TOpenTypeFeature* from = set.AddFeature(liga, false);
    TOpenTypeFeature* to = set.AddFeature(liga, false);
    to->Lookups().Add(set.AddLookup(&TPlainLookup::New));
    to->Lookups().Add(set.AddLookup(&TPlainLookup::New));
    WriteUInt16BE(to->FeatureParams(), 0);
    WriteUInt16BE(to->FeatureParams(), 257);
    // Called once the features and lookups are in place, as the expected bytes refer to them by
    // number: feature 0, lookups 0 and 1.
    set.RebuildIds();
    TOpenTypeFeatureVariation* first = set.Variations().AddVariation();
    first->Substitutions().AddSubstitution(from, to);
    TOpenTypeFeatureVariation* second = set.Variations().AddVariation();
    second->Substitutions().AddSubstitution(from, to);

    TRegion region(false);
    for (TOpenTypeFeatureVariation* variation : {first, second}) {
      const int32_t position = static_cast<int32_t>(region.fStream.Position());
      WriteUInt32BE(region.fStream, region.fOptimizer.OptStoreFeatVarFeatureSubst(
                                        region.fStream, position, TOffsetFormat::ofuint16, *variation));
    }
    region.fOptimizer.ProcessAll(region.fStream, 0);
    const std::vector<uint8_t>& bytes = region.fStream.Bytes();
    // Both 32-bit fields hold 8, the first byte after them: two variations with the same
    // substitution share one table.
    EXPECT_EQ(Hex(bytes, 0, 8), "0000000800000008");
    // FeatureTableSubstitution 1.0 with one record for feature 0, then the
    // alternate Feature: parameters at 8, two lookups, the parameter bytes.
    EXPECT_EQ(Hex(bytes, 8), "000100000001" "0000" "0000000c" "0008000200000001" "00000101");
  }
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc
