/*
 * Keeps the sinks advised on one event interface, each under a cookie and with one counted
 * reference. A single mutex guards the list, the container pointer and the cookie counter. Calls
 * to a sink's QueryInterface and Release are made outside that mutex, because they run the sink's
 * own code, which may call back into the point. ForEachSink takes a snapshot from Cookies and
 * looks each cookie up again through SinkOf, so the list may change between two sinks.
 */
#include "platform/com/ConnectionPoint.h"

#include <algorithm>

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* container, REFIID iid)
    : m_iid(iid), m_container(container) {}

ConnectionPoint::~ConnectionPoint() {
    Close();
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (iid == nullptr) {
        return E_POINTER;
    }
    *iid = m_iid;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (container == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *container = m_container;
    if (m_container == nullptr) {
        return E_UNEXPECTED;
    }
    // The reference is taken under the lock, so a concurrent Close cannot clear the pointer
    // between the null test and this call.
    m_container->AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = 0;
    if (sink == nullptr) {
        return E_POINTER;
    }
    IUnknown* connected = nullptr;
    // On success the reference that the query returns becomes the one the connection holds until
    // Unadvise or Close.
    if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&connected)))) {
        return CONNECT_E_CANNOTCONNECT;
    }
    std::unique_lock lock(m_lock);
    // Close may have run during the query. The new reference is then given back, after unlocking.
    if (m_container == nullptr) {
        lock.unlock();
        connected->Release();
        return E_UNEXPECTED;
    }
    // After 0xFFFFFFFF the counter wraps to 0, which is skipped, so the next cookie is 1.
    if (++m_lastCookie == 0) {
        ++m_lastCookie;
    }
    m_connections.push_back({m_lastCookie, connected});
    *cookie = m_lastCookie;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
    IUnknown* sink = nullptr;
    {
        std::lock_guard lock(m_lock);
        auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                  [cookie](const Connection& c) { return c.cookie == cookie; });
        if (found == m_connections.end()) {
            return CONNECT_E_NOCONNECTION;
        }
        // The pointer is copied out first, because erase invalidates the iterator.
        sink = found->sink;
        m_connections.erase(found);
    }
    // The sink's last release may run its destructor, which may come back here.
    sink->Release();
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (connections != nullptr) {
        *connections = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT ConnectionPoint::FindFor(REFIID iid, IConnectionPoint** point) {
    if (point == nullptr) {
        return E_POINTER;
    }
    if (iid != m_iid) {
        *point = nullptr;
        return CONNECT_E_NOCONNECTION;
    }
    *point = this;
    AddRef();
    return S_OK;
}

void ConnectionPoint::Close() {
    std::vector<Connection> released;
    {
        std::lock_guard lock(m_lock);
        m_container = nullptr;
        // The list is emptied before any sink is released, so a sink that calls Unadvise from its
        // own release gets CONNECT_E_NOCONNECTION and is not released twice.
        released.swap(m_connections);
    }
    for (const Connection& connection : released) {
        connection.sink->Release();
    }
}

std::vector<DWORD> ConnectionPoint::Cookies() const {
    std::lock_guard lock(m_lock);
    std::vector<DWORD> cookies;
    cookies.reserve(m_connections.size());
    for (const Connection& connection : m_connections) {
        cookies.push_back(connection.cookie);
    }
    return cookies;
}

ComPtr<IUnknown> ConnectionPoint::SinkOf(DWORD cookie) const {
    std::lock_guard lock(m_lock);
    for (const Connection& connection : m_connections) {
        if (connection.cookie == cookie) {
            return ComPtr<IUnknown>(connection.sink);
        }
    }
    return nullptr;
}
