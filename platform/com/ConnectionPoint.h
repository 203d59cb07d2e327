#pragma once

// A connection point for a source object's event interface. The source creates one per event
// interface, answers FindConnectionPoint with it, fires events with ForEachSink, and calls
// Close when it goes away. The point does not hold its container, which owns it: after Close
// it refuses new sinks and knows no container.

#include "platform/com/ComObject.h"
#include "platform/com/Connection.h"

#include <mutex>
#include <vector>

class ConnectionPoint final : public ComObject<ConnectionPoint, IConnectionPoint> {
public:
    ConnectionPoint(IConnectionPointContainer* container, REFIID iid);
    ~ConnectionPoint();

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // The sink is asked for the point's interface, and that interface is held until Unadvise.
    // Cookies are never 0. CONNECT_E_CANNOTCONNECT when the sink lacks the
    // interface, E_UNEXPECTED after Close.
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    // CONNECT_E_NOCONNECTION for a cookie that is not advised here.
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;

    // Calls fn(Sink*) for each sink advised when the call starts and still advised when its turn
    // comes, with no lock held: a handler may advise, unadvise (itself or another sink) or
    // release the source meanwhile. Sink is the point's interface.
    template <class Sink, class Fn>
    void ForEachSink(Fn&& fn) {
        ComPtr<ConnectionPoint> self(this);
        for (DWORD cookie : Cookies()) {
            ComPtr<IUnknown> sink = SinkOf(cookie);
            if (sink) {
                fn(static_cast<Sink*>(sink.Get()));
            }
        }
    }

    // FindConnectionPoint of a container whose one point this is: the point for its interface,
    // CONNECT_E_NOCONNECTION for any other.
    HRESULT FindFor(REFIID iid, IConnectionPoint** point);

    // Forgets the container and releases every sink.
    void Close();

private:
    struct Connection {
        DWORD cookie;
        IUnknown* sink; // the point's interface, one reference held
    };

    std::vector<DWORD> Cookies() const;
    ComPtr<IUnknown> SinkOf(DWORD cookie) const;

    const IID m_iid;
    mutable std::mutex m_lock;
    IConnectionPointContainer* m_container;
    std::vector<Connection> m_connections;
    DWORD m_lastCookie = 0;
};
