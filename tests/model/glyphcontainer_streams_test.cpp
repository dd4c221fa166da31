// The glyph's stream forms: the project record written and read back
// (with every part filled), records of older versions built by hand, the
// clipboard's glyph-data record with its flags, the small pieces, and
// damaged records.

#include <gtest/gtest.h>

#include <random>

#include "project_section_fixture.h"

namespace vc {
namespace {

using testing::Bytes;

class GlyphStreams : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    testing::FillRichFont(font);
    font.BeginUpdate();
  }
  void TearDown() override {
    while (font.IsUpdating()) font.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }
  TGlyphContainer* Glyph(const char* aName) {
    TGlyphContainer* g = nullptr;
    EXPECT_TRUE(font.GlyphByName(aName, g)) << aName;
    return g;
  }
  std::vector<uint8_t> Record(TGlyphContainer* aGlyph) {
    TMemoryStream s;
    aGlyph->SaveGlyphToStreamVL14(s);
    EXPECT_EQ(s.Position(), s.Size());
    return s.Bytes();
  }
  // A fresh glyph of the font reading aBytes as a record of aVersion.
  TGlyphContainer* ReadRecord(const std::vector<uint8_t>& aBytes, int32_t aVersion) {
    TGlyphContainer* g = font.AddGlyph();
    TBytesStream in(aBytes);
    g->LoadGlyphFromStreamVL14(in, aVersion);
    EXPECT_EQ(in.Position(), in.Size());
    g->InitCompositeConnections();
    return g;
  }
  TFontContainer font;
};

TEST_F(GlyphStreams, RecordReadBackWritesTheSameBytes) {
  for (const char* name : {"A", "stem", "Astem", ".notdef", "space"}) {
    SCOPED_TRACE(name);
    TGlyphContainer* source = Glyph(name);
    const std::vector<uint8_t> bytes = Record(source);
    TGlyphContainer* copy = ReadRecord(bytes, TGlyphContainer::kGlyphRecordVersion);
    EXPECT_EQ(testing::FirstDifference(Record(copy), bytes), -1) << testing::DifferenceContext(Record(copy), bytes);
    EXPECT_EQ(copy->Name(), source->Name());
    EXPECT_EQ(copy->Layers()->MasterCount(), source->Layers()->MasterCount());
  }
  TGlyphContainer* a = Glyph("A");
  TGlyphContainer* copy = ReadRecord(Record(a), TGlyphContainer::kGlyphRecordVersion);
  EXPECT_EQ(copy->GlyphNote(), "a note");
  EXPECT_EQ(copy->TagObject().TagIndex(), 2);
  EXPECT_EQ(copy->OTType(), TGlyphOpenTypeType::gotLigature);
  EXPECT_EQ(copy->LigaCompCount(), 3);
  EXPECT_TRUE(copy->AutoAttach());
  EXPECT_EQ(copy->ExpressionRSB(), "B");
  EXPECT_EQ(copy->ColorGlyphs().Count(), 2);
  EXPECT_EQ(copy->ColorGlyphs().Items(1).fPaletteEntryIndex, kForegroundPaletteEntry);
  ASSERT_EQ(copy->ReferenceArtwork().Count(), 1);
  EXPECT_EQ(copy->ReferenceArtwork()[0].MasterRef, &font.FontMasters().Items(1));
  EXPECT_EQ(copy->ColorSVGDocument().Bytes().size(), a->ColorSVGDocument().Bytes().size());
  // Last change comes back to the second.
  EXPECT_NEAR(copy->LastChange(), a->LastChange(), 1.0 / 86400);
  TGlyphContainer* composite = ReadRecord(Record(Glyph("Astem")), TGlyphContainer::kGlyphRecordVersion);
  const TOutlineComponent* member = composite->MainOutline()->Elements()[1]->AsComponent();
  ASSERT_NE(member, nullptr);
  ASSERT_EQ(member->Component().SmartCoordinates().Count(), 1);
  EXPECT_EQ(member->Component().SmartCoordinates()[0], 25);
  TGlyphContainer* stem = ReadRecord(Record(Glyph("stem")), TGlyphContainer::kGlyphRecordVersion);
  EXPECT_EQ(stem->SmartAxes().Count(), 1);
  EXPECT_TRUE(stem->IsSmartComponent());
}

