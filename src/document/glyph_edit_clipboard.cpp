#include "document/glyph_edit_clipboard.h"

#include <optional>

#include "document/clipboard_access.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// False for a bad escape or a decoded NUL.
bool PercentDecode(const std::string& aText, std::string& aResult) {
  aResult.clear();
  for (size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] != '%') {
      aResult += aText[i];
      continue;
    }
    if (i + 2 >= aText.size()) return false;
    const int hi = HexValue(aText[i + 1]), lo = HexValue(aText[i + 2]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
    aResult += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

}  // namespace

std::vector<std::string> LocalFilesOfUriList(const std::string& aUriList) {
  std::vector<std::string> files;
  size_t start = 0;
  while (start < aUriList.size()) {
    size_t end = aUriList.find('\n', start);
    if (end == std::string::npos) end = aUriList.size();
    std::string line = aUriList.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string rest;
    if (line.rfind("file:///", 0) == 0)
      rest = line.substr(7);
    else if (line.rfind("file://localhost/", 0) == 0)
      rest = line.substr(16);
    else
      continue;
    std::string path;
    if (PercentDecode(rest, path) && !path.empty()) files.push_back(path);
  }
  return files;
}

bool TGlyphEditClipboard::HasSelectionFormat() { return ClipboardHasFormat(kClipboardSelection); }

bool TGlyphEditClipboard::HasContourFormat() { return ClipboardHasFormat(kClipboardContourData); }

bool TGlyphEditClipboard::GetFileNames(std::vector<std::string>& aFileNames) {
  TMemoryStream list;
  if (!ClipboardGetStream(list, "text/uri-list")) return false;
  aFileNames = LocalFilesOfUriList(std::string(list.Bytes().begin(), list.Bytes().end()));
  return !aFileNames.empty();
}

bool TGlyphEditClipboard::HasText() {
  const std::optional<std::string> text = ClipboardGetText();
  return text && !text->empty();
}

bool TGlyphEditClipboard::HasSVG() { return ClipboardHasSVG(); }

bool TGlyphEditClipboard::HasImageData() { return ClipboardHasImageData(); }

IGlyphEditClipboard& ProgramGlyphEditClipboard() {
  static TGlyphEditClipboard clipboard;
  return clipboard;
}

}  // namespace vc
