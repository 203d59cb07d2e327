#pragma once

// The message map of a framework window: a table of the messages that a class handles, each
// with its handler, a member function of the class. A class chains to its base class's map, and
// the first entry that matches, from the most derived class up, handles the message; so a
// subclass may give a command id another meaning than its base gives it.
//
//     const AFX_MSGMAP* CP3P_DialogWarn::GetMessageMap() const {
//         static const AFX_MSGMAP_ENTRY entries[] = {
//             MsgCommand<&CP3P_DialogWarn::OnViewPolicy>(IDC_VIEW_POLICY),
//         };
//         static const AFX_MSGMAP map{CP3P_Dialog::GetMessageMap(), entries};
//         return &map;
//     }
//
// Commands are WM_COMMAND with the notification code BN_CLICKED (0: a click, a menu item, an
// accelerator) unless MsgCommandCode names another; notifications are WM_NOTIFY by the sender's
// id and code.

#include "platform/controls/CommCtrl.h"

#include <span>

class CWnd;

struct AFX_MSGMAP_ENTRY {
    UINT message;
    UINT code;
    UINT idFirst;
    UINT idLast;
    LRESULT (*invoke)(CWnd* target, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* base;
    std::span<const AFX_MSGMAP_ENTRY> entries;
};

template <class>
struct AfxMemberClass;
template <class C, class R, class... A>
struct AfxMemberClass<R (C::*)(A...)> {
    using Type = C;
};

template <auto Member>
using AfxHandlerClass = typename AfxMemberClass<decltype(Member)>::Type;

// void Handler(): a command by id and notification code.
template <auto Member>
constexpr AFX_MSGMAP_ENTRY MsgCommandCode(UINT id, UINT code) {
    return {WM_COMMAND, code, id, id, [](CWnd* target, WPARAM, LPARAM) -> LRESULT {
                (static_cast<AfxHandlerClass<Member>*>(target)->*Member)();
                return 0;
            }};
}

template <auto Member>
constexpr AFX_MSGMAP_ENTRY MsgCommand(UINT id) {
    return MsgCommandCode<Member>(id, 0);
}

// void Handler(UINT id): the commands of the ids from first to last.
template <auto Member>
constexpr AFX_MSGMAP_ENTRY MsgCommandRange(UINT first, UINT last) {
    return {WM_COMMAND, 0, first, last, [](CWnd* target, WPARAM wParam, LPARAM) -> LRESULT {
                (static_cast<AfxHandlerClass<Member>*>(target)->*Member)(LOWORD(wParam));
                return 0;
            }};
}

// void Handler(NMHDR* header, LRESULT* result): the notification's result is what the handler
// leaves in *result, 0 unless it sets one.
template <auto Member>
constexpr AFX_MSGMAP_ENTRY MsgNotify(UINT id, UINT code) {
    return {WM_NOTIFY, code, id, id, [](CWnd* target, WPARAM, LPARAM lParam) -> LRESULT {
                LRESULT result = 0;
                (static_cast<AfxHandlerClass<Member>*>(target)->*Member)(
                    reinterpret_cast<NMHDR*>(lParam), &result);
                return result;
            }};
}

// void Handler(): a message without parameters, such as WM_CLOSE or WM_DESTROY.
template <auto Member>
constexpr AFX_MSGMAP_ENTRY MsgMessage(UINT message) {
    return {message, 0, 0, 0, [](CWnd* target, WPARAM, LPARAM) -> LRESULT {
                (static_cast<AfxHandlerClass<Member>*>(target)->*Member)();
                return 0;
            }};
}

template <auto Member>
constexpr AFX_MSGMAP_ENTRY MsgClose() {
    return MsgMessage<Member>(WM_CLOSE);
}

template <auto Member>
constexpr AFX_MSGMAP_ENTRY MsgDestroy() {
    return MsgMessage<Member>(WM_DESTROY);
}
