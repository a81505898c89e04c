#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/BreadcrumbRing.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subjects.h"

namespace engine {

// What the crash-reporting service's dependency check found.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

const char* ToString(DependencyStatus status);

// The service's application handle, once its dependencies are in place.
struct CrashReportingApp {
    std::string Name;
};

// A crash-reporting service: a dependency check that completes later (on a later frame,
// through the engine's scheduler: never on a thread of its own), the default application
// handle, and breadcrumbs that a crash report carries.
class CrashReporting {
  public:
    virtual ~CrashReporting() = default;
    // Checks, and mends where it can, what the service needs; emits the status once and
    // completes, never inside the call.
    virtual rx::Observable<DependencyStatus> CheckAndFixDependencies() = 0;
    virtual std::shared_ptr<const CrashReportingApp> DefaultApp() = 0;
    // A line of the crash report's log.
    virtual void Log(std::string_view breadcrumb) = 0;

    // The current engine's service; a local one with no folder (breadcrumbs only) unless
    // one was installed.
    static CrashReporting& Get();
    static std::shared_ptr<CrashReporting> Shared();
    static void Set(std::shared_ptr<CrashReporting> service);
};

// A report left by an earlier run.
struct CrashReport {
    std::string file;       // its name in the crash folder when found
    std::string text;       // printable text only, at most the options' maxReportBytes
    bool complete = false;  // ends as the handler ends a report
};

// Works with no network. While a run lives, <data>/crashes/pending-<pid>.txt is open and
// empty; a fatal signal writes the report into it (see CrashSignalHandler). The next start
// picks up every non-empty pending file, logs it and moves it aside as reported-*.txt, so
// each is reported once; the last few reported ones are kept. A pending file is outside
// input when read: read up to a bound, only printable text kept.
class LocalCrashReporting final : public CrashReporting {
  public:
    struct Options {
        std::string appName = "[DEFAULT]";
        std::string version;
        bool development = false;
        std::size_t maxReportBytes = 64 * 1024;
        // Reports taken per start; the rest wait for the next start.
        int maxReportsPerStart = 8;
        int keptReports = 8;
        // Whether the process with that id still runs (its empty pending file is its own).
        std::function<bool(long pid)> processAlive;
        long pid = 0;  // ours; 0 asks the system
    };

    // An empty folder (the default) keeps breadcrumbs only.
    explicit LocalCrashReporting(std::string dataFolder = {});
    LocalCrashReporting(std::string dataFolder, Options options);
    ~LocalCrashReporting() override;

    // Reports of earlier runs, each logged as an error and moved aside.
    std::vector<CrashReport> PickUpReports();
    // PickUpReports, then this run's report file is opened and the handlers installed.
    std::vector<CrashReport> Start();
    // The handlers back; this run's empty report file removed.
    void Stop();

    rx::Observable<DependencyStatus> CheckAndFixDependencies() override;
    std::shared_ptr<const CrashReportingApp> DefaultApp() override { return app_; }
    void Log(std::string_view breadcrumb) override { ring_.Add(breadcrumb); }

    bool started() const { return started_; }
    const std::vector<int>& handledSignals() const { return handled_; }
    const BreadcrumbRing& breadcrumbs() const { return ring_; }
    std::string crashFolder() const;
    std::string pendingPath() const;

  private:
    std::string Header() const;
    void TrimReported();

    std::string folder_;
    Options options_;
    std::shared_ptr<const CrashReportingApp> app_;
    BreadcrumbRing ring_;
    std::vector<int> handled_;
    DependencyStatus failure_ = DependencyStatus::Available;
    bool started_ = false;
};

// For tests: the check completes when the test says (`Complete`), breadcrumbs are kept.
class FakeCrashReporting final : public CrashReporting {
  public:
    FakeCrashReporting();
    rx::Observable<DependencyStatus> CheckAndFixDependencies() override;
    std::shared_ptr<const CrashReportingApp> DefaultApp() override { return app; }
    void Log(std::string_view breadcrumb) override { breadcrumbs.emplace_back(breadcrumb); }
    // Ends every check asked so far with `status`.
    void Complete(DependencyStatus status);

    std::shared_ptr<const CrashReportingApp> app;
    std::vector<std::string> breadcrumbs;
    int checks = 0;

  private:
    std::vector<rx::AsyncSubject<DependencyStatus>> pending_;
};

}  // namespace engine
