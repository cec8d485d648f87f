/*
 * Keeps one permission status for the whole process and settles it at the first request, using an
 * answer set beforehand. The managers themselves hold nothing but their own count of requests.
 */
#include "platform/location/LocationManager.h"

namespace location {

namespace {

struct Authorization {
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    // What the system answers to a request; nullopt-like "grant what was asked".
    bool grant = true;
    AuthorizationStatus refusal = AuthorizationStatus::Denied;
};

Authorization& state() {
    static Authorization s;
    return s;
}

}  // namespace

AuthorizationStatus LocationManager::authorizationStatus() {
    return state().status;
}

void LocationManager::setSystemAnswer(AuthorizationStatus answer) {
    const bool grants =
        answer == AuthorizationStatus::AuthorizedAlways || answer == AuthorizationStatus::AuthorizedWhenInUse;
    // Of a grant only the yes is kept, not its kind: after AuthorizedWhenInUse is passed here, an
    // always request still ends as AuthorizedAlways.
    state().grant = grants;
    if (!grants) state().refusal = answer;
}

void LocationManager::resetAuthorization() {
    state() = Authorization();
}

void LocationManager::requestAlwaysAuthorization() {
    request(AuthorizationStatus::AuthorizedAlways);
}

void LocationManager::requestWhenInUseAuthorization() {
    request(AuthorizationStatus::AuthorizedWhenInUse);
}

void LocationManager::request(AuthorizationStatus wanted) {
    // Counted before the check below, so requests() includes those that left the status as it was.
    ++requests_;
    Authorization& s = state();
    if (s.status != AuthorizationStatus::NotDetermined) return;
    s.status = s.grant ? wanted : s.refusal;
}

}  // namespace location
