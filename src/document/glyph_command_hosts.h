#pragma once
// Two pieces the font document's glyph commands borrow from other parts of
// the program: the glyph-name dialog (renaming selected glyphs) and the
// reader of UFO glyph-order files. Each part installs its implementation
// once; until one is installed the commands that need it say that they are
// not available.

#include <string>
#include <vector>

namespace vc {

class TFontContainer;
class TSelectedGlyphList;

class IGlyphNameDialog {
public:
  virtual ~IGlyphNameDialog() = default;
  // Shows the dialog for aFont's glyphs aSelection; on OK fills aGlyphs and
  // the parallel aNewNames with the glyphs to rename and their new names and
  // answers true; false when the user cancels.
  virtual bool Execute(TFontContainer& aFont, const TSelectedGlyphList& aSelection, bool aFreeEdit,
                       TSelectedGlyphList& aGlyphs, std::vector<std::string>& aNewNames) = 0;
};

class IGlyphOrderFileReader {
public:
  virtual ~IGlyphOrderFileReader() = default;
  // The glyph names of the order a ".plist" file stores, first first.
  // Raises (EReadException) when the file cannot be read or parsed.
  virtual std::vector<std::string> ReadGlyphOrder(const std::string& aFilename) = 0;
};

// The installed implementations, null when none. Install returns the
// previous one; null uninstalls.
IGlyphNameDialog* GlyphNameDialog();
IGlyphNameDialog* InstallGlyphNameDialog(IGlyphNameDialog* aDialog);
IGlyphOrderFileReader* GlyphOrderFileReader();
IGlyphOrderFileReader* InstallGlyphOrderFileReader(IGlyphOrderFileReader* aReader);

}  // namespace vc
