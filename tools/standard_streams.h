// What korvanth-save writes to standard output and standard error: whole messages, always
// valid UTF-8 (a file name that is not becomes U+FFFD where it cannot be read). Redirected
// to a file or a pipe, the bytes are the same on every system. A Windows console is given
// each message whole as UTF-16, which it shows in any code page: the console's code page
// is never changed.
#pragma once

#include <string_view>
#include <system_error>

namespace korvanth::tool {

// Writes text (valid UTF-8) to standard output, flushed; the system's reason when it could not.
[[nodiscard]] std::error_code writeOut(std::string_view text);

// One line on standard error: "korvanth-save: ", the message, "\n".
void printError(std::string_view message);

// Sets the standard streams up for writeOut and printError, before anything is written.
void prepareStandardStreams();

}  // namespace korvanth::tool
