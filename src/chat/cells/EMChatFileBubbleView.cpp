/*
 * Shows a file message as an icon beside two labels and reports a tap under the file's own event.
 * setModel derives the icon from the name's ending and the size text from the byte count, using
 * two static helpers that need no view. layoutSubviews then divides the content frame between
 * icon, name and size.
 */
#include "src/chat/cells/EMChatFileBubbleView.h"

#include <QFileInfo>
#include <cstdio>
#include <map>

#include "platform/core/Strings.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "src/chat/cells/BubbleContentFrame.h"
#include "src/chat/cells/ChatCellEvents.h"

namespace {

constexpr double kIconSide = 40;
constexpr double kGap = 8;

}  // namespace

// Negative counts are treated like 0, as unknown. Below 1024 the exact count is shown; from there
// on one decimal is kept.
std::string EMChatFileBubbleView::sizeText(long long bytes) {
    if (bytes <= 0) return core::localized("message.fileSizeUnknown");
    if (bytes < 1024) return std::to_string(bytes) + " B";
    static const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // Divides until the value drops below 1024 or the last unit is reached; the limit of 3 keeps
    // the index inside the four names. For 1258291 bytes the value starts at about 1228.8 KB, is
    // divided once more and gives "1.2 MB".
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string EMChatFileBubbleView::iconNameFor(const std::string& fileName) {
    static const std::map<QString, std::string> icons{
        {"pdf", "file_type_pdf"},   {"doc", "file_type_word"},  {"docx", "file_type_word"},
        {"ppt", "file_type_ppt"},   {"pptx", "file_type_ppt"},  {"mp3", "file_type_mp3"},
        {"mp4", "file_type_vadio"}, {"mov", "file_type_vadio"},
    };
    // Only the part after the last dot counts, in lower case: "Report.PDF" looks up "pdf", while
    // "a.tar.gz" looks up "gz" and gets the text icon, as does a name without a dot.
    const auto found = icons.find(QFileInfo(QString::fromStdString(fileName)).suffix().toLower());
    return found != icons.end() ? found->second : "file_type_txt";
}

void EMChatFileBubbleView::didCreate() {
    EMChatBaseBubbleView::didCreate();
    iconView_ = ui::View::create<ui::ImageView>();
    iconView_->setContentMode(ui::ContentMode::AspectFit);
    addSubview(iconView_);

    nameLabel_ = ui::View::create<ui::Label>();
    nameLabel_->setFont(ui::Font::systemFont(14));
    nameLabel_->setTextColor(ui::Color::rgb255(51, 51, 51));
    nameLabel_->setNumberOfLines(2);
    nameLabel_->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
    nameLabel_->setBackgroundColor(ui::Color::clear());
    addSubview(nameLabel_);

    sizeLabel_ = ui::View::create<ui::Label>();
    sizeLabel_->setFont(ui::Font::systemFont(12));
    sizeLabel_->setTextColor(ui::Color::gray());
    sizeLabel_->setBackgroundColor(ui::Color::clear());
    addSubview(sizeLabel_);
}

void EMChatFileBubbleView::setModel(const MessageModelPtr& model) {
    EMChatBaseBubbleView::setModel(model);
    // Without a model the icon and both labels keep what they last showed.
    if (!model) return;
    iconView_->setImage(ui::Image::named(iconNameFor(model->fileName)));
    nameLabel_->setText(model->fileName);
    sizeLabel_->setText(sizeText(model->fileSize));
}

void EMChatFileBubbleView::layoutSubviews() {
    EMChatBaseBubbleView::layoutSubviews();
    const ui::Rect content = bubbleContentFrame(bounds().size, model() && model()->isSender);
    iconView_->setFrame(ui::Rect(content.x(), content.midY() - kIconSide / 2, kIconSide, kIconSide));
    // The text starts 48 points into the content, after the 40-point icon and the 8-point gap, so
    // content 200 points wide leaves 152 for the text. The size takes the bottom 15 points and the
    // name the rest.
    const double textX = content.x() + kIconSide + kGap;
    const double textWidth = content.maxX() - textX;
    const double sizeHeight = 15;
    nameLabel_->setFrame(ui::Rect(textX, content.y(), textWidth, content.height() - sizeHeight));
    sizeLabel_->setFrame(ui::Rect(textX, content.maxY() - sizeHeight, textWidth, sizeHeight));
}

void EMChatFileBubbleView::bubbleViewPressed(ui::Point) {
    routeEvent(kRouterEventFileBubbleTapEventName);
}
