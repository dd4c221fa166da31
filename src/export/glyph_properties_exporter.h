#pragma once
// A table of glyph properties as delimited text, for the clipboard or a
// UTF-8 file: one row per encoded code point (or per unencoded glyph) with
// index, code point, character, name, Unicode block, script and the three
// horizontal metrics; or, condensed, the code-point ranges the glyphs cover.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"

namespace vc {

class TGlyphContainer;

enum class TExportScope : uint8_t { esSelection, esEntireFont, esMarkedForExportDesktop, esMarkedForExportWeb };
enum class TExportFormat : uint8_t { efFlatList, efCondensedRanges };
enum class TExportOrdering : uint8_t { eoByCodePoint, eoByGlyphOrder };
enum class TExportFileFormat : uint8_t { ffClipboard, ffFile };
enum class TExportFieldEnclosure : uint8_t { feNone, feDoubleQuote, feSingleQuote };

// The columns, in the order they are written.
enum class TGlyphColumn : uint8_t { gcGlyphIndex, gcCodePoint, gcCharacter, gcGlyphName, gcUnicodeBlock, gcScript,
                                    gcLSB, gcRSB, gcAW };
using TGlyphColumns = TSet<TGlyphColumn>;
constexpr int kGlyphColumnCount = 9;
// "Glyph index", "Code-point", "Character", ...
const char* GlyphColumnTitle(TGlyphColumn aColumn);

struct TExportOptions {
  TExportScope Scope = TExportScope::esEntireFont;
  TExportFormat FormatKind = TExportFormat::efFlatList;
  TExportOrdering Ordering = TExportOrdering::eoByCodePoint;
  TExportFileFormat FileFormat = TExportFileFormat::ffClipboard;
  TGlyphColumns Columns;
  bool ExcludePUA = false;
  bool ExcludeUnencoded = false;
  bool IncludeColumnNames = false;
  std::string Delimiter = ";";  // UTF-8, any length
  TExportFieldEnclosure Enclosure = TExportFieldEnclosure::feNone;
  std::string OutputPath;
};

// Whether the scope takes the glyph (the selection is the caller's).
bool GlyphInExportScope(const TGlyphContainer& aGlyph, TExportScope aScope, bool aSelected);

class TGlyphPropertiesExporter {
public:
  struct TGlyphRow {
    int32_t GID = 0;
    int32_t CodePoint = -1;  // -1: an unencoded glyph
    std::string GlyphName;
    std::string BlockName;
    std::string ScriptName;
    int32_t LSB = 0;
    int32_t RSB = 0;
    int32_t AW = 0;
  };

  // Lines of delimited fields: Emit appends the delimiter before every field
  // of a line but the first, then the field, enclosed as chosen.
  class TStringBuilderEx {
  public:
    TStringBuilderEx(std::string aDelimiter, TExportFieldEnclosure aEnclosure)
        : fDelimiter(std::move(aDelimiter)), fEnclosure(aEnclosure) {}
    void Emit(const std::string& aField);
    void ResetEmit() { fEmitCounter = 0; }
    void Append(const std::string& aText) { fText += aText; }
    const std::string& ToString() const { return fText; }

  private:
    std::string fText;
    int fEmitCounter = 0;
    std::string fDelimiter;
    TExportFieldEnclosure fEnclosure;
  };

  using TBlockNameFunc = std::function<std::string(int32_t aCodePoint)>;
  using TScriptNameFunc = std::function<std::string(int32_t aCodePoint)>;
  // Receives the finished text for the clipboard (retrying is the caller's).
  using TClipboardTextFunc = std::function<void(const std::string& aText)>;

  explicit TGlyphPropertiesExporter(const TExportOptions& aOptions);

  // Without one of them the block or script column stays empty.
  void SetBlockOf(TBlockNameFunc aFunc) { fBlockOf = std::move(aFunc); }
  void SetScriptOf(TScriptNameFunc aFunc) { fScriptOf = std::move(aFunc); }
  void SetClipboardText(TClipboardTextFunc aFunc) { fClipboardText = std::move(aFunc); }

  // Adds the rows (or code points) of one glyph.
  void ConsiderGlyph(const TGlyphContainer& aGlyph);
  // Builds the text and delivers it: to the clipboard function (raises
  // Exception when none is set) or to OutputPath as UTF-8 with a byte-order
  // mark, replacing the file (EArgumentException without a path,
  // EWriteException when it cannot be written).
  void Finish();
  const std::string& AsText() const { return fText; }

  int32_t ExportedRows() const { return fExportedRows; }
  int32_t ExportedCPs() const { return fExportedCPs; }
  int32_t RangeCount() const { return fRangeCount; }

private:
  void BuildFlatList();
  void BuildRanges();

  TExportOptions fOpts;
  std::vector<TGlyphRow> fRows;
  std::vector<uint32_t> fCodePointList;
  std::string fText;
  TBlockNameFunc fBlockOf;
  TScriptNameFunc fScriptOf;
  TClipboardTextFunc fClipboardText;
  int32_t fExportedRows = 0;
  int32_t fExportedCPs = 0;
  int32_t fRangeCount = 0;
};

}  // namespace vc
