// Editing with a keyboard and a mouse, through the window's entry points as the window host
// feeds them: key presses, typed text and touches.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/core/Strings.h"
#include "platform/ui/controls/MenuController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/host/WindowHost.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiPrinters.h"

using namespace ui;

namespace {

// A key window on the manual clock (so two clicks are a double click only when the test says)
// with a field and a text view.
struct EditingFixture : testing::Test {
    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> field = View::create<TextField>(Rect(10, 10, 300, 30));
    std::shared_ptr<TextView> view = View::create<TextView>(Rect(10, 100, 200, 120));

    // The clipboard is shared by the whole process and is emptied here, so text copied by an
    // earlier test cannot be pasted or make the edit menu offer 粘贴.
    void SetUp() override {
        core::Scheduler::useManualClock();
        window = View::create<Window>(Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
        window->addSubview(field);
        window->addSubview(view);
        view->setFont(Font::systemFont(14));
        QGuiApplication::clipboard()->setText(QString());
    }
    // The menu controller is a shared object that outlives the fixture, so a menu left open could
    // still be showing in the next test. Editing ends while the window still exists, and the real
    // clock returns last.
    void TearDown() override {
        MenuController::sharedMenuController().setMenuVisible(false);
        window->endEditing(true);
        window.reset();
        core::Scheduler::useRealClock();
    }

    // Key names separated by spaces, each pressed through the window.
    void press(const std::string& names) {
        std::istringstream in(names);
        for (std::string name; in >> name;) {
            auto key = KeyPress::named(name);
            // A failed ASSERT leaves only press(), not the test that called it, so later checks
            // still run after a misspelt key name.
            ASSERT_TRUE(key) << name;
            window->sendKeyPress(*key);
        }
    }
    // Sets the text before taking focus, so the caret begins at the end of the new text. Tests
    // that need editing to start from a click or a press call setText themselves instead.
    void edit(TextField& f, const std::string& text) {
        f.setText(text);
        ASSERT_TRUE(f.becomeFirstResponder());
    }
    // One second on the manual clock, enough that the next tap counts as a new single click and
    // not as part of a double or triple one.
    static void later() { core::Scheduler::advance(core::Scheduler::Millis(1000)); }
    static std::string clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

    // The window point of the caret before index `i` of the field's text (not editing: as it
    // will be laid out, from the left of the text rectangle).
    Point fieldPoint(std::size_t i) const {
        // Lays the text out again with the field's font on one unbounded line, so the point is
        // right only while the field is not scrolled.
        TextStyle style;
        style.font = field->font();
        TextLayout layout(AttributedString(field->text()), style, TextLayout::kUnlimited);
        const Rect r = field->convertRect(field->textRect(), nullptr);
        // Half a point to the right of the caret's edge keeps index i the nearest caret place, and
        // the middle of the text rectangle keeps the point inside the field vertically.
        return {r.x() + layout.caretRect(i).x() + 0.5, r.midY()};
    }
};

// selection is a start and a length in UTF-16 units, {8, 2} covering units 8 and 9; it cannot tell
// which end moves. name becomes part of the test's name, so it must be unique and free of spaces
// and punctuation.
struct MoveCase {
    const char* name;
    const char* keys;
    TextRange selection;
};

class CaretMoves : public EditingFixture, public testing::WithParamInterface<MoveCase> {};

TEST_P(CaretMoves, ArrowsHomeEndWithShiftAndControl) {
    edit(*field, "hello world");  // the caret starts at the end, 11
    press(GetParam().keys);
    EXPECT_EQ(field->selectedRange(), GetParam().selection);
    EXPECT_EQ(field->text(), "hello world") << "moving changes nothing";
}

// In "left shift+left shift+left" the caret goes from 11 to 10, which stays as the anchor while
// the other end moves to 8, giving {8, 2}. In "shift+home shift+right" the anchor is 11 and the
// moving end goes to 0, then 1, giving {1, 10}. A plain arrow with a selection only collapses it:
// after {0, 2}, right gives 2, not 3.
INSTANTIATE_TEST_SUITE_P(
    Keys, CaretMoves,
    testing::Values(MoveCase{"left", "left", {10, 0}}, MoveCase{"home", "home", {0, 0}},
                    MoveCase{"endAfterHome", "home end", {11, 0}},
                    MoveCase{"shiftLeftTwice", "left shift+left shift+left", {8, 2}},
                    MoveCase{"shiftEndFromHome", "home shift+end", {0, 11}},
                    MoveCase{"shiftHomeThenShiftRight", "shift+home shift+right", {1, 10}},
                    MoveCase{"rightCollapsesToTheEnd", "home shift+right shift+right right", {2, 0}},
                    MoveCase{"leftCollapsesToTheStart", "shift+left shift+left left", {9, 0}},
                    MoveCase{"ctrlLeftToTheWordStart", "ctrl+left", {6, 0}},
                    MoveCase{"ctrlLeftTwice", "ctrl+left ctrl+left", {0, 0}},
                    MoveCase{"ctrlRightToTheNextWord", "home ctrl+right", {6, 0}},
                    MoveCase{"ctrlShiftLeftSelectsAWord", "ctrl+shift+left", {6, 5}},
                    MoveCase{"ctrlHome", "ctrl+home", {0, 0}}, MoveCase{"ctrlEnd", "home ctrl+end", {11, 0}},
                    MoveCase{"ctrlA", "left ctrl+a", {0, 11}},
                    MoveCase{"upAndDownLeaveAFieldAlone", "up", {11, 0}},
                    MoveCase{"rightAtTheEndStays", "right right", {11, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeleteCase {
    const char* name;
    const char* text;
    const char* keys;
    const char* result;
};

class WholeCharacters : public EditingFixture, public testing::WithParamInterface<DeleteCase> {};

TEST_P(WholeCharacters, DeleteAndBackspaceRemoveWholeCharacters) {
    edit(*field, GetParam().text);
    press(GetParam().keys);
    EXPECT_EQ(field->text(), GetParam().result);
}

// The family is five code points (three people and two joiners, 8 UTF-16 units) and the flag is
// two, yet each counts as one step. In "left left backspace" the caret passes the flag, then b,
// and the backspace takes the family. The word cases differ in the space: from 11, ctrl+backspace
// removes back to 6 and keeps it, while from 0 ctrl+delete removes up to 6 and takes it along.
INSTANTIATE_TEST_SUITE_P(
    Keys, WholeCharacters,
    testing::Values(
        DeleteCase{"backspaceAFlag", "a👨‍👩‍👧b🇨🇳", "backspace", "a👨‍👩‍👧b"},
        DeleteCase{"backspaceAFamily", "a👨‍👩‍👧b🇨🇳", "left left backspace", "ab🇨🇳"},
        DeleteCase{"deleteAFamily", "a👨‍👩‍👧b🇨🇳", "home right delete", "ab🇨🇳"},
        DeleteCase{"deleteAFlag", "a👨‍👩‍👧b🇨🇳", "left delete", "a👨‍👩‍👧b"},
        DeleteCase{"arrowsStepOverAFamily", "a👨‍👩‍👧b", "home right right delete",
                   "a👨‍👩‍👧"},
        DeleteCase{"shiftSelectsAFamilyWhole", "a👨‍👩‍👧", "shift+left backspace", "a"},
        DeleteCase{"deleteALetterWithItsAccent", "e\u0301x", "home delete", "x"},
        DeleteCase{"deleteAtTheEndDoesNothing", "ab", "delete", "ab"},
        DeleteCase{"backspaceAtTheStartDoesNothing", "ab", "home backspace", "ab"},
        DeleteCase{"deleteRemovesTheSelection", "家长会通知", "home shift+right shift+right delete",
                   "会通知"},
        DeleteCase{"ctrlBackspaceRemovesAWord", "hello world", "ctrl+backspace", "hello "},
        DeleteCase{"ctrlDeleteRemovesAWord", "hello world", "home ctrl+delete", "world"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditingFixture, TypingReplacesTheSelectionThroughTheWindow) {
    edit(*field, "家长会 12:00");
    press("shift+left shift+left shift+left shift+left shift+left");
    window->sendText("15:30");
    EXPECT_EQ(field->text(), "家长会 15:30");
    press("home shift+right");
    window->sendText("班");
    EXPECT_EQ(field->text(), "班长会 15:30");
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 0}));
}

TEST_F(EditingFixture, CopyCutAndPasteGoThroughTheSystemClipboard) {
    edit(*field, "家长会 12:00");
    press("ctrl+a ctrl+c");
    EXPECT_EQ(clipboard(), "家长会 12:00");

    press("home shift+right shift+right shift+right ctrl+x");
    EXPECT_EQ(clipboard(), "家长会");
    EXPECT_EQ(field->text(), " 12:00");
    press("end ctrl+v");
    EXPECT_EQ(field->text(), " 12:00家长会");

    QGuiApplication::clipboard()->setText("周五");
    press("home shift+insert");
    EXPECT_EQ(field->text(), "周五 12:00家长会");
    press("ctrl+a ctrl+insert");
    EXPECT_EQ(clipboard(), "周五 12:00家长会");
    press("shift+delete");
    EXPECT_EQ(field->text(), "");

    // A field stays one line; a text view keeps the lines.
    QGuiApplication::clipboard()->setText("第一行\n第二行");
    // The cut above left the field empty and still being edited, so the result is the pasted text
    // alone, with its line break turned into a space.
    press("ctrl+v");
    EXPECT_EQ(field->text(), "第一行 第二行");
    ASSERT_TRUE(view->becomeFirstResponder());
    press("ctrl+v");
    EXPECT_EQ(view->text(), "第一行\n第二行");
}

TEST_F(EditingFixture, ASecureFieldNeverCopiesOrCutsButTakesAPaste) {
    field->setSecureTextEntry(true);
    edit(*field, "secret1");
    QGuiApplication::clipboard()->setText("before");
    press("ctrl+a ctrl+c");
    EXPECT_EQ(clipboard(), "before");
    press("ctrl+x shift+delete ctrl+insert");
    EXPECT_EQ(clipboard(), "before");
    EXPECT_EQ(field->text(), "secret1");
    // Nor does a word step show where the words are.
    press("end ctrl+left");
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 0}));
    press("ctrl+a ctrl+v");
    EXPECT_EQ(field->text(), "before");
}

namespace {
class LengthLimit : public TextFieldDelegate {
  public:
    // The length after the change, counted in UTF-16 units like the range: what is there, less
    // what is replaced, plus what comes in. Pasting 4567 at the end of 123 gives 3 - 0 + 4 = 7 and
    // is refused; cutting all of 123 gives 3 - 3 + 0 = 0 and passes. The range must lie within the
    // text.
    bool textFieldShouldChangeCharacters(TextField& f, TextRange r, const std::string& s) override {
        return core::utf16Length(f.text()) - r.length + core::utf16Length(s) <= 6;
    }
};
}  // namespace

TEST_F(EditingFixture, EveryChangeAsksTheDelegate) {
    LengthLimit limit;
    field->setDelegate(&limit);
    edit(*field, "123");
    QGuiApplication::clipboard()->setText("4567");
    press("ctrl+v");
    EXPECT_EQ(field->text(), "123") << "a paste over the limit is refused";
    press("ctrl+a ctrl+x");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(clipboard(), "123");
}

TEST_F(EditingFixture, AClickPlacesTheCaretAndADragSelects) {
    field->setText("hello world");
    window->sendTap(fieldPoint(5));
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(field->selectedRange(), (TextRange{5, 0})) << "the click that began editing";
    later();
    window->sendTap(fieldPoint(2));
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 0}));
    later();
    // The touch goes down at 1, which becomes the anchor; the selection follows the latest move,
    // so 4 is passed over and 8 gives {1, 7}.
    window->sendTouchBegan(fieldPoint(1));
    window->sendTouchMoved(fieldPoint(4));
    window->sendTouchMoved(fieldPoint(8));
    window->sendTouchEnded(fieldPoint(8));
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 7}));
    press("shift+right");
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 8})) << "the drag's start stays the anchor";
    later();
    // Backwards from the far right, past the text's end.
    window->sendTouchBegan({300, 25});
    // The touch began inside the field but right of the text, which anchors at the end, 11; moving
    // back to 6 selects 6 to 11, the word world.
    window->sendTouchMoved(fieldPoint(6));
    window->sendTouchEnded(fieldPoint(6));
    EXPECT_EQ(field->selectedRange(), (TextRange{6, 5}));
}

