// The variation-table import on byte-patched copies of a small variable
// font's tables and on tables built here: the cases each table raises for,
// the ones the import survives with a warning, and what each field becomes.
// Then damaged copies of every variation table under the sanitizers: each
// either imports or raises one of the import's exceptions.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "table_font_files.h"
#include "var_import_support.h"
#include "variation/item_variation_store.h"
#include "variation/style_attributes.h"
#include "variation/tuple_variations.h"
#include "variation/var_instances.h"
#include "variation/variation_region.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::TTableBytes;

// Keeps only the low byte, so a wider or negative argument is cut without an error. The wider
// writers build on this: U16(258) gives the bytes 01 02, high byte first, as font tables store
// numbers.
std::string U8(int v) { return std::string(1, static_cast<char>(v & 0xFF)); }
std::string U16(int v) { return U8(v >> 8) + U8(v); }
// Takes 64 bits so that an unsigned 32-bit value such as 0xFFFFFFFF passes through without turning
// negative.
std::string U32(int64_t v) { return U16(int((v >> 16) & 0xFFFF)) + U16(int(v & 0xFFFF)); }
// Writes 16.16 fixed point: 400 becomes 400 * 65536, the bytes 01 90 00 00. The mask turns a
// negative value into its 32-bit two's complement.
std::string Fixed(double v) { return U32(static_cast<int64_t>(std::lround(v * 65536)) & 0xFFFFFFFF); }
// Reads exactly four characters, so the argument must have at least that many.
std::string Tag(const char* t) { return std::string(t, 4); }

// Overwrites two bytes in place, high byte first, and never grows the string. The index is not
// checked, so aOffset + 1 must lie inside the table.
void Put16(std::string& aBytes, size_t aOffset, int aValue) {
  aBytes[aOffset] = static_cast<char>((aValue >> 8) & 0xFF);
  aBytes[aOffset + 1] = static_cast<char>(aValue & 0xFF);
}

const std::string& Designspace() {
  static const std::string file = std::string(VC_TEST_DATA_DIR) + "/variation/designspace-var.ttf";
  return file;
}

// The font's import with aTag's table replaced; the message of the
// exception that ended it, or "".
struct TImport {
  // Stays readable after a failed import because the constructor catches the exception. The tests
  // use this to see how much of the model had been filled by then.
  testing::TVarImportFixture F;
  std::string Message;
  std::string Type;

  // An exception in LoadBase, which reads fvar, skips LoadVariations altogether. An exception of a
  // type not listed here leaves the constructor and fails the calling test. HVAR and VVAR are read
  // only when aMetricsTables is set.
  explicit TImport(TTableBytes aTables, bool aMetricsTables = false) {
    try {
      F.LoadBase(aTables);
      F.LoadVariations(aTables, aMetricsTables);
    } catch (const EVARException& e) {
      Message = e.what(), Type = "EVARException";
    } catch (const EReadException& e) {
      Message = e.what(), Type = "EReadException";
    } catch (const FontException& e) {
      Message = e.what(), Type = "FontException";
    }
  }
};

// Reads the tables from the file again on each call, so patches never add up between cases. The
// patch may also resize the table; a tag the font lacks throws from at().
TTableBytes Patched(const char* aTag, const std::function<void(std::string&)>& aPatch) {
  TTableBytes tables = testing::ReadFontTables(Designspace());
  aPatch(tables.at(aTag));
  return tables;
}

