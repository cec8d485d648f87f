#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/view/View.h"

namespace ui {

// The strip of section index titles at a table's right edge; touching or sliding over it
// reports the title under the finger.
class TableViewIndex : public View {
  public:
    static constexpr double kWidth = 16;

    explicit TableViewIndex(std::function<void(long index)> onSelect);
    std::string className() const override { return "TableViewIndex"; }

    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);
    // The title at a height of the strip (-1 when there are no titles).
    long indexAt(double y) const;

    void touchesBegan(Point p) override;
    void touchesMoved(Point p) override;
    void touchesEnded(Point) override {}
    void touchesCancelled() override {}
    void drawContent(QPainter& painter) const override;

  private:
    double lineHeight() const;
    void select(Point p);

    std::function<void(long)> onSelect_;
    std::vector<std::string> titles_;
    long last_ = -1;
};

}  // namespace ui
