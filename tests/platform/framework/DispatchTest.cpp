/*
 * Calls a CCmdTarget's IDispatch the way an event source would, and checks argument order and
 * conversion, the cancel flag's way back, refused calls, name lookup and interface queries. Each
 * handler of the sink writes its call down as text, so a test compares both the order and the
 * converted values with a list. The fixture holds the sink's one reference, and its destructor
 * gives that up and checks that no sink is left alive.
 */
#include "platform/browser/WebBrowser.h"
#include "platform/framework/CmdTarget.h"
#include "tests/platform/com/Counted.h"
#include "tests/platform/com/HResults.h"
#include "tests/platform/com/Variants.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An event sink shaped like the browser's: its dispatch map takes the browser's events.
class Sink : public CCmdTarget {
public:
    explicit Sink(Lifetimes& lifetimes) : m_lifetimes(lifetimes) {
        ++m_lifetimes.constructed;
        // Without this call GetIDispatch would return null, as the last test shows for a plain
        // CCmdTarget.
        EnableAutomation();
    }
    ~Sink() override { ++m_lifetimes.destroyed; }

    std::vector<std::string> m_calls;
    BOOL m_cancel = FALSE;

protected:
    std::span<const AFX_DISPMAP_ENTRY> GetDispatchMap() const override;
    std::span<const AFX_INTERFACEMAP_ENTRY> GetInterfaceMap() const override;

private:
    // An empty frame name is recorded as the top window. The incoming flag is recorded before it
    // is changed, and is only ever set here, so a flag that arrives TRUE stays TRUE. The address
    // is read as a BSTR without a look at its type, so the caller must pass one.
    void BeforeNavigate2(LPDISPATCH, VARIANT* url, VARIANT*, VARIANT* frame, VARIANT*, VARIANT*,
                         BOOL* cancel) {
        m_calls.push_back("BeforeNavigate2 " + AnsiFromWide(url->bstrVal) +
                          (frame->vt == VT_EMPTY ? " top" : " frame") +
                          (*cancel ? " cancelled" : ""));
        if (m_cancel) {
            *cancel = TRUE;
        }
    }
    void ProgressChange(LONG progress, LONG maximum) {
        m_calls.push_back("ProgressChange " + std::to_string(progress) + " of " +
                          std::to_string(maximum));
    }
    // The flag comes in as a 16-bit VARIANT_BOOL and reaches the handler widened to a BOOL.
    void CommandStateChange(LONG command, BOOL enable) {
        m_calls.push_back("CommandStateChange " + std::to_string(command) +
                          (enable ? " on" : " off"));
    }
    // The BSTR has been converted to narrow text by now. A null BSTR arrives as an empty string,
    // so the pointer can be used directly.
    void TitleChange(LPCSTR text) { m_calls.push_back(std::string("TitleChange ") + text); }
    void OnQuit() { m_calls.push_back("OnQuit"); }

    static const AFX_DISPMAP_ENTRY dispatchMap[];
    static const AFX_INTERFACEMAP_ENTRY interfaceMap[];

    Lifetimes& m_lifetimes;
};

// Each entry ties a handler to its argument types, its name and its id. The types must follow the
// handler's parameters in order: the number and kind of incoming arguments are checked against
// them. Invoke looks entries up by id, GetIDsOfNames by name.
const AFX_DISPMAP_ENTRY Sink::dispatchMap[] = {
    DispFunction<&Sink::BeforeNavigate2, VTS_DISPATCH, VTS_PVARIANT, VTS_PVARIANT, VTS_PVARIANT,
                 VTS_PVARIANT, VTS_PVARIANT, VTS_PBOOL>("BeforeNavigate2", DISPID_BEFORENAVIGATE2),
    DispFunction<&Sink::ProgressChange, VTS_I4, VTS_I4>("ProgressChange", DISPID_PROGRESSCHANGE),
    DispFunction<&Sink::CommandStateChange, VTS_I4, VTS_BOOL>("CommandStateChange",
                                                              DISPID_COMMANDSTATECHANGE),
    DispFunction<&Sink::TitleChange, VTS_BSTR>("TitleChange", DISPID_TITLECHANGE),
    DispFunction<&Sink::OnQuit, VTS_NONE>("OnQuit", DISPID_ONQUIT),
};