TEST(VarImporter, TablesThatEndTheImport) {
  // The type must match exactly, while the message only has to occur somewhere in the exception's
  // text.
  struct Case {
    const char* name;
    const char* tag;
    std::function<void(std::string&)> patch;
    const char* type;
    const char* message;
  };
  // The offsets are those of the tables' fixed headers. In fvar, 8 is the axis count, 10 the axis
  // record size, 12 and 14 the instance count and size, and 16 + 8 the high half of the first
  // axis's default, so 0x0400 makes it 1024. In gvar, 4 is the axis count, 12 the glyph count, and
  // the 2-byte glyph offsets start at 20, so 22 and 24 belong to glyphs 1 and 2.
  const std::vector<Case> cases = {
      {"fvar 2.0", "fvar", [](std::string& t) { Put16(t, 0, 2); }, "FontException", "Unknown fvar table version (2.0)"},
      {"fvar axis records of 16 bytes", "fvar", [](std::string& t) { Put16(t, 10, 16); }, "EReadException", "20 bytes"},
      {"fvar instance records too short", "fvar",
       [](std::string& t) {
         // The count is set as well so that there is a record for the size to apply to. A record
         // needs 4 bytes plus 4 for each axis, so 8 bytes would do for a single axis only.
         Put16(t, 12, 1);
         Put16(t, 14, 8);
       },
       "EReadException", "shorter"},
      {"fvar default outside the range", "fvar", [](std::string& t) { Put16(t, 16 + 8, 0x0400); }, "EReadException",
       "outside its range"},
      {"fvar more axes than bytes", "fvar", [](std::string& t) { Put16(t, 8, 3); }, "EReadException", "past the end"},
      {"avar with more axes than the font", "avar", [](std::string& t) { Put16(t, 6, 3); }, "EVARException",
       "Unexpected value for AxisCount in avar"},
      {"avar cut inside a map", "avar", [](std::string& t) { t.resize(t.size() - 2); }, "EReadException", ""},
      {"gvar 2.0", "gvar", [](std::string& t) { Put16(t, 0, 2); }, "FontException", "Unknown gvar table version (2.0)"},
      {"gvar over one axis", "gvar", [](std::string& t) { Put16(t, 4, 1); }, "EVARException",
       "Unexpected value for AxisCount in gvar"},
      {"gvar for three glyphs", "gvar", [](std::string& t) { Put16(t, 12, 3); }, "EVARException",
       "Unexpected value for GlyphCount in gvar"},
      {"gvar offsets going down", "gvar", [](std::string& t) { Put16(t, 22, 0x21); }, "EReadException",
       "offset of glyph 2 goes down"},
      {"gvar data past the table", "gvar", [](std::string& t) { Put16(t, 24, 0x30); }, "EReadException", "past the end"},
      {"MVAR 2.0", "MVAR", [](std::string& t) { Put16(t, 0, 2); }, "FontException", "Unknown MVAR table version (2.0)"},
      {"MVAR records of 6 bytes", "MVAR", [](std::string& t) { Put16(t, 6, 6); }, "EReadException", "8 bytes"},
      {"STAT axis index past the design axes", "STAT",
       [](std::string& t) {
         // Bytes 14 to 17 hold the position of the array of value offsets. The casts to uint8_t
         // keep a byte above 0x7F from being sign-extended into the sum.
         const size_t values = (uint8_t(t[14]) << 24 | uint8_t(t[15]) << 16 | uint8_t(t[16]) << 8 | uint8_t(t[17]));
         // Value offsets count from the start of their own array, not from the start of the table.
         const size_t first = values + (uint8_t(t[values]) << 8 | uint8_t(t[values + 1]));
         // In value formats 1 to 3 the axis index follows the 2-byte format number. Indexes count
         // from 0, so with two design axes 2 is the first one out of range.
         Put16(t, first + 2, 2);
       },
       "EVARException", "Axis not found in VariationAxes"},
  };
  for (const Case& c : cases) {
    TImport import(Patched(c.tag, c.patch));
    EXPECT_EQ(import.Type, c.type) << c.name << ": " << import.Message;
    EXPECT_NE(import.Message.find(c.message), std::string::npos) << c.name << ": " << import.Message;
  }
  // A failed avar leaves the maps as they were; a failed fvar adds nothing.
  TImport avar(Patched("avar", [](std::string& t) { t.resize(t.size() - 2); }));
  EXPECT_FALSE(avar.F.Font.VariationAxes()[0].HasAxisValueMaps());
  TImport fvar(Patched("fvar", [](std::string& t) { Put16(t, 16 + 8, 0x0400); }));
  EXPECT_EQ(fvar.F.Font.VariationAxes().Count(), 0);
}

