#pragma once
// A font of glyphs "g0", "g1", ... with a default master, for tests that need
// real glyphs in a feature set. The garbage collector stays off while it
// lives, as for every font made in a test.

#include <memory>
#include <string>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_masters.h"

namespace vc::test {

class TTestFont {
public:
  explicit TTestFont(int aGlyphCount) {
    TGarbageCollector::SetActive(false);
    fFont = std::make_unique<TFontContainer>();
    fFont->BeginUpdate();
    for (int i = 0; i < aGlyphCount; ++i) fFont->AddGlyph()->SetName("g" + std::to_string(i));
    fFont->EndUpdate(false);
    fFont->FontMasters().AddDefault();
  }
  ~TTestFont() {
    while (fFont->IsUpdating()) fFont->EndUpdate(false);
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }
  TTestFont(const TTestFont&) = delete;
  TTestFont& operator=(const TTestFont&) = delete;

  TFontContainer& operator*() const { return *fFont; }
  TFontContainer* operator->() const { return fFont.get(); }
  TFontContainer* get() const { return fFont.get(); }

private:
  std::unique_ptr<TFontContainer> fFont;
};

}  // namespace vc::test
