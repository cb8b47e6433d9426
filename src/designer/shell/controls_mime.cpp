/*
 * Stores copied controls as one text under two clipboard formats and reads either back through the
 * same parser.
 */
#include "shell/controls_mime.h"

#include <QMimeData>
#include <QString>

namespace {

QString MimeType()
{
    return QString::fromLatin1(kControlsMimeType);
}

} // namespace

// The caller owns the result until it passes it on, for example to QClipboard, which takes
// ownership.
QMimeData* MakeControlsMimeData(const CCopiedControls& copied)
{
    const std::string text = FormatCopiedControls(copied);
    auto* data = new QMimeData;
    data->setData(MimeType(), QByteArray::fromStdString(text));
    data->setText(QString::fromStdString(text));
    return data;
}

std::optional<CCopiedControls> ReadControlsMimeData(const QMimeData* data)
{
    if (!data)
        return std::nullopt;
    // Our own type decides alone: if its content does not parse, the plain text is not tried.
    if (data->hasFormat(MimeType())) {
        const QByteArray bytes = data->data(MimeType());
        return ParseCopiedControls(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    if (data->hasText()) {
        const QByteArray text = data->text().toUtf8();
        // Counts UTF-8 bytes, not characters; a text of exactly the limit still passes.
        if (text.size() > qsizetype(kMaxClipboardText))
            return std::nullopt;
        return ParseCopiedControls(std::string_view(text.constData(), std::size_t(text.size())));
    }
    return std::nullopt;
}

bool MayHoldControls(const QMimeData* data)
{
    if (!data)
        return false;
    // Only the formats: asking another program for its text on every update would be slow.
    return data->hasFormat(MimeType()) || data->hasText();
}
