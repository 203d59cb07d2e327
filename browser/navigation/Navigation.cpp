/*
 * Turns an outcome into a fixed lower-case word; a value outside the enumeration gives "unknown".
 */
#include "browser/navigation/Navigation.h"

const char* OutcomeName(NavigationOutcome outcome) {
    switch (outcome) {
    case NavigationOutcome::Loaded:
        return "loaded";
    case NavigationOutcome::Failed:
        return "failed";
    case NavigationOutcome::Cancelled:
        return "cancelled";
    case NavigationOutcome::Superseded:
        return "superseded";
    }
    return "unknown";
}
