#pragma once

#include <functional>
#include <string>

#include "tests/src/common/controllers/ScreenFixture.h"
#include "tests/src/posts/PostSamples.h"

// What the posts screens' fixtures share: the parent of class "12" signed in, and waiting for
// replies that show no busy overlay.
class PostsScreenFixture : public ScreenFixture {
  protected:
    void SetUp() override;

    // Runs the event loop and the manual clock until the condition holds.
    static bool settle(const std::function<bool()>& done);
    // Until the server has seen that many requests of the operation and every reply has been
    // handled (nothing is in flight any more).
    bool settleRequests(const std::string& acttype, std::size_t count);
};
