/*
 * Keeps two bounded most-recent-first lists, loads and saves them in a fixed little-endian form,
 * and converts bytes to and from Base64 text. Each list change looks an entry up by file name and
 * font index together, then works on the one vector that owns the entries. Reading and writing go
 * through the same pair of integer helpers, so a change to one side of the format needs the
 * matching change on the other. Loading adds to what a list holds, so a caller that wants a
 * replacement clears first.
 */
#include "runtime/kbl_recent_files.h"

namespace vc {
namespace {

constexpr int64_t kEntryMinBytes = 1 + 4;  // an empty name and the index

// Emits seven bits at a time, lowest first, and marks all but the last byte with the high bit. 300
// becomes AC 02, and 0 still yields one byte because the loop tests at its end.
void Write7BitInt(TStream& aStream, uint32_t aValue) {
  uint8_t buf[5];
  int n = 0;
  do {
    uint8_t b = aValue & 0x7F;
    aValue >>= 7;
    if (aValue != 0) b |= 0x80;
    buf[n++] = b;
  } while (aValue != 0);
  aStream.WriteBuffer(buf, n);
}

uint32_t Read7BitInt(TStream& aStream) {
  uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    uint8_t b;
    aStream.ReadBuffer(&b, 1);
    // The fifth byte can supply only bits 28 to 31, so its upper four bits must be clear. That
    // rejects values over 32 bits and a sixth byte in one test.
    if (shift == 28 && (b & 0xF0) != 0) throw EReadException("Invalid 7-bit encoded integer");
    value |= static_cast<uint32_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return value;
  }
  throw EReadException("Invalid 7-bit encoded integer");
}

template <class T>
void WriteLE(TStream& aStream, T aValue) {
  uint8_t buf[sizeof(T)];
  // Shifting the unsigned form gives the same bytes for negative values, such as FF FF FF FF for
  // -1, on a host of either byte order.
  auto u = static_cast<std::make_unsigned_t<T>>(aValue);
  for (size_t i = 0; i < sizeof(T); ++i) buf[i] = static_cast<uint8_t>(u >> (8 * i));
  aStream.WriteBuffer(buf, sizeof(T));
}

template <class T>
T ReadLE(TStream& aStream) {
  uint8_t buf[sizeof(T)];
  aStream.ReadBuffer(buf, sizeof(T));
  std::make_unsigned_t<T> u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(buf[i]) << (8 * i);
  return static_cast<T>(u);
}

}  // namespace

// Both parts must match exactly, with case, so two fonts of one collection file are separate
// entries.
int TRecentFileList::Find(const std::string& aFileName, int32_t aFontIndex) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->FileName == aFileName && fItems[i]->FontIndex == aFontIndex) return static_cast<int>(i);
  return -1;
}

// Drops entries from the back, which are the least recent ones.
void TRecentFileList::Trim() {
  if (fMax <= 0) return;
  while (fItems.size() > static_cast<size_t>(fMax)) fItems.pop_back();
}

void TRecentFileList::SetMax(int32_t aMax) {
  fMax = aMax;
  Trim();
}

TRecentFile* TRecentFileList::Force(const std::string& aFileName, int32_t aFontIndex) {
  const int i = Find(aFileName, aFontIndex);
  if (i < 0) {
    fItems.insert(fItems.begin(), std::make_unique<TRecentFile>(aFileName, aFontIndex));
    Trim();
  } else if (i > 0) {
    // The entry object itself moves to the front, so a pointer to it obtained earlier stays valid.
    auto entry = std::move(fItems[static_cast<size_t>(i)]);
    fItems.erase(fItems.begin() + i);
    fItems.insert(fItems.begin(), std::move(entry));
  }
  return fItems.empty() ? nullptr : fItems.front().get();
}

void TRecentFileList::Remove(const std::string& aFileName, int32_t aFontIndex) {
  const int i = Find(aFileName, aFontIndex);
  if (i >= 0) fItems.erase(fItems.begin() + i);
}

