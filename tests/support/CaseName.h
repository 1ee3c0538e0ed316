#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <cctype>
#include <string>
#include <string_view>

// Names for the cases of value-parameterised suites: ctest lists them, so a name should say which case runs.
// Letters and digits are kept and anything else is folded into "_"; the case's index follows, so that cases whose
// labels fold alike stay apart.
namespace CaseName {

inline std::string fold(std::string_view label, std::size_t index)
{
    std::string out;
    for (const char c : label) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += c;
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    if (out.size() > 60)
        out.resize(60);
    return (out.empty() ? std::string("empty") : out) + "_" + std::to_string(index);
}

inline std::string text(const char* label) { return label ? std::string(label) : std::string("null"); }
inline std::string text(const std::string& label) { return label; }
inline std::string text(const QString& label) { return label.toStdString(); }

// A generator naming each case by what label(param) returns (text, a QString or a std::string).
template <class Label>
auto by(Label label)
{
    return [label](const auto& info) { return fold(text(label(info.param)), info.index); };
}

// A generator naming each case by how GoogleTest prints it, for parameters that print readably.
struct Printed {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return fold(::testing::PrintToString(info.param), info.index);
    }
};

}
