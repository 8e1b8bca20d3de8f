#pragma once

#include <string>

namespace NImage {

// The number in fixed notation with exactly that many decimals (none and no point for 0), rounded to the
// nearest such decimal; the same text in every locale. A negative count counts as 0.
std::string toFixedString(float value, int decimals);

} // namespace NImage
