/*
 * Checks the mobile number and e-mail rules, both of which must match the whole text.
 */
#include "src/common/help/Validators.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* text;
    bool valid;
};

TEST(IsMobileNumber, ElevenDigitsStartingWithOneAndThreeToEight) {
    // The second digit runs from 3 to 8, so 129 and 199 fail. Full-width digits are not accepted
    // as digits.
    const TextCase cases[] = {
        {"13912345678", true},
        {"18012345678", true},
        {"12912345678", false},
        {"19912345678", false},
        {"1391234567", false},
        {"139123456a", false},
        {"139123456789", false},
        {"23912345678", false},
        {"1391234567a", false},
        {"139 1234567", false},
        {"", false},
        {"１３９１２３４５６７", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isMobileNumber(c.text), c.valid) << c.text;
}

TEST(IsValidEmail, WholeAddressMatches) {
    // The last part of the domain has two to four letters: abcd passes, c and abcde fail. The
    // trailing newline matters because $ in many regex dialects matches before it.
    const TextCase cases[] = {
        {"parent@example.com", true},    {"a.b-c_d%e+f@mail.school.cn", true},
        {"parent@example.abcd", true},   {"parent@example.abcde", false},
        {"parent@example.c", false},     {"parent.example.com", false},
        {"parent@example.com\n", false}, {" parent@example.com", false},
        {"家长@example.com", false},     {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidEmail(c.text), c.valid) << c.text;
}

}  // namespace
