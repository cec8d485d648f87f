#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/browsing/WebView.h"
#include "platform/ui/controls/Button.h"
#include "src/posts/detail/replayListTableViewCell.h"

// A class-space post: in list mode a row of the class-space list (text cut to 3 lines, at most 3
// pictures, a red dot until the post was opened); in header mode the post at the top of the
// detail screen (every picture, the whole text). Both carry the like button and the reply
// count. The text is what a parent typed and shows as typed.
class classZoneTableViewCell : public replayListTableViewCell {
  public:
    static constexpr long kRedPointTag = 277;

    classZoneTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "classZoneTableViewCell"; }

    void setIsHeader(bool isHeader) override;
    // 11 in header mode, 3 in list mode.
    std::size_t getMaxShowImageCount() const override;
    double setData(const core::Value& record) override;
    // The height a list row needs for the record (the list asks one cell that it never shows).
    double getHeight(const core::Value& record);
    // The like toggle, on the record the cell was given.
    void zan();

    // Header mode: told the header's height, at once without text, else when the text is laid out.
    std::function<void(double height)> b;
    std::shared_ptr<ui::ImageView> redPoint;

    // For tests and the automation driver.
    ui::Button& likeButton() const { return *btnZan; }
    ui::Button& replyButton() const { return *_btnReplay; }
    // Null in list mode.
    ui::WebView* textView() const { return _viewWeb.get(); }

  protected:
    void didCreate() override;

  private:
    // Places the buttons under `top` and answers the row's height.
    double placeButtons(double top);
    void webViewDidFinishLoad();

    std::shared_ptr<ui::Button> btnZan;
    std::shared_ptr<ui::Button> _btnReplay;
    std::shared_ptr<ui::WebView> _viewWeb;
    // The record as the list (or the detail screen) holds it: the like changes this one.
    core::Value _record;
};
