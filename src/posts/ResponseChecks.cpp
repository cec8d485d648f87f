/*
 * Judges a server reply and picks the text for a failure; a null reply counts as failed and gives
 * the fallback, which must not be null.
 */
#include "src/posts/ResponseChecks.h"

bool ResponseChecks::succeeded(const std::shared_ptr<ZPResponse>& response) {
    return response && response->code == "200";
}

std::string ResponseChecks::messageOr(const std::shared_ptr<ZPResponse>& response, const char* fallback) {
    return response && !response->message.empty() ? response->message : fallback;
}
