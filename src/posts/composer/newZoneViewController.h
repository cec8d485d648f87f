#pragma once

#include <string>

#include "src/posts/composer/newSubjectViewController.h"

// "发动态": a post in the class space of the current class: text, up to 10 photos and a movie,
// no title. Once everything is stored it posts "newZone", on which the class-space list
// reloads, and goes.
class newZoneViewController : public newSubjectViewController {
  public:
    static constexpr const char* kNewZone = "newZone";

    std::string className() const override { return "newZoneViewController"; }
    // Available to ScreenRegistry under its class name (no properties).
    static void registerScreen();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void OK() override;

  protected:
    void didPublish(const std::string& id) override;
};
