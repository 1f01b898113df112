/*
 * Shows one error message and sets exit_code; control returns, so callers must still leave.
 */
#include "Vendrag_Init/report.h"

#include "KVX_IO_MessWin.h"
#include "Vendrag_Par.h"

namespace vendrag_initialize::detail {

void fail(std::string_view message) {
  kvx_io_messages::error_message(message);
  vendrag_parameters::exit_code = 1;
}

}  // namespace vendrag_initialize::detail
