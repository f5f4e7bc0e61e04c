/*
 * Stores the command line first, because the run reads it back.
 */
#include "app/Startup.h"
#include "platform/ProgramArguments.h"

int main(int argc, char** argv)
{
    tlw::ProgramArguments::set(argc, argv);
    return tlw::run_trillowen(tlw::ProgramArguments::own());
}
