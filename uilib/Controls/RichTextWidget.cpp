/*
 * Builds an editor for formatted text whose tool bars and text edit keep each other up to date. A
 * click on a character format runs a slot that merges the changed property into the text; in the
 * other direction, signals of the edit, its document and the clipboard set the check marks,
 * combos, swatches and enabled states. That way back uses setters that do not emit the signals the
 * slots listen to, so updating the bars does not itself edit the text. The file slots share the
 * file name and clear the document's modified flag, which closeEvent reads to decide whether to
 * ask.
 */
#include "Controls/RichTextWidget.h"

#include "Controls/ActionToolTip.h"
#include "Controls/IconBundle.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QIcon swatchIcon(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Shared by the open and the save dialog; two semicolons separate the filters.
const QString HtmlFilter = QStringLiteral("HTML files (*.htm *.html);;All files (*)");

} // namespace

RichTextWidget::RichTextWidget(QWidget* parent, QMenuBar* menuBar)
    : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    // The bars come before the text edit for two reasons: the layout stacks widgets in the order
    // they are added, and the connections below need the actions to exist.
    setupFileActions(menuBar);
    setupEditActions(menuBar);
    setupTextActions(menuBar);

    m_textEdit = new QTextEdit(this);
    m_textEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addWidget(m_textEdit);
    connect(m_textEdit, &QTextEdit::currentCharFormatChanged, this,
            &RichTextWidget::currentCharFormatChanged);
    connect(m_textEdit, &QTextEdit::cursorPositionChanged, this, &RichTextWidget::cursorPositionChanged);

    // These connections belong to this document object. If the edit were given another document,
    // they would have to be made again.
    QTextDocument* document = m_textEdit->document();
    connect(document, &QTextDocument::modificationChanged, m_actionSave, &QAction::setEnabled);
    connect(document, &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(document, &QTextDocument::undoAvailable, m_actionUndo, &QAction::setEnabled);
    connect(document, &QTextDocument::redoAvailable, m_actionRedo, &QAction::setEnabled);
    // The document's signals report changes only, so the states at the start are read once by
    // hand.
    m_actionSave->setEnabled(document->isModified());
    m_actionUndo->setEnabled(document->isUndoAvailable());
    m_actionRedo->setEnabled(document->isRedoAvailable());
    connect(m_actionUndo, &QAction::triggered, m_textEdit, &QTextEdit::undo);
    connect(m_actionRedo, &QAction::triggered, m_textEdit, &QTextEdit::redo);
    // A new edit has no selection; copyAvailable turns both actions on when one is made and off
    // when it goes.
    m_actionCut->setEnabled(false);
    m_actionCopy->setEnabled(false);
    connect(m_actionCut, &QAction::triggered, m_textEdit, &QTextEdit::cut);
    connect(m_actionCopy, &QAction::triggered, m_textEdit, &QTextEdit::copy);
    connect(m_actionPaste, &QAction::triggered, m_textEdit, &QTextEdit::paste);
    connect(m_textEdit, &QTextEdit::copyAvailable, m_actionCut, &QAction::setEnabled);
    connect(m_textEdit, &QTextEdit::copyAvailable, m_actionCopy, &QAction::setEnabled);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &RichTextWidget::clipboardDataChanged);
    clipboardDataChanged();

    // Brings the bars in line with the empty edit, since no format or cursor signal has arrived
    // yet.
    fontChanged(m_textEdit->font());
    colorChanged(m_textEdit->textColor());
    alignmentChanged(m_textEdit->alignment());
    document->setModified(false);
}

// Appends the bar to the column, so the order of the calls is the order on screen from top to
// bottom: file, edit, format, font.
QToolBar* RichTextWidget::addToolBar(const QString& title)
{
    auto* bar = new QToolBar(title, this);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_layout->addWidget(bar);
    return bar;
}

// Puts one and the same action in the bar and, when there is a menu, in the menu, so that a check
// mark or enabled state set once shows in both places. The action belongs to this widget, not to
// the bar or the menu.
QAction* RichTextWidget::addAction(QToolBar* bar, QMenu* menu, const QString& icon, const QString& text,
                                   const QKeySequence& shortcut)
{
    auto* action = new QAction(icon.isEmpty() ? QIcon() : IconBundle::icon(icon), text, this);
    action->setShortcut(shortcut);
    ActionToolTip::apply(*action);
    // With text beside the icons, a tool bar leaves out the text of low-priority actions, which
    // keeps the bars short.
    action->setPriority(QAction::LowPriority);
    bar->addAction(action);
    if (menu)
        menu->addAction(action);
    return action;
}

