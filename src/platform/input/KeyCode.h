#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace Engine {

// Keys by their place on a US keyboard, independent of any window library. A source maps its own
// codes onto these (layout-independent scancodes, so WASD stays where it is on other layouts).
enum class KeyCode : unsigned char {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Count);

// The key's name as scripts write it ("W", "UpArrow", "Escape", "F11"); "None" for out-of-range codes.
std::string_view KeyName(KeyCode key);
// The key of that name, matched exactly; none for an unknown name.
std::optional<KeyCode> KeyFromName(std::string_view name);

}  // namespace Engine
