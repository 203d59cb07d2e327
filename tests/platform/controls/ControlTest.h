#pragma once

// The controls' test fixture: a parent window that records, as short texts, every notification
// its controls send, with handlers that may react to them; controls made and driven through
// the one input path at points of their own client areas.

#include "platform/controls/CommCtrl.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Font.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

class ControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A child of the parent, with the dialog font.
    HWND Make(LPCSTR className, LPCSTR text, DWORD style, RECT r, int id,
              HINSTANCE instance = nullptr, DWORD exStyle = 0);
    // The notifications recorded since the last call, as "BN_CLICKED 7" and the like; a
    // menu's command is "menu 7".
    std::vector<std::string> Take();
    // Runs when the parent receives the notification code from a control.
    void On(UINT code, std::function<void()> handler);
    // Runs when the parent receives the message (one of WM_APP and above).
    void OnMessage(UINT message, std::function<void()> handler);
    // What the parent answers to a WM_NOTIFY with the code (0 until set).
    void Answer(UINT code, LRESULT answer);

public:
    static void Pump();
    // Writes the window's snapshot as a PNG; SENTRANE_SNAPSHOT_DIR keeps a copy for a person to
    // look at.
    void WriteSnapshot(HWND window, const std::string& name);

protected:
    static POINT At(HWND control, int x, int y);
    static void Click(HWND control, int x, int y);
    static void Press(UINT key, std::string_view text = {});

    HWND m_parent = nullptr;
    HFONT m_font = nullptr;
    TempDir m_dir;
};

// The pixel of the window's image at a point of its client area, after painting.
COLORREF Pixel(HWND window, int x, int y);

// The item handles of a tree, named by their item data in the notes.
HTREEITEM InsertItem(HWND tree, HTREEITEM parent, LPCSTR text, LPARAM param,
                     HTREEITEM after = TVI_LAST);
