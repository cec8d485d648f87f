/*
 * Holds a colour as four doubles, with builders for common colours. Values are stored as given and
 * are clamped only when argb32() packs them.
 */
#pragma once

#include <cstdint>

namespace ui {

// RGBA, components 0..1.
struct Color {
    // The defaults make a fully transparent black, equal to clear().
    double r = 0, g = 0, b = 0, a = 0;

    static Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    // Only r, g and b run from 0 to 255; alpha stays on 0..1, so rgb255(255, 0, 0, 0.5) is a
    // half-transparent red.
    static Color rgb255(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    static Color white(double w = 1, double a = 1) { return {w, w, w, a}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }
    uint32_t argb32() const;
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace ui
