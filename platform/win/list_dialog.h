#pragma once
// A modal chooser list with OK and Cancel; a double click accepts.
#include <string>
#include <vector>

class QWidget;

namespace win {

struct ListRow {
    std::string text;
    bool enabled = true;  // false: shown, never chosen (a folder)
};

// The chosen row or -1. dialogName, listName: object names of the dialog and its list.
int ChooseFromList(const std::string& dialogName, const std::string& listName, const std::string& title,
                   const std::vector<ListRow>& rows, int current, QWidget* parent = nullptr);

}  // namespace win
