// Every element class.
#pragma once

#include "vqad/model/mb_arc.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_frame_field_tie.h"
#include "vqad/model/mb_text.h"
