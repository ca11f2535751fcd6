#pragma once

namespace quilo {
class Clock;
class Messages;
class Paths;
class Shell;

// The outside services the main window works through; tests replace each of them.
struct Services {
    Messages& messages;
    Shell& shell;
    Clock& clock;
    Paths& paths;
};

} // namespace quilo
