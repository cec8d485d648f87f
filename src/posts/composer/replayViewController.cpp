/*
 * Reworks the inherited composer into a reply form and publishes the reply under an operation
 * chosen by replayWhat. registerScreen fills subject, id and replayWhat from the properties, and
 * viewDidLoad then swaps the title field for a line made from subject. OK runs check, looks up the
 * matching ReplyKind and passes the item to send. didPublish raises both flags before it pops the
 * screen.
 */
#include "src/posts/composer/replayViewController.h"

#include "platform/ui/base/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/common/controllers/ScreenProperties.h"
#include "src/common/controllers/ScreenRegistry.h"
#include "src/common/help/CreationUIItemHelper.h"
#include "src/common/help/UILabelStringFrame.h"
#include "src/common/help/UIViewAdditions.h"
#include "src/common/help/ViewFactories.h"

namespace {

using V = UIViewAdditions;

// What a reply to each kind of item is sent as.
struct ReplyKind {
    const char* operation;
    const char* idKey;
    const char* uploadKind;
};

const ReplyKind& replyKind(long replayWhat) {
    static const ReplyKind kinds[] = {
        {"replynotice", "contid", "3"}, {"replyspace", "spaceid", "5"}, {"replytopic", "topicid", "7"}};
    // 1 picks the class-space entry and 2 the topic entry; 0 and any other number fall back to the
    // notice entry. The order of the table has to match these indexes.
    return kinds[replayWhat == 1 ? 1 : replayWhat == 2 ? 2 : 0];
}

}  // namespace

void replayViewController::registerScreen() {
    ScreenRegistry::registerScreen("replayViewController", [](const core::Value& properties) {
        auto screen = ui::ViewController::create<replayViewController>();
        ScreenProperties::applyBasic(*screen, properties);
        // A subject that is not a string becomes empty, which viewDidLoad answers with the general
        // prompt.
        screen->subject = properties["subject"].isString() ? properties["subject"].str() : std::string();
        screen->id = ScreenProperties::text(properties, "id");
        screen->replayWhat = properties["replayWhat"].toInt(0);
        return screen;
    });
}

void replayViewController::viewDidLoad() {
    newSubjectViewController::viewDidLoad();
    setTitle("回复");
    // The label copies the frame of the title field, so it is created while that field still
    // exists.
    _labelSubject = createLabel(_viewBg.get(), "", ui::Color::gray(), ui::Font::systemFont(16),
                                ui::TextAlignment::Left, _textSubject->frame());
    _labelSubject->setNumberOfLines(0);
    _labelSubject->setText(isEmptyString(core::Value(subject)) ? "写下您的回复" : "回复 " + subject);
    // The height is fitted after the text is set, because everything below is stacked from the
    // label's bottom edge.
    V::setHeight(*_labelSubject, UILabelStringFrame::contentSize(*_labelSubject).height);
    _textSubject->removeFromSuperview();
    _textSubject.reset();

    V::setTop(*_textFiled, V::bottom(*_labelSubject) + 15);
    _textFiled->setPlaceholder("写下您的回复......");
    V::setTop(*_viewSlectImage, V::bottom(*_textFiled) + 15);
    // A reply carries no movie.
    _addVideo->removeFromSuperview();
    // _addVideo is null from here on, so the layout below hangs the button on the image strip
    // instead.
    _addVideo.reset();
    V::setTop(*_btnOK, V::bottom(*_viewSlectImage) + 30);
    _viewBg->setContentSize({ui::Screen::bounds().width(), V::bottom(*_btnOK) + 15});
}

void replayViewController::viewDidLayoutSubviews() {
    // The line, the text and the strip keep their places; only the button follows the strip.
    V::setTop(*_btnOK, V::bottom(*_viewSlectImage) + _fSpace);
    _viewBg->setContentSize({ui::Screen::bounds().width(), V::bottom(*_btnOK) + 15});
}

bool replayViewController::isValidReplay() const {
    return !isEmptyString(core::Value(_textFiled->text()));
}

bool replayViewController::check() {
    // viewDidLoad clears _textSubject, so the title is only demanded while that field exists.
    if (_textSubject && isEmptyString(core::Value(_textSubject->text()))) return refuse("请填写话题标题");
    if (!isValidReplay()) return refuse("请填写回复的内容");
    return true;
}

void replayViewController::OK() {
    // check comes first, so an incomplete reply gets its hint; an empty id ends the tap without
    // one.
    if (!check() || id.empty()) return;
    const ReplyKind& kind = replyKind(replayWhat);
    // With replayWhat 2 and id "15" this sends "replytopic" with "topicid" set to "15" and upload
    // kind "7".
    send({kind.operation,
          core::Value::dictionary({{kind.idKey, id}, {"content", _textFiled->text()}}),
          kind.uploadKind,
          "deletereply",
          "replyid",
          "回复失败",
          {}});
}

void replayViewController::didPublish(const std::string&) {
    // The detail screen counts the reply at once and reloads when it shows again; its reload
    // takes the overlay away.
    repayTag.setString("1");
    refrshTag.setString("1");
    if (auto* nav = navigationController()) nav->popViewController(true);
}
