/*
 * Defines the one text that RunCommandLine prints for a help request and ShowUsageError puts after
 * its message.
 */
#include "cli/usage.h"

namespace cli {

const std::string_view kUsage =
    "Usage: titration-calc [--decimal-mark C] [--factor K] ELEMENT MASS EDTA VX\n"
    "       titration-calc --batch [--decimal-mark C] [FILE]\n"
    "       titration-calc --help\n"
    "       titration-calc --version\n"
    "\n"
    "Computes the content of ELEMENT in a sample in percent, from the sample\n"
    "MASS in grams, the EDTA volume and the volume Vx, exactly as the window\n"
    "does, and prints the result field's text: a content such as 15.2%, or Error.\n"
    "\n"
    "  --batch           read lines ELEMENT MASS EDTA VX [K], the fields separated\n"
    "                    by a tab or a semicolon, from FILE or standard input;\n"
    "                    blank lines and lines starting with # are skipped; each\n"
    "                    line is written back, tab-separated, followed by its\n"
    "                    result\n"
    "  --decimal-mark C  read and write numbers with the character C instead of\n"
    "                    the decimal mark of the numeric locale\n"
    "  --factor K        the EDTA solution's correction factor K, from 0.8 to 1.2\n"
    "                    (with the decimal mark in use): the content is\n"
    "                    multiplied by K right after the constant 7.6\n"
    "  --help            print this text\n"
    "  --version         print the program's name and version\n"
    "\n"
    "Exit status: 0 a content was shown (for every line of a batch); 1 Error or\n"
    "no content was shown; 2 an error was reported on standard error; 64 wrong\n"
    "usage; 66 FILE cannot be opened; 74 reading or writing failed.\n";

}  // namespace cli
