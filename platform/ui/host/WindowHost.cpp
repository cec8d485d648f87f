#include "platform/ui/host/WindowHost.h"

#include <QBackingStore>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/ScreenTitle.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/host/QtKeys.h"
#include "platform/ui/host/ScreenFit.h"
#include "platform/ui/lists/ListCell.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/TextInput.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/view/WindowActivation.h"

namespace ui {

namespace {

constexpr int kFrameMs = 16;

TextInput* currentTextInput() {
    return dynamic_cast<TextInput*>(Responder::currentFirstResponder());
}

Point pointOf(const QPointF& p) {
    return {p.x(), p.y()};
}

// What the pointer is over: the view a click would act on (shaded while the pointer rests
// there) and the cursor that says so.
struct PointerTarget {
    View* shaded = nullptr;
    Qt::CursorShape cursor = Qt::ArrowCursor;
};

PointerTarget pointerTarget(View* hit) {
    for (View* v = hit; v; v = v->superview()) {
        if (auto* field = dynamic_cast<TextField*>(v)) {
            if (field->isEnabled()) return {nullptr, Qt::IBeamCursor};
            return {};
        }
        if (auto* text = dynamic_cast<TextView*>(v)) {
            if (text->isEditable()) return {nullptr, Qt::IBeamCursor};
            continue;
        }
        if (auto* control = dynamic_cast<Control*>(v)) {
            if (control->isEnabled()) return {control, Qt::PointingHandCursor};
            return {};
        }
        if (v->opensOnClick() && v->isUserInteractionEnabled()) return {nullptr, Qt::PointingHandCursor};
        if (auto* cell = dynamic_cast<ListCell*>(v)) {
            ListCellHost* host = cell->cellHost();
            if (host && host->cellTakesTaps(*cell)) return {cell, Qt::PointingHandCursor};
            return {};
        }
    }
    return {};
}

}  // namespace

// The Qt side: a window with its own backing store, painted by the frame tick (and when
// exposed), that forwards input.
class HostWindow : public QWindow {
  public:
    explicit HostWindow(WindowHost::Impl& owner) : owner_(owner), store_(this) {
        setSurfaceType(RasterSurface);
    }
    // Paints the part of the window in `region` (window pixels), all of it when empty.
    void paint(const QRegion& region = {});

  protected:
    void exposeEvent(QExposeEvent*) override {
        if (isExposed()) paint();
    }
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

  private:
    WindowHost::Impl& owner_;
    QBackingStore store_;
};

struct WindowHost::Impl {
    explicit Impl(Size points) : points(points) {}

    Size points;
    Color surround = NavigationBar::kDefaultBarColor;
    HostWindow window{*this};
    QTimer frame;
    // All of the window is to be painted (shown, resized, a new key window).
    bool dirty = true;
    bool mouseDown = false;
    bool animated = false;
    const ui::Window* painted = nullptr;
    long repaints = 0;
    std::function<void()> quit = [] { QCoreApplication::quit(); };
    const Responder* responder = nullptr;
    // The window that takes the focus in the app's place ("deactivate").
    std::unique_ptr<QWindow> standIn;
    std::function<std::string(const std::string&)> titleFormat;
    std::string screenTitle;
    bool titled = false;
    // Where the pointer last was over the window (window pixels), and what it shades.
    std::optional<QPointF> pointer;
    std::weak_ptr<View> shaded;

    // The pointer's target again (the views under it may have changed with no move).
    void updatePointer() {
        PointerTarget target;
        ui::Window* key = ui::Window::keyWindow();
        if (key && pointer && fit().containsWindowPoint(pointOf(*pointer)))
            target = pointerTarget(key->hitTest(fit().toScreen(pointOf(*pointer))));
        if (mouseDown) target.shaded = nullptr;
        auto was = shaded.lock();
        if (was.get() != target.shaded) {
            if (was) was->setHovered(false);
            if (target.shaded) target.shaded->setHovered(true);
            shaded = target.shaded ? target.shaded->weak_from_this() : std::weak_ptr<View>();
        }
        if (window.cursor().shape() != target.cursor) window.setCursor(target.cursor);
    }

