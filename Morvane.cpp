// Program entry: the application object, the main window, the message loop.

#include <QApplication>

#include "Unit1/ChineseTexts.h"
#include "platform/Fonts.h"
#include "Unit1/TmainForm.h"

int main(int argc, char* argv[])
{
    // Qt reads its own platform options (-platform, -display, ...) here; nothing else
    // of the command line is used.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morvane"));
    QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.morvane.Morvane"));
    morvane::platform::installFontSubstitutions();
    morvane::installChineseTexts(app);

    TmainForm mainForm;
    mainForm.show();
    app.exec();
    return 0;
}
