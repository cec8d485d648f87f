#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sample {

// The text fields of one request form, in the order they arrived. A key sent twice keeps both
// pairs; reading it answers the last one, as a later value replaces an earlier one on the client.
class FormFields {
  public:
    // application/x-www-form-urlencoded: "+" is a space, a malformed escape stays as written.
    static FormFields parseUrlEncoded(std::string_view body);

    void add(std::string key, std::string value);

    // The last value sent under the key, or "" when absent.
    std::string get(std::string_view key) const;
    bool contains(std::string_view key) const;
    // Each key once, in the order of its first appearance.
    std::vector<std::string> keys() const;
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

    // Replies are JSON; a key or value that is not UTF-8 could not be echoed back safely.
    bool isValidUtf8() const;

  private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace sample
