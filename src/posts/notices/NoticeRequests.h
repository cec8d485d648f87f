#pragma once

#include <string>

// What the notice lists send and show alike.
class NoticeRequests {
  public:
    // Told when a list cannot be loaded.
    static constexpr const char* kLoadFailure = "获取列表失败";
    // The current class for "classid": "0" when there is none.
    static std::string classID();
    // Whether the user may publish into a category of that type: teachers ("usertype" "2")
    // into class notices ("3"), administrators ("3") into school notices ("2"), the education
    // office ("4", "5") into its own ("1").
    static bool mayPublish(const std::string& usertype, const std::string& categoryType);
};
