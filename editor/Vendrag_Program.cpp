/*
 * Runs one editor session in fixed order: settings loaded, command line handled, window opened,
 * events served, settings saved and window closed.
 */
#include "Vendrag_Program.h"

#include "Vendrag_Init.h"
#include "Vendrag_Proc.h"
#include "kit/Kit.h"

int vendrag_main(int argc, char** argv) {
  kit::set_command_line(argc, argv);
  vendrag_initialize::remember_startup_folder();
  vendrag_initialize::detect_system();
  vendrag_initialize::load_settings();
  vendrag_initialize::line_arguments();
  vendrag_initialize::main_window();
  vendrag_procedures::main_procedure();
  vendrag_initialize::save_settings();
  kit::WindowClose();
  return 0;
}
