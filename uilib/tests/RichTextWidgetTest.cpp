/*
 * Drives a shown RichTextWidget through its toolbar actions and size combo box, then compares the
 * document with what the controls display. A small subclass replaces the colour dialog with a
 * preset answer, so no test waits for a user. Each test fills the editor, puts the text cursor in
 * place and only then triggers an action, because formatting and control state both depend on
 * where the cursor stands.
 */
#include "Controls/RichTextWidget.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The colour dialog answered by the test: a fixed colour, or a cancel.
class AnsweredRichText : public RichTextWidget
{
public:
    AnsweredRichText() : RichTextWidget(nullptr, nullptr) {}
    // A default-constructed QColor is invalid, so leaving this unset answers as a cancelled dialog
    // would.
    QColor answer;
    int asked = 0;

protected:
    QColor chooseColor(const QColor&) override
    {
        // Counting the calls tells a cancelled dialog from one that was never opened.
        ++asked;
        return answer;
    }
};

// textCursor() returns a copy, so the moved cursor must be set back on the editor to take effect.
// Moving without KeepAnchor also drops any selection.
void placeCursor(QTextEdit* edit, int position)
{
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(position);
    edit->setTextCursor(cursor);
}

TEST(RichText, ABoldWithoutSelectionTakesTheWordAndWhatIsTypedNext)
{
    AnsweredRichText widget;
    widget.resize(500, 300);
    widget.show();
    QApplication::processEvents();
    QTextEdit* edit = widget.getTextEdit();
    edit->setPlainText("one two three");
    placeCursor(edit, 5); // inside "two"
    widget.boldAction()->trigger();
    // A second cursor reads the formats, leaving the editor's own cursor at 5 for the typing
    // below. charFormat() describes the character before the position, so 5 to 6 reads the "w" of
    // "two" and 2 to 3 the "e" of "one".
    QTextCursor probe(edit->document());
    probe.setPosition(5);
    probe.setPosition(6, QTextCursor::KeepAnchor);
    EXPECT_TRUE(probe.charFormat().fontWeight() >= QFont::Bold);
    probe.setPosition(2);
    probe.setPosition(3, QTextCursor::KeepAnchor);
    EXPECT_FALSE(probe.charFormat().fontWeight() >= QFont::Bold) << "only the word";
    edit->insertPlainText("X");
    EXPECT_TRUE(edit->currentCharFormat().fontWeight() >= QFont::Bold) << "typed text is bold too";
    EXPECT_TRUE(widget.boldAction()->isChecked());
}

TEST(RichText, SizeComboFollowsTheCursorAndRefusesNonsense)
{
    AnsweredRichText widget;
    widget.show();
    QApplication::processEvents();
    QTextEdit* edit = widget.getTextEdit();
    edit->setHtml(
        "<p><span style=\"font-size:12pt\">twelve</span><span style=\"font-size:13pt\">thirteen</span></p>");
    QComboBox* sizes = widget.getSizeComboBox();
    ASSERT_TRUE(sizes && sizes->count() > 1);
    bool ok = false;
    const double last = sizes->itemText(sizes->count() - 1).toDouble(&ok);
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(last, 2 * sizes->itemText(sizes->count() - 2).toDouble()) << "twice the largest";

    placeCursor(edit, 3);
    EXPECT_EQ(sizes->currentText(), "12");
    // "twelve" fills positions 0 to 6, so 3 lies in the 12 pt run and 10 in the 13 pt run.
    placeCursor(edit, 10);
    EXPECT_EQ(sizes->currentText(), "") << "13 is no standard size";

    placeCursor(edit, 3);
    for (const char* typed : {"0", "abc"}) {
        sizes->lineEdit()->setText(typed);
        // setText() alone does not emit returnPressed, so the key press is what submits the typed
        // size.
        QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(edit->currentCharFormat().fontPointSize(), 12) << typed;
    }
    sizes->lineEdit()->setText("10.5");
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(edit->currentCharFormat().fontPointSize(), 10.5);
    EXPECT_EQ(sizes->currentText(), "10.5");
}

TEST(RichText, AlignmentFollowsTheParagraphAndACancelledColourChangesNothing)
{
    AnsweredRichText widget;
    widget.show();
    QApplication::processEvents();
    QTextEdit* edit = widget.getTextEdit();
    edit->setPlainText("first\nsecond");
    placeCursor(edit, 1);
    widget.alignCenterAction()->trigger();
    EXPECT_TRUE(edit->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
    // "first" and its paragraph break take positions 0 to 5, so 8 falls in "second", which the
    // centring must have left alone.
    placeCursor(edit, 8);
    EXPECT_TRUE(widget.alignLeftAction()->isChecked());
    placeCursor(edit, 1);
    EXPECT_TRUE(widget.alignCenterAction()->isChecked());

    // Taken after the centring, so any later difference comes from the colour action alone.
    const QString before = edit->toHtml();
    const QColor swatch = widget.swatchColor();
    widget.answer = QColor();
    widget.colorAction()->trigger();
    EXPECT_EQ(widget.asked, 1);
    EXPECT_EQ(edit->toHtml(), before);
    EXPECT_EQ(widget.swatchColor(), swatch);

    widget.answer = QColor(200, 10, 10);
    widget.colorAction()->trigger();
    EXPECT_EQ(widget.swatchColor(), QColor(200, 10, 10));
    EXPECT_NE(edit->toHtml(), before);
    widget.resize(520, 260);
    EXPECT_FALSE(ZavrekTest::renderToPng(&widget, "rich-text").isEmpty());
}

} // namespace
