#pragma once
// The program's clipboard: byte blocks put and got under format names (the
// program's own "QM ..." formats and the names drawing programs use), text,
// and the presence tests that enable the paste commands.
//
// Format names are the identifiers the commands use; one table maps each to
// the platform's MIME type (several names may share one type, so a block
// put under every name of a group lands once per type). A backend reads and
// writes the whole clipboard content; the Qt user interface installs one on
// QClipboard (document/qt/clipboard_access_qt.h). Without a backend the
// clipboard lives in this process only.
//
// The bracket: ClipboardOpenRetry ... ClipboardCloseQuiet, counted for
// nesting. Reads inside the bracket see the clipboard as it was at the open
// (the main thread holds it, and the bracket's own puts wait); puts inside
// the bracket build one new content that the outermost close hands to the
// backend, so one copy replaces the whole previous content together (a
// bracket that put nothing leaves the clipboard alone). Outside a bracket
// each call reads or writes the backend directly.
//
// Clipboard data is outside input: any program may post these types.
// Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/global_texts.h"

namespace vc {

class TMemoryStream;
class TStream;

// ---- format names
inline constexpr const char* kClipboardFontIdentification = "QM Font Identification";
inline constexpr const char* kClipboardSelection = "QM Selection";
inline constexpr const char* kClipboardGlyphData = "QM Glyph Data";
inline constexpr const char* kClipboardContourData = "QM Contour Data";
// The version values of the own formats (the low 16 bits of a block's
// first 32-bit value).
inline constexpr int32_t kClipboardFontIdentificationVersion = 7;
inline constexpr int32_t kClipboardSelectionVersion = 7;
inline constexpr int32_t kClipboardContourDataVersion = 11;

// The interchange groups, each in the order written and read.
const std::vector<std::string>& ClipboardEPSFormats();  // write order
const std::vector<std::string>& ClipboardEPSReadFormats();
const std::vector<std::string>& ClipboardSVGFormats();
const std::vector<std::string>& ClipboardPDFFormats();

// The MIME type a format name is stored under: the table's entry; a name
// outside the table that looks like a MIME type stays itself, any other
// becomes "application/x-vellumcraft-" and the name in lower case with
// every other character than a letter or digit turned into "-".
std::string ClipboardMimeType(const std::string& aFormatName);

// The whole content of the clipboard as the program sees it.
struct TClipboardContent {
  std::map<std::string, std::vector<uint8_t>> Data;  // by MIME type
  std::optional<std::string> Text;                   // UTF-8
  bool HasImage = false;                             // a bitmap can be delivered
  bool Empty() const { return Data.empty() && !Text && !HasImage; }
};

// The clipboard as the program reads it, one format at a time (a glyph
// block may be large: presence tests never copy data).
class IClipboardBackend {
public:
  virtual ~IClipboardBackend() = default;
  virtual bool HasData(const std::string& aMime) = 0;
  // The block under aMime into aData; false when there is none.
  virtual bool ReadData(const std::string& aMime, std::vector<uint8_t>& aData) = 0;
  virtual std::optional<std::string> ReadText() = 0;
  virtual bool HasImage() = 0;
  // Replaces the whole clipboard content.
  virtual void Write(const TClipboardContent& aContent) = 0;
};

// Installs aBackend (not owned; null restores the in-process clipboard);
// returns the previous one, null for the in-process clipboard. Not while a
// bracket is open.
IClipboardBackend* RegisterClipboardBackend(IClipboardBackend* aBackend);

// ---- the bracket
void ClipboardOpenRetry();
// Closes one level; the outermost close writes what the bracket put. Any
// exception is swallowed; a close without an open does nothing.
void ClipboardCloseQuiet();
int32_t ClipboardOpenCount();

// Scoped bracket: opens at construction, closes quietly at destruction.
class TClipboardBracket {
public:
  TClipboardBracket() { ClipboardOpenRetry(); }
  ~TClipboardBracket() { ClipboardCloseQuiet(); }
  TClipboardBracket(const TClipboardBracket&) = delete;
  TClipboardBracket& operator=(const TClipboardBracket&) = delete;
};

// ---- blocks and text
// Puts the Unicode text (inside a bracket into the content being built).
void ClipboardSetTextRetry(const std::string& aText);
// An empty stream puts nothing; else the whole stream under the name (its
// position is left at the end).
void ClipboardPutStream(TMemoryStream& aStream, const std::string& aFormatName);
// The same block under every name of a group.
void ClipboardPutStreamGroup(TMemoryStream& aStream, const std::vector<std::string>& aFormatNames);
// When the clipboard holds the name: its data replaces the stream's
// content and the stream is rewound; true then. Else the stream is left
// untouched.
bool ClipboardGetStream(TMemoryStream& aStream, const std::string& aFormatName);
// The first name of aFormatNames the clipboard holds, read as above.
bool ClipboardGetFirstStream(TMemoryStream& aStream, const std::vector<std::string>& aFormatNames);
// The clipboard's text, or none.
std::optional<std::string> ClipboardGetText();

// ---- presence tests
bool ClipboardHasFormat(const std::string& aFormatName);
bool ClipboardHasSVG();
bool ClipboardHasPDF();
bool ClipboardHasEPS();
bool ClipboardHasBitmap();
// A bitmap, or SVG, PDF or EPS.
bool ClipboardHasImageData();

// ---- checks of pasted blocks
// Reads the stream's first 32-bit value (little-endian) and compares its
// low 16 bits with aVersion; false (nothing shown) for another value or a
// stream too short to hold one.
bool ClipboardVersionMatches(TStream& aStream, int32_t aVersion);

extern const TSnippetRec ClipboardTextInvalidData;         // "The clipboard contains invalid data."
extern const TSnippetRec ClipboardTextUnsupportedVersion;  // "... not supported with this version."
// The error dialogs with those texts (OK button).
void ShowClipboardInvalidData();
void ShowClipboardUnsupportedVersion();

}  // namespace vc
