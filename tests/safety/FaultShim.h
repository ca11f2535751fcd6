#pragma once

// A shim between the program and the C library's file calls, loaded into a test program
// ahead of the C library (it is linked as a shared library, so its definitions of open,
// write, fsync, rename ... interpose the C library's for every caller, Qt included). While
// armed, it watches the files created in one folder and makes one step of saving them fail
// with a given errno: only its n-th call, or its n-th and every later call.
// Unarmed it passes every call straight through.

#include <cstddef>

namespace quilo::fault {

enum class Step {
    Create, // creating the temporary file (open with O_TMPFILE, or O_CREAT of a named one)
    Write,  // each write to a watched file
    Sync,   // fsync and fdatasync of a watched file
    Link,   // giving the unnamed temporary file a name (linkat)
    Rename, // renaming the temporary file over the target
    Close,  // closing a watched file
    Open,   // opening a file of the folder that is there already (reading it)
    Mode,   // fchmod of a watched file (the new file takes the old one's mode)
    Count
};

const char* StepName(Step step);

struct Plan {
    Step step = Step::Write;
    int nth = 1;         // the first call to fail, counted from 1 after Arm
    bool sticky = false; // every later call of the step fails too
    int error = 0;       // the errno the failing call reports
};

// Starts watching `folder` (an absolute path) with the plan. Writes to a watched file are
// split into pieces of at most `writeChunk` bytes (0: not split), so that one save makes
// several write calls.
void Arm(const char* folder, const Plan& plan, std::size_t writeChunk = 0);

// Counts the calls of each step without failing any.
void Watch(const char* folder, std::size_t writeChunk = 0);

// Stops watching; every call passes through again.
void Disarm();

// Calls of the step seen in the folder since Arm or Watch.
int Calls(Step step);

// Calls that were made to fail since Arm.
int Failures();

// Calls `hook` once, right after the next open in the watched folder of a file named `name`
// (its last path component) succeeds, before the opener sees the result: another program
// acting between two steps of this one. Cleared by Arm, Watch and Disarm.
void AfterNextOpen(const char* name, void (*hook)());

} // namespace quilo::fault
