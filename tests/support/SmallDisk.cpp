/*
 * Mounts a tmpfs of a given size on a temporary folder by running the mount program, and fills or
 * frees it through one filler file. Where the mount fails, rerunOrSkip() starts the current test
 * again under unshare and takes over that run's exit status. An environment variable marks the
 * second run, so it does not start a third.
 */
#include "tests/support/SmallDisk.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <filesystem>
#include <fstream>

namespace testsupport {

namespace {

constexpr const char* kRerunVariable = "PARENTS_SMALL_DISK_RERUN";

}  // namespace

SmallDisk::SmallDisk(const std::string& size) {
    if (!dir_.isValid()) {
        problem_ = "no temporary folder";
        return;
    }
    QProcess mount;
    mount.start("mount", {"-t", "tmpfs", "-o", "size=" + QString::fromStdString(size) + ",mode=0700", "tmpfs",
                          dir_.path()});
    mounted_ =
        mount.waitForFinished(30000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    if (!mounted_) problem_ = "cannot mount a tmpfs: " + mount.readAllStandardError().trimmed().toStdString();
}

SmallDisk::~SmallDisk() {
    // Runs before dir_ is destroyed, so the folder is no longer a mount point when it is removed.
    // -l detaches it even while files are open.
    if (mounted_) QProcess::execute("umount", {"-l", dir_.path()});
}

std::string SmallDisk::path(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
}

void SmallDisk::fill() {
    std::ofstream out(path("filler"), std::ios::binary | std::ios::app);
    const std::string block(64 * 1024, 'f');
    // The flush makes a full disk show here; without it the data could wait in the stream's buffer
    // and the write seem to succeed.
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
    // The last blocks may not fit whole: fill what is left byte by byte.
    out.clear();
    while (out.put('f') && out.flush()) {
    }
}

void SmallDisk::makeRoom() {
    std::error_code ec;
    std::filesystem::remove(path("filler"), ec);
}

std::optional<int> SmallDisk::rerunInOwnNamespace() const {
    if (qEnvironmentVariableIsSet(kRerunVariable)) return std::nullopt;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return std::nullopt;
    const QStringList unshare = {"--user", "--map-root-user", "--mount"};
    // A trial with `true` tells "unshare is not allowed" from "the test failed", since both would
    // end in a nonzero status.
    if (QProcess::execute("unshare", unshare + QStringList{"true"}) != 0) return std::nullopt;
    QProcess run;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kRerunVariable, "1");
    // The run's shard is the one test named here.
    environment.remove("GTEST_TOTAL_SHARDS");
    environment.remove("GTEST_SHARD_INDEX");
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(
        "unshare",
        unshare + QStringList{QCoreApplication::applicationFilePath(),
                              QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    if (!run.waitForStarted(30000)) return std::nullopt;
    run.waitForFinished(-1);
    // After a crash the exit code means nothing, so 1 stands for failure.
    if (run.exitStatus() != QProcess::NormalExit) return 1;
    return run.exitCode();
}

void SmallDisk::rerunOrSkip() const {
    if (auto status = rerunInOwnNamespace()) {
        EXPECT_EQ(*status, 0) << "the run in a mount namespace of its own failed (its output is above)";
        return;
    }
    // GTEST_SKIP returns from the function it stands in, so the caller must itself return at once,
    // as in the header's example.
    GTEST_SKIP() << "no small file system: " << problem_
                 << "; and no user and mount namespace of the test's own (unshare) either";
}

}  // namespace testsupport
