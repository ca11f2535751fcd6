/*
 * Replaces the C library's open, open64, write, fchmod, fsync, fdatasync, close, linkat, rename,
 * renameat and renameat2. Each forwards to the next definition, found with dlsym(RTLD_NEXT), and
 * while armed counts and fails calls according to one Plan. Arm or Watch resets one shared State
 * under its mutex: the watched folder as an absolute path, the per-step counts, the descriptors of
 * files created in that folder and any pending hook. Create-opens in the folder add their
 * descriptor; write, fchmod, fsync, fdatasync and close act only on those; link and rename are
 * judged by the target's folder.
 */
#include "FaultShim.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilo::fault {

namespace {

// All fields are read and written with mutex held. calls is indexed by Step; fds holds descriptors
// returned by create-opens in folder until they are closed; hook and hookName describe one pending
// after-open callback.
struct State {
    std::mutex mutex;
    bool active = false;
    bool failing = false;
    std::string folder;
    Plan plan;
    std::size_t chunk = 0;
    int calls[int(Step::Count)] = {};
    int failures = 0;
    std::set<int> fds;
    std::string hookName;
    void (*hook)() = nullptr;
};

State& S() {
    static State* state = new State; // never destroyed: calls may come during exit
    return *state;
}

// Looks up the definition this library hides. Without it the call could not be forwarded at all,
// so the program aborts instead of going on.
template <typename F> F Next(const char* name) {
    void* f = ::dlsym(RTLD_NEXT, name);
    if (!f)
        std::abort();
    return reinterpret_cast<F>(f);
}

// The folder part of `path`, made absolute.
std::string FolderOf(const char* path, bool pathIsFolder) {
    // "dir/a.csv" gives "dir", "/a.csv" gives "/" (a slash at position 0 keeps one character), and
    // "a.csv" gives ".". When realpath fails, for instance for a missing folder, the unresolved
    // string is returned and compared as it is.
    std::string p = path ? path : "";
    if (!pathIsFolder) {
        const auto slash = p.rfind('/');
        p = slash == std::string::npos ? std::string(".") : p.substr(0, slash == 0 ? 1 : slash);
    }
    char resolved[PATH_MAX];
    if (::realpath(p.c_str(), resolved))
        return resolved;
    return p;
}

bool InFolder(const char* path, bool pathIsFolder) {
    State& s = S();
    // The folder is compared as a string after both sides went through realpath, so different
    // spellings of the same folder still match.
    return s.active && path && FolderOf(path, pathIsFolder) == s.folder;
}

// Counts a call of the step; true when it is to fail (errno is then set).
bool Fails(Step step) {
    State& s = S();
    // The count rises on every call, planned or not, so Calls also works under Watch. With nth 2,
    // the second call fails and the third passes; with sticky set, the third and every later call
    // fail too.
    const int n = ++s.calls[int(step)];
    if (!s.failing || s.plan.step != step)
        return false;
    if (n == s.plan.nth || (s.plan.sticky && n > s.plan.nth)) {
        ++s.failures;
        errno = s.plan.error;
        return true;
    }
    return false;
}

bool IsCreate(int flags) {
    // O_TMPFILE is made of several flag bits (it includes O_DIRECTORY), so all of them must be
    // present. O_CREAT is a single bit.
    return (flags & O_TMPFILE) == O_TMPFILE || (flags & O_CREAT);
}

// Every count, descriptor and hook is reset, so numbers start from zero after each Arm or Watch. A
// null plan only counts; active is set last.
void Start(const char* folder, const Plan* plan, std::size_t chunk) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.folder = FolderOf(folder, true);
    s.plan = plan ? *plan : Plan{};
    s.failing = plan != nullptr;
    s.chunk = chunk;
    for (int& c : s.calls)
        c = 0;
    s.failures = 0;
    s.fds.clear();
    s.hook = nullptr;
    s.active = true;
}

// The hook to call after an open of `path` succeeded, taken off so that it runs once; null
// when there is none for it.
using Hook = void (*)();
// Only the last path component is compared with hookName. std::exchange clears the hook as it is
// taken, so it runs at most once.
Hook TakeHook(const char* path, bool pathIsFolder) {
    State& s = S();
    if (!s.hook || !InFolder(path, pathIsFolder))
        return nullptr;
    const std::string p = path;
    const auto slash = p.rfind('/');
    if ((slash == std::string::npos ? p : p.substr(slash + 1)) != s.hookName)
        return nullptr;
    return std::exchange(s.hook, nullptr);
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

// Opens without O_CREAT or O_TMPFILE count as Open steps, except directory opens, and their
// descriptors are not added to fds, so writes through them are not watched. A planned Create
// failure returns before the real open, so no file is made.
int OpenCommon(const char* name, OpenFn next, const char* path, int flags, mode_t mode) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (!s.active)
        return next(path, flags, mode);
    // The hook runs with the lock released so that it may call open or rename itself without
    // deadlocking on the non-recursive mutex. errno is restored because the hook's own calls may
    // change it.
    const auto withHook = [&](int fd) {
        const Hook hook = fd >= 0 ? TakeHook(path, false) : nullptr;
        if (hook) {
            const int error = errno;
            lock.unlock();
            hook();
            errno = error;
        }
        return fd;
    };
    if (!IsCreate(flags)) {
        if ((flags & O_DIRECTORY) == 0 && InFolder(path, false) && Fails(Step::Open))
            return -1;
        return withHook(next(path, flags, mode));
    }
    // An O_TMPFILE open names the folder itself, not a file, so its path is judged as a folder and
    // it never triggers the name-matched hook.
    const bool tmpfile = (flags & O_TMPFILE) == O_TMPFILE;
    if (!InFolder(path, tmpfile))
        return next(path, flags, mode);
    if (Fails(Step::Create))
        return -1;
    const int fd = next(path, flags, mode);
    if (fd >= 0)
        s.fds.insert(fd);
    (void)name;
    return tmpfile ? fd : withHook(fd);
}

} // namespace

