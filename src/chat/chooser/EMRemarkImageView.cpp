#include "src/chat/chooser/EMRemarkImageView.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

EMRemarkImageView::EMRemarkImageView(ui::Rect frame) : ui::View(frame) {}

void EMRemarkImageView::didCreate() {
    ui::View::didCreate();
    const double w = frame().width();
    const double h = frame().height();
    imageView_ = ui::View::create<ui::ImageView>(ui::Rect(h / 12, h / 6, w - h / 6, h - h / 6));
    imageView_->setClipsToBounds(true);
    imageView_->setCornerRadius(5);
    addSubview(imageView_);

    const ui::Rect picture = imageView_->bounds();
    remarkLabel_ = ui::View::create<ui::Label>(
        ui::Rect(0, picture.height() * 2 / 3, picture.width(), picture.height() / 3));
    remarkLabel_->setAutoresizesSubviews(true);
    remarkLabel_->setClipsToBounds(true);
    remarkLabel_->setNumberOfLines(0);
    remarkLabel_->setTextAlignment(ui::TextAlignment::Center);
    remarkLabel_->setFont(ui::Font::systemFont(10));
    remarkLabel_->setTextColor(ui::Color::white());
    remarkLabel_->setBackgroundColor(ui::Color::white(0.3, 0.5));
    imageView_->addSubview(remarkLabel_);
}

void EMRemarkImageView::setImage(ui::ImagePtr image) {
    image_ = std::move(image);
    imageView_->setImage(image_);
}

void EMRemarkImageView::setRemark(const std::string& remark) {
    remark_ = remark;
    remarkLabel_->setText(remark);
}