TEST_F(EditingFixture, ADoubleClickSelectsAWordAndATripleClickEverything) {
    edit(*field, "hello world");
    // The manual clock stands still between these taps, so they join into a double click and the
    // third makes a triple one. Index 8 is inside world, which covers 6 to 11.
    window->sendTap(fieldPoint(8));
    window->sendTap(fieldPoint(8));
    EXPECT_EQ(field->selectedRange(), (TextRange{6, 5}));
    window->sendTap(fieldPoint(8));
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 11}));
    later();
    window->sendTap(fieldPoint(8));
    EXPECT_EQ(field->selectedRange(), (TextRange{8, 0})) << "clicks apart are single clicks";
}

TEST_F(EditingFixture, ALongPressShowsTheEditMenu) {
    auto& menu = MenuController::sharedMenuController();
    auto titles = [&] {
        std::vector<std::string> list;
        for (const auto& item : menu.menuItems()) list.push_back(item.title);
        return list;
    };
    // The clock moves while the touch is still down, so the press is held for 600 ms; without the
    // advance, began and ended would share one instant, as in a tap.
    auto longPress = [&](Point p) {
        window->sendTouchBegan(p);
        core::Scheduler::advance(core::Scheduler::Millis(600));
        window->sendTouchEnded(p);
    };
    field->setText("hello world");
    longPress(fieldPoint(3));
    EXPECT_TRUE(field->isEditing()) << "the press began editing";
    ASSERT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(titles(), (std::vector<std::string>{"选择", "全选"})) << "nothing to paste yet";
    menu.pressItem(0);
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 5})) << "选择 takes the word at the caret";

    longPress(fieldPoint(2));
    ASSERT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(titles(), (std::vector<std::string>{"剪切", "拷贝"})) << "a press in the selection keeps it";
    menu.pressItem(1);
    EXPECT_EQ(clipboard(), "hello");

    later();
    // Index 11 is the end of the text, outside the selection, so the caret goes there; the earlier
    // copy has filled the clipboard, which brings in 粘贴.
    longPress(fieldPoint(11));
    EXPECT_EQ(titles(), (std::vector<std::string>{"选择", "全选", "粘贴"}));
    menu.pressItem(2);
    EXPECT_EQ(field->text(), "hello worldhello");

    field->setSecureTextEntry(true);
    press("ctrl+a");
    longPress(fieldPoint(1));
    EXPECT_EQ(titles(), (std::vector<std::string>{"粘贴"})) << "a secure field offers no copy";
    press("escape");
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_TRUE(field->isEditing());
}

