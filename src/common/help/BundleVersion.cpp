/*
 * Answers the version text that the PARENTS_BUNDLE_VERSION macro supplies at compile time.
 */
#include "src/common/help/BundleVersion.h"

std::string bundleVersion() {
    return PARENTS_BUNDLE_VERSION;
}
