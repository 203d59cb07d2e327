#include "server/common/P3P_Xml.h"

#include "platform/file/File.h"

#include <algorithm>
#include <climits>
#include <libxml/chvalid.h>
#include <libxml/parser.h>
#include <libxml/xmlstring.h>

namespace {

constexpr int kParseOptions =
    XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

} // namespace

XmlDocument ParseXmlMemory(std::string_view text) {
    if (text.size() > INT_MAX) {
        return nullptr;
    }
    return XmlDocument(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions));
}

XmlDocument ParseXmlFile(const std::string& path) {
    return XmlDocument(xmlReadFile(path.c_str(), nullptr, kParseOptions));
}

bool SaveXmlFile(xmlDoc* document, const std::string& path) {
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemory(document, &text, &size, 1);
    if (text == nullptr) {
        return false;
    }
    bool saved = WriteFileAtomicallyA(path.c_str(), text, static_cast<DWORD>(size)) != FALSE;
    xmlFree(text);
    return saved;
}

bool IsXmlText(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    while (left > 0) {
        int length = static_cast<int>(std::min<std::size_t>(left, 4));
        int character = xmlGetUTF8Char(bytes, &length);
        if (character < 0 || length <= 0 || !xmlIsChar(static_cast<unsigned int>(character))) {
            return false;
        }
        bytes += length;
        left -= static_cast<std::size_t>(length);
    }
    return true;
}

OptionalText GetAttribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, AsXml(name));
    if (value == nullptr) {
        return std::nullopt;
    }
    OptionalText text = CopyString(AsText(value));
    xmlFree(value);
    return text;
}
