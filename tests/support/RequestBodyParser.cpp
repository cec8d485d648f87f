/*
 * Takes apart the two form encodings of a request body. parseUrlEncoded() cuts at '&' and '=';
 * parseMultipart() takes the boundary from the content type, walks the body from delimiter to
 * delimiter and hands what lies between to parsePart(). splitParameters() serves both the content
 * type and a part's content-disposition line, so quoting works alike in the two. Names are
 * lower-cased before they are compared, values keep their case.
 */
#include "tests/support/RequestBodyParser.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/core/Strings.h"

namespace testsupport {

namespace {

std::string trim(const std::string& s) {
    auto begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    auto end = s.find_last_not_of(" \t");
    return s.substr(begin, end - begin + 1);
}

std::string lower(std::string s) {
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// `value; key=v; key2="v;2"` into the value and lower-cased parameter names.
std::pair<std::string, std::map<std::string, std::string>> splitParameters(const std::string& header) {
    std::vector<std::string> pieces;
    std::string current;
    bool quoted = false;
    for (char c : header) {
        // The quotes stay in the piece and are taken off below; here they only keep a ';' between
        // them from splitting.
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            pieces.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    pieces.push_back(current);
    std::map<std::string, std::string> parameters;
    // Piece 0 is the value itself, so parameters begin at 1.
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        auto eq = pieces[i].find('=');
        if (eq == std::string::npos) continue;
        std::string value = trim(pieces[i].substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        parameters[lower(trim(pieces[i].substr(0, eq)))] = value;
    }
    return {trim(pieces[0]), parameters};
}

std::optional<RecordedPart> parsePart(const std::string& raw) {
    auto headerEnd = raw.find("\r\n\r\n");
    if (headerEnd == std::string::npos) return std::nullopt;
    RecordedPart part;
    part.bytes = raw.substr(headerEnd + 4);
    std::size_t pos = 0;
    const std::string headers = raw.substr(0, headerEnd);
    while (pos <= headers.size()) {
        auto end = headers.find("\r\n", pos);
        if (end == std::string::npos) end = headers.size();
        const std::string line = headers.substr(pos, end - pos);
        // At the last line this passes headers.size() and so ends the loop.
        pos = end + 2;
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = lower(trim(line.substr(0, colon)));
        const std::string value = trim(line.substr(colon + 1));
        if (name == "content-type") {
            part.contentType = value;
        } else if (name == "content-disposition") {
            auto [kind, parameters] = splitParameters(value);
            // operator[] gives "" for an absent parameter, so a part without a file name has an
            // empty fileName.
            part.name = parameters["name"];
            part.fileName = parameters["filename"];
        }
    }
    return part;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseUrlEncoded(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t pos = 0;
    while (pos <= body.size()) {
        auto end = body.find('&', pos);
        if (end == std::string::npos) end = body.size();
        const std::string item = body.substr(pos, end - pos);
        pos = end + 1;
        if (item.empty()) continue;
        // The first '=' splits, and before decoding: a=b=c gives "a" and "b=c", and an encoded %3D
        // stays inside its name or value.
        auto eq = item.find('=');
        if (eq == std::string::npos) {
            pairs.emplace_back(core::formUrlDecode(item), "");
        } else {
            pairs.emplace_back(core::formUrlDecode(item.substr(0, eq)),
                               core::formUrlDecode(item.substr(eq + 1)));
        }
    }
    return pairs;
}

std::optional<std::vector<RecordedPart>> parseMultipart(const std::string& body,
                                                        const std::string& contentType) {
    auto [kind, parameters] = splitParameters(contentType);
    auto boundary = parameters.find("boundary");
    if (lower(kind) != "multipart/form-data" || boundary == parameters.end() || boundary->second.empty()) {
        return std::nullopt;
    }
    const std::string delimiter = "--" + boundary->second;
    // Whatever stands before the first delimiter is skipped.
    auto pos = body.find(delimiter);
    if (pos == std::string::npos) return std::nullopt;
    std::vector<RecordedPart> parts;
    pos += delimiter.size();
    while (true) {
        // pos is just behind a delimiter here: "--" marks the last one, a line break begins
        // another part. It is at most body.size(), which compare accepts.
        if (body.compare(pos, 2, "--") == 0) return parts;
        if (body.compare(pos, 2, "\r\n") != 0) return std::nullopt;
        pos += 2;
        // The line break before a delimiter belongs to the delimiter, so it does not end up in the
        // part's bytes.
        auto next = body.find("\r\n" + delimiter, pos);
        if (next == std::string::npos) return std::nullopt;
        auto part = parsePart(body.substr(pos, next - pos));
        if (!part) return std::nullopt;
        parts.push_back(std::move(*part));
        pos = next + 2 + delimiter.size();
    }
}

}  // namespace testsupport
