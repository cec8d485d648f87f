#pragma once

#include <string>

namespace core {

// The app's folders: <root>/Documents, <root>/Library, <root>/Library/Caches, <root>/tmp.
// The root defaults to $XDG_DATA_HOME/parents (or ~/.local/share/parents); tests and the
// --home option set another. With neither variable set and no root given there is no app home
// (no shared fallback such as /tmp): root() is empty and the app refuses to start. Folders are
// created on first use, owner-only (0700).
class AppHome {
  public:
    static void setRoot(const std::string& root);
    static std::string root();
    static bool hasRoot() { return !root().empty(); }
    static std::string documents();
    static std::string library();
    static std::string caches();
    static std::string tmp();
    // Creates the folder (and its missing parents, owner-only) when missing; false when that fails.
    static bool ensureFolder(const std::string& path);
    // Whether the path, links followed, lies inside the app home: with the bundled resources, the
    // only local files an address from a server or a chat peer may name.
    static bool contains(const std::string& path);
};

// Bundled resources (images, string tables, sample data). The folder is the one set here, else
// $PARENTS_RESOURCES, else share/parents beside the program's bin/ where an install put it,
// else the source tree's resources folder the build recorded.
class Resources {
  public:
    static void setRoot(const std::string& root);
    static std::string root();
    static bool hasRoot() { return !root().empty(); }
    // Path of a resource by relative name; empty when it does not exist or the name would
    // leave the folder (absolute, or with "..").
    static std::string path(const std::string& relativeName);
    // Whether the path, links followed, lies inside the resources folder.
    static bool contains(const std::string& path);
};

}  // namespace core
