/*
 * Turns what a crashed run left on disk into logged reports and prepares the same for the current
 * run. Start first collects non-empty pending reports, then makes the crash folder and arms
 * CrashSignalHandler with this process's pending path, a text header and the breadcrumb ring; Stop
 * undoes the arming and removes the pending file. A report's life is carried by its name:
 * pending-<pid>.txt while unclaimed, reported-<time>-<pid>.txt afterwards. The static accessors
 * forward to a service slot, and the fake lets a test decide when dependency checks finish.
 */
#include "engine/platform/CrashReporting.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/CrashSignalHandler.h"
#include "engine/platform/JsonLine.h"
#include "engine/platform/ServiceSlot.h"
#include "engine/rx/Rx.h"

#if defined(__unix__)
#include <signal.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

using Slot = ServiceSlot<CrashReporting, LocalCrashReporting>;

constexpr std::string_view kPendingPrefix = "pending-";
constexpr std::string_view kReportedPrefix = "reported-";
constexpr std::string_view kSuffix = ".txt";
// Must stay identical to the last line WriteReport writes in CrashSignalHandler.cpp; if they
// differ, no report counts as complete.
constexpr std::string_view kEnd = "end of report\n";

long OwnPid() {
#if defined(__unix__)
    return static_cast<long>(::getpid());
#else
    return 1;
#endif
}

bool ProcessAlive(long pid) {
#if defined(__unix__)
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM means it exists
    // but belongs to another user, so it still counts as alive.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#else
    (void)pid;
    return false;
#endif
}

// The pid of "pending-<pid>.txt", or 0 when the name is not one.
long PendingPid(std::string_view name) {
    // Requires at least one character between prefix and suffix: "pending-.txt" is 12 long,
    // exactly prefix plus suffix, and is refused. This also keeps the length given to substr below
    // from wrapping.
    if (name.size() <= kPendingPrefix.size() + kSuffix.size() ||
        !name.starts_with(kPendingPrefix) || !name.ends_with(kSuffix))
        return 0;
    const std::string_view digits =
        name.substr(kPendingPrefix.size(), name.size() - kPendingPrefix.size() - kSuffix.size());
    long pid = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // The digits must be consumed to the end, so "12a" is refused, as is a number too large for
    // long. from_chars accepts a minus sign, hence the check for a positive pid.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || pid <= 0)
        return 0;
    return pid;
}

// What a log may show of a file nobody vouches for.
std::string Printable(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const std::uint8_t b : bytes)
        out += (b == '\n' || b == '\t' || (b >= 0x20 && b < 0x7F)) ? static_cast<char>(b) : '?';
    return out;
}

// Zero padding makes text order equal number order: 1700000000 at width 12 becomes "001700000000".
// Negative values count as 0, and a value wider than the width is not cut.
std::string Padded(std::int64_t value, std::size_t width) {
    std::string s = std::to_string(value < 0 ? 0 : value);
    if (s.size() < width)
        s.insert(0, width - s.size(), '0');
    return s;
}

}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

CrashReporting& CrashReporting::Get() {
    return Slot::Get();
}

std::shared_ptr<CrashReporting> CrashReporting::Shared() {
    return Slot::Shared();
}

void CrashReporting::Set(std::shared_ptr<CrashReporting> service) {
    Slot::Set(std::move(service));
}

LocalCrashReporting::LocalCrashReporting(std::string dataFolder)
    : LocalCrashReporting(std::move(dataFolder), Options{}) {}

LocalCrashReporting::LocalCrashReporting(std::string dataFolder, Options options)
    : folder_(std::move(dataFolder)), options_(std::move(options)) {
    // Only what the caller left unset is filled in, so a given pid or liveness check wins over the
    // system's.
    if (!options_.processAlive)
        options_.processAlive = ProcessAlive;
    if (options_.pid <= 0)
        options_.pid = OwnPid();
    app_ = std::make_shared<const CrashReportingApp>(CrashReportingApp{options_.appName});
}