void RichTextWidget::setupFileActions(QMenuBar* menuBar)
{
    m_fileToolBar = addToolBar(tr("File Actions"));
    QMenu* menu = menuBar ? menuBar->addMenu(tr("&File")) : nullptr;
    connect(
        addAction(m_fileToolBar, menu, ":/icons/icons/blue-document-copy.png", tr("&New"), QKeySequence::New),
        &QAction::triggered, this, &RichTextWidget::fileNew);
    connect(addAction(m_fileToolBar, menu, ":/icons/image/folder-open-document.png", tr("&Open..."),
                      QKeySequence::Open),
            &QAction::triggered, this, &RichTextWidget::fileOpen);
    // Save is kept in a field because the constructor ties it to the modified flag; the other file
    // actions are never switched off and need none.
    m_actionSave = addAction(m_fileToolBar, menu, ":/icons/disk-black.png", tr("&Save"), QKeySequence::Save);
    connect(m_actionSave, &QAction::triggered, this, &RichTextWidget::fileSave);
    connect(addAction(m_fileToolBar, menu, QString(), tr("Save &As...")), &QAction::triggered, this,
            &RichTextWidget::fileSaveAs);
}

// Makes the actions without connecting them: the text edit they act on does not exist yet, so the
// constructor connects them once it does.
void RichTextWidget::setupEditActions(QMenuBar* menuBar)
{
    m_editToolBar = addToolBar(tr("Edit Actions"));
    QMenu* menu = menuBar ? menuBar->addMenu(tr("&Edit")) : nullptr;
    m_actionUndo = addAction(m_editToolBar, menu, ":/icons/icons/arrow-return-180-left.png", tr("&Undo"),
                             QKeySequence::Undo);
    m_actionRedo =
        addAction(m_editToolBar, menu, ":/icons/icons/arrow-return.png", tr("&Redo"), QKeySequence::Redo);
    m_actionCut =
        addAction(m_editToolBar, menu, ":/icons/icons/cross-script.png", tr("Cu&t"), QKeySequence::Cut);
    m_actionCopy = addAction(m_editToolBar, menu, ":/icons/icons/blue-document-copy.png", tr("&Copy"),
                             QKeySequence::Copy);
    m_actionPaste = addAction(m_editToolBar, menu, ":/icons/icons/clipboard-paste-document-text.png",
                              tr("&Paste"), QKeySequence::Paste);
}

