#include "platform/tools/rc/Output.h"

namespace rc {

namespace {

constexpr int kBytesPerLine = 16;

std::string Hex(BYTE value) {
    static const char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[value >> 4] + kDigits[value & 15];
}

std::string DataArray(const CompiledResource& resource, size_t index) {
    std::string out = "alignas(4) const BYTE kData" + std::to_string(index) + "[" +
                      std::to_string(resource.data.size()) + "] = {";
    for (size_t i = 0; i < resource.data.size(); ++i) {
        out += i % kBytesPerLine == 0 ? "\n    " : " ";
        out += Hex(resource.data[i]) + ",";
    }
    return out + "\n};\n\n";
}

// Make's syntax, which Ninja reads too: spaces in a path are escaped.
std::string DepfilePath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') {
            out += '\\';
        }
        out += c == '$' ? std::string("$$") : std::string(1, c);
    }
    return out;
}

} // namespace

std::string CppSource(const std::vector<CompiledResource>& resources, const std::string& script) {
    std::string out = "// Compiled by rc from " + script +
                      ". Do not edit: change the script and build again.\n\n"
                      "#include \"platform/resources/ResourceTable.h\"\n\n";
    if (resources.empty()) {
        return out;
    }
    out += "namespace {\n\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        out += DataArray(resources[i], i);
    }
    out += "const ResourceEntry kResources[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        std::string data = "kData" + std::to_string(i);
        out += "    {" + std::to_string(resources[i].type) + ", " +
               std::to_string(resources[i].name) + ", " + data + ", sizeof " + data + "},\n";
    }
    out += "};\n\n"
           "const ResourceTableRegistration kRegistration(kResources,\n"
           "                                              sizeof kResources / sizeof "
           "kResources[0]);\n\n"
           "} // namespace\n";
    return out;
}

std::string Depfile(const std::string& output, const std::vector<std::string>& dependencies) {
    std::string out = DepfilePath(output) + ":";
    for (const std::string& dependency : dependencies) {
        out += " \\\n  " + DepfilePath(dependency);
    }
    return out + "\n";
}

} // namespace rc
