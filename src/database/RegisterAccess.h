#pragma once

#include "core/records/RecordStore.h"

#include <QString>

#include <functional>
#include <memory>

namespace quilo {
class SharedRegister;

// What opening a shared register may need of the one who opens it: the window asks in a box,
// the command line on the terminal.
struct RegisterPrompts {
    // Asked for the password once when the server wants one and the address has none (see
    // SharedRegister::setPasswordPrompt); none: no password is asked for.
    std::function<QString(const QString& where)> password;
    // Told when a command has run for a while and when it is over; may be empty.
    std::function<void(bool busy)> busy;
};

// The shared register at `address` (a PostgreSQL address), not yet connected. Throws
// DatabaseError when the address cannot be read.
std::unique_ptr<SharedRegister> openSharedRegister(const QString& address, const RegisterPrompts& prompts);

// Where the records live: the shared register at `address`, or, when it is empty, the
// licence file `licenceFile`. Nothing is read yet. Throws DatabaseError when the address
// cannot be read.
std::unique_ptr<RecordStore> openRecordStore(const QString& address, const QString& licenceFile,
                                             const RegisterPrompts& prompts);

} // namespace quilo
