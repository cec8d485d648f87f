#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/common/controllers/BasicViewController.h"
#include "src/common/views/XHImageViewer.h"
#include "src/posts/detail/gonggaoDetailViewController.h"
#include "tests/src/posts/PostsScreenFixture.h"

// The posts fixture with a stand-in opener at the root of the
// stack, and stand-ins registered for the screens the detail screen opens by class name (they
// record the properties they were given).
class DetailFixture : public PostsScreenFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes a detail screen configured by `configure` over the opener and waits until its
    // item request and its first page of replies have been answered.
    std::shared_ptr<gonggaoDetailViewController> open(
        long type, const std::string& id,
        const std::function<void(gonggaoDetailViewController&)>& configure = {});
    // The table's rows laid out now.
    void layOut() { window->layoutIfNeeded(); }
    // The image viewer shown over the window, or null.
    XHImageViewer* viewer() const;
    // Scrolls the table so that the view (in its header or a row) shows.
    void reveal(ui::TableView& table, ui::View& view);

    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<BasicViewController> opener;
};
