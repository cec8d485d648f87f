#pragma once

#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace sample {

// Who likes what: one mark per (kind of content, item id, user id). The kinds are the like
// operations' own names ("assistnotice", ...), so lists can ask with the same name.
class LikeBook {
  public:
    // Flips the user's like of the item; answers whether the user likes it afterwards.
    bool toggle(std::string_view kind, std::string_view itemId, std::string_view userId);
    bool likes(std::string_view kind, std::string_view itemId, std::string_view userId) const;
    std::size_t count(std::string_view kind, std::string_view itemId) const;

  private:
    std::set<std::tuple<std::string, std::string, std::string>, std::less<>> marks_;
};

}  // namespace sample
