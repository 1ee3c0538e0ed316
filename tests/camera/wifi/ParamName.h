#pragma once

#include <string>

// A readable test name from a case's label: letters and digits kept, everything else folded into "_".
struct ParamName {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        std::string out;
        for (const char* p = info.param.name; p && *p; ++p)
            out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return (out.empty() ? std::string("empty") : out) + "_" + std::to_string(info.index);
    }
};
