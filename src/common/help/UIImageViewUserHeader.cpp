/*
 * Rounds an image view and optionally makes it tappable.
 */
#include "src/common/help/UIImageViewUserHeader.h"

#include "src/common/help/ViewFactories.h"

void UIImageViewUserHeader::setUserHeaderWithDelegate(ui::ImageView& view,
                                                      std::function<void()> imageHeaderTouched) {
    // The height is read once, at this call, so the view needs its final size beforehand.
    view.setCornerRadius(view.bounds().height());
    view.setClipsToBounds(true);
    if (imageHeaderTouched) addOpeningTap(&view, std::move(imageHeaderTouched));
}
