#pragma once

#include <QImage>

class CHostCatalog;

// The picture of the host's main window (413 x 450, 24-bit) that the control
// info and select-by-image dialogs show. It is drawn from the catalog's own
// placement rectangles, so every outline the dialogs draw falls on the control
// it names.
QImage DrawHostWindowPicture(const CHostCatalog& catalog);

// The picture for the one catalog, drawn on first use and kept until exit.
// Call on the interface thread once a QApplication exists (fonts are needed).
const QImage& HostWindowPicture();
