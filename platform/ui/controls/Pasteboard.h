#pragma once

#include <string>

namespace ui {

// The general pasteboard's text: the system clipboard while a Qt GUI application runs, else a
// string kept in memory.
class Pasteboard {
  public:
    static Pasteboard& generalPasteboard();

    std::string string() const;
    void setString(const std::string& text);

  private:
    std::string memory_;
};

}  // namespace ui
