#pragma once

#include <string>

namespace ui {
class ViewController;
}

// Shows a downloaded chat file in the app's own viewers: PDF pages, text and pages, pictures,
// movies. The file is linked into the app's documents first (the folder the document viewer
// opens files from), under a folder of its message. Anything else is not shown: a file from a
// stranger is never handed to another program.
class ChatFileViewer {
  public:
    enum class Kind { Document, Picture, Movie, None };
    static Kind kindOf(const std::string& fileName);

    // False when the file is of no kind shown here, or cannot be put among the documents.
    static bool open(ui::ViewController& from, const std::string& messageId, const std::string& path);

  private:
    // The file's place among the documents (a hard link, or a copy across file systems); empty
    // when it cannot be made.
    static std::string documentFor(const std::string& messageId, const std::string& path);
};
