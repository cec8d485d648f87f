/*
 * Two independent text checks: a hand-written digit test and a pattern match through
 * help::wholeMatch.
 */
#include "src/common/help/Validators.h"

#include "src/common/help/WholeMatch.h"

bool isMobileNumber(std::string_view text) {
    // The length test runs first, so the indexing is valid even for an empty text.
    if (text.size() != 11 || text[0] != '1' || text[1] < '3' || text[1] > '8') return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool isValidEmail(std::string_view text) {
    return help::wholeMatch(text, "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
}
