#pragma once

#include <QColor>
#include <QTextCharFormat>
#include <QWidget>

class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QMenu;
class QMenuBar;
class QTextEdit;
class QToolBar;
class QVBoxLayout;

// A text area for formatted text below its tool bars: a file and an edit tool bar (which the parameter
// editor hides), the format tool bar (bold, italic, underline, the four alignments) and the font tool bar
// (family, point size, text colour). A format applies to the selection, or to the word under the cursor,
// and to what is typed next; the tool bars follow the format at the cursor. GUI thread only.
class RichTextWidget : public QWidget
{
    Q_OBJECT

public:
    RichTextWidget(QWidget* parent, QMenuBar* menuBar);

    QToolBar* getFileToolBar() const { return m_fileToolBar; }
    QToolBar* getEditToolBar() const { return m_editToolBar; }
    QTextEdit* getTextEdit() const { return m_textEdit; }
    QComboBox* getSizeComboBox() const { return m_comboSize; }
    QAction* boldAction() const { return m_actionTextBold; }
    QAction* colorAction() const { return m_actionTextColor; }
    QAction* alignLeftAction() const { return m_actionAlignLeft; }
    QAction* alignCenterAction() const { return m_actionAlignCenter; }
    // The colour the text-colour swatch shows.
    QColor swatchColor() const { return m_swatchColor; }

protected:
    // Asks the user for a colour, starting from the given one; an invalid colour when cancelled.
    virtual QColor chooseColor(const QColor& initial);
    void closeEvent(QCloseEvent* event) override;

private slots:
    void textBold();
    void textUnderline();
    void textItalic();
    void textFamily(const QString& f);
    void textSize(const QString& p);
    void textColor();
    void textBgColor();
    void textTransparentBgColor();
    void textAlign(QAction* a);
    void currentCharFormatChanged(const QTextCharFormat& format);
    void cursorPositionChanged();
    void clipboardDataChanged();
    void fileNew();
    void fileOpen();
    bool fileSave();
    bool fileSaveAs();

private:
    void setupFileActions(QMenuBar* menuBar);
    void setupEditActions(QMenuBar* menuBar);
    void setupTextActions(QMenuBar* menuBar);
    QToolBar* addToolBar(const QString& title);
    QAction* addAction(QToolBar* bar, QMenu* menu, const QString& icon, const QString& text,
                       const QKeySequence& shortcut = {});
    void mergeFormatOnWordOrSelection(const QTextCharFormat& format);
    void fontChanged(const QFont& font);
    void colorChanged(const QColor& color);
    void backgroundChanged(const QColor& color);
    void alignmentChanged(Qt::Alignment alignment);

    QAction* m_actionTextBold = nullptr;
    QAction* m_actionTextUnderline = nullptr;
    QAction* m_actionTextItalic = nullptr;
    QAction* m_actionTextColor = nullptr;
    QAction* m_actionTextBgColor = nullptr;
    QAction* m_actionAlignLeft = nullptr;
    QAction* m_actionAlignCenter = nullptr;
    QAction* m_actionAlignRight = nullptr;
    QAction* m_actionAlignJustify = nullptr;
    QAction* m_actionSave = nullptr;
    QAction* m_actionUndo = nullptr;
    QAction* m_actionRedo = nullptr;
    QAction* m_actionCut = nullptr;
    QAction* m_actionCopy = nullptr;
    QAction* m_actionPaste = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QFontComboBox* m_comboFont = nullptr;
    QComboBox* m_comboSize = nullptr;
    QToolBar* m_fileToolBar = nullptr;
    QToolBar* m_editToolBar = nullptr;
    QToolBar* m_formatToolBar = nullptr;
    QToolBar* m_fontToolBar = nullptr;
    QString m_fileName;
    QTextEdit* m_textEdit = nullptr;
    QColor m_swatchColor;
    QColor m_backgroundSwatch;
};
