#pragma once

#include <cstdint>
#include <string_view>

// The Windows functions a shipped gauge may import, served by our stand-in
// (winshim): the address to bind for DLL!function, or 0 when the host has no
// such function. DLL names compare without regard to case, as on Windows.
uintptr_t WindowsImport(std::string_view dll, std::string_view function);
