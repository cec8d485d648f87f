// The conversation screen over the in-memory chat service.
//
// OpenConversation: from making the screen to its newest page on screen (the store read and the
// rows formatted off the main thread, handed back, laid out and painted), for a conversation of
// 100 messages beside one of 100,000: the page is 20 either way, so the times should match.
//
// ScrollUpThroughPictures: 2,000 picture messages, scrolled upwards a finger's step per frame,
// each pull at the top loading the next 20 as the screen does; time per frame, the cells alive
// at the peak and the memory the scroll added.
//
// ScrollConversation: 10,000 messages of every kind, own and the peer's (a picture or a video
// in every four, each with a thumbnail file of its own), appended as they would arrive, then
// the whole list scrolled down and back a quick finger's step (60 points) per frame: time per frame (rows,
// pictures, paint), the cells alive at the peak and the memory the scroll added.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "bench/support/BouncingScroll.h"
#include "bench/support/ProcessStatus.h"
#include "platform/chat/MemoryChatService.h"
#include "platform/core/AppHome.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"
#include "src/chat/conversation/ChatViewController.h"

namespace {

constexpr const char* kPeer = "zel1101";

using benchsupport::statusKb;

template <typename Done>
void spinUntil(Done done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        core::BackgroundQueue::waitForIdle();
    }
}

// An app home, the in-memory chat logged in as zel1001 and a window at 375 points.
struct Stage {
    QTemporaryDir home;
    chat::MemoryChatService* chat = nullptr;
    std::shared_ptr<ui::Window> window;

    Stage() {
        core::AppHome::setRoot(home.path().toStdString());
        auto service = std::make_unique<chat::MemoryChatService>();
        chat = service.get();
        chat::ChatService::install(std::move(service));
        chat->registerApp("school#parents", "pstore", {});
        bool done = false;
        chat->asyncLogin("zel1001", "pw", [&](const core::Value&, const auto&) { done = true; });
        spinUntil([&] { return done && !chat->isBusy(); });
        ui::Screen::setBounds(ui::Rect(0, 0, 375, 667));
        window = ui::View::create<ui::Window>(ui::Screen::bounds());
        window->makeKeyAndVisible();
    }
    ~Stage() {
        window.reset();
        core::BackgroundQueue::waitForIdle();
        chat::ChatService::install(nullptr);
    }

    // The peer's messages, one a second up to now.
    void store(int count, const chat::MessageBody& body) {
        using namespace std::chrono;
        const long long now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        for (int i = 0; i < count; ++i) {
            chat::Message message;
            message.conversation = kPeer;
            message.from = kPeer;
            message.to = "zel1001";
            message.direction = chat::Direction::Incoming;
            message.isRead = true;
            message.bodies = {body};
            if (body.kind == chat::BodyKind::Text)
                message.bodies[0].text = "第" + std::to_string(i) + "条消息，明天见";
            message.timestamp = now - (count - i) * 1000LL;
            chat->insertMessage(message);
        }
    }

    std::shared_ptr<ChatViewController> open() {
        auto screen = ui::ViewController::create<ChatViewController>(kPeer, false);
        auto nav = ui::ViewController::create<ui::NavigationController>(screen);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        spinUntil([&] { return screen->isIdle(); });
        window->layoutIfNeeded();
        return screen;
    }
};

