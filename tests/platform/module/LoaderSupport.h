#pragma once

// A static library of the loader's test module. Its inline function's static is the kind of
// object that g++ would make a unique symbol, which would keep the module loaded.

inline int LoaderSupportUses() {
    static int uses = 0;
    return ++uses;
}

int LoaderSupportCalls();
