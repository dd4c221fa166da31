// The font section of the project file: written, read into a fresh font and
// written again byte for byte (a new font, the rich fixture, imported
// Debian fonts whose exported tables stay the same), its layout checked by
// a struct-only Python reader (oracle/check_font_section.py), older headers
// and the legacy names and note sub-streams, the old LUTL and GLYF blocks,
// and damaged sections, which raise and leave the font empty.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "../support/oracle.h"
#include "../support/temp_folder.h"
#include "export/open_type_exporter.h"
#include "project_section_fixture.h"
#include "tables/open_type_importer.h"
#include "fontdata/name_data_types.h"
#include "outline/path_decorations.h"
#include "variation/var_instances.h"

namespace vc {
namespace {

using testing::SectionOf;

class FontSection : public ::testing::Test {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  // aBytes read into a fresh font.
  std::unique_ptr<TFontContainer> Read(const std::vector<uint8_t>& aBytes) {
    auto font = std::make_unique<TFontContainer>();
    TBytesStream in(aBytes);
    font->LoadFromProjectStreamEx(in);
    EXPECT_EQ(in.Position(), in.Size());
    EXPECT_FALSE(font->IsUpdating());
    return font;
  }
  // The checker's "key value" lines.
  std::map<std::string, std::string> Check(const std::vector<uint8_t>& aBytes) {
    const std::string file = folder.Write("section.bin", aBytes);
    const testing::TOracleResult run = testing::RunOracle("model/oracle/check_font_section.py", {file});
    EXPECT_EQ(run.Status, 0) << run.Output;
    std::map<std::string, std::string> facts;
    for (const std::string& line : run.Lines()) {
      const size_t blank = line.find(' ');
      facts[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    EXPECT_EQ(facts.count("ok"), 1u) << run.Output;
    return facts;
  }
  testing::TTempFolder folder{"vc-font-section"};
};

TEST_F(FontSection, NewFontReadBackWritesTheSameBytes) {
  TFontContainer font;
  font.Init(false, 0);
  const std::vector<uint8_t> bytes = SectionOf(font);
  auto copy = Read(bytes);
  EXPECT_EQ(testing::FirstDifference(SectionOf(*copy), bytes), -1) << testing::DifferenceContext(SectionOf(*copy), bytes);
  EXPECT_EQ(copy->FontId(), font.FontId());
  EXPECT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->GlyphIndexByCodepoint(0x20), 1);
  const auto facts = Check(bytes);
  EXPECT_EQ(facts.at("version"), "29");
  EXPECT_EQ(facts.at("header"), "96");
  EXPECT_EQ(facts.at("imported"), "|||");
  EXPECT_EQ(facts.at("char"), "20:1 A0:1");
  // Without variable fonts offset 17 is 0 and nothing is written for it.
  TBytesStream in(bytes);
  in.SetPosition(12 + 16 * 4);
  EXPECT_EQ(ReadInt32(in), 0);
  EXPECT_EQ(copy->VariableFonts().Count(), 0);
  // The default master and the instance there are selected.
  EXPECT_TRUE(copy->FontMasters().DefaultMaster()->Selected());
  EXPECT_TRUE(copy->VarInstances().Items(0).Selected);
}

TEST_F(FontSection, RichFontReadBackWritesTheSameBytes) {
  TFontContainer font;
  testing::FillRichFont(font);
  const std::vector<uint8_t> bytes = SectionOf(font);
  auto copy = Read(bytes);
  EXPECT_EQ(testing::FirstDifference(SectionOf(*copy), bytes), -1) << testing::DifferenceContext(SectionOf(*copy), bytes);

  const auto facts = Check(bytes);
  EXPECT_EQ(facts.at("glyphs"), "5");
  EXPECT_EQ(facts.at("uvs"), "41,FE00,4");
  EXPECT_EQ(facts.at("unknown"), "abcd:4");
  EXPECT_EQ(facts.at("hinting"), "fpgm:2");
  EXPECT_FALSE(facts.at("gasp").empty());

  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(copy->GlyphByName("A", a));
  EXPECT_EQ(copy->GlyphIndexByCodepoint(0x391), a->GlyphIndex());
  int helpers = 0;
  for (int32_t i = 0; i < a->Layers()->Count(); ++i)
    helpers += a->Layers()->Items(i)->LayerKind() == TGlyphLayerKind::glkHelper;
  EXPECT_EQ(helpers, 1);
  ASSERT_NE(a->Layers()->Items(1)->BackgroundIfExists(), nullptr);
  EXPECT_EQ(a->Layers()->Items(1)->BackgroundIfExists()->Anchors().Count(), 1);
  EXPECT_EQ(copy->FeatureSet().Anchors().Count(), 1);
  EXPECT_EQ(copy->UniVarSequences().Items(0).Glyph->Name(), "Astem");
  EXPECT_EQ(copy->VariableFonts().Items(0).Name(), "Roman");
  EXPECT_EQ(copy->Palettes().Items(0).Count(), font.Palettes().Items(0).Count());
  TGlyphContainer* composite = nullptr;
  ASSERT_TRUE(copy->GlyphByName("Astem", composite));
  const TOutlineComponents& members = composite->MainOutline()->Elements().OutlineComponents();
  ASSERT_EQ(members.Count(), 2);
  EXPECT_EQ(members[0]->GetGlyph(), a);
  EXPECT_EQ(members[1]->SmartCoordinates().Count(), 1);
  // The glyf record flags the fixture sets come back.
  EXPECT_TRUE(members[0]->UseMetrics);
  EXPECT_TRUE(members[0]->UseRound);
  EXPECT_FALSE(members[0]->UnscaledComponentOffset);
  EXPECT_FALSE(members[1]->UseMetrics);
  EXPECT_TRUE(members[1]->UnscaledComponentOffset);
}

// An older header: the offsets the version lacks dropped and every offset
// moved by the bytes the header lost.
std::vector<uint8_t> WithOlderHeader(const std::vector<uint8_t>& aBytes, int32_t aVersion, int aOffsets) {
  const int32_t shrink = 4 * (21 - aOffsets);
  TBytesStream in(aBytes);
  in.SetPosition(12);
  std::vector<int32_t> offsets(21);
  for (int32_t& o : offsets) o = ReadInt32(in);
  TMemoryStream out;
  WriteInt32(out, aVersion);
  out.WriteBuffer(aBytes.data() + 4, 8);
  for (int i = 0; i < aOffsets; ++i) WriteInt32(out, offsets[size_t(i)] ? offsets[size_t(i)] - shrink : 0);
  out.WriteBuffer(aBytes.data() + 96, static_cast<int64_t>(aBytes.size()) - 96);
  return out.Bytes();
}

TEST_F(FontSection, OlderHeadersRead) {
  TFontContainer font;
  font.Init(false, 0);
  const std::vector<uint8_t> bytes = SectionOf(font);
  for (auto [version, offsets, header] : {std::tuple{28, 20, 92}, {27, 19, 88}, {22, 19, 88}, {21, 18, 84}, {20, 17, 80}, {19, 17, 80},
                                          {18, 16, 76}}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> old = WithOlderHeader(bytes, version, offsets);
    EXPECT_EQ(Check(old).at("header"), std::to_string(header));
    auto copy = Read(old);
    EXPECT_EQ(testing::FirstDifference(SectionOf(*copy), bytes), -1) << testing::DifferenceContext(SectionOf(*copy), bytes);
  }
}

// What the imported file held is kept; a section older than the field
// does not say, and the font reads as one made without a file.
TEST_F(FontSection, ImportedTablesAreKeptAndUnknownInOlderSections) {
  TFontContainer font;
  font.Init(false, 0);
  constexpr uint32_t latn = 0x6C61746E, arab = 0x61726162;
  font.ImportedTables() = {{"GPOS", "cmap", "OS/2"}, {latn}, {arab, latn}, {8, 29}};
  const std::vector<uint8_t> bytes = SectionOf(font);
  EXPECT_EQ(Check(bytes).at("imported"), "GPOS,cmap,OS/2|latn|arab,latn|8,29");
  auto copy = Read(bytes);
  const TFontContainer::TImportedTables& read = copy->ImportedTables();
  EXPECT_EQ(read.Tables, font.ImportedTables().Tables);
  EXPECT_EQ(read.GSUBScripts, font.ImportedTables().GSUBScripts);
  EXPECT_EQ(read.GPOSScripts, font.ImportedTables().GPOSScripts);
  EXPECT_EQ(read.MacintoshControlCodes, font.ImportedTables().MacintoshControlCodes);

  copy = Read(WithOlderHeader(bytes, 28, 20));
  EXPECT_TRUE(copy->ImportedTables().Tables.empty());
  EXPECT_TRUE(copy->ImportedTables().GPOSScripts.empty());
  EXPECT_TRUE(copy->ImportedTables().MacintoshControlCodes.empty());
}

// The legacy names and note sub-streams, appended to a written section.
TEST_F(FontSection, LegacyNamesAndNote) {
  TFontContainer font;
  font.Init(false, 0);
  // No instance at the default location: the names need one of their own.
  font.BeginUpdate();
  font.VarInstances().Clear();
  font.EndUpdate(false);
  std::vector<uint8_t> bytes = SectionOf(font);
  for (int32_t namesVersion : {1, 2, 7}) {
    SCOPED_TRACE(namesVersion);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    const int64_t names = s.Position();
    WriteInt32(s, namesVersion);
    if (namesVersion > 2) TNameInfoList().SaveToStream(s);
    if (namesVersion > 3) WriteByte(s, 0);
    const int texts = 3 + (namesVersion > 1 ? 19 : 0) + (namesVersion > 6 ? 3 : 0);
    for (int k = 0; k < texts; ++k) WriteUnicodeString(s, k == 1 ? "Legacy Family" : "t" + std::to_string(k));
    const int64_t note = s.Position();
    WriteUnicodeString(s, "font note");
    s.SetPosition(12 + 5 * 4);
    WriteInt32(s, names);
    s.SetPosition(12 + 15 * 4);
    WriteInt32(s, note);
    auto copy = Read(s.Bytes());
    EXPECT_EQ(copy->FontMasters().DefaultMaster()->Note(), "font note");
    ASSERT_EQ(copy->VarInstances().Count(), 1);
    EXPECT_EQ(copy->GetDefaultVarInstance().NameFullFontName.DefaultName(), "t0");
    EXPECT_EQ(copy->GlobalMetrics().fNameCopyright.DefaultName(), "t2");
  }
}

// Variation sequences whose glyph index is -1 or the glyph count are
// dropped; characters are stored big-endian.
TEST_F(FontSection, SequencesOutsideTheFontAreDropped) {
  TFontContainer font;
  font.Init(false, 0);
  font.BeginUpdate();
  font.UniVarSequences().AddSequence(0x20, 0xFE00, font.Items(1));
  font.EndUpdate(false);
  std::vector<uint8_t> bytes = SectionOf(font);
  TBytesStream in(bytes);
  in.SetPosition(12 + 9 * 4);
  const int32_t chars = ReadInt32(in);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + chars + 4, bytes.begin() + chars + 8),
            (std::vector<uint8_t>{0, 0, 0, 0x20}));
  in.SetPosition(12 + 11 * 4);
  const int32_t uvs = ReadInt32(in);
  for (uint32_t glyph : {0xFFFFFFFFu, 2u, 1u}) {
    std::vector<uint8_t> forged = bytes;
    for (int k = 0; k < 4; ++k) forged[size_t(uvs + 12 + k)] = static_cast<uint8_t>(glyph >> (24 - 8 * k));
    auto copy = Read(forged);
    EXPECT_EQ(copy->UniVarSequences().Count(), glyph == 1 ? 1 : 0) << glyph;
  }
}

// The old outline block LUTL (empty outlines with metrics, format 1) and
// properties block GLYF (format 6) into a font that has the glyphs.
TEST_F(FontSection, VersionThirteenBlocks) {
  TFontContainer font;
  font.Init(false, 0);
  TMemoryStream lutl;
  WriteUInt32BE(lutl, 1);
  WriteUInt32BE(lutl, 2);
  const int64_t table = lutl.Position();
  WriteUInt32BE(lutl, 0), WriteUInt32BE(lutl, 0);
  std::vector<int64_t> ends;
  for (int32_t aw : {700, 320}) {
    WriteUInt16BE(lutl, 0);  // an empty outline
    WriteInt32BE(lutl, 15);
    WriteInt32BE(lutl, aw);
    ends.push_back(lutl.Position());
  }
  lutl.SetPosition(table);
  for (int64_t e : ends) WriteUInt32BE(lutl, e);
  lutl.SetPosition(0);
  font.LoadGlyphOutlinesFromStreamVL13(lutl, true);
  EXPECT_EQ(font.Items(1)->DefaultMetrics()->AdvanceWidth(), 320);
  EXPECT_EQ(font.Items(0)->MainOutline()->Elements().Count(), 0);

  TMemoryStream glyf;
  WriteInt32(glyf, 6);
  WriteInt32(glyf, 0);
  for (const char* name : {"first", "second"}) {
    WriteWideStringBE(glyf, name);
    WriteInt32(glyf, 2);  // tag index 1
    WriteInt32(glyf, static_cast<int>(TGlyphOpenTypeType::gotBase));
    WriteInt32(glyf, 1);
    WriteInt32BE(glyf, 12), WriteInt32BE(glyf, 640), WriteInt32BE(glyf, 0), WriteInt32BE(glyf, 1000);
    WriteUInt16BE(glyf, 1);
    WriteByte(glyf, 0);
    WriteWideStringBE(glyf, "");
    WriteWideStringBE(glyf, "");
    WriteWideStringBE(glyf, "=600");
  }
  glyf.SetPosition(0);
  font.LoadGlyphPropsFromStreamVL13(glyf, 2);
  EXPECT_EQ(glyf.Position(), glyf.Size());
  EXPECT_EQ(font.Items(1)->Name(), "second");
  EXPECT_EQ(font.Items(1)->TagObject().TagIndex(), 1);
  EXPECT_EQ(font.Items(1)->ExpressionAW(), "=600");
  // The stored width, then the formula the glyph's expression gives it.
  EXPECT_EQ(font.Items(1)->DefaultMetrics()->AdvanceWidth(), 600);
}

// Damaged sections under the sanitizers: every truncation of a small
// section, seeded byte flips and forged counts and offsets of the rich one
// raise, and the font they were read into is empty again.
TEST_F(FontSection, DamagedSectionsRaiseAndLeaveTheFontEmpty) {
  TFontContainer empty;
  const std::vector<uint8_t> emptyBytes = SectionOf(empty);
  auto expectEmpty = [&](TFontContainer& aFont) {
    EXPECT_EQ(aFont.Count(), 0);
    EXPECT_FALSE(aFont.IsUpdating());
    std::vector<uint8_t> now = SectionOf(aFont);
    std::copy(emptyBytes.begin() + 4, emptyBytes.begin() + 8, now.begin() + 4);  // the font id
    EXPECT_EQ(now, emptyBytes);
  };
  auto load = [&](const std::vector<uint8_t>& aBytes) {
    TFontContainer font;
    TBytesStream in(aBytes);
    try {
      font.LoadFromProjectStreamEx(in);
      return true;
    } catch (const Exception&) {
      expectEmpty(font);
      return false;
    }
  };

  TFontContainer small;
  small.Init(false, 0);
  const std::vector<uint8_t> smallBytes = SectionOf(small);
  for (size_t length = 0; length < smallBytes.size(); ++length)
    EXPECT_FALSE(load(std::vector<uint8_t>(smallBytes.begin(), smallBytes.begin() + std::ptrdiff_t(length))))
        << length;

  TFontContainer rich;
  testing::FillRichFont(rich);
  const std::vector<uint8_t> bytes = SectionOf(rich);
  std::mt19937 random(4311);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> flipped = bytes;
    for (int k = 0; k < 2; ++k) flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    load(flipped);
  }
  // Every header offset, the glyph count and the first glyph's offset
  // entry forged large, negative or zero.
  TBytesStream in(bytes);
  in.SetPosition(12 + 8 * 4);
  const int32_t glyphs = ReadInt32(in);
  std::vector<size_t> fields;
  for (size_t i = 0; i < 20; ++i) fields.push_back(12 + 4 * i);
  fields.push_back(size_t(glyphs) + 4);
  fields.push_back(size_t(glyphs) + 8);
  fields.push_back(size_t(glyphs) + 12);
  for (size_t field : fields)
    for (int32_t value : {0x7FFFFFF0, -4, 0}) {
      std::vector<uint8_t> forged = bytes;
      std::memcpy(forged.data() + field, &value, 4);
      if (forged == bytes) continue;
      SCOPED_TRACE(::testing::Message() << field << " " << value);
      const bool optional = field >= 12 + 16 * 4 || field == 12 + 5 * 4 || field == 12 + 15 * 4;
      if (!(optional && value == 0)) {
        EXPECT_FALSE(load(forged));
      }
    }
}

