// Whole UFO imports around one property list: the bytes are the UFO's
// groups.plist, kerning.plist, lib.plist and fontinfo.plist at once (a
// dictionary naming groups, kerning sides and lib keys serves each reader)
// beside a small fixed UFO of three glyphs; then they are its
// layercontents.plist and its glyph folder's contents.plist. Every import
// either reads or raises the importer's messages.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/ufo_importer.h"

namespace {

using namespace vc;

void Write(const std::string& aPath, const std::string& aText) {
  std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
  std::ofstream(aPath, std::ios::binary) << aText;
}

std::string Plist(const std::string& aBody) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + aBody + "</plist>\n";
}

const char* const kGlyphs[] = {"A", "V", "O"};

// The fixed parts of the UFO in aRoot.
void WriteBase(const std::string& aRoot) {
  Write(aRoot + "/metainfo.plist", Plist("<dict><key>formatVersion</key><integer>3</integer></dict>"));
  Write(aRoot + "/layercontents.plist",
        Plist("<array><array><string>public.default</string><string>glyphs</string></array></array>"));
  std::string contents = "<dict>";
  for (const char* name : kGlyphs) {
    contents += std::string("<key>") + name + "</key><string>" + name + ".glif</string>";
    Write(aRoot + "/glyphs/" + name + ".glif",
          std::string("<glyph name=\"") + name +
              "\" format=\"2\"><advance width=\"500\"/><outline><contour><point x=\"0\" y=\"0\" type=\"line\"/>"
              "<point x=\"0\" y=\"100\" type=\"line\"/><point x=\"100\" y=\"0\" type=\"line\"/></contour>"
              "</outline></glyph>");
  }
  Write(aRoot + "/glyphs/contents.plist", Plist(contents + "</dict>"));
}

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
  for (const char* file : {"groups.plist", "kerning.plist", "lib.plist", "fontinfo.plist"}) Write(root + "/" + file, bytes);
  Import(root);
  std::filesystem::remove_all(root, ec);
  WriteBase(root);
  Write(root + "/layercontents.plist", bytes);
  Write(root + "/glyphs/contents.plist", bytes);
  Import(root);
  return 0;
}