void OpenConversation(benchmark::State& state) {
    Stage stage;
    stage.store(int(state.range(0)), chat::MessageBody::makeText(""));
    QImage canvas(750, 1334, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.scale(2, 2);
    std::size_t rows = 0;
    for (auto _ : state) {
        auto screen = stage.open();
        ui::Renderer::render(*stage.window, painter);
        rows = screen->dataSource().size();
        state.PauseTiming();
        stage.window->setRootViewController(nullptr);
        screen.reset();
        core::BackgroundQueue::waitForIdle();
        state.ResumeTiming();
    }
    painter.end();
    state.counters["messages"] = double(state.range(0));
    state.counters["rows_shown"] = double(rows);
}

BENCHMARK(OpenConversation)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

void ScrollUpThroughPictures(benchmark::State& state) {
    constexpr int kPictures = 2000;
    Stage stage;
    // Thumbnails the size the service makes, each message with its own file.
    QImage thumb(200, 150, QImage::Format_RGB32);
    for (int i = 0; i < kPictures; ++i) {
        thumb.fill(QColor::fromHsv(i % 360, 150, 210));
        const QString path = stage.home.filePath(QString("thumb-%1.jpg").arg(i));
        thumb.save(path, "JPEG", 80);
        chat::MessageBody body;
        body.kind = chat::BodyKind::Image;
        body.width = 1600;
        body.height = 1200;
        body.thumbnailWidth = 200;
        body.thumbnailHeight = 150;
        body.thumbnailLocalPath = path.toStdString();
        body.thumbnailDownloadState = chat::DownloadState::Downloaded;
        body.remotePath = "memory-upload://picture-" + std::to_string(i);
        stage.store(1, body);
    }
    const long rssBefore = statusKb("VmRSS");
    const long cellsBefore = ui::TableViewCell::liveCount();
    auto screen = stage.open();
    ui::TableView& table = screen->tableView();
    QImage canvas(750, 1334, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.scale(2, 2);
    long peakCells = 0;
    for (auto _ : state) {
        double y = table.contentOffset().y - 40;
        if (y <= 0 && screen->dataSource().messageCount() < std::size_t(kPictures)) {
            // A pull at the top: the next 20 older ones, the first row kept in view.
            screen->loadMoreMessages();
            spinUntil([&] { return screen->isIdle(); });
            y = table.contentOffset().y - 40;
        }
        table.setContentOffset({0, std::max(0.0, y)});
        QCoreApplication::processEvents();
        ui::Renderer::render(*stage.window, painter);
        peakCells = std::max(peakCells, ui::TableViewCell::liveCount() - cellsBefore);
    }
    painter.end();
    state.counters["messages_loaded"] = double(screen->dataSource().messageCount());
    state.counters["peak_cells"] = double(peakCells);
    state.counters["rss_growth_kb"] = double(statusKb("VmRSS") - rssBefore);
    state.counters["peak_rss_kb"] = double(statusKb("VmHWM"));
}

BENCHMARK(ScrollUpThroughPictures)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// The i-th message of a mixed conversation: texts of three lengths, pictures, voices, places and
// videos, every third one the user's own.
chat::Message mixedMessage(int i, int count, const std::string& thumbnail) {
    static const std::string texts[] = {
        "好的",
        "明天早上七点半在学校门口集合，请带好水和帽子 https://example.org/outing",
        "孩子这周的作业已经完成了，老师辛苦了！周五的家长会我们会准时参加。如有变动请提前在群里通知大家，谢谢"
        "。",
    };
    using namespace std::chrono;
    const long long now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    chat::Message message;
    const bool own = i % 3 == 0;
    message.conversation = kPeer;
    message.from = own ? "zel1001" : kPeer;
    message.to = own ? kPeer : "zel1001";
    message.direction = own ? chat::Direction::Outgoing : chat::Direction::Incoming;
    message.deliveryState = chat::DeliveryState::Delivered;
    message.isRead = true;
    // Twenty seconds apart: a time row every few messages.
    message.timestamp = now - (count - i) * 20000LL;
    chat::MessageBody body;
    switch (i % 8) {
        case 3:
            body.kind = chat::BodyKind::Image;
            body.width = 1600;
            body.height = 1200;
            body.thumbnailWidth = 200;
            body.thumbnailHeight = 150;
            body.thumbnailLocalPath = thumbnail;
            body.thumbnailDownloadState = chat::DownloadState::Downloaded;
            body.remotePath = "memory-upload://picture-" + std::to_string(i);
            break;
        case 4:
            body = chat::MessageBody::makeVoice("", i % 59 + 1);
            message.ext = core::Value::dictionary({{"isPlayed", true}});
            break;
        case 5:
            body = chat::MessageBody::makeLocation(39.98, 116.31, "北京市海淀区学院路 12 号阳光实验小学");
            break;
        case 6:
            body = chat::MessageBody::makeVideo("", 12, thumbnail);
            body.width = 320;
            body.height = 240;
            break;
        default:
            body = chat::MessageBody::makeText(texts[(i / 8 + i) % 3]);
            break;
    }
    message.bodies = {body};
    return message;
}

void ScrollConversation(benchmark::State& state) {
    const int count = int(state.range(0));
    Stage stage;
    const long cellsBefore = ui::TableViewCell::liveCount();
    auto screen = stage.open();
    QImage thumb(200, 150, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        std::string thumbnail;
        if (i % 8 == 3 || i % 8 == 6) {
            thumb.fill(QColor::fromHsv(i % 360, 150, 210));
            const QString path = stage.home.filePath(QString("thumb-%1.jpg").arg(i));
            thumb.save(path, "JPEG", 80);
            thumbnail = path.toStdString();
        }
        if (auto stored = stage.chat->insertMessage(mixedMessage(i, count, thumbnail)))
            screen->addMessage(*stored);
        if (i % 500 == 499) spinUntil([&] { return screen->isIdle(); });
    }
    spinUntil([&] { return screen->isIdle() && ui::ScrollView::inMotion() == 0; });
    ui::TableView& table = screen->tableView();
    stage.window->layoutIfNeeded();
    QImage canvas(750, 1334, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.scale(2, 2);
    const long rssBefore = statusKb("VmRSS");
    benchsupport::BouncingScroll scroll(table.maximumOffset().y, 60);
    long peakCells = 0;
    for (auto _ : state) {
        table.setContentOffset({0, scroll.next()});
        QCoreApplication::processEvents();
        ui::Renderer::render(*stage.window, painter);
        peakCells = std::max(peakCells, ui::TableViewCell::liveCount() - cellsBefore);
    }
    painter.end();
    state.counters["rows"] = double(screen->dataSource().size());
    state.counters["list_height"] = table.contentSize().height;
    state.counters["peak_cells"] = double(peakCells);
    state.counters["rss_growth_kb"] = double(statusKb("VmRSS") - rssBefore);
}

BENCHMARK(ScrollConversation)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(8000);

}  // namespace
