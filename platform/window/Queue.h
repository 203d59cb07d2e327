#pragma once

// The thread's message queue. Every thread gets its queue at its first call to any of these
// (or at its first window). A queue gives, in this order: messages sent from other threads
// (run at once, inside the call that looks at the queue), posted messages, input, WM_QUIT once
// PostQuitMessage was called, and WM_PAINT for a visible window of the thread that has an
// invalid area, made up only when nothing else is waiting. When a thread ends, its windows go
// (without messages) and whoever waits on a message sent to it gets 0.

#include "platform/window/Messages.h"

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

inline constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

// A null window means every message of the thread; (HWND)-1 only those posted to no window.
// A window selects its own messages and those of its children. Returns 0 for WM_QUIT, -1 for
// a window that is not one of this thread's, else nonzero.
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits until the queue has something to give; runs messages sent meanwhile.
BOOL WaitMessage();

// Fails for a window that does not exist (ERROR_INVALID_WINDOW_HANDLE) or whose thread has
// ended. A null window posts to the calling thread, as PostThreadMessageA does.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Fails with ERROR_INVALID_THREAD_ID for a thread without a queue.
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// On the window's own thread: a direct call of its procedure. From another thread: the call
// waits until the window's thread has run it, and meanwhile runs what is sent to the caller, so
// two threads that send to each other do not lock up. 0 for a window that does not exist.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Only the calling thread's windows; returns what the procedure returns, 0 for a message to no
// window or to a window of another thread.
LRESULT DispatchMessageA(const MSG* msg);
// Posts WM_CHAR (WM_SYSCHAR with Alt) after a key that produced characters, one message per
// byte of their UTF-8 form, as on a multibyte code page. TRUE when it posted.
BOOL TranslateMessage(const MSG* msg);

// The high bit while the key is down, as of the input that the calling thread has taken from its
// queue: a Shift released while a Tab still waits is still down when the Tab is handled.
SHORT GetKeyState(int virtualKey);
