#pragma once

// The framework's connection helpers: advise a sink at, or unadvise it from, the connection
// point for an interface of a source object, found through the source's connection point
// container.

#include "platform/com/Unknown.h"

// With refCount TRUE the connection holds a reference to the sink, as advising gives it; with
// FALSE that reference is dropped again, so that the connection does not keep the sink alive.
// The cookie is 0 when advising fails.
BOOL AfxConnectionAdvise(LPUNKNOWN source, REFIID iid, LPUNKNOWN sink, BOOL refCount,
                         DWORD* cookie);
// refCount as at advising: with FALSE the reference that the connection gives back is taken
// first.
BOOL AfxConnectionUnadvise(LPUNKNOWN source, REFIID iid, LPUNKNOWN sink, BOOL refCount,
                           DWORD cookie);
