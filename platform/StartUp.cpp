#include "platform/StartUp.h"

#include <csignal>

#include <QApplication>

#include "platform/Fonts.h"

namespace morvane::platform {

namespace {

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, and one into a pipe
// or socket whose reader has gone raises SIGPIPE; either ends the process by
// default, and every list with it. Ignored, the call fails instead (EFBIG, EPIPE):
// the save reports it in the error box and the lists stay.
void ignoreSignalsOfFailedWrites()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

} // namespace

void applyStartUpSettings()
{
    ignoreSignalsOfFailedWrites();
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morvane"));
    QApplication::setDesktopFileName(QStringLiteral("org.morvane.Morvane"));
    installFontSubstitutions();
}

} // namespace morvane::platform
