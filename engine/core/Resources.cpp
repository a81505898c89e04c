#include "engine/core/Resources.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"

namespace engine {

namespace {
// Where the current engine reads packaged files from, when not the real disk (not owned).
struct PackagedFiles {
    FileSystem* files = nullptr;
};
const FileSystem* Packaged() {
    const auto* installed = Engine::CurrentServices().Find<PackagedFiles>();
    return installed ? installed->files : nullptr;
}
std::string& Root() {
    static std::string root = Resources::ContentDir() + "/resources";
    return root;
}
}  // namespace

std::string Resources::ContentDir() {
    if (const char* env = std::getenv("TV_CONTENT_DIR"); env && *env)
        return env;
#if defined(__EMSCRIPTEN__)
    // The browser build packs content/ into its data file at this path.
    return "/content";
#endif
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "content", ec) &&
                std::filesystem::exists(dir / "content" / "resources", ec)) {
                return (dir / "content").string();
            }
        }
    }
    return std::string(TV_SOURCE_DIR) + "/content";
}

void Resources::SetFileSystem(FileSystem* files) {
    if (files)
        Engine::CurrentServices().Get<PackagedFiles>().files = files;
    else
        Engine::CurrentServices().Remove<PackagedFiles>();
}

void Resources::setRoot(std::string root) {
    Root() = std::move(root);
}
const std::string& Resources::root() {
    return Root();
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    if (path.find("..") != std::string::npos)
        return std::nullopt;
    // Packaged files are part of the program, not the player's data: the real disk unless
    // a test said otherwise.
    static RealFileSystem disk;
    const FileSystem* installed = Packaged();
    const FileSystem& packaged = installed ? *installed : disk;
    for (const char* ext : {".txt", ".json", ".csv", ""}) {
        if (auto text = packaged.ReadText(Root() + "/" + path + ext))
            return text;
    }
    return std::nullopt;
}

}  // namespace engine
