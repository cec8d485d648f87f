#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A position file: one RMC sentence a point (latitude, longitude in degrees), the fixes
// intervalMs apart from 08:00:00 on 1 September 2026. Answers the file's path.
std::string writeNmeaRoute(const std::string& path, const std::vector<std::pair<double, double>>& points,
                           int intervalMs);

}  // namespace testsupport
