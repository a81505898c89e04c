#pragma once

#include <string>

namespace testing_support {

// Names each case of a parameterised test after the `name` of its parameter.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& testCase) const {
        return std::string(testCase.param.name);
    }
};

}  // namespace testing_support
