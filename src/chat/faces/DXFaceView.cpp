/*
 * Wraps one FacialView and passes its keys on to the input bar, folding faces and delete into one
 * call told apart by a flag.
 */
#include "src/chat/faces/DXFaceView.h"

#include <algorithm>

void DXFaceView::didCreate() {
    const ui::Size size = bounds().size;
    facialView_ = ui::View::create<FacialView>(ui::Rect(5, 5, size.width - 10, size.height - 10));
    facialView_->loadFacialView(1, {30, 30});
    facialView_->setDelegate(this);
    addSubview(facialView_);
}

// Compares the whole text, so a face within other text does not count. The list belongs to the
// child view, so didCreate() must have run.
bool DXFaceView::stringIsFace(const std::string& text) const {
    const auto& faces = facialView_->faces();
    return std::find(faces.begin(), faces.end(), text) != faces.end();
}

void DXFaceView::selectedFacialView(const std::string& face) {
    if (auto* delegate = delegate_.get()) delegate->selectedFacialView(face, false);
}

void DXFaceView::deleteSelected(const std::string&) {
    if (auto* delegate = delegate_.get()) delegate->selectedFacialView({}, true);
}

void DXFaceView::sendFace() {
    if (auto* delegate = delegate_.get()) delegate->sendFace();
}
