#pragma once
// Empties a work data set's SQL and variables on every way out of an operation.
#include "doa/doa.h"

struct ClearSql {
    TOracleDataSet* ds;
    ~ClearSql() {
        ds->Close();
        ds->SQL.clear();
        ds->DeleteVariables();
    }
};
