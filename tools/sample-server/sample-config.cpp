// sample-config TEMPLATE OUT key=value...: writes a configuration made from a template with a few
// members replaced, for scripts that start the app against local servers. A missing template
// starts from an empty object. OUT is replaced whole (written beside it, then renamed).
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/core/Json.h"
#include "tools/sample-server/ConfigOverrides.h"
#include "tools/sample-server/SampleDataFile.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: sample-config TEMPLATE OUT [key=value...]\n";
        return 2;
    }
    const std::filesystem::path templateFile = argv[1];
    const std::filesystem::path out = argv[2];
    std::string error;
    core::Value config = core::Value::dictionary();
    if (std::filesystem::exists(templateFile)) {
        const auto text = sample::readFileBytes(templateFile, &error);
        config = text ? core::json::parse(*text) : core::Value();
        if (config.isNull()) {
            std::cerr << "sample-config: " << (text ? templateFile.string() + " is not JSON" : error) << "\n";
            return 1;
        }
    }
    const core::Value written = sample::applyConfigOverrides(config, {argv + 3, argv + argc}, &error);
    if (written.isNull()) {
        std::cerr << "sample-config: " << error << "\n";
        return 1;
    }
    const std::filesystem::path temporary = out.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << core::json::writePretty(written) << "\n";
        if (!file.flush()) {
            std::cerr << "sample-config: cannot write " << temporary << "\n";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, out, ec);
    if (ec) {
        std::cerr << "sample-config: cannot replace " << out << ": " << ec.message() << "\n";
        return 1;
    }
    return 0;
}
