/*
 * Maps each operation name to its handler in a sorted map and runs the one a request names.
 */
#include "tools/sample-server/OperationTable.h"

#include "tools/sample-server/Reply.h"

namespace sample {

void OperationTable::add(std::string acttype, Handler handler) {
    // Adding a name again replaces its earlier handler.
    handlers_[std::move(acttype)] = std::move(handler);
}

bool OperationTable::contains(std::string_view acttype) const {
    return handlers_.find(acttype) != handlers_.end();
}

core::Value OperationTable::dispatch(std::string_view acttype, OperationContext& context) const {
    const auto it = handlers_.find(acttype);
    if (it == handlers_.end()) return failure(code::kUnknown, "未知的操作: " + std::string(acttype));
    return it->second(context);
}

}  // namespace sample
