// Every element class.
#pragma once

#include "model/mb_arc.h"
#include "model/mb_cell.h"
#include "model/mb_element.h"
#include "model/mb_line.h"
#include "model/mb_special.h"
#include "model/mb_text.h"
