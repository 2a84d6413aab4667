// HelpWindow: the program's help (F1), in German: the keys and the panel's menu, saving,
// printing and scripts, the script language's commands (from the command table), the example
// figures (from the example table: what each field means and the values that fit), and "Über
// Quelmo" with the version and the licence.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QTextBrowser;

// It opens at a size that suits the screen, centred on it, comes back where the user left it
// (QSettings), and finds text: Ctrl+F opens a find bar below the text.
class HelpWindow : public QDialog {
public:
    explicit HelpWindow(QWidget* parent);

    // The help's text as HTML (built from the program's own tables, so it cannot drift from
    // them).
    static QString Html();

    static const QString kLicence;
    // Where the window's place and size are kept between runs.
    static const QString kGeometryKey;

    // The find bar (Ctrl+F) and its search: from the top as the text is typed, then onwards
    // or backwards, wrapping round at the end. False when the text is nowhere.
    void OpenFindBar();
    bool Find(bool forward);
    bool FindFromTop();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceOnScreen();

    QTextBrowser* browser_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findField_ = nullptr;
    QLabel* findStatus_ = nullptr;
};
