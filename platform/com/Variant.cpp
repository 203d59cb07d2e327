/*
 * Implements length-prefixed strings and the clearing and copying of variants. A string is one
 * heap block whose pointer is handed out past the prefix, so the length and free functions step
 * back through PrefixOf. VariantClear and VariantCopy accept the same list of types, and for a
 * string or an object they act on what the variant owns, while the other types are plain bits.
 */
#include "platform/com/Variant.h"

#include "platform/com/Dispatch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using LengthPrefix = std::uint32_t;

// The longest string whose byte length and terminator still fit the 32-bit prefix.
constexpr UINT kMaxLength = (UINT32_MAX - sizeof(LengthPrefix) - sizeof(OLECHAR)) / sizeof(OLECHAR);

// The text must be non-null and come from SysAllocStringLen; for any other pointer the bytes
// before it are not a prefix.
LengthPrefix* PrefixOf(BSTR text) {
    return reinterpret_cast<LengthPrefix*>(reinterpret_cast<char*>(text) - sizeof(LengthPrefix));
}

bool IsKnownType(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I4:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_BYREF | VT_BOOL:
    case VT_BYREF | VT_VARIANT:
        return true;
    default:
        return false;
    }
}

} // namespace

BSTR SysAllocString(const OLECHAR* source) {
    if (source == nullptr) {
        return nullptr;
    }
    size_t length = std::char_traits<OLECHAR>::length(source);
    // The length is tested before the cast, which would otherwise cut a very long one down to a
    // small number.
    return length > kMaxLength ? nullptr : SysAllocStringLen(source, static_cast<UINT>(length));
}

BSTR SysAllocStringLen(const OLECHAR* source, UINT length) {
    if (length > kMaxLength) {
        return nullptr;
    }
    size_t bytes = size_t{length} * sizeof(OLECHAR);
    // For "ab" this is 4 + 4 + 2 = 10 bytes, and the prefix holds 4, leaving out itself and the
    // terminator.
    void* block = std::malloc(sizeof(LengthPrefix) + bytes + sizeof(OLECHAR));
    if (block == nullptr) {
        return nullptr;
    }
    *static_cast<LengthPrefix*>(block) = static_cast<LengthPrefix>(bytes);
    BSTR text = reinterpret_cast<BSTR>(static_cast<char*>(block) + sizeof(LengthPrefix));
    if (source != nullptr) {
        std::memcpy(text, source, bytes);
    } else {
        std::memset(text, 0, bytes);
    }
    text[length] = u'\0';
    return text;
}

UINT SysStringLen(BSTR text) {
    // The length comes from the prefix, so zero characters inside the string are counted.
    return text == nullptr ? 0 : *PrefixOf(text) / sizeof(OLECHAR);
}

void SysFreeString(BSTR text) {
    if (text != nullptr) {
        std::free(PrefixOf(text));
    }
}

void VariantInit(VARIANTARG* variant) {
    // Whatever the variant held is overwritten without being released, so this also suits
    // uninitialised memory.
    std::memset(variant, 0, sizeof *variant);
    variant->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* variant) {
    if (variant == nullptr) {
        return E_INVALIDARG;
    }
    if (!IsKnownType(variant->vt)) {
        return DISP_E_BADVARTYPE;
    }
    switch (variant->vt) {
    case VT_BSTR:
        SysFreeString(variant->bstrVal);
        break;
    case VT_UNKNOWN:
        if (variant->punkVal != nullptr) {
            variant->punkVal->Release();
        }
        break;
    case VT_DISPATCH:
        if (variant->pdispVal != nullptr) {
            variant->pdispVal->Release();
        }
        break;
    // Plain values and the two reference types own nothing.
    default:
        break;
    }
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source) {
    if (destination == nullptr || source == nullptr) {
        return E_INVALIDARG;
    }
    // Tested before the destination is cleared, so a refused source leaves the destination
    // untouched.
    if (!IsKnownType(source->vt)) {
        return DISP_E_BADVARTYPE;
    }
    // Clearing the destination would free the very value about to be copied.
    if (destination == source) {
        return S_OK;
    }
    HRESULT cleared = VariantClear(destination);
    if (FAILED(cleared)) {
        return cleared;
    }
    // A bitwise copy serves every accepted type; strings and objects then get their own copy or
    // reference below.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (copy.bstrVal == nullptr) {
            // The destination has already been cleared, so it stays VT_EMPTY.
            return E_OUTOFMEMORY;
        }
    }
    if (source->vt == VT_UNKNOWN && source->punkVal != nullptr) {
        source->punkVal->AddRef();
    }
    if (source->vt == VT_DISPATCH && source->pdispVal != nullptr) {
        source->pdispVal->AddRef();
    }
    *destination = copy;
    return S_OK;
}
