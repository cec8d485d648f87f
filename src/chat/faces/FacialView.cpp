/*
 * Lays out a grid of face buttons with a send and a delete key, and reports taps to a delegate.
 * didCreate() fills the face list before loadFacialView() places it, each key carrying its list
 * index as tag. selected() turns that tag back into a face, so the list has to stay as it was when
 * the keys were built.
 */
#include "src/chat/faces/FacialView.h"

#include "platform/core/Strings.h"
#include "platform/ui/controls/Button.h"
#include "src/chat/faces/Emoji.h"

void FacialView::didCreate() {
    faces_ = Emoji::allEmoji();
}

void FacialView::loadFacialView(int /*page*/, ui::Size /*size*/) {
    const double a = bounds().width() / 8;
    const double b = bounds().height() / 5;
    // The view owns the buttons, so a strong capture in their handlers would keep the view alive
    // in a cycle.
    std::weak_ptr<FacialView> weak = weakSelf<FacialView>();
    auto onKey = [weak](ui::Button& key) {
        if (auto self = weak.lock()) self->selected(key);
    };

    auto remove = ui::View::create<ui::Button>(ui::Rect(7 * a, 4 * b, a, b), ui::ButtonType::Custom);
    remove->setBackgroundColor(ui::Color::clear());
    remove->setImage(ui::Image::named("faceDelete"));
    remove->setTag(kDeleteTag);
    remove->addTarget(ui::ControlEventTouchUpInside, onKey);
    addSubview(remove);

    // With a = 40 this key runs from x = 230 to 280, where the delete key begins.
    auto send =
        ui::View::create<ui::Button>(ui::Rect(6 * a - 10, 4 * b + 5, a + 10, b - 10), ui::ButtonType::Custom);
    send->setTitle(core::localized("send"));
    send->setTitleColor(ui::Color::whiteColor());
    send->setBackgroundColor(ui::Color::rgb255(10, 82, 104));
    send->addTarget(ui::ControlEventTouchUpInside, [weak] {
        if (auto self = weak.lock()) self->sendAction();
    });
    addSubview(send);

    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 8; ++c) {
            const std::size_t i = std::size_t(8 * r + c);
            // With 35 faces the last key lands at r = 4, c = 2. A 38th face, at c = 5, would
            // overlap the send key.
            if (i >= faces_.size()) return;
            auto key = ui::View::create<ui::Button>(ui::Rect(c * a, r * b, a, b), ui::ButtonType::Custom);
            key->setBackgroundColor(ui::Color::clear());
            key->titleLabel().setFont(ui::Font::fontWithName("AppleColorEmoji", 29));
            key->setTitle(faces_[i]);
            key->setTag(long(i));
            key->addTarget(ui::ControlEventTouchUpInside, onKey);
            addSubview(key);
        }
    }
}

void FacialView::selected(const ui::Button& key) {
    FacialViewDelegate* delegate = delegate_.get();
    if (!delegate) return;
    if (key.tag() == kDeleteTag) {
        delegate->deleteSelected({});
    } else if (key.tag() >= 0 && std::size_t(key.tag()) < faces_.size()) {
        delegate->selectedFacialView(faces_[std::size_t(key.tag())]);
    }
}

void FacialView::sendAction() {
    if (auto* delegate = delegate_.get()) delegate->sendFace();
}
