// embed-bitmaps OUT.cpp ID FILE [ID FILE ...]
// Writes the NativeBitmaps table of a native gauge module from painted BMP files.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: embed-bitmaps OUT.cpp ID FILE [ID FILE ...]\n");
        return 2;
    }
    std::string out = "#include \"winshim/NativeBitmaps.h\"\n\nnamespace {\n";
    std::string entries;
    for (int i = 2; i < argc; i += 2) {
        std::ifstream file(argv[i + 1], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "embed-bitmaps: cannot read %s\n", argv[i + 1]);
            return 1;
        }
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
        std::string name = "bitmap" + std::to_string(i / 2);
        out += "const unsigned char " + name + "[] = {";
        for (size_t k = 0; k < bytes.size(); ++k) {
            out += (k % 24 == 0 ? "\n    " : "") + std::to_string(bytes[k]) + ",";
        }
        out += "\n};\n";
        entries += "    {" + std::string(argv[i]) + ", " + name + ", sizeof " + name + "},\n";
    }
    out += "}  // namespace\n\nextern \"C\" __attribute__((visibility(\"default\"))) const NativeBitmap "
           "NativeBitmaps[] = {\n" + entries + "    {0, nullptr, 0},\n};\n";
    std::ofstream(argv[1], std::ios::binary) << out;
    return 0;
}
