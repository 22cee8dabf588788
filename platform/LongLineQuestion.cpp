#include "platform/LongLineQuestion.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include "engine/LongLines.h"
#include "platform/MessageBox.h"

namespace morvane::platform {

LongLineAnswer askAboutLongLines(std::size_t longLines, TextOrigin origin)
{
    const bool file = origin == TextOrigin::File;
    // Grouped digits as the Chinese locale writes them, whatever the system's locale.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // A clerk counts characters, not bytes: a line over kLongLineBytes holds at least
    // a quarter as many characters (four bytes at most to one), which is tens of
    // thousands in any script.
    static_assert(kLongLineBytes / 4 >= 10'000);
    const QString text =
        (file ? QStringLiteral("要读入的文件中有%1行长达上万个字符。") : QStringLiteral("要粘贴的文本中有%1行长达上万个字符。"))
            .arg(chinese.toString(qulonglong(longLines))) +
        QStringLiteral("没有哪个号码这么长；这样的长行放进列表后，每按一次键都要等很久。\n\n"
                       "拆分成行：按逗号、分号、顿号、竖线或制表符拆开（没有这些时按空白），一个号码一行。");
    const QStringList answers{QStringLiteral("拆分成行(&S)"),
                              file ? QStringLiteral("原样读入(&K)") : QStringLiteral("原样粘贴(&K)"),
                              QStringLiteral("取消")};
    switch (askQuestion(text, answers, 0, 2)) {
    case 0:
        return LongLineAnswer::Split;
    case 1:
        return LongLineAnswer::AsItIs;
    default:
        return LongLineAnswer::Cancel;
    }
}

} // namespace morvane::platform
