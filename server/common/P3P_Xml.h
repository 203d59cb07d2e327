#pragma once

// How the system reads and writes XML documents.

#include "server/common/P3P_Shared.h"

#include <libxml/tree.h>
#include <memory>
#include <string>
#include <string_view>

// The namespace of P3P policies, as the 2000 draft names it; headers declare it too.
inline constexpr std::string_view kP3PNamespace = "http://www.w3.org/2000/P3Pv1";

struct XmlDocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocumentDeleter>;

// Every document is parsed the same way: whitespace-only text between elements does not become
// nodes, nothing is fetched from the network, entities are not substituted, and nothing is
// printed. Null when the input is not a well-formed document; problem, when given, then says
// where and why ("line 3: ...").
XmlDocument ParseXmlMemory(std::string_view text, std::string* problem = nullptr);
XmlDocument ParseXmlFile(const std::string& path);

// The document as the system writes its files: the declaration, then the indented tree.
// Absent when it cannot be written out.
OptionalText SerializeXml(xmlDoc* document);

// Writes the document over the file atomically; false when the file could not be replaced,
// which leaves it as it was.
bool SaveXmlFile(xmlDoc* document, const std::string& path);

// Whether the text can stand in an XML document as it is: valid UTF-8 of characters that XML
// allows. Text from outside (a header value, a URL) may not be.
bool IsXmlText(std::string_view text);

// The value of the attribute with this local name, whatever its namespace.
OptionalText GetAttribute(const xmlNode* node, const char* name);

inline const char* AsText(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}
inline const xmlChar* AsXml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}
