// The console side of the host commands CLS and PAUSE.
#ifndef TEMPUS_LAUNCHER_TERMINAL_H_
#define TEMPUS_LAUNCHER_TERMINAL_H_

namespace launcher {

extern const char kPausePrompt[];

// Clears the screen when standard output is a terminal; writes nothing
// otherwise.
void ClearScreen();

// At a terminal, shows the prompt and waits for one key press, with the
// terminal's mode restored however the wait ends. Returns at once when
// standard input or standard output is not a terminal.
void PauseForKey();

}  // namespace launcher

#endif  // TEMPUS_LAUNCHER_TERMINAL_H_
