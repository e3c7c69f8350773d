// On 32 bits, folders and files of 64-bit inode numbers and sizes read
// only through the large-file calls.
#define _FILE_OFFSET_BITS 64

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

bool ReadWholeFile(const std::string& path, size_t limit, std::vector<unsigned char>& bytes, std::string* error) {
    bytes.clear();
    const auto refuse = [&](const std::string& reason) { return Fail(error, "cannot read " + path + ": " + reason); };
    // Not blocking, so that opening a FIFO does not wait for a writer.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return refuse(std::strerror(errno));
    }
    struct stat status {};
    std::string reason;
    if (fstat(descriptor, &status) != 0) {
        reason = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        reason = "it is a folder, not a file";
    } else if (!S_ISREG(status.st_mode)) {
        reason = "it is not a regular file";
    } else if (static_cast<uintmax_t>(status.st_size) > limit) {
        reason = "it is " + std::to_string(status.st_size) + " bytes, more than the " + std::to_string(limit) +
                 " taken";
    }
    if (reason.empty()) {
        // One byte more than its size shows a file that grew while it was read.
        bytes.resize(static_cast<size_t>(status.st_size) + 1);
        size_t filled = 0;
        while (filled < bytes.size()) {
            const ssize_t got = read(descriptor, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                reason = std::strerror(errno);
                break;
            }
            if (got == 0) {
                break;
            }
            filled += static_cast<size_t>(got);
        }
        if (reason.empty() && filled > static_cast<size_t>(status.st_size)) {
            reason = "it grew while it was read";
        }
        bytes.resize(filled);
    }
    close(descriptor);
    if (!reason.empty()) {
        bytes.clear();
        return refuse(reason);
    }
    return true;
}
