/*
 * Lists glyph properties as a delimited table or as condensed code-point ranges, and delivers the
 * text to the clipboard or a file. ConsiderGlyph takes one glyph at a time and collects either
 * rows or bare code points, depending on the format; Finish then sorts them, builds the text and
 * delivers it, so it has to follow the last glyph. ConsiderGlyph does not check the export scope:
 * the caller chooses the glyphs, for which GlyphInExportScope gives the test.
 */
#include "export/glyph_properties_exporter.h"

#include <algorithm>

#include "fontdata/font_options.h"
#include "model/glyphcontainer.h"
#include "outline/outline_metrics.h"
#include "platform/file_io.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// Indexed by the numeric value of TGlyphColumn, so the titles must stay in the order of that
// enumeration, which is also the order of the columns in the output.
constexpr const char* kColumnTitles[kGlyphColumnCount] = {
    "Glyph index", "Code-point", "Character", "Glyph name", "Unicode block", "Script", "LSB", "RSB", "AW"};

// The three private use areas of Unicode: one in the basic plane, and planes 15 and 16. The latter
// two end at FFFD because the last two code points of each plane are noncharacters.
bool IsPrivateUse(uint32_t aCodePoint) {
  return (aCodePoint >= 0xE000 && aCodePoint <= 0xF8FF) || (aCodePoint >= 0xF0000 && aCodePoint <= 0xFFFFD) ||
         (aCodePoint >= 0x100000 && aCodePoint <= 0x10FFFD);
}

// A quote inside the field is doubled so that a reader can tell it from the closing one: a"b
// becomes "a""b". An empty field still yields the two enclosing quotes.
std::string Enclosed(const std::string& aField, char aQuote) {
  std::string out(1, aQuote);
  for (char c : aField) {
    if (c == aQuote) out += aQuote;
    out += c;
  }
  out += aQuote;
  return out;
}

// The character column: blank below U+0020 and for unencoded glyphs; a
// surrogate code point gives U+FFFD so the text stays valid UTF-8.
std::string CharacterField(int32_t aCodePoint) {
  // The signed comparison also catches the -1 of unencoded glyphs, before the cast would turn it
  // into a huge code point.
  if (aCodePoint < 0x20) return " ";
  return Utf8OfCodePoint(static_cast<char32_t>(aCodePoint));
}

}  // namespace

const char* GlyphColumnTitle(TGlyphColumn aColumn) { return kColumnTitles[static_cast<int>(aColumn)]; }

bool GlyphInExportScope(const TGlyphContainer& aGlyph, TExportScope aScope, bool aSelected) {
  const TGlyphExportOptions options = aGlyph.ExportOptions();
  switch (aScope) {
    case TExportScope::esSelection:
      // Only this scope looks at aSelected; the others ignore it.
      return aSelected;
    case TExportScope::esEntireFont:
      return true;
    case TExportScope::esMarkedForExportDesktop:
      return options.Contains(TGlyphExportOption::eoAll) || options.Contains(TGlyphExportOption::eoDesktop);
    case TExportScope::esMarkedForExportWeb:
      return options.Contains(TGlyphExportOption::eoAll) || options.Contains(TGlyphExportOption::eoWeb);
  }
  return false;
}

void TGlyphPropertiesExporter::TStringBuilderEx::Emit(const std::string& aField) {
  // The delimiter goes before each field except the first since ResetEmit, so a row never ends
  // with one.
  if (fEmitCounter++ > 0) fText += fDelimiter;
  switch (fEnclosure) {
    case TExportFieldEnclosure::feNone:
      fText += aField;
      break;
    case TExportFieldEnclosure::feDoubleQuote:
      fText += Enclosed(aField, '"');
      break;
    case TExportFieldEnclosure::feSingleQuote:
      fText += Enclosed(aField, '\'');
      break;
  }
}

TGlyphPropertiesExporter::TGlyphPropertiesExporter(const TExportOptions& aOptions) : fOpts(aOptions) {}

void TGlyphPropertiesExporter::ConsiderGlyph(const TGlyphContainer& aGlyph) {
  TOutlineMetrics* metrics = aGlyph.DefaultMetrics();
  auto rowFor = [&](int32_t aCodePoint) {
    TGlyphRow row;
    row.GID = aGlyph.GlyphIndex();
    row.CodePoint = aCodePoint;
    row.GlyphName = aGlyph.GlyphName();
    if (aCodePoint >= 0) {
      if (fBlockOf) row.BlockName = fBlockOf(aCodePoint);
      if (fScriptOf) row.ScriptName = fScriptOf(aCodePoint);
    }
    // Without metrics the row keeps the initial values of TGlyphRow for the three measures.
    if (metrics) {
      // Measured on the points, as the font's hmtx holds them.
      row.LSB = metrics->IntValueHmxtLSB();
      row.RSB = metrics->IntValueHmxtRSB();
      row.AW = metrics->IntValueAW();
    }
    return row;
  };
  const TCharacterSelection& codes = aGlyph.CodePoints();
  if (codes.Count() > 0) {
    for (int32_t k = 0; k < codes.Count(); ++k) {
      const int32_t cp = codes[k];
      // A glyph whose code points are all skipped here gets no row at all, not even as an
      // unencoded glyph, because the outer test counts the codes before this exclusion. With
      // ExcludePUA, a glyph that has only U+E000 disappears from the list.
      if (fOpts.ExcludePUA && IsPrivateUse(static_cast<uint32_t>(cp))) continue;
      if (fOpts.FormatKind == TExportFormat::efCondensedRanges) {
        fCodePointList.push_back(static_cast<uint32_t>(cp));
        ++fExportedCPs;
      } else {
        fRows.push_back(rowFor(cp));
        ++fExportedRows;
      }
    }
  } else if (fOpts.FormatKind == TExportFormat::efFlatList && !fOpts.ExcludeUnencoded) {
    // The -1 stands for no code point: it leaves block and script unset and sorts ahead of all
    // encoded rows when ordering by code point.
    fRows.push_back(rowFor(-1));
  }
}

