#pragma once
// Colour helpers of the user interface and the glyph tags.
//
// Two layouts of 32-bit colours are in use: an ARGB value (alpha in bits
// 24-31, red 16-23, green 8-15, blue 0-7) and a user-interface colour (red in
// bits 0-7, green 8-15, blue 16-23) that may instead name a system colour
// (high bit set, the system colour's index in the low byte).

#include <cstddef>
#include <cstdint>
#include <string>

namespace vc {

using TAlphaColor = uint32_t;  // ARGB
using TColor = uint32_t;       // user-interface layout (0x00BBGGRR) or a system colour

// System colours by index (scroll bar 0 ... menu bar 30), as user-interface
// colours of the default light theme.
constexpr TColor kSystemColorFlag = 0xFF000000u;
constexpr int kSystemColorCount = 31;
constexpr TColor clWindow = kSystemColorFlag | 5;
constexpr TColor clWindowText = kSystemColorFlag | 8;
constexpr TColor clHighlight = kSystemColorFlag | 13;
constexpr TColor clHighlightText = kSystemColorFlag | 14;
constexpr TColor clBtnFace = kSystemColorFlag | 15;
constexpr TColor clGrayText = kSystemColorFlag | 17;
constexpr TColor clBtnText = kSystemColorFlag | 18;

bool IsSystemColor(TColor aColor);
// The user-interface colour (0x00BBGGRR) a system colour index resolves to.
TColor SystemColorValue(int aIndex);
// Replaces one entry of the system-colour table (the user interface may
// refresh the table from its palette). Indexes outside the table are ignored.
void SetSystemColorValue(int aIndex, TColor aValue);
// Restores the default light theme.
void ResetSystemColors();
// A system colour resolved through the table; any other colour unchanged.
TColor ResolveColor(TColor aColor);

void ClearBuffer(void* aBuffer, size_t aCount);
TColor MakeRGB(int r, int g, int b);
uint8_t RedOf(TColor aColor);
uint8_t GreenOf(TColor aColor);
uint8_t BlueOf(TColor aColor);
uint8_t GetAlpha(uint32_t aColor);
// A negative alpha removes it; otherwise alpha (at most 255) in bits 24-31.
uint32_t SetAlpha(uint32_t aColor, int aAlpha);
uint32_t SwapRedBlue(uint32_t aColor);
void ColorToRGBBytes(TAlphaColor aColor, uint8_t& r, uint8_t& g, uint8_t& b);
void ColorToRGBABytes(TAlphaColor aColor, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a);
TAlphaColor MakeARGB(int r, int g, int b, int a);
TColor MakeRGBClamped(int r, int g, int b);
// Adds aAmount to each of the three low bytes, clamped to 0..255; the high
// byte becomes 0 (AdjustRGB) or stays (AdjustColorChannels).
uint32_t AdjustRGB(uint32_t aColor, int aAmount);
uint32_t AdjustColorChannels(uint32_t aColor, int aAmount);
TAlphaColor ColorToARGBAlpha(TColor aColor, int aAlpha);
TAlphaColor ColorToARGB(TColor aColor);
// Mode 0: average of the three low bytes; 1: weighted (0.07, 0.71, 0.21);
// 2: (largest + smallest) / 2; other modes 0.
int Luminance(uint32_t aColor, int aMode);
int ColorToGrayOnWhite(TAlphaColor aColor);
TColor ContrastTextColor(TColor aColor);
TColor ShiftColorForContrast(TColor aColor, int aAmount);
TAlphaColor ContrastOfColor(TAlphaColor aColor);
TAlphaColor ContrastColorARGB(TAlphaColor aColor);
// Per byte (all four): (percent*a + (100-percent)*b + 50) div 100.
uint32_t BlendColors(uint32_t a, uint32_t b, int aPercent);
double RGBDistance(uint32_t a, uint32_t b);
double ColorDistance(uint32_t a, uint32_t b);
// The name of the colour-name row nearest to an ARGB colour (within 32);
// empty when none is that close.
std::string ColorNameOf(TAlphaColor aColor);

}  // namespace vc
