#pragma once
// The program's clipboard as a glyph window's paste asks for it: the own
// selection and contour formats, and the files another program copied (the
// "text/uri-list" block's local file URLs).

#include <string>
#include <vector>

#include "document/glyph_edit_commands.h"

namespace vc {

class TGlyphEditClipboard : public IGlyphEditClipboard {
public:
  bool HasSelectionFormat() override;
  bool HasContourFormat() override;
  bool GetFileNames(std::vector<std::string>& aFileNames) override;
  bool HasText() override;
  bool HasSVG() override;
  bool HasImageData() override;
};

// The one instance the glyph windows use.
IGlyphEditClipboard& ProgramGlyphEditClipboard();

// The local paths of a "text/uri-list" text: "file:" URLs with an empty or
// "localhost" host, percent escapes decoded; comments, other schemes and
// paths holding a NUL byte are left out.
std::vector<std::string> LocalFilesOfUriList(const std::string& aUriList);

}  // namespace vc
