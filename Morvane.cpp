// Program entry: the application object, the main window, the message loop.

#include <QApplication>

#include "Unit1/ChineseTexts.h"
#include "platform/Fonts.h"
#include "platform/StartUp.h"
#include "Unit1/TmainForm.h"

int main(int argc, char* argv[])
{
    // Qt reads its own platform options (-platform, -display, ...) here; nothing else
    // of the command line is used.
    QApplication app(argc, argv);
    morvane::platform::applyStartUpSettings();
    QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    morvane::installChineseTexts(app);

    TmainForm mainForm;
    mainForm.show();
    app.exec();
    return 0;
}
