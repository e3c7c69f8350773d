#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "winshim/ShimControl.h"
#include "winshim/ShimState.h"

// Named file mappings backed by the paging file: each object is a memfd, and
// every view an mmap of it, so views at different addresses share the bytes.
// Every create or open hands out a handle of its own, as Windows does, so
// that the host can count what a gauge left open. An object goes when its
// last handle and view do, as on Windows, or when the host drops them all;
// their sizes are capped, each and together. WebAssembly maps no memory:
// there each object is one zeroed buffer, and every view of it that buffer.

namespace {

constexpr DWORD ErrorAccessDenied = 5;
constexpr DWORD ErrorInvalidHandle = 6;
constexpr DWORD ErrorNotEnoughMemory = 8;
constexpr DWORD ErrorInvalidParameter = 87;
constexpr DWORD ErrorInvalidAddress = 487;
constexpr DWORD ErrorMappedAlignment = 1132;
constexpr uint64_t AllocationGranularity = 0x10000;
constexpr DWORD FileMapCopy = 0x1;
constexpr DWORD FileMapWrite = 0x2;

struct MappingObject {
    std::string name;  // empty when unnamed
    int fd;
    size_t size;
    void* bytes = nullptr;  // WebAssembly's one buffer
    // What holds it: open handles, the gauges' views, the host's view.
    int handles = 0;
    int views = 0;
    bool hostView = false;
};

struct MappingHandle {
    MappingObject* object;
    bool open;
};

struct View {
    MappingObject* object;
    size_t length;
    bool writable;
};

struct MappingState {
    std::map<std::string, MappingObject*> named;
    // Handles and objects are never freed: a handle a gauge kept after the
    // host dropped the mappings stays a valid pointer that we then refuse.
    // Dropped objects are kept here, so that they stay reachable.
    std::set<const MappingObject*> liveObjects;
    std::vector<const MappingObject*> droppedObjects;
    // Handle n is the value 4n; a closed handle's slot is handed out again,
    // as Windows reuses handle values.
    std::vector<MappingHandle> handles;
    std::map<const void*, View> views;
    std::map<std::string, std::pair<void*, size_t>> hostViews;
    uint64_t liveBytes = 0;
    std::optional<DWORD> failNextMapping;
    bool failNextView = false;
};

// Never destroyed: the objects it keeps stay reachable to the end of the
// process, however late a module still holds a view.
MappingState& State() {
    static MappingState* const state = new MappingState;
    return *state;
}

size_t PageRounded(uint64_t bytes) {
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    return static_cast<size_t>((bytes + page - 1) / page * page);
}

MappingObject* NewObject(const std::string& name, size_t size) {
#if defined(__EMSCRIPTEN__)
    void* bytes = std::calloc(size, 1);
    if (bytes == nullptr) {
        return nullptr;
    }
    auto* object = new MappingObject{name, -1, size, bytes};
#else
    const int fd = memfd_create(("winshim:" + name).c_str(), MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    // A fresh memfd reads as zeros, as a new paging-file mapping does.
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        return nullptr;
    }
    auto* object = new MappingObject{name, fd, size};
#endif
    State().liveObjects.insert(object);
    State().liveBytes += size;
    if (!name.empty()) {
        State().named[name] = object;
    }
    return object;
}

void* MapObject(const MappingObject& object, size_t offset, size_t length, bool write, bool copy) {
#if defined(__EMSCRIPTEN__)
    (void)length, (void)write, (void)copy;
    return static_cast<char*>(object.bytes) + offset;
#else
    const int protection = write ? PROT_READ | PROT_WRITE : PROT_READ;
    void* address = mmap(nullptr, length, protection, copy ? MAP_PRIVATE : MAP_SHARED, object.fd,
                         static_cast<off_t>(offset));
    return address == MAP_FAILED ? nullptr : address;
#endif
}

constexpr uintptr_t HandleStep = 4;

// An object nothing holds any more goes, as on Windows.
void ReleaseIfUnheld(MappingObject* object) {
    MappingState& state = State();
    if (object->handles > 0 || object->views > 0 || object->hostView || !state.liveObjects.contains(object)) {
        return;
    }
#if defined(__EMSCRIPTEN__)
    std::free(object->bytes);
#else
    close(object->fd);
#endif
    if (auto found = state.named.find(object->name); found != state.named.end() && found->second == object) {
        state.named.erase(found);
    }
    state.liveObjects.erase(object);
    state.liveBytes -= object->size;
    delete object;
}

HANDLE NewHandle(MappingObject* object) {
    std::vector<MappingHandle>& handles = State().handles;
    size_t slot = 0;
    while (slot < handles.size() && handles[slot].open) {
        ++slot;
    }
    if (slot == handles.size()) {
        handles.push_back({});
    }
    handles[slot] = {object, true};
    ++object->handles;
    return reinterpret_cast<HANDLE>((slot + 1) * HandleStep);
}

// The open handle slot a handle value names, or null.
MappingHandle* HandleOf(HANDLE handle) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    std::vector<MappingHandle>& handles = State().handles;
    if (value == 0 || value % HandleStep != 0 || value / HandleStep > handles.size()) {
        return nullptr;
    }
    MappingHandle& slot = handles[value / HandleStep - 1];
    return slot.open ? &slot : nullptr;
}

