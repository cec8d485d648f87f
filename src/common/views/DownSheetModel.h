#pragma once

#include <string>

// One row of a bottom sheet: its title and, optionally, the names of its icon in the normal
// and the selected state (empty: a row without an icon).
struct DownSheetModel {
    std::string icon;
    std::string icon_on;
    std::string title;
};
