#include "src/common/controllers/ScreenProperties.h"

#include "src/common/controllers/BasicViewController.h"

void ScreenProperties::applyBasic(BasicViewController& screen, const core::Value& properties) {
    if (properties.contains("ID")) screen.ID = text(properties, "ID");
    if (properties["refrshTag"].isString()) screen.refrshTag = properties["refrshTag"];
    if (properties["repayTag"].isString()) screen.repayTag = properties["repayTag"];
}

std::string ScreenProperties::text(const core::Value& properties, const char* name) {
    const core::Value value = properties[name];
    return value.isString() || value.isNumber() ? value.toString() : std::string();
}
