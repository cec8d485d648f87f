#pragma once

#include "platform/ui/controllers/ViewController.h"

// An empty screen, kept for its name.
class inputWordsViewController : public ui::ViewController {
  public:
    std::string className() const override { return "inputWordsViewController"; }
    void viewDidLoad() override { ui::ViewController::viewDidLoad(); }
};
