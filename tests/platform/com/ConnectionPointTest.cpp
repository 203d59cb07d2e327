/*
 * Tests how a ConnectionPoint registers sinks, fires events to them and lets go of them. Source
 * owns one point for ITestEvents, and Fire passes a value to the connected sinks. Each Sink writes
 * to a log shared through the fixture and may then run an action that changes the connections
 * while the event is still being delivered. The log shows who heard what and in which order, and
 * Lifetimes shows when the references were given back.
 */
#include "platform/com/ConnectionPoint.h"

#include "tests/platform/com/Counted.h"
#include "tests/platform/com/HResults.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

struct ITestEvents : IUnknown {
    virtual void Fired(int value) = 0;
};
inline constexpr IID IID_ITestEvents{
    0x0C7E55A2, 0x8D31, 0x4B6F, {0xA3, 0x40, 0x17, 0x2E, 0x5B, 0x9C, 0x01, 0x77}};
template <>
struct InterfaceTraits<ITestEvents> : InterfaceIdentity<IID_ITestEvents, IUnknown> {};

namespace {

// A container with a single connection point. It holds a counted reference to the point, but the
// point must not hold one back: the tests expect the source to be destroyed when m_source is
// reset.
class Source final : public ComObject<Source, IConnectionPointContainer> {
public:
    Source()
        : m_point(ComPtr<ConnectionPoint>::Adopt(new ConnectionPoint(this, IID_ITestEvents))) {}
    // Others may hold the point longer than the source lives. Close releases the sinks and makes
    // the point forget its container, so it is not left with a pointer to a destroyed source.
    ~Source() { m_point->Close(); }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        *points = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        return m_point->FindFor(iid, point);
    }

    void Fire(int value) {
        m_point->ForEachSink<ITestEvents>([value](ITestEvents* sink) { sink->Fired(value); });
    }

    ConnectionPoint& Point() { return *m_point.Get(); }

private:
    ComPtr<ConnectionPoint> m_point;
};

// A sink that records what it receives and runs a test's action from inside its handler.
class Sink final : public ComObject<Sink, ITestEvents> {
public:
    Sink(Lifetimes& lifetimes, std::vector<int>& log, int name)
        : m_lifetimes(lifetimes), m_log(log), m_name(name) {
        ++m_lifetimes.constructed;
    }
    ~Sink() { ++m_lifetimes.destroyed; }

    void Fired(int value) override {
        // One number carries both sink and event: sink 2 receiving 1 logs 201. It is logged before
        // the action runs, so the event is on record even if the action takes the connections
        // apart.
        m_log.push_back(m_name * 100 + value);
        if (m_action) {
            m_action();
        }
    }

    std::function<void()> m_action;

private:
    Lifetimes& m_lifetimes;
    std::vector<int>& m_log;
    int m_name;
};

class ConnectionPointTest : public ::testing::Test {
protected:
    Sink* NewSink(int name) { return new Sink(m_lifetimes, m_log, name); }

    // Returns the cookie that Unadvise needs. The check is EXPECT_HR because the ASSERT form
    // returns without a value and would not compile in a function that returns DWORD.
    DWORD Advise(Sink* sink) {
        DWORD cookie = 0;
        EXPECT_HR(S_OK, m_source->Point().Advise(sink, &cookie));
        return cookie;
    }

    // Members are destroyed in reverse order, so m_source goes first. The sinks it releases may be
    // destroyed then, and they still write to m_lifetimes, which therefore has to be declared
    // before it.
    Lifetimes m_lifetimes;
    std::vector<int> m_log;
    ComPtr<Source> m_source = ComPtr<Source>::Adopt(new Source);
};

TEST_F(ConnectionPointTest, FiresToEverySinkUntilItIsUnadvised) {
    auto one = ComPtr<Sink>::Adopt(NewSink(1));
    auto two = ComPtr<Sink>::Adopt(NewSink(2));
    DWORD first = Advise(one.Get());
    DWORD second = Advise(two.Get());
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);

    m_source->Fire(1);
    EXPECT_HR(S_OK, m_source->Point().Unadvise(first));
    m_source->Fire(2);
    // Both sinks hear event 1 in the order they were advised. Only sink 2 is left for event 2, so
    // there is no 102.
    EXPECT_EQ(m_log, (std::vector<int>{101, 201, 202}));

    // The connection held its own reference, and gave it back.
    one.Reset();
    EXPECT_EQ(m_lifetimes.destroyed, 1);
    EXPECT_HR(CONNECT_E_NOCONNECTION, m_source->Point().Unadvise(first));
    EXPECT_HR(CONNECT_E_NOCONNECTION, m_source->Point().Unadvise(0));
    EXPECT_HR(CONNECT_E_NOCONNECTION, m_source->Point().Unadvise(second + 1));
    // Sink 2 is still connected, so dropping the test's reference does not destroy it. That
    // happens when the source closes its point.
    two.Reset();
    EXPECT_EQ(m_lifetimes.destroyed, 1);
    m_source.Reset();
    EXPECT_EQ(m_lifetimes.destroyed, 2);
}