// The object behind an open handle, or null.
MappingObject* ObjectOf(HANDLE handle) {
    const MappingHandle* mapping = HandleOf(handle);
    if (mapping == nullptr || !State().liveObjects.contains(mapping->object)) {
        return nullptr;
    }
    return mapping->object;
}

void* Fail(DWORD error) {
    WinShim::Detail::SetLastErrorValue(error);
    return nullptr;
}

}  // namespace

extern "C" HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD,
                                            DWORD maximumSizeHigh, DWORD maximumSizeLow,
                                            LPCSTR name) {
    MappingState& state = State();
    if (state.failNextMapping) {
        const DWORD error = *state.failNextMapping;
        state.failNextMapping.reset();
        return Fail(error);
    }
    if (file != INVALID_HANDLE_VALUE) {
        return Fail(ErrorInvalidHandle);  // only paging-file mappings are modelled
    }
    const std::string objectName = name != nullptr ? name : "";
    if (!objectName.empty()) {
        if (auto found = state.named.find(objectName); found != state.named.end()) {
            WinShim::Detail::SetLastErrorValue(ERROR_ALREADY_EXISTS);
            return NewHandle(found->second);
        }
    }
    const uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    if (size == 0) {
        return Fail(ErrorInvalidParameter);
    }
    if (size > WinShim::LargestMapping || PageRounded(size) > WinShim::MostMappingBytes - state.liveBytes) {
        WinShim::Detail::Refuse("CreateFileMappingA",
                                "asked for " + std::to_string(size) + " bytes, with " +
                                    std::to_string(state.liveBytes) + " mapped already, beyond the " +
                                    std::to_string(WinShim::MostMappingBytes >> 20) + " MB of mappings a process gets",
                                ErrorNotEnoughMemory);
        return nullptr;
    }
    MappingObject* object = NewObject(objectName, PageRounded(size));
    if (object == nullptr) {
        return Fail(ErrorNotEnoughMemory);
    }
    WinShim::Detail::SetLastErrorValue(0);
    return NewHandle(object);
}

extern "C" LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh,
                                       DWORD offsetLow, SIZE_T bytes) {
    MappingState& state = State();
    if (state.failNextView) {
        state.failNextView = false;
        return Fail(ErrorNotEnoughMemory);
    }
    MappingObject* object = ObjectOf(mapping);
    if (object == nullptr) {
        return Fail(ErrorInvalidHandle);
    }
    const uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
    if (offset % AllocationGranularity != 0) {
        return Fail(ErrorMappedAlignment);
    }
    if (offset >= object->size) {
        return Fail(ErrorAccessDenied);
    }
    const size_t length = bytes == 0 ? object->size - offset : bytes;
    if (length > object->size - offset) {
        return Fail(ErrorAccessDenied);
    }
    const bool copy = desiredAccess == FileMapCopy;
    const bool writable = copy || (desiredAccess & FileMapWrite) != 0;
    void* address = MapObject(*object, offset, length, writable, copy);
    if (address == nullptr) {
        return Fail(ErrorNotEnoughMemory);
    }
    state.views[address] = {object, length, writable};
    ++object->views;
    return address;
}

