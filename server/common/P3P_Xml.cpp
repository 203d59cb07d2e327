/*
 * Turns text and files into libxml trees and back, and checks or reads single values. Both parsers
 * share one set of options, and saving goes through the serializer. Strings that libxml allocates
 * are copied and freed here, so callers never release them; failure comes back as null, an absent
 * text or false.
 */
#include "server/common/P3P_Xml.h"

#include "platform/file/File.h"

#include <algorithm>
#include <climits>
#include <libxml/chvalid.h>
#include <libxml/parser.h>
#include <libxml/xmlstring.h>

namespace {

// The last two options silence printing only; the error stays recorded in the context for
// ParseXmlMemory to describe.
constexpr int kParseOptions =
    XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

std::string DescribeError(const xmlError* error) {
    if (error == nullptr || error->message == nullptr) {
        return "unknown error";
    }
    std::string message = error->message;
    // libxml ends its messages with a line feed, which would break the one-line description.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return "line " + std::to_string(error->line) + ": " + message;
}

} // namespace

XmlDocument ParseXmlMemory(std::string_view text, std::string* problem) {
    // The parser takes the size as an int, so the cast below needs this bound.
    if (text.size() > INT_MAX) {
        if (problem != nullptr) {
            *problem = "larger than the parser takes";
        }
        return nullptr;
    }
    xmlParserCtxt* context = xmlNewParserCtxt();
    if (context == nullptr) {
        if (problem != nullptr) {
            *problem = "out of memory";
        }
        return nullptr;
    }
    XmlDocument document(xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()),
                                           nullptr, nullptr, kParseOptions));
    // The error belongs to the context and must be described before that is freed; the document
    // outlives it.
    if (!document && problem != nullptr) {
        *problem = DescribeError(xmlCtxtGetLastError(context));
    }
    xmlFreeParserCtxt(context);
    return document;
}

XmlDocument ParseXmlFile(const std::string& path) {
    return XmlDocument(xmlReadFile(path.c_str(), nullptr, kParseOptions));
}

OptionalText SerializeXml(xmlDoc* document) {
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemory(document, &text, &size, 1);
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string copy(AsText(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return copy;
}

bool SaveXmlFile(xmlDoc* document, const std::string& path) {
    // The text is complete before the file is touched, so a failed serialization leaves the file
    // alone.
    OptionalText text = SerializeXml(document);
    return text && WriteFileAtomicallyA(path.c_str(), text->data(),
                                        static_cast<DWORD>(text->size())) != FALSE;
}

bool IsXmlText(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    while (left > 0) {
        // On input, length is the number of bytes available, at most four; on output, the number
        // used. C3 A9 gives character E9 and advances by two, while C3 alone is rejected.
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

// An attribute with an empty value yields an empty text, not an absent one.
OptionalText GetAttribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, AsXml(name));
    if (value == nullptr) {
        return std::nullopt;
    }
    OptionalText text = CopyString(AsText(value));
    xmlFree(value);
    return text;
}
