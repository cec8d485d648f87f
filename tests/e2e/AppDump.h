#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace e2e {

// A view tree the app's "dump" command wrote, with the look-ups scenarios assert on. A view
// "shows" when it and every ancestor are not hidden and have some alpha; views covered by a
// presented screen stay in the tree (hidden), so state behind it can still be checked.
class AppDump {
  public:
    // One entry on the tab bar.
    struct Tab {
        std::string title;
        std::string image;
        bool selected = false;
        double x = 0;
        // The text of the badge on the tab's icon; empty while it is hidden.
        std::string badge;
    };

    AppDump() = default;
    explicit AppDump(core::Value tree) : tree_(std::move(tree)) {}
    // Null when the text is not a dump.
    static AppDump parse(const std::string& json);

    bool isNull() const { return tree_.isNull(); }
    const core::Value& tree() const { return tree_; }

    // Every view depth first (or only those that show) that the test accepts.
    std::vector<core::Value> find(const std::function<bool(const core::Value&)>& test,
                                  bool showingOnly = true) const;
    std::vector<core::Value> withText(const std::string& text, bool showingOnly = true) const;
    std::vector<core::Value> ofClass(const std::string& className, bool showingOnly = true) const;
    // The texts of the views that show, depth first.
    std::vector<std::string> texts() const;
    // The controllers whose root views show, outermost first.
    std::vector<std::string> controllers() const;

    // The title on the frontmost navigation bar that shows; empty when none shows.
    std::string navigationTitle() const;

    // The tab bar's items in order, whether or not the bar shows now.
    std::vector<Tab> tabs() const;
    // The selected tab's title; empty when none is selected or there is no tab bar.
    std::string selectedTab() const;

  private:
    core::Value tree_;
};

// Whether the list (a dump's texts, say) holds the item.
bool has(const std::vector<std::string>& list, const std::string& item);

}  // namespace e2e
