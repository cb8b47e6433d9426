#!/usr/bin/env bash
# Renders the program's and the project file's SVG icons into the PNG sizes of the
# hicolor icon theme (src/designer/resources/icons/hicolor). Needs rsvg-convert
# (librsvg2-bin); run it after changing an SVG and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/../src/designer/resources/icons"
for size in 16 22 24 32 48 64 128 256; do
    for pair in apps:auralis-skin-designer mimetypes:application-x-auralis-skin-project; do
        folder=hicolor/${size}x${size}/${pair%%:*}
        mkdir -p "$folder"
        rsvg-convert -w "$size" -h "$size" "${pair#*:}.svg" -o "$folder/${pair#*:}.png"
    done
done
# The Windows program icon, from the same sizes (ImageMagick).
convert $(for size in 16 24 32 48 64 128 256; do echo "hicolor/${size}x${size}/apps/auralis-skin-designer.png"; done) \
    ../windows/auralis-skin-designer.ico
# The project file's icon in Explorer, the designer's second icon resource.
convert $(for size in 16 24 32 48 64 128 256; do echo "hicolor/${size}x${size}/mimetypes/application-x-auralis-skin-project.png"; done) \
    ../windows/application-x-auralis-skin-project.ico
