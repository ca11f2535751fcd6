#pragma once

#include "core/platform/Errors.h"
#include "gui/platform/Messages.h"

#include <exception>
#include <utility>

class QWidget;

namespace quilo {

// Runs one command. An error the command does not handle itself ends the command
// where it arose and is shown in the general error report; the program then waits
// for the next command. No exception leaves a command.
template <typename Command> bool runGuarded(QWidget* parent, Messages& messages, Command&& command) {
    try {
        std::forward<Command>(command)();
        return true;
    } catch (const Error& e) {
        messages.stop(parent, e.message());
    } catch (const std::exception& e) {
        messages.stop(parent, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace quilo