TEST_F(EditingFixture, AnInputMethodComposesAtTheCaretInPlaceOfTheSelection) {
    edit(*field, "班级通知");
    press("home shift+right shift+right");
    // Marked text is the unfinished input: it shows in displayedText() but is kept out of text()
    // until it is committed.
    field->setMarkedText("jia");
    EXPECT_EQ(field->text(), "通知") << "the selection gave way";
    EXPECT_EQ(field->displayedText(), "jia通知");
    EXPECT_EQ(field->markedText(), "jia");
    window->sendText("家长");
    EXPECT_EQ(field->text(), "家长通知");
    EXPECT_EQ(field->markedText(), "");
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 0}));
}

TEST_F(EditingFixture, ATextViewMovesByLinesAsLaidOut) {
    // Each line is three units, with a break between lines, so the lines start at 0, 4 and 8 and
    // the text ends at 11, where the caret begins.
    view->setText("第一行\n第二行\n第三行");
    ASSERT_TRUE(view->becomeFirstResponder());
    press("up");
    EXPECT_EQ(view->selectedRange(), (TextRange{7, 0})) << "the end of the middle line";
    press("home");
    EXPECT_EQ(view->selectedRange(), (TextRange{4, 0}));
    press("shift+end");
    EXPECT_EQ(view->selectedRange(), (TextRange{4, 3}));
    // The selection runs from 4 to 7 with 7 moving, so up starts from 7 and lands at the same
    // column of the first line, 3.
    press("up");
    EXPECT_EQ(view->selectedRange(), (TextRange{3, 0})) << "up from the selection's moving end";
    press("up");
    EXPECT_EQ(view->selectedRange(), (TextRange{0, 0})) << "nothing above the first line: its start";
    // From 0 the caret goes to 4 and 8; the last step has no line below and extends to 11, giving
    // {8, 3}.
    press("down down shift+down");
    EXPECT_EQ(view->selectedRange(), (TextRange{8, 3})) << "below the last line is the end";
    press("ctrl+home");
    EXPECT_EQ(view->selectedRange(), (TextRange{0, 0}));
    press("return");
    EXPECT_EQ(view->text(), "\n第一行\n第二行\n第三行") << "return breaks the line in a text view";
}

