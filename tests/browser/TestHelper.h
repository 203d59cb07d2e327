#pragma once

// The test helper-object module (TestHelper.dll) and what the tests share with it: its class, and
// the files through which it reports and takes directions. The module appends one line to the
// log file that SENTRANE_TEST_HELPER_LOG names for everything that happens to its objects, and
// reads the file beside it with the suffix ".do" at each BeforeNavigate2, one direction a line:
//
//     cancel URL           sets the cancel flag for URL
//     navigate URL TARGET  calls the browser's Navigate (TARGET) from inside the event for URL
//     close URL            closes the window from a modal loop inside the event for URL: posts
//                          WM_CLOSE to the browser's window and dispatches the thread's
//                          messages until that has been dispatched; then cancels the navigation
//     ask URL              asks in a message box owned by the browser's window, inside the
//                          event for URL; any answer but OK cancels the navigation
//     ask exec             asks in a message box without an owner, inside the button's Exec
//
// Log lines: "init", "exit" and "unloaded" for the module; "N create t=T", "N site browser t=T",
// "N site shell t=T", "N site null t=T", "N querystatus t=T count=C", "N exec t=T",
// "N answer ID t=T", "N destroy t=T" for object N on thread T; and for each event a sink of object
// N receives "N event DISPID t=T types=VT,..." (declaration order) with the event's values after
// it. At DocumentComplete these end with what the navigating object's document answers through
// the document model: "anchors=N first=HREF" ("anchors=none" without an HTML document) and, for
// the window, "left=E_FAIL" when the anchors of its previous document fail as they should.
//
// The module's second class is a band (kTestBandClass), kTestBandHeight pixels tall, whose
// window has the class kTestBandWindowClass and whose context menu has one item, "&Sample". Its
// log lines: "N band create", "N band site" (with " window" when the site gave a window and
// " focus-site" when it answers IInputObjectSite), "N band site null", "N band info id=I
// mask=M", "N band show S", "N band closedw", "N band menu first=F flags=X", "N band invoke
// offset=O owner=top|other", "N band activate", "N band focus F" (as it reports focus to its
// site), "N band destroy".

#include "platform/com/Guid.h"

inline constexpr CLSID CLSID_TestHelper{
    0x5C0F3A52, 0x8B71, 0x4E2D, {0x9A, 0x64, 0x3D, 0x1E, 0x7B, 0x20, 0xC9, 0xA1}};
inline constexpr const char* kTestHelperClass = "{5C0F3A52-8B71-4E2D-9A64-3D1E7B20C9A1}";
inline constexpr const char* kTestHelperLogVariable = "SENTRANE_TEST_HELPER_LOG";
// The caption of the helper's message boxes.
inline constexpr const char* kTestHelperQuestion = "Helper question";

inline constexpr CLSID CLSID_TestBand{
    0x5C0F3A53, 0x8B71, 0x4E2D, {0x9A, 0x64, 0x3D, 0x1E, 0x7B, 0x20, 0xC9, 0xA1}};
inline constexpr const char* kTestBandClass = "{5C0F3A53-8B71-4E2D-9A64-3D1E7B20C9A1}";
inline constexpr const char* kTestBandWindowClass = "TestBandWindow";
inline constexpr long kTestBandHeight = 40;

// The module's icon resources (fixtures/helper.rc): 32 x 32, red inside a transparent border two
// pixels wide, and the same in blue.
inline constexpr int kTestIcon = 101;
inline constexpr int kTestHotIcon = 102;
