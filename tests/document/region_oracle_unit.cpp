// The contour flattening and area oracle of the geometry tests, compiled
// into this test program too (the outline edit tests measure with it).
#include "geometry/region_oracle.cpp"
