// The window's controls by object name (its widgets are its own), and by their role in the
// script language: for tests that drive the real window as a user does.
#pragma once

#include "ScriptCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <utility>

// The control of `form` with this object name; a name the window lacks fails the test.
template <class Widget>
Widget* Control(QWidget& form, const char* name)
{
    Widget* control = form.findChild<Widget*>(QLatin1String(name));
    if (!control)
        qFatal("the window has no control %s of this kind", name);
    return control;
}

inline QString ObjectNameOf(ScriptControl role)
{
    using C = ScriptControl;
    static const std::pair<ScriptControl, const char*> kNames[] = {
        {C::BackgroundList, "ComboBoxBgFarben"}, {C::ExampleList, "ComboBoxBeispiele"},
        {C::FilledBox, "CheckBoxKreisGefuellt"}, {C::ShowTurtleBox, "CheckBoxZeigeTurtle"},
        {C::MoveButton, "ButtonMove"},           {C::TurnButton, "ButtonTurn"},
        {C::TurnToButton, "ButtonTurnTo"},       {C::RepeatButton, "ButtonRepeat"},
        {C::MoveToButton, "ButtonMoveTo"},       {C::TowardsButton, "ButtonTowards"},
        {C::PenUpButton, "ButtonPenUp"},         {C::PenDownButton, "ButtonPenDown"},
        {C::HomeButton, "ButtonHome"},           {C::CircleButton, "ButtonKreis"},
        {C::TextButton, "ButtonTextSetzen"},     {C::ClearButton, "ButtonClear"},
        {C::StartButton, "ButtonStart"},         {C::DrawingArea, "PaintBox1"},
    };
    if (const QString field = FieldName(role); !field.isEmpty())
        return field;
    for (const auto& [r, name] : kNames)
        if (r == role)
            return QLatin1String(name);
    return QString();
}

// The control of `form` with this role, or null where the role is of another kind of control.
template <class Widget>
Widget* WidgetOf(QWidget& form, ScriptControl role)
{
    const QString name = ObjectNameOf(role);
    return name.isEmpty() ? nullptr : form.findChild<Widget*>(name);
}

inline QLineEdit* FieldOf(QWidget& form, ScriptControl role)
{
    return WidgetOf<QLineEdit>(form, role);
}
inline QComboBox* ListOf(QWidget& form, ScriptControl role)
{
    return WidgetOf<QComboBox>(form, role);
}
inline QCheckBox* BoxOf(QWidget& form, ScriptControl role)
{
    return WidgetOf<QCheckBox>(form, role);
}
inline QPushButton* ButtonOf(QWidget& form, ScriptControl role)
{
    return WidgetOf<QPushButton>(form, role);
}
