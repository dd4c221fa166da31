#pragma once
// Image files and the clipboard picture onto a white 32-bit bitmap of the
// image's own size, for tracing.

#include <QImage>
#include <functional>
#include <string>

#include "tools/bitmap32.h"

namespace vc {

// Reads an image file (format from its content, decoders limited to 256 MB)
// and draws it at (0, 0) on white. Raises EReadException with the reader's
// message when the file cannot be read: image files are outside input.
void LoadImageToBitmap(const std::string& aFileName, TBitmap32& aBitmap);
// The clipboard's picture drawn on white: true. Without a picture: a beep
// and false.
bool PasteFromClipboard(TBitmap32& aBitmap);
// The beep of PasteFromClipboard (the application's beep unless set).
void SetGraphicsBeepHook(std::function<void()> aHook);

// Between QImage and the bitmap; FromQImage draws the image on white.
TBitmap32 BitmapFromImageOnWhite(const QImage& aImage);
QImage ImageFromBitmap(const TBitmap32& aBitmap);

}  // namespace vc
