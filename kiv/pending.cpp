// Handlers whose commands are not built yet end with a fatal report.
#include "kiv/handlers.h"
#include "kiv/prterror.h"

namespace {

[[noreturn]] void not_available(const char* what) {
    prterror('f', "The %s command is not available yet.\n", what);
    exit_program(1); // not reached
}

} // namespace

void addfiles(const std::string&, std::span<std::string>, const std::string&) { not_available("add"); }
