/*
 * Sorts a file by its name into picture, movie, document or none, and opens the viewer for that
 * kind. open rejects unknown kinds and missing files first; pictures then go to the picture
 * browser, movies to a presented player, and documents through ChatDocuments to a pushed web page.
 */
#include "src/chat/conversation/ChatFileViewer.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "platform/core/FileUtils.h"
#include "platform/ui/browsing/WebBrowserViewController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "src/chat/model/ChatDocuments.h"
#include "src/chat/reading/MessageReadManager.h"
#include "src/common/controllers/webViewController.h"
#include "src/common/views/ALplayViewController.h"

ChatFileViewer::Kind ChatFileViewer::kindOf(const std::string& fileName) {
    // Only the last suffix counts, in lower case: "trip.old.JPG" gives "jpg".
    const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
    static const QStringList pictures{"png", "jpg", "jpeg", "gif", "bmp", "webp"};
    static const QStringList movies{"mp4", "mov", "m4v", "webm", "mkv", "3gp"};
    if (pictures.contains(suffix)) return Kind::Picture;
    if (movies.contains(suffix)) return Kind::Movie;
    using Browser = ui::WebBrowserViewController;
    // The browser's own classification decides what counts as a document, so the two cannot drift
    // apart.
    return Browser::documentKindOf(fileName) == Browser::DocumentKind::Elsewhere ? Kind::None
                                                                                 : Kind::Document;
}

bool ChatFileViewer::open(ui::ViewController& from, const std::string& messageId, const std::string& path) {
    const Kind kind = kindOf(path);
    if (kind == Kind::None || !core::files::exists(path)) return false;
    if (kind == Kind::Picture) {
        MessageReadManager::defaultManager().showBrowserWithImages({MessageReadManager::Picture(path)});
        return true;
    }
    if (kind == Kind::Movie) {
        auto player = ui::ViewController::create<ALplayViewController>();
        player->url = path;
        from.presentViewController(player, true);
        return true;
    }
    const std::string document = ChatDocuments::documentFor(messageId, path);
    auto* navigation = from.navigationController();
    // A document page is pushed and so needs a navigation controller; a movie is presented and
    // does without.
    if (document.empty() || !navigation) return false;
    const std::string address =
        QUrl::fromLocalFile(QString::fromStdString(document)).toString().toStdString();
    navigation->pushViewController(ui::ViewController::create<webViewController>(address), true);
    return true;
}
