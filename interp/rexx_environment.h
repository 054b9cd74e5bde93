// ADDRESS REGINA and ADDRESS REXX: the interpreter runs such a command in a
// child process of its own, by the program its argv0 names, else by an
// installed "regina" or "rexx" on PATH. In a packed program that would be
// an installed interpreter, which cannot run the packed file itself, or no
// interpreter at all. Served here, the child runs the command with this
// file's own interpreter instead: |run| is called in the child, after its
// standard input, output and error were redirected as the command asks,
// with the command's words (argv[0] the program), and ends the child with
// the program's status. The child's interpreter has no callers: the program
// starts as an outer start.
#ifndef TEMPUS_INTERP_REXX_ENVIRONMENT_H_
#define TEMPUS_INTERP_REXX_ENVIRONMENT_H_

namespace interp {

using RunRexxCommand = void (*)(int argc, char** argv);

void ServeRexxEnvironments(RunRexxCommand run);

}  // namespace interp

#endif  // TEMPUS_INTERP_REXX_ENVIRONMENT_H_
