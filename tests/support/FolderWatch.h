#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Changes to the files of a few folders (not their subfolders), as another process makes
// them: each creation, write, close after writing, rename and removal is one event.
class FolderWatch {
  public:
    // Folders that do not exist yet are not watched.
    explicit FolderWatch(const std::vector<std::string>& folders);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool ok() const { return fd_ >= 0 && watched_ > 0; }

    enum class Next { Event, OtherReady, TimedOut };
    // Waits for the next event or for `otherFd` (e.g. a child's exit) to become readable,
    // at most `timeoutMs`. The event's file name in `name`.
    Next WaitNext(int otherFd, int timeoutMs, std::string* name = nullptr);

  private:
    int fd_ = -1;
    int watched_ = 0;
    std::vector<std::string> pending_;
};

}  // namespace testing_support