TEST(VarImporter, TablesTheImportSurvives) {
  // avar 2.0: ignored, with a warning.
  TImport avar2(Patched("avar", [](std::string& t) { Put16(t, 0, 2); }));
  EXPECT_EQ(avar2.Message, "");
  EXPECT_FALSE(avar2.F.Font.VariationAxes()[0].HasAxisValueMaps());
  // An ASSERT, because the next line indexes the list and must not run when it is empty.
  ASSERT_EQ(avar2.F.Importer.Warnings().size(), 1u);
  EXPECT_NE(avar2.F.Importer.Warnings()[0].find("avar"), std::string::npos);
  // A glyph record claiming 15 tuples: the glyph keeps no variations.
  TImport glyph(Patched("gvar", [](std::string& t) { Put16(t, 26, 0x800F); }));
  EXPECT_EQ(glyph.Message, "");
  // Then MVAR's regions find no masters (the only glyph with variations
  // lost them): one warning each.
  ASSERT_EQ(glyph.F.Importer.Warnings().size(), 4u);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(glyph.F.Importer.Warnings()[0].rfind("Glyph 1: variation data could not be read: ", 0), 0u);
  EXPECT_NE(glyph.F.Importer.Warnings()[1].find("MVAR region"), std::string::npos) << glyph.F.Importer.Warnings()[1];
  EXPECT_EQ(glyph.F.Importer.GlyphVariations().Items(1)->Count(), 0);
  // Only the default master's layer is left, the one LoadBase added.
  EXPECT_EQ(glyph.F.Font.Items(1)->Layers()->MasterCount(), 1);
  // The untouched font: glyph 0 (equal offsets) has no variations and no
  // layer beyond the default; glyph 1 one per master.
  TImport plain(testing::ReadFontTables(Designspace()));
  EXPECT_EQ(plain.F.Importer.GlyphVariations().Items(0)->Count(), 0);
  EXPECT_EQ(plain.F.Font.Items(0)->Layers()->MasterCount(), 1);
  EXPECT_EQ(plain.F.Font.Items(1)->Layers()->MasterCount(), plain.F.Font.FontMasters().Count());
  // A static font with leftovers: without fvar the other tables are skipped.
  TTableBytes tables = testing::ReadFontTables(Designspace());
  tables.erase("fvar");
  // The flag is needed for the HVAR warning counted below: without it LoadVariations returns
  // before it reaches that table.
  TImport leftovers(tables, true);
  EXPECT_EQ(leftovers.Message, "");
  EXPECT_EQ(leftovers.F.Font.FontMasters().Count(), 1);
  EXPECT_EQ(leftovers.F.Importer.Warnings().size(), 4u);  // gvar, avar, MVAR, HVAR
}

// ---- fvar and STAT built here --------------------------------------------------

std::string Fvar(int aInstanceSize) {
  // Two axis records of 20 bytes each. The second has its default at its minimum and flag 1, which
  // marks it hidden; the first is visible.
  std::string axes = Tag("wght") + Fixed(100) + Fixed(400) + Fixed(900) + U16(0) + U16(256) + Tag("ital") +
                     Fixed(0) + Fixed(0) + Fixed(1) + U16(1) + U16(257);
  std::string instances;
  for (int i = 0; i < 2; ++i) {
    // Name ID, flags and one coordinate for each of the two axes: 2 + 2 + 4 + 4 = 12 bytes.
    // Instance 1 gets name 259 at wght 700, ital 1.
    std::string r = U16(258 + i) + U16(0) + Fixed(i ? 700 : 250) + Fixed(i);
    // The optional PostScript name ID brings the record to 14 bytes. A reader can tell that it is
    // there only from the record size in the header.
    if (aInstanceSize > 12) r += U16(300 + i);
    instances += r;
  }
  // The axis records start at 16, right after the header, and the instances follow them without a
  // gap, at 16 + 2 * 20 = 56.
  return U16(1) + U16(0) + U16(16) + U16(2) + U16(2) + U16(20) + U16(2) + U16(aInstanceSize) + axes + instances;
}

