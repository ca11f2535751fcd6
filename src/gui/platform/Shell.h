#pragma once

#include <QString>

namespace quilo {

// Hands things over to the desktop: addresses to the browser, a program with one
// argument, text to the clipboard.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens an address (web, mailto: or a file) with the desktop's handler; false when nothing
    // opened.
    virtual bool openUrl(const QString& url) = 0;
    // Starts the program with `argument` as its single argument (no shell, no word
    // splitting); false when it could not be started.
    virtual bool startProgram(const QString& program, const QString& argument) = 0;
    virtual void setClipboardText(const QString& text) = 0;
};

class DesktopShell : public Shell {
public:
    bool openUrl(const QString& url) override;
    bool startProgram(const QString& program, const QString& argument) override;
    void setClipboardText(const QString& text) override;
};

} // namespace quilo
