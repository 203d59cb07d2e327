#pragma once

// The content of what a window shows, for its page view: the tree of frames from the window
// down, each HTML page laid out as its elements say (text, links, headings, paragraphs, lists,
// simple blocks, frames and framesets), any other page as its text. Links and backgrounds are
// answered through each document's handle, so that content whose page has been left paints no
// background and follows no link.

#include "browser/navigation/Frames.h"
#include "browser/window/PageContent.h"

#include <functional>

// Told the anchor of a frame's document that a click followed. The frame was one of the tree's
// when the content was made: the receiver finds it among those shown before acting on it.
using LinkFollower = std::function<void(const FrameNode* frame, NodeIndex anchor)>;

PageContent ContentOf(const FrameNode& top, LinkFollower follow);
