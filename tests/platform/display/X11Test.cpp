/*
 * Drives a separate program on a private X server and checks both what the program prints and what
 * the screen shows. Each test starts the program, reads its layout up to "ready", sends input at
 * the reported coordinates and compares the following output lines in order. That order carries
 * much of the proof: an unexpected reaction would print a line where another is expected. The
 * fixture skips the tests when no server could be started.
 */
#include "platform/window/Dialog.h"
#include "tests/platform/display/X11Fixture.h"
#include "tests/platform/display/fixtures/x11_ids.h"
#include "tests/support/Guard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <thread>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};

// What the program said about its windows and controls before "ready".
struct Layout {
    std::map<std::string, Rect> windows; // by title
    std::map<int, Rect> controls;
    std::string screen;
};

// Leaves the stream just after the fourth number, so a title can still be read from it.
Rect ReadRect(std::istringstream& in) {
    Rect r;
    in >> r.left >> r.top >> r.right >> r.bottom;
    return r;
}

// Stops after consuming "ready", so the next Line() is the first reaction to input. It also stops
// when the output ends, returning what was gathered so far.
Layout ReadLayout(XClient& client) {
    Layout layout;
    while (std::optional<std::string> line = client.Line()) {
        std::istringstream in(*line);
        std::string word;
        in >> word;
        if (word == "ready") {
            break;
        }
        if (word == "screen") {
            // Seven characters are "screen " itself, so "screen 1280 800 1" leaves "1280 800 1".
            layout.screen = line->substr(7);
        } else if (word == "window") {
            Rect r = ReadRect(in);
            std::string title;
            // Takes the rest of the line, because a title may contain spaces. "window 60 60 620
            // 460 Owner" is stored under "Owner".
            std::getline(in >> std::ws, title);
            layout.windows[title] = r;
        } else if (word == "control") {
            int id = 0;
            in >> id;
            layout.controls[id] = ReadRect(in);
        }
    }
    return layout;
}

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (m_server.Name().empty()) {
            GTEST_SKIP() << "Xvfb is not installed or did not start (scripts/lib.sh installs it)";
        }
    }

    // Members are built in this order and destroyed in reverse, so the guard exists while the
    // server starts and while it is shut down. An XClient local to a test is gone before the
    // server is.
    Guard m_guard{60};
    XServer m_server{kScreenWidth, kScreenHeight};
    TempDir m_dir;
};

TEST_F(X11Test, AWindowIsAnXWindowWithItsTitlePlaceSizeAndPicture) {
    std::string snapshot = m_dir.File("dialog.png");
    XClient app(m_server, X11_APP, {"dialog", snapshot});
    Layout layout = ReadLayout(app);
    EXPECT_EQ(layout.screen,
              std::to_string(kScreenWidth) + " " + std::to_string(kScreenHeight) + " 1")
        << "the window system's screen is the X screen";
    // Checked before the lookup below, because operator[] would quietly add an empty Rect for a
    // missing title.
    ASSERT_EQ(layout.windows.count("Proceed — or not?"), 1U);
    Rect placed = layout.windows["Proceed — or not?"];

    XWindow window = m_server.WaitForWindow("Proceed — or not?");
    std::vector<int> geometry = m_server.Geometry(window);
    EXPECT_EQ(geometry, (std::vector<int>{placed.left, placed.top, placed.right, placed.bottom}));

    ScreenArea png = ReadPng(snapshot);
    ASSERT_FALSE(png.pixels.empty());
    EXPECT_EQ(png.width, placed.right - placed.left);
    EXPECT_EQ(png.height, placed.bottom - placed.top);
    // The screen shows what the snapshot shows: the frame, the caption, a button's face, the
    // dialog's background. The driver paints after mapping, so wait for the caption first.
    int frame = GetSystemMetrics(SM_CXDLGFRAME);
    // Controls are reported in screen coordinates, while the samples are relative to the dialog's
    // corner, hence the subtraction of placed.left and placed.top.
    Rect button = layout.controls[IDCANCEL];
    struct Sample {
        const char* what;
        int x, y;
    } samples[] = {
        {"the frame's outer edge", 0, 30},
        {"the caption", frame + 2, frame + 2},
        {"the caption's right end", placed.right - placed.left - frame - 30, frame + 3},
        {"a button's face", button.left - placed.left + 3, button.CentreY() - placed.top},
        {"the dialog's background", 4, placed.bottom - placed.top - frame - 2},
    };
    // samples[1] has to remain the caption, since the wait below depends on it.
    unsigned long caption = png.At(samples[1].x, samples[1].y);
    while (m_server.Pixel(placed.left + samples[1].x, placed.top + samples[1].y) != caption) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(m_server.Pixel(placed.left + s.x, placed.top + s.y), png.At(s.x, s.y));
    }
    m_server.RequestClose(window);
    // LineStarting passes over the command, text and checked lines that Cancel prints first.
    EXPECT_EQ(app.LineStarting("ended"), "ended 2") << "the close box is Cancel";
    EXPECT_EQ(app.Wait(), 0);
}