// A record of an older version, built field by field for a glyph without
// layers: the header width, expressions, colour form, helper layers and
// smart data each depend on the version.
std::vector<uint8_t> OldRecord(int32_t aVersion, TFontContainer& aFont) {
  TMemoryStream s;
  const int fields = aVersion > 10 ? 4 : 3;
  for (int i = 0; i < fields; ++i) WriteInt32(s, 0);
  WriteInt64(s, DateTimeToLongDateTime(45000));
  WriteWideStringBE(s, "old");
  WriteWideStringBE(s, "note");
  TTagObject tag(&aFont.Tags());
  tag.SetTagIndex(1);
  tag.SaveToStream(s);
  WriteWord(s, static_cast<int>(TGlyphOpenTypeType::gotMark));
  WriteWord(s, 0);
  WriteWord(s, 1);
  WriteByte(s, 1);
  if (aVersion > 5)
    for (const char* e : {"10", "", "600", "", "", ""}) WriteUnicodeString(s, e);
  const int64_t layers = s.Position();
  WriteInt32(s, 0);
  const int64_t colour = s.Position();
  if (aVersion > 7) {
    WriteInt32(s, 2);
    WriteInt32(s, 1), WriteInt32(s, 0);
    WriteInt32(s, 999), WriteInt32(s, 0);  // no such glyph: dropped
  } else {
    WriteUInt16BE(s, 2);
    WriteWideStringBE(s, "space"), WriteUInt32BE(s, 0);
    WriteWideStringBE(s, "missing"), WriteUInt32BE(s, 0);
  }
  WriteUInt32BE(s, 3);
  s.WriteBuffer("svg", 3);
  const int64_t extension = s.Position();
  if (aVersion > 10) {
    WriteInt32(s, 0);                  // reference artwork
    if (aVersion < 15) WriteInt32(s, 0);  // helper layers
    if (aVersion > 11) {
      WriteInt32(s, 0);  // smart axes
      WriteInt32(s, 0);  // smart layers
      WriteInt32(s, 0);  // smart coordinates
    }
  }
  const int64_t end = s.Position();
  s.SetPosition(0);
  WriteInt32(s, end);
  WriteInt32(s, layers);
  WriteInt32(s, colour);
  if (fields == 4) WriteInt32(s, extension);
  return s.Bytes();
}

TEST_F(GlyphStreams, OlderRecordVersions) {
  for (int32_t version : {5, 7, 10, 14}) {
    SCOPED_TRACE(version);
    TGlyphContainer* g = ReadRecord(OldRecord(version, font), version);
    EXPECT_EQ(g->Name(), "old");
    EXPECT_EQ(g->GlyphNote(), "note");
    EXPECT_EQ(g->TagObject().TagIndex(), 1);
    EXPECT_EQ(g->OTType(), TGlyphOpenTypeType::gotMark);
    EXPECT_EQ(g->ExportOptions(), TGlyphExportOptions{TGlyphExportOption::eoAll});
    EXPECT_TRUE(g->AutoAttach());
    EXPECT_EQ(g->ExpressionAW(), version > 5 ? "600" : "");
    ASSERT_EQ(g->ColorGlyphs().Count(), 1);
    EXPECT_EQ(g->ColorGlyphs().Items(0).fGlyph, font.Items(1));
    EXPECT_EQ(g->ColorSVGDocument().Bytes().size(), 3u);
    EXPECT_EQ(g->Layers()->Count(), 0);
  }
}

