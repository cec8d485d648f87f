/*
 * Gathers form fields and files and turns them into a request body. encodedBody chooses between
 * the URL-encoded form and multipart, and for multipart it first finds a boundary that occurs in
 * none of the parts. startAsynchronous hands the request to the shared client.
 */
#include "platform/net/FormRequest.h"

#include <algorithm>
#include <random>

#include "platform/net/HttpClient.h"

namespace net {

namespace {

// Plain ASCII ranges, so the result does not depend on the locale as isalnum would.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Names and file names go inside a quoted header parameter: a quote or a line break there
// would end the parameter or inject a header, so they are escaped the way browsers do it.
std::string quotedParameter(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Just these three characters change: a"b becomes a%22b, while a percent sign already in the
    // text stays as it is.
    for (char c : text) {
        if (c == '"') {
            out += "%22";
        } else if (c == '\r') {
            out += "%0D";
        } else if (c == '\n') {
            out += "%0A";
        } else {
            out += c;
        }
    }
    return out;
}

std::string randomBoundary() {
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // One generator per thread, so requests built on several threads need no lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    // sizeof counts the terminating zero as well: with 62 characters it is 63, and the last valid
    // index is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string boundary = "----ParentsFormBoundary";
    for (int i = 0; i < 24; ++i) boundary += alphabet[pick(generator)];
    return boundary;
}

}  // namespace

std::string percentEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Room for the worst case, where each byte becomes three characters.
    out.reserve(text.size() * 3);
    // Unsigned, because a byte from 0x80 up could be negative as a char and index outside the hex
    // table. The two UTF-8 bytes C3 A9 become %C3%A9.
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::shared_ptr<FormRequest> FormRequest::create(std::string url) {
    return std::make_shared<FormRequest>(std::move(url));
}

void FormRequest::setPostValue(const std::string& key, const std::string& value) {
    // A key occurs once, and a new value goes to the end: after a=1, b=2, setting a to 3 sends
    // b=2&a=3.
    std::erase_if(fields_, [&](const auto& pair) { return pair.first == key; });
    fields_.emplace_back(key, value);
}

void FormRequest::addFile(FilePart part) {
    // Files are not matched by field name, so several can share one.
    files_.push_back(std::move(part));
}

std::string FormRequest::urlEncodedBody() const {
    std::string body;
    for (const auto& [key, value] : fields_) {
        // Each pair adds at least its equals sign, so an empty body means the first pair even if a
        // key is empty.
        if (!body.empty()) body += '&';
        body += percentEncode(key);
        body += '=';
        body += percentEncode(value);
    }
    return body;
}

// Fields come first, then files, each group in the order kept. Values and file bytes go in
// unescaped, so the boundary must not occur in them; uniqueBoundary sees to that.
std::string FormRequest::multipartBody(const std::string& boundary) const {
    const std::string delimiter = "--" + boundary + "\r\n";
    std::string body;
    for (const auto& [key, value] : fields_) {
        body += delimiter;
        body += "Content-Disposition: form-data; name=\"" + quotedParameter(key) + "\"\r\n\r\n";
        body += value;
        body += "\r\n";
    }
    for (const auto& file : files_) {
        body += delimiter;
        body += "Content-Disposition: form-data; name=\"" + quotedParameter(file.fieldName) +
                "\"; filename=\"" + quotedParameter(file.fileName) + "\"\r\n";
        // The conditional makes a new string in both cases, and the reference keeps it alive to
        // the end of the loop body.
        const std::string& type =
            file.contentType.empty() ? std::string(kDefaultFileContentType) : file.contentType;
        body += "Content-Type: " + quotedParameter(type) + "\r\n\r\n";
        body += file.bytes;
        body += "\r\n";
    }
    // The two dashes after the boundary mark the end of the whole body.
    body += "--" + boundary + "--\r\n";
    return body;
}

std::string FormRequest::multipartContentType(const std::string& boundary) {
    return "multipart/form-data; charset=utf-8; boundary=" + boundary;
}

std::string FormRequest::uniqueBoundary() const {
    // Names and types are searched as well as contents, since they also end up in the body.
    auto occurs = [this](const std::string& boundary) {
        auto in = [&](const std::string& text) { return text.find(boundary) != std::string::npos; };
        return std::any_of(fields_.begin(), fields_.end(),
                           [&](const auto& pair) { return in(pair.first) || in(pair.second); }) ||
               std::any_of(files_.begin(), files_.end(), [&](const FilePart& file) {
                   return in(file.bytes) || in(file.fieldName) || in(file.fileName) || in(file.contentType);
               });
    };
    std::string boundary = randomBoundary();
    while (occurs(boundary)) boundary = randomBoundary();
    return boundary;
}

FormRequest::EncodedBody FormRequest::encodedBody() const {
    if (!isMultipart()) return {kUrlEncodedContentType, urlEncodedBody()};
    // The header and the body must carry the same boundary, so it is chosen once and passed to
    // both.
    const std::string boundary = uniqueBoundary();
    return {multipartContentType(boundary), multipartBody(boundary)};
}

void FormRequest::startAsynchronous() {
    // The request must already be owned by a shared pointer, as create() arranges; otherwise
    // shared_from_this throws.
    HttpClient::shared().enqueue(shared_from_this());
}

}  // namespace net
