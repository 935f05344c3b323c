#pragma once
// Which controller model a build may update, decided from the text of the controller's update page:
// the page must name this model and must not name the other one.
#include <string_view>

class ModelCheck {
public:
    constexpr ModelCheck(std::string_view required, std::string_view forbidden)
        : m_required(required), m_forbidden(forbidden)
    {
    }

    // The first model: "ORBILUMEN" alone, so a page of the "-S" model is refused.
    static constexpr ModelCheck Orbilumen() { return {"ORBILUMEN", "ORBILUMEN-S"}; }
    // The "-S" model: its pages carry the version after the name ("ORBILUMEN-S v2.0").
    static constexpr ModelCheck OrbilumenS() { return {"ORBILUMEN-S v", "ORBILUMEN v"}; }

    bool Accepts(std::string_view pageText) const
    {
        return pageText.find(m_required) != std::string_view::npos &&
               pageText.find(m_forbidden) == std::string_view::npos;
    }

private:
    std::string_view m_required;
    std::string_view m_forbidden;
};
