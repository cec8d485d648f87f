#include "tools/sample-server/HttpRequestReader.h"

#include <httplib.h>

namespace sample {

IncomingRequest readRequest(const httplib::Request& request) {
    IncomingRequest incoming;
    if (request.is_multipart_form_data()) {
        for (const auto& [name, item] : request.files) {
            if (item.filename.empty()) {
                incoming.form.add(item.name, item.content);
            } else {
                incoming.parts.push_back(
                    UploadedPart{item.name, item.filename, item.content_type, item.content});
            }
        }
    } else {
        incoming.form = FormFields::parseUrlEncoded(request.body);
    }
    return incoming;
}

}  // namespace sample
