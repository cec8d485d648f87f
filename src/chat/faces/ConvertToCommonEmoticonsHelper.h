#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Value.h"

// Faces travel in chat text as text codes such as "[):]", so every installation shows them the
// same way; a face outside the table travels as itself.
class ConvertToCommonEmoticonsHelper {
  public:
    // Each face with its code, in the table's order.
    static const std::vector<std::pair<std::string, std::string>>& table();

    // Faces replaced by their codes.
    static std::string convertToCommonEmoticons(std::string_view text);
    // Codes replaced by their faces; "" for anything that is not a non-empty string.
    static std::string convertToSystemEmoticons(const core::Value& text);
    static std::string convertToSystemEmoticons(std::string_view text);
};
