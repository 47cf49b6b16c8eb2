// One copy of the game per data folder: an exclusive flock on a file in it, held until the
// process ends. The kernel drops it however the process ends, a SIGKILL included, so a crash
// never leaves the folder locked.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Services.h"

namespace eng {

namespace {
class FlockedFolder : public FolderLock {
public:
    explicit FlockedFolder(int fd) : fd_(fd) {}
    ~FlockedFolder() override { ::close(fd_); }

private:
    int fd_;
};
}  // namespace

std::unique_ptr<FolderLock> LockDataFolder(const std::string& folder, std::string* why) {
#ifdef __EMSCRIPTEN__
    // The page's folder lives in memory, one per tab; which tab owns the stored saves is the
    // page's business.
    (void)folder;
    (void)why;
    return std::make_unique<FolderLock>();
#else
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + kFolderLockFile;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder that takes no lock file takes no saves either: nothing to overwrite.
        Log::Error("Cannot create " + path + " (" + std::strerror(errno) + "); playing without the folder lock");
        return std::make_unique<FolderLock>();
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err != EWOULDBLOCK) {
            Log::Error("Cannot lock " + path + " (" + std::strerror(err) + "); playing without the folder lock");
            return std::make_unique<FolderLock>();
        }
        if (why) *why = "another copy of the game is using the save folder " + folder;
        return nullptr;
    }
    return std::make_unique<FlockedFolder>(fd);
#endif
}

}  // namespace eng
