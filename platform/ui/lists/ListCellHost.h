#pragma once

namespace ui {

class ListCell;

// What a list (a table or a collection) does for the cells it shows: it takes the touches on
// a cell (highlight, tap) and the taps on a table row's edit control.
class ListCellHost {
  public:
    virtual void cellTouchBegan(ListCell& cell) = 0;
    virtual void cellTouchEnded(ListCell& cell) = 0;
    virtual void cellTouchCancelled(ListCell& cell) = 0;
    virtual void cellEditControlTapped(ListCell& cell) = 0;
    // A tap on the cell would select it (the pointer over it shows a hand).
    virtual bool cellTakesTaps(ListCell& cell) = 0;

  protected:
    ~ListCellHost() = default;
};

}  // namespace ui
