#pragma once

// The window procedures of the control classes, which Register.cpp registers once per process.

#include "platform/window/Window.h"

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TreeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PopupMenuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