void TRecentFileList::SaveToStream(TStream& aStream) const {
  WriteLE<int64_t>(aStream, static_cast<int64_t>(fItems.size()));
  for (const auto& item : fItems) {
    if (item->FileName.size() > INT32_MAX) throw EWriteException("File name too long");
    Write7BitInt(aStream, static_cast<uint32_t>(item->FileName.size()));
    if (!item->FileName.empty()) aStream.WriteBuffer(item->FileName.data(), static_cast<int64_t>(item->FileName.size()));
    WriteLE<int32_t>(aStream, item->FontIndex);
  }
}

void TRecentFileList::LoadFromStream(TStream& aStream) {
  const int64_t count = ReadLE<int64_t>(aStream);
  // Dividing the remaining bytes avoids the overflow that multiplying an untested count could
  // cause. With 12 bytes left, at most 2 entries are accepted.
  if (count < 0 || count > aStream.Remaining() / kEntryMinBytes)
    throw EReadException("Invalid number of recent files: " + std::to_string(count));
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t length = Read7BitInt(aStream);
    // The length is tested before the string is allocated, and the 4 covers the index that
    // follows. The sum is made in 64 bits so that a length near the 32-bit limit cannot wrap.
    aStream.CheckRemaining(static_cast<int64_t>(length) + 4);
    std::string name(length, '\0');
    if (length > 0) aStream.ReadBuffer(name.data(), length);
    const int32_t index = ReadLE<int32_t>(aStream);
    // Stored order is most recent first, so appending keeps it. Duplicates of entries already held
    // are not merged.
    fItems.push_back(std::make_unique<TRecentFile>(std::move(name), index));
  }
  Trim();
}

void TRecentFiles::Clear() {
  fFonts.Clear();
  fProjects.Clear();
}

void TRecentFiles::LoadFromStream(TStream& aStream) {
  fProjects.LoadFromStream(aStream);
  fFonts.LoadFromStream(aStream);
}

void TRecentFiles::SaveToStream(TStream& aStream) const {
  fProjects.SaveToStream(aStream);
  fFonts.SaveToStream(aStream);
}

std::string EncodeBase64(const std::vector<uint8_t>& aBytes, size_t aLineLength) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string plain;
  plain.reserve((aBytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < aBytes.size(); i += 3) {
    const uint32_t b0 = aBytes[i];
    const uint32_t b1 = i + 1 < aBytes.size() ? aBytes[i + 1] : 0;
    const uint32_t b2 = i + 2 < aBytes.size() ? aBytes[i + 2] : 0;
    // Three bytes form 24 bits, cut into four 6-bit digits; absent bytes count as zero. The single
    // byte 4D gives digits 19 and 16, then two pads: "TQ==".
    const uint32_t v = (b0 << 16) | (b1 << 8) | b2;
    plain += kAlphabet[(v >> 18) & 63];
    plain += kAlphabet[(v >> 12) & 63];
    plain += i + 1 < aBytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    plain += i + 2 < aBytes.size() ? kAlphabet[v & 63] : '=';
  }
  if (aLineLength == 0) return plain;
  std::string lines;
  for (size_t i = 0; i < plain.size(); i += aLineLength) {
    if (i > 0) lines += "\r\n";
    lines += plain.substr(i, aLineLength);
  }
  return lines;
}

bool DecodeBase64(const std::string& aText, std::vector<uint8_t>& aBytes) {
  aBytes.clear();
  std::string digits;
  for (char c : aText) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    digits += c;
  }
  if (digits.size() % 4 != 0) return false;
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  for (size_t i = 0; i < digits.size(); i += 4) {
    // Padding is accepted only in the last two places of the final group, so "TQ==" passes and
    // "T===" fails.
    const bool last = i + 4 == digits.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = digits[i + static_cast<size_t>(k)];
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return false;  // data after padding
      v[k] = value(c);
      if (v[k] < 0) return false;
    }
    const uint32_t n = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                       (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
    aBytes.push_back(static_cast<uint8_t>(n >> 16));
    // Each pad character removes one output byte: no pads give three bytes, one gives two, two
    // give one.
    if (pad < 2) aBytes.push_back(static_cast<uint8_t>(n >> 8));
    if (pad < 1) aBytes.push_back(static_cast<uint8_t>(n));
  }
  return true;
}

}  // namespace vc
