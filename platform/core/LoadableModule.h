#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace core {

// A part of the app kept out of the image it starts with (the media stack, the PDF reader,
// positioning, call sound): a shared library opened the first time something needs it and
// kept open for the rest of the run, so a user who never plays a movie never pays for the
// libraries behind it.
//
// The library is libparents-<name>.so and answers one C function, parents_module_entry, with
// its entry object when asked for the interface version it was built with (see
// kModuleEntryName). It is looked for in $PARENTS_MODULES alone when that is set, else in
// lib/parents beside the program's own folder: <build>/lib/parents for the app in <build>/bin
// and for the tests and benchmarks in <build>/tests and <build>/bench, <prefix>/lib/parents
// for an installed app in <prefix>/bin.
class LoadableModule {
  public:
    LoadableModule(std::string name, int interfaceVersion);
    LoadableModule(const LoadableModule&) = delete;
    LoadableModule& operator=(const LoadableModule&) = delete;

    // The entry object, the library opened on the first call; null when the library is
    // missing or cannot be used, and error() says why. Later calls answer the same. Any thread.
    void* entry();
    // Why entry() answered null, for the log and the screen; empty otherwise.
    std::string error() const;
    // The library has been opened (without opening it).
    bool isLoaded() const;
    const std::string& name() const { return name_; }
    std::string fileName() const;

    // Where modules are looked for, in order.
    static std::vector<std::string> folders();

  private:
    void load();

    std::string name_;
    int version_;
    std::once_flag once_;
    mutable std::mutex mutex_;
    void* entry_ = nullptr;
    std::string error_;
};

// The function every module library defines:
//   extern "C" __attribute__((visibility("default"))) void* parents_module_entry(int version);
// It answers its entry object for the version it was built with, null for any other.
inline constexpr const char* kModuleEntryName = "parents_module_entry";

// The module whose entry object is an Interface, which names its module (kModuleName) and
// its kInterfaceVersion: one per interface in the process.
template <typename Interface>
class ModuleOf {
  public:
    static ModuleOf& shared() {
        static ModuleOf module;
        return module;
    }
    Interface* get() { return static_cast<Interface*>(module_.entry()); }
    std::string error() const { return module_.error(); }
    bool isLoaded() const { return module_.isLoaded(); }

  private:
    ModuleOf() : module_(Interface::kModuleName, Interface::kInterfaceVersion) {}
    LoadableModule module_;
};

}  // namespace core
