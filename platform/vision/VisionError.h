#pragma once
// The one error type of the vision layer: every operator and the model registry report bad
// arguments, unknown handles and failures of the underlying image library through it.

#include <stdexcept>
#include <string>

namespace VisionLib {

class VisionError : public std::runtime_error
{
public:
    explicit VisionError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace VisionLib
