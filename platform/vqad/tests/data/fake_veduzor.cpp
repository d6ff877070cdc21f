// Stand-in for the layers library's display and locate hooks: object type 4242 is hidden from
// display, 4243 from locate. Loaded by path in the display-filter test.
#include "vqad/model/mb_element.h"

extern "C" {

int fake_veduzor_last_view = -1;

int _dllw_sito(TMBElement* el, int type, int view, int, int) {
  fake_veduzor_last_view = view;
  return (type <= 2 && el && el->obiekt_typid == 4242) ? 1 : 0;
}

int _dllw_locate(TMBElement* el, int view) {
  fake_veduzor_last_view = view;
  return (el && el->obiekt_typid == 4243) ? 0 : 1;
}
}
