#include "HandLegAnim.h"