const AFX_INTERFACEMAP_ENTRY Sink::interfaceMap[] = {{&DIID_DWebBrowserEvents2}};

std::span<const AFX_DISPMAP_ENTRY> Sink::GetDispatchMap() const {
    return dispatchMap;
}

std::span<const AFX_INTERFACEMAP_ENTRY> Sink::GetInterfaceMap() const {
    return interfaceMap;
}

class DispatchTest : public ::testing::Test {
protected:
    ~DispatchTest() override {
        // The sink's destructor counts in m_lifetimes, so the release must happen here, while that
        // member still exists. A count other than 0 afterwards means that some call kept a
        // reference.
        m_sink->ExternalRelease();
        EXPECT_EQ(m_lifetimes.Alive(), 0);
    }

    // Arguments are given first to last, and passed as the caller passes them: last first.
    HRESULT Invoke(DISPID member, std::vector<VARIANT> arguments, UINT* argumentError = nullptr) {
        // For example 10, 100 goes out with 100 at index 0 and 10 at index 1. DISPPARAMS only
        // points into this vector, so it must live until Invoke returns. Copying a VARIANT here
        // copies just its pointer, so strings still belong to the test.
        std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        return m_dispatch->Invoke(member, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                                  argumentError);
    }

    Lifetimes m_lifetimes;
    Sink* m_sink = new Sink(m_lifetimes);
    // The order of these members matters, since each is built from the one before. FALSE adds no
    // reference, so m_dispatch is never released on its own.
    IDispatch* m_dispatch = m_sink->GetIDispatch(FALSE);
};

TEST_F(DispatchTest, ArgumentsArriveInTheirDeclaredOrder) {
    EXPECT_HR(S_OK, Invoke(DISPID_PROGRESSCHANGE, {LongVariant(10), LongVariant(100)}));
    EXPECT_HR(S_OK, Invoke(DISPID_COMMANDSTATECHANGE, {LongVariant(2), BoolVariant(false)}));
    BSTR title = SysAllocString(u"Sentrane \u30c6\u30b9\u30c8");
    VARIANT text = BstrVariant(title);
    EXPECT_HR(S_OK, Invoke(DISPID_TITLECHANGE, {text}));
    // A null BSTR counts as an empty string in COM. The string itself is still held by title,
    // which frees it below.
    text.bstrVal = nullptr;
    EXPECT_HR(S_OK, Invoke(DISPID_TITLECHANGE, {text}));
    SysFreeString(title);
    EXPECT_HR(S_OK, Invoke(DISPID_ONQUIT, {}));
    // The three Japanese characters come out as UTF-8, three bytes each: U+30C6 becomes E3 83 86.
    EXPECT_EQ(m_sink->m_calls,
              (std::vector<std::string>{"ProgressChange 10 of 100", "CommandStateChange 2 off",
                                        "TitleChange Sentrane \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
                                        "TitleChange ", "OnQuit"}));
}

