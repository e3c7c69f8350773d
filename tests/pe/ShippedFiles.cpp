/*
 * Builds each shipped gauge's path under SHIPPED_DIR and reads the file whole, and collects the
 * gauge's .bmp files from art/<gauge>, keyed by the hexadecimal id in each file name and sorted by
 * id. A file that cannot be opened yields nothing, and an unreadable bitmap yields empty bytes.
 */
#include "tests/pe/ShippedFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::optional<std::vector<unsigned char>> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string ShippedPath(const ShippedFile& file) {
    return std::string(SHIPPED_DIR) + "/" + file.gauge + ".gau";
}

std::optional<std::vector<unsigned char>> ReadShippedFile(const ShippedFile& file) {
    return ReadBytes(ShippedPath(file));
}

std::vector<std::pair<uint32_t, std::vector<unsigned char>>> PaintedBitmaps(const ShippedFile& file) {
    std::vector<std::pair<uint32_t, std::vector<unsigned char>>> bitmaps;
    const std::filesystem::path folder = std::filesystem::path(SHIPPED_DIR) / "art" / file.gauge;
    std::error_code ignored;
    // A missing art folder only sets the ignored error code, so the loop runs zero times and the
    // list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.path().extension() == ".bmp") {
            // A stem such as 1000 gives id 0x1000.
            const uint32_t id = static_cast<uint32_t>(std::stoul(entry.path().stem().string(), nullptr, 16));
            bitmaps.emplace_back(id, ReadBytes(entry.path()).value_or(std::vector<unsigned char>{}));
        }
    }
    std::sort(bitmaps.begin(), bitmaps.end());
    return bitmaps;
}