TEST_F(EditingFixture, ClicksInATextViewPlaceTheCaretOnTheClickedLine) {
    view->setText("第一行\n第二行\n第三行");
    const double line = Font::systemFont(14).lineHeight();
    // The text starts inside the container inset (8 down) and the line padding (5 in).
    const Point firstLine = view->convertPoint({5 + 1, 8 + line / 2}, nullptr);
    // One line height further down is the middle of the second line, and a single point right of
    // the text's left edge is nearest to the start of its first character.
    window->sendTap({firstLine.x, firstLine.y + line});
    ASSERT_TRUE(view->isEditing());
    EXPECT_EQ(view->selectedRange(), (TextRange{4, 0})) << "the start of the second line";
    later();
    window->sendTap({firstLine.x + 150, firstLine.y + 2 * line});
    EXPECT_EQ(view->selectedRange(), (TextRange{11, 0})) << "past the end of the third line";
}

// Pixels of the selection's tint and of the caret's blue in a rendering of the window.
struct EditingInk {
    int selection = 0;
    int caret = 0;
};
// Renders the window anew at scale 1, so a point is a pixel and the area is given in window
// coordinates. Each count therefore shows the state at the time of the call.
EditingInk inkIn(Window& window, Rect area) {
    const QImage image = WindowHost::render(window, 1);
    EditingInk ink;
    for (int y = int(area.minY()); y < int(area.maxY()); ++y) {
        for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Ranges instead of exact colours allow for blending at the edges. The red ranges do
            // not overlap (171 to 214 here, below 30 for the caret), so no pixel counts twice, and
            // pure white fits neither.
            if (c.blue() > 240 && c.red() > 170 && c.red() < 215 && c.green() > 205 && c.green() < 235)
                ++ink.selection;
            if (c.blue() > 230 && c.red() < 30 && c.green() > 100 && c.green() < 140) ++ink.caret;
        }
    }
    return ink;
}

