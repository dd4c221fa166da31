// Writing mark-to-base, mark-to-mark, mark-to-ligature and cursive
// subtables: every attachment subtable of real fonts, read by our reader and
// written again, decoded by fontTools; and the layout details on a small
// model.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "layout/binary/otlf_table_optimizer.h"
#include "layout/lookups/attach_test_support.h"
#include "runtime/application_settings.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using namespace attachtest;

// The bytes of aSub written at the start of a stream through an optimizer.
std::vector<uint8_t> WriteSubTable(const TAbstractFeatureSetLookupSub& aSub, const TAppSettings* aSettings = nullptr) {
  // The subtable starts at byte 0 of a fresh stream, and the same 0 goes to the optimizer and to
  // ProcessAll as its position.
  TOpenTypeFeatureFontStream out;
  TTableOptimizer optimizer(&out, 0, aSettings);
  aSub.SaveToFontStream(out, &optimizer);
  // SaveToFontStream can leave shared tables with the optimizer, so the bytes are taken only after
  // ProcessAll has finished them.
  optimizer.ProcessAll(out, 0);
  return out.Bytes();
}

// The expected lines come from the oracle's dump of the font itself. The actual ones come from a
// second oracle run over a listing of every subtable as we wrote it, in hex.
TEST(AttachmentWriting, RealFontsWrittenAgainReadTheSameInFontTools) {
  testing::TTempFolder temp;
  TAppSettings settings;
  settings.FontExportCompressOTLF = true;
  for (const std::string path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                 "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
                                 "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSansGrantha-Regular.ttf",
                                 "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"}) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> file = ReadFile(path);
    // A font that yields no bytes is passed over, so the test also passes where none of them is
    // installed.
    if (file.empty()) continue;
    const testing::TOracleResult oracle = testing::RunOracleCached("layout/oracle/attach_dump.py", {path});
    ASSERT_EQ(oracle.Status, 0);
    TAttachFont font;
    std::vector<std::string> expected;
    // SetUpFromDump does two jobs: it prepares the font's model and returns the lines to expect.
    for (std::string line : SetUpFromDump(font, oracle.Lines())) {
      // The listing below holds only "sub" and "store" records, so the dump's lines about lookups
      // have no counterpart and are dropped.
      if (line.rfind("lookup ", 0) == 0) continue;
      // A NULL mark anchor is written as an anchor at (0, 0).
      for (size_t at; (at = line.find(":none")) != std::string::npos;) line.replace(at, 5, ":0,0");
      expected.push_back(line);
    }
    // The GDEF store is loaded before GPOS because variable anchors refer to its rows by index.
    font.LoadGdefStore(TableBytes(file, "GDEF"));
    TGPOSOpenTypeFeatureSetReader reader(font.Set());
    TOpenTypeFeatureFontStream stream;
    Fill(stream, TableBytes(file, "GPOS"));
    ASSERT_NO_THROW(reader.LoadFromStream(stream));

    const std::string listing = temp.Path() + "/written.txt";
    std::ofstream out(listing);
    for (int32_t i = 0; i < reader.LookupList().Count(); ++i) {
      const TAbstractFeatureSetLookup* lookup = reader.LookupList().Get(i).Lookup;
      // Skipped lookups still use up an index, so "P" and i keep naming the lookup by its place in
      // the font's list.
      if (!lookup || LookupType(*lookup) == 0) continue;
      for (int32_t k = 0; k < lookup->SubTables().Count(); ++k) {
        const TAbstractFeatureSetLookupSub& sub = *lookup->SubTables().Get(k);
        // GPOS type 5 is mark-to-ligature, so its bases are marked as ligatures before the
        // subtable is written.
        if (LookupType(*lookup) == 5)  // the reader leaves glyph types to the GDEF reader
          for (const TGlyphClass* cls : dynamic_cast<const TGPOSXXXLookupSub&>(sub).Bases())
            for (TGlyphContainer* glyph : cls->Glyphs().Items()) glyph->SetOTType(TGlyphOpenTypeType::gotLigature);
        // Declared outside the macro, whose statement runs in a block of its own.
        std::vector<uint8_t> bytes;
        ASSERT_NO_THROW(bytes = WriteSubTable(sub, &settings)) << "P" << i << " " << k;
        out << "sub P" << i << " " << k << " " << LookupType(*lookup) << " " << Hex(bytes) << "\n";
      }
    }
    // The store is saved after the loop, since writing variable anchors can add the rows that
    // their indexes point to. A static font gets a "store" line with no hex.
    TMemoryStream store;
    if (font.Font().IsVariable()) font.Font().ItemVariationStore().SaveToStream(store, font.Font().VariationAxes());
    out << "store " << Hex(store.Bytes()) << "\n";
    // Closing flushes the listing to disk before the other process opens it.
    out.close();
    // Not the cached call: the answer depends on the contents of a file written just now.
    const testing::TOracleResult decoded = testing::RunOracle("layout/oracle/attach_dump.py", {path, "--written", listing});
    ASSERT_EQ(decoded.Status, 0);
    const std::vector<std::string> actual = decoded.Lines();
    ExpectSameLines(actual, expected);
  }
}

}  // namespace
}  // namespace vc
