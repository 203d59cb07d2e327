#pragma once

// The content of a page shown as text: the body of a text page as its lines, and for a page of
// another type a sentence that says what it is.

#include "browser/navigation/Navigation.h"
#include "browser/window/PageContent.h"

PageContent PlainPageContent(const Page& page);