void RichTextWidget::setupTextActions(QMenuBar* menuBar)
{
    m_formatToolBar = addToolBar(tr("Format Actions"));
    QMenu* menu = menuBar ? menuBar->addMenu(tr("F&ormat")) : nullptr;

    m_actionTextBold =
        addAction(m_formatToolBar, menu, ":/icons/icons/edit-bold.png", tr("&Bold"), Qt::CTRL | Qt::Key_B);
    // The action's own font shows the style in its menu entry; italic and underline below do the
    // same.
    QFont bold;
    bold.setBold(true);
    m_actionTextBold->setFont(bold);
    m_actionTextBold->setCheckable(true);
    // The signal is triggered and not toggled: fontChanged calls setChecked whenever the cursor
    // meets another format, and toggled would turn each of those updates into an edit of the text.
    connect(m_actionTextBold, &QAction::triggered, this, &RichTextWidget::textBold);

    m_actionTextItalic = addAction(m_formatToolBar, menu, ":/icons/icons/edit-italic.png", tr("&Italic"),
                                   Qt::CTRL | Qt::Key_I);
    QFont italic;
    italic.setItalic(true);
    m_actionTextItalic->setFont(italic);
    m_actionTextItalic->setCheckable(true);
    connect(m_actionTextItalic, &QAction::triggered, this, &RichTextWidget::textItalic);

    m_actionTextUnderline = addAction(m_formatToolBar, menu, ":/icons/icons/edit-underline.png",
                                      tr("&Underline"), Qt::CTRL | Qt::Key_U);
    QFont underline;
    underline.setUnderline(true);
    m_actionTextUnderline->setFont(underline);
    m_actionTextUnderline->setCheckable(true);
    connect(m_actionTextUnderline, &QAction::triggered, this, &RichTextWidget::textUnderline);

    // The group keeps one alignment checked at a time and reports a user's choice through a single
    // signal, from which textAlign tells the actions apart by pointer.
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    connect(group, &QActionGroup::triggered, this, &RichTextWidget::textAlign);
    // Does not use addAction, which would put each action in the bar at once; here the order is
    // settled only after all four exist.
    auto alignment = [&](const QString& icon, const QString& text, Qt::Key key) {
        auto* action = new QAction(IconBundle::icon(icon), text, group);
        action->setShortcut(Qt::CTRL | key);
        ActionToolTip::apply(*action);
        action->setCheckable(true);
        action->setPriority(QAction::LowPriority);
        return action;
    };
    m_actionAlignLeft = alignment(":/icons/icons/edit-alignment.png", tr("&Left"), Qt::Key_L);
    m_actionAlignCenter = alignment(":/icons/icons/edit-alignment-center.png", tr("C&enter"), Qt::Key_E);
    m_actionAlignRight = alignment(":/icons/icons/edit-alignment-right.png", tr("&Right"), Qt::Key_R);
    m_actionAlignJustify = alignment(":/icons/icons/edit-alignment-justify.png", tr("&Justify"), Qt::Key_J);
    // A right-to-left layout shows the alignments mirrored.
    QList<QAction*> alignments{m_actionAlignLeft, m_actionAlignCenter, m_actionAlignRight,
                               m_actionAlignJustify};
    if (QApplication::isRightToLeft())
        alignments = {m_actionAlignRight, m_actionAlignCenter, m_actionAlignLeft, m_actionAlignJustify};
    m_formatToolBar->addActions(alignments);
    if (menu) {
        menu->addSeparator();
        menu->addActions(alignments);
    }

    m_fontToolBar = addToolBar(tr("Font Actions"));
    m_comboFont = new QFontComboBox(m_fontToolBar);
    m_fontToolBar->addWidget(m_comboFont);
    // textActivated comes from the user's choice only, so the setCurrentIndex calls in fontChanged
    // do not come back as a new family or size.
    connect(m_comboFont, &QComboBox::textActivated, this, &RichTextWidget::textFamily);

    m_comboSize = new QComboBox(m_fontToolBar);
    m_comboSize->setObjectName("comboSize");
    // Editable, so that a size missing from the list, such as 10.5, can be typed; textSize checks
    // what was entered.
    m_comboSize->setEditable(true);
    m_comboSize->setMinimumContentsLength(5);
    const QList<int> sizes = QFontDatabase::standardSizes();
    for (int size : sizes)
        m_comboSize->addItem(QString::number(size));
    // One entry beyond the standard sizes: if the largest is 72, it is 144. With no standard sizes
    // the entry is 0, which textSize ignores.
    m_comboSize->addItem(QString::number(sizes.isEmpty() ? 0 : sizes.last() * 2));
    m_comboSize->setCurrentIndex(m_comboSize->findText(QString::number(QApplication::font().pointSize())));
    m_fontToolBar->addWidget(m_comboSize);
    connect(m_comboSize, &QComboBox::textActivated, this, &RichTextWidget::textSize);

    m_actionTextColor = new QAction(swatchIcon(Qt::black), tr("&Color..."), this);
    connect(m_actionTextColor, &QAction::triggered, this, &RichTextWidget::textColor);
    m_fontToolBar->addAction(m_actionTextColor);
    if (menu) {
        menu->addSeparator();
        menu->addAction(m_actionTextColor);
    }

    // The background colour is built but offered nowhere, so that no stored text gets a background the
    // user cannot see being set.
    auto* background = new QMenu(tr("&Background Color..."), this);
    // Although it is in no bar or menu, the action must exist, because backgroundChanged sets its
    // icon at every change of format.
    m_actionTextBgColor = background->menuAction();
    connect(m_actionTextBgColor, &QAction::triggered, this, &RichTextWidget::textBgColor);
    connect(
        background->addAction(IconBundle::icon(":/icons/icons/layer-transparent.png"), tr("&Transparent")),
        &QAction::triggered, this, &RichTextWidget::textTransparentBgColor);
}

