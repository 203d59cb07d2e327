#pragma once

// The window system's shared state: windows, classes and every thread's queue, under one lock.
// The lock is never held while a window procedure runs: take what is needed under it, let it
// go, then call.

#include "platform/gdi/Surface.h"
#include "platform/window/Queue.h"
#include "platform/window/Window.h"

#include <bitset>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    int windows = 0;
};

struct Window {
    HWND handle = nullptr;
    DWORD thread = 0;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;      // child windows
    HWND owner = nullptr;       // top-level windows
    std::vector<HWND> children; // z-order, top first
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::string text;
    RECT rect{}; // in the parent's client coordinates; on the screen for top-level windows
    RECT update{};
    bool erase = false;
    bool frameDirty = true;
    bool destroying = false;
    bool child = false;               // fixed at creation, so it may be read without the lock
    std::shared_ptr<Surface> surface; // top-level windows: the whole window's image

    bool IsChild() const { return child; }
};

// A message sent from another thread, or a function to run on the window's thread.
struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<LRESULT()> call;
    LRESULT result = 0;
    bool done = false;
    struct ThreadQueue* sender = nullptr;
};

using KeyStates = std::bitset<256>;

struct InputEvent {
    enum class Kind { Mouse, Key, Close } kind = Kind::Mouse;
    UINT message = 0; // mouse message, or WM_KEYDOWN / WM_KEYUP
    POINT point{};
    UINT key = 0;
    std::string text;
    HWND window = nullptr; // the top-level window a close request is for
    KeyStates keys;        // every key and button as this event leaves them
    DWORD time = 0;
    std::optional<MSG> cooked; // the message it became, once taken by the thread
};

struct ThreadQueue {
    explicit ThreadQueue(DWORD id) : thread(id) {}
    DWORD thread;
    std::condition_variable wake;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    bool cooking = false;
    bool waiting = false; // blocked for want of anything to take
    bool quit = false;
    int quitCode = 0;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND closeArmed = nullptr; // window whose close box the left button went down on
    MSG lastKey{};
    std::string lastKeyText;
    KeyStates keys; // as of the input the thread took last, which is what GetKeyState tells
};

struct WindowSystem {
    std::mutex lock;
    std::map<std::uintptr_t, std::shared_ptr<Window>> windows;
    std::uintptr_t nextHandle = 0x10000;
    std::vector<HWND> topLevels; // z-order, top first
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    HWND foreground = nullptr;
    HWND capture = nullptr;
    KeyStates keys; // as the latest input left them
    int defaultPlacements = 0;
};

WindowSystem& System();
// The calling thread's queue, made at first use. Must not be called with the lock held.
ThreadQueue& MyQueue();
DWORD NowMilliseconds();

// Under the lock.
std::shared_ptr<Window> FindLocked(HWND window);
std::vector<HWND>& SiblingsLocked(const Window& window);
HWND TopLevelLocked(HWND window);
bool InSubtreeLocked(HWND root, HWND window);
bool VisibleLocked(HWND window);
void WakeLocked(DWORD thread);
// A class by name or atom: the module's own, else a global one.
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name, HINSTANCE instance);
// Takes the window out of the table, its siblings and every thread's state.
void RemoveWindowLocked(Window& window);

// Locks.
std::shared_ptr<Window> Find(HWND window);
bool IsOwnThread(HWND window);

// The default processing of the text messages.
LRESULT DefaultSetText(HWND window, LPCSTR text);
LRESULT DefaultGetText(HWND window, WPARAM size, LPARAM buffer);
LRESULT DefaultGetTextLength(HWND window);

// Runs the window's procedure on the calling thread, which must be the window's thread.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs call on the window's thread: at once on that thread, else as a sent message. 0 when the
// window or its thread is gone.
LRESULT RunOnWindowThread(HWND window, std::function<LRESULT()> call);
