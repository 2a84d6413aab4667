/*
 * Supplies its own accessible objects for three widget classes through a factory, and fills in
 * names and descriptions as properties of widgets that already exist. The factory has to be in
 * place before Qt creates an interface, whereas the naming pass needs a finished window, since it
 * reads the labels, child names and actions found there. Names are built from the inside out: a
 * pane takes one from its content, then the splitter and its handles take theirs from the panes.
 * The functions for a spin box and a message list work on a single widget and depend on being
 * called again when its content changes.
 */
#include "AccessibleInterfaces.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// A list read by its label; its current entry is its value, Alt+Down (the "show menu" action)
// opens it.
class LabelledList : public QAccessibleWidget {
public:
    explicit LabelledList(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto* list = static_cast<const QComboBox*>(object());
        switch (t) {
        case QAccessible::Name:
            if (!list->accessibleName().isEmpty())
                return list->accessibleName();
            // Without an accessible name the list falls back to its current entry, so name and
            // value are then the same text.
            return list->currentText();
        case QAccessible::Value:
            return list->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        // The popup action is put in front of those the base class offers; doAction handles this
        // one itself and passes the others on.
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            static_cast<QComboBox*>(object())->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Qt asks with the object's own class name first and then with those of its base classes until a
// factory answers. Null therefore means "not mine": a QLabel gets Qt's own interface before its
// base QFrame is tried. A returned interface belongs to Qt, which deletes it.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (className == "QComboBox"_L1)
        return new LabelledList(static_cast<QComboBox*>(widget));
    if (className == "TForm1"_L1)
        return new QAccessibleWidget(widget, QAccessible::Window);
    // A plain frame holds controls: a panel, not a window's frame.
    if (className == "QFrame"_L1)
        return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}

// Turns a caption into speakable text: the mnemonic mark and the ellipsis go, and simplified()
// closes the gaps they leave, so "&Öffnen …" becomes "Öffnen".
QString PlainCaption(QString caption)
{
    caption.remove(u'&');
    caption.remove(u'…');
    return caption.simplified();
}

// The name of a pane: its own, else the label or the first named control it holds.
QString NameOfPane(const QWidget* pane)
{
    if (!pane->accessibleName().isEmpty())
        return pane->accessibleName();
    // Direct children only, so a label deep inside a nested panel does not name the whole pane.
    // Labels with empty text are passed over.
    for (const QLabel* label : pane->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!label->text().isEmpty())
            return PlainCaption(label->text());
    // This second choice finds something only if the controls were given their names beforehand.
    for (const QWidget* child : pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->accessibleName().isEmpty())
            return child->accessibleName();
    return {};
}

}  // namespace

void InstallAccessibleInterfaces()
{
    // The initialiser of a local static runs once, even with several callers. Qt keeps an
    // interface once it has made it for an object, so a control queried earlier would stay with
    // the default one.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void NameUnnamedParts(QWidget& window)
{
    for (QSplitter* splitter : window.findChildren<QSplitter*>()) {
        QStringList panes;
        for (int i = 0; i < splitter->count(); ++i) {
            QWidget* pane = splitter->widget(i);
            // May be empty; such a pane stays unnamed and is left out of the list, so the joined
            // text has no blank entry. Panes "Programm" and "Meldungen" give "Teiler: Programm |
            // Meldungen".
            const QString name = NameOfPane(pane);
            if (pane->accessibleName().isEmpty() && !name.isEmpty())
                pane->setAccessibleName(name);
            if (!name.isEmpty())
                panes << name;
        }
        if (splitter->accessibleName().isEmpty())
            splitter->setAccessibleName(u"Teiler: "_s + panes.join(u" | "_s));
        // Starts at 1 because handle i lies between panes i - 1 and i; handle 0 exists in Qt but
        // is always hidden.
        for (int i = 1; i < splitter->count(); ++i)
            if (QSplitterHandle* handle = splitter->handle(i); handle && handle->accessibleName().isEmpty())
                handle->setAccessibleName(u"Teiler zwischen %1 und %2"_s.arg(NameOfPane(splitter->widget(i - 1)),
                                                                            NameOfPane(splitter->widget(i))));
    }
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (bar->accessibleName().isEmpty())
            bar->setAccessibleName(u"Werkzeugleiste "_s + bar->windowTitle());
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (!button->accessibleName().isEmpty())
                continue;
            // Qt's own button for commands that do not fit on the bar is recognised by its object
            // name. Otherwise the action's text comes before the button's, and a button with
            // neither stays unnamed.
            if (button->objectName() == "qt_toolbar_ext_button"_L1)
                button->setAccessibleName(u"Weitere Befehle"_s);
            else if (QAction* action = button->defaultAction(); action && !action->text().isEmpty())
                button->setAccessibleName(PlainCaption(action->text()));
            else if (!button->text().isEmpty())
                button->setAccessibleName(PlainCaption(button->text()));
        }
    }
}

void DescribeShownValue(QSpinBox& box)
{
    // text() includes prefix, suffix and special value text. A box showing "12" for 12 gets an
    // empty description, which also clears one left from an earlier value.
    const QString shown = box.text();
    box.setAccessibleDescription(shown == QString::number(box.value()) ? QString()
                                                                        : u"zeigt „%1“"_s.arg(shown));
}

void AnnounceNewErrors(QWidget& list, const QString& caption, const QStringList& messages)
{
    // The messages named last time, kept on the list itself.
    const QStringList before = list.property("quelmoAnnounced").toStringList();
    // Stored on every call, even when the name stays, so a message that disappears and later
    // returns counts as new again.
    list.setProperty("quelmoAnnounced", messages);
    QString newest;
    for (const QString& message : messages)
        if (!before.contains(message)) {
            // The first unknown message in list order is taken. After "A", "B" a call with "A",
            // "C", "B" finds "C" and reports 3 errors; a call with just "B" finds nothing and
            // leaves the name untouched.
            newest = message;
            break;
        }
    if (messages.isEmpty())
        list.setAccessibleName(caption);
    else if (!newest.isEmpty())
        list.setAccessibleName(u"%1: %2 – %3"_s.arg(caption, messages.size() == 1 ? u"1 Fehler"_s
                                                                                  : u"%1 Fehler"_s.arg(messages.size()),
                                                     newest));
}