// Merging changes only the properties set in the given format, so making a word bold keeps its
// colour and size. The cursor is a copy, so selecting the word in it does not alter the selection
// the user sees. The second merge goes to the edit itself and makes the format hold for what is
// typed next.
void RichTextWidget::mergeFormatOnWordOrSelection(const QTextCharFormat& format)
{
    QTextCursor cursor = m_textEdit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    m_textEdit->mergeCurrentCharFormat(format);
}

void RichTextWidget::textBold()
{
    QTextCharFormat format;
    // The click has already flipped the check mark, so isChecked() is the state wanted. Normal is
    // set explicitly, since a format without a weight would leave the bold text as it is.
    format.setFontWeight(m_actionTextBold->isChecked() ? QFont::Bold : QFont::Normal);
    mergeFormatOnWordOrSelection(format);
}

void RichTextWidget::textUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(m_actionTextUnderline->isChecked());
    mergeFormatOnWordOrSelection(format);
}

void RichTextWidget::textItalic()
{
    QTextCharFormat format;
    format.setFontItalic(m_actionTextItalic->isChecked());
    mergeFormatOnWordOrSelection(format);
}

void RichTextWidget::textFamily(const QString& f)
{
    QTextCharFormat format;
    format.setFontFamilies({f});
    mergeFormatOnWordOrSelection(format);
}

void RichTextWidget::textSize(const QString& p)
{
    bool ok = false;
    const qreal size = p.toDouble(&ok);
    // Text that is no number, zero and negative sizes change nothing. The conversion expects a
    // point as the decimal sign: "10.5" is taken, "10,5" is not.
    if (ok && size > 0) {
        QTextCharFormat format;
        format.setFontPointSize(size);
        mergeFormatOnWordOrSelection(format);
    }
}

QColor RichTextWidget::chooseColor(const QColor& initial)
{
    return QColorDialog::getColor(initial, this);
}

void RichTextWidget::textColor()
{
    const QColor color = chooseColor(m_textEdit->textColor());
    // A cancelled dialog gives an invalid colour, and both text and swatch stay as they were.
    if (!color.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(color);
    mergeFormatOnWordOrSelection(format);
    colorChanged(color);
}

void RichTextWidget::textBgColor()
{
    const QColor color = chooseColor(m_textEdit->textBackgroundColor());
    if (!color.isValid())
        return;
    QTextCharFormat format;
    format.setBackground(color);
    mergeFormatOnWordOrSelection(format);
    backgroundChanged(color);
}

void RichTextWidget::textTransparentBgColor()
{
    QTextCharFormat format;
    // Merging cannot take a property away, so an earlier background is overwritten with a colour
    // of zero alpha.
    format.setBackground(QColor(Qt::transparent));
    mergeFormatOnWordOrSelection(format);
    backgroundChanged(Qt::transparent);
}

// Alignment belongs to whole paragraphs, so it is set on the edit and does not pass through
// mergeFormatOnWordOrSelection.
void RichTextWidget::textAlign(QAction* a)
{
    if (a == m_actionAlignLeft)
        m_textEdit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    else if (a == m_actionAlignCenter)
        m_textEdit->setAlignment(Qt::AlignHCenter);
    else if (a == m_actionAlignRight)
        m_textEdit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    else if (a == m_actionAlignJustify)
        m_textEdit->setAlignment(Qt::AlignJustify);
}

void RichTextWidget::currentCharFormatChanged(const QTextCharFormat& format)
{
    fontChanged(format.font());
    colorChanged(format.foreground().color());
    backgroundChanged(format.background().color());
}

// The alignment is no part of the character format: moving between two paragraphs that differ only
// in alignment may bring no format signal, so the cursor is followed as well.
void RichTextWidget::cursorPositionChanged()
{
    alignmentChanged(m_textEdit->alignment());
}

void RichTextWidget::clipboardDataChanged()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard may give no data object at all. One that holds only a picture also disables
    // the action.
    m_actionPaste->setEnabled(data && data->hasText());
}

