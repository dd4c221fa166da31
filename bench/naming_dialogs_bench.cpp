// The glyph-name and insert-characters dialogs as a user meets them on a
// large font: Noto Sans CJK JP (65,535 glyphs, imported before timing).
// Figures (time per iteration; the aims are 50 ms per keystroke and 16 ms
// per frame):
//   BM_GlyphNameKeystroke/regex  one keystroke in the search box of the
//                                find-and-replace mode, expression on: every
//                                row's new name, the checks of the new names
//                                and the information line
//   BM_GlyphNameKeystroke/plain  the same with plain text
//   BM_GlyphNameReplacementKeystroke/regex, /plain
//                                one keystroke in the replacement box, the
//                                search kept (a prefix that 11,111 names
//                                share): rows it did not match are skipped
//   BM_CharacterGridScroll       the character grid moved by a page over the
//                                CJK blocks and painted (160 cells drawn by
//                                glyph index in Noto Sans CJK JP)

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

#include "bench_offscreen_app.h"
#include "bench_reference_data.h"
#include "dialogs/qt/add_characters_frm.h"
#include "dialogs/qt/glyph_name_frm.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

TTrueTypeFontManager& Document() {
  static std::unique_ptr<TTrueTypeFontManager> document = [] {
    bench::OffscreenApplication();
    bench::EnsureReferenceData("naming-dialogs-bench");
    auto d = std::make_unique<TTrueTypeFontManager>();
    TOpenTypeImporter importer(&d->FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    TMemoryStream stream;
    stream.LoadFromFile(kFont);
    stream.SetPosition(12);
    const uint32_t offset = ReadUInt32BE(stream);
    stream.SetPosition(offset);
    importer.ImportFromStream(stream, TImportContext::Normal);
    return d;
  }();
  return *document;
}

void BM_GlyphNameKeystroke(benchmark::State& aState) {
  TFontContainer& font = Document().FontContainer();
  TAppSettings settings;
  settings.GlyphNamesOptionsRE = aState.range(0) != 0;
  TSelectedGlyphList selection;
  TGlyphNameForm form(settings);
  form.Initialize(font, selection, false);
  const char* texts[] = {"c", "ci", "cid", "cid1", "cid1$", "(\\d+)$"};
  form.cbReplaceWith->setEditText(QStringLiteral("x$1"));
  size_t n = 0;
  for (auto _ : aState) {
    form.cbTextToFind->setEditText(QString::fromLatin1(texts[n++ % std::size(texts)]));
    benchmark::DoNotOptimize(form.ChangedCount());
  }
  aState.counters["rows"] = form.Model().rowCount();
}
BENCHMARK(BM_GlyphNameKeystroke)->Arg(1)->Arg(0)->ArgName("regex")->Unit(benchmark::kMillisecond);

// Keystrokes in the replacement box with the search text left alone: the
// rows the search did not match are not searched again.
void BM_GlyphNameReplacementKeystroke(benchmark::State& aState) {
  TFontContainer& font = Document().FontContainer();
  TAppSettings settings;
  settings.GlyphNamesOptionsRE = aState.range(0) != 0;
  TSelectedGlyphList selection;
  TGlyphNameForm form(settings);
  form.Initialize(font, selection, false);
  // The name of glyph 1000 without its last three characters: a prefix a
  // thousand or so names share.
  const QString name = QString::fromStdString(font.Items(1000)->Name());
  const QString prefix = name.left(std::max<qsizetype>(1, name.size() - 3));
  form.cbTextToFind->setEditText(aState.range(0) != 0 ? "^" + QRegularExpression::escape(prefix) + "(.*)$" : prefix);
  const char* texts[] = {"x", "x.", "x.$1", "x.a", "x.al", "x.alt"};
  size_t n = 0;
  for (auto _ : aState) {
    form.cbReplaceWith->setEditText(QString::fromLatin1(texts[n++ % std::size(texts)]));
    benchmark::DoNotOptimize(form.ChangedCount());
  }
  aState.counters["changed"] = form.ChangedCount();
  aState.SetLabel(prefix.toStdString());
}
BENCHMARK(BM_GlyphNameReplacementKeystroke)->Arg(1)->Arg(0)->ArgName("regex")->Unit(benchmark::kMillisecond);

void BM_CharacterGridScroll(benchmark::State& aState) {
  TTrueTypeFontManager& document = Document();
  TAppSettings settings;
  settings.AddCharactersSelectedFont = "Noto Sans CJK JP";
  TAddCharactersForm form(settings);
  form.TheFontManager = &document;
  form.Initialize(0x4E00);
  form.resize(760, 720);
  form.show();
  QAbstractScrollArea& grid = *form.grdCharacters;
  QImage frame(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  const int64_t first = form.Cells().CellOfCodePoint(0x4E00) / 16;
  const int64_t last = form.Cells().CellOfCodePoint(0x9FFF) / 16;
  int64_t row = first;
  for (auto _ : aState) {
    row += 10;
    if (row > last) row = first;
    form.grdCharacters->SetTopRow(row);
    QPainter painter(&frame);
    grid.viewport()->render(&painter);
  }
  aState.counters["display_font_found"] = form.cbDisplayFont->currentText() == "Noto Sans CJK JP" ? 1 : 0;
}
BENCHMARK(BM_CharacterGridScroll)->Unit(benchmark::kMillisecond);

}  // namespace
