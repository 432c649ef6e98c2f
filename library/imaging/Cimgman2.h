// Unit Cimgman2: the image object TIM2_Image with its pixel type, exceptions and unit-wide
// state; images from other sources; frames, masks and thumbnails.
#pragma once

#include "library/imaging/Frames.h"
#include "library/imaging/ImageObject.h"
#include "library/imaging/ImageSources.h"
