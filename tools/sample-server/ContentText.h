#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sample {

// Readable text of a notice's HTML body: tags dropped, a block's end kept as a space, the common
// entities decoded, runs of white space made one space.
std::string plainText(std::string_view html);

// A title for an item that has none (a class-space post in the class home feed): the text up to
// its first stop when that comes soon enough, else its first `maxCharacters` characters and an
// ellipsis.
std::string titleOf(std::string_view text, std::size_t maxCharacters = 16);

}  // namespace sample
