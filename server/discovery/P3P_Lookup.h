#pragma once

// Which policy reference governs a URL: the store's answer when it has one, else the
// references that a HEAD request's response headers declare.

#include "server/discovery/P3P_Policy.h"

#include <string>

// Borrowed from the store, or null. With remember, a URL found to have no policy is kept in the
// store's no-policy list, so that it is not asked for again in this process.
CP3P_Policy* FindPagePolicy(const std::string& url, bool remember);
