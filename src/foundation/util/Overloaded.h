#pragma once

namespace Tarn::Shared {

// A visitor made of several lambdas, one per alternative of a variant:
//     std::visit(Overloaded{[](int) {...}, [](const std::string&) {...}}, value);
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace Tarn::Shared
