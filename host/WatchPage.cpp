#include "host/WatchPage.h"

#include <cstdlib>
#include <cstring>

#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <sys/stat.h>
#endif

namespace WatchPage {

namespace {

Page ownPage{.magic = Magic, .budgetMs = 0, .callSerial = 0, .reachedEnd = 0, .actSerial = 0, .loading = 0, .routineIndex = -1, .gauge = {}, .routine = {}, .act = {}};

Page* Attach() {
#if !defined(__EMSCRIPTEN__)
    const char* text = std::getenv(DescriptorVariable);
    if (text == nullptr || *text == '\0') {
        return nullptr;
    }
    char* end = nullptr;
    const long descriptor = std::strtol(text, &end, 10);
    struct stat status {};
    if (*end != '\0' || descriptor < 0 || descriptor > 65535 || fstat(static_cast<int>(descriptor), &status) != 0 ||
        status.st_size < static_cast<off_t>(sizeof(Page))) {
        return nullptr;
    }
    void* mapped = mmap(nullptr, sizeof(Page), PROT_READ | PROT_WRITE, MAP_SHARED, static_cast<int>(descriptor), 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    auto* page = static_cast<Page*>(mapped);
    if (page->magic != Magic) {
        munmap(mapped, sizeof(Page));
        return nullptr;
    }
    return page;
#else
    return nullptr;
#endif
}

Page* attached = nullptr;
Page* own = &ownPage;
bool looked = false;

// Shared with a forked watchdog; the process's own memory where none can be.
Page* OwnPage(uint32_t budgetMs) {
#if !defined(__EMSCRIPTEN__)
    void* mapped = mmap(nullptr, sizeof(Page), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapped != MAP_FAILED) {
        auto* page = static_cast<Page*>(mapped);
        *page = ownPage;
        page->budgetMs = budgetMs;
        return page;
    }
#endif
    (void)budgetMs;
    return &ownPage;
}

Page* Find() {
    if (!looked) {
        looked = true;
        attached = Attach();
        if (attached == nullptr) {
            own = OwnPage(0);
        }
    }
    return attached;
}

}  // namespace

Page* Detail::current = nullptr;

Page& Detail::FindCurrent() {
    Page* page = Find();
    current = page != nullptr ? page : own;
    return *current;
}

bool Supervised() {
    return Find() != nullptr;
}

void Renew() {
    if (Find() == nullptr) {
        own = OwnPage(own->budgetMs);
        Detail::current = own;
    }
}

}  // namespace WatchPage
