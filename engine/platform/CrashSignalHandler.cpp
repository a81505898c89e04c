/*
 * Catches fatal signals and writes a text report to a descriptor opened in advance. Arm does all
 * work that may allocate or fail: it opens the file, fills the static g_armed, sets up an
 * alternate stack and installs OnFatalSignal for signals that still have their default action.
 * When one arrives, OnFatalSignal has WriteReport format the report through Out, then restores the
 * default action and raises the signal again. Disarm reverses Arm. On platforms other than Linux,
 * stubs make arming fail with an error text.
 */
#include "engine/platform/CrashSignalHandler.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/platform/BreadcrumbRing.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define TV_CRASH_SIGNALS 1
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
#else
#define TV_CRASH_SIGNALS 0
#include <csignal>
#endif

#if TV_CRASH_SIGNALS
// Where the linker put the program's code: a pc inside it is an offset to look up.
extern "C" char __executable_start;
extern "C" char etext;
#endif

namespace engine {

const std::vector<int>& CrashSignalHandler::FatalSignals() {
    static const std::vector<int> signals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
    return signals;
}

// Returns string literals without allocating, because the signal handler calls it too.
const char* CrashSignalHandler::SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        default:
            return "signal";
    }
}

bool CrashSignalHandler::Supported() {
    return TV_CRASH_SIGNALS != 0;
}

#if TV_CRASH_SIGNALS

