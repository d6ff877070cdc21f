// The document attributes window on three elements of one document: the candidate, the write,
// the signatures, cancel, an empty date and elements without a document.
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "tools/core/date_edit.h"
#include "tools/objects/atroperat.h"
#include "tools/tests/digit_fixture.h"
#include "vqad/model/mb_elements.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// Holds the window and two documents, 15/2019 and 16/2019, so that members of one document can be
// told from foreign elements. The dialog needs no user: modalAnswerer runs in place of the modal
// loop, may fill in fields and returns the result, where 1 applies the change and 2 cancels it.
class OperatWindow : public DigitTest {
protected:
    void SetUp() override {
        DigitTest::SetUp();
        OperatLink link{};
        link.number = 15;
        link.year = 2019;
        // This element is never added to the drawing; it is a means of getting the two document
        // ids.
        TMBPunktElement scratch;
        doc = scratch.SetDokSygn(link, 'K');
        OperatLink second{};
        second.number = 16;
        second.year = 2019;
        other = scratch.SetDokSygn(second, 'K');
        form = std::make_unique<TAtrOperatFrm>(nullptr);
    }
    // Adds a closed square with sides of 10 whose lower left corner is at (x, 0); the first point
    // is repeated to close it. Document 0 stands for none.
    filefposTYP Shape(std::uint32_t document, double x, std::initializer_list<std::pair<int, const char*>> attrs = {}) {
        auto* l = new TMBLineElement(MBK_SHAPE);
        for (DPoint2d p : {DPoint2d{x, 0}, DPoint2d{x + 10, 0}, DPoint2d{x + 10, 10}, DPoint2d{x, 10}, DPoint2d{x, 0}})
            l->add(p);
        l->obiekt_typid = 1899;
        l->dokId = document;
        // The attribute set is created on the first attribute, so a shape without any has no set
        // at all.
        for (auto [id, text] : attrs) l->Createmzatryb()->Add(static_cast<std::uint16_t>(id), text);
        l->Refresh();
        return drawing.addElement(l, nullptr, false);
    }
    // Null covers two cases: the element has no attribute set, or the set lacks this attribute.
    const TVQAtrybValue* Attr(filefposTYP pos, std::uint16_t id) const {
        const TVQAtryb* set = drawing.getElement(pos)->Getmzatryb();
        return set ? set->get(id) : nullptr;
    }
    // Sets what the window's next run does. A null date leaves the field as the window filled it,
    // while an empty string clears it, so the two are not interchangeable. Both values are
    // captured by copy, because the lambda runs after this method has returned.
    int Answer(int result, const char* zgl = nullptr) {
        form->modalAnswerer = [result, zgl](TAtrOperatFrm* f) {
            if (zgl) f->findChild<QLineEdit*>(QStringLiteral("DataZglDT"))->setText(QString::fromLatin1(zgl));
            return result;
        };
        return result;
    }
    // Texts of the boxes captioned "Błąd".
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& b : boxes)
            if (b.caption == "Błąd") out.push_back(b.text);
        return out;
    }
    std::uint32_t doc = 0, other = 0;
    std::unique_ptr<TAtrOperatFrm> form;
};

// Of the members with more attributes than the given one the last found is edited.
TEST_F(OperatWindow, TheMemberWithMoreAttributesIsEditedAndTheOthersLoseThem) {
    // The given element a has no attributes, b has two and c has one. Both exceed a, and c is
    // edited because it is found last, although b has more.
    const filefposTYP a = Shape(doc, 0);
    const filefposTYP b = Shape(doc, 20, {{300, "20190305"}, {302, "1"}});
    const filefposTYP c = Shape(doc, 40, {{303, "X/1"}});
    const filefposTYP foreign = Shape(other, 60, {{300, "20000101"}});
    Answer(1, "07.03.2019");
    EXPECT_EQ(form->EditElement(drawing.getElement(a)), 1);
    EXPECT_EQ(form->Members(), (std::vector<std::uint32_t>{a, b, c}));
    EXPECT_EQ(form->EditedElement(), drawing.getElement(c));
    // The date typed as day.month.year is stored as year, month and day without separators:
    // 07.03.2019 becomes 20190307.
    EXPECT_EQ(Attr(c, 300)->text, "20190307");
    EXPECT_EQ(Attr(c, 303)->text, "X/1");
    // The document's data ends up on c alone. The 300 and 302 of b are removed, not merged into c.
    for (filefposTYP p : {a, b}) {
        SCOPED_TRACE(p);
        for (std::uint16_t id : {300, 301, 302, 303}) EXPECT_EQ(Attr(p, id), nullptr);
    }
    // Unlike attributes 300 to 303, the signature in 998 goes to every member, each with one
    // placement.
    for (filefposTYP p : {a, b, c}) {
        ASSERT_NE(Attr(p, 998), nullptr);
        EXPECT_EQ(Attr(p, 998)->text, drawing.getElement(p)->GetDokSygnatura('K'));
        EXPECT_EQ(Attr(p, 998)->PlacementCount(), 1u);
    }
    // The shape of the other document is neither cleared nor signed.
    EXPECT_EQ(Attr(foreign, 300)->text, "20000101");
    EXPECT_EQ(Attr(foreign, 998), nullptr);
}

TEST_F(OperatWindow, OneElementAndAnEmptyDate) {
    const filefposTYP a = Shape(doc, 0);
    Answer(1, "");
    EXPECT_EQ(form->EditElement(drawing.getElement(a)), 1);
    // An empty date is stored as 18991230, the zero day of VCL dates, and not left out.
    EXPECT_EQ(Attr(a, 300)->text, "18991230");
    const TVQAtrybValue* sig = Attr(a, 998);
    ASSERT_NE(sig, nullptr);
    // The signature is placed in the middle of the square, which spans 0 to 10 both ways.
    EXPECT_EQ(sig->GetPlacement(0)->point, (DPoint2d{5, 5}));
    // Opens the window again and cancels, just to see how the stored zero day is shown.
    Answer(2);
    form->EditElement(drawing.getElement(a));
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("DataZglDT"))->text(), QString()) << "reads back empty";
}