TEST_F(X11Test, ClicksAndKeysReachTheDialog) {
    XClient app(m_server, X11_APP, {"dialog", m_dir.File("dialog.png")});
    Layout layout = ReadLayout(app);
    m_server.WaitForWindow("Proceed — or not?");
    Rect proceed = layout.controls[IDC_PROCEED];
    Rect name = layout.controls[IDC_NAME];

    m_server.Click(proceed.CentreX(), proceed.CentreY());
    EXPECT_EQ(app.Line(), "command 11");
    m_server.Click(name.CentreX(), name.CentreY());
    // Typing prints nothing, since the program reports only BN_CLICKED notifications. The next
    // line therefore belongs to Return.
    m_server.Type("Hi there");
    m_server.Key("Return"); // the default button
    EXPECT_EQ(app.Line(), "command 11");
    m_server.Key("Tab", {"Shift_L"}); // back from the field, round to the check box
    // Space toggles the check box, which is why "checked 1" is expected at the end.
    m_server.Key("space");
    EXPECT_EQ(app.Line(), "command 12");
    m_server.Key("p", {"Alt_L"});
    EXPECT_EQ(app.Line(), "command 11");
    m_server.Key("Tab");
    m_server.Key("Escape");
    // Cancel prints its command, then the field's text and the check state, and only after the
    // dialog has closed the "ended" line.
    EXPECT_EQ(app.Line(), "command 2");
    EXPECT_EQ(app.Line(), "text Hi there");
    EXPECT_EQ(app.Line(), "checked 1");
    EXPECT_EQ(app.Line(), "ended 2");
    EXPECT_EQ(app.Wait(), 0);
}

TEST_F(X11Test, AWindowDisabledUnderADialogIgnoresClicksAndItsCloseBox) {
    XClient app(m_server, X11_APP, {"owned"});
    Layout layout = ReadLayout(app);
    XWindow owner = m_server.WaitForWindow("Owner");
    XWindow dialog = m_server.WaitForWindow("Proceed — or not?");
    Rect ownerRect = layout.windows["Owner"];
    Rect dialogRect = layout.windows["Proceed — or not?"];
    // The click goes 20 pixels above the owner's bottom edge, so the dialog must end higher. With
    // an owner from 60, 60 to 620, 460 the point is 100, 440 and the dialog must end above 420.
    ASSERT_LT(dialogRect.bottom, ownerRect.bottom - 40) << "a part of the owner to click";
    int x = ownerRect.left + 40;
    int y = ownerRect.bottom - 20;

    // Each ignored input comes before one that is answered, so had it arrived, its line would
    // come first.
    m_server.Click(x, y);
    m_server.RequestClose(owner);
    m_server.RequestClose(dialog);
    EXPECT_EQ(app.Line(), "command 2");
    EXPECT_EQ(app.LineStarting("ended"), "ended 2");
    EXPECT_EQ(app.Line(), "owner enabled 1");
    // The same point is clicked again now that the owner is enabled. The answer shows that the
    // first click was ignored because of the disabling, not because it missed the window.
    m_server.Click(x, y);
    EXPECT_EQ(app.Line(), "owner click");
    m_server.RequestClose(owner);
    EXPECT_EQ(app.Line(), "owner closed");
    EXPECT_EQ(app.Wait(), 0);
}

// The program draws into it and destroys it later: errors that must not end the program.
TEST_F(X11Test, AnXWindowDestroyedBehindTheProgramsBackEndsNothing) {
    XClient app(m_server, X11_APP, {"owned"});
    Layout layout = ReadLayout(app);
    XWindow owner = m_server.WaitForWindow("Owner");
    m_server.Destroy(m_server.WaitForWindow("Proceed — or not?"));
    // The window system still has the dialog there, so clicks on its place reach it.
    Rect proceed = layout.controls[IDC_PROCEED];
    // Both rectangles were reported before the X window was destroyed and still serve as click
    // targets.
    Rect cancel = layout.controls[IDCANCEL];
    m_server.Click(proceed.CentreX(), proceed.CentreY());
    EXPECT_EQ(app.Line(), "command 11");
    m_server.Click(cancel.CentreX(), cancel.CentreY());
    EXPECT_EQ(app.Line(), "command 2");
    // Shows that the modal loop ended and gave the owner back, although the dialog's X window was
    // already gone.
    EXPECT_EQ(app.LineStarting("owner enabled"), "owner enabled 1");
    m_server.RequestClose(owner);
    EXPECT_EQ(app.Line(), "owner closed");
    // Status 0 means the program left through its own message loop, not through an X error.
    EXPECT_EQ(app.Wait(), 0);
}

} // namespace
