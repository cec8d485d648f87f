#pragma once

#include <string>

// The app's build version (shown as the current version in the settings).
std::string bundleVersion();
