// Whole UFO imports around one property list: the bytes are the UFO's
// groups.plist, kerning.plist, lib.plist and fontinfo.plist at once (a
// dictionary naming groups, kerning sides and lib keys serves each reader)
// beside a small fixed UFO of three glyphs; then they are its
// layercontents.plist and its glyph folder's contents.plist. Every import
// either reads or raises the importer's messages.

#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "small_ufo.h"
#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/ufo_importer.h"

namespace {

using namespace vc;

// The fixed parts of the UFO in aRoot.
void WriteBase(const std::string& aRoot) { fuzz::WriteSmallUfo(aRoot, {"A", "V", "O"}, 500); }

void Import(const std::string& aRoot) {
  TFontContainer font;
  TUFOImporter importer(&font, aRoot);
  try {
    importer.Import(false, false);
  } catch (const Exception&) {
    // A refusal with a message; the caller drops the font.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  TGarbageCollector::SetActive(false);
  const std::string bytes(reinterpret_cast<const char*>(aData), aSize);
  const std::string root = fuzz::TempFolder() + "/in.ufo";
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  WriteBase(root);
  for (const char* file : {"groups.plist", "kerning.plist", "lib.plist", "fontinfo.plist"})
    fuzz::WriteText(root + "/" + file, bytes);
  Import(root);
  std::filesystem::remove_all(root, ec);
  WriteBase(root);
  fuzz::WriteText(root + "/layercontents.plist", bytes);
  fuzz::WriteText(root + "/glyphs/contents.plist", bytes);
  Import(root);
  return 0;
}
