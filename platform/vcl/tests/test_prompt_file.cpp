// The file-name prompt over the answerable file dialog.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "win/msgbox.h"
#include "vcl/prompt_file.h"

namespace {

TEST(PromptForFileName, PassesItsArgumentsAndKeepsTheNameOnCancel) {
    std::vector<win::FileDialogCall> calls;
    std::optional<std::string> answer = "/tmp/wynik.txt";
    // Stands in for the dialog: it records each call and returns whatever answer holds at that
    // moment. Both are captured by reference, so the reset below turns the second call into a
    // cancel.
    win::SetFileDialogAnswerer([&](const win::FileDialogCall& c) {
        calls.push_back(c);
        return answer;
    });
    std::string name = "stary.txt";
    // The name goes in as the proposal and comes out as the choice. The last argument picks a save
    // dialog (true) or an open one (false). The filter's label and pattern pairs are rewritten in
    // Qt's form, where *.* becomes *.
    EXPECT_TRUE(vcl::PromptForFileName(name, "Teksty|*.txt;*.csv|Wszystkie|*.*", "txt", "Eksport", "/tmp", true));
    EXPECT_EQ(name, "/tmp/wynik.txt");
    answer.reset();
    EXPECT_FALSE(vcl::PromptForFileName(name, "", "", "", "", false));
    EXPECT_EQ(name, "/tmp/wynik.txt");
    // Taken away before the checks, since a failed ASSERT would leave the test with an answerer
    // that refers to dead locals.
    win::SetFileDialogAnswerer({});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, win::FileDialogKind::Save);
    EXPECT_EQ(calls[0].filter, "Teksty (*.txt *.csv);;Wszystkie (*)");
    EXPECT_EQ(calls[0].proposedName, "stary.txt");
    EXPECT_EQ(calls[0].defaultExt, "txt");
    EXPECT_EQ(calls[0].title, "Eksport");
    EXPECT_EQ(calls[0].directory, "/tmp");
    EXPECT_EQ(calls[1].kind, win::FileDialogKind::Open);
    EXPECT_EQ(calls[1].filter, "");
}

}  // namespace
