// The floor for the app: a Qt window of the phone's size that paints one frame (a fill and a
// line of text in the app's font) and quits, the way the app quits after its first frame for
// the start-up benchmark; with --stay it stays open, painting only when the system asks (the
// floor for the app at rest).
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

namespace {

class FirstFrameWindow : public QRasterWindow {
  public:
    explicit FirstFrameWindow(bool stay) : stay_(stay) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
        painter.setFont(QFont("Noto Sans CJK SC", 17));
        painter.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter, QStringLiteral("我的 Me"));
        if (!painted_ && !stay_) {
            painted_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

  private:
    bool stay_;
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const bool stay = argc > 1 && QByteArray(argv[1]) == "--stay";
    FirstFrameWindow window(stay);
    window.resize(375, 667);
    window.show();
    return application.exec();
}
