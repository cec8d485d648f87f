/*
 * Writes a list of points as NMEA sentences, one per point: the index gives the time, angle() the
 * coordinates, and sentence() adds the frame and checksum.
 */
#include "tests/support/NmeaRoute.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace testsupport {

namespace {

// ddmm.mmmm (or dddmm.mmmm) and the hemisphere letter.
std::string angle(double degrees, int degreeDigits, char positive, char negative) {
    // The sign goes into the letter only. With two degree digits 31.5 gives "3130.0000,N"; with
    // three, -0.25 gives "00015.0000,W".
    const double a = std::fabs(degrees);
    const int whole = int(a);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%07.4f,%c", degreeDigits, whole, (a - whole) * 60,
                  degrees < 0 ? negative : positive);
    return text;
}

std::string sentence(const std::string& body) {
    unsigned char sum = 0;
    // The checksum is the XOR of the characters between "$" and "*": "AB" gives 41 ^ 42 = 03 in
    // hex, so "$AB*03".
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

}  // namespace

std::string writeNmeaRoute(const std::string& path, const std::vector<std::pair<double, double>>& points,
                           int intervalMs) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const long ms = long(i) * intervalMs;
        char time[16];
        // Point 3 at 500 ms is 1500 ms in, which gives "080001.50".
        std::snprintf(time, sizeof time, "08%02ld%02ld.%02ld", ms / 60000 % 60, ms / 1000 % 60,
                      ms % 1000 / 10);
        out << sentence("GPRMC," + std::string(time) + ",A," + angle(points[i].first, 2, 'N', 'S') + "," +
                        angle(points[i].second, 3, 'E', 'W') + ",0.0,0.0,010926,,,A");
    }
    return path;
}

}  // namespace testsupport
