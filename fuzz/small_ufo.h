#pragma once
// A small UFO 3 written for the targets that read whole sources: metainfo,
// layer contents, the glyph folder's contents and one triangle per glyph
// (file "<name>.glif", the given advance width).

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace vc::fuzz {

inline void WriteText(const std::string& aPath, const std::string& aText) {
  std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
  std::ofstream(aPath, std::ios::binary) << aText;
}

inline std::string Plist(const std::string& aBody) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + aBody + "</plist>\n";
}

inline void WriteSmallUfo(const std::string& aRoot, std::initializer_list<const char*> aGlyphs, int aWidth) {
  WriteText(aRoot + "/metainfo.plist", Plist("<dict><key>formatVersion</key><integer>3</integer></dict>"));
  WriteText(aRoot + "/layercontents.plist",
            Plist("<array><array><string>public.default</string><string>glyphs</string></array></array>"));
  std::string contents = "<dict>";
  for (const char* name : aGlyphs) {
    contents += std::string("<key>") + name + "</key><string>" + name + ".glif</string>";
    WriteText(aRoot + "/glyphs/" + name + ".glif",
              std::string("<glyph name=\"") + name + "\" format=\"2\"><advance width=\"" + std::to_string(aWidth) +
                  "\"/><outline><contour><point x=\"0\" y=\"0\" type=\"line\"/><point x=\"0\" y=\"100\" "
                  "type=\"line\"/><point x=\"100\" y=\"0\" type=\"line\"/></contour></outline></glyph>");
  }
  WriteText(aRoot + "/glyphs/contents.plist", Plist(contents + "</dict>"));
}

}  // namespace vc::fuzz
