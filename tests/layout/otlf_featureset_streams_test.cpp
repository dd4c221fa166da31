/*
 * Checks that an OpenType feature set survives being written to the project stream and read back,
 * and that bad input raises an exception without changing the set being loaded. Saved and LoadInto
 * wrap the stream calls, so most tests compare whole byte vectors: fill a set, save it, load the
 * bytes into a second set, save that and compare. Fill supplies hand-made content whose indices
 * the tests rely on, and OlderSection writes earlier layouts field by field. RealFontSet takes its
 * content from fonts at fixed system paths, which must be installed for the last two tests.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_reader.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

std::vector<uint8_t> BytesOf(const TMemoryStream& aStream) { return aStream.Bytes(); }

// Reads four bytes as a little-endian number, so hex 20 00 00 00 gives 32. The casts come before
// the shifts because a plain byte is promoted to signed int, and a shift by 24 could reach the
// sign bit. Nothing checks the range: aAt + 3 must lie inside the vector.
uint32_t Offset(const std::vector<uint8_t>& aBytes, size_t aAt) {
  return uint32_t(aBytes[aAt]) | uint32_t(aBytes[aAt + 1]) << 8 | uint32_t(aBytes[aAt + 2]) << 16 |
         uint32_t(aBytes[aAt + 3]) << 24;
}

std::vector<uint8_t> Saved(TOpenTypeFeatureSet& aSet) {
  TMemoryStream stream;
  aSet.SaveToProjectStreamEx(stream);
  return BytesOf(stream);
}

TOpenTypeFeatureSet& LoadInto(TOpenTypeFeatureSet& aSet, const std::vector<uint8_t>& aBytes) {
  TBytesStream stream(aBytes);
  aSet.LoadFromProjectStreamEx(stream);
  return aSet;
}

// The bytes of the feature-parameter section of an empty set.
size_t EmptyParamsSize() { return 8 + 4 + 4 + 99 * 8; }

// A set with every kind of item a set without a font can hold: anchor
// classes, lookups, features with lookups and parameter bytes, scripts with
// default and further language systems, and feature parameters.
void Fill(TOpenTypeFeatureSet& aSet) {
  aSet.AnchorClasses().CreateClass("top");
  aSet.AnchorClasses().CreateClass("bottom");
  // Creation order fixes the indices the tests use: single is lookup 0 and alternates lookup 1,
  // smcp is feature 0 and ss01 feature 1.
  TAbstractFeatureSetLookup* single = aSet.AddLookup(lkGSUBSingle);
  single->SetName("smallcaps");
  single->SetComment("lower to small capitals");
  TAbstractFeatureSetLookup* alternates = aSet.AddLookup(lkGSUBAlternate);
  alternates->SetName("alternates");
  alternates->SetFlags(8);
  TOpenTypeFeature* smcp = aSet.AddFeature(MakeOTTag("smcp"), false);
  smcp->SetName("Small capitals");
  smcp->Lookups().Add(single);
  TOpenTypeFeature* ss01 = aSet.AddFeature(MakeOTTag("ss01"), false);
  ss01->SetName("ss01");
  // These go in against their order in the set's own list, so a stream that lost the order of the
  // references would be noticed.
  ss01->Lookups().Add(alternates);
  ss01->Lookups().Add(single);
  const uint8_t params[] = {0, 0, 1, 0};
  ss01->FeatureParams().WriteBuffer(params, 4);
  TOpenTypeFeatureScript* latn = aSet.AddScript(MakeOTTag("latn"));
  // Tag 0 selects the default language system, which is kept apart from Languages(): Turkish is
  // later found there at index 0.
  TOpenTypeFeatureLanguage* dflt = latn->ForceLanguage(TOpenTypeLanguageTag(0));
  dflt->Features().Add(smcp);
  dflt->Features().Add(ss01);
  TOpenTypeFeatureLanguage* trk = latn->AddLanguage(TOpenTypeLanguageTag(MakeOTTag("TRK ")));
  trk->SetName("Turkish");
  trk->Features().Add(ss01);
  aSet.AddScript(MakeOTTag("grek"));
  aSet.FeatureParams().StylisticSets().Names.AddName(1033, 1, "Alternates");
  aSet.FeatureParams().OpticalSize().DesignSize = 110;
}

TEST(FeatureSetStreams, EmptySetHasOnlyTheParameterSection) {
  TOpenTypeFeatureSet set(nullptr);
  const std::vector<uint8_t> bytes = Saved(set);
  ASSERT_EQ(bytes.size(), 4 + 32 + EmptyParamsSize());
  EXPECT_EQ(Offset(bytes, 0), 12u);
  // Offsets count from the byte after the format number, so the first section behind the eight
  // offsets is at 32. An offset of 0 stands for a section with nothing in it.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Offset(bytes, 4 + 4 * i), i == 6 ? 32u : 0u) << i;
}

TEST(FeatureSetStreams, RecordSizesAndSectionOffsets) {
  TOpenTypeFeatureSet set(nullptr);
  set.AddFeature(MakeOTTag("kern"), false);
  set.AddScript(MakeOTTag("latn"));
  const std::vector<uint8_t> bytes = Saved(set);
  // Features: count + one 20-byte record; scripts: count + one 12-byte one.
  const uint32_t expected[8] = {0, 0, 0, 0, 32, 32 + 24, 32 + 24 + 16, 0};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Offset(bytes, 4 + 4 * i), expected[i]) << i;
  // Offset 32 is byte 36 of the whole stream. The feature count takes bytes 36 to 39 and its
  // record 40 to 59; the script count takes 60 to 63 and its record 64 to 75.
  const std::vector<uint8_t> feature(bytes.begin() + 36 + 4, bytes.begin() + 36 + 24);
  EXPECT_EQ(feature, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 'k', 'e', 'r', 'n', 0, 0, 0, 0, 0, 0, 0, 0}));
  const std::vector<uint8_t> script(bytes.begin() + 36 + 28, bytes.begin() + 36 + 40);
  EXPECT_EQ(script, (std::vector<uint8_t>{'l', 'a', 't', 'n', 0, 0, 0, 0, 0, 0, 0, 0}));

  // The parameter length is big-endian, unlike every other count.
  const uint8_t params[6] = {1, 2, 3, 4, 5, 6};
  set.Features()[0]->FeatureParams().WriteBuffer(params, 6);
  TMemoryStream record;
  set.Features()[0]->SaveToProjectStreamVL14(record);
  const std::vector<uint8_t> withParams = BytesOf(record);
  // The parameter bytes follow the 20-byte record, hence 20 + 6.
  ASSERT_EQ(withParams.size(), 26u);
  EXPECT_EQ(std::vector<uint8_t>(withParams.begin() + 16, withParams.begin() + 20), (std::vector<uint8_t>{0, 0, 0, 6}));
}

TEST(FeatureSetStreams, WriteReadWriteIsByteIdenticalAndEqual) {
  TOpenTypeFeatureSet set(nullptr);
  Fill(set);
  const std::vector<uint8_t> first = Saved(set);
  TOpenTypeFeatureSet copy(nullptr);
  LoadInto(copy, first);
  EXPECT_EQ(Saved(copy), first);
  // Equal bytes alone could hide a field that is neither written nor read, so content and
  // references are checked as well.
  EXPECT_TRUE(copy.EqualContent(set));
  // The reference must lead to the copy's own lookup object, not to one in the source set.
  EXPECT_EQ(copy.Features()[1]->Lookups().Get(0), copy.Lookups()[1]);
  EXPECT_EQ(copy.Scripts()[1]->Languages()[0]->Name(), "Turkish");
  EXPECT_EQ(copy.FeatureParams().OpticalSize().DesignSize, 110);

  // The format-11 body reads back to the same set.
  TMemoryStream older;
  // SaveToProjectStream writes no format number itself, so it has to be put in front for the
  // loader to choose the right layout.
  WriteInteger(older, 11);
  set.SaveToProjectStream(older);
  TOpenTypeFeatureSet fromOlder(nullptr);
  LoadInto(fromOlder, BytesOf(older));
  EXPECT_EQ(Saved(fromOlder), first);

  copy.Features()[0]->SetName("Small caps");
  EXPECT_FALSE(copy.EqualContent(set));
  // The name is put back first, so that the comment is the one difference left for the second
  // check.
  copy.Features()[0]->SetName("Small capitals");
  copy.Scripts()[1]->Languages()[0]->SetComment("note");
  EXPECT_FALSE(copy.EqualContent(set));
}

// Format 2 to 10 sections: glyph classes, lookups, features and scripts,
// then for formats above 8 the older parameter block.
std::vector<uint8_t> OlderSection(int32_t aFormat) {
  TMemoryStream s;
  WriteInteger(s, aFormat);
  WriteInteger(s, 0);  // glyph classes
  WriteInteger(s, 0);  // lookups
  WriteInteger(s, 1);  // features
  WriteInteger(s, 0);  // name
  WriteInteger(s, 0);  // comment
  WriteUInt32BE(s, MakeOTTag("ss02"));
  WriteInteger(s, 0);  // lookup ids
  // From format 9 on, a feature carries a big-endian length and its parameter bytes. Writing them
  // for format 8 would shift the script section that follows.
  if (aFormat >= 9) {
    WriteUInt32BE(s, 4);
    WriteUInt32BE(s, 0x00000101);
  }
  WriteInteger(s, 1);  // scripts
  WriteUInt32BE(s, MakeOTTag("latn"));
  WriteInteger(s, 1);  // default language system
  WriteInteger(s, 0);
  WriteInteger(s, 0);
  WriteUInt32BE(s, 0);
  WriteInteger(s, 1);
  WriteInteger(s, 0);  // feature 0
  WriteInteger(s, 0);  // languages
  if (aFormat > 8) {
    TFeatureParams params;
    params.StylisticSets().Names.AddName(1033, 2, "Swash");
    WriteByte(s, 0);
    params.OpticalSize().SaveToStream(s);
    WriteByte(s, 0);
    params.StylisticSets().SaveToStream(s);
    WriteByte(s, 0);
    WriteUInt16BE(s, 0);
  }
  return BytesOf(s);
}

TEST(FeatureSetStreams, ReadsOlderFormats) {
  for (const int32_t format : {2, 8, 9, 10}) {
    SCOPED_TRACE(format);
    TOpenTypeFeatureSet set(nullptr);
    // The older sections hold no anchor classes, so this one must outlive the load. The design
    // size of 99 shows whether the parameters were replaced.
    set.AnchorClasses().CreateClass("kept");
    set.FeatureParams().OpticalSize().DesignSize = 99;
    LoadInto(set, OlderSection(format));
    ASSERT_EQ(set.Features().Count(), 1);
    EXPECT_EQ(set.Features()[0]->FeatureParams().Size(), format >= 9 ? 4 : 0);
    ASSERT_EQ(set.Scripts().Count(), 1);
    ASSERT_NE(set.Scripts()[0]->DefaultLanguage(), nullptr);
    EXPECT_EQ(set.Scripts()[0]->DefaultLanguage()->Features().Get(0), set.Features()[0]);
    EXPECT_EQ(set.AnchorClasses().Count(), 1);
    // Formats up to 8 leave the parameters alone.
    EXPECT_EQ(set.FeatureParams().OpticalSize().DesignSize, format > 8 ? 0 : 99);
    EXPECT_EQ(set.FeatureParams().StylisticSets().IncludesStylisticSet(2), format > 8);
  }
}

TEST(FeatureSetStreams, RefusesUnknownFormatsUnchanged) {
  // 1 and 13 lie just outside the accepted formats, 2 to 12.
  for (const int32_t format : {0, 1, 13, -1}) {
    TOpenTypeFeatureSet set(nullptr);
    Fill(set);
    const std::vector<uint8_t> before = Saved(set);
    TMemoryStream stream;
    WriteInteger(stream, format);
    stream.SetPosition(0);
    try {
      set.LoadFromProjectStreamEx(stream);
      ADD_FAILURE() << format;
    } catch (const EFeatureSetException& e) {
      // The message shows the format as eight hexadecimal digits. The digit arithmetic in the last
      // branch serves 0 and 1.
      EXPECT_EQ(e.Message(), Format("Unsupported OpenType feature format %s",
                                    {format == 13 ? std::string("0000000D")
                                                  : format == -1 ? std::string("FFFFFFFF")
                                                                 : std::string("0000000") + char('0' + format)}));
    }
    EXPECT_EQ(Saved(set), before);
  }
}

TEST(FeatureSetStreams, DamagedSnapshotsRaiseAndLeaveTheLiveSetAlone) {
  TOpenTypeFeatureSet source(nullptr);
  Fill(source);
  TMemoryStream snapshot;
  source.SaveToProjectStreamRecent(snapshot);
  const std::vector<uint8_t> good = BytesOf(snapshot);
  TOpenTypeFeatureSet live(nullptr);
  live.AddFeature(MakeOTTag("liga"), false);
  const std::vector<uint8_t> liveBefore = Saved(live);

  // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 random(39);
  std::vector<std::vector<uint8_t>> damaged;
  for (size_t cut = 0; cut < good.size(); cut += 3) damaged.emplace_back(good.begin(), good.begin() + long(cut));
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> flipped = good;
    // The mask lies between 1 and 255, so the chosen byte really changes.
    flipped[random() % flipped.size()] ^= uint8_t(1 + random() % 255);
    damaged.push_back(flipped);
  }
  int raised = 0;
  for (const std::vector<uint8_t>& bytes : damaged) {
    TBytesStream stream(bytes);
    try {
      live.LoadSnapshot(stream);
      // A flip in a text or a tag still reads; put the live set back.
      TBytesStream original(liveBefore);
      live.LoadFromProjectStreamEx(original);
    } catch (const Exception&) {
      ++raised;
      EXPECT_EQ(Saved(live), liveBefore);
    }
  }
  // Without this the loop would also pass if no damaged snapshot had been refused.
  EXPECT_GT(raised, 0);

  TBytesStream stream(good);
  live.LoadSnapshot(stream);
  EXPECT_TRUE(live.EqualContent(source));
}

TEST(FeatureSetStreams, OffsetsOutsideTheSectionAreRefused) {
  TOpenTypeFeatureSet source(nullptr);
  Fill(source);
  TMemoryStream snapshot;
  source.SaveToProjectStreamRecent(snapshot);
  // 4 and 31 point back into the 32-byte offset table, and the other two point past the end. 0 is
  // left out because it means an absent section.
  for (const uint32_t offset : {4u, 31u, uint32_t(snapshot.Size() + 1), 0x7FFFFFFFu}) {
    std::vector<uint8_t> bytes = BytesOf(snapshot);
    // A snapshot has no format number in front, so slot 4 starts at byte 16 instead of 20. That is
    // also why the load below is given the format, 12, as an argument.
    for (int i = 0; i < 4; ++i) bytes[4 * 4 + i] = uint8_t(offset >> (8 * i));  // the features' offset
    TBytesStream stream(bytes);
    TOpenTypeFeatureSet target(nullptr);
    EXPECT_THROW(target.LoadFromProjectStreamRecent(stream, 12), EReadException) << offset;
  }
}

// ---- real fonts ---------------------------------------------------------------------

// The GSUB and GPOS tables of a real font read into the set of a font with
// its glyph count. Lookups of kinds without a class of their own yet are
// dropped, so the set streams.
class RealFontSet {
public:
  explicit RealFontSet(const char* aPath) {
    // The collector stays off while the object lives. The destructor switches it on whatever its
    // state was before, so keep one of these objects alive at a time.
    TGarbageCollector::SetActive(false);
    TMemoryStream file;
    file.LoadFromFile(aPath);
    uint32_t length = 0;
    const uint32_t maxp = Table(file, "maxp", length);
    // In maxp the glyph count follows the 4-byte version.
    file.SetPosition(maxp + 4);
    fFont.SetGlyphCount(ReadUInt16BE(file));
    TGSUBOpenTypeFeatureSetReader gsub(Set());
    TGPOSOpenTypeFeatureSetReader gpos(Set());
    for (auto [tag, reader] : {std::pair<const char*, TOpenTypeFeatureSetReader*>{"GSUB", &gsub}, {"GPOS", &gpos}}) {
      const uint32_t offset = Table(file, tag, length);
      TOpenTypeFeatureFontStream table;
      file.SetPosition(offset);
      table.CopyFrom(file, length);
      table.SetPosition(0);
      // Setting aContinue lets the load go on after a warning.
      reader->SetOnWarning([](const std::string&, bool& aContinue) { aContinue = true; });
      reader->LoadFromStream(table);
    }
    // Runs backwards because a deletion moves the later lookups down by one index.
    for (int32_t i = Set().Lookups().Count() - 1; i >= 0; --i)
      if (!HasClass(Set().Lookups()[i]->GetLookupKind())) Set().DeleteLookup(Set().Lookups()[i]);
  }
  ~RealFontSet() { TGarbageCollector::SetActive(true); }

  TFontContainer& Font() { return fFont; }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }

private:
  // A kind counts as having no class both when the lookup raises and when it returns null.
  static bool HasClass(TLookupKind aKind) {
    try {
      return LookupClassOfKind(aKind) != nullptr;
    } catch (const Exception&) {
      return false;
    }
  }
  // Walks the font's table directory: the table count is at byte 4, and 16-byte records of tag,
  // checksum, offset and length start at byte 12. Returns the offset, puts the length in aLength,
  // and raises if the tag is not found.
  static uint32_t Table(TMemoryStream& aFile, const char* aTag, uint32_t& aLength) {
    aFile.SetPosition(4);
    const uint16_t count = ReadUInt16BE(aFile);
    for (int i = 0; i < count; ++i) {
      aFile.SetPosition(12 + 16 * i);
      const TTag tag = ReadTag(aFile);
      ReadUInt32BE(aFile);
      const uint32_t offset = ReadUInt32BE(aFile);
      aLength = ReadUInt32BE(aFile);
      if (tag == TTag(aTag)) return offset;
    }
    throw std::runtime_error(std::string("no table ") + aTag);
  }

  TFontContainer fFont;
};

TEST(FeatureSetStreams, RealFontSetsRoundTrip) {
  for (const char* path : {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"}) {
    SCOPED_TRACE(path);
    RealFontSet real(path);
    ASSERT_GT(real.Set().Features().Count(), 0);
    ASSERT_GT(real.Set().Lookups().Count(), 0);
    const std::vector<uint8_t> first = Saved(real.Set());
    // The copy uses the same font container, and is declared after real so that it is destroyed
    // first.
    TOpenTypeFeatureSet copy(&real.Font());
    LoadInto(copy, first);
    EXPECT_EQ(Saved(copy), first);
    EXPECT_TRUE(copy.EqualContent(real.Set()));
    EXPECT_EQ(copy.Scripts().Count(), real.Set().Scripts().Count());
  }
}

// Truncations and byte flips of a real section raise or read; never a
// crash, a hang or a half-read live set.
TEST(FeatureSetStreams, DamagedRealSectionsNeverCrash) {
  RealFontSet real("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
  TMemoryStream snapshot;
  real.Set().SaveToProjectStreamRecent(snapshot);
  const std::vector<uint8_t> good = BytesOf(snapshot);
  TOpenTypeFeatureSet live(&real.Font());
  live.AssignVL14(real.Set());
  std::mt19937 random(3912);
  for (int i = 0; i < 200; ++i) {
    std::vector<uint8_t> bytes = good;
    // Odd rounds cut the data to a random shorter length, possibly 0; even rounds alter up to four
    // bytes.
    if (i % 2) {
      bytes.resize(random() % bytes.size());
    } else {
      for (int flips = 0; flips < 4; ++flips) bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
    }
    TBytesStream stream(bytes);
    try {
      live.LoadSnapshot(stream);
      // Damage that still loads replaces the content of live, so it is restored before the next
      // round.
      live.AssignVL14(real.Set());
    } catch (const Exception&) {
      EXPECT_TRUE(live.EqualContent(real.Set()));
    }
  }
}

}  // namespace
}  // namespace vc
