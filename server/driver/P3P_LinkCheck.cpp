// The link check: the anchors of the window's document marked by what the stored references
// and the rules say of their targets, through the browser's editing command "BackColor".

#include "server/discovery/P3P_PolicyStore.h"
#include "server/driver/BrowserText.h"
#include "server/driver/IEEvents.h"
#include "server/driver/P3P_BrowserDriver.h"
#include "server/preferences/P3P_Pref.h"

namespace {

constexpr int kUnmark = -1;
constexpr int kNoMark = 0;
constexpr int kNotCovered = 1;
constexpr int kPrompted = 2;
constexpr int kRejected = 3;

// An automation string of the system's text, freed with the holder.
class AutomationText {
public:
    explicit AutomationText(const char16_t* text) : m_text(SysAllocString(text)) {}
    AutomationText(const AutomationText&) = delete;
    AutomationText& operator=(const AutomationText&) = delete;
    ~AutomationText() { SysFreeString(m_text); }

    BSTR Get() const { return m_text; }
    VARIANT AsVariant() const {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = m_text;
        return value;
    }

private:
    BSTR m_text;
};

const char16_t* ColourOf(int code) {
    switch (code) {
    case kUnmark:
        return u"NONE";
    case kPrompted:
        return u"PINK";
    case kRejected:
        return u"RED";
    default:
        return u"YELLOW";
    }
}

template <class Interface>
ComPtr<Interface> Query(IUnknown* object, REFIID iid) {
    ComPtr<Interface> answer;
    if (object == nullptr || FAILED(object->QueryInterface(iid, answer.PutVoid()))) {
        return {};
    }
    return answer;
}

// The anchors of the browser's document: none when it has no HTML document.
ComPtr<IHTMLElementCollection> AnchorsOf(IHTMLDocument2* document) {
    ComPtr<IHTMLElementCollection> all;
    if (FAILED(document->get_all(all.Put())) || !all) {
        return {};
    }
    AutomationText tag(u"A");
    ComPtr<IDispatch> anchors;
    if (FAILED(all->tags(tag.AsVariant(), anchors.Put()))) {
        return {};
    }
    return Query<IHTMLElementCollection>(anchors.Get(), IID_IHTMLElementCollection);
}

VARIANT Position(LONG position) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = position;
    return value;
}

// A range over the text of the document's body; none without a body.
ComPtr<IHTMLTxtRange> BodyRange(IHTMLDocument2* document) {
    ComPtr<IHTMLElement> body;
    if (FAILED(document->get_body(body.Put()))) {
        return {};
    }
    ComPtr<IHTMLBodyElement> bodyElement =
        Query<IHTMLBodyElement>(body.Get(), IID_IHTMLBodyElement);
    ComPtr<IHTMLTxtRange> range;
    if (!bodyElement || FAILED(bodyElement->createTextRange(range.Put()))) {
        return {};
    }
    return range;
}

// A range whose move fails still spans what it spanned before: it is not coloured.
void Colour(IHTMLTxtRange* range, IHTMLElement* element, int code) {
    if (range == nullptr || FAILED(range->moveToElementText(element))) {
        return;
    }
    AutomationText command(u"BackColor");
    AutomationText colour(ColourOf(code));
    VARIANT_BOOL done = VARIANT_FALSE;
    // A command that fails changes nothing worth telling.
    (void)range->execCommand(command.Get(), VARIANT_FALSE, colour.AsVariant(), &done);
}

std::string HrefOf(IHTMLAnchorElement* anchor) {
    BSTR href = nullptr;
    std::string target = SUCCEEDED(anchor->get_href(&href)) ? TextOf(href) : std::string();
    SysFreeString(href);
    return target;
}

} // namespace

void CP3P_BrowserDriver::CheckLinks(bool mark) {
    IWebBrowser2* browser = m_sink != nullptr ? m_sink->GetBrowser() : nullptr;
    ComPtr<IDispatch> shown;
    if (browser == nullptr || FAILED(browser->get_Document(shown.Put()))) {
        return;
    }
    ComPtr<IHTMLDocument2> document = Query<IHTMLDocument2>(shown.Get(), IID_IHTMLDocument2);
    ComPtr<IHTMLElementCollection> anchors = document ? AnchorsOf(document.Get()) : nullptr;
    LONG count = 0;
    if (!anchors || FAILED(anchors->get_length(&count))) {
        return;
    }
    // A policy that could not be had is asked for again at each check, not at each link.
    std::erase_if(m_linkMarks, [](const auto& entry) { return !entry.second.lasting; });
    // One range serves every link, moved to each in turn: MarkLink's own, made once.
    ComPtr<IHTMLTxtRange> range;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> element;
        if (FAILED(anchors->item(Position(i), Position(0), element.Put())) || !element) {
            continue;
        }
        ComPtr<IHTMLAnchorElement> anchor =
            Query<IHTMLAnchorElement>(element.Get(), IID_IHTMLAnchorElement);
        if (!anchor) {
            continue;
        }
        int code = mark ? LinkMark(HrefOf(anchor.Get())) : kUnmark;
        ComPtr<IHTMLElement> marked = Query<IHTMLElement>(element.Get(), IID_IHTMLElement);
        if (code == kNoMark || !marked) {
            continue;
        }
        if (!range) {
            range = BodyRange(document.Get());
        }
        Colour(range.Get(), marked.Get(), code);
    }
}

int CP3P_BrowserDriver::LinkMark(const std::string& target) {
    CP3P_Policy* reference = CP3P_PolicyStore::GetStore().FindCovering(target);
    if (reference == nullptr) {
        return kNotCovered;
    }
    CP3P_Pref& pref = GetPref();
    // Read before the evaluation: a rule added meanwhile makes the next link evaluate again.
    const std::uint64_t generation = pref.GetGeneration();
    if (generation != m_linkMarksGeneration) {
        m_linkMarks.clear();
        m_linkMarksGeneration = generation;
    }
    if (auto known = m_linkMarks.find(reference); known != m_linkMarks.end()) {
        return known->second.code;
    }
    // Only the behavior of the result counts here, so its marked copy is never made. No result
    // (no rule matches, or the policy's document cannot be had) says as little as a behavior
    // the check does not know: the link is left as it is.
    const OptionalText behavior = pref.EvaluateBehavior(*reference);
    const int code = StringsEqual(behavior, "reject") ? kRejected
                     : StringsEqual(behavior, "warn") || StringsEqual(behavior, "inform")
                         ? kPrompted
                         : kNoMark;
    m_linkMarks.emplace(reference, LinkMarkMemo{code, reference->HasText()});
    return code;
}

void CP3P_BrowserDriver::MarkLink(IHTMLElement* element, int code, IHTMLDocument2* document) {
    if (element != nullptr && document != nullptr) {
        Colour(BodyRange(document).Get(), element, code);
    }
}
