#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Label.h"
#include "src/posts/composer/newSubjectViewController.h"

// "回复": a reply to a notice, a class-space post or a topic: a grey line naming what is
// answered, the text and up to 10 photos (no title, no movie). Only the detail screen opens it,
// with its own reply and refresh flags, which the composer sets once the reply and its photos
// are stored.
class replayViewController : public newSubjectViewController {
  public:
    std::string className() const override { return "replayViewController"; }
    // Available to ScreenRegistry under its class name (properties "subject", "id",
    // "replayWhat", "repayTag", "refrshTag").
    static void registerScreen();

    // The title of what is answered (may be empty), its id, and what it is: 0 a notice, 1 a
    // class-space post, 2 a topic.
    std::string subject;
    std::string id;
    long replayWhat = 0;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool check() override;
    void OK() override;
    // Nothing in the app asks it.
    bool isValidReplay() const;

    // For tests and the automation driver.
    ui::Label& subjectLine() const { return *_labelSubject; }

  protected:
    void didPublish(const std::string& id) override;

  private:
    std::shared_ptr<ui::Label> _labelSubject;
};
