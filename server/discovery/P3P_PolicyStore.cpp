#include "server/discovery/P3P_PolicyStore.h"

#include "platform/file/File.h"
#include "server/discovery/P3P_Settings.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace {

// A reference may be used while its expiry is at least this far ahead.
constexpr std::int64_t kLiveMargin = 300;

bool IsLive(std::int32_t expiry, std::int32_t now) {
    return std::int64_t{expiry} >= std::int64_t{now} + kLiveMargin;
}

// Reads a time the way the C library's atol does: optional blanks and sign, then digits; no
// digits give 0. A number beyond the 32-bit range is not a time the system wrote: absent.
std::optional<std::int32_t> ParseTime(std::string_view text) {
    size_t start = text.find_first_not_of(" \t\n\v\f\r");
    text.remove_prefix(start == std::string_view::npos ? text.size() : start);
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::vector<const xmlNode*> ElementChildren(const xmlNode* node) {
    std::vector<const xmlNode*> elements;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            elements.push_back(child);
        }
    }
    return elements;
}

// The value of each item's first attribute, whatever its name; items without one are skipped.
std::vector<std::string> GroupItems(const xmlNode* group) {
    std::vector<std::string> items;
    for (const xmlNode* item : ElementChildren(group)) {
        if (item->properties == nullptr) {
            continue;
        }
        xmlChar* value = xmlNodeListGetString(item->doc, item->properties->children, 1);
        items.emplace_back(value != nullptr ? AsText(value) : "");
        xmlFree(value);
    }
    return items;
}

// One entry of the reference cache, or null when it is not live or not one the system could
// have written. An entry stands on its own: a missing "uri", "apply" or "time" skips it rather
// than borrowing a value from another entry. Missing groups mean empty lists.
std::unique_ptr<CP3P_Policy> ReadEntry(const xmlNode* entry, std::int32_t now) {
    if (entry->type != XML_ELEMENT_NODE) {
        return nullptr;
    }
    OptionalText uri = GetAttribute(entry, "uri");
    OptionalText apply = GetAttribute(entry, "apply");
    OptionalText time = GetAttribute(entry, "time");
    if (!uri || !apply || !time) {
        return nullptr;
    }
    std::optional<std::int32_t> expiry = ParseTime(*time);
    if (!expiry || !IsLive(*expiry, now)) {
        return nullptr;
    }
    auto reference = std::make_unique<CP3P_Policy>(std::move(*uri));
    reference->SetApplyURL(std::move(*apply));
    reference->SetExpiry(*expiry);
    std::vector<const xmlNode*> groups = ElementChildren(entry);
    if (!groups.empty()) {
        for (std::string& prefix : GroupItems(groups[0])) {
            reference->AddPrefix(std::move(prefix));
        }
    }
    if (groups.size() > 1) {
        for (std::string& exclude : GroupItems(groups[1])) {
            reference->AddExclude(std::move(exclude));
        }
    }
    return reference;
}

// A reference whose texts XML cannot hold (bytes a server sent that are not UTF-8, control
// characters) is left out of the cache: written, it would make the whole file unreadable.
bool IsStorable(std::string_view uri, std::string_view apply,
                const std::vector<std::string>& prefixes,
                const std::vector<std::string>& excludes) {
    auto storable = [](const std::vector<std::string>& items) {
        return std::all_of(items.begin(), items.end(), IsXmlText);
    };
    return IsXmlText(uri) && IsXmlText(apply) && storable(prefixes) && storable(excludes);
}

void AppendItems(xmlNode* parent, const char* groupName, const char* itemName,
                 const std::vector<std::string>& items) {
    xmlNode* group = xmlNewChild(parent, nullptr, AsXml(groupName), nullptr);
    for (const std::string& item : items) {
        xmlNode* element = xmlNewChild(group, nullptr, AsXml(itemName), nullptr);
        xmlSetProp(element, AsXml("uri"), AsXml(item.c_str()));
    }
}

} // namespace

CP3P_PolicyStore::~CP3P_PolicyStore() {
    SaveCache();
}

CP3P_PolicyStore& CP3P_PolicyStore::GetStore() {
    static CP3P_PolicyStore s_store;
    return s_store;
}

bool CP3P_PolicyStore::LoadCache() {
    std::string directory = ModuleDirectory() + "cache";
    if (GetFileAttributesA(directory.c_str()) == INVALID_FILE_ATTRIBUTES &&
        !CreateDirectoryA(directory.c_str(), nullptr)) {
        auto lock = LockSharedState();
        m_cacheDirectory = directory;
        return false;
    }
    std::string file = directory + "/cache.xml";
    {
        // Every window's attachment asks for the cache; reading it again would append each
        // entry once more, and the file saved at unload would double with every window of
        // every run. The store reads it once.
        auto lock = LockSharedState();
        m_cacheDirectory = directory;
        m_cacheFile = file;
        if (std::exchange(m_cacheRead, true)) {
            return true;
        }
    }
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    // A file that is not well-formed or has no root loads nothing; the next save replaces it.
    XmlDocument document = ParseXmlFile(file);
    const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    if (root == nullptr) {
        return true;
    }
    std::int32_t now = CurrentTime();
    std::vector<std::unique_ptr<CP3P_Policy>> loaded;
    for (const xmlNode* entry = root->children; entry != nullptr; entry = entry->next) {
        if (auto reference = ReadEntry(entry, now)) {
            loaded.push_back(std::move(reference));
        }
    }
    auto lock = LockSharedState();
    std::move(loaded.begin(), loaded.end(), std::back_inserter(m_references));
    return true;
}

