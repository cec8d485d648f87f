/*
 * Gives tests a lookup of one run's dumps and a text of its outcome. A missing dump fails the test
 * but lets it go on, as the caller still gets a reference to an empty static dump.
 */
#include "tests/e2e/AppRun.h"

#include <gtest/gtest.h>

namespace e2e {

const AppDump& AppRun::dump(const std::string& name) const {
    static const AppDump none;
    const auto it = dumps.find(name);
    if (it != dumps.end()) return it->second;
    ADD_FAILURE() << "the script wrote no dump " << name << "\n" << describe();
    return none;
}

std::string AppRun::describe() const {
    std::string text;
    // Checked before the crash, because a run killed at its time limit has crashed set as well.
    if (!finished)
        text = "the app did not end in time";
    else if (crashed)
        text = "the app crashed";
    else
        text = "the app exited with " + std::to_string(exitCode);
    text += "\n--- stderr ---\n" + standardError;
    if (!standardOutput.empty()) text += "\n--- stdout ---\n" + standardOutput;
    return text;
}

}  // namespace e2e