TEST_F(DispatchTest, CancelFlagGoesBackAsAVariantBool) {
    BSTR url = SysAllocString(u"http://example.test/");
    VARIANT urlValue = BstrVariant(url);
    VARIANT empty = MakeVariant(VT_EMPTY);
    // The flag and the word after it: a handler's BOOL must not spill over into the next bytes.
    struct {
        VARIANT_BOOL cancel;
        SHORT neighbour;
    } flag{VARIANT_FALSE, 0x1234};
    // The references point at the test's own variables, so what the handler writes is seen in
    // flag. The fourth argument is the empty frame, hence "top" in the record.
    std::vector<VARIANT> arguments{MakeVariant(VT_DISPATCH),   VariantReference(&urlValue),
                                   VariantReference(&empty),   VariantReference(&empty),
                                   VariantReference(&empty),   VariantReference(&empty),
                                   BoolReference(&flag.cancel)};

    EXPECT_HR(S_OK, Invoke(DISPID_BEFORENAVIGATE2, arguments));
    EXPECT_EQ(flag.cancel, VARIANT_FALSE);
    m_sink->m_cancel = TRUE;
    EXPECT_HR(S_OK, Invoke(DISPID_BEFORENAVIGATE2, arguments));
    // The handler stored TRUE, which is 1, but VARIANT_TRUE is -1, so the value has to be
    // converted on the way back and not just copied.
    EXPECT_EQ(flag.cancel, VARIANT_TRUE);
    // A BOOL is four bytes and the flag two, so storing the BOOL straight through the pointer
    // would overwrite the 0x1234.
    EXPECT_EQ(flag.neighbour, 0x1234);
    // A flag that arrives set stays set when the handler leaves it alone.
    m_sink->m_cancel = FALSE;
    EXPECT_HR(S_OK, Invoke(DISPID_BEFORENAVIGATE2, arguments));
    EXPECT_EQ(flag.cancel, VARIANT_TRUE);
    // Only the third call says "cancelled": the second set the flag after its text was recorded,
    // and the third found it set.
    EXPECT_EQ(m_sink->m_calls,
              (std::vector<std::string>{"BeforeNavigate2 http://example.test/ top",
                                        "BeforeNavigate2 http://example.test/ top",
                                        "BeforeNavigate2 http://example.test/ top cancelled"}));
    SysFreeString(url);
}

TEST_F(DispatchTest, BadCallsAreRefusedAndNoHandlerRuns) {
    // An error variant with this code is how a COM caller marks an optional argument it leaves
    // out. No parameter here is optional, so it is refused.
    VARIANT left = MakeVariant(VT_ERROR);
    left.scode = DISP_E_PARAMNOTFOUND;
    VARIANT nullReference = BoolReference(nullptr);
    struct Case {
        const char* name;
        DISPID member;
        std::vector<VARIANT> arguments;
        HRESULT expected;
        UINT argumentError;
    } cases[] = {
        {"too few", DISPID_PROGRESSCHANGE, {LongVariant(1)}, DISP_E_BADPARAMCOUNT, 99},
        {"too many", DISPID_ONQUIT, {LongVariant(1)}, DISP_E_BADPARAMCOUNT, 99},
        // The position is where the argument lies in the reversed array.
        {"first wrong",
         DISPID_COMMANDSTATECHANGE,
         {BoolVariant(true), BoolVariant(true)},
         DISP_E_TYPEMISMATCH,
         1},
        {"last wrong",
         DISPID_COMMANDSTATECHANGE,
         {LongVariant(1), LongVariant(1)},
         DISP_E_TYPEMISMATCH,
         0},
        {"left out", DISPID_PROGRESSCHANGE, {LongVariant(1), left}, DISP_E_PARAMNOTOPTIONAL, 0},
        {"null reference",
         DISPID_COMMANDSTATECHANGE,
         {LongVariant(1), nullReference},
         DISP_E_TYPEMISMATCH,
         0},
        {"unknown member", 4242, {}, DISP_E_MEMBERNOTFOUND, 99},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 99 is a marker. It survives when a call is refused for its member or its argument
        // count, and is replaced only when one argument is to blame. With two arguments, a wrong
        // first one is reported at 1 and a wrong last one at 0.
        UINT argumentError = 99;
        EXPECT_HR(c.expected, Invoke(c.member, c.arguments, &argumentError));
        EXPECT_EQ(argumentError, c.argumentError);
    }

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The interface argument of Invoke is reserved and must be IID_NULL.
    EXPECT_HR(DISP_E_UNKNOWNINTERFACE,
              m_dispatch->Invoke(DISPID_ONQUIT, IID_IDispatch, 0, DISPATCH_METHOD, &none, nullptr,
                                 nullptr, nullptr));
    // The id exists, but only as a method, so asking for it as a property finds nothing.
    EXPECT_HR(DISP_E_MEMBERNOTFOUND,
              m_dispatch->Invoke(DISPID_ONQUIT, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr,
                                 nullptr, nullptr));
    DISPID named = 0;
    VARIANT argument = LongVariant(1);
    DISPPARAMS withNames{&argument, &named, 1, 1};
    // OnQuit takes no arguments, so the count is wrong here too. The answer shows that named
    // arguments are refused before the count is looked at.
    EXPECT_HR(DISP_E_NONAMEDARGS, m_dispatch->Invoke(DISPID_ONQUIT, IID_NULL, 0, DISPATCH_METHOD,
                                                     &withNames, nullptr, nullptr, nullptr));
    EXPECT_HR(E_INVALIDARG, m_dispatch->Invoke(DISPID_ONQUIT, IID_NULL, 0, DISPATCH_METHOD, nullptr,
                                               nullptr, nullptr, nullptr));
    EXPECT_TRUE(m_sink->m_calls.empty());
}