// The glyph-data record's character modes, with "A" (U+0041, U+0391) read
// into glyph "space" (U+0020, U+00A0), U+0041 and U+00C0 taken elsewhere.
TEST_F(GlyphStreams, GlyphDataCharacterModes) {
  struct TCase {
    TCharacterPropertyFlag Flag;
    std::vector<int32_t> Space;  // the code points of "space" afterwards
    bool AKeepsU41;
  };
  const std::vector<TCase> cases = {
      {TCharacterPropertyFlag::cpfNone, {0x20, 0xA0}, true},
      {TCharacterPropertyFlag::cpfKeep, {0x20, 0xA0}, true},
      {TCharacterPropertyFlag::cpfOverrule, {0x41, 0x391}, false},
      {TCharacterPropertyFlag::cpfAdd, {0x20, 0x41, 0xA0, 0x391}, false},
  };
  TMemoryStream data;
  Glyph("A")->SaveGlyphDataToStream(data);
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Flag));
    TFontContainer target;
    testing::FillRichFont(target);
    target.BeginUpdate();
    TGlyphContainer* space = nullptr;
    ASSERT_TRUE(target.GlyphByName("space", space));
    if (c.Flag == TCharacterPropertyFlag::cpfKeep) {
      // U+0391 is free in this target: it is added, U+0041 stays with "A".
      TGlyphContainer* a = nullptr;
      target.GlyphByName("A", a);
      target.DeleteCharactersByCodepoint({0x391});
    }
    data.SetPosition(0);
    space->LoadGlyphDataFromStream(data, {}, {}, c.Flag);
    EXPECT_EQ(data.Position(), data.Size());
    target.EndUpdate(false);
    space->CodePoints().Sort();
    std::vector<int32_t> expected = c.Space;
    if (c.Flag == TCharacterPropertyFlag::cpfKeep) expected = {0x20, 0xA0, 0x391};
    EXPECT_EQ(space->CodePoints().Items(), expected);
    EXPECT_EQ(target.GlyphIndexByCodepoint(0x41) == target.GlyphIndexByName("A"), c.AKeepsU41);
    EXPECT_EQ(space->Name(), "space");  // no gpfName
  }
}

TEST_F(GlyphStreams, GlyphDataFlagsAndTagColour) {
  TMemoryStream data;
  Glyph("A")->SaveGlyphDataToStream(data);
  // Only the name: made unique, nothing else changes.
  TGlyphContainer* space = Glyph("space");
  data.SetPosition(0);
  space->LoadGlyphDataFromStream(data, {TGlyphPropertyFlag::gpfName}, {}, TCharacterPropertyFlag::cpfNone);
  EXPECT_NE(space->Name(), "A");
  EXPECT_EQ(space->Name().rfind("A", 0), 0u);
  EXPECT_EQ(space->GlyphNote(), "");
  EXPECT_EQ(space->OTType(), TGlyphOpenTypeType::gotAuto);
  EXPECT_EQ(space->ColorGlyphs().Count(), 0);

  // An index tag is read against the target's tags: entry 2 is green here.
  TFontContainer target;
  testing::FillRichFont(target);
  target.BeginUpdate();
  target.Tags().Items(2).SetTagColor(0xFF00FF00u);
  target.Tags().Items(0).SetTagColor(0xFF00FF00u);
  TGlyphContainer* g = target.AddGlyph();
  data.SetPosition(0);
  g->LoadGlyphDataFromStream(data,
                             {TGlyphPropertyFlag::gpNoteTagExport, TGlyphPropertyFlag::gpType,
                              TGlyphPropertyFlag::gpExpressions, TGlyphPropertyFlag::gpOutlineColor},
                             {}, TCharacterPropertyFlag::cpfNone);
  EXPECT_EQ(g->TagObject().TagIndex(), 0);  // the first entry of that colour
  EXPECT_EQ(g->GlyphNote(), "a note");
  EXPECT_EQ(g->OTType(), TGlyphOpenTypeType::gotLigature);
  EXPECT_EQ(g->LigaCompCount(), 3);
  EXPECT_EQ(g->ExpressionLSB(), "50");
  ASSERT_EQ(g->ColorGlyphs().Count(), 2);  // by name: "space" and "A"
  EXPECT_EQ(g->ColorGlyphs().Items(0).fGlyph->Name(), "space");
  EXPECT_EQ(g->ColorSVGDocument().Bytes().size(), Glyph("A")->ColorSVGDocument().Bytes().size());
  target.EndUpdate(false);
}

