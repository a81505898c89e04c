/*
 * Checks that a string has the form of a web address and passes it to the system's browser, or
 * only records it. Both openers call IsWebUrl before anything else, so a refused address is
 * neither recorded as opened nor given to a browser. Outside the web build, Open starts a child
 * process and keeps its pid in children_; Poll drops those that have ended, and Open and the
 * destructor run it too.
 */
#include "engine/platform/UrlOpener.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/ServiceSlot.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace engine {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// RFC 3986's unreserved, reserved and '%' characters: nothing a program could read as
// more than one argument or as an option.
bool UrlCharacter(char c) {
    if (std::isalnum(static_cast<unsigned char>(c)))
        return true;
    // strchr also matches the terminating zero of its string, so without the first test a NUL byte
    // inside the view would be accepted.
    return c != '\0' && std::strchr("-._~:/?#[]@!$&()*+,;=%", c) != nullptr;
}

}  // namespace

bool IsWebUrl(std::string_view url) {
    if (url.size() > kMaxUrlBytes)
        return false;
    std::string_view rest;
    if (StartsWith(url, "https://"))
        rest = url.substr(8);
    else if (StartsWith(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty() || host.front() == '.' || host.front() == '-')
        return false;
    for (char c : url) {
        if (!UrlCharacter(c))
            return false;
    }
    return true;
}

UrlOpener& UrlOpener::Get() {
    return ServiceSlot<UrlOpener, SystemUrlOpener>::Get();
}

void UrlOpener::Set(std::shared_ptr<UrlOpener> opener) {
    ServiceSlot<UrlOpener, SystemUrlOpener>::Set(std::move(opener));
}

bool RecordingUrlOpener::Open(const std::string& url) {
    if (!IsWebUrl(url)) {
        refused.push_back(url);
        Log::Warning("Not a web address; not opened: " + url.substr(0, 200));
        return false;
    }
    opened.push_back(url);
    Log::Info("Would open " + url);
    return true;
}

#if defined(__EMSCRIPTEN__)

SystemUrlOpener::~SystemUrlOpener() = default;
void SystemUrlOpener::Poll() {}
std::string SystemUrlOpener::Program() {
    return "window.open";
}

bool SystemUrlOpener::Open(const std::string& url) {
    if (!IsWebUrl(url)) {
        Log::Warning("Not a web address; not opened: " + url.substr(0, 200));
        return false;
    }
    // The address is data to the page, never code.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

#else

SystemUrlOpener::~SystemUrlOpener() {
    Poll();
}

std::string SystemUrlOpener::Program() {
    // A fixed path: PATH is the environment's, not ours.
    for (const char* program : {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open"}) {
        if (access(program, X_OK) == 0)
            return program;
    }
    return "";
}

bool SystemUrlOpener::Open(const std::string& url) {
    // Collecting here keeps ended children from piling up even if nobody else calls Poll.
    Poll();
    if (!IsWebUrl(url)) {
        Log::Warning("Not a web address; not opened: " + url.substr(0, 200));
        return false;
    }
    const std::string program = Program();
    if (program.empty()) {
        Log::Warning("No xdg-open here to open " + url);
        return false;
    }
    // argv needs writable, null-terminated strings, so both arguments are local copies that
    // outlive the spawn call.
    std::string arg0 = "xdg-open";
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, which is why strerror gets the result and not
    // errno.
    const int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Warning("Could not start " + program + ": " + std::strerror(error));
        return false;
    }
    children_.push_back(static_cast<int>(pid));
    return true;
}

void SystemUrlOpener::Poll() {
    // The opener hands the address to the browser and ends; collect it then.
    std::erase_if(children_, [](int pid) {
        int status = 0;
        // With WNOHANG a child that is still running gives 0 and stays listed. A collected pid, or
        // -1 on an error, drops the entry; an ended child nobody waits for would remain a zombie.
        return waitpid(static_cast<pid_t>(pid), &status, WNOHANG) != 0;
    });
}

#endif

}  // namespace engine