namespace {

// Must equal the length of FatalSignals(): Arm indexes that list up to this count, and the arrays
// in Armed have this size.
constexpr int kSignalCount = 5;
constexpr std::size_t kHeaderBytes = 1024;

// Everything the handler reads, set up before it can run.
struct Armed {
    int fd = -1;
    char header[kHeaderBytes];
    std::size_t headerLength = 0;
    const BreadcrumbRing* ring = nullptr;
    int signals[kSignalCount] = {};
    // Filled by a successful sigaction; Disarm reads an entry only where ours is true.
    struct sigaction previous[kSignalCount];
    bool ours[kSignalCount] = {};
    timespec start{};
    bool altStackOurs = false;
};
Armed g_armed;
std::atomic<bool> g_isArmed{false};
// Set by the first signal handled, so at most one report is written per arming.
std::atomic<bool> g_handling{false};
// A stack of its own, so a stack overflow can still be reported.
alignas(16) char g_altStack[64 * 1024];

// A report line under construction, on the handler's stack; write(2) only.
class Out {
  public:
    explicit Out(int fd) : fd_(fd) {}
    ~Out() { Flush(); }
    // Text longer than the buffer goes out in pieces: 600 bytes into an empty buffer fill and
    // flush 512, and 88 stay for the next flush.
    void Text(const char* s, std::size_t n) {
        while (n > 0) {
            const std::size_t room = sizeof buf_ - used_;
            const std::size_t take = n < room ? n : room;
            std::memcpy(buf_ + used_, s, take);
            used_ += take;
            s += take;
            n -= take;
            if (used_ == sizeof buf_)
                Flush();
        }
    }
    void Text(const char* s) { Text(s, std::strlen(s)); }
    // Digits are produced last first and then sent in reverse. minDigits adds leading zeros, so
    // Dec(7, 3) gives "007"; 24 places are enough for the 20 digits of the largest 64-bit value.
    void Dec(std::uint64_t v, int minDigits = 1) {
        char d[24];
        int n = 0;
        do {
            d[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0);
        while (n < minDigits && n < 24)
            d[n++] = '0';
        while (n > 0)
            Char(d[--n]);
    }
    void Signed(std::int64_t v) {
        if (v < 0) {
            Char('-');
            // Negating the smallest int64 would overflow, so one is added before the negation and
            // again after the cast: -5 becomes 4, then 5.
            Dec(static_cast<std::uint64_t>(-(v + 1)) + 1);
        } else {
            Dec(static_cast<std::uint64_t>(v));
        }
    }
    void Hex(std::uintptr_t v) {
        static const char digits[] = "0123456789abcdef";
        char d[2 * sizeof v];
        int n = 0;
        do {
            d[n++] = digits[v & 0xF];
            v >>= 4;
        } while (v > 0);
        Text("0x");
        while (n > 0)
            Char(d[--n]);
    }
    void Char(char c) { Text(&c, 1); }
    void Flush() {
        std::size_t done = 0;
        while (done < used_) {
            // write may take only part of the data or be interrupted by a signal, and both cases
            // go round again. Any other failure drops the buffered text, so a full disk cannot
            // keep the handler looping.
            const ssize_t w = ::write(fd_, buf_ + done, used_ - done);
            if (w > 0)
                done += static_cast<std::size_t>(w);
            else if (!(w < 0 && errno == EINTR))
                break;
        }
        used_ = 0;
    }

  private:
    int fd_;
    char buf_[512];
    std::size_t used_ = 0;
};

std::uintptr_t ProgramCounter(void* context) {
    if (!context)
        return 0;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    // Zero stands for unknown, and WriteReport then leaves out the "pc:" line.
    return 0;
#endif
}

void WriteReport(int signal, const siginfo_t* info, void* context) {
    const int savedErrno = errno;
    Out out(g_armed.fd);
    out.Text(g_armed.header, g_armed.headerLength);
    out.Text("signal: ");
    out.Text(CrashSignalHandler::SignalName(signal));
    out.Text(" (");
    out.Dec(static_cast<std::uint64_t>(signal));
    out.Text(")");
    if (info) {
        out.Text(", code ");
        out.Signed(info->si_code);
        if (info->si_code <= 0) {
            // Sent by a process (kill, raise), not a fault of ours.
            out.Text(", sent by pid ");
            out.Signed(info->si_pid);
        }
    }
    out.Text("\n");
    // The address is printed only for codes above 0, which the kernel raises itself; for a sent
    // signal the field carries no fault address.
    if (info && info->si_code > 0) {
        out.Text("address: ");
        out.Hex(reinterpret_cast<std::uintptr_t>(info->si_addr));
        out.Text("\n");
    }
    if (const std::uintptr_t pc = ProgramCounter(context)) {
        out.Text("pc: ");
        out.Hex(pc);
        const auto begin = reinterpret_cast<std::uintptr_t>(&__executable_start);
        const auto end = reinterpret_cast<std::uintptr_t>(&etext);
        // The offset does not depend on where the program was loaded: with code starting at
        // 0x400000, a pc of 0x401234 is shown as "program + 0x1234".
        if (pc >= begin && pc < end) {
            out.Text(" (program + ");
            out.Hex(pc - begin);
            out.Text(")");
        } else {
            out.Text(" (outside the program's code)");
        }
        out.Text("\n");
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative and corrects the seconds: from 10.9 s to 12.1 s is 2000
    // - 800 = 1200 ms, printed as "1.200".
    std::int64_t ms = (now.tv_sec - g_armed.start.tv_sec) * 1000 +
                      (now.tv_nsec - g_armed.start.tv_nsec) / 1000000;
    if (ms < 0)
        ms = 0;
    out.Text("uptime: ");
    out.Dec(static_cast<std::uint64_t>(ms / 1000));
    out.Char('.');
    out.Dec(static_cast<std::uint64_t>(ms % 1000), 3);
    out.Text(" s\n");
    if (const BreadcrumbRing* ring = g_armed.ring) {
        const std::uint64_t added = ring->added();
        const std::size_t kept = ring->kept();
        out.Text("breadcrumbs: ");
        out.Dec(kept);
        out.Text(" of ");
        out.Dec(added);
        out.Text(", oldest first\n");
        for (std::size_t i = 0; i < kept; ++i) {
            const std::string_view crumb = ring->Get(i);
            out.Text("  ");
            // Numbers count from the first breadcrumb ever added: with 100 added and 64 kept, the
            // list runs from 37 to 100.
            out.Dec(added - kept + i + 1);
            out.Text(" ");
            out.Text(crumb.data(), crumb.size());
            out.Text("\n");
        }
    }
    out.Text("end of report\n");
    out.Flush();
    errno = savedErrno;
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    if (!g_handling.exchange(true))
        WriteReport(signal, info, context);
    // Die of it as if nobody had been listening: the exit status and a core dump stay true.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signal, &dfl, nullptr);
    // The signal is blocked while its handler runs, so this one stays pending and kills the
    // process, by the default action, as the handler returns.
    raise(signal);
}

}  // namespace

CrashSignalHandler::Armed CrashSignalHandler::Arm(const std::string& reportPath,
                                                  std::string_view header,
                                                  const BreadcrumbRing* ring) {
    Armed result;
    if (g_isArmed.load()) {
        result.error = "already armed";
        return result;
    }
    // O_TRUNC empties a leftover file of the same name, O_CLOEXEC keeps the descriptor from
    // programs started by exec, and 0600 lets only the owner read the report.
    const int fd = ::open(reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        result.error = std::string("cannot open the report file: ") + std::strerror(errno);
        return result;
    }
    // All of g_armed that the handler reads must be set before the loop below installs it, since a
    // signal may arrive right after the first sigaction.
    g_armed.fd = fd;
    g_armed.headerLength = std::min(header.size(), kHeaderBytes);
    std::memcpy(g_armed.header, header.data(), g_armed.headerLength);
    g_armed.ring = ring;
    clock_gettime(CLOCK_MONOTONIC, &g_armed.start);
    g_handling.store(false);

    stack_t current{};
    g_armed.altStackOurs = false;
    // An alternate stack that is already in place is kept. The setting belongs to the calling
    // thread, so Disarm has to run on the same thread to take it back.
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t mine{};
        mine.ss_sp = g_altStack;
        mine.ss_size = sizeof g_altStack;
        g_armed.altStackOurs = sigaltstack(&mine, nullptr) == 0;
    }

