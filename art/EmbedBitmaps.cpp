// embed-bitmaps OUT.cpp DIR
// Writes the NativeBitmaps table of a native gauge module from the painted
// BMP files in DIR, each named after its resource number (0x1000.bmp).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: embed-bitmaps OUT.cpp DIR\n");
        return 2;
    }
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2], error)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() == ".bmp" && path.filename().string().starts_with("0x")) {
            files.push_back(path);
        }
    }
    if (error || files.empty()) {
        std::fprintf(stderr, "embed-bitmaps: no bitmaps in %s\n", argv[2]);
        return 1;
    }
    std::sort(files.begin(), files.end());

    std::string out = "#include \"winshim/NativeBitmaps.h\"\n\nnamespace {\n";
    std::string entries;
    for (size_t i = 0; i < files.size(); ++i) {
        std::ifstream file(files[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "embed-bitmaps: cannot read %s\n", files[i].c_str());
            return 1;
        }
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
        const std::string name = "bitmap" + std::to_string(i + 1);
        out += "const unsigned char " + name + "[] = {";
        for (size_t k = 0; k < bytes.size(); ++k) {
            out += (k % 24 == 0 ? "\n    " : "") + std::to_string(bytes[k]) + ",";
        }
        out += "\n};\n";
        entries += "    {" + files[i].stem().string() + ", " + name + ", sizeof " + name + "},\n";
    }
    out += "}  // namespace\n\nextern \"C\" __attribute__((visibility(\"default\"))) const NativeBitmap "
           "NativeBitmaps[] = {\n" + entries + "    {0, nullptr, 0},\n};\n";
    std::ofstream(argv[1], std::ios::binary) << out;
    return 0;
}
