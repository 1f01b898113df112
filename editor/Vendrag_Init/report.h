// How the file code reports a failure: one message box, exit_code 1.
#pragma once
#include <string_view>

namespace vendrag_initialize::detail {

void fail(std::string_view message);

}  // namespace vendrag_initialize::detail
