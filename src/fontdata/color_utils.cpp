/*
 * Builds, splits and compares 32-bit colours in two byte orders and turns system-colour references
 * into real colours. One process-wide table holds the system colours: SetSystemColorValue and
 * ResetSystemColors change it, and ResolveColor reads it. The ARGB conversion and contrast
 * functions for user-interface colours resolve first and then pass plain bytes to the arithmetic
 * helpers. An ARGB value must lose its alpha before it reaches ResolveColor, because its high bit
 * would be read as the system-colour mark.
 */
#include "fontdata/color_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace vc {

namespace {

// Default light theme, as 0xRRGGBB; converted to the user-interface layout
// when read.
constexpr std::array<uint32_t, kSystemColorCount> kDefaultSystemRGB = {
    0xC8C8C8,  // 0 scroll bar
    0x000000,  // 1 desktop
    0x99B4D1,  // 2 active caption
    0xBFCDDB,  // 3 inactive caption
    0xF0F0F0,  // 4 menu
    0xFFFFFF,  // 5 window
    0x646464,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0x000000,  // 9 caption text
    0xB4B4B4,  // 10 active border
    0xF4F7FC,  // 11 inactive border
    0xABABAB,  // 12 application workspace
    0x0078D7,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 grey text
    0x000000,  // 18 button text
    0x000000,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 3D dark shadow
    0xE3E3E3,  // 22 3D light
    0x000000,  // 23 info text
    0xFFFFE1,  // 24 info background
    0x000000,  // 25 (unused)
    0x0066CC,  // 26 hot light
    0xB9D1EA,  // 27 gradient active caption
    0xD7E4F2,  // 28 gradient inactive caption
    0x3399FF,  // 29 menu highlight
    0xF0F0F0,  // 30 menu bar
};

// Exchanges the outer bytes and leaves green in place: 0x99B4D1 becomes 0x00D1B499. The high byte
// of the result is 0, so a table entry cannot look like a system-colour reference.
constexpr TColor FromRGBHex(uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

std::array<TColor, kSystemColorCount> DefaultTable() {
  std::array<TColor, kSystemColorCount> t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = FromRGBHex(kDefaultSystemRGB[i]);
  return t;
}

// The table is built on first use, so it is ready even when another static initialiser asks for a
// colour. Writers go through the returned reference, and later calls to ResolveColor see the
// change.
std::array<TColor, kSystemColorCount>& SystemTable() {
  static std::array<TColor, kSystemColorCount> table = DefaultTable();
  return table;
}

int ClampByte(int v) { return std::clamp(v, 0, 255); }

struct TColorEntry {
  TColor Color;  // user-interface layout
  std::string_view Name;
};

// Red sits in the low byte here: 0x009999FF is red FF, green 99, blue 99. A name may stand in
// several rows for different shades, as "Cyan" and "Yellow" do.
constexpr TColorEntry kColorNames[] = {
    {0x009999FF, "Red"},     {0x00FF999A, "Blue"},        {0x0099FF9A, "Light Green"}, {0x00CD99FF, "Orchid"},
    {0x00FFFF99, "Cyan"},    {0x00FFCD99, "Cyan"},        {0x00FD99FF, "Magenta"},     {0x0099FEFF, "Yellow"},
    {0x0099CCFF, "Orange"},  {0x0099FFCD, "Sulu"},        {0x00CDFF99, "Aquamarine"},  {0x00CC99FF, "Rose"},
    {0x0000FFF7, "Yellow"},  {0x00C91780, "Purple"},      {0x00AB5CFA, "Pink"},        {0x0061F2AB, "Green"},
    {0x00404040, "Dark Gray"},
};

}  // namespace

// Only bit 31 is tested, so an ARGB value with alpha 128 or more also counts as a system colour.
bool IsSystemColor(TColor aColor) { return (aColor & 0x80000000u) != 0; }

// An index outside the table gives 0, which is black.
TColor SystemColorValue(int aIndex) {
  if (aIndex < 0 || aIndex >= kSystemColorCount) return 0;
  return SystemTable()[static_cast<size_t>(aIndex)];
}

void SetSystemColorValue(int aIndex, TColor aValue) {
  if (aIndex < 0 || aIndex >= kSystemColorCount) return;
  // Clearing the high byte keeps a stored entry from being taken for a system-colour reference
  // itself.
  SystemTable()[static_cast<size_t>(aIndex)] = aValue & 0x00FFFFFFu;
}

void ResetSystemColors() { SystemTable() = DefaultTable(); }

// With the default theme clWindow (0xFF000005) has index 5 and gives 0x00FFFFFF.
TColor ResolveColor(TColor aColor) {
  return IsSystemColor(aColor) ? SystemColorValue(static_cast<int>(aColor & 0xFF)) : aColor;
}

void ClearBuffer(void* aBuffer, size_t aCount) {
  if (aBuffer && aCount) std::memset(aBuffer, 0, aCount);
}

// Out-of-range channels wrap instead of saturating: 300 becomes 44 and -1 becomes 255. Use
// MakeRGBClamped where 300 should give 255.
TColor MakeRGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

uint8_t RedOf(TColor aColor) { return static_cast<uint8_t>(aColor & 0xFF); }
uint8_t GreenOf(TColor aColor) { return static_cast<uint8_t>((aColor >> 8) & 0xFF); }
uint8_t BlueOf(TColor aColor) { return static_cast<uint8_t>((aColor >> 16) & 0xFF); }
uint8_t GetAlpha(uint32_t aColor) { return static_cast<uint8_t>(aColor >> 24); }

uint32_t SetAlpha(uint32_t aColor, int aAlpha) {
  if (aAlpha < 0) return aColor & 0x00FFFFFFu;
  return (aColor & 0x00FFFFFFu) | (static_cast<uint32_t>(std::min(aAlpha, 255)) << 24);
}

// Green and the high byte stay, and a second call restores the input, so this converts in both
// directions.
uint32_t SwapRedBlue(uint32_t aColor) {
  return (aColor & 0xFF00FF00u) | ((aColor & 0xFF) << 16) | ((aColor >> 16) & 0xFF);
}

void ColorToRGBBytes(TAlphaColor aColor, uint8_t& r, uint8_t& g, uint8_t& b) {
  r = static_cast<uint8_t>(aColor >> 16);
  g = static_cast<uint8_t>(aColor >> 8);
  b = static_cast<uint8_t>(aColor);
}

void ColorToRGBABytes(TAlphaColor aColor, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) {
  ColorToRGBBytes(aColor, r, g, b);
  a = static_cast<uint8_t>(aColor >> 24);
}

TAlphaColor MakeARGB(int r, int g, int b, int a) {
  // The casts come before the shifts so that an alpha of 128 or more does not shift into the sign
  // bit of an int.
  return (static_cast<uint32_t>(a & 0xFF) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
         (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
}

TColor MakeRGBClamped(int r, int g, int b) { return MakeRGB(ClampByte(r), ClampByte(g), ClampByte(b)); }

// Works for both layouts because the three bytes are treated alike. Adding 0x20 to 0xFF10F080
// gives 0xFF30FFA0: the middle byte stops at FF and does not carry into its neighbour.
uint32_t AdjustColorChannels(uint32_t aColor, int aAmount) {
  uint32_t result = aColor & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int v = ClampByte(static_cast<int>((aColor >> shift) & 0xFF) + aAmount);
    result |= static_cast<uint32_t>(v) << shift;
  }
  return result;
}

uint32_t AdjustRGB(uint32_t aColor, int aAmount) { return AdjustColorChannels(aColor, aAmount) & 0x00FFFFFFu; }

TAlphaColor ColorToARGBAlpha(TColor aColor, int aAlpha) {
  // Resolving comes first, since the low byte of a system colour is an index and not red. The
  // alpha is cut to its low 8 bits, so 256 would give 0.
  const TColor c = ResolveColor(aColor);
  return MakeARGB(RedOf(c), GreenOf(c), BlueOf(c), aAlpha);
}

TAlphaColor ColorToARGB(TColor aColor) { return ColorToARGBAlpha(aColor, 255); }

int Luminance(uint32_t aColor, int aMode) {
  const int b0 = static_cast<int>(aColor & 0xFF);
  const int b1 = static_cast<int>((aColor >> 8) & 0xFF);
  const int b2 = static_cast<int>((aColor >> 16) & 0xFF);
  switch (aMode) {
    case 0: return (b0 + b1 + b2) / 3;
    // The weights add up to 0.99, so white gives 252 and not 255.
    case 1: return static_cast<int>(std::nearbyint(0.07 * b0 + 0.71 * b1 + 0.21 * b2));
    case 2: return (std::max({b0, b1, b2}) + std::min({b0, b1, b2})) / 2;
    default: return 0;
  }
}

int ColorToGrayOnWhite(TAlphaColor aColor) {
  const int a = static_cast<int>(aColor >> 24);
  const int r = static_cast<int>((aColor >> 16) & 0xFF);
  const int g = static_cast<int>((aColor >> 8) & 0xFF);
  const int b = static_cast<int>(aColor & 0xFF);
  // The weights add up to 256, so the shift by 8 divides by their sum. The darkness is then scaled
  // by alpha: alpha 0 gives 255, opaque white 255 and opaque black 1.
  return 255 - ((a * (255 - ((61 * r + 174 * g + 21 * b) >> 8))) >> 8);
}

TColor ContrastTextColor(TColor aColor) {
  return Luminance(ResolveColor(aColor), 1) <= 128 ? 0x00FFFFFFu : 0x00000000u;
}

// The sign of aAmount is ignored; the brightness picks the direction. With 16, 0x202020 becomes
// 0x303030 and 0xE0E0E0 becomes 0xD0D0D0.
TColor ShiftColorForContrast(TColor aColor, int aAmount) {
  const TColor c = ResolveColor(aColor);
  const int amount = std::abs(aAmount);
  return AdjustRGB(c, Luminance(c, 1) <= 128 ? amount : -amount);
}

// The mask removes alpha before ContrastTextColor resolves the colour; an opaque ARGB value would
// otherwise be looked up in the system table.
TAlphaColor ContrastOfColor(TAlphaColor aColor) { return ColorToARGB(ContrastTextColor(SwapRedBlue(aColor) & 0x00FFFFFFu)); }

TAlphaColor ContrastColorARGB(TAlphaColor aColor) {
  return ColorToGrayOnWhite(aColor) <= 128 ? 0xFF000000u : 0xFFFFFFFFu;
}

uint32_t BlendColors(uint32_t a, uint32_t b, int aPercent) {
  uint32_t result = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    const int va = static_cast<int>((a >> shift) & 0xFF);
    const int vb = static_cast<int>((b >> shift) & 0xFF);
    // Adding 50 rounds to the nearest value for non-negative sums: 25 percent of 200 with 100
    // gives 12550 / 100 = 125. The clamp catches percentages outside 0..100.
    const int v = ClampByte((aPercent * va + (100 - aPercent) * vb + 50) / 100);
    result |= static_cast<uint32_t>(v) << shift;
  }
  return result;
}

// Straight-line distance over the three low bytes, from 0 to about 441.7; the high byte does not
// count.
double RGBDistance(uint32_t a, uint32_t b) {
  double sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double d = static_cast<double>((a >> shift) & 0xFF) - static_cast<double>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return std::sqrt(sum);
}

double ColorDistance(uint32_t a, uint32_t b) { return RGBDistance(SwapRedBlue(a), SwapRedBlue(b)); }

std::string ColorNameOf(TAlphaColor aColor) {
  // The rows hold red in the low byte, so the ARGB input is swapped before it is compared.
  const uint32_t c = SwapRedBlue(aColor);
  std::string_view name;
  for (const auto& row : kColorNames)
    if (RGBDistance(row.Color, c) <= 32) name = row.Name;
  return std::string(name);
}

}  // namespace vc
