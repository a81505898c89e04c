#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BreadcrumbRing;

// The half of crash reporting that runs inside a fatal signal. Arming opens the report
// file (empty) and copies the report's header into static storage; the handler then only
// formats numbers into a stack buffer and calls write(2) on that open file: the
// signal-safe path. It writes the signal, the fault address, the program counter, the time
// since arming and the ring's breadcrumbs, ends with "end of report", and lets the signal
// kill the process as it would have.
//
// A signal whose handler someone else already installed (a sanitizer) is left to them.
// One arming per process.
class CrashSignalHandler {
  public:
    // SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL.
    static const std::vector<int>& FatalSignals();
    static const char* SignalName(int signal);

    struct Armed {
        bool ok = false;
        std::string error;           // why not, when not ok
        std::vector<int> handled;    // ours
        std::vector<int> leftAlone;  // someone else's
    };
    // `header` is cut to 1 KiB; `ring` must outlive the arming.
    static Armed Arm(const std::string& reportPath, std::string_view header,
                     const BreadcrumbRing* ring);
    // The earlier handlers back, the file closed (left where it is).
    static void Disarm();
    static bool IsArmed();
    // Whether this platform can catch fatal signals at all.
    static bool Supported();
};

}  // namespace engine
