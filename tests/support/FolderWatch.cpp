/*
 * Turns inotify records into a queue of file names. The constructor adds a watch for each folder
 * it can reach. WaitNext hands out one queued name a call and polls only when the queue is empty,
 * so events already read come before OtherReady.
 */
#include "tests/support/FolderWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace testing_support {

FolderWatch::FolderWatch(const std::vector<std::string>& folders)
    : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ < 0)
        return;
    constexpr std::uint32_t kMask =
        IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE;
    for (const std::string& folder : folders) {
        if (::inotify_add_watch(fd_, folder.c_str(), kMask) >= 0)
            ++watched_;
    }
}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0)
        ::close(fd_);
}

FolderWatch::Next FolderWatch::WaitNext(int otherFd, int timeoutMs, std::string* name) {
    while (pending_.empty()) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {otherFd, POLLIN, 0}};
        const int n = ::poll(fds, otherFd >= 0 ? 2 : 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Next::TimedOut;
        if (fds[0].revents & POLLIN) {
            alignas(inotify_event) char buffer[8192];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            // One read can return several records, each a fixed header and `len` bytes of name
            // padded with nulls: a 16-byte header with a `len` of 16 moves `at` by 32. An event
            // without a name, with a `len` of 0, is queued as an empty string.
            for (ssize_t at = 0; got > 0 && at < got;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                pending_.emplace_back(event.len ? buffer + at + sizeof event : "");
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
            if (!pending_.empty())
                break;
        }
        if (otherFd >= 0 && fds[1].revents)
            return Next::OtherReady;
    }
    if (name)
        *name = pending_.front();
    pending_.erase(pending_.begin());
    return Next::Event;
}

}  // namespace testing_support
