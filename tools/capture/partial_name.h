#pragma once
// The name an output is written under until it is complete, ".NAME.partial-PID"
// beside NAME, and the PID read back from such a name that a killed run left.
#include <string>

std::string partialName(const std::string& base, unsigned long pid);
// True for a partial name whose PID is all digits and not 0; gives the PID.
bool partialPid(const char* name, unsigned long& pid);
