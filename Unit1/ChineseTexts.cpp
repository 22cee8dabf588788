#include "Unit1/ChineseTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace morvane {

bool installChineseTexts(QCoreApplication& app)
{
    // Owned by the application, so they live as long as the texts they translate.
    auto* qt = new QTranslator(&app);
    const bool qtLoaded =
        qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (qtLoaded)
        QCoreApplication::installTranslator(qt);
    else
        delete qt;

    auto* own = new QTranslator(&app);
    if (own->load(QStringLiteral(":/i18n/morvane_zh_CN.qm")))
        QCoreApplication::installTranslator(own);
    else
        delete own;
    return qtLoaded;
}

} // namespace morvane
