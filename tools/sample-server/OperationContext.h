#pragma once

#include <string>
#include <vector>

#include "tools/sample-server/FormFields.h"
#include "tools/sample-server/SampleState.h"
#include "tools/sample-server/UploadedPart.h"

namespace sample {

// What an operation handler gets: the request's fields and files, the server's state (no
// other request runs meanwhile) and the address the client reached the server under.
struct OperationContext {
    const FormFields& form;
    const std::vector<UploadedPart>& parts;
    SampleState& state;
    std::string baseUrl;  // "http://127.0.0.1:8080", for addresses in replies

    // The user named by the form's "userid" (the app sends the logged-in user's id), or null.
    core::Value user() const { return state.users.findById(form.get("userid")); }
};

}  // namespace sample
