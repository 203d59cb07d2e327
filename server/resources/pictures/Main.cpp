// draw_pictures: draws the server's pictures.
//
//   draw_pictures RESOURCE_DIR BAND_DIR
//
// RESOURCE_DIR receives the bitmaps and icons that Sentrane.rc compiles into the server;
// BAND_DIR the seven bitmap files that the toolbar band loads at run time.

#include "Drawings.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

// One output file: its name within the target directory, its size in pixels and the function that
// draws it.
struct Picture {
    const char* file;
    int width;
    int height;
    std::function<void(Canvas&)> draw;
    // Selects WriteIcon instead of WriteBmp; rows that leave it out are bitmaps.
    bool icon = false;
};

// Each picture gets a canvas of its own, which is gone when the call returns. A failed write is
// reported here, so the caller only has to remember the false.
bool Make(const std::string& dir, const Picture& picture) {
    Canvas canvas(picture.width, picture.height);
    picture.draw(canvas);
    std::string path = dir + "/" + picture.file;
    if (picture.icon ? canvas.WriteIcon(path) : canvas.WriteBmp(path)) {
        return true;
    }
    std::fprintf(stderr, "draw_pictures: cannot write '%s'\n", path.c_str());
    return false;
}

// These helpers bind the arguments, so that each drawing function fits the one-parameter draw
// field. The capture must be by value, since the lambda outlives the call that makes it.
auto Tree(TreeNode node, bool matched) {
    return [=](Canvas& canvas) { DrawTreeImage(canvas, node, matched); };
}
auto StatusPicture(Status status) {
    return [=](Canvas& canvas) { DrawStatus(canvas, status); };
}
auto Button(BandButton button) {
    return [=](Canvas& canvas) { DrawBandButton(canvas, button); };
}

} // namespace

int main(int argc, char** argv) {
    // The program's name and two directories make three. Wrong usage exits with 2, a picture that
    // could not be written with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: draw_pictures RESOURCE_DIR BAND_DIR\n");
        return 2;
    }
    const Picture resources[] = {
        {"folder_closed.bmp", 28, 16, Tree(TreeNode::ClosedFolder, false)},
        {"folder_closed_matched.bmp", 28, 16, Tree(TreeNode::ClosedFolder, true)},
        {"folder_open.bmp", 28, 16, Tree(TreeNode::OpenFolder, false)},
        {"folder_open_matched.bmp", 28, 16, Tree(TreeNode::OpenFolder, true)},
        {"document.bmp", 28, 16, Tree(TreeNode::Document, false)},
        {"document_matched.bmp", 28, 16, Tree(TreeNode::Document, true)},
        {"status_accept.bmp", 32, 32, StatusPicture(Status::Accept)},
        {"status_prompt.bmp", 32, 32, StatusPicture(Status::Prompt)},
        {"status_reject.bmp", 32, 32, StatusPicture(Status::Reject)},
        {"status_unknown.bmp", 32, 32, StatusPicture(Status::Unknown)},
        {"p3p.ico", 32, 32, [](Canvas& canvas) { DrawButtonIcon(canvas, false); }, true},
        {"p3p_hot.ico", 32, 32, [](Canvas& canvas) { DrawButtonIcon(canvas, true); }, true},
    };
    // The four status pictures are drawn a second time here, under the names that the band loads.
    const Picture band[] = {
        {"P3P_logo.bmp", 104, 32, DrawBandLogo},
        {"s_accept.bmp", 32, 32, StatusPicture(Status::Accept)},
        {"s_reject.bmp", 32, 32, StatusPicture(Status::Reject)},
        {"s_unknown.bmp", 32, 32, StatusPicture(Status::Unknown)},
        {"s_prompt.bmp", 32, 32, StatusPicture(Status::Prompt)},
        {"c_view.bmp", 104, 32, Button(BandButton::View)},
        {"c_check.bmp", 104, 32, Button(BandButton::Check)},
    };
    bool ok = true;
    for (const Picture& picture : resources) {
        // Make stands before the && so that it runs even when ok is already false: one failure
        // neither stops the remaining pictures nor gets overwritten by a later success.
        ok = Make(argv[1], picture) && ok;
    }
    for (const Picture& picture : band) {
        ok = Make(argv[2], picture) && ok;
    }
    // Frees cairo's global caches, so that leak checkers don't report them. cairo requires that no
    // object of its own is still in use by then, so this must stay after the last Make.
    cairo_debug_reset_static_data();
    return ok ? 0 : 1;
}
