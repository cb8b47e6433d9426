/*
 * Accepts or refuses version text in one pass over its characters; no input is reported as
 * intermediate.
 */
#include "panes/version_part_validator.h"

#include "io/value_encoding.h"

QValidator::State CVersionPartValidator::validate(QString& input, int&) const
{
    long long value = 0;
    for (const QChar c : input) {
        if (c < u'0' || c > u'9')
            return Invalid;
        value = value * 10 + (c.unicode() - u'0');
        // Tested after every digit, so a long paste is refused before value could overflow.
        if (value > kMaxVersionPart)
            return Invalid;
    }
    return Acceptable;
}
