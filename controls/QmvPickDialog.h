#pragma once
// Choosing one or several of a list of mini-HTML lines in a small modal window.
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QStringList>

#include "platform/QmvColors.h"

class QLabel;
class TqmvPanel;
class TqmvColorButton;
class TqmvHTMListbox;

// A line of a pick list with its data object (borrowed).
struct TqmvPickItem {
    QString text;
    void* data = nullptr;
};
using TqmvPickItems = QList<TqmvPickItem>;

// The longest part of a line that the list shows.
constexpr int kPickLineLimit = 1200;

class TqmvSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TqmvSelectForm(QWidget* owner = nullptr);

    TqmvPanel* pCenter;
    TqmvPanel* pDolny;
    QLabel* title;
    TqmvHTMListbox* SelectList;
    TqmvColorButton* okbtn;
    TqmvColorButton* cancelbtn;

    void okbtnClick();
    void cancelbtnClick();
    void SelectListClick();
    void SelectListDblClick();
    // Places the title and the list (the list takes the room of a hidden title).
    void LayoutControls();

protected:
    void resizeEvent(QResizeEvent*) override;
};

class TqmvHtmlPickDialog : public QObject {
    Q_OBJECT
public:
    explicit TqmvHtmlPickDialog(QObject* owner = nullptr);
    ~TqmvHtmlPickDialog() override;

    TqmvPickItems PickItems;
    QString Caption;
    QString Title;
    bool ShowTitle = false;
    bool MultiSel = false;
    bool Sort = false;
    QString OkCaption = QStringLiteral("OK");
    QString CancelCaption = QStringLiteral("Anuluj");
    TColor SelColor = clBlack;
    TColor SelFontColor = clWhite;
    QList<QPixmap> ImageList;

    // Before Execute the line to preselect; after a confirmed one the chosen line (-1: none).
    int ItemIndex = -1;
    QString SelectedText;
    void* SelectedData = nullptr;
    TqmvPickItems SelectedItems;

    // Shows the window; true when the user confirmed.
    bool Execute();
    // Builds the window (once for each Execute).
    TqmvSelectForm* PrepareForm();

private:
    TqmvSelectForm* m_form = nullptr;
};

// Settings of the form library's pick dialog; nothing opens it.
struct TPickDialog {
    TqmvPickItems PickItems;
    QString Caption, Title;
    bool MultiSel = false, AcceptDblClick = true, Sort = false, ShowTitle = false;
    int ButtonPosition = 0;
    int TopPosition = 0, LeftPosition = 0, DialogPosition = 0;
    QString CancelCaption = QStringLiteral("Cancel");
    QString OkCaption = QStringLiteral("OK");
    bool Sizeable = false, ToolWindow = false;

    int Width() const { return m_width; }
    void SetWidth(int w) {
        if (w > 180) m_width = w;
    }
    int Height() const { return m_height; }
    void SetHeight(int h) {
        if (h > 180) m_height = h;
    }

private:
    int m_width = 280, m_height = 270;
};

// The chosen index on OK (-1 when OK came with no line chosen), else the default index;
// without a list the default index.
int PickFromList(const TqmvPickItems* list, const QString& caption, const QString& title, int defaultIndex);
int PickFromList(const QStringList* list, const QString& caption, const QString& title, int defaultIndex);
