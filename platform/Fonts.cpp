#include "platform/Fonts.h"

#include <QFont>
#include <QStringList>

namespace morvane::platform {

void installFontSubstitutions()
{
    // Each list ends in a CJK family so that the Chinese captions never fall back
    // to boxes where the first choices lack the glyphs: Windows' own Chinese UI font
    // first, then those of Linux desktops.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Microsoft YaHei UI"),
                                QStringLiteral("DejaVu Sans"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans"),
                                QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("Consolas"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                                QStringLiteral("Noto Mono"), QStringLiteral("Noto Sans Mono"),
                                QStringLiteral("NSimSun"), QStringLiteral("WenQuanYi Micro Hei Mono"),
                                QStringLiteral("Noto Sans Mono CJK SC")});
    QFont::insertSubstitutions(QString::fromUtf8("宋体"),
                               {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                                QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("Droid Sans Fallback")});
}

} // namespace morvane::platform