TEST(VarImporter, FvarRecords) {
  for (const int size : {12, 14}) {
    TFontContainer font;
    TVarImporter importer(font);
    auto s = testing::TableStream(Fvar(size));
    importer.LoadFromStreamFvar(*s);
    TVariationAxes& axes = font.VariationAxes();
    ASSERT_EQ(axes.Count(), 2);
    EXPECT_TRUE(axes[0].Selected());
    EXPECT_FALSE(axes[1].Selected());
    EXPECT_FALSE(axes[0].axisHidden);
    EXPECT_TRUE(axes[1].axisHidden);
    EXPECT_EQ(axes[1].axisNameID, 257);
    ASSERT_EQ(font.VarInstances().Count(), 2);
    const TVarInstance& bold = font.VarInstances()[1];
    EXPECT_TRUE(bold.Include);
    EXPECT_EQ(bold.SubfamilyNameID, 259);
    // A record of 12 bytes has no PostScript name, which the model shows as -1.
    EXPECT_EQ(bold.PostScriptNameID, size == 14 ? 301 : -1);
    EXPECT_EQ(bold.Coordinates[0], 700.0f);
    EXPECT_EQ(bold.Coordinates[1], 1.0f);
  }
}

// STAT over wght (fvar) and a design axis fvar lacks ("opsz"), with value
// records of formats 1 to 5 (5 is skipped).
std::string Stat(int aMinor, int aAxisIndex = 0) {
  // Version 1.0 ends before the elided fallback name ID; from 1.1 on that field adds 2 bytes and
  // moves everything after the header.
  const int header = aMinor ? 20 : 18;
  // Each record is tag, name ID and ordering, 8 bytes. The orderings run against the record order,
  // so a test can tell the stored ordering from the position.
  const std::string design = Tag("wght") + U16(256) + U16(1) + Tag("opsz") + U16(270) + U16(0);
  // Format 2 stores the nominal value before the minimum and maximum. Format 4 has an axis count
  // where the others have an axis index, and its index and value pairs come last.
  std::vector<std::string> values = {
      U16(1) + U16(aAxisIndex) + U16(2) + U16(280) + Fixed(400),
      U16(2) + U16(0) + U16(0) + U16(281) + Fixed(300) + Fixed(100) + Fixed(350),
      U16(3) + U16(0) + U16(0) + U16(282) + Fixed(700) + Fixed(400),
      U16(4) + U16(2) + U16(0) + U16(283) + U16(0) + Fixed(700) + U16(1) + Fixed(12),
      U16(5) + U16(0) + U16(0),
  };
  const int designAt = header;
  const int offsetsAt = designAt + static_cast<int>(design.size());
  std::string offsets, data;
  // Offsets are relative to the offset array, so the first record starts just behind its five
  // 2-byte entries, at 10. The first record is 12 bytes long, which puts the second at 22.
  int at = static_cast<int>(2 * values.size());
  for (const std::string& v : values) {
    offsets += U16(at);
    data += v;
    at += static_cast<int>(v.size());
  }
  std::string s = U16(1) + U16(aMinor) + U16(8) + U16(2) + U32(designAt) + U16(int(values.size())) + U32(offsetsAt);
  if (aMinor) s += U16(2);
  return s + design + offsets + data;
}

