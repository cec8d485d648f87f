#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Button.h"
#include "src/posts/detail/replayListTableViewCell.h"

// The topic at the top of the detail screen: the reply row's author, time, text, video and
// pictures under the topic's title, then the reply count, the like button and the forum the
// topic was opened from. Answers its height from its fill.
class huatiDetailHeaderView : public replayListTableViewCell {
  public:
    huatiDetailHeaderView(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "huatiDetailHeaderView"; }

    // The pictures, plus one when the topic has a video picture.
    std::size_t getMaxShowImageCount() const override;
    double setData(const core::Value& record) override;
    void zan();
    void seeBgImage(const ui::ImageView* tapped) override;

    // The name of the forum the topic was opened from; none shows no forum tag.
    std::string fromwhere;

    // For tests and the automation driver.
    ui::Label& titleLabel() const { return *_labelTitle2; }
    ui::Label& replyLine() const { return *_labelReplay; }
    ui::Label& forumTag() const { return *_labelFromWhere; }
    ui::Button& likeButton() const { return *btnZan; }
    ui::View& closingLine() const { return *_viewLineEnd; }

  protected:
    void didCreate() override;

  private:
    // The topic's own title label (the base's label of that name shows the author).
    std::shared_ptr<ui::Label> _labelTitle2;
    std::shared_ptr<ui::Label> _labelReplay;
    std::shared_ptr<ui::Label> _labelFromWhere;
    std::shared_ptr<ui::Button> btnZan;
    ui::ViewPtr _viewLineEnd;
    // The header's own copy of the topic, which the like changes.
    core::Value _dicData = core::Value::dictionary();
};