    void updateTitle() {
        if (!titleFormat) return;
        ui::Window* key = ui::Window::keyWindow();
        const std::string now = key ? shownScreenTitle(*key) : std::string();
        if (titled && now == screenTitle) return;
        titled = true;
        screenTitle = now;
        window.setTitle(QString::fromStdString(titleFormat(now)));
    }

    // Where the screen sits in the window now.
    ScreenFit fit() const { return ScreenFit{points, Size{double(window.width()), double(window.height())}}; }
    // The window's picture: the screen scaled to fit, the free space around it in the surround
    // colour. Text and shapes are drawn at the scale, not enlarged afterwards.
    void paintScene(QPainter& painter, QSize size) const;

    // One frame, run only when something asked for it: lays out, then paints what the key
    // window marked dirty (all of it while animations run and once after they end, as the
    // views are drawn at in-between values the tree does not hold).
    void tick() {
        ui::Window* key = ui::Window::keyWindow();
        if (key) key->layoutIfNeeded();
        const bool animating = Animator::inFlight() > 0;
        if (key != painted || animating || animated) dirty = true;
        painted = key;
        animated = animating;
        QRegion region;
        if (key && !dirty) region = windowRegion(key->takeDirtyRegion());
        if (key && dirty) key->takeDirtyRegion();
        const bool painting = dirty || !region.isEmpty();
        // The input method learns of a new text input, and of the caret's moves.
        if (const Responder* now = Responder::currentFirstResponder(); now != responder) {
            responder = now;
            QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
        } else if (painting && responder) {
            QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
        }
        if (painting) {
            updateTitle();
            updatePointer();
        }
        if (painting && window.isExposed()) window.paint(dirty ? QRegion() : region);
        if (animating) requestFrame();
    }

    void requestFrame() {
        if (!frame.isActive()) frame.start();
    }

