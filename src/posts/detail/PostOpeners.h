#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/controllers/ViewController.h"

// How the detail screen's rows and headers open other screens. `from` is what the Part calls
// the row's navigation controller: a navigation controller, or a screen in one; null opens
// nothing.
class PostOpeners {
  public:
    // Pushed with the tab bar hidden, animated, on `from` itself when it is a navigation
    // controller, else on its stack.
    static void push(ui::ViewController* from, ui::ViewControllerPtr screen);
    // The in-app browser with that address.
    static void browse(ui::ViewController* from, const std::string& url);
    // The full-screen player for the video at that address, presented from `from`.
    static void play(ui::ViewController* from, const core::Value& url);
    // The image viewer over the pictures at those addresses, the selected one shown first;
    // the placeholder shows while a picture loads.
    static void showImages(const std::vector<std::string>& urls, std::size_t selected,
                           const std::string& placeholder);
};
