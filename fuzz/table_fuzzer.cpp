// One table of a font on its own: the first byte picks a table tag, the
// other bytes are that table's data, put into a small sound font of the
// tests in place of its own table (or added) and imported as a font file.
// The rest of the font stays sound, so the mutations reach the table's
// reader instead of the directory checks.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "tables/open_type_importer.h"

#ifndef VC_FUZZ_DATA_DIR
#error "VC_FUZZ_DATA_DIR names the test data folder with the base fonts"
#endif

namespace {

using namespace vc;

struct TTableChoice {
  const char* Tag;
  const char* BaseFont;  // below the test data folder
};

constexpr const char* kPlain = "/import/import_small.ttf";
constexpr const char* kColour = "/tables/colr_svg_fixture.ttf";
constexpr const char* kVariable = "/tables/var-ttf.ttf";
constexpr const char* kVariableCFF = "/tables/var-cff2.otf";

// The order is the meaning of the first input byte: append only.
constexpr std::array<TTableChoice, 25> kChoices{{
    {"cmap", kPlain}, {"name", kPlain},    {"OS/2", kPlain},     {"post", kPlain},     {"GPOS", kPlain},
    {"GSUB", kPlain}, {"GDEF", kPlain},    {"kern", kPlain},     {"COLR", kColour},    {"CPAL", kColour},
    {"SVG ", kColour}, {"gvar", kVariable}, {"fvar", kVariable}, {"avar", kVariable}, {"STAT", kVariable},
    {"MVAR", kVariable}, {"HVAR", kVariable}, {"CFF2", kVariableCFF}, {"glyf", kPlain}, {"loca", kPlain},
    {"hmtx", kPlain}, {"hhea", kPlain},   {"maxp", kPlain},     {"head", kPlain},     {"gasp", kPlain},
}};

uint32_t BE32(const std::string& aData, size_t aAt) {
  if (aAt + 4 > aData.size()) throw std::runtime_error("base font cut short");
  const auto* p = reinterpret_cast<const uint8_t*>(aData.data() + aAt);
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void PutBE32(std::string& aOut, uint32_t aValue) {
  for (int shift = 24; shift >= 0; shift -= 8) aOut.push_back(char((aValue >> shift) & 0xFF));
}

void PutBE16(std::string& aOut, uint32_t aValue) {
  aOut.push_back(char((aValue >> 8) & 0xFF));
  aOut.push_back(char(aValue & 0xFF));
}

uint32_t Checksum(const std::string& aData) {
  uint32_t sum = 0;
  for (size_t i = 0; i < aData.size(); i += 4) {
    uint32_t word = 0;
    for (size_t j = 0; j < 4; ++j) word = (word << 8) | (i + j < aData.size() ? uint8_t(aData[i + j]) : 0);
    sum += word;
  }
  return sum;
}

// The tables of a base font by tag, in tag order, and its sfnt version.
struct TBaseFont {
  uint32_t Version = 0;
  std::map<std::string, std::string> Tables;
};

const TBaseFont& BaseFont(const char* aName) {
  static std::map<std::string, TBaseFont> cache;
  auto found = cache.find(aName);
  if (found != cache.end()) return found->second;
  std::ifstream in(std::string(VC_FUZZ_DATA_DIR) + aName, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TBaseFont font;
  font.Version = BE32(data, 0);
  const uint32_t count = BE32(data, 4) >> 16;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t record = 12 + 16 * size_t(i);
    const uint32_t offset = BE32(data, record + 8), length = BE32(data, record + 12);
    if (size_t(offset) + length > data.size()) throw std::runtime_error("base font table outside the file");
    font.Tables[data.substr(record, 4)] = data.substr(offset, length);
  }
  return cache.emplace(aName, std::move(font)).first->second;
}

// The sfnt of aBase with aTag's data replaced by aTable.
std::string BuildFont(const TBaseFont& aBase, const std::string& aTag, std::string aTable) {
  std::map<std::string, std::string> tables = aBase.Tables;
  tables[aTag] = std::move(aTable);
  const uint32_t count = uint32_t(tables.size());
  uint32_t entrySelector = 0;
  while ((2u << entrySelector) <= count) ++entrySelector;
  const uint32_t searchRange = 16u << entrySelector;
  std::string out;
  PutBE32(out, aBase.Version);
  PutBE16(out, count);
  PutBE16(out, searchRange);
  PutBE16(out, entrySelector);
  PutBE16(out, count * 16 - searchRange);
  size_t offset = 12 + 16 * size_t(count);
  std::string body;
  for (const auto& [tag, data] : tables) {
    out += tag;
    PutBE32(out, Checksum(data));
    PutBE32(out, uint32_t(offset + body.size()));
    PutBE32(out, uint32_t(data.size()));
    body += data;
    body.resize((body.size() + 3) & ~size_t(3), '\0');
  }
  return out + body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  if (aSize == 0) return 0;
  const TTableChoice& choice = kChoices[aData[0] % kChoices.size()];
  const std::string sfnt =
      BuildFont(BaseFont(choice.BaseFont), choice.Tag, std::string(reinterpret_cast<const char*>(aData + 1), aSize - 1));
  auto font = std::make_unique<TFontContainer>();
  try {
    TMemoryStream stream;
    stream.WriteBuffer(sfnt.data(), int64_t(sfnt.size()));
    stream.SetPosition(0);
    TOpenTypeImporter importer(font.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnAlways);
    importer.ImportFromStream(stream, TImportContext::Normal);
  } catch (const Exception&) {
    // A refusal with a message.
  }
  return 0;
}