    // The dirty points of the screen as window pixels, rounded outwards.
    QRegion windowRegion(const DirtyRegion& dirtyPoints) const {
        QRegion region;
        if (dirtyPoints.isEmpty()) return region;
        const ScreenFit placed = fit();
        for (const Rect& r : dirtyPoints.rects()) {
            const Rect w = placed.toWindow(r);
            region += QRectF(w.x(), w.y(), w.width(), w.height()).toAlignedRect().adjusted(-1, -1, 1, 1);
        }
        return region;
    }
};

void WindowHost::Impl::paintScene(QPainter& painter, QSize size) const {
    const ScreenFit placed{points, Size{double(size.width()), double(size.height())}};
    const Rect screen = placed.screenRect();
    const QRectF screenRect(screen.x(), screen.y(), screen.width(), screen.height());
    painter.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgba(surround.argb32()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.save();
    painter.setClipRect(screenRect, Qt::IntersectClip);
    painter.fillRect(screenRect, Qt::white);
    painter.translate(screenRect.topLeft());
    painter.scale(placed.scale(), placed.scale());
    if (ui::Window* key = ui::Window::keyWindow()) {
        key->layoutIfNeeded();
        Renderer::render(*key, painter);
    }
    painter.restore();
}

void HostWindow::resizeEvent(QResizeEvent*) {
    store_.resize(size());
    owner_.dirty = true;
    owner_.requestFrame();
}

void HostWindow::paint(const QRegion& region) {
    const QRect rect(QPoint(0, 0), size());
    if (store_.size() != size()) store_.resize(size());
    const QRegion area = region.isEmpty() ? QRegion(rect) : region.intersected(rect);
    store_.beginPaint(area);
    {
        QPainter painter(store_.paintDevice());
        if (!region.isEmpty()) painter.setClipRegion(area);
        owner_.paintScene(painter, size());
    }
    store_.endPaint();
    store_.flush(area);
    if (region.isEmpty()) owner_.dirty = false;
    ++owner_.repaints;
}

// The mouse acts as a finger on the screen: positions map through the scale, and a press in
// the free space around the screen touches nothing. The right button is a long press (menus),
// the back button the back key.
void HostWindow::mousePressEvent(QMouseEvent* e) {
    const ScreenFit fit = owner_.fit();
    ui::Window* key = ui::Window::keyWindow();
    if (e->button() == Qt::BackButton) {
        if (key) key->sendKeyPress({Key::Back, KeyModifierNone, {}});
        owner_.requestFrame();
        return;
    }
    if (!fit.containsWindowPoint(pointOf(e->position()))) return;
    if (e->button() == Qt::RightButton && !owner_.mouseDown) {
        if (key) key->sendLongPress(fit.toScreen(pointOf(e->position())));
        owner_.requestFrame();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    owner_.mouseDown = true;
    owner_.updatePointer();
    if (key) key->sendTouchBegan(fit.toScreen(pointOf(e->position())));
    owner_.requestFrame();
}

void HostWindow::mouseMoveEvent(QMouseEvent* e) {
    owner_.pointer = e->position();
    if (!owner_.mouseDown) {
        owner_.updatePointer();
        return;
    }
    if (ui::Window* key = ui::Window::keyWindow())
        key->sendTouchMoved(owner_.fit().toScreen(pointOf(e->position())));
    owner_.requestFrame();
}

void HostWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !owner_.mouseDown) return;
    owner_.mouseDown = false;
    if (ui::Window* key = ui::Window::keyWindow())
        key->sendTouchEnded(owner_.fit().toScreen(pointOf(e->position())));
    owner_.requestFrame();
}

void HostWindow::wheelEvent(QWheelEvent* e) {
    ui::Window* key = ui::Window::keyWindow();
    if (!key) return;
    const ScreenFit fit = owner_.fit();
    View* hit = key->hitTest(fit.toScreen(pointOf(e->position())));
    const QPointF delta =
        QPointF(e->pixelDelta().isNull() ? e->angleDelta() / 4 : e->pixelDelta()) / fit.scale();
    // The innermost scroll view under the pointer that the step moves, in points; else a pager
    // the wheel turns across its axis (a photo viewer's pages).
    for (View* v = hit; v; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (scroll && scroll->scrollByWheel(-delta.x(), -delta.y())) {
            owner_.requestFrame();
            return;
        }
    }
    const double across = delta.y() != 0 ? delta.y() : delta.x();
    for (View* v = hit; v; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (scroll && scroll->turnPageByWheel(-across)) {
            owner_.requestFrame();
            return;
        }
    }
}

void HostWindow::keyPressEvent(QKeyEvent* e) {
    if (isQuitShortcut(*e)) {
        owner_.quit();
        return;
    }
    ui::Window* key = ui::Window::keyWindow();
    if (!key || !key->sendKeyPress(keyPressFromQt(*e))) e->ignore();
    owner_.requestFrame();
}

void HostWindow::closeEvent(QCloseEvent*) {
    owner_.quit();
}

bool HostWindow::event(QEvent* e) {
    if (e->type() == QEvent::Leave) {
        owner_.pointer.reset();
        owner_.updatePointer();
    }
    if (e->type() == QEvent::InputMethodQuery) {
        auto* query = static_cast<QInputMethodQueryEvent*>(e);
        TextInput* input = currentTextInput();
        if (query->queries() & Qt::ImEnabled) query->setValue(Qt::ImEnabled, input != nullptr);
        if (input && (query->queries() & Qt::ImCursorRectangle)) {
            View& view = input->inputView();
            const Rect r = owner_.fit().toWindow(view.convertRect(input->caretRect(), nullptr));
            query->setValue(Qt::ImCursorRectangle, QRectF(r.x(), r.y(), r.width(), r.height()));
        }
        if (input && (query->queries() & Qt::ImHints)) {
            const Qt::InputMethodHints secret =
                Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
            query->setValue(Qt::ImHints, static_cast<int>(input->isSecureTextInput() ? secret : Qt::ImhNone));
        }
        query->accept();
        return true;
    }
    if (e->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(e);
        ui::Window* key = ui::Window::keyWindow();
        if (key && currentTextInput()) {
            if (!im->commitString().isEmpty()) key->sendText(im->commitString().toStdString());
            // Committing may have ended the editing (a delegate's answer).
            if (TextInput* input = currentTextInput())
                input->setMarkedText(im->preeditString().toStdString());
            owner_.requestFrame();
        }
        im->accept();
        return true;
    }
    return QWindow::event(e);
}

WindowHost::WindowHost(Size points) : d_(std::make_unique<Impl>(points)), size_(points) {
    Screen::setBounds(Rect(0, 0, points.width, points.height));
    // One point to one pixel at first; the window may grow or shrink, the screen scales with it,
    // down to half its size, where every control still takes a click.
    d_->window.resize(static_cast<int>(points.width), static_cast<int>(points.height));
    d_->window.setMinimumSize(QSize(static_cast<int>(std::ceil(points.width * kMinimumScale)),
                                    static_cast<int>(std::ceil(points.height * kMinimumScale))));
    d_->window.setTitle(QStringLiteral("Parents"));
    d_->frame.setInterval(kFrameMs);
    d_->frame.setSingleShot(true);
    QObject::connect(&d_->frame, &QTimer::timeout, [impl = d_.get()] { impl->tick(); });
    Window::setFrameRequestHandler([impl = d_.get()] { impl->requestFrame(); });
    Window::setAttentionHandler([impl = d_.get()] { impl->window.alert(0); });
    setWindowActivationHandler([impl = d_.get()] {
        impl->window.show();
        impl->window.raise();
        impl->window.requestActivate();
    });
    d_->requestFrame();
}

WindowHost::~WindowHost() {
    Window::setFrameRequestHandler({});
    Window::setAttentionHandler({});
    setWindowActivationHandler({});
}

bool WindowHost::isActive() const {
    return d_->window.isActive();
}

void WindowHost::yieldFocus() {
    if (!d_->standIn) {
        d_->standIn = std::make_unique<QWindow>();
        d_->standIn->setFlags(Qt::Tool | Qt::FramelessWindowHint);
        d_->standIn->resize(1, 1);
    }
    d_->standIn->show();
    d_->standIn->requestActivate();
}

void WindowHost::takeFocus() {
    if (d_->standIn) d_->standIn->hide();
    d_->window.requestActivate();
}

void WindowHost::show() {
    d_->window.show();
    setNeedsRepaint();
}

void WindowHost::hide() {
    d_->window.hide();
}

QWindow* WindowHost::qwindow() const {
    return &d_->window;
}

QImage WindowHost::render(Window& window, double scale) {
    if (scale <= 0) scale = Screen::scale();
    const Size size = window.bounds().size;
    QImage image(static_cast<int>(std::ceil(size.width * scale)),
                 static_cast<int>(std::ceil(size.height * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    window.layoutIfNeeded();
    Renderer::render(window, painter);
    painter.end();
    return image;
}

QImage WindowHost::grab() const {
    if (ui::Window* key = ui::Window::keyWindow()) return render(*key);
    const double scale = Screen::scale();
    QImage blank(static_cast<int>(size_.width * scale), static_cast<int>(size_.height * scale),
                 QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    return blank;
}

bool WindowHost::saveScreenshot(const std::string& path) const {
    return grab().save(QString::fromStdString(path), "PNG");
}

void WindowHost::setQuitHandler(std::function<void()> quit) {
    d_->quit = std::move(quit);
}

QImage WindowHost::grabWindow() const {
    const QSize size = d_->window.size();
    const qreal ratio = d_->window.devicePixelRatio();
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    d_->paintScene(painter, size);
    painter.end();
    return image;
}

void WindowHost::setTitle(const std::string& title) {
    d_->window.setTitle(QString::fromStdString(title));
}

void WindowHost::setTitleFormat(std::function<std::string(const std::string&)> format) {
    d_->titleFormat = std::move(format);
    d_->titled = false;
    d_->updateTitle();
}

std::string WindowHost::title() const {
    return d_->window.title().toStdString();
}

WindowHost::Placement WindowHost::placement() const {
    const QPoint at = d_->window.framePosition();
    return {at.x(), at.y(), d_->window.width(), d_->window.height()};
}

void WindowHost::restorePlacement(const Placement& placement) {
    const QSize smallest = d_->window.minimumSize();
    if (placement.width >= smallest.width() && placement.height >= smallest.height())
        d_->window.resize(placement.width, placement.height);
    // Only a place where the window can still be reached on some screen.
    const QRect wanted(placement.x, placement.y, d_->window.width(), d_->window.height());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(wanted)) {
            d_->window.setFramePosition(wanted.topLeft());
            return;
        }
    }
}

void WindowHost::setSurroundColor(Color color) {
    d_->surround = color;
    setNeedsRepaint();
}

void WindowHost::setNeedsRepaint() {
    d_->dirty = true;
    d_->requestFrame();
}

long WindowHost::repaintCount() const {
    return d_->repaints;
}

}  // namespace ui
