#pragma once
// A plain 32-bit raster: width, height and ARGB pixels (not premultiplied),
// row by row from the top. The tracer's input and preview; the Qt side
// converts it to and from QImage.

#include <cstdint>
#include <vector>

namespace vc {

struct TBitmap32 {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;  // 0xAARRGGBB

  TBitmap32() = default;
  TBitmap32(int32_t aWidth, int32_t aHeight, uint32_t aFill = 0xFFFFFFFFu)
      : Width(aWidth), Height(aHeight), Pixels(static_cast<size_t>(aWidth) * static_cast<size_t>(aHeight), aFill) {}
  bool Empty() const { return Width <= 0 || Height <= 0; }
  uint32_t Pixel(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
  void SetPixel(int32_t x, int32_t y, uint32_t aColor) { Pixels[static_cast<size_t>(y) * Width + x] = aColor; }
};

}  // namespace vc
