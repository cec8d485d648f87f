// Configuration files for scripts that start the app against local servers:
//   sample-config TEMPLATE OUT [key=value...]   writes TEMPLATE with members replaced to OUT
//                                               (beside it first, then renamed); a missing
//                                               TEMPLATE starts from an empty object
//   sample-config --get FILE KEY                prints one member's text
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/core/Json.h"
#include "tools/sample-server/ConfigOverrides.h"
#include "tools/sample-server/SampleDataFile.h"

namespace {

int fail(const std::string& message) {
    std::cerr << "sample-config: " << message << "\n";
    return 1;
}

// An empty object when the file does not exist; null (and error) when it is unreadable.
core::Value readConfig(const std::filesystem::path& file, std::string* error) {
    if (!std::filesystem::exists(file)) return core::Value::dictionary();
    const auto text = sample::readFileBytes(file, error);
    if (!text) return {};
    core::Value config = core::json::parse(*text);
    if (config.isNull()) *error = file.string() + " is not JSON";
    return config;
}

int printMember(const std::filesystem::path& file, const std::string& key) {
    std::string error;
    const core::Value config = readConfig(file, &error);
    if (config.isNull()) return fail(error);
    if (!config.contains(key)) return fail(file.string() + " has no \"" + key + "\"");
    std::cout << config[key].description() << "\n";
    return 0;
}

int writeConfig(const std::filesystem::path& templateFile, const std::filesystem::path& out,
                const std::vector<std::string>& overrides) {
    std::string error;
    const core::Value config = readConfig(templateFile, &error);
    if (config.isNull()) return fail(error);
    const core::Value written = sample::applyConfigOverrides(config, overrides, &error);
    if (written.isNull()) return fail(error);
    const std::filesystem::path temporary = out.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << core::json::writePretty(written) << "\n";
        if (!file.flush()) return fail("cannot write " + temporary.string());
    }
    std::error_code ec;
    std::filesystem::rename(temporary, out, ec);
    if (ec) return fail("cannot replace " + out.string() + ": " + ec.message());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--get") return printMember(args[1], args[2]);
    if (args.size() >= 2 && args[0] != "--get")
        return writeConfig(args[0], args[1], {args.begin() + 2, args.end()});
    std::cerr << "usage: sample-config TEMPLATE OUT [key=value...]\n"
                 "       sample-config --get FILE KEY\n";
    return 2;
}
