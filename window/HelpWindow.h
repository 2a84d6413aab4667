// HelpWindow: the program's help (F1), in German: the keys and the panel's menu, saving,
// printing and scripts, the script language's commands (from the command table), the example
// figures (from the example table), and "Über Quelmo" with the version and the licence.
#pragma once

#include <QDialog>
#include <QString>

class HelpWindow : public QDialog {
public:
    explicit HelpWindow(QWidget* parent);

    // The help's text as HTML (built from the program's own tables, so it cannot drift from
    // them).
    static QString Html();

    static const QString kLicence;
};
