#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A PDF with one page per text (A4, the text large on a coloured band), made with Qt's PDF
// writer; the title goes into the document's information. False when it cannot be written.
bool writePdf(const std::string& path, const std::vector<std::string>& pageTexts,
              const std::string& title = {});

}  // namespace testsupport
