/*
 * Converts text and single characters between Unicode and numbered code pages through iconv.
 * CodePageIconvName maps the number to a converter name, and TIconv holds the open converter for
 * one call. Whole texts are converted leniently, dropping what has no counterpart, while single
 * characters are converted strictly and give -1. Code page 10000 takes its own path through the
 * single-character functions, so that its two overrides apply to whole texts as well. The last two
 * functions carry code page bytes inside ordinary text and back.
 */
#include "fontdata/code_pages.h"

#include <iconv.h>

#include <cerrno>

#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// An open conversion, closed with the object.
class TIconv {
public:
  TIconv(const std::string& aTo, const std::string& aFrom) : fHandle(iconv_open(aTo.c_str(), aFrom.c_str())) {}
  ~TIconv() {
    if (Ok()) iconv_close(fHandle);
  }
  // A copy would close the same handle a second time.
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Ok() const { return fHandle != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole input. With aStrict, any character that cannot be
  // converted fails the conversion; otherwise it is skipped.
  bool Convert(const std::string& aIn, std::string& aOut, bool aStrict) {
    aOut.clear();
    if (!Ok()) return false;
    // Puts the converter back into its initial state, so that an earlier call cannot affect this
    // one.
    iconv(fHandle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(aIn.data());
    size_t inLeft = aIn.size();
    char buffer[256];
    bool ok = true;
    auto drain = [&](char* out) { aOut.append(buffer, static_cast<size_t>(out - buffer)); };
    while (inLeft > 0) {
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      const size_t r = iconv(fHandle, &in, &inLeft, &out, &outLeft);
      drain(out);
      if (r != static_cast<size_t>(-1)) continue;
      // The buffer was full and has been drained; iconv has advanced in and inLeft, so the loop
      // goes on from there with an empty buffer.
      if (errno == E2BIG) continue;
      // EILSEQ (not representable / invalid) or EINVAL (incomplete input).
      ok = false;
      if (aStrict) return false;
      // The input ends inside a character. More bytes will not come, so the tail is dropped.
      if (errno == EINVAL) break;
      // Skip one input character: one byte, or a whole UTF-8 sequence.
      size_t skip = 1;
      while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80 && fFromUtf8) ++skip;
      in += skip;
      inLeft -= skip;
    }
    // Flush a stateful encoding.
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    // Encodings with shift states may need closing bytes to return to the initial state; with no
    // input, iconv writes just those.
    iconv(fHandle, nullptr, nullptr, &out, &outLeft);
    drain(out);
    return ok || !aStrict;
  }

  // Set before Convert when the source is UTF-8. Otherwise the lenient mode skips a single byte
  // and would meet the continuation bytes of the same character as further errors.
  bool fFromUtf8 = false;

private:
  iconv_t fHandle;
};

// Expects a value up to 10FFFF that is no surrogate, as it checks neither. For example, 20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& aText, uint32_t aCode) {
  if (aCode < 0x80) {
    aText += char(aCode);
  } else if (aCode < 0x800) {
    aText += char(0xC0 | (aCode >> 6));
    aText += char(0x80 | (aCode & 0x3F));
  } else if (aCode < 0x10000) {
    aText += char(0xE0 | (aCode >> 12));
    aText += char(0x80 | ((aCode >> 6) & 0x3F));
    aText += char(0x80 | (aCode & 0x3F));
  } else {
    aText += char(0xF0 | (aCode >> 18));
    aText += char(0x80 | ((aCode >> 12) & 0x3F));
    aText += char(0x80 | ((aCode >> 6) & 0x3F));
    aText += char(0x80 | (aCode & 0x3F));
  }
}

// glibc's MACINTOSH is the Mac Roman of before 1998; Windows code page 10000
// has INCREMENT at C6 and the Apple logo (U+F8FF) at F0.
constexpr int32_t kMacRoman = 10000;
int32_t MacRomanOverride(int32_t aCode) {
  if (aCode == 0xC6) return 0x2206;
  if (aCode == 0xF0) return 0xF8FF;
  return -1;
}
// The inverse of MacRomanOverride; the two tables must be changed together, or a character would
// not survive a round trip.
int32_t MacRomanOverrideOf(int32_t aCodePoint) {
  if (aCodePoint == 0x2206) return 0xC6;
  if (aCodePoint == 0xF8FF) return 0xF0;
  return -1;
}

}  // namespace

std::string CodePageIconvName(int32_t aCodePage) {
  switch (aCodePage) {
    case 708: return "ASMO-708";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 65001: return "UTF-8";
    default:
      // ISO 8859 parts follow the number: 28591 gives ISO-8859-1 and 28605 gives ISO-8859-15.
      // Whether iconv knows the resulting name shows only on opening.
      if (aCodePage >= 28591 && aCodePage <= 28606) return "ISO-8859-" + std::to_string(aCodePage - 28590);
      return "CP" + std::to_string(aCodePage);
  }
}

bool CodePageAvailable(int32_t aCodePage) { return TIconv("UTF-8", CodePageIconvName(aCodePage)).Ok(); }

