// Until the controllers' sources are part of parents_ui, the few controller symbols the view
// tree refers to resolve here.
#include "platform/ui/ViewController.h"

namespace ui {
ViewPtr ViewController::view() {
    return view_;
}
void ViewController::beginAppearance(bool, bool) {}
void ViewController::endAppearance() {}
}  // namespace ui
