#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

// A file written whole or not at all: the bytes go to a temporary name beside
// the target, and only once every write, the flush and the close have
// succeeded is it renamed over the target. Dropped before Commit, or after a
// failed one, the temporary goes and the target is left as it was. Errors
// name the path and the system's reason.
class WholeFile {
public:
    explicit WholeFile(std::string target);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Refuses a target that is a folder or a special file, or whose folder
    // takes no new file; so a caller can know before the work that the
    // result will have a place.
    bool Open(std::string* error);
    std::FILE* Stream() const { return stream; }
    bool Commit(std::string* error);

private:
    void Discard();

    std::string target;
    std::string temporary;
    std::FILE* stream = nullptr;
};

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string* error);

// A file a user handed over, read whole: a regular file only (a folder, a
// FIFO or a device is refused before it can hang or grow), of at most limit
// bytes. False with one line naming the path and the reason.
bool ReadWholeFile(const std::string& path, size_t limit, std::vector<unsigned char>& bytes, std::string* error);