LocalCrashReporting::~LocalCrashReporting() {
    // The armed handler holds a pointer to ring_, so it has to be disarmed before the members are
    // destroyed.
    Stop();
}

std::string LocalCrashReporting::crashFolder() const {
    return folder_.empty() ? std::string() : folder_ + "/crashes";
}

std::string LocalCrashReporting::pendingPath() const {
    if (folder_.empty())
        return {};
    return crashFolder() + "/" + std::string(kPendingPrefix) + std::to_string(options_.pid) +
           std::string(kSuffix);
}

std::string LocalCrashReporting::Header() const {
    std::string started;
    json_line::UtcTimestamp(started, Time::UtcNow());
    // The first and last characters of the timestamp are dropped. Each field ends its own line, so
    // the handler can append its "signal:" line directly after the header.
    return "crash report of " + options_.appName + "\nversion: " + options_.version +
           "\nbuild: " + (options_.development ? "development" : "production") +
           "\nstarted: " + started.substr(1, started.size() - 2) +
           "\npid: " + std::to_string(options_.pid) + "\n";
}

std::vector<CrashReport> LocalCrashReporting::PickUpReports() {
    std::vector<CrashReport> reports;
    if (folder_.empty())
        return reports;
    FileSystem& fs = FileSystem::Get();
    const std::string dir = crashFolder();
    std::vector<std::string> names = fs.List(dir);
    // This is text order, so "pending-10.txt" comes before "pending-9.txt"; it decides which
    // reports are taken when there are more than the limit.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const long pid = PendingPid(name);
        if (pid == 0)
            continue;
        const std::string path = dir + "/" + name;
        const auto size = fs.Size(path);
        if (!size)
            continue;
        if (*size == 0) {
            // A run that ended without a crash but was stopped before tidying up.
            if (pid != options_.pid && !options_.processAlive(pid))
                fs.Remove(path);
            continue;
        }
        // Only non-empty files count towards the limit. Stopping here also leaves any later empty
        // files for the next start.
        if (static_cast<int>(reports.size()) >= options_.maxReportsPerStart)
            break;
        CrashReport report;
        report.file = name;
        const FileRead read = fs.Read(path, options_.maxReportBytes);
        if (read.ok())
            report.text = Printable(read.bytes);
        else if (read.error == FileError::TooLarge)
            report.text =
                "(" + std::to_string(*size) + " bytes, more than a report can be: not read)";
        else
            report.text = "(could not be read: " + std::string(Describe(read.error)) + ")";
        // The placeholder texts for unread files end in ")", so those reports are never marked
        // complete.
        report.complete = report.text.ends_with(kEnd);
        // A file modified at 1700000000 by pid 4242 becomes "reported-001700000000-4242.txt".
        // Without a modification time the field is all zeros, so that report sorts as the oldest
        // and is trimmed first.
        const std::string target = dir + "/" + std::string(kReportedPrefix) +
                                   Padded(fs.ModifiedTime(path).value_or(0), 12) + "-" +
                                   std::to_string(pid) + std::string(kSuffix);
        // Reported once, whatever it takes.
        if (!fs.Rename(path, target))
            fs.Remove(path);
        engine::Log::Error("Crash report of an earlier run (" + name + "):\n" + report.text);
        reports.push_back(std::move(report));
    }
    TrimReported();
    return reports;
}

void LocalCrashReporting::TrimReported() {
    FileSystem& fs = FileSystem::Get();
    const std::string dir = crashFolder();
    std::vector<std::string> reported;
    for (std::string& name : fs.List(dir)) {
        if (name.starts_with(kReportedPrefix) && name.ends_with(kSuffix))
            reported.push_back(std::move(name));
    }
    if (static_cast<int>(reported.size()) <= options_.keptReports)
        return;
    // Their names start with the time of the crash: oldest first.
    std::sort(reported.begin(), reported.end());
    // With 11 reported files and keptReports 8, the first 3 are removed. A negative keptReports is
    // taken as 0 before the cast, which would otherwise turn it into a huge number.
    const std::size_t drop =
        reported.size() - static_cast<std::size_t>(std::max(0, options_.keptReports));
    for (std::size_t i = 0; i < drop; ++i)
        fs.Remove(dir + "/" + reported[i]);
}

