// True-colour pictures turned into graphics of 256 colours, through
// ImageMagick's Magick++ (only the mkres command links it). Pixels less
// than half opaque become colour 0, the transparent one; every other pixel
// gets one of colours 1..255. No dithering: pictures for the player are
// mostly drawn pixel by pixel, and dithering would scatter their flat areas.
#pragma once
#include <string>
#include <vector>

#include "mkres.h"

namespace mkres {

// A palette of up to 255 colours (1..255; colour 0 black, the transparent
// one) chosen for all these pictures together.
bool make_palette(const std::vector<const TrueColourPicture*>& pictures, Palette& pal, std::string& error);

// The picture in colours 1..255 of `pal` (nearest colours), its points kept.
bool quantise_to(const TrueColourPicture& picture, const Palette& pal, Graphic& g, std::string& error);

}  // namespace mkres
