#pragma once

#include <optional>
#include <string>

namespace engine {

class FileSystem;

// Packaged text resources, by path without extension ("Translator/config").
class Resources {
  public:
    static std::optional<std::string> LoadText(const std::string& path);
    // Folder that holds the packaged resources.
    static void setRoot(std::string root);
    static const std::string& root();
    // The content/ folder: next to the executable's install, else the source tree.
    static std::string ContentDir();
    // Where the current engine reads packaged files from (not owned); nullptr restores the
    // real disk. For tests: the player's data folder is FileSystem::Set's.
    static void SetFileSystem(FileSystem* files);
};

}  // namespace engine
