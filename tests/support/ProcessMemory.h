#pragma once

namespace testsupport {

// This process's memory in MB, from /proc: resident now, and the most it has been resident.
long residentMegabytes();
long peakResidentMegabytes();

}  // namespace testsupport
