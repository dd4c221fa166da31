/*
 * Sets up the process-wide application once, then gives each test its own paint box and painter.
 * Imported fonts sit in one map shared by the tests of the process, while settings and project
 * belong to the fixture. ShowGlyph only stores the glyph, layer and view in the painter;
 * PaintFrame then draws them, and the pixel helpers read the image.
 */
#include "editor_qt/painter_test_support.h"

#include <stdlib.h>

#include <QApplication>
#include <QDir>

#include <map>

#include "fontdata/color_utils.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace vc::testing {
namespace {

class PainterEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication keeps references to argc and argv, so they must outlive this call; hence the
    // statics.
    static int argc = 1;
    static char name[] = "vc_test_editor_qt";
    static char* argv[] = {name, nullptr};
    EnsureReferenceData();
    fApp = new QApplication(argc, argv);
    TGarbageCollector::SetActive(false);
    fDm = new Tdm;
  }
  void TearDown() override {
    // The map is static and would otherwise outlive the application, so the fonts are released
    // here, before fDm and fApp.
    Fonts().clear();
    delete fDm;
    delete fApp;
  }
  static std::map<std::string, std::unique_ptr<TFontContainer>>& Fonts() {
    static std::map<std::string, std::unique_ptr<TFontContainer>> fonts;
    return fonts;
  }

private:
  QApplication* fApp = nullptr;
  Tdm* fDm = nullptr;
};

// Registered during static initialisation, before the tests run; googletest takes ownership and
// deletes the environment.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new PainterEnvironment);

}  // namespace

TFontContainer& SharedFont(const std::string& aPath) {
  auto& fonts = PainterEnvironment::Fonts();
  auto it = fonts.find(aPath);
  // A cached font is handed out as it stands, including changes made by earlier tests.
  if (it != fonts.end()) return *it->second;
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  // Stored only after the import, so an exception there leaves no half-read font behind. The map
  // holds pointers, so earlier references stay valid as it grows.
  return *fonts.emplace(aPath, std::move(font)).first->second;
}

TGlyphContainer* GlyphNamed(TFontContainer& aFont, const std::string& aName) {
  auto* glyph = dynamic_cast<TGlyphContainer*>(aFont.GlyphByName(aName));
  // ADD_FAILURE does not stop the test, so a caller can still receive null.
  if (!glyph) ADD_FAILURE() << "no glyph " << aName;
  return glyph;
}

std::string SaveFrame(const QImage& aImage, const std::string& aName) {
  const std::string path = QDir::tempPath().toStdString() + "/" + aName;
  aImage.save(QString::fromStdString(path));
  return path;
}

uint32_t PixelAt(const QImage& aImage, int aX, int aY) { return qUnpremultiply(aImage.pixel(aX, aY)); }

int CountOther(const QImage& aImage, const QRect& aRect, uint32_t aColor) {
  int n = 0;
  // QRect's bottom and right are the last pixels inside it, hence <=.
  for (int y = aRect.top(); y <= aRect.bottom(); ++y)
    for (int x = aRect.left(); x <= aRect.right(); ++x)
      if (PixelAt(aImage, x, y) != aColor) ++n;
  return n;
}

void PainterFixture::SetUp() {
  ResetSystemColors();
  fSettings.ForceLightGlyphBackground = true;
  fSettings.ShowRulers = false;
  fBox = std::make_unique<TQmcPaintBox>();
  fBox->resize(400, 300);
  fPainter = std::make_unique<TGlyphEditPainter>(fBox.get());
  // The painter gets plain pointers to fixture members, which outlive it because TearDown resets
  // it first.
  fPainter->fSettings = &fSettings;
  fPainter->fVellumcraftProject = &fProject;
  fPainter->fShowAll = true;

  // The measuring aids and anchors are the overlay tests' subject: the
  // other tests see the glyphs on a bare canvas.
  fProject.Metrics().SetVisible(false);
  fSettings.ShowAnchors = false;
}

void PainterFixture::TearDown() {
  // The painter was built on the box, so it is destroyed before it.
  fPainter.reset();
  fBox.reset();
  ResetSystemColors();
}

void PainterFixture::ShowGlyph(TGlyphContainer* aGlyph, double aZoom, int aOriginX, int aOriginY) {
  TGlyphLayerMaster* layer = aGlyph->Layers()->DefaultMaster();
  fPainter->fGlyph = aGlyph;
  fPainter->fActiveLayer = layer;
  fPainter->fLayer = layer->Master();
  fPainter->fScaleFactor = aZoom;
  // The origin lands at -(scroll * zoom).
  fPainter->fScrollPos = TCoordinatePoint{-aOriginX / aZoom, -aOriginY / aZoom};
  layer->GetSelection().SetSelectionModeForw(TElementSelectionMode::smElement);
}

const QImage& PainterFixture::PaintFrame() {
  // The result is a reference, so a test comparing two paints copies the first frame before
  // painting again.
  fPainter->Paint();
  return fPainter->Frame();
}

}  // namespace vc::testing
