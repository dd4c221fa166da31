#pragma once
// Finding tables in the font files of the table tests: the Debian fonts the
// tests read, the table directory of a single font or of face 0 of a
// collection, and readers run over damaged copies of a table.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"

namespace vc::testing {

// A test name for a font file: its stem, every character that is not a
// letter or digit turned into '_'.
inline std::string FontFileTestName(const std::string& aPath) {
  std::string name = std::filesystem::path(aPath).stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// Every .ttf, .otf and .ttc below the folders, sorted.
inline std::vector<std::string> FontFilesIn(const std::vector<std::string>& aFolders) {
  namespace fs = std::filesystem;
  std::vector<std::string> fonts;
  for (const std::string& folder : aFolders) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".ttf" || ext == ".otf" || ext == ".ttc")) fonts.push_back(entry.path().string());
    }
  }
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

// The tables of a font file (face 0 of a collection) by tag: their bytes.
inline std::map<std::string, std::string> ReadFontTables(const std::string& aFileName) {
  TMemoryStream file;
  file.LoadFromFile(aFileName);
  uint32_t faceOffset = 0;
  if (ReadTag(file) == TTag("ttcf")) {
    file.SetPosition(12);
    faceOffset = ReadUInt32BE(file);
  }
  file.SetPosition(faceOffset + 4);
  const uint16_t numTables = ReadUInt16BE(file);
  file.SetPosition(faceOffset + 12);
  std::map<std::string, std::string> tables;
  for (int i = 0; i < numTables; ++i) {
    const TTag tag = ReadTag(file);
    ReadUInt32BE(file);  // checksum
    const uint32_t offset = ReadUInt32BE(file);
    const uint32_t length = ReadUInt32BE(file);
    if (uint64_t(offset) + length > file.Bytes().size()) continue;
    tables[TagToString(tag)] =
        std::string(reinterpret_cast<const char*>(file.Memory()) + offset, length);
  }
  return tables;
}

inline std::string Hex(const std::string& aBytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(aBytes.size() * 2);
  for (unsigned char c : aBytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// Runs aRead on aBytes cut at every length (or, for long tables, at
// aSamples seeded lengths) and on aSamples copies with one to four bytes
// changed. aRead loads the bytes into a fresh table and writes it; it may
// raise only the exceptions of damaged input, EReadException and
// FontException. Returns a description of the first other outcome, or "".
inline std::string ReadDamaged(const std::string& aBytes, const std::function<void(const std::string&)>& aRead,
                               int aSamples = 200, uint32_t aSeed = 1) {
  std::mt19937 random(aSeed);
  std::vector<std::string> variants;
  if (aBytes.size() <= 4096) {
    for (size_t length = 0; length < aBytes.size(); ++length) variants.push_back(aBytes.substr(0, length));
  } else {
    for (int i = 0; i < aSamples; ++i) variants.push_back(aBytes.substr(0, random() % aBytes.size()));
  }
  for (int i = 0; i < aSamples && !aBytes.empty(); ++i) {
    std::string changed = aBytes;
    const int flips = 1 + int(random() % 4);
    for (int k = 0; k < flips; ++k) {
      // Headers hold the counts and offsets: flip there more often.
      const size_t range = (random() % 2) ? std::min<size_t>(changed.size(), 64) : changed.size();
      changed[random() % range] = static_cast<char>(random());
    }
    variants.push_back(std::move(changed));
  }
  for (const std::string& v : variants) {
    try {
      aRead(v);
    } catch (const EReadException&) {
    } catch (const FontException&) {
    } catch (const std::exception& e) {
      return "length " + std::to_string(v.size()) + ": " + e.what();
    }
  }
  return "";
}

}  // namespace vc::testing
