/*
 * Measures a label's text at its present width, so set the frame width first.
 */
#include "src/common/help/UILabelStringFrame.h"

ui::Size UILabelStringFrame::contentSize(ui::Label& label) {
    label.setLineBreakMode(ui::LineBreakMode::CharWrap);
    return label.sizeThatFits({label.frame().width(), 9999});
}
