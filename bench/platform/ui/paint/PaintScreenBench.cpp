// A screen of 200 labels and buttons with mixed Chinese and Latin text, one frame per
// iteration, painted at the phone's 2x scale: through the view tree's renderer (lay out and
// paint; and building the tree too, as a screen's first frame does) beside the same texts,
// fonts and fills painted directly with QPainter into an image of the same size. And the frame
// after one label's text changed on the screen on show: only the part the window marked dirty
// painted, beside the whole screen painted again.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace {

constexpr int kViews = 200;
constexpr int kColumns = 4;
constexpr int kRows = kViews / kColumns;
constexpr double kWidth = 375, kHeight = 667, kScale = 2;
constexpr double kFontSize = 10;
const ui::Color kTextColor = ui::Color::rgb255(51, 51, 51);
const ui::Color kButtonColor = ui::Color::rgb255(60, 204, 153);

struct Item {
    std::string text;
    bool button;
    ui::Rect frame;
};

// Even places hold labels, odd ones buttons, column by column across the rows.
const std::vector<Item>& items() {
    static const std::vector<Item> list = [] {
        static const char* const labels[] = {"第{}条 Notice", "王老师 Mr. Wang", "家长会 PTA {}",
                                             "三年级 Class {}"};
        static const char* const buttons[] = {"回复 Reply", "点赞 Like {}", "查看 View", "分享 Share"};
        std::vector<Item> out;
        const double w = kWidth / kColumns, h = kHeight / kRows;
        for (int i = 0; i < kViews; ++i) {
            const bool button = i % 2 == 1;
            std::string text = button ? buttons[(i / 2) % 4] : labels[(i / 2) % 4];
            if (auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, std::to_string(i));
            out.push_back({text, button, ui::Rect((i % kColumns) * w, (i / kColumns) * h, w, h)});
        }
        return out;
    }();
    return list;
}

ui::ViewPtr buildScreen() {
    auto root = ui::View::create<ui::View>(ui::Rect(0, 0, kWidth, kHeight));
    root->setBackgroundColor(ui::Color::whiteColor());
    const ui::Font font = ui::Font::systemFont(kFontSize);
    for (const Item& item : items()) {
        if (item.button) {
            auto button = ui::View::create<ui::Button>(item.frame);
            button->setTitle(item.text);
            button->setTitleColor(ui::Color::whiteColor());
            button->titleLabel().setFont(font);
            button->setBackgroundColor(kButtonColor);
            root->addSubview(button);
        } else {
            auto label = ui::View::create<ui::Label>(item.frame);
            label->setText(item.text);
            label->setFont(font);
            label->setTextColor(kTextColor);
            root->addSubview(label);
        }
    }
    return root;
}

QColor qcolor(ui::Color c) {
    return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                            static_cast<float>(c.a));
}

QImage canvas() {
    return QImage(static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale),
                  QImage::Format_ARGB32_Premultiplied);
}

void countViews(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kViews);
}

// A frame of a screen already on show: layout (asked for again) and paint.
void ViewTreeLayoutAndPaint(benchmark::State& state) {
    auto root = buildScreen();
    QImage image = canvas();
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(kScale, kScale);
        root->setNeedsLayout();
        for (const auto& child : root->subviews()) child->setNeedsLayout();
        ui::Renderer::render(*root, painter);
    }
    countViews(state);
}

// A screen's first frame: build the views, lay them out, paint.
void ViewTreeBuildLayoutAndPaint(benchmark::State& state) {
    QImage image = canvas();
    for (auto _ : state) {
        image.fill(Qt::transparent);
        auto root = buildScreen();
        QPainter painter(&image);
        painter.scale(kScale, kScale);
        ui::Renderer::render(*root, painter);
    }
    countViews(state);
}

// The same texts and fills straight onto the painter: the floor for a frame.
void QPainterDirect(benchmark::State& state) {
    QImage image = canvas();
    const QFont font = ui::Font::systemFont(kFontSize).qfont();
    const QColor text = qcolor(kTextColor), buttonText = Qt::white, buttonFill = qcolor(kButtonColor);
    std::vector<QString> texts;
    for (const Item& item : items()) texts.push_back(QString::fromStdString(item.text));
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(kScale, kScale);
        painter.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);
        painter.setFont(font);
        for (std::size_t i = 0; i < items().size(); ++i) {
            const Item& item = items()[i];
            const QRectF r(item.frame.x(), item.frame.y(), item.frame.width(), item.frame.height());
            if (item.button) {
                painter.fillRect(r, buttonFill);
                painter.setPen(buttonText);
                painter.drawText(r, Qt::AlignCenter, texts[i]);
            } else {
                painter.setPen(text);
                painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
            }
        }
    }
    countViews(state);
}

// The screen in a window, one label's text changed each frame; painted as the window host
// paints: clipped to the dirty part, or whole.
void OneLabelChanged(benchmark::State& state, bool dirtyPartOnly) {
    auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, kWidth, kHeight));
    auto root = buildScreen();
    window->addSubview(root);
    auto* label = dynamic_cast<ui::Label*>(root->subviews().front().get());
    QImage image = canvas();
    window->layoutIfNeeded();
    window->takeDirtyRegion();
    long frame = 0;
    for (auto _ : state) {
        label->setText(++frame % 2 ? "第0条 通知" : "第0条 Notice");
        window->layoutIfNeeded();
        const ui::DirtyRegion dirty = window->takeDirtyRegion();
        QPainter painter(&image);
        if (dirtyPartOnly) {
            QRegion region;
            for (const ui::Rect& r : dirty.rects())
                region += QRectF(r.x() * kScale, r.y() * kScale, r.width() * kScale, r.height() * kScale)
                              .toAlignedRect();
            painter.setClipRegion(region);
        }
        painter.fillRect(QRectF(0, 0, kWidth * kScale, kHeight * kScale), Qt::white);
        painter.scale(kScale, kScale);
        ui::Renderer::render(*window, painter);
    }
    countViews(state);
}

void OneLabelChangedDirtyPart(benchmark::State& state) {
    OneLabelChanged(state, true);
}

void OneLabelChangedWhole(benchmark::State& state) {
    OneLabelChanged(state, false);
}

BENCHMARK(OneLabelChangedDirtyPart)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneLabelChangedWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(ViewTreeLayoutAndPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(ViewTreeBuildLayoutAndPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(QPainterDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
