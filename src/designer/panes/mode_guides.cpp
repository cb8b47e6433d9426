/*
 * Writes a mode's guide positions as one short text such as "x:10,20;y:5", reads such a text back,
 * and builds a key from project file and mode. Reading drops what it cannot use instead of
 * failing, so a damaged text gives fewer guides.
 */
#include "panes/mode_guides.h"

#include <algorithm>

#include <QDir>
#include <QStringList>
#include <QUrl>

namespace {

QString Numbers(const std::vector<int>& values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

void ReadNumbers(const QString& text, std::vector<int>& values)
{
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        // Bad and repeated numbers are skipped and reading goes on: "10,abc,10,70000" leaves just
        // 10.
        if (!ok || v < 0 || v > 65535 || std::find(values.begin(), values.end(), v) != values.end())
            continue;
        // The limit holds per axis, also when a text has several "x:" parts, since they all fill
        // the same list.
        if (int(values.size()) >= CModeGuides::kMaxGuides)
            break;
        values.push_back(v);
    }
}

} // namespace

QString CModeGuides::ToText() const
{
    QStringList parts;
    if (!xs.empty())
        parts << QStringLiteral("x:") + Numbers(xs);
    if (!ys.empty())
        parts << QStringLiteral("y:") + Numbers(ys);
    return parts.join(QLatin1Char(';'));
}

CModeGuides CModeGuides::FromText(const QString& text)
{
    CModeGuides guides;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p.startsWith(QLatin1String("x:")))
            ReadNumbers(p.mid(2), guides.xs);
        else if (p.startsWith(QLatin1String("y:")))
            ReadNumbers(p.mid(2), guides.ys);
    }
    return guides;
}

QString ModeGuidesKey(const QString& projectFile, const QString& modeId)
{
    // Different spellings of one path give one key. Encoding then turns its slashes into %2F, so
    // the path stays a single level of the key.
    const QString file = QDir::cleanPath(QDir::fromNativeSeparators(projectFile));
    return QStringLiteral("Guides/") + QString::fromLatin1(QUrl::toPercentEncoding(file)) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(modeId));
}
