#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Value.h"
#include "tools/sample-server/OperationContext.h"

namespace sample {

// Operation name ("acttype") → handler answering the reply envelope. Each group of operations
// registers itself from its own file (see Operations.cpp).
class OperationTable {
  public:
    using Handler = std::function<core::Value(OperationContext&)>;

    void add(std::string acttype, Handler handler);
    bool contains(std::string_view acttype) const;
    // Unknown names answer {"code": "404", "message": "未知的操作: <acttype>"}.
    core::Value dispatch(std::string_view acttype, OperationContext& context) const;

  private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace sample
