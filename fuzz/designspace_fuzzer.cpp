// Whole designspace imports: the bytes are the .designspace document,
// beside two small fixed master UFOs (masters/Light.ufo and
// masters/Bold.ufo, the same three glyphs with different advances). Every
// import either reads or raises the importer's messages.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/designspace_importer.h"

namespace {

using namespace vc;

void Write(const std::string& aPath, const std::string& aText) {
  std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
  std::ofstream(aPath, std::ios::binary) << aText;
}

std::string Plist(const std::string& aBody) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + aBody + "</plist>\n";
}

void WriteMaster(const std::string& aRoot, int aWidth) {
  Write(aRoot + "/metainfo.plist", Plist("<dict><key>formatVersion</key><integer>3</integer></dict>"));
  Write(aRoot + "/layercontents.plist",
        Plist("<array><array><string>public.default</string><string>glyphs</string></array></array>"));
  std::string contents = "<dict>";
  for (const char* name : {"A", "A.alt", "B"}) {
    contents += std::string("<key>") + name + "</key><string>" + name + "_.glif</string>";
    Write(aRoot + "/glyphs/" + name + "_.glif",
          std::string("<glyph name=\"") + name + "\" format=\"2\"><advance width=\"" + std::to_string(aWidth) +
              "\"/><outline><contour><point x=\"0\" y=\"0\" type=\"line\"/><point x=\"0\" y=\"100\" "
              "type=\"line\"/><point x=\"100\" y=\"0\" type=\"line\"/></contour></outline></glyph>");
  }
  Write(aRoot + "/glyphs/contents.plist", Plist(contents + "</dict>"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  TGarbageCollector::SetActive(false);
  static const bool kMasters = [] {
    WriteMaster(fuzz::TempFolder() + "/masters/Light.ufo", 400);
    WriteMaster(fuzz::TempFolder() + "/masters/Bold.ufo", 600);
    return true;
  }();
  (void)kMasters;
  const std::string path = fuzz::WriteTempFile("in.designspace", aData, aSize);
  TFontContainer font;
  TDesignSpaceImporter importer(&font, path);
  try {
    importer.Import();
  } catch (const Exception&) {
    // A refusal with a message; the font is dropped.
  }
  return 0;
}
