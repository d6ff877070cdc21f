// Every element class.
#pragma once

#include "model/mb_arc.h"
#include "model/mb_cell.h"
#include "model/mb_element.h"
#include "model/mb_line.h"
#include "model/mb_frame_field_tie.h"
#include "model/mb_text.h"
