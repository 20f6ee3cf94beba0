#include "exec/panel_port.h"
