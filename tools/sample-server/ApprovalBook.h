#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace sample {

// Applications and their approval flows. An application goes to one approver at a time: each
// step is an approver's turn, "1" waiting, "2" agreed, "3" refused. Agreeing either ends the
// flow or hands the application to a next approver (a new waiting step); refusing ends it. The
// applicant may withdraw it while it waits.
class ApprovalBook {
  public:
    struct Step {
        std::string approverId;
        std::string status;  // "1" waiting, "2" agreed, "3" refused
        std::string datetime;
        std::string reason;
    };
    struct Application {
        std::string id, applicantId, typeId, content, datetime;
        bool withdrawn = false;
        bool finished = false;
        std::vector<Step> steps;
        std::vector<std::string> copiedTo;

        // "1" under approval, "2" agreed, "3" refused, "4" withdrawn.
        std::string status() const;
        // The step waiting for a decision, or null.
        const Step* waitingStep() const;
    };
    struct Approver {
        std::string id, username, headphoto;
    };
    struct Type {
        std::string id, name, imagepath;
    };

    // {"types": [{"id","name","imagepath"}], "approvers": [{"id","username","headphoto"}],
    //  "applications": [{"id","applicant","typeid","content","datetime","withdrawn"?,"finished"?,
    //                    "steps": [{"approver","status","datetime","reason"?}]}]}
    // On a bad entry nothing is taken and error says why.
    bool load(const core::Value& data, std::string* error);

    const std::vector<Type>& types() const { return types_; }
    const Type* findType(std::string_view id) const;
    const Approver* findApprover(std::string_view id) const;
    const Approver* findApproverByName(std::string_view username) const;
    // Everyone the user may send an application to (everyone but the user).
    std::vector<const Approver*> approversFor(std::string_view userId) const;

    // Mode "0": the user's own applications; "1": those the user is or was an approver of.
    // Newest filed first.
    std::vector<const Application*> list(std::string_view userId, std::string_view mode) const;
    Application* find(std::string_view id);
    // The user's applications under approval.
    std::size_t underApproval(std::string_view userId) const;

    // A new application waiting for its first approver; answers its id.
    std::string add(std::string_view applicantId, std::string_view typeId, std::string_view content,
                    std::string_view approverId, std::string_view now);

  private:
    std::vector<Type> types_;
    std::vector<Approver> approvers_;
    std::vector<Application> applications_;
    long long lastId_ = 0;
};

}  // namespace sample
