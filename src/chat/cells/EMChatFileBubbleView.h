#pragma once

#include <memory>
#include <string>

#include "src/chat/cells/EMChatBaseBubbleView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A file message (a document a standard client sent, say): its kind's icon, its name on up to
// two lines and its size. A tap asks the screen to download and open it.
class EMChatFileBubbleView : public EMChatBaseBubbleView {
  public:
    std::string className() const override { return "EMChatFileBubbleView"; }

    void setModel(const MessageModelPtr& model) override;
    void layoutSubviews() override;
    void bubbleViewPressed(ui::Point point) override;

    ui::ImageView* iconView() const { return iconView_.get(); }
    ui::Label* nameLabel() const { return nameLabel_.get(); }
    ui::Label* sizeLabel() const { return sizeLabel_.get(); }

    // "812 B", "3.4 KB", "1.2 MB", "2.0 GB"; "大小未知" for a size not known (0).
    static std::string sizeText(long long bytes);
    // The picture of the file's kind, by the ending of its name.
    static std::string iconNameFor(const std::string& fileName);

  protected:
    void didCreate() override;

  private:
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> sizeLabel_;
};
