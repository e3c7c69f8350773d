#pragma once

#include <string>

#include "confine/FilePlan.h"

// Confines the process's file system access to the plan and forbids TCP
// binds and connections, with what the kernel's Landlock offers. Empty when
// done; otherwise what it could not do, for one line.
std::string ApplyLandlock(const FilePlan& plan);
