/*
 * The tests follow a crash report from the breadcrumbs noted while running to its pick-up by the
 * next start. Start arms the fatal signals and creates an empty pending file, a crash fills that
 * file, and a later reporter's PickUpReports returns it and renames it from pending- to reported-.
 * The ring and the pick-up rules are tested in memory. The dependency check and the signals use
 * real temporary folders, and the crashes happen in child processes so that the test program
 * survives them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "engine/core/FileSystem.h"
#include "engine/platform/BreadcrumbRing.h"
#include "engine/platform/CrashReporting.h"
#include "engine/platform/CrashSignalHandler.h"
#include "engine/rx/RxSystem.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

TEST(Breadcrumbs, TheRingKeepsTheNewestOnesWholeAndOnOneLineEach) {
    auto ring = std::make_unique<BreadcrumbRing>();
    for (int i = 1; i <= 70; ++i)
        ring->Add("crumb " + std::to_string(i));
    EXPECT_EQ(ring->added(), 70u);
    ASSERT_EQ(ring->kept(), BreadcrumbRing::kCapacity);
    // After 70 crumbs the oldest one left is number 7, so the first six were overwritten and 64
    // remain. Index 0 is the oldest and kept() - 1 the newest.
    EXPECT_EQ(ring->Get(0), "crumb 7");
    EXPECT_EQ(ring->Get(ring->kept() - 1), "crumb 70");
    EXPECT_EQ(ring->Get(ring->kept()), "");
    ring->Add("two\nlines\x1b");
    // The line break and the escape byte each become a question mark, so a crumb cannot start a
    // line of its own in the report.
    EXPECT_EQ(ring->Get(ring->kept() - 1), "two?lines?");
    ring->Add(std::string(500, 'x'));
    EXPECT_EQ(ring->Get(ring->kept() - 1).size(), BreadcrumbRing::kEntryBytes);
}

// A folder of earlier runs' files, as the next start finds it.
class CrashPickUp : public ::testing::Test {
  protected:
    void SetUp() override { FileSystem::Set(&fs); }
    void TearDown() override { FileSystem::Set(nullptr); }
    void Put(const std::string& name, const std::string& text) {
        fs.WriteTextAtomic("/d/crashes/" + name, text);
    }
    // The settings are picked to fit the files put down by the tests: no pending file carries pid
    // 999, process 300 alone counts as running, and the limit of 200 bytes is well below the
    // 1000-byte file.
    LocalCrashReporting::Options Options() {
        LocalCrashReporting::Options o;
        o.pid = 999;
        o.maxReportBytes = 200;
        o.processAlive = [](long pid) { return pid == 300; };
        return o;
    }
    // The folder prefix is cut off by length without checking it, so this works only while every
    // file of the test lies in /d/crashes/.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& [path, bytes] : fs.files)
            out.push_back(path.substr(std::string("/d/crashes/").size()));
        return out;
    }
    MemoryFileSystem fs;
};

TEST_F(CrashPickUp, EachReportIsReportedOnceAndLeftoversAreTidied) {
    Put("pending-100.txt", "crash report of T\nsignal: SIGSEGV (11)\nend of report\n");
    Put("pending-200.txt", "");                                  // ended unannounced, long gone
    Put("pending-300.txt", "");                                  // another copy, still running
    // The text holds a zero byte, so its length of 11 is given. Without it the string would end
    // after "sig".
    Put("pending-400.txt", std::string("sig\0nal\x1b[2J", 11));  // cut short, hostile bytes
    Put("pending-500.txt", std::string(1000, 'x'));              // far more than a report
    Put("pending-abc.txt", "not ours");
    Put("notes.txt", "not ours either");
    LocalCrashReporting reporter("/d", Options());
    const auto reports = reporter.PickUpReports();
    // Of the seven files, three are reports. The empty file of a dead process has nothing to tell,
    // the one of process 300 may still be in use, and the last two do not have the pending-number
    // form.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].file, "pending-100.txt");
    // The first file closes with the line "end of report", which the next two lack. That is how a
    // report cut short is told from a whole one.
    EXPECT_TRUE(reports[0].complete);
    EXPECT_NE(reports[0].text.find("signal: SIGSEGV (11)"), std::string::npos);
    EXPECT_EQ(reports[1].file, "pending-400.txt");
    EXPECT_FALSE(reports[1].complete);
    EXPECT_EQ(reports[1].text, "sig?nal?[2J");
    EXPECT_EQ(reports[2].file, "pending-500.txt");
    // The text that was read carries a note about the part beyond the limit, so a reader can see
    // that something was left out.
    EXPECT_NE(reports[2].text.find("not read"), std::string::npos);

    const auto names = Names();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.starts_with("reported-"); }),
              3);
    for (const char* gone : {"pending-100.txt", "pending-200.txt", "pending-400.txt"})
        EXPECT_FALSE(fs.Exists(std::string("/d/crashes/") + gone)) << gone;
    for (const char* stays : {"pending-300.txt", "pending-abc.txt", "notes.txt"})
        EXPECT_TRUE(fs.Exists(std::string("/d/crashes/") + stays)) << stays;
    EXPECT_TRUE(reporter.PickUpReports().empty()) << "reported once";
}

TEST_F(CrashPickUp, BoundedWorkPerStartAndAFewReportsKept) {
    // The twelve names run from 101 to 112. With five reports per call they take three calls, 5 +
    // 5 + 2, and the same reporter stands in for three starts.
    for (int i = 1; i <= 12; ++i)
        Put("pending-" + std::to_string(100 + i) + ".txt", "report " + std::to_string(i));
    auto options = Options();
    options.maxReportsPerStart = 5;
    options.keptReports = 7;
    LocalCrashReporting reporter("/d", options);
    EXPECT_EQ(reporter.PickUpReports().size(), 5u);
    EXPECT_EQ(reporter.PickUpReports().size(), 5u) << "the rest wait for the next start";
    EXPECT_EQ(reporter.PickUpReports().size(), 2u);
    const auto names = Names();
    // All twelve were reported, but only seven renamed files may remain, so the folder does not
    // grow with every crash.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.starts_with("reported-"); }),
              7);
}

// The check answers on a later frame, never inside the call, and a reporter that cannot
// open its report file says why.
TEST(CrashCheck, AnswersOnTheNextFrame) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("tessvane-crashcheck-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // A file where the crash folder should be.
    {
        // A plain file in the folder's place blocks it even for a user whom permission bits would
        // not stop, so the case works whatever account runs the tests.
        std::FILE* f = std::fopen((root / "crashes").c_str(), "w");
        std::fclose(f);
    }
    testing_support::TestEngine t;
    rx::Install(t.engine());
    struct Case {
        std::string folder;
        DependencyStatus expected;
    };
    for (const Case& c : {Case{"", DependencyStatus::Available},
                          Case{root.string(), DependencyStatus::UnavailablePermission}}) {
        LocalCrashReporting reporter(c.folder);
        std::vector<DependencyStatus> seen;
        auto sub = reporter.CheckAndFixDependencies().Subscribe(
            [&](DependencyStatus s) { seen.push_back(s); });
        // Nothing may arrive during Subscribe. The single Step below then has to deliver exactly
        // one answer, since the comparison is with a vector of one.
        EXPECT_TRUE(seen.empty()) << c.folder;
        t.Step();
        EXPECT_EQ(seen, std::vector<DependencyStatus>{c.expected}) << c.folder;
        // The check only looks; it must not leave the reporter armed.
        EXPECT_FALSE(reporter.started());
    }
    std::filesystem::remove_all(root);
}

// Real fatal signals in child processes: each leaves a whole report with its breadcrumbs,
// the child still dies of its signal, and the next start reports it once. A sanitizer owns
// some of these signals; the child switches its handlers off first, as
// ASAN_OPTIONS=handle_segv=0:... would.
class CrashSignals : public ::testing::Test {
  protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("tessvane-crash-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

// Runs in the child of a death test and never returns. Exit code 3 means the reporter did not arm
// and 4 that the signal did not kill; either one fails the parent's check for death by signal.
void ArmThenDie(const std::string& folder, int signal) {
    // This must come before Start, because afterwards it would remove the reporter's own handlers.
    for (const int s : CrashSignalHandler::FatalSignals())
        std::signal(s, SIG_DFL);
    // The reporter stays alive until the crash, as the game's does.
    auto* reporter = new LocalCrashReporting(folder);
    reporter->Start();
    if (!reporter->started())
        std::_Exit(3);
    reporter->Log("Logueame estooooo");
    reporter->Log("scene Main loaded");
    switch (signal) {
        case SIGSEGV: {
            // The page may be neither read nor written, so the store below faults. The volatile
            // access keeps the compiler from dropping it.
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
            break;
        }
        case SIGBUS: {
            // A page past the end of an empty file.
            const std::string path = folder + "/empty";
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
            void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
            // The fault comes while the argument is being read, so _Exit is not reached. Using the
            // value as the exit code also gives the read a purpose.
            std::_Exit(*static_cast<volatile int*>(page));
        }
        case SIGABRT:
            std::abort();
        case SIGILL:
            __builtin_trap();
        default:
            std::raise(signal);
    }
    std::_Exit(4);
}

TEST_F(CrashSignals, AChildKilledByAFatalSignalLeavesAReportTheNextStartPicksUp) {
    for (const int signal : CrashSignalHandler::FatalSignals()) {
        const std::string name = CrashSignalHandler::SignalName(signal);
        SCOPED_TRACE(name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // The parent waits for the child to end, so the report is finished and its process gone
        // when the next reporter looks.
        EXPECT_EXIT(ArmThenDie(root.string(), signal), ::testing::KilledBySignal(signal), "");

        LocalCrashReporting::Options options;
        options.pid = 1;  // not the child's
        LocalCrashReporting next(root.string(), options);
        const auto reports = next.PickUpReports();
        ASSERT_EQ(reports.size(), 1u);
        const std::string& text = reports[0].text;
        EXPECT_TRUE(reports[0].complete) << text;
        EXPECT_NE(text.find("signal: " + name + " (" + std::to_string(signal) + ")"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("breadcrumbs: 2 of 2"), std::string::npos) << text;
        EXPECT_NE(text.find("  1 Logueame estooooo\n  2 scene Main loaded\n"), std::string::npos)
            << text;
        // The other signals are raised without a bad memory access, so an address is demanded just
        // for these two.
        if (signal == SIGSEGV || signal == SIGBUS) {
            EXPECT_NE(text.find("address: 0x"), std::string::npos) << text;
        }
        EXPECT_TRUE(next.PickUpReports().empty()) << "reported once";
    }
}

TEST_F(CrashSignals, AStoppedReporterLeavesNothingAndGivesTheSignalsBack) {
    std::filesystem::create_directories(root);
    struct sigaction before {};
    // A null new action changes nothing and only reads the current one, for comparison after the
    // reporters are gone.
    sigaction(SIGABRT, nullptr, &before);
    {
        LocalCrashReporting reporter(root.string());
        reporter.Start();
        ASSERT_TRUE(reporter.started());
        EXPECT_TRUE(std::filesystem::exists(reporter.pendingPath()));
        // The file is there from Start on and stays empty until a crash. An empty pending file
        // therefore means a run that left no report.
        EXPECT_EQ(std::filesystem::file_size(reporter.pendingPath()), 0u);
        LocalCrashReporting second(root.string());
        second.Start();
        EXPECT_FALSE(second.started()) << "one reporter arms the signals";
    }
    // Both reporters were destroyed at the end of the block, which must have removed the pending
    // file and restored the earlier handler.
    EXPECT_TRUE(std::filesystem::is_empty(root / "crashes"));
    struct sigaction after {};
    sigaction(SIGABRT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
