#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/pe/PeFile.h"
#include "host/pe/PeImageView.h"

// Resolves an import: the DLL's name as written in the image (compare it
// case-insensitively) and the function's name; returns the address to bind,
// or 0 when the host does not provide it. Imports by ordinal are refused
// before the resolver is asked.
using PeImportResolver = std::function<uintptr_t(std::string_view dll, std::string_view function)>;

// Binds every import of the image through the resolver, writing each address
// into its slot of the import address table.
bool BindPeImports(const PeHeaders& headers, const PeImageView& image, const PeImportResolver& resolve,
                   std::string& error);