    const auto& signals = FatalSignals();
    for (int i = 0; i < kSignalCount; ++i) {
        const int s = signals[static_cast<std::size_t>(i)];
        g_armed.signals[i] = s;
        g_armed.ours[i] = false;
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        // An ignored signal is not at its default either, so it is left alone as well.
        const bool isDefault = !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL;
        if (!isDefault) {
            result.leftAlone.push_back(s);
            continue;
        }
        struct sigaction mine {};
        mine.sa_sigaction = &OnFatalSignal;
        mine.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&mine.sa_mask);
        // Blocks the other fatal signals on this thread while the report is being written.
        for (const int other : signals)
            sigaddset(&mine.sa_mask, other);
        if (sigaction(s, &mine, &g_armed.previous[i]) == 0) {
            g_armed.ours[i] = true;
            result.handled.push_back(s);
        } else {
            result.leftAlone.push_back(s);
        }
    }
    g_isArmed.store(true);
    // Arming succeeds even when every signal was left alone; callers see that from an empty
    // handled list.
    result.ok = true;
    return result;
}

void CrashSignalHandler::Disarm() {
    if (!g_isArmed.load())
        return;
    // Handlers go back before the file is closed, so that OnFatalSignal is no longer installed
    // when the descriptor becomes invalid.
    for (int i = 0; i < kSignalCount; ++i) {
        if (g_armed.ours[i])
            sigaction(g_armed.signals[i], &g_armed.previous[i], nullptr);
        g_armed.ours[i] = false;
    }
    if (g_armed.altStackOurs) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        g_armed.altStackOurs = false;
    }
    ::close(g_armed.fd);
    g_armed.fd = -1;
    g_armed.ring = nullptr;
    g_isArmed.store(false);
}

bool CrashSignalHandler::IsArmed() {
    return g_isArmed.load();
}

#else

CrashSignalHandler::Armed CrashSignalHandler::Arm(const std::string&, std::string_view,
                                                  const BreadcrumbRing*) {
    Armed result;
    result.error = "fatal signals cannot be caught on this platform";
    return result;
}
void CrashSignalHandler::Disarm() {}
bool CrashSignalHandler::IsArmed() {
    return false;
}

#endif

}  // namespace engine