TEST_F(FontSection, DamagedCharacterPairsRaiseAndLeaveTheFontEmpty) {
  TFontContainer rich;
  testing::FillRichFont(rich);
  const std::vector<uint8_t> bytes = SectionOf(rich);
  TBytesStream header(bytes);
  header.SetPosition(12 + 9 * 4);  // the characters' sub-stream
  const size_t characters = size_t(ReadInt32(header));
  header.SetPosition(int64_t(characters));
  ASSERT_GT(ReadInt32BE(header), 1);
  const struct {
    const char* What;
    size_t Field;
    int32_t Value;
    const char* Message;
  } cases[] = {
      {"a negative code point", characters + 4, -1, "Invalid code point -1"},
      {"the second glyph beyond the font", characters + 16, rich.Count(), "names glyph"},
      {"a count beyond the section", characters, 0x7FFFFFF0, "does not fit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<uint8_t> forged = bytes;
    for (int k = 0; k < 4; ++k) forged[c.Field + size_t(k)] = uint8_t(uint32_t(c.Value) >> (24 - 8 * k));
    TFontContainer font;
    TBytesStream in(forged);
    try {
      font.LoadFromProjectStreamEx(in);
      ADD_FAILURE() << "read";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
    EXPECT_EQ(font.Count(), 0);
    EXPECT_EQ(font.Characters().Count(), 0);
  }
}

// The component flag list (little-endian): a glyph listed with another
// component count than it has keeps the flags of its records (none); a
// count beyond the sub-stream raises and leaves the font empty.
TEST_F(FontSection, ComponentFlagListThatDoesNotFit) {
  TFontContainer rich;
  testing::FillRichFont(rich);
  const std::vector<uint8_t> bytes = SectionOf(rich);
  TBytesStream header(bytes);
  header.SetPosition(12 + 19 * 4);
  const size_t list = size_t(ReadInt32(header));
  header.SetPosition(int64_t(list));
  TGlyphContainer* astem = nullptr;
  ASSERT_TRUE(rich.GlyphByName("Astem", astem));
  ASSERT_EQ(ReadInt32(header), 1);  // Astem alone
  ASSERT_EQ(ReadInt32(header), astem->GlyphIndex());
  ASSERT_EQ(ReadInt32(header), 2);
  auto forge = [&](size_t aField, int32_t aValue) {
    std::vector<uint8_t> forged = bytes;
    std::memcpy(forged.data() + aField, &aValue, 4);
    return forged;
  };

  auto copy = Read(forge(list + 8, 1));
  TGlyphContainer* composite = nullptr;
  ASSERT_TRUE(copy->GlyphByName("Astem", composite));
  for (const TCompositeMember* m : composite->MainOutline()->Elements().OutlineComponents()) {
    EXPECT_FALSE(m->UseMetrics);
    EXPECT_FALSE(m->UseRound);
    EXPECT_FALSE(m->UnscaledComponentOffset);
  }
  for (size_t field : {list, list + 8}) {
    SCOPED_TRACE(field - list);
    TFontContainer font;
    const std::vector<uint8_t> forged = forge(field, 0x7FFFFFF0);
    TBytesStream in(forged);
    EXPECT_THROW(font.LoadFromProjectStreamEx(in), EReadException);
    EXPECT_EQ(font.Count(), 0);
  }
}

// Larger fonts read their glyphs' master layers on worker threads; a
// stream that is not in memory is read glyph by glyph. Both give the same
// font: the same bytes written again (a component that would make its
// glyph contain itself is dropped), the same mutation tokens, and for
// damaged sections the same error.
TEST_F(FontSection, WorkerThreadReadingMatchesGlyphByGlyph) {
  TFontContainer font;
  testing::FillRichFont(font);
  font.BeginUpdate();
  TGlyphContainer* previous = nullptr;
  while (font.Count() < 90) {
    TGlyphContainer* g = font.AddGlyph();
    g->SetName("g" + std::to_string(g->GlyphIndex()));
    if (previous && g->GlyphIndex() % 3 == 0) {
      g->MainOutline()->AddGlyphMember(previous);
    } else {
      testing::AddBox(*g->Layers()->DefaultMaster(), 0, 0, 10 + g->GlyphIndex(), 700);
      testing::AddBox(*g->Layers()->DefaultMaster()->Background(), 0, 0, 5, 5);
    }
    previous = g;
  }
  // Glyphs 40 and 41 place each other: 41's component is dropped on reading.
  font.Items(40)->MainOutline()->Elements().AddComponent()->Component().SetGlyph(font.Items(41));
  font.Items(41)->MainOutline()->Elements().AddComponent()->Component().SetGlyph(font.Items(40));
  // A decoration names a glyph read later.
  TPathDecoration* decoration = font.Items(50)->Layers()->DefaultMaster()->EditPathDecorations().Add();
  decoration->Glyph = font.Items(60);
  // Glyph 70 places glyph 75 in a smart layer only (read after its master
  // layers), and 75 places 70: 75's component is dropped on reading.
  auto smart = std::make_unique<TGlyphLayerSmart>(font.Items(70)->Layers());
  smart->Outline().Elements().AddComponent()->Component().SetGlyph(font.Items(75));
  font.Items(70)->Layers()->Add(std::move(smart));
  font.Items(75)->MainOutline()->Elements().AddComponent()->Component().SetGlyph(font.Items(70));
  font.EndUpdate(false);
  const std::vector<uint8_t> bytes = SectionOf(font);

  struct TResult {
    std::string Error;
    std::vector<uint8_t> Bytes;
    std::vector<int64_t> Tokens;
    std::vector<int32_t> Components;
  };
  const std::string file = folder.Path() + "/section.bin";
  auto read = [&](const std::vector<uint8_t>& aBytes, bool aInMemory) {
    TResult r;
    TFontContainer copy;
    try {
      if (aInMemory) {
        TBytesStream in(aBytes);
        copy.LoadFromProjectStreamEx(in);
      } else {
        folder.Write("section.bin", aBytes);
        TFileStream in(file, TFileMode::fmOpenRead);
        copy.LoadFromProjectStreamEx(in);
      }
      r.Bytes = SectionOf(copy);
      for (int32_t i = 0; i < copy.Count(); ++i) {
        r.Tokens.push_back(copy.Items(i)->MutationToken());
        r.Components.push_back(copy.Items(i)->MainOutline()->NumberOfComponentsElements());
      }
      r.Tokens.push_back(copy.CurrentMutationToken());
    } catch (const Exception& e) {
      r.Error = e.Message();
    }
    return r;
  };
  auto expectSame = [](const TResult& aThreads, const TResult& aSerial) {
    EXPECT_EQ(aThreads.Error, aSerial.Error);
    EXPECT_EQ(testing::FirstDifference(aThreads.Bytes, aSerial.Bytes), -1);
    EXPECT_EQ(aThreads.Tokens, aSerial.Tokens);
    EXPECT_EQ(aThreads.Components, aSerial.Components);
  };

  const TResult threads = read(bytes, true);
  ASSERT_EQ(threads.Error, "");
  expectSame(threads, read(bytes, false));
  EXPECT_EQ(threads.Components[40], 1);
  EXPECT_EQ(threads.Components[41], 0);
  EXPECT_EQ(threads.Components[75], 1);

  std::mt19937 random(977);
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> flipped = bytes;
    for (int k = 0; k < 2; ++k) flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    SCOPED_TRACE(round);
    expectSame(read(flipped, true), read(flipped, false));
  }
}

// Imported Debian fonts: the section read back writes the same bytes, and
// the font read from it exports the same tables as the imported one.
class FontSectionRealFonts : public FontSection, public ::testing::WithParamInterface<const char*> {};

TEST_P(FontSectionRealFonts, RoundTrip) {
  TFontContainer font;
  TOpenTypeImporter importer(&font);
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(GetParam());
  const std::vector<uint8_t> bytes = SectionOf(font);
  auto copy = Read(bytes);
  EXPECT_EQ(testing::FirstDifference(SectionOf(*copy), bytes), -1);
  Check(bytes);

  auto exported = [](TFontContainer& aFont) {
    TCustomTTFExportOptions options;
    TOpenTypeExporter exporter(aFont, options, nullptr);
    TMemoryStream out;
    exporter.ExportToStream(out);
    return out.Bytes();
  };
  EXPECT_EQ(testing::FirstDifference(exported(font), exported(*copy)), -1);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontSectionRealFonts,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"));

}  // namespace
}  // namespace vc
