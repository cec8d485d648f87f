/*
 * Checks how a request for location permission settles the authorization status. That status is
 * static in LocationManager and outlasts any one manager, so the fixture resets it after each
 * test.
 */
#include <gtest/gtest.h>

#include "platform/location/LocationManager.h"

namespace {

using location::AuthorizationStatus;
using location::LocationManager;

class LocationManagerTest : public ::testing::Test {
  protected:
    void TearDown() override { LocationManager::resetAuthorization(); }
};

TEST_F(LocationManagerTest, RequestGetsTheSystemAnswerOnce) {
    LocationManager::setSystemAnswer(AuthorizationStatus::Denied);
    LocationManager first;
    // Choosing the answer and making a manager leave the status open; it is the request that
    // settles it.
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::NotDetermined);
    first.requestAlwaysAuthorization();
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Denied);

    // The answer is the user's: a later grant does not overturn it, nor does another request.
    LocationManager::setSystemAnswer(AuthorizationStatus::AuthorizedAlways);
    LocationManager second;
    second.requestAlwaysAuthorization();
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Denied);
    // The count belongs to the manager: first has asked too, yet second reports 1.
    EXPECT_EQ(second.requests(), 1);
}

TEST_F(LocationManagerTest, GrantedRequestGivesTheKindAskedFor) {
    LocationManager manager;
    manager.requestAlwaysAuthorization();
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::AuthorizedAlways);
}

}  // namespace
