#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>

namespace push {

// What each banner shown runs when it is clicked, by the id the notification service gave it,
// told by the service's signals: its default action invoked, or the banner gone.
class BannerClicks : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* kDefaultAction = "default";

    void remember(uint id, std::function<void()> clicked) { clicked_[id] = std::move(clicked); }
    void clear() { clicked_.clear(); }

  public Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void closed(uint id, uint reason);

  private:
    std::map<uint, std::function<void()>> clicked_;
};

}  // namespace push
