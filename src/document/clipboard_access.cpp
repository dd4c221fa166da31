/*
 * Puts and reads clipboard data by format name, through an installed backend or a clipboard
 * private to the process. Names are first mapped to MIME types, and several names can share one
 * type. Puts between ClipboardOpenRetry and the matching ClipboardCloseQuiet collect in one
 * pending content, which the outermost close writes in a single call. Reads go straight to the
 * backend, so they do not see puts still pending. All functions share one static state.
 */
#include "document/clipboard_access.h"

#include <cctype>
#include <cstring>

#include "runtime/kbl_dialogs.h"
#include "runtime/streams_stream.h"

namespace vc {

const TSnippetRec ClipboardTextInvalidData{"Clipboard.InvalidData", "The clipboard contains invalid data."};
const TSnippetRec ClipboardTextUnsupportedVersion{
    "Clipboard.UnsupportedVersion", "The clipboard contains data that is not supported with this version."};

namespace {

constexpr const char* kMimeSvg = "image/svg+xml";
constexpr const char* kMimeInkscapeSvg = "image/x-inkscape-svg";
constexpr const char* kMimePostScript = "application/postscript";
constexpr const char* kMimePdf = "application/pdf";

// Maps a format name to the type its data is kept under. Names with the same type share one entry,
// so putting data under the four SVG names fills two entries.
struct TFormatRow {
  const char* Name;
  const char* Mime;
};

constexpr TFormatRow kFormatTable[] = {
    {kClipboardFontIdentification, "application/x-vellumcraft-font-identification"},
    {kClipboardSelection, "application/x-vellumcraft-selection"},
    {kClipboardGlyphData, "application/x-vellumcraft-glyph-data"},
    {kClipboardContourData, "application/x-vellumcraft-contour-data"},
    {"public.svg-image", kMimeSvg},
    {"com.adobe.illustrator.svg", kMimeSvg},
    {"Scalable Vector Graphics", kMimeSvg},
    {"image/x-inkscape-svg", kMimeInkscapeSvg},
    {"com.adobe.illustrator.aicb", kMimePostScript},
    {"ADOBE AI3", kMimePostScript},
    {"Encapsulated PostScript", kMimePostScript},
    {"com.adobe.pdf", kMimePdf},
    {"Portable Document Format", kMimePdf},
    {"application/pdf", kMimePdf},
};

// The clipboard of this process when no backend is installed.
class TProcessClipboard : public IClipboardBackend {
public:
  bool HasData(const std::string& aMime) override { return fContent.Data.count(aMime) > 0; }
  bool ReadData(const std::string& aMime, std::vector<uint8_t>& aData) override {
    auto it = fContent.Data.find(aMime);
    if (it == fContent.Data.end()) return false;
    aData = it->second;
    return true;
  }
  std::optional<std::string> ReadText() override { return fContent.Text; }
  bool HasImage() override { return fContent.HasImage; }
  // Replaces the whole content, so formats from an earlier write are gone.
  void Write(const TClipboardContent& aContent) override { fContent = aContent; }

private:
  TClipboardContent fContent;
};

struct TClipboardState {
  TProcessClipboard Process;
  IClipboardBackend* Backend = nullptr;
  int32_t OpenCount = 0;
  TClipboardContent Pending;  // built by the puts of the bracket
  bool Put = false;           // the bracket put something
};

TClipboardState& State() {
  // Created on first use, so a call made during static initialisation already finds it ready.
  static TClipboardState state;
  return state;
}

IClipboardBackend& Backend() {
  TClipboardState& s = State();
  return s.Backend ? *s.Backend : s.Process;
}

// The content a put goes into: the bracket's new content (emptied by the
// bracket's first put), or a fresh one written at once outside a bracket.
template <class F>
void Put(F&& aChange) {
  TClipboardState& s = State();
  if (s.OpenCount > 0) {
    if (!s.Put) s.Pending = TClipboardContent{};
    s.Put = true;
    aChange(s.Pending);
    return;
  }
  // Outside a bracket the content written holds this one put alone. Formats that must be available
  // together need a bracket around their puts.
  TClipboardContent content;
  aChange(content);
  Backend().Write(content);
}

bool HasAny(const std::vector<std::string>& aNames) {
  for (const std::string& name : aNames)
    if (Backend().HasData(ClipboardMimeType(name))) return true;
  return false;
}

}  // namespace

const std::vector<std::string>& ClipboardEPSFormats() {
  static const std::vector<std::string> names = {"com.adobe.illustrator.aicb", "ADOBE AI3",
                                                 "Encapsulated PostScript"};
  return names;
}

// The order matters: ClipboardGetFirstStream takes the first name that has data. It differs from
// the order in ClipboardEPSFormats.
const std::vector<std::string>& ClipboardEPSReadFormats() {
  static const std::vector<std::string> names = {"com.adobe.illustrator.aicb", "Encapsulated PostScript",
                                                 "ADOBE AI3"};
  return names;
}

const std::vector<std::string>& ClipboardSVGFormats() {
  static const std::vector<std::string> names = {"public.svg-image", "com.adobe.illustrator.svg",
                                                 "Scalable Vector Graphics", "image/x-inkscape-svg"};
  return names;
}

const std::vector<std::string>& ClipboardPDFFormats() {
  static const std::vector<std::string> names = {"com.adobe.pdf", "Portable Document Format", "application/pdf"};
  return names;
}

std::string ClipboardMimeType(const std::string& aFormatName) {
  for (const TFormatRow& row : kFormatTable)
    if (aFormatName == row.Name) return row.Mime;
  const size_t slash = aFormatName.find('/');
  // Something must stand on both sides of the slash, so "/x" and "x/" are not taken as MIME types.
  bool mimeLike = slash != std::string::npos && slash > 0 && slash + 1 < aFormatName.size();
  for (unsigned char c : aFormatName)
    if (std::isspace(c) || c < 0x20 || c >= 0x7F) mimeLike = false;
  if (mimeLike) return aFormatName;
  // Other names get a type of their own: "My Format 2" ends in "my-format-2". Different names can
  // meet here, as "My Format" and "my-format" do, and each byte of a non-ASCII character gives its
  // own dash.
  std::string mime = "application/x-vellumcraft-";
  for (unsigned char c : aFormatName)
    mime += (c < 0x80 && std::isalnum(c)) ? static_cast<char>(std::tolower(c)) : '-';
  return mime;
}

// Keeps the pointer without owning it, so the backend must live until it is replaced. Null returns
// to the process clipboard, and the result lets a caller put the earlier backend back.
IClipboardBackend* RegisterClipboardBackend(IClipboardBackend* aBackend) {
  TClipboardState& s = State();
  IClipboardBackend* previous = s.Backend;
  s.Backend = aBackend;
  return previous;
}

void ClipboardOpenRetry() {
  TClipboardState& s = State();
  // Only the outermost open starts afresh; a nested one keeps what was already put.
  if (s.OpenCount == 0) {
    s.Pending = TClipboardContent{};
    s.Put = false;
  }
  ++s.OpenCount;
}

void ClipboardCloseQuiet() {
  TClipboardState& s = State();
  // A close without an open is ignored, so the count does not go below zero.
  if (s.OpenCount <= 0) return;
  if (--s.OpenCount > 0) return;
  try {
    // A bracket without a put writes nothing and leaves the clipboard as it was. A failed write is
    // swallowed, and the pending content is dropped either way, so the next bracket starts empty.
    if (s.Put) Backend().Write(s.Pending);
  } catch (...) {
  }
  s.Pending = TClipboardContent{};
  s.Put = false;
}

int32_t ClipboardOpenCount() { return State().OpenCount; }

void ClipboardSetTextRetry(const std::string& aText) {
  Put([&](TClipboardContent& aContent) { aContent.Text = aText; });
}

void ClipboardPutStream(TMemoryStream& aStream, const std::string& aFormatName) {
  // An empty stream makes no put at all, so it does not replace what is on the clipboard.
  if (aStream.Size() == 0) return;
  aStream.SetPosition(0);
  const std::string mime = ClipboardMimeType(aFormatName);
  Put([&](TClipboardContent& aContent) { aContent.Data[mime] = aStream.Bytes(); });
  aStream.SetPosition(aStream.Size());
}

void ClipboardPutStreamGroup(TMemoryStream& aStream, const std::vector<std::string>& aFormatNames) {
  // Each name is a separate put. Outside a bracket each would be written as a content of its own,
  // so call this inside one to offer the formats together.
  for (const std::string& name : aFormatNames) ClipboardPutStream(aStream, name);
}

bool ClipboardGetStream(TMemoryStream& aStream, const std::string& aFormatName) {
  std::vector<uint8_t> data;
  // The stream is cleared only after a successful read, so it keeps its content and position when
  // the format is absent.
  if (!Backend().ReadData(ClipboardMimeType(aFormatName), data)) return false;
  aStream.Clear();
  // A format that is present but empty still succeeds and gives an empty stream.
  if (!data.empty()) aStream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  aStream.SetPosition(0);
  return true;
}

bool ClipboardGetFirstStream(TMemoryStream& aStream, const std::vector<std::string>& aFormatNames) {
  for (const std::string& name : aFormatNames)
    if (ClipboardGetStream(aStream, name)) return true;
  return false;
}

std::optional<std::string> ClipboardGetText() { return Backend().ReadText(); }

bool ClipboardHasFormat(const std::string& aFormatName) { return HasAny({aFormatName}); }
bool ClipboardHasSVG() { return HasAny(ClipboardSVGFormats()); }
bool ClipboardHasPDF() { return HasAny(ClipboardPDFFormats()); }
bool ClipboardHasEPS() { return HasAny(ClipboardEPSFormats()); }
bool ClipboardHasBitmap() { return Backend().HasImage(); }

bool ClipboardHasImageData() {
  return ClipboardHasBitmap() || ClipboardHasSVG() || ClipboardHasPDF() || ClipboardHasEPS();
}

// Reads four bytes, low byte first, and compares only the low 16 bits: 03 00 01 00 is 0x00010003
// and matches version 3. The stream is then left behind these bytes, also on a mismatch; with
// fewer than four left, nothing is read.
bool ClipboardVersionMatches(TStream& aStream, int32_t aVersion) {
  if (aStream.Remaining() < 4) return false;
  uint8_t bytes[4];
  aStream.ReadBuffer(bytes, 4);
  const uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                         uint32_t(bytes[3]) << 24;
  return (value & 0xFFFF) == static_cast<uint32_t>(aVersion);
}

void ShowClipboardInvalidData() {
  MessageDlgTranslated(TranslateSnippet(ClipboardTextInvalidData), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

void ShowClipboardUnsupportedVersion() {
  MessageDlgTranslated(TranslateSnippet(ClipboardTextUnsupportedVersion), TMsgDlgType::mtError,
                       {TMsgDlgBtn::mbOK}, 0);
}

}  // namespace vc
