#pragma once

#include <vector>

#include "tools/sample-server/FormFields.h"
#include "tools/sample-server/UploadedPart.h"

namespace httplib {
struct Request;
class ContentReader;
}  // namespace httplib

namespace sample {

struct IncomingRequest {
    FormFields form;
    std::vector<UploadedPart> parts;
};

// Reads the form of a POST: a URL-encoded body, or the text parts and file parts of a multipart
// one, in the order sent. The body is read here rather than by the library, whose own form
// reading refuses URL-encoded bodies beyond 8 KiB (a long notice is more). False when the body
// is malformed or beyond the server's limit.
bool readRequest(const httplib::Request& request, const httplib::ContentReader& reader,
                 IncomingRequest* incoming);

}  // namespace sample