TEST_F(EditingFixture, TheCaretAndTheSelectionAreDrawn) {
    field->setText("hello world");
    const Rect area = field->frame();
    EXPECT_EQ(inkIn(*window, area).caret, 0) << "no caret before editing";
    window->sendTap(fieldPoint(5));
    EditingInk ink = inkIn(*window, area);
    EXPECT_GT(ink.caret, 20);
    EXPECT_EQ(ink.selection, 0);
    // The caret stands where the click put it.
    const Point at = fieldPoint(5);
    EXPECT_GT(inkIn(*window, Rect(at.x - 2, area.y(), 4, area.height())).caret, 20);

    press("ctrl+a");
    ink = inkIn(*window, area);
    EXPECT_GT(ink.selection, 200);
    EXPECT_EQ(ink.caret, 0) << "a selection shows instead of the caret";

    ASSERT_TRUE(view->becomeFirstResponder());
    window->sendText("第一行\n第二行");
    // From the end, 7, shift+up takes the moving end to 3 and shift+home to 0, so both lines are
    // selected.
    press("shift+up shift+home");
    ink = inkIn(*window, view->frame());
    EXPECT_GT(ink.selection, 400) << "across two lines";
}

TEST_F(EditingFixture, ALongTextScrollsToKeepTheCaretInView) {
    edit(*field, std::string(80, 'x') + "end");
    const Rect area = field->frame();
    EXPECT_GT(inkIn(*window, area).caret, 20) << "at the end, scrolled into view";
    press("home");
    const Rect left(area.x(), area.y(), 6, area.height());
    EXPECT_GT(inkIn(*window, left).caret, 20) << "scrolled back to the start";
}