TEST(VarImporter, StatRecords) {
  for (const int minor : {0, 1}) {
    TFontContainer font;
    TVarImporter importer(font);
    auto fvar = testing::TableStream(Fvar(12));
    importer.LoadFromStreamFvar(*fvar);
    // A value the table does not contain, to show whether the import wrote the field: version 1.0
    // must leave 17, version 1.1 must replace it with 2.
    font.StyleAttributes().ElidedFallbackNameID = 17;
    auto s = testing::TableStream(Stat(minor));
    importer.LoadFromStreamSTAT(*s);
    EXPECT_EQ(font.StyleAttributes().ElidedFallbackNameID, minor ? 2 : 17);
    TVariationAxes& axes = font.VariationAxes();
    // The two fvar axes plus opsz, which STAT alone brings in. It is added as unused, so Used()
    // stays at 2 below.
    ASSERT_EQ(axes.Count(), 3);
    const TVariationAxis* opsz = axes.FindByTag(TTag("opsz"));
    ASSERT_NE(opsz, nullptr);
    EXPECT_FALSE(opsz->axisUsed);
    EXPECT_EQ(opsz->axisNameID, 270);
    EXPECT_EQ(opsz->axisOrdering, 0);
    EXPECT_EQ(axes.FindByTag(TTag("wght"))->axisOrdering, 1);
    EXPECT_EQ(axes.Used(), 2);
    TStatAxisValues& values = font.StyleAttributes().StatAxisValues;
    ASSERT_EQ(values.Count(), 4);
    EXPECT_TRUE(values.Items(0).Selected);
    // Comes from flag value 2 in the first record.
    EXPECT_TRUE(values.Items(0).Elidable);
    EXPECT_EQ(values.Items(0).valueNameID, 280);
    // AsInt32 gives the raw 16.16 number, hence the factor 65536.
    EXPECT_EQ(values.Items(1).rangeMinValue.AsInt32(), 100 * 65536);
    EXPECT_EQ(values.Items(1).rangeMaxValue.AsInt32(), 350 * 65536);
    EXPECT_EQ(values.Items(1).axisCombinations.Items(0).value, 300);
    EXPECT_EQ(values.Items(2).linkedValue, 400);
    ASSERT_EQ(values.Items(3).axisCombinations.Count(), 2);
    // Index 1 means the second design axis of STAT, opsz, although the second axis in fvar is
    // ital. Indexes must therefore be resolved through the STAT axis list and not by position in
    // the font's axes.
    EXPECT_EQ(values.Items(3).axisCombinations.Items(1).axis, opsz);
    EXPECT_EQ(values.Items(3).axisCombinations.Items(1).value, 12);
  }
  // An axis index past the design axes: nothing is added.
  TFontContainer font;
  TVarImporter importer(font);
  // No fvar is loaded here, so a count of 0 shows that the design axes are not kept either when a
  // value record fails.
  auto s = testing::TableStream(Stat(1, 2));
  EXPECT_THROW(importer.LoadFromStreamSTAT(*s), EVARException);
  EXPECT_EQ(font.VariationAxes().Count(), 0);
  EXPECT_EQ(font.StyleAttributes().StatAxisValues.Count(), 0);
}

// ---- HVAR / VVAR ---------------------------------------------------------------