void CP3P_PolicyStore::KeepCacheUnchanged() {
    auto lock = LockSharedState();
    m_cacheFile.clear();
}

// Every page lookup and every link of a link check asks which reference covers a URL; the index
// keeps that from asking each of the store's references in turn.
CP3P_Policy* CP3P_PolicyStore::FindCovering(std::string_view url) const {
    auto lock = LockSharedState();
    UpdateCoverIndexLocked();
    for (std::uint32_t position : m_coverIndex.Candidates(url)) {
        if (m_references[position]->CoversLocked(url)) {
            return m_references[position].get();
        }
    }
    return nullptr;
}

void CP3P_PolicyStore::UpdateCoverIndexLocked() const {
    if (m_indexed.size() == m_references.size() &&
        m_indexedChanges == CP3P_Policy::s_coverageChanges) {
        return;
    }
    m_indexed.resize(m_references.size());
    for (std::uint32_t position = 0; position < m_references.size(); ++position) {
        const CP3P_Policy& reference = *m_references[position];
        Indexed& indexed = m_indexed[position];
        for (; indexed.prefixes < reference.m_prefixes.size(); ++indexed.prefixes) {
            m_coverIndex.AddPrefix(reference.m_prefixes[indexed.prefixes], position);
        }
        // A replaced apply URL stays in the index as a candidate that Covers turns down.
        if (!indexed.applyIndexed || indexed.applyURL != reference.m_apply) {
            m_coverIndex.AddApplyURL(reference.m_apply, position);
            indexed.applyURL = reference.m_apply;
            indexed.applyIndexed = true;
        }
    }
    m_indexedChanges = CP3P_Policy::s_coverageChanges;
}

CP3P_Policy* CP3P_PolicyStore::FindOrCreate(std::string_view uri) {
    std::int32_t now = CurrentTime();
    auto lock = LockSharedState();
    return FindOrCreateLocked(uri, now);
}

CP3P_Policy* CP3P_PolicyStore::FindOrCreateLocked(std::string_view uri, std::int32_t now) {
    for (const auto& reference : m_references) {
        if (reference->GetURI() == uri && IsLive(reference->m_time, now)) {
            return reference.get();
        }
    }
    m_references.push_back(std::make_unique<CP3P_Policy>(std::string(uri)));
    return m_references.back().get();
}

bool CP3P_PolicyStore::IsNoPolicyURL(std::string_view url) const {
    auto lock = LockSharedState();
    return std::find(m_noPolicyURLs.begin(), m_noPolicyURLs.end(), url) != m_noPolicyURLs.end();
}

void CP3P_PolicyStore::AddNoPolicyURL(std::string url) {
    auto lock = LockSharedState();
    m_noPolicyURLs.push_back(std::move(url));
}

std::size_t CP3P_PolicyStore::GetCount() const {
    auto lock = LockSharedState();
    return m_references.size();
}

CP3P_Policy* CP3P_PolicyStore::GetAt(std::size_t index) const {
    auto lock = LockSharedState();
    return index < m_references.size() ? m_references[index].get() : nullptr;
}

void CP3P_PolicyStore::SaveCache() {
    std::int32_t now = CurrentTime();
    auto lock = LockSharedState();
    m_coverIndex.Clear();
    m_indexed.clear();
    if (m_cacheFile.empty()) {
        m_references.clear();
        return;
    }
    XmlDocument document(xmlNewDoc(AsXml("1.0")));
    xmlNode* root = xmlNewDocNode(document.get(), nullptr, AsXml("POLICY-CACHE"), nullptr);
    xmlDocSetRootElement(document.get(), root);
    for (const auto& reference : m_references) {
        const CP3P_Policy& policy = *reference;
        if (std::int64_t{policy.m_time} <= std::int64_t{now} + kLiveMargin ||
            !IsStorable(policy.m_uri, policy.m_apply, policy.m_prefixes, policy.m_excludes)) {
            continue;
        }
        xmlNode* entry = xmlNewChild(root, nullptr, AsXml("POLICY"), nullptr);
        xmlSetProp(entry, AsXml("uri"), AsXml(policy.m_uri.c_str()));
        xmlSetProp(entry, AsXml("apply"), AsXml(policy.m_apply.c_str()));
        xmlSetProp(entry, AsXml("time"), AsXml(std::to_string(policy.m_time).c_str()));
        AppendItems(entry, "PREFIX-GROUP", "PREFIX", policy.m_prefixes);
        AppendItems(entry, "EXCLUDE-GROUP", "EXCLUDE", policy.m_excludes);
    }
    m_references.clear();
    SaveXmlFile(document.get(), m_cacheFile);
    // The encoding handlers of libxml2 are left alone: the library is shared with the host
    // process, which goes on using it after this module is gone.
}
