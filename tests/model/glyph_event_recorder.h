#pragma once
// A listener of the model tests that writes each glyph event of a font as
// "Changed: a b" (the event, then the glyphs' names in the order reported).

#include <string>
#include <vector>

#include "model/fontcontainer.h"

namespace vc::testing {

class TGlyphEventRecorder : public IFontContainerEventListener {
public:
  void BeginDispatch(TFontContainerEventManager&) override {}
  void EndDispatch(TFontContainerEventManager&) override {}
  void FontChanged(TFontContainerEventManager&, TFontChangeStates) override {}
  void GlyphsInserted(TFontContainerEventManager&, const TGlyphListEx& g) override { Note("Inserted", g); }
  void GlyphsChanged(TFontContainerEventManager&, const TGlyphListEx& g) override { Note("Changed", g); }
  void GlyphsDeleted(TFontContainerEventManager&, const TGlyphListEx& g) override { Note("Deleted", g); }
  void GlyphPropertiesChanged(TFontContainerEventManager&, const TGlyphListEx& g) override { Note("Properties", g); }
  void GlyphOutlineSelectionChanged(TFontContainerEventManager&, const TGlyphListEx& g) override {
    Note("Selection", g);
  }
  void GlyphSyncSelection(TFontContainerEventManager&) override {}

  std::vector<std::string> Log;

private:
  void Note(const std::string& aEvent, const TGlyphListEx& aGlyphs) {
    std::string text = aEvent + ":";
    for (TGlyphContainer* g : aGlyphs.List()) text += " " + g->Name();
    Log.push_back(text);
  }
};

}  // namespace vc::testing
