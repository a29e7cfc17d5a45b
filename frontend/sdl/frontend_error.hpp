#pragma once
#include <stdexcept>

namespace emberpath::frontend {

// The front-end cannot start: no display, no renderer, no font. The message says why in one line
// and, where it can, what to install or do.
class FrontendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace emberpath::frontend
