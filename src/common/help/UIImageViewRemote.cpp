/*
 * Starts a remote load for a valid address and otherwise falls back to the placeholder.
 */
#include "src/common/help/UIImageViewRemote.h"

#include "platform/ui/browsing/ImageLoader.h"
#include "src/common/help/UrlFunctions.h"

void UIImageViewRemote::setImageWithString(ui::ImageView& view, const core::Value& text,
                                           const ui::ImagePtr& placeholder) {
    auto& loader = ui::ImageLoader::shared();
    if (auto url = urlFromString(text)) {
        loader.setImage(view, *url, placeholder);
    } else {
        loader.cancel(view);  // an earlier address must not land here later
        // Set directly because the loader, which receives the placeholder in the other branch, is
        // not asked to load here.
        view.setImage(placeholder);
    }
}
