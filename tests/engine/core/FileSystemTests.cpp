// The real file system's answers on a folder of the test's own, and the memory one's
// stand-ins for what a test cannot make happen (a full disk, a file it may not read).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Resources.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own. The process id and test name in its path keep tests
// that run in parallel from sharing files.
class RealFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("tessvane-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same id may have left, since TearDown would not
        // have run then.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    std::string At(const std::string& name) const { return (root / name).string(); }

    fs::path root;
    RealFileSystem files;
};

TEST_F(RealFiles, AFileWhereTheDataFolderShouldBeIsNamedAsTheCause) {
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the next call looks at it.
    std::ofstream(At("data")) << "not a folder";
    const std::string save = At("data/playerData.dat");

    EXPECT_EQ(files.CreateDirectories(At("data")).error(), FileError::NotADirectory);
    // Creating the folder and writing below it must name the same cause, so a caller learns it
    // from whichever call comes first.
    EXPECT_EQ(files.WriteAtomic(save, {1, 2, 3}).error(), FileError::NotADirectory);
    // Nothing can be read from under a file: as if there were no save yet.
    EXPECT_EQ(files.Read(save, 100).error, FileError::Missing);
    EXPECT_EQ(files.Read(At("none"), 100).error, FileError::Missing);
    EXPECT_TRUE(files.CreateDirectories(At("fine/inside")));
    EXPECT_TRUE(files.WriteAtomic(At("fine/inside/f"), {7}));
}

// The limit is inclusive: 64 bytes pass with a limit of 64 and fail with 63. A file over the limit
// gives no bytes at all, not a truncated part.
TEST_F(RealFiles, ReadingIsBoundedAndTellsAFolderFromAFile) {
    ASSERT_TRUE(files.WriteAtomic(At("f"), std::vector<std::uint8_t>(64, 9)));
    const FileRead whole = files.Read(At("f"), 64);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.bytes, std::vector<std::uint8_t>(64, 9));
    const FileRead big = files.Read(At("f"), 63);
    EXPECT_EQ(big.error, FileError::TooLarge);
    EXPECT_TRUE(big.bytes.empty());
    fs::create_directories(At("folder"));
    EXPECT_EQ(files.Read(At("folder"), 64).error, FileError::Other);
}

// The entry inside the blocking folder keeps it from being empty, so a plain remove cannot clear
// it out of the way. The old content must still be readable after the failed write.
TEST_F(RealFiles, AFailedWriteLeavesTheOldFileWhole) {
    ASSERT_TRUE(files.WriteAtomic(At("f"), {1}));
    // A folder stands where the temporary file goes: the write cannot start.
    fs::create_directories(FileSystem::TemporaryPath(At("f")) + "/x");
    EXPECT_FALSE(files.WriteAtomic(At("f"), {2}));
    EXPECT_EQ(files.Read(At("f"), 8).bytes, std::vector<std::uint8_t>{1});
}

