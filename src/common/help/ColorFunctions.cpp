#include "src/common/help/ColorFunctions.h"

ui::Color colorFromARGB(double alpha, double red, double green, double blue) {
    return ui::Color::rgba(red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0);
}
