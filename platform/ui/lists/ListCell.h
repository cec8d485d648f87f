#pragma once

#include <memory>
#include <string>

#include "platform/ui/lists/ListCellHost.h"
#include "platform/ui/view/View.h"

namespace ui {

// Base of table and collection cells: the reuse identifier and the list that shows the cell.
// While a list shows it, the touches on the cell go to the list; a touch that moves as far as a
// drag goes is no tap, and the list hears it cancelled at once (its highlight ends). A cell
// outside a list handles them as any view.
class ListCell : public View {
  public:
    using View::View;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }

    // The list that shows this cell, while the cell is inside it.
    ListCellHost* cellHost() const;
    // Called by the list when it places the cell; `list` is the list's own view.
    void setCellHost(ListCellHost* host, View& list);

    void touchesBegan(Point p) override;
    void touchesMoved(Point p) override;
    void touchesEnded(Point p) override;
    void touchesCancelled() override;

    static constexpr double kDragDistance = 10;

  private:
    std::string reuseIdentifier_;
    Point touchStart_;  // window points
    bool dragged_ = false;
    ListCellHost* host_ = nullptr;
    std::weak_ptr<View> list_;
};

}  // namespace ui
