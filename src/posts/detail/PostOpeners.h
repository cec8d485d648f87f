#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/ImageView.h"

// How the detail screen's rows and headers open other screens. `from` is what the Parts call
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
    // The image viewer over new views of the pictures at those addresses, the selected one
    // shown first; the placeholder (an image name, or none) shows while a picture loads.
    static void showImages(const std::vector<std::string>& urls, std::size_t selected,
                           const std::string& placeholder);
    // The image viewer over the caller's own views (lent: they fly out and back), each given
    // the whole picture at its address so that it zooms sharp.
    static void showImageViews(const std::vector<std::shared_ptr<ui::ImageView>>& views,
                               const ui::ImageView* selected, const std::vector<std::string>& urls);
};
