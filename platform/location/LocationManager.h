#pragma once

namespace location {

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

// A location manager as far as the app needs one: it asks for permission and remembers the
// answer. Updates are never started, so nothing here reads a position. What the user (or the
// system) answers to a request is process-wide and set through setSystemAnswer; a desktop
// grants it. Main thread only.
class LocationManager {
  public:
    static AuthorizationStatus authorizationStatus();
    // The answer the next request gets; tests and platforms without location set Denied.
    static void setSystemAnswer(AuthorizationStatus answer);
    // Back to NotDetermined with the default answer (tests).
    static void resetAuthorization();

    // Asks once: a status already determined stays as it is.
    void requestAlwaysAuthorization();
    void requestWhenInUseAuthorization();
    int requests() const { return requests_; }

  private:
    void request(AuthorizationStatus wanted);
    int requests_ = 0;
};

}  // namespace location
