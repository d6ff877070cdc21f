/*
 * Lets the user choose a document through a function looked up by name; signature changes only
 * when it returns 1.
 */
#include "tools/attributes/survey_work.h"

#include "tools/core/outside_bindings.h"

bool ChooseSurveyWork(std::string& signature) {
    using Choose = int (*)(int*, char*, int, int, const char*);
    auto fn = reinterpret_cast<Choose>(GetZqsmProc("_WybierzOperatSimpl"));
    if (!fn) return false;
    int id = 0;
    char text[256] = {};
    if (fn(&id, text, static_cast<int>(sizeof text), 0, "") != 1) return false;
    signature = text;
    return true;
}
