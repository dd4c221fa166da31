#pragma once
// Creating, reading and saving XML documents (pugixml).

#include <cstddef>
#include <memory>
#include <string>

#include <pugixml.hpp>

namespace vc {

// A new, empty XML document with the declaration version "1.0".
std::unique_ptr<pugi::xml_document> NewXMLDocument();
// Reads a file, keeping white space and line breaks as written (CR LF stays); raises EReadException with the parser's
// message when the file cannot be read or is not well-formed.
void LoadXMLDocument(pugi::xml_document& aDocument, const std::string& aFileName);
// Parses aSize bytes with the settings LoadXMLDocument uses (no document type
// definition is read, so no entity is declared or loaded) and returns the
// parser's result; raises nothing.
pugi::xml_parse_result ParseXMLBuffer(pugi::xml_document& aDocument, const void* aData, size_t aSize);
// Saves as indented UTF-8, atomically.
void SaveXMLDocument(const pugi::xml_document& aDocument, const std::string& aFileName);

}  // namespace vc
