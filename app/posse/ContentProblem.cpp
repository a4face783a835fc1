/*
 * Joins a problem's four parts into one line, with "-" for blanks.
 */
#include "app/posse/ContentProblem.h"

#include <fmt/format.h>

namespace posse {

std::string ContentProblem::Text() const {
    return fmt::format("{}: {}: {}: {}", file, object.empty() ? "-" : object, field.empty() ? "-" : field, what);
}

} // namespace posse
