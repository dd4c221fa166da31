// Tracing raster images for the file import.

#include "document/qt/raster_image_tracer_qt.h"

#include <algorithm>

#include <QDialog>
#include <QWidget>

#include "document/document_ui.h"
#include "geometry/outline_contours.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_language_manager.h"
#include "tools/bitmap_to_contours_conversion_unit.h"
#include "tools/qt/convert_bitmap_to_contours_frm.h"
#include "tools/qt/graphics_utils_ex.h"

namespace vc {

namespace {

const TSnippetRec kImportFromImage{"Import.FromImage", "Import from image"};

}  // namespace

// Both branches leave the tracer with a source bitmap and its options; from there on the dialog
// and the silent import run alike. aContours is touched only after a successful run, so an answer
// of false leaves the caller's contours as they were.
bool TRasterImageTracerQt::TraceImage(TFontContainer&, const std::string& aFileName, bool aShowUI,
                                      TOutlineContours& aContours) {
  TBitmapToContours tracer;
  if (aShowUI) {
    // MainWindow hands out an untyped pointer; the cast holds because the Qt host returns a
    // QWidget pointer there.
    TConvertBitmapToContoursForm form(fSettings, static_cast<QWidget*>(DocumentUI().MainWindow()));
    form.SetFilename(aFileName);
    form.Initialize();
    if (form.exec() != QDialog::Accepted) return false;
    form.ConfigureTracer(tracer, true);
    // The picture has to be fetched here, as the form ends with this block.
    tracer.ConversionBitmapOrg() = form.SourcePicture();
  } else {
    LoadImageToBitmap(aFileName, tracer.ConversionBitmapOrg());
    tracer.SetResize(fSettings.ImportImageResize);
    // The stored option is a wider integer. Without the clamp the cast would wrap, turning 300
    // into 44 and -1 into 255, instead of 255 and 0.
    tracer.SetThreshold(static_cast<uint8_t>(std::clamp(fSettings.ImportImageThreshold, 0, 255)));
    tracer.SetErode(fSettings.ImportImageErode);
    tracer.SetInvertBitmap(fSettings.ImportImageInvertBitmap);
    tracer.SetMultiplier(fSettings.ImportImageMultiplier);
    tracer.SetGlyphPosition({fSettings.ImportImageGlyphPositionX, fSettings.ImportImageGlyphPositionY});
    tracer.SetBitmapPositionOrigin(fSettings.ImportImageBitmapPositionOrigin);
    tracer.SetBitmapPositionType(fSettings.ImportImageBitmapPositionType);
    // Only mode 1 traces pixels; every other stored value turns it off.
    tracer.SetPixelTrace(fSettings.ImportImageImportMode == 1);
    tracer.SetSmoothFilter(fSettings.ImportImageSmoothFilter);
  }
  TActionStatus status;
  DocumentUI().RunWorker(status, tracer, TranslateSnippet(kImportFromImage), false);
  if (!status.StatusSucceeded()) return false;
  aContours.AddContours(tracer.Contours());
  return true;
}

}  // namespace vc
