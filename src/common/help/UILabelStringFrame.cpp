#include "src/common/help/UILabelStringFrame.h"

#include "platform/ui/base/TextLayout.h"

ui::Size UILabelStringFrame::contentSize(ui::Label& label) {
    label.setLineBreakMode(ui::LineBreakMode::CharWrap);
    return label.sizeThatFits({label.frame().width(), 9999});
}

ui::Size UILabelStringFrame::boundingRectWithSize(const ui::Label& label, ui::Size size) {
    ui::TextStyle style = label.effectiveStyle();
    style.numberOfLines = 0;
    ui::TextLayout layout(label.attributedText(), style, size.width, size.height);
    return layout.size();
}
