#pragma once

#include <string>

#include "document/skin_design.h"

// Reads a layered design: an OpenRaster file (a zip, whatever its extension) or an
// SVG drawing. Every layer of every mode and the children of those layers come
// with their own rendering (see CDesignLayer). Raises CMyException with "Unable to
// read design ..." and the reason; a hostile file (a zip bomb, a huge canvas, an
// SVG that refers to outside files) fails the same way, within bounded memory.
// Needs a QGuiApplication for text in SVG drawings.
CDesign ReadDesign(const std::string& path);

// The two readers, for a file already known to be of their kind.
CDesign ReadOpenRasterDesign(const std::string& path);
CDesign ReadSvgDesign(const std::string& path);
