#pragma once

// Which policy reference governs a URL: the store's answer when it has one, else the
// references that a HEAD request's response headers declare.

#include "server/discovery/P3P_Policy.h"

#include <string>

// How the lookup decided, for a caller that explains it.
enum class PolicyLookup {
    Remembered,  // the URL is in the no-policy list
    Stored,      // a stored reference covers it
    NotHttp,     // it is not a URL of plain HTTP, so nothing was asked
    Unreachable, // no final response came
    Undeclared,  // the response declared no reference that covers it
    Declared,    // the response declared one that covers it
};

// Borrowed from the store, or null. With remember, a URL found to have no policy is kept in the
// store's no-policy list, so that it is not asked for again in this process. With how, the way
// the lookup decided is stored there.
CP3P_Policy* FindPagePolicy(const std::string& url, bool remember, PolicyLookup* how = nullptr);
