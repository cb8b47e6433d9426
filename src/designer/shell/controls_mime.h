#pragma once

#include <optional>

#include "controls/control_clipboard.h"

class QMimeData;

// Copied controls on the clipboard: our own MIME type, which another designer
// window reads back exactly, and the same XML as plain text, for a text editor
// or a designer that finds only text.
QMimeData* MakeControlsMimeData(const CCopiedControls& copied);

// The controls on the clipboard: our own type first, else a text in the same
// form; nothing when neither is there or they do not read (see
// ParseCopiedControls: text from another program is checked before it is used).
std::optional<CCopiedControls> ReadControlsMimeData(const QMimeData* data);

// True when the clipboard may hold controls: our type, or any text (for enabling Paste
// cheaply; Paste reads the text and says so when it holds none).
bool MayHoldControls(const QMimeData* data);
