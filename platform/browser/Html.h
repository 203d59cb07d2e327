#pragma once

// The browser's document object model, as far as the system and the browser host use it: the
// document, collections of its elements, elements with the anchor and body interfaces, and text
// ranges with their editing commands. Each is a dual interface built on IDispatch; only the
// methods that are called are declared.

#include "platform/com/Dispatch.h"

struct IHTMLElement;
struct IHTMLElementCollection;
struct IHTMLTxtRange;

struct IHTMLDocument2 : IDispatch {
    // Every element of the document, in document order.
    virtual HRESULT get_all(IHTMLElementCollection** all) = 0;
    // The body element; null for a document without one.
    virtual HRESULT get_body(IHTMLElement** body) = 0;

protected:
    ~IHTMLDocument2() = default;
};

struct IHTMLElementCollection : IDispatch {
    virtual HRESULT get_length(LONG* length) = 0;
    // With a numeric name, the element at that position (the index is then not used); null,
    // with S_OK, for a position outside the collection.
    virtual HRESULT item(VARIANT name, VARIANT index, IDispatch** element) = 0;
    // The elements of the collection with that tag name, matched without regard to case, as a
    // new collection.
    virtual HRESULT tags(VARIANT tagName, IDispatch** elements) = 0;

protected:
    ~IHTMLElementCollection() = default;
};

struct IHTMLElement : IDispatch {
protected:
    ~IHTMLElement() = default;
};

struct IHTMLAnchorElement : IDispatch {
    // The link's target as an absolute URL; the empty string for an anchor without one.
    virtual HRESULT get_href(BSTR* href) = 0;

protected:
    ~IHTMLAnchorElement() = default;
};

struct IHTMLBodyElement : IDispatch {
    // A range over the text of the body.
    virtual HRESULT createTextRange(IHTMLTxtRange** range) = 0;

protected:
    ~IHTMLBodyElement() = default;
};

struct IHTMLTxtRange : IDispatch {
    // The range then spans the text of the element, which must be of the range's document.
    virtual HRESULT moveToElementText(IHTMLElement* element) = 0;
    // Runs an editing command on the text of the range. result, when not null, receives
    // whether the command ran.
    virtual HRESULT execCommand(BSTR command, VARIANT_BOOL showUI, VARIANT value,
                                VARIANT_BOOL* result) = 0;

protected:
    ~IHTMLTxtRange() = default;
};

inline constexpr IID IID_IHTMLDocument2{
    0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
inline constexpr IID IID_IHTMLElementCollection{
    0x3050F21F, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLElement{
    0x3050F1FF, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLAnchorElement{
    0x3050F1DA, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLBodyElement{
    0x3050F1D8, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID IID_IHTMLTxtRange{
    0x3050F220, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};

template <>
struct InterfaceTraits<IHTMLDocument2> : InterfaceIdentity<IID_IHTMLDocument2, IDispatch> {};
template <>
struct InterfaceTraits<IHTMLElementCollection>
    : InterfaceIdentity<IID_IHTMLElementCollection, IDispatch> {};
template <>
struct InterfaceTraits<IHTMLElement> : InterfaceIdentity<IID_IHTMLElement, IDispatch> {};
template <>
struct InterfaceTraits<IHTMLAnchorElement> : InterfaceIdentity<IID_IHTMLAnchorElement, IDispatch> {
};
template <>
struct InterfaceTraits<IHTMLBodyElement> : InterfaceIdentity<IID_IHTMLBodyElement, IDispatch> {};
template <>
struct InterfaceTraits<IHTMLTxtRange> : InterfaceIdentity<IID_IHTMLTxtRange, IDispatch> {};
