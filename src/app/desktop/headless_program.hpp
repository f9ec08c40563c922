#pragma once

namespace vellicord {

// Replaces this process with the program without a desktop, given the same
// arguments: it links no Qt GUI library and so needs far less memory. It is
// looked for beside this program (a build folder), then where it is
// installed. Returns only when it cannot be started, with the exit code.
int ExecHeadlessProgram(char** argv);

}  // namespace vellicord
