#pragma once

#include <string>
#include <vector>

namespace ui {

// The sections of an alphabetical index, as the phone's localized collation gives them for
// simplified Chinese: "A" to "Z" and then "#". A text belongs to the section of its first
// letter; a Chinese character counts by the first letter of its pinyin; digits, other scripts
// and empty texts go under "#".
class IndexedCollation {
  public:
    static const IndexedCollation& currentCollation();

    const std::vector<std::string>& sectionTitles() const { return titles_; }
    const std::vector<std::string>& sectionIndexTitles() const { return titles_; }
    long sectionForSectionIndexTitle(long index) const { return index; }
    // The section of a UTF-8 text.
    long sectionForText(const std::string& text) const;

  private:
    IndexedCollation();
    std::vector<std::string> titles_;
};

}  // namespace ui
