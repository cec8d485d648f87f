/*
 * Builds message models holding just the fields a chat row needs for each kind of message. Each
 * builder takes a fresh model from base() and adds what its own kind shows. A counter shared by
 * all builders numbers the message ids, so a test can tell which message an event names. Pictures
 * with a thumbnail and videos also go through samplePhotoFile(), which paints a PNG once per size
 * and reuses it afterwards.
 */
#include "tests/src/chat/cells/ChatRowSamples.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

#include "platform/core/AppHome.h"

namespace chatrows {

namespace {

// Runs on through the whole process, so compare ids with model->messageId, not with a literal.
int counter = 0;

MessageModelPtr base(long long type, bool own, bool group) {
    auto m = std::make_shared<MessageModel>();
    m->type = type;
    m->isSender = own;
    m->isChatGroup = group;
    // An own row with status 2 shows no send state; tests overwrite it before handing the model to
    // a cell.
    m->status = 2;
    m->messageId = "row-" + std::to_string(++counter);
    m->username = own ? "zel101" : "zel7";
    m->nickName = own ? "王妈妈" : "李老师";
    return m;
}

QImage samplePixels(int width, int height) {
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&pixels);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor("#7ec8f0"));
    sky.setColorAt(1, QColor("#e8f6ff"));
    // A new QImage has undefined pixels, so the gradient must cover them all first.
    p.fillRect(pixels.rect(), sky);
    p.setBrush(QColor("#ffd24a"));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(width * 0.75, height * 0.3), height * 0.12, height * 0.12);
    p.setBrush(QColor("#6bbf59"));
    p.drawRect(0, int(height * 0.7), width, height);
    p.end();
    return pixels;
}

}  // namespace

std::string samplePhotoFile(int width, int height) {
    const std::string folder = core::AppHome::tmp();
    const std::string path =
        folder + "/sample-photo-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    // An existing file is kept, so a changed drawing appears only once the old file is gone.
    if (!QFileInfo::exists(QString::fromStdString(path)) && core::AppHome::ensureFolder(folder))
        samplePixels(width, height).save(QString::fromStdString(path));
    return path;
}

MessageModelPtr text(const std::string& content, bool own, bool group) {
    auto m = base(1, own, group);
    m->content = content;
    return m;
}

MessageModelPtr picture(double width, double height, bool own, bool withPicture) {
    auto m = base(2, own, false);
    m->size = {width, height};
    m->thumbnailSize = {width / 4, height / 4};
    // A 640 by 480 picture names a 160 by 120 file; a 1 by 1 picture would truncate to 0, hence
    // the minimum of 1.
    m->thumbnailPath = withPicture
                           ? samplePhotoFile(std::max(1, int(width / 4)), std::max(1, int(height / 4)))
                           : std::string();
    return m;
}

MessageModelPtr video(bool own) {
    auto m = base(3, own, false);
    m->size = m->thumbnailSize = {320, 240};
    m->thumbnailPath = samplePhotoFile(160, 120);
    return m;
}

MessageModelPtr voice(int seconds, bool own, bool group, bool played) {
    auto m = base(5, own, group);
    m->time = seconds;
    m->isPlayed = played;
    return m;
}

MessageModelPtr location(const std::string& address, bool own) {
    auto m = base(4, own, false);
    m->address = address;
    m->latitude = 39.9;
    m->longitude = 116.4;
    return m;
}

MessageModelPtr file(const std::string& name, long long bytes, bool own, bool group) {
    auto m = base(6, own, group);
    m->fileName = name;
    m->fileSize = bytes;
    return m;
}

MessageModelPtr other(long long type, bool own, bool group) {
    return base(type, own, group);
}

}  // namespace chatrows