std::vector<CrashReport> LocalCrashReporting::Start() {
    // Only a successful start sets started_, so a failed one can be tried again.
    if (started_)
        return {};
    // Has to come before Arm, which truncates pending-<pid>.txt: the system can hand out the pid
    // of a crashed run again, and its report would be lost.
    std::vector<CrashReport> reports = PickUpReports();
    if (folder_.empty())
        return reports;
    if (!FileSystem::Get().CreateDirectories(crashFolder())) {
        failure_ = DependencyStatus::UnavailablePermission;
        engine::Log::Warning("Crash reporting is off: the folder " + crashFolder() +
                             " cannot be made");
        return reports;
    }
    // The header is copied, but the handler keeps the address of ring_, so this object must stay
    // where it is until Stop.
    const CrashSignalHandler::Armed armed =
        CrashSignalHandler::Arm(pendingPath(), Header(), &ring_);
    if (!armed.ok) {
        // The order of the tests matters: no signal support gives Missing, an arming already held
        // elsewhere gives Other, and what remains is a report file that could not be opened, given
        // as Permission.
        failure_ = !CrashSignalHandler::Supported() ? DependencyStatus::UnavailableMissing
                   : CrashSignalHandler::IsArmed()  ? DependencyStatus::UnavailableOther
                                                    : DependencyStatus::UnavailablePermission;
        engine::Log::Warning("Crash reporting is off: " + armed.error);
        return reports;
    }
    handled_ = armed.handled;
    started_ = true;
    if (!armed.leftAlone.empty()) {
        std::string names;
        for (const int s : armed.leftAlone)
            names += std::string(names.empty() ? "" : ", ") + CrashSignalHandler::SignalName(s);
        engine::Log::Info("Crash reporting leaves " + names +
                          " to the handler already installed (a sanitizer's)");
    }
    return reports;
}

void LocalCrashReporting::Stop() {
    // Without this check, an instance that never armed would disarm the handler of another one,
    // since the arming is shared by the whole process.
    if (!started_)
        return;
    CrashSignalHandler::Disarm();
    FileSystem::Get().Remove(pendingPath());
    started_ = false;
}

rx::Observable<DependencyStatus> LocalCrashReporting::CheckAndFixDependencies() {
    // With no folder there is nothing to arm, and breadcrumbs alone count as Available. Otherwise
    // a check starts the service if needed; the reports found by that Start are not returned here,
    // but they have been logged.
    DependencyStatus status = DependencyStatus::Available;
    if (!folder_.empty()) {
        if (!started_)
            Start();
        status = started_ ? DependencyStatus::Available : failure_;
    }
    // Like a real check, it answers later: on the next frame.
    return rx::Return(status).DelayFrame(1);
}

FakeCrashReporting::FakeCrashReporting()
    : app(std::make_shared<const CrashReportingApp>(CrashReportingApp{"fake"})) {}

rx::Observable<DependencyStatus> FakeCrashReporting::CheckAndFixDependencies() {
    ++checks;
    pending_.emplace_back();
    return pending_.back().AsObservable();
}

void FakeCrashReporting::Complete(DependencyStatus status) {
    std::vector<rx::AsyncSubject<DependencyStatus>> asked;
    // The list is emptied before anyone is told, so a subscriber that asks again from its callback
    // joins the fresh list and waits for the next Complete instead of changing the vector being
    // walked.
    asked.swap(pending_);
    for (const auto& c : asked) {
        // An AsyncSubject holds its value back until completion, so subscribers get the status
        // from the OnCompleted call.
        c.OnNext(status);
        c.OnCompleted();
    }
}

}  // namespace engine
