#pragma once
// Rounding a double to single precision, for the values the project's
// records keep as singles.

namespace vc {

// x rounded to single precision, as a single stored and read back gives it
// (a finite x beyond the single range gives an infinity). GCC 12.2's
// optimiser drops two such roundings written side by side (it packs them
// into one two-lane conversion there and back and takes that for no
// change): the empty asm keeps the single a value it cannot see through.
inline double ThroughSingle(double x) {
  float single = static_cast<float>(x);
#if defined(__GNUC__)
  asm("" : "+m"(single));
#endif
  return single;
}

}  // namespace vc