// A store over one axis, one region peaking at 1, one subtable whose row i
// holds aDeltas[i].
std::string MetricStore(const std::vector<int>& aDeltas) {
  TItemVariationStore store;
  store.VariationRegionList().Add(std::make_unique<TVariationRegion>(TVarTuple{0.0}, TVarTuple{1.0}, TVarTuple{1.0}));
  TItemVariationDataSubtable& subtable = store.AddSubtable();
  // Every row has one delta because the subtable refers to one region. At the master at 1 that
  // region applies in full, so a row's delta is added unscaled.
  subtable.RegionIndexes().Add(0);
  for (int d : aDeltas) subtable.AddDeltaSet().Add(d);
  TMemoryStream s;
  store.SaveToStream(s, 1);
  // Copies the bytes out, since the stream and its memory end with this function.
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// HVAR with the store right after the header and an advance map (none when
// empty) after the store.
std::string Hvar(const std::vector<int>& aDeltas, const std::string& aMap) {
  const std::string store = MetricStore(aDeltas);
  // The header is 20 bytes: the version and four offsets, to the store, the advance map and the
  // two side bearing maps. An offset of 0 means that the map is absent.
  return U16(1) + U16(0) + U32(20) + U32(aMap.empty() ? 0 : 20 + int(store.size())) + U32(0) + U32(0) + store + aMap;
}

// Four glyphs with advances 100, 200, 300, 400, one axis and a master at 1
// with a layer for each glyph.
struct TMetricFont {
  TMetricFont() {
    TVariationAxis* axis = Font.VariationAxes().AddVariationAxis(-1);
    axis->InitByTag(TTag("wght"));
    axis->minValue = 100, axis->defaultValue = 400, axis->maxValue = 900;
    Font.VariationAxes().RebuildIds();
    Font.SetGlyphCount(4);
    Font.ForceDefaultInstance();
    TVarTuple tuple{1.0};
    Master = Font.FontMasters().ForceMaster(tuple, true);
    for (int i = 0; i < 4; ++i) {
      Font.Items(i)->Layers()->AddMaster(Font.FontMasters().DefaultMaster())->Metrics().InitAW(100 * (i + 1));
      // These layers get no advance of their own and read as 0 until a metrics table is applied. A
      // result such as 101 thus shows that the import wrote the default advance plus the delta.
      Font.Items(i)->Layers()->ForceMaster(Master, false);
    }
  }
  std::vector<double> Advances() {
    std::vector<double> result;
    // Relies on the constructor having made a layer for every glyph at Master; the lookup is not
    // checked for null.
    for (int i = 0; i < 4; ++i) result.push_back(Font.Items(i)->Layers()->FindByMaster(Master)->Metrics().AdvanceWidth());
    return result;
  }
  TFontContainer Font;
  TFontMaster* Master = nullptr;
};

TEST(VarImporter, HvarMaps) {
  const std::vector<int> deltas = {1, 2, 3, 4};
  struct Case {
    const char* name;
    std::string map;
    std::vector<double> advances;
    size_t warnings;
  };
  // The low four bits of the entry format plus 1 give the inner index width, and the next two bits
  // plus 1 the entry size in bytes. 0x01 is thus 2 inner bits in 1 byte, 0x11 the same in 2 bytes.
  // In the second case glyph 0 takes row 3 (100 + 4) and glyph 1 row 2 (200 + 3); glyphs 2 and 3
  // lie past the map and reuse its last entry, giving 303 and 403. Format 1 differs in its 32-bit
  // entry count.
  const std::vector<Case> cases = {
      {"no map: glyph i takes row i", "", {101, 202, 303, 404}, 0},
      {"format 0, 1-byte entries, two entries", U8(0) + U8(0x01) + U16(2) + U8(3) + U8(2), {104, 203, 303, 403}, 0},
      {"format 1, 2-byte entries", U8(1) + U8(0x11) + U32(4) + U16(0) + U16(0) + U16(1) + U16(1),
       {101, 201, 302, 402}, 0},
      {"inner bits: outer 0, inner 3 in 4 bits", U8(0) + U8(0x03) + U16(1) + U8(3), {104, 204, 304, 404}, 0},
      {"format 2: the table is dropped", U8(2) + U8(0) + U16(1) + U8(0), {0, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    TMetricFont f;
    TVarImporter importer(f.Font);
    auto s = testing::TableStream(Hvar(deltas, c.map));
    importer.LoadFromStreamHVAR(*s);
    EXPECT_EQ(f.Advances(), c.advances) << c.name;
    EXPECT_EQ(importer.Warnings().size(), c.warnings) << c.name;
  }
  // A map past the table raises and changes nothing.
  TMetricFont f;
  TVarImporter importer(f.Font);
  // The map announces four entries but holds one byte of them.
  auto s = testing::TableStream(Hvar(deltas, U8(0) + U8(0x01) + U16(4) + U8(1)));
  EXPECT_THROW(importer.LoadFromStreamHVAR(*s), EReadException);
  // All zero, so not even glyph 0, whose entry is present, was updated before the exception.
  EXPECT_EQ(f.Advances(), (std::vector<double>{0, 0, 0, 0}));
}

TEST(VarImporter, VvarHeightsAndOrigins) {
  // Advance heights through the implicit map, vertical origins through a
  // map that sends every glyph to row 3.
  const std::string store = MetricStore({1, 2, 3, 4});
  // The header is 24 bytes, since VVAR has a fifth offset, for the vertical origin map. The
  // advance height offset is 0, so glyph i takes row i.
  const std::string vvar = U16(1) + U16(0) + U32(24) + U32(0) + U32(0) + U32(0) + U32(24 + int(store.size())) + store +
                           U8(0) + U8(0x01) + U16(1) + U8(3);
  TMetricFont f;
  for (int i = 0; i < 4; ++i) {
    TOutlineMetrics& m = f.Font.Items(i)->Layers()->DefaultMaster()->Metrics();
    // Each glyph has its own height, so a delta applied to the wrong glyph shows. Glyph 2 must end
    // at 1002 + 3 = 1005, while all origins move by row 3's delta, 800 + 4.
    m.InitAH(1000 + i);
    m.SetVerticalOffset(800);
  }
  TVarImporter importer(f.Font);
  auto s = testing::TableStream(vvar);
  importer.LoadFromStreamVVAR(*s);
  for (int i = 0; i < 4; ++i) {
    const TOutlineMetrics& m = f.Font.Items(i)->Layers()->FindByMaster(f.Master)->Metrics();
    EXPECT_EQ(m.AdvanceHeight(), 1000 + i + i + 1) << i;
    EXPECT_EQ(m.VerticalOffset(), 804) << i;
  }
}

// ---- damage ----------------------------------------------------------------------

// Runs the import with aTag's table replaced by aDamaged; anything but a
// clean import or the import's own exceptions fails.
void ImportDamaged(const TTableBytes& aTables, const std::string& aTag, const std::string& aDamaged) {
  TTableBytes tables = aTables;
  tables[aTag] = aDamaged;
  testing::TVarImportFixture f;
  try {
    // The order matters: LoadBase makes the default layers that the CFF2 step then writes its
    // advances into, and the variation tables come last.
    f.LoadBase(tables);
    if (tables.count("CFF2")) f.LoadCFF2(tables);
    f.LoadVariations(tables, tables.count("CFF2") > 0);
  } catch (const FontException&) {
  } catch (const EReadException&) {
  } catch (const EVARException&) {
  } catch (const std::exception& e) {
    // The size helps to find the failing input: a cut is shorter than the table, while a flip
    // keeps its full length.
    ADD_FAILURE() << aTag << " (" << aDamaged.size() << " bytes): " << typeid(e).name() << " " << e.what();
  }
}

TEST(VarImporterDamage, CutsAndFlips) {
  // The fixed seed repeats the same damage in every run, so a failure can be reproduced.
  std::mt19937 random(54);
  for (const std::string& file : {Designspace(), std::string(VC_TEST_DATA_DIR) + "/tables/var-cff2.otf"}) {
    const TTableBytes tables = testing::ReadFontTables(file);
    for (const char* tag : {"fvar", "avar", "gvar", "STAT", "MVAR", "HVAR", "CFF2"}) {
      if (!tables.count(tag)) continue;
      const std::string& table = tables.at(tag);
      // Tries every proper prefix, from no bytes at all to one byte short of the table.
      for (size_t cut = 0; cut < table.size(); ++cut) ImportDamaged(tables, tag, table.substr(0, cut));
      for (int flip = 0; flip < 400; ++flip) {
        std::string damaged = table;
        // The new byte may equal the old one, so a few rounds can leave the table unchanged. Each
        // round starts from a fresh copy, so at most one byte differs.
        damaged[random() % damaged.size()] = static_cast<char>(random());
        ImportDamaged(tables, tag, damaged);
      }
    }
  }
}

TEST(VarImporterDamage, InterGlyphVariations) {
  const char* inter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  VC_REQUIRE_FILE(inter);
  const TTableBytes tables = testing::ReadFontTables(inter);
  testing::TVarImportFixture f;
  // Done once for all rounds: gvar is checked against the font's axis and glyph counts, which have
  // to be in place first.
  f.LoadBase(tables);
  const std::string& gvar = tables.at("gvar");
  std::mt19937 random(54);
  for (int i = 0; i < 60; ++i) {
    std::string damaged = gvar.substr(0, random() % gvar.size());
    // Even rounds test a cut alone; odd rounds also overwrite bytes inside what is left.
    if (i % 2)
      for (int k = 0; k < 50; ++k) damaged[random() % damaged.size()] = static_cast<char>(random());
    // A new importer for each round, so variations and warnings read in one round do not reach the
    // next. The font itself is shared.
    TVarImporter importer(f.Font);
    auto s = testing::TableStream(damaged);
    try {
      // Only the reading of gvar is tested; no masters are made from the result. An exception of a
      // type not caught below ends the test as a failure.
      importer.LoadFromStreamGvar(*s);
    } catch (const EReadException&) {
    } catch (const EVARException&) {
    } catch (const FontException&) {
    }
  }
}

}  // namespace
}  // namespace vc
