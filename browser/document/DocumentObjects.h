#pragma once

// The COM objects of the document model, each over a node or a list of nodes of one Document,
// which they reach through its handle: once the document is gone (its page left), every call
// fails with E_FAIL and touches nothing of it. Made and called on the document's thread.

#include "browser/document/Document.h"
#include "platform/browser/Html.h"

#include <memory>
#include <vector>

using DocumentRef = std::shared_ptr<DocumentHandle>;
using NodeList = std::shared_ptr<const std::vector<NodeIndex>>;

// The document, answering IHTMLDocument2.
ComPtr<IDispatch> NewDocumentObject(DocumentRef document);
// A collection of elements in the order given, answering IHTMLElementCollection.
ComPtr<IDispatch> NewCollection(DocumentRef document, NodeList elements);
// The element: IHTMLElement, and IHTMLAnchorElement for <a>, IHTMLBodyElement for <body>.
ComPtr<IHTMLElement> NewElement(DocumentRef document, NodeIndex element);
// A range over the text of the element.
ComPtr<IHTMLTxtRange> NewTextRange(DocumentRef document, NodeIndex element);

// What each element object of the model answers, so that a text range can tell its own
// document's elements from any other object that answers IHTMLElement.
struct IDocumentNode : IUnknown {
    virtual const DocumentHandle* Owner() const = 0;
    virtual NodeIndex Node() const = 0;

protected:
    ~IDocumentNode() = default;
};

inline constexpr IID IID_IDocumentNode{
    0x8E4A61D2, 0x5B37, 0x4C09, {0xA1, 0x6E, 0x27, 0xD4, 0x90, 0x3B, 0xC5, 0x58}};

template <>
struct InterfaceTraits<IDocumentNode> : InterfaceIdentity<IID_IDocumentNode, IUnknown> {};
