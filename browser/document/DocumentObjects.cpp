#include "browser/document/DocumentObjects.h"

#include "browser/document/Automation.h"
#include "browser/document/Bstr.h"
#include "browser/document/Letters.h"

#include <new>

namespace {

class DocumentObject final : public AutomationObject<DocumentObject, IHTMLDocument2> {
public:
    explicit DocumentObject(DocumentRef document) : m_document(std::move(document)) {}

    HRESULT get_all(IHTMLElementCollection** all) override {
        if (all == nullptr) {
            return E_POINTER;
        }
        *all = nullptr;
        Document* document = m_document->Get();
        if (document == nullptr) {
            return E_FAIL;
        }
        ComPtr<IDispatch> collection = NewCollection(m_document, document->Elements());
        if (!collection) {
            return E_OUTOFMEMORY;
        }
        return collection->QueryInterface(IID_IHTMLElementCollection,
                                          reinterpret_cast<void**>(all));
    }

    HRESULT get_body(IHTMLElement** body) override {
        if (body == nullptr) {
            return E_POINTER;
        }
        *body = nullptr;
        Document* document = m_document->Get();
        if (document == nullptr) {
            return E_FAIL;
        }
        if (!document->Body()) {
            return S_OK;
        }
        ComPtr<IHTMLElement> element = NewElement(m_document, *document->Body());
        if (!element) {
            return E_OUTOFMEMORY;
        }
        *body = element.Detach();
        return S_OK;
    }

private:
    friend class ComObject<DocumentObject, IHTMLDocument2>;
    ~DocumentObject() = default;

    DocumentRef m_document;
};

class Collection final : public AutomationObject<Collection, IHTMLElementCollection> {
public:
    Collection(DocumentRef document, NodeList elements)
        : m_document(std::move(document)), m_elements(std::move(elements)) {}

    HRESULT get_length(LONG* length) override {
        if (length == nullptr) {
            return E_POINTER;
        }
        *length = 0;
        if (m_document->Get() == nullptr) {
            return E_FAIL;
        }
        *length = static_cast<LONG>(m_elements->size());
        return S_OK;
    }

    // Element names (ids) are not looked up: the browser's callers name positions only.
    HRESULT item(VARIANT name, VARIANT, IDispatch** element) override {
        if (element == nullptr) {
            return E_POINTER;
        }
        *element = nullptr;
        if (m_document->Get() == nullptr) {
            return E_FAIL;
        }
        if (name.vt != VT_I4) {
            return E_INVALIDARG;
        }
        if (name.lVal < 0 || static_cast<size_t>(name.lVal) >= m_elements->size()) {
            return S_OK;
        }
        ComPtr<IHTMLElement> found =
            NewElement(m_document, (*m_elements)[static_cast<size_t>(name.lVal)]);
        if (!found) {
            return E_OUTOFMEMORY;
        }
        *element = found.Detach();
        return S_OK;
    }

    HRESULT tags(VARIANT tagName, IDispatch** elements) override {
        if (elements == nullptr) {
            return E_POINTER;
        }
        *elements = nullptr;
        Document* document = m_document->Get();
        if (document == nullptr) {
            return E_FAIL;
        }
        if (tagName.vt != VT_BSTR) {
            return E_INVALIDARG;
        }
        try {
            const std::string tag = LowerCase(TextOfBstr(tagName.bstrVal));
            auto matching = std::make_shared<std::vector<NodeIndex>>();
            for (NodeIndex element : *m_elements) {
                if (document->Node(element).name == tag) {
                    matching->push_back(element);
                }
            }
            ComPtr<IDispatch> collection = NewCollection(m_document, std::move(matching));
            if (!collection) {
                return E_OUTOFMEMORY;
            }
            *elements = collection.Detach();
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

private:
    friend class ComObject<Collection, IHTMLElementCollection>;
    ~Collection() = default;

    DocumentRef m_document;
    NodeList m_elements;
};

} // namespace

ComPtr<IDispatch> NewDocumentObject(DocumentRef document) {
    return ComPtr<IDispatch>::Adopt(new (std::nothrow) DocumentObject(std::move(document)));
}

ComPtr<IDispatch> NewCollection(DocumentRef document, NodeList elements) {
    return ComPtr<IDispatch>::Adopt(new (std::nothrow)
                                        Collection(std::move(document), std::move(elements)));
}
