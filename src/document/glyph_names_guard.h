#pragma once
// Every glyph name made unique (number suffixes) for the life of the
// guard: the names are saved first and put back at the end of the scope,
// also when the work in between raises. Neither step notifies listeners
// or reaches the undo history.

#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"

namespace vc {

class TGlyphNamesGuard {
public:
  explicit TGlyphNamesGuard(TFontContainer& aFont) : fFont(aFont) {
    fFont.SaveGlyphNamesToStream(fNames);
    fFont.BeginUpdate();
    fFont.ForceBasicUniqueGlyphNames();
    fFont.EndUpdate(false);
  }
  ~TGlyphNamesGuard() {
    try {
      fNames.SetPosition(0);
      fFont.BeginUpdate();
      fFont.LoadGlyphNamesFromStream(fNames);
      fFont.EndUpdate(false);
    } catch (...) {
    }
  }
  TGlyphNamesGuard(const TGlyphNamesGuard&) = delete;
  TGlyphNamesGuard& operator=(const TGlyphNamesGuard&) = delete;

private:
  TFontContainer& fFont;
  TMemoryStream fNames;
};

}  // namespace vc
