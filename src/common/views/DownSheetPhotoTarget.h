#pragma once

namespace ui {
class View;
}

// A screen that takes the photo-source choice of DownSheet::showGetPhotoView: 0 "拍照",
// 1 "从相册选取". The sheet arrives with the tag 4096, which tells it from the screen's own
// action sheets. A screen that does not derive from this is not told.
class DownSheetPhotoTarget {
  public:
    virtual ~DownSheetPhotoTarget() = default;
    virtual void actionSheet(ui::View& sheet, long buttonIndex) = 0;
};
