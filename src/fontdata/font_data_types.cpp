#include "fontdata/font_data_types.h"
