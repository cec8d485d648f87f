#include "platform/ui/host/AutomationDump.h"

#include "platform/core/Json.h"
#include "platform/ui/controllers/ViewController.h"

namespace ui {

namespace {

core::Value node(View& view, const std::string& id) {
    const Rect frame = view.convertRect(view.bounds(), nullptr);
    core::Value out = core::Value::dictionary({
        {"id", id},
        {"class", view.className()},
        {"tag", static_cast<long long>(view.tag())},
        {"frame",
         core::Value::dictionary(
             {{"x", frame.x()}, {"y", frame.y()}, {"width", frame.width()}, {"height", frame.height()}})},
        {"hidden", view.isHidden()},
        {"alpha", view.alpha()},
        {"text", view.automationText()},
        {"placeholder", view.automationPlaceholder()},
        {"image", view.automationImageName()},
        {"selected", view.automationSelected()},
        {"enabled", view.automationEnabled()},
    });
    if (ViewController* vc = view.viewController()) out.set("controller", vc->className());
    core::Value children = core::Value::array();
    const auto& subviews = view.subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        children.append(node(*subviews[i], id.empty() ? std::to_string(i) : id + "/" + std::to_string(i)));
    }
    out.set("children", children);
    return out;
}

}  // namespace

core::Value AutomationDump::tree(View& root) {
    return node(root, "");
}

std::string AutomationDump::json(View& root) {
    return core::json::writePretty(tree(root));
}

}  // namespace ui
