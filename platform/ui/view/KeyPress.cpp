/*
 * Parses a written key name: modifier prefixes are peeled off at each plus sign, then the
 * remainder is looked up in the key table, and failing that must have the length of one UTF-8
 * character. Names match in any case because the tables are in lower case and the input is lowered
 * before comparing.
 */
#include "platform/ui/view/KeyPress.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace ui {

namespace {

constexpr std::array<std::pair<const char*, Key>, 17> kKeys{{
    {"return", Key::Return},
    {"enter", Key::Return},
    {"backspace", Key::Backspace},
    {"delete", Key::Delete},
    {"tab", Key::Tab},
    {"escape", Key::Escape},
    {"esc", Key::Escape},
    {"left", Key::Left},
    {"right", Key::Right},
    {"up", Key::Up},
    {"down", Key::Down},
    {"home", Key::Home},
    {"end", Key::End},
    {"insert", Key::Insert},
    {"pageup", Key::PageUp},
    {"pagedown", Key::PageDown},
    {"back", Key::Back},
}};

constexpr std::array<std::pair<const char*, KeyModifier>, 4> kModifiers{{
    {"shift", KeyModifierShift},
    {"ctrl", KeyModifierControl},
    {"control", KeyModifierControl},
    {"alt", KeyModifierAlt},
}};

std::string lower(std::string s) {
    // The unsigned parameter matters: std::tolower is undefined for negative values, which UTF-8
    // bytes can be in a signed char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

std::optional<KeyPress> KeyPress::named(const std::string& name) {
    if (name.empty()) return std::nullopt;
    KeyPress press;
    std::string rest = name;
    // Modifiers first, each followed by "+"; a lone "+" is the character.
    for (std::size_t plus; rest.size() > 1 && (plus = rest.find('+')) != std::string::npos;) {
        const std::string part = lower(rest.substr(0, plus));
        auto it = std::find_if(kModifiers.begin(), kModifiers.end(),
                               [&](const auto& m) { return part == m.first; });
        if (it == kModifiers.end()) return std::nullopt;
        press.modifiers |= it->second;
        // "ctrl+shift+left" shrinks to "shift+left", then "left". "ctrl++" leaves "+", which the
        // size test keeps as the character.
        rest = rest.substr(plus + 1);
    }
    const std::string key = lower(rest);
    auto it = std::find_if(kKeys.begin(), kKeys.end(), [&](const auto& k) { return key == k.first; });
    if (it != kKeys.end()) {
        press.key = it->second;
        return press;
    }
    // One character (of any length in UTF-8).
    const auto lead = static_cast<unsigned char>(rest[0]);
    // The lead byte tells the length: 0xC3 announces two bytes. After "ctrl+" the rest is empty,
    // so rest[0] is the terminator, the length is 1 and the size check rejects it.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (rest.size() != length) return std::nullopt;
    press.key = Key::Character;
    press.text = press.control() ? key : rest;
    return press;
}

}  // namespace ui
