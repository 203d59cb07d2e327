// reg export: a key and its subtree as a registration file: the 8-bit form (this platform's
// 8-bit texts are UTF-8), "[KEY]" sections, "name"="data" lines, CR LF line ends.

#include "platform/file/File.h"
#include "platform/tools/reg/Reg.h"

#include <iostream>

namespace {

bool BreaksLine(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// A text with a line break cannot stand in quotes; the file's form writes its bytes instead.
std::string StringData(const std::string& data) {
    if (!BreaksLine(data)) {
        return Quoted(data);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "hex(1):";
    for (char c : data + '\0') {
        auto byte = static_cast<unsigned char>(c);
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
        out += ',';
    }
    out.pop_back();
    return out;
}

class Exporter {
public:
    // Adds the key's section; a name that no section or value line can hold ends the export.
    LSTATUS Visit(const std::string& path, const KeyContents& contents) {
        if (BreaksLine(path)) {
            return Unwritable(path);
        }
        m_text += "[" + path + "]\r\n";
        for (const NamedValue& value : contents.values) {
            if (BreaksLine(value.name)) {
                return Unwritable(value.name);
            }
            m_text += (value.name.empty() ? "@" : Quoted(value.name)) + "=" +
                      StringData(value.data) + "\r\n";
        }
        m_text += "\r\n";
        return ERROR_SUCCESS;
    }

    const std::string& Text() const { return m_text; }
    const std::string& Problem() const { return m_problem; }

private:
    LSTATUS Unwritable(const std::string& name) {
        m_problem = "The name \"" + name + "\" holds a line break; a registration file cannot.";
        return ERROR_INVALID_PARAMETER;
    }

    std::string m_text = "REGEDIT4\r\n\r\n";
    std::string m_problem;
};

} // namespace

int Export(const KeyName& name, const std::string& file, const Switches& switches) {
    HKEY key = nullptr;
    if (LSTATUS status = RegOpenKeyExA(name.root, name.path.c_str(), 0, KEY_READ, &key);
        status != ERROR_SUCCESS) {
        return Fail(status);
    }
    KeyCloser closer(key);
    if (!switches.overwrite && GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return Fail("The file " + file + " exists; add /y to overwrite it.");
    }
    Exporter exporter;
    LSTATUS status =
        WalkKeys(key, name.Full(), true, [&](const std::string& path, const KeyContents& contents) {
            return exporter.Visit(path, contents);
        });
    if (status != ERROR_SUCCESS) {
        return exporter.Problem().empty() ? Fail(status) : Fail(exporter.Problem());
    }
    const std::string& text = exporter.Text();
    if (!WriteFileAtomicallyA(file.c_str(), text.data(), static_cast<DWORD>(text.size()))) {
        return Fail(static_cast<LSTATUS>(GetLastError()));
    }
    std::cout << "The operation completed successfully.\n";
    return kDone;
}
