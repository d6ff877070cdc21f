// The dialog "Raster w bazie": its blue fields must be filled before OK closes it.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "raster/forms/baza_vqrast.h"
#include "win/msgbox.h"

namespace {

// Clicks OK on one dialog several times, with the fields changed in between. The answerer records
// each message box, so the length of boxes tells whether OK refused: it reaches 2 with the two
// refusals and stays there once the fields are filled. The steps build on one another and cannot
// be reordered.
TEST(BazaDialog, OkNeedsTheBlueFields) {
    std::vector<std::string> boxes;
    win::SetMessageBoxAnswerer([&](const win::MessageBoxCall& c) {
        boxes.push_back(c.caption + ": " + c.text);
        return win::IDOK;
    });
    const std::string refusal = "VADuravo: Wszystkie niebieskie pola muszą zostać wypełnione!";
    T_bazaVQrast dialog;
    dialog.SetDate(QDate(2024, 5, 17));
    // Two blanks and not an empty text: a signature of blanks alone must count as unfilled.
    dialog.edSygnatura->setText(QStringLiteral("  "));
    dialog.chbNazwaSygnatura->setChecked(false);
    EXPECT_TRUE(dialog.edSygnatura->isEnabled());
    dialog.show();
    QTest::mouseClick(dialog.btOk, Qt::LeftButton);  // blank signature
    // A dialog that was never closed also reports Rejected, so the recorded box is the real proof
    // of the refusal.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], refusal);

    // Signature from the name: the date shown is not enough until the user changes it.
    QTest::mouseClick(dialog.chbNazwaSygnatura, Qt::LeftButton);
    EXPECT_FALSE(dialog.edSygnatura->isEnabled());
    QTest::mouseClick(dialog.btOk, Qt::LeftButton);
    EXPECT_EQ(boxes.size(), 2u);
    dialog.deData->setFocus();
    // The key steps the date as a user would; the date given by SetDate did not count as a change.
    QTest::keyClick(dialog.deData, Qt::Key_Up);
    EXPECT_TRUE(dialog.DateModified());
    QTest::mouseClick(dialog.btOk, Qt::LeftButton);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    dialog.chbNazwaSygnatura->setChecked(false);
    dialog.edSygnatura->setText(QStringLiteral("AB-12"));
    dialog.memOpis->setPlainText(QStringLiteral("Opis z ą"));
    // The accepted OK closed the window, so it is shown again before the next click.
    dialog.show();
    QTest::mouseClick(dialog.btOk, Qt::LeftButton);
    EXPECT_EQ(boxes.size(), 2u);
    const JournalAttributes a = dialog.Attributes();
    EXPECT_EQ(a.Signature, "AB-12");
    EXPECT_EQ(a.Description, "Opis z ą");
    // The answerer refers to the local boxes and must not outlive it.
    win::SetMessageBoxAnswerer({});
}

}  // namespace
