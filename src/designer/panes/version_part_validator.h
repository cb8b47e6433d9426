#pragma once

#include <QValidator>

// One part of the skin's version as it is typed or pasted: digits only, 0 to
// kMaxVersionPart. A skin file keeps 16 bits a part, so a bigger number is refused in
// the field rather than cut to its low bits by the compile. Empty is allowed (it
// reads as 0).
class CVersionPartValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
