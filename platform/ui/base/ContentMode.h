#pragma once

namespace ui {

// How a view's content (an image, mostly) is placed in its bounds.
enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center, Top, Bottom, Left, Right };

}  // namespace ui
