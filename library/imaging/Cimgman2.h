// Unit Cimgman2: the image object TIM2_Image with its pixel type, exceptions and unit-wide
// state.
#pragma once

#include "library/imaging/ImageObject.h"