// ----- Tab

struct FocusFixture : EditingFixture {
    // Only fields made by add(); the fixture's own field is not among them, so editing() gives ""
    // while that one has focus.
    std::vector<std::shared_ptr<TextField>> fields;
    std::shared_ptr<TextField> add(Rect frame, const std::string& name) {
        auto f = View::create<TextField>(frame);
        f->setPlaceholder(name);
        window->addSubview(f);
        fields.push_back(f);
        return f;
    }
    // The placeholder of the field being edited ("view" for the text view, "" for none).
    std::string editing() const {
        for (const auto& f : fields)
            if (f->isFirstResponder()) return f->placeholder();
        return view->isFirstResponder() ? "view" : "";
    }
    // Records the focus after each press, not before the first. Focus carries over between calls,
    // so a second call goes on from where the first ended.
    std::vector<std::string> tabs(const std::string& key, int count) {
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i) {
            press(key);
            seen.push_back(editing());
        }
        return seen;
    }
};

TEST_F(FocusFixture, TabVisitsTheReachableInputsInReadingOrderRoundTheEnd) {
    field->removeFromSuperview();
    view->setFrame(Rect(10, 300, 200, 60));
    // Out of order in the tree, one row of two a little out of line, and some that cannot be
    // reached: hidden, disabled, inside a transparent view, covered by another view.
    add(Rect(10, 200, 300, 30), "third");
    add(Rect(170, 62, 140, 30), "second-right");
    add(Rect(10, 60, 140, 30), "second-left");
    add(Rect(10, 10, 300, 30), "first");
    add(Rect(10, 100, 300, 30), "hidden")->setHidden(true);
    add(Rect(10, 140, 300, 30), "disabled")->setEnabled(false);
    auto faded = View::create<View>(Rect(0, 400, 320, 40));
    faded->setAlpha(0);
    // Only the parent's alpha makes this field invisible. It is not in fields, so a stop on it
    // would show up as "".
    faded->addSubview(View::create<TextField>(Rect(10, 5, 300, 30)));
    window->addSubview(faded);
    add(Rect(10, 460, 300, 30), "covered");
    // Added later, so it lies in front, and its span from 450 to 510 covers the whole field at 460
    // to 490.
    window->addSubview(View::create<View>(Rect(0, 450, 320, 60)));

    EXPECT_EQ(tabs("tab", 6),
              (std::vector<std::string>{"first", "second-left", "second-right", "third", "view", "first"}));
    // The last list ended at "first", so the first step back wraps round to "view".
    EXPECT_EQ(tabs("shift+tab", 3), (std::vector<std::string>{"view", "third", "second-right"}));
}

namespace {
class Refusing : public TextFieldDelegate {
  public:
    bool begin = true, end = true;
    bool textFieldShouldBeginEditing(TextField&) override { return begin; }
    bool textFieldShouldEndEditing(TextField&) override { return end; }
};
}  // namespace

TEST_F(FocusFixture, TabSkipsAFieldThatWillNotBeginAndStaysWhereEditingWillNotEnd) {
    field->removeFromSuperview();
    view->removeFromSuperview();
    auto a = add(Rect(10, 10, 300, 30), "a");
    auto b = add(Rect(10, 50, 300, 30), "b");
    add(Rect(10, 90, 300, 30), "c");
    Refusing refusingB, refusingA;
    b->setDelegate(&refusingB);
    refusingB.begin = false;
    EXPECT_EQ(tabs("tab", 2), (std::vector<std::string>{"a", "c"}));
    a->setDelegate(&refusingA);
    // From c this wraps round to a, before a begins to refuse to end editing.
    press("tab");
    refusingA.end = false;
    EXPECT_EQ(tabs("tab", 2), (std::vector<std::string>{"a", "a"}));
}

TEST_F(FocusFixture, WithNothingToFocusTabIsLeftAlone) {
    field->setEnabled(false);
    view->setEditable(false);
    EXPECT_FALSE(window->sendKey(Key::Tab));
    EXPECT_EQ(editing(), "");
}

}  // namespace
