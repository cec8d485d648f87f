#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/core/AppHome.h"
#include "platform/core/Log.h"

// A fresh app home per test, with the debug log captured.
class StoredStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        previousRoot = core::AppHome::root();
        core::AppHome::setRoot(home.path().toStdString());
        core::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        core::setLogSink(nullptr);
        core::AppHome::setRoot(previousRoot);
    }

    // Names of the files in a folder.
    static std::vector<std::string> filesIn(const std::string& folder);

    QTemporaryDir home;
    std::string previousRoot;
    std::vector<std::string> log;
};

// Makes writes beyond `bytes` fail (EFBIG) for its lifetime: a disk that fills up mid-write.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();

  private:
    unsigned long previous_;
};
