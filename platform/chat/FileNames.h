#pragma once

#include <string>
#include <string_view>

namespace chat {

// A file name as it may be shown and kept: without the Unicode controls that change the
// direction text is drawn in (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), with
// which "invoice\u202Efdp.exe" would read as "invoiceexe.pdf". Bytes that are not UTF-8 stay as
// they are (whoever shows the name replaces them).
std::string withoutDirectionControls(std::string_view name);

}  // namespace chat
