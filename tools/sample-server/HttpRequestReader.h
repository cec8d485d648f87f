#pragma once

#include <vector>

#include "tools/sample-server/FormFields.h"
#include "tools/sample-server/UploadedPart.h"

namespace httplib {
struct Request;
}

namespace sample {

struct IncomingRequest {
    FormFields form;
    std::vector<UploadedPart> parts;
};

// The form of a POST: a URL-encoded body, or the text parts and file parts of a multipart one.
IncomingRequest readRequest(const httplib::Request& request);

}  // namespace sample
