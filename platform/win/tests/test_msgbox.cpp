/*
 * Tests message boxes and file dialogs in two ways: with an answerer that gets the call in place
 * of a window, and with real Qt windows worked by a callback once they are shown. A box that
 * nobody answers, or one with English in it, has to fail the running test; those calls are wrapped
 * in EXPECT_NONFATAL_FAILURE, which demands the failure and part of its text. Answerers are shared
 * by the whole process, so a test that installs one takes it out again.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <functional>
#include <utility>

#include "win/msgbox.h"
#include "win/translations.h"
#include "testing/when_shown.h"
#include "testing/test_support.h"

namespace {

// Has to be called before the box is opened: the call that opens it blocks until the box closes,
// so the action can only run from inside that call.
void WhenBoxShown(std::function<void(QMessageBox*)> act) { vqtest::WhenShown<QMessageBox>(std::move(act)); }

TEST(MessageBox, AnswererGetsTheCallAndAnswers) {
    std::vector<win::MessageBoxCall> calls;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& c) {
        calls.push_back(c);
        return win::IDNO;
    });
    EXPECT_EQ(win::MessageBox("Czy na pewno?", "VADuravo", win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2),
              win::IDNO);
    // Removed before the checks, because a failed ASSERT leaves the test at once and the answerer
    // refers to the local calls.
    win::SetMessageBoxAnswerer({});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Czy na pewno?");
    EXPECT_EQ(calls[0].caption, "VADuravo");
    EXPECT_EQ(calls[0].style, win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2);
}

// The detail of an error box keeps the library's words without the file the message names.
// Every test program fails a test whose boxes carry a library's English; names and paths may.
TEST(MessageBox, AnEnglishWordInABoxFailsTheRunningTest) {
    // The answerer only keeps a window from opening; the words of the box are checked all the
    // same.
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDOK; });
    EXPECT_NONFATAL_FAILURE(win::MessageBox("Nie można zapisać pliku: permission denied", "VQad", win::MB_OK),
                            "A box carries English (\"permission\")");
    // Here the message is Polish and the English stands in the detail, so the detail is checked as
    // well.
    EXPECT_NONFATAL_FAILURE(win::ErrorBox("Nie można otworzyć pliku a.dgn", "File does not have expected DGN header"),
                            "A box carries English (\"file\")");
    // Not wrapped, so a complaint would fail this test: the English words here are parts of a
    // path, a file name and an identifier.
    win::MessageBox("Plik /dane/open file/the.tif, read_only.tif i TMBPomiar::point_1 - tryb = 7", "VQad", win::MB_OK);
    win::SetMessageBoxAnswerer({});
}

TEST(MessageBox, ErrorBoxDetailDropsTheFileTheMessageNames) {
    // The details below are English as libraries write them, and would otherwise fail the test.
    const vqtest::AllowEnglishInBoxes libraryTexts;
    const std::string file = "/dane/plan 1.dgn";
    // The full path or the bare name is dropped from the front, also when one follows the other.
    // Inside the text the path goes together with its quotes, and a line break at the end goes
    // too. The path of a different file stays, as "plan 2.dgn" shows.
    const struct {
        const char* detail;
        const char* shown;
    } cases[] = {
        {"/dane/plan 1.dgn: file truncated", "file truncated"},
        {"plan 1.dgn: /dane/plan 1.dgn: not a drawing", "not a drawing"},
        {"GDAL DGN: File `/dane/plan 1.dgn' does not have expected DGN header.\n",
         "GDAL DGN: File does not have expected DGN header."},
        {"cannot read '/dane/plan 1.dgn'", "cannot read"},
        {"other file `/dane/plan 2.dgn' is broken", "other file `/dane/plan 2.dgn' is broken"},
        {"", ""},
    };
    std::vector<win::MessageBoxCall> calls;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& c) {
        calls.push_back(c);
        return win::IDOK;
    });
    // The file is named in the message and passed separately as well; only the detail is shortened
    // by it, so the message is expected back whole.
    for (const auto& c : cases) win::ErrorBox("Nie można otworzyć pliku " + file, c.detail, file);
    win::SetMessageBoxAnswerer({});
    ASSERT_EQ(calls.size(), std::size(cases));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].detail, cases[i].shown) << cases[i].detail;
        EXPECT_EQ(calls[i].text, "Nie można otworzyć pliku " + file);
        EXPECT_EQ(calls[i].style, win::MB_OK | win::MB_ICONERROR);
    }
}

using SB = QMessageBox::StandardButton;

// One style with what the real box must show for it and what it must return.
struct BoxCase {
    unsigned style;
    // In any order, since both lists are sorted before they are compared.
    std::vector<SB> buttons;
    SB defaultButton;
    QMessageBox::Icon icon;
    int pressDefault;  // the answer when the user presses Enter
};

// The real box, answered by pressing its default button from a timer.
TEST(MessageBox, RealBoxShowsTheStylesButtonsAndIcon) {
    // While this object lives, boxes open as real windows; without it a box that has no answerer
    // would fail the test.
    vqtest::RealBoxes real;
    // The style 0x31 is MB_OKCANCEL (0x1) with MB_ICONWARNING (0x30). MB_DEFBUTTON2 moves the
    // default from the first button to the second, here from OK to Cancel and further down from
    // Yes to No. The warning value 0x30 contains the bits of both 0x10 and 0x20, so an icon can be
    // told only from the whole group of bits.
    const BoxCase cases[] = {
        {win::MB_OK, {SB::Ok}, SB::Ok, QMessageBox::NoIcon, win::IDOK},
        {win::MB_OKCANCEL | win::MB_ICONWARNING, {SB::Ok, SB::Cancel}, SB::Ok, QMessageBox::Warning, win::IDOK},
        {0x31 | win::MB_DEFBUTTON2, {SB::Ok, SB::Cancel}, SB::Cancel, QMessageBox::Warning, win::IDCANCEL},
        {win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2, {SB::Yes, SB::No}, SB::No, QMessageBox::Warning,
         win::IDNO},
        {win::MB_YESNOCANCEL | win::MB_ICONQUESTION, {SB::Yes, SB::No, SB::Cancel}, SB::Yes, QMessageBox::Question,
         win::IDYES},
        {win::MB_OK | win::MB_ICONERROR, {SB::Ok}, SB::Ok, QMessageBox::Critical, win::IDOK},
        {win::MB_OK | win::MB_ICONINFORMATION, {SB::Ok}, SB::Ok, QMessageBox::Information, win::IDOK},
    };
    for (const BoxCase& c : cases) {
        std::vector<SB> shown;
        SB def = SB::NoButton;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Capturing the locals by reference works because MessageBox below does not return until
        // the box is closed, so they still exist when this runs.
        WhenBoxShown([&](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons()) shown.push_back(box->standardButton(b));
            // Qt lists the buttons in an order that may depend on the platform's layout.
            std::sort(shown.begin(), shown.end());
            text = box->text();
            icon = box->icon();
            // A box without a default button leaves def at NoButton, which the check below
            // reports; the first button is then pressed so that the box closes all the same.
            if (box->defaultButton()) def = box->standardButton(box->defaultButton());
            (box->defaultButton() ? box->defaultButton() : box->buttons().first())->click();
        });
        // The text holds a '<' and a line break, and both must arrive in the box as they are, not
        // escaped as markup.
        const int answer = win::MessageBox("a < b\nline 2", "Pixora", c.style);
        EXPECT_EQ(answer, c.pressDefault) << c.style;
        std::vector<SB> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << c.style;
        EXPECT_EQ(def, c.defaultButton) << c.style;
        EXPECT_EQ(icon, c.icon) << c.style;
        EXPECT_EQ(text, "a < b\nline 2");
    }
}

TEST(MessageBox, EscapeAnswersCancelOrNo) {
    vqtest::RealBoxes real;
    // Cancel comes first where a box has both Cancel and No, so MB_YESNOCANCEL gives IDCANCEL; No
    // answers only where there is no Cancel, as in MB_YESNO.
    const std::pair<unsigned, int> cases[] = {
        {win::MB_YESNOCANCEL, win::IDCANCEL}, {win::MB_OKCANCEL, win::IDCANCEL}, {win::MB_YESNO, win::IDNO}};
    for (const auto& [style, answer] : cases) {
        // The key press is sent straight to the box, so the test does not depend on which window
        // has the keyboard focus.
        WhenBoxShown([](QMessageBox* box) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &esc);
        });
        EXPECT_EQ(win::MessageBox("?", "VADuravo", style), answer) << style;
    }
}

// In a test program a box or file dialog that no answerer takes fails the running test at once,
// naming it, and gets the answer Escape gives: a fault that brings up a box costs no waiting.
TEST(MessageBox, ABoxNoTestAnswersFailsTheTestNamingIt) {
    // The answers follow Escape, not the default button: MB_YESNO has Yes as its default, yet
    // gives IDNO. A box with OK alone can only give IDOK.
    const struct {
        unsigned style;
        int answer;
    } cases[] = {{win::MB_OK | win::MB_ICONERROR, win::IDOK},
                 {win::MB_YESNO | win::MB_ICONQUESTION, win::IDNO},
                 {win::MB_YESNOCANCEL, win::IDCANCEL},
                 {win::MB_OKCANCEL | win::MB_DEFBUTTON2, win::IDCANCEL}};
    for (const auto& c : cases) {
        // Zero is none of the results, so the check below also shows that the call returned an
        // answer. The macro runs its statement inside this function, which lets it assign a local.
        int answer = 0;
        EXPECT_NONFATAL_FAILURE(answer = win::MessageBox("Plik nie zawiera elementów rysunku", "VQad", c.style),
                                "\"VQad\": Plik nie zawiera elementów rysunku");
        EXPECT_EQ(answer, c.answer) << c.style;
    }
    // The failure shows the message and the detail joined by a line break, so both can be read in
    // the test's output.
    EXPECT_NONFATAL_FAILURE(win::ErrorBox("Nie można otworzyć pliku plan.dgn", "brak dostępu", "plan.dgn"),
                            "Nie można otworzyć pliku plan.dgn\nbrak dostępu");
    win::FileDialogCall call;
    call.title = "Otwórz rysunek";
    // Filled beforehand, as is the list of files below, so that an empty result can only come from
    // the call.
    std::optional<std::string> chosen = "x";
    EXPECT_NONFATAL_FAILURE(chosen = win::ShowFileDialog(call), "\"Otwórz rysunek\"");
    EXPECT_EQ(chosen, std::nullopt);
    std::vector<std::string> files{"x"};
    EXPECT_NONFATAL_FAILURE(files = win::ShowOpenFilesDialog(call), "\"Otwórz rysunek\"");
    EXPECT_TRUE(files.empty());
    // An answerer the test installs takes them; once it is gone they fail the test again.
    win::SetMessageBoxAnswerer([](const win::MessageBoxCall&) { return win::IDYES; });
    EXPECT_EQ(win::MessageBox("?", "VQad", win::MB_YESNO), win::IDYES);
    win::SetMessageBoxAnswerer({});
    EXPECT_NONFATAL_FAILURE(win::MessageBox("Czy zapisać?", "VQad", win::MB_YESNO), "Czy zapisać?");
}

// One answerer serves the save and the folder dialog and tells them apart by the kind. An empty
// optional from it stands for a user who cancelled.
TEST(FileDialog, AnswererGetsTheCall) {
    win::FileDialogCall seen;
    win::SetFileDialogAnswerer([&](const win::FileDialogCall& c) -> std::optional<std::string> {
        seen = c;
        if (c.kind == win::FileDialogKind::Folder) return std::nullopt;
        return "/tmp/wynik.txt";
    });
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Save;
    call.title = "Zapisz raport";
    call.filter = "Tekst (*.txt)";
    call.defaultExt = "txt";
    EXPECT_EQ(win::ShowFileDialog(call), "/tmp/wynik.txt");
    EXPECT_EQ(seen.title, "Zapisz raport");
    EXPECT_EQ(seen.defaultExt, "txt");
    // The answerer overwrites seen at each call, so the save call had to be checked before this
    // one.
    call.kind = win::FileDialogKind::Folder;
    EXPECT_EQ(win::ShowFileDialog(call), std::nullopt);
    win::SetFileDialogAnswerer({});
}

// The "Rodzaj" column of a real dialog names each file's kind in Polish, never "unknown", in the
// open, save and several-files dialogs.
TEST(FileDialog, KindsOfFilesArePolish) {
    const vqtest::RealBoxes real;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Covers known extensions in small and capital letters, an unknown one, whose kind is built
    // from the extension ("dane.xyz" gives "Plik XYZ"), and a name without any, which is plain
    // "Plik".
    const std::pair<const char*, const char*> files[] = {
        {"plan.vqd", "Rysunek VQad"}, {"og-m.DGN", "Rysunek DGN"}, {"arkusz.tif", "Raster TIFF"},
        {"arkusz.geo", "Georeferencja GEO"}, {"dane.xyz", "Plik XYZ"}, {"README", "Plik"}};
    // The files stay empty, so the kind has to come from the name and not from the contents.
    for (const auto& [name, kind] : files) QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("rastry"));
    for (const win::FileDialogKind kind : {win::FileDialogKind::Open, win::FileDialogKind::Save}) {
        for (const bool several : {false, true}) {
            // The dialog for several files only opens, so there are three rounds: open, open
            // several and save.
            if (several && kind == win::FileDialogKind::Save) continue;
            std::map<QString, QString> seen;
            vqtest::WhenShown<QFileDialog>([&](QFileDialog* dialog) {
                // The kinds are read from the model behind the dialog's list, which is a child of
                // Qt's own dialog.
                auto* model = dialog->findChild<QFileSystemModel*>();
                ASSERT_NE(model, nullptr);
                // The model fills in the background, so the rows may not be there yet when the
                // dialog appears. Each attempt starts from an empty map and reads what has
                // arrived.
                const auto read = [&] {
                    seen.clear();
                    const QModelIndex root = model->index(dir.path());
                    // In QFileSystemModel column 0 holds the name and column 2 the kind.
                    for (int row = 0; row < model->rowCount(root); ++row)
                        seen[model->index(row, 0, root).data().toString()] = model->index(row, 2, root).data().toString();
                    // Six files and the folder "rastry" make seven entries.
                    return seen.size() == std::size(files) + 1;
                };
                EXPECT_TRUE(QTest::qWaitFor(read, 5000)) << seen.size();
                // Closing it this way counts as cancelling, hence the empty results expected
                // below.
                dialog->reject();
            });
            win::FileDialogCall call;
            call.kind = kind;
            call.directory = dir.path().toStdString();
            call.filter = "Wszystkie pliki (*)";
            if (several)
                EXPECT_TRUE(win::ShowOpenFilesDialog(call).empty());
            else
                EXPECT_EQ(win::ShowFileDialog(call), std::nullopt);
            // Compared after the dialog has closed, from the texts copied into the map.
            for (const auto& [name, kindText] : files)
                EXPECT_EQ(seen[QString::fromUtf8(name)], QString::fromUtf8(kindText)) << name;
            EXPECT_EQ(seen[QStringLiteral("rastry")], QStringLiteral("Folder"));
        }
    }
}

// Qt's own button texts speak Polish once the programs' translations are installed.
TEST(MessageBox, StandardButtonsSpeakPolish) {
    vqtest::RealBoxes real;
    QTranslator* translator = win::InstallQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(translator, win::InstallQtTranslations(*QCoreApplication::instance()));  // once only
    QString cancel, ok;
    // The texts are copied while the box is open, because its buttons are gone once the call
    // returns. Cancel is then pressed, which gives IDCANCEL.
    WhenBoxShown([&](QMessageBox* box) {
        cancel = box->button(QMessageBox::Cancel)->text();
        ok = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(win::MessageBox("Czy zapisać?", "Pixora", win::MB_OKCANCEL), win::IDCANCEL);
    // Taken out again so that later tests see Qt's texts as they were before this one.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    // A button's text may hold an '&' that marks its shortcut letter; it is removed so that only
    // the word is compared.
    EXPECT_EQ(cancel.remove(QLatin1Char('&')), QStringLiteral("Anuluj"));
    EXPECT_EQ(ok.remove(QLatin1Char('&')), QStringLiteral("OK"));
}

}  // namespace
