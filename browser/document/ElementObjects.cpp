#include "browser/document/Automation.h"
#include "browser/document/Bstr.h"
#include "browser/document/Colour.h"
#include "browser/document/DocumentObjects.h"
#include "browser/document/Letters.h"

#include <new>

namespace {

template <class Derived, class... Extra>
class ElementObject : public AutomationObject<Derived, IHTMLElement, Extra..., IDocumentNode> {
public:
    ElementObject(DocumentRef document, NodeIndex element)
        : m_document(std::move(document)), m_element(element) {}

    const DocumentHandle* Owner() const override { return m_document.get(); }
    NodeIndex Node() const override { return m_element; }

protected:
    ~ElementObject() = default;

    DocumentRef m_document;
    NodeIndex m_element;
};

class Element final : public ElementObject<Element> {
public:
    using ElementObject::ElementObject;

private:
    friend class ComObject<Element, IHTMLElement, IDocumentNode>;
    ~Element() = default;
};

class AnchorElement final : public ElementObject<AnchorElement, IHTMLAnchorElement> {
public:
    using ElementObject::ElementObject;

    // An anchor without a link (a named anchor) has the empty target.
    HRESULT get_href(BSTR* href) override {
        if (href == nullptr) {
            return E_POINTER;
        }
        *href = nullptr;
        Document* document = m_document->Get();
        if (document == nullptr) {
            return E_FAIL;
        }
        return AnswerBstr(document->Link(m_element, "href").value_or(""), href);
    }

private:
    friend class ComObject<AnchorElement, IHTMLElement, IHTMLAnchorElement, IDocumentNode>;
    ~AnchorElement() = default;
};

class BodyElement final : public ElementObject<BodyElement, IHTMLBodyElement> {
public:
    using ElementObject::ElementObject;

    HRESULT createTextRange(IHTMLTxtRange** range) override {
        if (range == nullptr) {
            return E_POINTER;
        }
        *range = nullptr;
        if (m_document->Get() == nullptr) {
            return E_FAIL;
        }
        ComPtr<IHTMLTxtRange> made = NewTextRange(m_document, m_element);
        if (!made) {
            return E_OUTOFMEMORY;
        }
        *range = made.Detach();
        return S_OK;
    }

private:
    friend class ComObject<BodyElement, IHTMLElement, IHTMLBodyElement, IDocumentNode>;
    ~BodyElement() = default;
};

class TextRange final : public AutomationObject<TextRange, IHTMLTxtRange> {
public:
    TextRange(DocumentRef document, NodeIndex element)
        : m_document(std::move(document)), m_element(element) {}

    HRESULT moveToElementText(IHTMLElement* element) override {
        if (m_document->Get() == nullptr) {
            return E_FAIL;
        }
        if (element == nullptr) {
            return E_INVALIDARG;
        }
        ComPtr<IDocumentNode> node;
        if (FAILED(element->QueryInterface(IID_IDocumentNode, node.PutVoid())) ||
            node->Owner() != m_document.get()) {
            return E_INVALIDARG;
        }
        m_element = node->Node();
        return S_OK;
    }

    // "BackColor" with a colour gives the range's text that background; with "NONE", none.
    // The command's name is matched without regard to case; there is no user interface to show.
    HRESULT execCommand(BSTR command, VARIANT_BOOL, VARIANT value, VARIANT_BOOL* result) override {
        if (result != nullptr) {
            *result = VARIANT_FALSE;
        }
        Document* document = m_document->Get();
        if (document == nullptr) {
            return E_FAIL;
        }
        if (!SameLetters(std::u16string_view(command != nullptr ? command : u"",
                                             command != nullptr ? SysStringLen(command) : 0),
                         "BackColor")) {
            return E_NOTIMPL;
        }
        if (value.vt != VT_BSTR) {
            return E_INVALIDARG;
        }
        std::string colour = TextOfBstr(value.bstrVal);
        if (SameLetters(colour, "NONE")) {
            document->SetBackground(m_element, std::nullopt);
        } else if (ParseColour(colour)) {
            document->SetBackground(m_element, std::move(colour));
        } else {
            return E_INVALIDARG;
        }
        if (result != nullptr) {
            *result = VARIANT_TRUE;
        }
        return S_OK;
    }

private:
    friend class ComObject<TextRange, IHTMLTxtRange>;
    ~TextRange() = default;

    DocumentRef m_document;
    NodeIndex m_element;
};

template <class Object>
ComPtr<IHTMLElement> Made(DocumentRef document, NodeIndex element) {
    return ComPtr<IHTMLElement>::Adopt(new (std::nothrow) Object(std::move(document), element));
}

} // namespace

ComPtr<IHTMLElement> NewElement(DocumentRef document, NodeIndex element) {
    Document* owner = document->Get();
    const std::string& tag = owner != nullptr ? owner->Node(element).name : std::string();
    if (tag == "a") {
        return Made<AnchorElement>(std::move(document), element);
    }
    if (tag == "body") {
        return Made<BodyElement>(std::move(document), element);
    }
    return Made<Element>(std::move(document), element);
}

ComPtr<IHTMLTxtRange> NewTextRange(DocumentRef document, NodeIndex element) {
    return ComPtr<IHTMLTxtRange>::Adopt(new (std::nothrow) TextRange(std::move(document), element));
}
