#pragma once
// The raster tracer the file import uses in the Qt program: an image file
// traced into contours by the bitmap tracer, with the tracing dialog
// ("Import Raster Image") or silently with the stored tracing options, the
// work under the document host's progress window ("Import from image").
// The program installs one at start-up (InstallRasterImageTracer).

#include "document/font_actions_import.h"

namespace vc {

class TAppSettings;

class TRasterImageTracerQt final : public IRasterImageTracer {
public:
  // aSettings: the tracing options the dialog shows and stores, and the
  // silent import reads (not owned).
  explicit TRasterImageTracerQt(TAppSettings& aSettings) : fSettings(aSettings) {}
  // False when the dialog is cancelled or the tracing does not succeed;
  // an unreadable image raises (EReadException).
  bool TraceImage(TFontContainer& aFont, const std::string& aFileName, bool aShowUI,
                  TOutlineContours& aContours) override;

private:
  TAppSettings& fSettings;
};

}  // namespace vc
