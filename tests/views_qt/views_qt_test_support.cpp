/*
 * Loads fonts from disk for the tests and caches them by path, with helpers to find a glyph and to
 * save or sample a rendered image.
 */
#include "views_qt/views_qt_test_support.h"

#include <QDir>

#include <map>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"
#include "fontdata/font_stream_helpers.h"
#include "tables/open_type_importer.h"

namespace vc::testing {
namespace {

// Never deleted, so the cached fonts outlive static destruction at exit.
std::map<std::string, std::unique_ptr<TFontContainer>>& Fonts() {
  static auto* fonts = new std::map<std::string, std::unique_ptr<TFontContainer>>;
  return *fonts;
}

}  // namespace

std::unique_ptr<TFontContainer> ImportFont(const std::string& aPath) {
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  TMemoryStream stream;
  stream.LoadFromFile(aPath);
  if (aPath.ends_with(".ttc")) {
    // In a collection header, the 32-bit offset of the first face sits at byte 12, after the tag,
    // version and face count.
    stream.SetPosition(12);
    const uint32_t offset = ReadUInt32BE(stream);
    stream.SetPosition(offset);
  }
  importer.ImportFromStream(stream, TImportContext::Normal);
  return font;
}

TFontContainer& SharedFont(const std::string& aPath) {
  auto& fonts = Fonts();
  auto it = fonts.find(aPath);
  if (it != fonts.end()) return *it->second;
  // Map nodes don't move, so references returned earlier survive later inserts.
  return *fonts.emplace(aPath, ImportFont(aPath)).first->second;
}

TGlyphContainer* GlyphNamed(TFontContainer& aFont, const std::string& aName) {
  // Null for a missing name or another glyph class; the failure is non-fatal, so the caller still
  // receives that null.
  auto* glyph = dynamic_cast<TGlyphContainer*>(aFont.GlyphByName(aName));
  if (!glyph) ADD_FAILURE() << "no glyph " << aName;
  return glyph;
}

std::string SaveImage(const QImage& aImage, const std::string& aName) {
  const std::string path = QDir::tempPath().toStdString() + "/" + aName;
  // Qt picks the format from the suffix of aName.
  aImage.save(QString::fromStdString(path));
  return path;
}

// Premultiplied 0x80800000 becomes 0x80FF0000; opaque pixels are unchanged.
uint32_t PixelAt(const QImage& aImage, int aX, int aY) { return qUnpremultiply(aImage.pixel(aX, aY)); }

}  // namespace vc::testing
