#pragma once

// Where the installed browser driver keeps its data files.

#include <string>

// The directory of the server file that the driver's class is registered with, ending with a
// separator; empty when the class is not registered.
std::string RegisteredServerDirectory();