TEST_F(ConnectionPointTest, SinkWithoutTheInterfaceIsRefused) {
    Lifetimes other;
    auto object = ComPtr<CountedObject>::Adopt(new CountedObject(other));
    // The cookie starts out non-zero so that the checks below prove a refused Advise clears it.
    // The count of 1 shows that the refusal kept no reference to the object.
    DWORD cookie = 0xdeadbeef;
    EXPECT_HR(CONNECT_E_CANNOTCONNECT, m_source->Point().Advise(object.Get(), &cookie));
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(object->References(), 1u);
    cookie = 0xdeadbeef;
    EXPECT_HR(E_POINTER, m_source->Point().Advise(nullptr, &cookie));
    EXPECT_EQ(cookie, 0u);
}

TEST_F(ConnectionPointTest, HandlersMayUnadviseThemselvesOthersAndTheSource) {
    auto one = ComPtr<Sink>::Adopt(NewSink(1));
    auto two = ComPtr<Sink>::Adopt(NewSink(2));
    auto three = ComPtr<Sink>::Adopt(NewSink(3));
    DWORD first = Advise(one.Get());
    Advise(two.Get());
    DWORD third = Advise(three.Get());
    // The first leaves and takes the third with it; the second lets go of the source.
    one->m_action = [&] {
        EXPECT_HR(S_OK, m_source->Point().Unadvise(first));
        EXPECT_HR(S_OK, m_source->Point().Unadvise(third));
    };
    // The raw pointer takes no reference. The reset in the second handler therefore drops the
    // source's last reference while Fire is still running.
    Source* source = m_source.Get();
    two->m_action = [&] { m_source.Reset(); };
    source->Fire(1);
    // Sink 3 was connected when the event started but was unadvised before its turn, so 301 is
    // missing. Sink 2 is still reached after sink 1 removed itself.
    EXPECT_EQ(m_log, (std::vector<int>{101, 201}));
    one.Reset();
    two.Reset();
    three.Reset();
    EXPECT_EQ(m_lifetimes.Alive(), 0);
}

TEST_F(ConnectionPointTest, SinkAdvisedDuringAnEventHearsTheNextOne) {
    auto one = ComPtr<Sink>::Adopt(NewSink(1));
    auto two = ComPtr<Sink>::Adopt(NewSink(2));
    Advise(one.Get());
    bool advised = false;
    one->m_action = [&] {
        // The exchange returns the old flag, so sink 2 is advised during the first event only and
        // does not get a second connection.
        if (!std::exchange(advised, true)) {
            Advise(two.Get());
        }
    };
    m_source->Fire(1);
    m_source->Fire(2);
    // No 201 appears: a sink that joins during event 1 is not called for that event.
    EXPECT_EQ(m_log, (std::vector<int>{101, 102, 202}));
}

TEST_F(ConnectionPointTest, ContainerAndPointFindEachOther) {
    IConnectionPoint* point = nullptr;
    ASSERT_HR(S_OK, m_source->FindConnectionPoint(IID_ITestEvents, &point));
    EXPECT_EQ(point, &m_source->Point());
    point->Release();
    point = reinterpret_cast<IConnectionPoint*>(0xdeadbeef);
    EXPECT_HR(CONNECT_E_NOCONNECTION, m_source->FindConnectionPoint(IID_IObjectWithSite, &point));
    EXPECT_EQ(point, nullptr);

    IConnectionPointContainer* container = nullptr;
    ASSERT_HR(S_OK, m_source->Point().GetConnectionPointContainer(&container));
    EXPECT_EQ(container, static_cast<IConnectionPointContainer*>(m_source.Get()));
    container->Release();
    IID iid{};
    EXPECT_HR(S_OK, m_source->Point().GetConnectionInterface(&iid));
    EXPECT_EQ(iid, IID_ITestEvents);
}

TEST_F(ConnectionPointTest, ClosedPointReleasesItsSinksAndKnowsNoContainer) {
    // Takes a reference of its own, so the point can still be called after the source is gone.
    auto point = ComPtr<ConnectionPoint>(&m_source->Point());
    auto sink = ComPtr<Sink>::Adopt(NewSink(1));
    Advise(sink.Get());
    m_source.Reset();
    // Closing the point gave back the connection's reference, so this Release drops the last one.
    // Detach must follow, or the ComPtr would release the destroyed sink again.
    EXPECT_EQ(sink->Release(), 0u);
    sink.Detach();
    EXPECT_EQ(m_lifetimes.Alive(), 0);

    auto* container = reinterpret_cast<IConnectionPointContainer*>(0xdeadbeef);
    EXPECT_HR(E_UNEXPECTED, point->GetConnectionPointContainer(&container));
    EXPECT_EQ(container, nullptr);
    auto late = ComPtr<Sink>::Adopt(NewSink(2));
    DWORD cookie = 0xdeadbeef;
    EXPECT_HR(E_UNEXPECTED, point->Advise(late.Get(), &cookie));
    EXPECT_EQ(cookie, 0u);
}

} // namespace