TEST_F(OperatWindow, CancelChangesNothing) {
    const filefposTYP a = Shape(doc, 0, {{303, "N"}});
    const filefposTYP b = Shape(doc, 20);
    Answer(2, "01.01.2020");
    // The window is opened on b, but a has more attributes and becomes the edited one. Cancelling
    // must leave both untouched, the date typed in included.
    EXPECT_EQ(form->EditElement(drawing.getElement(b)), 2);
    EXPECT_EQ(form->EditedElement(), drawing.getElement(a));
    EXPECT_EQ(Attr(a, 300), nullptr);
    EXPECT_EQ(Attr(b, 998), nullptr);
}

// "Zmień" is one undo step, the signatures included; undo gives every member back as it was.
TEST_F(OperatWindow, ChangeIsOneUndoStepWithTheSignatures) {
    const filefposTYP a = Shape(doc, 0);
    const filefposTYP b = Shape(doc, 20, {{300, "20190305"}});
    // Closes the step of the additions; otherwise they would share a step with the change, and
    // undo would remove the shapes too.
    drawing.MarkUndo("setup");
    const std::size_t steps = drawing.UndoStepCount();
    Answer(1, "07.03.2019");
    ASSERT_EQ(form->EditElement(drawing.getElement(a)), 1);
    // Covers the date, the removal from other members and both signatures together, so that a
    // single undo below restores b's old date and removes 998 from both.
    EXPECT_EQ(drawing.UndoStepCount(), steps + 1);
    EXPECT_EQ(drawing.LastUndoCaption(), "Edytuj operat");
    ASSERT_NE(Attr(a, 998), nullptr);
    ASSERT_NE(Attr(b, 998), nullptr);
    EXPECT_TRUE(Errors().empty());
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(Attr(a, 998), nullptr);
    EXPECT_EQ(Attr(b, 998), nullptr);
    EXPECT_EQ(Attr(b, 300)->text, "20190305");
}

// A member that cannot be written keeps its attributes, and the user is told.
TEST_F(OperatWindow, AFailedWriteOfAMemberIsShown) {
    const filefposTYP a = Shape(doc, 0);
    const filefposTYP b = Shape(doc, 20, {{300, "20190305"}});
    form->modalAnswerer = [&](TAtrOperatFrm*) {
        // The members are collected before the window opens, so a is still on the list when the
        // changes are written.
        drawing.delElement(a);  // gone while the window was open: its write is refused
        return 1;
    };
    ASSERT_EQ(form->EditElement(drawing.getElement(b)), 1);
    // One refused write does not stop the rest: b is still written and signed, and the message
    // counts a alone.
    ASSERT_NE(Attr(b, 998), nullptr);
    EXPECT_EQ(Attr(a, 998), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Aktualizacja 1 elementów operatu nie powiodła się - ich atrybutów nie zmieniono !");
}

TEST_F(OperatWindow, ElementsWithoutADocumentAreNotOneDocument) {
    // Both shapes carry document 0. If that counted as a shared document, b would be the one
    // edited, having more attributes, and a would lose its own.
    const filefposTYP a = Shape(0, 0, {{300, "20190101"}});
    const filefposTYP b = Shape(0, 20, {{300, "20180101"}, {303, "Q"}});
    Answer(1);
    EXPECT_EQ(form->EditElement(drawing.getElement(a)), 1);
    EXPECT_EQ(form->Members(), std::vector<std::uint32_t>{a});
    EXPECT_EQ(Attr(b, 300)->text, "20180101") << "another element without a document keeps its attributes";
    EXPECT_EQ(Attr(b, 303)->text, "Q");
}

}  // namespace

namespace {

// Both dates come from a calendar titled "Wprowadź datę" that opens on the edit's date; the day
// chosen is written back as the edit's text, read as attribute 300 or 301.
TEST_F(OperatWindow, DatesAreChosenFromATitledCalendar) {
    for (const char* name : {"DataZglDT", "DataPrzyjDT"}) {
        SCOPED_TRACE(name);
        auto* edit = form->findChild<TDateEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("07.03.2019"));
        // The dialog is returned while still open, so the test can look inside it and choose a day
        // without a modal loop.
        QDialog* dialog = edit->OpenCalendar();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Wprowadź datę"));
        auto* calendar = dialog->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->selectedDate(), QDate(2019, 3, 7));
        // The signal is sent by hand in place of a double click on the day; it has to fill the
        // edit and close the calendar.
        emit calendar->activated(QDate(2020, 11, 24));
        EXPECT_EQ(edit->text(), QStringLiteral("24.11.2020"));
        EXPECT_FALSE(dialog->isVisible());
    }
    const filefposTYP a = Shape(doc, 0);
    form->modalAnswerer = [](TAtrOperatFrm* f) {
        // Chooses the date while the window is being edited, which shows that a date from the
        // calendar reaches attribute 301 in the same way as a typed one.
        f->findChild<TDateEdit*>(QStringLiteral("DataPrzyjDT"))->OpenCalendar()->findChild<QCalendarWidget*>()->activated(
            QDate(2021, 2, 1));
        return 1;
    };
    ASSERT_EQ(form->EditElement(drawing.getElement(a)), 1);
    EXPECT_EQ(Attr(a, 301)->text, "20210201");
}

}  // namespace