extern "C" BOOL WINAPI UnmapViewOfFile(LPCVOID address) {
    MappingState& state = State();
    auto found = state.views.find(address);
    if (found == state.views.end()) {
        WinShim::Detail::SetLastErrorValue(ErrorInvalidAddress);
        return FALSE;
    }
#if !defined(__EMSCRIPTEN__)
    munmap(const_cast<void*>(address), found->second.length);
#endif
    MappingObject* object = found->second.object;
    state.views.erase(found);
    --object->views;
    ReleaseIfUnheld(object);
    return TRUE;
}

extern "C" BOOL WINAPI CloseHandle(HANDLE handle) {
    MappingHandle* mapping = HandleOf(handle);
    if (mapping == nullptr) {
        WinShim::Detail::SetLastErrorValue(ErrorInvalidHandle);
        return FALSE;
    }
    mapping->open = false;
    --mapping->object->handles;
    ReleaseIfUnheld(mapping->object);
    return TRUE;
}

namespace WinShim {

bool Detail::InWritableView(const void* address, size_t size) {
    const std::map<const void*, View>& views = State().views;
    auto after = views.upper_bound(address);
    if (after == views.begin()) {
        return false;
    }
    const auto& [begin, view] = *std::prev(after);
    const size_t offset = static_cast<size_t>(static_cast<const char*>(address) - static_cast<const char*>(begin));
    return view.writable && offset <= view.length && size <= view.length - offset;
}

int OpenMappingHandleCount(const std::string& name) {
    int count = 0;
    for (const MappingHandle& handle : State().handles) {
        count += handle.open && handle.object->name == name && State().liveObjects.contains(handle.object) ? 1 : 0;
    }
    return count;
}

void FailNextMapping(DWORD error) {
    State().failNextMapping = error;
}

void FailNextView() {
    State().failNextView = true;
}

int LiveViewCount(const std::string& name) {
    int count = 0;
    for (const auto& [address, view] : State().views) {
        count += view.object->name == name ? 1 : 0;
    }
    return count;
}

int LiveViewCount() {
    return static_cast<int>(State().views.size());
}

void* HostView(const std::string& name, size_t bytes, bool create) {
    MappingState& state = State();
    if (auto held = state.hostViews.find(name); held != state.hostViews.end()) {
        return held->second.second >= bytes ? held->second.first : nullptr;
    }
    MappingObject* object = nullptr;
    if (auto found = state.named.find(name); found != state.named.end()) {
        object = found->second;
    } else if (create && !name.empty() && bytes > 0) {
        object = NewObject(name, PageRounded(bytes));
    }
    if (object == nullptr || object->size < bytes) {
        return nullptr;
    }
    void* address = MapObject(*object, 0, object->size, true, false);
    if (address != nullptr) {
        state.hostViews[name] = {address, object->size};
        object->hostView = true;
    }
    return address;
}

// Dropping forgets the objects and the gauges' views without unmapping those
// views: a module still holding one keeps valid memory. The host's own views
// are unmapped.
void Detail::ResetMappings(bool dropMappings) {
    MappingState& state = State();
    state.failNextMapping.reset();
    state.failNextView = false;
    if (!dropMappings) {
        return;
    }
#if !defined(__EMSCRIPTEN__)
    for (auto& [name, view] : state.hostViews) {
        munmap(view.first, view.second);
    }
#endif
    state.hostViews.clear();
    for (const MappingObject* object : state.liveObjects) {
#if !defined(__EMSCRIPTEN__)
        close(object->fd);
#endif
        state.droppedObjects.push_back(object);
    }
    state.liveObjects.clear();
    state.liveBytes = 0;
    state.named.clear();
    state.views.clear();
    // A handle a gauge kept now names nothing; its value may be handed out again.
    for (MappingHandle& handle : state.handles) {
        handle.open = false;
    }
}

}  // namespace WinShim