TEST_F(DispatchTest, NamesAreFoundWithoutRegardToCase) {
    struct Case {
        std::vector<const char16_t*> names;
        HRESULT expected;
        std::vector<DISPID> dispids;
    } cases[] = {
        {{u"ProgressChange"}, S_OK, {DISPID_PROGRESSCHANGE}},
        {{u"progresschange"}, S_OK, {DISPID_PROGRESSCHANGE}},
        {{u"NoSuchEvent"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
        {{u"OnQuit", u"reason"}, DISP_E_UNKNOWNNAME, {DISPID_ONQUIT, DISPID_UNKNOWN}},
    };
    for (const Case& c : cases) {
        std::vector<LPOLESTR> names;
        for (const char16_t* name : c.names) {
            names.push_back(const_cast<LPOLESTR>(name));
        }
        // The filler shows that each slot is written even when the lookup fails. In the last case
        // OnQuit still gets its id, while the second name, which would be a parameter's, gets
        // DISPID_UNKNOWN.
        std::vector<DISPID> dispids(names.size(), 12345);
        EXPECT_HR(c.expected,
                  m_dispatch->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()),
                                            0, dispids.data()));
        EXPECT_EQ(dispids, c.dispids);
    }
}

TEST_F(DispatchTest, InterfaceMapAnswersWithTheDispatchInterface) {
    for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &DIID_DWebBrowserEvents2}) {
        void* answer = nullptr;
        ASSERT_HR(S_OK, m_dispatch->QueryInterface(*iid, &answer));
        // The events interface has no methods of its own beyond IDispatch, so one pointer serves
        // for all three.
        EXPECT_EQ(answer, m_dispatch);
        // Each successful query added a reference, which is given back here so that the counts
        // below come out right.
        m_dispatch->Release();
    }
    void* answer = reinterpret_cast<void*>(0xdeadbeef);
    EXPECT_HR(E_NOINTERFACE, m_dispatch->QueryInterface(IID_IWebBrowser2, &answer));
    // COM asks for a null result on failure, so the marker must be gone.
    EXPECT_EQ(answer, nullptr);
    // The fixture's reference plus this one make 2. That also shows that the queries above left
    // none behind.
    EXPECT_EQ(m_sink->ExternalAddRef(), 2u);
    EXPECT_EQ(m_sink->ExternalRelease(), 1u);
}

TEST(CmdTarget, WithoutAutomationOnlyIUnknownIsAnswered) {
    CCmdTarget* target = new CCmdTarget;
    EXPECT_EQ(target->GetIDispatch(TRUE), nullptr);
    void* answer = reinterpret_cast<void*>(0xdeadbeef);
    EXPECT_HR(E_NOINTERFACE,
              static_cast<HRESULT>(target->ExternalQueryInterface(&IID_IDispatch, &answer)));
    EXPECT_EQ(answer, nullptr);
    ASSERT_HR(S_OK, static_cast<HRESULT>(target->ExternalQueryInterface(&IID_IUnknown, &answer)));
    // The query added a second reference to the one from construction, so releasing it leaves 1.
    EXPECT_EQ(static_cast<IUnknown*>(answer)->Release(), 1u);
    // The last release deletes it; the address sanitizer sees a leak otherwise.
    EXPECT_EQ(target->ExternalRelease(), 0u);
}

} // namespace
