#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace testing_support {

// A folder under the system's temporary one that no other process uses: several suites
// (other checkouts, other builds) run at once on one machine, and the same test in each
// must not share its files. The process id tells them apart; a test's own address or
// random seed does not, since they repeat from one process to the next.
inline std::filesystem::path TempFolder(const std::string& prefix) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() /
           (prefix + "-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "none"));
}

}  // namespace testing_support