TEST_F(GlyphStreams, BackgroundAnchorsAndEmptySvg) {
  // Two master layers, only the second with a background: 2, 0, its list.
  TMemoryStream s;
  TGlyphContainer* a = Glyph("A");
  a->SaveBackgroundAnchorsToUndoStream(s);
  s.SetPosition(0);
  EXPECT_EQ(ReadInt32(s), 2);
  EXPECT_EQ(ReadInt32(s), 0);
  EXPECT_EQ(ReadInt32(s), 1);  // one anchor set
  TGlyphContainer* g = ReadRecord(Record(a), TGlyphContainer::kGlyphRecordVersion);
  s.SetPosition(0);
  g->LoadBackgroundAnchorsFromUndoStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  ASSERT_NE(g->Layers()->Items(1)->BackgroundIfExists(), nullptr);
  EXPECT_EQ(g->Layers()->Items(1)->BackgroundIfExists()->Anchors().Count(), 1);

  TMemoryStream svg;
  Glyph("space")->ColorSVGDocumentToStreamEx(svg);
  EXPECT_EQ(svg.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
  svg.SetPosition(0);
  a->ColorSVGDocumentFromStreamEx(svg);
  EXPECT_EQ(a->ColorSVGDocument().Bytes().size(), 0u);
}

// Empty background-anchor records (a zero count each) change nothing, as
// many as the glyph has master layers, fewer or more, also past the run the
// reader looks at at once: the anchors stay and the reader ends after them.
TEST_F(GlyphStreams, EmptyBackgroundAnchorRecordsKeepTheAnchors) {
  TGlyphContainer* a = Glyph("A");
  for (const int32_t records : {0, 1, 2, 3, 16, 17, 40}) {
    TMemoryStream s;
    WriteInt32(s, records);
    for (int32_t i = 0; i < records; ++i) WriteInt32(s, 0);
    WriteInt32(s, 7);  // what follows the records
    s.SetPosition(0);
    a->LoadBackgroundAnchorsFromUndoStream(s);
    EXPECT_EQ(s.Position(), 4 + 4 * int64_t(records)) << records;
    ASSERT_NE(a->Layers()->Items(1)->BackgroundIfExists(), nullptr) << records;
    EXPECT_EQ(a->Layers()->Items(1)->BackgroundIfExists()->Anchors().Count(), 1) << records;
    EXPECT_EQ(a->Layers()->Items(0)->BackgroundIfExists(), nullptr) << records;
  }
}

TEST_F(GlyphStreams, UniversalInstanceRecord) {
  TGlyphContainer* a = Glyph("A");
  TFontMaster* bold = &font.FontMasters().Items(1);
  TMemoryStream s;
  a->SaveInstanceToUniversalStream(s, bold);
  TGlyphContainer* g = font.AddGlyph();
  s.SetPosition(0);
  g->LoadInstanceFromUniversalStream(s, bold, true, 1.0, {TGlyphPropertyFlag::gpOutline, TGlyphPropertyFlag::gpMetrics},
                                     {});
  ASSERT_NE(g->Layers()->FindByMaster(bold), nullptr);
  EXPECT_EQ(g->Layers()->FindByMaster(bold)->Outline().Elements().Count(), 1);
}

// Damaged records: every truncation and seeded byte flips raise a read
// error (or read a valid record), never crash or allocate without bound.
TEST_F(GlyphStreams, DamagedRecordsRaise) {
  const std::vector<uint8_t> bytes = Record(Glyph("A"));
  TGlyphContainer* g = font.AddGlyph();
  for (size_t length = 0; length < bytes.size(); ++length) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    TBytesStream in(cut);
    EXPECT_THROW(g->LoadGlyphFromStreamVL14(in, TGlyphContainer::kGlyphRecordVersion), Exception) << length;
  }
  std::mt19937 random(43);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> flipped = bytes;
    for (int k = 0; k < 3; ++k) flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    TBytesStream in(flipped);
    try {
      g->LoadGlyphFromStreamVL14(in, TGlyphContainer::kGlyphRecordVersion);
    } catch (const Exception&) {
    }
  }
  // A forged size beyond the stream and an offset beyond the record.
  for (size_t field : {0u, 4u, 8u, 12u}) {
    std::vector<uint8_t> forged = bytes;
    forged[field + 3] = 0x7F;
    TBytesStream in(forged);
    EXPECT_THROW(g->LoadGlyphFromStreamVL14(in, TGlyphContainer::kGlyphRecordVersion), EReadException) << field;
  }
}

}  // namespace
}  // namespace vc
