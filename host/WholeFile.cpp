#include "host/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

bool Fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

bool FailWithReason(std::string* error, const std::string& path, int number) {
    return Fail(error, "cannot write " + path + ": " + std::strerror(number));
}

// mkstemp makes its file private; the result gets what a plain create would.
mode_t CreationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

WholeFile::WholeFile(std::string target) : target(std::move(target)) {}

WholeFile::~WholeFile() {
    Discard();
}

bool WholeFile::Open(std::string* error) {
    Discard();
    struct stat status {};
    if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return Fail(error, "cannot write " + target + ": " +
                               (S_ISDIR(status.st_mode) ? "it is a directory" : "it is not a regular file"));
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) {
        return Fail(error, "cannot write " + target + ": it names a directory");
    }
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        return FailWithReason(error, target, errno);
    }
    temporary = pattern;
    if (fchmod(descriptor, CreationMode()) != 0 || (stream = fdopen(descriptor, "wb")) == nullptr) {
        const int number = errno;
        close(descriptor);
        Discard();
        return FailWithReason(error, target, number);
    }
    return true;
}

bool WholeFile::Commit(std::string* error) {
    if (stream == nullptr) {
        return Fail(error, "cannot write " + target + ": it was not opened");
    }
    // A failed write leaves its reason in errno, and nothing since has run.
    const int writeReason = errno;
    const bool streamFailed = std::ferror(stream) != 0;
    errno = 0;
    const bool wrote = !streamFailed && std::fflush(stream) == 0;
    int number = streamFailed ? writeReason : errno;
    std::FILE* const closing = std::exchange(stream, nullptr);
    const bool closed = std::fclose(closing) == 0;
    if (wrote && !closed) {
        number = errno;
    }
    if (!wrote || !closed) {
        Discard();
        return FailWithReason(error, target, number != 0 ? number : EIO);
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        number = errno;
        Discard();
        return FailWithReason(error, target, number);
    }
    temporary.clear();
    return true;
}

void WholeFile::Discard() {
    if (stream != nullptr) {
        std::fclose(std::exchange(stream, nullptr));
    }
    if (!temporary.empty()) {
        std::remove(temporary.c_str());
        temporary.clear();
    }
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
    WholeFile file(path);
    if (!file.Open(error)) {
        return false;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file.Stream());
    return file.Commit(error);
}
