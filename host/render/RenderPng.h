#pragma once

#include <string>
#include <vector>

#include "host/PanelHost.h"

// Draws the face as RenderPanel does and writes it as a PNG, each pixel
// magnified scale times. Returns what went wrong, one line each (a bitmap the
// module lacks, a file that cannot be written); empty when all went well.
std::vector<std::string> RenderPng(const PanelHost& host, const std::string& path, int scale = 1);