bool CodePageBytesToUtf8(const std::string& aBytes, int32_t aCodePage, std::string& aText) {
  if (aCodePage == kMacRoman) {
    aText.clear();
    // Goes byte by byte, so that MacRomanOverride is applied; bytes without a mapping are left
    // out.
    for (char b : aBytes) {
      const int32_t cp = CodePageCharToUnicode(static_cast<unsigned char>(b), aCodePage);
      if (cp >= 0) AppendUtf8(aText, static_cast<uint32_t>(cp));
    }
    return true;
  }
  TIconv conv("UTF-8", CodePageIconvName(aCodePage));
  // False means that the converter could not be opened, and aText is then untouched. Dropped
  // characters do not make the result false.
  if (!conv.Ok()) return false;
  conv.Convert(aBytes, aText, false);
  return true;
}

bool Utf8ToCodePageBytes(const std::string& aText, int32_t aCodePage, std::string& aBytes) {
  if (aCodePage == kMacRoman) {
    aBytes.clear();
    const std::u16string units = Utf8ToUtf16(aText);
    for (size_t i = 0; i < units.size(); ++i) {
      int32_t cp = units[i];
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
      const int32_t code = UnicodeToCodePageChar(cp, aCodePage);
      // Unmapped characters give -1 and are left out, including a surrogate without its partner,
      // which UnicodeToCodePageChar rejects.
      if (code >= 0 && code < 256) aBytes += char(code);
    }
    return true;
  }
  TIconv conv(CodePageIconvName(aCodePage), "UTF-8");
  if (!conv.Ok()) return false;
  conv.fFromUtf8 = true;
  conv.Convert(aText, aBytes, false);
  return true;
}

int32_t CodePageCharToUnicode(int32_t aCode, int32_t aCodePage) {
  if (aCode < 0) return -1;
  if (aCodePage == kMacRoman && MacRomanOverride(aCode) >= 0) return MacRomanOverride(aCode);
  std::string bytes;
  // A code from 256 up is a lead byte and a trail byte: 82A0 in code page 932 is sent as 82 A0 and
  // gives U+3042.
  if (aCode >= 256) {
    if (aCode > 0xFFFF) return -1;
    bytes += char(aCode >> 8);
  }
  bytes += char(aCode & 0xFF);
  TIconv conv("UTF-16LE", CodePageIconvName(aCodePage));
  std::string out;
  // Two bytes are exactly one UTF-16 unit. A character beyond FFFF or a sequence of several gives
  // more and is reported as -1. Naming the byte order in the target keeps a byte order mark out of
  // the output.
  if (!conv.Convert(bytes, out, true) || out.size() != 2) return -1;
  return static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8;
}

int32_t UnicodeToCodePageChar(int32_t aCodePoint, int32_t aCodePage) {
  if (aCodePoint < 0 || aCodePoint > 0x10FFFF || (aCodePoint >= 0xD800 && aCodePoint <= 0xDFFF)) return -1;
  if (aCodePage == kMacRoman && MacRomanOverrideOf(aCodePoint) >= 0) return MacRomanOverrideOf(aCodePoint);
  std::string text;
  AppendUtf8(text, static_cast<uint32_t>(aCodePoint));
  TIconv conv(CodePageIconvName(aCodePage), "UTF-8");
  conv.fFromUtf8 = true;
  std::string out;
  if (!conv.Convert(text, out, true)) return -1;
  if (out.size() == 1) return static_cast<unsigned char>(out[0]);
  // The inverse of the packing in CodePageCharToUnicode: bytes 82 A0 give 82A0. Longer results do
  // not fit this form and give -1.
  if (out.size() == 2) return static_cast<unsigned char>(out[0]) * 256 + static_cast<unsigned char>(out[1]);
  return -1;
}

std::string UnicodeTextToCodePageText(const std::string& aText, int32_t aCodePage) {
  std::string bytes;
  if (!Utf8ToCodePageBytes(aText, aCodePage, bytes)) return {};
  // Each byte is shown as an ANSI character. A Cyrillic U+0410 is byte C0 in code page 1251 and
  // comes back as U+00C0.
  return AnsiToUtf8(bytes);
}

std::string CodePageTextToUnicodeText(const std::string& aText, int32_t aCodePage) {
  const std::u16string units = Utf8ToUtf16(aText);
  std::string bytes;
  // The first character decides for the whole text: from 256 up, characters are taken as packed
  // two-byte codes, so U+82A0 yields bytes 82 and A0. Otherwise each character stands for one
  // byte.
  const bool wide = units.empty() || units[0] >= 256;
  for (char16_t u : units) {
    if (wide) {
      if (u >= 256) bytes += char(u >> 8);
      bytes += char(u & 0xFF);
    } else if (u >= 256 && UnicodeToAnsiChar(u) != '?') {
      // A byte that UnicodeTextToCodePageText showed through Windows-1252
      // (0x80 as U+20AC) goes back to that byte.
      bytes += char(UnicodeToAnsiChar(u));
    } else {
      // Characters below 256 are their own byte; for others, an answer of '?' counts as no ANSI
      // match and the low byte is used.
      bytes += char(u & 0xFF);
    }
  }
  std::string text;
  // The result is ignored: when the converter cannot be opened, text stays empty and is returned
  // so.
  CodePageBytesToUtf8(bytes, aCodePage, text);
  return text;
}

}  // namespace vc