// Root may read and write anything, so only another user sees these.
TEST_F(RealFiles, NoPermissionIsNamedAsTheCause) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root is never refused";
    ASSERT_TRUE(files.WriteAtomic(At("f"), {1}));
    fs::permissions(At("f"), fs::perms::none);
    EXPECT_EQ(files.Read(At("f"), 8).error, FileError::PermissionDenied);
    fs::create_directories(At("locked"));
    // Reading and entering stay allowed, only writing is taken away, so the refusal comes from
    // creating the new file and not from reaching the folder.
    fs::permissions(At("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(files.WriteAtomic(At("locked/g"), {1}).error(), FileError::PermissionDenied);
    // The rights are given back before TearDown, because entries cannot be deleted from a folder
    // that is not writable.
    fs::permissions(At("locked"), fs::perms::owner_all);
    fs::permissions(At("f"), fs::perms::owner_all);
}

TEST_F(RealFiles, WhetherFilesCanBeCreatedInAFolderIsAskedByCreatingOne) {
    std::ofstream(At("file")) << "not a folder";
    fs::create_directories(At("folder"));
    EXPECT_TRUE(files.CanCreateFilesIn(At("folder")));
    // A default-constructed directory_iterator is the end iterator, so equality means that the
    // folder is empty.
    EXPECT_EQ(fs::directory_iterator(At("folder")), fs::directory_iterator()) << "no probe left";
    EXPECT_EQ(files.CanCreateFilesIn(At("file")).error(), FileError::NotADirectory);
    EXPECT_EQ(files.CanCreateFilesIn(At("none")).error(), FileError::Missing);
    // A path below a file counts as missing, as it does for Read; only the file itself is reported
    // as not being a folder.
    EXPECT_EQ(files.CanCreateFilesIn(At("file/below")).error(), FileError::Missing);
    // sysfs takes no new files, even from root, who is granted every permission.
    if (fs::is_directory("/sys/kernel")) {
        EXPECT_FALSE(files.CanCreateFilesIn("/sys/kernel"));
    }
    // Permission bits do not stop root, so this part would fail for that user.
    if (::geteuid() != 0) {
        fs::permissions(At("folder"), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(files.CanCreateFilesIn(At("folder")).error(), FileError::PermissionDenied);
        fs::permissions(At("folder"), fs::perms::owner_all);
    }
}

TEST_F(RealFiles, UnusableFilesAreKeptAsideUnderTheFirstFreeNumber) {
    // The same number serves as the file's content and as the suffix expected for it. Each round
    // moves "f" away, which frees the name for the next write.
    for (std::uint8_t b : {1, 2, 3}) {
        ASSERT_TRUE(files.WriteAtomic(At("f"), {b}));
        EXPECT_EQ(files.KeepAside(At("f")), At("f") + ".unreadable-" + std::to_string(b));
    }
    EXPECT_FALSE(files.Exists(At("f")));
    // The second file still holds 2, so later rounds did not overwrite an earlier one.
    EXPECT_EQ(files.Read(At("f.unreadable-2"), 8).bytes, std::vector<std::uint8_t>{2});
    EXPECT_FALSE(files.KeepAside(At("f"))) << "nothing there to move";
}

// failWrites turns the failure on and writeFailure picks its cause, which a write and the question
// whether files can be created both report. A read failure is set per path instead.
TEST(MemoryFiles, StandInForFailuresATestCannotCause) {
    MemoryFileSystem mem;
    ASSERT_TRUE(mem.WriteAtomic("/d/f", {1}));
    for (FileError cause :
         {FileError::NoSpace, FileError::PermissionDenied, FileError::NotADirectory}) {
        mem.failWrites = true;
        mem.writeFailure = cause;
        EXPECT_EQ(mem.WriteAtomic("/d/f", {2}).error(), cause);
        EXPECT_EQ(mem.CanCreateFilesIn("/d").error(), cause);
    }
    mem.failWrites = false;
    EXPECT_TRUE(mem.CanCreateFilesIn("/d"));
    EXPECT_EQ(mem.CanCreateFilesIn("/d/f").error(), FileError::NotADirectory);
    mem.readFailures["/d/f"] = FileError::PermissionDenied;
    EXPECT_EQ(mem.Read("/d/f", 8).error, FileError::PermissionDenied);
    // A file that cannot be read still exists, which sets it apart from one that is missing.
    EXPECT_TRUE(mem.Exists("/d/f"));
    EXPECT_EQ(mem.Read("/d/g", 8).error, FileError::Missing);
}

// The files are each engine's: an install made before an engine, or in another one, is not
// its own, and each ends with its engine. With no engine the process's own install serves.
TEST(InstalledFiles, EachEngineHasItsOwnAndWithoutOneTheProcessHasItsOwn) {
    // With an engine already current, the installs below would not go to the process.
    ASSERT_FALSE(Engine::HasCurrent());
    const std::size_t heldBefore = Engine::CurrentServices().Count();
    FileSystem& real = FileSystem::Get();
    // Declared outside the engine blocks, so each one outlives the engine it is installed in.
    MemoryFileSystem outside, outerFiles, innerFiles;
    FileSystem::Set(&outside);
    {
        Engine outer;
        EXPECT_EQ(&FileSystem::Get(), &real) << "installed before the engine: not its own";
        FileSystem::Set(&outerFiles);
        {
            Engine inner;
            EXPECT_EQ(&FileSystem::Get(), &real);
            FileSystem::Set(&innerFiles);
            EXPECT_EQ(&FileSystem::Get(), &innerFiles);
        }
        // The inner engine's end makes the outer one current again, with its own install
        // untouched.
        EXPECT_EQ(&FileSystem::Get(), &outerFiles);
    }
    // The process's install was only hidden while an engine existed and shows again once none is
    // left.
    EXPECT_EQ(&FileSystem::Get(), &outside);
    FileSystem::Set(nullptr);
    EXPECT_EQ(&FileSystem::Get(), &real);
    EXPECT_EQ(Engine::CurrentServices().Count(), heldBefore) << "nothing left behind";
    {
        Engine later;
        // Not uninstalled by hand: the engine's end has to remove it.
        FileSystem::Set(&outerFiles);
    }
    EXPECT_EQ(&FileSystem::Get(), &real) << "ended with its engine";
}

// Packaged files likewise: each engine reads them from where it was told, else the disk.
TEST(InstalledFiles, EachEngineReadsPackagedFilesFromItsOwnSource) {
    ASSERT_FALSE(Engine::HasCurrent());
    const std::string name = "installed-files-test-table";
    MemoryFileSystem packed;
    const std::string text = "k;v";
    // The key is the full path that LoadText builds from the bare name, with the resource root in
    // front and ".txt" behind.
    packed.files[Resources::root() + "/" + name + ".txt"] =
        std::vector<std::uint8_t>(text.begin(), text.end());
    {
        Engine first;
        Resources::SetFileSystem(&packed);
        EXPECT_EQ(Resources::LoadText(name), text);
        {
            Engine second;
            // The second engine was given no source, so it looks on the disk, where no such file
            // exists.
            EXPECT_EQ(Resources::LoadText(name), std::nullopt) << "read from the disk";
        }
        EXPECT_EQ(Resources::LoadText(name), text);
    }
    EXPECT_EQ(Resources::LoadText(name), std::nullopt);
    // A new engine starts from the disk again and does not take over the source of an earlier one.
    Engine next;
    EXPECT_EQ(Resources::LoadText(name), std::nullopt) << "ended with its engine";
}

}  // namespace
