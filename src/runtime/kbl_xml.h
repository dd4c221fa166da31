#pragma once
// Creating, reading and saving XML documents (pugixml).

#include <memory>
#include <string>

#include <pugixml.hpp>

namespace vc {

// A new, empty XML document with the declaration version "1.0".
std::unique_ptr<pugi::xml_document> NewXMLDocument();
// Reads a file, keeping white space and line breaks as written (CR LF stays); raises EReadException with the parser's
// message when the file cannot be read or is not well-formed.
void LoadXMLDocument(pugi::xml_document& aDocument, const std::string& aFileName);
// Saves as indented UTF-8, atomically.
void SaveXMLDocument(const pugi::xml_document& aDocument, const std::string& aFileName);

}  // namespace vc
