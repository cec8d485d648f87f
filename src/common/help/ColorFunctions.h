#pragma once

#include "platform/ui/base/Color.h"

// A colour from components 0..255, alpha first.
ui::Color colorFromARGB(double alpha, double red, double green, double blue);