void RichTextWidget::fontChanged(const QFont& font)
{
    // QFontInfo names the family really in use, which may differ from the one asked for. A family
    // missing from the list gives index -1, which selects no entry.
    m_comboFont->setCurrentIndex(m_comboFont->findText(QFontInfo(font).family()));
    // A fractional size shows its own entry (a typed size is added to the list): its whole number would
    // be taken up again by the combo's second activation of the same Enter and undo the typed size.
    const qreal size = font.pointSizeF();
    // For 12.0 the whole number is equal and "12" is looked up; for 10.5 it is 10, which differs,
    // so "10.5" is looked up.
    const int whole = static_cast<int>(size);
    m_comboSize->setCurrentIndex(
        m_comboSize->findText(size == whole ? QString::number(whole) : QString::number(size)));
    // Every weight above Normal counts as bold, DemiBold for instance, and in the next line
    // oblique counts as italic. Unchecking such text sets it to Normal or upright.
    m_actionTextBold->setChecked(font.weight() > QFont::Normal);
    m_actionTextItalic->setChecked(font.style() != QFont::StyleNormal);
    m_actionTextUnderline->setChecked(font.underline());
}

void RichTextWidget::colorChanged(const QColor& color)
{
    // Kept beside the icon because a colour cannot be read back from an icon simply; swatchColor()
    // returns it.
    m_swatchColor = color;
    m_actionTextColor->setIcon(swatchIcon(color));
}

void RichTextWidget::backgroundChanged(const QColor& color)
{
    m_backgroundSwatch = color;
    m_actionTextBgColor->setIcon(swatchIcon(color));
}

// Tests single bits, since the value may carry others: textAlign sets left together with
// AlignAbsolute, and comparing for equality would miss it. Checking one action unchecks the rest
// of the group without running textAlign.
void RichTextWidget::alignmentChanged(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignLeft)
        m_actionAlignLeft->setChecked(true);
    else if (alignment & Qt::AlignHCenter)
        m_actionAlignCenter->setChecked(true);
    else if (alignment & Qt::AlignRight)
        m_actionAlignRight->setChecked(true);
    else if (alignment & Qt::AlignJustify)
        m_actionAlignJustify->setChecked(true);
}

void RichTextWidget::fileNew()
{
    m_textEdit->clear();
    // With no file name, the next save asks for one through fileSaveAs.
    m_fileName.clear();
    m_textEdit->document()->setModified(false);
}

void RichTextWidget::fileOpen()
{
    const QString name = QFileDialog::getOpenFileName(this, tr("Open File..."), QString(), HtmlFilter,
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    QFile file(name);
    // A cancelled dialog gives an empty name. In that case, or when the file cannot be opened, the
    // present text and file name are kept.
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    // Read as UTF-8, the encoding fileSave writes.
    m_textEdit->setHtml(QString::fromUtf8(file.readAll()));
    m_fileName = name;
    m_textEdit->document()->setModified(false);
}

// Returns true only once the text is in the file, which closeEvent relies on. Without a name it
// hands over to fileSaveAs, which calls back only after setting a non-empty one, so the two cannot
// call each other endlessly.
bool RichTextWidget::fileSave()
{
    if (m_fileName.isEmpty())
        return fileSaveAs();
    // Written beside the old file and renamed over it, so that a failed save leaves the old one whole.
    QSaveFile file(m_fileName);
    // The order matters: commit, which replaces the old file, is reached only after the file was
    // opened and the write reported no error. On failure the document stays marked as modified.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_textEdit->toHtml().toUtf8()) < 0 || !file.commit())
        return false;
    m_textEdit->document()->setModified(false);
    return true;
}

bool RichTextWidget::fileSaveAs()
{
    const QString name = QFileDialog::getSaveFileName(this, tr("Save as..."), QString(), HtmlFilter, nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (name.isEmpty())
        return false;
    m_fileName = name;
    return fileSave();
}

// Qt sends this event to the widget being closed, not to its children, so the question comes up
// when this widget is closed itself.
void RichTextWidget::closeEvent(QCloseEvent* event)
{
    if (m_textEdit->document()->isModified()) {
        const auto answer = QMessageBox::warning(
            this, tr("Rich Text"), tr("The document has been modified.\nDo you want to save your changes?"),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // Choosing Save and then cancelling the file dialog makes fileSave return false, so the
        // window stays open and the text is not lost. Discard goes on to accept.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !fileSave())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