void TGlyphPropertiesExporter::BuildFlatList() {
  // Stable sorts: the rows of one glyph keep the glyph's code-point order.
  if (fOpts.Ordering == TExportOrdering::eoByCodePoint)
    std::stable_sort(fRows.begin(), fRows.end(), [](const TGlyphRow& a, const TGlyphRow& b) {
      // Glyphs sharing a code point are ordered by glyph index.
      return a.CodePoint != b.CodePoint ? a.CodePoint < b.CodePoint : a.GID < b.GID;
    });
  else
    std::stable_sort(fRows.begin(), fRows.end(), [](const TGlyphRow& a, const TGlyphRow& b) { return a.GID < b.GID; });

  TStringBuilderEx sb(fOpts.Delimiter, fOpts.Enclosure);
  // The title line and the rows both go through this helper, so they show the same columns in the
  // same order.
  auto columns = [&](auto&& aEmitColumn) {
    for (int c = 0; c < kGlyphColumnCount; ++c) {
      const auto column = static_cast<TGlyphColumn>(c);
      if (fOpts.Columns.Contains(column)) aEmitColumn(column);
    }
  };
  if (fOpts.IncludeColumnNames) {
    sb.ResetEmit();
    columns([&](TGlyphColumn aColumn) { sb.Emit(GlyphColumnTitle(aColumn)); });
    sb.Append("\r\n");
  }
  for (const TGlyphRow& row : fRows) {
    sb.ResetEmit();
    columns([&](TGlyphColumn aColumn) {
      switch (aColumn) {
        case TGlyphColumn::gcGlyphIndex:
          sb.Emit(std::to_string(row.GID));
          break;
        case TGlyphColumn::gcCodePoint:
          sb.Emit(row.CodePoint >= 0 ? CodePointToStr(row.CodePoint) : " ");
          break;
        case TGlyphColumn::gcCharacter:
          sb.Emit(CharacterField(row.CodePoint));
          break;
        case TGlyphColumn::gcGlyphName:
          sb.Emit(row.GlyphName);
          break;
        case TGlyphColumn::gcUnicodeBlock:
          sb.Emit(row.BlockName);
          break;
        case TGlyphColumn::gcScript:
          sb.Emit(row.ScriptName);
          break;
        case TGlyphColumn::gcLSB:
          sb.Emit(std::to_string(row.LSB));
          break;
        case TGlyphColumn::gcRSB:
          sb.Emit(std::to_string(row.RSB));
          break;
        case TGlyphColumn::gcAW:
          sb.Emit(std::to_string(row.AW));
          break;
      }
    });
    sb.Append("\r\n");
  }
  fText = sb.ToString();
}

void TGlyphPropertiesExporter::BuildRanges() {
  fText.clear();
  if (fCodePointList.empty()) return;
  // The scan below recognises a run only by a step of exactly one, so the list must be sorted and
  // free of duplicates; a repeated code point would split its run.
  std::sort(fCodePointList.begin(), fCodePointList.end());
  fCodePointList.erase(std::unique(fCodePointList.begin(), fCodePointList.end()), fCodePointList.end());
  size_t i = 0;
  while (i < fCodePointList.size()) {
    // Index j moves to the last code point of the run that starts at i. For 0x41, 0x42, 0x43, 0x45
    // the first pass covers 0x41 to 0x43 and the second 0x45 alone, which makes two ranges.
    size_t j = i;
    while (j + 1 < fCodePointList.size() && fCodePointList[j + 1] == fCodePointList[j] + 1) ++j;
    fText += CodePointToStr(fCodePointList[i]);
    if (j > i) fText += "\xE2\x80\x93" + CodePointToStr(fCodePointList[j]);  // en dash
    fText += ", ";
    ++fRangeCount;
    i = j + 1;
  }
  // Removes the separator after the last range. The early return for an empty list ensures that
  // there is one; otherwise the subtraction would wrap around.
  fText.resize(fText.size() - 2);
}

void TGlyphPropertiesExporter::Finish() {
  // Checked before any text is built, so a missing path fails early.
  if (fOpts.FileFormat == TExportFileFormat::ffFile && fOpts.OutputPath.empty())
    throw EArgumentException("OutputPath is required for file export.");
  if (fOpts.FormatKind == TExportFormat::efCondensedRanges)
    BuildRanges();
  else
    BuildFlatList();
  if (fOpts.FileFormat == TExportFileFormat::ffClipboard) {
    if (!fClipboardText) throw Exception("No clipboard is available for the glyph properties.");
    fClipboardText(fText);
    return;
  }
  std::string error;
  // The file starts with the UTF-8 byte order mark, by which readers recognise the encoding; the
  // clipboard text and fText do not have it.
  if (!platform::WriteFileAtomic(fOpts.OutputPath, "\xEF\xBB\xBF" + fText, 0644, &error))
    throw EWriteException("Cannot write " + fOpts.OutputPath + ": " + error);
}

}  // namespace vc
