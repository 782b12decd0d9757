#pragma once
#include <ostream>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace Engine {

// A credential of an outside service (a developer key, an app id, an API key). It formats and
// streams as "(hidden)", so that it never reaches a log line, a sink or the save by accident; the
// one way to its text is Reveal(), which only the clients call when they hand it over.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : m_Value(std::move(value)) {}

    bool Empty() const { return m_Value.empty(); }
    const std::string& Reveal() const { return m_Value; }

    static constexpr const char* kShown = "(hidden)";

private:
    std::string m_Value;
};

inline std::ostream& operator<<(std::ostream& out, const Secret&) { return out << Secret::kShown; }

}  // namespace Engine

template <>
struct fmt::formatter<Engine::Secret> : fmt::formatter<std::string_view> {
    template <class Context>
    auto format(const Engine::Secret&, Context& ctx) const {
        return fmt::formatter<std::string_view>::format(Engine::Secret::kShown, ctx);
    }
};
