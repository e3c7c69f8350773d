#include "loop/ProcessPool.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace loop {

namespace {

// A result goes up the pipe as its index, its length and its bytes.
struct Frame {
    uint64_t index;
    uint64_t length;
};

bool WriteAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

[[noreturn]] void Worker(int fd, size_t first, size_t count, unsigned jobs,
                         const std::function<std::string(size_t)>& work) {
    int status = 0;
    try {
        for (size_t i = first; i < count && status == 0; i += jobs) {
            const std::string text = work(i);
            const Frame frame{i, text.size()};
            if (!WriteAll(fd, &frame, sizeof frame) || !WriteAll(fd, text.data(), text.size())) {
                status = 1;
            }
        }
    } catch (...) {
        status = 1;
    }
    close(fd);
    _exit(status);
}

struct Child {
    pid_t pid;
    int fd;
    std::string pending;
    bool open = true;
};

// Takes the whole frames off the front of what a child has sent.
void TakeFrames(Child& child, std::vector<std::optional<std::string>>& results, size_t& done) {
    while (child.pending.size() >= sizeof(Frame)) {
        Frame frame;
        std::memcpy(&frame, child.pending.data(), sizeof frame);
        if (child.pending.size() < sizeof frame + frame.length) {
            return;
        }
        if (frame.index < results.size() && !results[frame.index]) {
            results[frame.index] = child.pending.substr(sizeof frame, frame.length);
            ++done;
        }
        child.pending.erase(0, sizeof frame + frame.length);
    }
}

}  // namespace

std::string NumbersText(std::initializer_list<double> numbers) {
    std::string text;
    for (const double n : numbers) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.17g ", n);
        text += figure;
    }
    return text;
}

std::vector<double> NumbersIn(const std::string& text) {
    std::vector<double> numbers;
    const char* at = text.c_str();
    for (;;) {
        char* end = nullptr;
        const double n = std::strtod(at, &end);
        if (end == at) {
            return numbers;
        }
        numbers.push_back(n);
        at = end;
    }
}

unsigned UsableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

std::optional<std::vector<std::string>> RunInProcesses(size_t count, unsigned jobs,
                                                       const std::function<std::string(size_t)>& work,
                                                       const std::function<void(size_t, size_t)>& progress,
                                                       std::string* error) {
    jobs = std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(std::max<size_t>(count, 1))));
    std::vector<Child> children;
    for (unsigned k = 0; k < jobs; ++k) {
        int fds[2];
        if (pipe(fds) != 0) {
            *error = std::string("cannot make a pipe: ") + std::strerror(errno);
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            for (const Child& other : children) {
                close(other.fd);
            }
            Worker(fds[1], k, count, jobs, work);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            *error = std::string("cannot start a worker: ") + std::strerror(errno);
            break;
        }
        children.push_back({pid, fds[0], {}});
    }
    std::vector<std::optional<std::string>> results(count);
    size_t done = 0;
    for (size_t open = children.size(); open > 0;) {
        std::vector<pollfd> watched;
        std::vector<Child*> owners;
        for (Child& child : children) {
            if (child.open) {
                watched.push_back({child.fd, POLLIN, 0});
                owners.push_back(&child);
            }
        }
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = read(watched[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                owners[i]->open = false;
                close(owners[i]->fd);
                --open;
                continue;
            }
            owners[i]->pending.append(buffer, static_cast<size_t>(got));
            const size_t before = done;
            TakeFrames(*owners[i], results, done);
            if (progress && done != before) {
                progress(done, count);
            }
        }
    }
    bool failed = false;
    for (const Child& child : children) {
        int status = 0;
        while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    if (failed || done != count) {
        if (error->empty()) {
            *error = "a worker failed: " + std::to_string(count - done) + " of " + std::to_string(count) +
                     " results missing";
        }
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (std::optional<std::string>& result : results) {
        texts.push_back(std::move(*result));
    }
    return texts;
}

}  // namespace loop
