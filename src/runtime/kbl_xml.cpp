#include "runtime/kbl_xml.h"

#include <sstream>

#include "runtime/kbl_language_manager.h"
#include "runtime/utils_exceptions.h"

namespace vc {

std::unique_ptr<pugi::xml_document> NewXMLDocument() {
  auto doc = std::make_unique<pugi::xml_document>();
  pugi::xml_node decl = doc->append_child(pugi::node_declaration);
  decl.append_attribute("version").set_value("1.0");
  decl.append_attribute("encoding").set_value("UTF-8");
  return doc;
}

namespace {
// Line breaks kept as written; no parse_doctype: a document type definition
// is skipped, never interpreted.
constexpr unsigned kParseFlags =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single | pugi::parse_declaration;
}  // namespace

void LoadXMLDocument(pugi::xml_document& aDocument, const std::string& aFileName) {
  const pugi::xml_parse_result r = aDocument.load_file(aFileName.c_str(), kParseFlags);
  if (!r)
    throw EReadException(aFileName + ": " + r.description() + " at offset " + std::to_string(r.offset));
}

pugi::xml_parse_result ParseXMLBuffer(pugi::xml_document& aDocument, const void* aData, size_t aSize) {
  return aDocument.load_buffer(aData, aSize, kParseFlags);
}

void SaveXMLDocument(const pugi::xml_document& aDocument, const std::string& aFileName) {
  std::ostringstream out;
  aDocument.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  WriteFileAtomic(aFileName, out.str());
}

}  // namespace vc
