/*
 * Gives the header's inline counter a caller compiled inside the library.
 */
#include "tests/platform/module/LoaderSupport.h"

int LoaderSupportCalls() {
    return LoaderSupportUses();
}
