#pragma once
// The program's settings for its whole process, made once at start-up before its
// first window: its names, its fonts, and the signals it takes as errors. The
// program's entry calls this, and so do the tests, which then run as the program does.

namespace morvane::platform {

// Call once the application object exists.
void applyStartUpSettings();

} // namespace morvane::platform
