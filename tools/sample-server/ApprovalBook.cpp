/*
 * Keeps the types, the approvers and the applications with their steps in memory, and answers
 * searches by walking the vectors. load fills a fresh book and takes it over only when the whole
 * input passes. An application's status is worked out from its steps and two flags, not stored.
 * find hands out a mutable application, through which callers record decisions and withdrawals;
 * its pointer, like those from list, must not be kept across add or load, which change the vector
 * it points into.
 */
#include "tools/sample-server/ApprovalBook.h"

#include <algorithm>
#include <charconv>

namespace sample {
namespace {

// An id written as a number instead of a string counts as missing here.
bool hasText(const core::Value& record, std::string_view key) {
    return record[key].isString() && !record[key].str().empty();
}

// Reads the leading digits and leaves 0 when there are none: "12b" counts as 12, "a7" as 0.
long long numberOf(std::string_view id) {
    long long number = 0;
    std::from_chars(id.data(), id.data() + id.size(), number);
    return number;
}

bool isStepStatus(const std::string& status) {
    return status == "1" || status == "2" || status == "3";
}

}  // namespace

// The order matters: refusing also sets finished, so the steps are searched for a "3" before that
// flag is read, or a refused application would show as "2". Steps "2", "1" with no flag set give
// "1".
std::string ApprovalBook::Application::status() const {
    if (withdrawn) return "4";
    for (const auto& step : steps) {
        if (step.status == "3") return "3";
    }
    return finished ? "2" : "1";
}

// Only the last step can be the waiting one, since a forward appends its step at the end.
// Withdrawing leaves that step at "1", which is why the flag is tested too.
const ApprovalBook::Step* ApprovalBook::Application::waitingStep() const {
    if (withdrawn || steps.empty() || steps.back().status != "1") return nullptr;
    return &steps.back();
}

bool ApprovalBook::load(const core::Value& data, std::string* error) {
    ApprovalBook loaded;
    for (const auto& type : data["types"].items()) {
        if (!hasText(type, "id") || !hasText(type, "name")) {
            *error = "a type needs \"id\" and \"name\"";
            return false;
        }
        loaded.types_.push_back({type["id"].str(), type["name"].str(), type["imagepath"].toString()});
    }
    for (const auto& approver : data["approvers"].items()) {
        if (!hasText(approver, "id") || !hasText(approver, "username")) {
            *error = "an approver needs \"id\" and \"username\"";
            return false;
        }
        loaded.approvers_.push_back(
            {approver["id"].str(), approver["username"].str(), approver["headphoto"].toString()});
    }
    // Types and approvers are read before this loop because each application is checked against
    // them in loaded, not in the current book.
    for (const auto& record : data["applications"].items()) {
        Application application{record["id"].toString(),
                                record["applicant"].toString(),
                                record["typeid"].toString(),
                                record["content"].toString(),
                                record["datetime"].toString(),
                                record["withdrawn"].toBool(),
                                record["finished"].toBool(),
                                {},
                                {}};
        if (application.id.empty() || application.applicantId.empty() ||
            !loaded.findType(application.typeId)) {
            *error = "application " + application.id + " needs \"id\", \"applicant\" and a known \"typeid\"";
            return false;
        }
        for (const auto& step : record["steps"].items()) {
            Step entry{step["approver"].toString(), step["status"].toString(), step["datetime"].toString(),
                       step["reason"].toString()};
            if (!loaded.findApprover(entry.approverId) || !isStepStatus(entry.status)) {
                *error = "application " + application.id + " has a step without a known approver or status";
                return false;
            }
            application.steps.push_back(std::move(entry));
        }
        // Without a step the status would be "1" while waitingStep is null, so nobody could ever
        // decide the application.
        if (application.steps.empty()) {
            *error = "application " + application.id + " has no approver";
            return false;
        }
        // Keeps the highest number seen so that add continues above it: after ids "3" and "12" the
        // next is "13".
        loaded.lastId_ = std::max(loaded.lastId_, numberOf(application.id));
        loaded.applications_.push_back(std::move(application));
    }
    *this = std::move(loaded);
    return true;
}

const ApprovalBook::Type* ApprovalBook::findType(std::string_view id) const {
    for (const auto& type : types_) {
        if (type.id == id) return &type;
    }
    return nullptr;
}

const ApprovalBook::Approver* ApprovalBook::findApprover(std::string_view id) const {
    for (const auto& approver : approvers_) {
        if (approver.id == id) return &approver;
    }
    return nullptr;
}

const ApprovalBook::Approver* ApprovalBook::findApproverByName(std::string_view username) const {
    for (const auto& approver : approvers_) {
        if (approver.username == username) return &approver;
    }
    return nullptr;
}

std::vector<const ApprovalBook::Approver*> ApprovalBook::approversFor(std::string_view userId) const {
    std::vector<const Approver*> list;
    for (const auto& approver : approvers_) {
        if (approver.id != userId) list.push_back(&approver);
    }
    return list;
}

// Any mode but "1" yields the user's own applications. An application is listed once even when the
// user has several steps in it.
std::vector<const ApprovalBook::Application*> ApprovalBook::list(std::string_view userId,
                                                                 std::string_view mode) const {
    std::vector<const Application*> found;
    for (const auto& application : applications_) {
        const bool mine = application.applicantId == userId;
        const bool toDecide = std::any_of(application.steps.begin(), application.steps.end(),
                                          [&](const Step& step) { return step.approverId == userId; });
        if (mode == "1" ? toDecide : mine) found.push_back(&application);
    }
    // Newest filed first ("yyyy-MM-dd HH:mm" sorts as text), the later id first on the same minute.
    std::sort(found.begin(), found.end(), [](const Application* a, const Application* b) {
        if (a->datetime != b->datetime) return a->datetime > b->datetime;
        // Compared as numbers because as text "9" would rank above "10".
        return numberOf(a->id) > numberOf(b->id);
    });
    return found;
}

ApprovalBook::Application* ApprovalBook::find(std::string_view id) {
    for (auto& application : applications_) {
        if (application.id == id) return &application;
    }
    return nullptr;
}

std::size_t ApprovalBook::underApproval(std::string_view userId) const {
    return static_cast<std::size_t>(
        std::count_if(applications_.begin(), applications_.end(),
                      [&](const Application& a) { return a.applicantId == userId && a.status() == "1"; }));
}

// Stores the type and approver ids as given; the caller must have looked both up first, as later
// reads expect the approver to exist.
std::string ApprovalBook::add(std::string_view applicantId, std::string_view typeId, std::string_view content,
                              std::string_view approverId, std::string_view now) {
    Application application;
    application.id = std::to_string(++lastId_);
    application.applicantId = applicantId;
    application.typeId = typeId;
    application.content = content;
    application.datetime = now;
    application.steps.push_back({std::string(approverId), "1", std::string(now), {}});
    applications_.push_back(std::move(application));
    // The local was moved from, so the id is read from the stored application.
    return applications_.back().id;
}

}  // namespace sample
