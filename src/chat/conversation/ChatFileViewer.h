#pragma once

#include <string>

namespace ui {
class ViewController;
}

// Shows a downloaded chat file in the app's own viewers: PDF pages, text and pages, pictures,
// movies; a document is put among the app's documents first (ChatDocuments). Anything else is
// not shown: a file from a stranger is never handed to another program.
class ChatFileViewer {
  public:
    enum class Kind { Document, Picture, Movie, None };
    static Kind kindOf(const std::string& fileName);

    // False when the file is of no kind shown here, or cannot be put among the documents.
    static bool open(ui::ViewController& from, const std::string& messageId, const std::string& path);
};