// Count is only the number of steps and has no name of its own, so it falls through to "?".
const char* StepName(Step step) {
    switch (step) {
    case Step::Create:
        return "create";
    case Step::Write:
        return "write";
    case Step::Sync:
        return "sync";
    case Step::Link:
        return "link";
    case Step::Rename:
        return "rename";
    case Step::Close:
        return "close";
    case Step::Open:
        return "open";
    case Step::Mode:
        return "mode";
    case Step::Count:
        break;
    }
    return "?";
}

void Arm(const char* folder, const Plan& plan, std::size_t writeChunk) {
    Start(folder, &plan, writeChunk);
}
void Watch(const char* folder, std::size_t writeChunk) {
    Start(folder, nullptr, writeChunk);
}

// The counts are kept, so Calls and Failures can still be read after Disarm.
void Disarm() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.active = false;
    s.failing = false;
    s.fds.clear();
    s.hook = nullptr;
}

// The name is copied into a std::string, so the caller's string need not outlive the call.
void AfterNextOpen(const char* name, void (*hook)()) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.hookName = name;
    s.hook = hook;
}

int Calls(Step step) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.calls[int(step)];
}

int Failures() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.failures;
}

} // namespace quilo::fault

using namespace quilo::fault;

extern "C" {

// open passes a mode only with O_CREAT or O_TMPFILE, so the variadic argument is read only then.
// __O_TMPFILE, the bit without O_DIRECTORY, keeps plain directory opens from reading it.
#define QUILO_MODE_ARG                                                                                                 \
    mode_t mode = 0;                                                                                                   \
    if (flags & (O_CREAT | __O_TMPFILE)) {                                                                             \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        mode = mode_t(va_arg(args, int));                                                                              \
        va_end(args);                                                                                                  \
    }

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
    QUILO_MODE_ARG
    static const auto next = Next<OpenFn>("open");
    return OpenCommon("open", next, path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
    QUILO_MODE_ARG
    static const auto next = Next<OpenFn>("open64");
    return OpenCommon("open64", next, path, flags, mode);
}

// The lock is released before forwarding, so a slow real write does not block other calls. With
// chunk 4096, a write of 10000 bytes passes only 4096, and the caller must write the rest itself.
__attribute__((visibility("default"))) ssize_t write(int fd, const void* buffer, size_t count) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (s.active && s.fds.count(fd)) {
            if (Fails(Step::Write))
                return -1;
            if (s.chunk && count > s.chunk)
                count = s.chunk; // a short write, as the system may make at any time
        }
    }
    return next(fd, buffer, count);
}

__attribute__((visibility("default"))) int fchmod(int fd, mode_t mode) {
    static const auto next = Next<int (*)(int, mode_t)>("fchmod");
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (s.active && s.fds.count(fd) && Fails(Step::Mode))
            return -1;
    }
    return next(fd, mode);
}

__attribute__((visibility("default"))) int fsync(int fd) {
    static const auto next = Next<int (*)(int)>("fsync");
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (s.active && s.fds.count(fd) && Fails(Step::Sync))
            return -1;
    }
    return next(fd);
}

__attribute__((visibility("default"))) int fdatasync(int fd) {
    static const auto next = Next<int (*)(int)>("fdatasync");
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (s.active && s.fds.count(fd) && Fails(Step::Sync))
            return -1;
    }
    return next(fd);
}

// The descriptor leaves the set before the real close, so its number, once reused by an unrelated
// open, is not taken for a watched file.
__attribute__((visibility("default"))) int close(int fd) {
    static const auto next = Next<int (*)(int)>("close");
    State& s = S();
    bool fail = false;
    {
        std::lock_guard lock(s.mutex);
        if (s.active && s.fds.count(fd)) {
            s.fds.erase(fd);
            fail = Fails(Step::Close);
        }
    }
    if (fail) {
        // Like a failing close on a network file system: the descriptor is gone all the same.
        const int error = errno;
        next(fd);
        errno = error;
        return -1;
    }
    return next(fd);
}

// Only targets relative to the working directory are judged, because FolderOf cannot resolve a
// path relative to another directory descriptor.
__attribute__((visibility("default"))) int linkat(int oldDir, const char* oldPath, int newDir, const char* newPath,
                                                  int flags) {
    static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (newDir == AT_FDCWD && InFolder(newPath, false) && Fails(Step::Link))
            return -1;
    }
    return next(oldDir, oldPath, newDir, newPath, flags);
}

// Judged by where the file lands, so renaming the temporary file over the target counts whatever
// the old path was.
__attribute__((visibility("default"))) int rename(const char* oldPath, const char* newPath) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (InFolder(newPath, false) && Fails(Step::Rename))
            return -1;
    }
    return next(oldPath, newPath);
}

__attribute__((visibility("default"))) int renameat(int oldDir, const char* oldPath, int newDir, const char* newPath) {
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (newDir == AT_FDCWD && InFolder(newPath, false) && Fails(Step::Rename))
            return -1;
    }
    return next(oldDir, oldPath, newDir, newPath);
}

// Checked like renameat; the flags are passed on unchanged.
__attribute__((visibility("default"))) int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath,
                                                     unsigned int flags) {
    static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (newDir == AT_FDCWD && InFolder(newPath, false) && Fails(Step::Rename))
            return -1;
    }
    return next(oldDir, oldPath, newDir, newPath, flags);
}

} // extern "C"
