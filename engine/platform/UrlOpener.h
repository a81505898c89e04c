#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An address a browser may be handed: "http://" or "https://", a host, and only the
// printable characters of a URL (no spaces, quotes, angle brackets or controls), at most
// kMaxUrlBytes long.
inline constexpr std::size_t kMaxUrlBytes = 2048;
bool IsWebUrl(std::string_view url);

// Opens a web address with the platform. Anything but a web address is refused.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // False when the address was refused or could not be handed over.
    virtual bool Open(const std::string& url) = 0;
    // Lets an opener tidy up after what it started; the platform system calls it.
    virtual void Poll() {}

    // The current engine's opener; the system's unless one was installed.
    static UrlOpener& Get();
    static void Set(std::shared_ptr<UrlOpener> opener);
};

// The desktop's browser: a fixed program (xdg-open) started directly, never through a
// shell, with the address as its one argument. The browser page of the web build opens
// it in a new tab.
class SystemUrlOpener final : public UrlOpener {
  public:
    ~SystemUrlOpener() override;
    bool Open(const std::string& url) override;
    void Poll() override;

    // The program, or "" where there is none.
    static std::string Program();

  private:
    std::vector<int> children_;
};

// Opens nothing: notes what would have been opened (tests, and headless runs, which have
// no desktop to show a browser on).
class RecordingUrlOpener final : public UrlOpener {
  public:
    bool Open(const std::string& url) override;
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};

}  // namespace engine
