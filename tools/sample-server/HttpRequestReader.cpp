/*
 * Reads a request body into form fields and uploaded files, choosing by whether it is multipart.
 * Data arrives in chunks and is gathered first; the caller's object is filled only when the whole
 * read succeeded.
 */
#include "tools/sample-server/HttpRequestReader.h"

#include <httplib.h>

namespace sample {

bool readRequest(const httplib::Request& request, const httplib::ContentReader& reader,
                 IncomingRequest* incoming) {
    if (!request.is_multipart_form_data()) {
        std::string body;
        const bool read = reader([&](const char* data, std::size_t length) {
            body.append(data, length);
            return true;
        });
        if (read) incoming->form = FormFields::parseUrlEncoded(body);
        return read;
    }
    std::vector<httplib::MultipartFormData> items;
    const bool read = reader(
        [&](const httplib::MultipartFormData& header) {
            items.push_back(header);
            return true;
        },
        [&](const char* data, std::size_t length) {
            // A part's header comes before its data, so the newest item is the one these bytes
            // belong to; a large file may take many calls.
            if (!items.empty()) items.back().content.append(data, length);
            return true;
        });
    if (!read) return false;
    for (auto& item : items) {
        // A part without a file name is a plain form field, whatever its content type.
        if (item.filename.empty()) {
            incoming->form.add(std::move(item.name), std::move(item.content));
        } else {
            incoming->parts.push_back(UploadedPart{std::move(item.name), std::move(item.filename),
                                                   std::move(item.content_type), std::move(item.content)});
        }
    }
    return true;
}

}  // namespace sample
