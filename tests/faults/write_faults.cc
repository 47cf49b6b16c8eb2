// Loaded into the game with LD_PRELOAD by the kill test: watches the writes the game makes to
// the files of its data folder and, when asked, breaks them the way a crash or a careless store
// would. (A .cc file, so the folder's *.cpp glob leaves it out of test_faults.)
//
//   AKSHAR_FAULTS_DIR=DIR          the folder watched (the files directly in it)
//   AKSHAR_FAULTS_LOG=FILE         one line per write to a watched file: its name
//   AKSHAR_FAULTS_DIE_AT_WRITE=N   the Nth such write stores the first half of its bytes, then
//                                  the process is killed with SIGKILL
//   AKSHAR_FAULTS_DIE_IN=PREFIX    ... counting only the writes to files whose name starts so
//   AKSHAR_FAULTS_IN_PLACE=1       the store loses its temporary file: opening "NAME.tmp..."
//                                  opens NAME itself (truncated as asked), and renaming
//                                  "NAME.tmp..." over NAME does nothing
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Config {
    std::string dir;
    int logFd = -1;
    long dieAt = 0;
    std::string dieIn;
    bool inPlace = false;
};

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenatFn = int (*)(int, const char*, int, ...);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using CloseFn = int (*)(int);
using RenameFn = int (*)(const char*, const char*);

const Config& Cfg() {
    static const Config c = [] {
        Config c;
        if (const char* d = std::getenv("AKSHAR_FAULTS_DIR")) c.dir = d;
        if (const char* n = std::getenv("AKSHAR_FAULTS_DIE_AT_WRITE")) c.dieAt = std::atol(n);
        if (const char* p = std::getenv("AKSHAR_FAULTS_DIE_IN")) c.dieIn = p;
        if (const char* p = std::getenv("AKSHAR_FAULTS_IN_PLACE")) c.inPlace = p[0] == '1';
        if (const char* l = std::getenv("AKSHAR_FAULTS_LOG"))
            c.logFd = Real<OpenFn>("open")(l, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        return c;
    }();
    return c;
}

// The file's name when path is a file directly in the watched folder, else empty.
std::string Watched(const char* path) {
    const Config& c = Cfg();
    if (c.dir.empty() || !path) return {};
    size_t n = c.dir.size();
    if (std::strncmp(path, c.dir.c_str(), n) != 0 || path[n] != '/') return {};
    const char* name = path + n + 1;
    if (!*name || std::strchr(name, '/')) return {};
    return name;
}

// "NAME.tmp..." -> NAME, when the store's temporary file of NAME is meant.
std::string TemporaryOf(const std::string& name) {
    auto at = name.find(".tmp");
    return at == std::string::npos || at == 0 ? std::string() : name.substr(0, at);
}

constexpr int kMaxFd = 4096;
std::atomic<bool> watchedFd[kMaxFd];
std::atomic<long> writes{0};
char fdName[kMaxFd][64];

int Opened(int fd, const std::string& name) {
    if (fd >= 0 && fd < kMaxFd && !name.empty()) {
        std::snprintf(fdName[fd], sizeof fdName[fd], "%s", name.c_str());
        watchedFd[fd] = true;
    }
    return fd;
}

int OpenWatched(const char* path, int flags, mode_t mode, OpenFn real) {
    std::string name = Watched(path);
    if (!name.empty() && Cfg().inPlace && (flags & (O_WRONLY | O_RDWR))) {
        std::string target = TemporaryOf(name);
        if (!target.empty()) {
            name = target;
            std::string p = Cfg().dir + "/" + target;
            return Opened(real(p.c_str(), flags, mode), name);
        }
    }
    int fd = real(path, flags, mode);
    return (flags & (O_WRONLY | O_RDWR)) ? Opened(fd, name) : fd;
}

mode_t ModeOf(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(ap, int)) : 0; }

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    return OpenWatched(path, flags, mode, Real<OpenFn>("open"));
}

int open64(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    return OpenWatched(path, flags, mode, Real<OpenFn>("open64"));
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    if (path[0] == '/') return OpenWatched(path, flags, mode, Real<OpenFn>("open"));
    return Real<OpenatFn>("openat")(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    if (path[0] == '/') return OpenWatched(path, flags, mode, Real<OpenFn>("open64"));
    return Real<OpenatFn>("openat64")(dirfd, path, flags, mode);
}

// What calls of open() become when the compiler checks them (_FORTIFY_SOURCE).
int __open_2(const char* path, int flags) { return OpenWatched(path, flags, 0, Real<OpenFn>("open")); }
int __open64_2(const char* path, int flags) { return OpenWatched(path, flags, 0, Real<OpenFn>("open64")); }

ssize_t write(int fd, const void* buf, size_t count) {
    static const WriteFn real = Real<WriteFn>("write");
    if (fd < 0 || fd >= kMaxFd || !watchedFd[fd]) return real(fd, buf, count);
    const Config& c = Cfg();
    if (c.logFd >= 0) {
        std::string line = std::string(fdName[fd]) + "\n";
        real(c.logFd, line.data(), line.size());
    }
    const bool counted = std::strncmp(fdName[fd], c.dieIn.c_str(), c.dieIn.size()) == 0;
    if (counted && c.dieAt > 0 && ++writes == c.dieAt) {
        if (count / 2 > 0) real(fd, buf, count / 2);
        kill(getpid(), SIGKILL);
    }
    return real(fd, buf, count);
}

int close(int fd) {
    if (fd >= 0 && fd < kMaxFd) watchedFd[fd] = false;
    return Real<CloseFn>("close")(fd);
}

int rename(const char* from, const char* to) {
    if (Cfg().inPlace) {
        std::string f = Watched(from), t = Watched(to);
        if (!f.empty() && !t.empty() && TemporaryOf(f) == t) return 0;  // it was written in place
    }
    return Real<RenameFn>("rename")(from, to);
}

}  // extern "C"
